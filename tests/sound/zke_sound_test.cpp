// zke's sound as a user hears it on the starter kit: the first level's song from the start and
// a footstep when the party steps, both in the mix a headless run writes (KIT_WAV).
#include <gtest/gtest.h>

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
    // ZK.ENV's action-mode byte: bit 1 turns the footsteps off.
    void footsteps(bool on) {
        auto env = read_file((kit / "ZK.ENV").string());
        ASSERT_EQ(env.size(), 24u);
        env[6] = uint8_t(on ? env[6] & ~2 : env[6] | 2);
        write_file((kit / "ZK.ENV").string(), env);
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

}  // namespace
