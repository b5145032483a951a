// The FM driver and song player, seen through the chip's register writes on the virtual clock.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/sound/opl.h"
#include "sound/fm.h"
#include "sound_fixture.h"

using namespace sndtest;

namespace {

struct NoteCase {
    uint8_t octave, note, pitch;
    bool keyon;
    int a0, b0;  // -1: nothing written
};

TEST(FmNote, FrequencyAndBlockFromOctaveNoteAndPitch) {
    const NoteCase cases[] = {
        {4, 1, 50, true, 0x43, 0x31},    // C4 in tune: FBASE exactly
        {4, 1, 0, true, 0x62, 0x2E},     // a semitone flat: B3 exactly
        {4, 1, 100, true, 0x55, 0x31},   // a semitone sharp: 323 + 18
        {4, 1, 75, false, 0x4C, 0x11},   // 323 + 25 * 18 / 50, key off
        {4, 10, 50, true, 0x1F, 0x32},   // A4: 543
        {0, 1, 50, true, 0x43, 0x21},    // s = 0
        {0, 1, 49, true, -1, -1},        // s = -1
        {7, 12, 50, true, 0x62, 0x3E},   // s = 95 plays
        {7, 12, 100, true, 0x84, 0x3E},  // 610 + 34
        {7, 13, 50, true, -1, -1},       // s = 96
        {7, 15, 0, true, -1, -1},
    };
    SongChannel ch[11] = {};
    FM.channel = ch;
    pc::detail::opl_set_write_hook(log_write);
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "octave " << int(c.octave) << " note " << int(c.note)
                                        << " pitch " << int(c.pitch));
        chip_log().clear();
        ch[3].number = 3;
        ch[3].octave = c.octave;
        ch[3].note = c.note;
        ch[3].pitch = c.pitch;
        OPLNOTE(3, c.keyon);
        if (c.a0 < 0) {
            EXPECT_TRUE(chip_log().empty());
            continue;
        }
        ASSERT_EQ(chip_log().size(), 2u);
        EXPECT_EQ(chip_log()[0].reg, 0xA3);
        EXPECT_EQ(chip_log()[0].value, c.a0);
        EXPECT_EQ(chip_log()[1].reg, 0xB3);
        EXPECT_EQ(chip_log()[1].value, c.b0);
    }
    pc::detail::opl_set_write_hook(nullptr);
    FM.channel = nullptr;
}

