// Weak stand-ins for the calls of world_calls.h, after the descriptions of their owners, so that
// the edit panel's commands work before those parts land.
#include "dungeon/editor/world_calls.h"

#include "dungeon/world/items.h"
#include "dungeon/world/system.h"

#define STAND_IN __attribute__((weak))

STAND_IN int view_monster_slot(int j) {
    return j < 3 ? j : view_slot_to_world(j, etc_data.v & 3);
}
