// The game-disk builder as a user meets it: GAMEDISK.EXE runs headless in a copy of the
// starter kit (drive C: the scratch directory, the kit C:\KIT) with the game's outside
// programs installed beside it. What it copies is held against the builder's file table
// applied to the kit, byte for byte; the path checks, the failures and a floppy target without
// its disk are shown as the user sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/game_disk.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::expected_game_disk;
using testsupport::spit;
using testsupport::tree_difference;
using testsupport::tree_of;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/gamedisk";

std::string keys(std::initializer_list<const char*> names) { return testsupport::script_keys(names); }
// The target path typed over the preset (backslashes doubled for the script) and Enter.
std::string path(const std::string& p) {
    std::string quoted;
    for (char c : p) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "text \"" + quoted + "\"\nkey Enter\n";
}

class GameDisk : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        for (const char* p : {"gamedisk", "zk", "talectl", "itemed"}) install(p, testsupport::dos_program_name(p).c_str());
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        KitProgramRun::TearDown();
    }
    int build(const std::string& script, const std::vector<std::string>& settings = {}) {
        return run("GAMEDISK.EXE", script, settings);
    }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    // The game disk's files: the table applied to the kit.
    testsupport::FileTree game() const { return expected_game_disk(kit); }
};

TEST_F(GameDisk, CopiesTheGameToAHostDirectoryAndToAFloppy) {
    ASSERT_EQ(build(shot("start") + path("C:\\GAME") + shot("create") + keys({"Y"}) + shot("made") + keys({"Enter"})), 0)
        << output();
    for (const char* s : {"start", "create", "made"}) expect_shot(s);
    const testsupport::FileTree want = game();
    EXPECT_EQ(tree_difference(tree_of(root / "GAME"), want), "");
    // The game's programs go, the kit's own stay; a copied program can be started.
    for (const char* name : {"ZK.EXE", "TALECTL.EXE", "COMMON.DAT", "USER.ORG", "BGM\\DUNGEON.MML"})
        EXPECT_EQ(want.count(name), 1u) << name;
    for (const char* name : {"GAMEDISK.EXE", "ITEMED.EXE", "INSTR.NAM"}) EXPECT_EQ(want.count(name), 0u) << name;
    EXPECT_EQ(access((root / "GAME" / "ZK.EXE").c_str(), X_OK), 0);

    // A drive and its colon alone: the root of the disk in drive A, which exists.
    const fs::path floppy = root / "FLOPPY";
    fs::create_directories(floppy);
    ASSERT_EQ(build(path("A:") + shot("root_question") + keys({"Y", "Enter"}), {"KIT_DRIVE_A=" + floppy.string()}), 0)
        << output();
    expect_shot("root_question");
    EXPECT_EQ(tree_difference(tree_of(floppy), want), "");
}

TEST_F(GameDisk, TwoMissingLevelsAreBothMade) {
    ASSERT_EQ(build(path("C:\\NEW\\DISK") + keys({"Y", "Enter"})), 0) << output();
    EXPECT_EQ(tree_difference(tree_of(root / "NEW" / "DISK"), game()), "");
}

// Each wrong path is told on the guide line and asked for again; nothing is made.
TEST_F(GameDisk, WrongPathsAreAskedForAgain) {
    const struct {
        const char* name;
        std::string input;  // typed, with the keys after it up to the message
    } cases[] = {
        {"no_drive", path("GAME")},
        {"bad_drive", path("Q:\\GAME")},
        {"root", path("C:\\")},
        {"bad_name", path("C:\\NEW\\A.B")},
        {"long_name", path("C:\\ABCDEFGHI")},
        {"not_made", path("C:\\NEW") + keys({"N"})},
        {"not_taken", path("C:\\TMP") + keys({"Esc"})},
        {"own_directory", path("C:\\KIT")},
    };
    fs::create_directories(root / "TMP");
    std::string script;
    for (const auto& c : cases) script += c.input + shot(c.name) + keys({"Enter"});
    ASSERT_EQ(build(script + keys({"Esc"})), 0) << output();
    for (const auto& c : cases) expect_shot(c.name);
    EXPECT_FALSE(fs::exists(root / "NEW"));
    EXPECT_FALSE(fs::exists(root / "GAME"));
    EXPECT_TRUE(fs::is_empty(root / "TMP"));
}

