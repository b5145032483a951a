// TEAMPICK as a player starts it on a game: the candidate screen, the status page and the disk
// and critical-error messages against their reference screens; a party of four chosen (one
// taken again with Shift + click) and the game program started on the new game, whose USER.DAT
// and LMAP.DAT are read back against the masters and the reset rules; quitting writes nothing;
// and every file that is missing, damaged or cannot be written ends it with its message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "companions/teampick/new_game.h"
#include "companions/teampick/selection.h"
#include "dungeon/world/records.h"
#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace teampick;
using formats::Charctor;
using testsupport::Script;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/companions/teampick";

// Pointer places: a candidate's portrait and a button of the menu column.
// Each click is given time to be taken before the next: the program looks for presses every
// 30 ms and keeps the position of the last one only.
Script& on_cell(Script& s, int cell) { return s.click(cell_x(cell) + 32, cell_y(cell) + 16).wait(100); }
Script& on_button(Script& s, int row) { return s.click_text(58, row).wait(100); }
enum { JOIN_ROW = 14, STATUS_ROW = 16, CANCEL_ROW = 18, START_ROW = 20, QUIT_ROW = 23, BACK_ROW = 16 };

// The screen settled after the fade-in.
Script started() { return Script{}.wait(1500); }

// Four chosen: cells 3, 3 again with Shift held, 10 and 19; then the start.
Script& choose_four(Script& s) {
    on_cell(s, 3);
    on_button(s, JOIN_ROW);
    s.text += "down LShift\n";
    on_cell(s, 3);
    s.text += "up LShift\n";
    on_button(s, JOIN_ROW);
    on_cell(s, 10);
    on_button(s, JOIN_ROW);
    on_cell(s, 19);
    return on_button(s, JOIN_ROW);
}
constexpr int kChosen[4] = {3, 3, 10, 19};

class TeamPick : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("teampick", "TEAMPICK.EXE");
        install("zk", "ZK.EXE");
    }
    int pick(const Script& s, const std::vector<std::string>& settings = {}, fs::path dir = {}) {
        return run("TEAMPICK.EXE", s.text, settings, 120, dir);
    }
    void expect_shots() { expect_taken(kScreens); }
    // An earlier game's files, to see that they stay as they are.
    void earlier_game() {
        testsupport::spit(kit / "USER.DAT", std::string(UserFile::SIZE, 'u'));
        testsupport::spit(kit / "LMAP.DAT", std::string(100, 'l'));
    }
    void expect_earlier_game() {
        EXPECT_EQ(testsupport::slurp_text(kit / "USER.DAT"), std::string(UserFile::SIZE, 'u'));
        EXPECT_EQ(testsupport::slurp_text(kit / "LMAP.DAT"), std::string(100, 'l'));
    }
    // Files the program leaves that no kit had before.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> t;
        for (const auto& e : fs::directory_iterator(kit)) {
            const std::string n = e.path().filename().string();
            if (n.find(".~") != std::string::npos || n.find(".!") != std::string::npos) t.push_back(n);
        }
        return t;
    }
};

TEST_F(TeamPick, TheCandidatesAStatusPageAndQuittingWritesNothing) {
    earlier_game();
    Script s = started();
    take(s, "candidates");
    on_cell(s, 7);
    take(s, "cell_selected");
    on_button(s, STATUS_ROW).wait(200);
    take(s, "status");
    on_button(s, BACK_ROW).wait(200);
    take(s, "after_status");  // the cursor stays on the candidate shown
    on_button(s, QUIT_ROW).wait(1500);
    EXPECT_EQ(pick(s), 1) << output();
    expect_shots();
    expect_earlier_game();
    EXPECT_TRUE(temporaries().empty());
}

// The grid follows the order table: the first record shown last, the last first, an unnamed
// record's cell empty; the party slots show the members in joining order.
TEST_F(TeamPick, TheGridFollowsTheOrderTableAndThePartyFillsUp) {
    std::vector<uint8_t> common = testsupport::slurp(kit / "COMMON.DAT");
    for (int r = 0; r < CELLS; ++r) common[formats::CHARACTER_ORDER.offset + r] = uint8_t(CELLS - 1 - r);
    common[formats::character_offset(5) + Charctor::NAME] = 0;
    testsupport::spit(kit / "COMMON.DAT", common);
    Script s = started();
    take(s, "reordered");
    on_cell(s, 14);  // record 5: no name, no choice
    take(s, "unnamed_not_chosen");
    choose_four(s);
    take(s, "party_of_four");
    on_button(s, JOIN_ROW);  // a fifth is refused
    on_button(s, START_ROW).wait(100);
    s.text += "key Enter\n";  // the game program waits
    EXPECT_EQ(pick(s), 0) << output();
    expect_shots();
}

