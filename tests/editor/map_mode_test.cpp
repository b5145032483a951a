// The 2D map's paint rules: what each tool writes over what, and what it refuses with which
// message; the door frame it needs; and the marks the map draws for things in a cell.
#include "editor_fixture.h"

#include "dungeon/editor/map_mode.h"

namespace {

using namespace editor_test;

// The cell painted is (10, 3, 12), two cells south of the party at (10, 3, 10); the cells around
// it are air unless a case says otherwise.
constexpr int X = 10, L = 3, Z = 12;

struct MapPaint : EditorWorld {
    // Each case of a table on an empty level again.
    void reset() {
        SetUp();
        std::fill(cells.begin(), cells.end(), 0);
    }
    void frame_door(bool north_south) {
        cell(X, L - 1, Z) = 1;
        cell(X, L + 1, Z) = 1;
        if (north_south) cell(X, L, Z - 1) = 1, cell(X, L, Z + 1) = 1;
        else cell(X - 1, L, Z) = 1, cell(X + 1, L, Z) = 1;
    }
};

const std::string kFrame = JOHAB("\a상하좌우에 벽을 설치해 주십시오.");
const std::string kDoorBeside = JOHAB("\a문 옆의 벽은 변경할 수 없습니다.먼저 문을 없애 주십시오.");

}  // namespace

TEST_F(MapPaint, WhatEachToolMayOverwrite) {
    enum Setup { NONE, DOOR_FRAME, DOOR_BESIDE, TEXT_WALL };
    struct Case {
        const char* what;
        int tool, before;
        Setup setup;
        int after;            // -1: the cell stays as it was
        std::string message;  // the refusal's, or empty
    };
    const Case cases[] = {
        {"wall over air", TOOL_WALL, 0, NONE, 1, ""},
        {"wall over a door, no frame rule", TOOL_WALL, 0x40, NONE, 1, ""},
        {"wall over a wall framing a door", TOOL_WALL, 1, DOOR_BESIDE, 1, ""},
        {"wall over a text wall frees its faces", TOOL_WALL, 16 + 2, TEXT_WALL, 1, ""},
        {"air over a wall", TOOL_AIR, 1, NONE, 0, ""},
        {"air over a holoscope", TOOL_AIR, 36, NONE, 0, ""},
        {"air over a ladder in water keeps the ladder", TOOL_AIR, 0x32, NONE, 0x30, ""},
        {"air over a wall framing a door", TOOL_AIR, 1, DOOR_BESIDE, -1, kDoorBeside},
        {"water over air", TOOL_WATER, 0, NONE, 2, ""},
        {"fire over a ladder", TOOL_FIRE, 0x30, NONE, 0x33, ""},
        {"poison over a wall", TOOL_POISON, 1, NONE, 4, ""},
        {"poison over a text wall", TOOL_POISON, 16 + 2, TEXT_WALL, 4, ""},
        {"ladder over a wall", TOOL_LADDER, 1, NONE, 0x30, ""},
        {"ladder over water", TOOL_LADDER, 2, NONE, 0x32, ""},
        {"ladder over a door keeps the liquid", TOOL_LADDER, 0x44, NONE, 0x34, ""},
        {"ladder over a wall framing a door", TOOL_LADDER, 1, DOOR_BESIDE, -1, kDoorBeside},
        {"door without a frame", TOOL_DOOR1_CLOSED, 0, NONE, -1, kFrame},
        {"door framed north and south", TOOL_DOOR1_CLOSED, 0, DOOR_FRAME, 0x40, ""},
        {"door 2 closed over a wall", TOOL_DOOR2_CLOSED, 1, DOOR_FRAME, 0x60, ""},
        {"door 1 open in fire keeps the fire", TOOL_DOOR1_OPEN, 3, DOOR_FRAME, 0x73, ""},
        {"door 2 open over a ladder", TOOL_DOOR2_OPEN, 0x30, DOOR_FRAME, 0x80, ""},
        {"remove a door", TOOL_REMOVE, 0x74, NONE, 4, ""},
        {"remove a ladder", TOOL_REMOVE, 0x30, NONE, 0, ""},
        {"remove leaves a wall", TOOL_REMOVE, 1, NONE, -1, ""},
        {"remove leaves water", TOOL_REMOVE, 2, NONE, 2, ""},
        {"holoscope south and north", TOOL_HOLOSCOPE_KIND + 4, 1, NONE, 36, ""},
        {"holoscope 'none' is a wall", TOOL_HOLOSCOPE_KIND + 11, 0, NONE, 1, ""},
        {"holoscope over a wall framing a door", TOOL_HOLOSCOPE_KIND + 2, 1, DOOR_BESIDE, -1, kDoorBeside},
        {"move into a wall", TOOL_MOVE_PARTY, 1, NONE, -1, JOHAB("\a벽 속으로 이동할 수 없습니다.")},
    };
    for (const Case& c : cases) {
        reset();
        cell(X, L, Z) = uint8_t(c.before);
        if (c.setup == DOOR_FRAME) frame_door(true);
        if (c.setup == DOOR_BESIDE) cell(X + 1, L, Z) = 0x40, cell(X + 2, L, Z) = 1;
        if (c.setup == TEXT_WALL) {
            etc_data.z = Z + 1;
            ASSERT_EQ(create_text_wall(), 0);
            etc_data.z = 10;
        }
        map_paint(c.tool, X, L, Z);
        EXPECT_EQ(cell(X, L, Z), c.after < 0 ? c.before : c.after) << c.what;
        EXPECT_EQ(last_message(), c.message) << c.what;
        if (c.setup == TEXT_WALL) EXPECT_EQ(find_text_wall_any_side(X, L, Z), -1) << c.what;
        EXPECT_EQ(etc_data.x, 10) << c.what;
    }
}

