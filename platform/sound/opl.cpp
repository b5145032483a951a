// The OPL2 chip: index latch, data, status register and timers; the emulator that sounds it.
#include "platform/sound/opl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <adplug/nukedopl.h>
}
// The emulator's header defines a table it does not use here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <adplug/wemuopl.h>
#pragma GCC diagnostic pop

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

struct OplSetting {
    bool present = true;
    OplCore core = OplCore::Woody;
};

// KIT_OPL: 0 no chip, woody or nuked the emulator that sounds it (Woody's when unset).
const OplSetting& opl_setting() {
    static const OplSetting setting = [] {
        OplSetting s;
        const char* v = std::getenv("KIT_OPL");
        if (!v || !*v || std::strcmp(v, "woody") == 0) return s;
        if (std::strcmp(v, "0") == 0)
            s.present = false;
        else if (std::strcmp(v, "nuked") == 0)
            s.core = OplCore::Nuked;
        else
            std::fprintf(stderr, "KIT_OPL: expected 0, woody or nuked\n");
        return s;
    }();
    return setting;
}

}  // namespace

void opl_attach() { opl_present(opl_setting().present); }

OplCore opl_configured_core() { return opl_setting().core; }

void opl_present(bool on) {
    machine_init();  // else the chip's own attach would undo this later
    if (on)
        map_ports(kOplIndexPort, kOplDataPort, opl_in, opl_out);
    else
        map_ports(kOplIndexPort, kOplDataPort, nullptr, nullptr);
}

void opl_set_write_hook(OplWriteHook hook) { g_write_hook = hook; }

const uint8_t* opl_registers() { return opl().regs; }

struct OplSynth::Core {
    virtual ~Core() = default;
    virtual void reset() = 0;
    virtual void write(uint8_t reg, uint8_t value) = 0;
    virtual void render(int16_t* out, size_t count) = 0;
};

namespace {

struct NukedCore final : OplSynth::Core {
    opl3_chip chip;
    uint32_t rate;
    explicit NukedCore(uint32_t r) : rate(r) { OPL3_Reset(&chip, rate); }
    void reset() override { OPL3_Reset(&chip, rate); }
    void write(uint8_t reg, uint8_t value) override { OPL3_WriteReg(&chip, reg, value); }
    void render(int16_t* out, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            int16_t buf[2];
            OPL3_GenerateResampled(&chip, buf);
            out[i] = buf[0];
        }
    }
};

struct WoodyCore final : OplSynth::Core {
    CWemuopl chip;
    explicit WoodyCore(uint32_t rate) : chip(int(rate), true, false) {}
    void reset() override { chip.init(); }
    void write(uint8_t reg, uint8_t value) override { chip.write(reg, value); }
    void render(int16_t* out, size_t count) override {
        // It renders in blocks of its own: a long stretch is cheap, a sample at a time is not.
        while (count > 0) {
            const int n = count < 4096 ? int(count) : 4096;
            chip.update(out, n);
            out += n;
            count -= size_t(n);
        }
    }
};

}  // namespace

OplSynth::OplSynth(uint32_t rate, OplCore core) {
    std::memset(regs_, 0, sizeof regs_);
    if (core == OplCore::Nuked)
        core_ = std::make_unique<NukedCore>(rate);
    else
        core_ = std::make_unique<WoodyCore>(rate);
}

OplSynth::~OplSynth() = default;

// Waveform select on the OPL2: while bit 5 of register 01h is clear every operator plays a
// sine, whatever E0h-F5h hold; the values take effect once it is set. Woody's emulator would
// take them at once, the Nuked core with its OPL3 registers too.
void OplSynth::apply(uint8_t reg) {
    uint8_t v = regs_[reg];
    if (reg >= 0xE0 && !(regs_[0x01] & 0x20)) v = 0;
    core_->write(reg, v);
}

void OplSynth::write(uint8_t reg, uint8_t value) {
    regs_[reg] = value;
    if (reg == 0x01) {
        core_->write(reg, value);
        for (int r = 0xE0; r <= 0xFF; ++r) apply(uint8_t(r));
        return;
    }
    apply(reg);
}

void OplSynth::load(const uint8_t regs[256]) {
    core_->reset();
    std::memcpy(regs_, regs, sizeof regs_);
    for (int r = 0x01; r <= 0xFF; ++r) apply(uint8_t(r));
}

int16_t OplSynth::sample() {
    int16_t v;
    core_->render(&v, 1);
    return v;
}

void OplSynth::render(int16_t* out, size_t count) { core_->render(out, count); }

}  // namespace pc::detail
