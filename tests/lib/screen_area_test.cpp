// Screen areas: text areas from the shadow, plane blocks, rectangle copies, the page file and the
// palette mailbox.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/screen.h"

namespace {

namespace fs = std::filesystem;

// The four planes as they are now.
using Planes = std::array<std::vector<uint8_t>, 4>;
Planes planes() {
    Planes p;
    for (int i = 0; i < 4; ++i) p[i].assign(pc::vga_plane(i), pc::vga_plane(i) + 0x10000);
    return p;
}

int pixel_of(const Planes& p, int x, int row) {
    int c = 0;
    for (int i = 0; i < 4; ++i)
        if (p[i][size_t(row * 80 + x / 8)] & (0x80 >> (x & 7))) c |= 1 << i;
    return c;
}

// Pixels of physical rows row0..row1, x0..x1 where the two differ.
int differing(const Planes& a, const Planes& b, int x0, int row0, int x1, int row1) {
    int n = 0;
    for (int row = row0; row <= row1; ++row)
        for (int x = x0; x <= x1; ++x) n += pixel_of(a, x, row) != pixel_of(b, x, row);
    return n;
}

// Text cell (col, row), 1-based, in physical pixels.
int cell_x(int col) { return (col - 1) * 8; }
int cell_row(int row) { return (row - 1) * 16; }

// Every byte of every plane set from its position, so moved bytes are told apart.
void fill_pattern() {
    pc::InterruptGuard guard;
    for (int p = 0; p < 4; ++p) {
        pc::outport(0x3C4, uint16_t(0x02 | (1 << p) << 8));
        for (unsigned off = 0; off < 0x10000; ++off)
            pc::pokeb(0xA000, uint16_t(off), uint8_t(off * 7 + off / 80 * 3 + p * 61));
    }
    pc::outport(0x3C4, 0x0F02);
}

class ScreenArea : public ::testing::Test {
protected:
    testsupport::TestFonts fonts_;
    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        GRPCLS(0);
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_TEXTATTR(0x0F);
        _X_WINDOW(1, 1, 80, 25);
    }
    void TearDown() override {
        GRPPAGE(0, 0);
    }
    // Text at a cell in an attribute.
    static void print_at(int col, int row, int attr, const char* s) {
        _X_TEXTATTR(attr);
        _X_GOTOXY(col, row);
        _X_CPUTS(s);
    }
};

// ---------------------------------------------------------------------------------------------
// Text areas

struct TextCase {
    const char* name;
    int attr;
    const char* text;
};

class TextArea : public ScreenArea, public ::testing::WithParamInterface<TextCase> {};

