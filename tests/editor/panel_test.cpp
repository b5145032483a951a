// The command panel's placement rules: the door-frame rule, doors, ladders, liquids, air, walls
// and text walls per facing, holoscope refusals, monsters in a cell, and the warp and device
// commands with their cancels.
#include "editor_fixture.h"

#include "dungeon/world/monsters.h"

namespace {

using editor_test::EditorWorld;
using editor_test::script;

// Step in x and z for each facing: 0 goes to z - 1, 1 to x + 1, 2 to z + 1 and 3 to x - 1. With
// the party at (10, 10) facing 0, the cell ahead is (10, 9), which is why many tests below write
// to z 9 directly.
const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};

// ---- wall_change_allowed -------------------------------------------------------------------

struct FrameCase {
    const char* name;
    std::vector<std::vector<int>> cells;  // x, layer, z, value
    int x, layer, z;
    // 1 when the cell may be changed, 0 when a door depends on it.
    int expected;
};

// Sideways the rule looks two cells along a line: a wall at x 10 is held when x 11 is a door and x
// 12 is solid, because the two walls frame that door. With air at x 12 the wall is free. Above and
// below, a door alone is enough to refuse, with no look at the cell beyond.
TEST_F(EditorWorld, DoorFrameRule) {
    // The cell tested is (10, 3, 10) unless the case says otherwise.
    const FrameCase cases[] = {
        {"air is always free", {{10, 3, 10, 0}, {11, 3, 10, 0x40}, {12, 3, 10, 1}}, 10, 3, 10, 1},
        {"wall beside a door with a wall beyond", {{10, 3, 10, 1}, {11, 3, 10, 0x40}, {12, 3, 10, 1}},
         10, 3, 10, 0},
        {"wall beside an open door, text wall beyond",
         {{10, 3, 10, 1}, {10, 3, 9, 0x80}, {10, 3, 8, 20}}, 10, 3, 10, 0},
        {"wall beside a door with air beyond", {{10, 3, 10, 1}, {11, 3, 10, 0x40}, {12, 3, 10, 0}},
         10, 3, 10, 1},
        {"wall beside air", {{10, 3, 10, 1}, {11, 3, 10, 0}}, 10, 3, 10, 1},
        {"holoscope framing a door", {{10, 3, 10, 36}, {9, 3, 10, 0x62}, {8, 3, 10, 1}}, 10, 3, 10, 0},
        {"holoscope of value 47 framing a door", {{10, 3, 10, 47}, {9, 3, 10, 0x40}, {8, 3, 10, 1}},
         10, 3, 10, 0},
        // Text walls are not held by the rule: the commands that change them clear their faces.
        {"text wall beside a door", {{10, 3, 10, 18}, {10, 3, 11, 0x70}, {10, 3, 12, 1}}, 10, 3, 10, 1},
        {"text wall without faces beside a door", {{10, 3, 10, 16}, {11, 3, 10, 0x40}, {12, 3, 10, 1}},
         10, 3, 10, 1},
        {"text wall over a door", {{10, 3, 10, 31}, {10, 4, 10, 0x40}}, 10, 3, 10, 1},
        {"door above", {{10, 3, 10, 1}, {10, 2, 10, 0x40}}, 10, 3, 10, 0},
        {"door below", {{10, 3, 10, 1}, {10, 4, 10, 0x83}}, 10, 3, 10, 0},
        {"ladder above is no door", {{10, 3, 10, 1}, {10, 2, 10, 0x30}}, 10, 3, 10, 1},
        {"door at the edge, the outside beyond reads as wall", {{1, 3, 5, 1}, {0, 3, 5, 0x40}}, 1, 3, 5, 0},
        {"a cell outside the grid", {}, 40, 3, 5, 0},
        {"a layer outside the grid", {}, 5, 7, 5, 0},
    };
    for (const FrameCase& c : cases) {
        // Each row lists only the cells that matter, so the grid has to be air again before they
        // are laid down.
        std::fill(cells.begin(), cells.end(), 0);
        for (const auto& v : c.cells) cell(v[0], v[1], v[2]) = uint8_t(v[3]);
        script().messages.clear();
        // The last argument chooses whether a refusal is explained: 0 only tests, 1 also posts the
        // message, as the next test checks.
        EXPECT_EQ(wall_change_allowed(c.x, c.layer, c.z, 0), c.expected) << c.name;
        EXPECT_TRUE(script().messages.empty()) << c.name << ": a silent test says nothing";
    }
}

