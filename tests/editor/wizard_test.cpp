// The event wizard: the kind menu's entries, the condition encoding, the chain builder (limit,
// ring, step back, cancel, empty pool), the bytes each kind and each device setup writes.
#include "editor_fixture.h"

namespace {

using editor_test::EditorWorld;
using editor_test::script;

constexpr int REVIVE = 2;  // a kind menu entry that asks nothing more
constexpr int RIGHT = -1000;  // the script's right click

// Follows the next-event index in byte 1 of each 32-byte record. An index of 200 or more ends the
// walk, so an owner of 255 gives an empty list and a last link of 255 closes an ordinary chain.
// The cap of 40 lies above the 30-event limit, so an overlong chain shows up as a wrong size, and
// a loop that misses the first event can't hang the test.
std::vector<int> chain_of(const std::vector<uint8_t>& events, int first) {
    std::vector<int> out;
    for (int e = first; e < 200 && out.size() < 40; e = events[e * 32 + 1]) {
        out.push_back(e);
        // A ring lists its first event once: the walk stops at the link back to it, after the last
        // event has been added.
        if (events[e * 32 + 1] == first) break;
    }
    return out;
}

// ---- Kind menu -------------------------------------------------------------------------------

TEST_F(EditorWorld, KindMenuEntries) {
    // In the expected rows, a link of 0 switches off only entry 3, the one that closes a ring. A
    // link of 2 leaves only entries 0 and 3. A full of 0 also takes away 5, 6 and 13, which are
    // free movement, the flag operation and the switch operation.
    struct Case { int full, link; std::vector<int> enabled; };
    const Case cases[] = {
        {1, 0, {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 2, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, {1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        script().kind_menus.clear();
        // The answer 7 comes back for a link of 2 as well, where entry 7 is disabled. The enabled
        // flags therefore don't filter a scripted answer, and the chain builder has to hold its
        // limit by itself.
        script().choices = {7};
        EXPECT_EQ(choose_event_kind(c.full, c.link), 7);
        ASSERT_EQ(script().kind_menus.size(), 1u);
        EXPECT_EQ(script().kind_menus[0], c.enabled) << "full " << c.full << " link " << c.link;
        EXPECT_STREQ(kind_menu[0].text, c.link == 0 ? JOHAB("    이벤트 없음     ")
                                                     : JOHAB("  이벤트 연결 종료  "));
    }
    // A right click is -1.
    EXPECT_EQ(choose_event_kind(1, 0), -1);
}

// ---- Condition ---------------------------------------------------------------------------

TEST_F(EditorWorld, ConditionEncoding) {
    struct Case {
        std::vector<std::pair<int, int>> flags;  // flag, condition
        bool use_or;
        int delay;
        std::vector<std::pair<int, int>> bytes;  // offset, value
    };
    // Flag f sits at byte f / 8 of its group, at bit 0x80 >> (f % 8). The must-off group starts at
    // byte 2 and the must-on group at byte 10. Flag 9 as must-off is thus byte 3, bit 0x40, and
    // flag 63 as must-on is byte 17, bit 0x01. Byte 31 holds the delay, plus 128 when the
    // conditions are joined by OR: 5 + 128 = 133.
    const Case cases[] = {
        {{}, false, 0, {{2, 0}, {9, 0}, {10, 0}, {17, 0}, {31, 0}}},
        {{{0, FLAG_MUST_ON}}, false, 5, {{10, 0x80}, {2, 0}, {31, 5}}},
        {{{9, FLAG_MUST_OFF}}, true, 5, {{3, 0x40}, {11, 0}, {31, 133}}},
        {{{63, FLAG_MUST_ON}, {62, FLAG_MUST_OFF}, {7, FLAG_MUST_ON}}, false, 63,
         {{17, 0x01}, {9, 0x02}, {10, 0x01}, {31, 63}}},
        {{{32, FLAG_ANY}}, true, 0, {{6, 0}, {14, 0}, {31, 128}}},
    };
    for (const Case& c : cases) {
        uint8_t e[32];
        std::memset(e, 0xFF, sizeof e);  // old bits are cleared
        uint8_t conditions[64] = {};
        for (auto [f, v] : c.flags) conditions[f] = uint8_t(v);
        encode_event_condition(e, conditions, c.use_or, c.delay);
        for (auto [off, v] : c.bytes) EXPECT_EQ(e[off], v) << "offset " << off;
        EXPECT_EQ(e[0], 0xFF) << "kind untouched";
        EXPECT_EQ(e[18], 0xFF) << "parameters untouched";
    }
}

// ---- Chains ------------------------------------------------------------------------------

TEST_F(EditorWorld, ChainOfTwo) {
    uint8_t owner = 255;
    // The first kind is passed as an argument, so the queue starts with the answer to the question
    // after event 0. REVIVE makes event 1, and 0 ends the chain. The delays are used in event
    // order, one for each event.
    script().choices = {REVIVE, 0};
    script().delays = {3, 0};
    ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
    EXPECT_EQ(chain_of(events, owner), std::vector<int>({0, 1}));
    EXPECT_EQ(event(0)[0], EV_REVIVE);
    EXPECT_EQ(event(1)[1], 255);
    EXPECT_EQ(event(0)[31], 3);
    EXPECT_EQ(used_events(), 2);
}

TEST_F(EditorWorld, ChainStopsAtThirtyEvents) {
    uint8_t owner = 255;
    // With the first event's kind given as an argument, CHAIN_LIMIT - 1 answers fill the chain,
    // and the 0 pushed after them answers the menu that follows the last event. That makes
    // CHAIN_LIMIT menus in all.
    for (int i = 1; i < CHAIN_LIMIT; ++i) script().choices.push_back(REVIVE);
    script().choices.push_back(0);
    ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
    EXPECT_EQ(chain_of(events, owner).size(), size_t(CHAIN_LIMIT));
    ASSERT_EQ(script().kind_menus.size(), size_t(CHAIN_LIMIT));
    // After the 30th event only the end and the ring are offered.
    const std::vector<int> last = script().kind_menus.back();
    EXPECT_EQ(last, std::vector<int>({1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(script().kind_menus[CHAIN_LIMIT - 2][1], 1) << "the 29th still may go on";

    // A 31st event is not made even if a kind came through.
    owner = 255;
    // 6400 bytes are the 200 records of 32 bytes. Clearing them is followed by writing EV_FREE
    // into each kind byte, because that value is what marks a record as available.
    std::fill(events.begin(), events.begin() + 6400, 0);
    for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
    script().choices.clear();
    // This queues three more REVIVE answers than the chain has room for. The builder must still
    // return 0 and leave exactly CHAIN_LIMIT records in use.
    for (int i = 1; i < CHAIN_LIMIT + 3; ++i) script().choices.push_back(REVIVE);
    script().choices.push_back(0);
    ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
    EXPECT_EQ(used_events(), CHAIN_LIMIT);
}

TEST_F(EditorWorld, RingDelayFixUp) {
    // last_byte31 is the amount added to the last event's own delay. For delays 0, 0, 0 the last
    // byte becomes 0 + 1 = 1. For 0, 2, 0 the middle pause is enough, and the last byte stays 0.
    struct Case { std::vector<int> delays; int last_byte31; };
    const Case cases[] = {
        {{0, 0, 0}, 1},   // a ring without a pause gets one tick on its last event
        {{0, 2, 0}, 0},   // any delay keeps the ring as it is
        {{5, 0}, 0},
    };
    for (const Case& c : cases) {
        std::fill(events.begin(), events.begin() + 6400, 0);
        for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
        uint8_t owner = 255;
        script().choices.clear();
        for (size_t i = 1; i < c.delays.size(); ++i) script().choices.push_back(REVIVE);
        // Answer 3 closes the ring in place of the 0 that ends an open chain. The loop before it
        // queues one REVIVE fewer than there are delays, since the first event comes from the
        // argument.
        script().choices.push_back(3);
        script().delays = std::deque<int>(c.delays.begin(), c.delays.end());
        ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
        const int n = int(c.delays.size());
        EXPECT_EQ(event(n - 1)[1], owner) << "the last points back to the first";
        EXPECT_EQ(event(n - 1)[31], c.delays.back() + c.last_byte31);
        for (int i = 0; i + 1 < n; ++i) EXPECT_EQ(event(i)[31], c.delays[i]);
    }
}

TEST_F(EditorWorld, ChainStepBackAndCancel) {
    // Three events, a right click removes the third, then the chain ends with two.
    uint8_t owner = 255;
    // The first two answers make events 1 and 2, the right click frees event 2, and 0 ends the
    // chain behind event 1.
    script().choices = {REVIVE, REVIVE, RIGHT, 0};
    ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
    EXPECT_EQ(chain_of(events, owner), std::vector<int>({0, 1}));
    EXPECT_EQ(event(2)[0], EV_FREE);
    EXPECT_EQ(used_events(), 2);
    ASSERT_EQ(script().messages.size(), 4u);
    // The number in the text counts the events made so far: 3 when the right click comes, then 2
    // once the third event has been removed.
    EXPECT_EQ(script().messages[2], JOHAB("연동 이벤트 [3](을)를 선택해 주십시오."));
    EXPECT_EQ(script().messages[3], JOHAB("연동 이벤트 [2](을)를 선택해 주십시오."))
        << "asked again for the third place";

    // Stepping back past the first cancels the build and frees everything.
    std::fill(events.begin(), events.begin() + 6400, 0);
    for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
    // Starting from 77 rather than 255 shows that a cancelled build writes the "no event" value
    // into the owner itself.
    owner = 77;
    script().choices = {REVIVE, RIGHT, RIGHT};
    EXPECT_EQ(build_event_chain(&owner, REVIVE), -1);
    EXPECT_EQ(owner, 255);
    EXPECT_EQ(used_events(), 0);

    // A cancelled wizard on the first event cancels; on a later one it asks again.
    owner = 77;
    script().choices = {8};  // the scene menu's right-click code
    EXPECT_EQ(build_event_chain(&owner, 12), -1);
    EXPECT_EQ(owner, 255);
    EXPECT_EQ(used_events(), 0);
    // Kind 12 is chosen for the second event and its scene menu is cancelled with 8. That second
    // record is freed, the kind is asked for again, and 0 ends the chain with the first event
    // alone.
    script().choices = {12, 8, 0};
    ASSERT_EQ(build_event_chain(&owner, REVIVE), 0);
    EXPECT_EQ(chain_of(events, owner), std::vector<int>({owner}));
    EXPECT_EQ(event(owner)[1], 255);
    EXPECT_EQ(used_events(), 1);
}

TEST_F(EditorWorld, ChainKeepsWhatWasMadeWhenThePoolRunsOut) {
    // Only records 198 and 199 stay available. The argument takes the first and the first answer
    // the second, so the second answer finds none. The result is -2, which keeps the finished
    // events, unlike the -1 of a cancel, which frees them.
    for (int n = 0; n < 198; ++n) events[n * 32] = EV_REVIVE;
    uint8_t owner = 255;
    script().choices = {REVIVE, REVIVE};
    EXPECT_EQ(build_event_chain(&owner, REVIVE), -2);
    EXPECT_EQ(chain_of(events, owner), std::vector<int>({198, 199}));
    EXPECT_EQ(event(199)[1], 255);
    EXPECT_EQ(last_message(), JOHAB("\a더 이상 이벤트를 작성할 수 없습니다."));
}

// ---- The kinds' bytes ----------------------------------------------------------------------

struct KindCase {
    const char* name;
    int choice;
    std::vector<int> choices;
    // A 1 accepts the place where the party stands and a 2 cancels the pick.
    std::vector<int> positions;
    // Each walk is x, level, z, facing, one for each pick. Facing 0 looks towards smaller z, 1
    // towards larger x, 2 towards larger z and 3 towards smaller x. Water and warp store the
    // party's own cell, while blocks and doors store the cell ahead: from x 7, z 8 with facing 1,
    // a block goes to x 8, z 8.
    std::vector<std::vector<int>> walks;
    // For the kinds with a place, bytes 18, 19 and 20 are x, z and level, so the order differs
    // from that of the walks. Byte 21 depends on the kind: a block stores its menu answer less one
    // (answer 3 gives 2), and a warp stores the rotation answer unchanged. Music writes a file
    // name from byte 18 on, ended by a zero.
    std::vector<std::pair<int, int>> bytes;  // offset, value (0: kind)
};

TEST_F(EditorWorld, WizardKinds) {
    cell(13, 2, 5) = 0x40;  // a door north of (13, 2, 6)
    const KindCase cases[] = {
        {"water", 1, {0}, {1}, {{7, 2, 8, 0}}, {{0, 4}, {18, 7}, {19, 8}, {20, 2}}},
        {"drain", 1, {3}, {1}, {{7, 2, 8, 0}}, {{0, 24}}},
        {"revival", 2, {}, {}, {}, {{0, 23}}},
        {"block of fire ahead", 4, {3}, {1}, {{7, 2, 8, 1}}, {{0, 7}, {18, 8}, {19, 8}, {20, 2}, {21, 2}}},
        {"block removed", 4, {0}, {1}, {{7, 2, 8, 2}}, {{0, 8}, {18, 7}, {19, 9}}},
        {"block asked again after facing outside", 4, {1}, {1, 1}, {{0, 2, 8, 3}, {5, 3, 5, 0}},
         {{0, 7}, {18, 5}, {19, 4}, {20, 3}, {21, 0}}},
        {"free movement", 5, {1}, {}, {}, {{0, 21}}},
        {"door toggled", 7, {2}, {1}, {{13, 2, 6, 0}}, {{0, 3}, {18, 13}, {19, 5}, {20, 2}}},
        {"door asked again", 7, {0}, {1, 1}, {{7, 2, 8, 0}, {13, 2, 6, 0}}, {{0, 1}, {19, 5}}},
        {"warp", 8, {3}, {1}, {{30, 4, 31, 2}}, {{0, 9}, {18, 30}, {19, 31}, {20, 4}, {21, 3}}},
        {"music", 9, {}, {}, {}, {{0, 10}, {18, 'S'}, {22, '1'}, {23, '.'}, {27, 0}}},
        {"story scene", 12, {6}, {}, {}, {{0, 19}, {18, 6}}},
    };
    for (const KindCase& c : cases) {
        std::fill(events.begin(), events.begin() + 6400, 0);
        for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
        script().choices = std::deque<int>(c.choices.begin(), c.choices.end());
        script().positions = std::deque<int>(c.positions.begin(), c.positions.end());
        script().walks = std::deque<std::vector<int>>(c.walks.begin(), c.walks.end());
        const int e = event_alloc();
        ASSERT_EQ(run_event_wizard(e, c.choice), 0) << c.name;
        for (auto [off, v] : c.bytes) EXPECT_EQ(event(e)[off], v) << c.name << " byte " << off;
        // A pick left in the queue would mean that an unusable place, such as a block facing off
        // the map from x 0, had been accepted instead of being asked for again.
        EXPECT_TRUE(script().positions.empty()) << c.name << ": every pick was used";
        EXPECT_EQ(pick_mode, 0);
    }
}

TEST_F(EditorWorld, WizardCancels) {
    struct Case { const char* name; int choice; std::vector<int> choices, positions; };
    const Case cases[] = {
        {"liquid pick cancelled", 1, {}, {2}},
        {"liquid menu cancelled", 1, {4}, {1}},
        {"block cancel button", 4, {5}, {1}},
        {"movement cancel", 5, {3}, {}},
        {"flag operation cancel", 6, {3}, {}},
        {"flag picker cancel", 6, {0, 0}, {}},
        {"door menu cancel", 7, {3}, {1}},
        {"warp rotation right click", 8, {RIGHT}, {1}},
        {"monster menu right click", 10, {RIGHT}, {1}},
        {"scene cancel", 12, {8}, {}},
        {"switch pick cancelled", 13, {}, {2}},
    };
    // This door lets the "door menu cancel" row get past the pick to its menu. With no door ahead
    // the wizard would ask for another place, and the row has only one pick.
    cell(10, 3, 9) = 0x40;
    for (const Case& c : cases) {
        std::fill(events.begin(), events.begin() + 6400, 0);
        for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
        script().choices = std::deque<int>(c.choices.begin(), c.choices.end());
        script().positions = std::deque<int>(c.positions.begin(), c.positions.end());
        const int e = event_alloc();
        EXPECT_EQ(run_event_wizard(e, c.choice), -1) << c.name;
        EXPECT_EQ(pick_mode, 0) << c.name;
    }
}

TEST_F(EditorWorld, FlagPickerAndMonsterSlots) {
    // Flag picker: flag 5, then flag 42, then decide; the operation toggles.
    int e = event_alloc();
    // The first answer picks the toggle operation. In the flag picker, 1 decides and flag n is
    // answer 2 + n. Choosing 42 after 5 replaces the earlier choice, so byte 18 ends up as 42.
    script().choices = {2, 2 + 5, 2 + 42, 1};
    ASSERT_EQ(run_event_wizard(e, 6), 0);
    EXPECT_EQ(event(e)[0], EV_FLAG_TOGGLE);
    EXPECT_EQ(event(e)[18], 42);

    // The monster menu offers only slots that hold a monster.
    monster_size_codes[2] = 1;
    e = event_alloc();
    script().choices = {2};
    script().positions = {1};
    script().walks = {{4, 3, 4, 1}};
    script().menus_asked.clear();
    ASSERT_EQ(run_event_wizard(e, 10), 0);
    EXPECT_EQ(event(e)[0], EV_MONSTER);
    EXPECT_EQ(event(e)[18], 5);
    EXPECT_EQ(event(e)[21], 2);
    EXPECT_EQ(monster_menu[0].enabled, 0);
    EXPECT_EQ(monster_menu[2].enabled, 1);
}

TEST_F(EditorWorld, SwitchOperationNeedsASwitchAhead) {
    const int n = device_alloc();
    // device_link takes the level one lower than the walks do: the 1 here is the level the walks
    // call 2. Byte 20 of the event keeps the walks' number.
    device_link(n, 6, 1, 6, 1);
    device(n)[1] = DEVICE_TOGGLE;
    const int e = event_alloc();
    script().positions = {1, 1};
    script().walks = {{6, 2, 6, 0}, {6, 2, 6, 1}};  // facing north first: no switch there
    script().choices = {1};
    ASSERT_EQ(run_event_wizard(e, 13), 0);
    EXPECT_EQ(event(e)[0], EV_SWITCH);
    EXPECT_EQ(event(e)[18], 6);
    EXPECT_EQ(event(e)[20], 2);
    EXPECT_EQ(event(e)[22], 1);
    EXPECT_EQ(event(e)[23], 1);
    EXPECT_EQ(script().messages.size() >= 3, true);
}

// ---- Item-creation event ---------------------------------------------------------------------

TEST_F(EditorWorld, ItemEventPutDown) {
    define_item(12, "sword", 55);
    script().new_items = {12};
    script().positions = {1};
    const int e = event_alloc();
    // The user puts the item down while the pick runs: the position hook does what the hand
    // would have done.
    editor_dialogs.position = [] {
        // All of these effects are needed. The event copies its place and ITEM_MOTION from the
        // item lying on the floor, and held_item must be 0 on return, because an item still in the
        // hand makes the wizard fail, as the next test shows.
        const int inst = held_item;
        place_item(inst, 4, 1, 6, 8);
        item_ptr(inst)[ITEM_MOTION] = 4;
        take_off_leader_load(item_get16(inst, ITEM_WEIGHT));
        held_item = 0;
        return 1;
    };
    ASSERT_EQ(run_event_wizard(e, 11), 0);
    EXPECT_EQ(event(e)[0], EV_ITEM);
    EXPECT_EQ(event(e)[18], 4);
    EXPECT_EQ(event(e)[19], 6);
    EXPECT_EQ(event(e)[20], 1);
    EXPECT_EQ(event(e)[21], 8);
    EXPECT_EQ(event(e)[22], 4);
    // Byte 23 names the item's definition, 12, and not the instance. The instance only served to
    // show the place and is removed afterwards.
    EXPECT_EQ(event(e)[23], 12);
    EXPECT_EQ(*chain_head(4, 2, 6), 0) << "the shown item is gone again";
    EXPECT_EQ(leader_weight(), 0);
}

TEST_F(EditorWorld, ItemEventNeverPutDownKeepsTheLoad) {
    define_item(12, "sword", 55);
    // The leader already carries 300, so taking off the item's 55 twice, or not at all, would show
    // as 245 or 355.
    le::put32(party.data() + 2594, 300);
    struct Case { int position; };
    // Position 1 accepts the pick with the item still in the hand, and position 2 cancels it. Both
    // must fail in the same way and clear the hand.
    for (const Case c : {Case{1}, Case{2}}) {
        script().new_items = {12};
        script().positions = {c.position};
        const int e = event_alloc();
        EXPECT_EQ(run_event_wizard(e, 11), -1);
        EXPECT_EQ(leader_weight(), 300) << "the item's weight leaves the load with the item";
        EXPECT_EQ(held_item, 0);
        // Instance numbers start at 1, since 0 stands for "no item". A definition of 0 in every
        // slot proves that the unused instance was given back.
        for (int i = 1; i < 1024; ++i) ASSERT_EQ(item_get16(i, ITEM_DEFINITION), 0);
        event(e)[0] = EV_FREE;
    }
}

TEST_F(EditorWorld, NewItemForAnEventRefusesContainersAndScrolls) {
    define_item(20, "chest", 100, 0, 6);
    define_item(21, "scroll", 1, 1);
    // What a read of "record -1" would find: a container.
    item_records[-112 + REC_CAPACITY] = 4;
    editor_dialogs.new_item = new_item_in_hand;
    struct Case { int slot; const char* word; };
    // A null word marks the cancelled pick, slot -1. It must return 0 without a message, whereas
    // the two refused kinds name themselves in theirs.
    const Case cases[] = {{20, "상자"}, {21, "두루마리"}, {-1, nullptr}};
    for (const Case& c : cases) {
        script().items = {c.slot};
        script().messages.clear();
        EXPECT_EQ(new_item_in_hand(1), 0);
        EXPECT_EQ(held_item, 0);
        if (c.word) {
            ASSERT_FALSE(script().messages.empty());
            EXPECT_NE(last_message().find(c.slot == 20 ? JOHAB("상자") : JOHAB("두루마리")), std::string::npos);
        } else {
            EXPECT_TRUE(script().messages.empty()) << "a cancelled pick reads no record";
        }
    }
    // For placement a container is fine.
    script().items = {20};
    // Argument 0 asks for an item to place, and 1 asks for one an event will create. Only the
    // latter refuses the chest. Once accepted, its weight of 100 goes onto the leader's load.
    const int inst = new_item_in_hand(0);
    EXPECT_GT(inst, 0);
    EXPECT_EQ(held_item, inst);
    EXPECT_EQ(leader_weight(), 100);
}

// ---- Device setups -------------------------------------------------------------------------

struct SetupCase {
    const char* name;
    bool wall;
    std::vector<int> choices;
    std::vector<int> weights, items, pictures;
    int result;
    std::vector<std::pair<int, int>> bytes;  // offset, value; value -2: "the first event made"
    int events_left;
};

TEST_F(EditorWorld, DeviceSetupBytes) {
    constexpr int EV = -2;
    // The answers run: simple or detailed, shown or hidden, the device's method or kind, then the
    // events. The simple form asks for a single event with no chain question, while the detailed
    // one builds a chain that needs its closing 0. Byte 3 starts the ON chain and byte 4 the OFF
    // chain, with 255 for none and 254 for a floor device that is ON only. A keyhole keeps its key
    // in byte 4 instead. A weight is split over bytes 0 and 9: 1234 is 210 + 4 * 256.
    const SetupCase cases[] = {
        {"floor simple, shown, revival", false, {0, 0, REVIVE}, {}, {}, {}, 0,
         {{1, 7}, {0, 0}, {9, 0}, {2, 0}, {3, EV}, {4, 255}, {5, 1}}, 1},
        {"floor simple, hidden, no event", false, {0, 1, 0}, {}, {}, {}, 0,
         {{3, 255}, {4, 255}, {5, 0}, {2, 0}}, 0},
        {"floor simple, a cancelled wizard asks again", false, {0, 0, 12, 8, REVIVE}, {}, {}, {}, 0,
         {{3, EV}, {5, 1}}, 1},
        {"floor detailed, ON/OFF by weight", false, {1, 0, 0, 0, REVIVE, 0, 0}, {1234}, {}, {}, 0,
         {{0, 1234 % 256}, {9, 1234 / 256}, {3, EV}, {4, 255}, {5, 1}, {2, 0}}, 1},
        {"floor detailed, ON only by the party", false, {1, 1, 1, 1, REVIVE, 0}, {}, {}, {}, 0,
         {{0, 0}, {9, 250}, {4, 254}, {5, 0}}, 1},
        {"floor detailed, any item", false, {1, 0, 1, 2, 0}, {}, {}, {}, 0,
         {{0, 255}, {9, 251}, {3, 255}, {4, 254}}, 0},
        {"floor detailed, a given item, ON and OFF chains", false, {1, 0, 0, 3, REVIVE, 0, REVIVE, 0},
         {}, {17}, {}, 0, {{0, 17}, {9, 251}, {3, EV}}, 2},
        {"floor cancelled at the method", false, {2}, {}, {}, {}, -1, {}, 0},
        {"floor cancelled at the weight", false, {1, 0, 0, 0}, {-1}, {}, {}, -1, {}, 0},
        {"keyhole simple", true, {0, 0, 0, REVIVE}, {}, {42}, {3}, 0,
         {{1, 2}, {0, 3}, {4, 42}, {9, 1}, {3, EV}, {5, 1}, {2, 0}}, 1},
        {"toggle switch detailed, hidden, ON and OFF", true, {1, 1, 1, REVIVE, 0, REVIVE, 0}, {}, {}, {7},
         0, {{1, 3}, {0, 7}, {3, EV}, {5, 0}}, 2},
        {"stay-on switch detailed, ON only", true, {1, 0, 2, REVIVE, 0}, {}, {}, {0}, 0,
         {{1, 4}, {4, 255}}, 1},
        {"push switch simple", true, {0, 0, 3, 0}, {}, {}, {5}, 0, {{1, 5}, {0, 5}, {3, 255}, {4, 255}}, 0},
        {"toggle switch refused in the simple form", true, {0, 0, 1}, {}, {}, {}, -1, {}, 0},
        {"keyhole without a key", true, {1, 0, 0}, {}, {-1}, {2}, -1, {}, 0},
        {"picture cancelled", true, {1, 0, 3}, {}, {}, {-1}, -1, {}, 0},
    };
    for (const SetupCase& c : cases) {
        std::fill(events.begin(), events.begin() + 6400, 0);
        for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
        std::fill(heads.begin(), heads.end(), 0);
        // The rows share one world and link their device at the same place, so the device records
        // are reset along with the heads and events before each one.
        for (int n = 0; n < 128; ++n) le::put16(device(n) + 10, uint16_t(-1));
        etc_data.v = 1;
        script().choices = std::deque<int>(c.choices.begin(), c.choices.end());
        script().weights = std::deque<int>(c.weights.begin(), c.weights.end());
        script().items = std::deque<int>(c.items.begin(), c.items.end());
        script().pictures = std::deque<int>(c.pictures.begin(), c.pictures.end());
        script().kind_menus.clear();
        const int n = device_alloc();
        device_link(n, 10, 2, 10, 0);
        // A floor device needs its kind before the setup runs. A wall device gets its kind from
        // the setup's own menu.
        if (!c.wall) device(n)[1] = DEVICE_FLOOR;
        const int r = c.wall ? setup_wall_device(n) : setup_floor_device(n);
        EXPECT_EQ(r, c.result) << c.name;
        // After a cancelled setup the device is still the caller's to remove. The event count
        // below is taken after that removal.
        if (r == -1) device_remove(n, 1);
        for (auto [off, v] : c.bytes) {
            // The event pool was emptied for this row, so the first event made gets index 0.
            const int want = v == EV ? 0 : v;
            EXPECT_EQ(device(n)[off], want) << c.name << " byte " << off;
        }
        EXPECT_EQ(used_events(), c.events_left) << c.name;
        // An answer left over means that the setup asked fewer questions than the row describes,
        // even if its bytes happen to match.
        EXPECT_TRUE(script().choices.empty()) << c.name << ": every answer was used";
    }
}

TEST_F(EditorWorld, SimpleSetupsOfferTheShortKindMenu) {
    script().choices = {0, 0, REVIVE};
    const int n = device_alloc();
    device_link(n, 10, 2, 10, 0);
    device(n)[1] = DEVICE_FLOOR;
    ASSERT_EQ(setup_floor_device(n), 0);
    // One menu for the whole setup shows that the simple form never asks for a following event.
    // The row is the one KindMenuEntries expects for full 0 and link 0.
    ASSERT_EQ(script().kind_menus.size(), 1u);
    EXPECT_EQ(script().kind_menus[0], std::vector<int>({1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0}));
    // The simple form of the wall setup has no toggle or stay-on switch.
    script().choices = {0, 0, 0, 0};
    script().pictures = {0};
    script().items = {1};
    script().menus_asked.clear();
    const int w = device_alloc();
    device_link(w, 10, 2, 10, 0);
    // The disabled entries can only be seen while the menu is open, because the setup turns them
    // back on before it returns. The hook therefore checks them at that moment and then passes the
    // question on to the scripted answers.
    editor_dialogs.choose = [](int d, const MenuButton* m) {
        if (m == wall_kind_menu) {
            EXPECT_EQ(wall_kind_menu[1].enabled + wall_kind_menu[2].enabled, 0);
        }
        return editor_test::answer_choose(d, m);
    };
    ASSERT_EQ(setup_wall_device(w), 0);
    EXPECT_EQ(wall_kind_menu[1].enabled, 1) << "the table is left whole";
}

}  // namespace
