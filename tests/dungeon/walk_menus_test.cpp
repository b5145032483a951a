// Mouse button menus: the hit test, the modal choice taking the press position, hover
// highlighting from the mouse hook, the title bars, and the shared rectangle test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dungeon/world/menus.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "tests/support/screen.h"

namespace {

const MenuButton kMenu[] = {
    {"ABCD", 10, 3, 1, 0},         // x 72..103, y 16..23
    {"EF", 12, 3, 1, 0},           // lies under the first
    {"GH", 20, 5, 0, 0},           // disabled
    {JOHAB("가나"), 30, 7, 1, 1},  // four bytes: x 232..263, y 48..55
    {"Q", 2, 9, 1, 0},             // x 8..15, y 64..71
    {"", 0, 0, 0, 0},
};
const MenuButton kEmpty[] = {{"", 0, 0, 0, 0}};

int hook_calls = 0;
void count_hook() { ++hook_calls; }

// The colour the text console recorded for a cell (1-based column and row).
int cell_colour(int column, int row) { return testsupport::shadow_colour(column - 1, row - 1); }
char cell_char(int column, int row) { return testsupport::shadow_text(column - 1, row - 1, 1)[0]; }

struct MenuFixture : ::testing::Test {
    int old_disk = 2;
    void SetUp() override {
        testsupport::graphics_mode();
        old_disk = pc::dos_getdisk();
        pc::dos_set_drive(3, (std::string(KIT_BUILD_DIR) + "/kit").c_str());
        pc::dos_setdisk(3);
        DUNGEON_BUILD = 1;
        HANGUL = ENGLISH = nullptr;
        ASSERT_EQ(SETFONT(), 0) << "the starter kit's fonts are missing";
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);
        MOUSE::_l_on = MOUSE::_r_on = 0;
        MOUSE::_x = 600, MOUSE::_y = 190;
        MOUSE::int_pt_f = 0;
        MOUSE::pointer_f = 0;
        menu_hover_suspended = 0;
        panel_title_side = -1;
        hook_calls = 0;
    }
    void TearDown() override {
        MOUSE::pointer_f = 0;
        MOUSE::int_pt_f = 0;
        set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
        RESETFONT();
        DUNGEON_BUILD = 0;
        pc::dos_setdisk(old_disk);
        pc::dos_set_drive(3, nullptr);
    }
    static void press_left(int x, int y) {
        MOUSE::_l_on = 1;
        MOUSE::_x_l_on = int16_t(x);
        MOUSE::_y_l_on = int16_t(y);
    }
};

// A press that arrives some ticks into a wait.
int ticks_to_press = 0;
int late_x = 0, late_y = 0;
pc::InterruptHandler old_1c = nullptr;
void late_press() {
    if (ticks_to_press > 0 && --ticks_to_press == 0) {
        MOUSE::_l_on = 1;
        MOUSE::_x_l_on = int16_t(late_x);
        MOUSE::_y_l_on = int16_t(late_y);
    }
    if (old_1c) old_1c();
}

}  // namespace

