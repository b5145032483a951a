// The delete mode's rules on a small world: for every kind of thing what may and may not be
// deleted, what the cell becomes and what goes with it (event chains and queue slots, chest
// blocks, text-wall entries), each case ending with a census of the level that finds no orphan.
#include "editor_fixture.h"
#include "level_census.h"

#include <functional>

#include "dungeon/editor/deletion.h"
#include "dungeon/world/monsters.h"

namespace {

using editor_test::EditorWorld;
using editor_test::script;

// Results that cases queue in script().choices. answer_choose returns them unchanged, while -1000
// there turns into the menu's default result, which stands for a right click.
constexpr int DELETE = 0, CANCEL = 1;
// The prompt that closes a question. A warning comes as its own message just before it, so checks
// look one message further back or filter this text out.
const std::string kAsk = JOHAB("\n\r삭제할까요?");

// Adds delete mode, fake picks and small builders for chains, devices, monsters and items to
// EditorWorld. A case builds its world, fills the global pick, calls delete_object() and then
// compares cells, pool counts, messages and orphans().
struct Deletion : EditorWorld {
    // Every case starts from an empty level (SetUp runs again inside the tables).
    void SetUp() override {
        // Has to run before EditorWorld::SetUp(), which writes only the free markers into these
        // buffers. Zeroing afterwards would wipe those markers, and not zeroing at all would carry
        // one table row's cells and links into the next. Item definitions and party data are not
        // cleared here.
        for (auto* v : {&cells, &items, &monsters, &events, &devices}) std::fill(v->begin(), v->end(), 0);
        std::fill(heads.begin(), heads.end(), 0);
        EditorWorld::SetUp();
        // Set after the base SetUp(), which puts hand_mode back to HAND_TAKE and pick_mode to 0.
        hand_mode = HAND_DELETE;
        pick_mode = 2;
        // A room of air around the party at (10, 3, 10), walls above and below.
        wall_layer(2);
        wall_layer(4);
    }

    // Fakes what the picker would report. The cell_ fields are map coordinates, while row, column
    // and layer give the place in the view. The values set here are not those of the cell straight
    // ahead, so a case that needs that place overwrites them after this call.
    void pick_cell(uint8_t code, int x, int layer, int z, int id = 0, uint8_t face = PICK_FACE_SIDE) {
        pick = PickResult{};
        pick.code = code;
        pick.id = id;
        pick.face = face;
        pick.row = 2;
        pick.column = 0;
        pick.layer = 2;
        pick.cell_x = x, pick.cell_layer = layer, pick.cell_z = z;
    }
    // The face or thing straight ahead of the party facing north: cell (10, 3, 9).
    void pick_ahead(uint8_t code, int id = 0, uint8_t face = PICK_FACE_FRONT) {
        // The view position must be written after pick_cell(), which resets the whole PickResult.
        // Row 1, column 2, layer 2 is the place from which a text wall may be deleted.
        pick_cell(code, 10, 3, 9, id, face);
        pick.row = 1, pick.column = 2, pick.layer = 2;
    }

    // ---- Building the world --------------------------------------------------------------

    // A chain of `length` flag events, a ring when asked; its first event.
    int chain(int length, bool ring = false) {
        // Events are joined through byte 1, which holds the next event's index: chain(3) gives a,
        // b, c with a[1] = b and b[1] = c, and a ring adds c[1] = a. The last event of an open
        // chain keeps the byte 1 that event_alloc() left. A ring needs a length of at least 1,
        // otherwise `last` is still -1.
        int first = -1, last = -1;
        for (int i = 0; i < length; ++i) {
            const int e = event_alloc();
            // used_events() tells taken events from free ones by this byte alone.
            event(e)[0] = EV_FLAG_ON;
            if (last >= 0) event(last)[1] = uint8_t(e);
            else first = e;
            last = e;
        }
        if (ring) event(last)[1] = uint8_t(first);
        return first;
    }
    // Puts an event in the waiting queue, so that a case can see whether deletion notices it and
    // clears its slot.
    void queue(int e) { queue_event(e, 5); }

