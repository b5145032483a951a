// PIXPAINT's start, editing loop and exit.
#include <cstdio>
#include <string>
#include <vector>

#include "companions/pixpaint/paint.h"
#include "companions/pixpaint/paint_tools.h"
#include "dungeon/world/menus.h"
#include "dungeon/world/records.h"
#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/screen_area.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/vga.h"

namespace {

constexpr int kStartX = 526, kStartY = 150;  // the pointer's place at start

int ignore_break() { return 1; }

// A message about the command line or the palette file, in English as the kit's start-up
// failures are: the text screen shows no Hangul. On the text screen it goes through the DOS
// console. With the caller's graphics screen up, the console would draw its glyphs into
// the caller's picture, so it goes to the host's terminal only.
void tell(const std::string& text) {
    if (pc::int10_get_mode() <= 3) {
        std::fputs(text.c_str(), pc::dos_stdout());
    } else {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
}

// A decimal number of at most five digits, nothing else.
bool parse_number(const char* s, int& value) {
    value = 0;
    int digits = 0;
    for (; *s; ++s, ++digits) {
        if (*s < '0' || *s > '9' || digits == 5) return false;
        value = value * 10 + (*s - '0');
    }
    return digits > 0;
}

const char kUsage[] = "usage: PIXPAINT x y width height (a rectangle of the shown page), or PIXPAINT alone\r\n";

// The rectangle of the command line, checked: four numbers whose rectangle lies on the shown
// page and fits the preview and the work areas. False after the message.
bool take_rectangle(char** argv) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!parse_number(argv[i + 1], v[i])) {
            tell(std::string("PIXPAINT: a value of the rectangle is not a number: ") + "\"" + argv[i + 1] + "\"\r\n" + kUsage);
            return false;
        }
    }
    const int x = v[0], y = v[1], w = v[2], h = v[3];
    if (w < 1 || h < 1 || w > PAINT_MAX_W || h > PAINT_MAX_H || x + w > 640 || y + h > 200) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "%s%d %d %d %d\r\n(x + width <= 640, y + height <= 200, width 1..%d, height 1..%d)\r\n",
                      "PIXPAINT: the rectangle leaves the screen or is too large: ", x, y, w, h, PAINT_MAX_W,
                      PAINT_MAX_H);
        tell(line);
        return false;
    }
    paint_set_rect(x, y, w, h);
    return true;
}

// Set 0 of palet.dat in the current directory. False after the message.
bool read_palette_file() {
    std::vector<uint8_t> text;
    if (!read_whole_file("palet.dat", text)) {
        tell("PIXPAINT: palet.dat cannot be read.\r\nFile Not Found : palet.dat\r\n");
        return false;
    }
    PaletteTable table;
    std::string error;
    if (!table.decode(reinterpret_cast<const char*>(text.data()), text.size(), error, 16)) {
        tell("PIXPAINT: palet.dat is damaged.\r\n" + error + "\r\n");
        return false;
    }
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) PAINT.palette[i][k] = table.rgb[i][k];
    return true;
}

void read_pointer(int& x, int& y) {
    pc::InterruptGuard guard;
    x = MOUSE::_x;
    y = MOUSE::_y;
}

void start_screen(bool handed_over) {
    if (handed_over) {
        int mailbox[48];
        LOADPALET(mailbox);
        // Bytes that are no colour values take their low four bits, as the DAC would.
        for (int i = 0; i < 48; ++i) PAINT.palette[i / 3][i % 3] = mailbox[i] & 15;
    } else {
        pc::int10_set_mode(0x12);
        GRPMODE(0);
        BOXFILL(0, 0, 639, 399, 0, 0);
    }
    send_palette();
    GRPPAGE(0, 0);
    pc::dos_ctrlbrk(ignore_break);
    MOUSE::init();
    MOUSE::area(0, 0, 639, 199);
    MOUSE::off();
    MOUSE::setxy(kStartX, kStartY);
    MOUSE::sense(8, 8);
    ZKMOUSE::image(cursor_picture());

    const int w = PAINT.rect_w, h = PAINT.rect_h;
    GRPCOPY(PAINT.rect_x, PAINT.rect_y, w, h, UNDO_X, UNDO_Y);
    draw_layout();
    GRPCOPY(UNDO_X, UNDO_Y, w, h, PAINT.preview_x, PAINT.preview_y);
    for (int k = 0; k < 3; ++k) BOXFILL(432 + 18 * k, 155, 13, 33, 7, 0);
    PAINT.frame_shown = false;
    PAINT.framed_tool = 0;
    PAINT.tool = 0;
    PAINT.zoom = 0;
    select_colour(15);
    frame_tool_button(0);
    set_zoom(0);
    MOUSE::setxy(kStartX, kStartY);
    TOOL_STATE = ToolState{};
    forget_motion();
    current_tool()->selected();
    show_tool();
}

