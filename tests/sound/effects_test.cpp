// Sound Blaster effects and the sound front end: blocks across a 64 KB page, the interrupt hooked
// only while an effect plays, kelvo.cfg, and BgmPlayer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "sound/bgm.h"
#include "sound/fm.h"
#include "sound/sb.h"
#include "sound_fixture.h"

using namespace sndtest;

namespace {

// The DMA channel's current address (page and offset) and remaining count, as the card sees them.
struct DmaState {
    // A full physical address: the page register gives bits 16-23 and the controller's 16-bit
    // offset the rest, so page 2 with offset F000h reads as 2F000h.
    uint32_t linear;
    unsigned count;
};
// Reads the channel while it may be running. Address and count are fetched one after the other, so
// a sample can pass between them and the callers compare against small ranges, not exact values.
// Valid for channels 0 to 3.
DmaState dma_state(int ch) {
    // The page registers do not lie in channel order, hence the table.
    static const uint16_t page_port[4] = {0x87, 0x83, 0x81, 0x82};
    // Any write to 0Ch resets the controller's byte pointer. Without it the two reads below could
    // come back as high byte, then low.
    pc::outportb(0x0C, 0);
    unsigned lo = pc::inportb(uint16_t(2 * ch));
    unsigned hi = pc::inportb(uint16_t(2 * ch));
    uint32_t page = pc::inportb(page_port[ch]);
    return {page << 16 | hi << 8 | lo, DMACOUNT(ch)};
}

bool irq_masked(int irq) { return pc::inportb(0x21) & (1 << irq); }

// Samples run 128 to 191 and start over every 64. The header is filled with EEh (238), outside
// that range, so a header byte taken for a sample would show.
std::vector<uint8_t> effect_file(size_t samples) {
    std::vector<uint8_t> f(SB_HEADER_BYTES, 0xEE);
    for (size_t i = 0; i < samples; ++i) f.push_back(uint8_t(128 + (i % 64)));
    return f;
}

class Effects : public SoundDir {
protected:
    // The vector is saved before SBINIT, so later comparisons are with its state before the driver
    // touched anything. 0Dh is the vector of IRQ 5 (8 + 5).
    void SetUp() override {
        SoundDir::SetUp();
        saved_ = pc::getvect(0x0D);
        ASSERT_EQ(SBINIT(0x220, 5, 1), 0);
        mkdir(path("effect").c_str(), 0755);
    }
    // Stops first, since some tests end with an effect still playing, then checks for every test
    // of this fixture that vector and mask are back as they were.
    void TearDown() override {
        EFFECTSTOP();
        EXPECT_EQ(pc::getvect(0x0D), saved_);
        EXPECT_TRUE(irq_masked(5));
        SoundDir::TearDown();
    }
    pc::InterruptHandler saved_ = nullptr;
};

// 2F000h + 1800h ends at 30800h, so the split falls at 30000h: 1000h bytes in the first block and
// 800h in the second.
TEST_F(Effects, ABufferAcrossAPageBoundaryPlaysInTwoBlocks) {
    const uint32_t start = 0x2F000;  // 1000h bytes before the boundary
    const unsigned length = 0x1800;
    // The controller's offset is 16 bits and wraps inside its page, so a transfer over the
    // boundary would continue at 20000h.
    ASSERT_EQ(DMASTART(start, length, 1, 1), -2);  // never given whole
    // The loader hooks the interrupt; its output is then replaced by one across the boundary.
    write_file(path("effect/a1.xev"), effect_file(100));
    ASSERT_EQ(EFFECTLOAD("effect\\a1.xev"), 0);
    ASSERT_EQ(EFFECTSTART(start, length), 0);
    DmaState d = dma_state(1);
    EXPECT_LE(d.linear, start + 1);  // the part up to the boundary first
    // The controller counts from length - 1, here FFFh; one less is accepted because the first
    // sample may already be gone.
    EXPECT_GE(d.count, 0x1000u - 2);
    EXPECT_LE(d.count, 0x1000u - 1);
    // The running block is not counted, so 1 means that the second is still to come.
    EXPECT_EQ(SB.blocks_left, 1);
    // The waits take 88 us a sample. The extra 500 us is under six samples, which is why the
    // address below must lie within 10h bytes of the new page.
    pc::wait_us(0x1000 * 88 + 500);
    d = dma_state(1);
    EXPECT_EQ(SB.blocks_left, 0);
    EXPECT_TRUE(SB.playing);
    EXPECT_GE(d.linear, 0x30000u);  // then the next page's start
    EXPECT_LT(d.linear, 0x30010u);
    pc::wait_us(0x800 * 88 + 500);
    // Nothing calls EFFECTSTOP here: the interrupt at the end of the last block has to clear the
    // state and unhook itself.
    EXPECT_FALSE(SB.playing);
    EXPECT_EQ(pc::getvect(0x0D), saved_);
}

// The last byte is 2FFFFh, still in page 2. A split that took the end address 30000h for a
// crossing would leave an empty second block.
TEST_F(Effects, ABufferEndingAtTheBoundaryIsOneBlock) {
    write_file(path("effect/a1.xev"), effect_file(10));
    ASSERT_EQ(EFFECTLOAD("effect\\a1.xev"), 0);
    ASSERT_EQ(EFFECTSTART(0x2F000, 0x1000), 0);
    EXPECT_EQ(SB.blocks_left, 0);
    DmaState d = dma_state(1);
    EXPECT_LE(d.linear, 0x2F001u);  // the first sample plays at once
    EXPECT_GE(d.count, 0x0FFEu);
    EXPECT_LE(d.count, 0x0FFFu);
}

TEST_F(Effects, PlayingHooksTheVectorAndTheEndPutsItBack) {
    write_file(path("effect/b1.xev"), effect_file(200));
    ASSERT_EQ(EFFECTPLAY(1), 0);  // effect\b1.xev
    EXPECT_NE(pc::getvect(0x0D), saved_);
    EXPECT_FALSE(irq_masked(5));
    // The file has 232 bytes; the length counts samples without the header.
    EXPECT_EQ(SB.length, 200u);
    // The samples after the 32-byte header are in the buffer, where the DMA reads them.
    EXPECT_EQ(pc::peekb(SB.buffer_segment, 0), 128);
    EXPECT_EQ(pc::peekb(SB.buffer_segment, 63), 128 + 63);
    pc::wait_us(200 * 88 + 1000);
    EXPECT_FALSE(SB.playing);
    EXPECT_EQ(pc::getvect(0x0D), saved_);
    EXPECT_TRUE(irq_masked(5));
}

// The first effect would last 440 ms and is cut after 10 ms. Were it still running, the 27 ms wait
// at the end would not see playing go false.
TEST_F(Effects, ASecondEffectCutsTheFirstOff) {
    write_file(path("effect/a1.xev"), effect_file(5000));
    write_file(path("effect/c1.xev"), effect_file(300));
    ASSERT_EQ(EFFECTPLAY(0), 0);
    pc::wait_us(10000);
    ASSERT_EQ(EFFECTPLAY(2), 0);
    EXPECT_EQ(SB.length, 300u);
    EXPECT_GE(dma_state(1).count, 298u);
    pc::wait_us(300 * 88 + 1000);
    EXPECT_FALSE(SB.playing);
}

// The sizes sit on both sides of each limit: 32 and 33 around the header, 32800 for an exactly
// full buffer. 70000 does not fit 16 bits; cut to them it would give 4432 samples.
TEST_F(Effects, FileSizesAreCheckedAgainstTheBuffer) {
    struct Case {
        size_t file_bytes;
        int result;
        unsigned length;
    };
    const Case cases[] = {
        {0, -1, 0},
        {20, -1, 0},   // shorter than its header
        {32, -1, 0},   // a header and no samples
        {33, 0, 1},
        {32 + 32768, 0, 32768},
        {40000, 0, 32768},  // more than the buffer: cut to it
        {70000, 0, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_bytes);
        std::vector<uint8_t> f(c.file_bytes, 0x90);
        write_file(path("effect/d1.xev"), f);
        EXPECT_EQ(EFFECTPLAY(3), c.result);
        if (c.result == 0) {
            EXPECT_EQ(SB.length, c.length);
        }
        // Called after refused files too: a load that failed part way must not leave the interrupt
        // hooked.
        EFFECTSTOP();
        EXPECT_EQ(pc::getvect(0x0D), saved_);
        EXPECT_TRUE(irq_masked(5));
    }
    EXPECT_EQ(EFFECTPLAY(4), -1);  // no file
}

TEST_F(Effects, RefusedWithoutACardOrWithABadLine) {
    write_file(path("effect/a1.xev"), effect_file(10));
    struct Case {
        int port, irq, dma;
    };
    // Each row has one wrong value: a port where no card answers, two interrupt lines, then a DMA
    // channel.
    const Case bad[] = {{0x240, 5, 1}, {0x220, 9, 1}, {0x220, 1, 1}, {0x220, 5, 4}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.port << " " << c.irq << " " << c.dma);
        EXPECT_EQ(SBINIT(c.port, c.irq, c.dma), -1);
        // SetUp had already set the card up, so a failed SBINIT must also withdraw that earlier
        // setup.
        EXPECT_EQ(EFFECTPLAY(0), -1);
        EXPECT_EQ(pc::getvect(0x0D), saved_);
    }
    ASSERT_EQ(SBINIT(0x220, 5, 1), 0);
    EXPECT_EQ(EFFECTPLAY(0), 0);
}

