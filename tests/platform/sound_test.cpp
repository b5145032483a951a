// The sound hardware: OPL2 status and timers, the 8237 DMA controller, the Sound Blaster DSP and
// its interrupt through the 8259.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/sound/audio.h"
#include "platform/sound/dma.h"
#include "platform/sound/opl.h"
#include "platform/sound/sblaster.h"

namespace {

// The index written to 388h selects the register that the following write to 389h fills, so the
// two writes must stay paired and in this order.
void opl_write(uint8_t reg, uint8_t v) {
    pc::outportb(0x388, reg);
    pc::outportb(0x389, v);
}
uint8_t opl_status() { return pc::inportb(0x388); }

// Needs two writes: 60h masks both timers and clears their start bits, and 80h then drops the
// flags already raised. The chip ignores the other bits when bit 7 is set, so a single E0h would
// leave a timer running.
void opl_clear_timers() {
    opl_write(0x04, 0x60);
    opl_write(0x04, 0x80);
}

// One run: load count into timer register reg, start it by writing control to 04h, wait, then
// compare the top three status bits with status.
struct TimerCase {
    uint8_t reg, count, control;
    uint64_t wait_us;
    uint8_t status;
};

TEST(Opl, TimersRaiseTheirFlagsAfterTheirPeriods) {
    // A timer counts up from its loaded value and overflows past FFh, so FEh takes 2 counts: 160
    // us for timer 1, between the waits of 150 and 170. Loaded with 00h it needs 256 x 80 = 20480
    // us. C0h is the common flag (bit 7) with timer 1's bit 6; A0h is the common flag with timer
    // 2's bit 5.
    const TimerCase cases[] = {
        {0x02, 0xFF, 0x01, 70, 0x00},     // timer 1: 80 us a count
        {0x02, 0xFF, 0x01, 90, 0xC0},
        {0x02, 0xFE, 0x01, 150, 0x00},
        {0x02, 0xFE, 0x01, 170, 0xC0},
        {0x03, 0xFF, 0x02, 300, 0x00},    // timer 2: 320 us a count
        {0x03, 0xFF, 0x02, 340, 0xA0},
        {0x02, 0xFF, 0x41, 500, 0x00},    // masked: runs, but sets no flag
        {0x03, 0xFF, 0x22, 500, 0x00},
        {0x02, 0x00, 0x01, 20000, 0x00},  // 256 counts
        {0x02, 0x00, 0x01, 20600, 0xC0},
        {0x02, 0xFF, 0x00, 500, 0x00},    // not started
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "reg " << int(c.reg) << " count " << int(c.count)
                                        << " control " << int(c.control) << " wait " << c.wait_us);
        // The chip keeps its state from case to case, so a flag or a running timer left by the
        // previous one would spoil the result.
        opl_clear_timers();
        EXPECT_EQ(opl_status() & 0xE0, 0);
        opl_write(c.reg, c.count);
        opl_write(0x04, c.control);
        pc::wait_us(c.wait_us);
        EXPECT_EQ(opl_status() & 0xE0, c.status);
    }
    opl_clear_timers();
}

TEST(Opl, IrqResetClearsTheFlagsAndTheTimerGoesOn) {
    opl_clear_timers();
    opl_write(0x02, 0xFF);
    opl_write(0x04, 0x01);
    pc::wait_us(100);
    EXPECT_EQ(opl_status() & 0xE0, 0xC0);
    // With bit 7 set the clear start bit is not taken as a stop. Timer 1 overflows every 80 us, so
    // the first wait of 100 passes one overflow and the second, ending at about 200, passes the
    // one at 160.
    opl_write(0x04, 0x80);
    EXPECT_EQ(opl_status() & 0xE0, 0x00);
    pc::wait_us(100);  // it reloaded and overflowed again
    EXPECT_EQ(opl_status() & 0xE0, 0xC0);
    opl_clear_timers();
}

struct LoggedWrite {
    uint64_t t;
    uint8_t reg, value;
};
// The write hook is a plain function with no context argument, so its log has to be a global; the
// test empties it before hooking.
std::vector<LoggedWrite> g_opl_log;
void log_opl(uint64_t t, uint8_t reg, uint8_t value) { g_opl_log.push_back({t, reg, value}); }

