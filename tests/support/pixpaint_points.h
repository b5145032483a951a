// Places on PIXPAINT's screen (logical 640 x 200), for scripts that drive the pixel editor.
#pragma once

namespace testsupport::pixpaint {

struct Point {
    int x, y;
};
inline Point tool_button(int t) { return {500 + 32 * (t % 4) + 16, 155 + 16 * (t / 4) + 8}; }
inline Point colour_cell(int i) { return {350 + 16 * (i % 4) + 8, 155 + 8 * (i / 4) + 4}; }
inline Point zoom_button(int k) { return {174 + 32 * k + 16, 9}; }
// A picture pixel of a w x h picture in the preview.
inline Point preview(int w, int h, int i, int j) { return {(304 - w) / 2 + 336 + i, (142 - h) / 2 + 2 + j}; }

// The tools' buttons.
enum { PEN = 0, LINE = 1, BOX = 2, FILLED_BOX = 3, FILL = 4, BLOCK_COPY = 5, UNDO = 6, EXIT = 7 };

}  // namespace testsupport::pixpaint