// Each row places a single door, so a single message is expected and its text must name the right
// direction.
TEST_F(EditorWorld, DoorFrameRefusalsSayWhy) {
    struct Case { int above, beside, below; const char* message; };
    const Case cases[] = {
        {0, 0x40, 0, JOHAB("\a문 옆의 벽은 변경할 수 없습니다.먼저 문을 없애 주십시오.")},
        {0x40, 0, 0, JOHAB("\a위에 문이 있습니다. 먼저 문을 없애 주십시오.")},
        {0, 0, 0x60, JOHAB("\a밑에 문이 있습니다. 먼저 문을 없애 주십시오.")},
    };
    for (const Case& c : cases) {
        std::fill(cells.begin(), cells.end(), 0);
        cell(10, 3, 10) = 1;
        cell(10, 2, 10) = uint8_t(c.above);
        cell(10, 4, 10) = uint8_t(c.below);
        cell(11, 3, 10) = uint8_t(c.beside);
        // Completes the frame for the row with a door at x 11. In the other two rows x 11 is air,
        // so this wall has no effect and the refusal comes from the door above or below.
        cell(12, 3, 10) = 1;
        script().messages.clear();
        EXPECT_EQ(wall_change_allowed(10, 3, 10, 1), 0);
        ASSERT_EQ(script().messages.size(), 1u);
        EXPECT_EQ(script().messages[0], c.message);
    }
}

// ---- Doors -----------------------------------------------------------------------------------

// Walls left and right of the cell ahead (across the view) and above and below it.
void frame_front(EditorWorld& w, int v) {
    // Swapping the x and z steps gives the direction across the view. Facing 1, the cell ahead is
    // (11, 10) and the side walls land on (11, 11) and (11, 9). The cell ahead itself is left to
    // the caller.
    const int fx = 10 + kDx[v], fz = 10 + kDz[v];
    w.cell(fx + kDz[v], 3, fz + kDx[v]) = 1;
    w.cell(fx - kDz[v], 3, fz - kDx[v]) = 1;
    w.cell(fx, 2, fz) = 1;
    w.cell(fx, 4, fz) = 1;
}

// A door's value is its kind (0x40 and 0x60 closed, 0x70 and 0x80 open) plus the liquid of the
// party's own cell. The liquid ahead is discarded: own 4 with 2 ahead gives 0x84. Own 20 is 0x14,
// yet its 4 is a face bit of a text wall and not a liquid, so the door stays dry at 0x60.
TEST_F(EditorWorld, DoorsTakeTheOwnLiquidPerFacing) {
    struct Case { int command, own, front, expected; };
    const Case cases[] = {
        {CMD_DOOR1_CLOSED, 0, 0, 0x40},
        {CMD_DOOR2_CLOSED, 2, 0, 0x62},
        {CMD_DOOR1_OPEN, 0x33, 0, 0x73},  // on a ladder in fire
        {CMD_DOOR2_OPEN, 4, 2, 0x84},
        {CMD_DOOR1_CLOSED, 0, 3, 0x40},   // a dry party takes the flood out of the cell ahead
        {CMD_DOOR2_CLOSED, 20, 0, 0x60},  // standing in a text wall: no liquid
        {CMD_DOOR1_OPEN, 0x42, 0x80, 0x72},  // a door replaced by another
    };
    for (int v = 0; v < 4; ++v) {
        for (const Case& c : cases) {
            std::fill(cells.begin(), cells.end(), 0);
            // Without walls on all four sides the door command refuses, so the frame has to stand
            // before the command is given.
            frame_front(*this, v);
            etc_data.v = int16_t(v);
            cell(10, 3, 10) = uint8_t(c.own);
            cell(10 + kDx[v], 3, 10 + kDz[v]) = uint8_t(c.front);
            script().messages.clear();
            panel_command(c.command);
            EXPECT_EQ(cell(10 + kDx[v], 3, 10 + kDz[v]), c.expected)
                << "facing " << v << " command " << c.command << " own " << c.own;
            EXPECT_TRUE(script().messages.empty());
            // The door goes into the cell ahead and only reads the own cell, so the ladder or
            // liquid underfoot must survive.
            EXPECT_EQ(cell(10, 3, 10), c.own) << "the own cell stays";
        }
    }
}

