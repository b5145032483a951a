// The OPL2 chip: index latch, data, status register and timers; the emulator that sounds it.
#include "platform/sound/opl.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/sound/audio.h"

namespace pc::detail {
namespace {

constexpr uint64_t kTimer1TickUs = 80;
constexpr uint64_t kTimer2TickUs = 320;

struct OplTimer {
    uint8_t running;
    uint8_t masked;
    uint64_t next_overflow_us;
};

struct OplState {
    uint8_t index;
    uint8_t status;  // timer flags
    uint8_t regs[256];
    OplTimer timer[2];
};

OplState& opl() { return shared<OplState>("opl"); }

OplWriteHook g_write_hook = nullptr;

uint64_t period_us(const OplState& s, int n) {
    return n == 0 ? (256u - s.regs[0x02]) * kTimer1TickUs : (256u - s.regs[0x03]) * kTimer2TickUs;
}

// The timers count on their own; their flags are worked out when someone looks.
void update_timers(OplState& s, uint64_t now) {
    for (int n = 0; n < 2; ++n) {
        OplTimer& t = s.timer[n];
        if (!t.running || t.next_overflow_us > now) continue;
        if (!t.masked) s.status |= n == 0 ? kOplTimer1 : kOplTimer2;
        // The counter reloads from the register at every overflow and goes on counting.
        uint64_t p = period_us(s, n);
        t.next_overflow_us += p * ((now - t.next_overflow_us) / p + 1);
    }
    if (s.status & (kOplTimer1 | kOplTimer2))
        s.status |= kOplIrq;
    else
        s.status &= uint8_t(~kOplIrq);
}

void timer_control(OplState& s, uint8_t v, uint64_t now) {
    update_timers(s, now);
    if (v & 0x80) {  // IRQ reset: clears the flags, the rest of the byte is ignored
        s.status = 0;
        return;
    }
    for (int n = 0; n < 2; ++n) {
        OplTimer& t = s.timer[n];
        t.masked = (v & (n == 0 ? 0x40 : 0x20)) ? 1 : 0;
        bool start = v & (n == 0 ? 0x01 : 0x02);
        if (start && !t.running) t.next_overflow_us = now + period_us(s, n);
        t.running = start;
    }
}

uint8_t opl_in(uint16_t port) {
    if (port != kOplIndexPort) return 0xFF;  // the data port is write-only
    OplState& s = opl();
    update_timers(s, now_us());
    return s.status;
}

void opl_out(uint16_t port, uint8_t v) {
    OplState& s = opl();
    if (port == kOplIndexPort) {
        s.index = v;
        return;
    }
    uint64_t now = now_us();
    audio_opl_write(now, s.index, v);
    s.regs[s.index] = v;
    if (s.index == 0x04) timer_control(s, v, now);
    if (g_write_hook) g_write_hook(now, s.index, v);
}

}  // namespace

void opl_attach() { opl_present(true); }

void opl_present(bool on) {
    machine_init();  // else the chip's own attach would undo this later
    if (on)
        map_ports(kOplIndexPort, kOplDataPort, opl_in, opl_out);
    else
        map_ports(kOplIndexPort, kOplDataPort, nullptr, nullptr);
}

void opl_set_write_hook(OplWriteHook hook) { g_write_hook = hook; }

const uint8_t* opl_registers() { return opl().regs; }

OplSynth::OplSynth(uint32_t rate) : rate_(rate) {
    std::memset(regs_, 0, sizeof regs_);
    OPL3_Reset(&chip_, rate_);
}

// Waveform select on the OPL2: while bit 5 of register 01h is clear every operator plays a
// sine, whatever E0h-F5h hold; the values take effect once it is set.
void OplSynth::apply(uint8_t reg) {
    uint8_t v = regs_[reg];
    if (reg >= 0xE0 && !(regs_[0x01] & 0x20)) v = 0;
    OPL3_WriteReg(&chip_, reg, v);
}

void OplSynth::write(uint8_t reg, uint8_t value) {
    regs_[reg] = value;
    if (reg == 0x01) {
        OPL3_WriteReg(&chip_, reg, value);
        for (int r = 0xE0; r <= 0xFF; ++r) apply(uint8_t(r));
        return;
    }
    apply(reg);
}

void OplSynth::load(const uint8_t regs[256]) {
    OPL3_Reset(&chip_, rate_);
    std::memcpy(regs_, regs, sizeof regs_);
    for (int r = 0x01; r <= 0xFF; ++r) apply(uint8_t(r));
}

int16_t OplSynth::sample() {
    int16_t buf[2];
    OPL3_GenerateResampled(&chip_, buf);
    return buf[0];
}

}  // namespace pc::detail
