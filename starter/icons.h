// Pixel art of the kit's symbols, 24 x 12 logical pixels (shown 24 x 24 on the screen). 'o' is
// the outline, replaced by the colour of the place they are drawn in; '.' is left unchanged.
#pragma once
#include <string>
#include <vector>

namespace starter {

enum Symbol {
    SYM_HAND, SYM_LENS, SYM_SWORD, SYM_STAR, SYM_APPLE, SYM_POTION, SYM_THROW, SYM_KEY,
    SYM_TALK, SYM_CHEST, SYM_CROSS, SYM_MAP, SYM_POINTER, SYM_UP, SYM_RIGHT, SYM_DOWN, SYM_LEFT,
    SYM_COIN, SYM_SKULL, SYM_RING, SYM_QUESTION, SYM_ARROW, SYM_TURN_LEFT, SYM_TURN_RIGHT,
    SYM_LADDER_UP, SYM_LADDER_DOWN, SYM_PERSON, SYM_BAG, SYM_DISK, SYM_GEAR, SYM_SCROLL,
    SYM_COUNT
};

// The rows of a symbol with its outline in the given colour.
std::vector<std::string> symbol(Symbol s, char outline);

}  // namespace starter
