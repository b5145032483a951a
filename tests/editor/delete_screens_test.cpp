// The delete mode, the monster extras and the info panel as a user works them in zke on the
// starter kit's first level: every kind of thing removed (text wall, wall, item, switches with
// and without their question, plate, door, water, ladder, the wall of a niche and the warp in it,
// a holoscope, chests full and empty, monsters with and without a death event) and the refusals
// (outside the dungeon, a wall framing a door, a chest with something in it); a slime given a
// sword and a death chain of three events, its info and the chain viewer paging through them;
// the settings of a switch, a plate and a warp. Each run saves, and the level read back from
// LMAP.$$$ (with the items of USER.ORG) holds what was done and no orphan.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dungeon/world/records.h"
#include "level_census.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::level_of;
using testsupport::Script;
using testsupport::slurp;

// Logical points of the view: the wall ahead, the device on it, the floor of the cell ahead.
constexpr int kAheadX = 216, kWallY = 70, kDeviceY = 55, kFloorY = 100;

void delete_mode(Script& s) { s.click_text(55, 11).wait(400); }
void end_delete_mode(Script& s) { s.click_text(61, 7).wait(400); }
void answer_delete(Script& s) { s.click_text(61, 6).wait(400); }
void answer_cancel(Script& s) { s.click_text(61, 8).wait(400); }
void examine_hand(Script& s) { s.click(480, 104).wait(300); }
void walk(Script& s, std::initializer_list<const char*> keys) { s.keys(keys).wait(300); }
// The chain viewer's buttons.
void page_back(Script& s) { s.click_text(29, 18).wait(400); }
void page_next(Script& s) { s.click_text(37, 18).wait(400); }
void leave_viewer(Script& s) { s.click_text(45, 18).wait(400); }
// The other-processing menu's save entry, saving only; then the run ends.
void save_and_quit(Script& s) {
    s.right_click().wait(400).click_text(29, 7).wait(400).click_text(18, 7).wait(800);
    s.text += "quit\n";
}

bool free_link(const uint8_t* link) { return le::get16s(link) == -1; }

struct DeleteScreens : testsupport::ZkeRun {
    LevelRecord level;
    UserFile user;

    void run_and_read(Script& s) {
        save_and_quit(s);
        ASSERT_EQ(run(s.text), 0) << testsupport::slurp_text(root / "out.txt");
        expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/delete");
        const auto lmap = slurp(kit / "LMAP.$$$");
        ASSERT_EQ(lmap.size(), LMAP_FILE_SIZE);
        level = level_of(lmap, 0);
        const auto bytes = slurp(kit / "USER.ORG");
        std::string error;
        ASSERT_TRUE(user.decode(bytes.data(), bytes.size(), error)) << error;
        EXPECT_EQ(editor_test::level_orphans(editor_test::view_of(level, user, 1)), "");
    }
    int used_events() const {
        int n = 0;
        for (const auto& e : level.events) n += e[0] != 255;
        return n;
    }
};

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(DeleteScreens, FirstRoomWallsTextWallItemAndSwitches) {
    {
        // The starter kit's level as it comes has no orphan either.
        LevelRecord kit_level = level_of(slurp(kit / "LMAP.ORG"), 0);
        UserFile kit_user;
        std::string error;
        const auto bytes = slurp(kit / "USER.ORG");
        ASSERT_TRUE(kit_user.decode(bytes.data(), bytes.size(), error)) << error;
        EXPECT_EQ(editor_test::level_orphans(editor_test::view_of(kit_level, kit_user, 1)), "");
    }
    Script s;
    s.wait(800);
    delete_mode(s);
    take(s, "delete_mode");
    // The text wall of the start, then the plain wall it leaves.
    s.click(kAheadX, 50).wait(400);
    take(s, "text_wall_deleted");
    s.click(kAheadX, 50).wait(400);
    take(s, "wall_deleted");
    s.click(kAheadX, 12).wait(400);  // the ceiling: the level above's
    take(s, "ceiling_refused");
    // To the stone by the room's west wall.
    walk(s, {"Left", "Up", "Up", "Left", "Up", "Up", "Up"});
    s.click(150, 107).wait(400);
    take(s, "item_deleted");
    // The stay-on switch on the south wall.
    walk(s, {"Up", "Up"});
    s.click(kAheadX, kDeviceY).wait(400);
    take(s, "switch_question");
    answer_delete(s);
    take(s, "switch_deleted");
    // The west wall that carries the toggle switch: asked, kept, then taken.
    walk(s, {"Right", "Up", "Right", "Up", "Up", "Up", "Left"});
    s.click(300, 90).wait(400);
    take(s, "wall_with_switch_question");
    answer_cancel(s);
    take(s, "wall_with_switch_kept");
    s.click(300, 90).wait(400);
    answer_delete(s);
    take(s, "wall_with_switch_deleted");
    end_delete_mode(s);
    take(s, "delete_mode_ended");
    run_and_read(s);

    EXPECT_EQ(level.cell(6, 1, 2), 0) << "the text wall and then its wall";
    EXPECT_EQ(level.text_walls[0], 0) << "the text wall's entry is free";
    EXPECT_EQ(level.cell(6, 1, 0), 1) << "the ceiling stays";
    EXPECT_EQ(le::get16(user.items[2]), 0) << "the stone's instance is free";
    EXPECT_TRUE(free_link(level.devices[2] + 10)) << "the stay-on switch";
    EXPECT_EQ(level.events[3][0], 255) << "its chain";
    EXPECT_EQ(level.events[4][0], 255);
    EXPECT_EQ(level.cell(2, 1, 5), 0) << "the wall of the toggle switch";
    EXPECT_EQ(level.head(3, 1, 5), 0x1001) << "the switch itself stays where it was put";
    EXPECT_NE(level.events[1][0], 255);
    EXPECT_NE(level.events[2][0], 255);
}

