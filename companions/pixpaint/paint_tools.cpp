// The drawing tools.
#include "companions/pixpaint/paint_tools.h"

#include <utility>

#include "companions/pixpaint/paint.h"
#include "lib/mouse.h"
#include "lib/screen_area.h"
#include "platform/cpu.h"

ToolState TOOL_STATE;

PenTool PEN_TOOL;
LineTool LINE_TOOL;
BoxTool BOX_TOOL;
FilledBoxTool FILLED_BOX_TOOL;
FillTool FILL_TOOL;
BlockCopyTool BLOCK_COPY_TOOL;

PaintTool* const TOOL_TABLE[8] = {&PEN_TOOL, &LINE_TOOL, &BOX_TOOL, &FILLED_BOX_TOOL,
                                  &FILL_TOOL, &BLOCK_COPY_TOOL, nullptr, nullptr};

namespace {

int g_motion_x = -1, g_motion_y = -1;  // the pointer at the last motion step

void read_pointer(int& x, int& y) {
    pc::InterruptGuard guard;
    x = MOUSE::_x;
    y = MOUSE::_y;
}

// The box outline between two corners in any order: top, right, bottom, left.
void box_outline(int x0, int y0, int x1, int y1, int colour, int mode) {
    picture_line(x0, y0, x1, y0, colour, mode);
    picture_line(x1, y0, x1, y1, colour, mode);
    picture_line(x1, y1, x0, y1, colour, mode);
    picture_line(x0, y1, x0, y0, colour, mode);
}

// The end of a shape at screen point (x, y), in picture pixels.
std::pair<int, int> end_point(int x, int y) {
    int px, py;
    screen_to_picture(x, y, px, py);
    return {px, py};
}

void full_mouse_area() { MOUSE::area(0, 0, 639, 199); }

}  // namespace

PaintTool* current_tool() {
    PaintTool* t = PAINT.tool >= 0 && PAINT.tool < 8 ? TOOL_TABLE[PAINT.tool] : nullptr;
    return t ? t : &PEN_TOOL;
}

void tool_motion(int x, int y) {
    if (x == g_motion_x && y == g_motion_y && !TOOL_STATE.redraw) return;
    MOUSE::del();
    current_tool()->hide();
    current_tool()->show();
    MOUSE::put();
    g_motion_x = x;
    g_motion_y = y;
    TOOL_STATE.redraw = 0;
}

void forget_motion() { g_motion_x = g_motion_y = -1; }

// ---- pen --------------------------------------------------------------------------------------

// Positions are not joined: a fast stroke leaves single pixels.
void PenTool::click(int x, int y) {
    MOUSE::del();
    if (in_view(x, y) || x > 320) {
        auto [px, py] = end_point(x, y);
        picture_line(px, py, px, py, PAINT.colour, 0);
    }
    MOUSE::put();
}

void PenTool::drag(int x, int y) { click(x, y); }

// ---- line, box, filled box ----------------------------------------------------------------

void TwoPointTool::show() {
    if (TOOL_STATE.state != 1) return;
    read_pointer(TOOL_STATE.last_x, TOOL_STATE.last_y);
    draw(TOOL_STATE.last_x, TOOL_STATE.last_y, 15, 1);
}

// Drawing the band again at the same place takes it away; once away there is none to take.
void TwoPointTool::hide() {
    if (TOOL_STATE.state != 1 || TOOL_STATE.last_x == -1) return;
    draw(TOOL_STATE.last_x, TOOL_STATE.last_y, 15, 1);
    TOOL_STATE.last_x = -1;
}

void TwoPointTool::click(int x, int y) {
    if (TOOL_STATE.state == 0) {
        screen_to_picture(x, y, TOOL_STATE.anchor_x, TOOL_STATE.anchor_y);
        TOOL_STATE.last_x = -1;
        TOOL_STATE.redraw = 1;
        TOOL_STATE.state = 1;
        return;
    }
    hide_tool();
    const bool frame = erase_frame();
    picture_to_undo();
    draw(x, y, PAINT.colour, 0);
    restore_frame(frame);
    TOOL_STATE.state = 0;
    show_tool();
}

void TwoPointTool::cancel() { TOOL_STATE.state = 0; }
void TwoPointTool::drag(int x, int y) { tool_motion(x, y); }
void TwoPointTool::selected() { TOOL_STATE.state = 0; }
void TwoPointTool::deselected() { cancel(); }

void LineTool::draw(int x, int y, int colour, int mode) {
    auto [ex, ey] = end_point(x, y);
    picture_line(TOOL_STATE.anchor_x, TOOL_STATE.anchor_y, ex, ey, colour, mode);
}

void BoxTool::draw(int x, int y, int colour, int mode) {
    auto [ex, ey] = end_point(x, y);
    box_outline(TOOL_STATE.anchor_x, TOOL_STATE.anchor_y, ex, ey, colour, mode);
}

