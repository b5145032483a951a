// The starter kit as kitgen writes it: every file's size, the invariants the programs rely on,
// and every record read back through the codecs the programs use.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/charctor.h"
#include "editors/formats/item_record.h"
#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/magic_record.h"
#include "starter/level_showcase.h"
#include "editors/formats/monster_record.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace formats;

namespace {

const std::string kKitgen = std::string(KIT_BIN_DIR) + "/kitgen";

using testsupport::slurp;

int run(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One kit written for the whole suite into a fresh directory.
class StarterKit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() / ("starter_kit_" + std::to_string(getpid())));
        fs::remove_all(*dir_);
        status_ = run(kKitgen + " " + dir_->string());
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << "kitgen failed"; }
    static std::vector<uint8_t> file(const std::string& name) { return slurp(*dir_ / name); }

    static std::vector<LevelRecord> levels() {
        std::vector<uint8_t> f = file("LMAP.ORG");
        std::vector<LevelRecord> v(LEVEL_COUNT);
        if (f.size() == LMAP_FILE_SIZE)
            for (int n = 0; n < LEVEL_COUNT; n++) v[n].decode(&f[level_record_offset(n)]);
        return v;
    }

    static fs::path* dir_;
    static int status_;
};
fs::path* StarterKit::dir_;
int StarterKit::status_;

bool valid_cell(int v) {
    if (v <= 4 || (v >= 17 && v <= 31) || (v >= 32 && v <= 42)) return v != 16;
    int kind = v / 16, liquid = v % 16;
    return v <= 143 && (kind == 3 || kind == 4 || kind >= 6) && (liquid == 0 || (liquid >= 2 && liquid <= 4));
}
bool solid(int v) { return v == 1 || (v >= 17 && v <= 31); }

}  // namespace

TEST_F(StarterKit, EveryFileHasItsSize) {
    struct Expect {
        const char* name;
        size_t size;
    };
    const Expect files[] = {
        {"LMAP.ORG", 574266},   {"USER.ORG", 49144},      {"USER.$$$", 49154},
        {"ZK.ENV", 24},         {"S01.DAT", 1111852},     {"S02.DAT", 1111852},
        {"PALET.DAT", 48 * 11}, {"han.fnt", 11520},       {"eng.fnt", 4096},
        {"DAT/SYSGRP.B1", 32000}, {"DAT/SYSGRP.R1", 32000}, {"DAT/SYSGRP.G1", 32000},
        {"DAT/SYSGRP.E1", 32000},
    };
    for (const Expect& e : files) EXPECT_EQ(file(e.name).size(), e.size) << e.name;
    for (const char* d : {"BGM", "DAT", "DEMO", "EFFECT"}) EXPECT_TRUE(fs::is_directory(*dir_ / d)) << d;
    for (const char* scp : {"DAT/YZ.SCP", "DAT/X1.SCP", "DAT/X2.SCP", "DAT/LADDER.SCP"})
        EXPECT_TRUE(fs::is_regular_file(*dir_ / scp)) << scp;
    // COMMON.DAT ends where its patch directory says the last block ends.
    std::vector<uint8_t> common = file("COMMON.DAT");
    ASSERT_GT(common.size(), PATCH_AREA + 16);
    uint32_t d[4];
    for (int i = 0; i < 4; i++) d[i] = get_u32(&common[PATCH_AREA + 4 * i]);
    EXPECT_EQ(d[0], 16u);
    EXPECT_LE(d[0], d[1]);
    EXPECT_LE(d[1], d[2]);
    EXPECT_LE(d[2], d[3]);
    EXPECT_EQ(common.size(), PATCH_AREA + d[3]);
}

TEST_F(StarterKit, SameBytesEveryTime) {
    fs::path again = *dir_;
    again += "_again";
    fs::remove_all(again);
    ASSERT_EQ(run(kKitgen + " " + again.string()), 0);
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(*dir_)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), *dir_);
        EXPECT_EQ(slurp(entry.path()), slurp(again / rel)) << rel;
        compared++;
    }
    EXPECT_GT(compared, 0u);
    fs::remove_all(again);
}

TEST_F(StarterKit, BadArgumentsAreRefused) {
    EXPECT_EQ(run(kKitgen), 2);
    EXPECT_EQ(run(kKitgen + " a b"), 2);
    fs::path blocker = *dir_ / "ZK.ENV";  // a file where a directory would have to be
    EXPECT_EQ(run(kKitgen + " " + (blocker / "kit").string()), 1);
}

