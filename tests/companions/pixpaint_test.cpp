// PIXPAINT as a user has it: started by a caller that hands it a picture (pixcall does what a
// data editor does around the run) or alone, driven by a script headless or in a window; its
// screens held against the references, what it hands back read from the caller's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/files.h"
#include "dungeon/world/records.h"
#include "tests/support/kit.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Script;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/companions";

// The caller's picture, as pixcall draws it.
int handed_colour(int i, int j) { return (i / 7 + j / 6 * 5) % 16; }

using testsupport::colour_cell;
using testsupport::preview;
using testsupport::tool_button;
using testsupport::zoom_button;

// The starting values are ones that no test expects of a good run, so a report that lacks a line,
// or was not written, fails instead of passing.
struct Report {
    int exit = -2;
    bool memory_same = false, cleared = false, page1_back = false;
    std::vector<int> palette;
    std::vector<std::string> picture;
};

Report read_report(const fs::path& file) {
    Report r;
    std::istringstream in(testsupport::slurp_text(file));
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return left by getline would spoil the whole-line comparisons below and
        // lengthen each picture row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "exit") {
            words >> r.exit;
        } else if (key == "memory") {
            r.memory_same = line == "memory same";
        } else if (key == "cleared") {
            r.cleared = line == "cleared yes";
        } else if (key == "palette") {
            for (int v; words >> v;) r.palette.push_back(v);
        } else if (key == "page1") {
            r.page1_back = line == "page1 back";
        } else if (!line.empty()) {
            // A line with no known first word is taken as a row of the picture, so stray text in
            // the report shows up as a picture that differs.
            r.picture.push_back(line);
        }
    }
    return r;
}

// The picture the caller handed over, as rows of hex digits, for edits to be made on.
std::vector<std::string> handed_picture(int w, int h) {
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '0'));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) rows[size_t(j)][size_t(i)] = "0123456789ABCDEF"[handed_colour(i, j)];
    return rows;
}

class Pixpaint : public testsupport::TempDir {
protected:
    void SetUp() override {
        TempDir::SetUp();
        testsupport::place_program(dir_, "pixpaint");
        testsupport::place_program(dir_, "pixcall");
    }
    // A failed test's run stays for a look.
    void TearDown() override {
        if (HasFailure()) dir_.clear();
        TempDir::TearDown();
    }

    // pixcall with its arguments and the script, headless; its exit code.
    int call(const std::string& args, const std::string& script, std::vector<std::string> settings = {}) {
        testsupport::spit(path("script.txt"), script + "key Esc\n");
        settings.insert(settings.end(), {"KIT_SCRIPT=script.txt", "KIT_MAX_SECONDS=300"});
        // Headless is the default; a test that passes KIT_WINDOW=1 turns it off.
        if (std::find(settings.begin(), settings.end(), "KIT_WINDOW=1") == settings.end())
            settings.push_back("KIT_HEADLESS=1");
        std::vector<std::string> argv;
        std::istringstream words(args);
        for (std::string w; words >> w;) argv.push_back(w);
        // env takes its -u options first and then the assignments, so KIT_HEADLESS and DISPLAY
        // inherited from the test run are dropped and come back only if the settings name them.
        // args stays unquoted so that the shell splits it into words.
        const std::string cmd = "cd '" + dir_ + "' && env -u KIT_MACHINE_FD -u DISPLAY -u KIT_HEADLESS " +
                                join(settings) + " ./PIXCALL.EXE " + args + " >out.txt 2>&1";
        const int status = std::system(cmd.c_str());
        // This is pixcall's code, not pixpaint's, which is in Report::exit. A run ended by a
        // signal gives -1 and so cannot be taken for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string join(const std::vector<std::string>& settings) {
        std::string s;
        for (const std::string& e : settings) s += "'" + e + "' ";
        return s;
    }
    // pixpaint alone, headless; its exit code and what it printed.
    testsupport::ShellRun alone(const std::string& script, const std::string& args = "") {
        // Unlike call(), this adds no Esc, so a script for a run that gets as far as the editor
        // has to leave it itself.
        testsupport::spit(path("script.txt"), script);
        return testsupport::run_shell("cd '" + dir_ + "' && " + testsupport::headless_env() +
                                      " KIT_SCRIPT=script.txt KIT_MAX_SECONDS=300 ./PIXPAINT.EXE " + args +
                                      " 2>&1");
    }
    Report report() { return read_report(path("CALLER.TXT")); }
    std::string output() { return testsupport::slurp_text(path("out.txt")); }
    fs::path shot(const std::string& name) const { return fs::path(dir_) / (name + ".png"); }
    void expect_reference(const std::string& name, const std::string& reference) {
        testsupport::expect_screen(shot(name), kScreens / (reference + ".png"));
    }
};

