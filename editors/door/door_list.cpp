// DOORED's level list, the outer loop and the start.
#include <cstdio>
#include <cstring>

#include "editors/door/doored.h"
#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"

namespace doored {

ListContext LIST;
int CURRENT_FIELD = 0;

namespace {

const char* const kListLabels[20] = {
    "       ", JOHAB("C 복사 "), "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝  "),
    "       ", "       ", JOHAB("E 마침 "), JOHAB("X 도스 "), "       ", "       ", "       ",
    "       ", "       ", "       ", "       ", "       ", JOHAB("Q끝내기"),
};

constexpr int kFirstRow = 6;  // text row of level 0

// Row n of the list: its level and a bar, in the attributes of the cursor row and of the level
// a copy is made from.
void draw_row(int n) {
    char label[24];
    std::snprintf(label, sizeof label, " L E V E L   (%2d)", n + 1);
    draw_list_row(kFirstRow + n, label, "", 58, n == LIST.cursor, LIST.mark[n] != 0);
}

void draw_rows() {
    for (int n = 0; n < formats::LEVELS; ++n) draw_row(n);
}

void move_cursor(int to) {
    if (to < 0 || to >= formats::LEVELS || to == LIST.cursor) return;
    const int from = LIST.cursor;
    LIST.cursor = int16_t(to);
    draw_row(from);
    draw_row(to);
}

// The DOS command box moves with the cursor: its text row is the cursor's list row + 4, or - 2
// near the foot of the list.
void dos_command_here() {
    const int row = LIST.cursor <= 10 ? LIST.cursor + 4 : LIST.cursor - 2;
    DosCommandBox box{JOHAB("실행할 명령을 입력해 주십시오."), 9, row, 69, false};
    dos_command(box);
}

// Copies the pictures of the level on the cursor onto a level the user points at.
void copy_command(const char* message, int attr) {
    const int from = LIST.cursor;
    LIST.mark[from] = 1;
    LIST.full = 0;
    const int answer = list_screen(JOHAB("복사할 곳을 지정하십시오."), 0x20B);
    LIST.mark[from] = 0;
    LIST.full = 1;
    if (answer == KEY_ENTER && LIST.cursor != from) copy_level(LIST.cursor, from);
    draw_rows();
    GUIDEMESS(message, attr);
}

}  // namespace

int list_screen(const char* message, int attr) {
    const bool full = LIST.full != 0;
    if (full) {
        clear_to_screen_frame(0x9C, 0x95, 0x9D, JOHAB(" 문, 열쇠 구멍 작성 "));
        FPT = kListLabels;
        PUTFUNC();
    }
    _X_WINDOW(1, 1, 80, 24);
    GUIDEMESS(message, attr);
    draw_rows();
    int result = 0;
    while (result == 0) {
        const int k = GETUKEY();
        if (k == KEY_UP) move_cursor(LIST.cursor - 1);
        else if (k == KEY_DOWN) move_cursor(LIST.cursor + 1);
        else if (k == 'T' || k == KEY_HOME) FKEYREV(5), move_cursor(0);
        else if (k == 'B' || k == KEY_END) FKEYREV(6), move_cursor(formats::LEVELS - 1);
        else if (k == KEY_ENTER) result = KEY_ENTER;
        else if (k == KEY_ESC && !full) result = KEY_ESC;
        else if (full && (k == KEY_ESC || k == 'E')) {
            FKEYREV(9);
            if (YESNOBOX(JOHAB(" 종료할까요? "), JOHAB("Y:종료"), JOHAB("N:취소"), 1) == 0) result = KEY_ESC;
        } else if (full && k == 'Q') {
            FKEYREV(19);
            result = KEY_ESC;
        } else if (full && k == 'C') {
            FKEYREV(1);
            copy_command(message, attr);
        } else if (full && k == 'X') {
            dos_command_here();
        }
        funcrev2 = -1;
        if (full) funcrev1 = -1;
        FPT = kListLabels;
        PUTFUNC();
        CLEARKEY();
    }
    return result;
}

}  // namespace doored

int dos_main(int, char**) {
    using namespace doored;
    PROGRAM.own_files = true;
    PROGRAM.load[0] = allocate_pictures;
    PROGRAM.free[0] = free_pictures;
    SYSINIT(0);
    while (list_screen(JOHAB("편집할 문이나 열쇠 구멍을 선택해 주십시오."), 0x203) != KEY_ESC) {
        int next = LIST.cursor;
        do next = level_screen(next);
        while (next >= 0);
        const int back = next == -99 ? 0 : -next;
        if (back != LIST.cursor) LIST.cursor = int16_t(back);
        CURRENT_FIELD = 0;
    }
    SYSRESET(0);
    return 0;
}
