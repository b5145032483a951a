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

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(SpellScreens, TheSpellPickerAndAScrollsPage) {
    Script s;
    s.wait(800).click_text(55, 3).wait(500);
    take(s, "item_picker");
    s.click_picker_cell(3).wait(500);    // the scroll
    s.move_to_picker_cell(2).wait(300);  // hovering the third spell
    take(s, "spell_picker");
    s.click_picker_cell(2).wait(500);
    take(s, "scroll_in_hand");
    s.click(480, 104).wait(500);         // examine: the scroll is read
    take(s, "spell_page");
    s.right_click().wait(500);
    take(s, "page_closed");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/spells");
}
