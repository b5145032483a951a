// The Hangul and ASCII text console: fonts, syllable composition, text at a pixel position and
// the windowed console with its 80 x 25 shadow.
#include "lib/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/rtl.h"

// Draws text as glyphs on the graphics page and records it in a shadow of 80 x 25 cells. A string
// passes through _X_CPUTS, which splits it into one- and two-byte codes, then _X_PUTCH, which
// handles control codes and wrapping, then PUT, which draws at the cursor, records the cells and
// moves on. These steps share the cursor, window, colour and shadow pointer kept here, with
// positions in pixels and not in cells. PUTKANJI stands apart: it draws at a given pixel and
// leaves the cursor and the shadow alone. Until SETFONT has loaded the fonts, glyphs come out
// blank.
uint8_t* HANGUL = nullptr;
uint8_t* ENGLISH = nullptr;
int16_t YUL_TEXT_X = 0, YUL_TEXT_Y = 0;
// The end corner is the origin of the last cell, not its far edge: 79 * 8 = 632, and the cell's
// last pixel is 632 + 7 = 639. Code that needs the edge adds 7 or 15.
int16_t YUL_WIN_SX = 0, YUL_WIN_SY = 0, YUL_WIN_EX = 79 * 8, YUL_WIN_EY = 24 * 16;
int16_t YUL_TEXT_KANJI = 1;
void (*PUT)(const char* s) = _PUTKANJI;

// The program's static shadow; the dungeon build points YUL_SCR_BUF at its own block instead.
static uint8_t static_shadow[TEXT_SHADOW_SIZE];
uint8_t* YUL_SCR_BUF = static_shadow;

int16_t DUNGEON_BUILD = 0;
int16_t TEXT_OPAQUE = 0;
int16_t VIEWER_BUILD = 0;

namespace {

uint8_t glyph_buffer[32];  // shared by GETHANIMAGE and GETASCIMAGE

// Johab field code to glyph number; codes not listed are 0, the empty glyph.
constexpr uint8_t initial_glyph[32] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                       10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The vowel codes have gaps: code 7 gives glyph 5, codes 8 and 9 give the empty glyph, and code 10
// goes on with glyph 6.
constexpr uint8_t medial_glyph[32] = {0,  0,  0,  1,  2,  3,  4,  5,  0,  0,  6,
                                      7,  8,  9,  10, 11, 0,  0,  12, 13, 14, 15,
                                      16, 17, 0,  0,  18, 19, 20, 21};
constexpr uint8_t final_glyph[32] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                     10, 11, 12, 13, 14, 15, 16, 0,  17, 18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 27};

bool in(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

// A shadow cell, or null when (col, row) is off the 80 x 25 screen: the console does not check
// its cursor, the shadow must not be written past its end.
uint8_t* shadow_cell(int col, int row) {
    if (col < 0 || col >= TEXT_COLUMNS || row < 0 || row >= TEXT_ROWS) return nullptr;
    // Four bytes a cell, row after row: column 2 of row 1 lies at (80 + 2) * 4 = 328.
    return YUL_SCR_BUF + (row * TEXT_COLUMNS + col) * 4;
}

void set_cell(int col, int row, uint8_t c, uint8_t kanji, uint8_t flags, uint8_t colour) {
    if (uint8_t* p = shadow_cell(col, row)) {
        p[0] = c;
        p[1] = kanji;
        p[2] = flags;
        p[3] = colour;
    }
}

// The window's cells clipped to the screen.
struct CellRect {
    int left, top, right, bottom;
};
// A window wholly off the screen comes back with left > right or top > bottom, so callers must
// allow for an empty rectangle.
CellRect window_cells() {
    CellRect r{YUL_WIN_SX / 8, YUL_WIN_SY / 16, YUL_WIN_EX / 8, YUL_WIN_EY / 16};
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > TEXT_COLUMNS - 1) r.right = TEXT_COLUMNS - 1;
    if (r.bottom > TEXT_ROWS - 1) r.bottom = TEXT_ROWS - 1;
    return r;
}

