// A headless run of a player writes the machine's sound into a WAV file as long as the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sound_fixture.h"

using namespace sndtest;

namespace {

class WavRun : public SoundDir {
protected:
    int run(const std::string& args, const std::string& wav) {
        return testsupport::run_shell(
                   kit_command("songplay", args + " >/dev/null 2>&1", "KIT_WAV='" + wav + "'"))
            .code;
    }
    // Instrument 2 loud (attenuation 0, fast attack, sustained); a C4 of 8 steps (1 s), a rest
    // of 8 steps: sound then silence, repeated.
    void note_and_rest() {
        std::vector<uint8_t> bank = test_bank();
        const uint8_t ins[10] = {0, 0x01, 0x21, 0x00, 0xF0, 0x0F, 0x21, 0x00, 0xF0, 0x0F};
        std::memcpy(&bank[20], ins, 10);
        write_file(path("RUZBANK.BIN"), bank);
        Song s;
        s.channels = {Channel{{0}, {{0xE4, 0x18, 0x08}}}};
        s.instruments = {2};
        write_file(path("SONG.MML"), s.bytes());
    }
};

TEST_F(WavRun, LengthAndLoudnessFollowTheSong) {
    write_text(path("kelvo.cfg"), "I/O = 220\nIRQ = 5\nDMA = 1\n");
    note_and_rest();
    ASSERT_EQ(run("SONG.MML 3000", dir + "/out.wav"), 0);
    Wav w;
    ASSERT_TRUE(parse_wav(read_file(dir + "/out.wav"), w));
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.rate, 44100u);
    double seconds = double(w.samples.size()) / w.rate;
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 3.2);
    // First step about 31 ms in; the note sounds for 8 steps (about 1 s), then 8 steps of rest.
    EXPECT_GT(rms(w, 0.2, 0.9), 1000.0);
    EXPECT_LT(rms(w, 1.4, 2.0), 50.0);
    EXPECT_GT(rms(w, 2.3, 2.9), 1000.0);
}

// The player's parent waits for a child from 0.2 s to 4.2 s: its timer handler goes on for the
// child, and the child renders what it plays.
TEST_F(WavRun, TheMusicGoesOnWhileAChildRuns) {
    note_and_rest();
    ASSERT_EQ(run("SONG.MML 5000 spawn 4000", dir + "/child.wav"), 0);
    Wav w;
    ASSERT_TRUE(parse_wav(read_file(dir + "/child.wav"), w));
    EXPECT_GT(double(w.samples.size()) / w.rate, 5.0);
    // A second of the note, a second of rest, over and over, the child's run or not.
    EXPECT_GT(rms(w, 0.05, 0.15), 1000.0);
    EXPECT_LT(rms(w, 1.4, 2.0), 50.0);
    EXPECT_GT(rms(w, 2.3, 2.9), 1000.0);
    EXPECT_LT(rms(w, 3.4, 4.0), 50.0);
    EXPECT_GT(rms(w, 4.3, 4.9), 1000.0);
    // The BIOS ticks of 4 s in the child keep their pace (not the timer's thousand a second).
    const std::vector<uint8_t> ticks = read_file(dir + "/TICKS.TXT");
    const int n = std::atoi(std::string(ticks.begin(), ticks.end()).c_str());
    EXPECT_GE(n, 72);
    EXPECT_LE(n, 74);
}

TEST_F(WavRun, EffectsAreMixedIn) {
    write_file(path("RUZBANK.BIN"), test_bank());
    write_text(path("kelvo.cfg"), "I/O = 220\nIRQ = 5\nDMA = 1\n");
    mkdir(path("effect").c_str(), 0755);
    std::vector<uint8_t> fx(32, 0);
    for (int i = 0; i < 11364 / 2; ++i) fx.push_back(i % 20 < 10 ? 0xF0 : 0x10);  // half a second
    write_file(path("effect/a1.xev"), fx);
    Song s;  // silence
    write_file(path("SONG.MML"), s.bytes());
    ASSERT_EQ(run("SONG.MML 1000 a", dir + "/fx.wav"), 0);
    Wav w;
    ASSERT_TRUE(parse_wav(read_file(dir + "/fx.wav"), w));
    EXPECT_GT(rms(w, 0.05, 0.45), 3000.0);
    EXPECT_LT(rms(w, 0.6, 0.95), 50.0);
}

TEST_F(WavRun, AWindowPlaysTheMusicOnTheAudioDevice) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    std::vector<uint8_t> bank = test_bank();
    const uint8_t ins[10] = {0, 0x01, 0x21, 0x00, 0xF0, 0x0F, 0x21, 0x00, 0xF0, 0x0F};
    std::memcpy(&bank[0], ins, 10);
    write_file(path("RUZBANK.BIN"), bank);
    Song s;
    s.channels = {Channel{{0}, {{0xE4, 0x1F}}}};
    write_file(path("SONG.MML"), s.bytes());
    // SDL's file-writing audio driver stands in for the sound card; it takes samples in real
    // time, as a device does.
    std::string cmd = "cd '" + dir + "' && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + dir +
                      "/out.raw' xvfb-run -a env -u KIT_MACHINE_FD -u KIT_HEADLESS KIT_WINDOW=1 "
                      "KIT_DRIVE_C=" KIT_BIN_DIR " KIT_DRIVE_D='" + dir + "' " KIT_BIN_DIR
                      "/songplay SONG.MML 1500 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto raw = read_file(dir + "/out.raw");
    Wav w;
    w.rate = 44100;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) w.samples.push_back(int16_t(raw[i] | raw[i + 1] << 8));
    EXPECT_GT(w.samples.size(), size_t(1.2 * 44100));
    EXPECT_GT(rms(w, 0.3, 1.2), 1000.0);
}

}  // namespace
