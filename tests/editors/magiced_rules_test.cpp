// The magic editor's rules one by one, in this process: rows inserted and deleted in a slot
// map, the searches of a catalogue list, the moves between the edit screen's fields for each
// kind, which fields a kind uses, and the symbol taken from a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editors/framework/slot_list.h"
#include "editors/magic/magiced.h"
#include "lib/johab.h"
#include "lib/key.h"

namespace {

using formats::MagicRecord;

// Builds a slot map in which each row holds the slot of its own number. An entry is one byte, so
// the numbers stay distinct only up to n = 256.
std::vector<uint8_t> identity(int n) {
    std::vector<uint8_t> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m[size_t(i)] = uint8_t(i);
    return m;
}

// Both operations rotate the entries from row to last by one place and leave the rest alone, so no
// slot is lost or doubled.
TEST(SlotMap, InsertAndDeleteMoveOnlyMapBytes) {
    struct Case {
        const char* what;
        bool insert;
        // last is inclusive, so the map of a case has last + 1 entries.
        int row, last;
        std::vector<uint8_t> want;
        int slot;  // the slot that moved, whose record is emptied
    };
    // With rows 0 to 5, inserting at 2 takes slot 5 off the last row, shifts rows 2 to 4 down by
    // one and puts 5 on row 2: 0 1 5 2 3 4. Deleting row 2 goes the other way: slot 2 moves to the
    // last row and the rows behind it close up. On the last row itself neither changes the map,
    // but the slot is still returned.
    const Case cases[] = {
        {"insert in the middle", true, 2, 5, {0, 1, 5, 2, 3, 4}, 5},
        {"insert at the first row", true, 0, 5, {5, 0, 1, 2, 3, 4}, 5},
        {"insert at the last row", true, 5, 5, {0, 1, 2, 3, 4, 5}, 5},
        {"delete in the middle", false, 2, 5, {0, 1, 3, 4, 5, 2}, 2},
        {"delete the first row", false, 0, 5, {1, 2, 3, 4, 5, 0}, 0},
        {"delete the last row", false, 5, 5, {0, 1, 2, 3, 4, 5}, 5},
        // The item list starts at row 1; row 0 is never touched.
        {"item rows: insert at row 1", true, 1, 5, {0, 5, 1, 2, 3, 4}, 5},
        {"item rows: delete row 1", false, 1, 5, {0, 2, 3, 4, 5, 1}, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> m = identity(c.last + 1);
        const int slot = c.insert ? slot_map_insert(m.data(), c.row, c.last) : slot_map_delete(m.data(), c.row, c.last);
        EXPECT_EQ(m, c.want) << c.what;
        EXPECT_EQ(slot, c.slot) << c.what;
    }
    // Inserting then deleting at the same row gives the map back.
    std::vector<uint8_t> m = identity(80);
    // Two entries out of order keep the check from passing on a map merely reset to row numbers.
    std::swap(m[3], m[40]);
    const std::vector<uint8_t> before = m;
    // The insertion brings the last row's slot to row 7, and the deletion sends that same slot
    // back to row 79.
    slot_map_insert(m.data(), 7, 79);
    slot_map_delete(m.data(), 7, 79);
    EXPECT_EQ(m, before);
}

// Names of a small list for the searches: slot s is named kNames[s].
const char* const kNames[8] = {"", "fire", JOHAB("가나"), "", "firebolt", JOHAB("나가"), "ice", ""};
// A slot outside the table gets an empty name, so the longer lists of the places test can use this
// callback too.
void test_name(int slot, char* out) { std::strcpy(out, slot >= 0 && slot < 8 ? kNames[slot] : ""); }
const SlotListTexts kTexts{"", "", "", ""};

TEST(SlotListSearch, FindsTheNextNameThatHoldsTheText) {
    SlotList list(0, 7, kTexts, test_name);
    struct Case {
        const char* what;
        const char* text;
        // The search starts at from + step, not at from, and does not wrap: "fire" downwards from
        // row 4 gives -1 although row 1 holds it.
        int from, step, want;
    };
    // A match may lie anywhere in a name: 나 is found on row 2 as the second syllable of 가나.
    const Case cases[] = {
        {"down from the top", "fire", 0, 1, 1},
        {"past the row it starts on", "fire", 1, 1, 4},
        {"up", "fire", 7, -1, 4},
        {"none below", "fire", 4, 1, -1},
        {"none above", "ice", 6, -1, -1},
        {"an empty text matches every row, empty ones too", "", 1, 1, 2},
        {"Hangul", JOHAB("나"), 0, 1, 2},
        // The second byte of 가 and the first of 나 together look like another syllable; no
        // syllable of the names starts there.
        {"no match across two syllables", "a\x90", 0, 1, -1},
    };
    for (const Case& c : cases) {
        std::strcpy(list.search, c.text);
        EXPECT_EQ(list.find(c.from, c.step), c.want) << c.what;
    }
    // Through the map: the row whose slot has the name.
    list.map[2] = 6;
    // Rows 2 and 6 have now traded slots, so "ice", the name of slot 6, must be reported as row 2;
    // a result of 6 would be the slot number.
    list.map[6] = 2;
    std::strcpy(list.search, "ice");
    EXPECT_EQ(list.find(0, 1), 2);
}

TEST(SlotListPlaces, RowsComeToTheTopAsFarAsTheListGoes) {
    struct Case {
        int first, last, row, top, cursor;
    };
    // The expected places fit a window of 22 rows: the top stops at last - 21, which is 58 for
    // last 79 and 178 for last 199. Row 70 therefore cannot reach the top and gets cursor 70 - 58
    // = 12.
    const Case cases[] = {{0, 79, 10, 10, 0}, {0, 79, 58, 58, 0}, {0, 79, 70, 58, 12}, {0, 79, 79, 58, 21},
                          {1, 199, 1, 1, 0},  {1, 199, 190, 178, 12}};
    for (const Case& c : cases) {
        SlotList list(c.first, c.last, kTexts, test_name);
        list.show_at_top(c.row);
        EXPECT_EQ(list.top, c.top) << c.row;
        EXPECT_EQ(list.cursor, c.cursor) << c.row;
        EXPECT_EQ(list.row(), c.row);
    }
}

TEST(MagicFields, ArrowsMoveByTheTableAndPastWhatTheKindDoesNotUse) {
    struct Case {
        int from, key, kind, want;
    };
    // Kinds are tested in pairs on both sides of a limit. Down from field 7 goes to 8 for kinds 12
    // and 20 but skips to 9 for 13 and 19. Left from field 15 changes one kind earlier, to 7 for
    // kind 18 and to 6 for 19. Where an arrow leads nowhere, or the key is no arrow, the field
    // stays the same.
    const Case cases[] = {
        {0, KEY_UP, 0, 16},    {0, KEY_DOWN, 0, 2},    {0, KEY_LEFT, 0, 16},  {0, KEY_RIGHT, 0, 1},
        {1, KEY_UP, 0, 1},     {1, KEY_LEFT, 0, 0},    {1, KEY_RIGHT, 0, 12}, {3, KEY_LEFT, 0, 3},
        {4, KEY_UP, 0, 3},     {5, KEY_DOWN, 0, 6},    {5, KEY_RIGHT, 0, 13},
        {6, KEY_DOWN, 19, 7},  {6, KEY_DOWN, 20, 11},  {6, KEY_DOWN, 27, 11},
        {7, KEY_DOWN, 12, 8},  {7, KEY_DOWN, 13, 9},   {7, KEY_DOWN, 19, 9},  {7, KEY_DOWN, 20, 8},
        {7, KEY_RIGHT, 0, 15}, {9, KEY_UP, 12, 8},     {9, KEY_UP, 13, 7},    {9, KEY_UP, 20, 8},
        {11, KEY_UP, 19, 10},  {11, KEY_UP, 20, 6},    {11, KEY_DOWN, 0, 11}, {11, KEY_RIGHT, 0, 15},
        {12, KEY_UP, 0, 12},   {12, KEY_DOWN, 0, 13},  {12, KEY_LEFT, 0, 2},  {12, KEY_RIGHT, 0, 12},
        {13, KEY_LEFT, 0, 4},  {13, KEY_DOWN, 0, 15},  {14, KEY_RIGHT, 0, 14},
        {15, KEY_LEFT, 18, 7}, {15, KEY_LEFT, 19, 6},  {15, KEY_DOWN, 0, 15}, {16, KEY_DOWN, 0, 0},
        {16, KEY_RIGHT, 0, 0}, {16, KEY_UP, 0, 14},    {4, 'A', 0, 4},
    };
    // std::hex stays set on a stream, so std::dec must come before the kind is printed.
    for (const Case& c : cases)
        EXPECT_EQ(magiced::next_field(c.from, c.key, c.kind), c.want)
            << "from " << c.from << " key " << std::hex << c.key << std::dec << " kind " << c.kind;
}

TEST(MagicFields, KindsUseTheirFieldsAndShowTheirTexts) {
    struct Case {
        int kind;
        bool amount, duration, vessel, bullets;
        const char* text;
    };
    // The four flags stand for fields 7 to 10 in order. Kinds 12 and 13 differ only in duration,
    // while from 19 to 20 the other three go as well.
    const Case cases[] = {
        {0, true, true, true, true, JOHAB("방어력 변경")},
        {12, true, true, true, true, JOHAB("치아의 강도 변경")},
        {13, true, false, true, true, JOHAB("영양가(HP)변경")},
        {19, true, false, true, true, JOHAB("엔트로피 변경")},
        {20, false, false, false, false, ""},  // never stored
        {21, false, false, false, false, JOHAB("부활마법(100%)")},
        {27, false, false, false, false, JOHAB("마법 효과 없음")},
        {28, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(magiced::field_applies(7, c.kind), c.amount) << c.kind;
        EXPECT_EQ(magiced::field_applies(8, c.kind), c.duration) << c.kind;
        EXPECT_EQ(magiced::field_applies(9, c.kind), c.vessel) << c.kind;
        EXPECT_EQ(magiced::field_applies(10, c.kind), c.bullets) << c.kind;
        // Field 4 does not depend on the kind: it applies even where fields 7 to 10 are all
        // unused.
        EXPECT_TRUE(magiced::field_applies(4, c.kind));
        EXPECT_STREQ(magiced::kind_text(c.kind), c.text) << c.kind;
    }
}

TEST(MagicSymbol, TakenFromAPicture) {
    struct Pixel {
        int x, y, colour;
    };
    struct Case {
        const char* what;
        std::vector<Pixel> pixels;
        int colour;
    };
    // Order on the picture counts, not order in the list: (0, 2) is given last but comes before
    // (20, 2) in the same row and before row 7, so its colour 6 wins.
    const Case cases[] = {
        {"an empty picture leaves colour 0", {}, 0},
        {"one pixel", {{5, 3, 12}}, 12},
        {"the first pixel row by row decides", {{20, 2, 4}, {1, 7, 9}, {0, 2, 6}}, 6},
        {"the corners", {{23, 11, 1}, {0, 0, 15}, {23, 0, 2}, {0, 11, 3}}, 15},
    };
    for (const Case& c : cases) {
        uint8_t picture[12][24] = {};
        uint8_t want[36] = {};
        for (const Pixel& p : c.pixels) {
            picture[p.y][p.x] = uint8_t(p.colour);
            // One bit per pixel, three bytes per row, leftmost pixel in the high bit: pixel (5, 3)
            // is byte 3 * 3 + 0 = 9, bit 0x80 >> 5 = 0x04.
            want[p.y * 3 + p.x / 8] |= uint8_t(0x80 >> (p.x % 8));
        }
        MagicRecord r;
        // The record starts with stray bits and a colour that no case expects, so take_symbol must
        // clear unset pixels and write the colour even for an empty picture.
        std::memset(r.symbol, 0xA5, sizeof r.symbol);
        r.symbol_colour = 7;
        magiced::take_symbol(picture, r);
        EXPECT_EQ(std::memcmp(r.symbol, want, sizeof want), 0) << c.what;
        EXPECT_EQ(r.symbol_colour, c.colour) << c.what;
    }
}

}  // namespace