// Draws one glyph at the cursor: opaque in the normal build, transparent without a background in
// the dungeon build unless the opaque-text switch is on.
void draw_console_glyph(const BOB* bob) {
    bool opaque = !DUNGEON_BUILD || (YUL_TEXT_COLOR & 0xF0) || TEXT_OPAQUE;
    if (opaque)
        PUTBIT(bob, YUL_TEXT_X, YUL_TEXT_Y, YUL_TEXT_COLOR);
    else
        PUTBIT2(bob, YUL_TEXT_X, YUL_TEXT_Y, YUL_TEXT_COLOR);
}

// eng.fnt glyph c into a 16-row buffer with the 2-byte pitch of an 8-pixel BOB.
void one_byte_glyph(uint8_t c, uint8_t out[32], bool bold) {
    std::memset(out, 0, 32);
    if (!ENGLISH) return;
    for (int row = 0; row < 16; row++) {
        uint8_t b = ENGLISH[c * 16 + row];
        // Bold ORs the row with itself shifted one bit left, so 18h becomes 38h; rows 6 to 10 stay
        // thin.
        if (bold && (row < 6 || row > 10)) b |= uint8_t(b << 1);
        out[row * 2] = b;
    }
}

void put_one_byte(uint8_t c) {
    uint8_t bits[32];
    one_byte_glyph(c, bits, false);
    BOB bob{8, 16, bits, 0};
    draw_console_glyph(&bob);
    // The division rounds down, so text drawn at a pixel row between cells is recorded in the cell
    // holding its top row: y = 40 goes to row 2.
    if (!VIEWER_BUILD)
        set_cell(YUL_TEXT_X / 8, YUL_TEXT_Y / 16, c, 0, uint8_t(YUL_TEXT_ATTR >> 8),
                 uint8_t(YUL_TEXT_COLOR));
    YUL_TEXT_X += 8;
}

void put_two_byte(uint8_t lead, uint8_t second) {
    uint8_t bits[32];
    MAKEHANGUL(unsigned(lead) << 8 | second, bits);
    BOB bob{16, 16, bits, 0};
    draw_console_glyph(&bob);
    if (!VIEWER_BUILD) {
        int col = YUL_TEXT_X / 8, row = YUL_TEXT_Y / 16;
        uint8_t flags = uint8_t(YUL_TEXT_ATTR >> 8), colour = uint8_t(YUL_TEXT_COLOR);
        set_cell(col, row, lead, 1, flags, colour);
        // In the last column this second cell would be column 80; set_cell drops it instead of
        // writing into the next row.
        set_cell(col + 1, row, second, 1, flags, colour);
    }
    YUL_TEXT_X += 16;
}

// Cursor to the left edge of the next row, scrolling on the last row.
void next_row() {
    if (YUL_TEXT_Y == YUL_WIN_EY)
        _X_DOWN_SCROLL();
    else
        YUL_TEXT_Y += 16;
}

// Latched copy of one byte column range of a physical row to another, all four planes at once.
void copy_row(int from_row, int to_row, int first_byte, int bytes) {
    // Needs write mode 1: the read fills the VGA latches with the byte of all four planes, and the
    // write stores the latches, ignoring the 0 it is given.
    for (int b = 0; b < bytes; b++) {
        vram::read(uint16_t(from_row * 80 + first_byte + b));
        vram::write(uint16_t(to_row * 80 + first_byte + b), 0);
    }
}

void set_write_mode(int mode) { pc::outport(0x3CE, uint16_t(mode << 8 | 0x05)); }

}  // namespace