// Each row breaks one precondition of a door: the cell ahead must be open and inside the grid, and
// the four cells around it must be solid. Every refusal posts one message and changes nothing.
TEST_F(EditorWorld, DoorRefusals) {
    const std::string remove_front = JOHAB("\n\r\a우선 정면의 벽을 없애 주십시오.");
    const std::string frame_first = JOHAB("\n\r\a우선 상하좌우에 벽을 설치해 주십시오.");
    struct Case {
        const char* name;
        int x, z, v;
        int front;           // value of the cell ahead (ignored outside)
        int missing;         // which frame wall is missing: -1 none, 0/1 sides, 2 above, 3 below
        std::string message;
    };
    const Case cases[] = {
        {"a wall ahead", 10, 10, 1, 1, -1, remove_front},
        {"a holoscope ahead", 10, 10, 2, 38, -1, remove_front},
        {"the outer edge ahead", 0, 10, 3, 0, -1, remove_front},
        {"no wall on the left", 10, 10, 0, 0, 0, frame_first},
        {"no wall on the right", 10, 10, 1, 0, 1, frame_first},
        {"no wall above", 10, 10, 2, 0, 2, frame_first},
        {"no wall below", 10, 10, 3, 0, 3, frame_first},
    };
    for (const Case& c : cases) {
        std::fill(cells.begin(), cells.end(), 0);
        etc_data.x = int16_t(c.x);
        etc_data.z = int16_t(c.z);
        etc_data.v = int16_t(c.v);
        const int fx = c.x + kDx[c.v], fz = c.z + kDz[c.v];
        // With x 0 and facing 3 the cell ahead is x -1, which has no place in the grid. Neither
        // the frame nor the front value may be written then.
        const bool inside = fx >= 0 && fx < 40 && fz >= 0 && fz < 40;
        // The index order matches the row's missing field: two sides, above, below. The loop
        // leaves out just that one wall.
        const int walls[4][3] = {{fx + kDz[c.v], 3, fz + kDx[c.v]}, {fx - kDz[c.v], 3, fz - kDx[c.v]},
                                 {fx, 2, fz}, {fx, 4, fz}};
        for (int k = 0; k < 4; ++k)
            if (k != c.missing && inside) cell(walls[k][0], walls[k][1], walls[k][2]) = 1;
        if (inside) cell(fx, 3, fz) = uint8_t(c.front);
        const std::vector<uint8_t> before = cells;
        script().messages.clear();
        panel_command(CMD_DOOR1_CLOSED);
        // Comparing the whole grid also catches a refusal that comes after part of the change has
        // been made.
        EXPECT_EQ(cells, before) << c.name;
        ASSERT_EQ(script().messages.size(), 1u) << c.name;
        EXPECT_EQ(script().messages[0], c.message) << c.name;
    }
}

// ---- Text walls replaced by other commands ---------------------------------------------------

TEST_F(EditorWorld, CommandsThatReplaceATextWallFreeItsEntries) {
    // ahead tells which cell the command works on: doors and the wall change the cell in front,
    // while air, the ladder and the liquids change the one the party stands in.
    struct Case { int command; bool ahead; int expected; };
    const Case cases[] = {
        {CMD_DOOR1_CLOSED, true, 0x40}, {CMD_DOOR2_CLOSED, true, 0x60},
        {CMD_DOOR1_OPEN, true, 0x70},   {CMD_DOOR2_OPEN, true, 0x80},
        {CMD_WALL, true, 1},            {CMD_AIR, false, 0},
        {CMD_LADDER, false, 0x30},      {CMD_WATER, false, 2},
        {CMD_FIRE, false, 3},           {CMD_POISON, false, 4},
    };
    for (int v = 0; v < 4; ++v)
        for (const Case& c : cases) {
            std::fill(cells.begin(), cells.end(), 0);
            // Entry e of the table takes three bytes from 1 + 3 * e: the facing in the top two
            // bits with the layer below them, then x, then z. A first byte of 0 means the entry is
            // free.
            std::memset(text_wall_table, 0, sizeof text_wall_table);
            etc_data.v = int16_t(v);
            frame_front(*this, v);
            const int x = c.ahead ? 10 + kDx[v] : 10, z = c.ahead ? 10 + kDz[v] : 10;
            // A text wall is 16 plus one bit for each face with a text, here 26.
            cell(x, 3, z) = 16 | 2 | 8;
            // Two faces of the cell and a text wall elsewhere.
            text_wall_table[1] = uint8_t(0 << 6 | 3), text_wall_table[2] = uint8_t(x), text_wall_table[3] = uint8_t(z);
            text_wall_table[4] = uint8_t(3 << 6 | 3), text_wall_table[5] = uint8_t(x), text_wall_table[6] = uint8_t(z);
            // Same layer as the cell's own entries but at (30, 30), so it goes wrong if entries
            // are matched by layer alone.
            text_wall_table[7] = uint8_t(2 << 6 | 3), text_wall_table[8] = 30, text_wall_table[9] = 30;
            script().messages.clear();
            panel_command(c.command);
            const std::string what = "facing " + std::to_string(v) + " command " + std::to_string(c.command);
            EXPECT_TRUE(script().messages.empty()) << what;
            EXPECT_EQ(cell(x, 3, z), c.expected) << what;
            // An entry that outlived its wall would keep one of the ten places taken and point at
            // a cell that is no longer a text wall.
            EXPECT_EQ(text_wall_table[1], 0) << what << ": no entry is left to the cell";
            EXPECT_EQ(text_wall_table[4], 0) << what << ": no entry is left to the cell";
            EXPECT_EQ(text_wall_table[7], 2 << 6 | 3) << what << ": the other text wall stays";
        }
}

