// The text console: syllable composition, text at a pixel, windows, wrap, scroll, the screen
// shadow and the dungeon program's build of the console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "tests/support/files.h"
#include "tests/support/screen.h"

namespace {

// Draws text through the console and picture routines, then reads back video plane memory and the
// four-byte text shadow cells to check both results. The base fixture switches to graphics mode,
// installs synthetic fonts whose bytes identify each glyph, and resets mode, attribute and window
// before each test. The dungeon fixture builds on it: it writes the same fonts to a temporary
// drive, turns DUNGEON_BUILD on and has SETFONT load them from there. Fonts, window, colours and
// build switch are globals shared between tests, so set-up order and tear-down matter. Console
// calls take 1-based columns and rows, while the helpers that read cells and pixels are 0-based.
constexpr int J(char32_t c) { return johab_code(c); }

// Fonts that name their glyphs: in han.fnt an initial glyph (set k, number n) holds k + 1 and n
// in bytes 0 and 1, a vowel glyph in bytes 10 and 11, a final glyph in bytes 20 and 21, so a
// composed glyph tells which three were ORed. Every row of eng.fnt glyph c is the byte c.
uint8_t g_han[HAN_FONT_SIZE];
uint8_t g_eng[ENG_FONT_SIZE];

// Builds both fonts from nothing, so a test may zero or edit the arrays freely; the next fixture
// set-up restores them.
void make_naming_fonts() {
    std::memset(g_han, 0, sizeof g_han);
    // The byte offsets 0, 10 and 20 keep the three parts apart, so ORing one glyph of each kind
    // into a syllable loses no information.
    struct Part { int base, sets, glyphs, byte; } parts[] = {
        {HAN_INITIAL_BASE, HAN_INITIAL_SETS, HAN_INITIAL_GLYPHS, 0},
        {HAN_VOWEL_BASE, HAN_VOWEL_SETS, HAN_VOWEL_GLYPHS, 10},
        {HAN_FINAL_BASE, HAN_FINAL_SETS, HAN_FINAL_GLYPHS, 20}};
    for (const Part& p : parts)
        for (int k = 0; k < p.sets; k++)
            for (int n = 0; n < p.glyphs; n++) {
                // Glyphs of one kind lie set after set: set 5, glyph 19 of the initials is entry 5
                // * glyphs + 19 past the base, and it holds the bytes 6 and 19.
                uint8_t* g = g_han + p.base + (k * p.glyphs + n) * HAN_GLYPH_SIZE;
                // The set is stored plus one so that set 0 can be told from no glyph at all, which
                // leaves a zero here.
                g[p.byte] = uint8_t(k + 1);
                g[p.byte + 1] = uint8_t(n);
            }
    // A one-byte glyph is 16 rows of one byte, so a byte read from any of its rows on screen gives
    // the character code directly.
    for (int c = 0; c < 256; c++) std::memset(g_eng + c * 16, c, 16);
}

using testsupport::vga_pixel;

// Reads one plane straight from video memory on page 0: 80 bytes to a pixel row, each byte holding
// that plane's bit for eight pixels, leftmost in the top bit.
uint8_t plane_byte(int plane, int col, int row) { return pc::vga_plane(plane)[row * 80 + col]; }

// The byte that text cell (col, row) (0-based) shows in plane 3 (set in the foregrounds the
// tests use, clear in their backgrounds), from its fourth pixel row.
uint8_t screen_byte(int col, int row) { return plane_byte(3, col, row * 16 + 3); }

// Mirrors the byte order of a shadow cell: the character byte, 1 if it is half of a two-byte code,
// the high byte of the attribute flags, and the colour.
struct Cell {
    uint8_t c, kanji, flags, colour;
    bool operator==(const Cell&) const = default;
};
// Lets a failed comparison print the cell. The casts to int are needed because a uint8_t would be
// streamed as a character.
std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << std::hex << "(" << int(c.c) << "," << int(c.kanji) << "," << int(c.flags) << ","
              << int(c.colour) << ")" << std::dec;
}
// Column and row are 0-based, one less than what _X_GOTOXY takes in a full-screen window:
// _X_GOTOXY(5, 3) is cell(4, 2), at byte (2 * 80 + 4) * 4 = 656 of the shadow.
Cell cell(int col, int row) {
    const uint8_t* p = YUL_SCR_BUF + (row * 80 + col) * 4;
    return {p[0], p[1], p[2], p[3]};
}
// A cell that was cleared or scrolled in holds a space in colour 0. That differs from {0, 0, 0,
// 0}, which the tests read as a cell nothing was written to since set-up.
const Cell kBlank{0x20, 0, 0, 0};

