// LMAP.ORG of the starter kit: level 1 built by hand (rooms and corridors on two layers, a
// ladder, a framed door, a pool, a text wall), the other levels solid rock to be carved, every
// pool of every level free.
#include <cstring>

#include "lib/johab.h"
#include "starter/kit.h"
#include "starter/level_showcase.h"
#include "starter/sound_files.h"

namespace starter {

namespace {

constexpr uint8_t AIR = 0, WALL = 1, WATER = 2, LADDER = 48, DOOR1_CLOSED = 64;

void free_pools(LevelRecord& r) {
    for (auto& d : r.devices) d[10] = d[11] = 0xFF;  // link -1
    for (auto& m : r.monsters) {
        m[20] = 0xFF;               // no death event
        m[58] = m[59] = 0xFF;       // link -1
    }
    for (auto& e : r.events) {
        e[0] = 0xFF;  // free record
        e[1] = 0xFF;  // end of chain
    }
    std::memset(r.queue, 0xFF, sizeof r.queue);
    std::memset(r.countdown, 0xFF, sizeof r.countdown);
    // Text walls: all ten headers free; a free body holds colour 0 and blanks, stored inverted.
    std::memset(r.text_walls, 0, 30);
    for (int i = 0; i < 10; i++) {
        uint8_t* body = r.text_walls + 30 + 60 * i;
        std::memset(body, 0xFF, 12);
        std::memset(body + 12, uint8_t(~' '), 48);
    }
}

void dig(LevelRecord& r, int layer, int x0, int z0, int x1, int z1, uint8_t v = AIR) {
    for (int z = z0; z <= z1; z++)
        for (int x = x0; x <= x1; x++) r.cell(x, layer, z) = v;
}

// Entry e of the text-wall table: the face `side` (0 N, 1 E, 2 S, 3 W) of cell (x, layer, z),
// four rows of twelve cells, each row in one pencil colour 0-3.
void text_wall(LevelRecord& r, int e, int x, int layer, int z, int side, const char* const rows[4],
               const int colours[4]) {
    uint8_t* h = r.text_walls + 3 * e;
    h[0] = uint8_t(side << 6 | layer);
    h[1] = uint8_t(x);
    h[2] = uint8_t(z);
    uint8_t body[60];
    for (int cell = 0; cell < 48; cell++) {
        if (cell % 4 == 0) body[cell / 4] = 0;
        body[cell / 4] |= uint8_t(colours[cell / 12] << (6 - 2 * (cell % 4)));
    }
    for (int row = 0; row < 4; row++) {
        char* t = reinterpret_cast<char*>(body + 12 + 12 * row);
        std::memset(t, ' ', 12);
        std::memcpy(t, rows[row], std::min<size_t>(12, std::strlen(rows[row])));
    }
    for (int i = 0; i < 60; i++) r.text_walls[30 + 60 * e + i] = uint8_t(~body[i]);
}

void first_level(LevelRecord& r) {
    // Layer 1: the first room, a corridor with a door, the hall with its pool and the ladder.
    dig(r, 1, 3, 3, 9, 8);        // first room
    dig(r, 1, 10, 6, 17, 6);      // corridor east
    r.cell(13, 1, 6) = DOOR1_CLOSED;  // framed by the corridor's walls north and south
    dig(r, 1, 18, 3, 27, 10);     // hall
    dig(r, 1, 22, 8, 26, 10, WATER);
    r.cell(20, 1, 5) = WALL;      // two pillars
    r.cell(20, 1, 8) = WALL;
    dig(r, 1, 6, 9, 6, 14);       // corridor south to a side room
    dig(r, 1, 4, 15, 10, 19);
    // The ladder in the hall's east row reaches down into layer 2, where the rooms lie east of
    // the hall so that nothing above them hangs over open space.
    r.cell(27, 1, 4) = LADDER;
    r.cell(27, 2, 4) = LADDER;
    dig(r, 2, 28, 2, 34, 7);
    dig(r, 2, 31, 8, 31, 12);
    dig(r, 2, 28, 13, 36, 17);

    // The wall north of the start faces the party with its south side.
    r.cell(6, 1, 2) = 16 + 2;
    static const char* const rows[4] = {JOHAB("어서 오라."), "", JOHAB("모험의 시작"), JOHAB("이다.")};
    static const int colours[4] = {0, 0, 3, 3};
    text_wall(r, 0, 6, 1, 2, 2, rows, colours);
    std::memcpy(r.song, KIT_FIRST_LEVEL_SONG, sizeof KIT_FIRST_LEVEL_SONG);
}

}  // namespace

std::vector<LevelRecord> kit_levels() {
    std::vector<LevelRecord> levels(LEVEL_COUNT);
    for (LevelRecord& r : levels) {
        free_pools(r);
        std::memset(r.cells, WALL, sizeof r.cells);
    }
    first_level(levels[0]);
    UserFile items;  // the showcase's item instances go to USER.ORG through kit_user
    add_level_showcase(levels[0], items);
    // Each level's bottom layer is the next level's top layer.
    for (int n = 0; n + 1 < LEVEL_COUNT; n++)
        std::memcpy(levels[n + 1].cells, levels[n].cells + 6 * MAP_LAYER_SIZE, MAP_LAYER_SIZE);
    return levels;
}

bool write_levels(const std::string& dir, std::string& error) {
    std::vector<uint8_t> f(LMAP_FILE_SIZE);
    std::vector<LevelRecord> levels = kit_levels();
    for (int n = 0; n < LEVEL_COUNT; n++) levels[n].encode(&f[level_record_offset(n)]);
    return write_file(dir, "LMAP.ORG", f, error);
}

}  // namespace starter
