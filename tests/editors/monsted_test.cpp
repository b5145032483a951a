// The monster editor as a user meets it: MONSTED.EXE runs headless on a copy of the starter kit
// (level 1 holds a stone giant, large, in slot 1 and a green slime, small, in slot 2). Its
// screens and messages are held against references; what it writes is read back from S01.DAT
// and S02.DAT through the level-graphics codec, level block by level block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/monster_record.h"
#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace formats;
using testsupport::script_key_times;
using testsupport::script_keys;
using testsupport::slurp;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/monsted";


// A level's part of S01.DAT / S02.DAT (both files one after the other, 14 blocks).
struct Levels {
    std::vector<uint8_t> bytes;
    uint8_t* block(int level) { return &bytes[size_t(level) * LEVEL_BLOCK_SIZE]; }
    uint8_t* record(int level, int slot) { return block(level) + monster_record_offset(slot); }
    int8_t* codes(int level) { return reinterpret_cast<int8_t*>(block(level) + MONSTER_SIZE_CODES); }
    uint8_t* set(int level, int slot) { return block(level) + monster_pictures_offset(codes(level), slot); }
    bool operator==(const Levels& o) const { return bytes == o.bytes; }
};

// The first byte where two images differ, or their size when none does.
size_t first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

class MonsterEditor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("monsted", "MONSTED.EXE");
        install("pixpaint", "PIXPAINT.EXE");
        start_ = files();
        common_ = slurp(kit / "COMMON.DAT");
    }
    int edit(const std::string& script, const std::vector<std::string>& settings = {}) {
        return run("MONSTED.EXE", script, settings, 120);
    }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    Levels files() const {
        Levels l;
        l.bytes = slurp(kit / "S01.DAT");
        const std::vector<uint8_t> s02 = slurp(kit / "S02.DAT");
        l.bytes.insert(l.bytes.end(), s02.begin(), s02.end());
        return l;
    }
    void put(const Levels& l) const {
        const size_t half = LEVEL_GRAPHICS_FILE_SIZE;
        spit(kit / "S01.DAT", std::vector<uint8_t>(l.bytes.begin(), l.bytes.begin() + half));
        spit(kit / "S02.DAT", std::vector<uint8_t>(l.bytes.begin() + half, l.bytes.end()));
    }
    // Every block still checks after the editor wrote.
    void expect_blocks_check() {
        Levels now = files();
        for (int level = 0; level < LEVELS; ++level) {
            std::string error;
            EXPECT_TRUE(check_level_block(now.block(level), error)) << "level " << level + 1 << ": " << error;
        }
    }

    Levels start_;
    std::vector<uint8_t> common_;
};

// Level `level` given monsters of these codes, each named and with a picture of one colour.
void give_level(Levels& l, int level, std::initializer_list<int8_t> codes) {
    int8_t c[4];
    std::copy(codes.begin(), codes.end(), c);
    uint8_t records[4 * MONSTER_RECORD_SIZE] = {};
    std::vector<uint8_t> sets[4];
    const uint8_t* p[4] = {};
    for (int s = 0; s < 4; ++s) {
        if (c[s] < 0) continue;
        std::snprintf(reinterpret_cast<char*>(records + s * MONSTER_RECORD_SIZE + MR_NAME), MR_NAME_SIZE, "%s %d",
                      c[s] == MONSTER_LARGE ? JOHAB("큰 괴물") : JOHAB("작은 괴물"), s + 1);
        const ChainSizes& z = c[s] == MONSTER_LARGE ? DOOR_CHAIN : SMALL_MONSTER_CHAIN;
        PixelBox b(z.near_w, z.near_h);
        for (int y = 20; y < 80; ++y)
            for (int x = 16; x < z.near_w - 16; ++x) b.set(x, y, 9 + s);
        const std::vector<uint8_t> chain = build_sprite_chain(b, z);
        sets[s].assign(size_t(monster_picture_bytes(c[s])), 0);
        for (int k = 0; k < 3; ++k) std::copy(chain.begin(), chain.end(), sets[s].begin() + k * monster_pattern_bytes(c[s]));
        p[s] = sets[s].data();
    }
    std::string error;
    EXPECT_TRUE(put_monster_part(l.block(level), records, c, p, error)) << error;
}

