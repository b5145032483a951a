#include "dungeon/world/devices.h"

#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/system.h"
#include "sound/bgm.h"

namespace {

// Walks at most every record once, so a damaged chain that loops cannot hang a walk.
constexpr int kMaxChain = 1024 + 128 + 48;

template <class F>
int walk_chain(int x, int layer, int z, F f) {
    const uint16_t* head = chain_head(x, layer, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && steps < kMaxChain; ++steps) {
        if (object_kind(id) == ObjectKind::None) break;
        if (f(id)) return id;
        id = object_next(id);
    }
    return 0;
}

bool firm_below(int cell) { return cell == 1 || (cell >= 17 && cell <= 47); }

bool on_party_cell(const uint8_t* d) {
    return d[6] == etc_data.x && d[7] + 1 == etc_data.y && d[8] == etc_data.z;
}

void effect(char letter) { BGM.effect(letter, 0); }

}  // namespace

uint8_t* device_ptr(int n) { return bank0.devices + n * 12; }
int device_link_word(int n) { return le::get16s(device_ptr(n) + 10); }

int device_alloc() {
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        uint8_t* d = device_ptr(n);
        if (device_link_word(n) != -1) continue;
        le::put16(d + 10, uint16_t(-2));
        d[3] = 255;
        d[4] = 255;
        return n;
    }
    return -1;
}

void device_link(int n, int x, int floor, int z, int facing_or_trigger) {
    if (n < 0 || n >= DEVICE_COUNT) return;
    if (!chain_insert(OBJ_DEVICE + n, x, floor + 1, z)) return;
    uint8_t* d = device_ptr(n);
    d[6] = uint8_t(x);
    d[7] = uint8_t(floor);
    d[8] = uint8_t(z);
    d[9] = uint8_t(facing_or_trigger);
}

void device_remove(int n, int free_events) {
    if (n < 0 || n >= DEVICE_COUNT) return;
    uint8_t* d = device_ptr(n);
    if (device_link_word(n) >= 0) chain_remove(OBJ_DEVICE + n, d[6], d[7] + 1, d[8], -1);
    le::put16(d + 10, uint16_t(-1));
    if (free_events && d[1] >= DEVICE_KEYHOLE && d[1] != DEVICE_WARP) {
        event_chain_free(d + 3);
        if (d[1] != DEVICE_KEYHOLE) event_chain_free(d + 4);
    }
}

int device_events_pending(int n) {
    const uint8_t* d = device_ptr(n);
    return event_chain_queued(d[3]) || (d[1] != DEVICE_KEYHOLE && event_chain_queued(d[4])) ? 1 : 0;
}

int find_wall_device(int x, int layer, int z, int facing) {
    return walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        const uint8_t* d = device_ptr(id - OBJ_DEVICE);
        return d[1] >= DEVICE_KEYHOLE && d[1] <= DEVICE_PUSH && d[9] == facing;
    });
}

int find_floor_device(int x, int layer, int z) {
    if (layer <= 0 || !bank0.devices) return 0;
    const bool party_below = x == etc_data.x && layer + 1 == etc_data.y && z == etc_data.z;
    if (!party_below && !firm_below(map_get_cell(x, layer + 1, z))) return 0;
    return walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        const uint8_t* d = device_ptr(id - OBJ_DEVICE);
        return (d[1] == DEVICE_WARP || d[1] == DEVICE_FLOOR) && d[2] != 255;
    });
}

bool warp_target_valid(const uint8_t* w) { return w[2] < MAP_X && w[3] < 5 && w[4] < MAP_Z; }

