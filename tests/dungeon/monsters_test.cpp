// Monsters: the places a cell gives, the idle animation and the appearing effect, revival
// after the definition's time, what they block and press, the level's pictures in the two
// buffers, and the monsters drawn and picked in the view at every distance.
#include <cstring>
#include <string>

#include "dungeon/world/monsters.h"
#include "dungeon/world/sprites.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/monster_record.h"
#include "world_fixture.h"

using namespace formats;

namespace {

struct Monsters : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        floor_under(3);  // layer 3 (floor 2) stands on rock
        for (int s = 0; s < 4; ++s) monster_size_codes[s] = int8_t(s == 0 ? 0 : s == 1 ? 1 : -4);
        // Slot 0 large, slot 1 small: 30 and 5 hit points, an item each, revival in 5 frames.
        define(0, 30, 2, 5, 7);
        define(1, 5, 0, 5, 8);
    }
    void TearDown() override {
        for (auto& c : monster_size_codes) c = -4;
    }
    uint8_t* record(int slot) { return monster_records.data() + slot * 1200; }
    void define(int slot, int hp, int period, int revival, int item) {
        uint8_t* r = record(slot);
        le::put16(r + MR_MAX_HP, uint16_t(hp));
        le::put16(r + MR_ANIMATION, uint16_t(period));
        le::put16(r + MR_REVIVAL, uint16_t(revival));
        le::put16(r + MR_CARRIED, uint16_t(item));
    }
    uint8_t* mon(int m) { return monsters.data() + m * 64; }
    int link_of(int m) { return le::get16s(mon(m) + MI_LINK); }
    // A new monster of the slot at a place of (x, floor 2, z).
    int put(int slot, int x, int z, int place) {
        const int m = create_monster(slot);
        EXPECT_GE(m, 0);
        link_monster(m, x, 2, z, place);
        return m;
    }
    // Monster m dead where it stood: out of its cell's chain, link -3.
    void kill(int m) {
        chain_remove(OBJ_MONSTER + m, mon(m)[MI_X], mon(m)[MI_FLOOR] + 1, mon(m)[MI_Z], MONSTER_DEAD);
    }
};

}  // namespace

TEST_F(Monsters, PlacesInACell) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> there;  // slot and place of the monsters in the cell
        int size, floor, expected;               // expected: a place, -1, or 100 + m for OBJ_MONSTER + m
    };
    const Case cases[] = {
        {"large into an empty cell", {}, 0, 2, 1},
        {"small into an empty cell", {}, 1, 2, 2},
        {"small beside a lone small one", {{1, 2}}, 1, 2, 100},
        {"large beside a lone small one", {{1, 2}}, 0, 2, -1},
        {"small beside two in quarters", {{1, 3}, {1, 4}}, 1, 2, 5},
        {"small into the last quarter", {{1, 3}, {1, 4}, {1, 5}}, 1, 2, 6},
        {"small, all quarters taken", {{1, 3}, {1, 4}, {1, 5}, {1, 6}}, 1, 2, -1},
        {"small beside a large one", {{0, 1}}, 1, 2, -1},
        {"large beside a large one", {{0, 1}}, 0, 2, -1},
        {"large beside a small one in a quarter", {{1, 5}}, 0, 2, -1},
        // Places 1..5 are looked at for a large one; the last quarter is not.
        {"large beside a small one in the last quarter", {{1, 6}}, 0, 2, 1},
        {"floor outside 0..4", {}, 1, 5, -1},
        {"floor below 0", {}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        int first = -1;
        for (auto [slot, place] : c.there) {
            const int m = put(slot, 5, 5, place);
            if (first < 0) first = m;
        }
        const int want = c.expected == 100 ? OBJ_MONSTER + first : c.expected;
        EXPECT_EQ(place_for_monster(5, c.floor, 5, c.size), want);
    }
    EXPECT_EQ(place_for_monster(40, 2, 5, 1), -1);
    EXPECT_EQ(place_for_monster(5, 2, -1, 1), -1);
}

TEST_F(Monsters, TheTwoIdlePicturesTakeTurns) {
    struct Case {
        int period;
        const char* pictures;  // after each frame
    };
    const Case cases[] = {{0, "101010"}, {1, "101010"}, {2, "011001"}, {3, "001110"}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.period);
        le::put16(record(1) + MR_ANIMATION, uint16_t(c.period));
        const int m = put(1, 5, 5, 2);
        std::string seen;
        for (size_t f = 0; f < std::strlen(c.pictures); ++f) {
            monsters_tick();
            seen += char('0' + mon(m)[MI_PICTURE]);
        }
        EXPECT_EQ(seen, c.pictures);
        EXPECT_EQ(mon(m)[MI_FRAMES], 6) << "counted every frame";
    }
}