// The common starting state: page 0 cleared, naming fonts installed, ordinary build, two-byte
// mode, white on black, full-screen window.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        GRPCLS(0);
        make_naming_fonts();
        HANGUL = g_han;
        ENGLISH = g_eng;
        DUNGEON_BUILD = 0;
        TEXT_OPAQUE = 0;
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_TEXTATTR(0x0F);
        // Setting the window also homes the cursor in this build; tests that print without a
        // _X_GOTOXY first rely on that.
        _X_WINDOW(1, 1, 80, 25);
    }
    // The build switch and font pointers are globals, so they are put back here lest a later test
    // inherit them.
    void TearDown() override {
        DUNGEON_BUILD = 0;
        HANGUL = nullptr;
        ENGLISH = nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// MAKEHANGUL

struct Compose {
    // Printed with each failed check, since the parameter itself is only a row of numbers.
    const char* name;
    unsigned code;
    // Sets are counted from 0 here, while the font bytes hold the set plus one; the test adds the
    // one when it compares.
    int iset, initial, vset, vowel;
    int fset, final;  // fset -1: no final drawn; -2: the final glyph comes from initial set 0
};

class MakeHangul : public Console, public ::testing::WithParamInterface<Compose> {};

// Composes one code and reads back which glyphs went into it. For 한 the row {5, 19, 3, 1, 0, 4}
// means bytes 0 and 1 are 6 and 19, bytes 10 and 11 are 4 and 1, and bytes 20 and 21 are 1 and 4.
TEST_P(MakeHangul, PicksTheGlyphSets) {
    const Compose& c = GetParam();
    uint8_t buf[32];
    // The buffer starts out dirty so that the zero checks at the end prove MAKEHANGUL overwrites
    // it and does not OR into what was there.
    std::memset(buf, 0xAA, sizeof buf);
    MAKEHANGUL(c.code, buf);
    // With no final drawn, the final's two bytes are expected to stay 0.
    int initial = c.initial, fbyte = 0, fnum = 0;
    if (c.fset >= 0) {
        fbyte = c.fset + 1;
        fnum = c.final;
    } else if (c.fset == -2) {
        // For code 8442h the initial is glyph 0 and the final is glyph 1 of the same set 0: byte 0
        // is 1 | 1 = 1 and byte 1 is 0 | 1 = 1, with bytes 20 and 21 left at 0.
        initial |= c.final;  // both glyphs land in the initial's bytes
    }
    EXPECT_EQ(buf[0], c.iset + 1) << c.name;
    EXPECT_EQ(buf[1], initial) << c.name;
    EXPECT_EQ(buf[10], c.vset + 1) << c.name;
    EXPECT_EQ(buf[11], c.vowel) << c.name;
    EXPECT_EQ(buf[20], fbyte) << c.name;
    EXPECT_EQ(buf[21], fnum) << c.name;
    for (int i : {2, 5, 12, 15, 22, 31}) EXPECT_EQ(buf[i], 0) << c.name;
}

// A code is a top bit and three five-bit fields for initial, vowel and final. 8462h splits into 1,
// 3 and 2, which the table expects as glyphs 0, 1 and 1: the fill initial, ㅏ and ㄱ. The raw
// hexadecimal rows reach field values that no ordinary syllable has.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeHangul,
    ::testing::Values(
        // Without a final: the initial set follows the vowel.
        Compose{"가", J(U'가'), 0, 1, 0, 1, -1, 0}, Compose{"기", J(U'기'), 0, 1, 0, 21, -1, 0},
        Compose{"ㄱ alone", J(U'ㄱ'), 0, 1, 0, 0, -1, 0},
        Compose{"고", J(U'고'), 1, 1, 0, 9, -1, 0}, Compose{"교", J(U'교'), 1, 1, 0, 13, -1, 0},
        Compose{"그", J(U'그'), 1, 1, 0, 19, -1, 0}, Compose{"구", J(U'구'), 2, 1, 0, 14, -1, 0},
        Compose{"규", J(U'규'), 2, 1, 0, 18, -1, 0}, Compose{"과", J(U'과'), 3, 1, 0, 10, -1, 0},
        Compose{"괘", J(U'괘'), 3, 1, 0, 11, -1, 0}, Compose{"괴", J(U'괴'), 3, 1, 0, 12, -1, 0},
        Compose{"긔", J(U'긔'), 3, 1, 0, 20, -1, 0}, Compose{"궈", J(U'궈'), 4, 1, 0, 15, -1, 0},
        Compose{"궤", J(U'궤'), 4, 1, 0, 16, -1, 0}, Compose{"귀", J(U'귀'), 4, 1, 0, 17, -1, 0},
        // The vowel set follows the initial: fill, ㄱ and ㅋ against the others.
        Compose{"캬", J(U'캬'), 0, 16, 0, 3, -1, 0}, Compose{"ㅏ alone", J(U'ㅏ'), 0, 0, 0, 1, -1, 0},
        Compose{"나", J(U'나'), 0, 3, 1, 1, -1, 0}, Compose{"까", J(U'까'), 0, 2, 1, 1, -1, 0},
        Compose{"하", J(U'하'), 0, 19, 1, 1, -1, 0},
        // With a final: initial sets 5-7, vowel sets 2-3, final set by the vowel.
        Compose{"각", J(U'각'), 5, 1, 2, 1, 0, 1}, Compose{"걱", J(U'걱'), 5, 1, 2, 5, 1, 1},
        Compose{"객", J(U'객'), 5, 1, 2, 2, 2, 1}, Compose{"곅", J(U'곅'), 5, 1, 2, 8, 2, 1},
        Compose{"긱", J(U'긱'), 5, 1, 2, 21, 1, 1}, Compose{"갹", J(U'갹'), 5, 1, 2, 3, 0, 1},
        Compose{"곡", J(U'곡'), 6, 1, 2, 9, 3, 1}, Compose{"굑", J(U'굑'), 6, 1, 2, 13, 3, 1},
        Compose{"국", J(U'국'), 6, 1, 2, 14, 3, 1}, Compose{"귝", J(U'귝'), 6, 1, 2, 18, 3, 1},
        Compose{"극", J(U'극'), 6, 1, 2, 19, 3, 1}, Compose{"곽", J(U'곽'), 7, 1, 2, 10, 0, 1},
        Compose{"괙", J(U'괙'), 7, 1, 2, 11, 2, 1}, Compose{"괵", J(U'괵'), 7, 1, 2, 12, 1, 1},
        Compose{"궉", J(U'궉'), 7, 1, 2, 15, 1, 1}, Compose{"궥", J(U'궥'), 7, 1, 2, 16, 2, 1},
        Compose{"귁", J(U'귁'), 7, 1, 2, 17, 1, 1}, Compose{"긕", J(U'긕'), 7, 1, 2, 20, 1, 1},
        Compose{"칵", J(U'칵'), 5, 16, 2, 1, 0, 1}, Compose{"낙", J(U'낙'), 5, 3, 3, 1, 0, 1},
        Compose{"한", J(U'한'), 5, 19, 3, 1, 0, 4}, Compose{"갛", J(U'갛'), 5, 1, 2, 1, 0, 27},
        Compose{"값", J(U'값'), 5, 1, 2, 1, 0, 18},
        Compose{"fill initial, ㅏ, ㄱ", 0x8462, 5, 0, 2, 1, 0, 1},
        // Fill vowel with a final: initial set 0, and the final from initial set 0 as well.
        Compose{"fill vowel, ㄱ final", 0x8442, 0, 0, 2, 0, -2, 1},
        Compose{"all fill", 0x8441, 0, 0, 0, 0, -1, 0},
        // Field codes outside the tables are the empty glyph 0.
        Compose{"initial code 21", 0xD461, 0, 0, 0, 1, -1, 0},
        Compose{"medial code 8", 0x8901, 0, 1, 0, 0, -1, 0},
        Compose{"final code 18", 0x8872, 0, 1, 0, 1, -1, 0}));

