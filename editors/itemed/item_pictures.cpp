// The open item's two pictures: read from COMMON.DAT, written back and copied between slots, and
// the picture menus of the edit screen that make them in the pixel editor, from a picture file
// or from a cell of page 1 (the framework draws and captures them).
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "editors/itemed/itemed.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"
#include "lib/text.h"

namespace itemed {

using namespace formats;

uint8_t ITEM_PICTURES[ITEM_GRAPHIC_SIZE + HAND_GRAPHIC_SIZE];

namespace {

bool g_pictures_read = false;  // the open item's pictures came whole from the file

uint8_t* hand_part(uint8_t* pictures) { return pictures + ITEM_GRAPHIC_SIZE; }

constexpr int HAND_W = 24, HAND_H = 12;

const char* const kPicturesUnread = JOHAB("COMMON.DAT 에서 아이템의 그림을 읽지 못했습니다.");

// The cells the pictures are chosen from on page 1: 5 x 4 of 128 x 48 for the near picture, 20 x
// 11 of 32 x 16 for the hand picture; Left and Right stop at a row's ends.
constexpr CellGrid kNearCells{5, 20, 128, 48, ITEM_CHAIN.near_w, ITEM_CHAIN.near_h, false};
constexpr CellGrid kHandCells{20, 220, 32, 16, HAND_W, HAND_H, false};

const char* const kConverting = JOHAB("데이터 컨버트중...");
const char* const kReading = JOHAB("파일을 읽고 있습니다...");

// The menu of both picture fields; the palette goes to the mailbox whatever is chosen. The entry
// chosen, -1 for Esc.
int picture_menu() {
    static const char* const entries[] = {JOHAB("E:편집"), JOHAB("B:B1  형식의 파일을 읽는다 "),
                                          JOHAB("A:ARV 형식의 파일을 읽는다 "), JOHAB("V:VRAM에서 복사"), ""};
    const int choice = MENUBOX(52, 9, entries, JOHAB("선택하십시오."), JOHAB("ESC:취소"));
    SAVEPALET(&PAL[SETTINGS.pmode][0][0]);
    return choice;
}

int cell_x(const CellGrid& g, int n) { return (n % g.across) * g.cell_w; }
int cell_y(const CellGrid& g, int n) { return (n / g.across) * g.cell_h; }

// The near picture from a cell of page 1, made into the three view pictures.
void pick_item_cell() {
    save_text_rows();
    const int n = pick_page1_cell(kNearCells, JOHAB("커서키로 선택하십시오."));
    text_at(1, 25, 0x8A);
    _X_CPUTS(kConverting);
    if (n >= 0) make_views(cell_x(kNearCells, n), cell_y(kNearCells, n), ITEM_CHAIN, ITEM_PICTURES);
    leave_page1();
    restore_text_rows();
    _X_TEXTATTR(3);
    if (n >= 0) draw_item_picture(NEAR_X, NEAR_Y, ITEM_PICTURES);
}

// The hand picture from a cell of page 1, as it stands there.
void pick_hand_cell() {
    save_text_rows();
    const int n = pick_page1_cell(kHandCells, JOHAB("커서키로 선택하십시오."));
    if (n >= 0) capture_hand_picture(cell_x(kHandCells, n), cell_y(kHandCells, n), hand_part(ITEM_PICTURES));
    leave_page1();
    restore_text_rows();
    _X_TEXTATTR(3);
    if (n >= 0) draw_hand_picture(HAND_X, HAND_Y, ITEM_PICTURES);
}

void edit_in_pixpaint(bool hand) {
    const bool back = hand ? pixpaint_handover(HAND_X, HAND_Y, HAND_W, HAND_H, true)
                           : pixpaint_handover(NEAR_X, NEAR_Y, ITEM_CHAIN.near_w, ITEM_CHAIN.near_h, true);
    if (!back) return;
    // The pixel editor cleared the page around its picture: the other picture and the frames
    // come back.
    if (hand)
        draw_item_picture(NEAR_X, NEAR_Y, ITEM_PICTURES);
    else
        draw_hand_picture(HAND_X, HAND_Y, ITEM_PICTURES);
    draw_picture_frames(hand);
    pixpaint_finish();
    if (hand) {
        capture_hand_picture(HAND_X, HAND_Y, hand_part(ITEM_PICTURES));
        draw_hand_picture(HAND_X, HAND_Y, ITEM_PICTURES);
        return;
    }
    GUIDEMESS(kConverting, 0x8A);
    make_views(NEAR_X, NEAR_Y, ITEM_CHAIN, ITEM_PICTURES);
    draw_item_picture(NEAR_X, NEAR_Y, ITEM_PICTURES);
    GUIDEMESS("", 0x20F);
}

void picture_field(bool hand) {
    // Pictures that could not be read are never written back (the file is short there), so a
    // new one would be lost: the menu says so instead.
    if (!g_pictures_read) {
        ERRMESS("", 3, kPicturesUnread);
        return;
    }
    const int choice = picture_menu();
    if (choice == 1) {
        edit_in_pixpaint(hand);
        return;
    }
    if (choice == 2 || choice == 3) {
        const char* title = hand ? JOHAB("파일을 선택하십시오.") : JOHAB("파일을 선택하여 주십시오.");
        if (!load_picture_file(choice == 3, 48, title, kReading)) return;
    }
    if (choice < 2) return;
    if (hand)
        pick_hand_cell();
    else
        pick_item_cell();
    restore_text_rows();
    PALETCHECK();
}

}  // namespace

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

void edit_item_picture() { picture_field(false); }
void edit_hand_picture() { picture_field(true); }

}  // namespace itemed
