// The event engine: flag conditions, the queue's timing and limits, chains run at once or
// queued, rings and shared tails, freeing chains, every kind's effect on the level and the
// party, the liquid flood with its boundary layers and its limit, and the demo controller
// stand-in that a story scene hands over to.
#include "world_fixture.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dungeon/world/monsters.h"
#include "platform/dos.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using Events = WorldFixture;

// Event 0 sets flag 60 when its conditions hold, so that flag alone shows whether the event ran.
TEST_F(Events, FlagConditions) {
    // Flags set: 3 and 40.
    struct Case { const char* what; std::vector<int> must_off, must_on; bool or_mode, runs; };
    const Case cases[] = {
        {"AND, none", {}, {}, false, true},
        {"OR, none", {}, {}, true, true},
        {"AND, on met", {}, {3, 40}, false, true},
        {"AND, one on missing", {}, {3, 41}, false, false},
        {"AND, off met", {4, 63}, {}, false, true},
        {"AND, off broken", {3}, {}, false, false},
        {"AND, both met", {5}, {40}, false, true},
        {"OR, one of two met", {3}, {40}, true, true},
        {"OR, none met", {3}, {41}, true, false},
    };
    for (const auto& c : cases) {
        // Running the fixture's setup again gives each case a new level. Without it, flag 60 set
        // by one case would still be on in the next.
        SetUp();
        set_event_flag(3, 1);
        set_event_flag(40, 1);
        uint8_t* e = new_event(0, EV_FLAG_ON, {60});
        // The flags that must be off form a mask from byte 2 of the event, those that must be on a
        // mask from byte 10. The highest bit comes first: flag 40 is byte 10 + 5 = 15, bit 0x80,
        // and flag 63 is byte 2 + 7 = 9, bit 0x01.
        for (int f : c.must_off) e[2 + f / 8] |= uint8_t(0x80 >> f % 8);
        for (int f : c.must_on) e[10 + f / 8] |= uint8_t(0x80 >> f % 8);
        // The top bit of byte 31 changes the test from "each listed flag fits" to "one fit is
        // enough". With flag 3 wanted off and flag 40 wanted on, the first fails but the second
        // holds, so the event runs in OR mode. Empty masks pass in both modes.
        if (c.or_mode) e[31] |= 0x80;
        run_event(0);
        EXPECT_EQ(event_flag(60), c.runs ? 1 : 0) << c.what;
    }
}

TEST_F(Events, FlagBitsAndTheirHomes) {
    // Same packing as the event masks: flag 9 is byte 1, 0x80 >> 1 = 0x40, and flag 63 is the
    // lowest bit of byte 7.
    set_event_flag(0, 1);
    set_event_flag(9, 1);
    set_event_flag(63, 1);
    EXPECT_EQ(event_flags[0], 0x80);
    EXPECT_EQ(event_flags[1], 0x40);
    EXPECT_EQ(event_flags[7], 0x01);
    new_event(0, EV_FLAG_TOGGLE, {9});
    run_event(0);
    EXPECT_EQ(event_flag(9), 0);
    new_event(0, EV_FLAG_OFF, {63});
    run_event(0);
    EXPECT_EQ(event_flag(63), 0);
    new_event(0, EV_FLAG_ON, {64});  // beyond the 64 flags: nothing
    run_event(0);
    EXPECT_EQ(event_flags[7], 0);
}

TEST_F(Events, ACountdownOfNRunsInTheNPlusFirstTick) {
    for (int n : {0, 1, 5, 63}) {
        SetUp();
        new_event(0, EV_FLAG_ON, {50}, n);
        queue_event(0, 0);
        int ticks = 0;
        // An entry runs in the tick that finds its countdown at 0, and earlier ticks only count
        // down. A delay of 5 takes five ticks of counting and runs in the sixth. The limit of 100
        // ends the loop if the flag is never set.
        while (!event_flag(50) && ticks < 100) {
            events_tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, n + 1) << "delay " << n;
    }
}

TEST_F(Events, QueueRules) {
    new_event(7, EV_FLAG_ON, {50}, 3);
    queue_event(7, 2);
    EXPECT_EQ(countdown_of(7), 5) << "extra + the event's delay";
    queue_event(7, 0);
    EXPECT_EQ(waiting(7), 1) << "no duplicates";
    // An extra delay of 255 marks a retry and passes by the duplicate check that stopped the call
    // before it.
    queue_event(7, 255);
    EXPECT_EQ(waiting(7), 2) << "a retry may put it in twice";
    // The 200 event records take up 200 * 32 = 6400 bytes and the queue starts right after them,
    // so these numbers have no record to run.
    queue_event(254, 0);
    queue_event(255, 0);
    queue_event(230, 0);
    EXPECT_EQ(waiting(230), 0);
}

