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
