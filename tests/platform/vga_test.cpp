// The VGA model: write and read modes, latches, DAC, display and the BIOS video services.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

// Drives the emulated VGA through its I/O ports, the A000h and B800h windows and the BIOS calls,
// then compares plane bytes, port reads, rendered pixels and BIOS data bytes with known values.
// The small helpers pick a register by index and then send its data. The plane helpers fill one
// byte in all four planes and read it back without going through the CPU read path. The device is
// shared state that outlives a test, so the tests that depend on its registers set a mode first.
// Filling planes puts the write registers back to defaults, so a test sets its own registers after
// the fill.
void gc(uint8_t index, uint8_t value) {
    pc::outportb(0x3CE, index);
    pc::outportb(0x3CF, value);
}
void seq(uint8_t index, uint8_t value) {
    pc::outportb(0x3C4, index);
    pc::outportb(0x3C5, value);
}
// Uses the colour pair 3D4h/3D5h directly, which matches the port the BIOS data area gives at
// 40:63 after a mode set.
uint8_t crtc_read(uint8_t index) {
    pc::outportb(0x3D4, index);
    return pc::inportb(0x3D5);
}
void crtc_write(uint8_t index, uint8_t value) {
    pc::outportb(0x3D4, index);
    pc::outportb(0x3D5, value);
}

// Leaves write mode 0, read mode 0, no set/reset, no rotation or logic, a full bit mask and all
// planes enabled, so a CPU byte reaches the four planes unaltered. The latches are not touched.
void gc_defaults() {
    gc(0, 0);
    gc(1, 0);
    gc(3, 0);
    gc(4, 0);
    gc(5, 0);
    gc(2, 0);
    gc(7, 0x0F);
    gc(8, 0xFF);
    seq(2, 0x0F);
}

// Puts one byte into each plane at off through map mask and write mode 0.
void fill_planes(uint16_t off, const uint8_t bytes[4]) {
    // A leftover bit mask, write mode or set/reset would alter the bytes on their way in. Any
    // register state the caller had set up is lost here.
    gc_defaults();
    for (int p = 0; p < 4; ++p) {
        // One plane is open at a time: p = 2 gives map mask 4, so only plane 2 takes bytes[2].
        seq(2, uint8_t(1 << p));
        pc::pokeb(0xA000, off, bytes[p]);
    }
    seq(2, 0x0F);
}

// Looks at plane memory directly, so the result does not depend on the read mode or read map, and
// the latches stay as they are.
std::vector<uint8_t> planes_at(uint16_t off) {
    std::vector<uint8_t> v;
    for (int p = 0; p < 4; ++p) v.push_back(pc::vga_plane(p)[off]);
    return v;
}

struct Frame {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // Pixels are stored row by row, w to a row. There is no bounds check, so x must stay below w
    // and y below h.
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};
Frame render() {
    Frame f;
    pc::vga_render(f.px, f.w, f.h);
    return f;
}

// The default 16 colours as the screen shows them.
constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000, kWhite = 0xFFFFFF,
                   kYellow = 0xFFFF55;

// The kit's switch to 640 x 400: mode 12h, the 8 x 16 font, the 25 MHz clock and the 400-line
// CRTC timing, written through the CRTC port the BIOS data area names.
void program_400_lines() {
    // The mode set comes first because the clock and CRTC values read back below are edits of what
    // mode 12h loaded.
    pc::int10_set_mode(0x12);
    pc::int10_1124(0, 25);
    // The miscellaneous output register is read at 3CCh but written at 3C2h. Clearing bits 2 and 3
    // picks the 25 MHz clock and keeps the other bits.
    uint8_t misc = pc::inportb(0x3CC) & ~0x0C;
    // The sequencer is held in reset while the clock changes; writing 3 lets it run again.
    seq(0, 1);
    pc::outportb(0x3C2, misc);
    seq(0, 3);
    uint16_t port = pc::peek(0x40, 0x63);
    unsigned r[25];
    // All 25 registers are read first, so those not replaced below go back with their mode 12h
    // values.
    for (int i = 0; i < 25; ++i) {
        pc::outportb(port, uint8_t(i));
        r[i] = pc::inportb(uint16_t(port + 1));
    }
    r[0x00] = 0x5F;
    r[0x01] = 0x4F;
    r[0x02] = 0x50;
    r[0x03] = 0x02;
    r[0x04] = 0x54;
    r[0x05] = 0x80;
    r[0x13] = 0x28;
    // Line numbers for vertical total, retrace start, display end and blank start. Display end is
    // the last shown line: 18Fh is 399, which makes 400 lines.
    unsigned vt = 0x1BB, vrs = 0x1A5, vde = 0x18F, vbs = 0x197;
    // Each value is wider than one register: the low eight bits go here (1BBh gives BBh), and the
    // higher bits go into the overflow and maximum scan line registers.
    r[0x06] = vt & 0xFF;
    r[0x10] = vrs & 0xFF;
    // The low nibble holds only the last four bits of the retrace end line: 1A5h + 2 = 1A7h gives
    // 7. The high nibble keeps its old bits until the protect bit is handled below.
    r[0x11] = (r[0x11] & 0xF0) | ((vrs + 2) & 0x0F);
    r[0x12] = vde & 0xFF;
    r[0x15] = vbs & 0xFF;
    r[0x16] = 0xB5;
    // Gathers bits 8 and 9 of the four values. All four have bit 8 set and bit 9 clear, so the
    // result is 0Fh plus the old bit 4, which belongs to the line compare value.
    r[0x07] = ((vrs >> 9 & 1) << 7) | ((vde >> 9 & 1) << 6) | ((vt >> 9 & 1) << 5) |
              (r[0x07] & 0x10) | ((vbs >> 8 & 1) << 3) | ((vrs >> 8 & 1) << 2) |
              ((vde >> 8 & 1) << 1) | (vt >> 8 & 1);
    // Bit 5 of register 09h is bit 9 of the blank start, which is 0 for 197h.
    r[0x09] &= ~0x20;
    // Bit 7 of register 11h locks registers 00h to 07h, so it must be cleared before the loop or
    // the new horizontal timing would be dropped.
    pc::outportb(port, 0x11);
    pc::outportb(uint16_t(port + 1), uint8_t(r[0x11] & 0x7F));
    for (int i = 0; i < 25; ++i) {
        pc::outportb(port, uint8_t(i));
        // Register 11h goes out with its protect bit still clear; the lock is put back once every
        // register is written.
        pc::outportb(uint16_t(port + 1), uint8_t(i == 0x11 ? r[i] & 0x7F : r[i]));
    }
    pc::outportb(port, 0x11);
    pc::outportb(uint16_t(port + 1), uint8_t(r[0x11] | 0x80));
    pc::poke(0x40, 0x4A, 80);
    pc::poke(0x40, 0x4C, 0);
}

