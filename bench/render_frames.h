// The 3D view's frames, for the benchmarks: WriteWall (and put) for every position and facing of
// level 1 of the starter kit (KIT_DIR, default the build's kit), one core. The wall patches lie
// in plain arrays, or in expanded memory with the bank switches the dungeon program makes.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/world/map.h"
#include "dungeon/world/records.h"
#include "dungeon/world/render.h"
#include "editors/walls/walls.h"
#include "lib/grp.h"
#include "platform/ems.h"
#include "tests/support/files.h"

namespace render_frames {

enum class Banks { arrays, expanded_memory };

struct Blocks {
    std::vector<uint8_t> front, side, plane, ladder;
    bool from_kit = false;
};

inline uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

// The level's cells (the kit's first level, or a generated one) and the wall patch blocks.
inline const Blocks& blocks(uint8_t* cells) {
    static Blocks b = [cells] {
        Blocks out;
        const char* env = std::getenv("KIT_DIR");
        std::string kit = env ? env : std::string(KIT_BUILD_DIR) + "/kit";
        std::vector<uint8_t> lmap = testsupport::slurp(kit + "/LMAP.ORG");
        std::vector<uint8_t> common = testsupport::slurp(kit + "/COMMON.DAT");
        size_t dir = formats::PATCH_DIRECTORY.offset;
        if (lmap.size() >= LevelRecord::SIZE && common.size() >= dir + 16 &&
            common.size() >= dir + u32(common, dir + 12)) {
            std::memcpy(cells, lmap.data() + LevelRecord::CELLS, MAP_CELLS);
            const uint8_t* at = common.data() + dir;
            uint32_t d0 = u32(common, dir), d1 = u32(common, dir + 4), d2 = u32(common, dir + 8),
                     d3 = u32(common, dir + 12);
            out.front.assign(at + d0, at + d1);
            out.side.assign(at + d1, at + d2);
            out.plane.assign(at + d2, at + d3);
            const uint8_t* ladder = common.data() + formats::LADDER_IMAGES.offset;
            out.ladder.assign(ladder, ladder + formats::LADDER_IMAGES.size);
            out.from_kit = true;
            return out;
        }
        std::fprintf(stderr, "render bench: no starter kit in %s; a generated level instead\n",
                     kit.c_str());
        std::memset(cells, 1, MAP_CELLS);
        for (int l = 1; l <= 5; ++l)
            for (int z = 1; z < 39; ++z)
                for (int x = 1; x < 39; ++x)
                    if ((x % 4) != 0 || (z % 4) != 0) cells[LevelRecord::cell_index(x, l, z)] = 0;
        walls::PatchArea a = walls::build_patch_area(walls::starter_wall_picture(),
                                                     walls::starter_ceiling_picture(),
                                                     walls::starter_floor_picture());
        out.front = a.front;
        out.side = a.side;
        out.plane = a.plane;
        out.ladder = walls::build_ladder_images(walls::starter_ladder_picture());
        return out;
    }();
    return b;
}

// Expanded memory as the dungeon program sets it up: one handle of three banks of four pages.
inline uint16_t g_handle = 0;
inline void map_bank(int bank) {
    for (int p = 0; p < 4; ++p) pc::int67_map(g_handle, uint8_t(p), uint16_t(bank * 4 + p));
}
inline void map_world() { map_bank(0); }
inline void map_bank1() { map_bank(1); }
inline void map_bank2() { map_bank(2); }

// Loads the level and the patch tables into the chosen banks; returns whether from the kit.
inline bool setup(Banks kind) {
    static uint8_t cells[MAP_CELLS];
    static uint8_t bank1[0x10000], bank2[0x10000];
    const Blocks& b = blocks(cells);
    static bool mode_set = [] { return CHANGEMODE() == 0; }();
    (void)mode_set;
    uint8_t *b1 = bank1, *b2 = bank2;
    if (kind == Banks::expanded_memory) {
        if (!g_handle && pc::int67_allocate(12, &g_handle) != 0) return false;
        map_bank1();
        b1 = pc::ems_view(0);
        map_bank2();
        b2 = pc::ems_view(0);
        map_world();
        render_banks = RenderBanks{b1, b2, map_world, map_bank1, map_bank2};
    } else {
        render_banks = RenderBanks{b1, b2, nullptr, nullptr, nullptr};
    }
    std::memcpy(b1 + FRONT_BLOCK_AT, b.front.data(), b.front.size());
    std::memcpy(b2 + SIDE_BLOCK_AT, b.side.data(), b.side.size());
    std::memcpy(b1 + PLANE_BLOCK_AT, b.plane.data(), b.plane.size());
    std::memcpy(b2 + LADDER_IMAGES_AT, b.ladder.data(), b.ladder.size());
    build_front_table(unsigned(b.front.size()));
    build_side_table(unsigned(b.side.size()));
    build_plane_table(unsigned(b.plane.size()));
    level_map.cells = cells;
    return b.from_kit;
}

// The positions of the five layers (open_only: those the party can stand on), as cell indexes.
inline std::vector<int> positions(bool open_only) {
    std::vector<int> out;
    for (int l = 1; l <= 5; ++l)
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) {
                int c = map_get_cell(x, l, z);
                if (open_only && (c == 1 || (c >= 16 && c <= 31))) continue;
                out.push_back(LevelRecord::cell_index(x, l, z));
            }
    return out;
}

// One frame: the view of a position and facing, copied to the screen when with_put.
inline void frame(int at, int facing, bool with_put) {
    vtl_vram.WriteWall(at % MAP_X, at / MAP_LAYER_SIZE, at / MAP_X % MAP_Z, facing);
    if (with_put) vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}

}  // namespace render_frames
