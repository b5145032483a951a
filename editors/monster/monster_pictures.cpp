// The monster pictures on the edit screen: the pattern shown in its box, and the picture menu of
// field 2 that makes a pattern from the pixel editor, a B1 or ARV picture or a cell of page 1,
// or changes the monster's size.
#include <cstring>

#include "editors/formats/cut_sprite.h"
#include "editors/formats/monster_record.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "editors/monster/monsted.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"
#include "lib/text.h"

namespace monsted {

using namespace formats;

namespace {

bool large(int8_t code) { return code == MONSTER_LARGE || code == MONSTER_LARGE_DELETED; }
const ChainSizes& chain_of(int8_t code) { return large(code) ? DOOR_CHAIN : SMALL_MONSTER_CHAIN; }

// The picture box on the edit screen.
int box_x(int8_t code) { return large(code) ? 392 : 448; }
constexpr int BOX_Y = 12, BOX_H = 84;
int box_w(int8_t code) { return chain_of(code).near_w; }

// A cell of page 1 chosen with the cursor keys and made the pattern shown; false after Esc.
bool pick_cell(int8_t code) {
    const bool big = large(code);
    const CellGrid grid{big ? 2 : 5, big ? 4 : 10, big ? 240 : 128, 100, box_w(code), BOX_H, true};
    save_text_rows();
    const int n = pick_page1_cell(grid, JOHAB("커서키로 선택하십시오."));
    if (n >= 0) {
        text_at(1, 25, 0x8A);
        _X_CPUTS(JOHAB("데이터 컨버트중..."));
        make_views((n % grid.across) * grid.cell_w, (n / grid.across) * grid.cell_h, code,
                   PICTURES[0] + MonsterList.pattern * monster_pattern_bytes(code));
        BOXFILL(0, 192, 639, 7, 0, 0);
    }
    leave_page1();
    restore_text_rows();
    if (n < 0) return false;
    draw_pattern(PICTURES[0], code, MonsterList.pattern);
    return true;
}

bool edit_in_pixpaint(int m) {
    const int8_t code = CODES[m];
    uint8_t kept[RECORD];
    std::memcpy(kept, monster_record(m), RECORD);
    const bool back = pixpaint_handover(box_x(code), BOX_Y, box_w(code), BOX_H, true);
    // The records were read again from the files: the monster under edit is the one kept.
    std::memcpy(monster_record(m), kept, RECORD);
    draw_picture_field();
    if (!back) {
        draw_pattern(PICTURES[0], code, MonsterList.pattern);
        return false;
    }
    pixpaint_finish();
    GUIDEMESS(JOHAB("데이터 컨버트 중..."), 0x8A);
    make_views(box_x(code), BOX_Y, code, PICTURES[0] + MonsterList.pattern * monster_pattern_bytes(code));
    GUIDEMESS("", 0x20F);
    return true;
}

bool change_size(int m) {
    const int8_t code = CODES[m];
    if (code == MONSTER_SMALL && level_units(level_of(m)) > 3) {
        ERRMESS("", 0x20F, JOHAB("한 레벨의 그래픽데이터가 너무 많습니다. 변경할 수 없습니다."));
        return false;
    }
    BOXFILL(390, 64, 189, 32, 0, 0);
    _X_PUTCH(7);
    const bool yes = YESNOBOX(JOHAB("사이즈 변경을 실행하면 그래픽 데이터를초기화 합니다."), JOHAB("Y:실행"),
                              JOHAB("N:취소"), 1) == 0;
    bool changed = false;
    if (yes && rebuild_monster_area(level_of(m), slot_of(m), code == MONSTER_LARGE ? MONSTER_SMALL : MONSTER_LARGE)) {
        std::memset(PICTURES[0], 0, PICTURE_BUFFER);
        MonsterList.size_changed = 1;
        BOXFILL(390, 11, 227, 85, 0, 0);
        changed = true;
    }
    draw_pattern(PICTURES[0], CODES[m], MonsterList.pattern);
    draw_picture_field();
    return changed;
}

}  // namespace

void draw_picture_frame(int8_t code, bool lit) { picture_frame(box_x(code) - 2, 11, box_w(code) + 4, 86, lit); }

void draw_pattern(const uint8_t* set, int8_t code, int pattern) {
    const size_t bytes = monster_pattern_bytes(code);
    if (bytes == 0) return;
    draw_near_picture(box_x(code), BOX_Y, chain_of(code), set + pattern * bytes, bytes);
}

void make_views(int x, int y, int8_t code, uint8_t* out) { ::make_views(x, y, chain_of(code), out); }

bool picture_menu(int m) {
    static const char* const entries[] = {JOHAB("E:편집"), JOHAB("B:B1  형식의 파일을 읽는다"),
                                          JOHAB("A:ARV 형식의 파일을 읽는다"), JOHAB("V:VRAM 에서 복사"),
                                          JOHAB("S:사이즈 변경"), ""};
    const int choice = MENUBOX(53, 14, entries, JOHAB("선택하여 주십시오."), JOHAB("ESC:취소"));
    SAVEPALET(&PAL[SETTINGS.pmode][0][0]);
    bool made = false;
    switch (choice) {
    case 1: return edit_in_pixpaint(m);
    case 2:
    case 3:
        if (!load_picture_file(choice == 3, 48, JOHAB("파일을 선택하십시오."), JOHAB("파일을 읽고 있습니다.")))
            return false;
        [[fallthrough]];
    case 4:
        made = pick_cell(CODES[m]);
        PALETCHECK();
        return made;
    case 5: return change_size(m);
    default: return false;
    }
}

}  // namespace monsted
