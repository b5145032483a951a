// The 8253 timer: channel 0 drives IRQ 0; the BIOS's int 08h handler counts ticks.
#include <cstdint>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace pc {
namespace {

constexpr uint64_t kPitHz = 1193182;

struct PitChannel {
    uint32_t divisor;      // 1..65536
    uint8_t access;        // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode;
    uint8_t write_high;    // next write of an access-3 pair is the high byte
    uint8_t read_high;
    uint8_t latched;
    uint16_t latch;
    uint16_t pending_low;
    uint64_t reload_count; // PIT count at which the divisor was last loaded
};

struct PitState {
    PitChannel ch[3];
    uint64_t next_irq_count;  // PIT count of channel 0's next output edge
    uint64_t next_irq_us;     // the first microsecond at which that edge has passed
    uint8_t configured;
};

PitState& pit() { return detail::shared<PitState>("pit"); }

// Exact conversions without a 128-bit product: whole seconds apart from the rest, so nothing
// overflows however long the machine runs, and each division is by a constant.
uint64_t to_us(uint64_t count) {
    return count / kPitHz * 1000000 + count % kPitHz * 1000000 / kPitHz;
}
uint64_t to_count(uint64_t us) { return us / 1000000 * kPitHz + us % 1000000 * kPitHz / 1000000; }

// Kept beside the count, so a safe point asking for the next edge does no division.
void set_next_irq(PitState& p, uint64_t count) {
    p.next_irq_count = count;
    uint64_t due = to_us(count);
    // Round up so that at `due` the edge has really passed.
    p.next_irq_us = to_count(due) < count ? due + 1 : due;
}

uint16_t current_value(const PitChannel& c) {
    uint64_t elapsed = to_count(now_us()) - c.reload_count;
    return uint16_t(c.divisor - elapsed % c.divisor);
}

void load_divisor(int n, uint32_t value) {
    PitState& p = pit();
    PitChannel& c = p.ch[n];
    c.divisor = value ? value : 65536;
    c.reload_count = to_count(now_us());
    if (n == 0) set_next_irq(p, c.reload_count + c.divisor);
}

uint8_t pit_in(uint16_t port) {
    if (port == 0x43) return 0xFF;
    PitChannel& c = pit().ch[port - 0x40];
    uint16_t v = c.latched ? c.latch : current_value(c);
    uint8_t out;
    if (c.access == 1) {
        out = uint8_t(v);
        c.latched = 0;
    } else if (c.access == 2) {
        out = uint8_t(v >> 8);
        c.latched = 0;
    } else {
        out = c.read_high ? uint8_t(v >> 8) : uint8_t(v);
        if (c.read_high) c.latched = 0;
        c.read_high ^= 1;
    }
    return out;
}

void pit_out(uint16_t port, uint8_t v) {
    PitState& p = pit();
    if (port == 0x43) {
        int n = v >> 6;
        if (n == 3) return;  // read-back: not used by the kit
        PitChannel& c = p.ch[n];
        uint8_t access = (v >> 4) & 3;
        if (access == 0) {  // counter latch
            c.latch = current_value(c);
            c.latched = 1;
            c.read_high = 0;
            return;
        }
        c.access = access;
        c.mode = (v >> 1) & 7;
        c.write_high = 0;
        c.read_high = 0;
        return;
    }
    int n = port - 0x40;
    PitChannel& c = p.ch[n];
    if (c.access == 1) {
        load_divisor(n, v);
    } else if (c.access == 2) {
        load_divisor(n, uint32_t(v) << 8);
    } else if (!c.write_high) {
        c.pending_low = v;
        c.write_high = 1;
    } else {
        c.write_high = 0;
        load_divisor(n, c.pending_low | (uint32_t(v) << 8));
    }
}

uint64_t pit_next_due() { return pit().next_irq_us; }

void pit_service(uint64_t now) {
    PitState& p = pit();
    uint64_t count_now = to_count(now);
    if (count_now < p.next_irq_count) return;
    detail::raise_irq(0);
    uint32_t divisor = p.ch[0].divisor;
    uint64_t next = p.next_irq_count + divisor;
    // A program that kept interrupts off for long loses ticks, as on the real machine; a short
    // delay is caught up one tick per safe point so music keeps its tempo.
    if (count_now > next + kPitHz / 5) next = count_now - count_now % divisor + divisor;
    set_next_irq(p, next);
}

void bios_int08() {
    uint32_t ticks = uint32_t(peek(0x40, 0x6C)) | (uint32_t(peek(0x40, 0x6E)) << 16);
    if (++ticks >= 0x1800B0) {
        ticks = 0;
        pokeb(0x40, 0x70, 1);
    }
    poke(0x40, 0x6C, uint16_t(ticks));
    poke(0x40, 0x6E, uint16_t(ticks >> 16));
    detail::call_interrupt(0x1C);
    outportb(0x20, 0x20);
}

}  // namespace

namespace detail {

void pit_attach() {
    PitState& p = pit();
    if (is_top_level() && !p.configured) {
        for (auto& c : p.ch) {
            c.divisor = 65536;
            c.access = 3;
            c.mode = 3;
        }
        set_next_irq(p, 65536);
        p.configured = 1;
    }
    map_ports(0x40, 0x43, pit_in, pit_out);
    setvect(0x08, bios_int08);
    add_timed_device(pit_next_due, pit_service, true);
}

}  // namespace detail
}  // namespace pc
