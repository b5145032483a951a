// The monster editor's list: the 56 slots, level by level, with the commands that make a new
// monster, copy (all, parameters only or pictures only), delete, and the DOS command.
#include <cstdio>
#include <cstring>

#include "editors/formats/monster_record.h"
#include "editors/framework/framework.h"
#include "editors/monster/monsted.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"

namespace monsted {

using namespace formats;

namespace {

const char* const kListGuide = JOHAB("편집할 몬스터를 선택해 주십시오.");
const char* const kTargetGuide = JOHAB("복사할 곳을 지정해 주십시오.");
const char* const kTooMany = JOHAB("한 레벨의 그래픽데이터가 너무 많습니다.");

const char* const kListLabels[20] = {
    "       ",        JOHAB("C 복사 "), "       ",        "       ",        "       ",
    JOHAB("T 처음 "), JOHAB("B  끝  "), "       ",        "       ",        JOHAB("E 마침 "),
    JOHAB("X 도스 "), JOHAB("D지우기"), "       ",        "       ",        "       ",
    JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), "       ",        "       ",        JOHAB("Q끝내기"),
};

void bell() { _X_PUTCH(7); }

// Screen row i (0-21): "%2d-%1d" level and slot, the size of a named monster, the name.
void draw_row(int i) {
    const int m = MonsterList.top + i;
    const bool at_cursor = i == MonsterList.cursor, marked = MonsterList.mark[m] != 0;
    glyph_line(1, 2 + i, 0xB3, ' ', 1, 0);
    _X_TEXTATTR(at_cursor ? 0x209 : 0x409);
    _x_cprintf("%2d-%1d", level_of(m) + 1, slot_of(m) + 1);
    _X_TEXTATTR(at_cursor ? 0xA09 : 0xC09);
    _X_PUTCH(' ');
    const char* name = monster_name(m);
    const int8_t code = CODES[m];
    const int attr = at_cursor ? (marked ? 0x20B : 0x20A) : (marked ? 0x209 : 0x403);
    _X_TEXTATTR(attr);
    _X_CPUTS(!name[0] ? "  " : code == MONSTER_LARGE || code == MONSTER_LARGE_DELETED ? JOHAB("대")
                              : code == MONSTER_EMPTY ? "  " : JOHAB("소"));
    _X_PUTCH(' ');
    _X_CPUTS(PADSTR(name[0] ? name : JOHAB("[[미사용]]"), 68));
    _X_TEXTATTR(3);
    _X_PUTCH(' ');
    glyph_line(80, 2 + i, 0xB3, 0, 0, 0);
}

void draw_rows() {
    for (int i = 0; i < SCREEN_ROWS; ++i) draw_row(i);
}

void draw_frame() {
    clear_to_screen_frame(0xDA, 0xC4, 0xBF, JOHAB(" 몬스터 작성 "));
}

// The keys of both modes that move over the list; false for any other key.
bool move_key(int k) {
    MonsterListState& L = MonsterList;
    if (k == KEY_UP || k == KEY_DOWN) {
        list_step(k == KEY_UP ? -1 : 1, L.cursor, L.top, 0, LAST_TOP, draw_row);
        return true;
    }
    // A page on that reaches the last top puts the cursor on the last row.
    if (!list_page_key(k, L.cursor, L.top, 0, LAST_TOP, LAST_TOP - 1)) return false;
    draw_rows();
    return true;
}

// The monster under the cursor made a new small one when its slot is unused or deleted; false
// when its level has no free unit (told) or the level's area could not be rebuilt.
bool enter_monster(int m) {
    if (CODES[m] >= 0) return true;
    if (level_units(level_of(m)) >= MONSTER_UNITS) {
        ERRMESS(guide_text(), guide_attr(), kTooMany);
        return false;
    }
    return rebuild_monster_area(level_of(m), slot_of(m), MONSTER_SMALL);
}

void delete_monster(int m) {
    if (!monster_named(m)) return;
    bell();
    if (YESNOBOX(JOHAB("  삭제할까요?  "), JOHAB("Y:삭제"), JOHAB("N:취소"), 1) != 0) return;
    uint8_t& name = monster_record(m)[MR_NAME];
    const uint8_t first = name;
    const int8_t code = CODES[m];
    name = 0;
    if (code >= 0) CODES[m] = int8_t(code - 3);  // the pictures stay in the file
    // A deletion the file did not take did not happen: the list shows what the file holds.
    if (!write_monster(m)) name = first, CODES[m] = code;
}

// The target of a copy chosen on the list run in mode 0; -1 after Esc.
int choose_target(int source) {
    MonsterList.mark[source] = 1;
    MonsterList.mode = 0;
    const int end = list_screen();
    MonsterList.mark[source] = 0;
    MonsterList.mode = 1;
    set_guide(kListGuide, 0x203);
    GUIDEMESS(kListGuide, 0x203);
    return end == KEY_ENTER ? MonsterList.current() : -1;
}

// What the copy needs of the target's slot: true when it may go on (the target's level
// rebuilt for an empty target), false when refused or not wanted.
bool make_room(int t, int s, int what) {
    if (monster_named(t)) {
        if (CODES[t] == CODES[s] || what == 2) {
            char msg[48];
            std::snprintf(msg, sizeof msg, JOHAB("#%d에 데이터가 있습니다."), t);
            bell();
            return YESNOBOX(msg, JOHAB("Y:복사"), JOHAB("N:취소"), 1) == 0;
        }
        ERRMESS(guide_text(), guide_attr(), JOHAB("그래픽 데이터의 사이즈가 달라서,복사할 수 없습니다."));
        return false;
    }
    const int units = level_units(level_of(t));
    if (units >= MONSTER_UNITS || (units > 2 && CODES[s] == MONSTER_LARGE)) {
        ERRMESS(guide_text(), guide_attr(), kTooMany);
        return false;
    }
    return rebuild_monster_area(level_of(t), slot_of(t), CODES[s]);
}

void copy_command(int s) {
    if (!monster_named(s)) return;
    static const char* const entries[] = {JOHAB("A:모두 복사한다."), JOHAB("P:파라미터만 복사한다."),
                                          JOHAB("G:그래픽 데이터만 복사한다."), ""};
    const int row = MonsterList.cursor <= 10 ? MonsterList.cursor + 4 : MonsterList.cursor - 4;
    const int what = MENUBOX(11, row, entries, JOHAB("선택해 주십시오."), JOHAB("ESC:취소"));
    if (what < 0) return;
    const int t = choose_target(s);
    if (t < 0 || t == s || !make_room(t, s, what)) return;
    if (what != 3) {
        uint8_t kept[RECORD];
        std::memcpy(kept, monster_record(t), RECORD);
        std::memcpy(monster_record(t), monster_record(s), RECORD);
        if (!write_monster(t)) {
            std::memcpy(monster_record(t), kept, RECORD);
            return;
        }
    }
    if (what != 2) copy_monster_graphics(t, s);
}

}  // namespace

