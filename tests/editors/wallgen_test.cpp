// WALLGEN as a user meets it: headless runs on a copy of the starter kit, with the framework
// tests' pixel-editor stand-in installed as PIXPAINT (it inverts every colour of the picture it
// is given). The screens of the menu, the questions and the conversions; the starter's own
// pictures converted back into the starter COMMON.DAT byte for byte; each picture edited and
// saved exactly; every failure told and COMMON.DAT left byte for byte as it was; and the wall
// edited here seen in the dungeon program's view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/walls/walls.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/xvfb.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::slurp_text;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/wallgen";

bool decoded(const fs::path& file, walls::ScpPicture& pic) {
    const std::vector<uint8_t> bytes = slurp(file);
    std::string error;
    return walls::scp_decode(bytes.data(), bytes.size(), pic, error);
}

class Wallgen : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("wallgen", "WALLGEN.EXE");
        install("pixstub", "PIXPAINT.EXE");
        common_before = slurp(kit / "COMMON.DAT");
    }
    int wallgen(const std::string& script) { return run("WALLGEN.EXE", script); }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    void expect_common_unchanged() { EXPECT_TRUE(slurp(kit / "COMMON.DAT") == common_before) << "COMMON.DAT changed"; }
    std::vector<uint8_t> common_before;
};

// The starter kit's COMMON.DAT holds the conversion of its own pictures from a fresh start:
// converting them again, walls and ladder, gives the same file byte for byte.
TEST_F(Wallgen, ConvertingTheStarterPicturesReproducesTheStarterFile) {
    const std::string script = shot("menu") + "key 5\n" + shot("walls_question") + "key Y\n" + shot("walls_done") +
                               "key Enter\n" + shot("after_walls") + "key 6\n" + shot("ladder_question") +
                               "key Y\n" + shot("ladder_done") + "key Enter\nkey Esc\n";
    ASSERT_EQ(wallgen(script), 0) << output();
    expect_common_unchanged();
    for (const char* s : {"menu", "walls_question", "walls_done", "after_walls", "ladder_question", "ladder_done"})
        expect_shot(s);
}

TEST_F(Wallgen, AnsweringNoOrEscConvertsNothing) {
    fs::remove(kit / "DAT" / "YZ.SCP");  // a conversion would end the program
    ASSERT_EQ(wallgen("key 5\nkey N\nkey 5\nkey Esc\nkey 6\nkey N\nkey Esc\n"), 0) << output();
    expect_common_unchanged();
}

struct EditCase {
    const char* name;
    const char* key;
    const char* file;
    const char* args;
};

class EditPicture : public Wallgen, public ::testing::WithParamInterface<EditCase> {};

// The picture goes to the pixel editor at its place and comes back into its file: the stand-in
// inverted every pixel, so every data byte of the file is inverted and the header is the same.
// No page file is written (WALLGEN keeps nothing on page 1), and nothing else changes.
TEST_P(EditPicture, GoesThroughThePixelEditorAndIsSavedBack) {
    const EditCase& c = GetParam();
    const std::vector<uint8_t> before = slurp(kit / "DAT" / c.file);
    const std::string script = std::string("key ") + c.key + "\n" + shot("edited") + "key Esc\n";
    ASSERT_EQ(wallgen(script), 0) << output();
    const std::string child = slurp_text(kit / "CHILD.TXT");
    EXPECT_NE(child.find(std::string("args ") + c.args + "\r\n"), std::string::npos) << child;
    EXPECT_NE(child.find("pagesave no"), std::string::npos) << child;
    EXPECT_FALSE(fs::exists(kit / "PAGESAVE"));
    const std::vector<uint8_t> after = slurp(kit / "DAT" / c.file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + walls::SCP_HEADER_SIZE, after.begin()));
    size_t wrong = 0;
    for (size_t i = walls::SCP_HEADER_SIZE; i < before.size(); ++i) wrong += after[i] != uint8_t(~before[i]);
    EXPECT_EQ(wrong, 0u);
    for (const char* other : {"YZ.SCP", "X1.SCP", "X2.SCP", "LADDER.SCP"})
        if (std::string(other) != c.file)
            EXPECT_EQ(slurp(kit / "DAT" / other), slurp(testsupport::built_starter_kit() / "DAT" / other)) << other;
    expect_common_unchanged();
    // The screen after the edit: the menu over its frame, the picture gone with the redrawn rows.
    testsupport::expect_screen(shot_path("edited"), kScreens / "menu.png");
}

