// The graphics screen for tests that draw: the mode is changed once in a process (the machine
// keeps it), and every test starts on display page 0; and what the screen shows, read back.
#pragma once
#include <cstdint>
#include <string>

#include "lib/grp.h"
#include "lib/text.h"
#include "platform/vga.h"

namespace testsupport {

inline void graphics_mode() {
    static bool mode_set = false;
    if (!mode_set) {
        CHANGEMODE();
        mode_set = true;
    }
    GRPMODE(0);
}

// The mode changed and page 0 set once in a process, for tests that leave the page to each case.
inline void graphics_mode_once() {
    static bool mode_set = false;
    if (!mode_set) {
        CHANGEMODE();
        GRPMODE(0);
        mode_set = true;
    }
}

// The colour of the pixel at x on physical row `row` of video memory from offset `start`
// (8000h: the second page), from the four planes; the offset wraps in the 64 KB of a plane.
inline int vga_pixel(int x, int row, unsigned start = 0) {
    const unsigned off = (start + unsigned(row * 80 + x / 8)) & 0xFFFF;
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (pc::vga_plane(p)[off] & (0x80 >> (x & 7))) c |= 1 << p;
    return c;
}

// The text console's shadow: the characters of n cells from (col, row), and a cell's colour
// (0-based columns and rows).
inline std::string shadow_text(int col, int row, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(YUL_SCR_BUF[(row * TEXT_COLUMNS + col + i) * 4]);
    return s;
}
inline uint8_t shadow_colour(int col, int row) { return YUL_SCR_BUF[(row * TEXT_COLUMNS + col) * 4 + 3]; }

}  // namespace testsupport
