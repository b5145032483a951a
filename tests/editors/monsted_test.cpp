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
#include "tests/support/pixpaint_points.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace formats;
using testsupport::script_keys;
using testsupport::slurp;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/monsted";

std::string times(int n, const char* name) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string("key ") + name + "\n";
    return s;
}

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
    using namespace testsupport::pixpaint;
    testsupport::Script s;
    s.text = script_keys({"Down", "Down", "Enter", "Right"}) + "text \"ahstmxj\"\n" +
             script_keys({"Enter", "Down", "1", "2", "0", "Enter", "Up", "Right", "Right", "Enter", "E"});
    s.wait(100).shot(shot_path("pixpaint"));
    for (Point p : {tool_button(FILLED_BOX), colour_cell(12), preview(112, 84, 10, 10), preview(112, 84, 60, 70),
                    tool_button(EXIT)})
        s.click(p.x, p.y).wait(60);
    s.wait(400).shot(shot_path("drawn"));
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
        shot("list") + script_keys({"Enter"}) + shot("edit_large") +
        script_keys({"Right", "Right", "Enter"}) + shot("picture_menu") + script_keys({"Esc", "Left", "Down", "Right"}) +
        times(7, "Down") + script_keys({"Enter"}) + shot("item_dialog") + script_keys({"Enter"}) + shot("item_what") +
        script_keys({"2"}) + shot("item_chooser") + script_keys({"J"}) + shot("chooser_number") + "text \"250\"\n" +
        script_keys({"Enter"}) + shot("chooser_bad_number") + script_keys({"Enter", "^"}) + "text \"xyz\"\n" +
        script_keys({"Enter"}) + shot("chooser_not_found") + script_keys({"Enter", "Esc", "Esc"}) + times(7, "Up") +
        script_keys({"Right", "Enter", "S"}) + shot("size_question") + script_keys({"N", "Enter", "V", "Right", "Down"}) +
        shot("cell_picker_large") + script_keys({"Esc", "Enter", "B"}) + shot("b1_chooser") +
        script_keys({"Esc", "Esc"}) + shot("discard_question") + script_keys({"Y", "C"}) + shot("copy_menu") +
        script_keys({"A"}) + shot("copy_target") + script_keys({"Down", "Enter"}) + shot("size_differs") +
        script_keys({"Enter", "Up", "C", "P", "Down", "Enter"}) + shot("copy_question") + script_keys({"N", "D"}) +
        shot("delete_question") + script_keys({"N", "E"}) + shot("quit_question") + script_keys({"N", "Enter"}) +
        shot("edit_small") + script_keys({"Right", "Right", "Enter", "V"}) + shot("cell_picker_small") +
        script_keys({"Esc", "Esc", "Y"}) + times(5, "Down") + script_keys({"Enter"}) + shot("too_many") +
        script_keys({"Enter"}) + times(3, "Down") + script_keys({"Enter", "Right", "Right", "Enter", "S"}) +
        shot("size_refused") + script_keys({"Enter", "Esc", "Y"}) + times(9, "Up") + script_keys({"C", "A"}) +
        times(11, "Down") + script_keys({"Enter"}) + shot("copy_too_many") + script_keys({"Enter", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s :
         {"list", "edit_large", "picture_menu", "item_dialog", "item_what", "item_chooser", "chooser_number",
          "chooser_bad_number", "chooser_not_found", "size_question", "cell_picker_large", "b1_chooser",
          "discard_question", "copy_menu", "copy_target", "size_differs", "copy_question", "delete_question",
          "quit_question", "edit_small", "cell_picker_small", "too_many", "size_refused", "copy_too_many"})
        expect_shot(s);
    EXPECT_EQ(first_difference(files().bytes, l.bytes), l.bytes.size());
}

}  // namespace
