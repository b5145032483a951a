// The other-processing menu's entries on a level built in the test: passages and their
// refusals, the operation modes, the switch-kind reset, the memory report's counts, potions,
// and the settings dialog's tables.
#include "editor_fixture.h"

#include "dungeon/editor/other_menu.h"
#include "dungeon/editor/system_dialogs.h"
#include "dungeon/world/spells.h"
#include "editors/formats/magic_record.h"

namespace {

using namespace editor_test;

// The hook lambda in SetUp captures nothing, so its log sits at namespace scope. It outlives each
// test and therefore has to be emptied in SetUp.
std::vector<int> written_layers;

// Replaces the shared-layer write with a log of its argument, so a test can see whether a write
// was asked for and in which direction.
struct OtherMenu : EditorWorld {
    void SetUp() override {
        EditorWorld::SetUp();
        written_layers.clear();
        shared_layer_writer = [](int d) { written_layers.push_back(d); };
    }
    void TearDown() override {
        // Unhooked before the base teardown, so that a later test from another fixture can't end
        // up writing into this log.
        shared_layer_writer = nullptr;
        EditorWorld::TearDown();
    }
    // Lets a table loop start each row from the fixture's initial state without a TearDown in
    // between. The grid is zeroed afterwards, because SetUp's own cells would otherwise mix with
    // the row's.
    void reset() {
        SetUp();
        std::fill(cells.begin(), cells.end(), 0);
    }
};

}  // namespace

// Only the level and the layer are set per row; x 10 and z 10 come from the fixture's SetUp, and
// the cells checked below rely on that.
TEST_F(OtherMenu, Passages) {
    const std::string none = "";
    struct Case {
        const char* what;
        // own is the cell the party stands in. A liquid in its low digit is carried into the
        // passage: own 3 turns the target from 1 into 0x33, while own 0 gives 0x30.
        int level, layer, own;
        bool make;       // create, else delete
        bool neighbour;  // a passage already beside the target
        int target;      // the target cell before
        int after;       // -1: unchanged
        std::string message;
    };
    const Case cases[] = {
        {"up from layer 1", 2, 1, 0, true, false, 1, 0x30, none},
        {"up from a wet cell keeps the liquid", 2, 1, 3, true, false, 1, 0x33, none},
        {"down from layer 5", 2, 5, 0, true, false, 1, 0x30, none},
        {"from the middle layers", 2, 3, 0, true, false, 1, -1, JOHAB("\a최상층이나 최하층에서밖에 사용할 수 없습니다.")},
        {"up from the first level", 1, 1, 0, true, false, 1, -1, JOHAB("\aLEVEL 1 의 최상층에서는 사용할 수 없습니다.")},
        {"down from the last level", 14, 5, 0, true, false, 1, -1, JOHAB("\aLEVEL 14 의 최하층에서는 사용할 수 없습니다.")},
        {"down from level 1 is fine", 1, 5, 0, true, false, 1, 0x30, none},
        {"standing in a door", 2, 1, 0x40, true, false, 1, -1, JOHAB("\a문의 아래위에는 설치할 수 없습니다.")},
        {"beside another passage", 2, 1, 0, true, true, 1, -1, JOHAB("\a연결 통로를 바로 붙여서 설치할 수 없습니다.")},
        {"deleted", 2, 5, 0, false, false, 0x30, 1, none},
        {"none to delete", 2, 1, 0, false, false, 1, -1, JOHAB("\a연결 통로가 없습니다.")},
    };
    for (const Case& c : cases) {
        reset();
        etc_data.fl = int16_t(c.level);
        etc_data.y = int16_t(c.layer);
        // Layers 0 and 6 lie just outside the party's layers 1 to 5. A passage from layer 1 is cut
        // in layer 0, one from layer 5 in layer 6. For layer 3 the value 6 is only a place to
        // build the walls.
        const int boundary = c.layer == 1 ? 0 : 6;
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) cell(x, boundary, z) = 1;
        cell(10, c.layer, 10) = uint8_t(c.own);
        // Layer 3 has no boundary cell next to it, so its row plants no target and is judged by
        // the message, the own cell and the absence of a write.
        if (c.layer == 1 || c.layer == 5) cell(10, boundary, 10) = uint8_t(c.target);
        if (c.neighbour) cell(11, boundary, 10) = 0x30;
        if (c.make) create_passage();
        else delete_passage();
        if (c.layer == 1 || c.layer == 5)
            EXPECT_EQ(cell(10, boundary, 10), c.after < 0 ? c.target : c.after) << c.what;
        EXPECT_EQ(cell(10, c.layer, 10), c.own) << c.what << ": the own cell stays";
        EXPECT_EQ(last_message(), c.message) << c.what;
        if (c.after >= 0) {
            ASSERT_EQ(written_layers.size(), 1u) << c.what;
            // The argument gives the direction: -1 after a change in layer 0, 1 after one in layer
            // 6. The "deleted" row, for example, turns 0x30 back into 1 from layer 5 and logs a
            // single 1.
            EXPECT_EQ(written_layers[0], c.layer == 1 ? -1 : 1) << c.what;
        } else {
            EXPECT_TRUE(written_layers.empty()) << c.what;
        }
    }
}