TEST(PointInRect, BordersIncludedCornersInAnyOrder) {
    struct Case {
        int x, y, x1, y1, x2, y2, in;
    };
    const Case cases[] = {
        {5, 5, 10, 10, 0, 0, 1}, {5, 5, 0, 0, 10, 10, 1}, {0, 0, 0, 0, 10, 10, 1},
        {10, 10, 0, 0, 10, 10, 1}, {10, 0, 0, 10, 10, 0, 1}, {11, 5, 0, 0, 10, 10, 0},
        {5, -1, 0, 0, 10, 10, 0}, {-5, -5, -10, 0, 0, -10, 1}, {3, 3, 3, 3, 3, 3, 1},
        {4, 3, 3, 3, 3, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(point_in_rect(c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.in)
            << c.x << "," << c.y << " in " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(MenuHit, ButtonsByTheirTextWidth) {
    struct Case {
        int x, y, hit;
    };
    const Case cases[] = {
        {72, 16, 0},  {103, 23, 0}, {104, 16, -1}, {71, 16, -1}, {72, 24, -1},
        {90, 20, 0},  // both buttons hold it: the first in table order wins
        {152, 32, -1},  // disabled
        {232, 48, 3}, {263, 55, 3}, {264, 48, -1},  // a Hangul syllable takes two cells
        {8, 64, 4},   {15, 71, 4},  {16, 64, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_hit(kMenu, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(menu_hit(kEmpty, 0, 0), -1);
    EXPECT_EQ(menu_hit(nullptr, 72, 16), -1);
}

TEST_F(MenuFixture, ChoiceTakesThePressPositionNotThePointer) {
    set_menu(kMenu, nullptr, nullptr, 4, 15, 15, 4);
    MOUSE::_x = 72, MOUSE::_y = 16;  // the pointer has moved on to button 0 since
    press_left(240, 50);
    EXPECT_EQ(menu_choose(-1, kMenu), 3);
    EXPECT_EQ(MOUSE::_l_on, 0);  // the press was taken
    EXPECT_EQ(MOUSE::tracking(), 0);
    EXPECT_EQ(MOUSE::pointer(), 0);
}

TEST_F(MenuFixture, RightClickGivesTheDefault) {
    set_menu(kMenu, nullptr, nullptr, 4, 15, 15, 4);
    MOUSE::_r_on = 1;
    EXPECT_EQ(menu_choose(-2, kMenu), -2);
    // A left press waiting as well is taken first.
    MOUSE::_r_on = 1;
    press_left(8, 64);
    EXPECT_EQ(menu_choose(-2, kMenu), 4);
    EXPECT_EQ(MOUSE::_r_on, 1);
    MOUSE::_r_on = 0;
}

TEST_F(MenuFixture, MissesAndIgnoredRightClicksKeepWaiting) {
    struct Case {
        const char* what;
        int x, y, right, default_result;
    };
    const Case cases[] = {
        {"a disabled button", 152, 32, 0, 5},
        {"between buttons", 300, 100, 0, 5},
        {"a right click with default -1", 0, 0, 1, -1},
    };
    old_1c = pc::getvect(0x1C);
    pc::setvect(0x1C, late_press);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.right)
            MOUSE::_r_on = 1;
        else
            press_left(c.x, c.y);
        late_x = 72, late_y = 16, ticks_to_press = 3;
        menu_hover_suspended = 1;
        EXPECT_EQ(menu_choose(c.default_result, kMenu), 0);
        EXPECT_EQ(ticks_to_press, 0);  // ended by the later press only
        EXPECT_EQ(menu_hover_suspended, 0);
    }
    pc::setvect(0x1C, old_1c);
}

TEST_F(MenuFixture, EmptyMenuStillCallsItsDrawHook) {
    set_menu(kEmpty, count_hook, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(current_menu.highlighted, -1);
    set_menu(nullptr, count_hook, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    EXPECT_EQ(hook_calls, 1);  // no menu: nothing at all
}

TEST_F(MenuFixture, DrawingKeepsOrReplacesTheHighlight) {
    set_menu(kMenu, count_hook, nullptr, 4, 15, 15, 4);
    draw_menu(0);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(cell_char(10, 3), 'A');
    EXPECT_EQ(cell_colour(10, 3), 15);  // normal text colour
    EXPECT_EQ(cell_char(20, 5), 0);     // a disabled button is not drawn

    current_menu.highlighted = 4;
    draw_menu(0);
    EXPECT_EQ(current_menu.highlighted, 4);
    MOUSE::_x = 240, MOUSE::_y = 50;
    menu_hover_suspended = 1;
    draw_menu(1);
    EXPECT_EQ(current_menu.highlighted, 3);
    EXPECT_EQ(cell_colour(30, 7), 4);  // highlighted text colour
    EXPECT_EQ(menu_hover_suspended, 0);
    MOUSE::_x = 600, MOUSE::_y = 190;
    draw_menu(1);
    EXPECT_EQ(current_menu.highlighted, -1);
}

TEST_F(MenuFixture, HoverFollowsThePointerAndHoldsAClick) {
    set_menu(kMenu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(0);
    MOUSE::_x = 72, MOUSE::_y = 16;
    menu_hover();  // neither tracking nor drawn: nothing
    EXPECT_EQ(current_menu.highlighted, -1);

    MOUSE::int_pt_f = 1;
    menu_hover();
    EXPECT_EQ(current_menu.highlighted, 0);
    EXPECT_EQ(cell_colour(10, 3), 4);
    MOUSE::_x = 8, MOUSE::_y = 64;
    menu_hover();
    EXPECT_EQ(current_menu.highlighted, 4);
    EXPECT_EQ(cell_colour(2, 9), 4);
    EXPECT_EQ(cell_colour(10, 3), 15);  // the old one back to normal
    EXPECT_EQ(menu_hover_busy, 0);

    // A pending press: its position counts and the button stays lit.
    press_left(240, 50);
    menu_hover();
    EXPECT_EQ(current_menu.highlighted, 3);
    EXPECT_EQ(menu_hover_suspended, 1);
    MOUSE::_x = 72, MOUSE::_y = 16;
    menu_hover();
    EXPECT_EQ(current_menu.highlighted, 3);
    EXPECT_EQ(MOUSE::_l_on, 1);  // not taken by the hook
    MOUSE::_l_on = 0;
    menu_hover_resume();
    menu_hover();
    EXPECT_EQ(current_menu.highlighted, 0);
}

TEST_F(MenuFixture, SaveAndRestoreOneLevel) {
    set_menu(kMenu, count_hook, nullptr, 4, 15, 15, 4);
    current_menu.highlighted = 3;
    menu_save();
    set_menu(kEmpty, nullptr, nullptr, 15, 0, 0x407, 15);
    EXPECT_EQ(current_menu.highlighted, -1);
    menu_restore();
    EXPECT_EQ(current_menu.entries, kMenu);
    EXPECT_EQ(current_menu.draw_hook, count_hook);
    EXPECT_EQ(current_menu.highlighted, 3);
    EXPECT_EQ(current_menu.normal_box, 4);
    EXPECT_EQ(MOUSE::trap_f, 1);
}

TEST_F(MenuFixture, TitleBarsCentreTheirText) {
    struct Case {
        const char* text;
        int side, column;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWX", 0, 55},  // 24 bytes fill the right bar
        {"ABCD", 0, 65},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX", 1, 3},  // 50 bytes on the left
        {"ABCD", 1, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        set_panel_title(c.text, c.side);
        EXPECT_EQ(cell_char(c.column, 2), 'A');
        EXPECT_EQ(cell_char(c.column - 1, 2), 0);
        EXPECT_EQ(cell_colour(c.column, 2), 15);
        char got[51];
        get_panel_title(got);
        EXPECT_STREQ(got, c.text);
    }
    // Switching sides greys the other bar's title.
    std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
    set_panel_title("LEFT", 1);
    set_panel_title("RIGHT", 0);
    EXPECT_EQ(cell_char(26, 2), 'L');
    EXPECT_EQ(cell_colour(26, 2), 7);
    EXPECT_EQ(panel_title_side, 0);
}