TEST(FmNote, ScaledLevelKeepsKeyScalingAndScalesTheAttenuation) {
    struct Case {
        uint8_t level, volume, out;
    };
    const Case cases[] = {
        {0x00, 100, 0x00}, {0x00, 0, 0x3F}, {0x8A, 100, 0x8A}, {0x8A, 0, 0xBF},
        {0x8A, 50, 0xA5},  // 63 - 50 * 53 / 100 = 37
        {0x3F, 50, 0x3F},  {0xC0, 1, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fm_scaled_level(c.level, c.volume), c.out)
            << int(c.level) << " at " << int(c.volume);
}

TEST(FmTempo, SubDividerAndStepForTheRate) {
    struct Case {
        uint32_t rate;
        uint16_t n;
        uint32_t step;
    };
    const Case cases[] = {
        {480, 4, 322},     // ticks 4, tempo 120: q 97
        {1560, 1, 260},    // q 120
        {1559, 2, 520},    // b 3118, q 60
        {2000, 1, 336},    // q 93
        {60000, 1, 10416}, // q 3
        {0, 1560, 260},    // no rate: the slowest the timer gives, not an endless search
        {1, 1560, 260},
        {200000, 1, 31250},  // q would be 0: the fastest
        {1000000, 1, 31250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        FM.rate = c.rate;
        FM.accumulator = 1234;
        SETTEMPORATE();
        EXPECT_EQ(FM.divider, c.n);
        EXPECT_EQ(FM.step, c.step);
        EXPECT_EQ(FM.divider_count, 1);
        EXPECT_EQ(FM.accumulator, 0u);
    }
}

class FmSong : public SoundDir {
protected:
    void SetUp() override {
        SoundDir::SetUp();
        write_file(path("RUZBANK.BIN"), test_bank());
        ASSERT_EQ(FMINIT(), 0);
        chip_log().clear();
    }
    void TearDown() override {
        MUSICSTOP();
        SoundDir::TearDown();
    }
    int play(const Song& s) {
        write_file(path("SONG.MML"), s.bytes());
        chip_log().clear();
        return MUSICPLAY("SONG.MML");
    }
    // Key-on writes (B0h-B8h with bit 5) of a channel, one a song step: the pitch event of a
    // step writes the sounding note again.
    std::vector<Write> keyons(int ch) {
        std::vector<Write> out;
        for (const Write& w : writes_to(uint8_t(0xB0 + ch)))
            if ((w.value & 0x20) && (out.empty() || w.t - out.back().t > 1000)) out.push_back(w);
        return out;
    }
};

TEST_F(FmSong, DetectionAndBankLoading) {
    EXPECT_TRUE(OPLDETECT());
    pc::detail::opl_present(false);
    EXPECT_FALSE(OPLDETECT());
    EXPECT_EQ(FMINIT(), -1);
    pc::detail::opl_present(true);

    write_file(path("RUZBANK.BIN"), test_bank(1573));
    EXPECT_EQ(FMINIT(), -1);
    unlink(path("RUZBANK.BIN").c_str());
    EXPECT_EQ(FMINIT(), -1);
    write_file(path("RUZBANK.BIN"), test_bank());
    EXPECT_EQ(FMINIT(), 0);
}

TEST_F(FmSong, SongFilesUpToTheBufferSize) {
    Song s;
    s.channels = {Channel{{0}, {{0xE4, 0x12}}}};
    std::vector<uint8_t> b = s.bytes();
    b.resize(FM_SONG_MAX, 0);  // trailing bytes after the instrument list are never read
    write_file(path("FULL.MML"), b);
    EXPECT_EQ(MUSICPLAY("FULL.MML"), 0);
    EXPECT_EQ(FM.playing, 1);
    b.push_back(0);
    write_file(path("OVER.MML"), b);
    EXPECT_EQ(MUSICPLAY("OVER.MML"), -1);
    EXPECT_EQ(FM.playing, 0);  // the previous song has been stopped
    EXPECT_EQ(MUSICPLAY("NONE.MML"), -1);
}

TEST_F(FmSong, TempoAndRepeatOnTheTimer) {
    // One note of 2 steps at about 8 steps a second (4 timer ticks a step). The step that finds
    // the channel's end starts the song again, and its tempo event lets the next step come one
    // tick later: the song repeats every 2 steps and a tick.
    Song s;
    s.channels = {Channel{{0}, {{0xE4, 0x12}}}};
    ASSERT_EQ(play(s), 0);
    pc::wait_us(3000000);
    auto on = keyons(0);
    ASSERT_GE(on.size(), 10u);
    ASSERT_LE(on.size(), 11u);
    for (size_t i = 1; i < on.size(); ++i)
        EXPECT_NEAR(double(on[i].t - on[i - 1].t), 9 * 31056.0, 3000.0) << i;
    EXPECT_EQ(on[0].value, 0x31);
    auto a0 = writes_to(0xA0);
    ASSERT_FALSE(a0.empty());
    EXPECT_EQ(a0.back().value, 0x43);
}

TEST_F(FmSong, TempoEventsChangeTheRate) {
    // Value 200 for the first 8 steps doubles the rate; then 100 holds.
    Song s;
    s.tempo_events = {{200, 8}, {100, 0xFFFF}};
    std::vector<uint8_t> notes(24, 0x11);  // a note every step
    notes.insert(notes.begin(), 0xE4);
    s.channels = {Channel{{0}, {notes}}};
    ASSERT_EQ(play(s), 0);
    pc::wait_us(2000000);
    auto on = keyons(0);
    ASSERT_GE(on.size(), 12u);
    EXPECT_NEAR(double(on[3].t - on[2].t), 62500.0, 1500.0);
    EXPECT_NEAR(double(on[11].t - on[10].t), 125000.0, 2500.0);
}

TEST_F(FmSong, NotesRestsOctavesAndLongNotes) {
    Song s;
    // C5 for 1 step, a rest of 1, D2 for 20 steps (D0h form), E2 for 256 steps (length 0).
    s.channels = {Channel{{0}, {{0xE5, 0x11, 0x01, 0xE2, 0xD3, 20, 0xD5, 0}}}};
    ASSERT_EQ(play(s), 0);
    pc::wait_us(6000000);
    auto on = keyons(0);
    ASSERT_GE(on.size(), 3u);
    EXPECT_EQ(on[0].value, 0x20 | 5 << 2 | 1);  // C5: 323
    EXPECT_EQ(on[1].value, 0x20 | 2 << 2 | 1);  // D: 363
    EXPECT_NEAR(double(on[1].t - on[0].t), 2 * 124223.0, 2500.0);
    EXPECT_NEAR(double(on[2].t - on[1].t), 20 * 124223.0, 25000.0);
    // The rest wrote no key-on; the first note was ended with a key-off of its frequency.
    auto b0 = writes_to(0xB0);
    bool off_before_rest = false;
    for (const Write& w : b0)
        if (w.t > on[0].t && w.t < on[1].t && w.value == (5 << 2 | 1)) off_before_rest = true;
    EXPECT_TRUE(off_before_rest);
}

TEST_F(FmSong, InstrumentVolumeAndPitchEvents) {
    Song s;
    Channel c{{0}, {{0xE4, 0x1F}}};
    c.instrument = {{1, 0xFFFF}};           // song instrument 1 = bank 5 (kind 1)
    c.volume = {{100, 2}, {0, 0xFFFF}};     // silent after 2 steps
    c.pitch = {{50, 1}, {0, 0xFFFF}};       // a semitone flat from step 2
    s.channels = {c, Channel{{0}, {{0xE4, 0x1F}}}};
    s.channels[1].instrument = {{0, 0xFFFF}};  // song instrument 0 = bank 4 (kind 0)
    s.instruments = {4, 5};
    ASSERT_EQ(play(s), 0);
    pc::wait_us(600000);
    const auto b5 = test_instrument(5), b4 = test_instrument(4);
    const uint8_t* r = pc::detail::opl_registers();
    // Kind 1 on channel 0 (operators 0 and 3): the carrier repeats the modulator.
    EXPECT_EQ(r[0x20], b5[2]);
    EXPECT_EQ(r[0x40], b5[3]);
    EXPECT_EQ(r[0x23], b5[2]);
    EXPECT_EQ(r[0x63], b5[4]);
    EXPECT_EQ(r[0xE0], (b5[1] >> 4) & 3);
    EXPECT_EQ(r[0xE3], (b5[1] >> 4) & 3);
    EXPECT_EQ(r[0xC0], b5[1] & 0x0F);
    // Kind 0 on channel 1 (operators 1 and 4): the carrier's own bytes and wave.
    EXPECT_EQ(r[0x24], b4[6]);
    EXPECT_EQ(r[0x44], b4[7]);
    EXPECT_EQ(r[0x84], b4[9]);
    EXPECT_EQ(r[0xE4], (b4[1] >> 6) & 3);
    EXPECT_EQ(r[0xC1], b4[1] & 0x0F);
    // Volume 0: the carrier is silent, the modulator keeps its level.
    EXPECT_EQ(r[0x43], fm_scaled_level(b5[3], 0));
    EXPECT_EQ(r[0x43] & 0x3F, 0x3F);
    EXPECT_EQ(r[0x40], b5[3]);
    // Pitch 0 on the sounding C4: rewritten as B3 with key-on.
    EXPECT_EQ(r[0xA0], 0x62);
    EXPECT_EQ(r[0xB0], 0x2E);
}

TEST_F(FmSong, ANoteWithoutAFrequencyIsStillKeyedOff) {
    // C of octave 0 for 2 steps, pitched down below it from the second step, a rest of 2,
    // then E4 (a frequency again at pitch 40).
    Song s;
    Channel c{{0}, {{0xE0, 0x12, 0x02, 0xE4, 0x52}}};
    c.pitch = {{50, 1}, {40, 0xFFFF}};
    s.channels = {c};
    ASSERT_EQ(play(s), 0);
    pc::wait_us(800000);
    const auto b0 = writes_to(0xB0);
    const auto on = keyons(0);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0].value, 0x20 | 0 << 2 | 1);  // C0 in tune: 323
    EXPECT_EQ(on[1].value & 0x3C, 0x20 | 4 << 2);
    // The note ends at the rest with a key-off of the frequency it sounds with, so the E4
    // after the rest is keyed on afresh.
    const Write* off = nullptr;
    for (const Write& w : b0)
        if (w.t > on[0].t && w.t < on[1].t && !(w.value & 0x20) && !off) off = &w;
    ASSERT_NE(off, nullptr) << "C0 was never keyed off";
    EXPECT_EQ(off->value, 0 << 2 | 1);
    EXPECT_NEAR(double(off->t - on[0].t), 2 * 124223.0, 2500.0);
}