TEST(Opl, WritesAreStampedAndKeptInTheRegisterFile) {
    g_opl_log.clear();
    pc::detail::opl_set_write_hook(log_opl);
    uint64_t t0 = pc::now_us();
    opl_write(0xA0, 0x41);
    pc::wait_us(1000);
    opl_write(0xB0, 0x31);
    // Unhooked before the ASSERT, which would leave the test early and keep the hook in place for
    // later tests.
    pc::detail::opl_set_write_hook(nullptr);
    ASSERT_EQ(g_opl_log.size(), 2u);
    EXPECT_EQ(g_opl_log[0].reg, 0xA0);
    EXPECT_EQ(g_opl_log[0].value, 0x41);
    EXPECT_EQ(g_opl_log[1].reg, 0xB0);
    EXPECT_GE(g_opl_log[1].t - g_opl_log[0].t, 1000u);
    EXPECT_GE(g_opl_log[0].t, t0);
    EXPECT_EQ(pc::detail::opl_registers()[0xA0], 0x41);
    EXPECT_EQ(pc::detail::opl_registers()[0xB0], 0x31);
    // 31h had the key-on bit (20h) set; this releases the note.
    opl_write(0xB0, 0x00);
}

TEST(Opl, AMissingChipReadsAllOnes) {
    pc::detail::opl_present(false);
    opl_write(0x04, 0x80);
    // FFh has all the timer flags set, so a program that clears the timers and expects them to
    // read 0 finds no chip.
    EXPECT_EQ(opl_status(), 0xFF);
    pc::detail::opl_present(true);
    opl_clear_timers();
    EXPECT_EQ(opl_status() & 0xE0, 0);
}

// Both emulators that can sound the chip, fed the same register stream: each note sounds for its
// length at its pitch, a rest is silent, and a waveform select waits for bit 5 of register 01h.
TEST(Opl, BothEmulatorsSoundTheSameNoteEvents) {
    // B0h packs key-on (20h), the block (bits 2-4) and the top two F-number bits: 32h with A0h =
    // 44h gives block 4 and 244h = 580; 35h with B3h gives block 5 and 1B3h = 435.
    constexpr uint32_t kRate = pc::detail::kAudioRate;
    struct Event {
        int from_ms;
        std::vector<std::pair<uint8_t, uint8_t>> writes;
    };
    // A plain sine on channel 0: the modulator silenced, the carrier loud and sustained, with a
    // fast attack and release. A4 (F-number 580, block 4: 440 Hz), a rest, then F-number 435 in block 5 (660 Hz)
    // with the half-sine selected for the carrier, first while 01h bit 5 is clear.
    const Event events[] = {
        {0, {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00}, {0x60, 0xF0}, {0x63, 0xF0},
             {0x80, 0x0F}, {0x83, 0x0F}, {0xC0, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}}},
        {400, {{0xB0, 0x12}}},
        {800, {{0xE3, 0x01}, {0xA0, 0xB3}, {0xB0, 0x35}}},
        {1200, {{0x01, 0x20}}},
        {1600, {{0xB0, 0x15}}},
    };
    // A stretch of the output to measure. Each starts at least 20 ms after a register change, 100
    // ms for a rest, so that attack and release stay out of the figures.
    struct Window {
        int from_ms, to_ms;
        double hz;  // 0: a rest
        bool half_sine;
    };
    const Window expect[] = {
        {20, 380, 440, false}, {500, 780, 0, false}, {820, 1180, 660, false},
        {1220, 1580, 660, true}, {1700, 2000, 0, false},
    };
    for (pc::detail::OplCore core : {pc::detail::OplCore::Woody, pc::detail::OplCore::Nuked}) {
        SCOPED_TRACE(core == pc::detail::OplCore::Woody ? "Woody's emulator" : "Nuked core");
        pc::detail::OplSynth synth(kRate, core);
        // Two seconds at one sample per tick of kRate; at marks how far the buffer is filled.
        std::vector<int16_t> out(size_t(2 * kRate));
        size_t at = 0;
        for (size_t e = 0; e < std::size(events); ++e) {
            for (auto [reg, value] : events[e].writes) synth.write(reg, value);
            // An event's writes take effect at its start, then the synth renders up to the next
            // event, or to the end of the buffer after the last one.
            const size_t end = e + 1 < std::size(events)
                                   ? size_t(events[e + 1].from_ms) * kRate / 1000
                                   : out.size();
            synth.render(out.data() + at, end - at);
            at = end;
        }
        for (const Window& w : expect) {
            SCOPED_TRACE(testing::Message() << w.from_ms << "-" << w.to_ms << " ms");
            const size_t a = size_t(w.from_ms) * kRate / 1000, z = size_t(w.to_ms) * kRate / 1000;
            double sum = 0;
            int lo = 0, hi = 0, crossings = 0;
            for (size_t i = a; i < z; ++i) {
                sum += double(out[i]) * out[i];
                lo = std::min<int>(lo, out[i]);
                hi = std::max<int>(hi, out[i]);
                // Starting past a keeps the sample before the window out of the count.
                if (i > a && (out[i - 1] < 0) != (out[i] < 0)) ++crossings;
            }
            const double rms = std::sqrt(sum / double(z - a));
            if (w.hz == 0) {
                EXPECT_LT(rms, 50.0);
                continue;
            }
            EXPECT_GT(rms, 1000.0);
            // lo and hi start at 0, so neither swing is negative, and the comparison does not
            // depend on which way the wave points.
            const int weaker = std::min(hi, -lo), stronger = std::max(hi, -lo);
            if (w.half_sine) {
                EXPECT_LT(weaker, stronger / 20) << "a half sine swings one way";
                continue;
            }
            EXPECT_GT(weaker, stronger / 2) << "a sine swings both ways";
            // A sine crosses zero twice a cycle: 440 Hz over 360 ms gives about 317 crossings, and
            // 317 / 2 / 0.36 is 440.
            const double hz = crossings / 2.0 / ((w.to_ms - w.from_ms) / 1000.0);
            EXPECT_NEAR(hz, w.hz, w.hz * 0.02);
        }
    }
}

