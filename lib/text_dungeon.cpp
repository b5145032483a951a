// The dungeon program's build of the console (DUNGEON_BUILD): its shadow block, its clearing
// and mouse handling, and the two loaders from an open file into video memory.
#include <cstring>

#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/rtl.h"

namespace {

uint8_t* shadow_block = nullptr;
uint8_t* program_shadow = nullptr;  // the static shadow, put back by RESETFONT

void set_map_mask(int planes) { pc::outport(0x3C4, uint16_t((planes & 0x0F) << 8 | 0x02)); }

}  // namespace

namespace text_dungeon {

int setfont_shadow() {
    if (!program_shadow) program_shadow = YUL_SCR_BUF;
    if (!shadow_block) shadow_block = static_cast<uint8_t*>(pc::farmalloc(TEXT_SHADOW_SIZE));
    if (!shadow_block) return -1;
    std::memset(shadow_block, 0, TEXT_SHADOW_SIZE);  // an empty cell is all zeros
    YUL_SCR_BUF = shadow_block;
    return 0;
}

void resetfont_shadow() {
    // Console output after RESETFONT still has a shadow to write to.
    if (program_shadow) YUL_SCR_BUF = program_shadow;
    pc::farfree(shadow_block);
    shadow_block = nullptr;
}

// Blanks, opaque in colour 0, only the cells of the window that hold something; the pixels
// of cells that never held text (the pictures around them) stay.
void clrscr() {
    TEXT_OPAQUE = 1;
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    int left = YUL_WIN_SX / 8, top = YUL_WIN_SY / 16, right = YUL_WIN_EX / 8,
        bottom = YUL_WIN_EY / 16;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > TEXT_COLUMNS - 1) right = TEXT_COLUMNS - 1;
    if (bottom > TEXT_ROWS - 1) bottom = TEXT_ROWS - 1;
    _X_WINDOW(1, 1, TEXT_COLUMNS, TEXT_ROWS);
    YUL_TEXT_COLOR = 0;
    YUL_TEXT_ATTR = 0;
    for (int row = top; row <= bottom; row++) {
        for (int col = left; col <= right; col++) {
            const uint8_t* cell = YUL_SCR_BUF + (row * TEXT_COLUMNS + col) * 4;
            if (cell[0] == 0 && cell[1] == 0) continue;
            _X_GOTOXY(col + 1, row + 1);
            _X_PUTCH(32);
        }
    }
    _X_RESTORETEXT(&saved);
    YUL_TEXT_X = YUL_WIN_SX;
    YUL_TEXT_Y = YUL_WIN_SY;
    TEXT_OPAQUE = 0;
}

// The software cursor saved the screen under it; text printed over it would be undone by the
// next erase, so it comes off while a string is printed.
bool hide_mouse() {
    if (!MOUSE::pointer()) return false;
    MOUSE::del();
    return true;
}

void show_mouse() { MOUSE::put(); }

}  // namespace text_dungeon

void FLOADPLANES(int fd, uint16_t seg, uint16_t off, unsigned count, int planes) {
    pc::InterruptGuard guard;
    vram::default_state();
    set_map_mask(planes);
    uint8_t buf[256];
    while (count > 0) {
        unsigned want = count < sizeof buf ? count : unsigned(sizeof buf);
        int got = pc::dos_read(fd, buf, want);
        if (got <= 0) break;  // a short file ends the load instead of looping for ever
        pc::rmwb_span(seg, off, buf, unsigned(got));
        off = uint16_t(off + got);
        count -= unsigned(got);
    }
    set_map_mask(0x0F);
    vram::default_state();
}

void FLOADSCREEN(int fd) {
    pc::InterruptGuard guard;
    vram::default_state();
    uint8_t row[80];
    for (int plane = 0; plane < 4; plane++) {
        set_map_mask(1 << plane);
        for (int j = 0; j < 200; j++) {
            if (pc::dos_read(fd, row, sizeof row) != int(sizeof row)) {
                plane = 4;  // a short picture file leaves the rest of the screen as it was
                break;
            }
            pc::pokeb_span(0xA000, uint16_t(2 * j * 80), row, sizeof row);
            pc::pokeb_span(0xA000, uint16_t((2 * j + 1) * 80), row, sizeof row);
        }
    }
    set_map_mask(0x0F);
    vram::default_state();
}