    // Hangs a device in the open cell in front of a wall, turned towards that wall by `facing` (0
    // north, 1 east, 2 south, 3 west). device_link() counts layers one lower than cell(), so 2
    // here is cell layer 3. Bytes 3 and 4 hold the first events of the ON and OFF chains, 255 for
    // none, except that a keyhole's byte 4 is its key.
    int wall_device(int type, int x, int z, int facing, int on, int off) {
        const int n = device_alloc();
        device_link(n, x, 2, z, facing);
        uint8_t* d = device(n);
        d[1] = uint8_t(type), d[2] = 0, d[3] = uint8_t(on), d[4] = uint8_t(off), d[5] = 1;
        return n;
    }
    // The same record as a wall device, but with TRIGGER_PARTY where the facing would go.
    int floor_device(int x, int z, int on, int off) {
        const int n = device_alloc();
        device_link(n, x, 2, z, TRIGGER_PARTY);
        uint8_t* d = device(n);
        d[1] = DEVICE_FLOOR, d[2] = 0, d[3] = uint8_t(on), d[4] = uint8_t(off), d[5] = 1;
        return n;
    }
    // Takes layers as cell() counts them and lowers both by one for the record. Bytes 3 and 4 hold
    // destination coordinates here, not event numbers, so code that frees chains must look at the
    // type first. Byte 2 set to 255 marks a warp still being set up.
    int warp(int x, int layer, int z, int to_layer, int to_z) {
        const int n = device_alloc();
        device_link(n, x, layer - 1, z, 0);
        uint8_t* d = device(n);
        d[1] = DEVICE_WARP, d[2] = 1, d[3] = uint8_t(to_layer - 1), d[4] = uint8_t(to_z), d[5] = 1;
        return n;
    }
    // The size code is set on each call because SetUp() puts all codes back to -4. A death_event
    // of 255 means none.
    int monster(int x, int z, int death_event) {
        monster_size_codes[0] = 1;
        const int m = create_monster(0);
        link_monster(m, x, 2, z, 2);
        bank0.monsters[m * 64 + MI_DEATH_EVENT] = uint8_t(death_event);
        return m;
    }
    // The definition must have been made with define_item() first. Layer 2 is cell layer 3, as
    // with devices.
    int item(int definition, int x, int z) {
        const int i = create_item_instance(definition);
        place_item(i, x, 2, z, 7);
        return i;
    }
    void text_wall(int e, int side, int x, int z) {
        // Entry e starts at byte 1 + 3 * e, with the side in the top two bits of its first byte.
        // The 3 below them keeps that byte nonzero even for side 0, so a first byte of 0 can mean
        // a free entry. Entry 1 on side 2 writes 2 << 6 | 3 = 131 to byte 4.
        text_wall_table[1 + 3 * e] = uint8_t(side << 6 | 3);
        text_wall_table[2 + 3 * e] = uint8_t(x);
        text_wall_table[3 + 3 * e] = uint8_t(z);
    }

    // What is wrong with the level's pools and chains; empty when nothing is.
    std::string orphans() {
        // The events take 200 * 32 = 6400 bytes, and the two areas passed after them start at 6400
        // and 6656 in the same buffer. The text-wall entries start one byte into their table.
        return editor_test::level_orphans({etc_data.fl, cells.data(), heads.data(), items.data(), devices.data(),
                                           monsters.data(), events.data(), events.data() + 6400, events.data() + 6656,
                                           [](int w) { return chest_word(w); }, text_wall_table + 1});
    }

