// World items: creation and its failures, chest blocks, placing and taking out of cell chains,
// half-cell steps, falling through shafts and liquids, flights that hit things, warps and the
// impact and landing rules, the picture cache's clock, and items drawn in the view.
#include "world_fixture.h"

#include "platform/memory.h"
#include "platform/ports.h"

namespace {

using Items = WorldFixture;

TEST_F(Items, CreationTakesTheRecordValues) {
    uint8_t* r = define_item(7, "sword", 42);
    le::put16(r + REC_SHARPNESS, 11);
    le::put16(r + REC_HARDNESS, 12);
    le::put16(r + REC_NUTRITION, 13);
    le::put16(r + REC_TEMPERATURE, 0xFFF0);
    const int i = create_item_instance(7);
    ASSERT_EQ(i, 1);
    EXPECT_EQ(item_get16(i, ITEM_DEFINITION), 7);
    EXPECT_EQ(item_get16(i, ITEM_SHARPNESS), 11);
    EXPECT_EQ(item_get16(i, ITEM_HARDNESS), 12);
    EXPECT_EQ(item_get16(i, ITEM_NUTRITION), 13);
    EXPECT_EQ(item_get16(i, ITEM_WEIGHT), 42);
    EXPECT_EQ(int16_t(item_get16(i, ITEM_TEMPERATURE)), -16);
    EXPECT_EQ(item(i)[ITEM_SPELL], 255);
    EXPECT_EQ(int16_t(item_get16(i, ITEM_LINK)), -1);  // not placed yet
    EXPECT_EQ(create_item_instance(7), 2);
}

TEST_F(Items, CreationFailures) {
    struct Case { const char* what; int definition; int fill_instances; int fill_blocks; int expected; };
    // -1 means no such definition or no free instance, -2 no free chest block. Usable instances
    // are 1 to 1023 and blocks 1 to 79, so with 1022 or 78 of them taken the last one is still
    // given.
    const Case cases[] = {
        {"no definition 0", 0, 0, 0, -1},
        {"no definition 200", 200, 0, 0, -1},
        {"every instance in use", 1, 1023, 0, -1},
        {"the last instance", 1, 1022, 0, 1023},
        {"every chest block in use", 9, 0, 79, -2},
        {"the last chest block", 9, 0, 78, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        le::put16(define_item(9, "chest", 100) + REC_CAPACITY, 6);
        // A definition other than 0 in the first word marks an instance as in use; for a chest
        // block it is the capacity word at 25 * k.
        for (int i = 1; i <= c.fill_instances; ++i) le::put16(item(i), 1);
        for (int k = 1; k <= c.fill_blocks; ++k) set_chest_word(25 * k, 3);
        EXPECT_EQ(create_item_instance(c.definition), c.expected) << c.what;
        // An instance is already taken when the search for a chest block fails, so it must be
        // freed again; entries left behind would use up the table.
        if (c.expected == -2) EXPECT_EQ(item_get16(1, ITEM_DEFINITION), 0) << "the entry is given back";
    }
}

TEST_F(Items, ContainersGetTheirOwnChestBlock) {
    le::put16(define_item(9, "chest", 100) + REC_CAPACITY, 6);
    set_chest_word(25 + 3, 77);  // left over in a free block
    const int a = create_item_instance(9), b = create_item_instance(9), plain = create_item_instance(1);
    EXPECT_EQ(item_get16(a, ITEM_CHEST), 25);
    EXPECT_EQ(item_get16(b, ITEM_CHEST), 50);
    EXPECT_EQ(item_get16(plain, ITEM_CHEST), 0);
    EXPECT_EQ(chest_word(25), 6);
    // The 24 slots must be cleared on creation: the 77 left in the third one would otherwise
    // appear as an item in the new chest.
    for (int s = 1; s <= 24; ++s) EXPECT_EQ(chest_word(25 + s), 0);
}

TEST_F(Items, PlacingKeepsArrivalOrderBeforeDevicesAndMoves) {
    // The device is in the chain first, yet both items end up in front of it, in the order they
    // came. Chains are looked up by layer, which is the floor plus 1, so floor 1 is layer 2.
    const int n = new_device(DEVICE_FLOOR, 3, 1, 3, 250);
    const int a = put_item(1, 3, 1, 3, 7);
    const int b = put_item(1, 3, 1, 3, 8);
    EXPECT_EQ(chain(3, 2, 3), (std::vector<int>{a, b, OBJ_DEVICE + n}));
    // place_item also takes the item out of the chain it was in; left in two chains, it would join
    // them through its one link field.
    place_item(a, 4, 1, 3, 9);
    EXPECT_EQ(chain(3, 2, 3), (std::vector<int>{b, OBJ_DEVICE + n}));
    EXPECT_EQ(chain(4, 2, 3), (std::vector<int>{a}));
    EXPECT_EQ(item(a)[ITEM_X], 4);
    EXPECT_EQ(item(a)[ITEM_SLOT], 9);
    EXPECT_EQ(item(a)[ITEM_LEVEL], 1);
}

TEST_F(Items, UnlinkTakesOutOrFrees) {
    const int a = put_item(1, 3, 1, 3, 7), b = put_item(1, 3, 1, 3, 8);
    item(a)[ITEM_STATE] = 5;
    // The second argument becomes the new link. With -2 the instance lives on outside the world,
    // as when carried; with -1 it is freed and its definition becomes 0.
    EXPECT_EQ(unlink_item(a, -2), 1);
    EXPECT_EQ(int16_t(item_get16(a, ITEM_LINK)), -2);
    EXPECT_EQ(item(a)[ITEM_STATE], 0);
    EXPECT_EQ(item_get16(a, ITEM_DEFINITION), 1);
    EXPECT_EQ(chain(3, 2, 3), (std::vector<int>{b}));
    EXPECT_EQ(unlink_item(b, -1), 1);
    EXPECT_EQ(item_get16(b, ITEM_DEFINITION), 0);
    EXPECT_TRUE(chain(3, 2, 3).empty());
}

TEST_F(Items, InPlayAMonsterOnTheItemRefusesTheTaking) {
    struct Case { int ymode, monster_place, item_slot, expected; };
    // Slots 3 to 6 are the quarters of the upper half and 7 to 10 the same quarters of the lower
    // half, so slot 7 belongs to quarter 3 and slot 8 to quarter 4. A monster at place 4 therefore
    // leaves slot 7 free to take but not slot 8.
    const Case cases[] = {
        {1, 1, 7, 1},  // the editor takes anything
        {0, 1, 7, 0},  // a large monster fills the cell
        {0, 2, 8, 0},
        {0, 3, 7, 0},  // the quarter of slot 7 is 3
        {0, 4, 7, 1},
        {0, 4, 8, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        etc_data.ymode = int8_t(c.ymode);
        const int i = put_item(1, 3, 1, 3, c.item_slot);
        place_monster(3, 1, 3, c.monster_place);
        EXPECT_EQ(unlink_item(i, -2), c.expected) << c.ymode << " " << c.monster_place << " " << c.item_slot;
    }
}

TEST(ItemSteps, HalfCellSteps) {
    // From (10, floor 2, 10).
    struct Case { int slot, direction; int x, floor, z, slot_out; };
    // Directions 0 to 3 are north, east, south and west, 4 is down. One step is half a cell: it
    // either changes the quarter within the cell or enters the next cell on its near side. Slot 5
    // going north leaves z 10 for z 9 and lands in slot 3; from slot 3 it reaches slot 5 of the
    // same cell.
    const Case cases[] = {
        {5, 0, 10, 2, 9, 3},    // north out of the north quarter
        {3, 0, 10, 2, 10, 5},   // north within the cell
        {4, 1, 11, 2, 10, 3},   // east out of the east quarter
        {3, 1, 10, 2, 10, 4},
        {3, 2, 10, 2, 11, 5},   // south out of the south quarter
        {5, 2, 10, 2, 10, 3},
        {7, 3, 9, 2, 10, 8},    // west out of the west quarter, lower half kept
        {8, 3, 10, 2, 10, 7},
        {7, 4, 10, 3, 10, 3},   // lower half to the upper half of the cell below
        {10, 4, 10, 3, 10, 6},
        {3, 4, 10, 2, 10, 7},   // upper half to the lower half
        {6, 9, 10, 2, 10, 6},   // no direction
    };
    for (const auto& c : cases) {
        const StepResult r = step_position(10, 2, 10, c.slot, c.direction);
        EXPECT_TRUE(r.valid) << c.slot << " " << c.direction;
        EXPECT_EQ(r.x, c.x) << c.slot << " " << c.direction;
        EXPECT_EQ(r.floor, c.floor) << c.slot << " " << c.direction;
        EXPECT_EQ(r.z, c.z) << c.slot << " " << c.direction;
        EXPECT_EQ(r.slot, c.slot_out) << c.slot << " " << c.direction;
    }
}

TEST(ItemSteps, TheGridEdgeAndTheLastFloorStopAStep) {
    struct Case { int x, floor, z, slot, direction; };
    // The grid runs from 0 to 39 in x and z, and floor 4 is the last. A step out of it is reported
    // by valid, and position and slot come back unchanged, so the caller does not get an index
    // outside the map.
    const Case cases[] = {{5, 2, 0, 5, 0}, {39, 2, 5, 4, 1}, {5, 2, 39, 3, 2}, {0, 2, 5, 3, 3}, {5, 4, 5, 7, 4}};
    for (const auto& c : cases) {
        const StepResult r = step_position(c.x, c.floor, c.z, c.slot, c.direction);
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.z, c.z);
        EXPECT_EQ(r.floor, c.floor);
        EXPECT_EQ(r.slot, c.slot);
    }
}

TEST_F(Items, ADroppedItemFallsHalfACellAFrameUntilTheFloorIsSolid) {
    // An open shaft from layer 1 down to layer 3; rock on layer 4.
    cell(5, 4, 5) = 1;
    const int i = put_item(1, 5, 0, 5, 7);
    item(i)[ITEM_STATE] = 2;
    item(i)[ITEM_MOTION] = 4;
    struct Frame { int floor, slot, state; };
    // Two frames to a floor: slot 7 to slot 3 of the floor below, then to 7 again. Landing and
    // coming to rest take one frame each, with the position unchanged, and state 0 comes last.
    const Frame frames[] = {
        {0, 7, 1},   // waits one frame
        {1, 3, 1}, {1, 7, 1}, {2, 3, 1}, {2, 7, 1},
        {2, 7, 1},   // the rock below: landed
        {2, 7, 0},   // comes to rest
    };
    for (const auto& f : frames) {
        items_tick();
        EXPECT_EQ(item(i)[ITEM_FLOOR], f.floor);
        EXPECT_EQ(item(i)[ITEM_SLOT], f.slot);
        EXPECT_EQ(item(i)[ITEM_STATE], f.state);
    }
    EXPECT_EQ(chain(5, 3, 5), (std::vector<int>{i}));
    EXPECT_TRUE(chain(5, 1, 5).empty());
}

TEST_F(Items, OnTheLastFloorAnItemAlwaysComesToRest) {
    for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[6 * MAP_LAYER_SIZE + i] = 0;
    const int i = put_item(1, 5, 4, 5, 7);
    item(i)[ITEM_STATE] = 1;
    item(i)[ITEM_MOTION] = 4;
    items_tick();
    EXPECT_EQ(motion(i), -2);
    items_tick();
    EXPECT_EQ(item(i)[ITEM_STATE], 0);
    EXPECT_EQ(item(i)[ITEM_FLOOR], 4);
}

TEST_F(Items, InALiquidAnItemMovesOnOddFramesOnly) {
    cell(5, 2, 5) = 2;  // water
    cell(5, 3, 5) = 1;
    const int i = put_item(1, 5, 1, 5, 3);
    item(i)[ITEM_STATE] = 1;
    item(i)[ITEM_MOTION] = 4;
    const int counts[] = {2, 3, 4, 5, 6, 7};
    const int slots[] = {3, 7, 7, 7, 7, 7};
    for (int k = 0; k < 6; ++k) {
        etc_data.count = uint16_t(counts[k]);
        items_tick();
        EXPECT_EQ(item(i)[ITEM_SLOT], slots[k]) << "count " << counts[k];
    }
    EXPECT_EQ(item(i)[ITEM_STATE], 0) << "landed on an odd frame, rested on the next odd one";
}

TEST_F(Items, ItemsAlsoFallIntoALiquidBelow) {
    cell(5, 3, 5) = 2;
    cell(5, 4, 5) = 1;
    const int i = put_item(1, 5, 1, 5, 7);
    start_falling_items();
    EXPECT_EQ(item(i)[ITEM_STATE], 1);
    EXPECT_EQ(motion(i), 4);
    etc_data.count = 1;
    items_tick();
    EXPECT_EQ(item(i)[ITEM_FLOOR], 2);
    EXPECT_EQ(item(i)[ITEM_SLOT], 3);
}

TEST_F(Items, StartFallingLeavesItemsOnFirmFloorsAlone) {
    struct Case { int below; bool falls; };
    const Case cases[] = {{0, true}, {2, true}, {0x40, true}, {1, false}, {17, false}, {32, false}, {47, false}};
    for (const auto& c : cases) {
        SetUp();
        cell(5, 3, 5) = uint8_t(c.below);
        const int i = put_item(1, 5, 1, 5, 7);
        start_falling_items();
        EXPECT_EQ(item(i)[ITEM_STATE] == 1, c.falls) << c.below;
    }
}

TEST_F(Items, StartFallingAboveTakesTheItemsOfTheCellAbove) {
    const int up = put_item(1, 5, 1, 5, 7), here = put_item(1, 5, 2, 5, 7);
    // The arguments name the cell by layer: 3 is floor 2. So the item on floor 1 starts to fall
    // and the one on floor 2 itself stays.
    start_falling_above(5, 3, 5);
    EXPECT_EQ(item(up)[ITEM_STATE], 1);
    EXPECT_EQ(item(here)[ITEM_STATE], 0);
}

// A flight northwards along z from z 25 in the party's layer, over a solid floor.
struct Flight : WorldFixture {
    int thrown = 0;
    void SetUp() override {
        WorldFixture::SetUp();
        floor_under(3);
        // The party stands aside at x 30, since it would stop the item as a monster does; the
        // "party" case puts it back in the way.
        etc_data.x = 30;
        thrown = put_item(1, 20, 2, 25, 5);
        item(thrown)[ITEM_STATE] = 1;
        item(thrown)[ITEM_MOTION] = 0;
        item(thrown)[ITEM_RANGE] = 255;
    }
    void fly(int frames = 40) {
        for (int k = 0; k < frames; ++k) items_tick();
    }
};

TEST_F(Flight, AThrownItemStopsAtWhatItMeets) {
    struct Case { const char* what; int z_rest, slot_rest; };
    // Traced for the wall at z 22: from z 25, slot 5, the item goes through slots 3 and 5 of z 24
    // and of z 23, is stopped before z 22 and drops from slot 5 to 9. A door or a monster is met
    // inside its cell, in slot 3, so the item ends in slot 7 of z 22.
    const Case cases[] = {
        {"wall", 23, 9}, {"closed door", 22, 7}, {"monster", 22, 7}, {"party", 22, 7},
        {"range", 23, 9}, {"passing monster", 21, 9}, {"grid edge", 0, 9},
    };
    for (const auto& c : cases) {
        SetUp();
        const std::string w = c.what;
        if (w == "wall") cell(20, 3, 22) = 1;
        if (w == "closed door") cell(20, 3, 22) = 0x40;
        if (w == "monster") place_monster(20, 2, 22, 1);
        if (w == "party") etc_data.x = 20, etc_data.z = 22;
        if (w == "range") item(thrown)[ITEM_RANGE] = 4;
        if (w == "passing monster") {
            place_monster(20, 2, 22, 1);
            item(thrown)[ITEM_FLAGS] = 1;
            cell(20, 3, 20) = 1;
        }
        fly(c.z_rest == 0 ? 80 : 40);
        EXPECT_EQ(item(thrown)[ITEM_STATE], 0) << c.what;
        EXPECT_EQ(item(thrown)[ITEM_Z], c.z_rest) << c.what;
        EXPECT_EQ(item(thrown)[ITEM_SLOT], c.slot_rest) << c.what;
        EXPECT_EQ(item(thrown)[ITEM_FLOOR], 2) << c.what;
    }
}

TEST_F(Flight, RangeCountsHalfCells) {
    item(thrown)[ITEM_RANGE] = 80;
    items_tick();
    EXPECT_EQ(item(thrown)[ITEM_RANGE], 79);
    // 255 stands for no limit: it is not counted down, whereas 80 loses one with each step.
    item(thrown)[ITEM_RANGE] = 255;
    items_tick();
    EXPECT_EQ(item(thrown)[ITEM_RANGE], 255);
}

TEST_F(Flight, ImpactRulesChangeTheItemOneDefinitionAFrame) {
    // Stone (1) becomes 2 on impact, 2 becomes 3, 3 has no rule.
    define_item(2, "shards", 10);
    define_item(3, "dust", 5);
    records[1 * 112 + REC_ON_IMPACT] = 2;
    records[2 * 112 + REC_ON_IMPACT] = 3;
    cell(20, 3, 24) = 1;
    items_tick();  // hits the wall
    // Motion -1 means the item has hit something and its impact rule is due in the next frame. It
    // stays -1 after a change of definition, so the rule of the new record is tried too.
    EXPECT_EQ(motion(thrown), -1);
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 2);
    EXPECT_EQ(motion(thrown), -1);
    EXPECT_EQ(item_get16(thrown, ITEM_WEIGHT), 10);
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 3);
    EXPECT_EQ(motion(thrown), 4) << "the last record has no rule: it falls";
}