TEST_F(DeleteScreens, CorridorAndHallPlateDoorWaterLadderAndWarp) {
    Script s;
    s.wait(800);
    delete_mode(s);
    // Down the first room to the corridor east, the stone's plate ahead.
    walk(s, {"Right", "Right", "Up", "Up", "Up", "Left", "Up", "Up", "Up", "Up"});
    s.click(kAheadX, kFloorY).wait(400);
    take(s, "plate_question");
    answer_delete(s);
    take(s, "plate_deleted");
    // The door: its frame stays, the door goes.
    walk(s, {"Up", "Up"});
    s.click(90, kWallY).wait(400);
    take(s, "door_frame_refused");
    s.click(kAheadX, kWallY).wait(400);
    take(s, "door_deleted");
    end_delete_mode(s);
    // Through the doorway to the push switch on the hall's north wall: its settings and the
    // two events of its chain.
    walk(s, {"Up", "Up", "Up", "Up", "Up", "Up", "Left", "Up", "Up", "Up", "Right", "Up", "Left"});
    examine_hand(s);
    s.click(kAheadX, kDeviceY).wait(400);
    take(s, "switch_info");
    s.click_text(56, 4).wait(400);
    take(s, "switch_settings");
    s.click(kAheadX, kDeviceY).wait(400).click_text(56, 6).wait(400);
    take(s, "switch_chain_1");
    page_next(s);
    take(s, "switch_chain_2");
    page_next(s);
    take(s, "switch_chain_end");
    leave_viewer(s);
    // The plate in the hall that the party works.
    walk(s, {"Right", "Right", "Up", "Up", "Up", "Up", "Up"});
    s.click(kAheadX, kFloorY).wait(400).click_text(56, 4).wait(400);
    take(s, "plate_settings");
    // The pool's water before the party, the ladder, the wall of the warp's niche.
    delete_mode(s);
    walk(s, {"Up", "Left", "Up", "Up"});
    s.click(kAheadX, 110).wait(400);
    take(s, "water_deleted");
    walk(s, {"Left", "Up", "Up", "Up", "Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up"});
    s.click(kAheadX, 90).wait(400);
    take(s, "ladder_deleted");
    walk(s, {"Up", "Right", "Up", "Up", "Up", "Up", "Up", "Left"});
    s.click(kAheadX, kWallY).wait(400);
    take(s, "niche_opened");
    end_delete_mode(s);
    examine_hand(s);
    s.click(kAheadX, kFloorY).wait(400);
    take(s, "warp_info");
    delete_mode(s);
    s.click(kAheadX, kFloorY).wait(400);
    take(s, "warp_deleted");
    end_delete_mode(s);
    run_and_read(s);

    EXPECT_TRUE(free_link(level.devices[0] + 10)) << "the stone's plate";
    EXPECT_EQ(level.events[0][0], 255) << "its event";
    EXPECT_EQ(level.cell(13, 1, 6), 0) << "the door";
    EXPECT_EQ(level.cell(13, 1, 5), 1) << "its frame";
    EXPECT_EQ(level.cell(13, 1, 7), 1);
    EXPECT_FALSE(free_link(level.devices[6] + 10)) << "the hall's plate was only looked at";
    EXPECT_EQ(level.cell(22, 1, 9), 0) << "the water";
    EXPECT_EQ(level.cell(23, 1, 9), 2) << "the rest of the pool";
    EXPECT_EQ(level.cell(27, 1, 4), 0) << "the ladder";
    EXPECT_EQ(level.cell(27, 2, 4), 0x30) << "the ladder below it";
    EXPECT_EQ(level.cell(28, 1, 9), 0) << "the niche's wall";
    EXPECT_TRUE(free_link(level.devices[5] + 10)) << "the warp";
    EXPECT_NE(level.events[7][0], 255) << "the keyhole's event that opens the niche";
}

