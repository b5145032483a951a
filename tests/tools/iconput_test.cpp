// ICONPUT as a user runs it in the kit: on the starter kit's own DAT\SYSGRP.* it writes back
// exactly the starter COMMON.DAT; on a changed picture only the system pictures' bytes change;
// the question, missing or short files, a short COMMON.DAT and floppy mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/tools";

class IconPut : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("iconput", "ICONPUT.EXE");
        // The game program beside COMMON.DAT is what tells an installed kit from a floppy disk.
        testsupport::spit(kit / "ZK.EXE", std::string("stand-in"));
        common = testsupport::slurp(kit / "COMMON.DAT");
        ASSERT_FALSE(common.empty());
    }
    Bytes now() const { return testsupport::slurp(kit / "COMMON.DAT"); }
    fs::path plane(int k) const { return kit / "DAT" / (std::string("SYSGRP.") + "BRGE"[k] + "1"); }

    Bytes common;
};

// The bytes the installer owns: its three runs.
bool installer_byte(size_t at) {
    using namespace formats;
    return (at >= INTERFACE_PICTURES.offset && at < HAND_GRAPHICS.offset + HAND_GRAPHIC_SIZE) ||
           (at >= HAND_GRAPHICS.offset + 200 * HAND_GRAPHIC_SIZE && at < MAIN_SCREEN.end()) ||
           (at >= COMPASS_PICTURES.offset && at < CURSOR_PICTURE.end());
}

TEST_F(IconPut, TheStarterPictureGivesTheStarterFile) {
    // Keys other than Y and N are passed over; lower case counts.
    const std::string script = "key x\nkey 1\n" + shot("question") + "key y\n" + shot("finished") + "key Space\n";
    ASSERT_EQ(run("ICONPUT.EXE", script), 0) << output();
    EXPECT_TRUE(now() == common) << "COMMON.DAT changed";
    EXPECT_EQ(output().find("Drive"), std::string::npos) << "no disk prompt in an installed kit:\n" << output();
    testsupport::expect_screen(shot_path("question"), kScreens / "iconput_question.png");
    testsupport::expect_screen(shot_path("finished"), kScreens / "iconput_finished.png");
}

TEST_F(IconPut, AChangedPictureChangesOnlyTheSystemPictures) {
    // Rows of colour 15 across the whole picture: every cut gets some.
    for (int k = 0; k < 4; ++k) {
        Bytes p = testsupport::slurp(plane(k));
        ASSERT_EQ(p.size(), 32000u);
        for (int y = 0; y < 400; y += 6)
            for (int x = 0; x < 80; ++x) p[size_t(y) * 80 + x] = 0xFF;
        ASSERT_TRUE(testsupport::spit(plane(k), p));
    }
    ASSERT_EQ(run("ICONPUT.EXE", "key Y\nkey Enter\n"), 0) << output();
    const Bytes after = now();
    ASSERT_EQ(after.size(), common.size());
    size_t changed = 0, outside = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != common[i]) {
            ++changed;
            if (!installer_byte(i)) ++outside;
        }
    EXPECT_GT(changed, 10000u);
    EXPECT_EQ(outside, 0u);
    // What is there is the region map's packing of the changed picture.
    formats::SystemPlanes planes;
    for (int k = 0; k < 4; ++k) planes.plane[k] = testsupport::slurp(plane(k));
    for (const formats::RegionWrite& w : formats::system_picture_writes(planes))
        EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.end(), after.begin() + long(w.offset))) << w.offset;
}

// Runs that end without installing: the exit code, what it said, and COMMON.DAT as it was.
struct Stop {
    const char* name;
    void (*prepare)(const fs::path& kit);
    const char* keys;
    int code;
    const char* said;
};

const Stop kStops[] = {
    {"AnsweredNo", [](const fs::path&) {}, "key n\n", 1, "(Y/N)n"},
    {"PlaneMissingGivenUp", [](const fs::path& k) { fs::remove(k / "DAT" / "SYSGRP.G1"); }, "key Y\nkey Esc\n", 1,
     "Cannot open the file. -DAT\\SYSGRP.G1"},
    {"PlaneShort",
     [](const fs::path& k) { fs::resize_file(k / "DAT" / "SYSGRP.E1", 31999); }, "key Y\n", 1,
     "DAT\\SYSGRP.E1 holds 31999 bytes; a plane file of the picture holds 32000. Nothing was installed."},
    {"CommonReadOnlyGivenUp",
     [](const fs::path& k) {
         fs::permissions(k / "COMMON.DAT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     },
     "key Y\nkey Esc\n", 1, "Cannot open the file. -COMMON.DAT"},
    {"CommonShort",
     [](const fs::path& k) { fs::resize_file(k / "COMMON.DAT", formats::CURSOR_PICTURE.offset + 100); }, "key Y\n", 1,
     "COMMON.DAT holds 904032 bytes, too few to reach 904076: it is not the kit's"},
};

class IconPutStops : public IconPut, public ::testing::WithParamInterface<Stop> {};

TEST_P(IconPutStops, LeavesCommonDatAsItWas) {
    const Stop& s = GetParam();
    s.prepare(kit);
    const Bytes before = testsupport::slurp(kit / "COMMON.DAT");
    EXPECT_EQ(run("ICONPUT.EXE", s.keys), s.code) << output();
    EXPECT_NE(output().find(s.said), std::string::npos) << output();
    EXPECT_TRUE(now() == before) << "COMMON.DAT changed";
}

INSTANTIATE_TEST_SUITE_P(Runs, IconPutStops, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// Floppy mode: the program and COMMON.DAT on disk 2 in drive A, the picture on disk 6 in drive
// B; the two-drive prompt, then the files from their drives.
TEST_F(IconPut, FloppyModeTakesThePictureFromTheSecondDrive) {
    const fs::path a = root / "DISK2", b = root / "DISK6";
    fs::create_directories(a);
    fs::create_directories(b / "DAT");
    fs::copy_file(kit / "COMMON.DAT", a / "COMMON.DAT");
    for (int k = 0; k < 4; ++k) fs::copy_file(plane(k), b / "DAT" / plane(k).filename());
    // A changed picture, so that the write shows.
    Bytes p0 = testsupport::slurp(b / "DAT" / "SYSGRP.B1");
    for (int x = 0; x < 80; ++x) p0[x] ^= 0xFF;
    testsupport::spit(b / "DAT" / "SYSGRP.B1", p0);
    install("iconput", "ICONPUT.EXE", a);
    const std::string script = "key Y\nkey Space\nkey Space\n";
    ASSERT_EQ(run("ICONPUT.EXE", script, {"KIT_DRIVE_A=" + a.string(), "KIT_DRIVE_B=" + b.string()}, 60, a), 0)
        << output();
    EXPECT_NE(output().find("Put Disk 2 in drive A and Disk 6 in drive B"), std::string::npos) << output();
    EXPECT_NE(output().find("Finished. Put Disk 1 in drive A,"), std::string::npos) << output();
    const Bytes after = testsupport::slurp(a / "COMMON.DAT");
    ASSERT_EQ(after.size(), common.size());
    EXPECT_NE(after, common);
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != common[i]) ASSERT_TRUE(installer_byte(i)) << i;
}

}  // namespace
