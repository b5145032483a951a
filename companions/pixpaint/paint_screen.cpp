// The pixel editor's screen: the picture-pixel primitive over preview and view, the magnified
// view, the preview frame, undo, the flood fill, and the panels with their buttons.
#include <algorithm>
#include <utility>
#include <vector>

#include "companions/pixpaint/paint.h"
#include "companions/pixpaint/paint_tools.h"
#include "dungeon/world/menus.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/screen_area.h"
#include "platform/cpu.h"
#include "platform/ports.h"

PaintState PAINT;

namespace {

constexpr int kRowBytes = 80;

inline void gc(uint8_t index, uint8_t value) { pc::outport(0x3CE, uint16_t(index | value << 8)); }
inline void map_mask(uint8_t planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }
inline uint16_t offset(int row, int xb) { return uint16_t(unsigned(row) * kRowBytes + unsigned(xb)); }

// Floor division: a point left of or above the view lands left of or above the shown part, not
// on its first column or row.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The part of the picture the view shows: its size in picture pixels.
int shown_w() { return std::min(PAINT.rect_w, VIEW_W / paint_z()); }
int shown_h() { return std::min(PAINT.rect_h, VIEW_H / paint_z()); }

int cell_x(int i) { return 350 + 16 * (i % 4); }
int cell_y(int i) { return 155 + 8 * (i / 4); }
int tool_x(int t) { return 500 + 32 * (t % 4); }
int tool_y(int t) { return 155 + 16 * (t / 4); }
int zoom_x(int k) { return 174 + 32 * k; }
int slider_x(int component) { return 432 + 18 * component; }

}  // namespace

const ScrollArrow SCROLL_ARROW[SCROLL_ARROWS] = {
    {272, 32, 0, -8},  {272, 40, 0, -1},  {272, 168, 0, 8},  {272, 160, 0, 1},
    {16, 176, -16, 0}, {32, 176, -1, 0},  {256, 176, 16, 0}, {240, 176, 1, 0},
};

void paint_set_rect(int x, int y, int w, int h) {
    PAINT.rect_x = x;
    PAINT.rect_y = y;
    PAINT.rect_w = w;
    PAINT.rect_h = h;
    PAINT.preview_x = (304 - w) / 2 + 336;
    PAINT.preview_y = (142 - h) / 2 + 2;
    PAINT.scroll_x = PAINT.scroll_y = 0;
}

void screen_to_picture(int x, int y, int& px, int& py) {
    if (point_in_rect(x, y, 0, 0, 303, 199)) {
        const int z = paint_z();
        px = PAINT.preview_x + PAINT.scroll_x + floor_div(x - PAINT.view_x0, z);
        py = PAINT.preview_y + PAINT.scroll_y + floor_div(y - PAINT.view_y0, z);
    } else {
        px = x;
        py = y;
    }
}

bool in_picture(int px, int py) {
    return point_in_rect(px, py, PAINT.preview_x, PAINT.preview_y, PAINT.preview_x + PAINT.rect_w - 1,
                         PAINT.preview_y + PAINT.rect_h - 1) != 0;
}

bool in_view(int x, int y) {
    return point_in_rect(x, y, PAINT.view_x0, PAINT.view_y0, PAINT.view_x1, PAINT.view_y1) != 0;
}

bool in_preview(int x, int y) { return in_picture(x, y); }

void picture_pixel(int px, int py, int colour, int mode) {
    if (!in_picture(px, py)) return;
    XLINE(px, py, 0, colour, mode);
    const int i = px - PAINT.preview_x - PAINT.scroll_x, j = py - PAINT.preview_y - PAINT.scroll_y;
    if (i < 0 || j < 0 || i >= shown_w() || j >= shown_h()) return;
    const int z = paint_z();
    BOXFILL(PAINT.view_x0 + i * z, PAINT.view_y0 + j * z, z - 1, z - 1, colour, mode);
}

void picture_line(int x0, int y0, int x1, int y1, int colour, int mode) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const int ax = abs(dx), ay = abs(dy);
    int x = x0, y = y0;
    if (ax >= ay) {
        int err = ax / 2;
        for (int n = 0; n <= ax; ++n, x += sx) {
            picture_pixel(x, y, colour, mode);
            err += ay;
            if (err >= ax) {
                err -= ax;
                y += sy;
            }
        }
    } else {
        int err = ay / 2;
        for (int n = 0; n <= ay; ++n, y += sy) {
            picture_pixel(x, y, colour, mode);
            err += ax;
            if (err >= ay) {
                err -= ay;
                x += sx;
            }
        }
    }
}

