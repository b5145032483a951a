// The pixel editor's tools on a small canvas: each drawn through the tool objects as the editing
// loop calls them, the picture read back from the planes and held against pixels drawn by hand
// (a hex digit a pixel), the magnified view held against the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/pixpaint/paint.h"
#include "companions/pixpaint/paint_tools.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "tests/support/screen.h"

namespace {

using Canvas = std::vector<std::string>;

// Colour of the pixel at x, logical row y, from both its physical rows (-1 when they differ).
int pixel(int x, int y) {
    // -1 marks a logical row whose two physical rows disagree: row 12 is physical rows 24 and 25,
    // and painting just one of them must not pass for a drawn pixel. picture() turns it into '?',
    // which no expected canvas holds.
    const int top = testsupport::vga_pixel(x, 2 * y), bottom = testsupport::vga_pixel(x, 2 * y + 1);
    return top == bottom ? top : -1;
}

int digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

class PaintTools : public ::testing::Test {
protected:
    // The table tests call this again at the top of each case, so whatever a case leaves behind (a
    // band, the mouse window, the tool state) has to be reset here.
    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        BOXFILL(0, 0, 639, 399, 7, 0);
        MOUSE::pointer_f = 0;
        MOUSE::area(0, 0, 639, 199);
        PAINT = PaintState{};
        TOOL_STATE = ToolState{};
    }

    // The canvas as the picture, at zoom k; the undo copy taken as a tool change takes it.
    void start(const Canvas& c, int zoom = 0) {
        // The first row gives the width, so the rows of a canvas must be equally long and there
        // must be at least one. Where the picture lands is then read from PAINT through px() and
        // py().
        paint_set_rect(440, 12, int(c[0].size()), int(c.size()));
        for (int j = 0; j < int(c.size()); ++j)
            for (int i = 0; i < int(c[0].size()); ++i) PSET(px(i), py(j), digit(c[j][i]));
        PAINT.zoom = zoom;
        // The pixels were set in the preview directly, past the tools, so the magnified view has
        // to be drawn from them here. picture_to_undo() comes last, when the canvas is complete.
        redraw_view();
        picture_to_undo();
    }
    int px(int i) const { return PAINT.preview_x + i; }
    int py(int j) const { return PAINT.preview_y + j; }
    // Where picture pixel (i, j) is in the magnified view.
    int vx(int i) const { return PAINT.view_x0 + (i - PAINT.scroll_x) * paint_z(); }
    int vy(int j) const { return PAINT.view_y0 + (j - PAINT.scroll_y) * paint_z(); }

    Canvas picture(int x0, int y0) const {
        Canvas out;
        for (int j = 0; j < PAINT.rect_h; ++j) {
            std::string row;
            for (int i = 0; i < PAINT.rect_w; ++i) {
                const int c = pixel(x0 + i, y0 + j);
                row += c < 0 ? '?' : "0123456789ABCDEF"[c];
            }
            out.push_back(row);
        }
        return out;
    }
    Canvas picture() const { return picture(PAINT.preview_x, PAINT.preview_y); }
    Canvas undo_copy() const { return picture(UNDO_X, UNDO_Y); }

    // The ring of pixels around the picture keeps the grey around it.
    bool ring_untouched() const {
        const int x0 = PAINT.preview_x - 1, y0 = PAINT.preview_y - 1;
        // One past the picture on each side: a picture 5 wide from x = 440 covers 440 to 444, and
        // the ring runs down columns 439 and 445.
        const int x1 = x0 + PAINT.rect_w + 1, y1 = y0 + PAINT.rect_h + 1;
        for (int x = x0; x <= x1; ++x)
            if (pixel(x, y0) != 7 || pixel(x, y1) != 7) return false;
        for (int y = y0; y <= y1; ++y)
            if (pixel(x0, y) != 7 || pixel(x1, y) != 7) return false;
        return true;
    }

    // Every block of the view holds its picture pixel's colour, all its pixels.
    void expect_view_matches() const {
        const int z = paint_z();
        // Only picture pixels shown in the view are visited, from the scroll on: 48 view columns
        // at z = 2 are 24 picture pixels. Within a block b counts its z * z pixels, so for z = 4,
        // b = 6 is column 2 of row 1.
        for (int j = PAINT.scroll_y; j < PAINT.scroll_y + (PAINT.view_y1 - PAINT.view_y0 + 1) / z; ++j)
            for (int i = PAINT.scroll_x; i < PAINT.scroll_x + (PAINT.view_x1 - PAINT.view_x0 + 1) / z; ++i) {
                const int want = pixel(px(i), py(j));
                for (int b = 0; b < z * z; ++b)
                    if (pixel(vx(i) + b % z, vy(j) + b / z) != want) {
                        ADD_FAILURE() << "view block of pixel " << i << "," << j << " differs";
                        return;
                    }
            }
    }