TEST_F(StarterKit, PaletteAndSettings) {
    std::vector<uint8_t> text = file("PALET.DAT");
    PaletteTable pal;
    std::string error;
    ASSERT_TRUE(pal.decode(reinterpret_cast<const char*>(text.data()), text.size(), error)) << error;
    // Written as the editors write it: three right-aligned values a line, CR LF.
    EXPECT_EQ(pal.encode(), std::string(text.begin(), text.end()));
    EXPECT_EQ(std::string(text.begin(), text.begin() + 11), "  0  0  0\r\n");
    // In the normal set the stone colours grow lighter and the liquids are blue, red, green.
    auto sum = [&](int c) { return pal.rgb[c][0] + pal.rgb[c][1] + pal.rgb[c][2]; };
    EXPECT_LT(sum(1), sum(2));
    EXPECT_LT(sum(2), sum(3));
    EXPECT_GT(pal.rgb[4][2], pal.rgb[4][0]);
    EXPECT_GT(pal.rgb[5][0], pal.rgb[5][2]);
    EXPECT_GT(pal.rgb[6][1], pal.rgb[6][0]);

    ZKENV env;
    std::vector<uint8_t> e = file("ZK.ENV");
    ASSERT_TRUE(env.decode(e.data(), e.size(), error)) << error;
    EXPECT_GE(env.gspeed, 0);
    EXPECT_LE(env.gspeed, 8);
    EXPECT_GE(env.mspeed, 0);
    EXPECT_LE(env.mspeed, 8);
    EXPECT_GE(env.pmode, 0);
    EXPECT_LE(env.pmode, 2);
    EXPECT_TRUE(env.imode == 0 || env.imode == 1);
    EXPECT_EQ(env.acmode & ~3, 0);
}

