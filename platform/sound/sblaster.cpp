// The Sound Blaster DSP and mixer.
#include "platform/sound/sblaster.h"

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/sound/audio.h"
#include "platform/sound/dma.h"

namespace pc::detail {
namespace {

// Turns port writes into DSP commands and plays a DMA block against virtual time. Port handlers,
// timer callbacks and configuration calls share one DspState, fetched through dsp(). Command 14h
// starts a block, and sb_catch_up then pulls the bytes whose time has come, passes them to the
// audio side and raises the IRQ at the end. sb_next_due tells the clock when that work is next
// needed. No sample position is stored as a time: byte n plays at start_us + n * period_us, so
// pauses and stalls only move start_us.
constexpr uint64_t kResetUs = 20;       // from the end of reset to AAh in the read buffer
constexpr uint64_t kFetchChunkUs = 10000;
constexpr uint8_t kVersionMajor = 3, kVersionMinor = 2;
constexpr uint8_t kDefaultVoiceVolume = 0x99;

struct DspState {
    uint16_t base;
    uint8_t irq, dma, configured, absent;

    uint8_t in_reset;
    uint64_t ready_at_us;
    uint8_t out[16];  // bytes waiting at the read data port
    uint8_t out_head, out_count, last_read;

    // While params_got is below params_needed, a byte written to the command port is a parameter,
    // otherwise a new command.
    uint8_t command, params_needed, params_got;
    uint8_t params[2];
    uint8_t time_constant;
    uint8_t speaker;

    // The block being played.
    uint8_t active, paused, stalled, irq_pending;
    uint32_t length, fetched, period_us;
    uint64_t start_us;  // when byte 0 played (moved on by pauses and DMA stalls)

