// A small running level built in the test: every world table the items, devices, events and
// the hand read, held in vectors of the fixture, with a few helpers to put things in cells.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/render.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "editors/walls/walls.h"

struct WorldFixture : ::testing::Test {
    std::vector<uint8_t> cells = std::vector<uint8_t>(MAP_CELLS, 0);
    std::vector<uint16_t> heads = std::vector<uint16_t>(MAP_HEADS, 0);
    std::vector<uint8_t> instances = std::vector<uint8_t>(1024 * 32, 0);
    std::vector<uint8_t> records = std::vector<uint8_t>(200 * 112, 0);
    std::vector<uint8_t> devices = std::vector<uint8_t>(128 * 12, 0);
    std::vector<uint8_t> monsters = std::vector<uint8_t>(48 * 64, 0);
    std::vector<uint8_t> monster_records = std::vector<uint8_t>(4 * 1200, 0);
    std::vector<uint8_t> events = std::vector<uint8_t>(6912, 0);
    std::vector<uint8_t> party = std::vector<uint8_t>(4 * 3072, 0);
    std::vector<int> shared_layers;  // directions handed to the boundary-layer writer

    static inline WorldFixture* current = nullptr;

    void SetUp() override {
        current = this;
        // Tables of cases call SetUp again for each case: start from empty tables.
        for (auto* v : {&cells, &instances, &records, &devices, &monsters, &monster_records, &events, &party})
            std::fill(v->begin(), v->end(), 0);
        std::fill(heads.begin(), heads.end(), 0);
        shared_layers.clear();
        map_cells_region = level_map.cells = cells.data();
        map_heads_region = level_map.heads = heads.data();
        item_instances = chain_items = instances.data();
        item_records = records.data();
        bank0.devices = chain_devices = devices.data();
        bank0.monsters = chain_monsters = monsters.data();
        bank0.monster_records = monster_records.data();
        bank0.events = events.data();
        bank0.magic1 = bank0.magic2 = nullptr;
        party_buffer = party.data();
        shared_buffer = nullptr;
        std::memset(chest_slots, 0, sizeof chest_slots);
        std::memset(event_flags, 0, sizeof event_flags);
        for (int i = 0; i < 1024; ++i) le::put16(instances.data() + i * 32 + ITEM_LINK, uint16_t(-1));
        for (int n = 0; n < 128; ++n) le::put16(devices.data() + n * 12 + 10, uint16_t(-1));
        for (int m = 0; m < 48; ++m) le::put16(monsters.data() + m * 64 + 58, uint16_t(-1));
        for (int e = 0; e < 200; ++e) events[e * 32] = EV_FREE;
        event_queue_clear();
        etc_data = ETC_DATA{};
        etc_data.fl = 1;
        etc_data.ymode = 1;
        etc_data.x = 20, etc_data.y = 3, etc_data.z = 20, etc_data.v = 0;
        map_changed_flag = false;
        held_item = 0;
        hand_mode = HAND_TAKE;
        shared_layer_writer = [](int d) { current->shared_layers.push_back(d); };
        // Layer 6 is solid rock under the level unless a test digs into it.
        for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[6 * MAP_LAYER_SIZE + i] = 1;
        // Definition 1: a plain stone of 1.5 kg.
        define_item(1, "stone", 15);
    }

    uint8_t& cell(int x, int layer, int z) { return cells[LevelRecord::cell_index(x, layer, z)]; }
    // A floor of walls under layer `layer` so items and devices there stand firm.
    void floor_under(int layer) {
        for (int i = 0; i < MAP_LAYER_SIZE; ++i) cells[(layer + 1) * MAP_LAYER_SIZE + i] = 1;
    }

    uint8_t* define_item(int d, const char* name, int weight) {
        uint8_t* r = records.data() + d * 112;
        std::strncpy(reinterpret_cast<char*>(r), name, 31);
        le::put16(r + REC_WEIGHT, uint16_t(weight));
        return r;
    }

    // A new instance of definition d placed at (x, floor, z, slot), at rest.
    int put_item(int d, int x, int floor, int z, int slot) {
        const int i = create_item_instance(d);
        EXPECT_GT(i, 0);
        place_item(i, x, floor, z, slot);
        return i;
    }
    uint8_t* item(int i) { return instances.data() + i * 32; }
    int motion(int i) { return int8_t(item(i)[ITEM_MOTION]); }

