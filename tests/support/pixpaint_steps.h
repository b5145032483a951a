// Scripts that use PIXPAINT's screen (its own tests, and the editors that hand it a picture):
// the places of its tool buttons, colour cells, zoom buttons and preview, and script steps that
// give it the time its mouse needs between clicks.
#pragma once
#include <filesystem>

#include "tests/support/zke_run.h"

namespace testsupport {

// Places on PIXPAINT's screen, logical coordinates.
struct PaintPoint {
    int x, y;
};
inline PaintPoint tool_button(int t) { return {500 + 32 * (t % 4) + 16, 155 + 16 * (t / 4) + 8}; }
inline PaintPoint colour_cell(int i) { return {350 + 16 * (i % 4) + 8, 155 + 8 * (i / 4) + 4}; }
inline PaintPoint zoom_button(int k) { return {174 + 32 * k + 16, 9}; }
// A picture pixel of a w x h picture in the preview.
inline PaintPoint preview(int w, int h, int i, int j) { return {(304 - w) / 2 + 336 + i, (142 - h) / 2 + 2 + j}; }

// Tool numbers of tool_button: the pen, line, box, filled box, fill, block copy, undo, exit.
enum { PAINT_PEN, PAINT_LINE, PAINT_BOX, PAINT_FILLED_BOX, PAINT_FILL, PAINT_COPY, PAINT_UNDO, PAINT_EXIT };

struct PaintSteps : Script {
    PaintSteps() { text = "wait 100\n"; }
    PaintSteps& at(PaintPoint p) {
        move(p.x, p.y);
        return *this;
    }
    PaintSteps& pause(int ms) {
        wait(ms);
        return *this;
    }
    PaintSteps& tap(PaintPoint p) {
        click(p.x, p.y);
        return pause(60);
    }
    PaintSteps& snap(const std::filesystem::path& png) {
        pause(60).shot(png);
        return *this;
    }
    PaintSteps& hold(PaintPoint p, int ms) {
        at(p);
        text += "press left\nwait " + std::to_string(ms) + "\nrelease left\nwait 60\n";
        return *this;
    }
    PaintSteps& leave() { return tap(tool_button(PAINT_EXIT)).pause(400); }
};

}  // namespace testsupport
