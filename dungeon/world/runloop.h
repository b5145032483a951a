// The dungeon program's two loops: the run loop (hand, message window, hover hook, music, then
// the 3D loop again after every level change) and the 3D loop, one frame at a time: the view,
// the tint, one command from the mouse or the keyboard, the party's move with bumps, holoscopes,
// warps and falling, the world's ticks, and the wait for the next frame on the BIOS tick count.
// The editor runs the 3D loop as a position picker (pick mode).
#pragma once
#include <cstdint>

// Non-zero while an editor command waits for a position (1) or runs its delete mode (2).
extern int16_t pick_mode;
extern int16_t pick_mode_item;
// The command-panel code that a right click runs (the "other" menu).
extern int16_t right_click_command;

// Ticks per frame by game speed 0..8.
extern const int16_t GAME_SPEED_TICKS[9];
// [direction][kind]: 1 when a move in that direction may enter a holoscope of that kind.
enum MoveDirection { DIR_NORTH = 0, DIR_EAST, DIR_SOUTH, DIR_WEST, DIR_UP, DIR_DOWN };
extern const uint8_t HOLOSCOPE_TABLE[6][11];

int run_loop();
int run_3d_view();

// ---- The pieces of a frame, shared with the tests --------------------------------------------

enum MoveCommand {
    MOVE_NONE, MOVE_ESC, MOVE_DOWN, MOVE_UP, MOVE_FORWARD, MOVE_BACK, MOVE_STRAFE_LEFT,
    MOVE_STRAFE_RIGHT, MOVE_TURN_LEFT, MOVE_TURN_RIGHT, MOVE_BRIGHTNESS,
};
// What a key (GETKEY code) does.
MoveCommand move_command(int key);
// The move pad's tool button (12..19) for a command, -1 for none.
int move_pad_button(MoveCommand c);
// The key a mouse point on the move pad gives (0 none): the centre also while only held.
int move_pad_key(int x, int y, bool pressed);
// The step of a move command for facing v (dx, dz); false for a command that does not step.
bool move_step(MoveCommand c, int v, int* dx, int* dz);
// Ticks from ref to now on the BIOS count, which goes back to 0 at midnight.
uint32_t ticks_since(uint32_t ref, uint32_t now);
// Ticks a frame lasts at game speed gspeed (a value outside 0..8 counts as the nearest end).
int frame_ticks(int gspeed);
// The direction of a move from (x0, y0, z0) to (x1, y1, z1); last when nothing changed.
int move_direction(int x0, int y0, int z0, int x1, int y1, int z1, int last);
// A cell the party's move bumps into, before doors and monsters: walls and text walls.
bool cell_blocks_party(int cell);
