// The starter kit's spells as a user meets them in zke: a scroll taken from the item picker asks
// for its spell in the spell picker, and examining the scroll in the hand reads its page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using SpellScreens = testsupport::ZkeRun;

// Logical points: the command panel's item button, picker cell c, the examine icon.
constexpr int kItemButtonX = 436, kItemButtonY = 19;
int cell_x(int c) { return 48 + 32 * (c % 10); }
int cell_y(int c) { return 28 + 16 * (c / 10); }

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(SpellScreens, TheSpellPickerAndAScrollsPage) {
    Script s;
    s.wait(800).click(kItemButtonX, kItemButtonY).wait(500);
    s.text += shot("item_picker");
    s.click(cell_x(3), cell_y(3)).wait(500);  // the scroll
    s.move(cell_x(2), cell_y(2)).wait(300);   // hovering the third spell
    s.text += shot("spell_picker");
    s.click(cell_x(2), cell_y(2)).wait(500);
    s.text += shot("scroll_in_hand");
    s.click(480, 104).wait(500);              // examine: the scroll is read
    s.text += shot("spell_page");
    s.right_click().wait(500);
    s.text += shot("page_closed");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    const fs::path refs = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/spells";
    for (const char* name : {"item_picker", "spell_picker", "scroll_in_hand", "spell_page", "page_closed"}) {
        SCOPED_TRACE(name);
        testsupport::expect_screen(shot_path(name), refs / (std::string(name) + ".png"));
    }
}