// The colour pairs the dungeon program writes text in, read in the normal set as the DAC shows
// it: the contrast ratio of their relative luminances (1 none, 21 black on white).
TEST_F(StarterKit, TextColoursStandOutFromTheirGround) {
    std::vector<uint8_t> text = file("PALET.DAT");
    PaletteTable pal;
    std::string error;
    ASSERT_TRUE(pal.decode(reinterpret_cast<const char*>(text.data()), text.size(), error)) << error;
    auto luminance = [&](int c) {
        double l = 0;
        const double weight[3] = {0.2126, 0.7152, 0.0722};
        for (int k = 0; k < 3; k++) {
            const double v = pal.rgb[c][k] * 4 / 63.0;  // the DAC's 6 bits
            l += weight[k] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return l;
    };
    auto contrast = [&](int a, int b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    struct Pair {
        const char* what;
        int text, ground;
        double at_least;
    } pairs[] = {
        {"a command panel button", 7, 15, 4.5},
        {"the button under the pointer", 15, 0, 7},
        {"the active panel title", 15, 4, 4.5},
        {"the inactive panel title", 7, 2, 1.5},  // held back, still there
        {"a message", 3, 0, 7},
    };
    for (const Pair& p : pairs)
        EXPECT_GE(contrast(p.text, p.ground), p.at_least) << p.what << ": colour " << p.text << " on " << p.ground;
}

// The ids in the chain of a cell, as far as they name records (a loop or a bad id ends it).
std::vector<int> chain_ids(const LevelRecord& r, const UserFile& u, int x, int layer, int z) {
    std::vector<int> ids;
    int id = r.heads[LevelRecord::head_index(x, layer, z)];
    while (id > 0 && id != 0xFFFF && ids.size() < 64) {
        ids.push_back(id);
        if (id < 1024) id = get_s16(u.items[id] + 19);
        else if (id >= 0x1000 && id < 0x1000 + 128) id = get_s16(&r.devices[id - 0x1000][10]);
        else if (id >= 0x2000 && id < 0x2000 + 48) id = get_s16(&r.monsters[id - 0x2000][58]);
        else break;
    }
    return ids;
}

TEST_F(StarterKit, PoolsAreFreeExceptTheFirstLevelsShowcase) {
    std::vector<LevelRecord> lv = levels();
    UserFile u;
    std::vector<uint8_t> user = file("USER.ORG");
    std::string error;
    ASSERT_TRUE(u.decode(user.data(), user.size(), error)) << error;
    for (int n = 0; n < LEVEL_COUNT; n++) {
        const LevelRecord& r = lv[n];
        for (int i = 0; i < 128; i++) {
            if (n > 0) ASSERT_EQ(get_s16(&r.devices[i][10]), -1) << n << " device " << i;
            if (get_s16(&r.devices[i][10]) == -1) continue;
            // A placed device sits in the chain of its own cell, of a type that exists.
            const uint8_t* d = r.devices[i];
            EXPECT_TRUE(d[1] >= 2 && d[1] <= 7) << "device " << i;
            ASSERT_TRUE(d[6] < 40 && d[7] < 5 && d[8] < 40) << "device " << i;
            std::vector<int> ids = chain_ids(r, u, d[6], d[7] + 1, d[8]);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x1000 + i), 1) << "device " << i;
            if (d[1] != 6) {
                // A keyhole's byte 4 is its key, the others' the OFF event.
                for (int b : {3, 4})
                    if (d[b] < 200 && !(b == 4 && d[1] == 2))
                        EXPECT_NE(r.events[d[b]][0], 255) << "device " << i << " names a free event";
            } else {
                ASSERT_TRUE(d[2] < 40 && d[3] < 5 && d[4] < 40) << "warp " << i << " leads off the grid";
                EXPECT_FALSE(solid(r.cells[LevelRecord::cell_index(d[2], d[3] + 1, d[4])]))
                    << "warp " << i << " leads into rock";
            }
        }
        std::vector<uint8_t> s01 = file("S01.DAT");
        const int8_t* codes = reinterpret_cast<const int8_t*>(&s01[MONSTER_SIZE_CODES]);
        for (int i = 0; i < 48; i++) {
            if (n > 0) {
                ASSERT_EQ(get_s16(&r.monsters[i][58]), -1) << n << " monster " << i;
            }
            if (get_s16(&r.monsters[i][58]) == -1) continue;
            // A placed monster: of a kind the level block holds, in the chain of an open cell,
            // after the cell's items and devices, at a place that fits its size.
            const uint8_t* m = r.monsters[i];
            const int def = get_u16(m);
            ASSERT_TRUE(def < 4 && (codes[def] == MONSTER_LARGE || codes[def] == MONSTER_SMALL)) << "monster " << i;
            ASSERT_TRUE(m[54] < 40 && m[55] < 5 && m[56] < 40) << "monster " << i;
            EXPECT_EQ(r.cells[LevelRecord::cell_index(m[54], m[55] + 1, m[56])], 0) << "monster " << i;
            if (codes[def] == MONSTER_LARGE) {
                EXPECT_EQ(m[57], 1) << "monster " << i;
            } else {
                EXPECT_TRUE(m[57] >= 2 && m[57] <= 6) << "monster " << i;
            }
            std::vector<int> ids = chain_ids(r, u, m[54], m[55] + 1, m[56]);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x2000 + i), 1) << "monster " << i;
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), [](int a, int b) { return a >> 12 < b >> 12; }))
                << "monster " << i << ": items, devices, monsters";
        }
        for (int i = 0; i < 200; i++) {
            if (n > 0) ASSERT_EQ(r.events[i][0], 255) << n << " event " << i;
            if (r.events[i][0] == 255) continue;
            EXPECT_TRUE(r.events[i][0] >= 1 && r.events[i][0] <= 25) << "event " << i;
            const int next = r.events[i][1];
            if (next < 200) EXPECT_NE(r.events[next][0], 255) << "event " << i << " chains to a free event";
            if (r.events[i][0] == 11) {
                const int slot = r.events[i][21];
                EXPECT_TRUE(slot < 4 && codes[slot] >= 0) << "event " << i << " creates a monster of an empty slot";
            }
        }
        for (int i = 0; i < 256; i++) ASSERT_EQ(r.countdown[i], 255) << n << " queue " << i;
        if (n > 0)
            for (int i = 0; i < MAP_HEADS; i++) ASSERT_TRUE(r.heads[i] == 0 || r.heads[i] == 0xFFFF) << n;
        for (int e = n == 0 ? 1 : 0; e < 10; e++) EXPECT_EQ(r.text_walls[3 * e], 0) << n << " text wall " << e;
        // The first level has its song, the others are silent until the user gives them one.
        EXPECT_EQ(r.song_name(), n == 0 ? "TOWN.MML" : "") << n;
        for (int i = 0; i < MAP_VISITED; i++) ASSERT_EQ(r.visited[i], 0) << n;
        for (int i = 0; i < MAP_CELLS; i++) ASSERT_TRUE(valid_cell(r.cells[i])) << n << " cell " << i;
    }
}

