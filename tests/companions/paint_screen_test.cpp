// The pixel editor's view, scroll arrows and colour sliders, driven as the editing loop drives
// them and read back from the planes and the DAC.
#include <gtest/gtest.h>

#include "companions/pixpaint/paint.h"
#include "companions/pixpaint/paint_tools.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "platform/ports.h"
#include "tests/support/screen.h"

namespace {

// The pixel at x, logical row y (its first physical row).
int pixel(int x, int y) { return testsupport::vga_pixel(x, 2 * y); }

class PaintScreen : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        MOUSE::pointer_f = 0;
        PAINT = PaintState{};
        TOOL_STATE = ToolState{};
    }
    void start(int w, int h, int zoom) {
        paint_set_rect(0, 0, w, h);
        draw_layout();
        PAINT.zoom = zoom;
        set_zoom(zoom);
    }
};

TEST_F(PaintScreen, TheViewCentresWhatIsNarrowerAndShowsAtMost256By144) {
    struct Case {
        int w, h, zoom;
        int x0, y0, x1, y1;
    } cases[] = {
        {24, 12, 0, 120, 92, 167, 115},   // 128 x 72 columns and rows: centred both ways
        {112, 42, 0, 32, 62, 255, 145},
        {224, 84, 0, 16, 32, 271, 175},   // wider than 128 and taller than 72: the whole view
        {224, 84, 3, 16, 32, 271, 175},   // 16 x 9 picture pixels
        {304, 142, 1, 16, 32, 271, 175},
        {24, 12, 3, 16, 32, 271, 175},    // 16 x 9 again, a part of the picture
        {9, 3, 3, 72, 80, 215, 127},
    };
    for (const Case& c : cases) {
        SetUp();
        start(c.w, c.h, c.zoom);
        EXPECT_EQ(PAINT.view_x0, c.x0) << c.w << "x" << c.h << " at zoom " << c.zoom;
        EXPECT_EQ(PAINT.view_y0, c.y0) << c.w << "x" << c.h << " at zoom " << c.zoom;
        EXPECT_EQ(PAINT.view_x1, c.x1) << c.w << "x" << c.h << " at zoom " << c.zoom;
        EXPECT_EQ(PAINT.view_y1, c.y1) << c.w << "x" << c.h << " at zoom " << c.zoom;
        // Grey where the picture does not reach.
        if (c.x0 > 16) {
            EXPECT_EQ(pixel(c.x0 - 1, c.y0), 7);
        }
        if (c.y1 < 175) {
            EXPECT_EQ(pixel(c.x0, c.y1 + 1), 7);
        }
    }
}

TEST_F(PaintScreen, ScrollStepsStopAtTheEdgesAndFastOnesBeforeThem) {
    // 224 x 84 at zoom 16: scroll x 0..208, y 0..75.
    struct Case {
        int arrow, sx, sy;  // arrow of the table, the scroll before
        int want_x, want_y;
    } cases[] = {
        {6, 0, 0, 16, 0},     {6, 192, 0, 208, 0},  {6, 200, 0, 200, 0},  {7, 200, 0, 201, 0},
        {7, 208, 0, 208, 0},  {4, 10, 5, 10, 5},    {5, 10, 5, 9, 5},     {4, 16, 5, 0, 5},
        {0, 10, 5, 10, 5},    {1, 10, 5, 10, 4},    {2, 10, 70, 10, 70},  {3, 10, 74, 10, 75},
        {2, 10, 67, 10, 75},  {3, 10, 75, 10, 75},  {1, 10, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        start(224, 84, 3);
        PAINT.scroll_x = c.sx;
        PAINT.scroll_y = c.sy;
        redraw_view();
        scroll_operation(SCROLL_ARROW[c.arrow].x + 3, SCROLL_ARROW[c.arrow].y + 2);
        EXPECT_EQ(PAINT.scroll_x, c.want_x) << "arrow " << c.arrow << " from " << c.sx << "," << c.sy;
        EXPECT_EQ(PAINT.scroll_y, c.want_y) << "arrow " << c.arrow << " from " << c.sx << "," << c.sy;
        EXPECT_EQ(pixel(SCROLL_ARROW[c.arrow].x, SCROLL_ARROW[c.arrow].y), 7)
            << "the arrow is inverted back";
    }
    // A picture narrower than the view does not scroll across.
    SetUp();
    start(24, 12, 0);
    scroll_operation(SCROLL_ARROW[7].x, SCROLL_ARROW[7].y);
    EXPECT_EQ(PAINT.scroll_x, 0);
}

TEST_F(PaintScreen, SlidersSetTheColourAndItsGauge) {
    struct Case {
        int x, y;       // where the slider is pressed
        int component;  // -1: no slider there
        int value;
    } cases[] = {
        {432, 155, 0, 15}, {445, 156, 0, 15}, {450, 157, 1, 14}, {468, 171, 2, 7},
        {481, 185, 2, 0},  {432, 186, 0, 0},  {463, 187, 1, 0},  {446, 170, -1, 0},
        {432, 188, -1, 0}, {482, 170, -1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        start(24, 12, 0);
        for (int k = 0; k < 3; ++k) BOXFILL(432 + 18 * k, 155, 13, 33, 7, 0);
        PAINT.palette[6][0] = 3, PAINT.palette[6][1] = 4, PAINT.palette[6][2] = 5;
        GRPPALET(6, 3, 4, 5);
        select_colour(6);
        slider_operation(c.x, c.y);
        int want[3] = {3, 4, 5};
        if (c.component >= 0) want[c.component] = c.value;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(PAINT.palette[6][k], want[k]) << c.x << "," << c.y << " component " << k;
            int lit = 0;
            for (int row = 186; row >= 156; row -= 2) lit += pixel(432 + 18 * k, row) == 15;
            EXPECT_EQ(lit, want[k] + 1) << c.x << "," << c.y << ": lit lines of gauge " << k;
        }
        pc::outportb(0x3C7, 6);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pc::inportb(0x3C9), want[k] * 4) << "DAC " << k;
    }
}

}  // namespace