// ---- Own-cell commands and the wall ------------------------------------------------------

TEST_F(EditorWorld, OwnCellCommands) {
    // The ladder keeps a liquid and drops the rest: a door in fire, 0x43, becomes 0x33, while 20
    // and 36 are a text wall and a holoscope and give a dry 0x30. A liquid command swaps only the
    // low digit of a ladder or door, so 0x72 becomes 0x74. Air takes out the liquid but leaves the
    // ladder or door standing, 0x32 giving 0x30.
    struct Case { int command, own, expected; };
    const Case cases[] = {
        {CMD_LADDER, 0, 0x30},    {CMD_LADDER, 2, 0x32},    {CMD_LADDER, 0x43, 0x33},
        {CMD_LADDER, 20, 0x30},   {CMD_LADDER, 36, 0x30},   {CMD_WATER, 0, 2},
        {CMD_WATER, 0x30, 0x32},  {CMD_FIRE, 4, 3},         {CMD_POISON, 0x72, 0x74},
        {CMD_FIRE, 1, 3},         {CMD_AIR, 0x32, 0x30},    {CMD_AIR, 2, 0},
        {CMD_AIR, 0x84, 0x80},    {CMD_AIR, 25, 0},
    };
    // These commands act on the own cell, so the result has to be the same for every facing.
    for (int v = 0; v < 4; ++v)
        for (const Case& c : cases) {
            cell(10, 3, 10) = uint8_t(c.own);
            etc_data.v = int16_t(v);
            panel_command(c.command);
            EXPECT_EQ(cell(10, 3, 10), c.expected) << "command " << c.command << " on " << c.own;
        }
}

TEST_F(EditorWorld, WallAheadAndItsTextWalls) {
    for (int v = 0; v < 4; ++v) {
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        etc_data.v = int16_t(v);
        const int fx = 10 + kDx[v], fz = 10 + kDz[v];
        // A door with liquid in it: the wall command must leave a plain 1, with neither the door
        // nor the 2 surviving.
        cell(fx, 3, fz) = 0x42;
        // A text wall entry on the cell ahead and one elsewhere.
        text_wall_table[1] = uint8_t(1 << 6 | 3), text_wall_table[2] = uint8_t(fx), text_wall_table[3] = uint8_t(fz);
        text_wall_table[4] = uint8_t(2 << 6 | 3), text_wall_table[5] = 30, text_wall_table[6] = 30;
        panel_command(CMD_WALL);
        EXPECT_EQ(cell(fx, 3, fz), 1);
        EXPECT_EQ(text_wall_table[1], 0) << "the cell's text walls are gone";
        EXPECT_NE(text_wall_table[4], 0) << "others stay";
    }
    // Facing the outer edge nothing changes.
    etc_data.x = 0;
    // At x 0, facing 3 looks at x -1, outside the grid.
    etc_data.v = 3;
    const std::vector<uint8_t> before = cells;
    panel_command(CMD_WALL);
    EXPECT_EQ(cells, before);
}

// ---- Text walls --------------------------------------------------------------------------

