// I/O ports. Every access costs about a microsecond of virtual time, as on the real bus: code of
// this era times hardware by counting port reads (the OPL2 detection, the DSP reset).
#pragma once
#include <cstdint>

namespace pc {

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);
// Word forms: low byte to port, high byte to port + 1 (index/data pairs such as 3C4h/3C5h).
uint16_t inport(uint16_t port);
void outport(uint16_t port, uint16_t value);

}  // namespace pc

namespace pc::detail {

using PortIn = uint8_t (*)(uint16_t port);
using PortOut = void (*)(uint16_t port, uint8_t value);

// Devices claim their ports when the machine starts. Unclaimed ports read FFh, writes are dropped.
void map_ports(uint16_t first, uint16_t last, PortIn in, PortOut out);

}  // namespace pc::detail
