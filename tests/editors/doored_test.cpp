// DOORED as a user meets it: headless runs on a copy of the starter kit with the real pixel
// editor beside it. The list and level screens, the state toggle, the menus, questions, file
// chooser and cell choosers held against references; pictures replaced in the pixel editor,
// from a B1 and an ARV picture sheet, and by copying a level, read back from S01.DAT and S02.DAT
// through the codecs with exactly those areas changed; the changed door and switch seen in the
// dungeon program; and files that are missing, short, damaged or read-only told without harm.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/level_graphics.h"
#include "tests/support/arv.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/xvfb.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace formats;
using testsupport::slurp;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/doored";

// Script lines for the keys named, one key a line: the screens empty the key buffer after each
// key, so keys sent together would be dropped.
std::string keys(const std::string& names) {
    std::string out, name;
    for (std::istringstream in(names); in >> name;) out += testsupport::script_keys({name.c_str()});
    return out;
}

// A switch picture (64 x 32, planes 0-3 of 32 rows of 8 bytes) as pixels and back.
PixelBox switch_pixels(const uint8_t* p) {
    PixelBox b(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            int c = 0;
            for (int pl = 0; pl < 4; ++pl)
                if (p[256 * pl + 8 * y + x / 8] & (0x80 >> (x & 7))) c |= 1 << pl;
            b.set(x, y, c);
        }
    return b;
}
std::vector<uint8_t> switch_bytes(const PixelBox& b) {
    std::vector<uint8_t> p(SWITCH_PICTURE_SIZE, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            for (int pl = 0; pl < 4; ++pl)
                if (b.at(x, y) >> pl & 1) p[256 * pl + 8 * y + x / 8] |= uint8_t(0x80 >> (x & 7));
    return p;
}

// The near picture of a door chain in its 224 x 84 box.
PixelBox door_pixels(const uint8_t* chain) {
    CutSprite s[3];
    std::string error;
    EXPECT_TRUE(read_sprite_chain(chain, DOOR_CHAIN_SIZE, DOOR_CHAIN, s, error)) << error;
    PixelBox b(DOOR_CHAIN.near_w, DOOR_CHAIN.near_h);
    for (int y = 0; y < s[0].height; ++y)
        for (int x = 0; x < 8 * s[0].width; ++x) b.set(8 * s[0].x_offset + x, s[0].y_offset + y, s[0].pixel(x, y));
    return b;
}

void fill(PixelBox& b, int x0, int y0, int x1, int y1, int colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) b.set(x, y, colour);
}

// The bytes of a file with some of its ranges replaced.
struct Patch {
    size_t at;
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> patched(std::vector<uint8_t> file, const std::vector<Patch>& patches) {
    for (const Patch& p : patches) std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + long(p.at));
    return file;
}

size_t switch_at(int level, int k, int state) { return level_block_offset(level) + switch_picture_offset(k, state); }
size_t door_at(int level, int d, int state) { return level_block_offset(level) + door_chain_offset(d, state); }

// A 640 x 400 picture sheet of four planes of 32000 bytes, each pixel's colour given.
template <typename F>
std::vector<uint8_t> sheet_planes(F colour) {
    std::vector<uint8_t> planes(4 * 32000, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            for (int p = 0; p < 4; ++p)
                if (colour(x, y / 2) >> p & 1) planes[size_t(p) * 32000 + size_t(y) * 80 + x / 8] |= uint8_t(0x80 >> (x & 7));
    return planes;
}
int sheet_colour(int x, int y) { return (x / 20 + y / 10 * 3) % 16; }

class Doored : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("doored", "DOORED.EXE");
        install("pixpaint", "PIXPAINT.EXE");
        s01 = slurp(kit / "S01.DAT");
        s02 = slurp(kit / "S02.DAT");
    }
    int doored(const std::string& script) { return run("DOORED.EXE", script); }
    void expect_shot(const std::string& name) { testsupport::expect_screen(shot_path(name), kScreens / (name + ".png")); }
    void expect_files(const std::vector<uint8_t>& want01, const std::vector<uint8_t>& want02) {
        EXPECT_TRUE(slurp(kit / "S01.DAT") == want01) << "S01.DAT";
        EXPECT_TRUE(slurp(kit / "S02.DAT") == want02) << "S02.DAT";
    }
    // The sheet as DOOR.B1 ... DOOR.E1 and DOOR.ARV in the kit's directory, where the file
    // chooser starts.
    void write_sheets() {
        const std::vector<uint8_t> planes = sheet_planes(sheet_colour);
        const char ext[4] = {'B', 'R', 'G', 'E'};
        for (int p = 0; p < 4; ++p)
            spit(kit / (std::string("DOOR.") + ext[p] + "1"),
                 std::vector<uint8_t>(planes.begin() + p * 32000, planes.begin() + (p + 1) * 32000));
        spit(kit / "DOOR.ARV", testsupport::arv_file(planes));
    }
    // The keys that move the file chooser from its first entry onto the one picture file: the
    // other drives (A and B), "..", the kit's directories, then the file.
    std::string to_the_file() const {
        int n = 3;
        for (const auto& e : fs::directory_iterator(kit)) n += e.is_directory();
        std::string keys;
        for (int i = 0; i < n; ++i) keys += "key Right\n";
        return keys;
    }
    std::vector<uint8_t> s01, s02;
};