TEST_F(Events, AFullQueueDropsTheEvent) {
    // The countdowns of the 256 queue slots start at byte 6656, and 255 there means the slot is
    // free. With 9 in each of them no slot is left, and the new event is lost without moving
    // another.
    for (int s = 0; s < 256; ++s) events[6656 + s] = 9;
    new_event(3, EV_FLAG_ON, {1});
    queue_event(3, 0);
    EXPECT_EQ(waiting(3), 0);
}

TEST_F(Events, AnEventQueuedByARunningEventTakesTheFreedSlot) {
    // Event 0 waits in slot 1 behind a long wait in slot 0; its chain queues event 1 (delay 1)
    // into the slot it leaves, which the pass has passed: counted from the next tick on.
    new_event(9, EV_FLAG_ON, {12}, 60);
    queue_event(9, 0);
    new_event(0, EV_FLAG_ON, {10}, 0, 1);
    new_event(1, EV_FLAG_ON, {11}, 1);
    queue_event(0, 0);
    events_tick();
    EXPECT_EQ(event_flag(10), 1);
    EXPECT_EQ(events[6400 + 1], 1);
    EXPECT_EQ(countdown_of(1), 1);
    // This tick only takes event 1's countdown from 1 to 0; the next one runs it. Had the first
    // tick counted the new entry as well, flag 11 would already be set here.
    events_tick();
    EXPECT_EQ(event_flag(11), 0);
    events_tick();
    EXPECT_EQ(event_flag(11), 1);
}

TEST_F(Events, ChainsRunAtOnceOrWait) {
    new_event(0, EV_FLAG_ON, {1}, 0, 1);
    new_event(1, EV_FLAG_ON, {2}, 0, 2);
    // Events 0 and 1 have no delay and run within the same call. Event 2 has a delay of 2, so the
    // chain stops running there and queues it with that count. A next of 255 ends a chain.
    new_event(2, EV_FLAG_ON, {3}, 2, 255);
    run_event(0);
    EXPECT_EQ(event_flag(1) + event_flag(2), 2);
    EXPECT_EQ(event_flag(3), 0);
    EXPECT_EQ(countdown_of(2), 2);
}

TEST_F(Events, AChainNamingAFreedEventStops) {
    // Event 5 is never set up here. The link to it ends the chain after event 0 has had its
    // effect, and nothing goes into the queue.
    new_event(0, EV_FLAG_ON, {1}, 0, 5);
    run_event(0);
    EXPECT_EQ(event_flag(1), 1);
    EXPECT_EQ(waiting(5), 0);
}

TEST_F(Events, ARingOfZeroDelaysRunsOnceATick) {
    new_event(0, EV_FLAG_TOGGLE, {20}, 0, 1);
    new_event(1, EV_FLAG_TOGGLE, {21}, 0, 2);
    new_event(2, EV_FLAG_TOGGLE, {22}, 0, 0);
    // The chain comes back to event 0, which has already run in this pass, so it is queued instead
    // of run again. Without that rule a ring of zero delays would never return. Toggles make a
    // second run visible, because it would clear the flag again.
    run_event(0);
    EXPECT_EQ(event_flag(20) + event_flag(21) + event_flag(22), 3);
    EXPECT_EQ(waiting(0), 1) << "the ring goes on in the next tick";
    events_tick();
    EXPECT_EQ(event_flag(20) + event_flag(21) + event_flag(22), 0);
    EXPECT_EQ(waiting(0), 1);
}

TEST_F(Events, ChainsSharingATailRunItOnceAPass) {
    // 0 -> 1 -> 2 -> 1: the tail loops back behind the start.
    new_event(0, EV_FLAG_ON, {30}, 0, 1);
    // Only this event is a toggle, since it is the one reached twice: from 0 and then from 2. Flag
    // 31 still on means it ran once, and the second visit left it in the queue.
    new_event(1, EV_FLAG_TOGGLE, {31}, 0, 2);
    new_event(2, EV_FLAG_ON, {32}, 0, 1);
    run_event(0);
    EXPECT_EQ(event_flag(31), 1);
    EXPECT_EQ(waiting(1), 1);
}