// The new game in dir as the game program found it (out, what it said): USER.DAT is USER.ORG
// with the chosen candidates reset, the plain items' values from the catalogue and the game
// state reset, the rest as in USER.ORG; LMAP.DAT is LMAP.ORG.
void expect_new_game(const fs::path& kit, const std::string& out) {
    EXPECT_NE(out.find("A new game."), std::string::npos) << out;
    const std::vector<uint8_t> common = testsupport::slurp(kit / "COMMON.DAT");
    const std::vector<uint8_t> org = testsupport::slurp(kit / "USER.ORG"), dat = testsupport::slurp(kit / "USER.DAT");
    ASSERT_EQ(dat.size(), UserFile::SIZE);
    EXPECT_EQ(testsupport::slurp(kit / "LMAP.DAT"), testsupport::slurp(kit / "LMAP.ORG"));
    EXPECT_EQ(testsupport::slurp(kit / "LMAP.DAT").size(), LMAP_FILE_SIZE);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Charctor want, got;
        formats::read_charctor(&common[formats::character_offset(kChosen[k])], want);
        reset_for_new_game(want);
        formats::read_charctor(&dat[k * Charctor::SIZE], got);
        std::vector<uint8_t> a(Charctor::SIZE), b(Charctor::SIZE);
        formats::write_charctor(want, a.data());
        formats::write_charctor(got, b.data());
        EXPECT_EQ(a, b);
        EXPECT_NE(out.find(std::string(want.ename) + " " + want.efname), std::string::npos) << out;
    }
    // The catalogue's values in the plain items (a container's weight adds its contents).
    const struct {
        int at, from, size;
    } fields[] = {{2, 69, 2}, {4, 75, 2}, {6, 33, 2}, {11, 87, 2}, {8, 111, 1}, {9, 81, 2}};
    int refreshed = 0;
    for (int n = 1; n < 1024; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> want(&org[UserFile::ITEMS + n * 32], &org[UserFile::ITEMS + n * 32] + 32);
        const uint8_t* d = &dat[UserFile::ITEMS + n * 32];
        const unsigned def = want[0] | want[1] << 8;
        const bool container = want[23] | want[24];
        if (refreshed_item(want.data()) && def < 200) {
            ++refreshed;
            const uint8_t* rec = &common[formats::item_record_offset(int(def))];
            for (const auto& f : fields) std::memcpy(&want[f.at], rec + f.from, f.size);
        }
        if (container) std::memcpy(&want[9], d + 9, 2);
        EXPECT_EQ(std::vector<uint8_t>(d, d + 32), want);
    }
    EXPECT_GT(refreshed, 0);
    EXPECT_EQ(std::memcmp(&org[UserFile::CHESTS], &dat[UserFile::CHESTS], UserFile::ETC - UserFile::CHESTS), 0);
    ETC_DATA e, o;
    e.decode(&dat[UserFile::ETC]);
    o.decode(&org[UserFile::ETC]);
    ETC_DATA reset = o;
    reset_game_state(reset);
    std::vector<uint8_t> a(ETC_DATA::SIZE), b(ETC_DATA::SIZE);
    e.encode(a.data());
    reset.encode(b.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(e.fl, o.fl);
    EXPECT_EQ(e.x, o.x);
    EXPECT_EQ(e.light, 1999);
    EXPECT_EQ(std::memcmp(&org[UserFile::EVENT_FLAGS], &dat[UserFile::EVENT_FLAGS], 8), 0);
}

// The whole way of a new game on the starter kit.
TEST_F(TeamPick, ANewGameStartsTheGameProgramWithItsFiles) {
    Script s = started();
    choose_four(s);
    on_button(s, START_ROW).wait(100);
    s.text += "key Enter\n";
    ASSERT_EQ(pick(s), 0) << output();
    expect_new_game(kit, output());
    EXPECT_TRUE(temporaries().empty());
}

