// The open item's two pictures: read from COMMON.DAT, written back and copied between slots (the
// framework draws them).
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/framework/framework.h"
#include "editors/itemed/itemed.h"
#include "lib/johab.h"

namespace itemed {

using namespace formats;

uint8_t ITEM_PICTURES[ITEM_GRAPHIC_SIZE + HAND_GRAPHIC_SIZE];

namespace {

bool g_pictures_read = false;  // the open item's pictures came whole from the file

uint8_t* hand_part(uint8_t* pictures) { return pictures + ITEM_GRAPHIC_SIZE; }

}  // namespace

const char* const kPicturesUnread = JOHAB("COMMON.DAT 에서 아이템의 그림을 읽지 못했습니다.");

bool read_item_pictures(int slot) {
    const bool ok = read_common(ITEM_GRAPHICS, item_graphic_offset(slot), ITEM_PICTURES, ITEM_GRAPHIC_SIZE) &&
                    read_common(HAND_GRAPHICS, hand_graphic_offset(slot), hand_part(ITEM_PICTURES), HAND_GRAPHIC_SIZE);
    g_pictures_read = ok;
    if (!ok) {
        // Nothing half-read is shown, nor written back over the item's pictures.
        std::memset(ITEM_PICTURES, 0, sizeof ITEM_PICTURES);
        for (int i = 0; i < 3; ++i) put_u16(ITEM_PICTURES + 6 * i, uint16_t(CUT_SPRITE_HEADER));
        ERRMESS("", 3, kPicturesUnread);
    }
    return ok;
}

bool write_item_pictures(int row) {
    if (!g_pictures_read) return true;
    const int slot = ItemList.map[row];
    return write_common(ITEM_GRAPHICS, item_graphic_offset(slot), ITEM_PICTURES, ITEM_GRAPHIC_SIZE, "", 3) &&
           write_common(HAND_GRAPHICS, hand_graphic_offset(slot), hand_part(ITEM_PICTURES), HAND_GRAPHIC_SIZE, "", 3);
}

bool copy_item_pictures(int to, int from) {
    uint8_t pictures[sizeof ITEM_PICTURES];
    if (!read_common(ITEM_GRAPHICS, item_graphic_offset(from), pictures, ITEM_GRAPHIC_SIZE) ||
        !read_common(HAND_GRAPHICS, hand_graphic_offset(from), hand_part(pictures), HAND_GRAPHIC_SIZE)) {
        ERRMESS("", 3, kPicturesUnread);
        return false;
    }
    return write_common(ITEM_GRAPHICS, item_graphic_offset(to), pictures, ITEM_GRAPHIC_SIZE, "", 3) &&
           write_common(HAND_GRAPHICS, hand_graphic_offset(to), hand_part(pictures), HAND_GRAPHIC_SIZE, "", 3);
}

// The item-picture menus are not built yet: the field tells so and leaves the pictures alone.
void edit_item_picture() {
    ERRMESS("", 3, JOHAB("그림 메뉴는 아직 만들어지지 않았습니다. 그림은 그대로입니다."));
}

void edit_hand_picture() { edit_item_picture(); }

}  // namespace itemed
