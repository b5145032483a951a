// Where the data files are looked for, and the saves: whole-file rewrites through a temporary
// file, the level record parts, the shared boundary layers and the party file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dungeon/world/files.h"
#include "dungeon/world/text_walls.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/map.h"
#include "dungeon/world/system.h"
#include "editors/formats/charctor.h"
#include "platform/dos.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::slurp;
using testsupport::spit;

// The standard fixes the output of mt19937, so a seed gives the same bytes on each run and a
// failure can be repeated. The calls below use different seeds, so bytes of one file left in
// another show up as a mismatch.
std::vector<uint8_t> noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(gen());
    return v;
}

// A directory of its own (8.3 name) made the DOS current directory, ZORVIKDIR unset.
struct FilesFixture : ::testing::Test {
    fs::path host;
    std::string dos;

    void SetUp() override {
        host = testsupport::make_temp_dir("wf");
        ASSERT_FALSE(host.empty()) << "no temporary directory";
        bool ok = false;
        dos = pc::host_to_dos(host.string(), &ok);
        ASSERT_TRUE(ok) << host;
        // Drives count from 0 for A, so 2 is C. It is selected first because the path given to
        // dos_chdir has its drive prefix cut off and so applies to the current drive.
        pc::dos_setdisk(2);
        ASSERT_EQ(pc::dos_chdir(dos.substr(2).c_str()), 0) << dos;
        unsetenv("ZORVIKDIR");
        save_interrupt_hook = nullptr;
    }
    void TearDown() override {
        save_interrupt_hook = nullptr;
        unsetenv("ZORVIKDIR");
        pc::dos_chdir("\\");
        fs::remove_all(host);
    }
};

