// PICHELP as a user starts it on the starter kit: the help page (the Shift keys redraw its blank
// key bar), any key ends it with code 0, and a missing or damaged settings or palette file ends
// it with its message and code 1 before the graphics screen comes up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/tools";

class PicHelp : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (!HasFatalFailure()) install("pichelp");
    }
};

TEST_F(PicHelp, ShowsThePageAndEndsOnAKey) {
    const std::string script = shot("page") + "down LShift\n" + shot("shift") + "up RShift\nup LShift\n" +
                               "down RShift\n" + shot("rshift") + "up RShift\nkey Space\n";
    ASSERT_EQ(run("pichelp", script), 0) << output();
    for (const char* s : {"page", "shift", "rshift"})
        testsupport::expect_screen(shot_path(s), kScreens / "pichelp.png");
}

TEST_F(PicHelp, AnyKeyEndsIt) {
    for (const char* key : {"Esc", "F1", "Enter", "Q"}) {
        EXPECT_EQ(run("pichelp", std::string("key ") + key + "\n"), 0) << key << ": " << output();
    }
}

struct Missing {
    const char* name;
    const char* file;
    const char* contents;  // null: removed
    const char* message;
};

class PicHelpStart : public PicHelp, public ::testing::WithParamInterface<Missing> {};

TEST_P(PicHelpStart, EndsWithTheMessageAndCodeOne) {
    const Missing& m = GetParam();
    if (m.contents)
        testsupport::spit(kit / m.file, std::string(m.contents));
    else
        fs::remove(kit / m.file);
    EXPECT_EQ(run("pichelp", "key Esc\n"), 1) << output();
    EXPECT_NE(output().find(m.message), std::string::npos) << output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicHelpStart,
    ::testing::Values(Missing{"NoSettings", "ZK.ENV", nullptr, "\aFile Not Found : ZK.ENV"},
                      Missing{"ShortSettings", "ZK.ENV", "abc", "ZK.ENV holds 3 bytes"},
                      Missing{"NoPalette", "PALET.DAT", nullptr, "\aFile Not Found : PALET.DAT"},
                      Missing{"DamagedPalette", "PALET.DAT", "1 2 x", "PALET.DAT: entry 1 is not a number"},
                      Missing{"NoFont", "eng.fnt", nullptr, "eng.fnt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