TEST_F(EditorWorld, TextWallFacePerFacing) {
    // Face bit set in the cell ahead for each facing of the party. The table names the same face
    // by the direction it points in, the opposite of the party's. Facing 1, for example, turns
    // cell (11, 3, 10) from 1 into 20 and stores 3 << 6 | 3 = 195 as the entry's first byte.
    const int bits[4] = {2, 4, 1, 8};
    for (int v = 0; v < 4; ++v) {
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        etc_data.v = int16_t(v);
        const int fx = 10 + kDx[v], fz = 10 + kDz[v];
        cell(fx, 3, fz) = 1;
        script().messages.clear();
        panel_command(CMD_TEXT_WALL);
        EXPECT_EQ(cell(fx, 3, fz), 16 | bits[v]) << "facing " << v;
        EXPECT_TRUE(script().messages.empty());
        // The entry names the face that looks at the party.
        EXPECT_EQ(text_wall_table[1], ((v + 2) & 3) << 6 | 3);
        EXPECT_EQ(text_wall_table[2], fx);
        EXPECT_EQ(text_wall_table[3], fz);
        // A second face of the same wall from the other side of the cell ahead.
        cell(fx, 3, fz) = uint8_t(16 | bits[(v + 1) & 3]);
        // The new face must be added to the bits already there. Facing 1, the cell is preset to 17
        // and ends as 21.
        panel_command(CMD_TEXT_WALL);
        EXPECT_EQ(cell(fx, 3, fz), 16 | bits[v] | bits[(v + 1) & 3]);
    }
}

// A text wall needs a plain wall, or a text wall whose face toward the party is still blank,
// inside the grid, and a free entry in the table.
TEST_F(EditorWorld, TextWallRefusals) {
    struct Case { const char* name; int front; bool outside; bool table_full; std::string message; };
    const Case cases[] = {
        {"the same face twice", 16 | 2, false, false, JOHAB("\n\r\a이미 설치되어 있습니다.")},
        {"air", 0, false, false, JOHAB("\n\r\a미리 벽을 설치해 주십시오.")},
        {"a door", 0x40, false, false, JOHAB("\n\r\a미리 벽을 설치해 주십시오.")},
        {"a holoscope", 35, false, false, JOHAB("\a정면은 홀로 스코프입니다. 설치할 수 없습니다.")},
        {"outside", 0, true, false, JOHAB("\n\r\a던젼의 바깥쪽에는 설치할 수 없습니다.")},
        {"all ten used", 1, false, true, JOHAB("\a더 이상 설치할 수 없습니다.")},
    };
    for (const Case& c : cases) {
        std::fill(cells.begin(), cells.end(), 0);
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        // Any first byte other than 0 makes an entry count as used; 3 stands for facing 0 on layer
        // 3. The cell ahead is a valid wall in this row, so only the full table can refuse.
        if (c.table_full)
            for (int e = 0; e < 10; ++e) text_wall_table[1 + 3 * e] = 3;
        etc_data.v = 0;
        // Facing 0 from z 0 looks at z -1, so the outside row has no cell ahead to fill in.
        etc_data.z = c.outside ? 0 : 10;
        if (!c.outside) cell(10, 3, 9) = uint8_t(c.front);
        const std::vector<uint8_t> before = cells;
        script().messages.clear();
        panel_command(CMD_TEXT_WALL);
        EXPECT_EQ(cells, before) << c.name;
        ASSERT_EQ(script().messages.size(), 1u) << c.name;
        EXPECT_EQ(script().messages[0], c.message) << c.name;
    }
}

// Turning a wall into a holoscope goes through the same door-frame rule as any other wall change,
// so the wall at x 10 is held by the door at x 11 and the wall at x 12.
TEST_F(EditorWorld, HoloscopeRefusedBesideADoor) {
    cell(10, 3, 9) = 1;
    cell(11, 3, 9) = 0x40;
    cell(12, 3, 9) = 1;
    panel_command(CMD_HOLOSCOPE);
    EXPECT_EQ(cell(10, 3, 9), 1);
    EXPECT_EQ(last_message(), JOHAB("\a문 옆의 벽은 변경할 수 없습니다.먼저 문을 없애 주십시오."));
    // The party still faces 0, so z 0 puts the target outside the grid and a different refusal is
    // due.
    etc_data.z = 0;
    panel_command(CMD_HOLOSCOPE);
    EXPECT_EQ(last_message(), JOHAB("\n\r\a던젼의 바깥쪽에는 설치할 수 없습니다."));
}

// ---- Monsters ----------------------------------------------------------------------------

