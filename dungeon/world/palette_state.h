// The 16 colours of the dungeon view: each index's base colour and its water, fire and poison
// tints, a brightness level of four steps, the colours last written to the DAC and their hand-over
// to the demo controller through video memory.
#pragma once
#include <cstdint>

struct PaletteState {
    int8_t red[4][16];     // tint bank 0..3, components 0..15
    int8_t green[4][16];
    int8_t blue[4][16];
    int16_t level;         // 0..3, 3 full brightness
    int16_t bank;          // last applied: 0 plain, 1 water, 2 fire, 3 poison
    int8_t applied_red[16];
    int8_t applied_green[16];
    int8_t applied_blue[16];

    PaletteState();
};
static_assert(sizeof(PaletteState) == 244);

extern PaletteState palette_state;

void palette_set_colour(int index, int r, int g, int b);
void palette_apply_bank(int bank);
void palette_set_level(int level);
int palette_get_level();
// The 16 applied colours into the demo palette slot (lib/demo_palette.h), where the demo viewer
// of a story scene takes its start palette. (ABFF:FFD0, the address first meant for it, lies
// outside the 640 x 400 mode's video window: what is written there reaches no viewer.)
void palette_export();