TEST_F(Monsters, TheAppearingEffectStepsToTheIdlePicture) {
    const int m = put(0, 5, 5, 1);
    le::put16(record(0) + MR_ANIMATION, 100);
    mon(m)[MI_PICTURE] = MONSTER_APPEARING;
    le::put16(mon(m) + MI_TIMER, 7);
    std::vector<int> seen;
    for (int f = 0; f < 4; ++f) {
        monsters_tick();
        seen.push_back(mon(m)[MI_PICTURE]);
    }
    EXPECT_EQ(seen, (std::vector<int>{96, 80, 0, 0}));
    // Leaving the effect starts the idle count afresh.
    EXPECT_EQ(le::get16(mon(m) + MI_TIMER), 1);
    EXPECT_EQ(mon(m)[MI_FRAMES], 1);
}

TEST_F(Monsters, ADeadMonsterComesBackAfterItsTime) {
    struct Case {
        const char* what;
        int revival;
        bool party_there, large_there;
        int revived_after;  // frames, 0 never (within 40)
        int timer;          // its timer after 40 frames when it did not come back
    };
    const Case cases[] = {
        {"after its time", 5, false, false, 5, 0},
        {"revival time 0: never", 0, false, false, 0, 40},
        {"the party in its cell: waits", 5, true, false, 0, 40},
        {"a large monster in its cell: tries again every frame", 5, false, true, 0, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        le::put16(record(1) + MR_REVIVAL, uint16_t(c.revival));
        const int m = put(1, 6, 7, 2);
        // The editor gave it other items and a death event; it loses them when it revives.
        mon(m)[MI_FLAGS] = 1;
        le::put16(mon(m) + MI_ITEMS, 99);
        mon(m)[MI_DEATH_EVENT] = 12;
        le::put16(mon(m) + MI_HP, 1);
        kill(m);
        le::put16(mon(m) + MI_TIMER, 0);
        if (c.party_there) etc_data.x = 6, etc_data.y = 3, etc_data.z = 7;
        const int blocker = c.large_there ? put(0, 6, 7, 1) : -1;
        int revived = 0;
        for (int f = 1; f <= 40 && !revived; ++f) {
            monsters_tick();
            if (link_of(m) != MONSTER_DEAD) revived = f;
        }
        EXPECT_EQ(revived, c.revived_after);
        if (!revived) {
            EXPECT_TRUE(chain(6, 3, 7) == std::vector<int>{} || blocker >= 0);
            EXPECT_EQ(le::get16(mon(m) + MI_TIMER), c.timer);
            // Out of the way, it comes back the next frame.
            if (c.party_there) etc_data.x = 20;
            if (blocker >= 0) unlink_monster(blocker);
            if (c.revival) {
                monsters_tick();
                EXPECT_GE(link_of(m), 0);
            }
            if (!c.revival) continue;
        }
        EXPECT_EQ(chain(6, 3, 7), (std::vector<int>{OBJ_MONSTER + m}));
        EXPECT_EQ(mon(m)[MI_PLACE], 2);
        EXPECT_EQ(mon(m)[MI_PICTURE], MONSTER_APPEARING);
        EXPECT_EQ(mon(m)[MI_FLAGS] & 1, 0);
        EXPECT_EQ(le::get16(mon(m) + MI_ITEMS), 8) << "the definition's items again";
        EXPECT_EQ(mon(m)[MI_DEATH_EVENT], 255);
        EXPECT_EQ(le::get16(mon(m) + MI_HP), 5);
    }
}

TEST_F(Monsters, ARevivalBesideALoneSmallMonsterSharesTheCellByTheFacing) {
    etc_data.v = 1;  // facing east: view quarters 3 and 4 are world places 5 and 3
    const int dead = put(1, 6, 7, 2);
    kill(dead);
    le::put16(mon(dead) + MI_TIMER, 4);
    const int lone = put(1, 6, 7, 2);
    monsters_tick();
    ASSERT_GE(link_of(dead), 0);
    EXPECT_EQ(mon(lone)[MI_PLACE], view_monster_slot(3));
    EXPECT_EQ(mon(dead)[MI_PLACE], view_monster_slot(4));
    EXPECT_EQ(view_monster_slot(3), 5);
    EXPECT_EQ(view_monster_slot(4), 3);
    EXPECT_EQ(view_monster_slot(1), 1);
    EXPECT_EQ(chain(6, 3, 7), (std::vector<int>{OBJ_MONSTER + lone, OBJ_MONSTER + dead}));
}

TEST_F(Monsters, TheyBlockDoorsWallsAndItemsAndPressPlates) {
    struct Case {
        const char* what;
        int slot, place;       // the monster standing in (6, floor 2, 7)
        bool dead;
        bool blocks;           // the door stays open, the wall does not rise, the item stops,
                               // the plate holds still
    };
    enum Thing { DOOR, TOGGLE, WALL, ITEM_SAME_QUARTER, ITEM_OTHER_QUARTER, PLATE };
    struct Row {
        Thing thing;
        Case c;
    };
    const Row rows[] = {
        {DOOR, {"closing door, large monster", 0, 1, false, true}},
        {DOOR, {"closing door, small one in a quarter", 1, 4, false, true}},
        {DOOR, {"closing door, dead monster", 1, 2, true, false}},
        {TOGGLE, {"toggled door, small one in the middle", 1, 2, false, true}},
        {WALL, {"rising wall, small one", 1, 6, false, true}},
        {ITEM_SAME_QUARTER, {"thrown item, small one in its quarter", 1, 3, false, true}},
        {ITEM_SAME_QUARTER, {"thrown item, large one", 0, 1, false, true}},
        {ITEM_OTHER_QUARTER, {"thrown item, small one in a quarter off its way", 1, 5, false, false}},
        {PLATE, {"plate, a monster heavy in air", 0, 1, false, false}},
        {PLATE, {"plate, a light monster", 1, 2, false, true}},
        {PLATE, {"plate, a heavy monster dead", 0, 1, true, true}},
    };
    for (const Row& row : rows) {
        SetUp();
        const Case& c = row.c;
        SCOPED_TRACE(c.what);
        record(0)[environment_offset(0) + ENV_FLAGS] = ENV_PRESSES_FLOOR;
        const int m = put(c.slot, 6, 7, c.place);
        if (c.dead) kill(m);
        switch (row.thing) {
        case DOOR:
        case TOGGLE:
            cell(6, 3, 7) = 0x70;
            new_event(0, row.thing == DOOR ? EV_CLOSE_DOOR : EV_TOGGLE_DOOR, {6, 7, 3});
            run_event(0);
            EXPECT_EQ(cell(6, 3, 7), c.blocks ? 0x70 : 0x40);
            EXPECT_EQ(waiting(0), c.blocks ? 1 : 0) << "retried";
            break;
        case WALL:
            new_event(0, EV_BLOCK, {6, 7, 3, 0});
            run_event(0);
            EXPECT_EQ(cell(6, 3, 7), c.blocks ? 0 : 1);
            break;
        case ITEM_SAME_QUARTER:
        case ITEM_OTHER_QUARTER: {
            // Thrown east along z 7 in the upper south-west quarter of each cell.
            const int i = put_item(1, 2, 2, 7, 3);
            item(i)[ITEM_STATE] = 1;
            item(i)[ITEM_MOTION] = 1;
            item(i)[ITEM_RANGE] = 255;
            cell(9, 3, 7) = 1;
            for (int f = 0; f < 30; ++f) items_tick();
            EXPECT_EQ(item(i)[ITEM_X], c.blocks ? 6 : 8) << "comes to rest";
            break;
        }
        case PLATE: {
            const int n = new_device(DEVICE_FLOOR, 6, 2, 7, 0);  // threshold 0 kg
            device(n)[3] = 10;
            new_event(10, EV_FLAG_ON, {40});
            devices_tick();
            EXPECT_EQ(device(n)[2], c.blocks ? 0 : 1) << "pressed";
            break;
        }
        }
    }
}

// ---- The pictures -------------------------------------------------------------------------

namespace {

// A set of three patterns for a slot of this code: pattern p a block of colour base + p in
// the middle of the near box, bottom edge on the box's bottom.
std::vector<uint8_t> test_set(int8_t code, int base) {
    const bool large = code == MONSTER_LARGE;
    const ChainSizes& z = large ? DOOR_CHAIN : SMALL_MONSTER_CHAIN;
    std::vector<uint8_t> set(size_t(monster_picture_bytes(code)), 0);
    for (int p = 0; p < 3; ++p) {
        PixelBox near(z.near_w, z.near_h);
        for (int y = 20; y < z.near_h; ++y)
            for (int x = z.near_w / 4; x < 3 * z.near_w / 4; ++x) near.set(x, y, base + p);
        const std::vector<uint8_t> chain = build_sprite_chain(near, z);
        std::copy(chain.begin(), chain.end(), set.begin() + p * monster_pattern_bytes(code));
    }
    return set;
}

// A level block with these size codes, slot s's pictures in colours 9 + 2s ... (slot 0: 9..11,
// slot 1: 11..13, and so on).
std::vector<uint8_t> test_block(const int8_t codes[4]) {
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE, 0);
    std::vector<uint8_t> sets[4];
    const uint8_t* p[4] = {};
    for (int s = 0; s < 4; ++s)
        if (codes[s] == 0 || codes[s] == 1) sets[s] = test_set(codes[s], 9 + 2 * s), p[s] = sets[s].data();
    std::vector<uint8_t> records(4800, 0);
    std::string error;
    EXPECT_TRUE(put_monster_part(block.data(), records.data(), codes, p, error)) << error;
    return block;
}

}  // namespace

