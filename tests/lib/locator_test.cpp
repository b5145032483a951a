// The data-file locator: paths with and without the installation directory, names it does not
// know, and floppy mode, where a disk prompt repeats until the file's disk is in its drive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/locator.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// What the locator asked for, and the disk the "user" puts in at each prompt.
std::vector<std::string> g_messages;
struct DiskChange {
    int drive;
    std::string host_dir;
};
std::vector<DiskChange> g_disks;

}  // namespace

// The host's message routine: the user reads the prompt, changes the disk and presses a key.
void ERRMESS(const char* guide, int attr, const char* error) {
    EXPECT_STREQ(guide, "");
    EXPECT_EQ(attr, 0x203);
    g_messages.push_back(error);
    ASSERT_LT(g_messages.size(), 10u) << "the prompt does not end";
    if (!g_disks.empty()) {
        pc::dos_set_drive(g_disks.front().drive, g_disks.front().host_dir.c_str());
        g_disks.erase(g_disks.begin());
    }
}

namespace {

class Locator : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        g_disks.clear();
        DISKMODE = 0;
        DRIVE1 = 2;
        DRIVE2 = 3;
        unsetenv("ZORVIKDIR");
    }
    void TearDown() override {
        unsetenv("ZORVIKDIR");
        DISKMODE = 0;
        LOCATOR_RULES = {};
        pc::dos_set_drive(0, nullptr);
        pc::dos_set_drive(1, nullptr);
        for (const std::string& d : dirs_) fs::remove_all(d);
    }
    // A disk: a scratch directory holding the named files.
    std::string disk(std::initializer_list<const char*> files) {
        std::string d = testsupport::make_temp_dir("dk");
        EXPECT_FALSE(d.empty());
        for (const char* f : files) testsupport::spit(d + "/" + f, std::string("x"));
        dirs_.push_back(d);
        return d;
    }
    std::vector<std::string> dirs_;
};

struct PathCase {
    const char* name;
    const char* without;  // ZORVIKDIR unset
    const char* with;     // ZORVIKDIR=C:\KIT
};