// The lookup has to read ZORVIKDIR at each call: the same names are asked for before and after it
// is set, within one process.
TEST_F(FilesFixture, DataFilePathWithAndWithoutTheInstallDirectory) {
    struct Case { const char* name; const char* unset; const char* set; };
    // Three groups show in the table. Installed data files get the directory in front; ZK.ENV, the
    // $$$ work files, TALECTL.EXE and unknown names stay as given; names ending in .MML go to BGM,
    // under the directory when it is set. A.B.MML shows that the last extension counts.
    const Case cases[] = {
        {"ZK.ENV", "ZK.ENV", "ZK.ENV"},
        {"PALET.DAT", "PALET.DAT", "C:\\GAME\\PALET.DAT"},
        {"COMMON.DAT", "COMMON.DAT", "C:\\GAME\\COMMON.DAT"},
        {"S01.DAT", "S01.DAT", "C:\\GAME\\S01.DAT"},
        {"S02.DAT", "S02.DAT", "C:\\GAME\\S02.DAT"},
        {"USER.ORG", "USER.ORG", "C:\\GAME\\USER.ORG"},
        {"LMAP.ORG", "LMAP.ORG", "C:\\GAME\\LMAP.ORG"},
        {"USER.DAT", "USER.DAT", "C:\\GAME\\USER.DAT"},
        {"LMAP.DAT", "LMAP.DAT", "C:\\GAME\\LMAP.DAT"},
        {"LMAP.$$$", "LMAP.$$$", "LMAP.$$$"},
        {"USER.$$$", "USER.$$$", "USER.$$$"},
        {"TALECTL.EXE", "TALECTL.EXE", "TALECTL.EXE"},
        {"DUNGEON.MML", "BGM\\DUNGEON.MML", "C:\\GAME\\BGM\\DUNGEON.MML"},
        {"A.B.MML", "BGM\\A.B.MML", "C:\\GAME\\BGM\\A.B.MML"},
        {"palet.dat", "palet.dat", "palet.dat"},   // compared case-sensitively: not in the table
        {"OTHER.DAT", "OTHER.DAT", "OTHER.DAT"},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(data_file_path(c.name), c.unset) << c.name;
    setenv("ZORVIKDIR", "C:\\GAME", 1);
    for (const auto& c : cases) EXPECT_STREQ(data_file_path(c.name), c.set) << c.name;
}

TEST_F(FilesFixture, DataFilePathTooLongNamesNoFile) {
    // The path would take 3 + 250 characters, a backslash and 10 for COMMON.DAT, 264 in all. The
    // result must be an empty string and not a shortened path, which could name some other file.
    setenv("ZORVIKDIR", ("C:\\" + std::string(250, 'D')).c_str(), 1);
    EXPECT_STREQ(data_file_path("COMMON.DAT"), "");
}

TEST_F(FilesFixture, TemporaryNamesStayBesideTheFile) {
    // The mark takes the first place of the extension and the old letters move back by one, so the
    // third is lost: ORG becomes ~OR. The name keeps the 8.3 form.
    EXPECT_EQ(temp_name_for("LMAP.ORG", '~'), "LMAP.~OR");
    EXPECT_EQ(temp_name_for("C:\\KIT\\LMAP.$$$", '!'), "C:\\KIT\\LMAP.!$$");
    EXPECT_EQ(temp_name_for("C:\\K.X\\ZK.ENV", '~'), "C:\\K.X\\ZK.~EN");
    EXPECT_EQ(temp_name_for("NOEXT", '~'), "NOEXT.~");
}

TEST_F(FilesFixture, RewriteAppliesPatchesAndReplacesTheFile) {
    const auto old = noise(100000, 5);
    spit(host / "LMAP.ORG", old);
    const uint8_t a[3] = {1, 2, 3}, b[2] = {9, 9};
    // 70000 lies past what 16 bits can address. The last patch starts at 100001, one byte behind
    // the old end at 100000, so the file grows to 100001 + 3 = 100004 bytes and byte 100000
    // belongs to no patch.
    const FilePatch patches[] = {{0, a, 3}, {70000, b, 2}, {100001, a, 3}};
    std::string error;
    ASSERT_TRUE(rewrite_file("LMAP.ORG", patches, 3, false, error)) << error;
    auto expected = old;
    std::memcpy(expected.data(), a, 3);
    std::memcpy(expected.data() + 70000, b, 2);
    expected.resize(100004, 0);  // grows, the gap zero
    std::memcpy(expected.data() + 100001, a, 3);
    EXPECT_EQ(slurp(host / "LMAP.ORG"), expected);
    EXPECT_FALSE(fs::exists(host / "LMAP.~OR"));
    EXPECT_FALSE(fs::exists(host / "LMAP.!OR"));
}

TEST_F(FilesFixture, RewriteOfAMissingFileOnlyWhenAskedToCreate) {
    const uint8_t a[2] = {7, 8};
    const FilePatch patch{0, a, 2};
    std::string error;
    EXPECT_FALSE(rewrite_file("USER.ORG", &patch, 1, false, error));
    EXPECT_FALSE(fs::exists(host / "USER.ORG"));
    ASSERT_TRUE(rewrite_file("USER.$$$", &patch, 1, true, error)) << error;
    EXPECT_EQ(slurp(host / "USER.$$$"), (std::vector<uint8_t>{7, 8}));
}

TEST_F(FilesFixture, AnInterruptedSaveLeavesTheMasterIntact) {
    const auto old = noise(LMAP_FILE_SIZE, 6);
    spit(host / "LMAP.ORG", old);
    const auto record = noise(LevelRecord::SIZE, 7);
    // Records count from 0, so this patch covers exactly the record of level 4.
    const FilePatch patch{long(level_record_offset(3)), record.data(), record.size()};
    // Returning true from the hook stops the rewrite once the temporary file is complete but
    // before it takes the master's place. The checks below pin that moment: the call fails, the
    // master is unchanged and the ~ file already has its full size.
    save_interrupt_hook = [](const char*) { return true; };
    std::string error;
    EXPECT_FALSE(rewrite_file("LMAP.ORG", &patch, 1, false, error));
    EXPECT_EQ(slurp(host / "LMAP.ORG"), old);
    // The temporary file holds the whole new master; the next save starts over.
    EXPECT_EQ(fs::file_size(host / "LMAP.~OR"), LMAP_FILE_SIZE);
    save_interrupt_hook = nullptr;
    ASSERT_TRUE(rewrite_file("LMAP.ORG", &patch, 1, false, error)) << error;
    auto expected = old;
    std::memcpy(expected.data() + level_record_offset(3), record.data(), record.size());
    EXPECT_EQ(slurp(host / "LMAP.ORG"), expected);
    EXPECT_FALSE(fs::exists(host / "LMAP.~OR"));
}

// The running level in buffers of the test, as bank 0 would hold it.
struct LevelFixture : FilesFixture {
    std::vector<uint8_t> frame = std::vector<uint8_t>(65536, 0);
    // 1024 items of 32 bytes; item i starts at i * 32. Index 0 stands for no item.
    std::vector<uint8_t> items = std::vector<uint8_t>(32768, 0);
    std::vector<uint8_t> party = std::vector<uint8_t>(4 * 3072, 0);

    void SetUp() override {
        FilesFixture::SetUp();
        // After this call the bank0 arrays lie in frame, so what a test writes through bank0 is
        // what save_level reads. gtest builds a new fixture object for each test, so the global
        // pointers must be set again each time.
        set_bank0_regions(frame.data());
        item_instances = items.data();
        party_buffer = party.data();
        system_state = SystemState{};
        etc_data = ETC_DATA{};
        std::memset(event_flags, 0, sizeof event_flags);
    }
};

TEST_F(LevelFixture, SaveLevelWritesItsPartsAndMarksIt) {
    const auto old = noise(LMAP_FILE_SIZE, 8);
    spit(host / "LMAP.$$$", old);
    // 1536 bytes are 128 devices of 12. The last value, 1535, is 5 * 256 + 255 and so is kept as
    // 255; it comes back as devices[127][11].
    for (int i = 0; i < 1536; ++i) bank0.devices[i] = uint8_t(i);
    for (int i = 0; i < MAP_CELLS; ++i) bank0.cells[i] = uint8_t(i * 3);
    bank0.heads[7999] = 0x2005;
    bank0.monsters[3071] = 0x44;
    bank0.events[6911] = 0x55;
    // Bytes 4 to 7 of event_flags belong to the level and go into its record; the first four are
    // saved with the party by save_user.
    event_flags[4] = 0x81;
    event_flags[7] = 0x18;
    std::memcpy(level_song, "CAVE.MML", 9);
    // The record's text_walls starts with table byte 1, so table index i becomes i - 1 there. The
    // body begins at index 31, and its 0x0F must come back as 0xF0.
    text_wall_table[1] = 0x43;     // first header byte
    text_wall_table[31] = 0x0F;    // first body byte, stored inverted

    const int n = 5;
    save_level(n, system_state);
    EXPECT_EQ(system_state.changed[n], 1);
    EXPECT_EQ(system_state.changed[n - 1], 0);
    const auto now = slurp(host / "LMAP.$$$");
    ASSERT_EQ(now.size(), LMAP_FILE_SIZE);
    const size_t at = level_record_offset(n);
    LevelRecord rec;
    rec.decode(now.data() + at);
    EXPECT_EQ(rec.devices[127][11], uint8_t(1535));
    EXPECT_EQ(rec.cell(39, 6, 39), uint8_t((MAP_CELLS - 1) * 3));
    EXPECT_EQ(rec.heads[7999], 0x2005);
    EXPECT_EQ(rec.monsters[47][63], 0x44);
    EXPECT_EQ(rec.countdown[255], 0x55);
    EXPECT_EQ(rec.level_flags[0], 0x81);
    EXPECT_EQ(rec.level_flags[3], 0x18);
    EXPECT_EQ(rec.song_name(), "CAVE.MML");
    EXPECT_EQ(rec.text_walls[0], 0x43);
    EXPECT_EQ(rec.text_walls[30], 0xF0);
    // The padding behind the event part and every other level keep their bytes.
    EXPECT_TRUE(std::equal(now.begin() + at + LevelRecord::UNUSED,
                           now.begin() + at + LevelRecord::SONG, old.begin() + at + LevelRecord::UNUSED));
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + at, old.begin()));
    EXPECT_TRUE(std::equal(now.begin() + at + LevelRecord::SIZE, now.end(),
                           old.begin() + at + LevelRecord::SIZE));
}