// The list, its cursor and quit question; the level screen of level 1 with its fields, a state
// shown with 2, both sides' picture menus and the question on leaving a changed level. Nothing
// is written: the only change was discarded.
TEST_F(Doored, ScreensOfTheListAndTheLevel) {
    const std::string script = shot("list") + keys("Down Down") + shot("list_moved") + "key Esc\n" +
                               shot("quit_question") + "key N\n" + keys("Up Up") + "key Enter\n" + shot("level") +
                               keys("Down Right") + shot("switch_2") + "key 2\n" + shot("switch_2_on") +
                               "key Enter\n" + shot("menu_left") + "key Esc\n" + keys("Down Right") + "key Enter\n" +
                               shot("menu_right") + "key Esc\nkey Esc\n" + shot("discard_question") +
                               "key N\nkey Esc\nkey Y\n" + shot("back_to_list") + "key Q\n";
    ASSERT_EQ(doored(script), 0) << output();
    expect_files(s01, s02);
    for (const char* s : {"list", "list_moved", "quit_question", "level", "switch_2", "switch_2_on", "menu_left",
                          "menu_right", "discard_question", "back_to_list"})
        expect_shot(s);
}

// From level to level on the level screen: F and PgDn forward, R and PgUp back, End and Home
// to the last and the first, not past either end; a lower-case letter does nothing. Leaving goes
// back to the list on the level left. Nothing was changed, so nothing is written.
TEST_F(Doored, FromLevelToLevel) {
    const std::string script = keys("Enter S-f") + shot("level_2") + keys("PgDn End S-f") + shot("level_14") +
                               keys("S-r PgUp Home e f") + shot("level_1") + keys("PgDn S-e") + shot("list_at_2") +
                               "key X\n" + shot("dos_prompt") + keys("Esc Q");
    ASSERT_EQ(doored(script), 0) << output();
    expect_files(s01, s02);
    for (const char* name : {"level_2", "level_14", "list_at_2", "dos_prompt"}) expect_shot(name);
    testsupport::expect_screen(shot_path("level_1"), kScreens / "level.png");
}