// Gives each of its tests mode 12h with cleared planes and plain write registers, whatever the
// test before it left behind.
class VgaTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::int10_set_mode(0x12);
        gc_defaults();
    }
};

// ---------------------------------------------------------------------------------------------
// Write modes.

struct WriteCase {
    const char* name;
    // rotate_fn packs two things as the register does: the rotate count in bits 0-2 and the
    // logical function in bits 3-4. 0Bh is therefore AND after a rotation by 3.
    uint8_t mode, set_reset, enable_sr, rotate_fn, bit_mask, map_mask, value;
    // In plane order, 0 to 3.
    uint8_t expect[4];
};

// Every case starts from planes 0Fh, F0h, AAh, 55h loaded into the latches.
const WriteCase kWriteCases[] = {
    {"m0 replace", 0, 0, 0, 0x00, 0xFF, 0xF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
    {"m0 rotate 4", 0, 0, 0, 0x04, 0xFF, 0xF, 0x12, {0x21, 0x21, 0x21, 0x21}},
    {"m0 rotate 1", 0, 0, 0, 0x01, 0xFF, 0xF, 0x01, {0x80, 0x80, 0x80, 0x80}},
    {"m0 set/reset on planes 0 and 2", 0, 0x1, 0x5, 0x00, 0xFF, 0xF, 0x3C, {0xFF, 0x3C, 0x00, 0x3C}},
    {"m0 bit mask keeps latches", 0, 0, 0, 0x00, 0xF0, 0xF, 0x00, {0x0F, 0x00, 0x0A, 0x05}},
    {"m0 AND", 0, 0, 0, 0x08, 0xFF, 0xF, 0x3C, {0x0C, 0x30, 0x28, 0x14}},
    {"m0 OR", 0, 0, 0, 0x10, 0xFF, 0xF, 0x3C, {0x3F, 0xFC, 0xBE, 0x7D}},
    {"m0 XOR", 0, 0, 0, 0x18, 0xFF, 0xF, 0xFF, {0xF0, 0x0F, 0x55, 0xAA}},
    {"m0 map mask", 0, 0, 0, 0x00, 0xFF, 0x6, 0x3C, {0x0F, 0x3C, 0x3C, 0x55}},
    {"m0 one plane", 0, 0, 0, 0x00, 0xFF, 0x4, 0x3C, {0x0F, 0xF0, 0x3C, 0x55}},
    {"m0 empty map mask", 0, 0, 0, 0x00, 0xFF, 0x0, 0x3C, {0x0F, 0xF0, 0xAA, 0x55}},
    {"m0 set/reset XOR under mask", 0, 0xA, 0xF, 0x18, 0x0F, 0xF, 0x00, {0x0F, 0xFF, 0xAA, 0x5A}},
    {"m0 rotate 3 then AND", 0, 0, 0, 0x0B, 0xFF, 0xF, 0xF0, {0x0E, 0x10, 0x0A, 0x14}},
    {"m2 colour 5", 2, 0, 0, 0x00, 0xFF, 0xF, 0x05, {0xFF, 0x00, 0xFF, 0x00}},
    {"m2 colour A under mask 81h", 2, 0, 0, 0x00, 0x81, 0xF, 0x0A, {0x0E, 0xF1, 0x2A, 0xD5}},
    {"m2 high bits ignored", 2, 0, 0, 0x00, 0xFF, 0xF, 0x1F, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"m2 XOR", 2, 0, 0, 0x18, 0xFF, 0xF, 0x0F, {0xF0, 0x0F, 0x55, 0xAA}},
    {"m2 no rotate", 2, 0, 0, 0x04, 0xFF, 0xF, 0x03, {0xFF, 0xFF, 0x00, 0x00}},
    {"m2 map mask", 2, 0, 0, 0x00, 0xFF, 0x9, 0x0F, {0xFF, 0xF0, 0xAA, 0xFF}},
    {"m3 set/reset 6", 3, 0x6, 0xF, 0x00, 0xFF, 0xF, 0xFF, {0x00, 0xFF, 0xFF, 0x00}},
    {"m3 value AND bit mask", 3, 0x6, 0xF, 0x00, 0x3C, 0xF, 0x0F, {0x03, 0xFC, 0xAE, 0x51}},
    {"m3 rotated value as mask", 3, 0xF, 0xF, 0x04, 0xFF, 0xF, 0x0F, {0xFF, 0xF0, 0xFA, 0xF5}},
    {"m3 set/reset without enable", 3, 0xF, 0x0, 0x00, 0xFF, 0xF, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"m3 XOR", 3, 0xF, 0xF, 0x18, 0xFF, 0xF, 0xFF, {0xF0, 0x0F, 0x55, 0xAA}},
};

// Two rows traced: F0h rotated right by 3 is 1Eh, and ANDed with the latches 0Fh, F0h, AAh, 55h it
// gives 0Eh, 10h, 0Ah, 14h. In write mode 3, value 0Fh AND bit mask 3Ch leaves mask 0Ch; set/reset
// 6 clears those bits in planes 0 and 3 and sets them in 1 and 2, giving 03h, FCh, AEh, 51h.
TEST_F(VgaTest, WriteModesGiveHandComputedPlanes) {
    const uint8_t before[4] = {0x0F, 0xF0, 0xAA, 0x55};
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const uint16_t off = 0x1234;
        fill_planes(off, before);
        // The value read is dropped; the read is there to load the latches, and must follow the
        // fill so that they hold the starting bytes.
        pc::peekb(0xA000, off);  // latches
        gc(0, c.set_reset);
        gc(1, c.enable_sr);
        gc(3, c.rotate_fn);
        gc(8, c.bit_mask);
        gc(5, c.mode);
        seq(2, c.map_mask);
        pc::pokeb(0xA000, off, c.value);
        EXPECT_EQ(planes_at(off), std::vector<uint8_t>(c.expect, c.expect + 4));
        gc_defaults();
    }
}