TEST_F(Monsters, ThePicturesOfTheSlotsInUseShareTheTwoBuffers) {
    constexpr size_t A = 0, B = 100000, H = SMALL_MONSTER_SET;
    struct Case {
        int8_t codes[4];
        long place[4];  // offset of each slot's set in the two buffers (B for the second), -1 none
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {A, A + H, B, B + H}},
        {{1, 0, 1, -4}, {A, B, A + H, -1}},
        {{0, 1, 1, -4}, {A, B, B + H, -1}},
        {{0, 0, -4, -4}, {A, B, -1, -1}},
        {{-4, -2, 1, 0}, {-1, -1, A, B}},
        {{1, -2, -4, 1}, {A, -1, -1, A + H}},
    };
    std::vector<uint8_t> buffers(200000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.codes[0]) << int(c.codes[1]) << int(c.codes[2]) << int(c.codes[3]));
        const std::vector<uint8_t> block = test_block(c.codes);
        load_monster_graphics(block.data(), buffers.data(), buffers.data() + B);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(monster_size_codes[s], c.codes[s]);
            const uint8_t* at = monster_pictures[s][0].pattern;
            EXPECT_EQ(at ? long(at - buffers.data()) : -1, c.place[s]) << "slot " << s;
            if (!at) continue;
            // Each pattern's three sprites packed one behind the other.
            const size_t pattern = monster_pattern_bytes(c.codes[s]);
            for (int p = 0; p < 3; ++p) {
                const MonsterPicture& pic = monster_pictures[s][p];
                EXPECT_EQ(pic.pattern, at + p * pattern);
                EXPECT_EQ(pic.sprite[0], pic.pattern);
                EXPECT_EQ(pic.sprite[1], pic.sprite[0] + le::get16(pic.sprite[0]));
                EXPECT_EQ(pic.sprite[2], pic.sprite[1] + le::get16(pic.sprite[1]));
            }
        }
    }
}

