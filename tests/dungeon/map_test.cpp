// The level map: cell access at and beyond the edges, the cell classes, the slot turns, the
// object chains and the level read/write with its visited bits in video memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "dungeon/world/map.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/support/files.h"

namespace {

// Checks the level map against plain vectors that stand in for its memory. Before each test, SetUp
// points the map's global pointers at zeroed buffers, so a test can call the map functions and
// then read the raw cells, heads and object records, or plant bytes there first. The chain tests
// follow links from a head word through item, device and monster records. The level tests push a
// whole record through DOS file handles and compare what lands in the buffers, in video memory and
// in the file written back.
struct MapFixture : ::testing::Test {
    std::vector<uint8_t> cells = std::vector<uint8_t>(MAP_CELLS, 0);
    std::vector<uint16_t> heads = std::vector<uint16_t>(MAP_HEADS, 0);
    // Records are 32 bytes for an item, 12 for a device and 64 for a monster; the counts 1024, 128
    // and 48 are also the first index chain_insert must refuse for each kind.
    std::vector<uint8_t> items = std::vector<uint8_t>(1024 * 32, 0);
    std::vector<uint8_t> devices = std::vector<uint8_t>(128 * 12, 0);
    std::vector<uint8_t> monsters = std::vector<uint8_t>(48 * 64, 0);

    void SetUp() override {
        map_cells_region = cells.data();
        map_heads_region = heads.data();
        level_map.cells = cells.data();
        level_map.heads = heads.data();
        chain_items = items.data();
        chain_devices = devices.data();
        chain_monsters = monsters.data();
    }

    // Follows the links from the head word until one is 0 or negative, and gives up after 50 ids
    // so a looping chain still ends. The head is dereferenced unchecked, so call it only for cells
    // where chain_head gives a pointer, layers 1 to 5.
    std::vector<int> chain(int x, int layer, int z) {
        std::vector<int> ids;
        for (int id = *chain_head(x, layer, z); id > 0 && ids.size() < 50; id = object_next(id))
            ids.push_back(id);
        return ids;
    }
};

TEST_F(MapFixture, OutsideTheGridIsWall) {
    struct Case { int x, layer, z, expected; };
    // One step past each edge on each axis must read 1. The buffer holds 0 there, so a missing
    // range check shows: (-1, 3, 5) would otherwise land on index 4999 and give 0.
    const Case cases[] = {
        {-1, 3, 5, 1}, {40, 3, 5, 1}, {5, -1, 5, 1}, {5, 7, 5, 1}, {5, 3, -1, 1}, {5, 3, 40, 1},
        {0, 0, 0, 9}, {39, 6, 39, 8}, {12, 3, 7, 2},
    };
    cells[LevelRecord::cell_index(0, 0, 0)] = 9;
    cells[LevelRecord::cell_index(39, 6, 39)] = 8;
    cells[LevelRecord::cell_index(12, 3, 7)] = 2;
    for (const auto& c : cases)
        EXPECT_EQ(map_get_cell(c.x, c.layer, c.z), c.expected) << c.x << "," << c.layer << "," << c.z;
}

TEST_F(MapFixture, SetAndPeekAddressTheSameCell) {
    // Setting a cell returns the value it replaces, so the second call hands back 0x43.
    EXPECT_EQ(map_set_cell(3, 2, 1, 0x43), 0);
    EXPECT_EQ(map_set_cell(3, 2, 1, 0x30), 0x43);
    int index = -1;
    EXPECT_EQ(map_peek_cell(3, 2, 1, &index), 0x30);
    EXPECT_EQ(index, 3 + 1 * 40 + 2 * 1600);
    EXPECT_EQ(map_get_cell(3, 2, 1), 0x30);
}

TEST_F(MapFixture, DrawKindsAndLiquids) {
    struct Case { int value, draw_kind, liquid; };
    // From 0x30 to 0x8F both answers are the low four bits: 0x43 gives 3 and 3. The values 16 to
    // 45 draw as kind 1 with no liquid, while 46, 47 and 144 are their own liquid.
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {5, 1, 5}, {16, 1, 0}, {0x15, 1, 0},
        {31, 1, 0}, {32, 1, 0}, {42, 1, 0}, {45, 1, 0}, {46, 1, 46}, {47, 1, 47},
        {0x30, 0, 0}, {0x32, 2, 2}, {0x43, 3, 3}, {0x64, 4, 4}, {0x80, 0, 0}, {0x8F, 15, 15},
        {144, 0, 144},
    };
    for (const auto& c : cases) {
        // cell_draw_kind takes the value itself, but cell_liquid looks it up in the map, so it has
        // to be stored first.
        map_set_cell(1, 1, 1, c.value);
        EXPECT_EQ(cell_draw_kind(c.value), c.draw_kind) << c.value;
        EXPECT_EQ(cell_liquid(1, 1, 1), c.liquid) << c.value;
    }
    EXPECT_EQ(cell_liquid(-1, 1, 1), 1);  // outside: wall
}