    // Counts calls of answer_choose(), so a question answered by default counts too.
    int asked() const { return int(script().menus_asked.size()); }
};

// ---- Walls ---------------------------------------------------------------------------------

TEST_F(Deletion, WallsBecomeTheOwnLiquid) {
    // `own` is the value of the party's cell and `expected` is what the deleted wall turns into.
    struct Case { const char* name; int own, expected; };
    const Case cases[] = {
        {"standing dry", 0, 0},
        {"standing in fire", 3, 3},
        {"on a ladder in water", 0x32, 2},
        {"in poison", 4, 4},
        {"in a holoscope", 36, 0},
    };
    // Only the liquid is taken over: 0x32 is a ladder (0x30) with water (2) and leaves 2. A
    // holoscope shows that the low four bits alone don't decide it, since 36 is 0x24 and would
    // give 4, yet the wall must become 0.
    for (const Case& c : cases) {
        cell(10, 3, 10) = uint8_t(c.own);
        cell(10, 3, 9) = 1;
        pick_ahead(PICK_WALL);
        delete_object();
        EXPECT_EQ(cell(10, 3, 9), c.expected) << c.name;
        // The floor under the party, picked as a floor face.
        cell(10, 4, 10) = 1;
        // The party's cell still holds c.own, so the floor below it must end up with the same
        // liquid as the wall ahead.
        pick_cell(PICK_WALL, 10, 4, 10, 0, PICK_FACE_PLANE);
        delete_object();
        EXPECT_EQ(cell(10, 4, 10), c.expected) << c.name << ", the floor";
    }
    EXPECT_EQ(asked(), 0) << "a plain wall goes without a question";
}

// Refusals: the grid must stay as it was, byte for byte, and the message must name the right
// reason.
TEST_F(Deletion, WallsThatStay) {
    const std::string outside = JOHAB("\a\n\r던젼의 바깥쪽은 삭제할 수 없습니다.");
    const std::string frame = JOHAB("\a문 옆의 벽은 변경할 수 없습니다.먼저 문을 없애 주십시오.");
    struct Case {
        const char* name;
        std::vector<std::vector<int>> cells;  // x, layer, z, value
        int x, layer, z;
        std::string message;
    };
    // A text wall is 16 plus one bit per face: 1 north, 2 south, 4 west, 8 east. Two rows carry
    // two faces to fix which one is reported: 16 + 1 + 8 names north rather than east, and 16 + 2
    // + 4 names south rather than west. The rows outside the grid set no cells because the buffer
    // has none there.
    const Case cases[] = {
        {"outside the grid to the west", {}, -1, 3, 10, outside},
        {"outside the grid to the south", {}, 10, 3, 40, outside},
        {"the top layer", {{10, 0, 10, 1}}, 10, 0, 10, outside},
        {"the bottom layer", {{10, 6, 10, 1}}, 10, 6, 10, outside},
        {"text on the north face", {{12, 3, 12, 16 + 1 + 8}}, 12, 3, 12, JOHAB("\a\n\r북쪽에 문자벽이 있습니다. 문자벽을 먼저없애 주십시요.")},
        {"text on the south face", {{12, 3, 12, 16 + 2 + 4}}, 12, 3, 12, JOHAB("\a\n\r남쪽에 문자벽이 있습니다. 문자벽을 먼저없애 주십시요.")},
        {"text on the west face", {{12, 3, 12, 16 + 4}}, 12, 3, 12, JOHAB("\a\n\r서쪽에 문자벽이 있습니다. 문자벽을 먼저없애 주십시요.")},
        {"text on the east face", {{12, 3, 12, 16 + 8}}, 12, 3, 12, JOHAB("\a\n\r동쪽에 문자벽이 있습니다. 문자벽을 먼저없애 주십시요.")},
        {"a wall framing a door", {{12, 3, 12, 1}, {13, 3, 12, 0x40}, {14, 3, 12, 1}}, 12, 3, 12, frame},
        {"a holoscope framing a door", {{12, 3, 12, 38}, {12, 3, 11, 0x72}, {12, 3, 10, 1}}, 12, 3, 12, frame},
        {"a wall under a door", {{12, 3, 12, 1}, {12, 2, 12, 0x60}}, 12, 3, 12,
         JOHAB("\a위에 문이 있습니다. 먼저 문을 없애 주십시오.")},
        {"a wall over a door", {{12, 3, 12, 1}, {12, 4, 12, 0x80}}, 12, 3, 12,
         JOHAB("\a밑에 문이 있습니다. 먼저 문을 없애 주십시오.")},
    };
    for (const Case& c : cases) {
        // Door rows open cells in layers 2 and 4, so the layers are rebuilt for each row. Without
        // this, a door left above or below could refuse the next row for the wrong reason.
        wall_layer(2);
        wall_layer(4);
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) cell(x, 3, z) = 0;
        for (const auto& v : c.cells) cell(v[0], v[1], v[2]) = uint8_t(v[3]);
        // Copies the whole grid, so a write to a neighbouring cell fails the test as well.
        const std::vector<uint8_t> before = cells;
        script().messages.clear();
        pick_cell(PICK_WALL, c.x, c.layer, c.z);
        delete_object();
        EXPECT_EQ(cells, before) << c.name;
        EXPECT_EQ(last_message(), c.message) << c.name;
    }
}