    void select(int t) {
        // The old tool has to be told first, because current_tool() goes by PAINT.tool and answers
        // with the new one after the assignment.
        current_tool()->deselected();
        PAINT.tool = t;
        current_tool()->selected();
    }
    // A click on picture pixel (i, j): in the preview, or in the view when `in_view`.
    void click(int i, int j, bool in_view = false) {
        // In the view the click lands on the last column and the first row of the block, so a
        // mapping that rounds instead of cutting off would hit pixel i + 1.
        if (in_view)
            current_tool()->click(vx(i) + paint_z() - 1, vy(j));
        else
            current_tool()->click(px(i), py(j));
    }
};

const Canvas kBlank9 = {
    "000000000", "000000000", "000000000", "000000000", "000000000",
    "000000000", "000000000", "000000000", "000000000"};

TEST_F(PaintTools, PenSetsOnePixelPerClickInPreviewOrView) {
    start({"0000", "0000", "0000"}, 1);
    PAINT.colour = 12;
    select(0);
    click(0, 0);
    click(3, 2, true);
    PAINT.colour = 5;
    PEN_TOOL.drag(px(1), py(1));  // positions are not joined
    PEN_TOOL.drag(px(3), py(1));
    EXPECT_EQ(picture(), (Canvas{"C000", "0505", "000C"}));
    expect_view_matches();
    EXPECT_TRUE(ring_untouched());
}

TEST_F(PaintTools, LineInEveryOctantFromTheCentre) {
    // Lines start at the centre (4, 4). Where the exact line passes midway between two pixels, the
    // one further from the anchor is wanted: to (8, 2) the line is at y = 3.5 for x = 5 and the
    // pixel is (5, 3); to (8, 6) it is at 4.5 and the pixel is (5, 5). The last case ends on its
    // own anchor and sets one pixel.
    struct Case {
        int ex, ey;
        Canvas want;
    } cases[] = {
        {8, 2, {"000000000", "000000000", "000000011", "000001100", "000010000", "000000000", "000000000", "000000000", "000000000"}},
        {6, 0, {"000000100", "000000100", "000001000", "000001000", "000010000", "000000000", "000000000", "000000000", "000000000"}},
        {2, 0, {"001000000", "001000000", "000100000", "000100000", "000010000", "000000000", "000000000", "000000000", "000000000"}},
        {0, 2, {"000000000", "000000000", "110000000", "001100000", "000010000", "000000000", "000000000", "000000000", "000000000"}},
        {0, 6, {"000000000", "000000000", "000000000", "000000000", "000010000", "001100000", "110000000", "000000000", "000000000"}},
        {2, 8, {"000000000", "000000000", "000000000", "000000000", "000010000", "000100000", "000100000", "001000000", "001000000"}},
        {6, 8, {"000000000", "000000000", "000000000", "000000000", "000010000", "000001000", "000001000", "000000100", "000000100"}},
        {8, 6, {"000000000", "000000000", "000000000", "000000000", "000010000", "000001100", "000000011", "000000000", "000000000"}},
        {8, 4, {"000000000", "000000000", "000000000", "000000000", "000011111", "000000000", "000000000", "000000000", "000000000"}},
        {4, 0, {"000010000", "000010000", "000010000", "000010000", "000010000", "000000000", "000000000", "000000000", "000000000"}},
        {0, 8, {"000000000", "000000000", "000000000", "000000000", "000010000", "000100000", "001000000", "010000000", "100000000"}},
        {4, 4, {"000000000", "000000000", "000000000", "000000000", "000010000", "000000000", "000000000", "000000000", "000000000"}},
    };
    for (const Case& c : cases) {
        SetUp();
        start(kBlank9, 1);
        PAINT.colour = 1;
        select(1);
        click(4, 4, true);
        click(c.ex, c.ey);
        EXPECT_EQ(picture(), c.want) << "to " << c.ex << "," << c.ey;
        expect_view_matches();
        EXPECT_EQ(undo_copy(), kBlank9) << "the undo copy is the picture before the line";
    }
}

TEST_F(PaintTools, ShapesWithAnEndOutsideThePictureKeepToIt) {
    start({"00000", "00000", "00000"});
    PAINT.colour = 9;
    select(1);
    click(1, 1);
    // From (1, 1) towards (8, -2) the line rises 3 rows in 7 columns: at x = 2 and 3 it is at y =
    // 0.57 and 0.14, which round to rows 1 and 0. What lies past column 4 or above row 0 is cut
    // off; moving the end to the edge first would change the slope.
    LINE_TOOL.draw(px(8), py(-2), 9, 0);  // the band's end may lie anywhere
    select(3);
    click(3, 2);
    FILLED_BOX_TOOL.draw(px(7), py(9), 4, 0);
    EXPECT_EQ(picture(), (Canvas{"00099", "09900", "00044"}));
    EXPECT_TRUE(ring_untouched());
}