// DMA channel programming as a driver does it.
void dma_program(int ch, uint32_t linear, unsigned count, uint8_t mode) {
    // The page registers do not follow the order of the channels.
    static const uint16_t page_port[4] = {0x87, 0x83, 0x81, 0x82};
    // The channel stays masked while its registers are half written; the last write of the
    // function unmasks it.
    pc::outportb(0x0A, uint8_t(ch | 4));
    // Resets the byte flip-flop, so that the first byte of each pair below is taken as the low
    // one.
    pc::outportb(0x0C, 0);
    pc::outportb(0x0B, uint8_t(mode | ch));
    pc::outportb(uint16_t(2 * ch), uint8_t(linear));
    pc::outportb(uint16_t(2 * ch), uint8_t(linear >> 8));
    pc::outportb(page_port[ch], uint8_t(linear >> 16));
    // The controller transfers one byte more than its count register says: 16 bytes are programmed
    // as 15.
    pc::outportb(uint16_t(2 * ch + 1), uint8_t(count - 1));
    pc::outportb(uint16_t(2 * ch + 1), uint8_t((count - 1) >> 8));
    pc::outportb(0x0A, uint8_t(ch));
}

uint16_t dma_read_word(uint16_t port) {
    pc::outportb(0x0C, 0);
    // The low byte is read in a statement of its own because C++ does not fix the order of two
    // reads inside one expression.
    uint8_t lo = pc::inportb(port);
    return uint16_t(lo | pc::inportb(port) << 8);
}

void poke_linear(uint32_t lin, uint8_t v) { pc::pokeb(uint16_t(lin >> 4), uint16_t(lin & 15), v); }

TEST(Dma, ReadsMemoryInOrderAndStopsAtTerminalCount) {
    for (uint32_t i = 0; i < 16; ++i) poke_linear(0x23450 + i, uint8_t(0x80 + i));
    pc::inportb(0x08);  // clears earlier terminal counts
    dma_program(1, 0x23450, 16, 0x48);
    uint8_t got[32] = {};
    EXPECT_EQ(pc::detail::dma_transfer(1, got, 10), 10u);
    EXPECT_EQ(dma_read_word(0x03), 5);       // 6 bytes left: count - 1
    EXPECT_EQ(dma_read_word(0x02), 0x345A);  // the current address, low 16 bits
    EXPECT_EQ(pc::detail::dma_transfer(1, got + 10, 20), 6u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], 0x80 + i) << i;
    EXPECT_EQ(pc::inportb(0x08) & 0x02, 0x02);     // terminal count of channel 1
    EXPECT_EQ(pc::inportb(0x0F) & 0x02, 0x02);     // masked itself
    EXPECT_EQ(pc::detail::dma_transfer(1, got, 4), 0u);
}