INSTANTIATE_TEST_SUITE_P(Pictures, EditPicture,
                         ::testing::Values(EditCase{"Walls", "1", "YZ.SCP", "304 44 300 112"},
                                           EditCase{"Ceilings", "2", "X1.SCP", "304 44 300 112"},
                                           EditCase{"Floors", "3", "X2.SCP", "304 44 300 112"},
                                           EditCase{"Ladder", "4", "LADDER.SCP", "390 20 128 140"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Failure {
    const char* name;
    const char* file;      // under the kit
    const char* damage;    // "remove", "cut" (short by one row), "readonly"
    const char* keys;      // the menu keys that meet it
    const char* shot;      // the screen it leaves, or null
    int exit_code;
};

class Failing : public Wallgen, public ::testing::WithParamInterface<Failure> {};

// Every failure is told; COMMON.DAT stays byte for byte as it was, and a picture that cannot be
// read is not handed to the pixel editor. Only a missing YZ.SCP ends a conversion, and the
// program with it (exit code 1), after its message and a key.
TEST_P(Failing, IsToldAndLeavesCommonAsItWas) {
    const Failure& c = GetParam();
    const fs::path f = kit / c.file;
    const std::string damage = c.damage;
    if (damage == "remove") {
        fs::remove(f);
    } else if (damage == "cut") {
        std::vector<uint8_t> b = slurp(f);
        b.resize(b.size() - 150);
        spit(f, b);
    } else {
        chmod(f.c_str(), 0444);
    }
    const std::string script = std::string(c.keys) + "\n" + (c.shot ? shot(c.shot) : "") + "key Enter\nkey Esc\n";
    EXPECT_EQ(wallgen(script), c.exit_code) << output();
    expect_common_unchanged();
    EXPECT_FALSE(fs::exists(kit / "CHILD.TXT"));
    if (c.exit_code == 1) EXPECT_NE(output().find("YZ.SCP cannot be opened."), std::string::npos) << output();
    if (c.shot) expect_shot(c.shot);
    chmod(f.c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Failing,
    ::testing::Values(
        Failure{"NoWallsAtConversion", "DAT/YZ.SCP", "remove", "key 5\nkey Y", "no_walls", 1},
        Failure{"NoCeilingsAtConversion", "DAT/X1.SCP", "remove", "key 5\nkey Y", "no_ceilings", 0},
        Failure{"DamagedFloorsAtConversion", "DAT/X2.SCP", "cut", "key 5\nkey Y", "damaged_floors", 0},
        Failure{"NoLadderAtConversion", "DAT/LADDER.SCP", "remove", "key 6\nkey Y", nullptr, 0},
        Failure{"ReadOnlyCommon", "COMMON.DAT", "readonly", "key 5\nkey Y", "common_read_only", 0},
        Failure{"NoPictureToEdit", "DAT/X1.SCP", "remove", "key 2", "no_picture", 0},
        Failure{"DamagedPictureToEdit", "DAT/LADDER.SCP", "cut", "key 4", "damaged_picture", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An edited picture that cannot be written back is told, and its file keeps what it held.
TEST_F(Wallgen, APictureThatCannotBeSavedKeepsItsFile) {
    const std::vector<uint8_t> before = slurp(kit / "DAT" / "X2.SCP");
    chmod((kit / "DAT" / "X2.SCP").c_str(), 0444);
    ASSERT_EQ(wallgen("key 3\n" + shot("not_saved") + "key Enter\nkey Esc\n"), 0) << output();
    chmod((kit / "DAT" / "X2.SCP").c_str(), 0644);
    EXPECT_TRUE(fs::exists(kit / "CHILD.TXT"));
    EXPECT_EQ(slurp(kit / "DAT" / "X2.SCP"), before);
    expect_shot("not_saved");
}

// A pixel editor that does not end through its exit button (it fails, or the script runs out
// while it is up) hands nothing back: what it left on the screen is not saved over the picture,
// which keeps its file, and the stand-in's failure is told.
TEST_F(Wallgen, APixelEditorThatEndsPartWayLeavesThePictureAsItWas) {
    const std::vector<uint8_t> before = slurp(kit / "DAT" / "YZ.SCP");
    testsupport::spit(kit / "FAILS", std::string());
    ASSERT_EQ(wallgen("key 1\n" + shot("not_back") + "key Enter\n" + shot("after_not_back") + "key Esc\n"), 0)
        << output();
    EXPECT_TRUE(fs::exists(kit / "CHILD.TXT"));
    EXPECT_EQ(slurp(kit / "DAT" / "YZ.SCP"), before);
    expect_shot("not_back");
    testsupport::expect_screen(shot_path("after_not_back"), kScreens / "menu.png");

    install("pixpaint", "PIXPAINT.EXE");
    EXPECT_EQ(wallgen("key 1\nwait 300\n"), 125) << output();
    EXPECT_EQ(slurp(kit / "DAT" / "YZ.SCP"), before);
    expect_common_unchanged();
}

// Without a pixel editor to start the picture is told and taken off the screen again.
TEST_F(Wallgen, WithoutAPixelEditorThePictureGoesAgain) {
    const std::vector<uint8_t> before = slurp(kit / "DAT" / "LADDER.SCP");
    fs::remove(kit / "PIXPAINT.EXE");
    ASSERT_EQ(wallgen("key 4\n" + shot("no_pixpaint") + "key Enter\n" + shot("after_no_pixpaint") + "key Esc\n"), 0)
        << output();
    EXPECT_EQ(slurp(kit / "DAT" / "LADDER.SCP"), before);
    expect_shot("no_pixpaint");
    testsupport::expect_screen(shot_path("after_no_pixpaint"), kScreens / "menu.png");
}

// In a window (on a virtual X server) it runs as headless: the conversions and their screens.
TEST_F(Wallgen, ItRunsInAWindow) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) GTEST_SKIP() << "no Xvfb";
    const std::string script = "key 5\nkey Y\nkey Enter\nkey 6\nkey Y\n" + shot("window") + "key Enter\nkey Esc\n";
    ASSERT_EQ(run("WALLGEN.EXE", script, {"KIT_WINDOW=1", "DISPLAY=" + x.display()}), 0) << output();
    expect_common_unchanged();
    testsupport::expect_screen(shot_path("window"), kScreens / "ladder_done.png");
}

// The walls edited in the real pixel editor: a filled box of colour 3 drawn on the picture, the
// picture saved back with exactly those pixels changed, converted, and seen in the dungeon
// program's view at the start, turned to the east.
TEST_F(Wallgen, WallsEditedInThePixelEditorAreSeenInTheDungeon) {
    using testsupport::preview;
    install("pixpaint", "PIXPAINT.EXE");
    const int w = walls::WALL_PICTURE_W, h = walls::WALL_PICTURE_H;
    const int x0 = 20, y0 = 10, x1 = 119, y1 = 59;
    testsupport::PaintSteps s;
    s.keys({"1"}).wait(100).shot(shot_path("pixpaint_walls"));
    s.tap(testsupport::tool_button(testsupport::PAINT_FILLED_BOX)).tap(testsupport::colour_cell(3));
    s.tap(preview(w, h, x0, y0)).tap(preview(w, h, x1, y1)).leave();
    s.shot(shot_path("after_pixpaint")).keys({"5", "Y", "Enter", "Esc"});
    ASSERT_EQ(wallgen(s.text), 0) << output();

    walls::ScpPicture before, after;
    ASSERT_TRUE(decoded(testsupport::built_starter_kit() / "DAT" / "YZ.SCP", before));
    ASSERT_TRUE(decoded(kit / "DAT" / "YZ.SCP", after));
    ASSERT_EQ(after.width, w);
    ASSERT_EQ(after.stored_rows, 2 * h);
    int wrong = 0;
    for (int v = 0; v < 2 * h; ++v)
        for (int u = 0; u < w; ++u) {
            const bool boxed = u >= x0 && u <= x1 && v / 2 >= y0 && v / 2 <= y1;
            wrong += after.pixel(u, v) != (boxed ? 3 : before.pixel(u, v));
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(slurp(kit / "COMMON.DAT"), common_before);
    expect_shot("pixpaint_walls");
    testsupport::expect_screen(shot_path("after_pixpaint"), kScreens / "menu.png");

    testsupport::place_program(kit, "zke");
    run("ZKE.EXE", "wait 500\nkey Right\nwait 300\n" + shot("dungeon_view"), {}, 120);
    testsupport::expect_screen(shot_path("dungeon_view"), kScreens / "dungeon_view.png", {testsupport::kViewArea},
                               testsupport::kStartPointer);
}

}  // namespace
