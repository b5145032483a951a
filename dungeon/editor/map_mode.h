// The 2D map mode: one layer of the running level as a 40 x 40 map in the left panel. In the
// editor the user paints cells with the mouse (air, walls, liquids, holes, doors, holoscopes,
// ladders), removes doors and ladders, puts the party elsewhere and marks where things are;
// with the edit flag clear it is a read-only map of the visited cells.
#pragma once
#include <cstdint>

#include "dungeon/world/menus.h"

// Tools: the buttons of the tool menu, and the holoscope kinds 32 + k of its picker.
enum MapTool : int {
    TOOL_AIR = 0, TOOL_WALL = 1, TOOL_WATER = 2, TOOL_FIRE = 3, TOOL_POISON = 4, TOOL_HOLE = 5,
    TOOL_DOOR1_CLOSED = 6, TOOL_DOOR2_CLOSED = 7, TOOL_DOOR1_OPEN = 8, TOOL_DOOR2_OPEN = 9,
    TOOL_HOLOSCOPE = 10, TOOL_LADDER = 11, TOOL_REMOVE = 12, TOOL_MOVE_PARTY = 13,
    TOOL_MARK_ITEMS = 14, TOOL_MARK_SWITCHES, TOOL_MARK_FLOOR_DEVICES, TOOL_MARK_WARPS,
    TOOL_MARK_TEXT_WALLS, TOOL_MARK_MONSTERS = 19,
    TOOL_HOLOSCOPE_KIND = 32,        // 32..43
    TOOL_HOLOSCOPE_CANCEL = 48,
};

extern MenuButton map_tool_menu[21];

// Runs the mode until the user leaves (the map icon, or after a level move).
void map_edit_mode();

void draw_map_header(int layer);
void draw_map_cell(int x, int layer, int z);
void select_tool_button(int tool);
int map_tool_at(int x, int y);
int cell_has_marked_item(int x, int layer, int z);
int door_frame_ok(int x, int layer, int z);

// One turn of painting with `tool` at cell (x, layer, z), with its refusals and their messages;
// true when the cell (or the party) changed.
bool map_paint(int tool, int x, int layer, int z);

// The state of the mode the drawing reads: the layer shown and the display mark (0 none,
// 1 items, 2 keyholes and switches, 3 floor devices, 4 warps, 5 text walls, 6 monsters).
extern int16_t map_shown_layer;
extern int16_t map_display_mark;
