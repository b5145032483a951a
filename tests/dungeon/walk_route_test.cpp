// The dungeon program as a user walks it: a scripted route through the starter level (a bump, a
// turn by the move pad, a door, a ladder climb, a fall down a shaft into the level below and a climb
// back), screenshots at each stop against references, and the work file the level changes write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "tests/support/files.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::expect_screen;
using testsupport::kMessageArea;
using testsupport::kPadArea;
using testsupport::kPanelArea;
using testsupport::kViewArea;
using testsupport::kStartPointer;
using testsupport::level_of;
using testsupport::Pointer;
using testsupport::slurp;
using testsupport::spit;

// Where the shaft runs down from the rooms under the hall, and the room it ends in.
constexpr int SHAFT_X = 30, SHAFT_Z = 4;

struct Stop {
    const char* commands;  // script lines before the screenshot
    const char* name;      // reference image in tests/screens/dungeon/walk/
    Pointer pointer = kStartPointer;  // where the pointer is then
};

const Stop kRoute[] = {
    {"wait 800\n", "start"},
    // The text wall north of the start.
    {"key Up\nwait 800\n", "bump"},
    // The move pad's turn-right button; the pointer stays on it for the walk by keys after.
    {"mouse 590 150\nclick left\nwait 800\n", "turn_pad", {590, 150}},
    // Down the first room and east along the corridor: its door, open, two cells ahead.
    {"key Right\nkey Up\nkey Up\nkey Up\nkey Left\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nwait 800\n",
     "door_ahead", {590, 150}},
    {"key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n"
     "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n"
     "key Left\nkey Up\nkey Up\nkey Right\nkey Up\nwait 800\n",
     "on_ladder", {590, 150}},
    {"text \",\"\nwait 800\n", "climbed_down", {590, 150}},
    {"key Up\nkey Up\nwait 800\n", "shaft_ahead", {590, 150}},
    // One step into the shaft: the party falls through the level's bottom into the next.
    {"key Up\nwait 4000\n", "level_below", {590, 150}},
    // Up through the boundary again: back on the level above, over the shaft, and down once more.
    {"key 8\nwait 4000\n", "fell_again", {590, 150}},
};

struct RouteFixture : testsupport::ZkeRun {
    void SetUp() override {
        testsupport::ZkeRun::SetUp();
        if (HasFatalFailure()) return;

        // The starter level with its door open, and a shaft from the rooms under the hall
        // through the level's bottom into a room of level 2.
        auto lmap = slurp(kit / "LMAP.ORG");
        LevelRecord one = level_of(lmap, 0), two = level_of(lmap, 1);
        one.cell(13, 1, 6) = 0x70;
        for (int layer = 3; layer <= 6; ++layer) one.cell(SHAFT_X, layer, SHAFT_Z) = 0;
        two.cell(SHAFT_X, 0, SHAFT_Z) = 0;
        for (int z = 2; z <= 6; ++z)
            for (int x = 28; x <= 32; ++x) two.cell(x, 1, z) = 0;
        one.encode(lmap.data() + level_record_offset(0));
        two.encode(lmap.data() + level_record_offset(1));
        spit(kit / "LMAP.ORG", lmap);
    }
};

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(RouteFixture, WalkThroughTheStarterLevel) {
    std::string script;
    for (const Stop& s : kRoute) script += s.commands + shot(s.name);
    script += "quit\n";
    ASSERT_EQ(run(script), 0);

    const fs::path refs = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/walk";
    for (const Stop& s : kRoute) {
        SCOPED_TRACE(s.name);
        // What the walk changes: the view, the message window and the move pad.
        expect_screen(shot_path(s.name), refs / (std::string(s.name) + ".png"),
                      {kViewArea, kMessageArea, kPadArea}, s.pointer);
    }

    // Both levels were saved into the work file on the way: level 2's top layer holds the shaft
    // cell the party passed through, and the party is on level 2, layer 1, over the shaft.
    const auto work = slurp(kit / "LMAP.$$$");
    ASSERT_EQ(work.size(), LMAP_FILE_SIZE);
    EXPECT_EQ(level_of(work, 1).cell(SHAFT_X, 0, SHAFT_Z), 0);
    EXPECT_EQ(level_of(work, 0).cell(SHAFT_X, 6, SHAFT_Z), 0);
}

