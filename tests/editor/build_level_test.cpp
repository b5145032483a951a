// The editor as a user drives it: zke runs headless on a copy of the starter kit whose first
// level is a plain room, a script clicks the command panel and its dialogs, walks to the places
// the wizard asks for, and leaves the level down a shaft so that the level is written into
// LMAP.$$$; the level's bytes there are then checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/common_dat.h"
#include "tests/support/files.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::level_of;
using testsupport::slurp;
using testsupport::spit;

// The party starts at (10, 3, 10) facing north in a room x 5..15, z 5..15 of layer 3; walls
// beside the cell ahead frame a door, the cell west of the start is a wall for a keyhole, and a
// shaft at (14, 13) runs down through the level's bottom into a room of level 2.
constexpr int START_X = 10, START_Z = 10, LAYER = 3;
constexpr int SHAFT_X = 14, SHAFT_Z = 13;

// The script moves the pointer by mickeys (one a pixel at the program's sensitivity) from where
// the program puts it at the start.
struct Pointer {
    int x = 526, y = 150;
    std::string to(int nx, int ny) {
        const std::string s = "move " + std::to_string(nx - x) + " " + std::to_string(ny - y) + "\n";
        x = nx;
        y = ny;
        return s;
    }
    std::string click_at(int nx, int ny) { return to(nx, ny) + "click left\nwait 600\n"; }
    // A button at text column c, row r: logical x (c-1)*8, y (r-1)*8.
    std::string click(int column, int row) { return click_at((column - 1) * 8 + 4, (row - 1) * 8 + 3); }
};

struct BuildFixture : testsupport::ZkeRun {
    int key_item = -1;

    void SetUp() override {
        testsupport::ZkeRun::SetUp();
        if (HasFatalFailure()) return;

        auto lmap = slurp(kit / "LMAP.ORG");
        LevelRecord one = level_of(lmap, 0), two = level_of(lmap, 1);
        // Level 1: nothing but walls, the room, the frame and the shaft; empty pools.
        for (auto& c : one.cells) c = 1;
        for (int z = 5; z <= 15; ++z)
            for (int x = 5; x <= 15; ++x) one.cell(x, LAYER, z) = 0;
        one.cell(START_X - 1, LAYER, START_Z) = 1;
        one.cell(START_X - 1, LAYER, START_Z - 1) = 1;
        one.cell(START_X + 1, LAYER, START_Z - 1) = 1;
        for (int layer = LAYER + 1; layer <= 6; ++layer) one.cell(SHAFT_X, layer, SHAFT_Z) = 0;
        for (auto& h : one.heads) h = 0;
        for (auto& d : one.devices) {
            std::fill(std::begin(d), std::end(d), 0);
            d[10] = d[11] = 0xFF;
        }
        for (auto& m : one.monsters) m[58] = m[59] = 0xFF;
        for (auto& e : one.events) e[0] = 255;
        std::fill(std::begin(one.countdown), std::end(one.countdown), 255);
        std::fill(std::begin(one.text_walls), std::end(one.text_walls), 0);
        for (int i = 30; i < 630; ++i) one.text_walls[i] = 0xFF;  // bodies are stored inverted
        // Level 2: a place to land.
        two.cell(SHAFT_X, 0, SHAFT_Z) = 0;
        two.cell(SHAFT_X, 1, SHAFT_Z) = 0;
        two.cell(SHAFT_X, 2, SHAFT_Z) = 1;
        one.encode(lmap.data() + level_record_offset(0));
        two.encode(lmap.data() + level_record_offset(1));
        spit(kit / "LMAP.ORG", lmap);

        // The party at the start with an empty hand in take mode; no items on level 1.
        auto user_bytes = slurp(kit / "USER.ORG");
        UserFile user;
        std::string error;
        ASSERT_TRUE(user.decode(user_bytes.data(), user_bytes.size(), error)) << error;
        user.etc.fl = 1;
        user.etc.x = START_X;
        user.etc.y = LAYER;
        user.etc.z = START_Z;
        user.etc.v = 0;
        user.etc.amode_sub = 0;
        user.etc.xmode = 0;
        for (auto& member : user.party) member[2580] = member[2581] = 0;
        for (auto& item : user.items)
            if (item[13] == 1) {
                std::fill(std::begin(item), std::end(item), 0);
                item[19] = item[20] = 0xFF;
            }
        user.encode(user_bytes.data(), false);
        spit(kit / "USER.ORG", user_bytes);

        // The item on the picker's second cell: row 1 of the order map in COMMON.DAT.
        const auto common = slurp(kit / "COMMON.DAT");
        ASSERT_GT(common.size(), formats::ITEM_SLOT_MAP.end());
        key_item = common[formats::ITEM_SLOT_MAP.offset + 1];
    }
    int run(const std::string& script) { return ZkeRun::run(script, 300); }