TEST_F(StarterKit, LevelsShareTheirBoundaryLayers) {
    std::vector<LevelRecord> lv = levels();
    for (int n = 0; n + 1 < LEVEL_COUNT; n++)
        EXPECT_EQ(std::memcmp(lv[n].cells + 6 * MAP_LAYER_SIZE, lv[n + 1].cells, MAP_LAYER_SIZE), 0) << n;
    // The grid's outer ring is rock on every layer, so nothing walks off the map's edge.
    for (int n = 0; n < LEVEL_COUNT; n++)
        for (int y = 0; y < MAP_LAYERS; y++)
            for (int i = 0; i < 40; i++) {
                ASSERT_EQ(lv[n].cell(i, y, 0), 1) << n << "," << y << "," << i;
                ASSERT_EQ(lv[n].cell(i, y, 39), 1) << n << "," << y << "," << i;
                ASSERT_EQ(lv[n].cell(0, y, i), 1) << n << "," << y << "," << i;
                ASSERT_EQ(lv[n].cell(39, y, i), 1) << n << "," << y << "," << i;
            }
    for (int i = 0; i < MAP_LAYER_SIZE; i++) {
        ASSERT_EQ(lv[0].cells[i], 1) << "the top of the dungeon is open at " << i;
        ASSERT_EQ(lv[LEVEL_COUNT - 1].cells[6 * MAP_LAYER_SIZE + i], 1) << "the bottom is open at " << i;
    }
}

TEST_F(StarterKit, FirstLevelIsBuiltAndWalkable) {
    std::vector<LevelRecord> lv = levels();
    LevelRecord& r = lv[0];
    UserFile u;
    std::vector<uint8_t> user = file("USER.ORG");
    std::string error;
    ASSERT_TRUE(u.decode(user.data(), user.size(), error)) << error;
    const ETC_DATA& e = u.etc;
    ASSERT_EQ(e.fl, 1);
    ASSERT_TRUE(e.x >= 0 && e.x < 40 && e.z >= 0 && e.z < 40 && e.y >= 1 && e.y <= 5);
    EXPECT_EQ(r.cell(e.x, e.y, e.z), 0) << "the party stands in a wall";
    EXPECT_EQ(r.cell(e.x, e.y + 1, e.z), 1) << "the party would fall";
    EXPECT_TRUE(e.v >= 0 && e.v <= 3);

    // Everything open is reachable from the party: across each layer through doors and
    // liquids, between layers where a ladder stands.
    auto at = [&](int x, int y, int z) { return x < 0 || x >= 40 || z < 0 || z >= 40 || y < 0 || y > 6 ? 1 : int(r.cell(x, y, z)); };
    auto ladder = [](int v) { return v / 16 == 3; };
    std::set<std::array<int, 3>> seen{{e.x, e.y, e.z}};
    std::queue<std::array<int, 3>> todo;
    todo.push({e.x, e.y, e.z});
    while (!todo.empty()) {
        auto [x, y, z] = todo.front();
        todo.pop();
        const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
        for (auto& s : step) {
            int nx = x + s[0], ny = y + s[1], nz = z + s[2], v = at(nx, ny, nz);
            if (solid(v) || (v >= 32 && v <= 42)) continue;
            if (s[1] != 0 && !ladder(at(x, y, z)) && !ladder(v)) continue;
            if (seen.insert({nx, ny, nz}).second) todo.push({nx, ny, nz});
        }
    }
    int open = 0, doors = 0, water = 0, ladders = 0, layers_reached = 0;
    std::set<int> layers;
    for (int y = 0; y < 7; y++)
        for (int z = 0; z < 40; z++)
            for (int x = 0; x < 40; x++) {
                int v = r.cell(x, y, z);
                if (solid(v)) continue;
                open++;
                EXPECT_TRUE(seen.count({x, y, z})) << "cut off: " << x << "," << y << "," << z;
                layers.insert(y);
                if (v / 16 == 4 || v / 16 >= 6) {
                    doors++;
                    // A proper frame: walls on two opposite sides, open cells on the other two.
                    bool ns = solid(at(x, y, z - 1)) && solid(at(x, y, z + 1)) &&
                              !solid(at(x - 1, y, z)) && !solid(at(x + 1, y, z));
                    bool ew = solid(at(x - 1, y, z)) && solid(at(x + 1, y, z)) &&
                              !solid(at(x, y, z - 1)) && !solid(at(x, y, z + 1));
                    EXPECT_TRUE(ns || ew) << "door without a frame at " << x << "," << y << "," << z;
                    EXPECT_EQ(at(x, y + 1, z), 1) << "door over a hole";
                }
                if (v % 16 == 2 && v < 48) water++;
                if (ladder(v)) ladders++;
                // Nothing open hangs over a hole except what a ladder holds.
                if (!ladder(v) && y < 6) {
                    EXPECT_NE(at(x, y + 1, z), 0) << "hangs over a hole: " << x << "," << y << "," << z;
                }
            }
    layers_reached = int(layers.size());
    EXPECT_GT(open, 100);
    EXPECT_GE(doors, 1);
    EXPECT_GE(water, 1);
    EXPECT_GE(ladders, 2);
    EXPECT_GE(layers_reached, 2);

    // Every text wall of the table stands on a wall whose face bit is set and faces an open cell.
    int walls = 0;
    const int bit_of_side[4] = {1, 8, 2, 4}, dx[4] = {0, 1, 0, -1}, dz[4] = {-1, 0, 1, 0};
    for (int t = 0; t < 10; t++) {
        const uint8_t* h = r.text_walls + 3 * t;
        if (h[0] == 0) continue;
        walls++;
        int side = h[0] >> 6, layer = h[0] & 63, x = h[1], z = h[2];
        ASSERT_TRUE(layer >= 1 && layer <= 5 && x < 40 && z < 40);
        int v = r.cell(x, layer, z);
        ASSERT_TRUE(v >= 17 && v <= 31) << "text wall on cell value " << v;
        EXPECT_TRUE((v - 16) & bit_of_side[side]);
        EXPECT_FALSE(solid(at(x + dx[side], layer, z + dz[side])));
        // The body is stored inverted: its text holds printable bytes after inverting back.
        for (int i = 12; i < 60; i++) {
            uint8_t c = uint8_t(~r.text_walls[30 + 60 * t + i]);
            EXPECT_TRUE(c >= 0x20) << "text wall " << t << " byte " << i;
        }
    }
    EXPECT_GE(walls, 1);
}

