// A story scene end to end, as a user plays it in zke on the starter kit, headless: the party
// opens the corridor's door with the stone, walks into the hall and pushes the scene's switch;
// zke writes its work files and overlays itself with the demo controller (the stand-in, placed
// beside it), which plays the starter scene DEMO\DEMO_01.DAT through the demo viewer (its text
// page, then its picture, a key going on from each) and starts zke again with "-$"; the party
// stands where it was, the level as it was left, and the event the scene queued runs after the
// return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/wav.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;

// From the start to the push switch on the hall's north wall: the stone taken, thrown and taken
// again, the stay-on switch that drops a second stone, the stone on the plate that opens the
// corridor's door, through it and along the hall past the key, which stays where it lies.
void walk_to_the_scene_switch(Script& s) {
    s.wait(800).keys({"Left", "Up", "Up", "Left", "Up", "Up", "Up"}).wait(300);
    s.click(150, 107).wait(500);
    s.click(480, 104).wait(500).right_click().wait(300);
    s.click(200, 40).wait(4000);
    s.keys({"Up", "Up"}).wait(500);
    s.click(128, 130).wait(500).click(216, 55).wait(500);
    s.keys({"Left", "Left"}).wait(5000);
    s.keys({"Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up", "Up"}).wait(500);
    s.click(216, 100).wait(3000);
    s.keys({"Up", "Up", "Up", "Up"}).wait(500);
    s.keys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}).wait(500);
    s.keys({"Up", "Left", "Up", "Up", "Up", "Right", "Up", "Left"}).wait(500);
    s.keys({"Left", "Up", "Up", "Up", "Up", "Up", "Right"}).wait(500);
}

// The switch ahead pushed: the scene's text page, a key, its picture, a key, and zke is back.
void push_the_switch(Script& s, const fs::path& text_png, const fs::path& picture_png, const fs::path& back_png) {
    s.click(216, 55).wait(300).shot(text_png);
    s.keys({"Space"}).wait(4000).shot(picture_png);
    s.keys({"Space"}).wait(2500).shot(back_png);
}

// What the hand-over left in the work files: the first level and the party.
struct WorkFiles {
    LevelRecord level;
    UserFile user;
    std::vector<uint8_t> lmap, user_bytes;

    bool read(const fs::path& kit, std::string& why) {
        lmap = testsupport::slurp(kit / "LMAP.$$$");
        user_bytes = testsupport::slurp(kit / "USER.$$$");
        if (lmap.size() != LMAP_FILE_SIZE) {
            why = "LMAP.$$$ holds " + std::to_string(lmap.size()) + " bytes";
            return false;
        }
        if (user_bytes.size() != UserFile::WORK_SIZE) {
            why = "USER.$$$ holds " + std::to_string(user_bytes.size()) + " bytes";
            return false;
        }
        level.decode(lmap.data());
        return user.decode(user_bytes.data(), user_bytes.size(), why);
    }
    bool level_flag(int n) const { return level.level_flags[(n - 32) / 8] >> (7 - n % 8) & 1; }
    // The queued events with their countdowns, in slot order.
    std::vector<std::pair<int, int>> waiting() const {
        std::vector<std::pair<int, int>> w;
        for (int s = 0; s < 256; ++s)
            if (level.countdown[s] != 255) w.emplace_back(level.queue[s], level.countdown[s]);
        return w;
    }
};

struct SceneFixture : testsupport::ZkeRun {
    void SetUp() override {
        ZkeRun::SetUp();
        testsupport::place_program(kit, "talectl");
        testsupport::install_program(kit, "taleview");
    }
    int run(const std::string& script, const std::string& args = "", const std::string& settings = "") {
        return ZkeRun::run(script + "quit\n", 120, args, settings);
    }
    fs::path shot(const char* name) const { return shot_path(name); }
    // KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
    void expect_screen(const char* name, const char* reference) {
        SCOPED_TRACE(name);
        if (std::getenv("KIT_UPDATE_SCREENS") && std::string(name) != reference) return;
        testsupport::expect_screen(shot(name), fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/scene" /
                                                   (std::string(reference) + ".png"));
    }
};

// Where the party stands before the switch on the hall's north wall.
constexpr int kHallX = 19, kHallLayer = 1, kHallZ = 3, kNorth = 0;
// The starter level's scene chain: event 5 plays scene 1, then event 6 (one tick later) sets
// flag 34. Flag 33 is set by the stay-on switch; the corridor's door and the plate before it.
constexpr int kSceneEvent = 5, kAfterScene = 6, kSwitchFlag = 33, kBackFlag = 34;
constexpr int kDoorX = 13, kDoorZ = 6, kPlateX = 11, kPlateZ = 6, kStone = 2;