TEST_F(LevelFixture, SharedLayersGoToTheNeighbours) {
    std::vector<uint8_t> image(LMAP_FILE_SIZE, 0xAA);
    spit(host / "LMAP.$$$", image);
    for (int i = 0; i < MAP_LAYER_SIZE; ++i) {
        bank0.cells[i] = 1;                        // layer 0
        bank0.cells[6 * MAP_LAYER_SIZE + i] = 2;   // layer 6
    }
    // fl counts levels from 1, written_level counts records from 0: fl 5 with d = -1 goes up to
    // level 4, which is record 3.
    struct Case { int fl, d, written_level, layer_value; bool written; };
    const Case cases[] = {
        {1, -1, -1, 0, false},  // above level 1 there is none
        {14, 1, -1, 0, false},  // below level 14 neither
        {5, -1, 3, 1, true},    // layer 0 of level 5 -> layer 6 of level 4
        {5, 1, 5, 2, true},     // layer 6 of level 5 -> layer 0 of level 6
    };
    for (const auto& c : cases) {
        spit(host / "LMAP.$$$", image);
        system_state = SystemState{};
        etc_data.fl = int16_t(c.fl);
        write_shared_layer(c.d, system_state);
        const auto now = slurp(host / "LMAP.$$$");
        if (!c.written) {
            EXPECT_EQ(now, image) << c.fl << " " << c.d;
            for (uint8_t f : system_state.changed) EXPECT_EQ(f, 0);
            continue;
        }
        // Neighbouring levels share one layer: going up, the target is the last layer of the level
        // above, index 6; going down, it is the first layer of the level below.
        const size_t at = level_record_offset(c.written_level) + LevelRecord::CELLS +
                          (c.d == -1 ? 6 * MAP_LAYER_SIZE : 0);
        auto expected = image;
        std::fill(expected.begin() + at, expected.begin() + at + MAP_LAYER_SIZE, c.layer_value);
        EXPECT_EQ(now, expected) << c.fl << " " << c.d;
        EXPECT_EQ(system_state.changed[c.written_level], 1);
    }
}