TEST_F(StarterKit, UserFilesHoldTheParty) {
    std::vector<uint8_t> master = file("USER.ORG"), work = file("USER.$$$");
    UserFile u, w;
    std::string error;
    ASSERT_TRUE(u.decode(master.data(), master.size(), error)) << error;
    ASSERT_TRUE(w.decode(work.data(), work.size(), error)) << error;
    EXPECT_EQ(std::memcmp(master.data(), work.data(), UserFile::TAIL), 0);
    for (int i = 0; i < LEVEL_COUNT; i++) EXPECT_EQ(w.changed[i], 0);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(u.etc.st[k], k);
        Charctor c;
        read_charctor(u.party[k], c);
        EXPECT_NE(c.name[0], 0) << k;
        EXPECT_GT(c.prm[PRM_MHP].nw, 0) << k;
        EXPECT_EQ(c.hp, c.prm[PRM_MHP].nw) << k;
        EXPECT_EQ(c.mp, c.prm[PRM_MMP].nw) << k;
        EXPECT_EQ(c.wtold, c.prm[PRM_WT].nw) << k;
        EXPECT_GT(get_s16(u.party[k] + 2426), 0) << "body weight of " << k;
        EXPECT_EQ(c.allw, 0) << k;
        int face_bits = 0;
        for (uint8_t b : c.face) face_bits += __builtin_popcount(b);
        EXPECT_GT(face_bits, 500) << "portrait of " << k;
    }
    EXPECT_EQ(u.etc.ld, 0);
    EXPECT_EQ(u.etc.amode_sub, 0);
    // The song playing is the first level's, where the party stands.
    EXPECT_EQ(std::string(u.etc.bgmstr, strnlen(u.etc.bgmstr, 13)), levels()[0].song_name());
    EXPECT_TRUE(fs::is_regular_file(*dir_ / "BGM" / u.etc.bgmstr)) << u.etc.bgmstr;
    // The only items are the first level's, each in the chain of its cell there, of a
    // definition the catalogue names; nothing is in a container.
    std::vector<LevelRecord> lv = levels();
    std::vector<uint8_t> common = file("COMMON.DAT");
    int placed = 0;
    for (int i = 0; i < 1024; i++) {
        const uint8_t* it = u.items[i];
        if (get_u16(it) == 0) {
            ASSERT_EQ(get_s16(it + 19), -1) << "item " << i;
            continue;
        }
        placed++;
        const int d = get_u16(it);
        ASSERT_TRUE(i > 0 && d >= 1 && d < 200) << "item " << i;
        EXPECT_NE(common[ITEM_RECORDS.offset + d * ITEM_RECORD_SIZE], 0) << "item " << i << " has no name";
        EXPECT_EQ(get_u16(it + 9), get_u16(&common[ITEM_RECORDS.offset + d * ITEM_RECORD_SIZE + 81])) << i;
        ASSERT_EQ(it[13], 1);
        ASSERT_TRUE(it[14] < 40 && it[15] < 5 && it[16] < 40 && it[17] >= 7 && it[17] <= 10) << "item " << i;
        EXPECT_EQ(it[21], 0) << "item " << i << " is not at rest";
        std::vector<int> ids = chain_ids(lv[0], u, it[14], it[15] + 1, it[16]);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), i), 1) << "item " << i;
        EXPECT_TRUE(solid(lv[0].cell(it[14], it[15] + 2, it[16]))) << "item " << i << " would fall";
    }
    EXPECT_GT(placed, 0);
    for (uint16_t c : u.chests) ASSERT_EQ(c, 0);
}

