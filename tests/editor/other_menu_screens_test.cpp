// The other-processing menu as a user works it in zke: every entry opened from a right click in
// the 3D edit mode, each screen held against its reference, and the files the session leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dungeon/world/records.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using OtherMenuScreens = testsupport::ZkeRun;

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(OtherMenuScreens, EveryEntry) {
    Script s;
    auto open_entry = [&](int column, int row) { s.right_click().wait(400).click_text(column, row).wait(500); };

    s.wait(800).right_click().wait(400);
    take(s, "menu");
    s.click_text(7, 5).wait(500);  // the level's music
    take(s, "song_chooser");
    s.click_text(7, 8).wait(300);   // the list's second entry
    s.click_text(35, 13).wait(500);  // test play
    take(s, "song_test_play");
    s.click_text(35, 17).wait(500);  // confirm
    open_entry(7, 7);  // memory
    take(s, "memory_report");
    s.right_click().wait(300);
    open_entry(7, 9);  // event flags
    s.click(64 + 32 * 1 + 10, 40 + 8 * 4 + 3).wait(300);  // flag 33
    take(s, "event_flags");
    s.click_text(42, 17).wait(300);
    open_entry(7, 11);  // switch kinds
    take(s, "switch_reset");
    s.click_text(61, 6).wait(300);
    open_entry(7, 13);  // a passage: none from the top of level 1
    take(s, "passage_refused");
    open_entry(7, 17);  // operation modes
    s.click_text(34, 6).wait(300);   // free movement
    s.click_text(34, 8).wait(300);   // coordinates shown
    take(s, "operation_modes");
    s.click_text(34, 17).wait(500);
    take(s, "coordinates_shown");
    open_entry(29, 11);  // a potion
    take(s, "potion_spells");
    s.click_picker_cell(2).wait(500);
    take(s, "potion_in_hand");
    s.click(200, 140).wait(500);  // down at the feet
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/other");
}

// An entry left without a choice takes its prompt with it: back in the 3D edit mode, the screen
// is the one before the menu opened (the pointer brought back to the same place).
TEST_F(OtherMenuScreens, AnEntryLeftWithoutAChoiceLeavesNoPrompt) {
    const struct Case {
        const char* what;
        int column, row;        // the entry
        int cancel_column = 0;  // its cancel button at cancel_row, or 0: a right click
        int cancel_row = 0;
    } cases[] = {
        {"the level's music, cancelled", 7, 5, 35, 15},
        {"the level's music, a song confirmed", 7, 5, 35, 17},
        {"a level move", 29, 9},
        {"a potion", 29, 11},
    };
    const int rest_x = 200, rest_y = 60;  // on the view
    Script s;
    s.wait(800).move(rest_x, rest_y).wait(300).shot(shot_path("before"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        s.right_click().wait(400).click_text(c.column, c.row).wait(500);
        if (c.cancel_column) s.click_text(c.cancel_column, c.cancel_row).wait(500);
        else s.right_click().wait(500);
        s.move(rest_x, rest_y).wait(300).shot(shot_path("after" + std::to_string(i)));
    }
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        testsupport::expect_screen(shot_path("after" + std::to_string(i)), shot_path("before"));
    }
}
