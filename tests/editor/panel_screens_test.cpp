// The command panel's dialogs as a user works them in zke: once a dialog's question is answered
// (or the mode it opened is ended), the message window no longer asks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;
using PanelScreens = testsupport::ZkeRun;

}  // namespace

TEST_F(PanelScreens, AnAnsweredDialogLeavesNoPrompt) {
    const struct Case {
        const char* what;
        void (*steps)(Script&);
    } cases[] = {
        {"a carried item given to a monster",
         [](Script& s) {
             s.keys({"Right", "Right"}).wait(300);
             s.click_text(55, 9).wait(400);  // monster 1 ahead
             s.click(215, 80).wait(400);     // its extras
             s.click_text(57, 4).wait(400);  // add a carried item
             s.click_picker_cell(1).wait(400);
         }},
        {"a monster's death event, none chosen in the simple setting",
         [](Script& s) {
             s.click(215, 80).wait(400).click_text(57, 8).wait(400);  // the giant's death event
             s.click_text(61, 5).wait(400).right_click().wait(400);
         }},
        {"a monster's death event, none chosen in the detailed setting",
         [](Script& s) {
             s.click(215, 80).wait(400).click_text(57, 8).wait(400);
             s.click_text(61, 7).wait(400).right_click().wait(400);
         }},
        {"a holoscope",
         [](Script& s) {
             s.keys({"Right"}).wait(300);
             s.click_text(55, 8).wait(400);
             s.click(448, 28).wait(400);  // the picker's first kind
         }},
        {"a warp cancelled at its first question",
         [](Script& s) { s.click_text(55, 7).wait(400).click_text(61, 9).wait(400); }},
        {"a warp placed",
         [](Script& s) {
             s.click_text(55, 7).wait(400).click_text(61, 5).wait(400);  // not hidden
             s.click_text(61, 6).wait(400);                              // here
             s.click_text(61, 4).wait(400);                              // no turn
         }},
        {"the delete mode ended", [](Script& s) { s.click_text(55, 11).wait(400).click_text(61, 7).wait(400); }},
    };
    const int rest_x = 200, rest_y = 60;  // on the view
    Script s;
    s.wait(800).move(rest_x, rest_y).wait(300).shot(shot_path("before"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].steps(s);
        s.move(rest_x, rest_y).wait(300).shot(shot_path("after" + std::to_string(i)));
    }
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        testsupport::detail::expect_screen_in(shot_path("after" + std::to_string(i)), shot_path("before"),
                                              {testsupport::kMessageArea});
    }
}

// A position pick that finds nothing to work on says so under the prompt it asks again: here a
// monster's death event that opens a door, confirmed with no door ahead.
// KIT_UPDATE_SCREENS=1 writes the reference instead (look at it before committing).
TEST_F(PanelScreens, ARefusedPickSaysWhyUnderThePromptAskedAgain) {
    Script s;
    s.wait(800).keys({"Right", "Right"}).wait(300);
    s.click_text(55, 9).wait(400);                             // monster 1 ahead
    s.click(215, 80).wait(400).click_text(57, 8).wait(400);    // its death event
    s.click_text(61, 5).wait(400).click_text(7, 11).wait(400);  // simple: a door opened or closed
    s.click_text(61, 6).wait(400);                             // confirmed, no door ahead
    s.move(200, 60).wait(300);
    take(s, "door_pick_refused");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);
    expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/panel");
}