TEST_F(StarterKit, CommonDataRegions) {
    std::vector<uint8_t> f = file("COMMON.DAT");
    ASSERT_GT(f.size(), PATCH_AREA);
    // The item slots are empty but for the starter catalogue's definitions, which have a name,
    // all three pictures and a hand icon; every item instance names one of them.
    std::set<int> used;
    for (int s = starter::ITEM_KEY; s < starter::KIT_ITEMS_END; s++) used.insert(s);
    UserFile u;
    {
        std::vector<uint8_t> user = file("USER.ORG");
        std::string error;
        ASSERT_TRUE(u.decode(user.data(), user.size(), error)) << error;
        for (auto& it : u.items)
            if (get_u16(it)) EXPECT_EQ(used.count(get_u16(it)), 1u) << get_u16(it);
    }
    for (int s = 0; s < ITEM_SLOTS; s++) {
        CutSprite chain[3];
        std::string error;
        ASSERT_TRUE(read_sprite_chain(&f[ITEM_GRAPHICS.offset + s * ITEM_GRAPHIC_SIZE], ITEM_GRAPHIC_SIZE,
                                      ITEM_CHAIN, chain, error))
            << s << ": " << error;
        const bool in_use = used.count(s) > 0;
        for (auto& c : chain) EXPECT_EQ(c.empty(), !in_use) << s;
        EXPECT_EQ(f[ITEM_RECORDS.offset + s * ITEM_RECORD_SIZE] != 0, in_use) << "item " << s;
    }
    // One empty vessel, the three pencils by their kinds.
    auto kind = [&](int s) { return f[item_record_offset(s) + 66]; };
    int vessels = 0;
    for (int s = 1; s < ITEM_SLOTS; s++) vessels += kind(s) == 2;
    EXPECT_EQ(vessels, 1);
    EXPECT_EQ(kind(starter::ITEM_VESSEL), 2);
    EXPECT_EQ(kind(starter::ITEM_SCROLL), 1);
    EXPECT_EQ(kind(starter::ITEM_PENCIL), 8);
    EXPECT_EQ(kind(starter::ITEM_RED_PENCIL), 9);
    EXPECT_EQ(kind(starter::ITEM_BLUE_PENCIL), 10);
    // The weapon and the shield are worn on the arm, the chest holds items.
    ItemRecord sword, shield, chest;
    read_item_record(&f[item_record_offset(starter::ITEM_SWORD)], sword);
    read_item_record(&f[item_record_offset(starter::ITEM_SHIELD)], shield);
    read_item_record(&f[item_record_offset(starter::ITEM_CHEST)], chest);
    EXPECT_EQ(sword.equip, WEAR_ARM);
    EXPECT_GT(sword.sharpness, 0);
    EXPECT_GT(sword.bonus[PRM_ST], 0);
    EXPECT_EQ(shield.equip, WEAR_ARM);
    EXPECT_GT(shield.bonus[PRM_RHP], 0);
    EXPECT_GT(chest.capacity, 0);
    EXPECT_EQ(chest.equip, 0);
    for (int r = 0; r < ITEM_SLOTS; r++) ASSERT_EQ(f[ITEM_SLOT_MAP.offset + r], r);
    for (int r = 0; r < MAGIC_SLOTS; r++) ASSERT_EQ(f[MAGIC_SLOT_MAP.offset + r], r);

    // The spells: the first few named, with two lines, a symbol and the potion item; the rest
    // empty. The scroll and the potion in the level name two of them.
    for (int n = 0; n < MAGIC_SLOTS; n++) {
        MagicRecord m;
        read_magic_record(&f[magic_record_offset(n)], m);
        const bool filled = n < starter::KIT_SPELLS;
        EXPECT_EQ(m.name[0] != 0, filled) << n;
        if (!filled) continue;
        EXPECT_LE(std::strlen(m.name), 12u) << n;
        EXPECT_LE(std::strlen(m.line1), 40u) << n;
        EXPECT_LE(std::strlen(m.line2), 40u) << n;
        EXPECT_LT(m.symbol_colour, 16) << n;
        EXPECT_NE(std::count(std::begin(m.symbol), std::end(m.symbol), 0), 36) << n;
        EXPECT_EQ(m.potion_item, starter::ITEM_POTION) << n;
    }
    int scrolls = 0, potions = 0;
    for (auto& it : u.items) {
        if (get_u16(it) == starter::ITEM_SCROLL) {
            ++scrolls;
            EXPECT_EQ(it[28], starter::SCROLL_SPELL);
            EXPECT_EQ(it[29], 0);
        }
        if (get_u16(it) == starter::ITEM_POTION) {
            ++potions;
            EXPECT_EQ(it[28], starter::POTION_SPELL);
            EXPECT_EQ(it[29], 1);
        }
    }
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(potions, 1);
    for (int r = 0; r < CHARACTER_SLOTS; r++) ASSERT_EQ(f[CHARACTER_ORDER.offset + r], r);

    // The party are the first candidates; the candidates that follow are complete or empty.
    std::vector<uint8_t> user = file("USER.ORG");
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(std::memcmp(&f[CHARACTERS.offset + k * 3072], &user[k * 3072], 3072), 0) << k;
    // Twenty, as a real game's selection screen has them: each with a portrait of its own, names,
    // likes, dislikes and a profile, every text whole inside its field (no two-byte code cut).
    auto whole = [](const char* text, size_t size) {
        const size_t n = strnlen(text, size);
        if (n == 0 || n == size) return false;
        for (size_t i = 0; i < n; i += uint8_t(text[i]) >= 0x80 ? 2 : 1)
            if (uint8_t(text[i]) >= 0x80 && i + 1 >= n) return false;
        return true;
    };
    int candidates = 0;
    std::set<std::vector<uint8_t>> faces;
    for (int k = 0; k < CHARACTER_SLOTS; k++) {
        Charctor c;
        read_charctor(&f[CHARACTERS.offset + k * 3072], c);
        if (c.name[0]) {
            candidates++;
            EXPECT_GT(c.prm[PRM_WT].nw, 0) << k;
        }
        for (auto [text, size] : {std::pair<const char*, size_t>{c.name, sizeof c.name}, {c.fname, sizeof c.fname},
                                  {c.ename, sizeof c.ename}, {c.efname, sizeof c.efname}, {c.obj1, sizeof c.obj1},
                                  {c.obj2, sizeof c.obj2}, {c.prof, Charctor::PROF_LINE}})
            EXPECT_TRUE(whole(text, size)) << "candidate " << k << ": " << text;
        EXPECT_GT(c.prm[PRM_MHP].nw, 0) << k;
        faces.insert(std::vector<uint8_t>(c.face, c.face + sizeof c.face));
    }
    EXPECT_EQ(candidates, CHARACTER_SLOTS);
    EXPECT_EQ(faces.size(), size_t(CHARACTER_SLOTS));

    // What the system-picture installer would make of DAT/SYSGRP.* is what the file holds.
    SystemPlanes planes;
    const char* ext[4] = {"B1", "R1", "G1", "E1"};
    for (int p = 0; p < 4; p++) planes.plane[p] = file(std::string("DAT/SYSGRP.") + ext[p]);
    for (const RegionWrite& w : system_picture_writes(planes))
        EXPECT_EQ(std::memcmp(&f[w.offset], w.bytes.data(), w.bytes.size()), 0) << w.offset;
    // Line-doubled: odd rows repeat the even ones.
    for (int p = 0; p < 4; p++)
        for (int y = 0; y < 400; y += 2)
            ASSERT_EQ(std::memcmp(&planes.plane[p][y * 80], &planes.plane[p][(y + 1) * 80], 80), 0);

    // The command panel's frame stands a pixel off the area zke fills white for its buttons,
    // so that their outer letters do not run into it: white between them and the black line.
    auto colour = [&](int x, int row) {
        int c = 0;
        for (int p = 0; p < 4; p++) c |= (planes.plane[p][row * 80 + x / 8] >> (7 - x % 8) & 1) << p;
        return c;
    };
    for (int row = 32; row < 176; row++)
        for (const auto& [inside, frame] : {std::pair{431, 430}, std::pair{624, 625}}) {
            ASSERT_EQ(colour(inside, row), 15) << inside << ", " << row;
            ASSERT_EQ(colour(frame, row), 0) << frame << ", " << row;
        }

    // The mouse cursor, the hand icons the world names and the compass pictures are drawn.
    auto drawn = [&](uint32_t at, uint32_t n) {
        for (uint32_t i = 0; i < n; i++)
            if (f[at + i]) return true;
        return false;
    };
    EXPECT_TRUE(drawn(CURSOR_PICTURE.offset, CURSOR_PICTURE.size));
    for (int c : {0, 200, 202, 203})
        EXPECT_TRUE(drawn(HAND_GRAPHICS.offset + c * HAND_GRAPHIC_SIZE, HAND_GRAPHIC_SIZE)) << c;
    for (int c = 1; c < 200; c++)
        ASSERT_EQ(drawn(HAND_GRAPHICS.offset + c * HAND_GRAPHIC_SIZE, HAND_GRAPHIC_SIZE), used.count(c) > 0) << c;
    for (int facing = 0; facing < 4; facing++)
        EXPECT_TRUE(drawn(COMPASS_PICTURES.offset + facing * 1024, 1024)) << facing;
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++)
            EXPECT_NE(std::memcmp(&f[COMPASS_PICTURES.offset + i * 1024], &f[COMPASS_PICTURES.offset + j * 1024], 1024), 0);
    EXPECT_FALSE(drawn(COMMON_UNUSED.offset, COMMON_UNUSED.size));
    EXPECT_TRUE(drawn(LADDER_IMAGES.offset, LADDER_IMAGES.size));
}