// Wall devices belong to the open neighbour cell and plates and warps to the cell above, so the
// wall itself holds no trace of them. Deletion has to search those cells and ask before it takes
// the wall away.
TEST_F(Deletion, WallsThatCarryDevicesAsk) {
    const std::string on_wall = JOHAB("\a\n\r열쇠 구멍이나 스위치가 설치되어 있습니다.");
    const std::string on_floor = JOHAB("\a\n\r바닥장치나 워프 포인트가 설치되어 있습니다.");
    struct Case {
        const char* name;
        std::function<void(Deletion&)> build;
        int answer;
        std::string warning;  // empty: no question
        bool deleted;
    };
    // The wall at (12, 3, 12); the cell above it (12, 2, 12) is opened for floor devices.
    const Case cases[] = {
        {"a switch hung from the west", [](Deletion& w) { w.wall_device(DEVICE_TOGGLE, 11, 12, 1, 255, 255); },
         DELETE, on_wall, true},
        {"a keyhole hung from the north, kept", [](Deletion& w) { w.wall_device(DEVICE_KEYHOLE, 12, 11, 2, 255, 3); },
         CANCEL, on_wall, false},
        {"a switch hung from the east", [](Deletion& w) { w.wall_device(DEVICE_PUSH, 13, 12, 3, 255, 255); },
         DELETE, on_wall, true},
        {"a switch hung from the south", [](Deletion& w) { w.wall_device(DEVICE_STAY_ON, 12, 13, 0, 255, 255); },
         DELETE, on_wall, true},
        {"a neighbour's switch on another wall", [](Deletion& w) { w.wall_device(DEVICE_TOGGLE, 11, 12, 0, 255, 255); },
         DELETE, "", true},
        {"a plate on the wall's top", [](Deletion& w) {
             // The cell above is a wall after SetUp() and has to be open to hold a floor device.
             // The device goes to link layer 1, which is cell layer 2.
             w.cell(12, 2, 12) = 0;
             const int n = device_alloc();
             device_link(n, 12, 1, 12, TRIGGER_PARTY);
             w.device(n)[1] = DEVICE_FLOOR, w.device(n)[2] = 0, w.device(n)[3] = 255, w.device(n)[4] = 255;
         }, DELETE, on_floor, true},
        {"a warp on the wall's top, kept", [](Deletion& w) {
             // warp() takes cell layers, so the 2 passed below names the same cell that is opened
             // here.
             w.cell(12, 2, 12) = 0;
             w.warp(12, 2, 12, 3, 5);
         }, CANCEL, on_floor, false},
        {"a warp still being set up", [](Deletion& w) {
             // Byte 2 is overwritten with 255 after warp() has set it to 1. Such an unfinished
             // warp must not raise the question.
             w.cell(12, 2, 12) = 0;
             w.device(w.warp(12, 2, 12, 3, 5))[2] = 255;
         }, DELETE, "", true},
    };
    for (const Case& c : cases) {
        // Empties the pools, so a device from an earlier row can't raise a question in this one.
        // The wall and the row's devices must be put in after it.
        SetUp();
        cell(12, 3, 12) = 1;
        c.build(*this);
        // Taken after build(), so that the later comparison covers the row's own device.
        const int devices_before = used_devices();
        script().choices = {c.answer};
        pick_cell(PICK_WALL, 12, 3, 12);
        delete_object();
        EXPECT_EQ(cell(12, 3, 12), c.deleted ? 0 : 1) << c.name;
        EXPECT_EQ(asked(), c.warning.empty() ? 0 : 1) << c.name;
        if (!c.warning.empty()) {
            // An ASSERT, because the index size() - 2 below would wrap round to a huge number if
            // fewer than two messages had come.
            ASSERT_GE(script().messages.size(), 2u) << c.name;
            EXPECT_EQ(script().messages[script().messages.size() - 2], c.warning) << c.name;
            EXPECT_EQ(last_message(), kAsk) << c.name;
        }
        EXPECT_EQ(used_devices(), devices_before) << c.name << ": the devices stay where they were put";
        EXPECT_EQ(orphans(), "") << c.name;
    }
}

// Tries all 16 pairs of neighbour and facing, and only the four that look at the wall may count. A
// device at (11, 12), west of the wall, counts with facing 1 (east) and with no other.
TEST_F(Deletion, WallHasDevicesLooksAtTheFourFacesOnly) {
    // Each neighbour with the facing that sees the wall, then with the other three.
    const int around[4][3] = {{-1, 0, 1}, {0, -1, 2}, {1, 0, 3}, {0, 1, 0}};
    for (const auto& a : around)
        for (int facing = 0; facing < 4; ++facing) {
            // Starts each pair from an empty level, so the answer depends on this one device.
            SetUp();
            const int n = wall_device(DEVICE_TOGGLE, 12 + a[0], 12 + a[1], facing, 255, 255);
            EXPECT_EQ(wall_has_devices(12, 3, 12), facing == a[2] ? 1 : 0) << a[0] << "," << a[1] << " facing " << facing;
            EXPECT_EQ(wall_has_devices(12, 2, 12), 0) << "another layer";
            device_remove(n, 0);
        }
    // On the grid's edge the neighbours outside are not looked at.
    EXPECT_EQ(wall_has_devices(0, 3, 0), 0);
    // Each of the two corners has two neighbours outside the grid, so the pair covers both ends of
    // x and z.
    EXPECT_EQ(wall_has_devices(39, 3, 39), 0);
}

// ---- Liquids, ladders and doors ------------------------------------------------------------