TEST_F(DeleteScreens, MonsterExtrasDeathChainOfThreeAndMonstersDeleted) {
    Script s;
    s.wait(800);
    // Down the corridor south into the side room without working its plate, the two slimes
    // in the cell ahead.
    delete_mode(s);
    walk(s, {"Right", "Right", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up",
             "Up", "Up", "Right", "Up"});
    end_delete_mode(s);
    const int slime_x = 280, slime_y = 102;
    // A sword for the slime in front.
    s.click(slime_x, slime_y).wait(400);
    take(s, "extras_menu");
    s.click_text(57, 4).wait(400);
    take(s, "extras_item_picker");
    s.click_picker_cell(9).wait(400);  // the sword
    // Its death: a chain of three built in detail, each event with its condition as it comes.
    s.click(slime_x, slime_y).wait(400).click_text(57, 8).wait(400);
    take(s, "death_event_method");
    s.click_text(61, 7).wait(400);
    take(s, "death_event_kind");
    s.click_text(7, 9).wait(400);             // party revival
    s.click_text(43, 10).wait(400);           // its condition decided
    s.click_text(7, 15).wait(400);            // movement mode...
    s.click_text(61, 4).wait(400);            // ...normal
    s.click_text(43, 10).wait(400);
    s.click_text(7, 17).wait(400);            // a flag...
    s.click_text(61, 4).wait(400);            // ...set
    s.click_text(29, 10).wait(400);           // flag 5
    s.click_text(43, 17).wait(400);
    s.click_text(43, 10).wait(400);
    take(s, "death_event_linked_3");
    s.click_text(7, 5).wait(400);             // the end of the chain
    take(s, "extras_done");
    // What the slime carries and its chain, page by page.
    examine_hand(s);
    s.click(slime_x, slime_y).wait(400);
    take(s, "monster_info");
    s.click_text(56, 4).wait(400);
    take(s, "monster_items");
    s.click(slime_x, slime_y).wait(400).click_text(56, 6).wait(400);
    take(s, "death_chain_1");
    page_next(s);
    take(s, "death_chain_2");
    page_next(s);
    take(s, "death_chain_3");
    page_next(s);
    take(s, "death_chain_end");
    page_back(s);
    take(s, "death_chain_3_again");
    leave_viewer(s);
    // Deleted: asked for the slime with its chain, at once for the giant without one.
    delete_mode(s);
    s.click(slime_x, slime_y).wait(400);
    take(s, "monster_question");
    answer_delete(s);
    take(s, "monster_deleted");
    walk(s, {"Right", "Right", "Up", "Up", "Up"});
    s.click(kAheadX, 80).wait(400);
    take(s, "giant_deleted");
    end_delete_mode(s);
    run_and_read(s);

    EXPECT_TRUE(free_link(level.monsters[0] + 58)) << "the giant";
    EXPECT_NE(free_link(level.monsters[1] + 58), free_link(level.monsters[2] + 58)) << "one slime of the two";
    EXPECT_EQ(used_events(), 10) << "the starter kit's ten; the death chain went with its slime";
    for (const auto& m : level.monsters)
        if (!free_link(m + 58)) EXPECT_EQ(m[20], 255) << "no monster left names the chain";
}

TEST_F(DeleteScreens, HoloscopeAndChests) {
    Script s;
    s.wait(800);
    // A holoscope put up east of the start and taken away.
    walk(s, {"Right"});
    s.click_text(55, 8).wait(400).click(446, 45).wait(400);  // open to all four sides
    delete_mode(s);
    s.click(kAheadX, kWallY).wait(400);
    take(s, "holoscope_deleted");
    end_delete_mode(s);
    // An empty chest put down on the left, one holding a key on the right.
    s.click_text(55, 3).wait(400).click_picker_cell(11).wait(400).click(150, kFloorY).wait(400);
    s.click_text(55, 3).wait(400).click_picker_cell(11).wait(400);
    s.click(540, 118).wait(400);                                  // opened in the panel
    s.click_text(55, 3).wait(400).click_picker_cell(1).wait(400);  // a key
    s.click(440, 134).wait(400);                                  // into its first slot
    s.click(540, 118).wait(400).click(300, kFloorY).wait(400);    // closed and put down
    take(s, "two_chests");
    delete_mode(s);
    s.click(280, 107).wait(400);
    take(s, "full_chest_refused");
    s.click(150, 107).wait(400);
    take(s, "empty_chest_deleted");
    end_delete_mode(s);
    run_and_read(s);

    EXPECT_EQ(level.cell(7, 1, 3), 0) << "the holoscope";
    int chests = 0, blocks = 0;
    for (const auto& it : user.items) {
        if (le::get16(it) != 11) continue;
        ++chests;
        const int block = le::get16(it + 23);
        ASSERT_TRUE(block > 0 && block % 25 == 0);
        int held = 0;
        for (int w = 1; w < 25; ++w) held += user.chests[block + w] != 0;
        EXPECT_EQ(held, 1) << "the key in the chest kept";
    }
    for (int k = 1; k < 80; ++k) blocks += user.chests[25 * k] != 0;
    EXPECT_EQ(chests, 1);
    EXPECT_EQ(blocks, 1) << "the empty chest's block is free";
}