TEST_F(StarterKit, LevelGraphicsBlocks) {
    for (const char* name : {"S01.DAT", "S02.DAT"}) {
        std::vector<uint8_t> f = file(name);
        ASSERT_EQ(f.size(), LEVEL_GRAPHICS_FILE_SIZE);
        for (int b = 0; b < LEVELS_PER_FILE; b++) {
            const uint8_t* block = &f[b * LEVEL_BLOCK_SIZE];
            std::string error;
            EXPECT_TRUE(check_level_block(block, error)) << name << " block " << b << ": " << error;
            // The first level has a large and a small monster kind with their three patterns,
            // the others none.
            const int8_t first[4] = {MONSTER_LARGE, MONSTER_SMALL, MONSTER_EMPTY, MONSTER_EMPTY};
            for (int s = 0; s < 4; s++) {
                EXPECT_EQ(int8_t(block[MONSTER_SIZE_CODES + s]), std::string(name) == "S01.DAT" && b == 0 ? first[s] : int8_t(MONSTER_EMPTY));
                const uint8_t* rec = block + monster_record_offset(s);
                EXPECT_EQ(rec[MR_NAME] != 0, int8_t(block[MONSTER_SIZE_CODES + s]) >= 0) << name << " block " << b << " slot " << s;
            }
            const int8_t* codes = reinterpret_cast<const int8_t*>(block + MONSTER_SIZE_CODES);
            for (int s = 0; s < 2 && b == 0 && std::string(name) == "S01.DAT"; s++)
                for (int p = 0; p < 3; p++) {
                    CutSprite chain[3];
                    ASSERT_TRUE(read_sprite_chain(block + monster_pictures_offset(codes, s) + p * monster_pattern_bytes(codes[s]),
                                                  monster_pattern_bytes(codes[s]), s == 0 ? DOOR_CHAIN : SMALL_MONSTER_CHAIN,
                                                  chain, error));
                    for (auto& c : chain) EXPECT_FALSE(c.empty()) << "monster slot " << s << " pattern " << p;
                }
            for (int d = 0; d < 2; d++)
                for (int t = 0; t < 2; t++) {
                    CutSprite chain[3];
                    ASSERT_TRUE(read_sprite_chain(block + door_chain_offset(d, t), DOOR_CHAIN_SIZE,
                                                  DOOR_CHAIN, chain, error));
                    for (auto& c : chain) EXPECT_FALSE(c.empty()) << name << " door " << d << "," << t;
                }
            // Each switch's two states differ, and the picture keeps a transparent edge.
            for (int k = 0; k < 8; k++) {
                const uint8_t* off = block + switch_picture_offset(k, 0);
                const uint8_t* on = block + switch_picture_offset(k, 1);
                EXPECT_NE(std::memcmp(off, on, SWITCH_PICTURE_SIZE), 0) << "switch " << k;
                for (int p = 0; p < 4; p++)
                    for (int row : {0, 31}) EXPECT_EQ(get_u32(off + p * 256 + row * 8), 0u) << "switch " << k;
            }
        }
    }
}