TEST_F(PaintTools, BoxAndFilledBoxFromAnyTwoOppositeCorners) {
    const Canvas box = {"000000", "0AAAA0", "0A00A0", "0AAAA0", "000000"};
    const Canvas filled = {"000000", "0AAAA0", "0AAAA0", "0AAAA0", "000000"};
    // All four orders name the same box, columns 1 to 4 and rows 1 to 3, so the anchor may be any
    // corner of it.
    struct Corners {
        int ax, ay, ex, ey;
    } corners[] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {4, 1, 1, 3}, {1, 3, 4, 1}};
    for (int tool : {2, 3})
        for (const Corners& c : corners) {
            SetUp();
            start({"000000", "000000", "000000", "000000", "000000"}, 2);
            PAINT.colour = 10;
            select(tool);
            click(c.ax, c.ay);
            click(c.ex, c.ey, true);
            EXPECT_EQ(picture(), tool == 2 ? box : filled) << tool << ": " << c.ax << "," << c.ay;
            expect_view_matches();
        }
    // A second click on the anchor: a one-pixel box.
    for (int tool : {2, 3}) {
        SetUp();
        start({"000", "000"});
        PAINT.colour = 3;
        select(tool);
        click(1, 0);
        click(1, 0);
        EXPECT_EQ(picture(), (Canvas{"030", "000"})) << tool;
    }
}

TEST_F(PaintTools, RubberBandsLeaveNothingBehind) {
    // Neighbouring pixels differ in colour, so a band that is put back shifted or in one plain
    // colour changes the canvas.
    const Canvas c = {"0123456", "789ABCD", "EF01234", "5678901"};
    for (int tool : {1, 2, 3, 5}) {
        SetUp();
        start(c, 1);
        select(tool);
        click(1, 1);
        for (auto [x, y] : {std::pair{px(5), py(3)}, {vx(0) + 1, vy(2) + 3}, {px(6), py(0)}, {100, 10}}) {
            MOUSE::setxy(x, y);
            tool_motion(x, y);
        }
        EXPECT_NE(picture(), c) << "a band is shown, tool " << tool;
        if (tool == 5) {  // the block chosen: its outline and the one under the pointer
            click(3, 2);
            MOUSE::setxy(px(4), py(1));  // off the source, whose outline the pointer's would cancel
            tool_motion(px(4), py(1));
            EXPECT_NE(picture(), c);
        }
        // The band counts as gone only if preview and view are both back. cancel() follows the
        // comparison, so it cannot be what tidied the picture.
        hide_tool();
        EXPECT_EQ(picture(), c) << "tool " << tool;
        expect_view_matches();
        current_tool()->cancel();
    }
}

TEST_F(PaintTools, FillKeepsToItsColourAroundAHoleAndAtTheEdges) {
    // The fill spreads sideways, up and down but not across corners: in the fourth case (4, 1) and
    // (3, 2) touch only diagonally, and (3, 2) stays 0. In the wall case it climbs column 0,
    // crosses to column 2, goes down and under the middle wall by row 3, up column 4 and down
    // column 6. Filling a region with the colour it already has must leave it as it is and still
    // end.
    struct Case {
        const char* what;
        int x, y, colour;
        Canvas before, after;
    } cases[] = {
        {"a ring with a hole", 0, 0, 6,
         {"000000", "022220", "020020", "022220", "000000"},
         {"666666", "622226", "620026", "622226", "666666"}},
        {"inside the ring", 2, 2, 6,
         {"000000", "022220", "020020", "022220", "000000"},
         {"000000", "022220", "026620", "022220", "000000"}},
        {"the ring itself", 1, 1, 9,
         {"000000", "022220", "020020", "022220", "000000"},
         {"000000", "099990", "090090", "099990", "000000"}},
        {"no way through a corner", 5, 0, 4,
         {"001000", "000100", "111011", "000100"},
         {"001444", "000144", "111011", "000100"}},
        {"from the edge round a wall", 0, 3, 11,
         {"0001000", "0101010", "0101010", "0100010"},
         {"BBB1BBB", "B1B1B1B", "B1B1B1B", "B1BBB1B"}},
        {"the whole picture", 3, 1, 15,
         {"8888", "8888"},
         {"FFFF", "FFFF"}},
        {"onto its own colour", 1, 1, 8,
         {"8880", "8808"},
         {"8880", "8808"}},
    };
    for (const Case& c : cases) {
        SetUp();
        start(c.before, 0);
        PAINT.colour = c.colour;
        select(4);
        click(c.x, c.y, true);
        EXPECT_EQ(picture(), c.after) << c.what;
        EXPECT_EQ(undo_copy(), c.before) << c.what << ": the undo copy is taken in any case";
        EXPECT_TRUE(ring_untouched()) << c.what;
        expect_view_matches();
    }
}