TEST_F(OtherMenu, OperationModes) {
    etc_data.xmode = 2;  // set by an event
    // Answers 0 to 3 each work one mode and 4 leaves the menu. Mode 0 is clicked twice, taking
    // xmode from 2 to 0 to 1, and mode 3 twice, ending where it began.
    script().choices = {0, 0, 1, 2, 3, 3, 4};
    edit_operation_mode();
    EXPECT_EQ(etc_data.xmode, 1) << "2 goes to 0 on the first click, then 0 and 1 swap";
    EXPECT_EQ(etc_data.xyzmode, 1);
    EXPECT_EQ(etc_data.lkmode, 1);
    EXPECT_EQ(etc_data.wpmode, 0) << "toggled twice";
    // A right click (the default 4) leaves at once.
    script().choices = {};
    edit_operation_mode();
    EXPECT_EQ(etc_data.xmode, 1);
}

// Keyholes, stay-on switches and floor devices that never go off return to state 0; the others
// keep theirs. The warp row matters because byte 2 of a warp is no switch state but its
// destination's x, so clearing it would move the warp.
TEST_F(OtherMenu, SwitchKindReset) {
    struct Dev {
        int type, off, state, after;
    };
    const Dev devs[] = {
        {DEVICE_KEYHOLE, 255, 1, 0}, {DEVICE_TOGGLE, 255, 1, 1}, {DEVICE_STAY_ON, 255, 1, 0},
        {DEVICE_PUSH, 255, 1, 1},    {DEVICE_FLOOR, OFF_NEVER, 1, 0}, {DEVICE_FLOOR, 7, 1, 1},
        {DEVICE_WARP, 255, 12, 12},
    };
    for (size_t i = 0; i < std::size(devs); ++i) {
        uint8_t* d = device(int(i));
        d[1] = uint8_t(devs[i].type);
        d[2] = uint8_t(devs[i].state);
        d[4] = uint8_t(devs[i].off);
    }
    event_countdowns()[17] = 5;
    // The cancel has to be tried before the confirmed reset, since afterwards no set state or
    // running countdown would be left to prove that cancelling changes nothing.
    script().choices = {1};  // cancel first
    reset_switch_kinds();
    EXPECT_EQ(device(0)[2], 1);
    EXPECT_EQ(event_countdowns()[17], 5);
    script().choices = {0};
    reset_switch_kinds();
    for (size_t i = 0; i < std::size(devs); ++i) EXPECT_EQ(device(int(i))[2], devs[i].after) << i;
    EXPECT_EQ(event_countdowns()[17], 255) << "the queue is emptied";
}

TEST_F(OtherMenu, MemoryCounts) {
    define_item(1, "box", 10, 0, 4);
    define_item(2, "stone", 10);
    ASSERT_GT(create_item_instance(1), 0);  // with a chest block
    ASSERT_GT(create_item_instance(2), 0);
    // A 16-bit -1 at offset 10 marks a device as free, so writing 0 takes these three out of the
    // free pool without linking them into a cell.
    for (int n : {0, 1, 2}) le::put16(device(n) + 10, 0);
    device(0)[1] = DEVICE_WARP;
    device(1)[1] = DEVICE_FLOOR;
    device(2)[1] = 255;  // allocated, not set up yet
    // Monsters work the same way with the field at offset 58: any value but -1 counts monster 5 as
    // used.
    le::put16(monsters.data() + 5 * 64 + 58, 0);
    event(3)[0] = EV_MUSIC;
    text_wall_table[1] = 3;
    const MemoryCounts m = memory_counts();
    const int used[8] = {2, 1, 1, 1, 1, 1, 1, 1};
    const int free_[8] = {1021, 79, 47, 125, 125, 125, 199, 9};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.used[i], used[i]) << "line " << i;
        EXPECT_EQ(m.free[i], free_[i]) << "line " << i;
    }
}

