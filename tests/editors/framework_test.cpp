// The editor framework as a user meets it: fwdemo, a small editor built on it, runs headless on
// a copy of the starter kit. Its screens (key bar and Shift row, menu, yes/no box, field, file
// chooser and new-file box, error and critical-error lines, palette question, disk prompt) are
// held against references; the start-up failures give their messages and exit codes; the
// hand-over to the pixel editor (a stand-in installed as pixpaint) keeps page 1 and settles the
// palette with PALET.DAT; floppy mode asks for the disks that the script puts in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp_text;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors";

class Editor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("fwdemo");
        install("pixstub", "pixpaint");
        fs::create_directories(kit / "PICS" / "OLD");
        for (const char* f : {"TITLE.ARV", "DOOR.B1", "DOOR.R1", "README"}) spit(kit / "PICS" / f, std::string("x"));
    }
    std::string results() const { return slurp_text(kit / "RESULT.TXT"); }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
};

TEST_F(Editor, ScreensOfTheFramework) {
    const std::string disk = (root / "DISK").string();
    fs::create_directories(disk);
    const std::string script =
        shot("main") + "down LShift\n" + shot("shift_row") + "up LShift\n" +
        "key M\n" + shot("menu") + "key Up\n" + shot("menu_wrapped") + "key Esc\n" +
        "key Y\n" + shot("yesno") + "key Esc\n" +
        "key F End\ntext \"rmf\"\n" + shot("field") + "key Enter\n" +
        "key L\n" + shot("chooser") + "key Enter\n" + shot("newfile") + "key Esc Esc\n" +
        "key E\n" + shot("error") + "key Enter\n" +
        "key C\n" + shot("critical") + "key A\ndrive A " + disk + "\nkey R\n" +
        "key Esc\n";
    ASSERT_EQ(run("fwdemo", script), 0) << output();
    EXPECT_EQ(results(), "menu -1\r\nyesno -1\r\n" + std::string("field ") + JOHAB("마법사글") +
                             "\r\nchose - in C:\\KIT\r\nerror\r\ncrit 0\r\nend loads 1\r\n");
    for (const char* s : {"main", "shift_row", "menu", "menu_wrapped", "yesno", "field", "chooser", "newfile",
                          "error", "critical"})
        expect_shot(s);
}

// A run that changes no colour asks nothing; page 1 and the catalogue come back either way.
TEST_F(Editor, HandOverToThePixelEditor) {
    const std::string palet = slurp_text(kit / "PALET.DAT");
    ASSERT_EQ(run("fwdemo", "key P\n" + shot("after_pixpaint") + "key Esc\n"), 0) << output();
    EXPECT_EQ(results(), "pixpaint 1 loads 2 page1 kept\r\nend loads 2\r\n");
    const std::string child = slurp_text(kit / "CHILD.TXT");
    EXPECT_NE(child.find("args 484 33 24 12\r\n"), std::string::npos) << child;
    EXPECT_NE(child.find("pagesave yes"), std::string::npos) << child;
    // The mailbox held the active set (ZK.ENV's pmode) of PALET.DAT.
    std::string want = "palette";
    const int pmode = testsupport::slurp(kit / "ZK.ENV").at(5);
    PaletteTable table;
    std::string error;
    ASSERT_TRUE(table.decode(palet.data(), palet.size(), error)) << error;
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) want += " " + std::to_string(table.rgb[16 * pmode + c][k]);
    EXPECT_NE(child.find(want + "\r\n"), std::string::npos) << child;
    EXPECT_EQ(slurp_text(kit / "PALET.DAT"), palet);
    EXPECT_EQ(testsupport::slurp(kit / "PAGESAVE").size(), 63680u);
    expect_shot("after_pixpaint");
}

struct PaletteAnswer {
    const char* name;
    const char* key;
    bool adopted;
};

class PaletteCheck : public Editor, public ::testing::WithParamInterface<PaletteAnswer> {};