TEST_F(Events, ChainFreeAndQueuedOverRings) {
    struct Case { const char* what; std::vector<int> next; int queued_event; bool queued; };
    // Event i's next is next[i]; the chain starts at 0.
    const Case cases[] = {
        {"straight", {1, 2, 255}, 2, true},
        {"ring", {1, 2, 0}, 1, true},
        {"loop behind the start", {1, 2, 1}, 2, true},
        {"not waiting", {1, 2, 1}, 5, false},
    };
    for (const auto& c : cases) {
        SetUp();
        for (size_t i = 0; i < c.next.size(); ++i) new_event(int(i), EV_FLAG_ON, {1}, 4, c.next[i]);
        // Event 5 lies outside the chains, which makes it the waiting event that must not count as
        // part of them.
        new_event(5, EV_FLAG_ON, {1}, 4);
        queue_event(c.queued_event, 0);
        // The walk must end even if it never gets back to its start: in 0 -> 1 -> 2 -> 1 event 0
        // is not met again, so comparing with the first event would not be enough.
        EXPECT_EQ(event_chain_queued(0), c.queued ? 1 : 0) << c.what;
        uint8_t first = 0;
        // Freeing also takes the chain's entries out of the queue; otherwise a slot would still
        // count down to a record that is now free.
        event_chain_free(&first);
        for (size_t i = 0; i < c.next.size(); ++i) EXPECT_EQ(events[i * 32], EV_FREE) << c.what << " " << i;
        if (c.queued) EXPECT_EQ(waiting(c.queued_event), 0) << c.what;
    }
}

TEST_F(Events, EventAlloc) {
    events[0] = 3;
    events[32] = EV_FREE;
    // The old contents are filled with junk to show that allocation resets the record: kind 0,
    // byte 1 set to 255, and zero in the byte sampled further on.
    std::memset(events.data() + 32 + 2, 0xAA, 30);
    EXPECT_EQ(event_alloc(), 1);
    EXPECT_EQ(events[32], 0);
    EXPECT_EQ(events[33], 255);
    EXPECT_EQ(events[40], 0);
    for (int e = 0; e < 200; ++e) events[e * 32] = 1;
    EXPECT_EQ(event_alloc(), -1);
}