void read_colours(int y, int x, int n, uint8_t* out) {
    if (n <= 0) return;
    const int b0 = x >> 3, nb = ((x + n - 1) >> 3) - b0 + 1;
    uint8_t planes[4][kRowBytes + 1];
    {
        pc::InterruptGuard guard;
        for (int p = 0; p < 4; ++p) {
            gc(4, uint8_t(p));
            vram::read_span(offset(2 * y, b0), planes[p], unsigned(nb));
        }
        gc(4, 0);
    }
    for (int i = 0; i < n; ++i) {
        const int bit = x + i - (b0 << 3);
        const int byte = bit >> 3, shift = 7 - (bit & 7);
        int c = 0;
        for (int p = 0; p < 4; ++p) c |= (planes[p][byte] >> shift & 1) << p;
        out[i] = uint8_t(c);
    }
}

void write_colours(int row, int rows, int x, int n, const uint8_t* colours) {
    if (n <= 0 || rows <= 0) return;
    const int b0 = x >> 3, b1 = (x + n - 1) >> 3, nb = b1 - b0 + 1;
    uint8_t planes[4][kRowBytes + 1] = {};
    for (int i = 0; i < n; ++i) {
        const int bit = x + i - (b0 << 3);
        const uint8_t mask = uint8_t(0x80 >> (bit & 7));
        for (int p = 0; p < 4; ++p)
            if (colours[i] >> p & 1) planes[p][bit >> 3] |= mask;
    }
    uint8_t first = uint8_t(0xFF >> (x & 7)), last = uint8_t(0xFF << (7 - ((x + n - 1) & 7)));
    if (nb == 1) first &= last;
    pc::InterruptGuard guard;
    vram::default_state();
    // A run of whole bytes is one span a row. Otherwise the edge bytes go under their masks (the
    // read loads the latches that keep the pixels beside the run) and the bytes between them
    // in one span.
    const bool whole = first == 0xFF && last == 0xFF;
    for (int p = 0; p < 4; ++p) {
        map_mask(uint8_t(1 << p));
        for (int r = row; r < row + rows; ++r) {
            if (whole) {
                vram::write_span(offset(r, b0), planes[p], unsigned(nb));
                continue;
            }
            gc(8, first);
            vram::rmw(offset(r, b0), planes[p][0]);
            if (nb > 2) {
                gc(8, 0xFF);
                vram::write_span(offset(r, b0 + 1), planes[p] + 1, unsigned(nb - 2));
            }
            if (nb > 1) {
                gc(8, last);
                vram::rmw(offset(r, b1), planes[p][nb - 1]);
            }
        }
    }
    map_mask(0x0F);
    vram::default_state();
}

int picture_colour(int px, int py) {
    uint8_t c = 0;
    read_colours(py, px, 1, &c);
    return c;
}

void redraw_view() {
    const int z = paint_z(), cw = VIEW_W / z, ch = VIEW_H / z;
    int mx = 0, my = 0, drawn_w = VIEW_W, drawn_h = VIEW_H;
    if (PAINT.rect_w < cw) {
        PAINT.scroll_x = 0;
        mx = z * (cw - PAINT.rect_w) / 2;
        drawn_w = PAINT.rect_w * z;
    } else {
        PAINT.scroll_x = std::min(PAINT.scroll_x, PAINT.rect_w - cw);
    }
    if (PAINT.rect_h < ch) {
        PAINT.scroll_y = 0;
        my = z * (ch - PAINT.rect_h) / 2;
        drawn_h = PAINT.rect_h * z;
    } else {
        PAINT.scroll_y = std::min(PAINT.scroll_y, PAINT.rect_h - ch);
    }
    PAINT.view_x0 = mx + VIEW_X;
    PAINT.view_x1 = PAINT.view_x0 + drawn_w - 1;
    PAINT.view_y0 = my + VIEW_Y;
    PAINT.view_y1 = PAINT.view_y0 + drawn_h - 1;
    // Each picture row becomes z logical rows of z-pixel blocks, written as whole rows.
    const int cols = drawn_w / z, rows = drawn_h / z;
    uint8_t src[PAINT_MAX_W], wide[VIEW_W];
    for (int j = 0; j < rows; ++j) {
        read_colours(PAINT.preview_y + PAINT.scroll_y + j, PAINT.preview_x + PAINT.scroll_x, cols, src);
        for (int i = 0; i < drawn_w; ++i) wide[i] = src[i / z];
        write_colours(2 * (PAINT.view_y0 + j * z), 2 * z, PAINT.view_x0, drawn_w, wide);
    }
}

