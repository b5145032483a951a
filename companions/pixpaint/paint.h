// PIXPAINT, the 16-colour pixel editor the data editors start for one picture rectangle of their
// screen: the picture at its real size (the preview, which is the picture itself) and
// magnified, six drawing tools, the palette's 16 colours, one level of undo.
//
// Coordinates are logical 640 x 200 (each logical row two physical rows); rows 200 and below lie
// in video memory behind the shown page and hold the work areas: the undo copy at (0, 200) and a
// temporary area at (320, 200), each the size of the picture.
#pragma once
#include <cstdint>

struct PaintState {
    int rect_x = 544, rect_y = 12, rect_w = 64, rect_h = 32;  // the caller's rectangle
    int preview_x = 0, preview_y = 0;  // where the picture stands at its real size
    int zoom = 0;                      // magnification 2 << zoom: 2, 4, 8 or 16
    int scroll_x = 0, scroll_y = 0;    // first picture column and row in the view
    int view_x0 = 0, view_y0 = 0, view_x1 = 0, view_y1 = 0;  // the magnified picture on screen
    int colour = 15;                   // drawing colour
    int tool = 0;                      // current tool button
    int framed_tool = 0;               // tool button framed in colour 5
    bool frame_shown = false;          // the XOR frame around the viewed part of the preview
    int palette[16][3] = {};           // red, green, blue 0..15, in the mailbox's order
};
extern PaintState PAINT;

// Sizes the callers keep to: the preview must fit the right panel and the work areas the
// memory behind the page.
constexpr int PAINT_MAX_W = 304, PAINT_MAX_H = 142;

// Work areas behind the shown page.
constexpr int UNDO_X = 0, UNDO_Y = 200, TEMP_X = 320, TEMP_Y = 200;

// The view area of the left panel.
constexpr int VIEW_X = 16, VIEW_Y = 32, VIEW_W = 256, VIEW_H = 144;

// The rectangle and the preview place that follows from it; the scroll back to the top left.
void paint_set_rect(int x, int y, int w, int h);
inline int paint_z() { return 2 << PAINT.zoom; }

// A screen point as a picture pixel: a point of the left panel through the magnified view
// (outside the view it lands outside the shown part, or the picture), a point of the right panel
// as it stands. Picture pixels are the preview's screen coordinates.
void screen_to_picture(int x, int y, int& px, int& py);
bool in_picture(int px, int py);
bool in_view(int x, int y);     // a screen point on the magnified picture
bool in_preview(int x, int y);  // a screen point on the preview

// The picture-pixel primitive: the pixel in the preview (when inside the picture) and its
// z x z block in the view (when inside the shown part), mode 0 replace, 1 XOR.
void picture_pixel(int px, int py, int colour, int mode);
// A line between two picture pixels through the primitive, clipped to the picture.
void picture_line(int x0, int y0, int x1, int y1, int colour, int mode);
int picture_colour(int px, int py);

// Colours of n pixels of logical row y from pixel x on (the even physical row), and the same
// written to physical rows row .. row + rows - 1, the pixels around them kept; both in bulk.
void read_colours(int y, int x, int n, uint8_t* out);
void write_colours(int row, int rows, int x, int n, const uint8_t* colours);

void redraw_view();
void toggle_frame();  // draws or erases the preview frame (XOR), flipping frame_shown
// Erases the frame for a change of the picture or the view; restore_frame draws it again.
bool erase_frame();
void restore_frame(bool was_shown);

void picture_to_undo();
void swap_undo();

// Flood fill of the 4-connected area of the colour at (x, y) within the bounds (inclusive,
// logical coordinates of the drawn page), in bulk and with an explicit span stack, so any
// area of one colour, the whole 640 x 400 of video memory included, is filled completely.
void flood_fill(int x, int y, int colour, int left, int top, int right, int bottom);

// Hiding the tool: the cursor, then the tool's drawing; showing it: the reverse.
void hide_tool();
void show_tool();

// The screen: layout, buttons, colour cells and gauges, zoom and scroll.
void draw_layout();
void frame_shape(int x, int y, int w, int h, int colour, int mode);
void frame_tool_button(int t);
void select_colour(int i);
void draw_gauge(int component);
void set_zoom(int k);
void slider_operation(int px, int py);
void scroll_operation(int px, int py);
void send_palette();  // all 16 colours to the DAC

// The program: the command line checked, the screen taken over, the editing loop, the result
// left in video memory. Its exit code.
int pixpaint_main(int argc, char** argv);

// The 1-bit pictures (set bits colour 15, clear bits colour 7 over white) and the cursor.
struct PlanePicture {
    int x, y, w, h;  // logical place; w a multiple of 8, x on a byte boundary
    const uint8_t* bits;
};
const PlanePicture& zoom_bar_picture();
const PlanePicture& control_panel_picture();
const PlanePicture& arrow_picture(int arrow);  // order of the scroll arrow table
const uint8_t* cursor_picture();               // 144 bytes for ZKMOUSE::image
void put_plane_picture(const PlanePicture& p);

// Scroll arrows: place of the 16 x 8 button and the step in picture pixels.
struct ScrollArrow {
    int x, y, dx, dy;
};
constexpr int SCROLL_ARROWS = 8;
extern const ScrollArrow SCROLL_ARROW[SCROLL_ARROWS];
