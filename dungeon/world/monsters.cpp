#include "dungeon/world/monsters.h"

#include <cstring>

#include "dungeon/world/files.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/sprites.h"
#include "dungeon/world/system.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/monster_record.h"
#include "platform/rtl.h"

int8_t monster_size_codes[4] = {-4, -4, -4, -4};
MonsterPicture monster_pictures[4][3];

namespace {

using formats::MONSTER_RECORD_SIZE;

uint8_t* monster(int index) { return bank0.monsters + index * MONSTER_INSTANCE_SIZE; }
int monster_link(int index) { return le::get16s(monster(index) + MI_LINK); }
const uint8_t* record(int definition) { return bank0.monster_records + definition * MONSTER_RECORD_SIZE; }

// The slot an instance names, -1 for a damaged instance that names none of the four.
int definition_of(const uint8_t* m) {
    const int d = le::get16(m + MI_DEFINITION);
    return d < 4 ? d : -1;
}

void reset_animation(uint8_t* m) {
    le::put16(m + MI_TIMER, 0);
    m[MI_COUNTER] = 0;
    m[MI_FRAMES] = 0;
    m[MI_PICTURE] = 0;
    le::put16(m + 52, 0);
}

}  // namespace

void load_monster_graphics(const uint8_t* block, uint8_t* a, uint8_t* b) {
    using namespace formats;
    std::memcpy(bank0.monster_records, block + MONSTER_RECORDS, MONSTER_SLOTS * MONSTER_RECORD_SIZE);
    std::memcpy(monster_size_codes, block + MONSTER_SIZE_CODES, MONSTER_SLOTS);

    // The places follow the codes of the first two slots in use.
    int used[4], nused = 0;
    for (int s = 0; s < 4; ++s)
        if (monster_size_codes[s] == MONSTER_LARGE || monster_size_codes[s] == MONSTER_SMALL)
            used[nused++] = monster_size_codes[s];
    uint8_t* places[4];
    if (nused >= 1 && used[0] == MONSTER_LARGE) {
        places[0] = a, places[1] = b, places[2] = b + SMALL_MONSTER_SET, places[3] = nullptr;
    } else if (nused >= 2 && used[1] == MONSTER_LARGE) {
        places[0] = a, places[1] = b, places[2] = a + SMALL_MONSTER_SET, places[3] = nullptr;
    } else {
        places[0] = a, places[1] = a + SMALL_MONSTER_SET, places[2] = b, places[3] = b + SMALL_MONSTER_SET;
    }

    int next = 0;
    for (int s = 0; s < 4; ++s) {
        for (MonsterPicture& p : monster_pictures[s]) p = MonsterPicture{};
        const int8_t code = monster_size_codes[s];
        const size_t pattern = monster_pattern_bytes(code);
        if (pattern == 0) continue;
        uint8_t* place = next < 4 ? places[next] : nullptr;
        ++next;
        const uint8_t* buffer = place && place >= b && place < b + MONSTER_PICTURE_BUFFER ? b : a;
        // The unit limit of the block check keeps every set inside its buffer.
        if (!place || place + 3 * pattern > buffer + MONSTER_PICTURE_BUFFER)
            fatal_data_error("The monster pictures of slot %d do not fit the picture buffers", s + 1);
        std::memcpy(place, block + monster_pictures_offset(monster_size_codes, s), 3 * pattern);
        for (int k = 0; k < 3; ++k) {
            MonsterPicture& p = monster_pictures[s][k];
            p.pattern = place + k * pattern;
            // Packed one behind the other; the check has kept all three inside the pattern.
            p.sprite[0] = p.pattern;
            p.sprite[1] = p.sprite[0] + le::get16(p.sprite[0]);
            p.sprite[2] = p.sprite[1] + le::get16(p.sprite[1]);
        }
    }
}

