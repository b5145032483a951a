// The dungeon program as a user starts it: on a copy of the starter kit, headless, with a
// script; its exit code, what it prints, the files it leaves and its screen.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "platform/host.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::slurp;
using testsupport::spit;

using RunResult = testsupport::ShellRun;  // the output holds standard error as well

// A copy of the starter kit in a directory of its own, and the program beside it.
struct ZkeFixture : ::testing::Test {
    fs::path root, kit, prog;

    // A failed ASSERT here keeps the test body from running, so the tests can take a complete kit
    // for granted.
    void SetUp() override {
        root = testsupport::make_temp_dir("wz");
        ASSERT_FALSE(root.empty()) << "no temporary directory";
        kit = root / "KIT";
        ASSERT_TRUE(testsupport::copy_starter_kit(kit)) << "the starter kit is not built";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path place_program(const fs::path& dir) { return testsupport::place_program(dir, "zke"); }

    // The program and the working directory are separate arguments because the tests check which
    // of the two decides where files are found and written. env goes into the command line
    // unquoted, so it can hold a whole assignment; a caller whose value may contain spaces puts
    // the quotes in itself.
    RunResult run(const fs::path& program, const fs::path& cwd, const std::string& script,
            const std::string& env = "", const std::string& args = "") {
        // The script lies in root, beside the kit and not in it, so it survives a test that
        // deletes and copies the kit again.
        const fs::path script_file = root / "script.txt";
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the shell starts the program.
        std::ofstream(script_file) << script;
        return testsupport::run_shell("cd '" + cwd.string() + "' && " + testsupport::headless_env({"ZORVIKDIR"}) +
                                      " KIT_MAX_SECONDS=60 KIT_SCRIPT='" + script_file.string() + "' " + env +
                                      " '" + program.string() + "' " + args + " 2>&1");
    }
};

TEST_F(ZkeFixture, StartsInTheKitWithoutTheInstallDirectory) {
    const fs::path zke = place_program(kit);
    const RunResult r = run(zke, kit, "screenshot " + (root / "shot.png").string() + "\nquit\n");
    EXPECT_EQ(r.code, 0) << r.output;
    // The work copy is made from the master, in the program's directory.
    EXPECT_EQ(slurp(kit / "LMAP.$$$"), slurp(kit / "LMAP.ORG"));
    EXPECT_FALSE(fs::exists(kit / "LMAP.~$$"));

    // What the user sees: the main screen with the first view.
    std::vector<uint32_t> got, want;
    int gw = 0, gh = 0, ww = 0, wh = 0;
    ASSERT_TRUE(pc::read_png((root / "shot.png").c_str(), got, gw, gh));
    const std::string ref = std::string(KIT_SOURCE_DIR) + "/tests/screens/dungeon/start.png";
    ASSERT_TRUE(pc::read_png(ref.c_str(), want, ww, wh)) << ref;
    // The loop below indexes both pictures by the length of the first, so a difference in size has
    // to end the test here.
    ASSERT_EQ(gw, ww);
    ASSERT_EQ(gh, wh);
    size_t differ = 0;
    // Counting gives a failure message with one number in it instead of a dump of two pixel
    // vectors.
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
    EXPECT_EQ(differ, 0u) << "pixels differ from " << ref << "; see " << root / "shot.png";
    // TearDown deletes root and the screenshot with it; this copy outlives the test so that the
    // picture can be looked at.
    if (differ) fs::copy_file(root / "shot.png", "/tmp/zke_start_got.png",
                              fs::copy_options::overwrite_existing);
}

// Three directories with one role each: BIN holds the program and its settings, KIT the data that
// ZORVIKDIR points to, and root is where the program is started. A work file in either of the last
// two means the wrong directory was used.
TEST_F(ZkeFixture, TheInstallDirectoryHoldsTheDataAndTheProgramsDirectoryTheWorkFiles) {
    const fs::path bin = root / "BIN";
    const fs::path zke = place_program(bin);
    // Moved, not copied: the settings file then exists only beside the program, and none is left
    // in the kit to be picked up instead.
    fs::rename(kit / "ZK.ENV", bin / "ZK.ENV");
    // The fonts are read before the program changes to its own directory: from where it starts.
    for (const char* font : {"han.fnt", "eng.fnt"}) fs::copy_file(kit / font, root / font);
    // Started from elsewhere by its full path: the program's own directory counts.
    const RunResult r = run(zke, root, "quit\n", "ZORVIKDIR='" + kit.string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(bin / "LMAP.$$$"));
    EXPECT_FALSE(fs::exists(kit / "LMAP.$$$"));
    EXPECT_FALSE(fs::exists(root / "LMAP.$$$"));
    EXPECT_EQ(slurp(bin / "LMAP.$$$"), slurp(kit / "LMAP.ORG"));
}

TEST_F(ZkeFixture, StartUpFailuresAreShownAndEndTheProgram) {
    const fs::path zke = place_program(kit);
    // damage is a plain function pointer, so the lambdas in the table cannot capture anything; the
    // kit's path reaches them as the argument.
    struct Case {
        const char* what;
        void (*damage)(const fs::path& kit);
        const char* env;
        int code;
        const char* message;
    };
    // message is only a part of the output to look for. The sizes in it follow from the damage:
    // LMAP.ORG is cut to 41019 * 3 = 123057 bytes, and han.fnt to 11519, one byte less than it
    // must have.
    const Case cases[] = {
        {"no PALET.DAT", [](const fs::path& k) { fs::remove(k / "PALET.DAT"); }, "", 255,
         "\aFile Not Found : PALET.DAT"},
        {"no expanded memory", [](const fs::path&) {}, "KIT_EMS=off", 1, "Not EMS Installed."},
        {"no han.fnt", [](const fs::path& k) { fs::remove(k / "han.fnt"); }, "", 1,
         "\aFile Not Found : han.fnt\n"},
        {"no eng.fnt", [](const fs::path& k) { fs::remove(k / "eng.fnt"); }, "", 1,
         "\aFile Not Found : eng.fnt\n"},
        {"han.fnt cut short", [](const fs::path& k) { fs::resize_file(k / "han.fnt", 11519); }, "",
         1, "han.fnt holds 11519 bytes, not 11520"},
        {"eng.fnt empty", [](const fs::path& k) { fs::resize_file(k / "eng.fnt", 0); }, "", 1,
         "eng.fnt holds 0 bytes, not 4096"},
        {"too few pages", [](const fs::path&) {}, "KIT_EMS_PAGES=8", 1, "EMS Error!!!"},
        {"LMAP.ORG cut short",
         [](const fs::path& k) { fs::resize_file(k / "LMAP.ORG", 41019 * 3); }, "", 1,
         "LMAP.ORG holds 123057 bytes"},
        {"USER.ORG cut short",
         [](const fs::path& k) { fs::resize_file(k / "USER.ORG", 100); }, "", 1,
         "USER.ORG holds 100 bytes"},
        {"level out of range",
         [](const fs::path& k) {
             auto u = slurp(k / "USER.ORG");
             // The first number above the range 1..14 that the message names.
             u[49056 + 15] = 15;  // fl
             spit(k / "USER.ORG", u);
         }, "", 1, "the current level 15 is not 1..14"},
        {"position outside the level",
         [](const fs::path& k) {
             auto u = slurp(k / "USER.ORG");
             // Only x is changed; the level number stays as the kit has it, so it is the position
             // that must be refused.
             u[49056 + 7] = 40;  // x
             spit(k / "USER.ORG", u);
         }, "", 1, "lies outside the level"},
        {"monster pictures too large",
         [](const fs::path& k) {
             auto s = slurp(k / "S01.DAT");
             const int8_t codes[4] = {1, 0, 0, -4};  // five units of pictures
             // Four bytes are overwritten in place and the file keeps its length, so the contents
             // must be refused, not the size.
             std::memcpy(&s[21184], codes, 4);
             spit(k / "S01.DAT", s);
         }, "", 1, "S01.DAT, level 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new copy of the kit, so the damage of one does not reach the
        // next.
        fs::remove_all(kit);
        fs::copy(fs::path(KIT_BUILD_DIR) / "kit", kit, fs::copy_options::recursive);
        // Without a work party file the start has only USER.ORG to go by, the file that some of
        // the cases damage.
        fs::remove(kit / "USER.$$$");
        // The program lay in the kit and was deleted with it. It goes back to the same place, so
        // the path in zke holds for each round.
        place_program(kit);
        c.damage(kit);
        // Read after the damage: a master that was cut short must also stay exactly as it was
        // found, not be filled up or replaced.
        const auto master = slurp(kit / "LMAP.ORG");
        const RunResult r = run(zke, kit, "quit\n", c.env);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(slurp(kit / "LMAP.ORG"), master);  // nothing written over the master
    }
}

// Unlike the failures above, a bad held item does not end the program: it is reported and the
// start goes on to exit code 0. 1024 is the first number past the table, and -5 shows that the
// value is read as signed.
TEST_F(ZkeFixture, AHeldItemBeyondTheItemTableStartsWithAnEmptyHand) {
    const fs::path zke = place_program(kit);
    for (int held : {1024, 32767, -5}) {
        SCOPED_TRACE(held);
        auto u = slurp(kit / "USER.ORG");
        // Low byte first: 1024 is stored as 0x00 0x04, and -5 as 0xFB 0xFF. Each round writes the
        // same two bytes again, so the kit need not be copied anew.
        u[UserFile::ETC + 44] = uint8_t(held);  // amode_sub
        u[UserFile::ETC + 45] = uint8_t(held >> 8);
        spit(kit / "USER.ORG", u);
        const RunResult r = run(zke, kit, "wait 500\nquit\n");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("the held item " + std::to_string(held) + " is not 0..1023; the hand is empty"),
                  std::string::npos) << r.output;
    }
}

// Damage to these two files is reported and the program still starts, so each case expects exit
// code 0 together with its message.
TEST_F(ZkeFixture, DamagedSettingsFilesAreReadAsFarAsTheyGo) {
    const fs::path zke = place_program(kit);
    struct Case {
        const char* what;
        void (*damage)(const fs::path& kit);
        const char* message;
        bool screen_as_usual;  // what was read makes the start screen
    };
    // The palette messages count entries from 1: with one line left in the file, entry 2 is the
    // first one missing.
    const Case cases[] = {
        {"ZK.ENV cut short", [](const fs::path& k) { fs::resize_file(k / "ZK.ENV", 10); },
         "ZK.ENV holds 10 bytes, not 24: the settings behind them stay as they were", true},
        {"ZK.ENV empty", [](const fs::path& k) { fs::resize_file(k / "ZK.ENV", 0); },
         "ZK.ENV holds 0 bytes, not 24", false},
        {"PALET.DAT cut short",
         [](const fs::path& k) { std::ofstream(k / "PALET.DAT") << "  0  0  0\r\n"; },
         "PALET.DAT: entry 2 is missing: the colours from there on stay as they were", false},
        // White written as 47, -1 and 31: the DAC takes the low four bits, 15 each.
        {"PALET.DAT values outside 0..15",
         [](const fs::path& k) {
             auto text = slurp(k / "PALET.DAT");
             const std::string white = " 15 15 15\r\n", odd = " 47 -1 31\r\n";
             // Both strings are 11 bytes long, as is each line before them, so entry 16 starts at
             // 15 * 11 = 165 and the lines behind it do not move.
             std::memcpy(text.data() + 15 * white.size(), odd.data(), odd.size());
             spit(k / "PALET.DAT", text);
         },
         "PALET.DAT: entry 16 holds 47, outside 0..15: its low four bits are taken", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(kit);
        ASSERT_TRUE(testsupport::copy_starter_kit(kit));
        place_program(kit);
        c.damage(kit);
        const fs::path shot = root / "damaged.png";
        const RunResult r = run(zke, kit, "screenshot " + shot.string() + "\nquit\n");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // For the other cases the picture is left unchecked; the exit code and the message are all
        // they are held to.
        if (!c.screen_as_usual) continue;
        std::vector<uint32_t> got, want;
        int gw = 0, gh = 0, ww = 0, wh = 0;
        ASSERT_TRUE(pc::read_png(shot.c_str(), got, gw, gh));
        const std::string ref = std::string(KIT_SOURCE_DIR) + "/tests/screens/dungeon/start.png";
        ASSERT_TRUE(pc::read_png(ref.c_str(), want, ww, wh)) << ref;
        EXPECT_EQ(got, want) << "the start screen differs from " << ref;
    }
}

// Which of the first cells of a text row on a 640 x 400 screenshot hold a glyph ('#') and which
// are blank ('.').
std::string row_cells(const fs::path& png, int row, int cells) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // The text returned here matches no pattern of '#' and '.', so a missing or wrongly sized
    // screenshot shows up as such in the failed comparison.
    if (!pc::read_png(png.c_str(), px, w, h) || w != 640 || h != 400) return "no screenshot";
    std::string s;
    for (int c = 0; c < cells; ++c) {
        bool lit = false;
        // A cell is 8 pixels wide and 16 high: row 1, cell 2 covers x 16..23 and y 16..31. The
        // mask leaves out the top byte of the pixel, so black counts as blank whatever that byte
        // holds. Rows must stay within 0..24 and cells within 80, or the index leaves the line or
        // the picture.
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = c * 8; x < c * 8 + 8; ++x) lit |= (px[size_t(y) * 640 + x] & 0xFFFFFF) != 0;
        s += lit ? '#' : '.';
    }
    return s;
}