// The code holds three 5-bit fields. 8861h gives fields 2, 3 and 1, so I = 1, M = 1, F = 0 and
// offsets 32, 5152 and -1. With a final, 8862h gives F = 1 and moves to other sets: 3232, 6560 and
// 7968.
void hangul_glyph_offsets(unsigned code, int offsets[3]) {
    int I = initial_glyph[code >> 10 & 31];
    int M = medial_glyph[code >> 5 & 31];
    int F = final_glyph[code & 31];
    int iset, vset;
    bool vowel_first_class = in(I, {0, 1, 16});  // fill, ㄱ, ㅋ
    // A final changes the shape of the other two parts as well: initial sets 5 to 7 and vowel sets
    // 2 and 3 go with a final, initial sets 0 to 4 and vowel sets 0 and 1 without one.
    if (F) {
        if (M == 0) iset = 0;
        else if (in(M, {9, 13, 14, 18, 19})) iset = 6;
        else if (in(M, {10, 11, 12, 15, 16, 17, 20})) iset = 7;
        else iset = 5;
        vset = vowel_first_class ? 2 : 3;
        int fbase;
        if (M == 0) fbase = HAN_INITIAL_BASE;  // no vowel: the final comes from initial set 0
        else if (in(M, {1, 3, 10})) fbase = HAN_FINAL_BASE;
        else if (in(M, {5, 7, 12, 15, 17, 20, 21})) fbase = HAN_FINAL_BASE + 1 * 896;
        else if (in(M, {2, 4, 6, 8, 11, 16})) fbase = HAN_FINAL_BASE + 2 * 896;
        else fbase = HAN_FINAL_BASE + 3 * 896;
        offsets[2] = fbase + F * HAN_GLYPH_SIZE;
    } else {
        if (in(M, {9, 13, 19})) iset = 1;
        else if (in(M, {14, 18})) iset = 2;
        else if (in(M, {10, 11, 12, 20})) iset = 3;
        else if (in(M, {15, 16, 17})) iset = 4;
        else iset = 0;
        vset = vowel_first_class ? 0 : 1;
        offsets[2] = -1;
    }
    // 640, 704 and 896 are the byte sizes of one set: 20, 22 and 28 glyphs of 32 bytes.
    offsets[0] = HAN_INITIAL_BASE + iset * 640 + I * HAN_GLYPH_SIZE;
    offsets[1] = HAN_VOWEL_BASE + vset * 704 + M * HAN_GLYPH_SIZE;
}

int SETFONT() {
    // han.fnt first: a failing eng.fnt leaves the loaded han.fnt in place.
    // Cleared when allocated: callers that go on after a failed load draw empty glyphs, not
    // whatever the heap held.
    if (!HANGUL && (HANGUL = static_cast<uint8_t*>(pc::farmalloc(HAN_FONT_SIZE))))
        std::memset(HANGUL, 0, HAN_FONT_SIZE);
    if (!ENGLISH && (ENGLISH = static_cast<uint8_t*>(pc::farmalloc(ENG_FONT_SIZE))))
        std::memset(ENGLISH, 0, ENG_FONT_SIZE);
    if (!HANGUL || !ENGLISH) return -1;
    int fd = pc::dos_open("han.fnt", 0);
    if (fd < 0) return -1;
    int n = pc::dos_read(fd, HANGUL, HAN_FONT_SIZE);
    pc::dos_close(fd);
    if (n != HAN_FONT_SIZE) return -1;
    fd = pc::dos_open("eng.fnt", 0);
    if (fd < 0) return -1;
    n = pc::dos_read(fd, ENGLISH, ENG_FONT_SIZE);
    pc::dos_close(fd);
    if (n != ENG_FONT_SIZE) return -1;
    // Reached only with both fonts loaded; after an earlier failure YUL_SCR_BUF still points where
    // it did before.
    if (DUNGEON_BUILD) return text_dungeon::setfont_shadow();
    return 0;
}

void RESETFONT() {
    pc::farfree(HANGUL);
    pc::farfree(ENGLISH);
    // The null pointers make the glyph routines return blanks and let a later SETFONT allocate
    // again.
    HANGUL = ENGLISH = nullptr;
    if (DUNGEON_BUILD) text_dungeon::resetfont_shadow();
}

