// Hand actions on a small level: taking from the party's cell and the near half ahead, drops
// ahead and at the feet (over rock, a hole and a floor device), throws, the reach rule, the
// counters and the modes that refuse.
#include "world_fixture.h"

#include "dungeon/world/render.h"

namespace {

struct Hand : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        floor_under(3);  // the party stands on rock at (20, 3, 20) facing north
        pick = PickResult{};
    }
    // Stands in for a look at the view: take_action works from the pick left there, so the tests
    // set depth and slot directly and need no drawing.
    void pick_item(int i, int depth, int view_slot) {
        pick.code = PICK_ITEM;
        pick.id = i;
        pick.row = depth;
        pick.column = 2;
        pick.layer = 2;
        pick.slot = view_slot;
    }
};

TEST_F(Hand, TakingNeedsTheItemWithinReach) {
    struct Case { int depth, view_slot, state; int kind; bool taken; };
    const Case cases[] = {
        {0, 9, 0, 0, true},    // the party's own cell
        {1, 7, 0, 0, true},    // the near half ahead
        {1, 9, 0, 0, false},   // the far half ahead
        {2, 7, 0, 0, false},
        {0, 9, 1, 0, false},   // still flying
        {0, 9, 0, 11, true},   // an ornament, in the editor
    };
    for (const auto& c : cases) {
        SetUp();
        records[1 * 112 + REC_KIND] = uint8_t(c.kind);
        // The item lies in the same place in all cases. What differs is the pick, the flight state
        // and the kind, so the reach is decided from the pick.
        const int i = put_item(1, 20, 2, 19, 7);
        item(i)[ITEM_STATE] = uint8_t(c.state);
        item(i)[ITEM_MOTION] = 0;
        pick_item(i, c.depth, c.view_slot);
        take_action(100, 100);
        EXPECT_EQ(held_item == i, c.taken) << c.depth << " " << c.view_slot << " " << c.state;
        // 15 is the weight of the stone, definition 1, added to the 32-bit load kept at offset
        // 2594 of the leader's record.
        if (c.taken) EXPECT_EQ(le::get32(party.data() + 2594), 15u) << "the leader carries it";
    }
}

TEST_F(Hand, AnOrnamentStaysInPlay) {
    etc_data.ymode = 0;
    records[1 * 112 + REC_KIND] = 11;
    const int i = put_item(1, 20, 2, 20, 9);
    pick_item(i, 0, 9);
    take_action(100, 100);
    EXPECT_EQ(held_item, 0);
}