// With -m the program stops at its reports until a key comes, hence a Space between the
// screenshots and one more before quit.
TEST_F(ZkeFixture, MemoryReport) {
    const fs::path zke = place_program(kit);
    const RunResult r = run(zke, kit,
                            "screenshot " + (root / "first.png").string() + "\nkey Space\nkey Space\n" +
                                "screenshot " + (root / "third.png").string() + "\nkey Space\nquit\n",
                            "", "-m");
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"Available memory ", "\n  path = C:\\", "\nUsed Memory ", "\n  Free Memory ",
                             "\nCommon Data Loaded.\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("\r\n"), std::string::npos) << "the host terminal gets its own line ends";
    // The used figure grows between the second and the third report.
    const size_t first = r.output.find("Used Memory ");
    // If the first search fails, npos + 1 wraps to 0 and this one fails as well, so the single
    // ASSERT below covers both before substr is used.
    const size_t second = r.output.find("Used Memory ", first + 1);
    ASSERT_NE(second, std::string::npos);
    // "Used Memory " is 12 characters long, so the figure starts 12 behind the match. stol skips
    // blanks before the number and stops at the first character that is no digit.
    EXPECT_LT(std::stol(r.output.substr(first + 12, 12)), std::stol(r.output.substr(second + 12, 12)));
    // On the screen every line starts in column 0, not where the one before it ended.
    EXPECT_EQ(row_cells(root / "first.png", 0, 8), "########");
    EXPECT_EQ(row_cells(root / "first.png", 1, 8), "..####.#");  // "  path ="
    // Only the first eight characters count: "Common D" is six glyphs, a blank and a glyph.
    EXPECT_EQ(row_cells(root / "third.png", 0, 8), "######.#");  // "Common Data"
    EXPECT_EQ(row_cells(root / "third.png", 1, 8), "####.###");  // "Used Memory"
    EXPECT_EQ(row_cells(root / "third.png", 2, 8), "..####.#");  // "  Free Memory"
}

