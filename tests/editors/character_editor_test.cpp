// The character editor that the game-disk builder carries, whose routines no menu reaches: its
// writes of the records and the order table into COMMON.DAT (each record through the table to
// its slot, nothing else touched), copying a row, the reset of the run-time values, the height
// and weight field, and the stat edits of its edit screen, run in this process on a copy of
// the starter kit's COMMON.DAT with keys typed as a user types them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "editors/framework/framework.h"
#include "editors/gamedisk/character_editor.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/kit.h"
#include "tests/support/screen.h"
#include "tests/support/typing.h"

namespace {

using namespace formats;
using chared::CharacterOrderTable;

class CharacterEditor : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode();
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);
        HANKBDSTATE = 1;
        common_ = testsupport::slurp(testsupport::built_starter_kit() / "COMMON.DAT");
        ASSERT_GT(common_.size(), CHARACTER_ORDER.end());
        testsupport::spit(dir_.path("COMMON.DAT"), common_);
        load();
    }
    void TearDown() override {
        chared::free_characters();
        HANKBDSTATE = 0;
    }
    void load() {
        chared::free_characters();
        const int h = pc::dos_open("COMMON.DAT", 2);
        ASSERT_GE(h, 0);
        chared::load_characters(h);
        pc::dos_close(h);
    }
    std::vector<uint8_t> file() const { return testsupport::slurp(dir_.path("COMMON.DAT")); }
    Charctor in_file(int slot) const {
        Charctor c;
        const std::vector<uint8_t> f = file();
        read_charctor(&f[character_offset(slot)], c);
        return c;
    }
    // The file differs from the kit's only inside [from, to).
    void expect_only(size_t from, size_t to) const {
        const std::vector<uint8_t> f = file();
        ASSERT_EQ(f.size(), common_.size());
        for (size_t i = 0; i < f.size(); ++i)
            if ((i < from || i >= to) && f[i] != common_[i]) {
                ADD_FAILURE() << "byte " << i << " changed";
                return;
            }
    }
    void type(const std::vector<std::string>& keys) { typist_.type(keys); }

    testsupport::DosScratchDir dir_;
    testsupport::TestFonts fonts_;
    testsupport::Typist typist_;
    std::vector<uint8_t> common_;
};

TEST_F(CharacterEditor, RecordsGoToTheirSlotsThroughTheOrderTable) {
    // Row 2 shows record 5: its edit is written at slot 5's place, and only there.
    std::swap(CharacterOrderTable[2], CharacterOrderTable[5]);
    uint8_t* rec = chared::character_record(2);
    std::memcpy(rec + Charctor::NAME, "Zed\0", 4);
    ASSERT_TRUE(chared::write_character(2));
    expect_only(character_offset(5), character_offset(6));
    EXPECT_STREQ(in_file(5).name, "Zed");

    ASSERT_TRUE(chared::write_character_order());
    const std::vector<uint8_t> f = file();
    EXPECT_EQ(f[CHARACTER_ORDER.offset + 2], 5);
    EXPECT_EQ(f[CHARACTER_ORDER.offset + 5], 2);
    // Read again, the table leads row 2 to the edited record.
    load();
    EXPECT_STREQ(reinterpret_cast<const char*>(chared::character_record(2) + Charctor::NAME), "Zed");
}

TEST_F(CharacterEditor, CopyAndResetWriteTheRecord) {
    ASSERT_TRUE(chared::copy_character(7, 1));
    EXPECT_TRUE(std::equal(common_.begin() + character_offset(1), common_.begin() + character_offset(2),
                           file().begin() + character_offset(7)));
    expect_only(character_offset(7), character_offset(8));

    Charctor c;
    read_charctor(chared::character_record(3), c);
    c.hp = 1, c.mp = 0, c.wtold = 0, c.prm[PRM_MHP].nw = 55, c.prm[PRM_MMP].nw = 21, c.prm[PRM_WT].nw = 640;
    write_charctor(c, chared::character_record(3));
    ASSERT_TRUE(chared::reset_character(3));
    const Charctor back = in_file(3);
    EXPECT_EQ(back.hp, 55);
    EXPECT_EQ(back.mp, 21);
    EXPECT_EQ(back.wtold, 640);

    ASSERT_TRUE(chared::roll_character_stat(3, PRM_ST));
    const Prm s = in_file(3).prm[PRM_ST];
    EXPECT_EQ(s.nw, s.n);
    EXPECT_GE(s.nw, 3 + s.lv);  // every level adds at least 1
}

TEST_F(CharacterEditor, TheHeightAndWeightField) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int start, result;
        const char* shown;
    };
    const Case cases[] = {
        {"a height typed as 175.5 is stored as 1755", {"text \"175.5\"", "key Enter"}, 1600, 1755, "  175.5"},
        {"a whole number", {"text \"72\"", "key Enter"}, 1600, 720, "   72.0"},
        {"backspace takes the last key back", {"text \"175\"", "key Backspace", "text \"6\"", "key Enter"}, 0, 1760, "  176.0"},
        {"Esc keeps the old value", {"text \"99\"", "key Esc"}, 1234, 1234, "  123.4"},
        {"Enter at once keeps it", {"key Enter"}, 5, 5, "    0.5"},
        {"beyond 999.9 rings and keeps it", {"text \"1000\"", "key Enter"}, 100, 100, "   10.0"},
        {"a negative value too", {"text \"-5\"", "key Enter"}, 100, 100, "   10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(c.keys);
        EXPECT_EQ(chared::decimal_field(17, 5, c.start), c.result);
        char text[8];
        chared::decimal_text(c.result, text);
        EXPECT_STREQ(text, c.shown);
    }
}

// The level of MHP (the edit screen's field 14) edited: the same value keeps the stat, another
// rolls it anew; either way the record is written.
TEST_F(CharacterEditor, AStatIsRolledOnlyWhenItsLevelChanges) {
    const Prm before = in_file(CharacterOrderTable[0]).prm[PRM_MHP];
    std::vector<std::string> keys;
    for (int i = 0; i < 14; ++i) keys.push_back("key Down");
    keys.push_back("key Enter");
    keys.push_back("text \"" + std::to_string(before.lv) + "\"");
    keys.push_back("key Enter");
    keys.push_back("key Esc");
    type(keys);
    chared::character_edit_screen(0);
    Prm after = in_file(CharacterOrderTable[0]).prm[PRM_MHP];
    EXPECT_EQ(after.nw, before.nw);
    EXPECT_EQ(after.n, before.n);

    keys.resize(14);
    keys.insert(keys.end(), {"key Enter", "text \"40\"", "key Enter", "key Esc"});
    type(keys);
    chared::character_edit_screen(0);
    after = in_file(CharacterOrderTable[0]).prm[PRM_MHP];
    EXPECT_EQ(after.lv, 40);
    EXPECT_EQ(after.n, after.nw);
    EXPECT_GE(after.nw, 3 + 40);
    EXPECT_LE(after.nw, 6 + 10 * 16 + 10 * 16 + 20 * 12);  // the most type 3 could give
}

}  // namespace