TEST_F(MapPaint, TheBoundaryLayersAndTheParty) {
    const std::vector<uint8_t> before = cells;
    map_paint(TOOL_WALL, X, 0, Z);
    EXPECT_EQ(last_message(), JOHAB("\a최상층에서는 쓸 수 없습니다."));
    map_paint(TOOL_AIR, X, 6, Z);
    EXPECT_EQ(last_message(), JOHAB("\a최하층에서는 쓸 수 없습니다."));
    map_paint(TOOL_HOLE, X, 5, Z);
    EXPECT_EQ(last_message(), JOHAB("\a최하층에서는 구멍을 팔 수 없습니다."));
    map_paint(TOOL_WALL, 10, 3, 10);
    EXPECT_EQ(last_message(), JOHAB("\a현재 위치에는 벽을 설치할 수 없습니다."));
    EXPECT_EQ(cells, before);

    // A hole takes the cell and the one below it, each keeping its door or ladder kind.
    cell(X, L, Z) = 0x32;
    cell(X, L + 1, Z) = 1;
    EXPECT_TRUE(map_paint(TOOL_HOLE, X, L, Z));
    EXPECT_EQ(cell(X, L, Z), 0x30);
    EXPECT_EQ(cell(X, L + 1, Z), 0);
    // ... not when the cell below frames a door.
    cell(X, L, Z) = 1;
    cell(X, L + 1, Z) = 1;
    cell(X + 1, L + 1, Z) = 0x40;
    cell(X + 2, L + 1, Z) = 1;
    EXPECT_FALSE(map_paint(TOOL_HOLE, X, L, Z));
    EXPECT_EQ(cell(X, L, Z), 1);

    // The party goes to a free cell of the layer shown, on another layer too.
    EXPECT_TRUE(map_paint(TOOL_MOVE_PARTY, 20, 2, 21));
    EXPECT_EQ(etc_data.x, 20);
    EXPECT_EQ(etc_data.y, 2);
    EXPECT_EQ(etc_data.z, 21);
}

TEST_F(MapPaint, TheDoorFrame) {
    struct Case {
        const char* what;
        int north, south, west, east, above, below;
        int ok;
    };
    const Case cases[] = {
        {"north and south", 1, 1, 0, 0, 1, 1, 1},
        {"west and east", 0, 0, 1, 1, 1, 1, 1},
        {"text walls frame it too", 17, 24, 0, 0, 1, 31, 1},
        {"no wall above", 1, 1, 0, 0, 0, 1, 0},
        {"no wall below", 0, 0, 1, 1, 1, 0, 0},
        {"two sides that are not opposite", 1, 0, 1, 0, 1, 1, 0},
        {"a holoscope is no wall", 36, 1, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        reset();
        cell(X, L, Z - 1) = uint8_t(c.north);
        cell(X, L, Z + 1) = uint8_t(c.south);
        cell(X - 1, L, Z) = uint8_t(c.west);
        cell(X + 1, L, Z) = uint8_t(c.east);
        cell(X, L - 1, Z) = uint8_t(c.above);
        cell(X, L + 1, Z) = uint8_t(c.below);
        EXPECT_EQ(door_frame_ok(X, L, Z), c.ok) << c.what;
        EXPECT_EQ(last_message(), c.ok ? "" : kFrame) << c.what;
    }
    // The grid's edge counts as wall.
    cell(0, L - 1, 5) = 1;
    cell(0, L + 1, 5) = 1;
    cell(1, L, 5) = 1;
    EXPECT_EQ(door_frame_ok(0, L, 5), 1);
}

TEST_F(MapPaint, MarkedItemsAreThoseOfKindTwelve) {
    define_item(3, "stone", 10, 0);
    define_item(4, "glow", 10, 12);
    const int a = create_item_instance(3);
    place_item(a, X, L - 1, Z, 7);
    EXPECT_EQ(cell_has_marked_item(X, L, Z), 0);
    const int b = create_item_instance(4);
    place_item(b, X, L - 1, Z, 8);
    EXPECT_EQ(cell_has_marked_item(X, L, Z), 1);
    EXPECT_EQ(cell_has_marked_item(X, 0, Z), 0) << "no chains on the boundary layers";
    // A damaged level's chain naming an item beyond the item table: nothing is read for it.
    for (int id : {ITEM_COUNT, 2000, OBJ_DEVICE - 1}) {
        *chain_head(X + 1, L, Z) = uint16_t(id);
        EXPECT_EQ(cell_has_marked_item(X + 1, L, Z), 0) << id;
    }
}