TEST_F(ZkeFixture, ACriticalErrorIsRetriedAfterAKey) {
    const fs::path zke = place_program(kit);
    // The error comes while the data files are read (after the first two reports).
    const RunResult r = run(zke, kit,
                            "key Space\ncriterr C 2 2\nkey Space\nkey Space\nkey Space\n"
                            "key Space\nquit\n", "", "-m");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("<Drive C> Drive Not Ready. "), std::string::npos) << r.output;
    // This line comes only once the data files are read, so together with exit code 0 it shows
    // that the retry went through.
    EXPECT_NE(r.output.find("Common Data Loaded."), std::string::npos) << r.output;
}

TEST_F(ZkeFixture, AMissingFileAsksToAbortOrRetry) {
    const fs::path zke = place_program(kit);
    fs::remove(kit / "ZK.ENV");
    // Retry while it is still missing, then abort: exit code 1.
    RunResult r = run(zke, kit, "key r\nkey x\nkey a\n");
    EXPECT_EQ(r.code, 1) << r.output;
    // The Korean text says that the file cannot be opened, and the line below offers A to force
    // the program to end and R to try again. The x in the script is neither, and the a after it
    // must still be taken.
    EXPECT_NE(r.output.find("파일을 오픈할 수 없습니다. -ZK.ENV"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("A:프로그램 강제 종료 R:재시행"), std::string::npos) << r.output;
}

TEST_F(ZkeFixture, AReadOnlyWorkFileIsNamedAndKeptAsItIs) {
    const fs::path zke = place_program(kit);
    auto work = slurp(kit / "LMAP.ORG");
    // One byte differs from the master, so a work file made anew from LMAP.ORG would be noticed in
    // the comparison at the end.
    work[5] ^= 0xFF;
    spit(kit / "LMAP.$$$", work);
    // On POSIX systems deleting a file depends on the rights of its directory, which stays
    // writable here, so the refusal has to come from the program's own look at the file. The read
    // right stays for the comparison below.
    fs::permissions(kit / "LMAP.$$$", fs::perms::owner_read);
    // Retry while it is still read-only, then abort: exit code 1.
    const RunResult r = run(zke, kit, "key r\nkey a\n");
    fs::permissions(kit / "LMAP.$$$", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("LMAP.$$$ is read-only: it cannot be deleted"), std::string::npos) << r.output;
    // The Korean text says that the file cannot be deleted.
    EXPECT_NE(r.output.find("파일을 지울 수 없습니다. -LMAP.$$$"), std::string::npos) << r.output;
    EXPECT_EQ(slurp(kit / "LMAP.$$$"), work);
    EXPECT_FALSE(fs::exists(kit / "LMAP.!$$"));
    EXPECT_FALSE(fs::exists(kit / "LMAP.~$$"));
}

TEST_F(ZkeFixture, ResumeKeepsTheWorkFiles) {
    const fs::path zke = place_program(kit);
    // A work copy that differs from the master, and a work party file with a changed level.
    auto work = slurp(kit / "LMAP.ORG");
    // Record 13 counting from 0, which is level 14; the changed mark set below has the same index.
    work[level_record_offset(13) + 5] ^= 0xFF;
    spit(kit / "LMAP.$$$", work);
    auto user = slurp(kit / "USER.ORG");
    // Brings the copy of the master to the length of a work file; bytes that are added are zero.
    user.resize(UserFile::WORK_SIZE, 0);
    user[UserFile::CHANGED + 13] = 1;
    spit(kit / "USER.$$$", user);
    const RunResult r = run(zke, kit, "quit\n", "", "-$");
    EXPECT_EQ(r.code, 0) << r.output;
    // A start without -$ makes this file anew from the master, as the first test shows; here the
    // flipped byte must still be in it.
    EXPECT_EQ(slurp(kit / "LMAP.$$$"), work);
}

}  // namespace
