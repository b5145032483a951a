#include "dungeon/world/items.h"

#include <cstdlib>
#include <cstring>

#include "dungeon/world/devices.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/map.h"
#include "dungeon/world/render.h"
#include "dungeon/world/sprites.h"
#include "dungeon/world/system.h"
#include "platform/dos.h"
#include "editors/formats/common_dat.h"

ItemPictureCacheEntry item_picture_cache[15];
uint16_t item_picture_clock = 256;
uint8_t item_slot_map[200];
int16_t item_vessel = -1;
bool map_changed_flag = false;

namespace {

constexpr unsigned kGraphic = formats::ITEM_GRAPHIC_SIZE;

bool firm_for_items(int cell) { return cell == 1 || (cell >= 16 && cell <= 47); }

}  // namespace

uint8_t* item_ptr(int i) { return item_instances + i * 32; }
uint8_t* item_record(int d) { return item_records + d * 112; }
int item_get16(int i, int field) { return le::get16(item_ptr(i) + field); }
void item_put16(int i, int field, int value) { le::put16(item_ptr(i) + field, uint16_t(value)); }
int chest_word(int w) { return le::get16(chest_slots + 2 * w); }
void set_chest_word(int w, int value) { le::put16(chest_slots + 2 * w, uint16_t(value)); }

// ---- Picture cache -----------------------------------------------------------------------

void reset_item_picture_cache() {
    item_picture_clock = 256;
    if (item_records)
        for (int i = 0; i < ITEM_DEFINITIONS; ++i) item_records[i * 112 + REC_CACHE] = 255;
    for (int i = 0; i < 15; ++i) {
        ItemPictureCacheEntry& e = item_picture_cache[i];
        e = ItemPictureCacheEntry{};
        e.buffer = shared_buffer ? shared_buffer + i * kGraphic : nullptr;
    }
}

ItemPictureCacheEntry* item_picture_entry(int d) {
    if (!item_definition_valid(d) || !item_records) return nullptr;
    uint8_t& cached = item_record(d)[REC_CACHE];
    ItemPictureCacheEntry* e = cached < 15 ? &item_picture_cache[cached] : nullptr;
    if (e && e->definition != d) e = nullptr;  // a stale byte from the file
    if (!e) {
        int lru = 0;
        for (int i = 1; i < 15; ++i)
            if (item_picture_cache[i].last_use < item_picture_cache[lru].last_use) lru = i;
        e = &item_picture_cache[lru];
        if (item_definition_valid(e->definition)) item_record(e->definition)[REC_CACHE] = 255;
        e->definition = 0;
        cached = 255;
        if (!e->buffer || system_state.common_file < 0) return nullptr;
        const int fd = system_state.common_file;
        if (pc::dos_lseek(fd, long(formats::item_graphic_offset(d)), 0) < 0 ||
            pc::dos_read(fd, e->buffer, kGraphic) != int(kGraphic))
            return nullptr;
        e->work = 0;
        // Each sprite follows the previous one by its 16-bit length; a length that leaves the
        // entry's bytes stops the chain there.
        unsigned at = 0;
        for (int k = 0; k < 3; ++k) {
            e->sprite[k] = at + 2 <= kGraphic ? e->buffer + at : nullptr;
            if (!e->sprite[k]) continue;
            at += le::get16(e->sprite[k]);
        }
        e->definition = uint8_t(d);
        cached = uint8_t(lru);
    }
    e->last_use = item_picture_clock;
    if (++item_picture_clock == 0) {
        for (auto& c : item_picture_cache) c.last_use >>= 8;
        item_picture_clock = 256;
    }
    return e;
}

bool load_item_records(int file) {
    const bool ok = pc::dos_read(file, item_records, formats::ITEM_RECORDS.size) == int(formats::ITEM_RECORDS.size) &&
                    pc::dos_read(file, item_slot_map, sizeof item_slot_map) == int(sizeof item_slot_map);
    item_vessel = -1;
    for (int d = 1; d < ITEM_DEFINITIONS && ok; ++d)
        if (item_record(d)[REC_KIND] == 2) {
            item_vessel = int16_t(d);
            break;
        }
    reset_item_picture_cache();
    return ok;
}

// ---- Instances -----------------------------------------------------------------------------

