// The 3D loop itself on a small level built in the test, run as the editor's position pick so
// that Esc ends it: moves, bumps, doors in free movement, ladders, falling into and floating in
// water, holoscopes, climbing, the boundary refused while picking, the move pad held or pressed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dungeon/world/runloop.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "platform/cpu.h"
#include "platform/keyboard.h"
#include "tests/support/screen.h"
#include "world_fixture.h"

namespace {

// Keys typed one at a time, a few ticks apart so that every one lands in a frame of its own
// (a frame lasts one tick at speed 8; a bump waits 100 ms), and Esc after the last.
std::vector<std::string> pending_keys;
size_t next_key = 0;
int ticks_left = 0;
pc::InterruptHandler old_1c = nullptr;

void type(const std::string& name) {
    uint8_t scan = 0;
    bool extended = false, shift = false;
    if (name.size() == 1) {
        pc::detail::key_for_char(name[0], &scan, &shift);
    } else {
        pc::detail::key_by_name(name.c_str(), &scan, &extended);
    }
    pc::detail::key_event(scan, extended, true);
    pc::detail::key_event(scan, extended, false);
}

void feeder() {
    if (--ticks_left <= 0 && next_key <= pending_keys.size()) {
        const std::string k = next_key < pending_keys.size() ? pending_keys[next_key] : "Esc";
        // "release": the left mouse button goes up; "press X Y": it goes down there.
        int x = 0, y = 0;
        if (k == "release") {
            MOUSE::_l = 0;
        } else if (std::sscanf(k.c_str(), "press %d %d", &x, &y) == 2) {
            MOUSE::_x = MOUSE::_x_l_on = int16_t(x);
            MOUSE::_y = MOUSE::_y_l_on = int16_t(y);
            MOUSE::_l = 1;
            ++MOUSE::_l_on;
        } else {
            type(k);
        }
        ++next_key;
        ticks_left = 6;
    }
    if (old_1c) old_1c();
}

struct LoopFixture : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        testsupport::graphics_mode();
        etc_data.gspeed = 8;
        etc_data.movef = 1;
        etc_data._3dmode = 1;
        etc_data.acmode = 2;  // no footsteps
        MOUSE::_l = 0;
        MOUSE::_l_on = MOUSE::_r_on = 0;
    }
    // Runs the loop with the keys typed (Esc after them); its result.
    int run(std::vector<std::string> keys, int pick) {
        pending_keys = std::move(keys);
        next_key = 0;
        ticks_left = 3;
        pick_mode = int16_t(pick);
        old_1c = pc::getvect(0x1C);
        pc::setvect(0x1C, feeder);
        const int r = run_3d_view();
        pc::setvect(0x1C, old_1c);
        return r;
    }
    // As a pick, which Esc ends; false when it ended otherwise or early.
    bool walk(std::vector<std::string> keys) {
        const size_t n = keys.size();
        return run(std::move(keys), 1) == 2 && pick_mode == 0 && next_key == n + 1;
    }
    void at(int x, int y, int z, int v) {
        etc_data.x = int16_t(x), etc_data.y = int16_t(y), etc_data.z = int16_t(z), etc_data.v = int16_t(v);
    }
    void expect_at(int x, int y, int z, int v) {
        EXPECT_EQ(etc_data.x, x);
        EXPECT_EQ(etc_data.y, y);
        EXPECT_EQ(etc_data.z, z);
        EXPECT_EQ(etc_data.v, v);
    }
};

}  // namespace

TEST_F(LoopFixture, WalkingTurningAndBumping) {
    floor_under(3);
    cell(20, 3, 18) = 1;  // a wall two cells north
    ASSERT_TRUE(walk({"Up", "Up", "Right", "Up", "1", "3", "3", "Down", "Left", "Left"}));
    // North one (the second step bumps), east one, strafe north and south twice, back west, and
    // turned to face west.
    expect_at(20, 3, 20, 3);
}

TEST_F(LoopFixture, ClosedDoorsStopOnlyWithoutFreeMovement) {
    floor_under(3);
    cell(20, 3, 19) = 0x40;  // door 1 closed
    ASSERT_TRUE(walk({"Up"}));
    expect_at(20, 3, 20, 0);
    etc_data.xmode = 1;
    ASSERT_TRUE(walk({"Up", "Up"}));
    expect_at(20, 3, 18, 0);
    // Free movement does not pass a wall.
    cell(20, 3, 17) = 1;
    ASSERT_TRUE(walk({"Up"}));
    expect_at(20, 3, 18, 0);
}

