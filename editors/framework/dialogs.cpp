// Pop-up menus, yes/no boxes, in-place fields and the pixel helpers of the pickers.
#include <cstdio>
#include <cstring>

#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/key.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

// Four bytes a cell. MENUBOX and YESNOBOX both save here, so opening either one overwrites rows a
// caller saved earlier.
uint8_t g_text_rows[80 * 24 * 4];  // the one text save buffer: rows 1-24

int upper(int k) { return k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k; }

void cells(int col, int row, int n, int attr, int c) {
    _X_TEXTATTR(attr);
    _X_GOTOXY(col, row);
    for (int i = 0; i < n; ++i) _X_PUTCH(unsigned(c));
}

// Display width of a text in cells (a byte a cell).
int width_of(const char* s) { return int(std::strlen(s)); }

// The menu's entry j: a blank, the key and colon, the text, blanks, a blank.
void menu_entry(int x, int row, int w, const char* e, bool lit) {
    // The entry fills w cells: a blank, the text padded up to cell w - 1, a blank. The two outer
    // blanks keep their colour whether lit or not.
    const int key_attr = lit ? 0x20A : 9, text_attr = lit ? 0x20A : 3;
    cells(x, row, 1, 0x209, ' ');
    _X_TEXTATTR(key_attr);
    // The second character is read only when the first is not the terminator, so empty and
    // one-character entries stay in bounds.
    char head[3] = {e[0], e[0] ? e[1] : '\0', 0};
    _X_CPUTS(head);
    _X_TEXTATTR(text_attr);
    const char* text = e[0] && e[1] ? e + 2 : "";
    _X_CPUTS(text);
    for (int i = 1 + width_of(head) + width_of(text); i < w - 1; ++i) _X_PUTCH(' ');
    _X_TEXTATTR(0x209);
    _X_PUTCH(' ');
}

}  // namespace

void save_text_rows() { _X_GETTEXT(1, 1, 80, 24, g_text_rows); }
void restore_text_rows() { _X_PUTTEXT(1, 1, 80, 24, g_text_rows); }
void redraw_text_rows() { _X_PUTTEXT2(1, 1, 80, 24, g_text_rows); }

BoxFrame YESNO_FRAME{9, 0x9C, 0x95, 0x9D, 0x96, 0x9E, 0x9F};

// Returns the chosen entry counted from 1, or -1 on Esc. The list ends at a null pointer or an
// empty string; with no entries only Esc leaves the loop.
int MENUBOX(int x, int y, const char* const* entries, const char* title, const char* foot, int initial) {
    save_text_rows();
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, 80, 25);
    TEXTKANJI(1);
    int n = 0, w = width_of(title) + 2;
    for (; entries[n] && entries[n][0]; ++n)
        if (width_of(entries[n]) > w) w = width_of(entries[n]);
    // Room for the blank on each side: a 4-byte title and a longest entry of 10 give max(6, 10) +
    // 2 = 12.
    w += 2;
    _X_TEXTATTR(0x20B);
    _X_GOTOXY(x, y);
    _X_CPUTS("   ");
    _X_CPUTS(title);
    for (int i = 3 + width_of(title); i < w; ++i) _X_PUTCH(' ');
    // Unlike the result, initial counts from 0; a value out of range lights the first entry.
    int lit = initial >= 0 && initial < n ? initial : 0, result = -1;
    for (int j = 0; j < n; ++j) menu_entry(x, y + 1 + j, w, entries[j], j == lit);
    cells(x, y + n + 1, w, 0x209, ' ');
    _X_GOTOXY(x + w - 1 - width_of(foot), y + n + 1);
    _X_CPUTS(foot);
    for (;;) {
        const int k = GETUKEY();
        int next = lit;
        if (k == KEY_ESC) break;
        if (k == KEY_ENTER && n > 0) {
            result = lit + 1;
            break;
        }
        // Adding n keeps the remainder from going negative: up from entry 0 of 5 gives 4 % 5 = 4,
        // the last one.
        if (k == KEY_UP && n > 0) next = (lit + n - 1) % n;
        if (k == KEY_DOWN && n > 0) next = (lit + 1) % n;
        // An entry's first character picks it at once, in either case. When two entries share a
        // character, the upper one wins.
        int hot = -1;
        for (int j = 0; j < n && hot < 0; ++j)
            if (upper(uint8_t(entries[j][0])) == upper(k)) hot = j;
        if (hot >= 0) {
            result = hot + 1;
            break;
        }
        if (next != lit) {
            menu_entry(x, y + 1 + lit, w, entries[lit], false);
            menu_entry(x, y + 1 + next, w, entries[next], true);
            lit = next;
        }
    }
    _X_RESTORETEXT(&saved);
    restore_text_rows();
    return result;
}