TEST_F(Console, GlyphImages) {
    uint8_t want[32];
    MAKEHANGUL(J(U'한'), want);
    // GETHANIMAGE must give the same 32 bytes as composing the code into a caller's buffer.
    EXPECT_EQ(std::memcmp(GETHANIMAGE(J(U'한')), want, 32), 0);
    const uint8_t* a = GETASCIMAGE('A');
    for (int r = 0; r < 16; r++) EXPECT_EQ(a[r], 'A');
    // The lead-byte test turns on the top bit alone, so the boundary lies between 7Fh and 80h.
    EXPECT_EQ(ISKANJI(0x7F), 0);
    EXPECT_EQ(ISKANJI(0x80), 1);
    EXPECT_EQ(ISKANJI(0xFF), 1);
}

// ---------------------------------------------------------------------------------------------
// Console output

TEST_F(Console, CellsOfOneAndTwoByteCharactersInTheShadowAndOnScreen) {
    // The low byte 1Eh is the colour and the high byte 4 is an attribute flag; a cell stores the
    // two separately.
    _X_TEXTATTR(0x41E);
    _X_GOTOXY(5, 3);
    _X_CPUTS(JOHAB("A한"));
    const char* han = JOHAB("한");
    EXPECT_EQ(cell(4, 2), (Cell{'A', 0, 4, 0x1E}));
    EXPECT_EQ(cell(5, 2), (Cell{uint8_t(han[0]), 1, 4, 0x1E}));
    EXPECT_EQ(cell(6, 2), (Cell{uint8_t(han[1]), 1, 4, 0x1E}));
    EXPECT_EQ(cell(7, 2), (Cell{0, 0, 0, 0}));
    // One cell for 'A' and two for the syllable take the cursor from column 5 to 8.
    EXPECT_EQ(_X_WHEREX(), 8);
    EXPECT_EQ(_X_WHEREY(), 3);
    // Colour 1Eh: foreground 14 (planes 1-3) on blue (plane 0); the glyph 'A' is opaque.
    EXPECT_EQ(plane_byte(1, 4, 32 + 3), 'A');
    EXPECT_EQ(plane_byte(0, 4, 32 + 3), uint8_t(~'A'));
    // The syllable: initial set 5, glyph 19 in its first two bytes.
    EXPECT_EQ(plane_byte(1, 5, 32), 6);
    // A syllable is two bytes wide, so its first two bytes sit side by side on the same pixel row,
    // in byte columns 5 and 6.
    EXPECT_EQ(plane_byte(1, 6, 32), 19);
}

TEST_F(Console, WithoutTwoByteModeEveryByteIsACharacter) {
    TEXTKANJI(0);
    _X_CPUTS(JOHAB("한"));
    const char* han = JOHAB("한");
    EXPECT_EQ(cell(0, 0), (Cell{uint8_t(han[0]), 0, 0, 0x0F}));
    EXPECT_EQ(cell(1, 0), (Cell{uint8_t(han[1]), 0, 0, 0x0F}));
    EXPECT_EQ(screen_byte(0, 0), uint8_t(han[0]));
    EXPECT_EQ(screen_byte(1, 0), uint8_t(han[1]));
    // The mode also chooses the routine behind PUT: a code through it is two one-byte glyphs.
    _X_GOTOXY(1, 2);
    // PUTCH splits the code and prints the high byte first, so the low byte ends up in the second
    // cell.
    _X_PUTCH(unsigned(J(U'한')));
    EXPECT_EQ(cell(0, 1).kanji, 0);
    EXPECT_EQ(screen_byte(1, 1), uint8_t(han[1]));
}

TEST_F(Console, ALeadByteAtTheEndOfAStringStopsAtTheTerminator) {
    // B0h announces a second byte, but the next one is the terminator. It is printed as a one-byte
    // character and the output ends; taking a pair would read past the string.
    _X_CPUTS("AB\xB0");
    EXPECT_EQ(_X_WHEREX(), 4);
    EXPECT_EQ(cell(2, 0), (Cell{0xB0, 0, 0, 0x0F}));
    EXPECT_EQ(cell(3, 0), (Cell{0, 0, 0, 0}));
}

struct WrapCase {
    const char* name;
    int column;  // cursor column in the window before the output
    bool two_byte;
    int want_col, want_row;  // window cell (1-based) where the character is drawn
};

// Runs each case in a ten-column window away from the screen's edge, so that a wrap at column 80
// could not pass for one at the window's edge.
class Wrap : public Console, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, AtTheWindowsRightEdge) {
    const WrapCase& c = GetParam();
    _X_WINDOW(11, 5, 20, 7);  // 10 columns, 3 rows
    _X_GOTOXY(c.column, 1);
    unsigned ch = c.two_byte ? unsigned(J(U'가')) : 'x';
    _X_PUTCH(ch);
    // The window starts at screen column 11, row 5, so 0-based its corner is (10, 4). Window cell
    // (1, 2) is therefore cell(10, 5).
    int col = 10 + c.want_col - 1, row = 4 + c.want_row - 1;
    EXPECT_EQ(cell(col, row).c, c.two_byte ? uint8_t(ch >> 8) : uint8_t('x')) << c.name;
    EXPECT_EQ(_X_WHEREX(), c.want_col + (c.two_byte ? 2 : 1)) << c.name;
    EXPECT_EQ(_X_WHEREY(), c.want_row) << c.name;
}

// The wrap is put off until the next character needs room. A one-byte character in column 10
// leaves the cursor at 11, still on row 1, and the character after it goes to column 1 of row 2. A
// two-byte code needs both cells on one row, so it already wraps from column 10.
INSTANTIATE_TEST_SUITE_P(
    Table, Wrap,
    ::testing::Values(WrapCase{"two-byte code with two cells left", 9, true, 9, 1},
                      WrapCase{"two-byte code in the last column wraps", 10, true, 1, 2},
                      WrapCase{"one-byte character in the last column", 10, false, 10, 1},
                      WrapCase{"one-byte character past the last column wraps", 11, false, 1, 2},
                      WrapCase{"two-byte code past the last column wraps", 11, true, 1, 2}));

