// DOORED's level screen: the eight switch pictures and the two doors of a level in their shown
// states, eleven fields moved over with the arrow keys, the states switched with 1 and 2 and a
// picture replaced with Enter; leaving it writes the level when it was changed.
#include <cstdio>
#include <cstring>

#include "editors/door/doored.h"
#include "editors/formats/cut_sprite.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/keyboard.h"

namespace doored {

using namespace formats;

// Runs the screen of one level, with field 0 for the level line, 1 to 8 for the switches and 9 and
// 10 for the doors. level_screen reads the level into SWITCHES and DOORS, from which the draw
// functions take their pictures, then handles keys until one yields a result: the next level to
// open or a value for leaving. LIST.changed decides at the end whether the level is written, so
// paging to another level saves too. CURRENT_FIELD is not reset here and carries over between
// levels.
int OPEN_LEVEL = 0;

namespace {

const char* const kLevelLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝  "),
    "       ", "       ", JOHAB("E 마침 "), "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), "       ", "       ", JOHAB("Q끝내기"),
};

const char* const kDoorState[2] = {"C L O S E ", " O P E N  "};
const char* const kSwitchState[2] = {"O F F ", " O N  "};

// The shown state of a picture field (1-10).
uint8_t& shown_of(int field) { return LIST.shown[field <= 8 ? field + 1 : field - 9]; }

void help(int field) {
    static const char* const kHelp[3] = {
        JOHAB("리턴 키를 누르면 바뀐 곳을 세이브하고 선택 화면으로 돌아간다."),
        JOHAB("스위치 종류의 그래픽 데이타. 리턴 키로 바꿈, [1], [2]로 상태 전환"),
        JOHAB("문 1의 그래픽 데이타. 리턴 키로 바꿈, [1], [2]로 상태 전환"),
    };
    static const char* const kDoor2 = JOHAB("문 2의 그래픽 데이타. 리턴 키로 바꿈, [1], [2]로 상태 전환");
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(3, 24, 78, 24);
    _X_CLRSCR();
    _X_TEXTATTR(0x203);
    TEXTKANJI(1);
    _X_CPUTS(field == 0 ? kHelp[0] : field <= 8 ? kHelp[1] : field == 9 ? kHelp[2] : kDoor2);
    _X_RESTORETEXT(&saved);
}

void text(int col, int row, int attr, const char* s) {
    text_at(col, row, attr);
    _X_CPUTS(s);
}

}  // namespace

// LIST.shown holds the doors at 0 and 1 and the switches from 2 on, so switch k, counted from 1,
// has its state at k + 1 and its picture at k - 1.
void draw_switch(int k) {
    draw_planes(switch_x(k), SWITCH_Y, 8, 32, SWITCHES + switch_picture_offset(k - 1, LIST.shown[k + 1]));
}

// d is 0 or 1, and the two states of a door lie side by side: door 1 in state 1 uses DOORS[3].
void draw_door(int d) {
    draw_near_picture(door_x(d), DOOR_Y, DOOR_CHAIN, DOORS[2 * d + LIST.shown[d]], DOOR_CHAIN_SIZE);
}

// Draws the frame and label but not the picture, which callers draw separately. Text positions
// count from the whole screen, hence the window set here and restored at the end.
void draw_field(int field, bool lit) {
    const int attr = lit ? 0x20B : 3;
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, 80, 25);
    TEXTKANJI(1);
    char label[40];
    if (field == 0) {
        std::snprintf(label, sizeof label, "L E V E L   (%2d)", OPEN_LEVEL + 1);
        text(3, 2, attr, label);
    } else if (field <= 8) {
        picture_frame(switch_x(field) - 2, SWITCH_Y - 1, 68, 34, lit);
        // One more column separates the two groups of four: field 4 starts at 33, field 5 at 43.
        text(field <= 4 ? 9 * field - 3 : 9 * field - 2, 9, attr, kSwitchState[shown_of(field)]);
    } else {
        const int d = field - 9;
        picture_frame(door_x(d) - 2, DOOR_Y - 1, 228, 86, lit);
        std::snprintf(label, sizeof label, JOHAB("문  %d   %s"), d + 1, kDoorState[shown_of(field)]);
        text(d == 0 ? 12 : 52, 22, attr, label);
    }
    _X_RESTORETEXT(&saved);
}

void draw_level_screen() {
    _X_WINDOW(3, 2, 78, 23);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 25);
    for (int f = 0; f <= 10; ++f) draw_field(f, false);
    for (int k = 1; k <= 8; ++k) draw_switch(k);
    draw_door(0);
    draw_door(1);
}