// The picture of a filled box of colour c over pixels x0..x1, y0..y1 of a w x h picture.
PixelBox filled_box(int w, int h, int x0, int y0, int x1, int y1, int c) {
    PixelBox b(w, h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) b.set(x, y, c);
    return b;
}

// A new small monster on level 1 (slot 3, its record all zeros in the starter kit): a Hangul
// name, a maximum HP, and a picture drawn in the real pixel editor as its first pattern; saved
// with E. S01.DAT read back through the codec holds exactly that in level 1's block, and no
// other byte of either file changed.
TEST_F(MonsterEditor, DefinesAMonsterWithAPictureFromThePixelEditor) {
    using namespace testsupport;
    PaintSteps s;
    s.text = script_keys({"Down", "Down", "Enter", "Right"}) + "text \"ahstmxj\"\n" +
             script_keys({"Enter", "Down", "1", "2", "0", "Enter", "Up", "Right", "Right", "Enter", "E"});
    s.pause(100).shot(shot_path("pixpaint"));
    s.tap(tool_button(PAINT_FILLED_BOX)).tap(colour_cell(12)).tap(preview(112, 84, 10, 10)).tap(preview(112, 84, 60, 70));
    s.leave().shot(shot_path("drawn"));
    s.text += script_keys({"E"}) + shot("saved") + script_keys({"Q"});
    ASSERT_EQ(edit(s.text), 0) << output();
    expect_shot("pixpaint");
    expect_shot("drawn");
    expect_shot("saved");

    Levels want = start_, got = files();
    uint8_t* rec = want.record(0, 2);
    std::strcpy(reinterpret_cast<char*>(rec + MR_NAME), JOHAB("몬스터"));
    put_s16(rec + MR_MAX_HP, 120);
    want.codes(0)[2] = MONSTER_SMALL;
    const std::vector<uint8_t> chain =
        build_sprite_chain(filled_box(112, 84, 10, 10, 60, 70, 12), SMALL_MONSTER_CHAIN);
    std::copy(chain.begin(), chain.end(), want.set(0, 2));
    ASSERT_EQ(got.bytes.size(), want.bytes.size());
    EXPECT_EQ(first_difference(got.bytes, want.bytes), got.bytes.size());
    std::string error;
    EXPECT_TRUE(check_level_block(got.block(0), error)) << error;
    CutSprite views[3];
    ASSERT_TRUE(read_sprite_chain(got.set(0, 2), SMALL_MONSTER_PATTERN, SMALL_MONSTER_CHAIN, views, error)) << error;
    EXPECT_EQ(views[0].x_offset, 1);
    EXPECT_EQ(views[0].y_offset, 10);
    EXPECT_EQ(views[0].pixel(10 - 8, 0), 12);
    EXPECT_EQ(views[0].pixel(1, 0), 0);
    EXPECT_EQ(slurp(kit / "COMMON.DAT"), common_);
}

