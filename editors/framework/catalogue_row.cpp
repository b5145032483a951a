// One row of a catalogue list (items, spells, characters): frame glyph, row number, name.
#include <cstdio>

#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "lib/text.h"

void draw_catalogue_row(int screen_row, int number, const char* name, int name_size, bool at_cursor, bool marked) {
    _X_WINDOW(1, 1, 80, 24);
    _X_GOTOXY(1, screen_row);
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    _X_PUTCH(0xB3);
    _X_PUTCH(' ');
    _X_TEXTATTR(at_cursor ? 0x209 : 0x409);
    _x_cprintf("%4d", number);
    _X_TEXTATTR(at_cursor ? 0xA09 : 0xC09);
    _X_PUTCH(' ');
    TEXTKANJI(1);
    _X_TEXTATTR(at_cursor ? (marked ? 0x20B : 0x20A) : (marked ? 0x209 : 0x403));
    // A name field without its terminator (a damaged record) stops at the field's end.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*s", name_size - 1 < 63 ? name_size - 1 : 63, name);
    _X_CPUTS(PADSTR(shown[0] ? shown : JOHAB("[[미사용]]"), 71));
    _X_TEXTATTR(3);
    _X_PUTCH(' ');
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    _X_PUTCH(0xB3);
    TEXTKANJI(1);
}