namespace {

// A picture field edited with the key it was entered with (pushed back into the input): 1 and 2
// show a state, Enter opens the picture menu. Its picture is drawn again in its shown state.
void edit_field(int field) {
    const int k = GETKEY();
    if (k == '1' || k == '2') {
        // '1' gives state 0 and '2' gives state 1. This changes the view alone, so LIST.changed
        // stays as it was.
        shown_of(field) = uint8_t(k - '1');
        draw_field(field, true);
    } else if (k == KEY_ENTER) {
        picture_menu(field);
        draw_level_screen();
    }
    if (field <= 8)
        draw_switch(field);
    else
        draw_door(field - 9);
}

// Door field 9 lies below switches 1 to 4 and field 10 below 5 to 8, so down from 3 goes to 9, and
// up from 9 goes to 1. Left from 0 wraps to 10, but right from 10 stays.
int next_field(int field, int key) {
    switch (key) {
    case KEY_UP: return field == 9 ? 1 : field == 10 ? 5 : 0;
    case KEY_DOWN: return field == 0 ? 1 : field <= 4 ? 9 : field <= 8 ? 10 : field;
    case KEY_LEFT: return field == 0 ? 10 : field == 9 ? 9 : field - 1;
    case KEY_RIGHT: return field <= 7 || field == 9 ? field + 1 : field;
    default: return field;
    }
}

constexpr int kStay = -1000;

}  // namespace

// The leaving value is the negated level, so 7 gives -7. Level 0 needs -99, since a result of 0
// means opening the first level.
int level_screen(int level) {
    const int leave = level == 0 ? -99 : -level;
    OPEN_LEVEL = level;
    // Returning here skips the write below, so a level that could not be read whole is not written
    // back.
    if (!read_level(level)) return leave;
    std::memset(LIST.shown, 0, sizeof LIST.shown);
    FPT = kLevelLabels;
    PUTFUNC();
    draw_level_screen();
    LIST.changed = 0;
    int lit = -1, result = kStay;
    while (result == kStay) {
        if (lit != CURRENT_FIELD) {
            if (lit >= 0) draw_field(lit, false);
            draw_field(CURRENT_FIELD, true);
            help(CURRENT_FIELD);
            lit = CURRENT_FIELD;
        }
        const int k = GETKEY();
        // On field 0 Enter falls through to the next branch and leaves, while 1 and 2 do nothing.
        if ((k == '1' || k == '2' || k == KEY_ENTER) && CURRENT_FIELD >= 1) {
            pc::ungetch(k);
            if (k == KEY_ENTER) {
                LIST.changed = 1;
                lit = -1;  // the screen is drawn anew: the field is lit again
            }
            edit_field(CURRENT_FIELD);
        } else if (k == KEY_ENTER) {
            result = leave;
        } else if (k == 'E') {
            FKEYREV(9);
            result = leave;
        } else if (k == KEY_ESC || k == 'Q') {
            if (k == 'Q') FKEYREV(19);
            if (!LIST.changed) {
                result = leave;
            } else {
                BOXFILL(120, 64, 391, 55, 0, 0);
                _X_PUTCH(7);
                if (YESNOBOX(JOHAB("변경된 내용을 무시하고 돌아갑니다."), JOHAB("Y:무시"), JOHAB("N:취소"), 1) == 0) {
                    // Clearing the flag is what keeps the write after the loop from storing the
                    // dropped edits.
                    LIST.changed = 0;
                    result = leave;
                } else {
                    draw_level_screen();
                    lit = -1;
                }
            }
        } else if (k == 'T' || k == KEY_HOME) {
            FKEYREV(5);
            result = 0;
        } else if (k == 'B' || k == KEY_END) {
            FKEYREV(6);
            result = LEVELS - 1;
        } else if (k == 'R' || k == KEY_PGUP) {
            FKEYREV(15);
            // On the first level result stays kStay, so the screen goes on.
            if (level > 0) result = level - 1;
        } else if (k == 'F' || k == KEY_PGDN) {
            FKEYREV(16);
            if (level < LEVELS - 1) result = level + 1;
        } else {
            CURRENT_FIELD = next_field(CURRENT_FIELD, k);
        }
        funcrev1 = funcrev2 = -1;
        FPT = kLevelLabels;
        PUTFUNC();
        CLEARKEY();
    }
    CLEARKEY();
    if (LIST.changed) {
        GUIDEMESS(JOHAB("파일을 쓰고 있습니다..."), 10);
        write_level(level);
    }
    return result;
}

}  // namespace doored
