// The magic editor as a user meets it: magiced runs headless on a copy of the starter kit with a
// script, and COMMON.DAT is read back through the codecs afterwards. A whole session (a spell
// inserted, named in Hangul, its numbers, kind, sound, symbol and an item picture set, two rows
// swapped) changes exactly the bytes of that spell and of the slot map; the rows' commands and
// their questions change the file as the edge cases say; the screens are held against
// references; the start-up refuses damaged data and a write that fails is told.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"
#include "editors/formats/magic_record.h"
#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/wav.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using formats::MagicRecord;
using testsupport::slurp;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/magic";

std::string keys(std::initializer_list<const char*> names) { return testsupport::script_keys(names); }
std::string text(const char* t) { return std::string("text \"") + t + "\"\n"; }

constexpr uint32_t kRecords = formats::MAGIC_RECORDS.offset, kMap = formats::MAGIC_SLOT_MAP.offset;

MagicRecord record_of(const std::vector<uint8_t>& common, int slot) {
    MagicRecord r;
    formats::read_magic_record(&common[kRecords + slot * MagicRecord::SIZE], r);
    return r;
}
void put_record(std::vector<uint8_t>& common, int slot, const MagicRecord& r) {
    formats::write_magic_record(r, &common[kRecords + slot * MagicRecord::SIZE]);
}
std::vector<uint8_t> map_of(const std::vector<uint8_t>& common) {
    return std::vector<uint8_t>(common.begin() + kMap, common.begin() + kMap + 80);
}
void put_map(std::vector<uint8_t>& common, const std::vector<uint8_t>& map) {
    std::copy(map.begin(), map.end(), common.begin() + kMap);
}
std::vector<uint8_t> identity_map() {
    std::vector<uint8_t> m(80);
    for (int i = 0; i < 80; ++i) m[i] = uint8_t(i);
    return m;
}

// The first byte where two files differ, for the message.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "first difference at " + std::to_string(i);
    return "none";
}

// In the pixel editor on the 24 x 12 symbol: a pixel of colour 12 at (3, 2) with the pen, a
// filled box of colour 9 from (10, 5) to (14, 8), a line of colour 4 along the bottom row; the
// symbol is then those pixels, its colour the first one's, 12.
testsupport::PaintSteps draw_a_symbol() {
    using namespace testsupport;
    PaintSteps s;
    s.tap(colour_cell(12)).tap(preview(24, 12, 3, 2));
    s.tap(tool_button(PAINT_FILLED_BOX)).tap(colour_cell(9)).tap(preview(24, 12, 10, 5)).tap(preview(24, 12, 14, 8));
    s.tap(tool_button(PAINT_LINE)).tap(colour_cell(4)).tap(preview(24, 12, 0, 11)).tap(preview(24, 12, 23, 11));
    return s;
}
void drawn_over(MagicRecord& r);
// Drawn over an empty symbol; over one that has pixels, they stay (and the first may be theirs).
void drawn_symbol(MagicRecord& r) {
    std::memset(r.symbol, 0, sizeof r.symbol);
    drawn_over(r);
    r.symbol_colour = 12;
}
void drawn_over(MagicRecord& r) {
    auto set = [&](int x, int y) { r.symbol[y * 3 + x / 8] |= uint8_t(0x80 >> (x % 8)); };
    set(3, 2);
    for (int y = 5; y <= 8; ++y)
        for (int x = 10; x <= 14; ++x) set(x, y);
    for (int x = 0; x < 24; ++x) set(x, 11);
}

