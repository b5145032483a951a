#include "dungeon/world/icons.h"

#include <cstring>

#include "dungeon/world/interface.h"
#include "dungeon/world/spells.h"
#include "editors/formats/charctor.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "editors/formats/common_dat.h"

CharCtrl char_ctrl;
uint16_t icon_sheet_segment = ICON_SHEET_SEG;

namespace {

// Bytes of one plane of spare video memory; the graphics controller is left at its defaults.
void read_plane(int plane, uint16_t seg, uint16_t off, uint8_t* out, unsigned n) {
    pc::InterruptGuard guard;
    pc::outport(0x3CE, uint16_t(plane << 8 | 4));
    for (unsigned i = 0; i < n; ++i) out[i] = pc::peekb(seg, uint16_t(off + i));
    pc::outport(0x3CE, 0x0004);
}

// A picture whose rows keep each 8-pixel column as four consecutive bytes (planes 0..3), onto
// both physical rows of each logical row of page 0; greyed keeps every other pixel.
void draw_button_picture(const uint8_t* pic, int cols, int rows, int x, int row, bool greyed) {
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) {
        pc::outport(0x3C4, uint16_t((1 << p) << 8 | 2));
        for (int r = 0; r < rows; ++r)
            for (int half = 0; half < 2; ++half) {
                const int y = 2 * (row + r) + half;
                const uint8_t grey = greyed ? (half ? 0xAA : 0x55) : 0xFF;
                for (int c = 0; c < cols; ++c)
                    pc::pokeb(0xA000, uint16_t(y * 80 + x / 8 + c), uint8_t(pic[(r * cols + c) * 4 + p] & grey));
            }
    }
    pc::outport(0x3C4, 0x0F02);
}

}  // namespace

void load_interface_pictures(int file, uint8_t button_states[20]) {
    FLOADPLANES(file, ICON_SHEET_SEG, TOOL_BUTTONS_OFF, formats::TOOL_BUTTONS_SIZE, 2);
    FLOADPLANES(file, ICON_SHEET_SEG, TOOL_BUTTONS_OFF, formats::TOOL_BUTTONS_SIZE, 4);
    FLOADPLANES(file, ICON_SHEET_SEG, MODE_ICONS_OFF, formats::MODE_ICONS_SIZE, 2);
    FLOADPLANES(file, ICON_SHEET_SEG, SPARE_PICTURE_OFF, formats::INTERFACE_PICTURE_64X32_SIZE, 8);
    if (button_states) std::memset(button_states, 0, 20);
}

void load_icon_sheet(int file, uint16_t* sheet) {
    icon_sheet_segment = ICON_SHEET_SEG;
    if (sheet) *sheet = ICON_SHEET_SEG;
    FLOADPLANES(file, ICON_SHEET_SEG, ICON_SHEET_OFF, HAND_ICONS * HAND_ICON_BYTES, 8);
}

void load_cursor_icon(int file) { FLOADPLANES(file, CURSOR_ICON_SEG, CURSOR_ICON_OFF, HAND_ICON_BYTES, 4); }

void draw_mode_icon(int icon, int variant, int greyed) {
    if (icon < 0 || icon > 4) return;
    uint8_t pic[256];
    read_plane(1, ICON_SHEET_SEG, uint16_t(MODE_ICONS_OFF + (variant ? 1280 : 0) + icon * 256), pic,
               sizeof pic);
    draw_button_picture(pic, 4, 16, 240 + 32 * icon, 125, greyed != 0);
}

bool read_hand_icon(int n, uint16_t sheet, uint8_t out[HAND_ICON_BYTES]) {
    if (n >= 0 && n < HAND_ICONS) {
        read_plane(3, sheet, uint16_t(ICON_SHEET_OFF + n * HAND_ICON_BYTES), out, HAND_ICON_BYTES);
        return true;
    }
    if (n == CURSOR_ICON) {
        read_plane(2, CURSOR_ICON_SEG, CURSOR_ICON_OFF, out, HAND_ICON_BYTES);
        return true;
    }
    if (n >= SPELL_ICON_BASE && n < SPELL_ICON_BASE + SPELLS) {
        spell_icon(n - SPELL_ICON_BASE, out);
        return true;
    }
    // Numbers between the sheet and the spells would read whatever lies behind the sheet.
    return false;
}

void set_hand_cursor(int n, uint16_t sheet) {
    uint8_t icon[HAND_ICON_BYTES];
    if (read_hand_icon(n, sheet, icon)) ZKMOUSE::image(icon);
}

void draw_icon(const uint8_t* icon, int x, int row) {
    for (int r = 0; r < 12; ++r)
        for (int px = 0; px < 24; ++px) {
            const int byte = r * 3 + px / 8, bit = 7 - px % 8;
            int colour = 0;
            for (int p = 0; p < 4; ++p) colour |= (icon[p * 36 + byte] >> bit & 1) << p;
            if (!colour) continue;
            _O_PSET(x + px, 2 * (row + r), colour);
            _O_PSET(x + px, 2 * (row + r) + 1, colour);
        }
}

void draw_hand_icon(int n, int x, int row, uint16_t sheet) {
    uint8_t icon[HAND_ICON_BYTES];
    if (read_hand_icon(n, sheet, icon)) draw_icon(icon, x, row);
}

void draw_item_icon(int n, int x, int row, int colour, uint16_t sheet) {
    BOXFILL(x, row, 23, 11, colour, 0);
    if (n != 0) draw_hand_icon(n, x, row, sheet);
}

bool read_party(CharCtrl& party, int file, uint8_t* buffer) {
    party.ch = buffer;
    const int want = 4 * int(formats::Charctor::SIZE);
    int got = 0;
    while (got < want) {
        const int n = pc::dos_read(file, buffer + got, unsigned(want - got));
        if (n <= 0) break;
        got += n;
    }
    for (int m = 0; m < 4; ++m) {
        uint8_t* c = buffer + m * formats::Charctor::SIZE;
        c[formats::Charctor::DM] = c[formats::Charctor::DM + 1] = 0;
        c[formats::Charctor::RF] = c[formats::Charctor::RF + 1] = 0;
    }
    party.mode01 = 0;
    return got == want;
}

bool write_party(const CharCtrl& party, int file) {
    if (!party.ch) return false;
    const unsigned want = 4 * unsigned(formats::Charctor::SIZE);
    return pc::dos_write(file, party.ch, want) == int(want);
}
