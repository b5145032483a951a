// The Hangul and ASCII text console on the 640 x 400 graphics page: the fonts han.fnt and
// eng.fnt, the composition of Johab syllables from jamo glyphs, text at a pixel position, and a
// console with a window, a cursor, colour and attribute flags, wrap, scroll, formatted output
// and the shadow of the 80 x 25 text cells.
#pragma once
#include <cstdint>

#include "lib/grp.h"
#include "lib/johab.h"

// Font file sizes and the places of the jamo glyph sets in han.fnt (32-byte glyphs).
enum {
    ENG_FONT_SIZE = 4096,
    HAN_FONT_SIZE = 11520,
    HAN_GLYPH_SIZE = 32,
    HAN_INITIAL_BASE = 0, HAN_INITIAL_SETS = 8, HAN_INITIAL_GLYPHS = 20,
    HAN_VOWEL_BASE = 5120, HAN_VOWEL_SETS = 4, HAN_VOWEL_GLYPHS = 22,
    HAN_FINAL_BASE = 7936, HAN_FINAL_SETS = 4, HAN_FINAL_GLYPHS = 28,
};

// The console state saved and restored around dialogs: window corners (1-based cells), colour,
// attribute flags >> 8, output mode, two unused bytes, cursor inside the window (1-based).
struct TEXT_INFO {
    uint8_t winleft, wintop, winright, winbottom;
    uint8_t attribute, attrflags, mode;
    uint8_t unused1, unused2;
    uint8_t curx, cury;
};
static_assert(sizeof(TEXT_INFO) == 11);

// The shadow: 25 rows x 80 columns of 4-byte cells (character or one byte of a 2-byte code,
// 1 in both cells of a 2-byte code, attribute flags >> 8, colour). A blank is (20h, 0, 0, 0).
enum { TEXT_COLUMNS = 80, TEXT_ROWS = 25, TEXT_SHADOW_SIZE = TEXT_COLUMNS * TEXT_ROWS * 4 };

extern uint8_t* HANGUL;   // han.fnt image, null until SETFONT
extern uint8_t* ENGLISH;  // eng.fnt image, null until SETFONT
extern int16_t YUL_TEXT_X, YUL_TEXT_Y;  // pixel position of the cursor cell
extern int16_t YUL_WIN_SX, YUL_WIN_SY, YUL_WIN_EX, YUL_WIN_EY;  // window's corner cells, pixels
extern int16_t YUL_TEXT_KANJI;          // 1: 2-byte codes are kept whole
extern void (*PUT)(const char* s);      // _PUTKANJI or _PUTNOKANJI
extern uint8_t* YUL_SCR_BUF;            // the shadow, TEXT_SHADOW_SIZE bytes

int SETFONT();
void RESETFONT();
void MAKEHANGUL(unsigned code, uint8_t* buf);
uint8_t* GETHANIMAGE(unsigned code);
uint8_t* GETASCIMAGE(int c);
int ISKANJI(int byte);
void PUTKANJI(const char* str, int x, int y, int colour, int bold);

void _X_WINDOW(int left, int top, int right, int bottom);
int _X_WHEREX();
int _X_WHEREY();
void _X_GOTOXY(int x, int y);
void _X_CLRSCR();
void _X_TEXTATTR(int a);
void _X_TEXTBACKGROUND(int c);
void _X_TEXTCOLOR(int c);
void _X_DOWN_SCROLL();
void _X_UP_SCROLL();
void _X_PUTCH(unsigned c);
void _X_CPUTS(const char* s);
int _x_cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TEXTKANJI(int mode);
void _PUTKANJI(const char* s);
void _PUTNOKANJI(const char* s);
void _X_GETTEXTINFO(TEXT_INFO* t);
void _X_RESTORETEXT(const TEXT_INFO* t);
void PUTSTRB(int xcol, int y, const char* s);
void PUTCHB(int xcol, int y, unsigned c);

// The byte offsets in han.fnt of the glyphs MAKEHANGUL ORs together for code: initial, vowel
// and final (-1 for a part the syllable does not draw). The font generator cuts its jamo by the
// same choice.
void hangul_glyph_offsets(unsigned code, int offsets[3]);

// The dungeon program and the party selection run the trimmed build of the console: the
// shadow is a block that SETFONT allocates and zero-fills, text is drawn transparent unless it
// has a background or TEXT_OPAQUE is set, a line feed keeps the column, _X_CLRSCR blanks only
// the cells that hold text, _X_CPUTS takes the mouse cursor off while it prints, and the
// routines that program does not use do nothing. They set DUNGEON_BUILD before SETFONT.
extern int16_t DUNGEON_BUILD;
extern int16_t TEXT_OPAQUE;  // while non-zero, console text is drawn opaque

// The demo viewer's reduced build: no shadow and no control codes. _X_WINDOW sets the corners
// without moving the cursor, _X_CLRSCR clears the whole drawn page, _PUTKANJI and _PUTNOKANJI
// draw opaque at the cursor and move it on, _X_PUTCH draws any character (13 and 10 too) with
// no wrap or scroll, _X_CPUTS and _x_cprintf (255 characters at most) pass the whole text to
// PUT, TEXTKANJI only chooses PUT; GRPPAGE waits for the vertical retrace; the mouse cursor is
// drawn on the drawn page, one physical row a cursor row, and MOUSE::stop erases it. The
// viewer sets VIEWER_BUILD before SETFONT.
extern int16_t VIEWER_BUILD;

// Loads from an open DOS file straight into video memory (dungeon build): count bytes to seg:off
// under the map mask planes; a 640 x 200 four-plane picture (16000 bytes a plane) line-doubled
// onto page 0.
void FLOADPLANES(int fd, uint16_t seg, uint16_t off, unsigned count, int planes);
void FLOADSCREEN(int fd);

namespace text_dungeon {
// The dungeon build's own bodies of the console routines (lib/text_dungeon.cpp).
int setfont_shadow();
void resetfont_shadow();
void clrscr();
bool hide_mouse();  // true when the mouse cursor was drawn and is now taken off
void show_mouse();
}  // namespace text_dungeon