// Door 1 closed and switch 2 off of level 1 edited in the pixel editor, each with a filled box:
// S01.DAT has exactly those two pictures changed (the door as the chain its new near picture
// makes, the bytes behind it as they were), S02.DAT nothing; the dungeon shows both.
TEST_F(Doored, ADoorAndASwitchEditedInThePixelEditorAreSavedAndSeenInTheDungeon) {
    using testsupport::preview;
    testsupport::PaintSteps s;
    auto box = [&](int w, int h, int colour, int x0, int y0, int x1, int y1) {
        s.tap(testsupport::tool_button(testsupport::PAINT_FILLED_BOX)).tap(testsupport::colour_cell(colour));
        s.tap(preview(w, h, x0, y0)).tap(preview(w, h, x1, y1)).leave();
    };
    s.keys({"Enter", "Down", "Down", "Enter", "E"}).wait(100).shot(shot_path("door_handed"));
    box(224, 84, 10, 40, 20, 120, 60);
    s.shot(shot_path("door_edited")).keys({"Up", "Right", "Enter", "E"}).wait(100);
    box(64, 32, 12, 10, 5, 40, 20);
    s.shot(shot_path("switch_edited")).keys({"S-e"}).shot(shot_path("saved")).keys({"Q"});
    ASSERT_EQ(doored(s.text), 0) << output();

    PixelBox door = door_pixels(&s01[door_at(0, 0, 0)]);
    fill(door, 40, 20, 120, 60, 10);
    const std::vector<uint8_t> chain = build_sprite_chain(door, DOOR_CHAIN);
    PixelBox sw = switch_pixels(&s01[switch_at(0, 1, 0)]);
    fill(sw, 10, 5, 40, 20, 12);
    expect_files(patched(s01, {{door_at(0, 0, 0), chain}, {switch_at(0, 1, 0), switch_bytes(sw)}}), s02);
    for (const char* name : {"door_handed", "door_edited", "switch_edited", "saved"}) expect_shot(name);

    testsupport::place_program(kit, "zke");
    struct View {
        const char* name;
        int x, z, facing;
    };
    // The corridor's door ahead, and the toggle switch (switch 2) on the first room's west wall.
    for (const View& v : {View{"dungeon_door", 12, 6, 1}, View{"dungeon_switch", 3, 5, 3}}) {
        SCOPED_TRACE(v.name);
        ASSERT_TRUE(testsupport::place_party(kit, v.x, 1, v.z, v.facing));
        run("ZKE.EXE", "wait 500\n" + shot(v.name), {}, 120);
        testsupport::expect_screen(shot_path(v.name), kScreens / (std::string(v.name) + ".png"),
                                   {testsupport::kViewArea}, testsupport::kStartPointer);
    }
}

// Door 2 shown open (key 2) and painted over in colour 0: its open picture becomes three empty
// sprites (18 bytes) and the rest of its 13754 bytes keeps what it held; its closed picture
// and everything else stay.
TEST_F(Doored, AnEmptyDoorPictureIsThreeEmptySprites) {
    testsupport::PaintSteps s;
    s.keys({"Enter", "Down", "Down", "Right", "2", "Enter", "E"}).wait(100);
    s.tap(testsupport::tool_button(testsupport::PAINT_FILLED_BOX)).tap(testsupport::colour_cell(0));
    s.tap(testsupport::preview(224, 84, 0, 0)).tap(testsupport::preview(224, 84, 223, 83)).leave();
    s.shot(shot_path("door_emptied")).keys({"S-e", "Q"});
    ASSERT_EQ(doored(s.text), 0) << output();
    const std::vector<uint8_t> empty = {6, 0, 40, 144, 0, 0, 6, 0, 40, 144, 0, 0, 6, 0, 40, 144, 0, 0};
    expect_files(patched(s01, {{door_at(0, 1, 1), empty}}), s02);
    expect_shot("door_emptied");
}

// A switch from a cell of a B1 sheet and a door from a cell of an ARV sheet: the switch is its
// cell with the chooser's frame left in colour 0 on its edges, the door the chain of its cell.
TEST_F(Doored, PicturesFromTheCellsOfASheet) {
    write_sheets();
    const std::string script = "key Down\nkey Enter\n" + keys("Down Right Right Right Right Right") + "key Enter\nkey B\n" +
                               shot("file_chooser") + to_the_file() + "key Enter\n" + shot("switch_cells") +
                               keys("Right Down") + shot("switch_cell_moved") + "key Enter\n" + shot("switch_taken") +
                               keys("Right Right Right Right Down") + "key Enter\nkey A\n" + to_the_file() +
                               "key Enter\n" + shot("door_cells") + "key Left\n" + shot("door_cell_moved") +
                               "key Enter\n" + shot("door_taken") + "key S-e\nkey Q\n";
    ASSERT_EQ(doored(script), 0) << output();

    // Level 2 (block 1): switch 6 from cell 11 (64, 32), door 2 from cell 3 (240, 100).
    PixelBox cell(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool edge = y == 0 || y == 31 || x < 2 || x > 61;
            cell.set(x, y, edge ? 0 : sheet_colour(64 + x, 32 + y));
        }
    PixelBox door(DOOR_CHAIN.near_w, DOOR_CHAIN.near_h);
    for (int y = 0; y < door.height; ++y)
        for (int x = 0; x < door.width; ++x) door.set(x, y, sheet_colour(240 + x, 100 + y));
    expect_files(patched(s01, {{switch_at(1, 5, 0), switch_bytes(cell)}, {door_at(1, 1, 0), build_sprite_chain(door, DOOR_CHAIN)}}),
                 s02);
    for (const char* name : {"file_chooser", "switch_cells", "switch_cell_moved", "switch_taken", "door_cells",
                             "door_cell_moved", "door_taken"})
        expect_shot(name);
}

