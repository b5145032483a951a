// The file chooser: its listing and order, the column layout, the drives, the new-file entry,
// the table's limit, and the drive and directory it puts back after a choice, Esc and a
// critical error. Drive D: is a scratch directory; keys are typed as a user types them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/filer.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/screen.h"
#include "tests/support/typing.h"

namespace {

namespace fs = std::filesystem;

Filer* g_chooser = nullptr;  // the one the critical-error handler tells
// Reset in SetUp, so a count belongs to one test.
int g_critical_calls = 0;

// The user gives up on the disk, as the editors' handler does after A.
int give_up(int, int, bool) {
    // Called while a DOS call is failing. seterr passes the failure to the chooser, and CE_FAIL
    // makes the DOS call itself return as failed.
    ++g_critical_calls;
    if (g_chooser) g_chooser->seterr(1);
    return pc::CE_FAIL;
}

// Takes the name as a fixed field of 13 characters, so padding counts in comparisons: 8 for the
// name, 4 for the dot and extension, 1 for a trailing blank or backslash.
std::string shown(const DirData& d) { return std::string(d.name, 13); }

using testsupport::shadow_text;

class Chooser : public ::testing::Test {
protected:
    testsupport::TestFonts fonts_;
    void SetUp() override {
        testsupport::graphics_mode();
        // Zeros, not blanks, so that a test can tell a window never drawn from one filled with
        // spaces.
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        _X_WINDOW(1, 1, 80, 25);
        root_ = testsupport::make_temp_dir("fc");
        ASSERT_FALSE(root_.empty());
        for (const char* f : {"B.DAT", "A.DAT", "C.TXT", "SUB/X.DAT", "SUB/DEEP/Y.DAT"}) {
            // For a name without a directory the parent is root_ itself, which exists already;
            // create_directories accepts that.
            fs::create_directories(fs::path(root_ + "/" + f).parent_path());
            testsupport::spit(root_ + "/" + f, std::string("data"));
        }
        fs::create_directory(root_ + "/EMPTY.DIR");
        old_disk_ = pc::dos_getdisk();
        // Drive numbers count from A: as 0, so 3 is D:.
        pc::dos_set_drive(3, root_.c_str());
        pc::dos_setdisk(3);
        pc::dos_chdir("D:\\SUB");
        g_chooser = &chooser_;
        g_critical_calls = 0;
        pc::dos_set_critical_handler(give_up);
        HANKBDSTATE = 1;
    }
    void TearDown() override {
        // The handler and the pointer to chooser_ go first, so no later disk call here can reach
        // the chooser. The old drive is selected before D: is unmapped, and the tree is deleted
        // last. Drive 0 is reset as well because some tests remap it.
        pc::dos_set_critical_handler(nullptr);
        g_chooser = nullptr;
        pc::dos_setdisk(old_disk_);
        pc::dos_set_drive(3, nullptr);
        pc::dos_set_drive(0, nullptr);
        fs::remove_all(root_);
        HANKBDSTATE = 0;
    }
    std::vector<std::string> names() {
        std::vector<std::string> v;
        for (int i = 0; i < chooser_.entries(); ++i) v.push_back(shown(chooser_.entry(i)));
        return v;
    }
    // Gives an empty string when the current directory cannot be read, which then fails the
    // comparison in the caller.
    std::string where() {
        char buf[80];
        return pc::dos_getcwd(buf, sizeof buf) ? buf : "";
    }
    // The chooser in a 40 x 16 window at (10, 3) on D:\ with *.DAT; its result or "-".
    std::string choose(const std::vector<std::string>& keys, const char* dir = "D:\\") {
        // The keys are queued before select runs, since it does not return until it has a result.
        // Nothing pending afterwards shows that the chooser took all of them and did not end
        // early. A null result becomes "-", so that it can be compared as a string.
        typist_.type(keys);
        char out[80];
        const char* r = chooser_.select(10, 3, 40, 16, dir, "*.DAT", "Title", out);
        EXPECT_EQ(typist_.pending(), 0u);
        return r ? r : "-";
    }
    Filer chooser_{1024};
    testsupport::Typist typist_;
    std::string root_;
    // The initial 2 matters only if SetUp stops at its assertion: TearDown still runs then and
    // selects this drive.
    int old_disk_ = 2;
};

// new file, the drives but the current one, directories in the search's order, then the files
// of the pattern, unsorted as the search gives them.
TEST_F(Chooser, ListsTheNewEntryDrivesDirectoriesAndFiles) {
    // The root has no dot entries, which keeps the list down to the eight names below. C.TXT is
    // left out by the pattern and D: because it is the current drive.
    pc::dos_chdir("D:\\");
    chooser_.search("*.DAT", 0x3F);
    EXPECT_EQ(names(), (std::vector<std::string>{
                           JOHAB("신규         "), "Drive A      ", "Drive B      ", "Drive C      ",
                           "EMPTY   .DIR\\", "SUB\\         ", "A       .DAT ", "B       .DAT "}));
    EXPECT_EQ(chooser_.entry(0).df, DF_NEWFILE);
    EXPECT_EQ(chooser_.entry(1).df, DF_DRIVE);
    // Entry 5 is SUB and entry 6 is A.DAT, whose size is the four bytes of "data" that SetUp
    // wrote.
    EXPECT_EQ(chooser_.entry(5).attr & pc::FA_DIREC, pc::FA_DIREC);
    EXPECT_EQ(chooser_.entry(6).size, 4u);
}

TEST_F(Chooser, DotEntriesOnlyInASubdirectoryAndDotOnlyWhenAsked) {
    // In these calls the first argument lets the "." entry in, and the third picks how directories
    // appear: 1 with a trailing backslash, 0 without one, 2 not at all.
    chooser_.setmode(0, 0, 1, 1, 0);
    chooser_.search("D:\\SUB\\*.DAT", 0x3F);
    EXPECT_EQ(names(), (std::vector<std::string>{"..\\          ", "DEEP\\        ", "X       .DAT "}));
    chooser_.setmode(1, 0, 0, 1, 0);
    chooser_.search("D:\\SUB\\*.DAT", 0x3F);
    EXPECT_EQ(names(), (std::vector<std::string>{".            ", "..           ", "DEEP         ",
                                                  "X       .DAT "}));
    // Hiding directories wins over asking for ".": both dot entries go too, although the first
    // argument is still 1.
    chooser_.setmode(1, 0, 2, 1, 0);  // no directories at all
    chooser_.search("D:\\SUB\\*.DAT", 0x3F);
    EXPECT_EQ(names(), (std::vector<std::string>{"X       .DAT "}));
}

// With 1030 files the table overflows by at least six. The search then returns the number it holds
// and does not fail.
TEST_F(Chooser, TheTableStopsFillingAtItsSize) {
    fs::create_directory(root_ + "/MANY");
    for (int i = 0; i < 1030; ++i) testsupport::spit(root_ + "/MANY/F" + std::to_string(i) + ".DAT", std::string());
    EXPECT_EQ(chooser_.search("D:\\MANY\\*.DAT", 0x3F), 1024);
    EXPECT_EQ(chooser_.capacity(), 1024);
    // A request for 10 entries still yields a table of 32, so capacity() may be larger than what
    // the constructor was given.
    Filer small(10);
    EXPECT_EQ(small.capacity(), 32);
    EXPECT_EQ(small.search("D:\\MANY\\*.DAT", 0x3F), 32);
    fs::remove_all(root_ + "/MANY");
}

// The expected numbers fit two cells kept for the frame: 40 leaves 38, or two columns of 19; 78
// leaves 76, where five columns of 15 use 75 and the odd cell widens the left margin to 2. A
// window of 8 still gets one column, of 6 cells, though that is narrower than a name.
TEST_F(Chooser, ColumnsShareTheWindow) {
    struct Case { int w, columns, width, margin; };
    for (const Case& c : {Case{40, 2, 19, 1}, Case{78, 5, 15, 2}, Case{16, 1, 14, 1}, Case{8, 1, 6, 1}}) {
        chooser_.setxy(c.w, 10);
        EXPECT_EQ(chooser_.columns(), c.columns) << c.w;
        EXPECT_EQ(chooser_.column_width(), c.width) << c.w;
        EXPECT_EQ(chooser_.left_margin(), c.margin) << c.w;
    }
}

TEST_F(Chooser, EscLeavesTheDriveAndDirectoryAsTheyWere) {
    // The cursor starts on entry 0, so five steps right reach entry 5, SUB.
    EXPECT_EQ(choose({"key Right Right Right Right Right Enter", "key Esc"}), "-");  // into SUB
    EXPECT_EQ(where(), "D:\\SUB");
    EXPECT_EQ(pc::dos_getdisk(), 3);
}

TEST_F(Chooser, DrawsTheFrameTitlePathAndEntries) {
    typist_.type({"key Esc"});
    char out[80];
    chooser_.select(10, 3, 40, 16, "D:\\", "*.DAT", "Title", out);
    EXPECT_EQ(shadow_text(10, 3, 8), " Title  ");
    EXPECT_EQ(shadow_text(10, 4, 20), " PATH = D:\\*.DAT    ");
    // Entry i at window column wxoffset + (i % 2) * 19 + 2, row i / 2 + 3.
    EXPECT_EQ(shadow_text(10 + 2, 5, 13), JOHAB("신규         "));
    EXPECT_EQ(shadow_text(10 + 21, 5, 13), "Drive A      ");
    // Entry 5 worked through: 5 % 2 = 1 puts it at column 10 + 19 + 2 = 31, and 5 / 2 + 3 = 5 is
    // its window row. The window's row 1 is screen row 3, so that is screen row 7.
    EXPECT_EQ(shadow_text(10 + 21, 7, 13), "SUB\\         ");
    EXPECT_EQ(shadow_text(10 + 2, 8, 13), "A       .DAT ");
    EXPECT_EQ(shadow_text(10 + 21, 8, 13), "B       .DAT ");
    EXPECT_EQ(testsupport::shadow_colour(12, 5), 0x80);  // the cursor: colour 8 reversed
    EXPECT_EQ(testsupport::shadow_colour(31, 7), 0x0A);  // a directory in colour 10
    EXPECT_EQ(shadow_text(10, 18, 40), std::string(40, ' '));  // the frame's bottom row
}

// One run of the chooser: the test's name, which must be unique and fit for an identifier, the
// lines to type, and the result expected.
struct Pick {
    const char* name;
    std::vector<std::string> keys;
    const char* want;
};

// Built on the Chooser fixture, so each Pick gets a fresh tree and a new chooser with its cursor
// on entry 0.
class Choice : public Chooser, public ::testing::WithParamInterface<Pick> {};

TEST_P(Choice, GivesThePathAndPutsTheDirectoryBack) {
    EXPECT_EQ(choose(GetParam().keys), GetParam().want);
    EXPECT_EQ(where(), "D:\\SUB");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Choice,
    ::testing::Values(
        Pick{"AFile", {"key Down Down Down Enter"}, "D:\\A.DAT"},
        Pick{"AFileInADirectory", {"key Down Down Right Enter", "key Down Down Down Enter"}, "D:\\SUB\\X.DAT"},
        Pick{"UpAgainThroughDotDot", {"key Down Down Right Enter", "key Down Down Enter", "key Down Down Down Enter"},
             "D:\\A.DAT"},
        Pick{"LeftWrapsToTheRowAbove", {"key Down Down Down Left Enter", "key Down Down Down Enter"},
             "D:\\SUB\\X.DAT"},
        Pick{"ANewFileTyped", {"key Enter", "text \"n.dat\"", "key Enter"}, "n.dat"},
        Pick{"ANewFileBesideTheOfferedPath", {"key Enter", "key End", "text \"N.DAT\"", "key Enter"},
             "D:\\N.DAT"},
        Pick{"TheNewFileBoxLeftWithEsc", {"key Enter", "key Esc", "key Right Right Right Right Right Right Enter"},
             "D:\\A.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// A drive that raises a critical error which the user gives up on: the chooser stays on the
// drive it was on; afterwards the starting drive and directory are back.
TEST_F(Chooser, ADriveThatCannotBeReadKeepsThePreviousOne) {
    pc::dos_set_drive(0, nullptr);  // no disk in A:
    // After the failed change of drive the cursor is back on entry 0: three Downs from there reach
    // A.DAT at 6, whereas from Drive A at 1 they would reach B.DAT.
    EXPECT_EQ(choose({"key Right Enter", "key Down Down Down Enter"}), "D:\\A.DAT");
    EXPECT_GE(g_critical_calls, 1);
    EXPECT_EQ(where(), "D:\\SUB");
}

TEST_F(Chooser, AStartOnADriveThatCannotBeReadGivesNothing) {
    pc::dos_set_drive(0, nullptr);
    // No keys are queued, so the chooser has to give up without waiting for input.
    EXPECT_EQ(choose({}, "A:\\"), "-");
    EXPECT_EQ(g_critical_calls, 1);
    EXPECT_EQ(pc::dos_getdisk(), 3);
    EXPECT_EQ(where(), "D:\\SUB");
}

TEST_F(Chooser, AStartDirectoryThatDoesNotExistGivesNothingWithoutDrawing) {
    EXPECT_EQ(choose({}, "D:\\NOWHERE"), "-");
    EXPECT_EQ(shadow_text(10, 3, 8), std::string(8, '\0'));
    EXPECT_EQ(where(), "D:\\SUB");
}

TEST_F(Chooser, AnotherDriveIsBrowsedAndLeft) {
    const std::string disk = testsupport::make_temp_dir("fa");
    testsupport::spit(disk + "/P.DAT", std::string("x"));
    pc::dos_set_drive(0, disk.c_str());
    // On A: the list is the new-file entry, drives B, C and D, then P.DAT at entry 4, hence two
    // Downs.
    EXPECT_EQ(choose({"key Right Enter", "key Down Down Enter"}), "A:\\P.DAT");
    EXPECT_EQ(pc::dos_getdisk(), 3);
    EXPECT_EQ(where(), "D:\\SUB");
    fs::remove_all(disk);
}

// FULLPATH drops the last component, wildcard or not, and resolves the rest from the current
// directory, D:\SUB. The root keeps its backslash, a directory that does not exist gives null, and
// the current directory is the same afterwards.
TEST_F(Chooser, FullpathOfAPathAndOfTheCurrentDirectory) {
    char out[80];
    EXPECT_STREQ(FULLPATH(out, "D:\\SUB\\DEEP\\*.DAT"), "D:\\SUB\\DEEP");
    EXPECT_STREQ(FULLPATH(out, "DEEP\\x"), "D:\\SUB\\DEEP");
    EXPECT_STREQ(FULLPATH(out, "*.*"), "D:\\SUB");
    EXPECT_STREQ(FULLPATH(out, "..\\*.*"), "D:\\");
    EXPECT_EQ(FULLPATH(out, "D:\\NONE\\*.*"), nullptr);
    EXPECT_EQ(where(), "D:\\SUB");
}

// fncnv removes the padding inside and after the name and the backslash that marks a directory,
// but keeps the dots of "..".
TEST_F(Chooser, DisplayNamesBackToFileNames) {
    char out[16];
    Filer::fncnv(out, "A       .DAT ");
    EXPECT_STREQ(out, "A.DAT");
    Filer::fncnv(out, "SUB\\         ");
    EXPECT_STREQ(out, "SUB");
    Filer::fncnv(out, "..\\          ");
    EXPECT_STREQ(out, "..");
}

TEST(ChooserMemory, WithoutMemoryForTheTableTheProgramEnds) {
    // EXPECT_EXIT runs the constructor in a child process, so its exit with code 1 does not end
    // the whole test run.
    EXPECT_EXIT({ Filer huge(30000); }, ::testing::ExitedWithCode(1), "");
}

}  // namespace