// The whole way of a produced game: GAMEDISK copies the kit to C:\GAME, TEAMPICK started there
// chooses four, shows a status page and starts the game program on the new game.
TEST_F(TeamPick, TheWholeWayOfAProducedGame) {
    install("gamedisk", "GAMEDISK.EXE");
    install("talectl", "TALECTL.EXE");
    ASSERT_EQ(run("GAMEDISK.EXE", "text \"C:\\\\GAME\"\nkey Enter\nkey Y\nkey Enter\n"), 0) << output();
    const fs::path game = root / "GAME";
    ASSERT_TRUE(fs::exists(game / "TEAMPICK.EXE") && fs::exists(game / "ZK.EXE")) << output();
    ASSERT_FALSE(fs::exists(game / "USER.DAT"));
    Script s = started();
    choose_four(s);
    on_cell(s, 12);
    on_button(s, STATUS_ROW).wait(200);
    take(s, "game_disk_status");
    on_button(s, BACK_ROW).wait(200);
    on_button(s, START_ROW).wait(100);
    s.text += "key Enter\n";
    ASSERT_EQ(pick(s, {}, game), 0) << output();
    expect_shots();
    expect_new_game(game, output());
}

// What ends the program before or at the new game: the message, exit code 1, an earlier
// game's files as they were and no temporary file left.
struct Failure {
    const char* name;
    std::function<void(const fs::path& kit)> damage;
    bool at_start;        // fails before the screen takes clicks
    const char* message;  // on the DOS console
    std::vector<std::string> left = {};  // what stands in the kit's directory with a temporary name
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

void remove_file(const fs::path& p) { fs::remove(p); }
void cut(const fs::path& p, size_t size) {
    std::vector<uint8_t> b = testsupport::slurp(p);
    b.resize(size);
    testsupport::spit(p, b);
}

class TeamPickFails : public TeamPick, public ::testing::WithParamInterface<Failure> {};

TEST_P(TeamPickFails, WithItsMessageAndNoHalfPreparedGame) {
    const Failure& f = GetParam();
    earlier_game();
    f.damage(kit);
    Script s = started();
    if (!f.at_start) {
        choose_four(s);
        on_button(s, START_ROW).wait(2000);
    }
    const int code = pick(s);
    fs::permissions(kit, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(kit / "USER.DAT")) fs::permissions(kit / "USER.DAT", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(code, 1) << output();
    EXPECT_NE(output().find(f.message), std::string::npos) << output();
    // The text screen after the end shows no Hangul: what is said there is plain ASCII.
    const std::string said = output();
    EXPECT_TRUE(std::none_of(said.begin(), said.end(), [](char c) { return uint8_t(c) >= 0x80; })) << said;
    expect_earlier_game();
    EXPECT_EQ(temporaries(), f.left);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TeamPickFails,
    ::testing::Values(
        Failure{"NoSettings", [](const fs::path& k) { remove_file(k / "ZK.ENV"); }, true,
                "\aFile Not Open : ZK.ENV"},
        Failure{"ShortSettings", [](const fs::path& k) { testsupport::spit(k / "ZK.ENV", std::string("abc")); },
                true, "ZK.ENV holds 3 bytes, not 24\n"},
        Failure{"NoPalette", [](const fs::path& k) { remove_file(k / "PALET.DAT"); }, true,
                "\aFile Not Open : PALET.DAT"},
        Failure{"DamagedPalette", [](const fs::path& k) { testsupport::spit(k / "PALET.DAT", std::string("1 2 x")); },
                true, "PALET.DAT: entry 1 is not a number\n"},
        Failure{"ShortCommon", [](const fs::path& k) { cut(k / "COMMON.DAT", 800000); }, true,
                "COMMON.DAT is damaged: it ends before the characters"},
        Failure{"NoFont", [](const fs::path& k) { remove_file(k / "han.fnt"); }, true,
                "File Not Found : han.fnt"},
        Failure{"NoUserMaster", [](const fs::path& k) { remove_file(k / "USER.ORG"); }, false,
                "\aUSER.ORG cannot be opened: no new game was prepared."},
        Failure{"ShortUserMaster", [](const fs::path& k) { cut(k / "USER.ORG", 1000); }, false,
                "USER.ORG is damaged: it holds 1000 bytes, not 49144"},
        Failure{"MisplacedUserMaster",
                [](const fs::path& k) {
                    std::vector<uint8_t> b = testsupport::slurp(k / "USER.ORG");
                    b[UserFile::ETC + 15] = 99;  // the current level
                    testsupport::spit(k / "USER.ORG", b);
                },
                false, "USER.ORG is damaged: the current level 99 is not 1..14"},
        Failure{"NoLevelMaster", [](const fs::path& k) { remove_file(k / "LMAP.ORG"); }, false,
                "LMAP.ORG cannot be opened"},
        Failure{"ShortLevelMaster", [](const fs::path& k) { cut(k / "LMAP.ORG", 41019 * 13); }, false,
                "LMAP.ORG is damaged"},
        Failure{"ReadOnlyUserFile",
                [](const fs::path& k) { fs::permissions(k / "USER.DAT", fs::perms::owner_write, fs::perm_options::remove); },
                false, "USER.DAT is read-only"},
        Failure{"ReadOnlyDisk",
                [](const fs::path& k) {
                    fs::permissions(k, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                    fs::perm_options::remove);
                },
                false, "takes no changes"},
        Failure{"NoFreeName", [](const fs::path& k) { fs::create_directory(k / "LMAP.~DA"); }, false,
                "LMAP.~DA cannot be created", {"LMAP.~DA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk with room for USER.DAT but not for LMAP.DAT (a small memory disk holding the kit):
// the new game is refused and the earlier one stays whole.
TEST_F(TeamPick, AFullDiskLeavesTheEarlierGame) {
    earlier_game();
    const fs::path full = root / "FULL";
    fs::create_directories(full);
    uintmax_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(kit))
        if (e.is_regular_file()) used += (e.file_size() + 4095) / 4096 * 4096;
    const testsupport::ShellRun m = testsupport::run_shell(
        "mount -t tmpfs -o size=" + std::to_string(used / 1024 + 200) + "k tmpfs '" + full.string() + "' 2>&1");
    if (m.code != 0) GTEST_SKIP() << "no memory disk can be mounted here: " << m.output;
    fs::copy(kit, full, fs::copy_options::recursive);
    Script s = started();
    choose_four(s);
    on_button(s, START_ROW).wait(2000);
    const int code = pick(s, {}, full);
    const std::string user = testsupport::slurp_text(full / "USER.DAT"), lmap = testsupport::slurp_text(full / "LMAP.DAT");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(full))
        if (e.path().filename().string().find('~') != std::string::npos) left.push_back(e.path().filename().string());
    testsupport::run_shell("umount -l '" + full.string() + "'");
    EXPECT_EQ(code, 1) << output();
    EXPECT_NE(output().find("LMAP.DAT cannot be written: the disk is full"), std::string::npos) << output();
    EXPECT_EQ(user, std::string(UserFile::SIZE, 'u'));
    EXPECT_EQ(lmap, std::string(100, 'l'));
    EXPECT_TRUE(left.empty());
}

// Floppy mode: the program on A: without the data files asks for disk 2 on row 24, takes the
// disk the script puts in, and a drive that is not ready on the way raises the critical error,
// which waits for a key and tries again.
TEST_F(TeamPick, FloppyModeAsksForTheDiskAndRetriesACriticalError) {
    const fs::path disk1 = root / "DISK1", disk2 = root / "DISK2";
    fs::copy(kit, disk2, fs::copy_options::recursive);
    fs::remove(disk2 / "S01.DAT");
    fs::copy(kit, disk1, fs::copy_options::recursive);
    fs::remove(disk1 / "COMMON.DAT");
    for (const fs::path& d : {disk1, disk2}) {
        install("teampick", "TEAMPICK.EXE", d);
        install("zk", "ZK.EXE", d);
    }
    Script s = started();
    take(s, "disk_prompt");
    s.text += "drive A " + disk2.string() + "\nkey Enter\n";
    s.wait(1500);
    choose_four(s);
    s.text += "criterr A 2 1\n";
    on_button(s, START_ROW).wait(100);
    take(s, "critical_error");
    s.text += "key Enter\n";
    s.wait(2000).text += "key Enter\n";  // the game program
    EXPECT_EQ(pick(s, {"KIT_DRIVE_A=" + disk1.string()}, disk1), 0) << output();
    expect_shots();
    EXPECT_EQ(testsupport::slurp(disk2 / "LMAP.DAT"), testsupport::slurp(disk2 / "LMAP.ORG"));
    EXPECT_EQ(testsupport::slurp(disk2 / "USER.DAT").size(), UserFile::SIZE);
    EXPECT_FALSE(fs::exists(disk1 / "USER.DAT"));
    EXPECT_NE(output().find("A new game."), std::string::npos) << output();
}

}  // namespace