// C copies every picture of level 1 onto level 9 (S02.DAT, block 1), nothing else; onto itself
// it does nothing.
TEST_F(Doored, CopyingALevelReplacesItsPicturesOnly) {
    std::vector<uint8_t> want02 = s02;
    // A level 9 that differs, so the copy shows.
    for (size_t i = 0; i < SWITCH_BANK_SIZE; ++i) s02[level_block_offset(8) + i] = uint8_t(i * 7);
    spit(kit / "S02.DAT", s02);
    want02 = s02;
    const size_t from = level_block_offset(0), to = level_block_offset(8);
    std::copy(s01.begin() + long(from), s01.begin() + long(from + SWITCH_BANK_SIZE), want02.begin() + long(to));
    std::copy(s01.begin() + long(from + DOOR_CHAINS), s01.begin() + long(from + LEVEL_BLOCK_SIZE),
              want02.begin() + long(to + DOOR_CHAINS));
    const std::string script = "key C\n" + shot("copy_target") + "key Enter\nkey C\n" + keys("Down Down Down Down") +
                               keys("Down Down Down Down") + shot("copy_moved") + "key Enter\n" + shot("copied") + "key Q\n";
    ASSERT_EQ(doored(script), 0) << output();
    expect_files(s01, want02);
    for (const char* name : {"copy_target", "copy_moved", "copied"}) expect_shot(name);
}

struct Failure {
    const char* name;
    std::string to;     // the keys that meet it, from the list
    const char* after;  // the keys that end the run from there
    int exit_code;
};

class DooredFailure : public Doored, public ::testing::WithParamInterface<Failure> {};

// What goes wrong is told on the guide line, and nothing is written.
TEST_P(DooredFailure, IsToldAndNothingIsWritten) {
    const Failure& c = GetParam();
    const std::string name = c.name;
    if (name == "ReadOnlyFile") chmod((kit / "S02.DAT").c_str(), 0444);
    if (name == "ShortFile") {
        std::vector<uint8_t> cut(s02.begin(), s02.begin() + long(3 * LEVEL_BLOCK_SIZE + 100));
        spit(kit / "S02.DAT", cut);
        s02 = cut;
    }
    if (name == "DamagedDoor") {
        s01[door_at(1, 1, 1)] = 0xFF;  // the length of level 2's door 2 open, its near sprite
        spit(kit / "S01.DAT", s01);
    }
    if (name == "NoPixelEditor") fs::remove(kit / "PIXPAINT.EXE");
    EXPECT_EQ(doored(c.to + "\n" + shot("failure") + c.after + "\n"), c.exit_code) << output();
    chmod((kit / "S02.DAT").c_str(), 0644);
    expect_files(s01, s02);
    testsupport::expect_screen(shot_path("failure"), kScreens / ("failure_" + name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(
    LevelFiles, DooredFailure,
    ::testing::Values(
        // The opener asks again and again until the file opens: the run ends with the script.
        Failure{"ReadOnlyFile", "key End\nkey Enter", "key Enter", 125},
        // Level 12 lies past the end of the file: the level is not opened.
        Failure{"ShortFile", keys("Down Down Down Down Down Down Down Down Down Down Down") + "key Enter", "key Enter\nkey Q", 0},
        Failure{"DamagedDoor", "key Down\nkey Enter", "key Enter\nkey Esc\nkey Q", 0},
        Failure{"NoPixelEditor", "key Enter\nkey Down\nkey Enter\nkey E", "key Enter\nkey Esc\nkey Y\nkey Q", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Doored, WithoutItsSettingsItDoesNotStart) {
    fs::remove(kit / "ZK.ENV");
    EXPECT_EQ(doored("key Esc\n"), 1);
    EXPECT_NE(output().find("File Not Found : ZK.ENV"), std::string::npos) << output();
    expect_files(s01, s02);
}

// In a window (on a virtual X server) as headless.
TEST_F(Doored, ItRunsInAWindow) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(run("DOORED.EXE", "key Enter\n" + shot("window") + "key Esc\nkey Q\n", {"KIT_WINDOW=1", "DISPLAY=" + x.display()}),
              0)
        << output();
    testsupport::expect_screen(shot_path("window"), kScreens / "level.png");
}

}  // namespace