TEST_F(Console, ControlCodes) {
    _X_WINDOW(11, 5, 20, 7);
    _X_CPUTS("ab");
    _X_PUTCH(7);  // the bell: no move
    EXPECT_EQ(_X_WHEREX(), 3);
    _X_PUTCH(10);  // line feed: next row, left edge
    EXPECT_EQ(_X_WHEREX(), 1);
    EXPECT_EQ(_X_WHEREY(), 2);
    // A carriage return moves only the cursor; the letters already printed stay in their cells.
    _X_CPUTS("cd\r");
    EXPECT_EQ(_X_WHEREX(), 1);
    EXPECT_EQ(_X_WHEREY(), 2);
    EXPECT_EQ(cell(10, 5).c, 'c');
}

TEST_F(Console, ANewlineOnTheLastRowScrollsTheWindow) {
    // Text outside the window, then three rows inside it.
    _X_GOTOXY(11, 4);
    // Printed while the window is still the full screen, so these words land on rows 4, 8 and 6
    // around the window set below.
    _X_CPUTS("above");
    _X_GOTOXY(11, 8);
    _X_CPUTS("below");
    _X_GOTOXY(1, 6);
    _X_CPUTS("outside");
    _X_WINDOW(11, 5, 20, 7);
    _X_TEXTATTR(0x1E);
    // The last line has no newline, so the window is just full and the next call alone causes the
    // scroll.
    _X_CPUTS("row1\nrow2\nrow3");
    _X_CPUTS("\n");
    EXPECT_EQ(_X_WHEREY(), 3);
    EXPECT_EQ(_X_WHEREX(), 1);
    EXPECT_EQ(cell(10, 4).c, 'r');
    // The digit of "rowN" is its fourth letter, in column 10 + 3 = 13, so this cell tells which
    // line moved where.
    EXPECT_EQ(cell(13, 4).c, '2');
    EXPECT_EQ(cell(13, 5).c, '3');
    EXPECT_EQ(screen_byte(13, 4), '2');
    EXPECT_EQ(screen_byte(13, 5), '3');
    for (int col = 10; col < 20; col++) {
        // The freed row is blank in colour 0 although the current attribute is 1Eh; the dungeon
        // build differs here.
        EXPECT_EQ(cell(col, 6), kBlank) << col;
        for (int r = 0; r < 16; r++) ASSERT_EQ(vga_pixel(col * 8 + 3, 6 * 16 + r), 0) << col;
    }
    // Around the window nothing moved.
    EXPECT_EQ(cell(10, 3).c, 'a');
    EXPECT_EQ(screen_byte(10, 3), 'a');
    EXPECT_EQ(cell(10, 7).c, 'b');
    EXPECT_EQ(screen_byte(10, 7), 'b');
    EXPECT_EQ(cell(0, 5).c, 'o');
    EXPECT_EQ(screen_byte(6, 5), 'e');
    // Column 9 touches the window's left edge and column 20 its right edge, so a scroll one cell
    // too wide would show in one of them.
    EXPECT_EQ(screen_byte(9, 5), 0);
    EXPECT_EQ(cell(20, 5), (Cell{0, 0, 0, 0}));
}

TEST_F(Console, UpScrollOpensALineAtTheCursor) {
    _X_WINDOW(11, 5, 20, 7);
    _X_CPUTS("A\nB\nC");
    _X_GOTOXY(1, 2);
    _X_UP_SCROLL();
    EXPECT_EQ(cell(10, 4).c, 'A');
    EXPECT_EQ(cell(10, 5).c, 'B');  // the cursor's row keeps its cells ...
    EXPECT_EQ(cell(10, 6).c, 'B');  // ... and the last row gets them, C falls out
    EXPECT_EQ(screen_byte(10, 5), 'B');
    EXPECT_EQ(screen_byte(10, 6), 'B');
    EXPECT_EQ(screen_byte(10, 4), 'A');
}

TEST_F(Console, ClrscrClearsTheWindowToColourZero) {
    // A coloured page makes the cleared area's exact borders visible.
    GRPCLS(5);
    _X_CPUTS("outside");
    _X_WINDOW(11, 5, 20, 7);
    _X_TEXTATTR(0x4F);  // a background nibble the clear does not use
    _X_CPUTS("abc");
    _X_CLRSCR();
    EXPECT_EQ(_X_WHEREX(), 1);
    EXPECT_EQ(_X_WHEREY(), 1);
    for (int row = 4; row <= 6; row++)
        for (int col = 10; col <= 19; col++) EXPECT_EQ(cell(col, row), kBlank);
    // Columns 11-20 and rows 5-7 cover pixels 80-159 by 64-111. Two opposite corners are probed
    // inside, then one pixel beyond each of the four sides.
    EXPECT_EQ(vga_pixel(80, 64), 0);
    EXPECT_EQ(vga_pixel(159, 111), 0);
    EXPECT_EQ(vga_pixel(79, 64), 5);
    EXPECT_EQ(vga_pixel(160, 64), 5);
    EXPECT_EQ(vga_pixel(80, 63), 5);
    EXPECT_EQ(vga_pixel(80, 112), 5);
    EXPECT_EQ(cell(0, 0).c, 'o');
    EXPECT_EQ(cell(20, 4), (Cell{0, 0, 0, 0}));
}

struct AttrCase {
    int a;
    uint16_t colour, flags;
};

TEST_F(Console, TextAttrColourAndFlags) {
    // Bit 200h swaps the two colour nibbles and is not kept as a flag; neither is 100h. So 2A5h
    // gives colour 5Ah and no flags, and 1B0Ah turns 0Ah into A0h and keeps 1800h.
    const AttrCase cases[] = {{0x203, 0x30, 0}, {0x0F, 0x0F, 0}, {0x2A5, 0x5A, 0},
                              {0x41E, 0x1E, 0x400}, {0x1C09, 0x09, 0x1C00}, {0x1B0A, 0xA0, 0x1800},
                              {0x0100, 0x00, 0}};
    for (const AttrCase& c : cases) {
        _X_TEXTATTR(c.a);
        EXPECT_EQ(YUL_TEXT_COLOR, c.colour) << std::hex << c.a;
        EXPECT_EQ(YUL_TEXT_ATTR, c.flags) << std::hex << c.a;
    }
    _X_TEXTATTR(0x1E);
    _X_TEXTBACKGROUND(3);
    EXPECT_EQ(YUL_TEXT_COLOR, 0x3E);
    // Each setter replaces one nibble and keeps the other. Only the low four bits of 17h count, so
    // 3Eh becomes 37h.
    _X_TEXTCOLOR(0x17);
    EXPECT_EQ(YUL_TEXT_COLOR, 0x37);
}

