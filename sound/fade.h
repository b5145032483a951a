// The fades of the demo viewer and the party selection: 16 steps over 16 colours (red, green,
// blue, each 0-15), step s (0 dark .. 15 full) showing every component lowered by 15 - s, 0 at
// least. The fade to dark takes the music down with the picture and stops it at the end.
#pragma once
#include <cstdint>

void palette_fade_in(const int16_t (*rgb)[3], unsigned step_ms);
void palette_fade_out(const int16_t (*rgb)[3], unsigned step_ms);
