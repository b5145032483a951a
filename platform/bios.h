// BIOS keyboard services (int 16h) and the data area they keep: shift flags at 0040:0017, the
// ring of 16 words at 0040:001E-003D (bounds in 0040:0080 and 0040:0082) with head 0040:001A and
// tail 0040:001C, which holds 15 keys (a key that finds it full is dropped), the tick count at
// 0040:006C.
#pragma once
#include <cstdint>

namespace pc {

uint16_t int16_read_key();            // AH=00h: waits; scan code << 8 | character
bool int16_key_ready(uint16_t* key);  // AH=01h: the next key without taking it
uint8_t int16_shift_flags();          // AH=02h: byte 0040:0017

uint32_t bios_ticks();                // 0000:046C, 18.2 Hz from the default int 08h handler

}  // namespace pc