// A left press on a tool button: undo, another tool, or the end (false).
bool tool_button(int t) {
    hide_tool();
    if (t == 7) return false;
    if (t == 6) {
        frame_tool_button(6);
        const bool frame = erase_frame();
        swap_undo();
        restore_frame(frame);
        redraw_view();
        frame_tool_button(PAINT.tool);
    } else if (t != PAINT.tool) {
        current_tool()->deselected();
        frame_tool_button(t);
        PAINT.tool = t;
        current_tool()->selected();
        const bool frame = erase_frame();
        picture_to_undo();
        restore_frame(frame);
    }
    show_tool();
    return true;
}

// One left press at (cx, cy); false when it ends the program.
bool left_press(int cx, int cy) {
    if (point_in_rect(cx, cy, 336, 152, 633, 199)) {
        if (point_in_rect(cx, cy, 500, 155, 627, 186))
            return tool_button((cx - 500) / 32 + (cy - 155) / 16 * 4);
        if (point_in_rect(cx, cy, 350, 155, 413, 186)) {
            hide_tool();
            select_colour((cx - 350) / 16 + (cy - 155) / 8 * 4);
            show_tool();
        } else {
            slider_operation(cx, cy);
        }
    } else if (point_in_rect(cx, cy, 174, 2, 301, 17)) {
        hide_tool();
        set_zoom((cx - 174) / 32);
        current_tool()->view_changed();
        show_tool();
    } else if (in_view(cx, cy) || in_preview(cx, cy)) {
        current_tool()->click(cx, cy);
    }
    return true;
}

// A round of 20 ms that takes input and script commands while it waits.
void wait_round() {
    const uint64_t until = pc::now_us() + 20000;
    while (pc::now_us() < until) pc::idle();
}

void edit_loop() {
    for (;;) {
        int px, py;
        read_pointer(px, py);
        if ((px < 304) != PAINT.frame_shown) {
            hide_tool();
            toggle_frame();
            show_tool();
        }
        if (MOUSE::l_on()) {
            if (!left_press(MOUSE::x_l_on(), MOUSE::y_l_on())) return;
        } else if (MOUSE::r_on()) {
            hide_tool();
            current_tool()->cancel();
            show_tool();
        } else {
            read_pointer(px, py);
            if (MOUSE::l()) {
                slider_operation(px, py);
                scroll_operation(px, py);
                current_tool()->drag(px, py);
                // A tool whose drag draws nothing still has the cursor follow the pointer.
                if (MOUSE::pointer() && (MOUSE::xold != px || MOUSE::yold != py)) {
                    MOUSE::del();
                    MOUSE::put();
                }
            } else {
                tool_motion(px, py);
            }
        }
        wait_round();
    }
}

void finish() {
    frame_tool_button(7);
    pc::delay(200);
    erase_frame();
    picture_to_undo();
    BOXFILL(0, 0, 639, 199, 0, 0);
    GRPCOPY(UNDO_X, UNDO_Y, PAINT.rect_w, PAINT.rect_h, PAINT.rect_x, PAINT.rect_y);
    int mailbox[48];
    for (int i = 0; i < 48; ++i) mailbox[i] = PAINT.palette[i / 3][i % 3];
    SAVEPALET(mailbox);
    MOUSE::stop();
}

}  // namespace

int pixpaint_main(int argc, char** argv) {
    PAINT = PaintState{};
    const bool handed_over = argc == 5;
    if (handed_over) {
        if (!take_rectangle(argv)) return 1;
        // The picture comes from the caller's graphics screen; on a text screen there is none.
        if (pc::int10_get_mode() <= 3) {
            tell(std::string("PIXPAINT: there is no graphics screen to take the picture from.\r\n") + kUsage);
            return 1;
        }
    } else if (argc != 1) {
        tell(std::string("PIXPAINT: the rectangle is four numbers.\r\n") + kUsage);
        return 1;
    } else {
        paint_set_rect(544, 12, 64, 32);
        if (!read_palette_file()) return 1;
    }
    start_screen(handed_over);
    edit_loop();
    finish();
    return 0;
}
