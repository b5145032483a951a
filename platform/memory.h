// The real-mode address space. seg:off is the linear address seg * 16 + off with the offset
// wrapping at 64 KB as a 16-bit register does.
//   00000-005FF  interrupt table, BIOS data area, 0000:053A ...  (machine, shared)
//   00600-9FFFF  the program's own conventional memory
//   A0000-AFFFF  video memory through the VGA model (latches, write modes, plane selection)
//   B0000-BFFFF  text-mode buffer (machine, shared)
//   D0000-DFFFF  the EMS page frame (the pages mapped there)
//   C0000-FFFFF  otherwise ROM: reads as written at start, writes dropped
#pragma once
#include <cstdint>

namespace pc {

uint8_t peekb(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
uint16_t peek(uint16_t seg, uint16_t off);
void poke(uint16_t seg, uint16_t off, uint16_t value);

// An x86 read-modify-write instruction on video memory: the read loads the VGA latches just
// before the write. Returns the value read. Elsewhere it is a plain read followed by a write.
uint8_t rmwb(uint16_t seg, uint16_t off, uint8_t value);

// count bytes from seg:off on (the offset wrapping at 64 KB): the same as that many pokeb / rmwb
// calls in turn; video memory takes them as one bulk access to the VGA.
void pokeb_span(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t count);
void rmwb_span(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t count);

// A host pointer to seg:off for conventional memory and the EMS frame (valid while the mapping
// stays); nullptr for video memory and ROM, which have no plain bytes behind them. Only
// real_bytes(seg, off) bytes lie behind it: a region ends at 0060:0000, A000:0000, C000:0000 and E000:0000,
// and an offset wraps at 64 KB, so a caller that moves more checks first.
uint8_t* real_ptr(uint16_t seg, uint16_t off);
uint32_t real_bytes(uint16_t seg, uint16_t off);

constexpr uint32_t linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

}  // namespace pc

namespace pc::detail {

// Puts bytes into the ROM area (C0000-FFFFF outside the EMS frame), e.g. a device driver's name.
void rom_write(uint32_t linear_address, const void* bytes, uint32_t count);

}  // namespace pc::detail