using Steps = testsupport::PaintSteps;

TEST_F(Pixpaint, TheEditedPictureAndPaletteGoBackToTheCaller) {
    const int w = 112, h = 42;
    Steps s;
    // A slider falls by one every two rows from 15 at row 155, in whole division: 15 - (165 - 155)
    // / 2 = 10 for red, and row 186 gives 15 - 31 / 2 = 0 for blue. Red starts at column 432,
    // green at 450 and blue at 468.
    s.tap(colour_cell(4))                                   // colour 4
        .tap(preview(w, h, 50, 20))                         // pen
        .tap(tool_button(3))                                // filled box
        .tap(preview(w, h, 10, 8))
        .tap(preview(w, h, 2, 3))
        .tap(colour_cell(1))
        .tap({432 + 3, 155 + 2 * 5})                        // red of colour 1: 10
        .tap({468 + 3, 186});                               // blue of colour 1: 0
    s.leave();
    ASSERT_EQ(call("440 12 112 42", s.text), 0) << output();
    const Report r = report();
    EXPECT_EQ(r.exit, 0);
    EXPECT_TRUE(r.cleared) << "the shown page outside the picture is cleared";
    EXPECT_TRUE(r.page1_back);
    std::vector<std::string> want = handed_picture(w, h);
    // The row comes first in the index: the pen's (50, 20) is want[20][50]. It was handed over as
    // 50 / 7 + 20 / 6 * 5 = 22, which is colour 6 after the remainder by 16, so the 4 is a real
    // change.
    want[20][50] = '4';
    for (int j = 3; j <= 8; ++j)
        for (int i = 2; i <= 10; ++i) want[size_t(j)][size_t(i)] = '4';
    EXPECT_EQ(r.picture, want);
    // Sixteen colours of red, green and blue; entries 3 to 5 are colour 1, where red and blue are
    // the slider values and green keeps its 3.
    std::vector<int> palette = {0, 0, 0, 10, 3, 0};
    const std::vector<int> rest = {7, 6, 5, 11, 10, 8, 3, 6, 14, 14, 5, 2, 5, 12, 3, 9, 9, 9, 5, 5, 6,
                                   7, 9, 15, 15, 13, 5, 6, 14, 14, 15, 8, 7, 13, 7, 14, 13, 10, 5, 15, 15, 15};
    palette.insert(palette.end(), rest.begin(), rest.end());
    EXPECT_EQ(r.palette, palette) << "the palette comes back through the mailbox with colour 1 changed";
}

TEST_F(Pixpaint, UndoGoesBackToWhereTheToolWasChosen) {
    const int w = 24, h = 12;
    // Choosing a different tool takes a fresh undo copy, so undo then finds the strokes already in
    // it; choosing the pen again does not. The stroke at (20, 9) tells the outcomes apart, as it
    // turns colour 20 / 7 + 9 / 6 * 5 = 7 into 0.
    struct Case {
        const char* what;
        int reselect;  // tool button chosen between the strokes and undo, -1 none
        bool undone;
    } cases[] = {
        {"pen strokes, undo", -1, true},
        {"pen strokes, the pen chosen again, undo", 0, true},
        {"pen strokes, the line chosen, undo", 1, false},
    };
    for (const Case& c : cases) {
        Steps s;
        s.tap(colour_cell(0)).tap(preview(w, h, 3, 3)).tap(preview(w, h, 20, 9));
        if (c.reselect >= 0) s.tap(tool_button(c.reselect));
        s.tap(tool_button(6));
        s.leave();
        ASSERT_EQ(call("576 12 24 12", s.text), 0) << output();
        std::vector<std::string> want = handed_picture(w, h);
        if (!c.undone) want[3][3] = want[9][20] = '0';
        EXPECT_EQ(report().picture, want) << c.what;
    }
}

// What the program says is plain ASCII: the text screen shows no Hangul.
bool plain(const std::string& said) {
    // Where char is signed, a byte from 0x80 up is negative and would slip under the comparison
    // without the cast.
    return std::none_of(said.begin(), said.end(), [](char c) { return uint8_t(c) >= 0x80; });
}

