// The pickers and number controls: picker pages and cells, the holoscope and picture pickers'
// hit tests, song names as the chooser lists them, the spinner's steps and clamps and the typed
// number field.
#include "editor_fixture.h"

#include <cstdint>

#include "lib/key.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace {

using editor_test::EditorWorld;

// Cells are 32 pixels wide and 16 high, ten to a row, counted from the corner at (32, 20). For
// (351, 99) that gives column 319 / 32 = 9 and row 79 / 16 = 4, so cell 49. The row count moves
// only the lower edge: with 4 rows y 83 is still inside and 84 is outside.
TEST_F(EditorWorld, PickerCellUnderThePointer) {
    struct Case { int x, y, rows, cell; };
    const Case cases[] = {
        {32, 20, 5, 0},    {63, 35, 5, 0},   {64, 20, 5, 1},    {351, 20, 5, 9},
        {32, 36, 5, 10},   {351, 99, 5, 49}, {31, 20, 5, -1},   {352, 20, 5, -1},
        {100, 19, 5, -1},  {100, 100, 5, -1}, {351, 83, 4, 39}, {40, 84, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker_cell_at(c.x, c.y, c.rows), c.cell) << c.x << "," << c.y << " rows " << c.rows;
}

TEST_F(EditorWorld, ItemPickerPages) {
    // Rows of the order map name slots; only slots with a name fill a cell.
    for (int r = 0; r < 200; ++r) item_slot_map[r] = uint8_t(199 - r);
    // A page holds 50 cells, so page and cell name row page * 50 + cell of the order map. Page 3,
    // cell 48 is row 198, which this map sends to slot 1.
    define_item(199, "first", 1);
    define_item(150, "row 49", 1);
    define_item(149, "row 50", 1);
    define_item(1, "row 198", 1);
    item_slot_map[120] = 0;    // slot 0 is no definition
    // The name is given on purpose: row 120 (page 2, cell 20) must come back as -1 because its
    // slot is 0, not because the slot is unnamed.
    define_item(0, "nothing", 1);
    item_slot_map[121] = 230;  // a damaged map names no slot
    struct Case { int page, cell, slot; };
    // Cell 50 of page 0 must not run on into row 50, although that row has a named slot.
    const Case cases[] = {
        {0, 0, 199}, {0, 49, 150}, {1, 0, 149}, {3, 48, 1}, {0, 1, -1},  // unnamed
        {2, 20, -1}, {2, 21, -1}, {4, 0, -1}, {-1, 0, -1}, {0, 50, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item_picker_slot(c.page, c.cell), c.slot) << "page " << c.page << " cell " << c.cell;
}

TEST_F(EditorWorld, HoloscopeAndPicturePickerHits) {
    struct Case { int x, y, button; };
    // The first two buttons touch, 463 belonging to one and 464 to the next. Two rows of six lie
    // at y 24 to 55, and button 12 stands apart below them.
    const Case holo[] = {
        {436, 24, 0}, {463, 39, 0}, {464, 24, 1}, {621, 24, 5}, {436, 40, 6}, {621, 55, 11},
        {435, 30, -1}, {500, 56, -1}, {528, 80, 12}, {623, 87, 12}, {527, 84, -1},
    };
    for (const Case& c : holo) EXPECT_EQ(holoscope_button_at(c.x, c.y), c.button) << c.x << "," << c.y;
    // Unlike the buttons above, the pictures have gaps that hit nothing. They are 64 by 32 pixels,
    // set 80 apart across and 48 down, four to a row. (367, 111) is the last pixel of column 3,
    // row 1, so picture 7.
    const Case pictures[] = {
        {64, 32, 0}, {127, 63, 0}, {128, 40, -1}, {144, 32, 1}, {367, 111, 7}, {367, 112, -1}, {64, 80, 4},
        {64, 64, -1}, {63, 32, -1}, {304, 100, 7}, {384, 100, -1},
    };
    for (const Case& c : pictures) EXPECT_EQ(device_picture_at(c.x, c.y), c.button) << c.x << "," << c.y;
}

TEST_F(EditorWorld, SongNamesAsListed) {
    struct Case { const char* file; const char* listed; const char* back; };
    const Case cases[] = {
        {"ABC.MML", "ABC     .MML", "ABC.MML"},
        {"TITLE001.MML", "TITLE001.MML", "TITLE001.MML"},
        {"A.M", "A       .M  ", "A.M"},
        {"NOEXT", "NOEXT   .   ", "NOEXT."},
        {"TOOLONGNAME.MMLX", "TOOLONGN.MML", "TOOLONGN.MML"},
    };
    for (const Case& c : cases) {
        // Eight characters of name, the dot, three of extension and the terminating zero make 13.
        char listed[13], back[13];
        format_song_name(c.file, listed);
        EXPECT_STREQ(listed, c.listed) << c.file;
        EXPECT_EQ(std::strlen(listed), 12u);
        // The way back drops the padding but keeps the dot, and cannot restore what was cut off,
        // so a name without an extension or an overlong one does not return as it was.
        unformat_song_name(listed, back);
        EXPECT_STREQ(back, c.back) << c.file;
    }
}

TEST_F(EditorWorld, SpinnerSteps) {
    // The step grows by a quarter and one each turn: 1, 2, 3, 4, 6, 8, 11, 14, ...
    std::vector<int32_t> up = {1}, down = {-1};
    while (up.size() < 12) up.push_back(spin_next_step(up.back(), 0, 32767));
    while (down.size() < 12) down.push_back(spin_next_step(down.back(), 0, 32767));
    // The quarter is rounded down: 14 + 3 + 1 = 18, then 18 + 4 + 1 = 23.
    EXPECT_EQ(up, std::vector<int32_t>({1, 2, 3, 4, 6, 8, 11, 14, 18, 23, 29, 37}));
    EXPECT_EQ(down, std::vector<int32_t>({-1, -2, -3, -4, -6, -8, -11, -14, -18, -23, -29, -37}));

    // Held for ever the step stops at the field's range instead of overflowing.
    struct Cap { int32_t min, max, cap; };
    // The cap is max - min, but at least 1, so that a field with a single value still has a step,
    // and at most 0x3FFFFFFF, which can grow by a quarter and one more time within 32 bits.
    const Cap caps[] = {{0, 63, 63}, {0, 32767, 32767}, {0, 0, 1}, {0, INT32_MAX, 0x3FFFFFFF}};
    for (const Cap& c : caps) {
        int32_t s = 1, t = -1;
        for (int i = 0; i < 500; ++i) {
            s = spin_next_step(s, c.min, c.max);
            t = spin_next_step(t, c.min, c.max);
        }
        EXPECT_EQ(s, c.cap) << c.max;
        EXPECT_EQ(t, -c.cap) << c.max;
    }

    struct Apply { int32_t value, step, max, result; };
    // The result is held between 0 and max. The sum of INT32_MAX - 1 and 0x3FFFFFFF does not fit
    // in 32 bits, yet must end at max and not wrap to a negative value.
    const Apply applies[] = {
        {5, 3, 63, 8},     {62, 4, 63, 63},  {63, 1, 63, 63}, {2, -3, 63, 0},
        {0, -1, 63, 0},    {10, -4, 63, 6},  {INT32_MAX - 1, 0x3FFFFFFF, INT32_MAX, INT32_MAX},
        {1, INT32_MIN + 1, 100, 0},
    };
    for (const Apply& a : applies)
        EXPECT_EQ(spin_apply_step(a.value, a.step, a.max), a.result) << a.value << " + " << a.step;
}

TEST_F(EditorWorld, TypedValueKeys) {
    struct Case { int32_t value; int key; int32_t result; };
    // A digit is appended and only the last five are kept: 123456 becomes 23456. Backspace drops
    // the last digit, and other keys leave the value alone.
    const Case cases[] = {
        {0, '7', 7},        {12, '3', 123},     {12345, '6', 23456},  {99999, '9', 99999},
        {123, KEY_BACKSPACE, 12}, {7, KEY_BACKSPACE, 0}, {0, KEY_BACKSPACE, 0}, {55, 'a', 55},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_value_after(c.value, c.key), c.result);
}

// Keys through the keyboard as a user types them.
void type_keys(const std::vector<const char*>& names) {
    for (const char* n : names) {
        uint8_t scan = 0;
        bool extended = false;
        // A failure here ends only this helper, and the calling test goes on with the keys typed
        // so far.
        ASSERT_TRUE(pc::detail::key_by_name(n, &scan, &extended)) << n;
        pc::detail::key_event(scan, extended, true);
        pc::detail::key_event(scan, extended, false);
        for (int i = 0; i < 5; ++i) pc::idle();
    }
}

TEST_F(EditorWorld, TypeNumber) {
    struct Case { std::vector<const char*> keys; int32_t min, max, start, result; };
    // Typing goes on from the start value: with 8, the 9 makes 89 and Backspace brings back 8.
    const Case cases[] = {
        {{"4", "2", "Enter"}, 0, 100, 0, 42},
        {{"1", "2", "3", "4", "5", "6", "Enter"}, 0, 99999, 0, 23456},  // the last five digits
        {{"9", "Backspace", "Enter"}, 0, 99, 8, 8},
        {{"5", "0", "0", "Enter", "Enter"}, 3, 100, 0, 3},  // above max: min, then accepted
        {{"Enter", "Enter"}, 10, 20, 2, 10},               // below min
        {{"X", "7", "Enter"}, 0, 9, 0, 7},                 // other keys do nothing
    };
    for (const Case& c : cases) {
        // All keys are typed before the field opens and wait in the buffer, so leftovers of an
        // earlier case would be read as this one's.
        ERASEKEYBUF();
        type_keys(c.keys);
        EXPECT_EQ(type_number(176, 24, c.min, c.max, c.start), c.result);
        // This also shows that an Enter on a value out of range does not close the field:
        // otherwise the second Enter would still be waiting.
        EXPECT_EQ(INKEYBUF(), 0) << "every key was read";
    }
}

}  // namespace