TEST_F(Hand, DropsAheadAndAtTheFeet) {
    struct Case { const char* what; int x, y; int ahead_cell; int cell_x, cell_z, slot, state; bool placed; };
    // The height of the click chooses the action: 100 drops ahead, 130 at the feet, 70 does
    // nothing. Its x chooses the side: ahead, 100 gives slot 7 and 300 slot 8. Over a hole the
    // item gets state 2, the wait before a fall, and not 0.
    const Case cases[] = {
        {"ahead, left", 100, 100, 0, 20, 19, 7, 0, true},
        {"ahead, right", 300, 100, 0, 20, 19, 8, 0, true},
        {"ahead is rock", 100, 100, 1, 0, 0, 0, 0, false},
        {"at the feet", 300, 130, 1, 20, 20, 10, 0, true},
        {"ahead over a hole", 100, 100, 0, 20, 19, 7, 2, true},
        {"in between does nothing", 100, 70, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SetUp();
        cell(20, 3, 19) = uint8_t(c.ahead_cell);
        if (std::string(c.what) == "ahead over a hole") cell(20, 4, 19) = 0;
        const int i = create_item_instance(1);
        // A new item has link -1; unlinking with -2 marks it as carried. held_item and the
        // leader's load are then set by hand to complete what a real take would have done.
        unlink_item(i, -2);
        held_item = int16_t(i);
        le::put32(party.data() + 2594, 15);
        take_action(c.x, c.y);
        EXPECT_EQ(held_item == 0, c.placed) << c.what;
        if (!c.placed) continue;
        EXPECT_EQ(item(i)[ITEM_X], c.cell_x) << c.what;
        EXPECT_EQ(item(i)[ITEM_Z], c.cell_z) << c.what;
        EXPECT_EQ(item(i)[ITEM_SLOT], c.slot) << c.what;
        EXPECT_EQ(item(i)[ITEM_STATE], c.state) << c.what;
        EXPECT_EQ(motion(i), 4) << c.what;
        EXPECT_EQ(le::get32(party.data() + 2594), 0u) << c.what;
    }
}

TEST_F(Hand, DropsTurnWithTheFacing) {
    // Slots are tied to the compass, not to the view: the same click at (100, 100) gives slot 7
    // facing north and 9 facing east.
    etc_data.v = 1;  // east: ahead is x + 1, the near left quarter is the north-west one
    const int i = create_item_instance(1);
    unlink_item(i, -2);
    held_item = int16_t(i);
    take_action(100, 100);
    EXPECT_EQ(item(i)[ITEM_X], 21);
    EXPECT_EQ(item(i)[ITEM_SLOT], 9);
}

TEST_F(Hand, AnItemDroppedOnAFloorDeviceWaitsForTheWarpTest) {
    new_device(DEVICE_WARP, 20, 2, 19, 0);
    const int i = create_item_instance(1);
    unlink_item(i, -2);
    held_item = int16_t(i);
    take_action(100, 100);
    EXPECT_EQ(item(i)[ITEM_STATE], 127);
}

TEST_F(Hand, AThrowFliesFromTheUpperQuartersAhead) {
    for (int v = 0; v < 4; ++v) {
        SetUp();
        etc_data.v = int16_t(v);
        const int i = create_item_instance(1);
        unlink_item(i, -2);
        held_item = int16_t(i);
        take_action(300, 40);
        EXPECT_EQ(held_item, 0);
        EXPECT_EQ(item(i)[ITEM_RANGE], 80);
        EXPECT_EQ(item(i)[ITEM_STATE], 1);
        EXPECT_EQ(motion(i), v);
        EXPECT_LT(item(i)[ITEM_SLOT], 7);
        // The first step leaves the party's cell in the direction of the throw.
        const StepResult r = step_position(20, 2, 20, item(i)[ITEM_SLOT], v);
        // The item must start in a quarter on the side it flies to. Facing north, a step from slot
        // 5 goes to z 19, while one from slot 3 would stay in the party's cell.
        EXPECT_TRUE(r.x != 20 || r.z != 20) << "facing " << v;
    }
}

TEST_F(Hand, ReachNeedsFirmFooting) {
    struct Case { int own, below, xmode, reach; };
    // Open air below refuses, unless xmode is set. The party's own cell can give the footing too
    // (0x30, or 2, water); below, 50 holds but 64, a closed door, does not.
    const Case cases[] = {
        {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0x30, 0, 0, 1}, {2, 0, 0, 1}, {0, 50, 0, 1}, {0, 64, 0, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        cell(20, 3, 20) = uint8_t(c.own);
        cell(20, 4, 20) = uint8_t(c.below);
        etc_data.xmode = int8_t(c.xmode);
        EXPECT_EQ(hand_in_reach(), c.reach) << c.own << " " << c.below << " " << c.xmode;
    }
}

TEST(HandCounters, CappedAndFloored) {
    struct Case { int value, delta, limit, expected; };
    // The limit counts only in the direction of the change: 10 + 5 is cut to 12, but 10 - 5 stays
    // 5 although the limit is 0. The sum is held to 16 bits: -32760 - 20 gives -32768 and does not
    // wrap to a positive number.
    const Case adds[] = {{10, 5, 12, 12}, {10, 5, 100, 15}, {10, -5, 0, 5}, {-32760, -20, 0, -32768}};
    for (const auto& c : adds) EXPECT_EQ(capped_add(c.value, c.delta, c.limit), c.expected);
    const Case takes[] = {{10, 5, 0, 5}, {10, 5, 8, 8}, {10, -5, 0, 15}, {32760, -20, 0, 32767}};
    for (const auto& c : takes) EXPECT_EQ(floored_take(c.value, c.delta, c.limit), c.expected);
}

TEST_F(Hand, ModesThatRefuse) {
    hand_mode = HAND_DELETE;
    set_hand_mode(HAND_TAKE);
    EXPECT_EQ(hand_mode, HAND_DELETE) << "only the map leaves delete mode";
    hand_mode = HAND_TAKE;
    set_hand_mode(4);
    EXPECT_EQ(hand_mode, HAND_TAKE) << "play actions stay greyed in the editor";
    held_item = int16_t(create_item_instance(1));
    set_hand_mode(3);
    EXPECT_EQ(hand_mode, HAND_TAKE) << "deal with the held item first";
}

TEST_F(Hand, ContainersOpenOnlyWithAChestBlockAndTakeSmallerItems) {
    uint8_t* chest = define_item(9, "box", 30);
    // Block 1 starts at word 25: first the capacity, then the slots, so slot s is word 25 + 1 + s.
    // An item must be smaller than the box: size 3 is refused by a box of 3, size 2 goes in.
    chest[REC_CAPACITY] = 4;
    chest[REC_SIZE] = 3;
    records[1 * 112 + REC_SIZE] = 3;
    const int box = create_item_instance(9);
    held_item = int16_t(box);
    set_hand_mode(HAND_CONTAINER);
    ASSERT_EQ(open_container, 9);
    EXPECT_EQ(held_item, 0);
    held_item = int16_t(create_item_instance(1));
    container_slot_click(0);
    EXPECT_EQ(chest_word(25 + 1), 0) << "as large as the box: it does not go in";
    records[1 * 112 + REC_SIZE] = 2;
    const int stone = held_item;
    container_slot_click(1);
    EXPECT_EQ(chest_word(25 + 2), stone);
    EXPECT_EQ(held_item, 0);
    EXPECT_EQ(item_get16(box, ITEM_WEIGHT), 30 + 15);
    container_slot_click(5);  // beyond the capacity
    EXPECT_EQ(held_item, 0);
}

TEST_F(Hand, PencilsWriteInTheirColourOtherThingsOnlyInTheEditor) {
    struct Case {
        int kind;  // of the held item; -1 an empty hand
        int editing, colour;
    };
    // Kinds 8, 9 and 10 write in colours 0, 3 and 2, and the editor leaves 8 and 9 theirs.
    // Anything else gives -1, no writing, in play and 0 in the editor, the empty hand included.
    const Case cases[] = {
        {8, 0, 0}, {9, 0, 3}, {10, 0, 2}, {8, 1, 0}, {9, 1, 3},
        {0, 0, -1}, {11, 0, -1}, {0, 1, 0}, {-1, 0, -1}, {-1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " editing " << c.editing);
        SetUp();
        etc_data.ymode = int8_t(c.editing);
        int item = 0;
        if (c.kind >= 0) {
            records[1 * 112 + REC_KIND] = uint8_t(c.kind);
            item = create_item_instance(1);
        }
        EXPECT_EQ(text_wall_pen_colour(item), c.colour);
    }
}

}  // namespace