TEST_F(Flight, AnImpactRuleOf255MakesTheItemVanish) {
    records[1 * 112 + REC_ON_IMPACT] = 255;
    cell(20, 3, 24) = 1;
    items_tick();
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 0);
    EXPECT_TRUE(chain(20, 3, 25).empty());
}

TEST_F(Flight, ARuleNamingNoDefinitionCountsAsNone) {
    records[1 * 112 + REC_ON_IMPACT] = 230;
    cell(20, 3, 24) = 1;
    fly(6);
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 1);
    EXPECT_EQ(item(thrown)[ITEM_STATE], 0);
}

TEST_F(Flight, ABreakingPotionGoesThroughItsStages) {
    define_item(2, "puddle", 0);
    define_item(3, "stain", 0);
    // The instance's sharpness and hardness are set to 2 and 3, the definitions it is seen to take
    // in turn. The record's own rule would keep it at 1, so the test shows that a potion's stages
    // go before that rule.
    item(thrown)[ITEM_POTION] = 2;
    item_put16(thrown, ITEM_SHARPNESS, 2);
    item_put16(thrown, ITEM_HARDNESS, 3);
    records[1 * 112 + REC_ON_IMPACT] = 1;  // so the hit is not turned into a fall
    cell(20, 3, 24) = 1;
    items_tick();
    ASSERT_EQ(motion(thrown), -1);
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 2);
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 3);
    items_tick();
    EXPECT_EQ(item_get16(thrown, ITEM_DEFINITION), 0) << "gone after the third stage";
}