TEST_F(FmSong, ASongThatWritesMoreThanATickHoldsLeavesTheProgramItsTime) {
    // 1000 steps a second, and on every step each of the nine channels changes its instrument
    // and plays a new note: about 135 chip writes, some 6 ms, a step.
    Song s;
    s.ticks = 60;
    s.tempo = 1000;
    Channel c{{0}, {{0xE4}}};
    for (int i = 0; i < 100; ++i) {
        c.patterns[0].push_back(0x11);
        c.instrument.insert(c.instrument.end() - 1, {uint8_t(i & 1), 1});
    }
    s.channels.assign(9, c);
    s.instruments = {2, 3};
    ASSERT_LE(s.bytes().size(), size_t(FM_SONG_MAX));
    ASSERT_EQ(play(s), 0);
    const uint64_t start = pc::now_us();
    for (int i = 0; i < 200; ++i) {
        pc::detail::charge_us(100);  // the program's own work up to its next safe point
        pc::InterruptGuard g;
    }
    // 20 ms of the program's work: the music takes no more than about as much again.
    EXPECT_LT(pc::now_us() - start, 50000u);
    EXPECT_GE(keyons(0).size(), 2u);  // and goes on
}

TEST_F(FmSong, PercussionChannelsUseTheRhythmRegister) {
    Song s;
    s.mode = 0;
    s.channels.resize(11);
    for (int i = 6; i < 11; ++i) s.channels[i] = Channel{{0}, {{0xE3, 0x12}}};
    ASSERT_EQ(play(s), 0);
    // Start-up: percussion frequencies and connections of channels 7 and 8.
    const uint8_t* r = pc::detail::opl_registers();
    EXPECT_EQ(r[0xA7], 0xFF);
    EXPECT_EQ(r[0xB8], 0x04);
    EXPECT_EQ(r[0xC7], 0x0D);
    EXPECT_EQ(r[0xBD], 0x20);
    chip_log().clear();
    pc::wait_us(200000);
    bool seen[5] = {};
    for (const Write& w : writes_to(0xBD))
        for (int i = 0; i < 5; ++i)
            if (w.value & (0x10 >> i)) seen[i] = true;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(seen[i]) << "rhythm bit of channel " << 6 + i;
    EXPECT_EQ(r[0xBD], 0x20 | 0x1F);
    // Channels 6-8 write their frequency without key-on; 9 and 10 write none.
    for (int ch = 6; ch <= 8; ++ch) {
        auto b = writes_to(uint8_t(0xB0 + ch));
        bool freq = false;
        for (const Write& w : b)
            if (w.t > 0 && (w.value & 0x1F) == (3 << 2 | 1)) freq = true;
        EXPECT_TRUE(freq) << ch;
        EXPECT_TRUE(keyons(ch).empty()) << ch;
    }
    for (uint8_t reg : {0xA9, 0xB9, 0xAA, 0xBA}) EXPECT_TRUE(writes_to(reg).empty()) << int(reg);
    // Single operators 14h, 12h, 15h, 11h take the level of channels 7-10; no C0h of their own.
    const uint8_t level = test_instrument(0)[3];
    for (uint8_t op : {0x14, 0x12, 0x15, 0x11}) EXPECT_EQ(r[0x40 + op], level) << int(op);
    EXPECT_TRUE(writes_to(0xC9).empty());
}

