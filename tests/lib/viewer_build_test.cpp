// The demo viewer's build of the console and the mouse cursor (VIEWER_BUILD): no shadow, no
// control codes, clearing the whole page, opaque text at the cursor, the 255-character format
// buffer, and a cursor drawn on the drawn page one physical row a cursor row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/demo_palette.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/screen.h"

namespace {

uint8_t g_han[HAN_FONT_SIZE];
uint8_t g_eng[ENG_FONT_SIZE];

using testsupport::vga_pixel;

class ViewerBuild : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        GRPCLS(0);
        // Every row of eng.fnt glyph c is the byte c; no Hangul.
        for (int c = 0; c < 256; c++) std::memset(g_eng + c * 16, c, 16);
        std::memset(g_han, 0, sizeof g_han);
        HANGUL = g_han;
        ENGLISH = g_eng;
        VIEWER_BUILD = 1;
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);
        _X_GOTOXY(1, 1);
    }
    void TearDown() override {
        VIEWER_BUILD = 0;
        GRPPAGE(0, 0);
        HANGUL = ENGLISH = nullptr;
    }
};

TEST_F(ViewerBuild, ClearingASmallWindowClearsThePage) {
    __O_BOXFILL(0, 0, 639, 399, 5);
    _X_WINDOW(10, 10, 12, 11);
    _X_CLRSCR();
    EXPECT_EQ(vga_pixel(0, 0), 0);
    EXPECT_EQ(vga_pixel(639, 399), 0);
}

TEST_F(ViewerBuild, TheWindowLeavesTheCursorWhereItIs) {
    _X_GOTOXY(5, 3);
    const int x = YUL_TEXT_X, y = YUL_TEXT_Y;
    _X_WINDOW(20, 10, 40, 12);
    EXPECT_EQ(YUL_TEXT_X, x);
    EXPECT_EQ(YUL_TEXT_Y, y);
}

TEST_F(ViewerBuild, ControlCodesAreGlyphsAndTextIsOpaqueAndUnshadowed) {
    __O_BOXFILL(0, 0, 639, 399, 6);
    _X_TEXTATTR(0x0F);  // background nibble 0
    _X_GOTOXY(1, 1);
    _X_PUTCH(13);  // glyph 13 (00001101b), not a carriage return
    _X_PUTCH(10);
    EXPECT_EQ(YUL_TEXT_X, 16) << "each advanced the cursor by one cell";
    EXPECT_EQ(YUL_TEXT_Y, 0);
    // Glyph 13 in colour 15 on its set bits, colour 0 (opaque) on the others.
    EXPECT_EQ(vga_pixel(0, 5), 0);
    EXPECT_EQ(vga_pixel(4, 5), 15);
    EXPECT_EQ(vga_pixel(6, 5), 0);
    EXPECT_EQ(vga_pixel(7, 5), 15);
    for (int i = 0; i < TEXT_SHADOW_SIZE; ++i) ASSERT_EQ(YUL_SCR_BUF[i], 0) << "a shadow byte at " << i;
}

TEST_F(ViewerBuild, NoWrapAtTheWindowEdge) {
    _X_WINDOW(1, 1, 2, 2);
    _X_CPUTS("abcd");
    EXPECT_EQ(YUL_TEXT_X, 32);
    EXPECT_EQ(YUL_TEXT_Y, 0);
}

TEST_F(ViewerBuild, FormattedTextStopsAt255Characters) {
    const std::string long_text(300, 'x');
    EXPECT_EQ(_x_cprintf("%s", long_text.c_str()), 255);
    EXPECT_EQ(YUL_TEXT_X, 255 * 8);
}

TEST_F(ViewerBuild, TheCursorIsDrawnOnTheDrawnPageOnPhysicalRows) {
    uint8_t picture[144] = {};
    for (int r = 0; r < 12; ++r) picture[3 * r] = 0xFF;  // plane 0: an 8-pixel bar on every row
    ZKMOUSE::image(picture);
    GRPPAGE(0, 1);
    GRPCLS(0);
    MOUSE::init();
    MOUSE::setxy(16, 190);
    MOUSE::put();
    // Rows 190-199 of page 1 (clipped below row 200), not page 0's doubled rows 380-399.
    EXPECT_EQ(vga_pixel(16, 190, 0x8000), 1);
    EXPECT_EQ(vga_pixel(16, 199, 0x8000), 1);
    EXPECT_EQ(vga_pixel(16, 200, 0x8000), 0);
    EXPECT_EQ(vga_pixel(16, 380), 0);
    MOUSE::stop();  // erases the drawn cursor
    EXPECT_EQ(MOUSE::pointer(), 0);
    EXPECT_EQ(vga_pixel(16, 190, 0x8000), 0);
}

TEST(DemoPaletteSlot, WhatOneProgramPutsTheViewerGets) {
    testsupport::graphics_mode();
    uint8_t put[48], got[48];
    for (int i = 0; i < 48; ++i) put[i] = uint8_t((i * 7) % 16);
    // Plane 0 there holds what an earlier program left (a marker here); it stays.
    pc::outport(0x3C4, 0x0102);  // map mask: plane 0
    pc::vga_write(0xFFD0 + 5, 0xEE);
    pc::outport(0x3C4, 0x0F02);
    put_demo_palette(put);
    get_demo_palette(got);
    EXPECT_EQ(std::memcmp(put, got, 48), 0);
    // In plane 3 at FFD0h, behind the second page's picture; plane 0 there is the pixel editor's.
    EXPECT_EQ(pc::vga_plane(3)[0xFFD0 + 5], put[5]);
    EXPECT_EQ(pc::vga_plane(0)[0xFFD0 + 5], 0xEE);
}

}  // namespace
