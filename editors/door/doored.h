// DOORED: the door and switch picture editor. For each of the 14 levels, the pictures of its
// eight wall switches (each off and on) and of its two doors (each closed and open), kept in the
// level's block of S01.DAT (levels 1-7) or S02.DAT (8-14): a level list, a level screen with the
// ten pictures and their shown states, and for each picture the pixel editor, a B1 or ARV
// picture file, or a cell chosen on a picture sheet. Only the switch and door areas of a block
// are ever written.
#pragma once
#include <cstdint>

#include "editors/formats/level_graphics.h"

namespace doored {

// The open level's pictures, allocated at start-up: the SwitchBank and the four door chains
// (door 1 closed, door 1 open, door 2 closed, door 2 open).
extern uint8_t* SWITCHES;
extern uint8_t* DOORS[4];

// The list context.
struct ListContext {
    int16_t cursor = 0;  // the level on the cursor row, 0-13
    int16_t changed = 0;  // the open level was changed
    // Shown states: [0] door 1, [1] door 2, [2..9] switches 1-8 (0 closed/off, 1 open/on).
    uint8_t shown[11] = {};
    uint8_t full = 1;  // 1: all commands; 0: choosing the target of a copy
    uint8_t mark[14] = {};  // the level a copy is made from
};
extern ListContext LIST;
// The field of the level screen: 0 the level, 1-8 the switches, 9 and 10 the doors.
extern int CURRENT_FIELD;
// The level on the level screen.
extern int OPEN_LEVEL;

// Start-up and shut-down (the framework's, without COMMON.DAT: the picture buffers are this
// program's catalogue data).
void allocate_pictures(int);
void free_pictures();

// Level L's pictures read into the buffers and written back: its file opened (asked for until
// it opens), the two areas moved, closed. A failure is told; false.
bool read_level(int level);
bool write_level(int level);
// Every picture of level `from` copied onto level `to`.
bool copy_level(int to, int from);

// The list screen: 13 (Enter, LIST.cursor chosen) or 27.
int list_screen(const char* message, int attr);
// The level screen of level L: the next level to open (>= 0), or -L (-99 for level 0) to go
// back to the list at level L.
int level_screen(int level);

// Positions on the level screen.
constexpr int switch_x(int k) { return 72 * (k - 1) + (k <= 4 ? 32 : 40); }  // switch k (1-8)
constexpr int SWITCH_Y = 28;
constexpr int door_x(int d) { return d == 0 ? 48 : 368; }  // door 0 (door 1) or 1
constexpr int DOOR_Y = 79;

// The pictures of the level screen.
void draw_switch(int k);  // in its shown state
void draw_door(int d);
void draw_field(int field, bool lit);
void draw_level_screen();

// The picture menu of field 1-10 for the picture of its shown state.
void picture_menu(int field);

}  // namespace doored
