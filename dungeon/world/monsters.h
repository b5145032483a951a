// The level's monsters: the four definitions of the level block with their size codes and
// pictures, and the 48 placed instances (bank 0) with their life: idle animation, the
// appearing effect and revival after the definition's time, drawn by the renderer.
//
// MonsterInstance (64 bytes): +0 definition slot 0..3, +2 and +22 the stat pairs, +18 state,
// +19 flags (bit 0: items and death event set in the editor), +20 death event (255 none), +21
// counter, +42 hit points, +44 four carried item slots, +52 0, +54 x, +55 floor (layer - 1),
// +56 z, +57 place (1 large, 2 a lone small one, 3..6 the quarters), +58 link (>= 0 placed, -1
// free, -2 allocated, -3 dead), +60 picture (0 / 1 idle, 64..127 appearing: step in the high
// bits, picture in the low four), +61 timer, +63 counter.
#pragma once
#include <cstdint>

#include "dungeon/world/render.h"

constexpr int MONSTER_COUNT = 48, MONSTER_INSTANCE_SIZE = 64;
enum : uint8_t {
    MI_DEFINITION = 0, MI_STATE = 18, MI_FLAGS = 19, MI_DEATH_EVENT = 20, MI_COUNTER = 21,
    MI_HP = 42, MI_ITEMS = 44, MI_X = 54, MI_FLOOR = 55, MI_Z = 56, MI_PLACE = 57, MI_LINK = 58,
    MI_PICTURE = 60, MI_TIMER = 61, MI_FRAMES = 63,
};
constexpr int MONSTER_DEAD = -3;
// The picture of a monster an event or a revival brings: the first step of the appearing
// effect.
constexpr uint8_t MONSTER_APPEARING = 112;

// Size codes of the level's four slots: 0 large, 1 small, negative no monster.
extern int8_t monster_size_codes[4];
// The twelve picture holders: pattern p of slot s, and its near, middle and far CutSprites;
// null for a slot without pictures.
struct MonsterPicture {
    uint8_t* pattern = nullptr;
    uint8_t* sprite[3] = {};
};
extern MonsterPicture monster_pictures[4][3];

// From a level block that passed the level-block check: the records into bank 0, the size
// codes, the patterns of the slots in use into the two picture buffers.
void load_monster_graphics(const uint8_t* block, uint8_t* buffer_a, uint8_t* buffer_b);
// Sets instance index up again from definition slot `definition` (0..3).
void init_monster(int index, int definition);

// The first free instance (link -1) set up from definition 0..3 with link -2; -1 none free.
int create_monster(int definition);
// Into the chain of cell (x, floor + 1, z) behind every other object, at place 1..6.
void link_monster(int index, int x, int floor, int z, int place);
// Out of its chain, free again.
void unlink_monster(int index);
// A place in the cell for a monster of size code `size` (0 large): 1..6, 0x2000 + m when a lone
// small monster m at place 2 must make room, -1 none.
int place_for_monster(int x, int floor, int z, int size);
// The world place of view place j (1..6) for the party's facing: 1 and 2 fill the cell, 3..6
// are the quarters turned.
int view_monster_slot(int j);

// One frame of the level's monsters.
void monsters_tick();

// Draws monster `index` of view cell `cell` at view place `view_place`.
void draw_monster(const ViewCell& cell, int index, int view_place);
// The renderer's monster passes: 1 the back quarters, 5 the whole cell and its middle, 6 the
// front quarters; each monster drawn is a pick candidate.
void draw_monsters_of_cell(const ViewCell& cell, int pass);