TEST(Dma, TheAddressWrapsInsideItsPage) {
    // The page register does not count: a transfer over the boundary reads the page's start.
    poke_linear(0x1FFFF, 0x11);
    poke_linear(0x10000, 0x22);
    // A decoy: 33h would turn up in got[1] if the address carried into the next page.
    poke_linear(0x20000, 0x33);
    dma_program(3, 0x1FFFF, 2, 0x48);
    uint8_t got[2] = {};
    EXPECT_EQ(pc::detail::dma_transfer(3, got, 2), 2u);
    EXPECT_EQ(got[0], 0x11);
    EXPECT_EQ(got[1], 0x22);
}

TEST(Dma, MaskedChannelsGiveNothingAndAutoInitReloads) {
    poke_linear(0x30000, 1);
    poke_linear(0x30001, 2);
    // 58h is the 48h of the other tests plus the auto-initialise bit, 10h. The two-byte block
    // therefore repeats, and a request for 6 bytes gets three rounds of it.
    dma_program(0, 0x30000, 2, 0x58);  // auto-initialise
    pc::outportb(0x0A, 4);             // mask channel 0
    uint8_t got[6] = {};
    EXPECT_EQ(pc::detail::dma_transfer(0, got, 2), 0u);
    pc::outportb(0x0A, 0);
    EXPECT_EQ(pc::detail::dma_transfer(0, got, 6), 6u);
    EXPECT_EQ((std::vector<uint8_t>(got, got + 6)), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2}));
    // An auto-initialising channel does not mask itself at terminal count, so the test has to.
    pc::outportb(0x0A, 4);
}

TEST(Dma, WritesToMemoryForDeviceToMemoryTransfers) {
    // 44h sets the direction from device to memory, where 48h reads memory.
    dma_program(2, 0x31000, 3, 0x44);
    uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(pc::detail::dma_transfer(2, data, 3), 3u);
    EXPECT_EQ(pc::peekb(0x3100, 0), 7);
    EXPECT_EQ(pc::peekb(0x3100, 2), 9);
}

constexpr uint16_t kSb = 0x220;

// Bit 7 of the status means the DSP is busy. The wait has no limit, and a port reading FFh would
// hold it forever, so a card must answer at kSb first.
void dsp_write(uint8_t v) {
    while (pc::inportb(kSb + 0x0C) & 0x80) {}
    pc::outportb(kSb + 0x0C, v);
}

bool dsp_reset() {
    pc::outportb(kSb + 6, 1);
    for (int i = 0; i < 10; ++i) pc::inportb(kSb + 6);
    pc::outportb(kSb + 6, 0);
    for (int i = 0; i < 200; ++i)
        if (pc::inportb(kSb + 0x0E) & 0x80) return pc::inportb(kSb + 0x0A) == 0xAA;
    return false;
}

TEST(Dsp, ResetAnswersAaAfterAShortDelayAndReportsItsVersion) {
    pc::outportb(kSb + 6, 1);
    pc::outportb(kSb + 6, 0);
    EXPECT_EQ(pc::inportb(kSb + 0x0E) & 0x80, 0);  // not yet
    pc::wait_us(50);
    EXPECT_EQ(pc::inportb(kSb + 0x0E) & 0x80, 0x80);
    EXPECT_EQ(pc::inportb(kSb + 0x0A), 0xAA);
    dsp_write(0xE1);
    EXPECT_EQ(pc::inportb(kSb + 0x0A), 3);
    EXPECT_EQ(pc::inportb(kSb + 0x0A), 2);
    dsp_write(0xD1);
    dsp_write(0xD8);
    EXPECT_EQ(pc::inportb(kSb + 0x0A), 0xFF);  // speaker on
}

int g_sb_irqs = 0;
uint64_t g_sb_irq_time = 0;
void sb_handler() {
    ++g_sb_irqs;
    g_sb_irq_time = pc::now_us();
    // Reading this port acknowledges the card's request, and the 20h after it ends the interrupt
    // at the 8259. Without that, the controller would hold back further requests of this level.
    pc::inportb(kSb + 0x0E);
    pc::outportb(0x20, 0x20);
}