TEST_F(Deletion, LiquidsLaddersAndDoors) {
    // `own` is the party's cell, and `value` is put at (12, layer, 12) and picked with `code`.
    struct Case {
        const char* name;
        uint8_t code;
        int own, value, layer;
        int expected;  // -1: unchanged
        std::string message;
    };
    const std::string outside = JOHAB("\a\n\r던젼의 바깥쪽은 삭제할 수 없습니다.");
    const std::string passage = JOHAB("\a\n\r레벨 이동용의 사다리는 없앨 수 없습니다.");
    // Deleting a liquid swaps the low four bits for the party's own liquid and keeps the rest:
    // 0x32 seen from fire becomes 0x33, and 0x44 seen from a dry cell becomes 0x40. Deleting a
    // ladder or door does the reverse and keeps the liquid, so 0x63 becomes 3. Layers 0 and 6
    // refuse both, with different messages for a liquid and for the passage ladder.
    const Case cases[] = {
        {"water, standing dry", PICK_WATER, 0, 2, 3, 0, ""},
        {"fire, standing in water", PICK_FIRE, 2, 3, 3, 2, ""},
        {"poison in a door, standing dry", PICK_POISON, 0, 0x44, 3, 0x40, ""},
        {"water on a ladder, standing in fire", PICK_WATER, 3, 0x32, 3, 0x33, ""},
        {"water in the bottom layer's passage", PICK_WATER, 0, 0x32, 6, -1, outside},
        {"a ladder", PICK_LADDER, 0, 0x30, 3, 0, ""},
        {"a ladder in water", PICK_LADDER, 0, 0x32, 3, 2, ""},
        {"a closed door in fire", PICK_DOOR_CLOSED, 0, 0x63, 3, 3, ""},
        {"an open door", PICK_DOOR_OPEN, 0, 0x80, 3, 0, ""},
        {"a ladder on layer 1", PICK_LADDER, 0, 0x30, 1, 0, ""},
        {"the passage to the level below", PICK_LADDER, 0, 0x30, 6, -1, passage},
        {"the passage to the level above", PICK_LADDER, 0, 0x32, 0, -1, passage},
    };
    for (const Case& c : cases) {
        cell(10, 3, 10) = uint8_t(c.own);
        cell(12, c.layer, 12) = uint8_t(c.value);
        // Leaves only this row's messages, so that a refusal from the row before can't be taken
        // for its own.
        script().messages.clear();
        pick_cell(c.code, 12, c.layer, 12);
        delete_object();
        EXPECT_EQ(cell(12, c.layer, 12), c.expected < 0 ? c.value : c.expected) << c.name;
        EXPECT_EQ(last_message(), c.message) << c.name;
    }
    EXPECT_EQ(asked(), 0);
}

// ---- Text walls ----------------------------------------------------------------------------

TEST_F(Deletion, TextWallsGoFaceByFaceFromStraightAhead) {
    // The party sees the face turned towards it, which is the side opposite to its facing.
    const int bits[4] = {2, 4, 1, 8};           // the face each facing sees
    const int side_bit[4] = {1, 8, 2, 4};       // the face of side N, E, S, W
    const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};
    for (int v = 0; v < 4; ++v) {
        SetUp();
        etc_data.v = int16_t(v);
        const int fx = 10 + kDx[v], fz = 10 + kDz[v];
        // Adding 2 turns a facing into the opposite side. With v = 0 the wall is at (10, 9), seen
        // = 2 (south, bit 2) and other = 3 (west, bit 4), so the cell starts as 16 | 2 | 4 = 22.
        // The first deletion leaves 20.
        const int seen = (v + 2) & 3, other = (seen + 1) & 3;
        const int other_bit = side_bit[other];
        cell(fx, 3, fz) = uint8_t(16 | bits[v] | other_bit);
        text_wall(0, seen, fx, fz);
        text_wall(1, other, fx, fz);
        text_wall(2, 2, 30, 30);
        // Gives entry 2 the face it describes, as the census would otherwise find an entry without
        // a wall. It also stands for a text wall elsewhere that must survive.
        cell(30, 3, 30) = 16 + 2;
        // Makes sure that the hand-built cells and entries agree before the deletion, so a later
        // orphan is the deletion's doing.
        ASSERT_EQ(orphans(), "") << "facing " << v;
        pick_cell(PICK_TEXT_WALL, fx, 3, fz, 0, PICK_FACE_FRONT);
        pick.row = 1, pick.column = 2, pick.layer = 2;
        delete_object();
        // Only the bit of the face seen may go; the cell stays a text wall as long as another face
        // has text.
        EXPECT_EQ(cell(fx, 3, fz), 16 | other_bit) << "facing " << v;
        EXPECT_EQ(text_wall_table[1], 0) << "the entry of the face seen";
        EXPECT_NE(text_wall_table[4], 0) << "the other face's entry stays";
        // The last face: a plain wall.
        cell(fx, 3, fz) = uint8_t(16 | bits[v]);
        // Entry 0 was freed by the first deletion and is written again for the second, which
        // reuses the same pick.
        text_wall(0, seen, fx, fz);
        text_wall(1, 0, 0, 0);
        // text_wall() with zeros still leaves 3 in the first byte, so that byte is cleared here to
        // make entry 1 free.
        text_wall_table[4] = 0;
        delete_object();
        EXPECT_EQ(cell(fx, 3, fz), 1) << "facing " << v;
        EXPECT_EQ(text_wall_table[1], 0);
        EXPECT_EQ(orphans(), "") << "facing " << v;
    }
}