TEST_F(PaintTools, FillOfAWholePageOfOneColourEnds) {
    testsupport::graphics_mode();
    BOXFILL(0, 0, 639, 399, 2, 0);
    flood_fill(320, 300, 13, 0, 0, 639, 399);
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 399}, {639, 399}, {320, 200}})
        EXPECT_EQ(pixel(x, y), 13) << x << "," << y;
    // A one-pixel maze: every other row open, each wall with its gap at the other end.
    BOXFILL(0, 0, 639, 399, 0, 0);
    // Walls in rows 1, 5, 9 and so on are open at x = 0, those in rows 3, 7, 11 and so on at x =
    // 639, so from row 2 on the fill has to cross the full width of each open row. (639, 398) is
    // the far end of that path, and wall row 399 must keep its colour 5.
    for (int y = 1; y < 400; y += 2) XLINE(y % 4 == 1 ? 1 : 0, y, 638, 5, 0);
    flood_fill(0, 0, 14, 0, 0, 639, 399);
    EXPECT_EQ(pixel(639, 398), 14);
    EXPECT_EQ(pixel(320, 399), 5);
}

TEST_F(PaintTools, BlockCopyPlacesACopyOverItsOwnSource) {
    // The anchor moves to the placing point and the block keeps its position relative to it:
    // anchor (2, 1) placed at (3, 3) shifts the block by (1, 2). In the first case source and copy
    // overlap; copying row by row from the top in place would read the already written row 1 and
    // give 04120 instead of 04560 in row 2.
    struct Case {
        const char* what;
        int ax, ay, cx, cy, qx, qy;  // anchor, corner, placing point
        Canvas after;
    } cases[] = {
        {"one right and down", 0, 0, 2, 1, 1, 1,
         {"12300", "41230", "04560", "00000"}},
        {"anchor at the bottom right", 2, 1, 0, 0, 3, 3,
         {"12300", "45600", "01230", "04560"}},
        {"one left", 1, 0, 2, 1, 0, 0,
         {"23300", "56600", "00000", "00000"}},
        {"partly past the right and bottom", 0, 0, 2, 1, 3, 3,
         {"12300", "45600", "00000", "00012"}},
        {"left of the picture from a right anchor", 2, 0, 0, 1, 1, 2,
         {"12300", "45600", "23000", "56000"}},
    };
    for (const Case& c : cases) {
        SetUp();
        start({"12300", "45600", "00000", "00000"}, 1);
        select(5);
        click(c.ax, c.ay, true);
        click(c.cx, c.cy);
        EXPECT_EQ(MOUSE::x(), px(c.ax)) << "the pointer goes to the anchor";
        EXPECT_EQ(MOUSE::win_l, 304) << "the block is placed in the preview";
        click(c.qx, c.qy);
        EXPECT_EQ(picture(), c.after) << c.what;
        EXPECT_EQ(undo_copy(), (Canvas{"12300", "45600", "00000", "00000"})) << c.what;
        EXPECT_EQ(MOUSE::win_l, 0) << c.what;
        expect_view_matches();
        EXPECT_TRUE(ring_untouched()) << c.what;
    }
}

TEST_F(PaintTools, ARightClickWhileABlockIsPlacedCancelsIt) {
    start({"12", "34"});
    select(5);
    click(0, 0);
    click(1, 1);
    // hide_tool() comes before cancel() because the outline on the screen belongs to the state
    // that cancel() ends.
    hide_tool();
    current_tool()->cancel();
    show_tool();
    EXPECT_EQ(TOOL_STATE.state, 0);
    EXPECT_EQ(MOUSE::win_l, 0);
    EXPECT_EQ(MOUSE::win_r, 639);
    hide_tool();
    EXPECT_EQ(picture(), (Canvas{"12", "34"}));
}

TEST_F(PaintTools, UndoSwapsSoASecondUndoRedoes) {
    start({"111", "222"});
    PAINT.colour = 7;
    select(4);
    click(0, 0);
    EXPECT_EQ(picture(), (Canvas{"777", "222"}));
    // The swap leaves the filled picture in the undo area, so there is one step to go back and the
    // same call goes forward again.
    swap_undo();
    EXPECT_EQ(picture(), (Canvas{"111", "222"}));
    EXPECT_EQ(undo_copy(), (Canvas{"777", "222"}));
    swap_undo();
    EXPECT_EQ(picture(), (Canvas{"777", "222"}));
}

}  // namespace