TEST_F(Items, ALandingRuleTransformsUntilTheRecordHasNone) {
    define_item(2, "cracked egg", 10);
    records[1 * 112 + REC_ON_IMPACT] = 2;
    floor_under(2);
    const int i = put_item(1, 5, 1, 5, 7);
    item(i)[ITEM_STATE] = 1;
    item(i)[ITEM_MOTION] = uint8_t(-2);
    items_tick();
    EXPECT_EQ(item_get16(i, ITEM_DEFINITION), 2);
    // After the change the motion remains -2, so the new record is asked for a rule as well; it
    // has none and the item rests.
    EXPECT_EQ(motion(i), -2);
    items_tick();
    EXPECT_EQ(item(i)[ITEM_STATE], 0);
}

TEST_F(Items, AnItemOnAWarpIsMovedInTheNextFrameAndNotWarpedBack) {
    floor_under(2);
    // Warp at (5, 2, 5) to (30, layer 2, 8), turning by 1; a warp back at the destination.
    const int w = new_device(DEVICE_WARP, 5, 1, 5, 0);
    device(w)[0] = 1, device(w)[2] = 30, device(w)[3] = 1, device(w)[4] = 8;
    const int back = new_device(DEVICE_WARP, 30, 1, 8, 0);
    device(back)[2] = 5, device(back)[3] = 1, device(back)[4] = 5;
    const int i = put_item(1, 5, 1, 5, 3);
    item(i)[ITEM_STATE] = 1;
    item(i)[ITEM_MOTION] = 4;
    items_tick();  // arrives in the lower half over the warp
    // State 126 marks an item that stands on a warp and is moved in the next frame. ITEM_WARPED
    // then keeps the warp at the destination from sending it back; without it the two warps would
    // pass the item to and fro.
    EXPECT_EQ(item(i)[ITEM_STATE], 126);
    EXPECT_EQ(item(i)[ITEM_X], 5);
    items_tick();  // warped
    EXPECT_EQ(item(i)[ITEM_X], 30);
    EXPECT_EQ(item(i)[ITEM_Z], 8);
    EXPECT_EQ(item(i)[ITEM_SLOT], 7);
    EXPECT_EQ(item(i)[ITEM_WARPED], 1);
    items_tick();
    EXPECT_EQ(item(i)[ITEM_X], 30) << "the destination's warp does not take it back";
}