    uint8_t mixer_index;
    uint8_t mixer[256];
};

DspState& dsp() { return shared<DspState>("sblaster"); }

void mixer_defaults(DspState& s) {
    for (auto& r : s.mixer) r = 0;
    s.mixer[0x04] = kDefaultVoiceVolume;
}

// A full queue drops the new byte and keeps the older ones.
void push_out(DspState& s, uint8_t v) {
    if (s.out_count == sizeof s.out) return;
    s.out[(s.out_head + s.out_count) % sizeof s.out] = v;
    ++s.out_count;
}

bool data_available(const DspState& s, uint64_t now) {
    return !s.in_reset && s.out_count > 0 && now >= s.ready_at_us;
}

// The DAC through the mixer's voice volume (SB Pro layout: bits 7-5 left, 3-1 right).
int16_t dac_level(const DspState& s, uint8_t sample) {
    // Each volume field is 0-7, so their sum over 14 scales the sample: the default 99h gives 4 +
    // 4 = 8, and sample FFh becomes 127 * 128 * 8 / 14 = 9289. At full volume sample 00h gives
    // -16384, so the result fits 16 bits.
    if (!s.speaker) return 0;
    int volume = ((s.mixer[0x04] >> 5) & 7) + ((s.mixer[0x04] >> 1) & 7);
    return int16_t((int(sample) - 128) * 128 * volume / 14);
}

void start_block(DspState& s, uint32_t length, uint64_t now) {
    s.active = 1;
    s.paused = s.stalled = 0;
    s.length = length;
    s.fetched = 0;
    // Fixed for the whole block; a later 40h command counts from the next one. The range is 1-256
    // us, never zero, which the division in sb_next_due relies on. A time constant of 166 gives 90
    // us.
    s.period_us = 256u - s.time_constant;
    s.start_us = now;
    // Byte 0 is due at once, so this takes it now, or marks the block stalled if the channel gives
    // nothing.
    sb_catch_up(now);
}

void execute(DspState& s, uint64_t now) {
    switch (s.command) {
    case 0x40: s.time_constant = s.params[0]; break;
    // The parameters hold the length minus one, low byte first: FFh 03h plays 1024 bytes. FFh FFh
    // gives 65536, which needs the 32-bit length.
    case 0x14: start_block(s, uint32_t(s.params[0] | (s.params[1] << 8)) + 1, now); break;
    default: break;  // 10h: a direct DAC byte, not played
    }
}

void command(DspState& s, uint8_t v, uint64_t now) {
    s.command = v;
    s.params_got = 0;
    s.params_needed = 0;
    switch (v) {
    case 0x10:
    case 0x40: s.params_needed = 1; break;
    case 0x14: s.params_needed = 2; break;
    case 0xD0:
        if (s.active && !s.paused) {
            sb_catch_up(now);
            s.paused = 1;
        }
        break;
    case 0xD4:
        if (s.active && s.paused) {
            s.paused = 0;
            // Rebases the block so that the next unfetched byte plays now: with 100 bytes fetched
            // at 90 us, start_us becomes now - 9000.
            s.start_us = now - uint64_t(s.fetched) * s.period_us;
        }
        break;
    case 0xD1: s.speaker = 1; break;
    case 0xD3: s.speaker = 0; break;
    case 0xD8: push_out(s, s.speaker ? 0xFF : 0x00); break;
    case 0xE1:
        push_out(s, kVersionMajor);
        push_out(s, kVersionMinor);
        break;
    default: break;
    }
}

void reset(DspState& s, uint8_t v, uint64_t now) {
    if (v & 1) {
        s.in_reset = 1;
        s.active = s.paused = s.stalled = 0;
        s.out_count = 0;
        // Drops a half-received command, so the first byte after the reset is read as a command.
        s.params_needed = 0;
        s.speaker = 0;
        if (s.irq_pending) lower_irq(s.irq);
        s.irq_pending = 0;
        return;
    }
    // Only a 1 followed by a 0 completes a reset; a 0 on its own queues no AAh.
    if (!s.in_reset) return;
    s.in_reset = 0;
    s.ready_at_us = now + kResetUs;
    push_out(s, 0xAA);
}

uint8_t sb_in(uint16_t port) {
    DspState& s = dsp();
    uint64_t now = now_us();
    switch (port - s.base) {
    case 0x04: return s.mixer_index;
    case 0x05: return s.mixer[s.mixer_index];
    case 0x0A:
        if (data_available(s, now)) {
            s.last_read = s.out[s.out_head];
            s.out_head = uint8_t((s.out_head + 1) % sizeof s.out);
            --s.out_count;
        }
        // With nothing to read, the port repeats the last byte it delivered.
        return s.last_read;
    case 0x0C: return 0x7F;  // bit 7 clear: ready for a command
    case 0x0E:
        // Reading the status is also how the 8-bit interrupt is acknowledged.
        if (s.irq_pending) {
            s.irq_pending = 0;
            lower_irq(s.irq);
        }
        return uint8_t(0x7F | (data_available(s, now) ? 0x80 : 0));
    default: return 0xFF;
    }
}

void sb_out(uint16_t port, uint8_t v) {
    DspState& s = dsp();
    uint64_t now = now_us();
    // Samples already due must go out before the write takes effect, or a volume, speaker or reset
    // change would reach back to them.
    sb_catch_up(now);
    switch (port - s.base) {
    case 0x04: s.mixer_index = v; break;
    case 0x05:
        if (s.mixer_index == 0x00)
            mixer_defaults(s);
        else
            s.mixer[s.mixer_index] = v;
        break;
    case 0x06: reset(s, v, now); break;
    case 0x0C:
        if (s.in_reset) break;
        if (s.params_got < s.params_needed) {
            s.params[s.params_got++] = v;
            if (s.params_got == s.params_needed) {
                // Cleared before execution so that the next byte starts a new command.
                s.params_needed = 0;
                execute(s, now);
            }
        } else {
            command(s, v, now);
        }
        break;
    default: break;
    }
}

uint64_t sb_next_due() {
    const DspState& s = dsp();
    // A stalled block has no due time; it resumes when something else calls sb_catch_up, such as a
    // write to the card.
    if (!s.active || s.paused || s.stalled) return UINT64_MAX;
    if (s.fetched < s.length) {
        // Samples are taken in small batches; the IRQ comes exactly when the block has played.
        uint32_t batch = uint32_t(kFetchChunkUs / s.period_us) + 1;
        // The wake-up is set for the last sample of the batch, when the earlier ones are due too:
        // at 90 us a batch is 112 samples, so a fresh block is first served at 9990 us.
        uint32_t last = s.fetched + batch - 1 < s.length - 1 ? s.fetched + batch - 1 : s.length - 1;
        return s.start_us + uint64_t(last) * s.period_us;
    }
    return s.start_us + uint64_t(s.length) * s.period_us;
}

void sb_service(uint64_t now) {
    sb_catch_up(now);
    audio_pump();
}

void map_card(const DspState& s, bool on) {
    if (on)
        map_ports(s.base, uint16_t(s.base + 0x0F), sb_in, sb_out);
    else
        map_ports(s.base, uint16_t(s.base + 0x0F), nullptr, nullptr);
}

}  // namespace

void sb_attach() {
    DspState& s = dsp();
    // The defaults are set once, so a later attach keeps the jumpers and mixer values already in
    // the shared state.
    if (is_top_level() && !s.configured) {
        s.base = 0x220;
        s.irq = 5;
        s.dma = 1;
        mixer_defaults(s);
        s.configured = 1;
    }
    map_card(s, true);
    add_timed_device(sb_next_due, sb_service);
}

void sb_present(bool on) {
    // sb_attach maps the ports unconditionally, so it has to run before the card can be taken out.
    machine_init();
    DspState& s = dsp();
    s.absent = on ? 0 : 1;
    map_card(s, on);
}

bool sb_configure(uint16_t base, int irq, int dma) {
    // The mask leaves only the middle digit free: 240h passes, 245h and 340h do not.
    if ((base & 0xFF0F) != 0x0200 || irq < 2 || irq > 7 || dma < 0 || dma > 3) return false;
    machine_init();  // the card's attach configures it too: run it first, not inside dsp()
    DspState& s = dsp();
    // Unmapping goes by s.base, so it must come before the new base is stored.
    map_card(s, false);
    s.base = base;
    s.irq = uint8_t(irq);
    s.dma = uint8_t(dma);
    if (!s.absent) map_card(s, true);
    return true;
}

void sb_catch_up(uint64_t now) {
    DspState& s = dsp();
    if (!s.active || s.paused) return;
    const uint32_t p = s.period_us;
    while (s.fetched < s.length) {
        uint64_t t = s.start_us + uint64_t(s.fetched) * p;
        // A stalled block skips the time test and tries the channel again on each call.
        if (!s.stalled && t > now) break;
        uint8_t b;
        // A masked channel or one past its terminal count holds the DSP until it is given
        // bytes again; the block then goes on from that moment.
        if (dma_transfer(s.dma, &b, 1) == 0) {
            s.stalled = 1;
            return;
        }
        if (s.stalled) {
            s.stalled = 0;
            s.start_us = now - uint64_t(s.fetched) * p;
            t = now;
        }
        // Stamped with the time the sample was due, not with the time of this call, so late
        // servicing does not shift the sound.
        audio_dsp_sample(t, p, dac_level(s, b));
        ++s.fetched;
    }
    // The block ends one period after its last byte starts: 1024 bytes at 90 us end 92160 us after
    // start_us. Clearing active makes the IRQ come once per block.
    if (now >= s.start_us + uint64_t(s.length) * p) {
        s.active = 0;
        s.irq_pending = 1;
        raise_irq(s.irq);
    }
}

}  // namespace pc::detail
