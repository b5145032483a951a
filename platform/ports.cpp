/*
 * Dispatches each port access through two tables indexed by port number, one for reads and one for
 * writes. The microsecond is charged before the handler runs, so a handler that reads the clock
 * sees the access already paid for. Word accesses are two full byte accesses.
 */
#include "platform/ports.h"

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace pc {
namespace {

detail::PortIn g_in[65536];
detail::PortOut g_out[65536];

}  // namespace

uint8_t inportb(uint16_t port) {
    detail::machine_init();
    detail::charge_us(1);
    detail::devices_touched();
    uint8_t v = g_in[port] ? g_in[port](port) : 0xFF;
    detail::safe_point();
    return v;
}

void outportb(uint16_t port, uint8_t value) {
    detail::machine_init();
    detail::charge_us(1);
    detail::devices_touched();
    if (g_out[port]) g_out[port](port, value);
    detail::safe_point();
}

uint16_t inport(uint16_t port) {
    uint8_t lo = inportb(port);
    return uint16_t(lo | (inportb(uint16_t(port + 1)) << 8));
}

void outport(uint16_t port, uint16_t value) {
    outportb(port, uint8_t(value));
    outportb(uint16_t(port + 1), uint8_t(value >> 8));
}

namespace detail {

void map_ports(uint16_t first, uint16_t last, PortIn in, PortOut out) {
    // The 32-bit index lets a range ending at FFFFh finish; a 16-bit one would wrap to 0 and loop
    // forever.
    for (uint32_t p = first; p <= last; ++p) {
        g_in[p] = in;
        g_out[p] = out;
    }
}

}  // namespace detail
}  // namespace pc