TEST_F(Events, DoorKinds) {
    struct Case { int kind, before, after; };
    // A door's state is in the high half of the cell and its liquid in the low half. Opening adds
    // 0x30 and closing takes it away, so 0x62 becomes 0x82 and the water stays. Doors already in
    // the wanted state and cells that are no doors keep their value.
    const Case cases[] = {
        {EV_OPEN_DOOR, 0x40, 0x70}, {EV_OPEN_DOOR, 0x62, 0x82}, {EV_OPEN_DOOR, 0x70, 0x70},
        {EV_OPEN_DOOR, 0x30, 0x30}, {EV_CLOSE_DOOR, 0x73, 0x43}, {EV_CLOSE_DOOR, 0x80, 0x60},
        {EV_TOGGLE_DOOR, 0x40, 0x70}, {EV_TOGGLE_DOOR, 0x70, 0x40}, {EV_TOGGLE_DOOR, 0x64, 0x84},
        {EV_TOGGLE_DOOR, 0x80, 0x60}, {EV_TOGGLE_DOOR, 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        // Mind the order: cell() takes x, layer, z, while the event's bytes are x, z, layer. Cell
        // (6, 2, 7) is therefore {6, 7, 2} in the event.
        cell(6, 2, 7) = uint8_t(c.before);
        new_event(0, c.kind, {6, 7, 2});
        run_event(0);
        EXPECT_EQ(cell(6, 2, 7), c.after) << c.kind << " " << c.before;
    }
}

TEST_F(Events, ClosingWaitsForThePartyOrAMonsterAndHoldsTheChain) {
    for (const char* what : {"party", "monster"}) {
        SetUp();
        cell(6, 2, 7) = 0x70;
        if (std::string(what) == "party") etc_data.x = 6, etc_data.y = 2, etc_data.z = 7;
        else place_monster(6, 1, 7, 3);
        new_event(0, EV_CLOSE_DOOR, {6, 7, 2}, 0, 1);
        new_event(1, EV_FLAG_ON, {9});
        run_event(0);
        EXPECT_EQ(cell(6, 2, 7), 0x70) << what;
        // The blocked close goes back into the queue with a count of 1. It takes two ticks to act
        // once the way is free: one to count down, one to run it and the rest of its chain.
        EXPECT_EQ(countdown_of(0), 1) << what;
        EXPECT_EQ(event_flag(9), 0) << what << ": the rest of the chain waits";
        etc_data.x = 0;
        for (int m = 0; m < 48; ++m) unlink_monster(m);
        events_tick();
        events_tick();
        EXPECT_EQ(cell(6, 2, 7), 0x40) << what;
        EXPECT_EQ(event_flag(9), 1) << what;
    }
}

TEST_F(Events, BlocksCreatedAndRemoved) {
    struct Case { const char* what; int kind, variant, before, after; bool falls; };
    // Variants 0 to 3 write rock, water, fire and poison as 1 to 4. In a door only the low half
    // changes, 0x40 to 0x43, while a text wall is replaced as a whole, 0x13 to 4.
    const Case cases[] = {
        {"wall", EV_BLOCK, 0, 0, 1, false},
        {"water into rock", EV_BLOCK, 1, 1, 2, true},
        {"fire into a door", EV_BLOCK, 2, 0x40, 0x43, true},
        {"poison into a text wall", EV_BLOCK, 3, 0x13, 4, true},
        {"variant 4 does nothing", EV_BLOCK, 4, 0, 0, false},
        {"remove rock", EV_UNBLOCK, 0, 1, 0, true},
        {"remove a door's water", EV_UNBLOCK, 0, 0x42, 0x40, true},
    };
    for (const auto& c : cases) {
        SetUp();
        cell(6, 3, 7) = uint8_t(c.before);
        // The item rests on the changed cell. It must start to fall when that cell turns to liquid
        // or is cleared, and map_changed_flag goes with it: a new wall in an empty cell changes
        // the map but leaves the flag down.
        const int above = put_item(1, 6, 1, 7, 7);
        new_event(0, c.kind, {6, 7, 3, c.variant});
        run_event(0);
        EXPECT_EQ(cell(6, 3, 7), c.after) << c.what;
        EXPECT_EQ(item(above)[ITEM_STATE] == 1, c.falls) << c.what;
        EXPECT_EQ(map_changed_flag, c.falls) << c.what;
    }
}

TEST_F(Events, TheWallsBesideADoorStay) {
    cell(6, 3, 7) = 1;
    cell(7, 3, 7) = 0x40;  // a door east of the wall
    cell(8, 3, 7) = 1;     // framed by the wall beyond
    new_event(0, EV_UNBLOCK, {6, 7, 3});
    run_event(0);
    EXPECT_EQ(cell(6, 3, 7), 1);
    // The first door is taken away so that only the one above can hold the wall in the second run.
    // The same event record can be run again as it is.
    cell(7, 3, 7) = 0;
    cell(6, 2, 7) = 0x60;  // a door above
    run_event(0);
    EXPECT_EQ(cell(6, 3, 7), 1);
}

TEST_F(Events, TextWallsGoWithTheWall) {
    struct Case { const char* what; int kind, variant, after; };
    const Case cases[] = {
        {"removed", EV_UNBLOCK, 0, 0},
        {"made plain rock", EV_BLOCK, 0, 1},
        {"flooded with water", EV_BLOCK, 1, 2},
        {"flooded with poison", EV_BLOCK, 3, 4},
    };
    for (const auto& c : cases) {
        SetUp();
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        // Entries of three bytes start at index 1: the layer in the low bits under a number in the
        // top two, then x, then z. The first, 67, 6, 7, points to cell (6, 3, 7), and the second
        // to x 9. Only the first may be cleared.
        text_wall_table[1] = 1 << 6 | 3, text_wall_table[2] = 6, text_wall_table[3] = 7;
        text_wall_table[4] = 2 << 6 | 3, text_wall_table[5] = 9, text_wall_table[6] = 7;
        cell(6, 3, 7) = 0x12;
        // A door beside the text wall does not hold it: the rule keeps walls and holoscopes.
        cell(7, 3, 7) = 0x40;
        cell(8, 3, 7) = 1;
        new_event(0, c.kind, {6, 7, 3, c.variant});
        run_event(0);
        EXPECT_EQ(cell(6, 3, 7), c.after) << c.what;
        EXPECT_EQ(text_wall_table[1], 0) << c.what << ": no entry is left to the cell";
        EXPECT_EQ(text_wall_table[4], 2 << 6 | 3) << c.what;
        EXPECT_EQ(text_wall_table[0], 255) << c.what;
    }
}

TEST_F(Events, PartyKinds) {
    new_event(0, EV_WARP, {12, 30, 4, 3});
    // The facing is set to 2 first to show that the event's fourth byte is not simply copied: with
    // 3 in the event, v ends as 1.
    etc_data.v = 2;
    run_event(0);
    EXPECT_EQ(etc_data.x, 12);
    EXPECT_EQ(etc_data.y, 4);
    EXPECT_EQ(etc_data.z, 30);
    EXPECT_EQ(etc_data.v, 1);
    new_event(0, EV_WARP, {12, 30, 9, 0});  // no layer 9: the party stays
    run_event(0);
    EXPECT_EQ(etc_data.y, 4);
    for (int k : {EV_MOVE_FREE, EV_MOVE_NONE, EV_MOVE_NORMAL}) {
        new_event(0, k);
        run_event(0);
        // The mode is the distance of the kind from EV_MOVE_NORMAL, so the order and values of
        // these three kinds matter.
        EXPECT_EQ(etc_data.xmode, k - EV_MOVE_NORMAL);
    }
    // The four members start in different states, 0 to 3, and each still gets the full 9999 in
    // both fields of its 3072-byte record.
    etc_data.st[0] = 2, etc_data.st[1] = 0, etc_data.st[2] = 1, etc_data.st[3] = 3;
    new_event(0, EV_REVIVE);
    run_event(0);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(le::get16(party.data() + m * 3072 + 2586), 9999);
        EXPECT_EQ(le::get16(party.data() + m * 3072 + 2592), 9999);
    }
}