void frame_shape(int x, int y, int w, int h, int colour, int mode) {
    BOX(x, y, w - 1, h - 1, colour, mode);
    YLINE(x + 1, y, h - 1, colour, mode);
    YLINE(x + w - 2, y, h - 1, colour, mode);
}

void toggle_frame() {
    const int c0 = PAINT.preview_x + PAINT.scroll_x, r0 = PAINT.preview_y + PAINT.scroll_y;
    const int c1 = c0 + shown_w() - 1, r1 = r0 + shown_h() - 1;
    frame_shape(c0 - 2, r0 - 1, c1 - c0 + 5, r1 - r0 + 3, 15, 1);
    PAINT.frame_shown = !PAINT.frame_shown;
}

bool erase_frame() {
    const bool was = PAINT.frame_shown;
    if (was) toggle_frame();
    return was;
}

void restore_frame(bool was_shown) {
    if (was_shown && !PAINT.frame_shown) toggle_frame();
}

void picture_to_undo() {
    GRPCOPY(PAINT.preview_x, PAINT.preview_y, PAINT.rect_w, PAINT.rect_h, UNDO_X, UNDO_Y);
}

void swap_undo() {
    const int w = PAINT.rect_w, h = PAINT.rect_h;
    GRPCOPY(PAINT.preview_x, PAINT.preview_y, w, h, TEMP_X, TEMP_Y);
    GRPCOPY(UNDO_X, UNDO_Y, w, h, PAINT.preview_x, PAINT.preview_y);
    GRPCOPY(TEMP_X, TEMP_Y, w, h, UNDO_X, UNDO_Y);
}

void flood_fill(int x, int y, int colour, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, 639);
    bottom = std::min(bottom, 399);
    if (left > right || top > bottom || x < left || x > right || y < top || y > bottom) return;
    const int w = right - left + 1, h = bottom - top + 1;
    std::vector<uint8_t> area(size_t(w) * size_t(h));
    for (int r = 0; r < h; ++r) read_colours(top + r, left, w, &area[size_t(r) * size_t(w)]);
    auto at = [&](int cx, int cy) -> uint8_t& { return area[size_t(cy) * size_t(w) + size_t(cx)]; };
    const uint8_t target = at(x - left, y - top);
    if (target == uint8_t(colour & 15)) return;
    // Seeds on a stack of our own: each pops a span of the target colour, fills it and pushes
    // the start of every target run in the rows above and below. Its size has no bound but
    // the area's, so a whole screen of one colour fills to its end.
    std::vector<int> dirty_l(size_t(h), w), dirty_r(size_t(h), -1);
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(x - left, y - top);
    auto push_runs = [&](int x0, int x1, int cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            if (at(cx, cy) != target) continue;
            seeds.emplace_back(cx, cy);
            while (cx <= x1 && at(cx, cy) == target) ++cx;
        }
    };
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (at(sx, sy) != target) continue;
        int l = sx, r = sx;
        while (l > 0 && at(l - 1, sy) == target) --l;
        while (r < w - 1 && at(r + 1, sy) == target) ++r;
        for (int cx = l; cx <= r; ++cx) at(cx, sy) = uint8_t(colour & 15);
        dirty_l[size_t(sy)] = std::min(dirty_l[size_t(sy)], l);
        dirty_r[size_t(sy)] = std::max(dirty_r[size_t(sy)], r);
        if (sy > 0) push_runs(l, r, sy - 1);
        if (sy < h - 1) push_runs(l, r, sy + 1);
    }
    for (int r = 0; r < h; ++r) {
        const int l = dirty_l[size_t(r)], n = dirty_r[size_t(r)] - l + 1;
        if (n > 0) write_colours(2 * (top + r), 2, left + l, n, &at(l, r));
    }
}

void hide_tool() {
    MOUSE::del();
    current_tool()->hide();
}

void show_tool() {
    current_tool()->show();
    MOUSE::put();
}