TEST_F(Deletion, TextWallsSeenFromTheSideOrFarStay) {
    const std::string refusal = JOHAB("\a\n\r문자벽은 정면으로 이동하고 나서 없애 주십시오.");
    struct Case { const char* name; int row, column, layer; uint8_t face; };
    // Each row breaks the straight-ahead rule (front face, row 1, column 2, layer 2) in its own
    // way, while the map cell stays the same.
    const Case cases[] = {
        {"a side face", 0, 1, 2, PICK_FACE_SIDE},
        {"two cells ahead", 2, 2, 2, PICK_FACE_FRONT},
        {"ahead and to the left", 1, 1, 2, PICK_FACE_FRONT},
        {"ahead one layer up", 1, 2, 1, PICK_FACE_FRONT},
    };
    for (const Case& c : cases) {
        cell(10, 3, 9) = 16 + 2;
        text_wall(0, 2, 10, 9);
        script().messages.clear();
        pick_cell(PICK_TEXT_WALL, 10, 3, 9, 0, c.face);
        pick.row = c.row, pick.column = c.column, pick.layer = c.layer;
        delete_object();
        EXPECT_EQ(cell(10, 3, 9), 16 + 2) << c.name;
        // Cell and entry must both survive; a refusal that came after freeing the entry would
        // leave a face without text.
        EXPECT_NE(text_wall_table[1], 0) << c.name;
        EXPECT_EQ(last_message(), refusal) << c.name;
    }
}

// ---- Items and chests ------------------------------------------------------------------------