// buf must have room for 32 bytes. It is cleared first because the parts are ORed over one
// another, and it stays blank without a font.
void MAKEHANGUL(unsigned code, uint8_t* buf) {
    std::memset(buf, 0, 32);
    if (!HANGUL) return;
    int offsets[3];
    hangul_glyph_offsets(code, offsets);
    for (int part = 0; part < 3; part++) {
        if (offsets[part] < 0) continue;
        const uint8_t* g = HANGUL + offsets[part];
        for (int i = 0; i < 32; i++) buf[i] |= g[i];
    }
}

// The result lies in a buffer shared with GETASCIMAGE, so the next call to either overwrites it.
// The dungeon build returns null.
uint8_t* GETHANIMAGE(unsigned code) {
    if (DUNGEON_BUILD) return nullptr;
    MAKEHANGUL(code, glyph_buffer);
    return glyph_buffer;
}

uint8_t* GETASCIMAGE(int c) {
    if (DUNGEON_BUILD) return nullptr;
    std::memset(glyph_buffer, 0, sizeof glyph_buffer);
    // The 16 rows are packed one byte each, unlike one_byte_glyph, which leaves a zero byte after
    // every row for PUTBIT.
    if (ENGLISH) std::memcpy(glyph_buffer, ENGLISH + uint8_t(c) * 16, 16);
    return glyph_buffer;
}

int ISKANJI(int byte) { return (byte & 0x80) ? 1 : 0; }

void PUTKANJI(const char* str, int x, int y, int colour, int bold) {
    if (DUNGEON_BUILD) return;
    bool opaque = (colour & 0xF0) != 0;
    for (int i = 0; str[i];) {
        uint8_t b = uint8_t(str[i]);
        uint8_t bits[32];
        BOB bob{8, 16, bits, 0};
        int step = 1;
        // A lead byte without a second byte is drawn as its one-byte glyph.
        if ((b & 0x80) && str[i + 1]) {
            MAKEHANGUL(unsigned(b) << 8 | uint8_t(str[i + 1]), bits);
            if (bold) {
                for (int row = 0; row < 16; row++) {
                    if (row >= 6 && row <= 10) continue;
                    unsigned w = bits[row * 2] | bits[row * 2 + 1] << 8;
                    // The first byte is the low half of the word, so a plain shift would lose the
                    // top bit of the second byte; w >> 15 carries it into the first. Bytes 00 80
                    // become 01 80.
                    w = (w | w << 1 | w >> 15) & 0xFFFF;
                    bits[row * 2] = uint8_t(w);
                    bits[row * 2 + 1] = uint8_t(w >> 8);
                }
            }
            bob.width = 16;
            step = 2;
        } else {
            one_byte_glyph(b, bits, bold != 0);
        }
        // A byte index times 8 is also the pixel offset, since a two-byte character is 16 pixels
        // wide: one byte, a two-byte code and one byte land at 0, 8 and 24.
        if (opaque)
            PUTBIT(&bob, x + 8 * i, y, colour);
        else
            PUTBIT2(&bob, x + 8 * i, y, colour);
        i += step;
    }
}

// Cells 1, 1, 80, 25 become pixels 0, 0, 632, 384. Nothing is clipped here; the users of the
// window do that.
void _X_WINDOW(int left, int top, int right, int bottom) {
    YUL_WIN_SX = int16_t((left - 1) * 8);
    YUL_WIN_SY = int16_t((top - 1) * 16);
    YUL_WIN_EX = int16_t((right - 1) * 8);
    YUL_WIN_EY = int16_t((bottom - 1) * 16);
    if (VIEWER_BUILD) return;
    YUL_TEXT_X = YUL_WIN_SX;
    YUL_TEXT_Y = YUL_WIN_SY;
}

