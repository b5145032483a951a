// The 3D loop's pieces: the key and move-pad map, steps by facing, the direction of a move for
// the holoscopes, the frame pacing on the BIOS tick count.
#include <gtest/gtest.h>

#include "dungeon/world/runloop.h"

// Each row sends a key through move_command and the command that comes back through
// move_pad_button, so the button depends on the command alone: ',' and '0' both give MOVE_DOWN and
// so button 13. A command without a pad button gives -1.
TEST(RunLoopKeys, KeysGiveCommandsAndPadButtons) {
    struct Case {
        int key;
        MoveCommand command;
        int pad;
    };
    const Case cases[] = {
        {',', MOVE_DOWN, 13},       {'.', MOVE_DOWN, 13},          {'0', MOVE_DOWN, 13},
        {0x1A0, MOVE_DOWN, 13},     {'7', MOVE_UP, 12},            {'8', MOVE_UP, 12},
        {'9', MOVE_UP, 12},         {0x198, MOVE_UP, 12},          {'5', MOVE_FORWARD, 15},
        {0x148, MOVE_FORWARD, 15},  {'2', MOVE_BACK, 18},          {0x150, MOVE_BACK, 18},
        {'1', MOVE_STRAFE_LEFT, 17}, {0x19B, MOVE_STRAFE_LEFT, 17}, {'3', MOVE_STRAFE_RIGHT, 19},
        {0x19D, MOVE_STRAFE_RIGHT, 19}, {'4', MOVE_TURN_LEFT, 14}, {0x14B, MOVE_TURN_LEFT, 14},
        {'6', MOVE_TURN_RIGHT, 16}, {0x14D, MOVE_TURN_RIGHT, 16},  {'L', MOVE_BRIGHTNESS, -1},
        {'l', MOVE_BRIGHTNESS, -1}, {27, MOVE_ESC, -1},            {'w', MOVE_NONE, -1},
        {0x147, MOVE_NONE, -1},     {13, MOVE_NONE, -1},           {0, MOVE_NONE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(move_command(c.key), c.command);
        EXPECT_EQ(move_pad_button(move_command(c.key)), c.pad);
    }
}

TEST(RunLoopKeys, MovePadPoints) {
    struct Case {
        int x, y;
        int pressed, held;  // key on a press, key while only held
    };
    // The points sit on the edges of a grid of 64 by 16 pixels that starts at (432, 128): 559 is
    // the last x of the middle column and 560 the first of the right one, so (559, 160) gives '2'
    // and (560, 175) gives '3'. One pixel outside the grid there is no key.
    const Case cases[] = {
        {500, 150, '5', '5'},  {559, 159, '5', '5'},  // the centre walks on while held
        {432, 128, '8', 0},    {623, 143, '8', 0},    // climb up across the top row
        {432, 176, ',', 0},    {600, 191, ',', 0},    // climb down across the bottom row
        {432, 144, '4', 0},    {495, 159, '4', 0},    {560, 144, '6', 0},  {623, 159, '6', 0},
        {432, 160, '1', 0},    {496, 175, '2', 0},    {559, 160, '2', 0},  {560, 175, '3', 0},
        {431, 150, 0, 0},      {624, 150, 0, 0},      {500, 127, 0, 0},    {500, 192, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(move_pad_key(c.x, c.y, true), c.pressed);
        EXPECT_EQ(move_pad_key(c.x, c.y, false), c.held);
    }
}

TEST(RunLoopMoves, StepsByFacing) {
    struct Case {
        MoveCommand command;
        int v, dx, dz;
    };
    // Facings count clockwise from 0, north, where z falls. Strafing left is the forward step of
    // the facing before: at facing 0 it gives (-1, 0), as forward does at facing 3.
    const Case cases[] = {
        {MOVE_FORWARD, 0, 0, -1},     {MOVE_FORWARD, 1, 1, 0},      {MOVE_FORWARD, 2, 0, 1},
        {MOVE_FORWARD, 3, -1, 0},     {MOVE_BACK, 0, 0, 1},         {MOVE_BACK, 1, -1, 0},
        {MOVE_STRAFE_LEFT, 0, -1, 0}, {MOVE_STRAFE_LEFT, 1, 0, -1}, {MOVE_STRAFE_LEFT, 2, 1, 0},
        {MOVE_STRAFE_RIGHT, 0, 1, 0}, {MOVE_STRAFE_RIGHT, 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " facing " << c.v);
        // 9 is no step, so move_step must write both values, the zero one too.
        int dx = 9, dz = 9;
        ASSERT_TRUE(move_step(c.command, c.v, &dx, &dz));
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dz, c.dz);
    }
    int dx, dz;
    EXPECT_FALSE(move_step(MOVE_TURN_LEFT, 0, &dx, &dz));
    EXPECT_FALSE(move_step(MOVE_UP, 0, &dx, &dz));
}

TEST(RunLoopMoves, HoloscopeDirections) {
    // The first change that applies: up, east, down, west, north, south.
    EXPECT_EQ(move_direction(5, 3, 5, 5, 2, 5, DIR_SOUTH), DIR_UP);
    // Old x, layer and z, then the new ones, then the direction to fall back on. Here that last
    // one differs from the expected result, so the fallback cannot pass for the answer.
    EXPECT_EQ(move_direction(5, 3, 5, 6, 3, 5, DIR_UP), DIR_EAST);
    EXPECT_EQ(move_direction(5, 3, 5, 5, 4, 5, DIR_UP), DIR_DOWN);
    EXPECT_EQ(move_direction(5, 3, 5, 4, 3, 5, DIR_UP), DIR_WEST);
    EXPECT_EQ(move_direction(5, 3, 5, 5, 3, 4, DIR_UP), DIR_NORTH);
    EXPECT_EQ(move_direction(5, 3, 5, 5, 3, 6, DIR_UP), DIR_SOUTH);
    // Three changes at once, a layer up, x east and z north: up comes first in the order.
    EXPECT_EQ(move_direction(5, 3, 5, 6, 2, 4, DIR_SOUTH), DIR_UP);
    // Without a change the given direction comes back.
    EXPECT_EQ(move_direction(5, 3, 5, 5, 3, 5, DIR_WEST), DIR_WEST);

    // Kind 4 lets moves north and south in, not east or west; kind 10 every side.
    EXPECT_TRUE(HOLOSCOPE_TABLE[DIR_NORTH][4]);
    EXPECT_TRUE(HOLOSCOPE_TABLE[DIR_SOUTH][4]);
    EXPECT_FALSE(HOLOSCOPE_TABLE[DIR_EAST][4]);
    EXPECT_FALSE(HOLOSCOPE_TABLE[DIR_WEST][4]);
    for (int d = 0; d < 6; ++d) EXPECT_TRUE(HOLOSCOPE_TABLE[d][10]) << d;
    // Climbing: 7 only downwards, 8 only upwards, 9 both.
    EXPECT_TRUE(HOLOSCOPE_TABLE[DIR_DOWN][7] && !HOLOSCOPE_TABLE[DIR_UP][7]);
    EXPECT_TRUE(HOLOSCOPE_TABLE[DIR_UP][8] && !HOLOSCOPE_TABLE[DIR_DOWN][8]);
    EXPECT_TRUE(HOLOSCOPE_TABLE[DIR_UP][9] && HOLOSCOPE_TABLE[DIR_DOWN][9]);

    // The samples stand on both sides of two edges: 16 lets the party in and 17 stops it, 31 stops
    // it and 32 lets it in.
    for (int c : {1, 17, 24, 31}) EXPECT_TRUE(cell_blocks_party(c)) << c;
    for (int c : {0, 2, 16, 32, 48, 64}) EXPECT_FALSE(cell_blocks_party(c)) << c;
}

TEST(RunLoopPacing, TicksAFrameAndTheMidnightWrap) {
    struct Speed {
        int gspeed, ticks;
    };
    // Speeds outside 0..8 take the nearest end: -3 gives the 17 ticks of 0, and 9 and 127 give the
    // 1 tick of 8.
    const Speed speeds[] = {{0, 17}, {1, 10}, {2, 8}, {3, 7}, {4, 5}, {5, 4},
                            {6, 3},  {7, 2},  {8, 1}, {-3, 17}, {9, 1}, {127, 1}};
    for (const Speed& s : speeds) EXPECT_EQ(frame_ticks(s.gspeed), s.ticks) << s.gspeed;

    struct Delta {
        uint32_t ref, now, ticks;
    };
    // A count below the reference means midnight lay between: the rest of the day is added to the
    // new count, so from 0x1800A0 to 5 it is 16 + 5 = 21. A plain unsigned difference would wrap
    // to a huge number.
    const Delta deltas[] = {
        {100, 100, 0},
        {100, 117, 17},
        {0x1800AF, 0x1800AF, 0},
        // The count goes back to 0 at midnight: 0x1800B0 ticks a day.
        {0x1800AF, 0, 1},
        {0x1800A0, 5, 21},
        {0x1800B0 - 17, 0, 17},
    };
    for (const Delta& d : deltas) EXPECT_EQ(ticks_since(d.ref, d.now), d.ticks) << d.ref << " " << d.now;
}