TEST_F(Pixpaint, ABadCommandLineIsToldAndDrawsNothing) {
    // pixcall's own rectangle stays valid; the numbers after the colon are the ones complained
    // about. The limits are just crossed: 600 + 64 is past 640, 190 + 12 past 200, and 305 and 143
    // are one more than the 304 x 142 picture the view test still opens. 44O ends in a letter.
    struct Case {
        const char* args;
        const char* told;
    } cases[] = {
        {": 1 2 3", "the rectangle is four numbers"},
        {": 440 12 112 42 7", "the rectangle is four numbers"},
        {": 44O 12 112 42", "is not a number: \"44O\""},
        {": 440 12 -112 42", "is not a number: \"-112\""},
        {": 600 12 64 32", "leaves the screen or is too large: 600 12 64 32"},
        {": 576 190 24 12", "leaves the screen or is too large: 576 190 24 12"},
        {": 0 0 305 10", "leaves the screen or is too large: 0 0 305 10"},
        {": 0 0 10 143", "leaves the screen or is too large: 0 0 10 143"},
        {": 0 0 0 10", "leaves the screen or is too large: 0 0 0 10"},
    };
    for (const Case& c : cases) {
        // pixcall itself succeeds; the refusal is the 1 it reports for the program it started.
        ASSERT_EQ(call(std::string("440 12 112 42 ") + c.args, ""), 0) << c.args << output();
        const Report r = report();
        EXPECT_EQ(r.exit, 1) << c.args;
        EXPECT_TRUE(r.memory_same) << c.args << ": video memory changed";
        EXPECT_NE(output().find(c.told), std::string::npos) << c.args << ": " << output();
        EXPECT_TRUE(plain(output())) << c.args << ": " << output();
    }
}

TEST_F(Pixpaint, AloneItTakesThePaletteFileOrSaysWhy) {
    testsupport::ShellRun r = alone("");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("File Not Found : palet.dat"), std::string::npos) << r.output;
    EXPECT_TRUE(plain(r.output)) << r.output;
    testsupport::spit(path("PALET.DAT"), std::string(" 1  2  3\r\n 4  5\r\n"));
    r = alone("");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("entry 2 is missing"), std::string::npos) << r.output;
    EXPECT_TRUE(plain(r.output)) << r.output;

    // The broken palette file from the step before is still there, so the copy has to be allowed
    // to overwrite it.
    fs::copy_file(testsupport::built_starter_kit() / "PALET.DAT", path("PALET.DAT"),
                  fs::copy_options::overwrite_existing);
    Steps s;
    s.tap(tool_button(4)).tap(colour_cell(10)).tap(preview(64, 32, 5, 5)).snap(shot("alone"));
    s.leave();
    r = alone(s.text);
    EXPECT_EQ(r.code, 0) << r.output;
    // A rectangle to take from a text screen: there is no picture to edit.
    const testsupport::ShellRun text = alone("", "440 12 112 42");
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.output.find("there is no graphics screen"), std::string::npos) << text.output;
    EXPECT_TRUE(plain(text.output)) << text.output;
    // Mode 12h shows 480 rows: the work areas behind the page are in sight below it.
    std::vector<uint32_t> got, want;
    int gw = 0, gh = 0, ww = 0, wh = 0;
    ASSERT_TRUE(pc::read_png(shot("alone").c_str(), got, gw, gh));
    // With KIT_UPDATE_SCREENS set, even to an empty value, the reference is replaced before it is
    // read, so the comparison of the two pictures then passes whatever the screen shows.
    if (std::getenv("KIT_UPDATE_SCREENS")) fs::copy_file(shot("alone"), kScreens / "alone.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(pc::read_png((kScreens / "alone.png").c_str(), want, ww, wh));
    EXPECT_EQ(gw, 640);
    EXPECT_EQ(gh, 480);
    // Equal pixel lists alone would not do: pictures of different shape can hold the same number
    // of pixels.
    EXPECT_TRUE(got == want && gw == ww && gh == wh) << "differs from alone.png; see " << shot("alone");
}

TEST_F(Pixpaint, ScreensOfAnItemPicture) {
    const int w = 112, h = 42;
    Steps s;
    s.snap(shot("start"));
    // The pointer rests at the line's end without a click, so the band is on the screen for the
    // shot; the tap that follows draws the line.
    s.tap(tool_button(1)).tap({100, 80}).at({200, 130}).snap(shot("line_band"));
    s.tap({200, 130});
    s.tap(colour_cell(11)).tap({450 + 3, 160}).snap(shot("palette"));
    s.tap(tool_button(5)).tap(preview(w, h, 4, 4)).tap(preview(w, h, 30, 20)).at(preview(w, h, 60, 10));
    s.snap(shot("block_place"));
    s.tap(preview(w, h, 60, 10));
    s.leave().snap(shot("end"));
    ASSERT_EQ(call("440 12 112 42", s.text), 0) << output();
    for (const char* name : {"start", "line_band", "palette", "block_place", "end"}) {
        SCOPED_TRACE(name);
        expect_reference(name, std::string("item_") + name);
    }
}