// Spans against the same bytes written one at a time, in every register state of the table and
// with a span that wraps at 64 KB: planes, latches, what a read gives and the change count agree.
TEST_F(VgaTest, SpansActAsTheirSingleBytes) {
    struct Span {
        uint16_t off;
        uint32_t count;
    };
    // The second span covers FFE0h to FFFFh and then 0000h to 001Fh, 32 bytes on each side of the
    // wrap.
    const Span spans[] = {{0x2000, 50}, {0xFFE0, 64}};
    enum Kind { kWrite, kRmw, kRead };
    struct Effect {
        std::vector<uint8_t> planes, latch, read;
        uint32_t changes = 0;
    };
    auto prepare = [&](const Span& sp, std::vector<uint8_t>& data) {
        data.clear();
        for (uint32_t i = 0; i < sp.count; ++i) {
            // The cast wraps the offset the way the device does: FFE0h + 32 becomes 0000h.
            const uint16_t at = uint16_t(sp.off + i);
            const uint8_t v = uint8_t(i * 37 + 11);
            data.push_back(v);
            // Every third byte already holds the value in all planes: a write there changes
            // nothing the screen shows.
            const uint8_t b[4] = {i % 3 ? uint8_t(i * 5) : v, i % 3 ? uint8_t(~i) : v,
                                  i % 3 ? uint8_t(i ^ 0x5A) : v, v};
            fill_planes(at, b);
        }
    };
    // Builds the whole starting state anew on every call, so the byte run and the span run begin
    // alike and neither sees what the other wrote.
    auto run = [&](const WriteCase& c, bool read_mode_1, const Span& sp, Kind kind, bool span) {
        std::vector<uint8_t> data;
        prepare(sp, data);
        const uint8_t known[4] = {0x81, 0x42, 0x24, 0x18};
        // Offset 8001h lies outside both spans, so loading known latches from it does not disturb
        // the data under test.
        fill_planes(0x8001, known);
        pc::peekb(0xA000, 0x8001);  // the same latches to start from
        gc(0, c.set_reset);
        gc(1, c.enable_sr);
        gc(3, c.rotate_fn);
        gc(8, c.bit_mask);
        // Bit 3 turns on read mode 1. The compare colour 5 and read map 2 set next make both read
        // modes give something that depends on the planes.
        gc(5, uint8_t(c.mode | (read_mode_1 ? 0x08 : 0)));
        gc(2, 0x05);
        gc(4, 2);
        seq(2, c.map_mask);
        Effect e;
        // Taken after the setup, whose own writes may move the count too.
        const uint32_t before = pc::vga_change_count();
        // Stays all zero for the two kinds that return nothing here, so the read comparison only
        // matters for kRead.
        std::vector<uint8_t> got(sp.count, 0);
        if (span) {
            if (kind == kWrite) pc::vga_write_span(sp.off, data.data(), sp.count);
            if (kind == kRmw) pc::vga_rmw_span(sp.off, data.data(), sp.count);
            if (kind == kRead) pc::vga_read_span(sp.off, got.data(), sp.count);
        } else {
            for (uint32_t i = 0; i < sp.count; ++i) {
                // Single bytes go in with offsets that may pass FFFFh, so this path relies on the
                // device wrapping them itself.
                if (kind == kWrite) pc::vga_write(sp.off + i, data[i]);
                if (kind == kRmw) pc::vga_rmw(sp.off + i, data[i]);
                if (kind == kRead) got[i] = pc::vga_read(sp.off + i);
            }
        }
        // Must come before the latch dump below, which writes to video memory as well.
        e.changes = pc::vga_change_count() - before;
        e.read = got;
        for (uint32_t i = 0; i < sp.count; ++i)
            for (uint8_t b : planes_at(uint16_t(sp.off + i))) e.planes.push_back(b);
        gc(5, 1);  // the latches out into a spare byte
        // Write mode 1 ignores the value and the bit mask but still obeys the map mask, so all
        // planes must be open for the four latches to land.
        seq(2, 0x0F);
        pc::pokeb(0xA000, 0x8000, 0);
        e.latch = planes_at(0x8000);
        gc_defaults();
        return e;
    };
    // 24 register states, 2 read modes, 2 spans and 3 kinds make 288 comparisons.
    for (const WriteCase& c : kWriteCases)
        for (bool rm1 : {false, true})
            for (const Span& sp : spans)
                for (Kind kind : {kWrite, kRmw, kRead}) {
                    SCOPED_TRACE(testing::Message() << c.name << (rm1 ? ", read mode 1" : "")
                                                    << ", span at " << sp.off << ", kind "
                                                    << kind);
                    const Effect bytes = run(c, rm1, sp, kind, false);
                    const Effect span = run(c, rm1, sp, kind, true);
                    EXPECT_EQ(span.planes, bytes.planes);
                    EXPECT_EQ(span.latch, bytes.latch);
                    EXPECT_EQ(span.read, bytes.read);
                    // A span has to move the count by exactly as much as its single bytes do, not
                    // merely move it.
                    EXPECT_EQ(span.changes, bytes.changes);
                }
}