TEST_F(Deletion, ItemsAndChests) {
    define_item(1, "stone", 50);
    define_item(2, "chest", 120, 0, 8);
    struct Case {
        const char* name;
        int definition;
        bool filled;  // a stone in the chest's third slot
        bool deleted;
    };
    const Case cases[] = {
        {"a stone", 1, false, true},
        {"an empty chest", 2, false, true},
        {"a chest with a stone in it", 2, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        define_item(1, "stone", 50);
        define_item(2, "chest", 120, 0, 8);
        // Gives the deleted item a predecessor in the chain, whose link must then be mended rather
        // than the cell's head.
        const int before = item(1, 12, 12);  // another item in the same cell, first in the chain
        const int it = item(c.definition, 12, 12);
        // Read before the deletion, since the instance's fields can't be relied on once it is
        // freed.
        const int block = item_get16(it, ITEM_CHEST);
        int inside = 0;
        if (c.filled) {
            inside = create_item_instance(1);
            // Marks the stone as being in no cell's chain, using -2 because a link of -1 means a
            // free instance. The chest's block then refers to it by number.
            unlink_item(inside, -2);
            set_chest_word(block + 3, inside);
        }
        script().messages.clear();
        pick_cell(PICK_ITEM, 12, 3, 12, it);
        delete_object();
        EXPECT_EQ(item_get16(it, ITEM_DEFINITION) == 0, c.deleted) << c.name;
        EXPECT_EQ(le::get16s(item_ptr(before) + ITEM_LINK), c.deleted ? 0 : it) << c.name << ": the chain closes over it";
        if (block) {
            // Word 0 of a block tells whether it is in use, and words 1 to 24 are its slots, which
            // is why the third slot is block + 3.
            EXPECT_EQ(chest_word(block) == 0, c.deleted) << c.name << ": its block is free again";
            for (int w = 1; w < 25; ++w) EXPECT_EQ(chest_word(block + w), w == 3 ? inside : 0) << c.name;
        }
        EXPECT_EQ(last_message(), c.deleted ? "" : JOHAB("\a\n\r상자의 내용물을 처리하고 나서 없애 주십시오.")) << c.name;
        EXPECT_EQ(orphans(), "") << c.name;
        // The block freed is the next container's.
        if (block && c.deleted) EXPECT_EQ(item_get16(create_item_instance(2), ITEM_CHEST), block) << c.name;
    }
}

// ---- Monsters ------------------------------------------------------------------------------

TEST_F(Deletion, Monsters) {
    // Each row puts two monsters in one cell and deletes the second, so the first one's link shows
    // whether the chain was closed properly.
    struct Case {
        const char* name;
        int chain_length;  // 0: no death event
        bool ring, queued;
        int answer;
        bool deleted;
    };
    const Case cases[] = {
        {"without a death event", 0, false, false, DELETE, true},
        {"with a death event, deleted", 1, false, false, DELETE, true},
        {"with a death chain of three waiting in the queue", 3, false, true, DELETE, true},
        {"with a death ring", 2, true, false, DELETE, true},
        {"with a death event, kept", 2, false, false, CANCEL, false},
        {"with a death event, a right click keeps it", 1, false, false, -1000, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // 255 in the monster's death event byte means no event.
        const int first = c.chain_length ? chain(c.chain_length, c.ring) : 255;
        // Queues the second event and not the first, so cleaning up has to follow the whole chain
        // to find the waiting slot.
        if (c.queued) queue(event(first)[1]);
        const int other = monster(12, 12, 255);
        const int m = monster(12, 12, first);
        // Places both again, with `other` first, so that m follows it in the cell's chain. The
        // check on other's link at the end relies on this order.
        link_monster(other, 12, 2, 12, 3);
        link_monster(m, 12, 2, 12, 4);
        const int spare = chain(1);  // owned by a device elsewhere
        // Gives the spare event an owner, without which the census would report it as an orphan.
        wall_device(DEVICE_TOGGLE, 20, 20, 0, spare, 255);
        script().choices = {c.answer};
        script().messages.clear();
        pick_cell(PICK_MONSTER, 12, 3, 12, OBJ_MONSTER + m);
        delete_object();
        // A link of -1 marks the freed monster. A kept one has 0, being the last in its chain.
        EXPECT_EQ(le::get16s(bank0.monsters + m * 64 + MI_LINK), c.deleted ? -1 : 0) << c.name;
        EXPECT_EQ(asked(), c.chain_length ? 1 : 0) << c.name;
        if (c.chain_length) EXPECT_EQ(script().messages.front(), JOHAB("\a\n\r이벤트가 설정되어 있습니다.")) << c.name;
        // The 1 is the spare event. A kept chain of two therefore gives 3, and any deleted one
        // gives 1.
        EXPECT_EQ(used_events(), 1 + (c.deleted ? 0 : c.chain_length)) << c.name;
        EXPECT_NE(event(spare)[0], EV_FREE) << c.name << ": another owner's event stays";
        EXPECT_EQ(le::get16s(bank0.monsters + other * 64 + MI_LINK), c.deleted ? 0 : OBJ_MONSTER + m) << c.name;
        EXPECT_EQ(orphans(), "") << c.name;
    }
}

// ---- Devices -------------------------------------------------------------------------------

TEST_F(Deletion, Devices) {
    const std::string floor_q = JOHAB("\a\n\r바닥 장치입니다. 없앨까요?");
    const std::string switch_q = JOHAB("\a\n\r스위치 입니다. 없앨까요?");
    const std::string running = JOHAB("\a\n\r이벤트가 실행 중입니다.");
    struct Case {
        const char* name;
        int type;
        bool on_chain, off_chain, queued;
        // One answer for each question expected, in order. A refusal at either question must leave
        // the device and its chains whole.
        std::vector<int> answers;
        std::vector<std::string> questions;
        bool deleted;
    };
    const Case cases[] = {
        {"a plate with both chains", DEVICE_FLOOR, true, true, false, {DELETE}, {floor_q}, true},
        {"a plate, kept", DEVICE_FLOOR, true, false, false, {CANCEL}, {floor_q}, false},
        {"a plate whose OFF chain waits", DEVICE_FLOOR, true, true, true, {DELETE, DELETE}, {floor_q, running}, true},
        {"a plate whose chain waits, kept at the second question", DEVICE_FLOOR, false, true, true,
         {DELETE, CANCEL}, {floor_q, running}, false},
        {"a toggle switch", DEVICE_TOGGLE, true, true, false, {DELETE}, {switch_q}, true},
        {"a push switch without events", DEVICE_PUSH, false, false, false, {DELETE}, {switch_q}, true},
        {"a keyhole", DEVICE_KEYHOLE, true, false, false, {DELETE}, {switch_q}, true},
        {"a stay-on switch whose chain waits, kept", DEVICE_STAY_ON, true, false, true, {DELETE, -1000},
         {switch_q, running}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // The chains differ in length (2 and 3), so the event count shows which of them was freed.
        // The OFF chain is a ring, so freeing it must stop by itself.
        const int on = c.on_chain ? chain(2) : 255;
        const int off = c.off_chain ? chain(3, true) : 255;
        // Queues the ring's second event if there is an OFF chain, otherwise the head of the ON
        // chain. Either must bring the second question.
        if (c.queued) queue(c.off_chain ? event(off)[1] : on);
        // A keyhole's fourth byte names its key: the event of that number is another's.
        const int other = chain(1);
        const int key = other;
        // A keyhole gets the number of `other` as its key, so freeing byte 4 as if it were a chain
        // would destroy an event that belongs to the switch below.
        const int n = c.type == DEVICE_FLOOR ? floor_device(12, 12, on, off)
                                             : wall_device(c.type, 12, 12, 0, on, c.type == DEVICE_KEYHOLE ? key : off);
        const int keeper = wall_device(DEVICE_TOGGLE, 20, 20, 0, other, 255);
        (void)keeper;
        // Counted after everything is built, so the difference later on is the deletion's alone.
        const int events_before = used_events();
        script().choices.assign(c.answers.begin(), c.answers.end());
        script().messages.clear();
        if (c.type == DEVICE_FLOOR)
            pick_cell(PICK_FLOOR_DEVICE, 12, 3, 12, OBJ_DEVICE + n, PICK_FACE_PLANE);
        else
            pick_ahead(PICK_FRONT_DEVICE, OBJ_DEVICE + n);
        // A wall device stands at (12, 12) while the pick names the cell at (10, 9). The device to
        // remove must be found by its id, not by the picked cell.
        delete_object();
        EXPECT_EQ(device_link_word(n) == -1, c.deleted) << c.name;
        std::vector<std::string> questions;
        for (const std::string& m : script().messages)
            if (m != kAsk) questions.push_back(m);
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(asked(), int(c.answers.size())) << c.name;
        // For the toggle switch, 2 + 3 + 1 = 6 events exist before, 5 of them its own, so 1 is
        // left. A keyhole never owns an OFF chain.
        const int own_events = (c.on_chain ? 2 : 0) + (c.off_chain && c.type != DEVICE_KEYHOLE ? 3 : 0);
        EXPECT_EQ(used_events(), events_before - (c.deleted ? own_events : 0)) << c.name;
        EXPECT_NE(event(other)[0], EV_FREE) << c.name << ": the event numbered like the key stays";
        EXPECT_EQ(*chain_head(12, 3, 12), c.deleted ? 0 : OBJ_DEVICE + n) << c.name;
        EXPECT_EQ(orphans(), "") << c.name;
    }
}

TEST_F(Deletion, WarpsGoAtOnceAndTheirCoordinatesAreNoEvents) {
    // Events 3 and 4 belong to a switch; the warp's bytes 3 and 4 (its destination) hold the
    // same numbers.
    const int first = chain(5);
    wall_device(DEVICE_TOGGLE, 20, 20, 0, first, 255);
    // Byte 3 becomes 4 - 1 = 3 and byte 4 becomes 4, the two numbers that clash with the switch's
    // events.
    const int n = warp(12, 3, 12, 4, 4);
    pick_cell(PICK_WARP, 12, 3, 12, OBJ_DEVICE + n, PICK_FACE_PLANE);
    delete_object();
    EXPECT_EQ(device_link_word(n), -1);
    EXPECT_EQ(asked(), 0);
    // All five events of the switch are still there, so the destination was not followed as a
    // chain.
    EXPECT_EQ(used_events(), 5);
    EXPECT_EQ(orphans(), "");
    // A passage's floor is picked with the warp's code and names no device.
    cell(14, 4, 14) = 0x30;
    const std::vector<uint8_t> before = cells;
    pick_cell(PICK_PASSAGE, 14, 4, 14, 0, PICK_FACE_PLANE);
    delete_object();
    EXPECT_EQ(cells, before);
    // Nor does a device id of another type.
    const int plate = floor_device(16, 16, 255, 255);
    // Pairs the warp's code with a plate's id, so deletion has to check the device's own type
    // before removing it.
    pick_cell(PICK_WARP, 16, 3, 16, OBJ_DEVICE + plate, PICK_FACE_PLANE);
    delete_object();
    EXPECT_NE(device_link_word(plate), -1);
}

}  // namespace