TEST_F(Items, AWarpWithItsTargetOutsideTheGridStopsTheItem) {
    floor_under(2);
    const int w = new_device(DEVICE_WARP, 5, 1, 5, 0);
    device(w)[2] = 30, device(w)[3] = 9, device(w)[4] = 8;  // floor 9 does not exist
    const int i = put_item(1, 5, 1, 5, 7);
    item(i)[ITEM_STATE] = 126;
    items_tick();
    EXPECT_EQ(item(i)[ITEM_STATE], 0);
    EXPECT_EQ(item(i)[ITEM_X], 5);
}

TEST_F(Items, OnlyTheCurrentLevelsItemsMove) {
    const int i = put_item(1, 5, 1, 5, 3);
    item(i)[ITEM_STATE] = 1;
    item(i)[ITEM_MOTION] = 4;
    // put_item stamps the item with the level in play, 1. Items of other levels share the same
    // table, so items_tick must pass them over.
    item(i)[ITEM_LEVEL] = 2;
    items_tick();
    EXPECT_EQ(item(i)[ITEM_SLOT], 3);
}

TEST_F(Items, MonsterTests) {
    struct Case { int place, slot, has, at; };
    // cell_has_monster counts a monster of place 1 for slot 7 as well and, with slot 0, a monster
    // at place 4. monster_at_slot wants the quarter itself: place 4 matches slots 4 and 8, but
    // place 1 does not match slot 7.
    const Case cases[] = {
        {1, 7, 1, 0}, {2, 3, 1, 0}, {4, 4, 1, 1}, {4, 8, 1, 1}, {4, 7, 0, 0}, {4, 0, 1, 0}, {2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        const int m = place_monster(6, 1, 6, c.place);
        EXPECT_EQ(cell_has_monster(6, 1, 6, c.slot), c.has) << c.place << " " << c.slot;
        EXPECT_EQ(monster_at_slot(6, 1, 6, c.slot), c.at) << c.place << " " << c.slot;
        EXPECT_EQ(find_monster_at_slot(6, 1, 6, c.slot), c.at ? m : -1);
    }
    EXPECT_EQ(cell_has_monster(6, 7, 6, 0), 0) << "no floor 7";
}

TEST_F(Items, CacheClockWrapKeepsTheOrder) {
    item_picture_clock = 0xFFFE;
    item_picture_cache[0].last_use = 0x1200;
    item_picture_cache[1].last_use = 0x3400;
    item_picture_cache[2].last_use = 0xFFFD;
    // A hit on a cached definition: the entry's use is marked and the clock advances.
    item_picture_cache[2].definition = 5;
    records[5 * 112 + REC_CACHE] = 2;
    define_item(5, "cached", 1);
    records[5 * 112 + REC_CACHE] = 2;
    ASSERT_EQ(item_picture_entry(5), &item_picture_cache[2]);
    EXPECT_EQ(item_picture_clock, 0xFFFF);
    ASSERT_EQ(item_picture_entry(5), &item_picture_cache[2]);
    // At 0xFFFF the clock cannot simply go on by one: a wrapped clock would make the newest
    // picture look the oldest. Instead the use marks are divided by 256, 0x3400 to 0x34 and 0xFFFF
    // to 0xFF, and the clock goes on at 256, above them.
    EXPECT_EQ(item_picture_clock, 256);
    EXPECT_EQ(item_picture_cache[0].last_use, 0x12);
    EXPECT_EQ(item_picture_cache[1].last_use, 0x34);
    EXPECT_EQ(item_picture_cache[2].last_use, 0xFF);
}

}  // namespace