TEST_F(Locator, PathsWithAndWithoutTheInstallationDirectory) {
    const PathCase cases[] = {
        {"PALET.DAT", "PALET.DAT", "C:\\KIT\\PALET.DAT"},
        {"palet.dat", "PALET.DAT", "C:\\KIT\\PALET.DAT"},
        {"ZK.ENV", "ZK.ENV", "ZK.ENV"},
        {"COMMON.DAT", "COMMON.DAT", "C:\\KIT\\COMMON.DAT"},
        {"LMAP.$$$", "LMAP.$$$", "LMAP.$$$"},
        {"PIXPAINT.EXE", "PIXPAINT.EXE", "PIXPAINT.EXE"},
        {"TALEVIEW.EXE", "TALEVIEW.EXE", "C:\\KIT\\TALEVIEW.EXE"},
        {"song.mml", "BGM\\SONG.MML", "C:\\KIT\\BGM\\SONG.MML"},
        {"X:\\ANY\\SONG.MML", "BGM\\SONG.MML", "C:\\KIT\\BGM\\SONG.MML"},
        {"dat\\yz.scp", "DAT\\YZ.SCP", "C:\\KIT\\DAT\\YZ.SCP"},
        {"DEMO\\DEMO_01.B1", "DEMO\\DEMO_01.B1", "C:\\KIT\\DEMO\\DEMO_01.B1"},
    };
    for (const char* root : {static_cast<const char*>(nullptr), "C:\\KIT"}) {
        if (root) setenv("ZORVIKDIR", root, 1);
        for (const PathCase& c : cases) {
            char name[64];
            std::snprintf(name, sizeof name, "%s", c.name);
            EXPECT_STREQ(FLFN(name), root ? c.with : c.without) << c.name;
        }
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(Locator, TheCallersNameIsUpperCasedInPlace) {
    char name[] = "dat\\Yz.scp";
    FLFN(name);
    EXPECT_STREQ(name, "DAT\\YZ.SCP");
    EXPECT_STREQ(FILENAME, "YZ");
    EXPECT_STREQ(EXTNAME, ".SCP");
}

TEST_F(Locator, ANameNotInTheTableIsToldAndComesBackAsItIs) {
    setenv("ZORVIKDIR", "C:\\KIT", 1);
    EXPECT_STREQ(FLFN("foo.dat"), "FOO.DAT");
    EXPECT_EQ(g_messages, std::vector<std::string>{"filename error! FOO.DAT"});
}

TEST_F(Locator, APathTooLongNamesNoFile) {
    setenv("ZORVIKDIR", ("C:\\" + std::string(200, 'D')).c_str(), 1);
    EXPECT_STREQ(FLFN("COMMON.DAT"), "");
    EXPECT_STREQ(FLFN(std::string(300, 'A').c_str()), "");
}

// Floppy mode with the program on A: the file's disk is asked for until it is in; the path is
// the table's name or the DAT/DEMO path on the second drive, never under ZORVIKDIR.
TEST_F(Locator, FloppyModeAsksForTheDiskUntilItIsIn) {
    setenv("ZORVIKDIR", "C:\\KIT", 1);
    DISKMODE = 1;
    DRIVE1 = 0;
    DRIVE2 = 1;
    pc::dos_set_drive(0, disk({"COMMON.DAT"}).c_str());  // disk 2 is in A:
    const std::string disk4 = disk({"S02.DAT"});
    g_disks = {{0, disk({"ZK.ENV"})}, {0, disk4}};  // the wrong disk first
    EXPECT_STREQ(FLFN("S02.DAT"), "S02.DAT");
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_NE(g_messages[0].find("Drive A"), std::string::npos) << g_messages[0];
    EXPECT_NE(g_messages[0].find("[4]"), std::string::npos) << g_messages[0];
    EXPECT_EQ(g_messages[0], g_messages[1]);

    g_messages.clear();
    g_disks = {{1, disk({"LMAP.$$$"})}};  // B: was empty
    EXPECT_STREQ(FLFN("yz.scp"), "B:DAT\\YZ.SCP");
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("Drive B"), std::string::npos) << g_messages[0];
    EXPECT_NE(g_messages[0].find("[6]"), std::string::npos) << g_messages[0];

    g_messages.clear();
    EXPECT_STREQ(FLFN("S02.DAT"), "S02.DAT");  // already in: no prompt
    EXPECT_STREQ(FLFN("DEMO\\DEMO_00.B1"), "B:DEMO\\DEMO_00.B1");
    EXPECT_TRUE(g_messages.empty());
}

// Before the graphics screen has its fonts the prompt is written for the text screen.
TEST_F(Locator, TheDiskPromptIsKoreanOnTheGraphicsScreenAndEnglishBefore) {
    DISKMODE = 1;
    DRIVE1 = 0;
    g_disks = {{0, disk({"PALET.DAT"})}};
    FLFN("PALET.DAT");
    uint8_t font[1] = {};
    HANGUL = font;
    pc::dos_set_drive(0, nullptr);
    g_disks = {{0, disk({"PALET.DAT"})}};
    FLFN("PALET.DAT");
    HANGUL = nullptr;
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], "Drive A: insert disk [1].");
    EXPECT_EQ(g_messages[1], JOHAB("Drive A 에 [1] 번 디스크를 넣어 주십시오."));
}

// The party selection's rules: a name without a row passes quietly, the disk prompt names the
// file it waits for, and a file of disk 6 is opened on the second drive.
TEST_F(Locator, ThePartySelectionsRules) {
    LOCATOR_RULES = {false, true, true};
    EXPECT_STREQ(FLFN("zk.exe"), "ZK.EXE");
    EXPECT_TRUE(g_messages.empty());
    DISKMODE = 1;
    DRIVE1 = 0;
    DRIVE2 = 1;
    g_disks = {{1, disk({"USER.$$$"})}};
    EXPECT_STREQ(FLFN("USER.$$$"), "B:USER.$$$");
    g_disks = {{0, disk({"USER.ORG"})}};
    EXPECT_STREQ(FLFN("USER.ORG"), "USER.ORG");
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], "Drive B: insert disk [6]. (USER.$$$)");
    EXPECT_EQ(g_messages[1], "Drive A: insert disk [5]. (USER.ORG)");
}

}  // namespace