TEST_F(MapFixture, SlotTurnsFollowTheFacing) {
    // world slot -> view slot for facings 0..3, and back.
    struct Case { int facing, world, view; };
    // Facing 1 moves slots 3 to 4 to 6 to 5 and back to 3. Facing 2 takes two such steps, 3 to 6,
    // and facing 3 takes three, 3 to 5.
    const Case cases[] = {
        {0, 3, 3}, {0, 10, 10}, {1, 7, 8}, {1, 3, 4}, {1, 4, 6}, {1, 5, 3}, {1, 6, 5},
        {2, 3, 6}, {2, 9, 8}, {3, 3, 5}, {3, 10, 8}, {1, 0, 0}, {2, 2, 2},
    };
    for (const auto& c : cases) {
        view_facing = c.facing;
        EXPECT_EQ(slot_to_view(c.world), c.view) << c.facing << " " << c.world;
        EXPECT_EQ(slot_to_world(c.view), c.world) << c.facing << " " << c.view;
    }
    // The facing is global and SetUp does not reset it, so it is put back for the tests that
    // follow.
    view_facing = 0;
}

TEST_F(MapFixture, ChainsKeepItemsThenDevicesThenMonsters) {
    // Arrival order mixed; the chain sorts by kind and keeps arrival order within a kind.
    const int arrivals[] = {0x2000 + 5, 7, 0x1000 + 2, 3, 0x2000 + 1, 0x1000 + 9, 12};
    for (int id : arrivals) ASSERT_TRUE(chain_insert(id, 4, 2, 6));
    EXPECT_EQ(chain(4, 2, 6), (std::vector<int>{7, 3, 12, 0x1002, 0x1009, 0x2005, 0x2001}));
    // Link words are stored little-endian in each record.
    EXPECT_EQ(items[7 * 32 + 19], 3);
    // Item 12 is the last item, so its link crosses to device 2: bytes 0x02, then 0x10.
    EXPECT_EQ(items[12 * 32 + 19] | items[12 * 32 + 20] << 8, 0x1002);
    EXPECT_EQ(monsters[1 * 64 + 58], 0);

    // The last argument is left in the removed object's own link word, which is why item 7 later
    // reads -2 and device 9 reads -1.
    ASSERT_TRUE(chain_remove(7, 4, 2, 6, -2));          // the head
    ASSERT_TRUE(chain_remove(0x1009, 4, 2, 6, -1));     // the middle
    ASSERT_TRUE(chain_remove(0x2001, 4, 2, 6, -1));     // the end
    EXPECT_FALSE(chain_remove(7, 4, 2, 6, -2));         // no longer there
    EXPECT_EQ(chain(4, 2, 6), (std::vector<int>{3, 12, 0x1002, 0x2005}));
    EXPECT_EQ(int16_t(items[7 * 32 + 19] | items[7 * 32 + 20] << 8), -2);
    EXPECT_EQ(int16_t(devices[9 * 12 + 10] | devices[9 * 12 + 11] << 8), -1);
    // Other cells are untouched.
    EXPECT_TRUE(chain(4, 2, 7).empty());
}

TEST_F(MapFixture, ChainsOnlyInTheInnerLayers) {
    EXPECT_EQ(chain_head(0, 0, 0), nullptr);
    EXPECT_EQ(chain_head(0, 6, 0), nullptr);
    EXPECT_EQ(chain_head(40, 3, 0), nullptr);
    EXPECT_FALSE(chain_insert(5, 1, 0, 1));
    EXPECT_FALSE(chain_insert(0, 1, 1, 1));         // no such object
    EXPECT_FALSE(chain_insert(1024, 1, 1, 1));      // beyond the item instances
    EXPECT_FALSE(chain_insert(0x1000 + 128, 1, 1, 1));
    EXPECT_FALSE(chain_insert(0x2000 + 48, 1, 1, 1));
    // Heads start at layer 1, so layer 5 is the fifth block of 1600 and its far corner is the last
    // head, 7999.
    EXPECT_EQ(chain_head(39, 5, 39), &heads[4 * 1600 + 39 * 40 + 39]);
}

TEST_F(MapFixture, ALoopingChainDoesNotHangTheWalk) {
    // Only the low link bytes are set, as the high ones are already 0. Inserting has to find a
    // place, and removing an absent id has to give up, though the links never reach 0.
    heads[LevelRecord::head_index(2, 1, 2)] = 5;
    items[5 * 32 + 19] = 6;
    items[6 * 32 + 19] = 5;  // 5 -> 6 -> 5 ...
    EXPECT_TRUE(chain_insert(0x2003, 2, 1, 2));
    EXPECT_FALSE(chain_remove(9, 2, 1, 2, -1));
}