TEST_F(OtherMenu, Potions) {
    // Both spell buffers lie back to back in one vector, so the helper below can place record n by
    // a plain offset from the start.
    std::vector<uint8_t> spells(SPELL_BUFFER1_SIZE + SPELL_BUFFER2_SIZE, 0);
    bank0.magic1 = spells.data();
    bank0.magic2 = spells.data() + SPELL_BUFFER1_SIZE;
    auto spell = [&](int n, const char* name, int potion) {
        formats::MagicRecord r;
        std::strcpy(r.name, name);
        r.potion_item = uint8_t(potion);
        write_magic_record(r, spells.data() + n * formats::MagicRecord::SIZE);
    };
    spell(2, "Fire", 5);
    spell(3, "Plain", 0);
    define_item(4, "vessel", 3, 2);
    define_item(5, "potion", 7, 3);

    item_vessel = -1;
    EXPECT_EQ(make_potion(2), 0) << "no empty vessel in the catalogue";
    EXPECT_EQ(last_message(), JOHAB("\a더 이상 아이템을 설치할 수 없습니다."));
    EXPECT_EQ(held_item, 0);

    item_vessel = 4;
    const int p = make_potion(2);
    ASSERT_GT(p, 0);
    EXPECT_EQ(item_get16(p, ITEM_DEFINITION), 5) << "the spell's potion item";
    // The weight is the potion definition's 7, not the vessel's 3, and the leader's load below
    // must agree with it.
    EXPECT_EQ(item_get16(p, ITEM_WEIGHT), 7);
    EXPECT_EQ(item_ptr(p)[ITEM_SPELL], 2);
    EXPECT_EQ(item_ptr(p)[ITEM_POTION], 1);
    EXPECT_EQ(held_item, p);
    EXPECT_EQ(hand_mode, HAND_TAKE);
    EXPECT_EQ(leader_weight(), 7);
    EXPECT_STREQ(item_display_name(p), (std::string("Fire") + JOHAB("의 비약")).c_str());

    // The first potion is still in the hand; it is emptied so that the second one starts under the
    // same conditions.
    held_item = 0;
    const int q = make_potion(3);
    ASSERT_GT(q, 0);
    EXPECT_EQ(item_get16(q, ITEM_DEFINITION), 4) << "no potion item named: the vessel stays";
    EXPECT_EQ(item_ptr(q)[ITEM_SPELL], 3);
    // These pointers lead into the local vector, which is destroyed when the test body ends.
    bank0.magic1 = bank0.magic2 = nullptr;
}

TEST_F(OtherMenu, SettingsTables) {
    const int divisors[9] = {32, 24, 16, 12, 8, 6, 4, 3, 2};
    for (int s = 0; s <= 8; ++s) EXPECT_EQ(cursor_speed_divisor(s), divisors[s]) << s;
    // Speeds outside 0 to 8 are clamped to the nearest end of the table: -3 gives the divisor of 0
    // and 12 that of 8.
    EXPECT_EQ(cursor_speed_divisor(-3), 32);
    EXPECT_EQ(cursor_speed_divisor(12), 2);
    etc_data.bgm = 1;
    etc_data.pmode = 2;
    etc_data.acmode = 3;
    set_settings_texts();
    // A bgm value of 1 reads as "없음", so here 1 means off. The padding is part of each expected
    // text.
    EXPECT_STREQ(settings_menu[4].text, JOHAB("   B G M      없음    "));
    EXPECT_STREQ(settings_menu[5].text, JOHAB("   효과음     있음    "));
    EXPECT_STREQ(settings_menu[6].text, JOHAB("   발소리     없음    "));
    EXPECT_STREQ(settings_menu[7].text, JOHAB("   파레트   액정반전  "));
    EXPECT_STREQ(settings_menu[9].text, JOHAB(" 동작 모드  자동변경  "));
}