// A file that fails is named at the end, its half-written copy removed, and every other row is
// copied; the game is not reported as made.
TEST_F(GameDisk, FailuresNameTheFileAndTheRestIsCopied) {
    const fs::path game_dir = root / "GAME";
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& kit, const fs::path& game);
        std::vector<std::string> missing;  // files of the table that are not on the disk
    };
    const Case cases[] = {
        {"read_only_file",
         [](const fs::path&, const fs::path& g) {
             spit(g / "ZK.ENV", std::string("old"));
             fs::permissions(g / "ZK.ENV", fs::perms::owner_read);
         },
         {"ZK.ENV"}},
        {"disk_full",  // a file that takes no byte, as on a full disk
         [](const fs::path&, const fs::path& g) { fs::create_symlink("/dev/full", g / "COMMON.DAT"); },
         {"COMMON.DAT", "PALET.DAT", "S01.DAT", "S02.DAT"}},
        {"source_unreadable",
         [](const fs::path& k, const fs::path&) { ASSERT_TRUE(testsupport::make_unopenable_file(k / "BAD.DAT")); },
         {"COMMON.DAT", "PALET.DAT", "S01.DAT", "S02.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(game_dir);
        fs::remove(kit / "BAD.DAT");
        fs::create_directories(game_dir);
        c.spoil(kit, game_dir);
        ASSERT_EQ(build(path("C:\\GAME") + keys({"Y"}) + shot(c.name) + keys({"Enter"})), 0) << output();
        expect_shot(c.name);
        testsupport::FileTree want = game(), got = tree_of(game_dir);
        for (const std::string& m : c.missing) want.erase(m);
        if (std::string(c.name) == "read_only_file") {
            EXPECT_EQ(got["ZK.ENV"], std::vector<uint8_t>({'o', 'l', 'd'}));
            got.erase("ZK.ENV");
        }
        EXPECT_EQ(tree_difference(got, want), "");
        EXPECT_FALSE(fs::is_symlink(game_dir / "COMMON.DAT"));  // the partial file removed
    }
    // A directory that cannot be made ends the builder.
    fs::create_directories(root / "RO");
    fs::permissions(root / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(build(path("C:\\RO\\GAME") + keys({"Y"}) + shot("not_made_dir") + keys({"Enter"})), 0) << output();
    expect_shot("not_made_dir");
    EXPECT_FALSE(fs::exists(root / "RO" / "GAME"));
}

// A floppy target without its disk goes through the critical-error handler, which offers
// Abort and Retry here; the disk put in, Retry goes on.
TEST_F(GameDisk, AFloppyWithoutItsDiskIsAskedFor) {
    const fs::path floppy = root / "FLOPPY";
    fs::create_directories(floppy);
    ASSERT_EQ(build(path("A:\\GAME") + shot("no_disk") + "drive A " + floppy.string() + "\n" + keys({"R"}) +
                    keys({"Y", "Enter"})),
              0)
        << output();
    expect_shot("no_disk");
    EXPECT_EQ(tree_difference(tree_of(floppy / "GAME"), game()), "");
}

// A kit whose files cannot serve ends the builder before its screen, with the file's name.
TEST_F(GameDisk, StartUpFailuresEndWithTheMessage) {
    const std::vector<uint8_t> common = testsupport::slurp(kit / "COMMON.DAT");
    const struct {
        const char* what;
        void (*spoil)(const fs::path& kit, std::vector<uint8_t> common);
        const char* message;
    } cases[] = {
        {"no settings", [](const fs::path& k, std::vector<uint8_t>) { fs::remove(k / "ZK.ENV"); },
         "File Not Found : ZK.ENV"},
        {"the characters cut short",
         [](const fs::path& k, std::vector<uint8_t> c) {
             c.resize(880000);
             spit(k / "COMMON.DAT", c);
         },
         "COMMON.DAT is too short"},
        {"a damaged order table",
         [](const fs::path& k, std::vector<uint8_t> c) {
             c[899816 + 3] = 20;
             spit(k / "COMMON.DAT", c);
         },
         "the character order table is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spit(kit / "COMMON.DAT", common);
        c.spoil(kit, common);
        EXPECT_EQ(build(keys({"Esc"})), 1) << output();
        EXPECT_NE(output().find(c.message), std::string::npos) << output();
        fs::copy_file(testsupport::built_starter_kit() / "ZK.ENV", kit / "ZK.ENV", fs::copy_options::overwrite_existing);
    }
}

}  // namespace