int _X_WHEREX() { return (YUL_TEXT_X - YUL_WIN_SX) / 8 + 1; }
int _X_WHEREY() { return (YUL_TEXT_Y - YUL_WIN_SY) / 16 + 1; }

// The position counts from the window's corner and is not limited to the window.
void _X_GOTOXY(int x, int y) {
    YUL_TEXT_X = int16_t(YUL_WIN_SX + (x - 1) * 8);
    YUL_TEXT_Y = int16_t(YUL_WIN_SY + (y - 1) * 16);
}

void _X_CLRSCR() {
    if (DUNGEON_BUILD) return text_dungeon::clrscr();
    if (VIEWER_BUILD) return GRPCLS(0);
    // Colour 0 whatever the text background: the window is cleared, not painted.
    __O_BOXFILL(YUL_WIN_SX, YUL_WIN_SY, YUL_WIN_EX + 7 - YUL_WIN_SX, YUL_WIN_EY + 15 - YUL_WIN_SY,
                0);
    // The shadow is blanked along with the pixels; otherwise a later save of the area would bring
    // back the old text.
    CellRect r = window_cells();
    for (int row = r.top; row <= r.bottom; row++)
        for (int col = r.left; col <= r.right; col++) set_cell(col, row, 0x20, 0, 0, 0);
    YUL_TEXT_X = YUL_WIN_SX;
    YUL_TEXT_Y = YUL_WIN_SY;
}

void _X_TEXTATTR(int a) {
    unsigned c = unsigned(a) & 0xFF;
    // Flag 200h swaps text and background colour: 203h gives 30h, colour 0 on background 3. The
    // flag itself is not kept, as the swapped colour already carries it.
    if (a & 0x200) c = (c >> 4 | c << 4) & 0xFF;
    YUL_TEXT_COLOR = uint16_t(c);
    YUL_TEXT_ATTR = uint16_t(a & 0x1C00);
}

void _X_TEXTBACKGROUND(int c) { YUL_TEXT_COLOR = uint16_t((YUL_TEXT_COLOR & 0x0F) | (c << 4 & 0xF0)); }
void _X_TEXTCOLOR(int c) { YUL_TEXT_COLOR = uint16_t((YUL_TEXT_COLOR & 0xF0) | (c & 0x0F)); }

// Moves the window's contents up one text row and blanks the last one, in pixels and in the
// shadow. The cursor stays where it is.
void _X_DOWN_SCROLL() {
    int first_byte = YUL_WIN_SX / 8;
    // The 8 added counts the last cell as well: (632 - 0 + 8) / 8 = 80 bytes.
    int bytes = (YUL_WIN_EX - YUL_WIN_SX + 8) / 8;
    int top = YUL_WIN_SY < 0 ? 0 : YUL_WIN_SY;
    int bottom = YUL_WIN_EY + 15 > 399 ? 399 : YUL_WIN_EY + 15;
    {
        pc::InterruptGuard guard;
        set_write_mode(1);
        // Going from the top down reads each row before it is overwritten.
        for (int row = top + 16; row <= bottom; row++) copy_row(row, row - 16, first_byte, bytes);
        // Blanking needs mode 0 again: in mode 1 the zero would be ignored and the latches stored
        // instead.
        set_write_mode(0);
        for (int row = YUL_WIN_EY; row <= bottom && row < YUL_WIN_EY + 16; row++)
            for (int b = 0; b < bytes; b++) vram::write(uint16_t(row * 80 + first_byte + b), 0);
        vram::default_state();
    }
    CellRect r = window_cells();
    // With an empty rectangle the width below would be negative and turn into a huge size_t.
    if (r.left > r.right) return;
    size_t width = size_t(r.right - r.left + 1) * 4;
    for (int row = r.top; row < r.bottom; row++)
        std::memmove(shadow_cell(r.left, row), shadow_cell(r.left, row + 1), width);
    // The dungeon build blanks the freed row in the current attribute and colour.
    uint8_t flags = DUNGEON_BUILD ? uint8_t(YUL_TEXT_ATTR >> 8) : 0;
    uint8_t colour = DUNGEON_BUILD ? uint8_t(YUL_TEXT_COLOR) : 0;
    for (int col = r.left; col <= r.right; col++) set_cell(col, r.bottom, 0x20, 0, flags, colour);
}

