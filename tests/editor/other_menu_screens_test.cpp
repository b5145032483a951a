// The other-processing menu as a user works it in zke: every entry opened from a right click in
// the 3D edit mode, each screen held against its reference, and the files the session leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using OtherMenuScreens = testsupport::ZkeRun;

// A button at text column c, row r.
int bx(int c) { return (c - 1) * 8 + 4; }
int by(int r) { return (r - 1) * 8 + 3; }

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(OtherMenuScreens, EveryEntry) {
    std::vector<std::string> names;
    Script s;
    auto take = [&](const std::string& name) {
        names.push_back(name);
        s.text += shot(name);
    };
    auto open_entry = [&](int column, int row) { s.right_click().wait(400).click(bx(column), by(row)).wait(500); };

    s.wait(800).right_click().wait(400);
    take("menu");
    s.click(bx(7), by(5)).wait(500);  // the level's music
    take("song_chooser");
    s.click(bx(7), by(8)).wait(300);   // the list's second entry
    s.click(bx(35), by(13)).wait(500);  // test play
    take("song_test_play");
    s.click(bx(35), by(17)).wait(500);  // confirm
    open_entry(7, 7);  // memory
    take("memory_report");
    s.right_click().wait(300);
    open_entry(7, 9);  // event flags
    s.click(64 + 32 * 1 + 10, 40 + 8 * 4 + 3).wait(300);  // flag 33
    take("event_flags");
    s.click(bx(42), by(17)).wait(300);
    open_entry(7, 11);  // switch kinds
    take("switch_reset");
    s.click(bx(61), by(6)).wait(300);
    open_entry(7, 13);  // a passage: none from the top of level 1
    take("passage_refused");
    open_entry(7, 17);  // operation modes
    s.click(bx(34), by(6)).wait(300);   // free movement
    s.click(bx(34), by(8)).wait(300);   // coordinates shown
    take("operation_modes");
    s.click(bx(34), by(17)).wait(500);
    take("coordinates_shown");
    open_entry(29, 11);  // a potion
    take("potion_spells");
    s.click(48 + 32 * 2, 28).wait(500);
    take("potion_in_hand");
    s.click(200, 140).wait(500);  // down at the feet
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    const fs::path refs = fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/other";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        testsupport::expect_screen(shot_path(name), refs / (name + ".png"));
    }
}