// The address-space spans split where the bytes go elsewhere: at the end of video memory (the
// rest lands in the text buffer) and where the offset wraps inside the segment.
TEST_F(VgaTest, AddressSpansSplitAtTheEndOfVideoMemoryAndTheOffsetWrap) {
    // AFFF:0000 is linear AFFF0h, so 16 bytes fit before B0000h. A000:FFF8 has 8 bytes left before
    // its offset wraps to 0, back at A0000h.
    struct Case {
        uint16_t seg, off;
        uint32_t video_at, video_count;  // from A0000h, then the rest
        uint32_t rest_linear;
    } cases[] = {{0xAFFF, 0x0000, 0xFFF0, 16, 0xB0000}, {0xA000, 0xFFF8, 0xFFF8, 8, 0xA0000}};
    for (bool rmw : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.seg << ":" << c.off << (rmw ? " rmw" : ""));
            std::vector<uint8_t> bytes(32);
            // Adding rmw shifts the pattern by one (40h, 41h... against 41h, 42h...), so the
            // second pass cannot succeed on bytes left by the first.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x40 + i + rmw);
            if (rmw)
                pc::rmwb_span(c.seg, c.off, bytes.data(), 32);
            else
                pc::pokeb_span(c.seg, c.off, bytes.data(), 32);
            // With default registers a written byte goes to all four planes alike.
            for (uint32_t i = 0; i < c.video_count; ++i)
                EXPECT_EQ(planes_at(uint16_t(c.video_at + i)), std::vector<uint8_t>(4, bytes[i]));
            for (uint32_t i = c.video_count; i < 32; ++i) {
                const uint32_t lin = c.rest_linear + i - c.video_count;
                // The rest is either back in video memory, checked in plane 3, or in the text
                // buffer, read through a segment and offset made from the linear address: B0001h
                // is B000:0001.
                const uint8_t got = lin < 0xB0000 ? pc::vga_plane(3)[lin - 0xA0000]
                                                  : pc::peekb(uint16_t(lin >> 4), uint16_t(lin & 15));
                EXPECT_EQ(got, bytes[i]) << i;
            }
        }
}

// Write mode 2 with colour Fh and bit mask 01h sets only bit 0 in each plane. The other seven bits
// come from the latches, so F0h becomes F1h only if the call itself loaded them; no separate read
// is made here.
TEST_F(VgaTest, RmwLoadsLatchesBeforeWriting) {
    const uint8_t before[4] = {0x0F, 0xF0, 0xAA, 0x55};
    fill_planes(0x40, before);
    gc(5, 2);
    gc(8, 0x01);
    EXPECT_EQ(pc::rmwb(0xA000, 0x40, 0x0F), 0x0F);  // read map 0
    EXPECT_EQ(planes_at(0x40), (std::vector<uint8_t>{0x0F, 0xF1, 0xAB, 0x55}));
}