namespace {

// The view fixture's corridor (x 20, z 14..20 on layer 3, the party at its south end facing
// north) with a large kind in slot 0 and a small one in slot 1.
struct MonsterView : ViewFixture {
    std::vector<uint8_t> buffer_a = std::vector<uint8_t>(MONSTER_PICTURE_BUFFER),
                         buffer_b = std::vector<uint8_t>(MONSTER_PICTURE_BUFFER);
    void SetUp() override {
        ViewFixture::SetUp();
        const int8_t codes[4] = {0, 1, -4, -4};
        const std::vector<uint8_t> block = test_block(codes);
        load_monster_graphics(block.data(), buffer_a.data(), buffer_b.data());
    }
    void TearDown() override {
        ViewFixture::TearDown();
        for (auto& c : monster_size_codes) c = -4;
        for (auto& s : monster_pictures)
            for (auto& p : s) p = MonsterPicture{};
    }
    int put(int slot, int z, int place, int picture = 0) {
        const int m = create_monster(slot);
        link_monster(m, 20, 2, z, place);
        monsters[m * 64 + MI_PICTURE] = uint8_t(picture);
        return m;
    }
    // The view pixels of a colour, and one of them.
    int count(int colour, int* x = nullptr, int* y = nullptr) {
        int n = 0;
        for (int vy = 0; vy < VIEW_H; ++vy)
            for (int vx = 0; vx < VIEW_W; ++vx)
                if (vtl_vram.getpt(vx, vy) == colour) {
                    if (x && !n) *x = vx, *y = vy;
                    ++n;
                }
        return n;
    }
};

}  // namespace