namespace {

void take_values(int index, int definition) {
    const uint8_t* rec = item_record(definition);
    item_put16(index, ITEM_DEFINITION, definition);
    item_put16(index, ITEM_SHARPNESS, le::get16(rec + REC_SHARPNESS));
    item_put16(index, ITEM_HARDNESS, le::get16(rec + REC_HARDNESS));
    item_put16(index, ITEM_NUTRITION, le::get16(rec + REC_NUTRITION));
    item_put16(index, ITEM_WEIGHT, le::get16(rec + REC_WEIGHT));
    item_put16(index, ITEM_TEMPERATURE, le::get16(rec + REC_TEMPERATURE));
}

}  // namespace

int create_item_instance(int definition) {
    if (!item_definition_valid(definition)) return -1;
    int index = 0;
    for (int i = 1; i < ITEM_COUNT && !index; ++i)
        if (item_get16(i, ITEM_DEFINITION) == 0) index = i;
    if (!index) return -1;
    uint8_t* it = item_ptr(index);
    take_values(index, definition);
    it[ITEM_ENTROPY] = 0;
    it[ITEM_STATE] = 0;
    it[ITEM_WARPED] = 0;
    it[ITEM_MOTION] = 0;
    it[ITEM_FLAGS] = 0;
    it[ITEM_SPELL] = 255;
    it[ITEM_POTION] = 0;
    item_put16(index, ITEM_RESERVED, 0);
    const int capacity = item_record(definition)[REC_CAPACITY];
    if (capacity == 0) {
        item_put16(index, ITEM_CHEST, 0);
        return index;
    }
    for (int k = 1; k < 80; ++k) {
        if (chest_word(25 * k) != 0) continue;
        item_put16(index, ITEM_CHEST, 25 * k);
        set_chest_word(25 * k, capacity);
        for (int s = 1; s <= 24; ++s) set_chest_word(25 * k + s, 0);
        return index;
    }
    item_put16(index, ITEM_DEFINITION, 0);
    return -2;
}

void retype_item(int index, int definition) {
    if (!item_definition_valid(definition)) return;
    take_values(index, definition);
    item_ptr(index)[ITEM_ENTROPY] = item_record(definition)[REC_ENTROPY];
}

void place_item(int index, int x, int floor, int z, int slot) {
    uint8_t* it = item_ptr(index);
    if (int16_t(item_get16(index, ITEM_LINK)) >= 0)
        chain_remove(index, it[ITEM_X], it[ITEM_FLOOR] + 1, it[ITEM_Z], -2);
    if (!chain_insert(index, x, floor + 1, z)) return;
    it[ITEM_X] = uint8_t(x);
    it[ITEM_FLOOR] = uint8_t(floor);
    it[ITEM_Z] = uint8_t(z);
    it[ITEM_SLOT] = uint8_t(slot);
    it[ITEM_LEVEL] = uint8_t(etc_data.fl);
}

int unlink_item(int index, int new_link) {
    uint8_t* it = item_ptr(index);
    auto finish = [&] {
        item_put16(index, ITEM_LINK, new_link);
        it[ITEM_STATE] = 0;
        it[ITEM_WARPED] = 0;
        if (new_link == -1) item_put16(index, ITEM_DEFINITION, 0);
        return 1;
    };
    if (int16_t(item_get16(index, ITEM_LINK)) < 0) return finish();
    const int x = it[ITEM_X], layer = it[ITEM_FLOOR] + 1, z = it[ITEM_Z];
    if (new_link == -2 && etc_data.ymode == 0) {
        // In play a monster standing on the item keeps it.
        const int quarter = (it[ITEM_SLOT] - 3) % 4 + 3;
        const uint16_t* head = chain_head(x, layer, z);
        int id = head ? *head : 0;
        for (int steps = 0; id > 0 && steps < 1200; ++steps, id = object_next(id)) {
            if (object_kind(id) != ObjectKind::Monster) continue;
            const int place = bank0.monsters[(id - OBJ_MONSTER) * 64 + 57];
            if (place <= 2 || place == quarter) return 0;
        }
    }
    chain_remove(index, x, layer, z, new_link);
    return finish();
}

// ---- Falling and motion --------------------------------------------------------------------

void start_falling_items() {
    for (int i = 1; i < ITEM_COUNT; ++i) {
        uint8_t* it = item_ptr(i);
        if (it[ITEM_STATE] != 0 || int16_t(item_get16(i, ITEM_LINK)) < 0 ||
            item_get16(i, ITEM_DEFINITION) == 0 || it[ITEM_LEVEL] != etc_data.fl)
            continue;
        if (firm_for_items(map_get_cell(it[ITEM_X], it[ITEM_FLOOR] + 2, it[ITEM_Z]))) continue;
        it[ITEM_STATE] = 1;
        it[ITEM_MOTION] = 4;
    }
}

