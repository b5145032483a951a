// The 2D map mode as a user works it in zke: opened from the map icon, the text walls marked,
// a corridor dug into the rock of the first level with the air tool, a door painted into it,
// the party put at its end; right click leaves and the 3D view shows what was painted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using MapScreens = testsupport::ZkeRun;

// Logical points: map cell (x, z) of the shown layer, and the map icon.
int map_x(int x) { return 24 + 6 * x + 2; }
int map_y(int z) { return 24 + 3 * z + 1; }
constexpr int kMapIconX = 600, kMapIconY = 118;

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(MapScreens, ACorridorAndADoorPaintedOnTheMap) {
    Script s;
    s.wait(800).click(kMapIconX, kMapIconY).wait(500);
    take(s, "map_open");
    s.click_text(67, 7).wait(300);  // mark the text walls
    take(s, "text_walls_marked");
    s.click_text(61, 7).wait(300);  // end of the marks
    s.click_text(67, 3).wait(300);  // air
    s.move(map_x(15), map_y(7)).wait(100);
    s.text += "press left\n";
    for (int z = 7; z <= 13; ++z) s.move(map_x(15), map_y(z)).wait(60);
    s.text += "release left\n";
    // A cell is painted while the button is held down over it, as a hand holds it for a click.
    auto paint_at = [&](int x, int z) {
        s.move(map_x(x), map_y(z)).wait(100);
        s.text += "press left\n";
        s.wait(100);
        s.text += "release left\n";
        s.wait(300);
    };
    s.click_text(55, 4).wait(300);   // door 1, closed
    paint_at(15, 9);
    s.click_text(67, 11).wait(300);  // move the party
    paint_at(15, 12);
    s.move(map_x(20), map_y(12)).wait(300);
    take(s, "painted");
    s.right_click().wait(800);
    take(s, "seen_in_3d");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/map");
}