// Moves the rows from the cursor down by one text row, losing the window's last. The cursor row is
// copied down too and keeps its own contents.
void _X_UP_SCROLL() {
    if (DUNGEON_BUILD) return;
    int first_byte = YUL_WIN_SX / 8;
    int bytes = (YUL_WIN_EX - YUL_WIN_SX + 8) / 8;
    {
        pc::InterruptGuard guard;
        set_write_mode(1);
        int bottom = YUL_WIN_EY + 15 > 399 ? 399 : YUL_WIN_EY + 15;
        // Bottom up, so that no row is overwritten before it is read; row >= 16 keeps the source
        // on the screen.
        for (int row = bottom; row >= YUL_TEXT_Y + 16 && row >= 16; row--)
            copy_row(row - 16, row, first_byte, bytes);
        vram::default_state();
    }
    CellRect r = window_cells();
    if (r.left > r.right) return;
    size_t width = size_t(r.right - r.left + 1) * 4;
    int cursor_row = YUL_TEXT_Y / 16;
    if (cursor_row < 0) cursor_row = 0;
    for (int row = r.bottom; row > cursor_row; row--)
        std::memmove(shadow_cell(r.left, row), shadow_cell(r.left, row - 1), width);
}

void _X_PUTCH(unsigned c) {
    c &= 0xFFFF;
    if (VIEWER_BUILD) {
        if (c == 0) return put_one_byte(0);  // NUL as a character: the string form would be empty
        const char s[3] = {char(c > 255 ? c >> 8 : c), char(c > 255 ? c & 0xFF : 0), 0};
        return PUT(s);
    }
    if (c == 7) {
        std::fputc('\a', stdout);
        std::fflush(stdout);
        return;
    }
    if (c == 13) {
        YUL_TEXT_X = YUL_WIN_SX;
        return;
    }
    if (c == 10) {
        next_row();
        // The dungeon build keeps the column: 13 alone returns to the left edge.
        if (!DUNGEON_BUILD) YUL_TEXT_X = YUL_WIN_SX;
        return;
    }
    char s[3] = {0, 0, 0};
    bool fits;
    if (c > 255) {
        s[0] = char(c >> 8);
        s[1] = char(c & 0xFF);
        // YUL_WIN_EX is the last cell's origin, so at x = 632 of a full-width window a one-byte
        // character still fits while a two-byte code wraps.
        fits = YUL_TEXT_X < YUL_WIN_EX;  // two cells left in the row
    } else {
        s[0] = char(c);
        fits = YUL_TEXT_X < YUL_WIN_EX + 8;
    }
    // Wrapping waits for the next character: filling the last cell leaves the cursor just past it,
    // so text ending in the bottom right corner does not scroll the window.
    if (!fits) {
        next_row();
        YUL_TEXT_X = YUL_WIN_SX;
    }
    if (s[0] == 0) {  // NUL as a character: the string form would be empty
        put_one_byte(0);
        return;
    }
    PUT(s);
}

void _X_CPUTS(const char* s) {
    if (VIEWER_BUILD) return PUT(s);
    bool cursor_off = DUNGEON_BUILD && text_dungeon::hide_mouse();
    for (int i = 0; s[i];) {
        uint8_t b = uint8_t(s[i]);
        // A lead byte at the end of the string goes out alone, so the index never steps over the
        // terminator.
        if ((b & 0x80) && YUL_TEXT_KANJI && s[i + 1]) {
            _X_PUTCH(unsigned(b) << 8 | uint8_t(s[i + 1]));
            i += 2;
        } else {
            _X_PUTCH(b);
            i += 1;
        }
    }
    if (cursor_off) text_dungeon::show_mouse();
}