TEST(SoundConfig, PortDigitsAreHexadecimal) {
    // The decimal digits are taken as hexadecimal ones: 220 becomes 2 * 256 + 2 * 16 + 0 = 544,
    // which is 220h.
    EXPECT_EQ(sound_port_from_digits(220), 0x220);
    EXPECT_EQ(sound_port_from_digits(240), 0x240);
    EXPECT_EQ(sound_port_from_digits(280), 0x280);
    EXPECT_EQ(sound_port_from_digits(0), 0);
    EXPECT_EQ(sound_port_from_digits(999), 0x999);
    // Accepted numbers have at most three digits. The last value is the smallest int, written as a
    // difference because its digits alone do not fit an int.
    for (int v : {-1, -220, 1000, 2147483647, -2147483647 - 1})
        EXPECT_EQ(sound_port_from_digits(v), -1) << v;
}

class FrontEnd : public SoundDir {
protected:
    void TearDown() override {
        MUSICSTOP();
        EFFECTSTOP();
        SoundDir::TearDown();
    }
};

TEST_F(FrontEnd, KelvoCfgLines) {
    struct Case {
        const char* text;
        bool ok;
        SoundConfig cfg;
    };
    const Case cases[] = {
        {"I/O = 220\nIRQ = 5\nDMA = 1\n", true, {0x220, 5, 1}},
        {"I/O = 240\r\nIRQ = 7\r\nDMA = 3\r\n", true, {0x240, 7, 3}},
        {"I/O = 220\nIRQ = 5\n", false, {}},
        {"PORT 220\n", false, {}},
        {"I/O = 2147483647\nIRQ = 5\nDMA = 1\n", false, {}},
        {"I/O = -220\nIRQ = 5\nDMA = 1\n", false, {}},
        {"I/O = 1220\nIRQ = 5\nDMA = 1\n", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_text(path("kelvo.cfg"), c.text);
        // Starts from values no valid file gives, so a field left unset cannot pass for one that
        // was read.
        SoundConfig cfg{-1, -1, -1};
        EXPECT_EQ(read_sound_config("kelvo.cfg", cfg), c.ok);
        if (c.ok) {
            EXPECT_EQ(cfg.port, c.cfg.port);
            EXPECT_EQ(cfg.irq, c.cfg.irq);
            EXPECT_EQ(cfg.dma, c.cfg.dma);
        }
    }
    unlink(path("kelvo.cfg").c_str());
    SoundConfig cfg;
    EXPECT_FALSE(read_sound_config("kelvo.cfg", cfg));
}

TEST_F(FrontEnd, InitStartsBothDrivers) {
    write_file(path("RUZBANK.BIN"), test_bank());
    write_text(path("kelvo.cfg"), "I/O = 220\nIRQ = 5\nDMA = 1\n");
    BgmPlayer p;
    EXPECT_EQ(p.enabled, 0);
    EXPECT_EQ(p.name[0], 0);
    EXPECT_EQ(p.init(), 0);
    EXPECT_EQ(p.enabled, 1);

    // No kelvo.cfg: music still, no effects.
    unlink(path("kelvo.cfg").c_str());
    // The result reports the effects alone, while enabled reports the music; the two can differ
    // either way.
    EXPECT_EQ(p.init(), -1);
    EXPECT_EQ(p.enabled, 1);
    EXPECT_EQ(EFFECTPLAY(0), -1);

    // A card on another port than the file says: effects refused.
    write_text(path("kelvo.cfg"), "I/O = 240\nIRQ = 5\nDMA = 1\n");
    EXPECT_EQ(p.init(), -1);

    unlink(path("RUZBANK.BIN").c_str());
    // The result is not looked at, as kelvo.cfg still names the wrong port. What counts is that
    // enabled falls back to 0.
    p.init();
    EXPECT_EQ(p.enabled, 0);
}

TEST_F(FrontEnd, PlayKeepsTheNameAndStopsOnAnEmptyOne) {
    write_file(path("RUZBANK.BIN"), test_bank());
    Song s;
    s.channels = {Channel{{0}, {{0xE4, 0x12}}}};
    mkdir(path("BGM").c_str(), 0755);
    write_file(path("BGM/TOWN.MML"), s.bytes());
    BgmPlayer p;
    // Room for an 8.3 name and its ending zero; play puts the name there without its directory.
    char bgmstr[13] = "OLD";
    p.bgmstr = bgmstr;
    p.init();
    ASSERT_EQ(p.enabled, 1);

    p.play("BGM\\TOWN.MML");
    EXPECT_STREQ(p.name, "BGM\\TOWN.MML");
    EXPECT_STREQ(bgmstr, "TOWN.MML");
    EXPECT_EQ(FM.playing, 1);

    // Source and destination are the same memory here, so play must not clear or overwrite name
    // before it has read it.
    p.play(p.name);  // the same buffer: restarts
    EXPECT_STREQ(p.name, "BGM\\TOWN.MML");
    EXPECT_EQ(FM.playing, 1);

    p.play("BGM\\NONE.MML");  // fails silently, the name is kept
    EXPECT_STREQ(bgmstr, "NONE.MML");
    EXPECT_EQ(FM.playing, 0);
    p.play("BGM\\TOWN.MML");
    p.play("");
    EXPECT_EQ(FM.playing, 0);
    EXPECT_STREQ(bgmstr, "");

    p.play("BGM\\TOWN.MML");
    p.stop();
    EXPECT_EQ(FM.playing, 0);
    // stop keeps the name, unlike play with an empty one, and replay starts from it.
    p.replay();
    EXPECT_EQ(FM.playing, 1);
}

TEST_F(FrontEnd, WithoutMusicNamesAreStillKept) {
    BgmPlayer p;  // no bank: music off
    char bgmstr[13] = "";
    p.bgmstr = bgmstr;
    p.init();
    EXPECT_EQ(p.enabled, 0);
    p.play("C:\\KIT\\BGM\\CAVE.MML");
    EXPECT_STREQ(bgmstr, "CAVE.MML");
    EXPECT_EQ(FM.playing, 0);
    // With music off a kept name must not make replay start the player.
    p.replay();
    p.stop();
    EXPECT_EQ(FM.playing, 0);
}

TEST_F(FrontEnd, EffectLetters) {
    write_text(path("kelvo.cfg"), "I/O = 220\nIRQ = 5\nDMA = 1\n");
    mkdir(path("effect").c_str(), 0755);
    write_file(path("effect/b1.xev"), effect_file(3000));
    BgmPlayer p;  // effects do not depend on music
    EXPECT_EQ(p.init(), 0);
    EXPECT_EQ(p.enabled, 0);
    // Letters work in either case, b and B both playing effect\b1.xev. At 3000 samples it lasts
    // 264 ms, so it can only have stopped because of the next call.
    p.effect('b', 0);
    EXPECT_TRUE(SB.playing);
    p.effect('@', 0);
    EXPECT_FALSE(SB.playing);
    p.effect('B', 7);
    EXPECT_TRUE(SB.playing);
    p.effect('z', 0);  // no file: the playing one was stopped
    EXPECT_FALSE(SB.playing);
}

}  // namespace
