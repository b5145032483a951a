// The first level's living world as a user plays it in zke, headless: the stone taken,
// appraised, thrown and taken again, the stay-on switch that drops a second stone after a
// delay, the stone put on the plate that opens the corridor's door, the walk through it, the
// key taken in the hall and turned in its keyhole, which opens the niche with the warp back to
// the first room.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;

using Stop = testsupport::RouteStop;  // named after its reference in tests/screens/dungeon/showcase/

// View points: the wall device straight ahead lies at (216, 55); the floor of the cell ahead
// at y 90..115, the upper view (a throw) at y 57 and above.
const Stop kRoute[] = {
    // From the start, to the stone in the cell ahead by the room's west wall.
    {"stone_ahead", [](Script& s) { s.wait(800).keys({"Left", "Up", "Up", "Left", "Up", "Up", "Up"}).wait(300); }},
    {"stone_taken", [](Script& s) { s.click(150, 107).wait(500); }},
    // The examine icon with the stone in the hand: the appraisal, until a right click.
    {"stone_appraised", [](Script& s) { s.click(480, 104).wait(500); }},
    // Thrown south: it flies to the wall, drops and lies there.
    {"stone_thrown", [](Script& s) { s.right_click().wait(300).click(200, 40).wait(4000); }},
    {"stone_at_feet", [](Script& s) { s.keys({"Up", "Up"}).wait(500); }},
    // Taken again, then the stay-on switch on the wall ahead: a flag, and ten ticks later a
    // second stone falls into the room.
    {"switch_on", [](Script& s) { s.click(128, 130).wait(500).click(216, 55).wait(500); }},
    {"second_stone", [](Script& s) { s.keys({"Left", "Left"}).wait(5000); }},
    // To the corridor: the plate ahead, the door behind it closed.
    {"plate_ahead", [](Script& s) { s.keys({"Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up", "Up"}).wait(500); }},
    {"door_open", [](Script& s) { s.click(216, 100).wait(3000); }},
    {"through_the_door", [](Script& s) { s.keys({"Up", "Up", "Up", "Up"}).wait(500); }},
    {"key_ahead", [](Script& s) { s.keys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}).wait(500); }},
    {"keyhole_ahead", [](Script& s) {
         s.click(280, 110).wait(500).keys({"Up", "Left", "Up", "Up", "Up", "Right", "Up", "Left"}).wait(500);
     }},
    {"key_turned", [](Script& s) { s.click(216, 55).wait(1500); }},
    // Round the pool to the niche the key opened, the warp shimmering in it; one step onto it
    // and the party stands in the first room, turned about.
    {"warp_ahead", [](Script& s) {
         s.keys({"Right", "Up", "Right", "Up", "Up", "Up", "Up", "Left", "Up", "Up", "Right", "Up", "Up", "Left"}).wait(500);
     }},
    {"warped", [](Script& s) { s.keys({"Up"}).wait(2000); }},
};

using ShowcaseFixture = testsupport::ZkeRun;

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(ShowcaseFixture, StoneSwitchPlateDoorKeyAndWarp) {
    std::vector<testsupport::Pointer> pointers;
    Script script = route_script(kRoute, pointers);
    script.text += "quit\n";
    ASSERT_EQ(run(script.text), 0);

    expect_route(kRoute, pointers, fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/showcase");
}