void start_falling_above(int x, int layer, int z) {
    if (layer < 2) return;
    const uint16_t* head = chain_head(x, layer - 1, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && id < OBJ_DEVICE && steps < ITEM_COUNT; ++steps, id = object_next(id)) {
        if (id >= ITEM_COUNT) break;
        uint8_t* it = item_ptr(id);
        if (it[ITEM_STATE] == 0 && item_get16(id, ITEM_DEFINITION) != 0) {
            it[ITEM_STATE] = 1;
            it[ITEM_MOTION] = 4;
        }
    }
}

int item_can_enter(int cell) { return cell == 1 || (cell >= 16 && cell <= 45) ? 0 : 1; }

int is_closed_door(int cell) {
    const int kind = cell >> 4;
    return kind == 4 || kind == 6 ? 1 : 0;
}

StepResult step_position(int x, int floor, int z, int slot, int direction) {
    StepResult r{x, floor, z, slot, false};
    int q = (slot - 3) % 4;
    if (q < 0) q += 4;
    int nx = x, nf = floor, nz = z, ns = slot;
    switch (direction) {
    case 0: if (q >= 2) { q &= 1; --nz; } else q |= 2; break;
    case 1: if (q & 1) { q &= 2; ++nx; } else q |= 1; break;
    case 2: if (q < 2) { q |= 2; ++nz; } else q &= 1; break;
    case 3: if (!(q & 1)) { q |= 1; --nx; } else q &= 2; break;
    case 4: if (slot >= 7) { q -= 4; ++nf; } else q += 4; break;
    default: r.valid = x >= 0 && x < 40 && z >= 0 && z < 40 && floor >= 0 && floor < 5; return r;
    }
    ns = ((slot - 3) & 4) + q + 3;
    if (nx < 0 || nx >= 40 || nz < 0 || nz >= 40 || nf < 0 || nf >= 5) return r;
    return {nx, nf, nz, ns, true};
}

int view_slot_to_world(int slot, int v) {
    static constexpr uint8_t kViewToWorld[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};
    if (slot < 3) return slot;
    const int q = (slot - 3) % 4;
    return kViewToWorld[v & 3][q] + (slot - 3) / 4 * 4 + 3;
}