// A file in a directory of its own that DOS can name.
struct TempDir {
    std::filesystem::path host;
    TempDir() : host(testsupport::make_temp_dir("wm")) { EXPECT_FALSE(host.empty()); }
    // A failed creation is only an EXPECT, so the test runs on and the path may be empty here.
    ~TempDir() {
        if (!host.empty()) std::filesystem::remove_all(host);
    }
    std::string dos(const char* name) const {
        bool ok = false;
        return pc::host_to_dos((host / name).string(), &ok);
    }
};

TEST_F(MapFixture, ReadAndWriteALevelWithVisitedBits) {
    // Heads, cells and visited bits as a level record stores them, -1 for some empty heads.
    std::vector<uint8_t> stored(2 * MAP_HEADS + MAP_CELLS + MAP_VISITED);
    // Every third head, from 0 on, is stored as -1; the others hold their own index, so a shifted
    // read would show.
    for (int i = 0; i < MAP_HEADS; ++i) le::put16(&stored[2 * i], i % 3 == 0 ? 0xFFFF : uint16_t(i));
    for (int i = 0; i < MAP_CELLS; ++i) stored[2 * MAP_HEADS + i] = uint8_t(i * 7);
    for (int i = 0; i < MAP_VISITED; ++i) stored[2 * MAP_HEADS + MAP_CELLS + i] = uint8_t(i * 13 + 1);

    TempDir dir;
    ASSERT_TRUE(testsupport::spit(dir.host / "LEVEL.BIN", stored));
    int h = pc::dos_open(dir.dos("LEVEL.BIN").c_str(), 2);
    ASSERT_GE(h, 0);
    LevelMap map;
    ASSERT_TRUE(map_read_level(map, h));
    pc::dos_close(h);
    level_map = map;

    EXPECT_EQ(map.xsize, 40);
    EXPECT_EQ(map.layers, 7);
    EXPECT_EQ(map.lsize, 1600);
    EXPECT_EQ(heads[0], 0);
    EXPECT_EQ(heads[1], 1);
    EXPECT_EQ(heads[7999], 7999);
    EXPECT_EQ(map_get_cell(1, 0, 0), 7);
    // Visited bits land in plane 1 of the spare page and are read back from there.
    const uint8_t* plane1 = pc::vga_plane(1);
    EXPECT_EQ(plane1[0x8000 + VISITED_OFF], 1);
    EXPECT_EQ(plane1[0x8000 + VISITED_OFF + 1399], uint8_t(1399 * 13 + 1));
    EXPECT_EQ(pc::vga_plane(0)[0x8000 + VISITED_OFF + 5], 0);
    // A layer takes 200 bytes and a row 5, one bit per cell with the lowest x in the lowest bit.
    // Byte 416 holds 5409 cut to 8 bits, 0x21, so only x 8 and 13 are visited.
    const uint8_t byte = uint8_t((2 * 200 + 3 * 5 + 1) * 13 + 1);  // layer 2, z 3, x 8..15
    for (int x = 8; x < 16; ++x) EXPECT_EQ(visited_test(x, 2, 3), byte >> (x - 8) & 1) << x;

    h = pc::dos_creat(dir.dos("BACK.BIN").c_str());
    ASSERT_GE(h, 0);
    ASSERT_TRUE(map_write_level(map, h));
    pc::dos_close(h);
    const std::vector<uint8_t> written = testsupport::slurp(dir.host / "BACK.BIN");
    ASSERT_EQ(written.size(), stored.size());
    // Empty heads come back as 0, everything else as it was.
    for (int i = 0; i < MAP_HEADS; i += 3) le::put16(&stored[2 * i], 0);
    EXPECT_EQ(written, stored);
}

TEST_F(MapFixture, AShortLevelIsReportedAndLeavesWalls) {
    TempDir dir;
    // All heads are present but only the first 100 cells, so cell 99 keeps its stored 0 and cells
    // from 100 on must be filled with 1.
    ASSERT_TRUE(testsupport::spit(dir.host / "SHORT.BIN", std::vector<uint8_t>(2 * MAP_HEADS + 100, 0)));
    int h = pc::dos_open(dir.dos("SHORT.BIN").c_str(), 0);
    ASSERT_GE(h, 0);
    LevelMap map;
    EXPECT_FALSE(map_read_level(map, h));
    pc::dos_close(h);
    EXPECT_EQ(cells[99], 0);
    EXPECT_EQ(cells[100], 1);
    EXPECT_EQ(cells[MAP_CELLS - 1], 1);
}

}  // namespace
