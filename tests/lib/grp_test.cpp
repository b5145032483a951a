// The planar drawing layer, checked by reading the four planes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/grp.h"
#include "lib/screen_area.h"
#include "platform/cpu.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/screen.h"

namespace {

// A pixel: x and the physical row counted from A000:0000 (page 1 starts at row 409.6, so tests
// that look at page 1 use grp_pixel with page = 1).
struct Px {
    int x, row, colour;
    // Orders by x, row, then colour, as std::set needs. The colour is part of the identity, so a
    // pixel in the right place with the wrong colour still makes two sets differ.
    auto operator<=>(const Px&) const = default;
};

// Page 1 lies 0x8000 bytes in; row is a physical row counted from the start of the chosen page.
int grp_pixel(int x, int row, int page = 0) { return testsupport::vga_pixel(x, row, unsigned(page) * 0x8000); }

// Every non-zero pixel of the 64 KB behind A000h, as (x, row from A000:0000, colour).
std::set<Px> lit() {
    // Scans beyond the visible page too, so drawing that strays there turns up as extra pixels.
    // Black pixels are absent, so expected sets leave them out.
    std::set<Px> out;
    for (uint32_t off = 0; off < 0x10000; ++off) {
        // A pixel is non-zero when its bit is set in at least one plane, so the OR of the planes
        // finds candidates before the slower colour lookup.
        uint8_t any = pc::vga_plane(0)[off] | pc::vga_plane(1)[off] | pc::vga_plane(2)[off] |
                      pc::vga_plane(3)[off];
        if (!any) continue;
        for (int b = 0; b < 8; ++b) {
            if (!(any & (0x80 >> b))) continue;
            // Eighty bytes make a row and the top bit is the leftmost pixel: offset 1121 with bit
            // 0x40 is row 14, x = 1 * 8 + 1 = 9.
            int x = int(off % 80) * 8 + b, row = int(off / 80);
            out.insert({x, row, grp_pixel(x, row)});
        }
    }
    return out;
}

// Both ends are included: span(3, 5, 10, 10, 7) is three pixels.
std::set<Px> span(int x0, int x1, int row0, int row1, int colour) {
    std::set<Px> out;
    for (int r = row0; r <= row1; ++r)
        for (int x = x0; x <= x1; ++x) out.insert({x, r, colour});
    return out;
}

// Overlaps of the same colour merge, so outlines may share their corners.
std::set<Px> join(std::initializer_list<std::set<Px>> parts) {
    std::set<Px> out;
    for (const auto& p : parts) out.insert(p.begin(), p.end());
    return out;
}

// Zero in all four planes of the whole 64 KB, including what lies beyond page 0.
void wipe() {
    // Goes through the ordinary write path, so it reaches all four planes only while the plane
    // mask and write mode are at their defaults.
    for (uint32_t off = 0; off < 0x10000; ++off) pc::pokeb(0xA000, uint16_t(off), 0);
}

// VGA registers are read by writing the index port and then reading the data port, so this leaves
// the controller's index changed.
uint8_t gc_reg(int index) {
    pc::outportb(0x3CE, uint8_t(index));
    return pc::inportb(0x3CF);
}

uint8_t crtc_reg(int index) {
    pc::outportb(0x3D4, uint8_t(index));
    return pc::inportb(0x3D5);
}

// The text attribute and colour are globals that some tests change, so they are set again before
// each test, after the mode set has cleared the planes.
class Grp : public ::testing::Test {
protected:
    void SetUp() override {
        CHANGEMODE();  // the mode set clears all four planes
        GRPMODE(0);
        YUL_TEXT_ATTR = 0;
        YUL_TEXT_COLOR = 0x0F;
    }
};

TEST_F(Grp, ModeGivesFourHundredRowsOfEightyBytesFromPageZero) {
    // The first three checks read the BIOS data area: columns per row, page size and character
    // height.
    EXPECT_EQ(pc::peek(0x40, 0x4A), 80);
    EXPECT_EQ(pc::peek(0x40, 0x4C), 0);
    EXPECT_EQ(pc::peekb(0x40, 0x85), 16);  // the 8 x 16 ROM font
    // The last displayed row is split between two registers: 0x8F is its low byte and bit 1 of
    // register 7 is its bit 8, giving 0x18F = 399.
    EXPECT_EQ(crtc_reg(0x12), 0x8F);
    EXPECT_EQ(crtc_reg(0x07) & 0xEF, 0x0F);
    // The row offset counts words: 0x28 = 40 words, or 80 bytes.
    EXPECT_EQ(crtc_reg(0x13), 0x28);
    EXPECT_EQ(crtc_reg(0x06), 0xBB);
    EXPECT_EQ(crtc_reg(0x10), 0xA5);
    EXPECT_EQ(crtc_reg(0x11) & 0x8F, 0x87);
    EXPECT_EQ(crtc_reg(0x0C), 0x00);
    EXPECT_EQ(pc::inportb(0x3CC) & 0x0C, 0);
    EXPECT_EQ(GDISP, 0);
    EXPECT_EQ(GACTI, 0);
    EXPECT_EQ(VSEG_, 0xA000);

    // The last row shown is physical row 399 of page 0.
    _O_PSET(0, 399, 15);
    _O_PSET(639, 0, 15);
    _O_PSET(5, 400, 15);  // off screen
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    pc::vga_render(px, w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    // Compared with a neighbouring unlit pixel, so the check does not depend on the palette's
    // actual colours.
    EXPECT_NE(px[399 * 640 + 0], px[399 * 640 + 1]);
    EXPECT_NE(px[639], px[638]);
}

TEST_F(Grp, PageSelection) {
    struct Case {
        int disp, act;
        // High byte of the display start address: 0x80 means offset 0x8000. The segment says the
        // same in paragraphs: A800h is 0x800 * 16 = 0x8000 bytes above A000h.
        uint8_t start;
        uint16_t seg;
    };
    for (Case c : {Case{0, 0, 0x00, 0xA000}, Case{1, 0, 0x80, 0xA000}, Case{0, 1, 0x00, 0xA800},
                   Case{1, 1, 0x80, 0xA800}}) {
        SCOPED_TRACE(testing::Message() << "GRPPAGE(" << c.disp << ", " << c.act << ")");
        GRPPAGE(c.disp, c.act);
        EXPECT_EQ(crtc_reg(0x0C), c.start);
        EXPECT_EQ(GDISP, c.disp);
        EXPECT_EQ(GACTI, c.act);
        EXPECT_EQ(VSEG_, c.seg);
    }

    // GRPPAGE(1, 0): page 1 is shown, drawing still lands on page 0.
    GRPPAGE(0, 1);
    // The two lines go to different rows, so a line drawn on the wrong page shows up.
    _O_XLINE(0, 0, 639, 9, 0);
    GRPPAGE(1, 0);
    _O_XLINE(0, 1, 639, 9, 0);
    EXPECT_EQ(grp_pixel(100, 0, 1), 9);
    EXPECT_EQ(grp_pixel(100, 1, 1), 0);
    EXPECT_EQ(grp_pixel(100, 1, 0), 9);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    pc::vga_render(px, w, h);
    EXPECT_NE(px[100], px[640 + 100]);  // the shown row 0 is page 1's line
}

TEST_F(Grp, PaletteGoesToTheDacTimesFour) {
    GRPPALET(5, 15, 8, 1);
    // After the entry number is written to port 3C7h, three reads of 3C9h return its red, green
    // and blue in that order.
    pc::outportb(0x3C7, 5);
    EXPECT_EQ(pc::inportb(0x3C9), 60);
    EXPECT_EQ(pc::inportb(0x3C9), 32);
    EXPECT_EQ(pc::inportb(0x3C9), 4);
}

TEST_F(Grp, ClearFillsThePageAndNotTheTailBehindIt) {
    // The low byte, 2, selects the sequencer's plane mask and the high byte is the mask, here
    // plane 0. Byte 32000 = 400 * 80 is the first one after the visible page.
    pc::outport(0x3C4, 0x0102);  // plane 0 only: a marker in the unseen tail
    pc::pokeb(0xA000, 32000, 0x5A);
    // All four planes are writable again before the library draws.
    pc::outport(0x3C4, 0x0F02);
    // 0x0A and 0x05 have opposite bits, so between them each plane is filled once with ones and
    // once with zeros.
    for (int colour : {0x0A, 0x05, 0x00}) {
        GRPCLS(colour);
        for (int p = 0; p < 4; ++p) {
            const uint8_t* plane = pc::vga_plane(p);
            uint8_t want = (colour >> p) & 1 ? 0xFF : 0x00;
            EXPECT_EQ(plane[0], want);
            EXPECT_EQ(plane[31999], want);
            EXPECT_EQ(std::count(plane, plane + 32000, want), 32000) << "plane " << p;
        }
        EXPECT_EQ(pc::vga_plane(0)[32000], 0x5A);
    }
}

// Horizontal lines, physical and logical, with the clipping the drawing layer does.
TEST_F(Grp, HorizontalLines) {
    // len is the distance to the last pixel, not a count: 5 with length 30 ends at 35, and length
    // 0 is one pixel. A logical row y covers physical rows 2y and 2y + 1, so row 7 gives 14 and
    // 15.
    struct Case {
        const char* what;
        bool logical;
        int x, y, len;
        std::set<Px> want;
    };
    const Case cases[] = {
        {"inside one byte", false, 3, 10, 2, span(3, 5, 10, 10, 7)},
        {"one pixel at length 0", false, 17, 4, 0, span(17, 17, 4, 4, 7)},
        {"across bytes", false, 5, 20, 30, span(5, 35, 20, 20, 7)},
        {"whole bytes", false, 8, 1, 15, span(8, 23, 1, 1, 7)},
        {"clipped at 639", false, 630, 10, 20, span(630, 639, 10, 10, 7)},
        {"negative row", false, 10, -1, 50, {}},
        {"starts right of the screen", false, 700, 5, 10, {}},
        {"negative length", false, 50, 5, -3, {}},
        {"logical on both rows", true, 4, 7, 9, span(4, 13, 14, 15, 7)},
        {"logical clipped", true, 600, 199, 100, span(600, 639, 398, 399, 7)},
        {"logical negative row", true, 0, -1, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GRPCLS(0);
        if (c.logical)
            XLINE(c.x, c.y, c.len, 7, 0);
        else
            _O_XLINE(c.x, c.y, c.len, 7, 0);
        EXPECT_EQ(lit(), c.want);
    }
}

TEST_F(Grp, LineModesCombineWithWhatIsThere) {
    struct Case {
        int mode, before, colour, after;
    };
    // With 0x6 on the page and 0xC drawn, mode 1 is XOR and gives 0xA, mode 2 is AND and gives
    // 0x4. Modes 3 and 7 leave the 0x6 as it was.
    const Case cases[] = {
        {0, 0x6, 0x9, 0x9}, {1, 0x6, 0xC, 0xA}, {2, 0x6, 0xC, 0x4}, {3, 0x6, 0xC, 0x6},
        {7, 0x6, 0xC, 0x6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        GRPCLS(c.before);
        _O_XLINE(4, 3, 20, c.colour, c.mode);
        // The line runs from 4 to 4 + 20 = 24; the pixels just outside it and the row above must
        // keep the old colour.
        EXPECT_EQ(grp_pixel(4, 3), c.after);
        EXPECT_EQ(grp_pixel(24, 3), c.after);
        EXPECT_EQ(grp_pixel(3, 3), c.before);
        EXPECT_EQ(grp_pixel(25, 3), c.before);
        EXPECT_EQ(grp_pixel(10, 2), c.before);
    }
    // Vertical lines and single lines know only replace and XOR.
    GRPCLS(0x6);
    // Mode 2 acts as XOR here: 0x6 ^ 0xC = 0xA, where the horizontal line's AND would give 0x4.
    _O_YLINE(9, 0, 3, 0xC, 2);
    EXPECT_EQ(grp_pixel(9, 1), 0xA);
    _O_LINE(20, 0, 5, 0, 0xC, 1);
    EXPECT_EQ(grp_pixel(22, 0), 0xA);
}

TEST_F(Grp, VerticalLines) {
    struct Case {
        const char* what;
        bool logical;
        int x, y, len;
        std::set<Px> want;
    };
    // Clipping at the top keeps the line's end: from -3 with length 5 it still stops at row 2,
    // leaving rows 0 to 2. In logical rows, -1 with length 3 also stops at 2, which is physical
    // rows 0 to 5.
    const Case cases[] = {
        {"rows y..y+len", false, 13, 5, 4, span(13, 13, 5, 9, 3)},
        {"one pixel at length 0", false, 0, 0, 0, span(0, 0, 0, 0, 3)},
        {"x = 640 draws nothing", false, 640, 5, 4, {}},
        {"clipped at the top", false, 7, -3, 5, span(7, 7, 0, 2, 3)},
        {"wholly above the top", false, 7, -9, 5, {}},
        {"no clipping at the bottom", false, 639, 398, 3, span(639, 639, 398, 401, 3)},
        {"logical rows 2y..2y+2len+1", true, 100, 3, 2, span(100, 100, 6, 11, 3)},
        {"logical x = 640", true, 640, 3, 2, {}},
        {"logical clipped at the top", true, 33, -1, 3, span(33, 33, 0, 5, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GRPCLS covers only the 400 visible rows, but one case here writes rows 400 and 401,
        // which would remain for the next case.
        wipe();
        if (c.logical)
            YLINE(c.x, c.y, c.len, 3, 0);
        else
            _O_YLINE(c.x, c.y, c.len, 3, 0);
        EXPECT_EQ(lit(), c.want);
    }
}

// Turns a list of points into pixels; with doubled set, each logical row becomes its two physical
// rows.
std::set<Px> points(std::initializer_list<std::pair<int, int>> xy, int colour, bool doubled) {
    std::set<Px> out;
    for (auto [x, y] : xy) {
        if (doubled) {
            out.insert({x, 2 * y, colour});
            out.insert({x, 2 * y + 1, colour});
        } else {
            out.insert({x, y, colour});
        }
    }
    return out;
}

TEST_F(Grp, LinesFollowBresenhamWithBothEnds) {
    struct Case {
        const char* what;
        // All four line routines share this signature, so one table can drive them.
        void (*draw)(int, int, int, int, int, int);
        // dx and dy are signed distances from the start, not the far end. A solid line has
        // max(|dx|, |dy|) + 1 points.
        int x, y, dx, dy;
        std::set<Px> want;
    };
    // The half-way cases fix the rounding: for 4 across and 2 down, the exact height at x = 1 is
    // 0.5 and goes to 1, and at x = 3 it is 1.5 and goes to 2. Dots are counted along the line
    // from its start, so the logical dotted line from row 3 draws 3 and 4, skips 5 and 6, and
    // draws 7 and 8.
    const Case cases[] = {
        {"a point", _O_LINE, 50, 60, 0, 0, points({{50, 60}}, 4, false)},
        {"x major", _O_LINE, 0, 0, 4, 2, points({{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, 4, false)},
        {"y major leftwards", _O_LINE, 5, 0, -2, 3,
         points({{5, 0}, {4, 1}, {4, 2}, {3, 3}}, 4, false)},
        {"upwards", _O_LINE, 10, 10, 0, -2, points({{10, 10}, {10, 9}, {10, 8}}, 4, false)},
        {"dotted: two on, two off", _O_TLINE, 0, 5, 9, 0,
         points({{0, 5}, {1, 5}, {4, 5}, {5, 5}, {8, 5}, {9, 5}}, 4, false)},
        {"logical", LINE, 0, 0, 4, 2, points({{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, 4, true)},
        {"logical dotted", TLINE, 20, 3, 0, 5, points({{20, 3}, {20, 4}, {20, 7}, {20, 8}}, 4, true)},
        {"logical point", LINE, 7, 199, 0, 0, points({{7, 199}}, 4, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GRPCLS(0);
        c.draw(c.x, c.y, c.dx, c.dy, 4, 0);
        EXPECT_EQ(lit(), c.want);
    }
}

TEST_F(Grp, BoxOutlines) {
    // XOR: each corner is drawn twice and keeps its old colour.
    GRPCLS(0);
    // Width and height are distances too: the far corner is (10 + 30, 20 + 8) = (40, 28).
    _O_BOX(10, 20, 30, 8, 5, 1);
    std::set<Px> want = join({span(11, 39, 20, 20, 5), span(11, 39, 28, 28, 5),
                              span(10, 10, 21, 27, 5), span(40, 40, 21, 27, 5)});
    EXPECT_EQ(lit(), want);

    // Logical: physical rows 2y .. 2y+2h+1, top and bottom edges two rows thick.
    GRPCLS(0);
    BOX(100, 10, 20, 5, 6, 0);
    // In numbers: y 10 and height 5 give physical rows 20 to 31, and the right edge is at 100 + 20
    // = 120.
    want = join({span(100, 120, 20, 21, 6), span(100, 120, 30, 31, 6), span(100, 100, 20, 31, 6),
                 span(120, 120, 20, 31, 6)});
    EXPECT_EQ(lit(), want);

    // Logical XOR: the corners of the outer rows stay, the inner rows are whole.
    GRPCLS(0);
    BOX(100, 10, 20, 5, 6, 1);
    want = join({span(101, 119, 20, 20, 6), span(100, 120, 21, 21, 6), span(100, 120, 30, 30, 6),
                 span(101, 119, 31, 31, 6), span(100, 100, 22, 29, 6),
                 span(120, 120, 22, 29, 6)});
    EXPECT_EQ(lit(), want);
}

TEST_F(Grp, Fills) {
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain pointer, so each case carries its own
        // call and arguments.
        void (*draw)();
        int before;
        std::set<Px> want;
    };
    // On a black page an AND would leave nothing, so the colour 9 after mode 2 shows that the fill
    // replaces. The XOR case at 630 with width 20 also checks the cut at 639, and drawing the same
    // XOR fill twice must restore the page.
    const Case cases[] = {
        {"physical", [] { __O_BOXFILL(3, 5, 10, 2, 9); }, 0, span(3, 13, 5, 7, 9)},
        {"physical inside one byte", [] { __O_BOXFILL(17, 0, 3, 0, 9); }, 0,
         span(17, 20, 0, 0, 9)},
        {"physical, another mode replaces", [] { _O_BOXFILL(3, 5, 10, 2, 9, 2); }, 0,
         span(3, 13, 5, 7, 9)},
        {"physical XOR", [] { _O_BOXFILL(630, 0, 20, 1, 9, 1); }, 0, span(630, 639, 0, 1, 9)},
        {"logical", [] { _BOXFILL(8, 1, 7, 1, 2); }, 0, span(8, 15, 2, 5, 2)},
        {"logical mode 0", [] { BOXFILL(1, 0, 2, 0, 2, 0); }, 0, span(1, 3, 0, 1, 2)},
        {"logical XOR twice", [] {
             BOXFILL(5, 5, 30, 3, 0xF, 1);
             BOXFILL(5, 5, 30, 3, 0xF, 1);
         }, 0, {}},
        {"whole page cleared", [] { BOXFILL(0, 0, 639, 199, 0, 0); }, 0xB, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GRPCLS(c.before);
        c.draw();
        EXPECT_EQ(lit(), c.want);
    }
}

// A 16 x 16 image: row i is the word 0x8001 | (1 << i), left byte first.
struct Image16 {
    uint8_t bits[32];
    // Holds a pointer to this object's own bits, so a copied Image16 would still refer to the bits
    // of the one it was copied from.
    BOB bob;
    Image16() : bob{16, 16, bits, 0} {
        for (int i = 0; i < 16; ++i) {
            // The moving bit starts at the left: row 3 is 0x9001, columns 0, 3 and 15. Columns 0
            // and 15 are set in all rows, so an image shifted by a pixel is noticed at either
            // edge.
            unsigned w = 0x8001u | (0x8000u >> i);
            bits[2 * i] = uint8_t(w >> 8);
            bits[2 * i + 1] = uint8_t(w);
        }
    }
    // Column 9 of row 2 is bits[5] with mask 0x40.
    bool on(int col, int row) const { return bits[2 * row + col / 8] & (0x80 >> (col & 7)); }
};

TEST_F(Grp, PutbitLandsOnTheByteColumnWithTheAttributeLineAtX) {
    Image16 img;
    struct Case {
        const char* what;
        uint16_t attr;
        std::set<Px> line;
    };
    const Case cases[] = {
        {"no line", 0, {}},
        {"underline from pixel 13", 0x400, span(13, 28, 14 + 30, 14 + 30, 0xE)},
        {"vertical bar through the middle", 0x800, span(13 + 8, 13 + 8, 30, 45, 0xE)},
        {"top line", 0x1000, span(13, 28, 31, 31, 0xE)},
        {"underline wins", 0x1C00, span(13, 28, 14 + 30, 14 + 30, 0xE)},
        {"bar before top line", 0x1800, span(21, 21, 30, 45, 0xE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GRPCLS(0);
        YUL_TEXT_ATTR = c.attr;
        PUTBIT(&img.bob, 13, 30, 0x1E);
        std::set<Px> want;
        // The image's x is rounded down to a byte boundary, from 13 to 8. Colour 0x1E is 0xE for
        // set bits and 1 for clear ones.
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < 16; ++col) want.insert({8 + col, 30 + r, img.on(col, r) ? 0xE : 1});
        // The set could hold two colours for one position, so both possible image pixels are
        // removed before the line's pixel goes in. Pixels 24 to 28 lie right of the image and are
        // simply added.
        for (const Px& p : c.line) {
            want.erase({p.x, p.row, 1});
            want.erase({p.x, p.row, 0xE});
            want.insert(p);
        }
        EXPECT_EQ(lit(), want);
    }
}

TEST_F(Grp, Putbit2KeepsTheBackground) {
    Image16 img;
    GRPCLS(3);
    // Clear bits are skipped, so the high digit of 0x1C never appears: the result is 0xC or the
    // old 3.
    PUTBIT2(&img.bob, 16, 0, 0x1C);
    for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 16; ++col)
            EXPECT_EQ(grp_pixel(16 + col, r), img.on(col, r) ? 0xC : 3) << col << "," << r;
    EXPECT_EQ(grp_pixel(15, 0), 3);
    EXPECT_EQ(grp_pixel(32, 0), 3);
}

TEST_F(Grp, EightPixelImageReadsEveryOtherByte) {
    uint8_t bits[32];
    for (int i = 0; i < 16; ++i) {
        bits[2 * i] = uint8_t(1 << (i & 7));
        bits[2 * i + 1] = 0xFF;  // never read
    }
    // Image rows are two bytes apart even at a width of 8, and the second byte of each is skipped.
    BOB bob{8, 16, bits, 0};
    PUTBIT(&bob, 24, 100, 0x07);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* plane0 = pc::vga_plane(0);
        const uint8_t* plane3 = pc::vga_plane(3);
        // Colour 7 on 0 sets planes 0 to 2 from the image and leaves plane 3 empty, so plane 0
        // holds the image bytes unchanged. Pixel 24 is byte 3 of the row.
        EXPECT_EQ(plane0[(100 + i) * 80 + 3], bits[2 * i]) << "row " << i;
        EXPECT_EQ(plane3[(100 + i) * 80 + 3], 0);
        EXPECT_EQ(plane0[(100 + i) * 80 + 4], 0);  // nothing beyond the one byte
    }
}

TEST_F(Grp, PutimagebUsesTheTextColour) {
    const uint8_t bits[6] = {0xF0, 0x0F, 0x81, 0xAA, 0x55, 0x00};  // 3 bytes x 2 rows
    YUL_TEXT_COLOR = 0x52;
    YUL_TEXT_ATTR = 0x400;  // no attribute line here
    // Here x and the width count bytes, so 10 means pixel 80 and 3 means 24 pixels; y is a
    // physical row. Colour 0x52 gives 2 for set bits and 5 for clear ones, and the rows are packed
    // with no padding.
    PUTIMAGEB(10, 200, 3, 2, bits);
    std::set<Px> want;
    for (int r = 0; r < 2; ++r)
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 8; ++k)
                want.insert({80 + b * 8 + k, 200 + r, bits[r * 3 + b] & (0x80 >> k) ? 2 : 5});
    EXPECT_EQ(lit(), want);
}

TEST_F(Grp, MissingImageDrawsNothing) {
    // The three calls cover a BOB without bits, no BOB at all, and a raw image pointer that is
    // null.
    BOB empty{16, 16, nullptr, 0};
    PUTBIT(&empty, 0, 0, 0xFF);
    PUTBIT2(nullptr, 0, 0, 0xFF);
    PUTIMAGEB(0, 0, 2, 16, nullptr);
    EXPECT_TRUE(lit().empty());
}

// Every routine leaves the graphics controller at its defaults and the caller's interrupt flag
// as it was: the mouse handler draws at interrupt time with the same registers.
TEST_F(Grp, RoutinesLeaveDefaultsAndTheInterruptFlag) {
    Image16 img;
    struct Op {
        const char* what;
        void (*run)(const BOB*);
    };
    const Op ops[] = {
        {"GRPCLS", [](const BOB*) { GRPCLS(3); }},
        {"_O_PSET", [](const BOB*) { _O_PSET(1, 1, 3); }},
        {"_O_XLINE XOR", [](const BOB*) { _O_XLINE(1, 1, 30, 3, 1); }},
        {"_O_XLINE AND", [](const BOB*) { _O_XLINE(1, 1, 30, 3, 2); }},
        {"_O_YLINE", [](const BOB*) { _O_YLINE(1, 1, 30, 3, 1); }},
        {"_O_LINE", [](const BOB*) { _O_LINE(1, 1, 30, 7, 3, 1); }},
        {"TLINE", [](const BOB*) { TLINE(1, 1, 30, 7, 3, 1); }},
        {"BOX", [](const BOB*) { BOX(1, 1, 30, 7, 3, 1); }},
        {"BOXFILL", [](const BOB*) { BOXFILL(1, 1, 30, 7, 3, 0); }},
        {"_O_BOXFILL XOR", [](const BOB*) { _O_BOXFILL(1, 1, 30, 7, 3, 1); }},
        {"PSET", [](const BOB*) { PSET(1, 1, 3); }},
        {"PUTBIT", [](const BOB* b) { PUTBIT(b, 1, 1, 0x13); }},
        {"PUTBIT2", [](const BOB* b) { PUTBIT2(b, 1, 1, 0x13); }},
        {"PUTIMAGEB", [](const BOB* b) { PUTIMAGEB(1, 1, 2, 16, b->bits); }},
        {"GRPPALET", [](const BOB*) { GRPPALET(1, 2, 3, 4); }},
        {"GRPPAGE", [](const BOB*) { GRPPAGE(0, 0); }},
    };
    // Both states are needed: a routine that always ended by enabling interrupts would pass the
    // first round and fail the second.
    for (bool enabled : {true, false}) {
        for (const Op& op : ops) {
            SCOPED_TRACE(testing::Message() << op.what << (enabled ? " enabled" : " disabled"));
            if (enabled)
                pc::enable();
            else
                pc::disable();
            op.run(&img.bob);
            EXPECT_EQ(pc::interrupts_enabled(), enabled);
            // These are the write mode, set/reset and its enable, the rotate and logic function,
            // and the bit mask. At these values a plain byte write reaches memory unchanged, which
            // direct writes such as wipe() rely on.
            EXPECT_EQ(gc_reg(5) & 3, 0);
            EXPECT_EQ(gc_reg(0), 0);
            EXPECT_EQ(gc_reg(1), 0);
            EXPECT_EQ(gc_reg(3), 0);
            EXPECT_EQ(gc_reg(8), 0xFF);
            // Sequencer register 2 is the plane mask; all four planes must be open.
            pc::outportb(0x3C4, 2);
            EXPECT_EQ(pc::inportb(0x3C5) & 0x0F, 0x0F);
        }
    }
    // The last round ran with interrupts off.
    pc::enable();
}

// Rectangle copies at every bit alignment against a pixel model applied row by row from the
// top (so a copy onto rows below its source reads rows it has already written): exactly the
// rectangle's pixels change, the planes end at the library's defaults.
TEST_F(Grp, RectangleCopiesMoveExactlyTheirPixels) {
    struct Case {
        bool physical;  // GRPCOPY2
        int sx, sy, w, h, dx, dy;
    } cases[] = {
        {false, 0, 10, 64, 5, 80, 50},   {false, 3, 10, 50, 4, 13, 60},
        {false, 5, 20, 3, 3, 9, 70},     {false, 7, 0, 200, 6, 2, 100},
        {false, 1, 40, 30, 8, 1, 44},    {false, 6, 30, 17, 2, 6, 30},
        {false, 600, 150, 40, 3, 0, 0},  {true, 2, 11, 77, 3, 301, 90},
        {true, 9, 60, 8, 4, 16, 61},
    };
    constexpr int kRows = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.physical ? "GRPCOPY2 " : "GRPCOPY ") << c.sx << ","
                                        << c.sy << " " << c.w << "x" << c.h << " to " << c.dx
                                        << "," << c.dy);
        // Seeded from the case, so the noise is the same on each run and a failure can be
        // repeated.
        uint32_t seed = uint32_t(c.sx * 7919 + c.dy);
        for (int p = 0; p < 4; ++p) {
            // The plane's bit goes in the high byte: plane 2 gives 0x0402. Each plane gets
            // different noise, so a copy that mixes up planes is seen.
            pc::outport(0x3C4, uint16_t(0x02 | (1 << p) << 8));
            for (uint16_t off = 0; off < kRows * 80; ++off) {
                seed = seed * 1103515245u + 12345u;
                pc::pokeb(0xA000, off, uint8_t(seed >> 16));
            }
        }
        pc::outport(0x3C4, 0x0F02);
        // Taken from video memory before the copy, so the model starts from the same noise.
        std::vector<int> model(size_t(640) * kRows);
        for (int r = 0; r < kRows; ++r)
            for (int x = 0; x < 640; ++x) model[size_t(r) * 640 + x] = grp_pixel(x, r);
        // The row goes through a temporary, so an overlap within one row reads the old pixels.
        // Between rows the order matters: copying 8 logical rows from 40 to 44 makes rows 48 to 51
        // repeat 40 to 43, because rows 44 to 47 are overwritten before they are read.
        auto copy_row = [&](int from, int to) {
            std::vector<int> row(model.begin() + from * 640 + c.sx,
                                 model.begin() + from * 640 + c.sx + c.w);
            std::copy(row.begin(), row.end(), model.begin() + to * 640 + c.dx);
        };
        if (c.physical) {
            // GRPCOPY2 moves 2h + 1 physical rows, both ends included: height 3 from logical row
            // 11 to 90 takes rows 22 to 28 to 180 to 186.
            for (int i = 0; i <= 2 * c.h; ++i) copy_row(2 * c.sy + i, 2 * c.dy + i);
            GRPCOPY2(c.sx, c.sy, c.w, c.h, c.dx, c.dy);
        } else {
            // GRPCOPY reads just the upper physical row of each logical row and writes it twice:
            // logical 10 to 50 takes row 20 to rows 100 and 101.
            for (int i = 0; i < c.h; ++i) {
                copy_row(2 * (c.sy + i), 2 * (c.dy + i));
                copy_row(2 * (c.sy + i), 2 * (c.dy + i) + 1);
            }
            GRPCOPY(c.sx, c.sy, c.w, c.h, c.dx, c.dy);
        }
        // Counts all differing pixels but reports the first three, so a badly wrong copy does not
        // flood the output.
        int wrong = 0;
        for (int r = 0; r < kRows; ++r)
            for (int x = 0; x < 640; ++x)
                if (grp_pixel(x, r) != model[size_t(r) * 640 + x] && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << r;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(gc_reg(8), 0xFF);
        EXPECT_EQ(gc_reg(4), 0);
    }
}

// Rows beyond the page reach the memory behind it, offsets wrapping at 64 KB; from page 1 they
// would run past AFFF:000F into the text buffer, and are dropped there.
TEST_F(Grp, StrayRowsStayInsideVideoMemory) {
    // A snapshot of the 64 KB just above video memory, compared at the end to show that no stray
    // row got there.
    uint8_t* text = pc::real_ptr(0xB000, 0);
    ASSERT_NE(text, nullptr);
    std::vector<uint8_t> before(text, text + 0x10000);

    PSET(9, 250, 6);  // page 0, logical row 250: physical 500, inside page 1's memory
    // 500 * 80 = 40000 is past 0x8000, so the pixel lands in page 1's memory.
    EXPECT_EQ(grp_pixel(9, 500), 6);

    GRPPAGE(0, 1);
    _O_XLINE(0, 450, 639, 0xF, 0);  // A800:8CA0 = B0CA0
    // Starts inside the segment and runs out of it: row 409 begins at 32720, below 32768, but row
    // 410 begins at 32800.
    _O_YLINE(3, 300, 600, 0xF, 0);
    __O_BOXFILL(0, 420, 639, 30, 0xF);
    LINE(0, 150, 600, 250, 0xF, 0);
    Image16 img;
    PUTBIT(&img.bob, 0, 600, 0x1F);
    GRPPAGE(0, 0);

    // Bulk row copies too: of a span from A800:7FF8 the first 8 bytes land.
    GRPPAGE(0, 1);
    const uint8_t row[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // 0x7FF8 + 8 = 0x8000 is the end of the segment, so bytes 9 to 16 have nowhere to go.
    vram::write_span(0x7FF8, row, 16);
    vram::rmw_span(0x7FF8, row, 16);
    uint8_t back[16];
    // back is not initialised, so the zeros expected in its second half have to be written by
    // read_span.
    vram::read_span(0x7FF8, back, 16);
    GRPPAGE(0, 0);

    EXPECT_TRUE(std::memcmp(before.data(), text, before.size()) == 0);
    EXPECT_EQ(grp_pixel(3, 300, 1), 0xF);  // the part inside the segment is drawn
    EXPECT_EQ(grp_pixel(3, 409, 1), 0xF);
    // The last byte of video memory holds the eighth value of the span, so the write was cut
    // exactly at the end and not before it.
    EXPECT_EQ(pc::vga_plane(0)[0xFFFF], 8);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