TEST_F(Events, ItemCreated) {
    // The third byte counts floors one lower than cell layers: 1 puts the item in layer 2.
    // EV_MONSTER gives 2 for that same place.
    new_event(0, EV_ITEM, {4, 5, 1, 8, 4, 1});
    run_event(0);
    ASSERT_EQ(chain(4, 2, 5).size(), 1u);
    const int i = chain(4, 2, 5)[0];
    EXPECT_EQ(item(i)[ITEM_SLOT], 8);
    EXPECT_EQ(motion(i), 4);
    EXPECT_EQ(item(i)[ITEM_STATE], 1);
    EXPECT_EQ(item(i)[ITEM_RANGE], 40);
    // Bytes that name no definition, slot or floor make nothing.
    for (std::initializer_list<int> bad : {std::initializer_list<int>{4, 5, 5, 8, 4, 1},
                                           {4, 5, 1, 11, 4, 1}, {4, 5, 1, 8, 4, 0}, {4, 5, 1, 8, 4, 200}}) {
        // Each list differs from the good one in a single byte: floor 5, slot 11, then definitions
        // 0 and 200.
        new_event(0, EV_ITEM, bad);
        run_event(0);
    }
    EXPECT_EQ(item_get16(2, ITEM_DEFINITION), 0);
}

TEST_F(Events, MonsterCreated) {
    le::put16(monster_records.data() + 1, 30);  // hit points of slot 0
    // Monster 0 is small and monster 1 large; the event's fourth byte picks between them.
    monster_size_codes[0] = 1, monster_size_codes[1] = 0;
    new_event(0, EV_MONSTER, {4, 5, 2, 0});
    run_event(0);
    ASSERT_EQ(chain(4, 2, 5).size(), 1u);
    const int m = chain(4, 2, 5)[0] - OBJ_MONSTER;
    EXPECT_EQ(monsters[m * 64 + 57], 2) << "a lone small monster";
    EXPECT_EQ(monsters[m * 64 + 60], 112);
    EXPECT_EQ(monsters[m * 64 + 18], 1);
    // A lone small monster stands at place 2. When a second arrives the first is moved, and the
    // two share the cell at places 3 and 4.
    run_event(0);
    std::vector<int> places;
    for (int id : chain(4, 2, 5)) places.push_back(monsters[(id - OBJ_MONSTER) * 64 + 57]);
    EXPECT_EQ(places, (std::vector<int>{3, 4})) << "the first one makes room";
    new_event(0, EV_MONSTER, {4, 5, 2, 1});  // a large one does not fit
    run_event(0);
    EXPECT_EQ(chain(4, 2, 5).size(), 2u);
    int used = 0;
    // A monster record is free when its 16-bit word at byte 58 is -1. A creation that fails for
    // lack of room must give its record back, or the 48 records would run out.
    for (int k = 0; k < 48; ++k) used += le::get16s(monsters.data() + k * 64 + 58) != -1;
    EXPECT_EQ(used, 2) << "the monster that found no room is freed";
    etc_data.x = 4, etc_data.y = 2, etc_data.z = 5;
    run_event(0);
    EXPECT_EQ(countdown_of(0), 1) << "waits while the party is there";
}

