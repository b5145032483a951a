// The command panel of the 3D edit mode: one button per thing the user can put into the level,
// each command working on the party's own cell or on the cell straight ahead after the
// placement rules; the pick menus of position picks and of the delete mode; and the door-frame
// rule that every change of a wall or holoscope cell obeys.
#pragma once
#include <cstdint>

#include "dungeon/world/menus.h"

// Command numbers: the buttons of the panel.
enum PanelCommand : int {
    CMD_ITEM = 0, CMD_AIR = 1, CMD_DOOR1_CLOSED = 2, CMD_DOOR2_CLOSED = 3, CMD_DOOR1_OPEN = 4,
    CMD_DOOR2_OPEN = 5, CMD_WALL_DEVICE = 6, CMD_FLOOR_DEVICE = 7, CMD_WARP = 8,
    CMD_TEXT_WALL = 9, CMD_HOLOSCOPE = 10, CMD_LADDER = 11, CMD_MONSTER1 = 12, CMD_DELETE = 16,
    CMD_OTHER = 17, CMD_WALL = 18, CMD_WATER = 19, CMD_FIRE = 20, CMD_POISON = 21,
    CMD_BLOOD = 22,
};

extern MenuButton command_panel[24];
// Confirm/cancel of a position pick, and the end button of the delete mode.
extern MenuButton pick_menu[3];
extern MenuButton end_menu[2];
// The hidden-attribute menu (warps and the device setups) and the rotation menu (warps).
extern MenuButton hidden_menu[4];
extern MenuButton rotation_menu[5];

int run_panel_command(int x, int y);
void draw_command_panel();
void clear_command_panel();
void panel_hook_none();
void restore_command_panel();
// The delete mode's end button made current and drawn on the cleared panel.
void show_end_button();

// 1 when the wall or holoscope cell may be changed, 0 when it frames a door (show: say so).
int wall_change_allowed(int x, int layer, int z, int show);

// The command body once the panel has checked the hand: the party's own cell and the cell
// ahead as ETC_DATA places them.
void panel_command(int command);

// The front cell of a party at (x, z) facing v; inside when both lie in 0..39.
struct FrontCell {
    int x, z;
    bool inside;
};
FrontCell front_cell(int x, int z, int v);
// The own cell's byte with 16..47 read as 0: its low four bits are the liquid kept.
int own_value(int cell);

// Messages of the editor go to the message window; tests catch them here.
extern void (*editor_message)(const char* text);
// Text colour of the messages (the console's attribute).
void editor_colour(int colour);