namespace {

// A definition number stored in an instance or record, trusted only when it names a slot.
int impact_rule(int definition) {
    return item_definition_valid(definition) ? item_record(definition)[REC_ON_IMPACT] : 0;
}

void vanish(int index) {
    item_ptr(index)[ITEM_MOTION] = 0;
    unlink_item(index, -1);
    item_ptr(index)[ITEM_STATE] = 0;
}

// Rules naming a slot outside the catalogue are taken as no rule.
int usable_rule(int rule) { return rule == 255 || item_definition_valid(rule) ? rule : 0; }

void breaking_sound(const uint8_t* it) {
    int d = std::abs(it[ITEM_X] - etc_data.x) + std::abs(it[ITEM_Z] - etc_data.z) +
            2 * std::abs(it[ITEM_FLOOR] + 1 - etc_data.y);
    if (d) --d;
    if (d <= 2) world_effect(char('G' + d));
}

void item_step(int index) {
    uint8_t* it = item_ptr(index);
    const int state = it[ITEM_STATE];
    if (state == 126) {
        const int id = find_floor_device(it[ITEM_X], it[ITEM_FLOOR] + 1, it[ITEM_Z]);
        const uint8_t* dev = id ? device_ptr(id - OBJ_DEVICE) : nullptr;
        if (dev && dev[1] == DEVICE_WARP && warp_target_valid(dev)) {
            place_item(index, dev[2], dev[3], dev[4], it[ITEM_SLOT]);
            const int8_t motion = int8_t(it[ITEM_MOTION]);
            if (motion >= 0 && motion <= 3 && it[ITEM_SLOT] < 7)
                it[ITEM_MOTION] = uint8_t((motion + dev[0]) & 3);
            it[ITEM_STATE] = 1;
            it[ITEM_WARPED] = 1;
        } else {
            it[ITEM_STATE] = 0;
        }
        return;
    }
    if (state != 1) {
        it[ITEM_STATE] = uint8_t(state - 1);
        return;
    }
    const int own = map_get_cell(it[ITEM_X], it[ITEM_FLOOR] + 1, it[ITEM_Z]);
    if ((own & 15) && !(etc_data.count & 1)) {
        it[ITEM_WARPED] = 0;
        return;
    }
    int8_t motion = int8_t(it[ITEM_MOTION]);
    const StepResult next = step_position(it[ITEM_X], it[ITEM_FLOOR], it[ITEM_Z], it[ITEM_SLOT], motion);
    const int next_cell = next.valid ? map_get_cell(next.x, next.floor + 1, next.z) : 1;
    {
        const int id = next.valid ? find_floor_device(next.x, next.floor + 1, next.z) : 0;
        const bool warp = id && device_ptr(id - OBJ_DEVICE)[1] == DEVICE_WARP;
        it[ITEM_STATE] = warp && !it[ITEM_WARPED] ? 126 : 1;
    }
    const int rule = usable_rule(impact_rule(item_get16(index, ITEM_DEFINITION)));
    if (motion == 4) {
        if (item_can_enter(next_cell))
            place_item(index, next.x, next.floor, next.z, next.slot);
        else
            it[ITEM_MOTION] = uint8_t(-2);
    } else if (motion == -1) {
        it[ITEM_STATE] = 1;
        const int stage = it[ITEM_POTION];
        if (stage >= 2) {
            if (stage == 2) {
                const int d = int16_t(item_get16(index, ITEM_SHARPNESS));
                if (item_definition_valid(d)) item_put16(index, ITEM_DEFINITION, d);
                breaking_sound(it);
            } else if (stage == 3) {
                const int d = int16_t(item_get16(index, ITEM_HARDNESS));
                if (item_definition_valid(d)) item_put16(index, ITEM_DEFINITION, d);
            } else if (stage == 4) {
                vanish(index);
            }
            it[ITEM_POTION] = uint8_t(stage + 1);
        } else if (rule == 255) {
            vanish(index);
        } else if (rule != 0) {
            retype_item(index, rule);
            it[ITEM_MOTION] = usable_rule(impact_rule(rule)) == 0 ? 4 : uint8_t(-1);
        } else {
            it[ITEM_MOTION] = 4;
        }
    } else if (motion == -2) {
        if (rule == 255) {
            vanish(index);
        } else if (rule != 0) {
            retype_item(index, rule);
        } else {
            if (it[ITEM_FLOOR] >= 4 || firm_for_items(map_get_cell(it[ITEM_X], it[ITEM_FLOOR] + 2, it[ITEM_Z])))
                it[ITEM_STATE] = 0;
            it[ITEM_MOTION] = 4;
        }
    } else if (motion >= 0 && motion <= 3) {
        if (next.valid && item_can_enter(next_cell)) {
            place_item(index, next.x, next.floor, next.z, next.slot);
            if (it[ITEM_RANGE] != 255) --it[ITEM_RANGE];
            if (next.x == etc_data.x && next.floor == etc_data.y - 1 && next.z == etc_data.z)
                motion = -1;
            else if (!(it[ITEM_FLAGS] & 1) && cell_has_monster(next.x, next.floor, next.z, next.slot))
                motion = -1;
            else if (is_closed_door(next_cell))
                motion = -1;
            else if (it[ITEM_RANGE] == 0)
                motion = 4;
        } else {
            motion = -1;
        }
        if (motion == -1 && rule == 0) motion = 4;
        it[ITEM_MOTION] = uint8_t(motion);
    }
    it[ITEM_WARPED] = 0;
}

}  // namespace

void items_tick() {
    if (!item_instances) return;
    for (int i = 1; i < ITEM_COUNT; ++i) {
        const uint8_t* it = item_ptr(i);
        if (it[ITEM_STATE] == 0 || it[ITEM_LEVEL] != etc_data.fl) continue;
        // Only items lying in a chain move; a damaged entry elsewhere is left alone.
        if (item_get16(i, ITEM_DEFINITION) == 0 || int16_t(item_get16(i, ITEM_LINK)) < 0) continue;
        item_step(i);
    }
}

// ---- Monster tests -------------------------------------------------------------------------