TEST_F(LoopFixture, AMonsterInTheCellAheadStopsTheParty) {
    floor_under(3);
    place_monster(20, 2, 19, 1);  // floor 2 is layer 3
    ASSERT_TRUE(walk({"Up"}));
    expect_at(20, 3, 20, 0);
}

TEST_F(LoopFixture, FallingLaddersAndWater) {
    struct Case {
        const char* what;
        int own, below;  // the cell the party steps into (north) and the cell under it
        int end_layer;
    };
    const Case cases[] = {
        {"air over air: down to the floor", 0, 0, 3},
        {"a ladder holds the party", 48, 0, 2},
        {"air over water: into the water", 0, 2, 3},
        {"water over water: floats", 2, 2, 2},
        {"air over rock", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        floor_under(3);
        at(20, 2, 20, 0);
        cell(20, 3, 20) = 1;  // the party starts on rock
        cell(20, 2, 19) = uint8_t(c.own);
        cell(20, 3, 19) = uint8_t(c.below);
        ASSERT_TRUE(walk({"Up"}));
        expect_at(20, c.end_layer, 19, 0);
    }
}

TEST_F(LoopFixture, ClimbingWithoutALadderFallsBack) {
    floor_under(3);
    ASSERT_TRUE(walk({"8"}));
    expect_at(20, 3, 20, 0);
    // In free movement the party stays where it climbed.
    etc_data.xmode = 1;
    ASSERT_TRUE(walk({"8", "8", ","}));
    expect_at(20, 2, 20, 0);
}

TEST_F(LoopFixture, HoloscopesLetMovesInByDirection) {
    struct Case {
        int kind;
        const char* turn;  // facing before the step: "" north, "Right" east
        bool enters;
    };
    const Case cases[] = {
        {4, "", true}, {4, "Right", false}, {10, "", true}, {10, "Right", true},
        {1, "Right", true}, {1, "", false}, {7, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.turn);
        SetUp();
        floor_under(3);
        cell(20, 3, 19) = uint8_t(32 + c.kind);
        cell(21, 3, 20) = uint8_t(32 + c.kind);
        std::vector<std::string> keys;
        if (*c.turn) keys.push_back(c.turn);
        keys.push_back("Up");
        ASSERT_TRUE(walk(keys));
        const bool east = *c.turn != 0;
        const bool moved = east ? etc_data.x == 21 : etc_data.z == 19;
        EXPECT_EQ(moved, c.enters);
    }
}

TEST_F(LoopFixture, APickRefusesTheLevelBoundary) {
    // A shaft north of the party, open down to layer 6.
    floor_under(3);
    for (int layer = 4; layer <= 6; ++layer) cell(20, layer, 19) = 0;
    ASSERT_TRUE(walk({"Up"}));
    // It falls to layer 5 and hangs there: it does not fall on into a boundary it may not pass,
    // and Esc still ends the pick.
    expect_at(20, 5, 19, 0);
    // Climbing down into it is taken back.
    ASSERT_TRUE(walk({","}));
    expect_at(20, 5, 19, 0);
}

TEST_F(LoopFixture, NoLevelBelowTheLastButOneAbove) {
    // A ladder through every layer; the party on it at layer 5 of level 14.
    for (int layer = 0; layer <= 6; ++layer) cell(20, layer, 20) = 48;
    at(20, 5, 20, 0);
    etc_data.fl = 14;
    // Down into layer 6 is shut like a wall; up the ladder the loop ends at layer 0 for the run
    // loop to load level 13.
    EXPECT_EQ(run({",", "8", "8", "8", "8", "8"}, 0), 2);
    EXPECT_EQ(next_key, 6u);
    expect_at(20, 0, 20, 0);
    EXPECT_EQ(etc_data.fl, 14);
}

TEST_F(LoopFixture, MovePadHeldOnTheCentreWalksOnOthersOnce) {
    floor_under(3);
    // Held on the centre: a step every frame. A key typed meanwhile waits for the release.
    ASSERT_TRUE(walk({"press 520 150", "Left", "release"}));
    EXPECT_LT(etc_data.z, 20 - 6);
    EXPECT_EQ(etc_data.x, 20);
    EXPECT_EQ(etc_data.v, 3);

    SetUp();
    floor_under(3);
    // Pressed on turn right and held there: one turn; on climb down: one try.
    ASSERT_TRUE(walk({"press 600 150", "release", "press 500 180", "release"}));
    expect_at(20, 3, 20, 1);
}