class MagicEditor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("magiced");
        install("pixpaint");
        common = slurp(kit / "COMMON.DAT");
        ASSERT_GT(common.size(), size_t(kMap + 80));
    }
    std::vector<uint8_t> now() const { return slurp(kit / "COMMON.DAT"); }
    void expect_file(const std::vector<uint8_t>& want) {
        const std::vector<uint8_t> got = now();
        EXPECT_TRUE(got == want) << first_difference(got, want);
    }
    // The script from the start, then Q: the file is then COMMON.DAT with `change` made to it.
    void expect_change(const std::string& script, const std::function<void(std::vector<uint8_t>&)>& change) {
        ASSERT_EQ(run("magiced", script + keys({"Q"})), 0) << output();
        std::vector<uint8_t> want = common;
        change(want);
        expect_file(want);
    }
    // The same for a change of the spell in slot `slot`.
    void expect_spell(const std::string& script, int slot, const std::function<void(MagicRecord&)>& change) {
        expect_change(script, [&](std::vector<uint8_t>& f) {
            MagicRecord r = record_of(f, slot);
            change(r);
            put_record(f, slot, r);
        });
    }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    std::vector<uint8_t> common;  // COMMON.DAT as the kit has it
};

// The session of the issue: a spell inserted at row 2, named 번개 in Hangul input, its numbers,
// kind, vessel flag, bullets, sound, symbol (drawn in the pixel editor) and bullet picture (item
// row 2) set; then rows 2 and 0 swapped.
TEST_F(MagicEditor, ASessionChangesOnlyTheNewSpellAndTheMap) {
    testsupport::PaintSteps paint = draw_a_symbol();
    paint.leave();
    const std::string script =
        keys({"Down", "Down", "I", "Enter", "Right"}) + text("qjsro") + keys({"Enter", "Down", "Down", "Down"}) +
        text("25") + keys({"Enter", "Down"}) + text("120") + keys({"Enter", "Down", "Enter", "C", "Down"}) +
        text("-15") + keys({"Enter", "Down"}) + text("40") + keys({"Enter", "Down", "Enter", "Down"}) + text("2") +
        keys({"Enter", "Down", "F", "Enter", "Right", "Up", "Up", "Enter", "E"}) + paint.text + shot("symbol_drawn") +
        keys({"Down", "Enter", "Down", "Enter", "E"}) + keys({"W", "Up", "Up", "Enter", "Q"});
    ASSERT_EQ(run("magiced", script), 0) << output();

    // Expected: row 79's slot came to row 2, then rows 2 and 0 changed places.
    std::vector<uint8_t> map = identity_map();
    map.insert(map.begin() + 2, 79);
    map.pop_back();
    std::swap(map[0], map[2]);
    MagicRecord spell = record_of(common, 79);
    std::strcpy(spell.name, JOHAB("번개"));
    spell.mp = 25;
    spell.difficulty = 120;
    spell.kind = 2;
    spell.amount = -15;
    spell.duration = 40;
    spell.flags = 1;
    spell.bullets = 2;
    spell.sound = 'F' - 64;
    drawn_symbol(spell);
    spell.bullet_item = 2;
    std::vector<uint8_t> want = common;
    put_map(want, map);
    put_record(want, 79, spell);
    expect_file(want);
    expect_shot("symbol_drawn");
}

// The rows' commands, each from the starter's catalogue (rows 0-4 hold spells, 5-79 are empty).
struct RowCase {
    const char* name;
    std::string script;
    std::function<void(std::vector<uint8_t>&)> change;  // what the file should show
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class MagicRows : public MagicEditor, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MagicRows, ChangeTheFileAsTheyShould) { expect_change(GetParam().script, GetParam().change); }

// Row 79 given a spell first: the copy of row 0 onto it.
const std::string kFill79 = keys({"C", "B", "Enter"});

