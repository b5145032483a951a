// The game-disk builder's copy: every file of its table from the kit's directory into the target
// with the subdirectories, and what a failing file does to the copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/gamedisk/game_disk.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/game_disk.h"
#include "tests/support/kit.h"
#include "tests/support/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int D = 3;

// Drive D: is a scratch directory holding a copy of the starter kit in KIT with the two
// outside programs beside it; the copy's lines go to the console.
class GameCopy : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::make_temp_dir("gc");
        ASSERT_FALSE(root_.empty());
        kit_ = root_ / "KIT";
        ASSERT_TRUE(testsupport::copy_starter_kit(kit_));
        testsupport::spit(kit_ / "ZK.EXE", std::string("the game"));
        testsupport::spit(kit_ / "TALECTL.EXE", std::string("the demo controller"));
        pc::dos_set_drive(D, root_.c_str());
        pc::dos_setdisk(D);
        ASSERT_EQ(pc::dos_chdir("\\KIT"), 0);
        testsupport::graphics_mode();
        _X_WINDOW(2, 12, 79, 22);
    }
    void TearDown() override {
        pc::dos_setdisk(2);
        pc::dos_set_drive(D, nullptr);
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    GameDiskCopy copy(const char* target) {
        EXPECT_TRUE(make_target_directories(target)) << target;
        return copy_game_files("D:\\KIT", target, buffer_.data());
    }
    void expect_in_the_kit() {
        char cwd[80];
        EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\KIT");
    }

    testsupport::TestFonts fonts_;
    fs::path root_, kit_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(GAMEDISK_BUFFER);
};

TEST_F(GameCopy, EveryFileOfTheTableWithItsSubdirectory) {
    // Files that are no part of a game stay behind: programs of the kit, other kinds of file.
    testsupport::spit(kit_ / "ZKE.EXE", std::string("the dungeon program"));
    testsupport::spit(kit_ / "NOTES.DOC", std::string("mine"));
    testsupport::spit(kit_ / "README", std::string("read me"));
    const GameDiskCopy r = copy("D:\\GAME\\DISK");
    EXPECT_EQ(r.code, GAMEDISK_MADE) << r.file;
    const testsupport::FileTree want = testsupport::expected_game_disk(kit_);
    EXPECT_EQ(testsupport::tree_difference(testsupport::tree_of(root_ / "GAME" / "DISK"), want), "");
    for (const char* name : {"ZK.EXE", "TALECTL.EXE", "COMMON.DAT", "LMAP.ORG", "README", "BGM\\DUNGEON.MML",
                             "DAT\\SYSGRP.B1", "EFFECT\\A1.XEV", "DEMO\\DEMO_01.DAT", "DEMO\\DEMO_01.RGB"})
        EXPECT_EQ(want.count(name), 1u) << name;
    EXPECT_EQ(want.count("ZKE.EXE"), 0u);
    // A row without files (this kit has no party-selection program) copies nothing and is no error.
    EXPECT_FALSE(fs::exists(root_ / "GAME" / "DISK" / "TEAMPICK.EXE"));
    // A program copied there can be started.
    EXPECT_EQ(access((root_ / "GAME" / "DISK" / "ZK.EXE").c_str(), X_OK), 0);
    expect_in_the_kit();
}

TEST_F(GameCopy, AFailingFileIsNamedItsRowLeftAndTheRestCopied) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& kit, const fs::path& target);
        int code;
        const char* file;
        const char* missing;  // files of the table not on the disk: those starting so
    };
    const Case cases[] = {
        {"a read-only file on the disk",
         [](const fs::path&, const fs::path& t) {
             testsupport::spit(t / "ZK.ENV", std::string("old"));
             fs::permissions(t / "ZK.ENV", fs::perms::owner_read);
         },
         GAMEDISK_TARGET_ERROR, "D:\\GAME\\ZK.ENV", "ZK.ENV"},
        {"a file of the kit that cannot be opened",
         [](const fs::path& k, const fs::path&) { ASSERT_TRUE(testsupport::make_unopenable_file(k / "BAD.DAT")); },
         // Its row is left at it, before the rest of the *.DAT files.
         GAMEDISK_SOURCE_ERROR, "BAD.DAT", "*.DAT"},
        {"a subdirectory on the disk that takes no files",
         [](const fs::path&, const fs::path& t) {
             fs::create_directories(t / "BGM");
             fs::permissions(t / "BGM", fs::perms::owner_read | fs::perms::owner_exec);
         },
         GAMEDISK_TARGET_ERROR, "D:\\GAME\\BGM\\BATTLE.MML", "BGM\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        fs::create_directories(root_ / "GAME");
        c.spoil(kit_, root_ / "GAME");
        const GameDiskCopy r = copy("D:\\GAME");
        EXPECT_EQ(r.code, c.code);
        EXPECT_STREQ(r.file, c.file);
        testsupport::FileTree want = testsupport::expected_game_disk(kit_), got = testsupport::tree_of(root_ / "GAME");
        std::erase_if(want, [&](const auto& f) {
            const std::string& n = f.first;
            return c.missing[0] == '*' ? n.find('\\') == std::string::npos && n.ends_with(c.missing + 1)
                                       : n.rfind(c.missing, 0) == 0;
        });
        if (std::string(c.missing) == "ZK.ENV") {
            // The read-only file keeps what it held.
            EXPECT_EQ(got["ZK.ENV"], std::vector<uint8_t>({'o', 'l', 'd'}));
            got.erase("ZK.ENV");
        }
        EXPECT_EQ(testsupport::tree_difference(got, want), "");
        expect_in_the_kit();
    }
}

}  // namespace