namespace {

template <class F>
int for_monsters(int x, int floor, int z, F f) {
    if (floor < 0 || floor > 4 || !bank0.monsters) return -1;
    const uint16_t* head = chain_head(x, floor + 1, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && steps < 1200; ++steps, id = object_next(id)) {
        if (object_kind(id) != ObjectKind::Monster) continue;
        const int m = id - OBJ_MONSTER;
        if (f(bank0.monsters[m * 64 + 57])) return m;
    }
    return -1;
}

int quarter_of(int slot) { return (slot - 3) % 4 + 3; }

}  // namespace

int cell_has_monster(int x, int floor, int z, int slot) {
    const int e = slot < 3 ? 0 : quarter_of(slot);
    return for_monsters(x, floor, z, [&](int place) { return place <= 2 || place == e || e == 0; }) >= 0;
}

int monster_at_slot(int x, int floor, int z, int slot) { return find_monster_at_slot(x, floor, z, slot) >= 0; }

int find_monster_at_slot(int x, int floor, int z, int slot) {
    const int want = slot < 3 ? slot : quarter_of(slot);
    return for_monsters(x, floor, z, [&](int place) { return place == want; });
}

// ---- Drawing -------------------------------------------------------------------------------

namespace {

// The hand icon shrunk for the middle and far sizes: every second (fourth) row, the left two
// bytes (one byte), thinned by a mask.
void draw_item_icon_in_view(int definition, const SpritePlace& at) {
    uint8_t icon[HAND_ICON_BYTES];
    if (!read_hand_icon(definition, icon_sheet_segment, icon)) return;
    static const int kBytes[3] = {3, 2, 1}, kRows[3] = {12, 6, 3}, kStep[3] = {1, 2, 4};
    static const uint8_t kMask[3] = {0xFF, 0xDD, 0x55};
    const int k = at.size - 1;
    if (k < 0 || k > 2) return;
    uint8_t data[HAND_ICON_BYTES];
    const int w = kBytes[k], h = kRows[k];
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < h; ++r)
            for (int b = 0; b < w; ++b)
                data[p * w * h + r * w + b] = uint8_t(icon[p * 36 + r * kStep[k] * 3 + b] & kMask[k]);
    Tile::put(at.column, at.row, w, h, data);
}

}  // namespace

void draw_item(const ViewCell& c, int index, int view_slot) {
    if (index <= 0 || index >= ITEM_COUNT || !item_records) return;
    const uint8_t* it = item_ptr(index);
    int d = item_get16(index, ITEM_DEFINITION);
    const int8_t motion = int8_t(it[ITEM_MOTION]);
    if (motion >= 0 && motion <= 3 && item_definition_valid(d)) {
        const int thrown = item_record(d)[REC_ON_THROW];
        if (thrown != 0 && thrown != 255) d = thrown;
    }
    if (!item_definition_valid(d)) return;
    if (etc_data.imode) {
        SpritePlace at;
        if (sprite_place(c.depth, c.place, c.column, SPRITE_ITEM, view_slot, &at))
            draw_item_icon_in_view(d, at);
        return;
    }
    ItemPictureCacheEntry* e = item_picture_entry(d);
    if (!e) return;
    // Only sprites that lie wholly inside the entry's bytes are drawn.
    uint8_t* sprites[3] = {};
    for (int k = 0; k < 3; ++k) {
        uint8_t* sp = e->sprite[k];
        if (!sp) continue;
        const unsigned at = unsigned(sp - e->buffer);
        if (at + 6 > kGraphic) continue;
        if (at + 6 + 4u * sp[4] * sp[5] <= kGraphic) sprites[k] = sp;
    }
    draw_cut_sprite(c.depth, c.place, c.column, SPRITE_ITEM, view_slot, sprites);
}

void draw_items_of_cell(const ViewCell& c, int pass) {
    // The view slots of each pass: back lower, back upper, front lower, front upper.
    int first;
    switch (pass) {
    case 0: first = 9; break;
    case 2: first = 5; break;
    case 4: first = 7; break;
    case 7: first = 3; break;
    default: return;
    }
    const uint16_t* head = chain_head(c.x, c.layer, c.z);
    if (!head || !item_instances) return;
    int id = *head;
    for (int steps = 0; id > 0 && id < ITEM_COUNT && steps < ITEM_COUNT; ++steps) {
        const int slot = slot_to_view(item_ptr(id)[ITEM_SLOT]);
        if (slot == first || slot == first + 1) {
            pick_thing_begin();
            draw_item(c, id, slot);
            pick_thing_end(PICK_ITEM, id, slot);
        }
        id = object_next(id);
    }
}