// ---- Items in the view -------------------------------------------------------------------


namespace {

struct ItemView : ViewFixture {
    std::vector<uint8_t> picture = std::vector<uint8_t>(3426, 0);
    // Definition d's pictures in the first cache entry: three 2-byte x 4-row sprites of one
    // colour.
    void cache_picture(int d, int colour) {
        uint8_t* buf = picture.data();
        const int entry = 0;
        for (int k = 0; k < 3; ++k) {
            uint8_t* sp = buf + k * 38;
            // 38 bytes are a 6-byte header and 4 planes of 8 bytes, each 2 bytes by 4 rows.
            le::put16(sp, 38);
            sp[2] = 0, sp[3] = 0, sp[4] = 2, sp[5] = 4;
            // A plane is filled when its bit of the colour is set: colour 14 is 1110 in binary, so
            // plane 0 stays empty and planes 1 to 3 are full.
            for (int p = 0; p < 4; ++p) std::memset(sp + 6 + p * 8, colour >> p & 1 ? 0xFF : 0, 8);
        }
        ItemPictureCacheEntry& e = item_picture_cache[entry];
        e.buffer = buf;
        for (int k = 0; k < 3; ++k) e.sprite[k] = buf + k * 38;
        e.definition = uint8_t(d);
        records[d * 112 + REC_CACHE] = uint8_t(entry);
    }
    int count(int c) {
        int n = 0;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x) n += colour(x, y) == c;
        return n;
    }
    void first_of(int c, int* x, int* y) {
        for (*y = 0; *y < VIEW_H; ++*y)
            for (*x = 0; *x < VIEW_W; ++*x)
                if (colour(*x, *y) == c) return;
    }
};

}  // namespace

