// The open item's two pictures: read from COMMON.DAT, written back, copied between slots and
// drawn on the edit screen. Stored pictures keep one row per logical row; drawing writes each
// row to both physical rows.
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/framework/framework.h"
#include "editors/itemed/itemed.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace itemed {

using namespace formats;

uint8_t ITEM_PICTURES[ITEM_GRAPHIC_SIZE + HAND_GRAPHIC_SIZE];

namespace {

bool g_pictures_read = false;  // the open item's pictures came whole from the file

uint8_t* hand_part(uint8_t* pictures) { return pictures + ITEM_GRAPHIC_SIZE; }

void map_mask(int planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

// Plane p's rows of w bytes from bits into the drawn page at byte column xb of logical row y,
// each twice.
void put_plane_rows(int p, int xb, int y, int w, int h, const uint8_t* bits) {
    map_mask(1 << p);
    for (int i = 0; i < h; ++i) {
        const uint16_t off = uint16_t(160 * (y + i) + xb);
        vram::write_span(off, bits + i * w, unsigned(w));
        vram::write_span(uint16_t(off + 80), bits + i * w, unsigned(w));
    }
}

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

void draw_item_picture(int x, int y, const uint8_t* graphic) {
    BOXFILL(x, y, ITEM_CHAIN.near_w - 1, ITEM_CHAIN.near_h - 1, 0, 0);
    const int length = get_u16(graphic), xo = graphic[2], yo = graphic[3], w = graphic[4], h = graphic[5];
    // A sprite that leaves its box (a damaged record) is not drawn over the screen around it.
    if (w == 0 || h == 0 || length != int(cut_sprite_size(w, h)) || xo + w > ITEM_CHAIN.near_w / 8 ||
        yo + h > ITEM_CHAIN.near_h)
        return;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p)
        put_plane_rows(p, x / 8 + xo, y + yo, w, h, graphic + CUT_SPRITE_HEADER + size_t(p) * w * h);
    map_mask(0x0F);
}

void draw_hand_picture(int x, int y, const uint8_t* buffer) {
    const uint8_t* hand = buffer + ITEM_GRAPHIC_SIZE;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) put_plane_rows(p, x / 8, y, 3, 12, hand + p * 36);
    map_mask(0x0F);
}

// The item-picture menus are not built yet: the field tells so and leaves the pictures alone.
void edit_item_picture() {
    ERRMESS("", 3, JOHAB("그림 메뉴는 아직 만들어지지 않았습니다. 그림은 그대로입니다."));
}

void edit_hand_picture() { edit_item_picture(); }

}  // namespace itemed