TEST_F(MonsterView, DrawnAtEveryDistanceBothSizesAndPicked) {
    struct Case {
        int slot, z, place, picture;
        int colour;  // the colour its picture shows; 0 not drawn
        int depth;
    };
    // The picture shrinks with the distance; a monster in the party's own cell is not drawn.
    const Case cases[] = {
        {0, 19, 1, 0, 9, 1}, {0, 18, 1, 0, 9, 2}, {0, 17, 1, 0, 9, 3}, {0, 16, 1, 0, 0, 4},
        {0, 20, 1, 0, 0, 0},
        {1, 19, 2, 0, 11, 1}, {1, 18, 2, 0, 11, 2}, {1, 17, 2, 0, 11, 3},
        {1, 19, 3, 0, 11, 1}, {1, 18, 6, 0, 11, 2},
        // The second idle picture, and the third pattern.
        {0, 19, 1, 1, 10, 1}, {1, 18, 2, 2, 13, 2},
        // Damaged: a picture number without a pattern.
        {1, 19, 2, 5, 0, 1},
    };
    int last_count[2] = {1 << 30, 1 << 30};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " z " << c.z << " place " << c.place
                                        << " picture " << c.picture);
        const int m = put(c.slot, c.z, c.place, c.picture);
        look();
        int px = 0, py = 0;
        const int n = c.colour ? count(c.colour, &px, &py) : 0;
        if (!c.colour) {
            for (int k = 9; k <= 14; ++k) EXPECT_EQ(count(k), 0) << k;
            continue;
        }
        ASSERT_GT(n, 0);
        if (c.picture == 0 && c.place <= 2) {
            EXPECT_LT(n, last_count[c.slot]) << "smaller with the distance";
            last_count[c.slot] = n;
        }
        const PickResult& p = look(px, py);
        EXPECT_EQ(p.code, PICK_MONSTER);
        EXPECT_EQ(p.id, OBJ_MONSTER + m);
        EXPECT_EQ(p.row, c.depth);
        EXPECT_EQ(p.column, 2);
    }
}

TEST_F(MonsterView, TheAppearingEffectThinsThePicture) {
    // Steps 112, 96 and 80 draw a quarter, a half and most of the pixels of the idle picture.
    const int m = put(0, 19, 1);
    look();
    const int whole = count(9);
    ASSERT_GT(whole, 1000);
    int last = 0;
    for (int step : {112, 96, 80}) {
        monsters[m * 64 + MI_PICTURE] = uint8_t(step);
        look();
        const int n = count(9);
        EXPECT_GT(n, last) << step;
        EXPECT_LT(n, whole) << step;
        last = n;
    }
    monsters[m * 64 + MI_PICTURE] = 112;
    look();
    EXPECT_NEAR(count(9), whole / 8, whole / 16);
}

TEST_F(MonsterView, QuartersAreTurnedByTheFacingAndDrawnInTheirPass) {
    // A small monster in the north-west quarter two cells north, seen facing north: the back
    // left quarter of the view; in the north-east quarter it lies further right.
    const int m = put(1, 18, 5);
    look();
    int x_north = 0, y = 0;
    ASSERT_GT(count(11, &x_north, &y), 0);
    monsters[m * 64 + MI_PLACE] = 6;
    look();
    int x_east = 0;
    ASSERT_GT(count(11, &x_east, &y), 0);
    EXPECT_GT(x_east, x_north);
    // A small monster in the front quarter is drawn after (over) one in the back quarter.
    monsters[m * 64 + MI_PLACE] = 5;
    const int front = put(1, 18, 3, 2);  // colour 13, the south-west quarter before it
    look();
    int fx = 0, fy = 0;
    ASSERT_GT(count(13, &fx, &fy), 0);
    const PickResult& p = look(fx, fy);
    EXPECT_EQ(p.id, OBJ_MONSTER + front);
}