// Every screen and message of the editor that changes nothing, in one session; the files are
// the same afterwards. Level 2 holds two large monsters (no unit free), level 3 one large and
// two small ones.
TEST_F(MonsterEditor, ScreensAndMessages) {
    Levels l = start_;
    give_level(l, 1, {0, 0, -4, -4});
    give_level(l, 2, {0, 1, 1, -4});
    put(l);
    const std::string script =
        shot("list") + "down LShift\n" + shot("list_shift") + "up LShift\n" + script_keys({"X"}) + shot("dos_prompt") +
        script_keys({"Esc", "Enter"}) + shot("edit_large") +
        script_keys({"Right", "Right", "Enter"}) + shot("picture_menu") + script_keys({"Esc", "Left", "Down", "Right"}) +
        script_key_times(7, "Down") + script_keys({"Enter"}) + shot("item_dialog") + script_keys({"Enter"}) + shot("item_what") +
        script_keys({"2"}) + shot("item_chooser") + script_keys({"J"}) + shot("chooser_number") + "text \"250\"\n" +
        script_keys({"Enter"}) + shot("chooser_bad_number") + script_keys({"Enter", "^"}) + "text \"xyz\"\n" +
        script_keys({"Enter"}) + shot("chooser_not_found") + script_keys({"Enter", "Esc", "Esc"}) + script_key_times(7, "Up") +
        script_keys({"Right", "Enter", "S"}) + shot("size_question") + script_keys({"N", "Enter", "V", "Right", "Down"}) +
        shot("cell_picker_large") + script_keys({"Esc", "Enter", "B"}) + shot("b1_chooser") +
        script_keys({"Esc", "Esc"}) + shot("discard_question") + script_keys({"Y", "C"}) + shot("copy_menu") +
        script_keys({"A"}) + shot("copy_target") + script_keys({"Down", "Enter"}) + shot("size_differs") +
        script_keys({"Enter", "Up", "C", "P", "Down", "Enter"}) + shot("copy_question") + script_keys({"N", "D"}) +
        shot("delete_question") + script_keys({"N", "E"}) + shot("quit_question") + script_keys({"N", "Enter"}) +
        shot("edit_small") + script_keys({"Right", "Right", "Enter", "V", "Up", "Left"}) + shot("cell_picker_small") +
        script_keys({"Esc", "Esc", "Y"}) + script_key_times(5, "Down") + script_keys({"Enter"}) + shot("too_many") +
        script_keys({"Enter"}) + script_key_times(3, "Down") + script_keys({"Enter", "Right", "Right", "Enter", "S"}) +
        shot("size_refused") + script_keys({"Enter", "Esc", "Y"}) + script_key_times(9, "Up") + script_keys({"C", "A"}) +
        script_key_times(11, "Down") + script_keys({"Enter"}) + shot("copy_too_many") + script_keys({"Enter", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s :
         {"list", "list_shift", "dos_prompt", "edit_large", "picture_menu", "item_dialog", "item_what", "item_chooser", "chooser_number",
          "chooser_bad_number", "chooser_not_found", "size_question", "cell_picker_large", "b1_chooser",
          "discard_question", "copy_menu", "copy_target", "size_differs", "copy_question", "delete_question",
          "quit_question", "edit_small", "cell_picker_small", "too_many", "size_refused", "copy_too_many"})
        expect_shot(s);
    EXPECT_EQ(first_difference(files().bytes, l.bytes), l.bytes.size());
}

// The commands at their edges, each on a fresh kit: what the level blocks hold afterwards (the
// starter kit's blocks changed as the case says), every block still one the codec reads.
TEST_F(MonsterEditor, CommandsAtTheirEdges) {
    const size_t LARGE = LARGE_MONSTER_SET, SMALL = SMALL_MONSTER_SET;
    const uint8_t* map = &common_[707600];  // the item order map
    struct Case {
        const char* what;
        std::function<void(Levels&)> fixture;  // the kit's blocks before the run
        std::string script;
        std::function<void(Levels&)> expect;   // the blocks before made into the expected ones
    };
    auto none = [](Levels&) {};
    // Level 4 with codes 1, -2, 0, -4, the deleted small pictures filled with 55h.
    auto deleted_between = [](Levels& l) {
        give_level(l, 3, {1, -2, 0, -4});
        std::fill_n(l.set(3, 1), SMALL_MONSTER_SET, 0x55);
    };
    const Case cases[] = {
        {"deleting keeps the pictures in the file", none, script_keys({"Down", "D", "Y", "Q"}),
         [](Levels& l) {
             l.record(0, 1)[MR_NAME] = 0;
             l.codes(0)[1] = MONSTER_SMALL_DELETED;
         }},
        {"a new monster after a deletion drops the deleted pictures; left nameless it is deleted",
         none, script_keys({"Down", "D", "Y", "Down", "Enter", "E", "Q"}),
         [&](Levels& l) {
             l.record(0, 1)[MR_NAME] = 0;
             const int8_t codes[4] = {MONSTER_LARGE, MONSTER_EMPTY, MONSTER_SMALL_DELETED, MONSTER_EMPTY};
             std::memcpy(l.codes(0), codes, 4);
             std::fill_n(l.block(0) + 21188 + LARGE, SMALL, 0);
         }},
        {"a level with codes 1, -2, 0, -4 is compacted for a new monster in slot 4", deleted_between,
         script_key_times(15, "Down") + script_keys({"Enter", "E", "Q"}),
         [&](Levels& l) {
             std::vector<uint8_t> large(l.set(3, 2), l.set(3, 2) + LARGE);
             const int8_t codes[4] = {MONSTER_SMALL, MONSTER_EMPTY, MONSTER_LARGE, MONSTER_SMALL_DELETED};
             std::memcpy(l.codes(3), codes, 4);
             std::copy(large.begin(), large.end(), l.block(3) + 21188 + SMALL);
             std::fill_n(l.block(3) + 21188 + SMALL + LARGE, SMALL, 0);
         }},
        {"leaving with an empty name deletes the monster", none,
         script_keys({"Down", "Enter", "Right", "x", "Backspace", "Enter", "Left", "E", "Q"}),
         [](Levels& l) {
             l.record(0, 1)[MR_NAME] = 0;
             l.codes(0)[1] = MONSTER_SMALL_DELETED;
         }},
        {"a size change is written at once and Esc cannot discard it", none,
         script_keys({"Down", "Enter", "Right", "Right", "Enter", "S", "Y", "Esc"}) + "SHOT size_locked\n" +
             script_keys({"Enter", "E", "Q"}),
         [&](Levels& l) {
             l.codes(0)[1] = MONSTER_LARGE;
             std::fill_n(l.block(0) + 21188 + LARGE, LARGE, 0);
         }},
        {"T, R, F and B go to the used monsters and do nothing past the last", none,
         script_keys({"Enter", "F", "F", "Down", "7", "Enter", "R", "B", "T", "5", "Enter", "E", "Q"}),
         [](Levels& l) {
             put_s16(l.record(0, 1) + MR_MAX_HP, 7);
             put_s16(l.record(0, 0) + MR_MAX_HP, 5);
         }},
        {"items chosen from the catalogue, an empty row among them, and one set to none", none,
         script_keys({"Enter", "Down", "Right"}) + script_key_times(7, "Down") +
             script_keys({"Enter", "B", "2", "Down", "Down", "Enter", "E", "2", "J"}) + "text \"15\"\n" +
             script_keys({"Enter", "Enter", "A", "1", "Esc", "E", "Q"}),
         [map](Levels& l) {
             put_u16(l.record(0, 0) + MR_CARRIED, 0);
             put_u16(l.record(0, 0) + MR_CARRIED + 2, map[3]);
             put_u16(l.record(0, 0) + MR_ATTACK_ITEMS, map[15]);
         }},
        {"a large monster made small: never refused, its pictures emptied, the others moved up", none,
         script_keys({"Enter", "Right", "Right", "Enter", "S", "Y", "E", "Q"}),
         [&](Levels& l) {
             uint8_t* area = l.block(0) + 21188;
             std::copy_n(area + LARGE, SMALL, area + SMALL);
             std::fill_n(area, SMALL, 0);
             l.codes(0)[0] = MONSTER_SMALL;
         }},
        {"an empty search text in the item chooser takes the row below", none,
         script_keys({"Enter", "Down", "Right"}) + script_key_times(7, "Down") +
             script_keys({"Enter", "B", "2", "L", "Enter", "Esc", "E", "Q"}),
         [map](Levels& l) { put_u16(l.record(0, 0) + MR_CARRIED + 2, map[2]); }},
        {"parameters copied onto a used monster of the other size, after the question", none,
         script_keys({"C", "P", "Down", "Enter", "Y", "Q"}),
         [](Levels& l) { std::memcpy(l.record(0, 1), l.record(0, 0), MONSTER_RECORD_SIZE); }},
        {"pictures copied onto a used monster of the other size are refused", none,
         script_keys({"C", "G", "Down", "Enter", "Enter", "Q"}), [](Levels&) {}},
        {"everything copied onto an empty slot of level 2", none,
         script_keys({"C", "A", "Down", "Down", "Down", "Down", "Enter", "Q"}),
         [&](Levels& l) {
             std::memcpy(l.record(1, 0), l.record(0, 0), MONSTER_RECORD_SIZE);
             l.codes(1)[0] = MONSTER_LARGE;
             std::copy_n(l.set(0, 0), LARGE, l.block(1) + 21188);
         }},
        {"pictures copied onto an empty slot take the size but leave the record", none,
         script_keys({"Down", "C", "G"}) + script_key_times(5, "Down") + script_keys({"Enter", "Q"}),
         [&](Levels& l) {
             l.codes(1)[2] = MONSTER_SMALL;
             std::copy_n(l.set(0, 1), SMALL, l.block(1) + 21188);
         }},
        {"a copy onto its own slot does nothing", none, script_keys({"C", "A", "Enter", "Q"}), [](Levels&) {}},
        {"monster 27 is written into S01.DAT and monster 28 into S02.DAT", none,
         script_key_times(27, "Down") + script_keys({"Enter", "Right"}) + "text \"ak\"\n" +
             script_keys({"Enter", "Left", "E", "Down", "Enter", "Right"}) + "text \"ek\"\n" +
             script_keys({"Enter", "Left", "E", "Q"}),
         [](Levels& l) {
             std::strcpy(reinterpret_cast<char*>(l.record(6, 3) + MR_NAME), JOHAB("마"));
             std::strcpy(reinterpret_cast<char*>(l.record(7, 0) + MR_NAME), JOHAB("다"));
             l.codes(6)[3] = l.codes(7)[0] = MONSTER_SMALL;
         }},
        {"Esc without a change writes nothing", none, script_keys({"Enter", "Esc", "Q"}), [](Levels&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Levels before = start_;
        c.fixture(before);
        put(before);
        std::string script = c.script;
        const size_t at = script.find("SHOT ");
        if (at != std::string::npos) {
            const size_t end = script.find('\n', at);
            script.replace(at, end + 1 - at, shot(script.substr(at + 5, end - at - 5)));
        }
        ASSERT_EQ(edit(script), 0) << output();
        if (at != std::string::npos) expect_shot("size_locked");
        Levels want = before;
        c.expect(want);
        const Levels got = files();
        const size_t first = first_difference(got.bytes, want.bytes);
        EXPECT_EQ(first, got.bytes.size()) << "first difference at level " << first / LEVEL_BLOCK_SIZE + 1
                                            << ", byte " << first % LEVEL_BLOCK_SIZE;
        expect_blocks_check();
        EXPECT_EQ(slurp(kit / "COMMON.DAT"), common_);
    }
}

// Profiles longer than their 42-byte fields, as a record the editor did not write may hold
// (79 bytes each, the first with a Hangul syllable across byte 42): the edit screen shows them
// cut to the field at a character's end, the frame and the picture left whole; nothing is
// written.
TEST_F(MonsterEditor, ALongProfileIsShownCutToItsField) {
    Levels l = start_;
    std::string hangul = "A";
    while (hangul.size() < MR_PROFILE_SIZE - 1) hangul += JOHAB("가");
    std::memcpy(l.record(0, 0) + MR_PROFILE1, hangul.c_str(), MR_PROFILE_SIZE - 1);
    std::memset(l.record(0, 0) + MR_PROFILE2, 'B', MR_PROFILE_SIZE - 1);
    l.record(0, 0)[MR_PROFILE1 + MR_PROFILE_SIZE - 1] = l.record(0, 0)[MR_PROFILE2 + MR_PROFILE_SIZE - 1] = 0;
    put(l);
    ASSERT_EQ(edit(script_keys({"Enter"}) + shot("long_profile") + script_keys({"Esc", "Q"})), 0) << output();
    expect_shot("long_profile");
    EXPECT_EQ(first_difference(files().bytes, l.bytes), l.bytes.size());
}

// The second pattern of the slime from a cell of a B1 picture: the chooser finds MON.B1 in the
// kit, the picture goes to page 1, the second cell of the small monsters' grid is taken and
// saved; the other patterns stay as they were.
TEST_F(MonsterEditor, APatternFromACellOfAPictureFile) {
    // Colour 9 (planes 0 and 3) over pixels 144-223 of logical rows 10-69: cell 1 of the grid.
    for (const char* ext : {"B1", "R1", "G1", "E1"}) {
        std::vector<uint8_t> plane(32000, 0);
        if (ext[0] == 'B' || ext[0] == 'E')
            for (int y = 20; y < 140; ++y)
                for (int x = 144; x < 224; ++x) plane[size_t(y) * 80 + x / 8] |= uint8_t(0x80 >> (x % 8));
        spit(kit / (std::string("MON.") + ext), plane);
    }
    const std::string script = script_keys({"Down", "Enter", "Right", "Right", "2", "Enter", "B", "Down", "Down", "Right"}) +
                               shot("b1_file") + script_keys({"Enter", "Right"}) + shot("b1_cell") +
                               script_keys({"Enter"}) + shot("b1_pattern") + script_keys({"E", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"b1_file", "b1_cell", "b1_pattern"}) expect_shot(s);
    Levels want = start_;
    const std::vector<uint8_t> chain = build_sprite_chain(filled_box(112, 84, 16, 10, 95, 69, 9), SMALL_MONSTER_CHAIN);
    std::copy(chain.begin(), chain.end(), want.set(0, 1) + SMALL_MONSTER_PATTERN);
    EXPECT_EQ(first_difference(files().bytes, want.bytes), want.bytes.size());
}

struct StartFailure {
    const char* what;
    std::function<void(const fs::path& kit)> damage;
    const char* message;
};

class MonsterEditorStart : public MonsterEditor, public ::testing::WithParamInterface<StartFailure> {};

// A data file missing or damaged at start-up: the message on the text screen, a key, code 1,
// and no file changed.
TEST_P(MonsterEditorStart, EndsWithTheMessageAfterAKey) {
    GetParam().damage(kit);
    const Levels before = files();
    EXPECT_EQ(edit(script_keys({"Enter"})), 1) << output();
    EXPECT_NE(output().find(GetParam().message), std::string::npos) << output();
    EXPECT_TRUE(files() == before);
}

void unopenable(const fs::path& f) {
    fs::remove(f);
    EXPECT_TRUE(testsupport::make_unopenable_file(f));
}
void cut(const fs::path& f, size_t size) { fs::resize_file(f, size); }
void poke(const fs::path& f, size_t at, uint8_t v) {
    std::vector<uint8_t> b = slurp(f);
    b.at(at) = v;
    spit(f, b);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MonsterEditorStart,
    ::testing::Values(
        // A missing S01.DAT or COMMON.DAT sends the locator to the floppy disks; one that is
        // listed but does not open is the editor's to tell.
        StartFailure{"NoS01", [](const fs::path& k) { unopenable(k / "S01.DAT"); }, "S01.DAT not found."},
        StartFailure{"NoS02", [](const fs::path& k) { fs::remove(k / "S02.DAT"); }, "S02.DAT not found."},
        StartFailure{"NoCommon", [](const fs::path& k) { unopenable(k / "COMMON.DAT"); }, "COMMON.DAT not found."},
        StartFailure{"UnknownSizeCode",
                     [](const fs::path& k) { poke(k / "S01.DAT", 2 * LEVEL_BLOCK_SIZE + MONSTER_SIZE_CODES + 1, 5); },
                     "S01.DAT, level 3: monster slot 2 has the unknown size code 5."},
        StartFailure{"FiveUnits",
                     [](const fs::path& k) { poke(k / "S01.DAT", MONSTER_SIZE_CODES + 2, 0); },
                     "S01.DAT, level 1: the monsters need 5 picture units, 4 fit."},
        StartFailure{"ShortS02", [](const fs::path& k) { cut(k / "S02.DAT", 5 * LEVEL_BLOCK_SIZE + 100); },
                     "S02.DAT, level 13: S02.DAT does not hold the block of level 13 whole."},
        StartFailure{"ShortCommon", [](const fs::path& k) { cut(k / "COMMON.DAT", 700000); },
                     "COMMON.DAT is too short or cannot be read."},
        StartFailure{"DamagedItemMap", [](const fs::path& k) { poke(k / "COMMON.DAT", 707600 + 9, 230); },
                     "COMMON.DAT: the item order map is damaged."}),
    [](const ::testing::TestParamInfo<StartFailure>& i) { return std::string(i.param.what); });

// In floppy mode with S01.DAT's disk taken out, a write asks for the file until the disk is back;
// then a disk whose S01.DAT takes no byte: the write is told, not passed over, and the monster
// stays in the list as it stays in the file.
TEST_F(MonsterEditor, AskingForTheFileAndAFailedWrite) {
    const fs::path other = root / "OTHER", full = root / "FULL";
    fs::create_directories(other);
    fs::create_directories(full);
    fs::create_symlink("/dev/full", full / "S01.DAT");
    const std::string script = script_keys({"Down", "D"}) + "drive A " + other.string() + "\n" + script_keys({"Y"}) +
                               shot("not_open") + "drive A " + kit.string() + "\n" + script_keys({"Enter"}) +
                               shot("deleted") + script_keys({"Up", "D"}) + "drive A " + full.string() + "\n" +
                               script_keys({"Y"}) + shot("write_failed") + "drive A " + kit.string() + "\n" +
                               script_keys({"Enter"}) + shot("not_deleted") + script_keys({"Q"});
    ASSERT_EQ(edit(script, {"KIT_DRIVE_A=" + kit.string()}), 0) << output();
    for (const char* s : {"not_open", "deleted", "write_failed", "not_deleted"}) expect_shot(s);
    Levels want = start_;
    want.record(0, 1)[MR_NAME] = 0;
    want.codes(0)[1] = MONSTER_SMALL_DELETED;
    EXPECT_EQ(first_difference(files().bytes, want.bytes), want.bytes.size());
}

// A colour changed in the pixel editor is offered under the monster editor's question, the
// picture's area cleared beneath it; N keeps PALET.DAT and the screen's colours.
TEST_F(MonsterEditor, TheColoursOfThePixelEditorAreOffered) {
    using namespace testsupport;
    const std::vector<uint8_t> palet = slurp(kit / "PALET.DAT");
    PaintSteps s;
    s.text = script_keys({"Enter", "Right", "Right", "Enter", "E"});
    s.pause(100).tap(colour_cell(1)).tap({432 + 3, 155});  // red of colour 1: 15
    s.leave().shot(shot_path("palette_question"));
    s.text += script_keys({"N"}) + shot("palette_kept") + script_keys({"Esc", "Y", "Q"});
    ASSERT_EQ(edit(s.text), 0) << output();
    expect_shot("palette_question");
    expect_shot("palette_kept");
    EXPECT_EQ(slurp(kit / "PALET.DAT"), palet);
    EXPECT_EQ(first_difference(files().bytes, start_.bytes), start_.bytes.size());
}

}  // namespace