void send_palette() {
    for (int i = 0; i < 16; ++i)
        GRPPALET(i, PAINT.palette[i][0], PAINT.palette[i][1], PAINT.palette[i][2]);
}

void draw_layout() {
    BOXFILL(0, 0, 303, 199, 15, 0);
    BOXFILL(304, 0, 335, 199, 7, 0);
    BOXFILL(336, 144, 303, 47, 15, 0);
    BOXFILL(VIEW_X, VIEW_Y, VIEW_W - 1, VIEW_H - 1, 0, 0);
    put_plane_picture(zoom_bar_picture());
    for (int a = 0; a < SCROLL_ARROWS; ++a) put_plane_picture(arrow_picture(a));
    put_plane_picture(control_panel_picture());
    for (int i = 0; i < 16; ++i) {
        frame_shape(cell_x(i), cell_y(i), 16, 8, 7, 0);
        BOXFILL(cell_x(i) + 2, cell_y(i) + 1, 11, 5, i, 0);
    }
    for (int t = 0; t < 8; ++t) frame_shape(tool_x(t), tool_y(t), 32, 16, 7, 0);
    for (int k = 0; k < 4; ++k) frame_shape(zoom_x(k), 1, 32, 16, 7, 0);
}

void frame_tool_button(int t) {
    frame_shape(tool_x(PAINT.framed_tool), tool_y(PAINT.framed_tool), 32, 16, 7, 0);
    frame_shape(tool_x(t), tool_y(t), 32, 16, 5, 0);
    PAINT.framed_tool = t;
}

void select_colour(int i) {
    frame_shape(cell_x(PAINT.colour), cell_y(PAINT.colour), 16, 8, 7, 0);
    frame_shape(cell_x(i), cell_y(i), 16, 8, 5, 0);
    PAINT.colour = i;
    for (int k = 0; k < 3; ++k) draw_gauge(k);
}

void draw_gauge(int component) {
    const int v = PAINT.palette[PAINT.colour][component];
    for (int j = 0; j <= 30; j += 2) XLINE(slider_x(component), 186 - j, 12, j <= 2 * v ? 15 : 7, 0);
}

void set_zoom(int k) {
    frame_shape(zoom_x(PAINT.zoom), 1, 32, 16, 7, 0);
    frame_shape(zoom_x(k), 1, 32, 16, 5, 0);
    BOXFILL(VIEW_X, VIEW_Y, VIEW_W - 1, VIEW_H - 1, 7, 0);
    const bool was = erase_frame();
    PAINT.zoom = k;
    redraw_view();
    restore_frame(was);
}

void slider_operation(int px, int py) {
    int component = -1;
    for (int k = 0; k < 3; ++k)
        if (point_in_rect(px, py, slider_x(k), 155, slider_x(k) + 13, 187)) component = k;
    if (component < 0) return;
    const int d = (py - 155) / 2;
    PAINT.palette[PAINT.colour][component] = d == 16 ? 0 : 15 - d;
    hide_tool();
    const int* c = PAINT.palette[PAINT.colour];
    GRPPALET(PAINT.colour, c[0], c[1], c[2]);
    draw_gauge(component);
    show_tool();
}

void scroll_operation(int px, int py) {
    const ScrollArrow* arrow = nullptr;
    for (const ScrollArrow& a : SCROLL_ARROW)
        if (point_in_rect(px, py, a.x, a.y, a.x + 15, a.y + 7)) arrow = &a;
    if (!arrow) return;
    const int z = paint_z();
    int sx = PAINT.scroll_x, sy = PAINT.scroll_y;
    // A step moves only when it stays inside the range; a fast step near the edge does nothing.
    if (arrow->dx) {
        const int limit = PAINT.rect_w - VIEW_W / z;
        sx += arrow->dx;
        if (limit < 0 || sx < 0 || sx > limit) return;
    } else {
        const int limit = PAINT.rect_h - VIEW_H / z;
        sy += arrow->dy;
        if (limit < 0 || sy < 0 || sy > limit) return;
    }
    hide_tool();
    BOXFILL(arrow->x, arrow->y, 15, 7, 15, 1);
    const bool was = erase_frame();
    PAINT.scroll_x = sx;
    PAINT.scroll_y = sy;
    restore_frame(was);
    redraw_view();
    current_tool()->view_changed();
    BOXFILL(arrow->x, arrow->y, 15, 7, 15, 1);
    show_tool();
}