TEST_F(RouteFixture, LevelChangesWriteTheLevelLeftIntoTheWorkFile) {
    // Level 2's copy of the shared layer says wall where level 1's says open: the party falls
    // through level 1's bottom, and the cell it passed is written into level 2's top. Leaving
    // level 2 upwards saves that into LMAP.$$$; the original level 2 record had a wall there.
    auto lmap = slurp(kit / "LMAP.ORG");
    LevelRecord two = level_of(lmap, 1);
    two.cell(SHAFT_X, 0, SHAFT_Z) = 1;
    two.cell(SHAFT_X + 1, 0, SHAFT_Z) = 3;  // a mark that must survive the round trip
    two.encode(lmap.data() + level_record_offset(1));
    spit(kit / "LMAP.ORG", lmap);

    std::string script = "wait 300\n";
    for (int s = 1; s <= 7; ++s) script += kRoute[s].commands;  // to the shaft and down
    script += "wait 1000\nquit\n";
    ASSERT_EQ(run(script), 0);
    auto work = slurp(kit / "LMAP.$$$");
    // Still on level 2: nothing of it saved yet.
    EXPECT_EQ(level_of(work, 1).cell(SHAFT_X, 0, SHAFT_Z), 1);

    fs::remove(kit / "LMAP.$$$");
    script = "wait 300\n";
    for (int s = 1; s <= 8; ++s) script += kRoute[s].commands;  // down, then up and down again
    script += "wait 1000\nquit\n";
    ASSERT_EQ(run(script), 0);
    work = slurp(kit / "LMAP.$$$");
    ASSERT_EQ(work.size(), LMAP_FILE_SIZE);
    LevelRecord saved = level_of(work, 1);
    EXPECT_EQ(saved.cell(SHAFT_X, 0, SHAFT_Z), 0);
    EXPECT_EQ(saved.cell(SHAFT_X + 1, 0, SHAFT_Z), 3);
    EXPECT_EQ(saved.cell(28, 1, 2), 0);
    // The other levels are as the master has them.
    for (int n = 2; n < LEVEL_COUNT; ++n)
        EXPECT_TRUE(std::equal(work.begin() + long(level_record_offset(n)),
                               work.begin() + long(level_record_offset(n + 1)),
                               lmap.begin() + long(level_record_offset(n)))) << n;
}

// Each move by key draws its pad button pressed for a frame, under the pointer resting on the
// pad: afterwards the pad and the pointer look as at the start, the pointer whole.
TEST_F(RouteFixture, MovingByKeyLeavesThePadAndThePointerAsTheyWere) {
    const char* const keys[] = {"Right", "Up", "Down", "Left", "5", "2", "1", "3", "4", "6", "8", ","};
    std::string script = "wait 800\n";
    for (const char* k : keys) script += std::string("key ") + k + "\nwait 300\n" + shot(std::string("after_") + k);
    script += "quit\n";
    ASSERT_EQ(run(script), 0);
    const fs::path start = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/walk/start.png";
    if (std::getenv("KIT_UPDATE_SCREENS")) return;  // the start's reference comes from the walk
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        expect_screen(shot_path(std::string("after_") + k), start, {kPadArea}, kStartPointer);
    }
}

TEST_F(RouteFixture, HoveringAPanelButtonHighlightsIt) {
    struct Hover {
        Pointer at;
        const char* name;
    };
    // Onto the air button, then one row down onto door 2.
    const Hover hovers[] = {{{532, 20}, "hover_air"}, {{532, 28}, "hover_door2"}};
    std::string script = "wait 800\n";
    for (const Hover& h : hovers)
        script += "mouse " + std::to_string(h.at.x) + " " + std::to_string(h.at.y) + "\nwait 500\n" + shot(h.name);
    script += "quit\n";
    ASSERT_EQ(run(script), 0);
    const fs::path refs = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/walk";
    for (const Hover& h : hovers) {
        SCOPED_TRACE(h.name);
        expect_screen(shot_path(h.name), refs / (std::string(h.name) + ".png"), {kPanelArea}, h.at);
    }
}