TEST_F(LevelFixture, SaveUserMakesTheWorkFileAndKeepsTheMastersTail) {
    etc_data.ymode = 1;  // the editor's masters: USER.ORG
    party[0] = 0x11;
    items[32 + 19] = 0x22;
    etc_data.fl = 7;
    etc_data.x = 12;
    event_flags[0] = 0x80;
    // The item in the hand has no field of its own in the file: it is stored in etc.amode_sub.
    held_item = 33;
    system_state.changed[0] = 1;
    system_state.changed[13] = 1;

    // USER.$$$ does not exist yet: it is made, in the work form with the changed flags.
    save_user(1, system_state);
    auto work = slurp(host / "USER.$$$");
    ASSERT_EQ(work.size(), UserFile::WORK_SIZE);
    auto user = std::make_unique<UserFile>();
    std::string error;
    ASSERT_TRUE(user->decode(work.data(), work.size(), error)) << error;
    EXPECT_EQ(user->party[0][0], 0x11);
    EXPECT_EQ(user->items[1][19], 0x22);
    EXPECT_EQ(user->etc.fl, 7);
    EXPECT_EQ(user->etc.x, 12);
    EXPECT_EQ(user->etc.amode_sub, 33);
    EXPECT_EQ(user->event_flags[0], 0x80);
    EXPECT_EQ(user->changed[0], 1);
    EXPECT_EQ(user->changed[13], 1);
    EXPECT_EQ(user->changed[5], 0);

    // The master keeps its last four bytes and its size.
    auto master = noise(UserFile::SIZE, 9);
    spit(host / "USER.ORG", master);
    // The first argument picks the file: 1 the work file, 0 the master, here USER.ORG because
    // ymode is 1.
    save_user(0, system_state);
    auto now = slurp(host / "USER.ORG");
    ASSERT_EQ(now.size(), UserFile::SIZE);
    EXPECT_TRUE(std::equal(now.begin() + UserFile::TAIL, now.end(), master.begin() + UserFile::TAIL));
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + UserFile::TAIL, work.begin()));

    // Read back with "-$": the work file gives the party and the changed flags.
    std::fill(party.begin(), party.end(), 0);
    // Party and flags are cleared first, so what is found afterwards came from a file. USER.ORG
    // holds the same party byte; changed[13] is what tells that the work file was read.
    system_state = SystemState{};
    resume_mode = true;
    load_user(system_state);
    resume_mode = false;
    EXPECT_EQ(party[0], 0x11);
    EXPECT_EQ(etc_data.fl, 7);
    EXPECT_EQ(system_state.changed[13], 1);
}