TEST_F(FmSong, EmptyChannelsFinishAtOnceAndTheSongStillRuns) {
    Song s;  // every sequence empty
    ASSERT_EQ(play(s), 0);
    pc::wait_us(500000);
    EXPECT_EQ(FM.playing, 1);
    for (int ch = 0; ch < 9; ++ch) EXPECT_TRUE(keyons(ch).empty());
}

TEST_F(FmSong, StopRestoresTheTimerAndSilencesTheChip) {
    pc::InterruptHandler before = pc::getvect(0x08);
    Song s;
    s.channels = {Channel{{0}, {{0xE4, 0x1F}}}};
    ASSERT_EQ(play(s), 0);
    EXPECT_NE(pc::getvect(0x08), before);
    pc::wait_us(100000);
    EXPECT_TRUE(pc::detail::opl_registers()[0xB0] & 0x20);
    MUSICSTOP();
    EXPECT_EQ(pc::getvect(0x08), before);
    EXPECT_EQ(pc::detail::opl_registers()[0xB0], 0);
    EXPECT_EQ(pc::detail::opl_registers()[0x43], 0x3F);
    MUSICSTOP();  // nothing plays: nothing happens
}

TEST_F(FmSong, MswaitCountsMillisecondsOfTheTimer) {
    for (bool playing : {false, true}) {
        if (playing) {
            Song s;
            ASSERT_EQ(play(s), 0);
        }
        uint64_t t0 = pc::now_us();
        MSWAIT(100);
        EXPECT_NEAR(double(pc::now_us() - t0), 100000.0, 1500.0) << playing;
    }
}

TEST_F(FmSong, MalformedSongsStayInsideTheirBuffer) {
    Song s;
    s.tempo_events = {{0, 0xFFFF}};  // rate 0
    s.channels = {Channel{{0, 7, 0}, {{0xE4, 0x11}}}};  // pattern 7 does not exist
    ASSERT_EQ(play(s), 0);
    pc::wait_us(200000);
    MUSICSTOP();
    s = Song{};
    s.channels = {Channel{{0, 0, 0}, {{0xE4, 0x11, 0x21, 0x31}}}};
    std::vector<uint8_t> cut = s.bytes();
    for (size_t n : {size_t(0), size_t(17), size_t(21), size_t(30), cut.size() / 2}) {
        std::vector<uint8_t> part(cut.begin(), cut.begin() + long(n));
        write_file(path("CUT.MML"), part);
        EXPECT_EQ(MUSICPLAY("CUT.MML"), 0) << n;
        pc::wait_us(300000);
    }
}

}  // namespace