TEST_F(ItemView, WhereAnItemIsDrawnAndPicked) {
    struct Case {
        const char* what;
        int z, slot;  // the item's cell on the corridor and its slot (facing north: as in view)
        bool drawn;
    };
    const Case cases[] = {
        {"own cell, front half", 20, 7, false},
        {"own cell, back half", 20, 9, true},
        {"own cell, back half in the air", 20, 5, true},
        {"ahead, front half", 19, 8, true},
        {"ahead, back half", 19, 10, true},
        {"three ahead, back half: too far", 17, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        cache_picture(1, 15);
        const int i = put_item(1, 20, 2, c.z, c.slot);
        look();
        EXPECT_EQ(count(15) > 0, c.drawn);
        if (!c.drawn) continue;
        int x, y;
        first_of(15, &x, &y);
        // The second look draws the same view with a pick at the pixel found. Facing north, view
        // slots and map slots agree, so p.slot can be compared with the item's own.
        const PickResult& p = look(x, y);
        EXPECT_EQ(p.code, PICK_ITEM);
        EXPECT_EQ(p.id, i);
        EXPECT_EQ(p.slot, c.slot);
        EXPECT_EQ(colour(x, y), 15) << "the pick leaves the picture as drawn";
    }
}

TEST_F(ItemView, AFlyingItemShowsItsThrownPicture) {
    struct Case { int motion, on_throw, colour; };
    // Motions 0 to 3 are flight and take the picture of the definition named in REC_ON_THROW;
    // falling (4) and landing (-2) keep the item's own. Rules 0 and 255 name no picture.
    const Case cases[] = {{0, 2, 14}, {3, 2, 14}, {4, 2, 15}, {-2, 2, 15}, {0, 255, 15}, {0, 0, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.motion << " rule " << c.on_throw);
        SetUp();
        define_item(2, "thrown", 1);
        cache_picture(1, 15);
        records[1 * 112 + REC_ON_THROW] = uint8_t(c.on_throw);
        const int i = put_item(1, 20, 2, 19, 10);
        item(i)[ITEM_MOTION] = uint8_t(c.motion);
        if (c.colour == 14) {
            // Definition 2's picture replaces the cached one of definition 1.
            cache_picture(2, 14);
        }
        look();
        EXPECT_GT(count(c.colour), 0);
    }
}

TEST_F(ItemView, TheBriefDisplayShrinksTheHandIconByDistance) {
    // Hand icon 1: every pixel colour 15.
    pc::outport(0x3C4, 0x0802);
    // Each icon takes 144 bytes, so icon 1 starts at offset 144.
    for (int b = 0; b < 144; ++b) pc::pokeb(0xA800, uint16_t(144 + b), 0xFF);
    // Sequencer register 2, the map mask, goes back to all four planes; left at one plane, later
    // writes to video memory would reach that plane only.
    pc::outport(0x3C4, 0x0F02);
    struct Case { int z, slot, pixels; };
    // Near 3 bytes x 12 rows; middle 2 x 6 masked DDh (6 of 8); far 1 x 3 masked 55h (4 of 8).
    const Case cases[] = {{20, 9, 24 * 12}, {19, 9, 6 * 2 * 6}, {18, 9, 4 * 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        SetUp();
        etc_data.imode = 1;
        put_item(1, 20, 2, c.z, c.slot);
        look();
        EXPECT_EQ(count(15), c.pixels);
    }
}