// A colour changed in the pixel editor: Y adopts it into the active set and rewrites all 48
// lines (the other sets unchanged); N and Esc keep PALET.DAT and put the old colours back.
TEST_P(PaletteCheck, AdoptsOrRefusesTheNewColours) {
    spit(kit / "RECOLOUR", std::string());
    const std::string palet = slurp_text(kit / "PALET.DAT");
    const std::string script = "key P\n" + shot("palette_question") + std::string("key ") + GetParam().key +
                               "\n" + shot("palette_answered") + "key Esc\n";
    ASSERT_EQ(run("fwdemo", script), 0) << output();
    expect_shot("palette_question");
    PaletteTable before, after;
    std::string error;
    ASSERT_TRUE(before.decode(palet.data(), palet.size(), error)) << error;
    const std::string now = slurp_text(kit / "PALET.DAT");
    ASSERT_TRUE(after.decode(now.data(), now.size(), error)) << error;
    const int pmode = testsupport::slurp(kit / "ZK.ENV").at(5);
    if (GetParam().adopted) {
        PaletteTable want = before;
        want.rgb[16 * pmode + 1][0] = 15;
        want.rgb[16 * pmode + 1][1] = 0;
        want.rgb[16 * pmode + 1][2] = 0;
        EXPECT_EQ(now, want.encode());  // "%3d%3d%3d" lines, CR LF
        EXPECT_NE(now.find(" 15  0  0\r\n"), std::string::npos);
    } else {
        EXPECT_EQ(now, palet);
    }
    testsupport::expect_screen(shot_path("palette_answered"),
                               kScreens / (std::string("palette_") + (GetParam().adopted ? "adopted" : "kept") + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Answers, PaletteCheck,
                         ::testing::Values(PaletteAnswer{"Yes", "Y", true}, PaletteAnswer{"No", "N", false},
                                           PaletteAnswer{"Esc", "Esc", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editor, APixelEditorThatCannotStartGivesNoPicture) {
    fs::remove(kit / "pixpaint");
    ASSERT_EQ(run("fwdemo", "key P\n" + shot("no_pixpaint") + "key Enter\nkey Esc\n"), 0) << output();
    EXPECT_EQ(results(), "pixpaint 0 loads 2 page1 kept\r\nend loads 2\r\n");
    expect_shot("no_pixpaint");
}

struct StartFailure {
    const char* name;
    const char* file;
    const char* contents;  // null: the file is removed; "@..." replaces its first 3 bytes
    const char* message;
};

class StartUp : public Editor, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartUp, EndsWithTheMessageAndCodeOne) {
    const StartFailure& c = GetParam();
    if (c.contents && c.contents[0] == '@') {  // the file with its first value replaced
        std::string text = slurp_text(kit / c.file);
        text.replace(0, 3, c.contents + 1);
        spit(kit / c.file, text);
    } else if (c.contents) {
        spit(kit / c.file, std::string(c.contents));
    } else {
        fs::remove(kit / c.file);
    }
    EXPECT_EQ(run("fwdemo", "key Esc\n"), 1) << output();
    EXPECT_NE(output().find(c.message), std::string::npos) << output();
    EXPECT_FALSE(fs::exists(kit / "RESULT.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUp,
    ::testing::Values(
        StartFailure{"NoSettings", "ZK.ENV", nullptr, "\aFile Not Found : ZK.ENV"},
        StartFailure{"ShortSettings", "ZK.ENV", "0123456789", "ZK.ENV holds 10 bytes, not 24"},
        StartFailure{"NoPalette", "PALET.DAT", nullptr, "\aFile Not Found : PALET.DAT"},
        StartFailure{"ShortPalette", "PALET.DAT", "  1  2  3\r\n", "PALET.DAT: entry 2 is missing"},
        StartFailure{"PaletteOutOfRange", "PALET.DAT", "@ 99", "entry 1 holds 99, outside 0..15"},
        StartFailure{"ShortCommonData", "COMMON.DAT", "short", "COMMON.DAT is too short"},
        StartFailure{"NoFont", "han.fnt", nullptr, "File Not Found : han.fnt"},
        StartFailure{"ShortFont", "eng.fnt", "0123456789", "eng.fnt holds 10 bytes, not 4096"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without COMMON.DAT beside it the editor is in floppy mode: it asks for disk 2 on the text
// screen and goes on asking (the script runs out: exit code 125).
TEST_F(Editor, WithoutTheDataFilesItAsksForTheDisk) {
    fs::remove(kit / "COMMON.DAT");
    EXPECT_EQ(run("fwdemo", "key Enter\nkey Enter\n"), 125) << output();
    const std::string out = output();
    const size_t first = out.find("Drive C: insert disk [2].");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("Drive C: insert disk [2].", first + 1), std::string::npos) << out;
}

// Floppy mode on drive A, disks put in and taken out by the script: disk 2 asked for before
// the screen is up (text screen) and again for a write (guide line, in Korean) after the drive
// was found empty (the critical error, Retry only), disk 1 for the settings and at the end.
TEST_F(Editor, FloppyModeWithDisksChangedByTheScript) {
    const fs::path disk1 = root / "DISK1", disk2 = root / "DISK2";
    fs::create_directories(disk1);
    fs::create_directories(disk2);
    for (const char* f : {"ZK.ENV", "PALET.DAT", "han.fnt", "eng.fnt"}) fs::copy_file(kit / f, disk1 / f);
    fs::copy_file(kit / "COMMON.DAT", disk2 / "COMMON.DAT");
    install("fwdemo", nullptr, disk1);
    const std::string common = slurp_text(disk2 / "COMMON.DAT");
    const std::string script = "drive A " + disk2.string() + "\nkey Enter\n" +  // disk 2 for the catalogue
                               "drive A " + disk1.string() + "\nkey Enter\n" +  // disk 1 for ZK.ENV
                               "drive A none\nkey W\n" + shot("floppy_not_ready") +  // no disk at all
                               "drive A " + disk1.string() + "\nkey R\n" + shot("disk_prompt") +
                               "drive A " + disk2.string() + "\nkey Enter\n" +
                               "drive A " + disk1.string() + "\nkey Esc\n";
    EXPECT_EQ(run("fwdemo", script, {"KIT_DRIVE_A=" + disk1.string()}, 60, disk1), 0) << output();
    const std::string out = output();
    EXPECT_NE(out.find("Drive A: insert disk [2]."), std::string::npos) << out;
    EXPECT_NE(out.find("Drive A: insert disk [1]."), std::string::npos) << out;
    EXPECT_EQ(slurp_text(disk2 / "RESULT.TXT"), "write 1\r\n");
    EXPECT_EQ(slurp_text(disk1 / "RESULT.TXT"), "end loads 1\r\n");
    EXPECT_EQ(slurp_text(disk2 / "COMMON.DAT"), common);
    expect_shot("floppy_not_ready");
    expect_shot("disk_prompt");
}

TEST_F(Editor, DosCommandRunsThroughTheShellAndTheEditorComesBack) {
    const std::string script = "key X\nkey S-Space\ntext \"echo hi > out.txt\"\n" + shot("dos_prompt") +
                               "key Enter\nkey Enter\n" + shot("after_dos") + "key Esc\n";
    ASSERT_EQ(run("fwdemo", script), 0) << output();
    EXPECT_EQ(slurp_text(kit / "out.txt"), "hi\n");  // the host shell names it as typed
    EXPECT_NE(output().find("Press Any Key to Return."), std::string::npos);
    EXPECT_EQ(results(), "dos\r\nend loads 2\r\n");
    expect_shot("dos_prompt");
    expect_shot("after_dos");
}

}  // namespace
