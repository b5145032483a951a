// Saving and leaving zke through the other-processing menu as a user does, and what the files
// hold afterwards: a ladder and a text wall placed, saved and left, then seen again after a
// restart on the masters and after one on the work files; the settings dialog's palette and
// game speed in ZK.ENV; leaving without saving; a save that cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/world/records.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::level_of;
using testsupport::Script;
using testsupport::slurp;

// The other-processing menu's save entry, then a button of the save menu.
void save_menu(Script& s, int row) {
    s.right_click().wait(400).click_text(29, 7).wait(400).click_text(18, row).wait(800);
}
constexpr int kSaveOnly = 7, kSaveAndExit = 9, kExitUnsaved = 11;
// The exit confirmation: leave, or go on editing.
void confirm_exit(Script& s) { s.click_text(18, 7).wait(400); }
void resume_editing(Script& s) { s.click_text(18, 9).wait(400); }

constexpr int kSavedAndLeft = 254;

struct SaveExit : testsupport::ZkeRun {
    void expect_shots() { expect_taken(fs::path(KIT_SOURCE_DIR) / "tests/screens/editor/save"); }
    std::vector<uint8_t> file(const char* name) { return slurp(kit / name); }
};

// The LMAP files' bytes that differ, as (level, offset in the record) pairs, leaving out the
// visited bits that the party's walk sets.
std::vector<std::pair<int, size_t>> changes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<std::pair<int, size_t>> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const size_t at = i % LevelRecord::SIZE;
        if (a[i] != b[i] && !(at >= LevelRecord::VISITED && at < LevelRecord::VISITED + MAP_VISITED))
            out.push_back({int(i / LevelRecord::SIZE), at});
    }
    return out;
}

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(SaveExit, ALadderAndATextWallSavedLeftAndSeenAgain) {
    const auto lmap_before = file("LMAP.ORG");
    const auto kit_work_user = slurp(fs::path(KIT_BUILD_DIR) / "kit" / "USER.$$$");
    ASSERT_FALSE(kit_work_user.empty());

    Script s;
    s.wait(800).click_text(67, 8).wait(400);  // a ladder in the own cell (6, 1, 3)
    // West to the room's wall and a text wall on it, with "AB" written in its first row.
    s.keys({"Left"}).wait(300).keys({"Up", "Up", "Up"}).wait(500);
    s.click_text(67, 7).wait(400);
    s.click(130, 40).wait(300);
    s.text += "key S-Space\ntext \"AB\"\nkey Enter\nwait 300\n";
    take(s, "placed");
    save_menu(s, kSaveAndExit);
    take(s, "exit_question");
    confirm_exit(s);
    ASSERT_EQ(run(s.text), kSavedAndLeft) << testsupport::slurp_text(root / "out.txt");
    expect_shots();

    // The master holds exactly the two changes (and the walk's visited bits).
    const auto lmap = file("LMAP.ORG");
    ASSERT_EQ(lmap.size(), LMAP_FILE_SIZE);
    LevelRecord one = level_of(lmap, 0);
    EXPECT_EQ(one.cell(6, 1, 3), 0x30);
    EXPECT_EQ(one.cell(2, 1, 3), 16 + 8) << "the east face of the wall west of the room";
    const uint8_t* h = one.text_walls + 3;
    EXPECT_EQ(h[0], 1 << 6 | 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 3);
    const uint8_t* text = one.text_walls + 30 + 60 + 12;
    EXPECT_EQ(uint8_t(~text[0]), 'A');
    EXPECT_EQ(uint8_t(~text[1]), 'B');
    EXPECT_EQ(uint8_t(~text[2]), ' ');
    for (const auto& [level, at] : changes(lmap_before, lmap)) {
        // The first level's monsters were set up from their definitions when it was loaded and
        // have counted their frames since.
        if (level == 0 && at >= LevelRecord::MONSTERS && at < LevelRecord::EVENTS) continue;
        const bool expected = level == 0 && (at == LevelRecord::CELLS + size_t(LevelRecord::cell_index(6, 1, 3)) ||
                                             at == LevelRecord::CELLS + size_t(LevelRecord::cell_index(2, 1, 3)) ||
                                             (at >= LevelRecord::TEXT_WALLS + 3 && at < LevelRecord::TEXT_WALLS + 6) ||
                                             (at >= LevelRecord::TEXT_WALLS + 30 + 60 && at < LevelRecord::TEXT_WALLS + 150));
        EXPECT_TRUE(expected) << "level " << level + 1 << " offset " << at;
    }
    // The party and the settings were saved as well.
    UserFile user;
    std::string error;
    const auto user_bytes = file("USER.ORG");
    ASSERT_TRUE(user.decode(user_bytes.data(), user_bytes.size(), error)) << error;
    EXPECT_EQ(user.etc.x, 3);
    EXPECT_EQ(user.etc.v, 3);

    // Started again on the masters: facing the text wall; behind, the ladder.
    Script again;
    again.wait(800);
    take(again, "restart_text_wall");
    again.keys({"Right", "Right", "Up", "Up"}).wait(500);
    take(again, "restart_ladder");
    again.text += "quit\n";
    ASSERT_EQ(run(again.text), 0);
    expect_shots();

    // Resumed on the work files the last session left (its party file the kit's): the party at
    // the kit's start, on the ladder; the text wall three cells west.
    testsupport::spit(kit / "USER.$$$", kit_work_user);
    Script resume;
    resume.wait(800).keys({"Left", "Up", "Up", "Up"}).wait(500);
    take(resume, "resume_text_wall");
    resume.keys({"Right", "Right", "Up", "Up"}).wait(500);
    take(resume, "resume_ladder");
    resume.text += "quit\n";
    ASSERT_EQ(run(resume.text, 120, "-$"), 0);
    expect_shots();
}

