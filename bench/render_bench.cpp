// The 3D view: WriteWall + put for every position and facing of level 1 of the starter kit
// (KIT_DIR, default the build's kit), one core. Frames per second are the items per second.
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
#include "tests/support/files.h"

namespace {

uint8_t cells[MAP_CELLS];
uint8_t bank1[0x10000], bank2[0x10000];
bool from_kit = false;

using testsupport::slurp;

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* env = std::getenv("KIT_DIR");
    std::string kit = env ? env : std::string(KIT_BUILD_DIR) + "/kit";
    std::vector<uint8_t> lmap = slurp(kit + "/LMAP.ORG");
    std::vector<uint8_t> common = slurp(kit + "/COMMON.DAT");
    size_t dir = formats::PATCH_DIRECTORY.offset;
    if (lmap.size() >= LevelRecord::SIZE && common.size() >= dir + 16 &&
        common.size() >= dir + u32(common, dir + 12)) {
        std::memcpy(cells, lmap.data() + LevelRecord::CELLS, MAP_CELLS);
        uint32_t d0 = u32(common, dir), d1 = u32(common, dir + 4), d2 = u32(common, dir + 8),
                 d3 = u32(common, dir + 12);
        std::memcpy(bank1 + FRONT_BLOCK_AT, common.data() + dir + d0, d1 - d0);
        std::memcpy(bank2 + SIDE_BLOCK_AT, common.data() + dir + d1, d2 - d1);
        std::memcpy(bank1 + PLANE_BLOCK_AT, common.data() + dir + d2, d3 - d2);
        std::memcpy(bank2 + LADDER_IMAGES_AT, common.data() + formats::LADDER_IMAGES.offset,
                    formats::LADDER_IMAGES.size);
        render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
        from_kit = build_front_table(d1 - d0) && build_side_table(d2 - d1) &&
                   build_plane_table(d3 - d2);
    }
    if (!from_kit) {
        std::fprintf(stderr, "render_bench: no starter kit in %s; a generated level instead\n",
                     kit.c_str());
        std::memset(cells, 1, sizeof cells);
        for (int l = 1; l <= 5; ++l)
            for (int z = 1; z < 39; ++z)
                for (int x = 1; x < 39; ++x)
                    if ((x % 4) != 0 || (z % 4) != 0) cells[LevelRecord::cell_index(x, l, z)] = 0;
        walls::PatchArea a = walls::build_patch_area(walls::starter_wall_picture(),
                                                     walls::starter_ceiling_picture(),
                                                     walls::starter_floor_picture());
        std::vector<uint8_t> ladder = walls::build_ladder_images(walls::starter_ladder_picture());
        std::memcpy(bank1 + FRONT_BLOCK_AT, a.front.data(), a.front.size());
        std::memcpy(bank2 + SIDE_BLOCK_AT, a.side.data(), a.side.size());
        std::memcpy(bank1 + PLANE_BLOCK_AT, a.plane.data(), a.plane.size());
        std::memcpy(bank2 + LADDER_IMAGES_AT, ladder.data(), ladder.size());
        render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
        build_front_table(unsigned(a.front.size()));
        build_side_table(unsigned(a.side.size()));
        build_plane_table(unsigned(a.plane.size()));
    }
    level_map.cells = cells;
    CHANGEMODE();
}

// open_only: only the positions the party can stand on (not inside walls).
void frames(benchmark::State& state, bool with_put, bool open_only) {
    setup();
    std::vector<int> positions;
    for (int l = 1; l <= 5; ++l)
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) {
                int c = map_get_cell(x, l, z);
                if (open_only && (c == 1 || (c >= 16 && c <= 31))) continue;
                positions.push_back(LevelRecord::cell_index(x, l, z));
            }
    int64_t n = 0;
    for (auto _ : state) {
        for (int at : positions)
            for (int v = 0; v < 4; ++v) {
                vtl_vram.WriteWall(at % MAP_X, at / MAP_LAYER_SIZE, at / MAP_X % MAP_Z, v);
                if (with_put) vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
                ++n;
            }
    }
    state.SetItemsProcessed(n);
    state.counters["positions"] = double(positions.size());
    state.SetLabel(from_kit ? "starter kit level 1" : "generated level");
}

void BM_WriteWallPut_AllPositions(benchmark::State& s) { frames(s, true, false); }
void BM_WriteWallPut_OpenPositions(benchmark::State& s) { frames(s, true, true); }
void BM_WriteWall_OpenPositions(benchmark::State& s) { frames(s, false, true); }

}  // namespace

BENCHMARK(BM_WriteWallPut_AllPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWallPut_OpenPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWall_OpenPositions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
