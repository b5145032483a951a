// Pieces of the editors' screens: text at a cell, lines of frame glyphs, the full-screen frame,
// and a row of a catalogue list (items, spells, characters).
#include <cstdio>

#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/text.h"

// Draws the pieces the editors' screens are put together from: text cells for rows and frames,
// pixels for the boxes round pictures. A catalogue row passes from draw_catalogue_row, which
// formats number and name, to draw_list_row, which colours them; the text frames come down to
// glyph_line and through it to text_at. No state is kept here, but the console's window, cursor
// position and attribute are left changed, so a caller that needs its own saves them first, as
// SlotList::draw_row does.
void draw_list_row(int screen_row, const char* label, const char* text, int width, bool at_cursor, bool marked) {
    _X_WINDOW(1, 1, 80, 24);
    _X_GOTOXY(1, screen_row);
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    _X_PUTCH(0xB3);
    _X_PUTCH(' ');
    _X_TEXTATTR(at_cursor ? 0x209 : 0x409);
    _X_CPUTS(label);
    _X_TEXTATTR(at_cursor ? 0xA09 : 0xC09);
    _X_PUTCH(' ');
    TEXTKANJI(1);
    _X_TEXTATTR(at_cursor ? (marked ? 0x20B : 0x20A) : (marked ? 0x209 : 0x403));
    _X_CPUTS(PADSTR(text, width));
    _X_TEXTATTR(3);
    _X_PUTCH(' ');
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    _X_PUTCH(0xB3);
    TEXTKANJI(1);
}

void draw_catalogue_row(int screen_row, int number, const char* name, int name_size, bool at_cursor, bool marked) {
    char label[8];
    std::snprintf(label, sizeof label, "%4d", number);
    // A name field without its terminator (a damaged record) stops at the field's end.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*s", name_size - 1 < 63 ? name_size - 1 : 63, name);
    // The row fills the 80 columns exactly: frame, blank, 4 digits, blank, 71 of text, blank,
    // frame.
    draw_list_row(screen_row, label, shown[0] ? shown : JOHAB("[[미사용]]"), 71, at_cursor, marked);
}

void text_at(int col, int row, int attr) {
    _X_WINDOW(1, 1, 80, 25);
    _X_GOTOXY(col, row);
    _X_TEXTATTR(attr);
}

// Puts one glyph first, then n of across, then last unless it is 0; with n and last both 0 it is a
// single glyph, which is how the vertical sides are drawn.
void glyph_line(int col, int row, int first, int across, int n, int last) {
    text_at(col, row, 9);
    TEXTKANJI(0);
    _X_PUTCH(unsigned(first));
    for (int i = 0; i < n; ++i) _X_PUTCH(unsigned(across));
    if (last) _X_PUTCH(unsigned(last));
    TEXTKANJI(1);
}

void screen_frame(int left, int across, int right, const char* title) {
    glyph_line(1, 1, left, across, 78, right);
    for (int row = 2; row <= 23; ++row) {
        glyph_line(1, row, 0xB3, 0, 0, 0);
        glyph_line(80, row, 0xB3, 0, 0, 0);
    }
    text_at(3, 1, 10);
    _X_CPUTS(title);
}

void frame_box(int left, int top, int right, int bottom, std::initializer_list<int> splits) {
    glyph_line(left, top, 0x9C, 0x95, right - left - 1, 0x9D);
    for (int row = top + 1; row < bottom; ++row) {
        glyph_line(left, row, 0x96, 0, 0, 0);
        glyph_line(right, row, 0x96, 0, 0, 0);
        for (int col : splits) glyph_line(col, row, 0x96, 0, 0, 0);
    }
    glyph_line(left, bottom, 0x9E, 0x95, right - left - 1, 0x9F);
    // The joints overwrite glyphs of the top and bottom lines, so they come after both.
    for (int col : splits) {
        glyph_line(col, top, 0x90, 0, 0, 0);
        glyph_line(col, bottom, 0x91, 0, 0, 0);
    }
}

void doubled_frame(int x, int y, int w, int h, int colour) {
    BOX(x, y, w - 1, h - 1, colour, 0);
    // The second vertical lines make the sides two pixels wide. A 68-wide frame at x 542 has sides
    // at 542-543 and 608-609, which leaves 544-607 for a 64-pixel picture.
    YLINE(x + 1, y, h - 1, colour, 0);
    YLINE(x + w - 2, y, h - 1, colour, 0);
}

void picture_frame(int x, int y, int w, int h, bool lit) { doubled_frame(x, y, w, h, lit ? 15 : 4); }

void clear_to_screen_frame(int left, int across, int right, const char* title) {
    GCLS();
    _X_WINDOW(1, 1, 80, 24);
    _X_CLRSCR();
    screen_frame(left, across, right, title);
}

void scroll_list_rows(int step) {
    // Rows 2 to 23 only, so the frame line in row 1 stays put. The window remains set like this on
    // return.
    _X_WINDOW(1, 2, 80, 23);
    if (step < 0) {
        _X_GOTOXY(1, 1);
        _X_UP_SCROLL();
    } else {
        _X_DOWN_SCROLL();
    }
}