TEST_F(LevelFixture, LoadUserFillsThePartyObjectAndTheWorld) {
    const auto file = noise(UserFile::SIZE, 11);
    spit(host / "USER.DAT", file);  // ymode 0: the game's copy
    char_ctrl = CharCtrl{};
    char_ctrl.mode01 = 7;
    load_user(system_state);
    EXPECT_EQ(char_ctrl.ch, party_buffer);
    EXPECT_EQ(char_ctrl.mode01, 0);
    // The running counters start from 0; every other byte of the members is the file's.
    for (int m = 0; m < 4; ++m)
        for (size_t off = 0; off < formats::Charctor::SIZE; ++off) {
            const size_t i = m * formats::Charctor::SIZE + off;
            const bool cleared = off == formats::Charctor::DM || off == formats::Charctor::DM + 1 ||
                                 off == formats::Charctor::RF || off == formats::Charctor::RF + 1;
            // ASSERT and not EXPECT: one wrong offset could otherwise be reported thousands of
            // times.
            ASSERT_EQ(party[i], cleared ? 0 : file[i]) << "member " << m << " byte " << off;
        }
    EXPECT_TRUE(std::equal(items.begin(), items.end(), file.begin() + UserFile::ITEMS));
    EXPECT_TRUE(std::equal(chest_slots, chest_slots + sizeof chest_slots, file.begin() + UserFile::CHESTS));
    EXPECT_TRUE(std::equal(event_flags, event_flags + 4, file.begin() + UserFile::EVENT_FLAGS));
    // The stored record is decoded and compared by field, not by byte: load_user may change some,
    // such as a held item outside the table, which noise can easily produce.
    ETC_DATA stored;
    stored.decode(file.data() + UserFile::ETC);
    EXPECT_EQ(etc_data.fl, stored.fl);
    EXPECT_EQ(etc_data.lvmode, stored.lvmode);
    char_ctrl = CharCtrl{};  // the party buffer belongs to this test
}

// A save, a start-up or a save of everything that meets a file or directory in its way asks
// A/R naming it; once the user has put it right, the retry goes through. Nothing of the level
// or of the files is lost on the way, and no temporary or set-aside file stays behind.
enum class Step { SaveLevel, MakeWorkMap, SaveAll };

struct Obstacle {
    const char* what;
    Step step;
    const char* blocker;  // a file of the directory made read-only; "" the directory itself
    bool left_over;       // the blocker is a file a former run left, not one the step keeps
    const char* intact;   // the file the step was saving: as it was while the question waits
};

struct BlockedSave : LevelFixture {
    // file_question_hook is given a lambda that captures nothing, so the list of questions and the
    // repair have to be static; SetUp empties the list because it outlives the fixture object.
    static inline std::vector<std::string> asked;
    static inline std::function<void()> put_right;
    std::vector<uint8_t> shared = std::vector<uint8_t>(SHARED_BUFFER, 0);