TEST_F(EditorWorld, MonstersShareACell) {
    // The size code decides how a cell is shared: code 0 needs the whole cell, code 1 lets up to
    // four monsters stand in its quarters.
    monster_size_codes[0] = 0;  // large
    monster_size_codes[1] = 1;  // small
    const std::string refused = JOHAB("\n\r\a설치가 안됩니다.");
    // Follows the object chain of the cell ahead and collects byte 57 of each monster, its place
    // in the cell, where 2 is the middle. The limit of 10 ends the walk even if a broken chain ran
    // in a circle.
    auto places = [&] {
        std::vector<int> p;
        for (int id = *chain_head(10, 3, 9); id > 0 && p.size() < 10; id = object_next(id))
            p.push_back(monsters[(id - OBJ_MONSTER) * 64 + 57]);
        return p;
    };
    // A monster slot is free when the 16-bit field at offset 58 is -1. The signed read matters,
    // since the stored 0xFFFF would not equal -1 otherwise.
    auto free_monsters = [&] {
        int n = 0;
        for (int m = 0; m < 48; ++m) n += le::get16s(monsters.data() + m * 64 + 58) == -1;
        return n;
    };
    // Small monsters: the first in the middle, then the quarters.
    panel_command(CMD_MONSTER1 + 1);
    EXPECT_EQ(places(), std::vector<int>({2}));
    panel_command(CMD_MONSTER1 + 1);
    // One monster alone stands in the middle, which overlaps the quarters. The second can only
    // join if the first is moved aside, so both places have to be read again.
    ASSERT_EQ(places().size(), 2u);
    EXPECT_NE(places()[0], 2) << "the middle one moved into a quarter";
    EXPECT_NE(places()[0], places()[1]);
    panel_command(CMD_MONSTER1 + 1);
    panel_command(CMD_MONSTER1 + 1);
    EXPECT_EQ(places().size(), 4u);
    script().messages.clear();
    panel_command(CMD_MONSTER1 + 1);
    EXPECT_EQ(places().size(), 4u) << "a fifth small monster finds no quarter";
    EXPECT_EQ(last_message(), refused);
    // 48 slots less the four that stand in the cell. A slot taken for the fifth monster and not
    // returned would show up as 43.
    EXPECT_EQ(free_monsters(), 44) << "the refused one was given back";
    script().messages.clear();
    panel_command(CMD_MONSTER1);
    EXPECT_EQ(last_message(), refused) << "a large monster into an occupied cell";
    EXPECT_EQ(free_monsters(), 44);

    // A large monster fills a cell; a small one cannot join it.
    etc_data.x = 20;
    // At x 20 the cell ahead is empty, so the large monster goes in and the count drops from 44 to
    // 43. The refused small one after it must not lower it further.
    panel_command(CMD_MONSTER1);
    script().messages.clear();
    panel_command(CMD_MONSTER1 + 1);
    EXPECT_EQ(last_message(), refused);
    EXPECT_EQ(free_monsters(), 43);

    // A slot without a monster does nothing; a wall ahead refuses.
    panel_command(CMD_MONSTER1 + 2);
    EXPECT_EQ(free_monsters(), 43);
    cell(30, 3, 9) = 1;
    etc_data.x = 30;
    panel_command(CMD_MONSTER1 + 1);
    EXPECT_EQ(last_message(), JOHAB("\n\r\a우선 정면의 벽을 없애 주십시오."));
}

// ---- Devices from the panel ----------------------------------------------------------------