void expect_party_and_level_kept(const WorkFiles& w) {
    const ETC_DATA& e = w.user.etc;
    EXPECT_EQ(e.fl, 1);
    EXPECT_EQ(e.x, kHallX);
    EXPECT_EQ(e.y, kHallLayer);
    EXPECT_EQ(e.z, kHallZ);
    EXPECT_EQ(e.v, kNorth);
    // Only the running level was written into the work copy, and it is marked as changed.
    for (int i = 0; i < LEVEL_COUNT; ++i) EXPECT_EQ(w.user.changed[i], i == 0) << "level " << i + 1;
    // The level as the party changed it: the door open, the stone on the plate, the switch's flag.
    EXPECT_EQ(w.level.cells[LevelRecord::cell_index(kDoorX, 1, kDoorZ)] >> 4, 7);
    const uint8_t* stone = w.user.items[kStone];
    EXPECT_EQ(stone[14], kPlateX);
    EXPECT_EQ(stone[15], 0);
    EXPECT_EQ(stone[16], kPlateZ);
    EXPECT_TRUE(w.level_flag(kSwitchFlag));
    EXPECT_EQ(w.level.events[kSceneEvent][0], 19);
    EXPECT_EQ(w.level.events[kSceneEvent][1], kAfterScene);
}

}  // namespace

TEST_F(SceneFixture, TheSceneSwitchHandsOverAndZkeComesBackWhereItWas) {
    Script first;
    walk_to_the_scene_switch(first);
    first.shot(shot("switch_ahead"));
    push_the_switch(first, shot("scene_text"), shot("scene_picture"), shot("back"));
    const fs::path wav = root / "first.wav";
    ASSERT_EQ(run(first.text, "", "KIT_WAV='" + wav.string() + "'"), 0)
        << testsupport::slurp_text(root / "out.txt");
    expect_screen("switch_ahead", "switch_ahead");
    expect_screen("scene_text", "scene_text");
    expect_screen("scene_picture", "scene_picture");
    expect_screen("back", "back");

    // The music stops before the hand-over, no note held on; the scene's song plays once the
    // viewer's opening fade is over, and stops before zke is back with its own.
    testsupport::Wav mix;
    ASSERT_TRUE(testsupport::parse_wav(testsupport::slurp(wav), mix)) << wav;
    std::vector<std::pair<double, double>> silences;  // from, to in seconds, half a second or more
    for (size_t i = 0, start = 0; i <= mix.samples.size(); ++i) {
        if (i < mix.samples.size() && mix.samples[i] == 0) continue;
        if (i - start >= mix.rate / 2) silences.emplace_back(double(start) / mix.rate, double(i) / mix.rate);
        start = i + 1;
    }
    ASSERT_EQ(silences.size(), 1u) << "one silence, the viewer's opening fade";
    const auto [hush, song] = silences[0];
    EXPECT_GT(song - hush, 1.5);
    EXPECT_LT(song - hush, 2.0);
    EXPECT_GT(testsupport::rms(mix, song, song + 1.0), 1000.0) << "the scene's song";
    const double end = double(mix.samples.size()) / mix.rate;
    EXPECT_GT(testsupport::rms(mix, end - 1.0, end), 1000.0) << "zke's song, back";
    // The hand-over's work files: the party in the hall, the level as left, the scene's next
    // event waiting in the queue rather than run.
    WorkFiles w;
    std::string why;
    ASSERT_TRUE(w.read(kit, why)) << why;
    expect_party_and_level_kept(w);
    EXPECT_FALSE(w.level_flag(kBackFlag));
    EXPECT_EQ(w.waiting(), (std::vector<std::pair<int, int>>{{kAfterScene, 1}}));
    // The other levels of the work copy are the master's.
    const std::vector<uint8_t> master = testsupport::slurp(kit / "LMAP.ORG");
    ASSERT_EQ(master.size(), LMAP_FILE_SIZE);
    for (int i = 1; i < LEVEL_COUNT; ++i) {
        const size_t at = level_record_offset(i);
        EXPECT_TRUE(std::equal(master.begin() + long(at), master.begin() + long(at + LevelRecord::SIZE),
                               w.lmap.begin() + long(at)))
            << "level " << i + 1;
    }

    // zke started again with "-$" (as the stand-in does) goes on from those files: the same
    // screen, the queued event runs, and the switch plays the scene again.
    Script again;
    again.wait(500).shot(shot("resumed"));
    push_the_switch(again, shot("scene_text_again"), shot("scene_picture_again"), shot("back_again"));
    ASSERT_EQ(run(again.text, "-$"), 0) << testsupport::slurp_text(root / "out.txt");
    expect_screen("resumed", "back");
    expect_screen("scene_text_again", "scene_text");
    expect_screen("scene_picture_again", "scene_picture");
    expect_screen("back_again", "back");

    WorkFiles w2;
    ASSERT_TRUE(w2.read(kit, why)) << why;
    expect_party_and_level_kept(w2);
    EXPECT_TRUE(w2.level_flag(kBackFlag)) << "the event queued before the scene did not run after it";
    EXPECT_EQ(w2.waiting(), (std::vector<std::pair<int, int>>{{kAfterScene, 1}}));
}

