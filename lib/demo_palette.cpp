/*
 * Copies the 48 palette bytes to and from one plane of video memory, selecting that plane through
 * the VGA registers first and restoring the usual selection afterwards.
 */
#include "lib/demo_palette.h"

#include "lib/grp.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

void put_demo_palette(const uint8_t rgb[48]) {
    pc::InterruptGuard guard;
    vram::default_state();
    // For plane 3 the word is 0x0802: register 2, the write mask, gets 8. The closing 0x0F02
    // enables all four planes again.
    pc::outport(0x3C4, uint16_t(0x02 | (1 << DEMO_PALETTE_PLANE) << 8));
    pc::pokeb_span(DEMO_PALETTE_SEG, DEMO_PALETTE_OFF, rgb, 48);
    pc::outport(0x3C4, 0x0F02);
}

void get_demo_palette(uint8_t rgb[48]) {
    pc::InterruptGuard guard;
    pc::outport(0x3CE, uint16_t(0x04 | DEMO_PALETTE_PLANE << 8));
    for (int i = 0; i < 48; ++i) rgb[i] = pc::peekb(DEMO_PALETTE_SEG, uint16_t(DEMO_PALETTE_OFF + i));
    pc::outport(0x3CE, 0x0004);
}