// Taken and put back unchanged, an area draws nothing (what was painted over it outside the
// console stays); the every-cell form redraws it as it was.
TEST_P(TextArea, PutBackUnchangedDrawsNothingAndTheFullFormRedrawsAll) {
    const TextCase& c = GetParam();
    print_at(11, 4, c.attr, c.text);
    const int right = 11 + int(std::strlen(c.text)) - 1;
    std::vector<uint8_t> buf(size_t(right - 11 + 1) * 4 * 2);
    _X_GETTEXT(11, 4, right, 5, buf.data());
    const Planes drawn = planes();
    __O_BOXFILL(cell_x(11), cell_row(4), (right - 10) * 8 - 1, 31, 5);
    const Planes painted = planes();
    _X_PUTTEXT(11, 4, right, 5, buf.data());
    EXPECT_EQ(differing(planes(), painted, 0, 0, 639, 399), 0);
    _X_PUTTEXT2(11, 4, right, 5, buf.data());
    EXPECT_EQ(differing(planes(), drawn, 0, 0, 639, 399), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TextArea,
    ::testing::Values(TextCase{"Ascii", 0x0F, "Plain text"},
                      TextCase{"Hangul", 0x1E, JOHAB("한글과 A")},
                      TextCase{"Underlined", 0x40B, "under"},
                      TextCase{"Reversed", 0x203, JOHAB("반전")},
                      TextCase{"TopLine", 0x100E, JOHAB("x위")}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the cells that differ from the shadow are drawn: a changed character, a changed colour,
// a changed flag, a syllable replaced by another.
TEST_F(ScreenArea, PutTextRedrawsOnlyTheCellsThatDiffer) {
    print_at(1, 10, 0x0F, JOHAB("AB가CD"));
    uint8_t saved[6 * 4];
    _X_GETTEXT(1, 10, 6, 10, saved);
    const Planes before = planes();
    print_at(2, 10, 0x0F, "X");
    print_at(3, 10, 0x0F, JOHAB("나"));
    print_at(5, 10, 0x0E, "C");
    print_at(6, 10, 0x40F, "D");
    // Paint every cell: only the changed ones come back, the others keep the paint.
    __O_BOXFILL(0, cell_row(10), 6 * 8 - 1, 15, 5);
    const Planes painted = planes();
    _X_PUTTEXT(1, 10, 6, 10, saved);
    const Planes after = planes();
    EXPECT_EQ(differing(after, painted, cell_x(1), cell_row(10), cell_x(2) - 1, cell_row(11) - 1), 0);
    for (int col : {2, 3, 4, 5, 6})
        EXPECT_EQ(differing(after, before, cell_x(col), cell_row(10), cell_x(col) + 7, cell_row(11) - 1), 0)
            << "column " << col;
    // The shadow is in step again: a second put draws nothing.
    __O_BOXFILL(0, cell_row(10), 6 * 8 - 1, 15, 5);
    const Planes repainted = planes();
    _X_PUTTEXT(1, 10, 6, 10, saved);
    EXPECT_EQ(differing(planes(), repainted, 0, 0, 639, 399), 0);
}

TEST_F(ScreenArea, TextAreaOutsideTheScreenIsRefused) {
    uint8_t buf[16];
    std::memset(buf, 0xEE, sizeof buf);
    _X_GETTEXT(80, 25, 81, 25, buf);
    _X_GETTEXT(3, 2, 2, 2, buf);
    EXPECT_EQ(buf[0], 0xEE);
    const Planes before = planes();
    _X_PUTTEXT2(0, 1, 3, 1, buf);
    _X_PUTTEXT2(1, 25, 4, 26, buf);
    EXPECT_EQ(differing(planes(), before, 0, 0, 639, 399), 0);
}

// ---------------------------------------------------------------------------------------------
// Plane blocks

TEST_F(ScreenArea, PlaneBlocksArePlaneMajorAndRoundTrip) {
    const int x = 7, y = 33, w = 5, h = 9;
    std::vector<uint8_t> block(size_t(w * h * 4));
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 13 + 1);
    PUTSCREENB(x, y, w, h, block.data());
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                ASSERT_EQ(pc::vga_plane(p)[(y + r) * 80 + x + c], block[size_t((p * h + r) * w + c)])
                    << p << " " << r << " " << c;
    EXPECT_EQ(pc::vga_plane(0)[y * 80 + x - 1], 0);
    EXPECT_EQ(pc::vga_plane(0)[y * 80 + x + w], 0);
    std::vector<uint8_t> back(block.size(), 0);
    GETSCREENB(x, y, w, h, back.data());
    EXPECT_EQ(back, block);
    // Page 1 through the drawn page's segment.
    GRPPAGE(0, 1);
    PUTSCREENB(0, 0, 2, 1, block.data());
    GRPPAGE(0, 0);
    EXPECT_EQ(pc::vga_plane(3)[0x8000 + 1], block[7]);
}

// ---------------------------------------------------------------------------------------------
// Rectangle copies

struct CopyCase {
    const char* name;
    int sx, sy, w, h, dx, dy;
};

class Copy : public ScreenArea, public ::testing::WithParamInterface<CopyCase> {};

// Every pixel of the rectangle lands at its place on both physical rows of its logical row; no
// pixel outside it changes.
TEST_P(Copy, MovesThePixelsAndNothingElse) {
    const CopyCase& c = GetParam();
    fill_pattern();
    const Planes before = planes();
    GRPCOPY(c.sx, c.sy, c.w, c.h, c.dx, c.dy);
    const Planes after = planes();
    for (int row = 0; row < 400; ++row)
        for (int x = 0; x < 640; ++x) {
            const int ly = row / 2 - c.dy, lx = x - c.dx;
            const bool inside = ly >= 0 && ly < c.h && lx >= 0 && lx < c.w;
            const int want = inside ? pixel_of(before, c.sx + lx, 2 * (c.sy + ly)) : pixel_of(before, x, row);
            ASSERT_EQ(pixel_of(after, x, row), want) << "pixel " << x << "," << row;
        }
    EXPECT_EQ(pc::inportb(0x3C5), 0x0F);  // map mask back to all planes
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, Copy,
    ::testing::Values(CopyCase{"WholeBytes", 64, 3, 64, 4, 128, 20},
                      CopyCase{"DestinationOffsetThree", 40, 10, 20, 3, 67, 40},
                      CopyCase{"BothUnaligned", 13, 7, 37, 5, 402, 90},
                      CopyCase{"EndsOnAByteBoundary", 3, 1, 13, 2, 203, 60},
                      CopyCase{"InsideOneByte", 9, 2, 3, 2, 330, 70},
                      CopyCase{"FromBehindThePage", 0, 200, 24, 12, 484, 33}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenArea, PhysicalCopyTakesTwoHPlusOneRowsUndoubled) {
    fill_pattern();
    const Planes before = planes();
    GRPCOPY2(16, 5, 32, 3, 200, 60);
    const Planes after = planes();
    for (int i = 0; i < 7; ++i)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(pixel_of(after, 200 + x, 120 + i), pixel_of(before, 16 + x, 10 + i)) << i << " " << x;
    EXPECT_EQ(differing(after, before, 200, 127, 231, 127), 0);  // the row after them is not
}

// ---------------------------------------------------------------------------------------------
// Page file and palette mailbox: in a scratch directory of their own.

class PageFile : public ScreenArea {
protected:
    testsupport::DosScratchDir dir_;
    std::string host_ = dir_.host();
};

constexpr unsigned kPage1 = 0x8000;

TEST_F(PageFile, RoundTripGivesTheEvenRowsDoubledAndKeepsTheLastLogicalRow) {
    fill_pattern();
    const Planes saved = planes();
    ASSERT_TRUE(PAGE1SAVE());
    EXPECT_EQ(VSEG_, 0xA000);
    const auto file = testsupport::slurp(host_ + "/PAGESAVE");
    ASSERT_EQ(file.size(), 63680u);
    for (int p = 0; p < 4; ++p)
        for (int j : {0, 1, 100, 198})
            for (int b : {0, 79})
                ASSERT_EQ(file[size_t((p * 199 + j) * 80 + b)], saved[p][kPage1 + (2 * j) * 80 + b]);
    GRPCLS(0);
    GRPPAGE(0, 1);
    GRPCLS(9);
    GRPPAGE(0, 0);
    ASSERT_TRUE(PAGE1LOAD());
    EXPECT_EQ(VSEG_, 0xA000);
    const Planes loaded = planes();
    for (int p = 0; p < 4; ++p) {
        for (int row = 0; row < 398; ++row)
            for (int b = 0; b < 80; ++b)
                ASSERT_EQ(loaded[p][kPage1 + row * 80 + b], saved[p][kPage1 + (row & ~1) * 80 + b])
                    << p << " " << row << " " << b;
        for (int row : {398, 399})
            EXPECT_EQ(loaded[p][kPage1 + row * 80], (9 >> p & 1) ? 0xFF : 0x00) << row;
        EXPECT_EQ(loaded[p][0], 0);  // page 0 untouched
    }
}

// A save that cannot be completed leaves no page file at all, not an old or a short one.
TEST_F(PageFile, AFailedSaveLeavesNoPageFile) {
    testsupport::spit(host_ + "/PAGESAVE", std::vector<uint8_t>(63680, 1));
    fs::create_directory(host_ + "/PAGESAVE.~");  // the temporary name cannot be created
    EXPECT_FALSE(PAGE1SAVE());
    EXPECT_FALSE(fs::exists(host_ + "/PAGESAVE"));
    EXPECT_EQ(VSEG_, 0xA000);
}

TEST_F(PageFile, OnlyAWholePageFileIsLoaded) {
    GRPPAGE(0, 1);
    GRPCLS(6);
    GRPPAGE(0, 0);
    const Planes before = planes();
    EXPECT_FALSE(PAGE1LOAD());  // none there
    for (size_t size : {size_t(0), size_t(100), size_t(63679), size_t(63681)}) {
        testsupport::spit(host_ + "/PAGESAVE", std::vector<uint8_t>(size, 0x55));
        EXPECT_FALSE(PAGE1LOAD()) << size;
    }
    EXPECT_EQ(differing(planes(), before, 0, 0, 639, 399), 0);
    EXPECT_EQ(planes()[0][kPage1], before[0][kPage1]);
    EXPECT_EQ(VSEG_, 0xA000);
}

TEST_F(ScreenArea, PaletteMailboxHoldsTheLowBytesInPlaneZero) {
    fill_pattern();
    const Planes before = planes();
    int pal[48], back[48];
    for (int i = 0; i < 48; ++i) pal[i] = i % 16;
    pal[5] = 0x1FF;  // only the low byte is kept, read back sign-extended
    SAVEPALET(pal);
    const Planes after = planes();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(after[0][0xFF00 + i], uint8_t(pal[i])) << i;
    for (int p = 1; p < 4; ++p) EXPECT_EQ(after[p], before[p]) << "plane " << p;
    EXPECT_EQ(after[0][0xFF30], before[0][0xFF30]);
    LOADPALET(back);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(back[i], i == 5 ? -1 : i % 16) << i;
}

}  // namespace