// A potion made and dropped at the feet, saved and left: the work party file is saved with the
// work map, so a resume on the work files sees the dungeon as a start on the masters does.
TEST_F(SaveExit, AResumeAfterSavingSeesTheSavedParty) {
    Script s;
    s.wait(800).right_click().wait(400).click_text(29, 11).wait(400);  // a potion
    s.click_picker_cell(0).wait(400);
    s.click(200, 130).wait(500);  // dropped at the feet
    save_menu(s, kSaveAndExit);
    confirm_exit(s);
    ASSERT_EQ(run(s.text), kSavedAndLeft) << testsupport::slurp_text(root / "out.txt");
    const auto master = file("USER.ORG"), work = file("USER.$$$");
    ASSERT_EQ(work.size(), UserFile::WORK_SIZE);
    EXPECT_TRUE(std::equal(master.begin(), master.begin() + UserFile::TAIL, work.begin()));
    EXPECT_EQ(work[UserFile::CHANGED], 1) << "level 1 was saved";

    const fs::path resumed = root / "resumed.png", restarted = root / "restarted.png";
    ASSERT_EQ(run("wait 800\nscreenshot " + resumed.string() + "\nquit\n", 120, "-$"), 0);
    ASSERT_EQ(run("wait 800\nscreenshot " + restarted.string() + "\nquit\n"), 0);
    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::read_png(resumed.c_str(), a, w, h));
    ASSERT_TRUE(pc::read_png(restarted.c_str(), b, w, h));
    EXPECT_EQ(a, b) << "the potion at the feet in both; see " << resumed;
}

TEST_F(SaveExit, SettingsReachZkEnvWhenSaved) {
    const auto env_before = file("ZK.ENV");
    ZKENV before;
    std::string error;
    ASSERT_TRUE(before.decode(env_before.data(), env_before.size(), error)) << error;
    ASSERT_EQ(before.pmode, 0);

    Script s;
    s.wait(800).right_click().wait(400).click_text(29, 5).wait(400);  // the settings
    take(s, "settings");
    s.click_text(29, 9).wait(300);  // the palette: LCD
    s.click_text(44, 4).wait(300);  // the game faster
    take(s, "settings_changed");
    s.right_click().wait(400);
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);
    EXPECT_EQ(file("ZK.ENV"), env_before) << "not saved: ZK.ENV stays as it was";

    s.text.resize(s.text.size() - 5);
    save_menu(s, kSaveOnly);
    take(s, "saved");
    s.text += "quit\n";
    ASSERT_EQ(run(s.text), 0);
    ZKENV after;
    const auto env = file("ZK.ENV");
    ASSERT_TRUE(after.decode(env.data(), env.size(), error)) << error;
    EXPECT_EQ(after.pmode, 1);
    EXPECT_EQ(after.gspeed, before.gspeed + 1);
    EXPECT_EQ(std::memcmp(after.pathwd, before.pathwd, sizeof after.pathwd), 0) << "kept as read";

    // Started again: the LCD colours, and the dialog shows the values read back.
    Script again;
    again.wait(800);
    take(again, "restart_lcd");
    again.right_click().wait(400).click_text(29, 5).wait(400);
    take(again, "restart_settings");
    again.text += "quit\n";
    ASSERT_EQ(run(again.text), 0);
    expect_shots();
}

