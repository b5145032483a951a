// The level's monsters as far as loading goes: the four definitions with their size codes and
// pictures, and the set-up of an instance from its definition.
#pragma once
#include <cstdint>

// From the monster area of a level block (records, size codes, pictures): the records into
// bank 0, the patterns of the slots in use into the two picture buffers. The area must have
// passed the level-block check.
void load_monster_graphics(const uint8_t* area, uint8_t* buffer_a, uint8_t* buffer_b);
// Sets instance index up again from definition slot `definition` (0..3).
void init_monster(int index, int definition);

// The pool of placed monsters (the parts the event engine and the editor call).
// The first free instance (link -1) set up from definition 0..3 with link -2; -1 none free.
int create_monster(int definition);
// Into the chain of cell (x, floor + 1, z) behind every other object, at place 1..6.
void link_monster(int index, int x, int floor, int z, int place);
// Out of its chain, free again.
void unlink_monster(int index);
// A place in the cell for a monster of size code `size` (0 large): 1..6, 0x2000 + m when a lone
// small monster m at place 2 must make room, -1 none.
int place_for_monster(int x, int floor, int z, int size);