TEST_F(Events, SwitchKindSetsTheStateWithoutFiring) {
    cell(9, 3, 9) = 1;
    const int n = new_device(DEVICE_TOGGLE, 9, 2, 9, 1);
    // Byte 3 of a device names the event it sets off and byte 2 holds its state. Event 7 is a real
    // one here, so firing the device would show in the queue or in flag 2.
    device(n)[3] = 7;
    new_event(7, EV_FLAG_ON, {2});
    struct Case { int how, before, after; };
    // The last event byte picks the action: 0 switches on, 1 switches off and 2 turns the present
    // state over.
    const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& c : cases) {
        device(n)[2] = uint8_t(c.before);
        new_event(0, EV_SWITCH, {9, 9, 3, 0, 1, c.how});
        run_event(0);
        EXPECT_EQ(device(n)[2], c.after);
    }
    EXPECT_EQ(waiting(7), 0);
    EXPECT_EQ(event_flag(2), 0);
}

TEST_F(Events, MusicChangesOnlyForAnotherSong) {
    std::strcpy(etc_data.bgmstr, "DUNGEON.MML");
    new_event(0, EV_MUSIC);
    // The song name takes bytes 18 to 30, right up to byte 31 with its OR bit. Twelve letters and
    // the closing zero fill the 13 bytes exactly.
    std::memcpy(events.data() + 18, "BATTLE01.MML\0", 13);
    run_event(0);
    EXPECT_STREQ(etc_data.bgmstr, "BATTLE01.MML");
    // Thirteen bytes without an end: the name is bounded to its field.
    std::memcpy(events.data() + 18, "ABCDEFGHIJKLM", 13);
    run_event(0);
    // The length is given because the field now holds 13 letters and no closing zero; reading it
    // as a C string would run past its end.
    EXPECT_EQ(std::string(etc_data.bgmstr, 13), "ABCDEFGHIJKLM");
}

TEST_F(Events, EndingsDoNothingAndTheChainGoesOn) {
    new_event(0, EV_ENDING2, {}, 0, 1);
    new_event(1, EV_FLAG_ON, {5});
    run_event(0);
    EXPECT_EQ(event_flag(5), 1);
}

// ---- Floods ----

struct Flood : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        // Layer 2: a 3 x 3 room at x 10..12, z 10..12; rock elsewhere on layers 1..5.
        for (int l = 1; l <= 5; ++l)
            for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[l * MAP_LAYER_SIZE + i] = 1;
        for (int x = 10; x <= 12; ++x)
            for (int z = 10; z <= 12; ++z) cell(x, 2, z) = 0;
    }
    // Counts exact cell values only. A door or ladder standing in water is 0x42 or 0x32 and is not
    // counted as 2, so tests check those cells apart.
    int count(int layer, int value) {
        int n = 0;
        for (int i = 0; i < MAP_LAYER_SIZE; ++i) n += cells[layer * MAP_LAYER_SIZE + i] == value;
        return n;
    }
};

TEST_F(Flood, WaterFillsTheRoomAndKeepsDoorsAndLadders) {
    cell(12, 2, 12) = 0x40;
    cell(11, 2, 12) = 0x33;  // a ladder in fire
    new_event(0, EV_WATER, {10, 10, 2});
    run_event(0);
    // The room has nine cells; less the door and the ladder, seven hold plain water. The ladder's
    // fire is replaced, 0x33 to 0x32.
    EXPECT_EQ(count(2, 2), 7);
    EXPECT_EQ(cell(12, 2, 12), 0x42);
    EXPECT_EQ(cell(11, 2, 12), 0x32);
    EXPECT_EQ(cell(9, 2, 10), 1);
}

TEST_F(Flood, WaterRunsDownAHoleButNeverAboveItsLayer) {
    cell(12, 3, 12) = 0;  // a hole down to a second room on layer 4
    for (int x = 10; x <= 14; ++x) cell(x, 4, 12) = 0;
    cell(10, 1, 10) = 0;  // open above the room
    new_event(0, EV_WATER, {11, 11, 2});
    run_event(0);
    EXPECT_EQ(count(2, 2), 9);
    EXPECT_EQ(cell(12, 3, 12), 2);
    EXPECT_EQ(count(4, 2), 5);
    EXPECT_EQ(cell(10, 1, 10), 0) << "never higher than the event's layer";
}

TEST_F(Flood, DrainingFollowsEveryLiquidSidewaysAndUp) {
    for (int x = 10; x <= 12; ++x)
        for (int z = 10; z <= 12; ++z) cell(x, 2, z) = 3;
    cell(10, 1, 10) = 4;  // poison above
    cell(12, 3, 12) = 2;  // water below stays
    // The start cell holds fire, yet the poison above drains too: draining does not ask for one
    // kind of liquid. It does not go down, so the water below stays.
    new_event(0, EV_DRAIN, {11, 11, 2});
    run_event(0);
    EXPECT_EQ(count(2, 0), 9);
    EXPECT_EQ(cell(10, 1, 10), 0);
    EXPECT_EQ(cell(12, 3, 12), 2);
}