    // From the warp at (12, 3, 13) facing south: east, two steps into the shaft, the fall.
    static std::string leave_down_the_shaft() {
        return "key Left\nwait 300\nkey Up\nwait 300\nkey Up\nwait 6000\n";
    }
    // From the start facing south: three cells south, four east, the last into the shaft.
    static std::string from_the_start_down_the_shaft() {
        return "key Up\nwait 300\nkey Up\nwait 300\nkey Up\nwait 300\n"
               "key Left\nwait 300\nkey Up\nwait 300\nkey Up\nwait 300\nkey Up\nwait 300\nkey Up\n"
               "wait 6000\n";
    }
};

TEST_F(BuildFixture, DoorKeyholeFloorDeviceAndWarp) {
    Pointer p;
    std::string s = "wait 800\n";
    // A closed door ahead.
    s += p.click(55, 4) + shot("door");
    // A keyhole on the wall to the west whose one event opens that door.
    s += "key Left\nwait 300\n";
    s += p.click(55, 6);                 // keyhole or switch
    s += p.click(61, 5);                 // simple setup
    s += p.click(61, 5);                 // not hidden
    s += p.click(58, 4);                 // keyhole
    s += shot("device_pictures");
    s += p.click_at(90, 45);             // picture 0
    s += p.click_at(72, 25);             // the key: the picker's second cell
    s += shot("keyhole_kind");
    s += p.click(7, 11);                 // the door event
    s += "key Right\nwait 300\n" + shot("door_pick");
    s += p.click(61, 6);                 // confirm
    s += p.click(61, 4);                 // opens
    s += shot("keyhole_done");
    // A floor device under the party with a chain of two revivals.
    s += p.click(67, 6);                 // floor device
    s += p.click(61, 7);                 // detailed
    s += p.click(61, 5);                 // not hidden
    s += p.click(61, 7);                 // ON only
    s += p.click(57, 6);                 // by the party
    s += p.click(7, 9) + shot("condition");  // revival
    s += p.click(43, 10);                // decide the condition
    s += p.click(7, 9);                  // a second revival
    s += p.click(43, 10);
    s += shot("chain_end");
    s += p.click(7, 5);                  // end of the chain
    // Walk to (12, 3, 12) and put a warp there that leads one step on, turning right.
    s += "key Right\nwait 300\nkey Up\nwait 300\nkey Up\nwait 300\nkey Right\nwait 300\n"
         "key Up\nwait 300\nkey Up\nwait 300\n";
    s += p.click(55, 7);                 // warp
    s += p.click(61, 5);                 // not hidden
    s += "key Up\nwait 300\n" + shot("warp_pick");
    s += p.click(61, 6);                 // confirm
    s += p.click(61, 6);                 // turn right
    s += shot("built");
    s += leave_down_the_shaft();
    s += "quit\n";
    ASSERT_EQ(run(s), 0);

    const auto work = slurp(kit / "LMAP.$$$");
    ASSERT_EQ(work.size(), LMAP_FILE_SIZE);
    LevelRecord one = level_of(work, 0);

    EXPECT_EQ(one.cell(START_X, LAYER, START_Z - 1), 0x40) << "door 1, closed";

    // The devices in the order they were made: keyhole, floor device, warp.
    const uint8_t* key = one.devices[0];
    EXPECT_EQ(key[1], 2);
    EXPECT_EQ(key[0], 0) << "picture";
    EXPECT_EQ(key[2], 0) << "set up, off";
    EXPECT_EQ(key[4], key_item) << "the key";
    EXPECT_EQ(key[5], 1);
    EXPECT_EQ(key[6], START_X);
    EXPECT_EQ(key[7], LAYER - 1);
    EXPECT_EQ(key[8], START_Z);
    EXPECT_EQ(key[9], 3) << "seen by a party facing west";
    ASSERT_LT(key[3], 200);
    const uint8_t* open = one.events[key[3]];
    EXPECT_EQ(open[0], 1) << "door opens";
    EXPECT_EQ(open[1], 255);
    EXPECT_EQ(open[18], START_X);
    EXPECT_EQ(open[19], START_Z - 1);
    EXPECT_EQ(open[20], LAYER);

    const uint8_t* plate = one.devices[1];
    EXPECT_EQ(plate[1], 7);
    EXPECT_EQ(plate[9], 250) << "the party";
    EXPECT_EQ(plate[0], 0);
    EXPECT_EQ(plate[4], 254) << "ON only";
    EXPECT_EQ(plate[5], 1);
    EXPECT_EQ(plate[6], START_X);
    EXPECT_EQ(plate[8], START_Z);
    ASSERT_LT(plate[3], 200);
    const uint8_t* first = one.events[plate[3]];
    EXPECT_EQ(first[0], 23);
    ASSERT_LT(first[1], 200);
    const uint8_t* second = one.events[first[1]];
    EXPECT_EQ(second[0], 23);
    EXPECT_EQ(second[1], 255);

    const uint8_t* warp = one.devices[2];
    EXPECT_EQ(warp[1], 6);
    EXPECT_EQ(warp[0], 1) << "turns right";
    EXPECT_EQ(warp[2], 12);
    EXPECT_EQ(warp[3], LAYER - 1);
    EXPECT_EQ(warp[4], 13);
    EXPECT_EQ(warp[5], 1);
    EXPECT_EQ(warp[6], 12);
    EXPECT_EQ(warp[8], 12);

    // The chains: the start cell holds the keyhole and the plate, the warp its own cell.
    EXPECT_EQ(one.head(START_X, LAYER, START_Z), 0x1000);
    EXPECT_EQ(one.devices[0][10] | one.devices[0][11] << 8, 0x1001);
    EXPECT_EQ(one.head(12, LAYER, 12), 0x1002);

    // Only the events the user made are taken from the pool.
    int used = 0;
    for (const auto& e : one.events) used += e[0] != 255;
    EXPECT_EQ(used, 3);
}