// Returns the number of bytes printed, not the length wanted: a 700-byte result is cut to 639, and
// 639 is returned. A formatting error prints nothing.
int _x_cprintf(const char* format, ...) {
    char buf[640];
    // The viewer formats into 256 bytes.
    const size_t size = VIEWER_BUILD ? 256 : sizeof buf;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, size, format, ap);
    va_end(ap);
    if (n < 0) return n;
    if (VIEWER_BUILD) {
        PUT(buf);
        return n < int(size) ? n : int(size) - 1;
    }
    _X_CPUTS(buf);
    return n < int(sizeof buf) ? n : int(sizeof buf) - 1;
}

// Sets both halves of the mode: YUL_TEXT_KANJI decides how _X_CPUTS splits a string, PUT how the
// codes are drawn.
void TEXTKANJI(int mode) {
    if (!VIEWER_BUILD) YUL_TEXT_KANJI = int16_t(mode);
    PUT = mode == 1 ? _PUTKANJI : _PUTNOKANJI;
}

// Control codes and the window's edge are dealt with in _X_PUTCH; called directly, this draws
// codes 10 and 13 as glyphs and runs on past the edge.
void _PUTKANJI(const char* s) {
    for (int i = 0; s[i];) {
        uint8_t b = uint8_t(s[i]);
        if ((b & 0x80) && s[i + 1]) {
            put_two_byte(b, uint8_t(s[i + 1]));
            i += 2;
        } else {
            put_one_byte(b);
            i += 1;
        }
    }
}

void _PUTNOKANJI(const char* s) {
    for (int i = 0; s[i]; i++) put_one_byte(uint8_t(s[i]));
}

void _X_GETTEXTINFO(TEXT_INFO* t) {
    t->winleft = uint8_t(YUL_WIN_SX / 8 + 1);
    t->wintop = uint8_t(YUL_WIN_SY / 16 + 1);
    t->winright = uint8_t(YUL_WIN_EX / 8 + 1);
    t->winbottom = uint8_t(YUL_WIN_EY / 16 + 1);
    t->attribute = uint8_t(YUL_TEXT_COLOR);
    t->attrflags = uint8_t(YUL_TEXT_ATTR >> 8);
    t->mode = uint8_t(YUL_TEXT_KANJI);
    // Stored in whole cells, so a cursor between cells comes back on the cell grid after
    // _X_RESTORETEXT.
    t->curx = uint8_t((YUL_TEXT_X - YUL_WIN_SX) / 8 + 1);
    t->cury = uint8_t((YUL_TEXT_Y - YUL_WIN_SY) / 16 + 1);
}

void _X_RESTORETEXT(const TEXT_INFO* t) {
    // The window comes first: setting it can move the cursor to its corner, and _X_GOTOXY counts
    // from the new corner.
    _X_WINDOW(t->winleft, t->wintop, t->winright, t->winbottom);
    _X_GOTOXY(t->curx, t->cury);
    // Assigned directly because the saved colour already has any swap applied.
    YUL_TEXT_COLOR = t->attribute;
    YUL_TEXT_ATTR = uint16_t(t->attrflags << 8);
    TEXTKANJI(t->mode);
}

// xcol counts from 0 at the screen's left edge, whatever the window, and y is a pixel row.
// Wrapping and scrolling still follow the window, and the cursor stays behind the text.
void PUTSTRB(int xcol, int y, const char* s) {
    if (DUNGEON_BUILD) return;
    YUL_TEXT_X = int16_t(xcol * 8);
    YUL_TEXT_Y = int16_t(y);
    _X_CPUTS(s);
}

void PUTCHB(int xcol, int y, unsigned c) {
    if (DUNGEON_BUILD) return;
    YUL_TEXT_X = int16_t(xcol * 8);
    YUL_TEXT_Y = int16_t(y);
    _X_PUTCH(c);
}
