// scripts/start.sh, what `bash scripts/run.sh` does once the build is done: it installs the
// built kit into a kit of the user's own and starts zke there, in a window, headless, or not at
// all with a word on how to get either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::built_starter_kit;

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    return names;
}

class StartScript : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::make_temp_dir("ss");
        ASSERT_FALSE(root_.empty()) << "no temporary directory";
        ASSERT_TRUE(fs::exists(built_starter_kit() / ".stamp")) << "the starter kit is not built";
        kit_ = root_ / "MYKIT";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }

    // The script run from the scratch directory on the build, as run.sh runs it, with none of
    // this process's display and kit settings but `settings`; what it printed in `output`.
    testsupport::ShellRun start(std::initializer_list<const char*> settings = {}, const std::string& args = "") {
        std::string cmd = "cd '" + root_.string() + "' && env";
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KIT_HEADLESS", "KIT_WINDOW",
                                 "KIT_SCRIPT", "KIT_MACHINE_FD", "KIT_DRIVE_C", "ZORVIKDIR"})
            cmd += std::string(" -u ") + name;
        for (const char* s : settings) cmd += std::string(" '") + s + "'";
        cmd += " bash '" KIT_SOURCE_DIR "/scripts/start.sh' '" KIT_BUILD_DIR "' '" +
               kit_.string() + "' " + args + " 2>&1";
        return testsupport::run_shell(cmd);
    }

    fs::path root_, kit_;
};

TEST_F(StartScript, InstallingLeavesTheStarterKitAsTheKitCopyingFixtureNeedsIt) {
    const std::set<std::string> built = names_in(built_starter_kit());
    testsupport::ShellRun r = start();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("is a fresh copy of the starter kit"), std::string::npos) << r.output;
    r = start();  // any number of times
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("fresh copy"), std::string::npos) << r.output;
    // Every program of the kit under its DOS name, the name the programs start each other by
    // and a DOS directory search lists; no build name beside it.
    std::set<std::string> programs;
    {
        std::istringstream list(testsupport::slurp_text(fs::path(KIT_BIN_DIR) / "kit-programs"));
        for (std::string line; std::getline(list, line);) {
            std::istringstream fields(line);
            std::string p;
            if (fields >> p) programs.insert(p);
        }
    }
    for (const char* needed : {"zke", "talectl", "zk", "taleview"}) EXPECT_EQ(programs.count(needed), 1u) << needed;
    // The demo viewer in DEMO\, where the script editor starts it and a game disk carries it.
    EXPECT_EQ(testsupport::kit_program_dir("taleview"), "DEMO");
    for (const std::string& prog : programs) {
        const fs::path dir = kit_ / testsupport::kit_program_dir(prog.c_str());
        EXPECT_TRUE(fs::equivalent(dir / testsupport::dos_program_name(prog.c_str()),
                                   fs::path(KIT_BIN_DIR) / prog))
            << prog;
        EXPECT_FALSE(fs::exists(dir / prog)) << prog;
    }
    EXPECT_EQ(names_in(built_starter_kit()), built);

    // The fixture of the tests that run zke, once on the starter kit and once on the installed
    // kit, which holds the programs already.
    for (const fs::path& from : {built_starter_kit(), kit_}) {
        SCOPED_TRACE(from);
        const fs::path copy = root_ / "COPY";
        fs::remove_all(copy);
        ASSERT_TRUE(testsupport::copy_starter_kit(copy, from));
        EXPECT_FALSE(fs::exists(copy / "LMAP.$$$"));
        fs::path placed;
        EXPECT_NO_THROW(placed = testsupport::place_program(copy, "zke"));
        EXPECT_TRUE(fs::equivalent(placed, fs::path(KIT_BIN_DIR) / "zke"));
    }

    // A starter kit newer than the copy replaces it, the copy kept aside.
    testsupport::spit(kit_ / "MINE.TXT", std::string("the user's"));
    ASSERT_EQ(std::system(("touch -d 2000-01-01 '" + (kit_ / ".stamp").string() + "'").c_str()), 0);
    r = start();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the build wrote a new starter kit"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(kit_ / "MINE.TXT"));
    EXPECT_EQ(testsupport::slurp_text(root_ / "MYKIT.old" / "MINE.TXT"), "the user's");
    EXPECT_TRUE(fs::equivalent(kit_ / "ZKE.EXE", fs::path(KIT_BIN_DIR) / "zke"));
}

TEST_F(StartScript, EachWayToStartSaysWhatItDoes) {
    testsupport::spit(root_ / "script.txt", std::string("screenshot start.png\nquit\n"));
    const struct Case {
        const char* what;
        std::initializer_list<const char*> settings;
        int code;
        std::initializer_list<const char*> said;
        bool started;
    } cases[] = {
        {"no display", {}, 0,
         {"there is no display", "was not started", "xvfb-run", "KIT_SCRIPT=FILE",
          "KIT_HEADLESS=1"},
         false},
        {"a display that is not there", {"DISPLAY=:9876"}, 1, {"cannot open a window"}, false},
        {"a script", {"KIT_SCRIPT=script.txt"}, 0, {"headless", "with the script"}, true},
        {"headless without a script", {"KIT_HEADLESS=1", "KIT_MAX_SECONDS=2"}, 124,
         {"without a script", "KIT_MAX_SECONDS"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kit_ / "LMAP.$$$");
        const testsupport::ShellRun r = start(c.settings);
        EXPECT_EQ(r.code, c.code) << r.output;
        for (const char* text : c.said) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        // zke makes its work map as it starts.
        EXPECT_EQ(fs::exists(kit_ / "LMAP.$$$"), c.started) << r.output;
    }
    // The script's screenshot is named from the kit.
    EXPECT_TRUE(fs::exists(kit_ / "start.png"));
}

TEST_F(StartScript, TheFirstArgumentNamesTheProgram) {
    // The game program's stand-in, headless: the starter kit holds no new game's USER.DAT.
    testsupport::spit(root_ / "script.txt", std::string("screenshot zk.png\nkey Enter\n"));
    testsupport::ShellRun r = start({"KIT_SCRIPT=script.txt"}, "zk");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("zk runs headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("USER.DAT cannot be read"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(kit_ / "zk.png"));
    EXPECT_FALSE(fs::exists(kit_ / "LMAP.$$$"));  // zke did not run
    // A first argument that names no program goes to zke.
    r = start({}, "-m");
    EXPECT_NE(r.output.find("so zke was not started"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bash scripts/run.sh -m\n"), std::string::npos) << r.output;
    // The ways to start it that it names keep the program's arguments.
    r = start({}, "taleview 'DEMO\\DEMO_01.DAT'");
    EXPECT_NE(r.output.find("xvfb-run -s '-screen 0 1280x1024x24' bash scripts/run.sh taleview DEMO\\\\DEMO_01.DAT\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("KIT_SCRIPT=FILE bash scripts/run.sh taleview DEMO\\\\DEMO_01.DAT,"), std::string::npos)
        << r.output;
}

}  // namespace