TEST_F(Flood, NothingForRockOrTheSameLiquid) {
    struct Case { int kind, start; };
    const Case cases[] = {{EV_WATER, 1}, {EV_FIRE, 0x13}, {EV_POISON, 4}, {EV_DRAIN, 0}, {EV_DRAIN, 1}};
    for (const auto& c : cases) {
        SetUp();
        cell(10, 2, 10) = uint8_t(c.start);
        new_event(0, c.kind, {10, 10, 2});
        run_event(0);
        // The neighbour is open and would be the first cell to change if the flood started.
        EXPECT_EQ(cell(11, 2, 10), 0) << c.kind << " " << c.start;
    }
}

TEST_F(Flood, TheSharedBottomLayerIsWrittenToTheLevelBelow) {
    cell(11, 3, 11) = 0, cell(11, 4, 11) = 0, cell(11, 5, 11) = 0, cell(11, 6, 11) = 0;
    new_event(0, EV_WATER, {10, 10, 2});
    run_event(0);
    EXPECT_EQ(cell(11, 6, 11), 2);
    EXPECT_EQ(shared_layers, (std::vector<int>{+1}));
}

TEST_F(Flood, ATooLargeFloodStopsAndKeepsWhatChanged) {
    for (int l = 1; l <= 5; ++l)
        for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[l * MAP_LAYER_SIZE + i] = 0;
    // The start is on the top one of five open layers, so the water could reach all of them. The
    // false result means the limit was hit; the cells already changed are not put back.
    EXPECT_FALSE(flood_liquid(0, 1, 0, 2, 1));
    const int changed = count(1, 2) + count(2, 2) + count(3, 2) + count(4, 2) + count(5, 2);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 5 * MAP_LAYER_SIZE);
    // One open layer fits.
    SetUp();
    for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[2 * MAP_LAYER_SIZE + i] = 0;
    // The rock under layer 2 confines this one, so a flood of one full layer must still finish and
    // return true.
    EXPECT_TRUE(flood_liquid(0, 2, 0, 3, 1));
    EXPECT_EQ(count(2, 3), MAP_LAYER_SIZE);
}

// ---- Story scene ----

// The work files in a DOS directory of the test's own, made the current directory.
struct Scene : WorldFixture {
    fs::path host;
    static inline std::vector<std::string> seen;

