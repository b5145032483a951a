// The delete mode's handler: a click in the view removes the wall, liquid, ladder, door, text
// wall, item, monster or device under the pointer, under rules that keep the level whole:
// nothing outside the dungeon or framing a door goes, a wall with text asks for its text to go
// first, a chest must be empty, and what a device or monster owns (its event chains, a chest
// block) goes with it.
#pragma once

#include "dungeon/world/menus.h"

extern MenuButton delete_menu[3];

// Runs the delete rules on the last pick (the view's click handler, while the hand deletes).
void delete_object();
// Non-zero when a keyhole or switch hangs on wall cell (x, layer, z) from one of its four
// neighbours.
int wall_has_devices(int x, int layer, int z);