TEST(Dsp, SingleCycleBlockRaisesItsIrqWhenItHasPlayed) {
    ASSERT_TRUE(dsp_reset());
    for (uint32_t i = 0; i < 100; ++i) poke_linear(0x40000 + i, uint8_t(i));
    // IRQ 5 arrives at vector 08h + 5 = 0Dh, and its mask bit at port 21h is 20h.
    pc::InterruptHandler old = pc::getvect(0x0D);
    pc::setvect(0x0D, sb_handler);
    pc::outportb(0x21, pc::inportb(0x21) & ~0x20);
    g_sb_irqs = 0;
    dsp_write(0x40);
    // The time constant is 256 less the sample period in microseconds: 256 - A8h (168) = 88.
    dsp_write(0xA8);  // 88 us a sample
    dma_program(1, 0x40000, 100, 0x48);
    dsp_write(0xD1);
    // 14h starts a single-cycle 8-bit block; its length less one follows, low byte first, so 99
    // and 0 mean 100 samples. The DMA channel is programmed beforehand, so the data is there when
    // the card asks.
    dsp_write(0x14);
    dsp_write(99);
    dsp_write(0);
    uint64_t start = pc::now_us();
    pc::wait_us(50 * 88);
    EXPECT_EQ(g_sb_irqs, 0);
    // Halfway through, about 50 of the 100 bytes have gone and the register should stand near 49;
    // the bounds leave room for some fetching ahead.
    unsigned left = dma_read_word(0x03);
    EXPECT_GT(left, 40u);  // the count follows the playing, not the whole block at once
    EXPECT_LT(left, 60u);
    pc::wait_us(60 * 88);
    EXPECT_EQ(g_sb_irqs, 1);
    EXPECT_NEAR(double(g_sb_irq_time - start), 100.0 * 88, 100.0);
    EXPECT_EQ(dma_read_word(0x03), 0xFFFF);  // past terminal count
    pc::wait_us(10000);
    EXPECT_EQ(g_sb_irqs, 1);

    // Masked at the controller: the request waits until the mask is lifted.
    pc::outportb(0x21, pc::inportb(0x21) | 0x20);
    dma_program(1, 0x40000, 10, 0x48);
    dsp_write(0x14);
    dsp_write(9);
    dsp_write(0);
    pc::wait_us(2000);
    EXPECT_EQ(g_sb_irqs, 1);
    pc::outportb(0x21, pc::inportb(0x21) & ~0x20);
    EXPECT_EQ(g_sb_irqs, 2);

    // The line is masked before the old vector returns, so no card interrupt can reach the old
    // handler.
    pc::outportb(0x21, pc::inportb(0x21) | 0x20);
    pc::setvect(0x0D, old);
}

TEST(Dsp, AMaskedChannelHoldsTheBlockUntilItIsUnmasked) {
    ASSERT_TRUE(dsp_reset());
    pc::InterruptHandler old = pc::getvect(0x0D);
    pc::setvect(0x0D, sb_handler);
    pc::outportb(0x21, pc::inportb(0x21) & ~0x20);
    g_sb_irqs = 0;
    dsp_write(0x40);
    dsp_write(0xA8);
    dma_program(1, 0x40000, 20, 0x48);
    pc::outportb(0x0A, 5);  // mask channel 1
    dsp_write(0x14);
    dsp_write(19);
    dsp_write(0);
    // The block would take 20 x 88 = 1760 us if it ran, so 5000 us without an interrupt shows that
    // it is held.
    pc::wait_us(5000);
    EXPECT_EQ(g_sb_irqs, 0);
    pc::outportb(0x0A, 1);
    pc::wait_us(20 * 88 + 200);
    EXPECT_EQ(g_sb_irqs, 1);
    pc::outportb(0x21, pc::inportb(0x21) | 0x20);
    pc::setvect(0x0D, old);
}

TEST(Dsp, TheCardMovesWithItsJumpersAndCanBeLeftOut) {
    EXPECT_FALSE(pc::detail::sb_configure(0x230, 8, 1));  // IRQ outside 2-7
    EXPECT_FALSE(pc::detail::sb_configure(0x230, 5, 4));
    EXPECT_FALSE(pc::detail::sb_configure(0x2A1, 5, 1));
    ASSERT_TRUE(pc::detail::sb_configure(0x240, 7, 3));
    EXPECT_EQ(pc::inportb(kSb + 0x0E), 0xFF);  // nothing at 220h now
    pc::outportb(0x240 + 6, 1);
    pc::outportb(0x240 + 6, 0);
    pc::wait_us(50);
    EXPECT_EQ(pc::inportb(0x240 + 0x0A), 0xAA);
    // Back to the address, IRQ and DMA channel that the other tests rely on.
    ASSERT_TRUE(pc::detail::sb_configure(0x220, 5, 1));
    pc::detail::sb_present(false);
    EXPECT_FALSE(dsp_reset());
    pc::detail::sb_present(true);
    EXPECT_TRUE(dsp_reset());
}

}  // namespace
