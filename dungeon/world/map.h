// The running level's map: the 40 x 7 x 40 grid of cell bytes, the object chains of the five
// inner layers and the visited bits, with the accessors every world routine uses.
//
// Cell values: 0 air, 1 wall, 2..4 water, fire, poison, 17..31 text walls (16 + face bits),
// 32..42 holoscopes, 48..143 kind x 16 + liquid (3 ladder, 4/6 door 1/2 closed, 7/8 open).
#pragma once
#include <cstdint>

#include "dungeon/world/records.h"

struct LevelMap {
    int16_t xsize = MAP_X;
    int16_t layers = MAP_LAYERS;
    int16_t zsize = MAP_Z;
    int16_t lsize = MAP_LAYER_SIZE;
    uint8_t* cells = nullptr;   // 11200 bytes in bank 0
    uint16_t* heads = nullptr;  // 8000 words in bank 0, layers 1..5
};

extern LevelMap level_map;

// Where map_read_level puts the grid and the heads: the bank-0 regions (set by main; tests point
// them at buffers of their own).
extern uint8_t* map_cells_region;
extern uint16_t* map_heads_region;

// The visited bits lie in plane 1 of the spare video page.
constexpr uint16_t VISITED_SEG = 0xA800, VISITED_OFF = 0x7A00;

// Reads the heads, cells and visited bits at the file's position (heads stored as -1 become 0).
// False when the file ends early; what was not read stays as preset (no chains, walls).
bool map_read_level(LevelMap& map, int handle);
// Writes them back at the file's position; false when a write comes up short.
bool map_write_level(const LevelMap& map, int handle);

// The 1400 visited bytes as plane 1 holds them now.
void map_read_visited(uint8_t* out);

int map_get_cell(int x, int layer, int z);                 // outside the grid: 1 (wall)
int map_set_cell(int x, int layer, int z, int value);      // no bounds test; the old byte
int map_peek_cell(int x, int layer, int z, int* index);    // no bounds test
int cell_liquid(int x, int layer, int z);
int cell_draw_kind(int value);
int visited_test(int x, int layer, int z);

// Position slots 3..10 turned between world and view orientation by the facing of the last
// rendered view; slots below 3 are the whole cell and are not turned.
extern int view_facing;
int slot_to_view(int slot);
int slot_to_world(int slot);

// ---- Object chains -------------------------------------------------------------------------
// Ids: 0 end, 1..4095 an item instance, 0x1000 + n device n, 0x2000 + n monster n. A chain lists
// the items first (in order of arrival), then the devices, then the monsters. Each record keeps
// the next id in its own link word.

constexpr int OBJ_DEVICE = 0x1000, OBJ_MONSTER = 0x2000;
enum class ObjectKind { None, Item, Device, Monster };
ObjectKind object_kind(int id);

// Where the records live: the 1024 item instances (32 bytes, link at +19), the 128 devices
// (12 bytes, link at +10) and the 48 monster instances (64 bytes, link at +58).
extern uint8_t* chain_items;
extern uint8_t* chain_devices;
extern uint8_t* chain_monsters;

// The link word of an object, or null for an id that names no record.
uint8_t* object_link(int id);
int object_next(int id);
// The chain head of a cell of layers 1..5, or null outside them.
uint16_t* chain_head(int x, int layer, int z);
// Links the object into the cell's chain behind the last object of its own kind or of an
// earlier kind; false for a cell without a chain or a bad id.
bool chain_insert(int id, int x, int layer, int z);
// Takes the object out of the chain; its link becomes `mark` (-2 taken out, -1 freed). False
// when it is not in that chain.
bool chain_remove(int id, int x, int layer, int z, int mark);