// A cursor speed read from ZK.ENV moves the pointer at that speed from the start: ten mickeys
// are 2 pixels at the slowest, 10 at the middle and 40 at the fastest.
TEST_F(SaveExit, TheSavedCursorSpeedHoldsFromTheStart) {
    const auto env = file("ZK.ENV");
    for (const auto [speed, pixels] : {std::pair{0, 2}, {4, 10}, {8, 40}}) {
        SCOPED_TRACE(speed);
        auto e = env;
        e[3] = uint8_t(speed);  // mspeed
        testsupport::spit(kit / "ZK.ENV", e);
        const fs::path moved = root / "moved.png", placed = root / "placed.png";
        ASSERT_EQ(run("wait 800\nmouse 300 60\nmove 10 0\nwait 300\nscreenshot " + moved.string() + "\nquit\n"), 0);
        ASSERT_EQ(run("wait 800\nmouse " + std::to_string(300 + pixels) + " 60\nwait 300\nscreenshot " +
                      placed.string() + "\nquit\n"),
                  0);
        testsupport::expect_screen(moved, placed);
    }
}

TEST_F(SaveExit, LeavingWithoutSaving) {
    const auto lmap_before = file("LMAP.ORG"), user_before = file("USER.ORG"), env_before = file("ZK.ENV");
    Script s;
    s.wait(800).click_text(67, 8).wait(400);  // a ladder, not to be kept
    save_menu(s, kExitUnsaved);
    take(s, "unsaved_question");
    resume_editing(s);  // back to editing: nothing saved, the ladder still in the level
    take(s, "resumed");
    save_menu(s, kExitUnsaved);
    s.right_click().wait(400);  // a right click resumes as well
    save_menu(s, kExitUnsaved);
    confirm_exit(s);
    ASSERT_EQ(run(s.text), kSavedAndLeft);
    expect_shots();
    EXPECT_EQ(file("LMAP.ORG"), lmap_before);
    EXPECT_EQ(file("USER.ORG"), user_before);
    EXPECT_EQ(file("ZK.ENV"), env_before);
    EXPECT_EQ(level_of(file("LMAP.$$$"), 0).cell(6, 1, 3), 0) << "the work file was not written";
}

TEST_F(SaveExit, ASaveThatFailsLeavesNothingForLost) {
    // The data lie on the disk in drive A. While the save runs the user has another disk in:
    // none at all, or a write-protected copy of the kit. The program stays in its question
    // until the right disk is back, then saves and leaves; or the user ends it there, which is
    // no leaving as if saved, and the level is still in the work file.
    enum Disk { NONE, WRITE_PROTECTED };
    struct Case {
        const char* what;
        Disk disk;
        bool abort;
    };
    const Case cases[] = {
        {"disk_out", NONE, false},
        {"write_protected", WRITE_PROTECTED, false},
        {"given_up", WRITE_PROTECTED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // The disk: the kit's data files; the program and its work files stay in the kit.
        const fs::path disk = root / "DISK", copy = root / "COPY";
        fs::copy(kit, disk, fs::copy_options::recursive);
        const auto lmap_before = slurp(disk / "LMAP.ORG");
        fs::copy(disk, copy, fs::copy_options::recursive);
        for (const auto& f : fs::recursive_directory_iterator(copy)) chmod(f.path().c_str(), f.is_directory() ? 0555 : 0444);
        chmod(copy.c_str(), 0555);
        const std::string name = c.what;
        const std::string settings = "KIT_DRIVE_A='" + disk.string() + "' ZORVIKDIR=A:";
        Script s;
        s.wait(800).click_text(67, 8).wait(400);  // the ladder
        s.text += c.disk == NONE ? std::string("drive A none\n") : "drive A " + copy.string() + "\n";
        save_menu(s, kSaveAndExit);
        take(s, name + "_question");
        if (c.abort) {
            s.text += "key A\nwait 500\n";
            ASSERT_EQ(run(s.text, 120, "", settings), 1) << testsupport::slurp_text(root / "out.txt");
            EXPECT_EQ(slurp(disk / "LMAP.ORG"), lmap_before);
            EXPECT_EQ(level_of(file("LMAP.$$$"), 0).cell(6, 1, 3), 0x30) << "the level is in the work file";
        } else {
            // A retry with the wrong disk still in asks again.
            s.text += c.disk == NONE ? "key Space\nwait 500\n" : "key R\nwait 500\n";
            take(s, name + "_asked_again");
            s.text += "drive A " + disk.string() + "\n";
            s.text += c.disk == NONE ? "key Space\nwait 800\n" : "key R\nwait 800\n";
            take(s, name + "_saved");
            confirm_exit(s);
            ASSERT_EQ(run(s.text, 120, "", settings), kSavedAndLeft) << testsupport::slurp_text(root / "out.txt");
            EXPECT_EQ(level_of(slurp(disk / "LMAP.ORG"), 0).cell(6, 1, 3), 0x30);
        }
        expect_shots();
        EXPECT_EQ(level_of(slurp(copy / "LMAP.ORG"), 0).cell(6, 1, 3), 0) << "the copy untouched";
        for (const auto& f : fs::recursive_directory_iterator(copy)) chmod(f.path().c_str(), 0755);
        chmod(copy.c_str(), 0755);
    }
}