TEST_F(Console, PutstrbStartsAtTheByteColumnAndPhysicalRow) {
    _X_WINDOW(30, 10, 60, 20);
    // The window set above must have no effect: 10 is a byte column and 33 a pixel row of the
    // screen. The glyph fills rows 33 to 48, and the rows on either side stay empty.
    PUTSTRB(10, 33, "Q");
    EXPECT_EQ(plane_byte(0, 10, 33), 'Q');
    EXPECT_EQ(plane_byte(0, 10, 48), 'Q');
    EXPECT_EQ(plane_byte(0, 10, 49), 0);
    EXPECT_EQ(plane_byte(0, 10, 32), 0);
    PUTCHB(12, 100, 'R');
    EXPECT_EQ(plane_byte(0, 12, 100), 'R');
}

TEST_F(Console, TextInfoRoundTrip) {
    _X_WINDOW(5, 3, 40, 20);
    _X_GOTOXY(7, 4);
    _X_TEXTATTR(0x81E);
    TEXTKANJI(0);
    TEXT_INFO t;
    _X_GETTEXTINFO(&t);
    // The window and cursor come back as 1-based cells, and the flags 800h as their high byte, 8.
    EXPECT_EQ(t.winleft, 5);
    EXPECT_EQ(t.wintop, 3);
    EXPECT_EQ(t.winright, 40);
    EXPECT_EQ(t.winbottom, 20);
    EXPECT_EQ(t.attribute, 0x1E);
    EXPECT_EQ(t.attrflags, 8);
    EXPECT_EQ(t.mode, 0);
    EXPECT_EQ(t.curx, 7);
    EXPECT_EQ(t.cury, 4);
    // Window, attribute and mode are changed first, so that the restore has something to undo.
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(0x10F);
    TEXTKANJI(1);
    _X_RESTORETEXT(&t);
    // Window edges are kept in pixels of the first and last cell's top left corner: (5 - 1) * 8 =
    // 32 and (20 - 1) * 16 = 304.
    EXPECT_EQ(YUL_WIN_SX, 32);
    EXPECT_EQ(YUL_WIN_EY, 19 * 16);
    EXPECT_EQ(_X_WHEREX(), 7);
    EXPECT_EQ(_X_WHEREY(), 4);
    EXPECT_EQ(YUL_TEXT_COLOR, 0x1E);
    EXPECT_EQ(YUL_TEXT_ATTR, 0x800);
    EXPECT_EQ(YUL_TEXT_KANJI, 0);
    // Restoring the mode must also switch the routine behind PUT, or codes would still be drawn as
    // pairs.
    EXPECT_EQ(PUT, _PUTNOKANJI);
}

TEST_F(Console, CprintfFormatsAndStopsAt639Characters) {
    EXPECT_EQ(_x_cprintf("%d-%s", 42, "ok"), 5);
    EXPECT_EQ(cell(0, 0).c, '4');
    EXPECT_EQ(cell(4, 0).c, 'k');
    _X_GOTOXY(1, 1);
    std::string long_text(700, 'x');
    // The count returned is what was printed after the cut, not the length the format would have
    // had.
    EXPECT_EQ(_x_cprintf("%s", long_text.c_str()), 639);
    // 639 characters: eight rows less the last cell.
    EXPECT_EQ(_X_WHEREY(), 8);
    EXPECT_EQ(_X_WHEREX(), 80);
    EXPECT_EQ(cell(78, 7).c, 'x');
    EXPECT_EQ(cell(79, 7), (Cell{0, 0, 0, 0}));
}

TEST_F(Console, OutputOffTheScreenKeepsTheShadowIntact) {
    // The console leaves positions to the caller; the shadow must still not be overrun.
    std::vector<uint8_t> before(YUL_SCR_BUF, YUL_SCR_BUF + TEXT_SHADOW_SIZE);
    _X_WINDOW(1, 1, 90, 30);
    _X_GOTOXY(1, 26);
    _X_CPUTS(JOHAB("가"));
    _X_GOTOXY(85, 1);
    _X_PUTCH('z');
    _X_GOTOXY(80, 2);
    // Only the left half has a cell. Stored without a check, the right half would fall into the
    // first cell of the next row.
    _X_PUTCH(unsigned(J(U'가')));  // its right half would be column 81
    EXPECT_EQ(cell(79, 1), (Cell{uint8_t(J(U'가') >> 8), 1, 0, 0x0F}));
    // The one cell that was rightly written is cleared again, so the whole shadow can be compared
    // with the copy taken at the start.
    std::memset(YUL_SCR_BUF + (80 + 79) * 4, 0, 4);
    EXPECT_EQ(std::vector<uint8_t>(YUL_SCR_BUF, YUL_SCR_BUF + TEXT_SHADOW_SIZE), before);
}

// ---------------------------------------------------------------------------------------------
// PUTKANJI

struct BoldCase {
    bool hangul;
    // The pixel is the single one set in the glyph's row before bold is applied.
    int row, pixel;
    std::vector<int> want;  // pixels lit in that row
};

