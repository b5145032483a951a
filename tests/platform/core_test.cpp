// Interrupt controllers, timer, clock and address space of the virtual PC.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

std::vector<int> g_log;

void irq3_handler() {
    g_log.push_back(3);
    pc::outportb(0x20, 0x20);
}
void irq4_handler() {
    g_log.push_back(4);
    pc::outportb(0x20, 0x20);
}
void irq4_no_eoi() { g_log.push_back(40); }

uint32_t ticks() { return uint32_t(pc::peek(0x40, 0x6C)) | (uint32_t(pc::peek(0x40, 0x6E)) << 16); }

}  // namespace

namespace pc::detail {
void raise_irq(int irq);
}

TEST(Pic, DeliversByPriorityAndOnlyWhenUnmaskedAndEnabled) {
    pc::setvect(0x0B, irq3_handler);
    pc::setvect(0x0C, irq4_handler);
    pc::outportb(0x21, pc::inportb(0x21) & ~0x18);  // unmask IRQ 3 and 4
    g_log.clear();
    pc::disable();
    pc::detail::raise_irq(4);
    pc::detail::raise_irq(3);
    pc::outportb(0x80, 0);  // a safe point with the flag clear delivers nothing
    EXPECT_TRUE(g_log.empty());
    pc::enable();
    EXPECT_EQ(g_log, (std::vector<int>{3, 4}));

    g_log.clear();
    pc::outportb(0x21, pc::inportb(0x21) | 0x08);  // mask IRQ 3
    pc::detail::raise_irq(3);
    pc::outportb(0x80, 0);
    EXPECT_TRUE(g_log.empty());
    pc::outportb(0x21, pc::inportb(0x21) & ~0x08);
    EXPECT_EQ(g_log, (std::vector<int>{3}));
}

TEST(Pic, InServiceBlocksUntilEoi) {
    pc::setvect(0x0C, irq4_no_eoi);
    pc::setvect(0x0B, irq3_handler);
    pc::outportb(0x21, pc::inportb(0x21) & ~0x18);
    g_log.clear();
    pc::detail::raise_irq(4);
    pc::outportb(0x80, 0);
    EXPECT_EQ(g_log, (std::vector<int>{40}));
    // IRQ 4 is still in service: another IRQ 4 waits, a higher-priority IRQ 3 does not.
    pc::detail::raise_irq(4);
    pc::detail::raise_irq(3);
    pc::outportb(0x80, 0);
    EXPECT_EQ(g_log, (std::vector<int>{40, 3}));
    pc::outportb(0x20, 0x20);  // EOI of IRQ 4: the waiting one comes
    EXPECT_EQ(g_log, (std::vector<int>{40, 3, 40}));
    pc::outportb(0x20, 0x20);
}

TEST(Pit, DefaultRateIsEighteenPointTwoHertz) {
    uint32_t t0 = ticks();
    uint64_t start = pc::now_us();
    pc::delay(10000);
    uint32_t n = ticks() - t0;
    EXPECT_GE(pc::now_us() - start, 10000000u);
    EXPECT_NEAR(double(n), 182.065, 1.0);
}

namespace {
int g_fast = 0;
void fast_timer() {
    ++g_fast;
    pc::outportb(0x20, 0x20);
}
}  // namespace

TEST(Pit, ReprogrammedDivisorGivesAboutOneKilohertz) {
    auto old = pc::getvect(0x08);
    pc::setvect(0x08, fast_timer);
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, 1193 & 0xFF);
    pc::outportb(0x40, 1193 >> 8);
    g_fast = 0;
    pc::delay(1000);
    EXPECT_NEAR(g_fast, 1000, 2);
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, 0);
    pc::outportb(0x40, 0);
    pc::setvect(0x08, old);
}

TEST(Pit, CounterLatchCountsDown) {
    pc::outportb(0x43, 0x00);
    uint8_t lo = pc::inportb(0x40);
    uint16_t a = uint16_t(lo | (pc::inportb(0x40) << 8));
    pc::wait_us(1000);
    pc::outportb(0x43, 0x00);
    lo = pc::inportb(0x40);
    uint16_t b = uint16_t(lo | (pc::inportb(0x40) << 8));
    // About 1193 counts per millisecond, modulo the 65536 period.
    EXPECT_NEAR(double(uint16_t(a - b)), 1193 + 4, 8);
}

TEST(Clock, PortAccessCostsVirtualTime) {
    uint64_t t = pc::now_us();
    for (int i = 0; i < 100; ++i) pc::inportb(0x388);
    EXPECT_GE(pc::now_us() - t, 100u);
}

TEST(Memory, RegionsAndWrap) {
    struct Case {
        uint16_t seg, off;
        bool writable;
    };
    const Case cases[] = {
        {0x0040, 0x0017, true},   // BIOS data area
        {0x0000, 0x053A, true},   // the kit's shift byte
        {0x1000, 0x0000, true},   // conventional memory
        {0x9FFF, 0x000F, true},   // its last byte
        {0xB800, 0x0000, true},   // text buffer
        {0xF000, 0x1234, false},  // ROM
    };
    for (const Case& c : cases) {
        uint8_t before = pc::peekb(c.seg, c.off);
        pc::pokeb(c.seg, c.off, uint8_t(before ^ 0x5A));
        EXPECT_EQ(pc::peekb(c.seg, c.off), c.writable ? uint8_t(before ^ 0x5A) : before)
            << std::hex << c.seg << ":" << c.off;
        pc::pokeb(c.seg, c.off, before);
    }
    // Word access is little-endian and the offset wraps inside the segment.
    pc::poke(0x2000, 0xFFFF, 0x1234);
    EXPECT_EQ(pc::peekb(0x2000, 0xFFFF), 0x34);
    EXPECT_EQ(pc::peekb(0x2000, 0x0000), 0x12);
    // The same linear address through two segments.
    pc::pokeb(0x1234, 0x0005, 0x77);
    EXPECT_EQ(pc::peekb(0x1000, 0x2345), 0x77);
    ASSERT_NE(pc::real_ptr(0x1000, 0x2345), nullptr);
    EXPECT_EQ(*pc::real_ptr(0x1000, 0x2345), 0x77);
    EXPECT_EQ(pc::real_ptr(0xA000, 0), nullptr);
}

TEST(Memory, RealBytesStopAtTheRegionAndTheSegmentEnd) {
    struct Case {
        uint16_t seg, off;
        uint32_t bytes;
    };
    const Case cases[] = {
        {0x0040, 0x0000, 0x200},    // the low area ends at 0060:0000
        {0x1000, 0x0000, 0x10000},  // a whole segment of conventional memory
        {0x1000, 0xFFF0, 0x10},     // the offset wraps
        {0x9F00, 0x0000, 0x1000},   // conventional memory ends at A000:0000
        {0xA000, 0x0000, 0},        // video memory has no plain bytes
        {0xB800, 0x7FF0, 0x10},     // the text buffer ends at C000:0000
        {0xF000, 0x0000, 0},        // ROM
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::real_bytes(c.seg, c.off), c.bytes) << std::hex << c.seg << ":" << c.off;
}