TEST_F(BuildFixture, HoloscopeTextWallLadderAndAMusicEvent) {
    Pointer p;
    std::string s = "wait 800\n";
    // A holoscope that can be entered from the south and the north, in the wall to the west.
    s += "key Left\nwait 300\n";
    s += p.click(55, 8) + shot("holoscope_picker");
    s += p.to(436 + 32 * 4 + 8, 25 + 4);
    s += "wait 300\n" + shot("holoscope_hover");
    s += p.click_at(436 + 32 * 4 + 8, 25 + 4);
    // A wall to the east and a text wall on its face.
    s += "key Right\nwait 300\nkey Right\nwait 300\n";
    s += p.click(69, 3);               // wall
    s += p.click(67, 7);               // text wall
    s += p.click(67, 8);               // ladder in the own cell
    // A simple floor device whose one event changes the music.
    s += p.click(67, 6);
    s += p.click(61, 5);               // simple
    s += p.click(61, 5);               // not hidden
    s += p.click(29, 7);               // music change
    s += p.click(7, 9) + shot("song_chooser");  // the list's third row
    s += p.click(35, 17);              // confirm
    s += shot("music_done");
    // South three cells, east four: the shaft.
    s += "key Right\nwait 300\n" + from_the_start_down_the_shaft() + "quit\n";
    ASSERT_EQ(run(s), 0);

    const auto work = slurp(kit / "LMAP.$$$");
    ASSERT_EQ(work.size(), LMAP_FILE_SIZE);
    LevelRecord one = level_of(work, 0);
    EXPECT_EQ(one.cell(START_X - 1, LAYER, START_Z), 32 + 4) << "holoscope south and north";
    EXPECT_EQ(one.cell(START_X + 1, LAYER, START_Z), 16 + 4) << "a wall with its west face written";
    EXPECT_EQ(one.cell(START_X, LAYER, START_Z), 0x30) << "ladder";
    // The text wall's entry: the west face (3) of the cell on layer 3.
    EXPECT_EQ(one.text_walls[0], 3 << 6 | LAYER);
    EXPECT_EQ(one.text_walls[1], START_X + 1);
    EXPECT_EQ(one.text_walls[2], START_Z);
    EXPECT_EQ(one.text_walls[3], 0) << "one entry only";

    const uint8_t* plate = one.devices[0];
    EXPECT_EQ(plate[1], 7);
    EXPECT_EQ(plate[2], 0);
    EXPECT_EQ(plate[9], 0);
    EXPECT_EQ(plate[0], 0);
    EXPECT_EQ(plate[4], 255);
    ASSERT_LT(plate[3], 200);
    const uint8_t* music = one.events[plate[3]];
    EXPECT_EQ(music[0], 10);
    EXPECT_STREQ(reinterpret_cast<const char*>(music + 18), "DUNGEON.MML");
}

TEST_F(BuildFixture, FloorDeviceByWeight) {
    Pointer p;
    std::string s = "wait 800\n";
    s += p.click(67, 6);               // floor device
    s += p.click(61, 7);               // detailed
    s += p.click(61, 7);               // hidden
    s += p.click(61, 5);               // ON and OFF
    s += p.click(57, 4);               // by weight
    // Two clicks on the up arrow, then digits typed into the field: they go on from 2.
    s += p.click(71, 6);
    s += p.click(71, 6);
    s += shot("weight_two");
    s += "key 5\nwait 300\nkey 0\nwait 300\nkey Enter\nwait 300\n" + shot("weight_typed");
    s += p.click(63, 9);               // decide
    s += p.click(7, 5);                // no ON event
    s += "wait 800\n";
    s += p.click(7, 5);                // no OFF event
    s += "key Right\nwait 300\nkey Right\nwait 300\n" + from_the_start_down_the_shaft() + "quit\n";
    ASSERT_EQ(run(s), 0);

    const auto work = slurp(kit / "LMAP.$$$");
    ASSERT_EQ(work.size(), LMAP_FILE_SIZE);
    LevelRecord one = level_of(work, 0);
    const uint8_t* plate = one.devices[0];
    EXPECT_EQ(plate[1], 7);
    EXPECT_EQ(plate[9] << 8 | plate[0], 250) << "2, then 5 and 0 typed: 250 kg";
    EXPECT_EQ(plate[3], 255);
    EXPECT_EQ(plate[4], 255);
    EXPECT_EQ(plate[5], 0) << "hidden";
    EXPECT_EQ(plate[2], 0);
    int used = 0;
    for (const auto& e : one.events) used += e[0] != 255;
    EXPECT_EQ(used, 0);
}

}  // namespace
