// DOORED's picture menu: a switch or door picture replaced through the pixel editor, from a B1
// or ARV picture file, or from a cell of the picture sheet on page 1. A switch is taken whole
// (64 x 32, four planes of 32 rows of 8 bytes); a door is made into its chain of three
// CutSprites, the near one cropped, the middle and far ones reduced.
#include <cstring>

#include "editors/door/doored.h"
#include "editors/formats/cut_sprite.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"
#include "lib/text.h"

namespace doored {

using namespace formats;

namespace {

const int* active_set() { return &PAL[SETTINGS.pmode][0][0]; }

bool is_switch(int field) { return field <= 8; }
// Switches 1-4 and door 1 stand on the left of the screen.
bool on_left(int field) { return (field >= 1 && field <= 4) || field == 9; }

uint8_t* switch_picture(int k) { return SWITCHES + switch_picture_offset(k - 1, LIST.shown[k + 1]); }
uint8_t* door_chain(int d) { return DOORS[2 * d + LIST.shown[d]]; }

// The 64 x 32 picture at logical (x, y) of the drawn page into a switch picture, each stored row
// from its first physical row.
void take_switch(int x, int y, uint8_t* picture) {
    uint8_t rows[4][64][8];
    GETSCREENB(x / 8, 2 * y, 8, 64, rows);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 32; ++r) std::memcpy(picture + 256 * p + 8 * r, rows[p][2 * r], 8);
}

const char* converting() { return JOHAB("데이터 컨버트 중..."); }

// E: the picture through the pixel editor. DOORED keeps its pictures in memory around it; the
// bytes of a door buffer behind its new chain keep what they held.
void edit_in_pixpaint(int field) {
    const bool sw = is_switch(field);
    const int x = sw ? switch_x(field) : door_x(field - 9), y = sw ? SWITCH_Y : DOOR_Y;
    const int w = sw ? 64 : DOOR_CHAIN.near_w, h = sw ? 32 : DOOR_CHAIN.near_h;
    if (!pixpaint_handover(x, y, w, h, false)) return;
    PALETCHECK();
    GUIDEMESS(converting(), 0x8A);
    if (sw)
        take_switch(x, y, switch_picture(field));
    else
        make_views(x, y, DOOR_CHAIN, door_chain(field - 9));
    draw_level_screen();
    GUIDEMESS("", 0x20F);
    pixpaint_finish(false);
}

// Door cells: 2 x 2 cells of 240 x 100, the current one framed in XOR. Switch cells: 10 x 6
// cells of 64 x 32, every one framed into the picture, so a switch taken from the sheet is colour
// 0 on its edges.
constexpr CellGrid kDoorCells{2, 4, 240, 100, DOOR_CHAIN.near_w, DOOR_CHAIN.near_h, true};
constexpr CellGrid kSwitchCells{10, 60, 64, 32, 64, 32, true, true};

// V: a cell of the sheet on page 1.
void copy_from_sheet(int field) {
    const bool sw = is_switch(field);
    const CellGrid& g = sw ? kSwitchCells : kDoorCells;
    const int n = pick_page1_cell(g, JOHAB("커서키로 선택하십시오."));
    const int x = (n % g.across) * g.cell_w, y = (n / g.across) * g.cell_h;
    if (sw) {
        if (n >= 0) take_switch(x, y, switch_picture(field));
    } else {
        text_at(1, 25, 0x8A);
        _X_CPUTS(converting());
        if (n >= 0) make_views(x, y, DOOR_CHAIN, door_chain(field - 9));
    }
    leave_page1();
    restore_text_rows();
    _X_TEXTATTR(3);
    PALETCHECK();
}

}  // namespace

void picture_menu(int field) {
    static const char* const kEntries[] = {
        JOHAB("E:편집."), JOHAB("B:B1  형식의 파일을 읽는다."), JOHAB("A:ARV 형식의 파일을 읽는다."),
        JOHAB("V:VRAM에서 복사."), "",
    };
    const bool left = on_left(field);
    BOXFILL(left ? 360 : 40, 84, 239, 71, 0, 0);
    const int choice = MENUBOX(left ? 47 : 7, 12, kEntries, JOHAB("선택해 주십시오."), JOHAB("ESC:취소"));
    draw_door(left ? 1 : 0);
    draw_field(left ? 10 : 9, false);
    SAVEPALET(active_set());
    switch (choice) {
    case 1: edit_in_pixpaint(field); break;
    case 2:
    case 3:
        BOXFILL(left ? 8 : 232, 16, 399, 159, 0, 0);
        if (load_picture_file(choice == 3, 48, JOHAB("파일을 선택해 주십시오."), JOHAB("파일을 읽고 있습니다..."),
                              left ? 2 : 30))
            copy_from_sheet(field);
        break;
    case 4: copy_from_sheet(field); break;
    default: break;
    }
}

}  // namespace doored