// The band is the outline; the shape itself a row of the picture at a time.
void FilledBoxTool::draw(int x, int y, int colour, int mode) {
    auto [ex, ey] = end_point(x, y);
    const int ax = TOOL_STATE.anchor_x, ay = TOOL_STATE.anchor_y;
    if (mode) {
        box_outline(ax, ay, ex, ey, colour, mode);
        return;
    }
    const int step = ey >= ay ? 1 : -1;
    for (int row = ay;; row += step) {
        picture_line(ax, row, ex, row, colour, 0);
        if (row == ey) break;
    }
}

// ---- fill ---------------------------------------------------------------------------------

void FillTool::click(int x, int y) {
    auto [px, py] = end_point(x, y);
    MOUSE::del();
    const bool frame = erase_frame();
    picture_to_undo();
    flood_fill(px, py, PAINT.colour, PAINT.preview_x, PAINT.preview_y,
               PAINT.preview_x + PAINT.rect_w - 1, PAINT.preview_y + PAINT.rect_h - 1);
    restore_frame(frame);
    redraw_view();
    MOUSE::put();
}

// ---- block copy ---------------------------------------------------------------------------

// The placed block's outline keeps the anchor's corner at the pointer, which is where the copy
// puts the anchor, whichever corner of the block it is.
void BlockCopyTool::show() {
    if (TOOL_STATE.state == 0) return;
    read_pointer(TOOL_STATE.last_x, TOOL_STATE.last_y);
    if (TOOL_STATE.state == 1) {
        draw(TOOL_STATE.last_x, TOOL_STATE.last_y, 15, 1);
        return;
    }
    const ToolState& s = TOOL_STATE;
    box_outline(s.anchor_x, s.anchor_y, s.corner_x, s.corner_y, 15, 1);
    box_outline(s.last_x, s.last_y, s.last_x + s.corner_x - s.anchor_x,
                s.last_y + s.corner_y - s.anchor_y, 15, 1);
}

void BlockCopyTool::hide() {
    if (TOOL_STATE.state == 0 || TOOL_STATE.last_x == -1) return;
    const ToolState& s = TOOL_STATE;
    if (s.state == 1) {
        draw(s.last_x, s.last_y, 15, 1);
    } else {
        box_outline(s.anchor_x, s.anchor_y, s.corner_x, s.corner_y, 15, 1);
        box_outline(s.last_x, s.last_y, s.last_x + s.corner_x - s.anchor_x,
                    s.last_y + s.corner_y - s.anchor_y, 15, 1);
    }
    TOOL_STATE.last_x = -1;
}

void BlockCopyTool::click(int x, int y) {
    ToolState& s = TOOL_STATE;
    auto [px, py] = end_point(x, y);
    // Every point taken redraws at the next motion step, so the cursor, hidden here, comes back
    // even when the pointer stands where it was.
    s.redraw = 1;
    if (s.state == 0) {
        s.anchor_x = px;
        s.anchor_y = py;
        s.last_x = -1;
        s.state = 1;
        return;
    }
    if (s.state == 1) {
        s.corner_x = px;
        s.corner_y = py;
        hide_tool();
        s.state = 2;
        // The block is placed in the preview.
        MOUSE::area(304, 0, 639, 199);
        MOUSE::setxy(s.anchor_x, s.anchor_y);
        return;
    }
    hide_tool();
    const bool frame = erase_frame();
    picture_to_undo();
    int sx = s.anchor_x, sy = s.anchor_y, ex = s.corner_x, ey = s.corner_y;
    int qx = px, qy = py;
    if (sx > ex) {
        qx -= sx - ex;
        std::swap(sx, ex);
    }
    if (sy > ey) {
        qy -= sy - ey;
        std::swap(sy, ey);
    }
    int bw = ex - sx + 1, bh = ey - sy + 1;
    const int left = PAINT.preview_x, top = PAINT.preview_y;
    const int right = left + PAINT.rect_w - 1, bottom = top + PAINT.rect_h - 1;
    if (qx < left) {
        sx += left - qx;
        bw -= left - qx;
        qx = left;
    }
    if (qy < top) {
        sy += top - qy;
        bh -= top - qy;
        qy = top;
    }
    if (qx + bw - 1 > right) bw = right - qx + 1;
    if (qy + bh - 1 > bottom) bh = bottom - qy + 1;
    // Through the temporary area, so a target that overlaps its source gets the source as it was.
    if (bw > 0 && bh > 0) {
        GRPCOPY(sx, sy, bw, bh, TEMP_X, TEMP_Y);
        GRPCOPY(TEMP_X, TEMP_Y, bw, bh, qx, qy);
    }
    redraw_view();
    restore_frame(frame);
    MOUSE::setxy(px, py);
    s.state = 0;
    full_mouse_area();
}

void BlockCopyTool::cancel() {
    TOOL_STATE.state = 0;
    full_mouse_area();
}
