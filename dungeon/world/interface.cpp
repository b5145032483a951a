#include "dungeon/world/interface.h"

#include "dungeon/world/palette_state.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "editors/formats/common_dat.h"

uint8_t tool_button_states[20];

namespace {

struct ButtonPlace {
    uint16_t picture;  // offset in the button pictures
    int width;         // pixels
    int x, row;
};

ButtonPlace button_place(int n) {
    if (n < 12) return {uint16_t(n * 256), 32, 432 + 32 * (n % 6), 96 + 16 * (n / 6)};
    if (n == 12) return {3072, 192, 432, 128};
    if (n == 13) return {4608, 192, 432, 176};
    return {uint16_t(n * 512 - 1024), 64, 432 + 64 * ((n - 14) % 3), 144 + 16 * ((n - 14) / 3)};
}

}  // namespace

void draw_tool_button(int n, int pressed, int greyed) {
    if (n < 0 || n >= 20) return;
    const ButtonPlace b = button_place(n);
    const int cols = b.width / 8;
    uint8_t pic[16][24][4];
    // A pad button is drawn pressed where the pointer rests when the party moves by key.
    CursorHidden hidden(b.x, b.row, b.x + b.width - 1, b.row + 15);
    pc::InterruptGuard guard;
    pc::outport(0x3CE, 0x0005);
    pc::outport(0x3CE, uint16_t((pressed ? 2 : 1) << 8 | 4));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < cols; ++c)
            for (int p = 0; p < 4; ++p)
                pic[r][c][p] = pc::peekb(0xA800, uint16_t(0x4000 + b.picture + (r * cols + c) * 4 + p));
    pc::outport(0x3CE, 0x0004);
    for (int p = 0; p < 4; ++p) {
        pc::outport(0x3C4, uint16_t((1 << p) << 8 | 2));
        for (int r = 0; r < 16; ++r)
            for (int half = 0; half < 2; ++half) {
                const int y = 2 * (b.row + r) + half;
                const uint8_t grey = greyed ? (half ? 0xAA : 0x55) : 0xFF;
                for (int c = 0; c < cols; ++c)
                    pc::pokeb(0xA000, uint16_t(y * 80 + b.x / 8 + c), uint8_t(pic[r][c][p] & grey));
            }
    }
    pc::outport(0x3C4, 0x0F02);
    tool_button_states[n] = uint8_t((pressed & 15) + 16 * (greyed ? 1 : 0));
}

void draw_main_screen(SystemState& sys) {
    const int set = etc_data.pmode >= 0 && etc_data.pmode <= 2 ? etc_data.pmode : 0;
    for (int c = 1; c < 16; ++c) {
        const int16_t* e = palette_table.rgb[16 * set + c];
        palette_set_colour(c, e[0], e[1], e[2]);
    }
    if (sys.common_file >= 0) {
        pc::dos_lseek(sys.common_file, long(formats::MAIN_SCREEN.offset), 0);
        FLOADSCREEN(sys.common_file);
    }
    BOXFILL(16, 8, 399, 137, 0, 0);
    BOXFILL(16, 160, 399, 31, 0, 0);
    BOXFILL(432, 8, 191, 79, 0, 0);
    _X_WINDOW(1, 1, 80, 25);
    for (int r = 2; r <= 18; ++r)
        for (int c = 3; c <= 52; ++c) {
            _X_GOTOXY(c, r);
            _X_PUTCH(' ');
        }
    _X_WINDOW(3, 21, 52, 24);
    for (int n = 0; n < 20; ++n) draw_tool_button(n, 0, 0);
}