// Returns 0 for left, 1 for right and -1 for Esc; any nonzero initial starts on the right.
int YESNOBOX(const char* msg, const char* left, const char* right, int initial) {
    save_text_rows();
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, 80, 25);
    int w = width_of(msg) + 6;
    // An even w centres the w + 1 drawn cells on column 40: an 11-byte message gives 17, then 18,
    // so the box runs from column 31 to 49.
    w += w & 1;
    const int c = 40 - w / 2;
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    const BoxFrame& f = YESNO_FRAME;
    const int top = f.top, bottom = f.top + 6;
    for (int row = top; row <= bottom; ++row) {
        const bool edge = row == top || row == bottom;
        _X_GOTOXY(c, row);
        _X_PUTCH(' ');
        _X_PUTCH(row == top ? f.top_left : row == bottom ? f.bottom_left : f.side);
        for (int i = 0; i < w - 3; ++i) _X_PUTCH(edge ? f.across : ' ');
        _X_PUTCH(row == top ? f.top_right : row == bottom ? f.bottom_right : f.side);
        _X_PUTCH(' ');
    }
    TEXTKANJI(1);
    _X_TEXTATTR(3);
    _X_GOTOXY(c + 4, top + 2);
    _X_CPUTS(msg);
    int chosen = initial ? 1 : 0, result;
    for (;;) {
        _X_TEXTATTR(chosen == 0 ? 0x20A : 3);
        // The left label ends at column 37 whatever its length, and the right one starts at 42.
        _X_GOTOXY(38 - width_of(left), top + 4);
        _X_CPUTS(left);
        _X_TEXTATTR(chosen == 1 ? 0x20A : 3);
        _X_GOTOXY(42, top + 4);
        _X_CPUTS(right);
        const int k = GETUKEY();
        if (k == KEY_LEFT || k == KEY_RIGHT) {
            chosen ^= 1;
        } else if (left[0] && k == upper(uint8_t(left[0]))) {
            result = 0;
            break;
        } else if (right[0] && k == upper(uint8_t(right[0]))) {
            result = 1;
            break;
        } else if (k == KEY_ENTER) {
            result = chosen;
            break;
        } else if (k == KEY_ESC) {
            result = -1;
            break;
        }
    }
    _X_RESTORETEXT(&saved);
    restore_text_rows();
    return result;
}

// The result lives in one static buffer, valid until the next call. Text longer than width is not
// cut to it, only to the buffer's 255 bytes.
const char* PADSTR(const char* s, int width) {
    static char out[256];
    std::snprintf(out, sizeof out, "%s", s);
    for (int n = int(std::strlen(out)); n < width && n < int(sizeof out) - 1; ++n) {
        out[n] = ' ';
        out[n + 1] = 0;
    }
    return out;
}

void FIELDEDIT(char* s, int x, int y, int width, int mode) {
    // The label table is cleared while the field is edited and put back afterwards; PUTFUNC
    // follows each change.
    const LabelTable kept = FPT;
    // Editing works on a copy, so Esc leaves s as it was. Otherwise the copy goes back unchecked,
    // and s must have room for the edited text.
    char copy[256];
    std::snprintf(copy, sizeof copy, "%s", s);
    if (width > int(sizeof copy)) width = int(sizeof copy);
    _X_GOTOXY(x, y);
    TEXTLINE.chgattr(0x203);
    FPT = nullptr;
    PUTFUNC();
    if (mode)
        TEXTLINE.edit(copy, width, 0, 0);
    else
        TEXTLINE.edit(copy, width);
    FPT = kept;
    PUTFUNC();
    TEXTLINE.chgattr(3);
    if (TEXTLINE.rscode() != KEY_ESC) std::strcpy(s, copy);
    pc::int10_set_cursor_shape(0x20, 0x00);
    _X_TEXTATTR(0x20B);
    _X_GOTOXY(x, y);
    // Shows s rather than the copy, so a cancelled edit puts the old text back on screen.
    _X_CPUTS(PADSTR(s, width));
}

int GRPPIXEL(int x, int y) {
    if (x < 0 || x > 639 || y < 0 || y > 399) return 0;
    pc::InterruptGuard guard;
    // Rows lie 160 bytes apart; the largest offset, 399 * 160 + 79 = 63919, still fits 16 bits.
    // Pixel (10, 2) is at offset 321, mask 0x20.
    const uint16_t off = uint16_t(y * 160 + x / 8);
    int colour = 0;
    for (int p = 0; p < 4; ++p) {
        // Register index 4, read map select, goes in the low byte and the plane in the high byte:
        // plane 2 sends 0x0204. Each plane supplies one bit of the colour.
        pc::outport(0x3CE, uint16_t(0x04 | p << 8));
        if (pc::peekb(0xA000, off) & (0x80 >> (x & 7))) colour |= 1 << p;
    }
    // Leaves plane 0 selected for reading.
    pc::outport(0x3CE, 0x0004);
    return colour;
}

// x and w are in pixels, y and h in logical rows of two scan lines each.
void cell_frame(int x, int y, int w, int h, int colour) {
    // Every pixel of the frame once, so an XOR frame drawn twice leaves nothing behind: the top
    // and bottom logical rows, and between them both sides two pixels wide.
    for (int r : {2 * y, 2 * y + 1, 2 * (y + h - 1), 2 * (y + h - 1) + 1}) _O_XLINE(x, r, w - 1, colour, 1);
    // The sides fill the scan lines between the edges: for y = 0, h = 12 the edges take 0, 1, 22
    // and 23, the sides 2 to 21, passed as 20 - 1 = 19.
    for (int col : {x, x + 1, x + w - 2, x + w - 1}) _O_YLINE(col, 2 * y + 2, 2 * (h - 1) - 3, colour, 1);
}

// Frames cell n of a grid 20 cells wide; a negative n draws nothing. Cell 25 is column 5, row 1,
// so its frame starts at x = 160, logical row 16.
void __cellbox(int n, int colour) {
    if (n < 0) return;
    cell_frame((n % 20) * 32, (n / 20) * 16, 24, 12, colour);
}
