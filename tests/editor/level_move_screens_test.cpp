// Moving to another level through the other-processing menu in zke: the level menu, the 2D map
// that opens on the new level and keeps the party from leaving while it stands in rock, a cell
// dug and the party put there, the view of the new level, a passage up to the level above, and
// what the save leaves in LMAP.ORG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::level_of;
using testsupport::Script;
using testsupport::slurp;
using LevelMove = testsupport::ZkeRun;

int map_x(int x) { return 24 + 6 * x + 2; }
int map_y(int z) { return 24 + 3 * z + 1; }

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(LevelMove, ToLevelTwoAndAPassageUp) {
    Script s;
    s.wait(800).right_click().wait(400).click_text(29, 9).wait(400);
    take(s, "level_menu");
    s.click_text(7, 7).wait(800);  // level 2
    take(s, "level_two_map");
    s.right_click().wait(400);        // the party stands in rock
    take(s, "leave_refused");
    // A room of three cells dug at (1..3, 1) of layer 1, the party put at its west end.
    s.click_text(67, 3).wait(300);
    // Painting goes on while the button is held: each cell is pressed a while.
    for (int x = 1; x <= 3; ++x) s.move(map_x(x), map_y(1)).text += "press left\nwait 60\nrelease left\nwait 60\n";
    s.click_text(67, 11).wait(300);
    s.click(map_x(1), map_y(1)).wait(300);
    s.right_click().wait(800);
    take(s, "level_two");
    // A passage from layer 1 up through the shared layer to the level above.
    s.right_click().wait(400).click_text(7, 13).wait(800);
    take(s, "passage_made");
    s.right_click().wait(400).click_text(7, 15).wait(800);  // taken away again
    take(s, "passage_deleted");
    s.right_click().wait(400).click_text(7, 15).wait(500);
    take(s, "no_passage_to_delete");
    s.right_click().wait(400).click_text(7, 13).wait(800);  // and made once more
    // Saved and left.
    s.right_click().wait(400).click_text(29, 7).wait(400).click_text(18, 9).wait(800);
    s.click_text(18, 7).wait(400);
    ASSERT_EQ(run(s.text), 254) << testsupport::slurp_text(root / "out.txt");

    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/level");
    const auto lmap = slurp(kit / "LMAP.ORG");
    ASSERT_EQ(lmap.size(), LMAP_FILE_SIZE);
    LevelRecord one = level_of(lmap, 0), two = level_of(lmap, 1);
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(two.cell(x, 1, 1), 0) << x;
    EXPECT_EQ(two.cell(1, 0, 1), 0x30) << "the passage in level 2's top layer";
    EXPECT_EQ(one.cell(1, 6, 1), 0x30) << "the same layer as level 1's bottom";
    UserFile user;
    std::string error;
    const auto bytes = slurp(kit / "USER.ORG");
    ASSERT_TRUE(user.decode(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(user.etc.fl, 2);
    EXPECT_EQ(user.etc.x, 1);
    EXPECT_EQ(user.etc.y, 1);
    EXPECT_EQ(user.etc.z, 1);
}