TEST_F(Console, PutkanjiBoldThickensRowsOutsideTheMiddle) {
    // In a bold row each lit pixel also lights its left neighbour: pixel 8 gives 7 and 8. At the
    // left edge a syllable's row wraps, so pixel 0 also lights 15, while a one-byte character just
    // drops it. Rows such as 6 and 10 of a syllable, or 8 of a byte, stay thin.
    const BoldCase cases[] = {
        {true, 0, 8, {7, 8}}, {true, 0, 0, {0, 15}}, {true, 15, 15, {14, 15}},
        {true, 5, 3, {2, 3}}, {true, 6, 3, {3}}, {true, 10, 8, {8}}, {true, 11, 8, {7, 8}},
        {false, 0, 0, {0}}, {false, 0, 7, {6, 7}}, {false, 12, 4, {3, 4}}, {false, 8, 4, {4}}};
    for (const BoldCase& c : cases) {
        // The console's font pointers refer to these arrays, so after clearing them one set bit is
        // the whole picture.
        std::memset(g_han, 0, sizeof g_han);
        std::memset(g_eng, 0, sizeof g_eng);
        // ㄱ alone is initial set 0 glyph 1 and nothing else.
        if (c.hangul)
            g_han[32 + c.row * 2 + c.pixel / 8] = uint8_t(0x80 >> (c.pixel % 8));
        else
            g_eng['a' * 16 + c.row] = uint8_t(0x80 >> c.pixel);
        GRPCLS(0);
        PUTKANJI(c.hangul ? JOHAB("ㄱ") : "a", 80, 40, 0x0F, 1);
        std::vector<int> lit;
        for (int x = 0; x < 16; x++)
            if (vga_pixel(80 + x, 40 + c.row)) lit.push_back(x);
        EXPECT_EQ(lit, c.want) << (c.hangul ? "hangul" : "byte") << " row " << c.row << " pixel "
                               << c.pixel;
    }
}

