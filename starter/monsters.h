// The monster kinds of the starter kit's first level, in its level block of S01.DAT: a large
// stone giant and a small green slime.
#pragma once
#include <cstdint>
#include <string>

#include "editors/formats/cut_sprite.h"

namespace starter {

constexpr int GIANT_SLOT = 0, SLIME_SLOT = 1;

// The near picture of pattern 0-2 of a kind (224 x 84 for the giant, 112 x 84 for the slime).
formats::PixelBox monster_near_picture(int slot, int pattern);
// Their records, size codes and pictures into a level block (level 1's); false with a message
// when the codec refuses them.
bool add_level_monster_kinds(uint8_t* block, std::string& error);

}  // namespace starter