void copy_slot(std::vector<uint8_t>& f, int from, int to) {
    std::memcpy(&f[kRecords + to * 160], &f[kRecords + from * 160], 160);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MagicRows,
    ::testing::Values(
        RowCase{"CopyOntoAnEmptyRowAsksNothing", keys({"C", "Down", "Down", "Down", "Down", "Down", "Enter"}),
                [](std::vector<uint8_t>& f) { copy_slot(f, 0, 5); }},
        RowCase{"CopyOverASpellOnYes", keys({"C", "Down", "Enter", "Y"}),
                [](std::vector<uint8_t>& f) { copy_slot(f, 0, 1); }},
        RowCase{"CopyOverASpellOnNo", keys({"C", "Down", "Enter", "N"}), [](std::vector<uint8_t>&) {}},
        RowCase{"CopyOntoItselfDoesNothing", keys({"C", "Enter"}), [](std::vector<uint8_t>&) {}},
        RowCase{"CopyCancelled", keys({"C", "Down", "Esc"}), [](std::vector<uint8_t>&) {}},
        RowCase{"SwapWritesOnlyTheMap", keys({"W", "Down", "Down", "Down", "Enter"}),
                [](std::vector<uint8_t>& f) {
                    std::vector<uint8_t> m = identity_map();
                    std::swap(m[0], m[3]);
                    put_map(f, m);
                }},
        RowCase{"ClearEmptiesOnlyTheName", keys({"Down", "D", "Y"}),
                [](std::vector<uint8_t>& f) { f[kRecords + 160] = 0; }},
        RowCase{"ClearOnNoKeepsTheSpell", keys({"Down", "D", "N"}), [](std::vector<uint8_t>&) {}},
        RowCase{"InsertWithAnEmptyLastRow", keys({"Down", "I"}),
                [](std::vector<uint8_t>& f) {
                    std::vector<uint8_t> m = identity_map();
                    m.insert(m.begin() + 1, 79);
                    m.pop_back();
                    put_map(f, m);
                }},
        RowCase{"InsertOnNoChangesNothing", kFill79 + keys({"T", "I", "N"}),
                [](std::vector<uint8_t>& f) { copy_slot(f, 0, 79); }},
        // The spell of row 79 is lost: its slot comes to the cursor row, emptied.
        RowCase{"InsertOnYesReusesTheLastRow", kFill79 + keys({"T", "I", "Y"}),
                [](std::vector<uint8_t>& f) {
                    copy_slot(f, 0, 79);
                    f[kRecords + 79 * 160] = 0;
                    std::vector<uint8_t> m = identity_map();
                    m.insert(m.begin(), 79);
                    m.pop_back();
                    put_map(f, m);
                }},
        // The row's slot goes to row 79, emptied; the rows below move up.
        RowCase{"DeleteMovesTheSlotToTheEnd", keys({"Down", "Down", "Y", "Y"}),
                [](std::vector<uint8_t>& f) {
                    f[kRecords + 2 * 160] = 0;
                    std::vector<uint8_t> m = identity_map();
                    m.erase(m.begin() + 2);
                    m.push_back(2);
                    put_map(f, m);
                }},
        RowCase{"DeleteOnNoChangesNothing", keys({"Down", "Down", "Y", "N"}), [](std::vector<uint8_t>&) {}},
        RowCase{"DeleteAnEmptyRowAsksNothing", keys({"J"}) + text("10") + keys({"Enter", "Y"}),
                [](std::vector<uint8_t>& f) {
                    std::vector<uint8_t> m = identity_map();
                    m.erase(m.begin() + 10);
                    m.push_back(10);
                    put_map(f, m);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The edit screen's keys and their effect on the record of row 0 (치유, kind 13).
struct EditCase {
    const char* name;
    std::string script;  // from the list, cursor on row 0
    std::function<void(MagicRecord&)> change;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class MagicEditKeys : public MagicEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MagicEditKeys, ChangeTheSpellAsTheyShould) { expect_spell(GetParam().script, 0, GetParam().change); }

INSTANTIATE_TEST_SUITE_P(
    Edit, MagicEditKeys,
    ::testing::Values(
        EditCase{"OtherKindThenEscKeepsTheKind",
                 keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Enter", "U", "Esc", "E"}),
                 [](MagicRecord&) {}},
        EditCase{"OtherKindChosen", keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Enter", "U", "D", "E"}),
                 [](MagicRecord& r) { r.kind = 24; }},
        // Kind 13 has no duration: Down from the amount reaches the vessel field.
        EditCase{"DownFromAmountSkipsTheDuration",
                 keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter", "E"}),
                 [](MagicRecord& r) { r.flags ^= 1; }},
        EditCase{"NumberOutOfRangeKeepsTheValue", keys({"Enter", "Down", "Down", "Down"}) + text("5000") +
                                                       keys({"Enter", "E"}),
                 [](MagicRecord&) {}},
        EditCase{"NegativeAmount", keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down"}) + text("-300") +
                                       keys({"Enter", "E"}),
                 [](MagicRecord& r) { r.amount = -300; }},
        // The first typed letter stays as typed: r is ㄱ in Hangul input (R would be ㄲ).
        EditCase{"TypingReplacesTheName", keys({"Enter", "Right"}) + text("rkdnl") + keys({"Enter", "Left", "E"}),
                 [](MagicRecord& r) {
                     std::memset(r.name, 0, sizeof r.name);
                     std::strcpy(r.name, JOHAB("가위"));
                 }},
        EditCase{"EnglishNameAfterTheToggle", keys({"Enter", "Down", "Enter", "End", "S-Space"}) + text(" ok") +
                                                  keys({"Enter", "Up", "E"}),
                 [](MagicRecord& r) {
                     std::strcpy(r.line1 + std::strlen(r.line1), " ok");
                 }},
        EditCase{"SoundLetterAndSigns", keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                                              "Down", "Z", "?", "[", "B", "Enter", "Up", "E"}),
                 [](MagicRecord& r) { r.sound = 2; }},
        EditCase{"EscAfterAChangeAndYesDiscards",
                 keys({"Enter", "Down", "Down", "Down"}) + text("9") + keys({"Enter", "Esc", "Y"}),
                 [](MagicRecord&) {}},
        EditCase{"EscAfterAChangeAndNoKeeps",
                 keys({"Enter", "Down", "Down", "Down"}) + text("9") + keys({"Enter", "Esc", "N", "E"}),
                 [](MagicRecord& r) { r.mp = 9; }},
        // Paging writes the changed record first; R from row 0 stays on row 0.
        EditCase{"PagingWritesFirst", keys({"Enter", "Down", "Down", "Down"}) + text("7") +
                                          keys({"Enter", "R", "F", "R", "E"}),
                 [](MagicRecord& r) { r.mp = 7; }},
        EditCase{"ItemPictureFromTheChooser",
                 keys({"Enter", "Right", "Right", "Down", "Enter", "B", "Enter", "E"}),
                 [](MagicRecord& r) { r.bullet_item = 199; }},
        EditCase{"ItemChooserQCancels", keys({"Enter", "Right", "Right", "Down", "Enter", "Down", "Q", "E"}),
                 [](MagicRecord&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// F on row 79 stays there: only row 79's record is written, with the change.
TEST_F(MagicEditor, PagingPastTheLastRowStays) {
    expect_spell(keys({"B", "Enter", "Down", "Down", "Down"}) + text("3") + keys({"Enter", "F", "E"}), 79,
                 [](MagicRecord& r) { r.mp = 3; });
}

// PICS\CELLS.B1 (with .R1 .G1 .E1): in cell 21 (x 32, logical row 16) a diagonal of colour 9
// from (3, 0) and one pixel of colour 4 at (23, 11); one pixel of colour 2 at (0, 0).
void write_cells_picture(const fs::path& kit) {
    std::vector<std::vector<uint8_t>> planes(4, std::vector<uint8_t>(32000, 0));
    auto set = [&](int x, int y, int colour) {
        for (int p = 0; p < 4; ++p)
            if (colour >> p & 1) planes[p][size_t(2 * y) * 80 + x / 8] |= uint8_t(0x80 >> (x % 8));
    };
    for (int i = 0; i < 12; ++i) set(32 + 3 + i, 16 + i, 9);
    set(32 + 23, 16 + 11, 4);
    set(0, 0, 2);
    fs::create_directories(kit / "PICS");
    const char* ext[4] = {"B1", "R1", "G1", "E1"};
    for (int p = 0; p < 4; ++p) spit(kit / "PICS" / (std::string("CELLS.") + ext[p]), planes[p]);
}
// From the edit screen's symbol field: B, the picture chosen in the chooser (the drives, ..
// and the kit's directories, PICS the eighth entry; then the drives, .. and CELLS.B1).
const std::string kLoadCells = keys({"B", "Down", "Down", "Right", "Enter", "Down"});

// A B1 picture loaded into page 1 and a cell of it taken: the symbol is the cell's pixels, its
// colour the first non-zero pixel's (the diagonal's).
TEST_F(MagicEditor, SymbolFromACellOfAB1Picture) {
    write_cells_picture(kit);
    const std::string script = keys({"Enter", "Right", "Right", "Enter"}) + kLoadCells + shot("b1_chooser") +
                               keys({"Enter"}) + shot("cell_picker") + keys({"Right", "Down", "Enter", "E"});
    expect_spell(script, 0, [](MagicRecord& r) {
        std::memset(r.symbol, 0, sizeof r.symbol);
        for (int i = 0; i < 12; ++i) r.symbol[i * 3 + (3 + i) / 8] |= uint8_t(0x80 >> ((3 + i) % 8));
        r.symbol[11 * 3 + 2] |= 0x01;
        r.symbol_colour = 9;
    });
    expect_shot("b1_chooser");
    expect_shot("cell_picker");
}

// A cell of an empty page: no pixel set, colour 0.
TEST_F(MagicEditor, AnEmptyCellLeavesColourZero) {
    expect_spell(keys({"Enter", "Right", "Right", "Enter", "V", "Enter", "E"}), 0, [](MagicRecord& r) {
        std::memset(r.symbol, 0, sizeof r.symbol);
        r.symbol_colour = 0;
    });
}

// The effect is heard as its letter is chosen; '@' plays nothing.
TEST_F(MagicEditor, ChoosingASoundPlaysItsEffect) {
    const std::string to_sound = keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
    for (const char* letter : {"A", "@"}) {
        const fs::path wav = root / (std::string(letter[0] == '@' ? "none" : "a") + ".wav");
        ASSERT_EQ(run("magiced", to_sound + keys({letter}) + "wait 500\n" + keys({"Enter", "Esc", "Y", "Q"}), {"KIT_WAV=" + wav.string()}),
                  0)
            << output();
        testsupport::Wav w;
        ASSERT_TRUE(testsupport::parse_wav(slurp(wav), w)) << letter;
        const double loud = testsupport::rms(w, 0, double(w.samples.size()) / w.rate);
        if (letter[0] == '@')
            EXPECT_LT(loud, 1.0);
        else
            EXPECT_GT(loud, 50.0);
    }
    expect_file(common);
}

// The screens as the user sees them, each reached from the start.
TEST_F(MagicEditor, Screens) {
    const std::string script =
        shot("list") + "down LShift\n" + shot("list_shift") + "up LShift\n" +
        keys({"J"}) + text("12") + shot("number_box") + keys({"Enter"}) +
        keys({"J"}) + text("80") + keys({"Enter"}) + shot("wrong_number") + keys({"Enter"}) +
        keys({"^"}) + text("dkfk") + shot("search_box") + keys({"Enter"}) + shot("not_found") + keys({"Enter"}) +
        keys({"T", "C", "Down"}) + shot("copy_target") + keys({"Enter"}) + shot("copy_question") + keys({"N"}) +
        keys({"Y"}) + shot("delete_question") + keys({"N", "D"}) + shot("clear_question") + keys({"N"}) +
        kFill79 + keys({"I"}) + shot("insert_question") + keys({"N", "E"}) + shot("quit_question") + keys({"N"}) +
        keys({"T", "Enter"}) + shot("edit") + keys({"Down", "Down", "Down", "Down", "Down", "Enter"}) + shot("kinds") +
        keys({"U"}) + shot("kinds_other") + keys({"Esc", "Right", "Up", "Enter"}) + shot("symbol_menu") +
        keys({"V"}) + shot("empty_page") + keys({"Esc", "Down", "Enter"}) + shot("item_chooser") +
        keys({"Esc", "Left"}) + text("9") + keys({"Enter", "Esc"}) + shot("discard_question") +
        keys({"Y", "Q"});
    ASSERT_EQ(run("magiced", script), 0) << output();
    for (const char* s : {"list", "list_shift", "number_box", "wrong_number", "search_box", "not_found",
                          "copy_target", "copy_question", "delete_question", "clear_question", "insert_question",
                          "quit_question", "edit", "kinds", "kinds_other", "symbol_menu", "empty_page",
                          "item_chooser", "discard_question"})
        expect_shot(s);
}

// The pixel editor's result comes back into the symbol; a colour changed there is asked about,
// and N keeps PALET.DAT and the screen's colours.
TEST_F(MagicEditor, SymbolFromThePixelEditorWithANewColour) {
    testsupport::PaintSteps paint = draw_a_symbol();
    paint.tap(testsupport::colour_cell(1)).tap({432 + 3, 155});  // red of colour 1: 15
    paint.leave();
    expect_spell(keys({"Enter", "Right", "Right", "Enter", "E"}) + paint.text + shot("palette_question") +
                     keys({"N"}) + shot("palette_kept") + keys({"E"}),
                 0, drawn_over);  // over 치유's cross of colour 6, whose top row comes first
    expect_shot("palette_question");
    expect_shot("palette_kept");
    EXPECT_EQ(testsupport::slurp_text(kit / "PALET.DAT"), testsupport::slurp_text(testsupport::built_starter_kit() / "PALET.DAT"));
}

struct StartCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class MagicStartUp : public MagicEditor, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MagicStartUp, RefusesDamagedData) {
    std::vector<uint8_t> f = common;
    GetParam().damage(f);
    spit(kit / "COMMON.DAT", f);
    EXPECT_EQ(run("magiced", keys({"Q"})), 1) << output();
    EXPECT_NE(output().find(GetParam().message), std::string::npos) << output();
    expect_file(f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MagicStartUp,
    ::testing::Values(StartCase{"SpellMapNamesNoSlot", [](std::vector<uint8_t>& f) { f[kMap + 7] = 80; },
                                "the spell order map is damaged (row 7 names slot 80)"},
                      StartCase{"ItemMapNamesNoSlot",
                                [](std::vector<uint8_t>& f) { f[formats::ITEM_SLOT_MAP.offset + 199] = 200; },
                                "the item order map is damaged (row 199 names slot 200)"},
                      StartCase{"ShortFile", [](std::vector<uint8_t>& f) { f.resize(kMap + 40); },
                                "COMMON.DAT is too short"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without PIXPAINT.EXE the symbol stays as it was, and the rest of the session goes on.
TEST_F(MagicEditor, APixelEditorThatCannotStartLeavesTheSymbol) {
    fs::remove(kit / "pixpaint");
    expect_spell(keys({"Enter", "Right", "Right", "Enter", "E"}) + shot("no_pixpaint") + keys({"Enter", "Down", "Enter", "J"}) +
                     text("8") + keys({"Enter", "Enter", "E"}),
                 0, [](MagicRecord& r) { r.bullet_item = 8; });
    expect_shot("no_pixpaint");
}

// A write that fails is told on the guide line; the program goes on and the file keeps its
// bytes. The DOS command lowers the editor's own file-size limit below the spells' offset, and
// with SIGXFSZ ignored the write comes back short, as on a full disk.
TEST_F(MagicEditor, AFailedWriteIsTold) {
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    shell_prefix = "trap '' XFSZ; ";
    // The text typed in two parts: keys are read after all of a part is typed, and a shifted
    // character would make the blank before it the Hangul toggle.
    const std::string script = keys({"X", "S-Space"}) + text("prlimit --fsize=800000 --pid ") + text("$PPID") +
                               keys({"Enter", "Enter", "Down", "D", "Y"}) + shot("write_failed") +
                               keys({"Enter", "Q"});
    ASSERT_EQ(run("magiced", script), 0) << output();
    expect_file(common);
    expect_shot("write_failed");
}

}  // namespace