TEST_F(Console, PutkanjiPlacesCharactersAndDrawsTransparentWithoutBackground) {
    GRPCLS(5);
    // Pixel 80 is byte column 10. The one-byte letters advance by one column and the syllable by
    // two, which puts the last letter in column 13.
    PUTKANJI(JOHAB("a가b"), 80, 40, 0x0F, 0);
    EXPECT_EQ(plane_byte(3, 10, 40), 'a');
    EXPECT_EQ(plane_byte(1, 11, 40), 1);      // 가: initial set 0 ...
    EXPECT_EQ(plane_byte(1, 12, 40), 1);      // ... glyph 1
    EXPECT_EQ(plane_byte(3, 13, 40), 'b');
    EXPECT_EQ(vga_pixel(80, 40), 5);              // a 0 bit of 'a' (61h) keeps the picture
    EXPECT_EQ(vga_pixel(81, 40), 15);
    PUTKANJI("a", 80, 40, 0x1F, 0);           // with a background: opaque
    EXPECT_EQ(vga_pixel(80, 40), 1);
    // The console's shadow is not touched by text at a pixel.
    EXPECT_EQ(cell(10, 2), (Cell{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// The dungeon build

namespace fs = std::filesystem;

// A DOS drive for the font and picture files.
class DungeonConsole : public Console {
protected:
    // The base set-up must come first, as it makes the fonts that are written out here. The drive
    // must be current and the build switch on before SETFONT looks for its files.
    void SetUp() override {
        Console::SetUp();
        dir_ = testsupport::make_temp_dir("tx");
        ASSERT_FALSE(dir_.empty()) << "no temporary directory";
        pc::dos_set_drive(3, dir_.c_str());  // D:
        old_disk_ = pc::dos_getdisk();
        pc::dos_setdisk(3);
        write("HAN.FNT", std::vector<uint8_t>(g_han, g_han + HAN_FONT_SIZE));
        write("ENG.FNT", std::vector<uint8_t>(g_eng, g_eng + ENG_FONT_SIZE));
        // Cleared so that a later non-null pointer can only come from SETFONT.
        HANGUL = nullptr;
        ENGLISH = nullptr;
        DUNGEON_BUILD = 1;
        ASSERT_EQ(SETFONT(), 0);
        // Set again because the base fixture made these calls with DUNGEON_BUILD still 0.
        TEXTKANJI(1);
        _X_TEXTATTR(0x0F);
        _X_WINDOW(1, 1, 80, 25);
    }
    // Undoes the set-up in reverse: fonts are released while the dungeon build is still on and
    // before the base class nulls the pointers, and the current drive is changed back before D: is
    // unmapped.
    void TearDown() override {
        RESETFONT();
        DUNGEON_BUILD = 0;
        pc::dos_setdisk(old_disk_);
        pc::dos_set_drive(3, nullptr);
        fs::remove_all(dir_);
        Console::TearDown();
    }
    void write(const char* name, const std::vector<uint8_t>& bytes) {
        testsupport::spit(dir_ + "/" + name, bytes);
    }
    std::string dir_;
    // The value used if set-up stops before the current drive was read, since TearDown runs even
    // then.
    int old_disk_ = 2;
};

TEST_F(DungeonConsole, SetfontGivesAZeroShadowBlock) {
    EXPECT_NE(HANGUL, nullptr);
    // Vowel set 0, glyph 0 has 1 in its byte 10, so a non-zero value shows the file's contents
    // arrived.
    EXPECT_EQ(HANGUL[HAN_VOWEL_BASE + 10], 1);
    EXPECT_EQ(ENGLISH['Z' * 16], 'Z');
    for (int i = 0; i < TEXT_SHADOW_SIZE; i++) ASSERT_EQ(YUL_SCR_BUF[i], 0) << i;
    _X_CPUTS("x");
    EXPECT_EQ(cell(0, 0), (Cell{'x', 0, 0, 0x0F}));
}

TEST_F(DungeonConsole, SetfontFailsWithoutTheFiles) {
    // Drops the fonts the fixture loaded, so that the calls below must go to the files again.
    RESETFONT();
    fs::remove(dir_ + "/ENG.FNT");
    EXPECT_EQ(SETFONT(), -1);
    EXPECT_NE(HANGUL, nullptr);  // a loaded han.fnt stays
    write("ENG.FNT", std::vector<uint8_t>(100, 0));
    EXPECT_EQ(SETFONT(), -1);  // too short
    write("ENG.FNT", std::vector<uint8_t>(g_eng, g_eng + ENG_FONT_SIZE));
    // A failed load leaves nothing behind that stops a later one from succeeding.
    EXPECT_EQ(SETFONT(), 0);
}

// A program may go on after a failed load; what it then draws must not come from whatever the
// heap held before.
TEST_F(DungeonConsole, FontsThatFailToLoadAreEmptyNotLeftOverMemory) {
    RESETFONT();
    // Blocks of the two font sizes are filled and freed, so that allocations of the same size are
    // likely to get this memory back.
    for (size_t size : {size_t(HAN_FONT_SIZE), size_t(ENG_FONT_SIZE)}) {
        void* dirty = pc::farmalloc(size);
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xA5, size);
        pc::farfree(dirty);
    }
    // Half a file and a missing file: the two ways a font can end up partly or wholly unread.
    write("HAN.FNT", std::vector<uint8_t>(g_han, g_han + HAN_FONT_SIZE / 2));
    fs::remove(dir_ + "/ENG.FNT");
    EXPECT_EQ(SETFONT(), -1);
    ASSERT_NE(HANGUL, nullptr);
    ASSERT_NE(ENGLISH, nullptr);
    EXPECT_TRUE(std::equal(HANGUL, HANGUL + HAN_FONT_SIZE / 2, g_han));  // what was read stays
    for (int i = HAN_FONT_SIZE / 2; i < HAN_FONT_SIZE; i++) ASSERT_EQ(HANGUL[i], 0) << i;
    for (int i = 0; i < ENG_FONT_SIZE; i++) ASSERT_EQ(ENGLISH[i], 0) << i;
}

TEST_F(DungeonConsole, LineFeedKeepsTheColumn) {
    _X_WINDOW(11, 5, 30, 10);
    // After "abc" the cursor is in window column 4 and the line feed keeps it there, so 'd' lands
    // in cell 10 + 3 = 13. In the ordinary build it would start at the left edge.
    _X_CPUTS("abc\ndef");
    EXPECT_EQ(cell(13, 5).c, 'd');  // below the character after the last one
    EXPECT_EQ(_X_WHEREX(), 7);
    _X_CPUTS("\r\nx");
    EXPECT_EQ(cell(10, 6).c, 'x');
}

TEST_F(DungeonConsole, TextIsTransparentUnlessItHasABackgroundOrTheSwitch) {
    GRPCLS(5);
    _X_CPUTS("a");
    EXPECT_EQ(vga_pixel(0, 0), 5);  // 61h: pixel 0 off, the picture stays
    EXPECT_EQ(vga_pixel(1, 0), 15);
    TEXT_OPAQUE = 1;
    _X_CPUTS("a");
    // The second letter starts at pixel 8. Its clear first bit now paints background 0 over the
    // picture's 5.
    EXPECT_EQ(vga_pixel(8, 0), 0);
    TEXT_OPAQUE = 0;
    _X_TEXTATTR(0x2F);
    _X_CPUTS("a");
    // A background nibble other than 0 makes the text opaque even with the switch off again.
    EXPECT_EQ(vga_pixel(16, 0), 2);
}

TEST_F(DungeonConsole, ClrscrRemovesTheWordsAndKeepsThePicture) {
    // Sixteen upright bars, one per colour, so a disturbed pixel shows against a known
    // neighbourhood.
    for (int i = 0; i < 16; i++) BOXFILL(i * 40, 0, 39, 199, i, 0);
    std::vector<int> before;
    for (int x = 0; x < 640; x++) before.push_back(vga_pixel(x, 100));
    _X_WINDOW(3, 5, 50, 10);
    _X_GOTOXY(2, 3);
    _X_CPUTS("one");
    _X_GOTOXY(20, 3);
    _X_CPUTS(JOHAB("둘"));
    _X_CLRSCR();
    EXPECT_EQ(_X_WHEREX(), 1);
    EXPECT_EQ(_X_WHEREY(), 1);
    // The words' cells are blank in colour 0; every other pixel of the row is the picture.
    for (int x = 0; x < 640; x++) {
        int col = x / 8;
        // Window column 2 of a window starting at 3 is screen column 4, 0-based 3, so "one" covers
        // 3-5; likewise column 20 gives 21 and 22 for the syllable. Window row 3 is screen row 7,
        // pixel rows 96-111, which include the sampled row 100.
        bool word = (col >= 3 && col <= 5) || (col >= 21 && col <= 22);
        ASSERT_EQ(vga_pixel(x, 100), word ? 0 : before[x]) << x;
    }
    EXPECT_EQ(cell(3, 6), kBlank);
    EXPECT_EQ(cell(22, 6), kBlank);
    // A window cell that held no text is left as it was, not turned into a blank.
    EXPECT_EQ(cell(2, 6), (Cell{0, 0, 0, 0}));
    // The console state came back.
    EXPECT_EQ(YUL_WIN_SX, 16);
    EXPECT_EQ(YUL_TEXT_COLOR, 0x0F);
    EXPECT_EQ(TEXT_OPAQUE, 0);
}

TEST_F(DungeonConsole, ScrollBlanksTheLastRowInTheCurrentAttribute) {
    _X_WINDOW(11, 5, 20, 7);
    _X_TEXTATTR(0x41E);
    // The carriage returns are needed because a line feed keeps the column here. The third line
    // feed scrolls, and unlike in the ordinary build the new row takes the current flags and
    // colour.
    _X_CPUTS("1\r\n2\r\n3\r\n");
    EXPECT_EQ(cell(10, 4).c, '2');
    EXPECT_EQ(cell(10, 6), (Cell{0x20, 0, 4, 0x1E}));
}

TEST_F(DungeonConsole, RoutinesThisBuildLeavesOut) {
    GRPCLS(0);
    std::vector<uint8_t> shadow(YUL_SCR_BUF, YUL_SCR_BUF + TEXT_SHADOW_SIZE);
    PUTKANJI("abc", 0, 0, 0x0F, 0);
    PUTSTRB(2, 2, "abc");
    PUTCHB(2, 2, 'a');
    // Row 3 of the letter would leave a non-zero byte here had PUTKANJI drawn it; the next check
    // does the same for the byte-column routines.
    EXPECT_EQ(plane_byte(0, 0, 3), 0);
    EXPECT_EQ(plane_byte(0, 2, 4), 0);
    EXPECT_EQ(GETHANIMAGE(J(U'가')), nullptr);
    EXPECT_EQ(GETASCIMAGE('a'), nullptr);
    _X_WINDOW(1, 1, 10, 3);
    _X_CPUTS("A\r\nB");
    _X_GOTOXY(1, 1);
    _X_UP_SCROLL();
    // Had the call scrolled, row 2 would have been copied to row 3.
    EXPECT_EQ(cell(0, 1).c, 'B');
    EXPECT_EQ(cell(0, 2), (Cell{0, 0, 0, 0}));
    // Lines, text areas, plane blocks, the page file and the palette mailbox.
    LINE(0, 50, 100, 0, 15, 0);
    TLINE(0, 60, 100, 0, 15, 0);
    _O_LINE(0, 130, 100, 0, 15, 0);
    uint8_t block[64];
    // A marker pattern, so that a read routine writing to the block would be noticed.
    std::memset(block, 0xEE, sizeof block);
    _X_GETTEXT(1, 1, 4, 1, block);
    GETSCREENB(0, 0, 1, 16, block);
    EXPECT_EQ(block[0], 0xEE);
    // Solid bytes, so that anything the write routines draw would light pixels.
    std::memset(block, 0xFF, sizeof block);
    PUTSCREENB(0, 200, 2, 8, block);
    PUTIMAGEB(0, 220, 2, 8, block);
    _X_PUTTEXT2(1, 20, 4, 20, block);
    PAGE1SAVE();
    EXPECT_FALSE(fs::exists(dir_ + "/PAGESAVE"));
    // LINE and TLINE are checked at twice their y, 50 and 60 becoming 100 and 120; the other
    // routines are checked at the row they were given.
    for (int row : {100, 120, 130, 200, 220}) EXPECT_EQ(vga_pixel(5, row), 0) << row;
    EXPECT_EQ(cell(0, 19), (Cell{0, 0, 0, 0}));
    (void)shadow;
}

TEST_F(DungeonConsole, PageOneIsShownButDrawingStaysOnPageZero) {
    GRPPAGE(1, 1);
    EXPECT_EQ(GDISP, 1);
    EXPECT_EQ(GACTI, 1);
    // The page numbers are recorded, but the drawing segment stays at page 0.
    EXPECT_EQ(VSEG_, 0xA000);
    BOXFILL(0, 0, 7, 0, 9, 0);
    EXPECT_EQ(vga_pixel(0, 0), 9);
    // Offset 8000h is where page 1 begins.
    EXPECT_EQ(pc::vga_plane(0)[0x8000], 0);
    GRPPAGE(0, 0);
}

TEST_F(DungeonConsole, CputsTakesTheMouseCursorOffWhileItPrints) {
    static const uint8_t arrow[144] = {0xFF, 0xFF, 0xFF};  // one row of plane 0
    ZKMOUSE::image(arrow);
    MOUSE::init();
    MOUSE::area(0, 0, 639, 199);
    // The cursor sits right on the cell the text is about to fill.
    MOUSE::setxy(0, 0);
    GRPCLS(0);
    MOUSE::put();
    ASSERT_TRUE(MOUSE::pointer());
    _X_CPUTS("abc");
    EXPECT_TRUE(MOUSE::pointer());
    // Removing the cursor puts its saved background back. Had the text been printed under a drawn
    // cursor, this would restore the old pixels over the letters.
    MOUSE::del();
    // The cursor's saved background holds the text, not what was there before it.
    EXPECT_EQ(plane_byte(0, 0, 0), 'a');
    EXPECT_EQ(plane_byte(0, 1, 1), 'b');
    MOUSE::stop();
}

TEST_F(DungeonConsole, FloadplanesStoresExactlyTheBytesAsked) {
    std::vector<uint8_t> bytes(2000);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 7 + 3);
    write("PLANES.DAT", bytes);
    // Clears well past the longest load below, so a stray byte shows as non-zero.
    for (int off = 0; off < 3000; off++) pc::pokeb(0xA000, uint16_t(0x9000 + off), 0);  // all planes
    pc::pokeb(0xA000, uint16_t(0x9000 + 1400), 0);
    int fd = pc::dos_open("PLANES.DAT", 0);
    ASSERT_GE(fd, 0);
    // Mask 04h selects plane 2, so plane 0 must stay clear.
    FLOADPLANES(fd, 0xA000, 0x9000, 1400, 0x04);
    // Seeking by 0 from the current position reports it: the load must not have read ahead in the
    // file.
    EXPECT_EQ(pc::dos_lseek(fd, 0, 1), 1400);
    pc::dos_close(fd);
    for (int i = 0; i < 1400; i++) {
        ASSERT_EQ(pc::vga_plane(2)[0x9000 + i], bytes[size_t(i)]) << i;
        ASSERT_EQ(pc::vga_plane(0)[0x9000 + i], 0) << i;
    }
    // The next byte of the file is 1400 * 7 + 3 = 9803, or 75 in eight bits, so a load one byte
    // too long would be seen here.
    EXPECT_EQ(pc::vga_plane(2)[0x9000 + 1400], 0);
    // A file shorter than the count ends the load.
    fd = pc::dos_open("PLANES.DAT", 0);
    // Asks for 5000 bytes of a 2000-byte file: the last byte read must arrive at offset 1999 and
    // the one after it stay 0.
    FLOADPLANES(fd, 0xA000, 0x9000, 5000, 0x01);
    pc::dos_close(fd);
    EXPECT_EQ(pc::vga_plane(0)[0x9000 + 1999], bytes[1999]);
    EXPECT_EQ(pc::vga_plane(0)[0x9000 + 2000], 0);
}

TEST_F(DungeonConsole, FloadscreenShowsTheFourPlanesLineDoubled) {
    std::vector<uint8_t> bytes(64000);
    // The file holds four planes of 16000 bytes, each 200 lines of 80. The value mixes plane, line
    // and column, so data put in the wrong place is likely to differ.
    for (int p = 0; p < 4; p++)
        for (int j = 0; j < 200; j++)
            for (int b = 0; b < 80; b++) bytes[size_t(p * 16000 + j * 80 + b)] = uint8_t(p * 50 + j + b);
    write("SCREEN.DAT", bytes);
    int fd = pc::dos_open("SCREEN.DAT", 0);
    ASSERT_GE(fd, 0);
    FLOADSCREEN(fd);
    pc::dos_close(fd);
    for (int p = 0; p < 4; p++)
        for (int j : {0, 1, 99, 199})
            for (int b : {0, 41, 79}) {
                uint8_t want = uint8_t(p * 50 + j + b);
                ASSERT_EQ(plane_byte(p, b, 2 * j), want) << p << " " << j << " " << b;
                ASSERT_EQ(plane_byte(p, b, 2 * j + 1), want) << p << " " << j << " " << b;
            }
}

}  // namespace