TEST_F(VgaTest, WriteMode1CopiesLatches) {
    const uint8_t src[4] = {0x12, 0x34, 0x56, 0x78};
    fill_planes(0x100, src);
    const uint8_t junk[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    fill_planes(0x9000, junk);
    gc(5, 0x09);  // write mode 1 with read mode 1: every read still loads the latches
    gc(8, 0x00);  // bit mask has no say in write mode 1
    gc(3, 0x18);  // nor the logical operation
    pc::peekb(0xA000, 0x100);
    pc::pokeb(0xA000, 0x9000, 0x00);
    EXPECT_EQ(planes_at(0x9000), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    seq(2, 0x5);
    fill_planes(0x9001, junk);
    // The fill just before put write mode 0 and a full map mask back, so both are set again here.
    gc(5, 1);
    seq(2, 0x5);
    pc::peekb(0xA000, 0x100);
    pc::pokeb(0xA000, 0x9001, 0x00);
    // Map mask 5 lets the latches into planes 0 and 2; planes 1 and 3 keep EEh.
    EXPECT_EQ(planes_at(0x9001), (std::vector<uint8_t>{0x12, 0xEE, 0x56, 0xEE}));
}

TEST_F(VgaTest, OffsetsWrapAt64K) {
    // Only the low 16 bits of the offset count: 1FFFFh lands at FFFFh.
    pc::vga_write(0x1FFFF, 0x77);
    EXPECT_EQ(pc::vga_plane(0)[0xFFFF], 0x77);
    EXPECT_EQ(pc::vga_read(0x1FFFF), 0x77);
}

// ---------------------------------------------------------------------------------------------
// Read modes.

TEST_F(VgaTest, ReadMode0ReturnsTheSelectedPlane) {
    const uint8_t bytes[4] = {0x0F, 0xF0, 0xAA, 0x55};
    fill_planes(0x200, bytes);
    for (int p = 0; p < 4; ++p) {
        gc(4, uint8_t(p));
        EXPECT_EQ(pc::peekb(0xA000, 0x200), bytes[p]) << "plane " << p;
    }
}

// A set bit in dont_care makes that plane take part in the comparison, the reverse of what the
// name suggests. With 0 no plane is compared and all eight pixels match, giving FFh.
struct CompareCase {
    uint8_t colour, dont_care, expect;
};

TEST_F(VgaTest, ReadMode1ComparesColours) {
    // Pixels from the left: 6, A, 6, A, 5, 9, 5, 9.
    const uint8_t bytes[4] = {0x0F, 0xF0, 0xAA, 0x55};
    fill_planes(0x300, bytes);
    const CompareCase cases[] = {
        {0x6, 0xF, 0xA0}, {0xA, 0xF, 0x50}, {0x5, 0xF, 0x0A}, {0x9, 0xF, 0x05},
        {0x0, 0xF, 0x00}, {0x0, 0x0, 0xFF}, {0x2, 0x3, 0xF0}, {0x1, 0x1, 0x0F},
    };
    gc(5, 0x08);
    // Colour 2 with mask 3 looks at planes 0 and 1 only: the left four pixels, 6 and A, both have
    // plane 1 set and plane 0 clear, so the result is F0h.
    for (const CompareCase& c : cases) {
        gc(2, c.colour);
        gc(7, c.dont_care);
        EXPECT_EQ(pc::peekb(0xA000, 0x300), c.expect)
            << "colour " << int(c.colour) << " don't care " << int(c.dont_care);
    }
}

// ---------------------------------------------------------------------------------------------
// DAC, attribute controller, CRTC, input status.

TEST_F(VgaTest, DacAutoIncrementsAndKeepsSixBits) {
    pc::outportb(0x3C8, 10);
    const uint8_t in[6] = {1, 2, 3, 0x3F, 0xFF, 0x40};
    for (uint8_t v : in) pc::outportb(0x3C9, v);
    // Three components make one entry, so six writes move the index from 10 to 12.
    EXPECT_EQ(pc::inportb(0x3C8), 12);
    // 3C7h reads back the DAC state: 0 after a write index was set, 3 after a read index.
    EXPECT_EQ(pc::inportb(0x3C7), 0);
    pc::outportb(0x3C7, 10);
    EXPECT_EQ(pc::inportb(0x3C7), 3);
    // Only the low six bits are kept: FFh reads back as 3Fh and 40h as 0.
    const uint8_t want[6] = {1, 2, 3, 0x3F, 0x3F, 0x00};
    for (uint8_t w : want) EXPECT_EQ(pc::inportb(0x3C9), w);
    // The read index moved on to entry 12 of the EGA table: red 2/3, blue 1/3.
    EXPECT_EQ(pc::inportb(0x3C9), 0x2A);
    EXPECT_EQ(pc::inportb(0x3C9), 0x00);
    EXPECT_EQ(pc::inportb(0x3C9), 0x15);
}

TEST_F(VgaTest, DacComponentsWidenToEightBits) {
    pc::outportb(0x3C8, 0);
    pc::outportb(0x3C9, 63);
    pc::outportb(0x3C9, 32);
    pc::outportb(0x3C9, 1);
    // The cleared screen shows colour 0, the entry just set. Each component widens as (v << 2) |
    // (v >> 4): 63 gives FFh, 32 gives 82h, 1 gives 04h.
    EXPECT_EQ(render().at(0, 0), 0xFF8204u);
}

TEST_F(VgaTest, AttributePaletteAndScreenBlanking) {
    const uint8_t white[4] = {0xFF, 0, 0, 0};  // colour 1 across the first byte
    fill_planes(0, white);
    EXPECT_EQ(render().at(0, 0), kBlue);
    // 3C0h takes index and data in turn; this read makes sure the next write is an index.
    pc::inportb(0x3DA);
    pc::outportb(0x3C0, 0x01);
    pc::outportb(0x3C0, 0x3F);
    EXPECT_EQ(render().at(0, 0), kBlack) << "palette address source off blanks the screen";
    // Index bit 5 turns the display back on, and palette entry 1 now leads to DAC entry 3Fh, which
    // is white.
    pc::outportb(0x3C0, 0x20);
    EXPECT_EQ(render().at(0, 0), kWhite);
    // Reading 3DAh puts the flip-flop back on the index: 01h is taken as an index, not data.
    pc::outportb(0x3C0, 0x21);
    pc::inportb(0x3DA);
    pc::outportb(0x3C0, 0x21);
    // Palette data is written at 3C0h and read at 3C1h, so this write must leave entry 1 at 3Fh.
    pc::outportb(0x3C1, 0);
    EXPECT_EQ(pc::inportb(0x3C1), 0x3F);
}

TEST_F(VgaTest, CrtcWriteProtectLocksTheHorizontalRegisters) {
    // The mode set is expected to leave the lock on; without it the checks below would prove
    // nothing.
    ASSERT_TRUE(crtc_read(0x11) & 0x80);
    uint8_t ht = crtc_read(0x00);
    crtc_write(0x00, 0x12);
    EXPECT_EQ(crtc_read(0x00), ht);
    uint8_t ov = crtc_read(0x07);
    crtc_write(0x07, uint8_t(~ov));
    // Under the lock only bit 4 of the overflow register, part of the line compare value, still
    // takes new data.
    EXPECT_EQ(crtc_read(0x07), uint8_t((ov & ~0x10) | (~ov & 0x10)));
    crtc_write(0x11, crtc_read(0x11) & 0x7F);
    crtc_write(0x00, 0x12);
    EXPECT_EQ(crtc_read(0x00), 0x12);
}

TEST_F(VgaTest, RetraceBitFollowsTheClock) {
    // Each port read costs virtual time, so polling walks through whole frames.
    bool seen_on = false, seen_off_after = false;
    // Polling may begin inside a retrace, so the loop waits for the bit to be set and then clear.
    // The cap ends it if the bit stays put.
    for (int i = 0; i < 100000 && !seen_off_after; ++i) {
        bool on = pc::inportb(0x3DA) & 0x08;
        if (on) seen_on = true;
        else if (seen_on) seen_off_after = true;
    }
    EXPECT_TRUE(seen_on);
    EXPECT_TRUE(seen_off_after);
}

TEST_F(VgaTest, ChangeCountMovesOnShownChanges) {
    uint32_t n = pc::vga_change_count();
    pc::pokeb(0xA000, 0, 1);
    EXPECT_NE(pc::vga_change_count(), n);
    // The count is read again before each step, so every change has to move it by itself.
    n = pc::vga_change_count();
    pc::outportb(0x3C8, 3);
    pc::outportb(0x3C9, 1);
    pc::outportb(0x3C9, 2);
    pc::outportb(0x3C9, 3);
    EXPECT_NE(pc::vga_change_count(), n);
    n = pc::vga_change_count();
    crtc_write(0x0C, 0x80);
    EXPECT_NE(pc::vga_change_count(), n);
    n = pc::vga_change_count();
    pc::peekb(0xA000, 0);
    gc(8, 0x0F);
    EXPECT_EQ(pc::vga_change_count(), n) << "reads and unshown registers change nothing";
}

// ---------------------------------------------------------------------------------------------
// Mode sets.

TEST(VgaMode, SetModeClearsMemoryAndLoadsDefaults) {
    pc::int10_set_mode(0x12);
    pc::vga_write(0x7000, 0x55);
    // Spoils two registers first, so the defaults checked below can only come from the second mode
    // set.
    gc(8, 0x0F);
    seq(2, 0x3);
    pc::int10_set_mode(0x12);
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = pc::vga_plane(p);
        EXPECT_EQ(std::count(plane, plane + 0x10000, 0), 0x10000) << "plane " << p;
    }
    pc::outportb(0x3CE, 8);
    EXPECT_EQ(pc::inportb(0x3CF), 0xFF);
    pc::outportb(0x3C4, 2);
    EXPECT_EQ(pc::inportb(0x3C5), 0x0F);
    EXPECT_EQ(pc::int10_get_mode(), 0x12);
    EXPECT_EQ(pc::peek(0x40, 0x4A), 80);
    EXPECT_EQ(pc::peek(0x40, 0x63), 0x3D4);
    // The BIOS keeps the number of rows less one: 29 means 30 rows of 16 lines, 480 in all.
    EXPECT_EQ(pc::peekb(0x40, 0x84), 29);
    EXPECT_EQ(pc::peekb(0x40, 0x85), 16);
    Frame f = render();
    EXPECT_EQ(f.w, 640);
    EXPECT_EQ(f.h, 480);

    // Bit 7 keeps the memory.
    pc::vga_write(0x10, 0xAA);
    pc::int10_set_mode(0x80 | 0x12);
    EXPECT_EQ(pc::vga_plane(0)[0x10], 0xAA);
    // The mode byte keeps the no-clear bit: 80h | 12h is 92h.
    EXPECT_EQ(pc::int10_get_mode(), 0x92);

    // Text mode: the buffer becomes blanks on attribute 07h.
    uint8_t* text = pc::real_ptr(0xB800, 0);
    std::memset(text, 0x41, 0x8000);
    pc::int10_set_mode(0x03);
    EXPECT_EQ(text[0], ' ');
    EXPECT_EQ(text[1], 0x07);
    EXPECT_EQ(text[0x7FFE], ' ');
    EXPECT_EQ(text[0x7FFF], 0x07);
    EXPECT_EQ(pc::int10_get_mode(), 0x03);
    // Start from values other than 0, so the zeros below must come from the call.
    uint8_t row = 9, col = 9;
    pc::int10_get_cursor(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

TEST(VgaMode, UnknownModeChangesNothing) {
    pc::int10_set_mode(0x12);
    // 13h is not among the modes this model accepts, so mode 12h must stay in force.
    pc::int10_set_mode(0x13);
    EXPECT_EQ(pc::int10_get_mode(), 0x12);
}

// ---------------------------------------------------------------------------------------------
// Display.

TEST(VgaDisplay, Mode0EDoublesRows) {
    pc::int10_set_mode(0x0E);
    gc_defaults();
    // In write mode 2 the byte is a colour for all eight pixels, so one write paints a run of
    // eight.
    gc(5, 2);
    pc::pokeb(0xA000, 0, 1);    // row 0: blue
    pc::pokeb(0xA000, 80, 4);   // row 1: red
    pc::pokeb(0xA000, 199 * 80 + 79, 0x0F);
    gc_defaults();
    Frame f = render();
    ASSERT_EQ(f.w, 640);
    ASSERT_EQ(f.h, 400);
    EXPECT_EQ(f.at(0, 0), kBlue);
    EXPECT_EQ(f.at(7, 1), kBlue);
    EXPECT_EQ(f.at(0, 2), kRed);
    EXPECT_EQ(f.at(0, 3), kRed);
    EXPECT_EQ(f.at(0, 4), kBlack);
    EXPECT_EQ(f.at(8, 0), kBlack);
    EXPECT_EQ(f.at(639, 398), kWhite);
    EXPECT_EQ(f.at(639, 399), kWhite);
}

TEST(VgaDisplay, FourHundredLineTiming) {
    program_400_lines();
    EXPECT_EQ(crtc_read(0x12), 0x8F);
    // Mask 42h picks bits 8 and 9 of the display end. Bit 8 set and bit 9 clear, with 8Fh in
    // register 12h, make 18Fh, or 399.
    EXPECT_EQ(crtc_read(0x07) & 0x42, 0x02);
    EXPECT_EQ(pc::peekb(0x40, 0x84), 24);
    gc_defaults();
    gc(5, 2);
    pc::pokeb(0xA000, 0, 1);
    pc::pokeb(0xA000, 80, 4);
    pc::pokeb(0xA000, 399 * 80, 0x0F);
    pc::pokeb(0xA000, 400 * 80, 0x04);  // the unseen tail
    gc_defaults();
    Frame f = render();
    ASSERT_EQ(f.w, 640);
    ASSERT_EQ(f.h, 400);
    EXPECT_EQ(f.at(0, 0), kBlue);
    EXPECT_EQ(f.at(0, 1), kRed);
    EXPECT_EQ(f.at(0, 2), kBlack);
    EXPECT_EQ(f.at(0, 399), kWhite);
}

TEST(VgaDisplay, PageFlipByStartAddress) {
    program_400_lines();
    gc_defaults();
    gc(5, 2);
    pc::pokeb(0xA000, 0, 1);           // page 0: blue
    // Segment A800h is offset 8000h in the planes, just past the 32000 bytes that 400 rows of 80
    // take up.
    pc::pokeb(0xA800, 0, 4);           // page 1: red
    pc::pokeb(0xA800, 399 * 80 + 79, 0x0F);
    gc_defaults();
    EXPECT_EQ(render().at(0, 0), kBlue);
    crtc_write(0x0C, 0x80);
    crtc_write(0x0D, 0x00);
    Frame f = render();
    EXPECT_EQ(f.at(0, 0), kRed);
    EXPECT_EQ(f.at(639, 399), kWhite);
    // The low byte of the start address is still 0, so the high byte alone flips back to page 0.
    crtc_write(0x0C, 0x00);
    EXPECT_EQ(render().at(0, 0), kBlue);
}

TEST(VgaDisplay, TextModeDrawsTheRomFont) {
    pc::int10_set_mode(0x03);
    uint8_t* text = pc::real_ptr(0xB800, 0);
    // Each cell is a character byte and an attribute byte. Row 2, column 3 is drawn with its top
    // left pixel at x 24, y 32.
    text[(2 * 80 + 3) * 2] = 'A';
    text[(2 * 80 + 3) * 2 + 1] = 0x1E;  // yellow on blue
    // Moves the cursor to an empty cell, clear of the glyph being compared, where its own pixels
    // can be checked.
    pc::int10_set_cursor(10, 10);
    Frame f = render();
    ASSERT_EQ(f.w, 640);
    ASSERT_EQ(f.h, 400);
    const uint8_t* glyph = pc::rom_font_8x16() + 'A' * 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(f.at(24 + x, 32 + y), glyph[y] & (0x80 >> x) ? kYellow : kBlue)
                << "x " << x << " y " << y;
    // The cursor: scan lines 13-14 of its cell in the cell's foreground (light grey).
    EXPECT_EQ(f.at(80, 160 + 13), 0xAAAAAAu);
    EXPECT_EQ(f.at(80, 160 + 12), kBlack);
    // Bit 5 of the start line hides the cursor.
    pc::int10_set_cursor_shape(0x20, 0);
    EXPECT_EQ(render().at(80, 160 + 13), kBlack);
}

TEST(VgaDisplay, TextChangesMoveTheChangeCount) {
    pc::int10_set_mode(0x03);
    uint32_t n = pc::vga_change_count();
    EXPECT_EQ(pc::vga_change_count(), n);
    // This is a plain memory store with no call into the display model, so the count has to notice
    // the text buffer's change unaided.
    pc::real_ptr(0xB800, 0)[0] = 'x';
    EXPECT_NE(pc::vga_change_count(), n);
}

// ---------------------------------------------------------------------------------------------
// Teletype and the ROM font.

TEST(VgaBios, TeletypeInTextModeScrolls) {
    pc::int10_set_mode(0x03);
    uint8_t* text = pc::real_ptr(0xB800, 0);
    for (char c : std::string("Hi\r\nX\bY")) pc::int10_teletype(c, 0);
    EXPECT_EQ(text[0], 'H');
    EXPECT_EQ(text[2], 'i');
    // The backspace only steps back, and Y then overwrites X in row 1, column 0, leaving the
    // cursor in column 1.
    EXPECT_EQ(text[160], 'Y');
    uint8_t row, col;
    pc::int10_get_cursor(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    pc::int10_set_cursor(24, 79);
    pc::int10_teletype('Z', 0);  // last cell: the screen moves up a line
    // Row 1 has moved up to row 0, and Z from row 24 to row 23, with a blank row below.
    EXPECT_EQ(text[0], 'Y');
    EXPECT_EQ(text[23 * 160 + 79 * 2], 'Z');
    EXPECT_EQ(text[24 * 160 + 79 * 2], ' ');
    pc::int10_get_cursor(&row, &col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 0);
}

TEST(VgaBios, TeletypeInGraphicsDrawsGlyphsAndScrolls) {
    program_400_lines();
    gc_defaults();
    gc(8, 0x3C);  // the program's own register state stays as it was
    const uint8_t* glyph = pc::rom_font_8x16() + 'A' * 16;
    pc::int10_set_cursor(0, 1);
    pc::int10_teletype('A', 0x05);
    for (int r = 0; r < 16; ++r) {
        uint16_t at = uint16_t(r * 80 + 1);
        // Colour 5 draws in planes 0 and 2 only. The glyph bytes must be whole even though the
        // program's bit mask is 3Ch.
        EXPECT_EQ(planes_at(at), (std::vector<uint8_t>{glyph[r], 0, glyph[r], 0})) << "row " << r;
    }
    pc::outportb(0x3CE, 8);
    EXPECT_EQ(pc::inportb(0x3CF), 0x3C);
    gc_defaults();

    pc::int10_set_cursor(24, 0);
    pc::int10_teletype('A', 0x0F);
    pc::int10_teletype('\n', 0x0F);  // scrolls the 400 rows up by one cell
    // The glyph drawn in text row 24 now sits 16 lines higher, and the last cell row is blank.
    // Colour Fh includes plane 3, so one plane is enough to check.
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(pc::vga_plane(3)[(23 * 16 + r) * 80], glyph[r]);
        EXPECT_EQ(pc::vga_plane(3)[(24 * 16 + r) * 80], 0);
    }
    EXPECT_EQ(pc::vga_plane(0)[1], 0) << "row 0's glyph moved off the top";
}

TEST(VgaBios, RomFontIsCodePage437) {
    const uint8_t* f = pc::rom_font_8x16();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[i], 0) << "code 0 is blank";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[0xDB * 16 + i], 0xFF) << "full block row " << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[0x20 * 16 + i], 0) << "space row " << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f[0xDF * 16 + i], 0xFF) << "upper half block row " << i;
    for (int i = 8; i < 16; ++i) EXPECT_EQ(f[0xDF * 16 + i], 0) << "upper half block row " << i;
    // The two middle columns must be lit in every row, or vertical lines in adjoining cells would
    // not join.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[0xB3 * 16 + i] & 0x18, 0x18) << "box vertical " << i;
    int lit = 0;
    for (int i = 0; i < 16; ++i) lit += __builtin_popcount(f['A' * 16 + i]);
    // A loose lower bound out of 128 pixels that catches an empty or nearly empty letter without
    // fixing its shape.
    EXPECT_GT(lit, 20);
}

TEST(VgaBios, Font1124SetsRowsAndHeight) {
    pc::int10_set_mode(0x12);
    pc::int10_1124(0, 25);
    EXPECT_EQ(pc::peekb(0x40, 0x84), 24);
    EXPECT_EQ(pc::peekb(0x40, 0x85), 16);
    // Row code 3 stands for 43 rows, stored as 42; code 0 takes the count from the second
    // argument, as with 25 above.
    pc::int10_1124(3, 0);
    EXPECT_EQ(pc::peekb(0x40, 0x84), 42);
    pc::int10_1124(0, 0);  // no rows: nothing changes
    EXPECT_EQ(pc::peekb(0x40, 0x84), 42);
}

}  // namespace
