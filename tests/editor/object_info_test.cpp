// The monster extras (carried items, the death event by either method, cancels), the take
// hand that opens them only outside a position pick, the pages of an event chain (end, ring,
// a chain through a free record or into itself), the viewer's paging, and what a page shows
// for each kind of event.
#include "editor_fixture.h"

#include "dungeon/editor/object_info.h"
#include "dungeon/world/monsters.h"

namespace {

using editor_test::EditorWorld;
using editor_test::script;

constexpr int RIGHT = -1000;  // the script's right click
// Extras menu entries, method menu entries, kind menu entries.
constexpr int ADD = 0, REMOVE_ALL = 1, DEATH_EVENT = 2, CANCEL = 3;
// The method menu has a further entry, 2, which the death event cases pass as a plain number to
// cancel.
constexpr int SIMPLE = 0, DETAILED = 1;
// In the detailed method this menu comes back after each event built, and NO_EVENT closes the
// chain: REVIVE, REVIVE, NO_EVENT gives two events.
constexpr int NO_EVENT = 0, LEVEL_CHANGE = 1, REVIVE = 2;

// The bytes of screen row `row` from column `column` as the console's shadow holds them.
std::string screen_text(int column, int row, size_t length) {
    // Callers count columns and rows from 1, the shadow from 0, so both are shifted here. The
    // length is in bytes, not characters.
    return testsupport::shadow_text(column - 1, row - 1, int(length));
}

// One linked monster, already picked, with three items to offer it. The tests call the editor's
// entry points with scripted answers and then read the monster's 64-byte record directly through
// mi.
struct Extras : EditorWorld {
    int m = -1;
    uint8_t* mi = nullptr;
    void SetUp() override {
        EditorWorld::SetUp();
        wall_layer(4);
        monster_size_codes[0] = 1;
        m = create_monster(0);
        link_monster(m, 10, 2, 9, 2);
        // This points into the live monster table, so a write through mi is what the editor code
        // sees next, and a case must undo what the one before it left there.
        mi = bank0.monsters + m * 64;
        pick = PickResult{};
        // The pick is filled by hand instead of by a click. Row 1, column 2 is also the spot at
        // which take_action opens the extras.
        pick.code = PICK_MONSTER;
        pick.id = OBJ_MONSTER + m;
        pick.row = 1, pick.column = 2, pick.layer = 2;
        // The cases below name these by number: 3 is accepted as a carried item, while 4 and 5 are
        // there to be refused.
        define_item(3, "sword", 30);
        define_item(4, "chest", 120, 0, 8);
        define_item(5, "scroll", 2, 1);
    }
    // The four slots are 16-bit little-endian item numbers lying side by side, and 0 marks a free
    // one.
    int item_slot(int k) const { return le::get16(mi + MI_ITEMS + 2 * k); }
    // Runs the extras menu once with these answers. Messages are cleared first, so that
    // last_message() can only come from this run.
    void extras(std::vector<int> choices) {
        script().choices.assign(choices.begin(), choices.end());
        script().messages.clear();
        edit_monster_extras();
    }
};

TEST_F(Extras, CarriedItems) {
    struct Case {
        const char* name;
        std::vector<int> before;  // the four slots
        std::vector<int> choices;
        int picked;               // what the item picker answers (-1 a right click)
        std::vector<int> after;
        bool flag;
        std::string message;      // the last one
    };
    const std::string full = JOHAB("\a\n\r더 이상 갖을 수 없습니다.");
    const std::string refused = JOHAB("\a\n\r두루마리나 상자를 설정할 수는 없습니다.");
    const std::string ask = JOHAB("추가할 소지품을 선택해 주십시오.");
    // A successful add shows nothing after its prompt, so it ends on the same message as a
    // right-clicked picker; the slots and the flag tell the two apart. The flag is expected just
    // where the editor set the slots, including the case that empties them.
    const Case cases[] = {
        {"into the first free slot", {7, 0, 0, 0}, {ADD}, 3, {7, 3, 0, 0}, true, ask},
        {"into the last", {7, 8, 9, 0}, {ADD}, 3, {7, 8, 9, 3}, true, ask},
        {"all four taken", {7, 8, 9, 6}, {ADD}, 3, {7, 8, 9, 6}, false, full},
        {"a chest is refused", {0, 0, 0, 0}, {ADD}, 4, {0, 0, 0, 0}, false, refused},
        {"a scroll is refused", {0, 0, 0, 0}, {ADD}, 5, {0, 0, 0, 0}, false, refused},
        {"the picker right-clicked", {0, 0, 0, 0}, {ADD}, -1, {0, 0, 0, 0}, false, ask},
        {"all taken away", {7, 0, 9, 3}, {REMOVE_ALL}, -1, {0, 0, 0, 0}, true,
         JOHAB("\a\n\r몬스터의 소지품을 없앴습니다.")},
        {"cancelled", {7, 0, 0, 0}, {CANCEL}, -1, {7, 0, 0, 0}, false, JOHAB("몬스터의 상태를 변경합니다.")},
        {"right-clicked", {7, 0, 0, 0}, {RIGHT}, -1, {7, 0, 0, 0}, false, JOHAB("몬스터의 상태를 변경합니다.")},
    };
    for (const Case& c : cases) {
        // The cases share one monster, so the flag and all four slots are written afresh before
        // each run.
        mi[MI_FLAGS] = 0;
        for (int k = 0; k < 4; ++k) le::put16(mi + MI_ITEMS + 2 * k, uint16_t(c.before[k]));
        // Assigning replaces the whole queue, so an answer that the previous case never asked for
        // cannot reach this one.
        script().items = {c.picked};
        extras(c.choices);
        std::vector<int> after;
        for (int k = 0; k < 4; ++k) after.push_back(item_slot(k));
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(mi[MI_FLAGS] & 1, c.flag ? 1 : 0) << c.name;
        EXPECT_EQ(last_message(), c.message) << c.name;
        EXPECT_EQ(script().menus_asked.front(), extras_menu) << c.name;
    }
    // Kept by the flag when the level is loaded again.
    mi[MI_FLAGS] = 1;
    le::put16(mi + MI_ITEMS, 3);
    init_monster(m, 0);
    EXPECT_EQ(item_slot(0), 3);
}

TEST_F(Extras, DeathEvent) {
    struct Case {
        const char* name;
        std::vector<int> choices;
        std::vector<int> positions;
        int events_after;         // records in use
        int chain_length;         // of byte 20's chain, 0 none
        bool flag;
        bool old_chain_kept;
    };
    // The old chain goes once a method has been chosen, even if the kind menu is then
    // right-clicked; leaving at the method menu keeps it. A scripted position of 2 cancels the
    // level change being built: the detailed method then asks for a kind again, while the simple
    // one ends with no event and the flag clear.
    const Case cases[] = {
        {"detailed, a chain of two", {DEATH_EVENT, DETAILED, REVIVE, REVIVE, NO_EVENT}, {}, 2, 2, true, false},
        {"detailed, no event", {DEATH_EVENT, DETAILED, NO_EVENT}, {}, 0, 0, true, false},
        {"detailed, the kind menu right-clicked", {DEATH_EVENT, DETAILED, RIGHT}, {}, 0, 0, false, false},
        {"detailed, a build cancelled asks again", {DEATH_EVENT, DETAILED, LEVEL_CHANGE, REVIVE, NO_EVENT}, {2}, 1, 1,
         true, false},
        {"simple, one event", {DEATH_EVENT, SIMPLE, REVIVE}, {}, 1, 1, true, false},
        {"simple, no event", {DEATH_EVENT, SIMPLE, NO_EVENT}, {}, 0, 0, true, false},
        {"simple, the wizard cancelled", {DEATH_EVENT, SIMPLE, LEVEL_CHANGE}, {2}, 0, 0, false, false},
        {"the method cancelled", {DEATH_EVENT, 2}, {}, 3, 3, false, true},
        {"the method right-clicked", {DEATH_EVENT, RIGHT}, {}, 3, 3, false, true},
    };
    for (const Case& c : cases) {
        // An old chain of three, one of them waiting in the queue.
        for (int e = 0; e < 200; ++e) event(e)[0] = EV_FREE;
        event_queue_clear();
        for (int e = 0; e < 3; ++e) {
            // The old records are of another kind than the EV_REVIVE ones the cases build, so a
            // new chain can be told from the old one even where it takes the same record numbers.
            event(e)[0] = EV_FLAG_ON;
            event(e)[1] = uint8_t(e < 2 ? e + 1 : 255);
        }
        // The queued record is the middle one, not the one the monster names, so the queue check
        // below needs the whole chain to be taken out.
        queue_event(1, 4);
        // Here 0 is a real record number, the start of the old chain. "No event" is a number of
        // 200 or more, which the length loop below counts as 0.
        mi[MI_DEATH_EVENT] = 0;
        mi[MI_FLAGS] = 0;
        script().positions.assign(c.positions.begin(), c.positions.end());
        extras(c.choices);
        EXPECT_EQ(used_events(), c.events_after) << c.name;
        int length = 0;
        // The bound of 40 ends the walk if the chain runs in a ring, so a wrong link fails the
        // comparison instead of hanging the test.
        for (int e = mi[MI_DEATH_EVENT]; e < 200 && length < 40; e = event(e)[1]) ++length;
        EXPECT_EQ(length, c.chain_length) << c.name;
        EXPECT_EQ(mi[MI_FLAGS] & 1, c.flag ? 1 : 0) << c.name;
        if (c.old_chain_kept) {
            EXPECT_EQ(mi[MI_DEATH_EVENT], 0) << c.name;
        } else {
            EXPECT_EQ(event_chain_queued(1), 0) << c.name << ": the old chain left the queue";
            // Records 0 to 2 can be checked only if nothing new was built, since a new chain may
            // reuse them. In the other cases the count of used events shows that the old three are
            // gone.
            for (int e = 0; e < 3 && c.events_after == 0; ++e) EXPECT_EQ(event(e)[0], EV_FREE) << c.name;
        }
        if (c.chain_length && !c.old_chain_kept) EXPECT_EQ(event(mi[MI_DEATH_EVENT])[0], EV_REVIVE) << c.name;
    }
}

TEST_F(Extras, OnlyTheTakeHandOutsideAPickOpensThem) {
    struct Case { int pick_mode, row, column; bool opens; };
    // Each of the last three rows changes one thing from the first: the pick mode, the row or the
    // column.
    const Case cases[] = {{0, 1, 2, true}, {1, 1, 2, false}, {0, 2, 2, false}, {0, 1, 1, false}};
    for (const Case& c : cases) {
        pick_mode = int16_t(c.pick_mode);
        pick.row = c.row, pick.column = c.column;
        script() = editor_test::Script{};
        // The script is new for each case, so menus_asked shows whether this click opened the
        // extras; CANCEL closes them again at once.
        script().choices = {CANCEL};
        take_action(200, 100);
        EXPECT_EQ(!script().menus_asked.empty(), c.opens) << "pick mode " << c.pick_mode << " at " << c.row << "," << c.column;
    }
    // Put back, so that nothing run after this starts inside a position pick.
    pick_mode = 0;
}

// ---- The chain viewer ----------------------------------------------------------------------

struct Viewer : EditorWorld {
    // The pages as event_chain_pages gives them.
    std::vector<int> pages(int first) {
        // Room for all 200 records and the closing mark, which is the longest list a chain without
        // repeats can give.
        int out[201];
        const int n = event_chain_pages(first, out, 201);
        return std::vector<int>(out, out + n);
    }
    // Puts the records in use and joins them in the given order. last_next goes unchecked into the
    // last one's next byte, so link({4, 9, 2}, 4) makes the ring 4, 9, 2, 4.
    void link(std::vector<int> order, int last_next) {
        for (size_t i = 0; i < order.size(); ++i) {
            event(order[i])[0] = EV_REVIVE;
            event(order[i])[1] = uint8_t(i + 1 < order.size() ? order[i + 1] : last_next);
        }
    }
};

TEST_F(Viewer, ChainPages) {
    struct Case {
        const char* name;
        std::vector<int> order;
        int last_next;
        std::vector<int> expected;
    };
    // Only a link back to the first record counts as a ring. From 2 back to 9, the second record,
    // the list closes with kChainEnd, as it does at a free record or a number of 200 and up.
    const Case cases[] = {
        {"a chain of three", {4, 9, 2}, 255, {4, 9, 2, kChainEnd}},
        {"a chain ending in 254", {4, 9}, 254, {4, 9, kChainEnd}},
        {"a ring of three", {4, 9, 2}, 4, {4, 9, 2, kChainRing}},
        {"a ring of one", {7}, 7, {7, kChainRing}},
        {"into a free record", {4, 9}, 20, {4, 9, kChainEnd}},
        {"into itself behind its start", {4, 9, 2}, 9, {4, 9, 2, kChainEnd}},
        {"a number past the records", {4}, 230, {4, kChainEnd}},
    };
    for (const Case& c : cases) {
        // Records left in use by an earlier case would lengthen a chain; the case that runs into
        // record 20 needs it free.
        for (int e = 0; e < 200; ++e) event(e)[0] = EV_FREE;
        link(c.order, c.last_next);
        EXPECT_EQ(pages(c.order[0]), c.expected) << c.name;
    }
    // A chain whose first record is free shows only its end.
    EXPECT_EQ(pages(30), std::vector<int>{kChainEnd});
}

// What stood on the screen when the viewer asked for a button, copied then because the next page
// overwrites it.
struct Shown {
    std::string title;
    int back, next;
    std::string line;  // the first 17 bytes of row 4 from column 5
};
// Shared between the tests and viewer_choose, which is a plain function and has no other way to
// reach them. A test that installs it clears the list and sets the answers first.
std::vector<Shown> shown;
std::deque<int> viewer_answers;
// Stands in for the button menu: 0 is back, 1 is next. Once the answers run out it returns the
// default, 2, which leaves the viewer, so n answers give n + 1 entries in shown.
int viewer_choose(int default_result, const MenuButton* menu) {
    // Seventeen bytes hold the ring page's line exactly: eight Hangul syllables of two bytes and
    // one space.
    shown.push_back({panel_title, chain_viewer_menu[0].enabled, chain_viewer_menu[1].enabled, screen_text(5, 4, 17)});
    EXPECT_EQ(menu, chain_viewer_menu);
    EXPECT_EQ(default_result, 2);
    if (viewer_answers.empty()) return default_result;
    const int r = viewer_answers.front();
    viewer_answers.pop_front();
    return r;
}

TEST_F(Viewer, PagingThroughAChainOfThree) {
    link({5, 6, 7}, 255);
    shown.clear();
    // Next to the end, next again (disabled there: no page turns), back twice, a right click.
    viewer_answers = {1, 1, 1, 1, 0, 0};
    editor_dialogs.choose = viewer_choose;
    view_event_chain(5);
    // The titles count pages, not records: 5, 6 and 7 are pages 1 to 3, and page 4 is the end
    // mark. The second 4 is the refused next.
    const std::vector<std::string> titles = {"1", "2", "3", "4", "4", "3", "2"};
    ASSERT_EQ(shown.size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(shown[i].title, std::string(JOHAB("이벤트    No. ")) + titles[i]) << i;
        const int page = titles[i][0] - '1';
        EXPECT_EQ(shown[i].back, page > 0 ? 1 : 0) << i;
        EXPECT_EQ(shown[i].next, page < 3 ? 1 : 0) << i;
    }
    // The last page shown before leaving was the second.
    EXPECT_EQ(screen_text(5, 4, 13), "             ") << "the left panel is cleared on leaving";
}

TEST_F(Viewer, ARingEndsWithItsWayBackAndNoNextPage) {
    // Two records and the ring mark make three pages; the third "next" shows page 3 again, hence
    // four entries.
    link({3, 8}, 3);
    shown.clear();
    viewer_answers = {1, 1, 1};
    editor_dialogs.choose = viewer_choose;
    view_event_chain(3);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].title, std::string(JOHAB("이벤트    No. 3")));
    EXPECT_EQ(shown[2].line, JOHAB("처음으로 돌아간다"));
    EXPECT_EQ(shown[2].next, 0) << "no page after the way back";
    EXPECT_EQ(shown[3].title, shown[2].title) << "next does nothing there";
}

