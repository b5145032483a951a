// A small program for the screen tests of the text console and the Hangul input: a framed text
// window in which the user types Korean (2-set layout, left Shift + Space toggles) and English
// with the blinking input cursor. Enter starts a new line, Backspace takes back a jamo or a
// character, F2 takes the cursor off and waits for the next key without it, Esc ends.
// It reads han.fnt and eng.fnt from the current directory.
#include <cstdio>

#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/rtl.h"

namespace {

// A frame of the kit's one-byte frame glyphs around the cells left..right x top..bottom.
void frame(int left, int top, int right, int bottom) {
    TEXTKANJI(0);
    _X_WINDOW(1, 1, 80, 25);
    for (int row = top; row <= bottom; row++) {
        for (int col = left; col <= right; col++) {
            int c = ' ';
            bool edge_row = row == top || row == bottom, edge_col = col == left || col == right;
            if (edge_row && edge_col)
                c = row == top ? (col == left ? 0x9C : 0x9D) : (col == left ? 0x9E : 0x9F);
            else if (edge_row)
                c = 0x95;
            else if (edge_col)
                c = 0x96;
            else
                continue;
            _X_GOTOXY(col, row);
            _X_PUTCH(unsigned(c));
        }
    }
    TEXTKANJI(1);
}

// Draws code in the cursor's cell and leaves the cursor where it was.
void show_in_place(unsigned code) {
    int16_t x = YUL_TEXT_X, y = YUL_TEXT_Y;
    _X_PUTCH(code);
    YUL_TEXT_X = x;
    YUL_TEXT_Y = y;
}

// A syllable needs two cells: when the row has one left, the composition starts on the next.
void room_for_syllable() {
    if (YUL_TEXT_X >= YUL_WIN_EX) {
        _X_PUTCH(13);
        _X_PUTCH(10);
    }
}

void backspace() {
    if (YUL_TEXT_X <= YUL_WIN_SX) return;
    int col = YUL_TEXT_X / 8 - 1, row = YUL_TEXT_Y / 16;
    bool two = col > YUL_WIN_SX / 8 && YUL_SCR_BUF[(row * 80 + col) * 4 + 1] == 1;
    YUL_TEXT_X = int16_t(YUL_TEXT_X - (two ? 16 : 8));
    int16_t x = YUL_TEXT_X;
    _X_CPUTS(two ? "  " : " ");
    YUL_TEXT_X = x;
}

}  // namespace

int dos_main(int, char**) {
    CHANGEMODE();
    GRPMODE(0);
    GRPCLS(0);
    if (SETFONT() != 0) {
        TEXTON();
        std::printf("textdemo: han.fnt or eng.fnt is missing in the current directory\n");
        return 1;
    }
    _X_TEXTATTR(0x0B);
    frame(2, 2, 79, 22);
    _X_WINDOW(1, 1, 80, 25);
    _X_GOTOXY(30, 2);
    _X_CPUTS(JOHAB(" 한글 입력 시험 "));
    _X_TEXTATTR(0x0E);
    _X_GOTOXY(3, 24);
    _X_CPUTS(JOHAB("왼쪽 Shift + Space: 한/영   Enter: 줄 바꿈   Esc: 끝"));
    _X_WINDOW(4, 4, 77, 20);
    _X_TEXTATTR(0x0F);

    for (;;) {
        int code = 0;
        int r = GETHANCH(YUL_TEXT_X / 8, YUL_TEXT_Y, 0, &code, ' ');
        switch (r) {
        case HAN_STARTED:
            room_for_syllable();
            show_in_place(unsigned(code));
            break;
        case HAN_CHANGED:
        case HAN_STEPBACK:
            show_in_place(unsigned(code));
            break;
        case HAN_ERASED: {
            int16_t x = YUL_TEXT_X;
            _X_CPUTS("  ");
            YUL_TEXT_X = x;
            break;
        }
        case HAN_COMPLETED:
            _X_PUTCH(unsigned(code));
            break;
        case HAN_PLAIN:
            if (code == KEY_ESC) {
                RESETFONT();
                TEXTON();
                return 0;
            }
            if (code == KEY_HANTOGGLE) {
                HANKBDSTATE = HANKBDSTATE ? 0 : 1;
            } else if (code == KEY_ENTER) {
                _X_CPUTS("\r\n");
            } else if (code == KEY_BACKSPACE) {
                backspace();
            } else if (code == 0x13C) {  // F2: no cursor until the next key, which goes on
                while (!INKEYBUF()) pc::idle();
            } else if (code >= 0x20 && code < 0x100) {
                _X_PUTCH(unsigned(code));
            }
            break;
        }
    }
}