    void SetUp() override {
        LevelFixture::SetUp();
        asked.clear();
        shared_buffer = shared.data();
        // Returning true means Retry. The repair runs first, because the save tries again once the
        // hook has returned.
        file_question_hook = [](const char* path) {
            asked.push_back(path);
            put_right();
            return true;
        };
    }
    // Permissions come back from the outside in: the directory first, then its files, and the base
    // class last, since it could not delete anything from a directory still without write
    // permission.
    void TearDown() override {
        file_question_hook = nullptr;
        shared_buffer = nullptr;
        fs::permissions(host, fs::perms::owner_all, fs::perm_options::add);
        for (auto& e : fs::directory_iterator(host))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        LevelFixture::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (auto& e : fs::directory_iterator(host)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(BlockedSave, TheFileOrDirectoryInTheWayIsNamedAndNothingIsLost) {
    // On POSIX a read-only file in a writable directory can still be replaced or deleted. These
    // cases expect the DOS rule, where such a file stands in the way and leads to the question.
    const Obstacle cases[] = {
        {"read-only work file, level saved", Step::SaveLevel, "LMAP.$$$", false, "LMAP.$$$"},
        {"read-only old copy left over", Step::SaveLevel, "LMAP.!$$", true, "LMAP.$$$"},
        {"read-only temporary file left over", Step::SaveLevel, "LMAP.~$$", true, "LMAP.$$$"},
        {"unwritable directory, level saved", Step::SaveLevel, "", false, "LMAP.$$$"},
        {"read-only work file at start", Step::MakeWorkMap, "LMAP.$$$", false, "LMAP.$$$"},
        {"unwritable directory at start", Step::MakeWorkMap, "", false, "LMAP.$$$"},
        {"read-only game copy", Step::SaveAll, "LMAP.DAT", false, "LMAP.DAT"},
        {"read-only old copy of the master", Step::SaveAll, "LMAP.!OR", true, "LMAP.ORG"},
    };
    const int n = 4;
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new directory. This first TearDown also undoes the SetUp gtest has
        // already run, and the one after the last case is gtest's own.
        TearDown();
        SetUp();
        const auto master = noise(LMAP_FILE_SIZE, 20), work = noise(LMAP_FILE_SIZE, 21);
        spit(host / "LMAP.ORG", master);
        spit(host / "USER.ORG", noise(UserFile::SIZE, 22));
        spit(host / "ZK.ENV", noise(ZKENV::SIZE, 23));
        spit(host / "LMAP.DAT", std::vector<uint8_t>(10, 1));
        spit(host / "USER.DAT", std::vector<uint8_t>(10, 2));
        spit(host / "LMAP.$$$", work);
        if (c.left_over) spit(host / c.blocker, std::vector<uint8_t>(100, 7));
        // Taken with the leftover already there, so the comparison in put_right allows it but no
        // file the save itself might have put down.
        const std::vector<std::string> before = names();
        // The level in memory: what the save must bring into the files.
        for (int i = 0; i < MAP_CELLS; ++i) bank0.cells[i] = uint8_t(i * 7 + 1);
        etc_data.ymode = 1;
        // save_level takes the index n, counted from 0; save_all_data is given no level number, so
        // the level comes from etc_data.fl, counted from 1.
        etc_data.fl = n + 1;

        const fs::path blocked = *c.blocker ? host / c.blocker : host;
        // The directory stays readable and searchable, so names() and slurp() still work inside
        // the question; what it refuses is new, renamed or deleted files.
        fs::permissions(blocked, *c.blocker ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_exec);
        const std::vector<uint8_t> intact = slurp(host / c.intact);
        // Runs in the middle of the save, through the hook. The captures by reference hold good
        // because the save ends within this pass of the loop.
        put_right = [&] {
            // Asked while nothing is lost: the file being saved as it was, no file added.
            EXPECT_EQ(names(), before);
            EXPECT_EQ(slurp(host / c.intact), intact);
            fs::permissions(blocked, fs::perms::owner_all, fs::perm_options::add);
        };
        switch (c.step) {
        case Step::SaveLevel: save_level(n, system_state); break;
        case Step::MakeWorkMap: make_work_map(system_state); break;
        case Step::SaveAll: save_all_data(system_state); break;
        }

        // One question and no more: with the obstacle gone the retry must not meet a second one.
        ASSERT_EQ(asked.size(), 1u);
        if (*c.blocker) {
            EXPECT_EQ(asked[0], c.blocker);
        } else {
            char cwd[80];
            ASSERT_TRUE(pc::dos_getcwd(cwd, sizeof cwd));
            EXPECT_EQ(asked[0], cwd) << "the directory is named";
        }
        // The retry went through, and no temporary or set-aside file is left.
        const std::vector<std::string> now = names();
        for (const std::string& name : now) {
            EXPECT_EQ(name.find(".~"), std::string::npos) << name;
            EXPECT_EQ(name.find(".!"), std::string::npos) << name;
        }
        const auto lmap = slurp(host / "LMAP.$$$");
        ASSERT_EQ(lmap.size(), LMAP_FILE_SIZE);
        if (c.step == Step::MakeWorkMap) {
            EXPECT_EQ(lmap, master) << "the work file made from the master";
            continue;
        }
        LevelRecord saved;
        saved.decode(lmap.data() + level_record_offset(n));
        EXPECT_TRUE(std::equal(bank0.cells, bank0.cells + MAP_CELLS, saved.cells)) << "the level is saved";
        EXPECT_TRUE(std::equal(lmap.begin(), lmap.begin() + long(level_record_offset(n)), work.begin()))
            << "the other levels stay";
        EXPECT_EQ(system_state.changed[n], 1);
        if (c.step == Step::SaveAll) {
            const auto org = slurp(host / "LMAP.ORG");
            EXPECT_TRUE(std::equal(org.begin() + long(level_record_offset(n)),
                                   org.begin() + long(level_record_offset(n + 1)),
                                   lmap.begin() + long(level_record_offset(n)))) << "and copied to the master";
            EXPECT_FALSE(fs::exists(host / "LMAP.DAT"));
            EXPECT_FALSE(fs::exists(host / "USER.DAT"));
        }
    }
}

TEST_F(LevelFixture, AHeldItemOutsideTheItemTableLeavesTheHandEmpty) {
    struct Case { int stored, loaded; };
    // The item table has indices 0 to 1023, and 0 is the empty hand. 1023 is the last to pass;
    // 1024 and negative values become 0, so amode_sub can be used as an index.
    const Case cases[] = {{0, 0}, {5, 5}, {1023, 1023}, {1024, 0}, {32767, 0}, {-1, 0}, {-32768, 0}};
    for (const auto& c : cases) {
        auto file = noise(UserFile::SIZE, 12);
        ETC_DATA etc;
        etc.amode_sub = int16_t(c.stored);
        etc.encode(file.data() + UserFile::ETC);
        spit(host / "USER.DAT", file);
        load_user(system_state);
        EXPECT_EQ(etc_data.amode_sub, c.loaded) << c.stored;
    }
    char_ctrl = CharCtrl{};  // the party buffer belongs to this test
}

TEST_F(LevelFixture, SettingsComeFromTheEnvironmentRecord) {
    zkenv = ZKENV{};
    zkenv.bgm = 1;
    zkenv.gspeed = 7;
    zkenv.pmode = 2;
    zkenv.acmode = 3;
    etc_data.ymode = 1;
    etc_data.mode0 = 5;
    settings_to_state(etc_data);
    EXPECT_EQ(etc_data.ymode, 0);
    EXPECT_EQ(etc_data._3dmode, 1);
    EXPECT_EQ(etc_data.movef, 1);
    EXPECT_EQ(etc_data.mode0, 0);
    EXPECT_EQ(etc_data.tmode, 1);
    EXPECT_EQ(etc_data.bgm, 1);
    EXPECT_EQ(etc_data.gspeed, 7);
    EXPECT_EQ(etc_data.pmode, 2);
    EXPECT_EQ(etc_data.acmode, 3);
    // Values that index the speed and palette tables fall back to the first entry.
    for (int8_t bad : {int8_t(9), int8_t(-1), int8_t(100)}) {
        // 7 passes for gspeed above, 9 does not. -1 tests the lower bound: on a signed byte, a
        // check against the upper bound alone would let it through.
        zkenv.gspeed = bad;
        zkenv.pmode = bad;
        settings_to_state(etc_data);
        EXPECT_EQ(etc_data.gspeed, 0) << int(bad);
        EXPECT_EQ(etc_data.pmode, 0) << int(bad);
    }
}

TEST_F(LevelFixture, SaveEnvWritesTheSettingsAndKeepsTheRest) {
    std::vector<uint8_t> env(24);
    // 24 bytes from 0x40 to 0x57, none of them equal to a setting between 0 and 4, so a byte moved
    // or lost is seen. The settings fill the first seven bytes; the other 17 must come back.
    for (int i = 0; i < 24; ++i) env[i] = uint8_t(0x40 + i);
    spit(host / "ZK.ENV", env);
    zkenv.decode(env.data());
    etc_data.bgm = 0;
    etc_data.se = 1;
    etc_data.gspeed = 2;
    etc_data.mspeed = 3;
    etc_data.imode = 4;
    etc_data.pmode = 1;
    etc_data.acmode = 2;
    save_env(system_state);
    auto now = slurp(host / "ZK.ENV");
    std::vector<uint8_t> expected = env;
    const uint8_t settings[7] = {0, 1, 2, 3, 4, 1, 2};
    std::memcpy(expected.data(), settings, 7);
    EXPECT_EQ(now, expected);
}

}  // namespace