void init_monster(int index, int definition) {
    if (index < 0 || index >= MONSTER_COUNT) return;
    uint8_t* m = monster(index);
    // A damaged instance names no definition of the level; it keeps what it holds.
    if (definition < 0 || definition > 3) return;
    const uint8_t* rec = record(definition);
    le::put16(m + MI_DEFINITION, uint16_t(definition));
    for (int i = 0; i < 4; ++i) {
        le::put16(m + 2 + 4 * i, le::get16(rec + 1 + 2 * i));
        le::put16(m + 4 + 4 * i, 0);
    }
    for (int i = 0; i < 5; ++i) {
        le::put16(m + 22 + 4 * i, le::get16(rec + 11 + 2 * i));
        le::put16(m + 24 + 4 * i, 0);
    }
    le::put16(m + MI_HP, le::get16(rec + formats::MR_MAX_HP));
    m[MI_STATE] = 0;
    reset_animation(m);
    if (!(m[MI_FLAGS] & 1)) {
        std::memcpy(m + MI_ITEMS, rec + formats::MR_CARRIED, 8);
        m[MI_DEATH_EVENT] = 255;
    }
}

// ---- The pool -----------------------------------------------------------------------------

int create_monster(int definition) {
    if (!bank0.monsters || definition < 0 || definition > 3) return -1;
    for (int i = 0; i < MONSTER_COUNT; ++i) {
        if (monster_link(i) != -1) continue;
        monster(i)[MI_FLAGS] = 0;
        init_monster(i, definition);
        le::put16(monster(i) + MI_LINK, uint16_t(-2));
        return i;
    }
    return -1;
}

void link_monster(int index, int x, int floor, int z, int place) {
    if (index < 0 || index >= MONSTER_COUNT) return;
    uint8_t* m = monster(index);
    if (monster_link(index) >= 0)
        chain_remove(OBJ_MONSTER + index, m[MI_X], m[MI_FLOOR] + 1, m[MI_Z], -2);
    else
        reset_animation(m);
    if (!chain_insert(OBJ_MONSTER + index, x, floor + 1, z)) return;
    m[MI_X] = uint8_t(x);
    m[MI_FLOOR] = uint8_t(floor);
    m[MI_Z] = uint8_t(z);
    m[MI_PLACE] = uint8_t(place);
}

void unlink_monster(int index) {
    if (index < 0 || index >= MONSTER_COUNT) return;
    uint8_t* m = monster(index);
    if (monster_link(index) >= 0) chain_remove(OBJ_MONSTER + index, m[MI_X], m[MI_FLOOR] + 1, m[MI_Z], -1);
    le::put16(m + MI_LINK, uint16_t(-1));
}

int place_for_monster(int x, int floor, int z, int size) {
    if (floor < 0 || floor > 4 || x < 0 || x >= 40 || z < 0 || z >= 40) return -1;
    bool taken[11] = {};
    int at_two = -1, count = 0;
    const uint16_t* head = chain_head(x, floor + 1, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && steps < 1200; ++steps, id = object_next(id)) {
        if (object_kind(id) != ObjectKind::Monster) continue;
        const int place = monster(id - OBJ_MONSTER)[MI_PLACE];
        if (place <= 10) taken[place] = true;
        if (place == 2) at_two = id - OBJ_MONSTER;
        ++count;
    }
    auto free_range = [&](int a, int b) {
        for (int p = a; p <= b; ++p)
            if (taken[p]) return false;
        return true;
    };
    if (size == 0) return free_range(1, 5) ? 1 : -1;
    if (taken[1]) return -1;
    if (free_range(2, 6)) return 2;
    if (at_two >= 0 && count == 1) return OBJ_MONSTER + at_two;
    for (int p = 3; p <= 6; ++p)
        if (!taken[p]) return p;
    return -1;
}

int view_monster_slot(int j) { return j < 3 ? j : view_slot_to_world(j, etc_data.v & 3); }

// ---- One frame ----------------------------------------------------------------------------

