// Weak stand-ins for the calls of world_calls.h, after the descriptions of their owners, so that
// the edit panel's commands work before those parts land.
#include "dungeon/editor/world_calls.h"

#include <cstring>

#include "dungeon/world/files.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/system.h"

#define STAND_IN __attribute__((weak))

namespace {

const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};

}  // namespace

STAND_IN int create_text_wall() {
    const int v = etc_data.v & 3;
    for (int e = 0; e < 10; ++e) {
        uint8_t* h = text_wall_table + 1 + 3 * e;
        if (h[0] != 0) continue;
        h[0] = uint8_t(((v + 2) & 3) << 6 | (etc_data.y & 63));
        h[1] = uint8_t(etc_data.x + kDx[v]);
        h[2] = uint8_t(etc_data.z + kDz[v]);
        uint8_t* body = text_wall_table + 31 + 60 * e;
        std::memset(body, 0, 12);
        std::memset(body + 12, ' ', 48);
        return e;
    }
    return -1;
}

STAND_IN void delete_text_wall_at(int x, int layer, int z) {
    for (int e = 0; e < 10; ++e) {
        uint8_t* h = text_wall_table + 1 + 3 * e;
        if (h[0] != 0 && (h[0] & 63) == layer && h[1] == x && h[2] == z) h[0] = 0;
    }
    text_wall_table[0] = 255;
}

STAND_IN int view_monster_slot(int j) {
    return j < 3 ? j : view_slot_to_world(j, etc_data.v & 3);
}

STAND_IN void run_other_menu() {}
