// A census of one level's pools and chains that finds every orphan: a chain that names an
// object not in use or lying elsewhere, a placed object in no chain, an event in use that no
// owner's chain reaches (or a free one an owner names, or one waiting in the queue), a chest
// block no container owns, a text-wall entry on a face its cell does not carry. It reads the
// level in the layout the program keeps it (the test world's buffers, or a LevelRecord and a
// UserFile read back from the files).
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "dungeon/world/records.h"
#include "editors/formats/le.h"

namespace editor_test {

struct LevelView {
    int level;                      // ItemInstance level byte of the items that lie here
    const uint8_t* cells;           // MAP_CELLS, cell_index order
    const uint16_t* heads;          // MAP_HEADS, head_index order (0xFFFF reads as 0)
    const uint8_t* items;           // 1024 x 32
    const uint8_t* devices;         // 128 x 12
    const uint8_t* monsters;        // 48 x 64
    const uint8_t* events;          // 200 x 32
    const uint8_t* queue;           // 256 event numbers
    const uint8_t* countdowns;      // 256, 255 free
    std::function<int(int)> chest;  // word w of the chest slot table
    const uint8_t* text_walls;      // the ten 3-byte headers
};

inline LevelView view_of(const LevelRecord& r, const UserFile& u, int level) {
    return {level, r.cells, r.heads, &u.items[0][0], &r.devices[0][0], &r.monsters[0][0], &r.events[0][0],
            r.queue, r.countdown, [&u](int w) { return int(u.chests[w]); }, r.text_walls};
}

inline std::string level_orphans(const LevelView& v) {
    using le::get16;
    using le::get16s;
    std::string out;
    auto say = [&](const std::string& s) { out += s + "; "; };
    auto item = [&](int i) { return v.items + i * 32; };
    auto device = [&](int n) { return v.devices + n * 12; };
    auto monster = [&](int m) { return v.monsters + m * 64; };
    auto event = [&](int e) { return v.events + e * 32; };
    auto link_of = [&](int id) {
        return id < 0x1000 ? get16s(item(id) + 19) : id < 0x2000 ? get16s(device(id - 0x1000) + 10)
                                                                 : get16s(monster(id - 0x2000) + 58);
    };

    std::set<int> chained;
    for (int layer = 1; layer <= 5; ++layer)
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) {
                const uint16_t head = v.heads[LevelRecord::head_index(x, layer, z)];
                const std::string at = " in the chain of (" + std::to_string(x) + "," + std::to_string(layer) + "," +
                                       std::to_string(z) + ")";
                for (int id = head == 0xFFFF ? 0 : head, steps = 0; id > 0; id = link_of(id)) {
                    const bool known = (id < 1024) || (id >= 0x1000 && id < 0x1000 + 128) || (id >= 0x2000 && id < 0x2000 + 48);
                    if (!known || ++steps > 1200 || !chained.insert(id).second) {
                        say("object " + std::to_string(id) + " unknown or twice" + at);
                        break;
                    }
                    const uint8_t* p;
                    int px, pfloor, pz;
                    bool in_use;
                    if (id < 0x1000) {
                        p = item(id), px = p[14], pfloor = p[15], pz = p[16];
                        in_use = get16(p) != 0 && p[13] == v.level;
                    } else if (id < 0x2000) {
                        p = device(id - 0x1000), px = p[6], pfloor = p[7], pz = p[8];
                        in_use = true;
                    } else {
                        p = monster(id - 0x2000), px = p[54], pfloor = p[55], pz = p[56];
                        in_use = true;
                    }
                    if (!in_use || link_of(id) < 0) say("free object " + std::to_string(id) + at);
                    if (px != x || pfloor + 1 != layer || pz != z) say("object " + std::to_string(id) + " elsewhere" + at);
                }
            }
    for (int i = 1; i < 1024; ++i)
        if (get16(item(i)) != 0 && item(i)[13] == v.level && get16s(item(i) + 19) >= 0 && !chained.count(i))
            say("item " + std::to_string(i) + " in no chain");
    for (int n = 0; n < 128; ++n)
        if (get16s(device(n) + 10) >= 0 && !chained.count(0x1000 + n)) say("device " + std::to_string(n) + " in no chain");
    for (int m = 0; m < 48; ++m)
        if (get16s(monster(m) + 58) >= 0 && !chained.count(0x2000 + m)) say("monster " + std::to_string(m) + " in no chain");

    // Events: reachable from their owners' bytes through the next bytes.
    std::set<int> owned;
    auto own = [&](int first) {
        for (int e = first; e < 200 && owned.insert(e).second;) e = event(e)[1];
    };
    for (int n = 0; n < 128; ++n) {
        const uint8_t* d = device(n);
        if (get16s(d + 10) == -1 || d[1] == 6) continue;  // free, or a warp (no events)
        own(d[3]);
        if (d[1] != 2) own(d[4]);                          // a keyhole's fourth byte is its key
    }
    for (int m = 0; m < 48; ++m)
        if (get16s(monster(m) + 58) != -1) own(monster(m)[20]);
    for (int e = 0; e < 200; ++e) {
        const bool used = event(e)[0] != 255;
        if (used && !owned.count(e)) say("event " + std::to_string(e) + " owned by nobody");
        if (!used && owned.count(e)) say("event " + std::to_string(e) + " free but named by an owner");
    }
    for (int s = 0; s < 256; ++s)
        if (v.countdowns[s] != 255 && (v.queue[s] >= 200 || event(v.queue[s])[0] == 255))
            say("a free event waits in queue slot " + std::to_string(s));

    // Chest blocks: each one in use belongs to a container in use.
    for (int k = 1; k < 80; ++k) {
        if (v.chest(25 * k) == 0) continue;
        bool found = false;
        for (int i = 1; i < 1024 && !found; ++i) found = get16(item(i)) != 0 && get16(item(i) + 23) == 25 * k;
        if (!found) say("chest block " + std::to_string(k) + " owned by nobody");
    }
    // Text walls: each entry in use names a face its cell carries.
    static const int kSideBit[4] = {1, 8, 2, 4};
    for (int e = 0; e < 10; ++e) {
        const uint8_t* h = v.text_walls + 3 * e;
        if (h[0] == 0) continue;
        const int c = h[1] < MAP_X && h[2] < MAP_Z && (h[0] & 63) < MAP_LAYERS ? v.cells[LevelRecord::cell_index(h[1], h[0] & 63, h[2])] : 0;
        if (c < 16 || c > 31 || !(c & kSideBit[h[0] >> 6])) say("text wall " + std::to_string(e) + " on no face");
    }
    return out;
}

}  // namespace editor_test