namespace {

void animate(uint8_t* m, const uint8_t* rec) {
    int timer = le::get16(m + MI_TIMER) + 1;
    if (long(pc::rand()) * 10 / 32768 != 0) ++m[MI_COUNTER];
    ++m[MI_FRAMES];
    const int picture = m[MI_PICTURE];
    if (picture <= 1 && timer >= le::get16s(rec + formats::MR_ANIMATION)) {
        m[MI_PICTURE] = uint8_t(picture ^ 1);
        timer = 0;
    } else if (picture >= 64 && picture <= 127) {
        // The appearing effect: 112, 96, 80, then the first idle picture.
        if (picture == 80) {
            m[MI_PICTURE] = 0;
            timer = 0;
            m[MI_COUNTER] = 0;
            m[MI_FRAMES] = 0;
        } else {
            m[MI_PICTURE] = uint8_t(picture - 16);
        }
    }
    le::put16(m + MI_TIMER, uint16_t(timer));
}

void try_revival(int index, uint8_t* m, int definition) {
    const int timer = le::get16(m + MI_TIMER) + 1;
    le::put16(m + MI_TIMER, uint16_t(timer));
    const int revival = le::get16s(record(definition) + formats::MR_REVIVAL);
    if (revival == 0 || timer < revival) return;
    const int x = m[MI_X], floor = m[MI_FLOOR], z = m[MI_Z];
    if (x == etc_data.x && floor + 1 == etc_data.y && z == etc_data.z) return;
    const int at = place_for_monster(x, floor, z, monster_size_codes[definition]);
    if (at < 0) {
        le::put16(m + MI_TIMER, uint16_t(timer - 1));  // again next frame
        return;
    }
    // Back as its definition made it: the editor's items and death event are gone.
    m[MI_FLAGS] &= uint8_t(~1);
    init_monster(index, definition);
    int place = at;
    if (at >= OBJ_MONSTER) {
        link_monster(at - OBJ_MONSTER, x, floor, z, view_monster_slot(3));
        place = view_monster_slot(4);
    }
    link_monster(index, x, floor, z, place);
    m[MI_PICTURE] = MONSTER_APPEARING;
}

}  // namespace

void monsters_tick() {
    if (!bank0.monsters || !bank0.monster_records) return;
    for (int i = 0; i < MONSTER_COUNT; ++i) {
        uint8_t* m = monster(i);
        const int definition = definition_of(m);
        if (definition < 0) continue;
        const int link = monster_link(i);
        if (link >= 0)
            animate(m, record(definition));
        else if (link == MONSTER_DEAD)
            try_revival(i, m, definition);
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void draw_monster(const ViewCell& c, int index, int view_place) {
    if (index < 0 || index >= MONSTER_COUNT || !bank0.monsters) return;
    const uint8_t* m = monster(index);
    const int definition = definition_of(m);
    if (definition < 0) return;
    const int code = monster_size_codes[definition];
    if (code != formats::MONSTER_LARGE && code != formats::MONSTER_SMALL) return;
    const int picture = m[MI_PICTURE];
    const int set = picture >= 16 ? picture & 15 : picture;
    if (set > 2) return;
    const MonsterPicture& p = monster_pictures[definition][set];
    if (!p.pattern) return;
    const int kind = code == formats::MONSTER_LARGE ? SPRITE_FILLS_CELL : SPRITE_SMALL_MONSTER;
    if (picture >= 16)
        draw_cut_sprite_shaded(c.depth, c.place, c.column, kind, view_place, p.sprite, (picture >> 4) & 3);
    else
        draw_cut_sprite(c.depth, c.place, c.column, kind, view_place, p.sprite);
}

void draw_monsters_of_cell(const ViewCell& c, int pass) {
    int first;
    switch (pass) {
    case 1: first = 5; break;
    case 5: first = 1; break;
    case 6: first = 3; break;
    default: return;
    }
    const uint16_t* head = chain_head(c.x, c.layer, c.z);
    if (!head || !bank0.monsters) return;
    int id = *head;
    for (int steps = 0; id > 0 && steps < 1024 + 128 + MONSTER_COUNT; ++steps, id = object_next(id)) {
        if (object_kind(id) != ObjectKind::Monster) continue;
        const int place = monster(id - OBJ_MONSTER)[MI_PLACE];
        if (place < 1 || place > 6) continue;
        const int view_place = slot_to_view(place);
        if (view_place != first && view_place != first + 1) continue;
        pick_thing_begin();
        draw_monster(c, id - OBJ_MONSTER, view_place);
        pick_thing_end(PICK_MONSTER, id, view_place);
    }
}