TEST_F(EditorWorld, WarpPickedByWalking) {
    cell(10, 4, 10) = 1;
    // hidden, position and rotation are the answers to the three questions in the order they are
    // asked, and each of the last three rows gives up at a different one.
    struct Case { int hidden, position, rotation; int shown; bool placed; };
    const Case cases[] = {
        {0, 1, 1, 1, true},
        {1, 1, 3, 0, true},     // hidden: shown byte 0 after the setup
        {2, 1, 0, 0, false},    // cancelled at the hidden-attribute menu
        {0, 2, 0, 0, false},    // the pick cancelled
        {0, 1, -1, 0, false},   // a right click on the rotation menu
    };
    for (const Case& c : cases) {
        // A row may leave a warp behind. Empty chain heads and -1 in the field at offset 10 of all
        // 128 devices make device 0 the next one handed out, which the checks below count on.
        std::fill(heads.begin(), heads.end(), 0);
        for (int n = 0; n < 128; ++n) le::put16(device(n) + 10, uint16_t(-1));
        // The pick walks the party away and a placed warp leaves it there, so each row has to
        // bring it back.
        etc_data.x = 10, etc_data.y = 3, etc_data.z = 10, etc_data.v = 0;
        // -1 in the table marks a right click on the rotation menu, which the script plays as
        // -1000.
        script().choices = {c.hidden, c.rotation == -1 ? -1000 : c.rotation};
        script().positions = {c.position};
        script().walks = {{25, 2, 7, 1}};
        panel_command(CMD_WARP);
        // However the command ends, the pick must be over, since the panel's buttons are read
        // differently while pick_mode is set.
        EXPECT_EQ(pick_mode, 0);
        if (!c.placed) {
            // A cancel at any of the questions must leave neither a device in use nor a link in
            // the cell.
            EXPECT_EQ(used_devices(), 0) << "hidden " << c.hidden << " pick " << c.position;
            EXPECT_EQ(*chain_head(10, 3, 10), 0);
            continue;
        }
        ASSERT_EQ(*chain_head(10, 3, 10), OBJ_DEVICE + 0);
        const uint8_t* d = device(0);
        EXPECT_EQ(d[1], DEVICE_WARP);
        EXPECT_EQ(d[0], c.rotation);
        EXPECT_EQ(d[2], 25);
        EXPECT_EQ(d[3], 1);
        EXPECT_EQ(d[4], 7);
        EXPECT_EQ(d[5], c.shown);
        EXPECT_EQ(d[6], 10);
        // Bytes 6 to 8 hold the place of the warp itself. The layer counts from 0 there, so the
        // party's layer 3 is stored as 2.
        EXPECT_EQ(d[7], 2);
        EXPECT_EQ(d[8], 10);
        EXPECT_EQ(etc_data.x, 25) << "the party stays at the destination";
    }
}

// Warps and floor devices need a solid cell below the party. Air and water there count as no
// floor, 33 and 40 are holoscopes and get their own message, and a cell that already has a warp or
// floor switch takes no second one.
TEST_F(EditorWorld, FloorCommandsNeedAFloor) {
    struct Case { int below; bool warp_there; int command; std::string message; };
    const std::string holo = JOHAB("\a바닥은 홀로 스코프입니다. 설치할 수 없습니다.");
    const std::string no_floor = JOHAB("\n\r\a바닥이 없는 곳에는 설치할 수 없습니다.");
    const Case cases[] = {
        {33, false, CMD_WARP, holo},
        {0, false, CMD_WARP, no_floor},
        {2, false, CMD_FLOOR_DEVICE, no_floor},
        {40, false, CMD_FLOOR_DEVICE, holo},
        {1, true, CMD_WARP, JOHAB("\a이미 워프 포인트나 바닥 스위치가 있습니다설치할 수 없습니다.")},
    };
    for (const Case& c : cases) {
        std::fill(heads.begin(), heads.end(), 0);
        for (int n = 0; n < 128; ++n) le::put16(device(n) + 10, uint16_t(-1));
        cell(10, 4, 10) = uint8_t(c.below);
        if (c.warp_there) {
            const int n = device_alloc();
            // device_link counts layers from 0, so 2 puts the warp into the party's own cell on
            // layer 3.
            device_link(n, 10, 2, 10, 0);
            device(n)[1] = DEVICE_WARP;
            device(n)[2] = 3;
        }
        script().messages.clear();
        panel_command(c.command);
        EXPECT_EQ(last_message(), c.message);
        // The refused command may not keep a device: only the warp set up by the row itself
        // remains.
        EXPECT_EQ(used_devices(), c.warp_there ? 1 : 0);
    }
}

TEST_F(EditorWorld, CancelledDeviceSetupsGiveBackDeviceAndEvents) {
    cell(10, 4, 10) = 1;
    cell(10, 3, 9) = 1;
    // Floor device: detailed, shown, ON/OFF, party trigger, an ON chain of one event, then a
    // right click on the OFF event's kind menu.
    script().choices = {1, 0, 0, 1, 2, 0, -1000};
    // When the right click comes, the device is being set up and its ON event has already been
    // chosen. The cancel has to undo the whole chain, hence the check on events as well as
    // devices.
    panel_command(CMD_FLOOR_DEVICE);
    EXPECT_EQ(used_devices(), 0);
    EXPECT_EQ(used_events(), 0);
    EXPECT_EQ(*chain_head(10, 3, 10), 0);
    // klock is set to 1 when a floor device is really placed under the party, as the next test
    // shows; a cancelled one must not leave it set.
    EXPECT_EQ(etc_data.klock, 0);
    // Keyhole: detailed, shown, keyhole, picture, key, then a right click on the ON kind menu.
    script().choices = {1, 0, 0, -1000};
    // Pictures and items are answered from queues of their own, so the choices above hold only the
    // menu answers.
    script().pictures = {2};
    script().items = {5};
    panel_command(CMD_WALL_DEVICE);
    EXPECT_EQ(used_devices(), 0);
    EXPECT_EQ(used_events(), 0);
    EXPECT_EQ(*chain_head(10, 3, 10), 0);
}