TEST_F(Pixpaint, ScreensOfAMonsterPictureMagnifiedAndScrolled) {
    Steps s;
    // At zoom 16 the 256 x 144 view shows 16 x 9 of the 224 x 84 pixels, so the scroll can reach
    // 208 across and 75 down.
    s.tap(zoom_button(3)).at({100, 100}).snap(shot("zoom16"));
    // Held on an arrow, the view steps every round.
    s.hold({256 + 8, 176 + 4}, 40).hold({240 + 8, 180}, 100).hold({272 + 8, 168 + 4}, 40);
    s.at({150, 100}).snap(shot("scrolled"));
    // At zoom 4 the view shows 64 x 36 pixels, which leaves 160 across and 48 down: a scroll
    // beyond that has to be brought back, or the view would reach past the picture.
    s.tap(zoom_button(1)).at({20, 20}).snap(shot("zoom4"));
    s.leave();
    ASSERT_EQ(call("392 12 224 84", s.text), 0) << output();
    for (const char* name : {"zoom16", "scrolled", "zoom4"}) {
        SCOPED_TRACE(name);
        expect_reference(name, std::string("monster_") + name);
    }
}

TEST_F(Pixpaint, ItRunsInAWindow) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) GTEST_SKIP() << "no Xvfb";
    Steps s;
    s.tap(colour_cell(15)).tap(preview(24, 12, 0, 0));
    s.leave();
    // DISPLAY is passed on explicitly because call() removes the inherited one.
    ASSERT_EQ(call("576 12 24 12", s.text, {"KIT_WINDOW=1", "DISPLAY=" + x.display()}), 0) << output();
    const Report r = report();
    EXPECT_EQ(r.exit, 0);
    ASSERT_FALSE(r.picture.empty());
    EXPECT_EQ(r.picture[0][0], 'F');
}

// The editor framework's side of the hand-over with the real pixel editor: fwdemo, a small
// editor on it, hands over its 24 x 12 picture at (484, 33) with the key P.
class FromAnEditor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so it is asked for here
        // before programs are installed into a kit that may not be there.
        if (HasFatalFailure()) return;
        install("fwdemo");
        install("pixpaint");
    }
};

TEST_F(FromAnEditor, TheEditorTakesThePictureBackAndAdoptsTheColours) {
    // Read before the run, because adopting the colours changes this same file.
    const std::string palet = testsupport::slurp_text(kit / "PALET.DAT");
    Steps s;
    s.text = "key P\nwait 100\n";
    s.snap(shot_path("handed"));
    s.tap(tool_button(4)).tap(colour_cell(15)).tap(preview(24, 12, 5, 5));  // the stripe of colour 3
    s.tap(colour_cell(1)).tap({432 + 3, 155});                            // red of colour 1: 15
    s.leave();
    s.text += shot("question") + "key Y\n" + shot("adopted") + "key Esc\n";
    ASSERT_EQ(run("fwdemo", s.text), 0) << output();
    EXPECT_EQ(testsupport::slurp_text(kit / "RESULT.TXT"), "pixpaint 1 loads 2 page1 kept\r\nend loads 2\r\n");
    PaletteTable before, after;
    std::string error;
    ASSERT_TRUE(before.decode(palet.data(), palet.size(), error)) << error;
    const std::string now = testsupport::slurp_text(kit / "PALET.DAT");
    ASSERT_TRUE(after.decode(now.data(), now.size(), error)) << error;
    // The byte at offset 5 picks the active set of 16 colours: for 1, colour 1 is rgb[17], and [0]
    // is its red. at() throws if the file is shorter than 6 bytes.
    const int pmode = testsupport::slurp(kit / "ZK.ENV").at(5);
    PaletteTable want = before;
    want.rgb[16 * pmode + 1][0] = 15;
    // Comparing the encoded bytes also covers the layout of the file, not just the numbers in it.
    EXPECT_EQ(now, want.encode()) << "the changed colour in the active set, the rest as it was";
    for (const char* name : {"handed", "question", "adopted"}) {
        SCOPED_TRACE(name);
        testsupport::expect_screen(shot_path(name), kScreens / (std::string("editor_") + name + ".png"));
    }
}

}  // namespace