void show_monster(int m) {
    if (m < LAST_TOP)
        MonsterList.top = m, MonsterList.cursor = 0;
    else
        MonsterList.top = LAST_TOP, MonsterList.cursor = m - LAST_TOP;
}

int list_screen() {
    MonsterListState& L = MonsterList;
    const bool commands = L.mode == 1;
    const char* guide = commands ? kListGuide : kTargetGuide;
    const int attr = commands ? 0x203 : 0x20B;
    FPT = kListLabels;
    if (commands) draw_frame();
    PUTFUNC();
    set_guide(guide, attr);
    GUIDEMESS(guide, attr);
    draw_rows();
    int end = -1;
    while (end < 0) {
        const int k = GETUKEY();
        const int m = L.current();
        if (!move_key(k)) {
            if (k == KEY_ENTER) {
                if (!commands || enter_monster(m)) end = KEY_ENTER;
            } else if (!commands) {
                if (k == KEY_ESC) end = KEY_ESC;
            } else {
                switch (k) {
                case KEY_ESC: case 'E':
                    FKEYREV(9);
                    if (YESNOBOX(JOHAB("    종료할까요?    "), JOHAB("Y:종료"), JOHAB("N:취소"), 1) == 0) end = KEY_ESC;
                    break;
                case 'Q': FKEYREV(19); end = KEY_ESC; break;
                case 'C': FKEYREV(1); copy_command(m); draw_rows(); break;
                case 'D': FKEYREV(11); delete_monster(m); draw_rows(); break;
                case 'X':
                    FKEYREV(10);
                    dos_command();
                    draw_frame();
                    GUIDEMESS(guide, attr);
                    draw_rows();
                    break;
                }
            }
        }
        funcrev2 = -1;
        if (commands) funcrev1 = -1;
        FPT = kListLabels;
        PUTFUNC();
        CLEARKEY();
    }
    return end;
}

}  // namespace monsted