    int new_device(int type, int x, int floor, int z, int byte9) {
        const int n = device_alloc();
        EXPECT_GE(n, 0);
        uint8_t* d = devices.data() + n * 12;
        d[1] = uint8_t(type);
        d[2] = 0;
        d[5] = 1;
        device_link(n, x, floor, z, byte9);
        return n;
    }
    uint8_t* device(int n) { return devices.data() + n * 12; }

    // Event n of kind k with parameters p (from +18) and delay/combine byte.
    uint8_t* new_event(int n, int kind, std::initializer_list<int> p = {}, int delay = 0, int next = 255) {
        uint8_t* e = events.data() + n * 32;
        std::memset(e, 0, 32);
        e[0] = uint8_t(kind);
        e[1] = uint8_t(next);
        int k = 18;
        for (int v : p) e[k++] = uint8_t(v);
        e[31] = uint8_t(delay);
        return e;
    }
    int waiting(int event) {
        int n = 0;
        for (int s = 0; s < 256; ++s)
            if (events[6656 + s] != 255 && events[6400 + s] == event) ++n;
        return n;
    }
    int countdown_of(int event) {
        for (int s = 0; s < 256; ++s)
            if (events[6656 + s] != 255 && events[6400 + s] == event) return events[6656 + s];
        return -1;
    }

    std::vector<int> chain(int x, int layer, int z) {
        std::vector<int> ids;
        for (int id = *chain_head(x, layer, z); id > 0 && ids.size() < 60; id = object_next(id))
            ids.push_back(id);
        return ids;
    }

    int place_monster(int x, int floor, int z, int place, int definition = 0) {
        for (int m = 0; m < 48; ++m) {
            uint8_t* p = monsters.data() + m * 64;
            if (le::get16s(p + 58) != -1) continue;
            le::put16(p, uint16_t(definition));
            le::put16(p + 58, uint16_t(-2));
            chain_insert(OBJ_MONSTER + m, x, floor + 1, z);
            p[54] = uint8_t(x), p[55] = uint8_t(floor), p[56] = uint8_t(z), p[57] = uint8_t(place);
            return m;
        }
        return -1;
    }
};

// The world fixture seen through the renderer: the starter wall patches in the tables, rock
// everywhere but a corridor along z at x 20 on layer 3 (z 14..20, rock below), the party at its
// south end facing north, and the world's drawing hooked in. The pick point is fixed.
struct ViewFixture : WorldFixture {
    static inline uint8_t bank1[0x10000], bank2[0x10000];

    void SetUp() override {
        WorldFixture::SetUp();
        std::fill(cells.begin(), cells.end(), 1);
        for (int z = 14; z <= 20; ++z) cell(20, 3, z) = 0;
        static const walls::PatchArea area = walls::build_patch_area(
            walls::starter_wall_picture(), walls::starter_ceiling_picture(), walls::starter_floor_picture());
        render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
        std::memcpy(bank1 + FRONT_BLOCK_AT, area.front.data(), area.front.size());
        std::memcpy(bank1 + PLANE_BLOCK_AT, area.plane.data(), area.plane.size());
        std::memcpy(bank2 + SIDE_BLOCK_AT, area.side.data(), area.side.size());
        ASSERT_TRUE(build_front_table(unsigned(area.front.size())));
        ASSERT_TRUE(build_side_table(unsigned(area.side.size())));
        ASSERT_TRUE(build_plane_table(unsigned(area.plane.size())));
        render_hooks = RenderHooks{};
        install_world_render_hooks();
        render_hooks.door = nullptr;  // no door pictures here
        pick_point_fixed = true;
        pick_point_x = pick_point_y = -1;
    }
    void TearDown() override {
        render_hooks = RenderHooks{};
        pick_point_fixed = false;
    }
    // Renders the party's view with the pick at view point (px, py).
    const PickResult& look(int px = -1, int py = -1) {
        pick_point_x = px;
        pick_point_y = py;
        vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
        return pick;
    }
    int colour(int x, int y) { return vtl_vram.getpt(x, y); }
};