int32_t weight_on_cell(int x, int layer, int z) {
    int32_t sum = 0;
    bool any = false;
    const int cell = map_get_cell(x, layer, z);
    const int liquid = cell >= 48 ? cell & 15 : cell;
    const int medium = liquid >= 2 && liquid <= 4 ? liquid - 1 : 0;
    walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) == ObjectKind::Item && id < ITEM_COUNT) {
            const int slot = item_ptr(id)[ITEM_SLOT];
            if (slot >= 7 && slot <= 10) {
                sum += item_get16(id, ITEM_WEIGHT);
                any = true;
            }
        } else if (object_kind(id) == ObjectKind::Monster && bank0.monsters && bank0.monster_records) {
            const int definition = le::get16(bank0.monsters + (id - OBJ_MONSTER) * 64) & 3;
            if (bank0.monster_records[definition * 1200 + 1126 + 8 * medium] & 0x80) {
                sum += MONSTER_PRESS_WEIGHT;
                any = true;
            }
        }
        return false;
    });
    if (party_buffer && x == etc_data.x && layer == etc_data.y && z == etc_data.z) {
        for (int m = 0; m < 4; ++m) {
            const uint8_t* c = party_buffer + m * 3072;
            sum += int32_t(le::get16(c + 2426)) + int32_t(le::get32(c + 2594));
        }
        any = true;
    }
    return any ? sum : -1;
}

int find_item_on_floor(int definition, int x, int layer, int z) {
    const int id = walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Item || id >= ITEM_COUNT) return false;
        const int slot = item_ptr(id)[ITEM_SLOT];
        return slot >= 7 && slot <= 10 && (definition == 255 || item_get16(id, ITEM_DEFINITION) == definition);
    });
    return id ? id : -1;
}

namespace {

bool trigger_holds(const uint8_t* d) {
    const int x = d[6], layer = d[7] + 1, z = d[8];
    if (d[9] == TRIGGER_PARTY) return x == etc_data.x && layer == etc_data.y && z == etc_data.z;
    if (d[9] == TRIGGER_ITEM) return find_item_on_floor(d[0], x, layer, z) >= 0;
    const int32_t threshold = int32_t(d[9] << 8 | d[0]) * 10;
    return weight_on_cell(x, layer, z) >= threshold;
}

}  // namespace

void floor_device_on(uint8_t* d) {
    if (etc_data.klock && on_party_cell(d)) return;
    if (d[2] != 0 || !trigger_holds(d)) return;
    if (d[5] == 1) effect('A');
    if (!event_chain_queued(d[3])) queue_event(d[3], 1);
    d[2] = 1;
    etc_data.movef = 0;
}

void floor_device_off(uint8_t* d) {
    if (d[2] != 1 || d[4] == OFF_NEVER || trigger_holds(d)) return;
    if (d[5] == 1) effect('A');
    if (!event_chain_queued(d[4])) queue_event(d[4], 1);
    d[2] = 0;
    etc_data.movef = 0;
}

void devices_tick() {
    if (etc_data.wpmode || !bank0.devices) return;
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        uint8_t* d = device_ptr(n);
        if (d[1] != DEVICE_FLOOR || device_link_word(n) < 0 || d[2] == 255) continue;
        if (!firm_below(map_get_cell(d[6], d[7] + 2, d[8]))) continue;
        floor_device_on(d);
        floor_device_off(d);
    }
}

bool operate_wall_device(int n) {
    if (n < 0 || n >= DEVICE_COUNT) return false;
    uint8_t* d = device_ptr(n);
    if (d[2] == 255) return false;
    auto fire = [](int event) {
        if (!event_chain_queued(event)) queue_event(event, 0);
    };
    switch (d[1]) {
    case DEVICE_KEYHOLE: {
        const int key = held_item;
        if (d[2] != 0 || key <= 0 || key >= ITEM_COUNT || item_get16(key, ITEM_DEFINITION) != d[4])
            return false;
        d[2] = 1;
        fire(d[3]);
        take_off_leader_load(item_get16(key, ITEM_WEIGHT));
        unlink_item(key, -1);
        held_item = 0;
        set_cursor_icon(HAND_ICON_EMPTY);
        break;
    }
    case DEVICE_TOGGLE:
        if (d[2] == 1) {
            d[2] = 0;
            fire(d[4]);
        } else {
            d[2] = 1;
            fire(d[3]);
        }
        break;
    case DEVICE_STAY_ON:
    case DEVICE_PUSH:
        if (d[2] != 0) return false;
        d[2] = 1;
        fire(d[3]);
        break;
    default:
        return false;
    }
    effect('A');
    etc_data.movef = 0;
    return true;
}
