// The dungeon editor's two bulk jobs, each beside a plain copy of the same bytes in the same run:
// drawing the 2D map of a full layer (1600 cells of level 1 of the starter kit, KIT_DIR or the
// build's kit) beside writing the map's 240 x 120 logical pixels into video memory as spans;
// and a full save (the running level into the work file, all 14 levels into LMAP.ORG, the party
// file and ZK.ENV, each written through a temporary file and renamed in) beside writing the same
// files' bytes with plain DOS creates and writes. Items per second are layers and saves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/editor/map_mode.h"
#include "dungeon/world/files.h"
#include "dungeon/world/map.h"
#include "dungeon/world/records.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"

namespace fs = std::filesystem;

namespace {

std::string kit_dir() {
    const char* env = std::getenv("KIT_DIR");
    return env ? env : std::string(KIT_BUILD_DIR) + "/kit";
}

// The running level as the dungeon program holds it: bank 0's regions in plain buffers, filled
// from level 1 of the kit's LMAP.ORG.
struct Level {
    std::vector<uint8_t> frame = std::vector<uint8_t>(0x10000, 0);
    std::vector<uint8_t> party = std::vector<uint8_t>(4 * 3072, 0);
    std::vector<uint8_t> items = std::vector<uint8_t>(32768, 0);
    std::vector<uint8_t> shared = std::vector<uint8_t>(SHARED_BUFFER, 0);
    bool from_kit = false;
    Level() {
        set_bank0_regions(frame.data());
        chain_items = item_instances = items.data();
        party_buffer = party.data();
        shared_buffer = shared.data();
        const std::vector<uint8_t> lmap = testsupport::slurp(kit_dir() + "/LMAP.ORG");
        if (lmap.size() == LMAP_FILE_SIZE) {
            LevelRecord r;
            r.decode(lmap.data());
            std::memcpy(bank0.cells, r.cells, MAP_CELLS);
            std::memcpy(bank0.devices, r.devices, sizeof r.devices);
            from_kit = true;
        } else {
            std::memset(bank0.cells, 1, MAP_CELLS);
        }
        etc_data = ETC_DATA{};
        etc_data.ymode = 1;
        etc_data.fl = 1;
        etc_data.x = 6, etc_data.y = 1, etc_data.z = 3;
    }
};

Level& level() {
    static Level l;
    return l;
}

void graphics() {
    static bool set = [] {
        CHANGEMODE();
        GRPMODE(0);
        return true;
    }();
    (void)set;
}

void BM_MapLayer(benchmark::State& state) {
    Level& l = level();
    graphics();
    for (auto _ : state)
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) draw_map_cell(x, 1, z);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(l.from_kit ? "starter kit level 1" : "generated level");
}

void BM_MapLayerPlainCopy(benchmark::State& state) {
    graphics();
    // The map's box: x 24..263, logical rows 24..143 (two physical rows each), four planes.
    std::vector<uint8_t> row(30, 0x5A);
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            pc::outport(0x3C4, uint16_t((1 << p) << 8 | 2));
            for (int y = 48; y < 288; ++y) vram::write_span(uint16_t(y * 80 + 3), row.data(), unsigned(row.size()));
        }
        pc::outport(0x3C4, 0x0F02);
    }
    state.SetItemsProcessed(state.iterations());
}

// A scratch copy of the kit, the DOS current directory in it.
struct SaveKit {
    fs::path root, kit;
    bool ok = false;
    SaveKit() {
        root = testsupport::make_temp_dir("eb");
        kit = root / "KIT";
        if (root.empty() || !testsupport::copy_starter_kit(kit)) return;
        fs::copy_file(kit / "LMAP.ORG", kit / "LMAP.$$$");
        bool dos_ok = false;
        const std::string dos = pc::host_to_dos(kit.string(), &dos_ok);
        ok = dos_ok && pc::dos_chdir(dos.c_str()) == 0;
        if (ok && dos.size() > 1 && dos[1] == ':') pc::dos_setdisk(dos[0] - 'A');
    }
    ~SaveKit() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

void BM_SaveAll14Levels(benchmark::State& state) {
    level();
    SaveKit k;
    if (!k.ok) {
        state.SkipWithError("no starter kit");
        return;
    }
    for (auto& c : system_state.changed) c = 1;
    for (auto _ : state) save_all_data(system_state);
    state.SetItemsProcessed(state.iterations());
}

void BM_SaveAll14LevelsPlainCopy(benchmark::State& state) {
    SaveKit k;
    if (!k.ok) {
        state.SkipWithError("no starter kit");
        return;
    }
    // The bytes the save moves: the work file, the master, the party file and the settings.
    struct File {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<File> files = {{"LMAP.$$$", {}}, {"LMAP.ORG", {}}, {"USER.ORG", {}}, {"ZK.ENV", {}}};
    for (File& f : files) f.bytes = testsupport::slurp(k.kit / f.name);
    for (auto _ : state)
        for (const File& f : files) {
            const int h = pc::dos_creat(f.name);
            for (size_t at = 0; at < f.bytes.size(); at += 32768)
                pc::dos_write(h, f.bytes.data() + at, unsigned(std::min<size_t>(32768, f.bytes.size() - at)));
            pc::dos_close(h);
        }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_MapLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapLayerPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAll14Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAll14LevelsPlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