    void SetUp() override {
        WorldFixture::SetUp();
        char tmpl[] = "/tmp/evXXXXXX";
        // mkdtemp writes the final name into its argument, which is why the template is a writable
        // array.
        host = mkdtemp(tmpl);
        bool ok = false;
        const std::string dos = pc::host_to_dos(host.string(), &ok);
        ASSERT_TRUE(ok);
        // DOS counts drives from 0, so 2 is C:. The directory call below gets the path without its
        // two-character drive prefix.
        pc::dos_setdisk(2);
        ASSERT_EQ(pc::dos_chdir(dos.substr(2).c_str()), 0);
        unsetenv("ZORVIKDIR");
        // The scene stores one level inside this file, so it must already be there at full size.
        std::ofstream(host / "LMAP.$$$", std::ios::binary) << std::string(LMAP_FILE_SIZE, '\0');
        seen.clear();
        scene_overlay = [](const char* path, const char* const argv[]) {
            seen.push_back(path);
            for (int i = 0; argv[i]; ++i) seen.push_back(argv[i]);
            return 0;
        };
    }
    void TearDown() override {
        // Leaves the test's directory before it is deleted, so the current directory does not
        // point to something that is gone.
        pc::dos_chdir("\\");
        fs::remove_all(host);
    }
    std::vector<uint8_t> read(const char* name) {
        std::ifstream f(host / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(Scene, ASceneLeavesTheWorkFilesQueuesTheNextEventAndHandsOver) {
    etc_data.fl = 2;
    cell(3, 2, 3) = 0x42;
    new_event(0, EV_SCENE, {4}, 0, 1);
    new_event(1, EV_FLAG_ON, {7});
    run_event(0);
    // The path and six arguments. Scene byte 4 is handed over as digit "5", since the event counts
    // scenes from 0 and the controller from 1.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0], "TALECTL.EXE");
    const std::vector<std::string> args = {"TALECTL.EXE", "5", "0", "ZKE.EXE"};
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.begin() + 5), args);
    EXPECT_EQ(seen[5].size(), 10u);
    EXPECT_EQ(seen[6], "");
    EXPECT_EQ(event_flag(7), 0) << "the next event waits for the return";

    const auto map = read("LMAP.$$$");
    ASSERT_EQ(map.size(), LMAP_FILE_SIZE);
    LevelRecord level;
    // Level 2 is record 1, as records count from 0; the changed mark in the user file uses the
    // same index.
    level.decode(map.data() + level_record_offset(1));
    EXPECT_EQ(level.cell(3, 2, 3), 0x42);
    // A countdown of 255 marks a free slot, so the one slot with another value shows which event
    // is waiting.
    int queued = -1;
    for (int s = 0; s < 256; ++s)
        if (level.countdown[s] != 255) queued = level.queue[s];
    EXPECT_EQ(queued, 1) << "the queue travels in the level";

    const auto user = read("USER.$$$");
    ASSERT_EQ(user.size(), UserFile::WORK_SIZE);
    UserFile u;
    std::string error;
    ASSERT_TRUE(u.decode(user.data(), user.size(), error)) << error;
    EXPECT_EQ(u.changed[1], 1);
    EXPECT_EQ(u.etc.fl, 2);
}

TEST_F(Scene, ASceneNumberBeyondEightIsNoScene) {
    // Bytes 0 to 7 give the digits 1 to 8. With 8 nothing is handed over, and the chain runs on at
    // once instead of waiting for a return.
    new_event(0, EV_SCENE, {8}, 0, 1);
    new_event(1, EV_FLAG_ON, {7});
    run_event(0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(event_flag(7), 1);
}

}  // namespace

// ---- The demo controller stand-in --------------------------------------------------------

namespace {

struct ChildRun {
    int code;
    std::string output;
};

// talectl in a directory of its own beside a caller that writes down how it was started.
ChildRun run_talectl(const std::string& dir, const std::string& args) {
    // The -u options take the outer settings away, so the child does not depend on the environment
    // of the test run. Error output is joined in because popen reads only standard output.
    const std::string cmd = "cd '" + dir + "' && env -u KIT_MACHINE_FD -u ZORVIKDIR -u KIT_DRIVE_C "
                            "KIT_HEADLESS=1 KIT_MAX_SECONDS=20 ./talectl " + args + " 2>&1";
    ChildRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    // A child ended by a signal has no exit code and is reported as -1, the same as one that could
    // not be started.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(TalectlStandIn, ShowsTheSceneAndStartsTheCallerAgainWithResume) {
    const std::string dir = testsupport::make_temp_dir("tc");
    ASSERT_FALSE(dir.empty());
    // A hard link puts the program beside the caller without a copy; both directories must be on
    // the same file system.
    std::filesystem::create_hard_link(std::string(KIT_BIN_DIR) + "/talectl", dir + "/talectl");
    struct Case {
        const char* args;
        bool caller;  // a zke stands beside it
        int code;
        const char* says;
        const char* started;  // what the caller was started with; "" not started
    };
    const Case cases[] = {
        {"3 0 ZKE.EXE ABCDEFGHIJ ''", true, 7, "Story scene 3", "zke -$"},
        {"8 0 ZKE.EXE ABCDEFGHIJ ''", true, 7, "Story scene 8", "zke -$"},
        {"1 0 ZKE.EXE ABCDEFGHIJ ''", false, 1, "cannot be started again", ""},
        {"9 0 ZKE.EXE ABCDEFGHIJ ''", true, 1, "scene digit 1-8", ""},
        {"12 0 ZKE.EXE ABCDEFGHIJ ''", true, 1, "scene digit 1-8", ""},
        {"1 0", true, 1, "scene digit 1-8", ""},
        {"1 0 GAME.EXE ABCDEFGHIJ ''", true, 1, "must be ZKE.EXE or ZK.EXE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The caller and its note from the last case must go first, or an old note would look like
        // a new start.
        std::filesystem::remove(dir + "/zke");
        std::filesystem::remove(dir + "/called.txt");
        if (c.caller) {
            testsupport::spit(dir + "/zke", "#!/bin/sh\necho \"zke $*\" > '" + dir + "/called.txt'\nexit 7\n");
            std::filesystem::permissions(dir + "/zke", std::filesystem::perms::owner_all);
        }
        const ChildRun r = run_talectl(dir, c.args);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        std::string started = testsupport::slurp_text(dir + "/called.txt");
        while (!started.empty() && started.back() == '\n') started.pop_back();
        EXPECT_EQ(started, c.started);
    }
    std::filesystem::remove_all(dir);
}