TEST_F(EditorWorld, DevicePlacedFromThePanel) {
    cell(10, 4, 10) = 1;
    // Simple floor device with a revival event.
    script().choices = {0, 0, 2};
    panel_command(CMD_FLOOR_DEVICE);
    ASSERT_EQ(*chain_head(10, 3, 10), OBJ_DEVICE + 0);
    EXPECT_EQ(device(0)[1], DEVICE_FLOOR);
    EXPECT_EQ(device(0)[2], 0);
    EXPECT_EQ(etc_data.klock, 1) << "the party standing on it does not fire it";
    // A keyhole needs a wall ahead and only one per face.
    script().messages.clear();
    // The cell ahead is still air, so the command refuses and the queued answers for the real
    // attempt are set only afterwards.
    panel_command(CMD_WALL_DEVICE);
    EXPECT_EQ(last_message(), JOHAB("\a정면에 벽이 없습니다."));
    cell(10, 3, 9) = 1;
    script().choices = {0, 0, 0, 0};
    script().pictures = {1};
    script().items = {9};
    panel_command(CMD_WALL_DEVICE);
    // Device 0 is still the floor device, so the keyhole gets the next number.
    EXPECT_EQ(device(1)[1], DEVICE_KEYHOLE);
    script().messages.clear();
    // No new answers are queued: the face is already taken, and the command has to say so instead
    // of starting another setup.
    panel_command(CMD_WALL_DEVICE);
    EXPECT_EQ(last_message(), JOHAB("\a이미 열쇠구멍이나, 스위치가 있습니다.설치할 수 없습니다."));
}

// ---- The panel's own refusals ----------------------------------------------------------------

TEST_F(EditorWorld, PanelRefusesWhileAnItemIsHeld) {
    define_item(3, "stone", 20);
    held_item = int16_t(create_item_instance(3));
    cell(10, 3, 10) = 0;
    // With -1 as the second argument the first is a command number; the calls further down pass a
    // pixel position instead.
    EXPECT_EQ(run_panel_command(CMD_LADDER, -1), 0);
    EXPECT_EQ(cell(10, 3, 10), 0);
    EXPECT_EQ(last_message(), JOHAB("\n\r가지고 있는 물건을 먼저 처리하십시오."));
    pick_mode = 1;
    // This point lies in text column 61, row 6, the confirm button that returns 1 below. With an
    // item in the hand the same button gives -1, so a pick can't be confirmed until the item is
    // dealt with.
    EXPECT_EQ(run_panel_command(61 * 8 - 4, 5 * 8 + 2), -1);
    held_item = 0;
    // Pick menus: confirm, cancel, and the delete mode's end button.
    EXPECT_EQ(run_panel_command((61 - 1) * 8 + 3, (6 - 1) * 8 + 2), 1);
    EXPECT_EQ(run_panel_command((61 - 1) * 8 + 3, (8 - 1) * 8 + 2), 2);
    // Row 7 lies between confirm and cancel and has no button while pick_mode is 1. With pick_mode
    // 2 the same point ends the delete mode and returns 1.
    EXPECT_EQ(run_panel_command((61 - 1) * 8 + 3, (7 - 1) * 8 + 2), -1);
    pick_mode = 2;
    EXPECT_EQ(run_panel_command((61 - 1) * 8 + 3, (7 - 1) * 8 + 2), 1);
    pick_mode = 0;
    // The disabled "혈" button and the gap between buttons do nothing.
    const std::vector<uint8_t> before = cells;
    // Text positions count from 1 and a character cell is 8 pixels, so column 77, row 3 becomes
    // the point (610, 18), just inside the button.
    EXPECT_EQ(run_panel_command((77 - 1) * 8 + 2, (3 - 1) * 8 + 2), 0);
    EXPECT_EQ(run_panel_command(500, 88), 0);
    EXPECT_EQ(cells, before);
}

}  // namespace
