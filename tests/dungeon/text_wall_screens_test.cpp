// Writing on the starter kit's greeting wall in zke as a user does: each pencil taken from the
// item picker in turn, a click on the wall's empty second row, Hangul typed in the 2-set layout
// (and a letter after switching to English), Enter; the pencils dropped at the feet between;
// then the wall on the 2D map, with the text walls marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using TextWallScreens = testsupport::ZkeRun;

// The wall's second row of text, cell c (screen x 120 + 16 c, rows 53..72).
int wall_x(int c) { return 124 + 16 * c; }
constexpr int kWallRow1Y = 58;

void take_from_picker(Script& s, int cell) {
    s.click_text(55, 3).wait(500).click_picker_cell(cell).wait(500);
}

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(TextWallScreens, HangulWithEachPencil) {
    Script s;
    s.wait(800);
    take_from_picker(s, 6);  // the pencil
    s.click(wall_x(0), kWallRow1Y).wait(300);
    s.text += "text \"gksrm\"\nwait 300\n";  // 한 and 그, still composed
    take(s, "composing");
    s.text += "text \"f\"\nkey Enter\nwait 300\n";  // 글
    s.click(200, 140).wait(500);  // the pencil at the feet
    take_from_picker(s, 7);       // the red pencil
    s.click(wall_x(5), kWallRow1Y).wait(300);
    s.text += "text \"dj\"\nkey S-Space\ntext \"Z\"\nkey Enter\nwait 300\n";  // 어, then Z in English
    s.click(200, 140).wait(500);
    take_from_picker(s, 8);       // the blue pencil
    s.click(wall_x(9), kWallRow1Y).wait(300);
    // Back to Hangul: 마, rubbed back to its consonant and finished again.
    s.text += "key S-Space\ntext \"ak\"\nkey Backspace\ntext \"k\"\nkey Enter\nwait 300\n";
    take(s, "written");
    // The map with the text walls marked: the greeting's wall north of the party.
    s.click(600, 118).wait(500).click_text(67, 7).wait(300);
    take(s, "in_the_map");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/text_walls");
}
