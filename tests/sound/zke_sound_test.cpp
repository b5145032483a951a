// zke's sound as a user hears it on the starter kit: the first level's song from the start and
// a footstep when the party steps, both in the mix a headless run writes (KIT_WAV).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sound_fixture.h"
#include "tests/support/zke_run.h"

using namespace sndtest;
namespace fs = std::filesystem;

namespace {

// A turn (no step, no sound) and then a step east into the first room.
constexpr char kStepScript[] = "wait 1500\nkey Right\nwait 300\nkey Up\nwait 1000\nquit\n";

struct ZkeSound : testsupport::ZkeRun {
    Wav hear(const std::string& name) {
        const fs::path wav = root / (name + ".wav");
        EXPECT_EQ(run(kStepScript, 60, "", "KIT_WAV='" + wav.string() + "'"), 0)
            << testsupport::slurp_text(root / "out.txt");
        Wav w;
        EXPECT_TRUE(parse_wav(read_file(wav.string()), w)) << wav;
        return w;
    }
    // A byte of ZK.ENV: 0 music off, 1 effects off (non-zero = off), 6 the action mode.
    void setting(size_t at, uint8_t value) {
        auto env = read_file((kit / "ZK.ENV").string());
        ASSERT_EQ(env.size(), 24u);
        env[at] = value;
        write_file((kit / "ZK.ENV").string(), env);
    }
    // The action mode's bit 1 turns the footsteps off.
    void footsteps(bool on) {
        const auto env = read_file((kit / "ZK.ENV").string());
        ASSERT_EQ(env.size(), 24u);
        setting(6, uint8_t(on ? env[6] & ~2 : env[6] | 2));
    }
};

TEST_F(ZkeSound, TheLevelsSongPlaysAndAStepSoundsInTheMix) {
    const Wav full = hear("full");
    footsteps(false);
    const Wav quiet = hear("no_footsteps");
    fs::rename(kit / "BGM" / "TOWN.MML", kit / "BGM" / "TOWN.OFF");
    const Wav silent = hear("no_song");
    ASSERT_EQ(full.rate, 44100u);
    ASSERT_GT(full.samples.size(), size_t(3 * 44100));
    ASSERT_EQ(full.samples.size(), quiet.samples.size());

    // The song sounds from the start, and it is the level's: without its file there is nothing.
    EXPECT_GT(rms(quiet, 0.2, 1.4), 1000.0);
    EXPECT_LT(rms(silent, 0.2, 1.4), 50.0);

    // The two runs with the song are the same up to the step; the footstep is what the run
    // with footsteps adds there.
    size_t first = 0;
    while (first < full.samples.size() && full.samples[first] == quiet.samples[first]) ++first;
    const double step_at = double(first) / full.rate;
    EXPECT_GT(step_at, 1.8);
    EXPECT_LT(step_at, 2.6);
    Wav step;
    step.rate = full.rate;
    for (size_t i = 0; i < full.samples.size(); ++i)
        step.samples.push_back(int16_t((full.samples[i] - quiet.samples[i]) / 2));
    EXPECT_GT(rms(step, step_at, step_at + 0.08), 500.0);
}

// The settings' switches hold from the start: music off leaves the song out and keeps the
// footstep, effects off keeps the song and leaves every effect out.
TEST_F(ZkeSound, MusicAndEffectsSwitchedOffStayOff) {
    footsteps(false);
    const Wav song_only = hear("song_only");
    footsteps(true);
    setting(1, 1);
    const Wav no_effects = hear("no_effects");
    setting(1, 0);
    setting(0, 1);
    const Wav no_music = hear("no_music");

    EXPECT_TRUE(no_effects.samples == song_only.samples) << "effects off sounds as footsteps off";
    EXPECT_LT(rms(no_music, 0.2, 1.4), 50.0) << "music off plays no song";
    double loudest = 0;
    for (double t = 1.8; t < 2.6; t += 0.02) loudest = std::max(loudest, rms(no_music, t, t + 0.08));
    EXPECT_GT(loudest, 500.0) << "the footstep still sounds with music off";
}

}  // namespace