TEST_F(Viewer, NoChain) {
    // Both numbers lie past the 200 records. The viewer must answer with the message alone and
    // never reach its menu.
    for (int first : {255, 254}) {
        script().messages.clear();
        view_event_chain(first);
        ASSERT_EQ(script().messages.size(), 1u);
        EXPECT_EQ(script().messages[0], JOHAB("\a설정되어 있지 않습니다."));
        EXPECT_TRUE(script().menus_asked.empty());
    }
}

TEST_F(Viewer, WhatAPageShows) {
    // The name expected by the monster case, whose byte 21 is 1. Item 9 below serves the item case
    // in the same way through byte 23.
    std::snprintf(reinterpret_cast<char*>(monster_records.data() + 1200 + 37), 23, "%s", "slime");
    define_item(9, "sword", 30);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> bytes;  // offset, value
        std::string line4;                        // columns 5.. of row 4
        std::string right4;                       // columns 28.. of row 4 ("" none)
        std::string line5;                        // columns 5.. of row 5 ("" none)
    };
    auto where = [](int x, int z, int layer) {
        char s[40];
        std::snprintf(s, sizeof s, JOHAB("좌표  (%2d,%2d,%2d)"), x, z, layer);
        return std::string(s);
    };
    // Bytes 18, 19 and 20 hold x, z and the floor where a kind has a place. The item case has
    // floor 0 and expects layer 1, while the other kinds here show byte 20 as it is. The song's
    // name starts at byte 18 and ends at the zeroed byte after it.
    const Case cases[] = {
        {"a door opened", {{0, 1}, {18, 13}, {19, 6}, {20, 1}}, JOHAB("문을 연다"), "", where(13, 6, 1)},
        {"a wall of fire", {{0, 7}, {18, 3}, {19, 4}, {20, 2}, {21, 2}}, JOHAB("벽의 발생(불)"), "", where(3, 4, 2)},
        {"a song", {{0, 10}, {18, 'A'}, {19, '.'}, {20, 'M'}}, JOHAB("BGM 바꿈"), "A.M", ""},
        {"a monster", {{0, 11}, {18, 6}, {19, 17}, {20, 1}, {21, 1}}, JOHAB("몬스터의 발생"), "slime", where(6, 17, 1)},
        {"an item on floor 0", {{0, 12}, {18, 5}, {19, 5}, {20, 0}, {23, 9}}, JOHAB("아이템의 발생"), "sword", where(5, 5, 1)},
        {"a flag", {{0, 17}, {18, 33}}, JOHAB("이벤트 플랙 OFF"), "No.33", ""},
        {"a middle scene", {{0, 19}, {18, 6}}, JOHAB("데모 프로그램 실행"), std::string(JOHAB("중간 데모")) + "\xE0\x36" + "3 ", ""},
        {"an ending", {{0, 19}, {18, 1}}, JOHAB("데모 프로그램 실행"), std::string(JOHAB("엔딩")) + "\xE0\x36" + "2 ", ""},
        {"free movement", {{0, 21}}, JOHAB("자유 이동"), "", ""},
        {"a switch turned off", {{0, 25}, {18, 2}, {19, 5}, {20, 1}, {23, 1}}, JOHAB("스위치 조작"), JOHAB("OFF로 한다  "), where(2, 5, 1)},
    };
    for (const Case& c : cases) {
        // With the shadow zeroed, text a page did not write reads as zero bytes, not as spaces or
        // the previous case's line; the "no coordinates" check rests on this.
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        uint8_t* e = event(0);
        std::memset(e, 0, 32);
        for (auto [at, v] : c.bytes) e[at] = uint8_t(v);
        show_event(0);
        EXPECT_EQ(screen_text(5, 4, c.line4.size()), c.line4) << c.name;
        if (!c.right4.empty()) EXPECT_EQ(screen_text(28, 4, c.right4.size()), c.right4) << c.name;
        if (c.line5.empty())
            EXPECT_EQ(screen_text(5, 5, 2), std::string(2, '\0')) << c.name << ": no coordinates";
        else
            EXPECT_EQ(screen_text(5, 5, c.line5.size()), c.line5) << c.name;
    }
    // The condition: OR, delay 9, flag 0 must be on, flag 9 off, flag 63 on; the rest no part.
    uint8_t* e = event(0);
    std::memset(e, 0, 32);
    e[0] = EV_REVIVE;
    e[31] = 0x80 | 9;
    // Flags that must be on start at byte 10, those that must be off at byte 2, eight to a byte
    // from the top bit down. Flag 9 off is byte 2 + 1 with 0x80 >> 1, so 0x40 in byte 3; flag 63
    // on is byte 10 + 7 with 0x80 >> 7, so 0x01 in byte 17.
    e[10] = 0x80;
    e[3] = 0x40;
    e[17] = 0x01;
    show_event(0);
    const std::string combination = std::string(JOHAB("조건 결합 ")) + "O R ", delay = std::string(JOHAB("지연  ")) + " 9";
    EXPECT_EQ(screen_text(5, 6, combination.size()), combination);
    EXPECT_EQ(screen_text(28, 6, delay.size()), delay);
    // The flags stand eight to a row, five columns apart: flag n is at column 6 + 5 * (n % 8), row
    // 9 + n / 8. Flag 63 thus falls at column 41, row 16.
    EXPECT_EQ(screen_text(6, 9, 3), " ON");
    EXPECT_EQ(screen_text(11, 9, 3), "---");
    EXPECT_EQ(screen_text(11, 10, 3), "OFF");
    EXPECT_EQ(screen_text(41, 16, 3), " ON");
    EXPECT_EQ(screen_text(36, 16, 3), "---");
}

}  // namespace
