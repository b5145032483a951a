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

// Logical points: map cell (x, z) of the shown layer, a tool button at text column c, row r,
// and the map icon.
int map_x(int x) { return 24 + 6 * x + 2; }
int map_y(int z) { return 24 + 3 * z + 1; }
int button_x(int c) { return (c - 1) * 8 + 4; }
int button_y(int r) { return (r - 1) * 8 + 3; }
constexpr int kMapIconX = 600, kMapIconY = 118;

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(MapScreens, ACorridorAndADoorPaintedOnTheMap) {
    Script s;
    s.wait(800).click(kMapIconX, kMapIconY).wait(500);
    s.text += shot("map_open");
    s.click(button_x(67), button_y(7)).wait(300);  // mark the text walls
    s.text += shot("text_walls_marked");
    s.click(button_x(61), button_y(7)).wait(300);  // end of the marks
    s.click(button_x(67), button_y(3)).wait(300);  // air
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
    s.click(button_x(55), button_y(4)).wait(300);   // door 1, closed
    paint_at(15, 9);
    s.click(button_x(67), button_y(11)).wait(300);  // move the party
    paint_at(15, 12);
    s.move(map_x(20), map_y(12)).wait(300);
    s.text += shot("painted");
    s.right_click().wait(800);
    s.text += shot("seen_in_3d");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);

    const fs::path refs = fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/map";
    for (const char* name : {"map_open", "text_walls_marked", "painted", "seen_in_3d"}) {
        SCOPED_TRACE(name);
        testsupport::expect_screen(shot_path(name), refs / (std::string(name) + ".png"));
    }
}
