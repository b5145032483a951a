#include "dungeon/world/monsters.h"

#include <cstring>

#include "dungeon/world/files.h"
#include "dungeon/world/map.h"
#include "dungeon/world/system.h"
#include "editors/formats/level_graphics.h"

namespace {

constexpr unsigned kRecord = 1200;
constexpr unsigned kLargeSet = 3 * formats::LARGE_MONSTER_PATTERN;  // 41262
constexpr unsigned kSmallSet = 3 * formats::SMALL_MONSTER_PATTERN;  // 20658

}  // namespace

void load_monster_graphics(const uint8_t* area, uint8_t* a, uint8_t* b) {
    std::memcpy(bank0.monster_records, area, 4 * kRecord);
    std::memcpy(monster_size_codes, area + 4 * kRecord, 4);
    const uint8_t* src = area + 4 * kRecord + 4;

    // The places follow the codes of the first two slots in use.
    int used[4], nused = 0;
    for (int s = 0; s < 4; ++s)
        if (monster_size_codes[s] == 0 || monster_size_codes[s] == 1) used[nused++] = monster_size_codes[s];
    uint8_t* places[4];
    if (nused >= 1 && used[0] == 0) {
        places[0] = a, places[1] = b, places[2] = b + kSmallSet, places[3] = nullptr;
    } else if (nused >= 2 && used[1] == 0) {
        places[0] = a, places[1] = b, places[2] = a + kSmallSet, places[3] = nullptr;
    } else {
        places[0] = a, places[1] = a + kSmallSet, places[2] = b, places[3] = b + kSmallSet;
    }

    int next = 0;
    for (int s = 0; s < 4; ++s) {
        for (auto& p : monster_patterns[s]) p = nullptr;
        const int8_t code = monster_size_codes[s];
        const unsigned set = code == 0 || code == -3 ? kLargeSet : code == 1 || code == -2 ? kSmallSet : 0;
        if (code == 0 || code == 1) {
            uint8_t* place = next < 4 ? places[next] : nullptr;
            ++next;
            const uint8_t* buffer = place && place >= b && place < b + MONSTER_PICTURE_BUFFER ? b : a;
            if (!place || place + set > buffer + MONSTER_PICTURE_BUFFER)
                fatal_data_error("The monster pictures of slot %d do not fit the picture buffers", s + 1);
            std::memcpy(place, src, set);
            const unsigned pattern = set / 3;
            for (int k = 0; k < 3; ++k) monster_patterns[s][k] = place + k * pattern;
        }
        src += set;
    }
}

void init_monster(int index, int definition) {
    if (index < 0 || index >= 48) return;
    uint8_t* m = bank0.monsters + index * 64;
    // A damaged instance names no definition of the level; it keeps what it holds.
    if (definition < 0 || definition > 3) return;
    const uint8_t* rec = bank0.monster_records + definition * kRecord;
    le::put16(m, uint16_t(definition));
    for (int i = 0; i < 4; ++i) {
        le::put16(m + 2 + 4 * i, le::get16(rec + 1 + 2 * i));
        le::put16(m + 4 + 4 * i, 0);
    }
    for (int i = 0; i < 5; ++i) {
        le::put16(m + 22 + 4 * i, le::get16(rec + 11 + 2 * i));
        le::put16(m + 24 + 4 * i, 0);
    }
    le::put16(m + 42, le::get16(rec + 1));
    m[18] = 0;
    le::put16(m + 61, 0);
    m[21] = 0;
    m[63] = 0;
    m[60] = 0;
    le::put16(m + 52, 0);
    if (!(m[19] & 1)) {
        std::memcpy(m + 44, rec + 21, 8);
        m[20] = 255;
    }
}

// ---- The pool -----------------------------------------------------------------------------

namespace {

uint8_t* monster(int index) { return bank0.monsters + index * 64; }
int monster_link(int index) { return le::get16s(monster(index) + 58); }

}  // namespace

int create_monster(int definition) {
    if (!bank0.monsters || definition < 0 || definition > 3) return -1;
    for (int i = 0; i < 48; ++i) {
        if (monster_link(i) != -1) continue;
        monster(i)[19] = 0;
        init_monster(i, definition);
        le::put16(monster(i) + 58, uint16_t(-2));
        return i;
    }
    return -1;
}

void link_monster(int index, int x, int floor, int z, int place) {
    if (index < 0 || index >= 48) return;
    uint8_t* m = monster(index);
    if (monster_link(index) >= 0) {
        chain_remove(OBJ_MONSTER + index, m[54], m[55] + 1, m[56], -2);
    } else {
        le::put16(m + 61, 0);
        m[21] = 0;
        m[63] = 0;
        m[60] = 0;
        le::put16(m + 52, 0);
    }
    if (!chain_insert(OBJ_MONSTER + index, x, floor + 1, z)) return;
    m[54] = uint8_t(x);
    m[55] = uint8_t(floor);
    m[56] = uint8_t(z);
    m[57] = uint8_t(place);
}

void unlink_monster(int index) {
    if (index < 0 || index >= 48) return;
    uint8_t* m = monster(index);
    if (monster_link(index) >= 0) chain_remove(OBJ_MONSTER + index, m[54], m[55] + 1, m[56], -1);
    le::put16(m + 58, uint16_t(-1));
}

int place_for_monster(int x, int floor, int z, int size) {
    if (floor < 0 || floor > 4 || x < 0 || x >= 40 || z < 0 || z >= 40) return -1;
    bool taken[11] = {};
    int at_two = -1, count = 0;
    const uint16_t* head = chain_head(x, floor + 1, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && steps < 1200; ++steps, id = object_next(id)) {
        if (object_kind(id) != ObjectKind::Monster) continue;
        const int place = monster(id - OBJ_MONSTER)[57];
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
