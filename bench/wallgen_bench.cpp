// WALLGEN's conversion time. The wall conversion (15 front, 96 side and 80 ceiling and floor
// patches from the three pictures) and the ladder conversion as the library runs them, and as
// the user waits for them: WALLGEN run headless on a copy of the starter kit converting the walls
// (its progress drawn in the text window), beside the same run that only starts and ends. The
// difference of the last two is the conversion as the program does it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editors/walls/walls.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

void BM_PatchArea(benchmark::State& state) {
    const walls::ScpPicture yz = walls::starter_wall_picture(), x1 = walls::starter_ceiling_picture(),
                            x2 = walls::starter_floor_picture();
    for (auto _ : state) benchmark::DoNotOptimize(walls::build_patch_area(yz, x1, x2).bytes());
}
BENCHMARK(BM_PatchArea)->Unit(benchmark::kMillisecond);

void BM_LadderImages(benchmark::State& state) {
    const walls::ScpPicture ladder = walls::starter_ladder_picture();
    for (auto _ : state) benchmark::DoNotOptimize(walls::build_ladder_images(ladder));
}
BENCHMARK(BM_LadderImages)->Unit(benchmark::kMillisecond);

// A copy of the starter kit with WALLGEN in it, made once.
struct Kit {
    fs::path root, kit;
    bool ok = false;
    Kit() {
        std::string t = "/tmp/wbXXXXXX";
        if (!mkdtemp(t.data())) return;
        root = t;
        kit = root / "KIT";
        ok = testsupport::copy_starter_kit(kit) && !testsupport::place_program(kit, "wallgen").empty();
        std::ofstream(root / "CONVERT.TXT") << "key 5\nkey Y\nkey Enter\nkey Esc\n";
        std::ofstream(root / "IDLE.TXT") << "key Esc\n";
    }
    ~Kit() {
        if (!root.empty()) fs::remove_all(root);
    }
    int run(const char* script) const {
        return testsupport::run_shell("cd '" + kit.string() + "' && " + testsupport::headless_env({"ZORVIKDIR"}) +
                                      " KIT_DRIVE_C='" + root.string() + "' KIT_SCRIPT='" + (root / script).string() +
                                      "' ./WALLGEN.EXE >/dev/null 2>&1")
            .code;
    }
};

const Kit& kit() {
    static Kit k;
    return k;
}

void wallgen_run(benchmark::State& state, const char* script) {
    if (!kit().ok) {
        state.SkipWithError("the starter kit or wallgen is not built");
        return;
    }
    for (auto _ : state)
        if (kit().run(script) != 0) {
            state.SkipWithError("wallgen did not end with exit code 0");
            return;
        }
}

void BM_WallgenConvertsTheWalls(benchmark::State& state) { wallgen_run(state, "CONVERT.TXT"); }
BENCHMARK(BM_WallgenConvertsTheWalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_WallgenStartsAndEnds(benchmark::State& state) { wallgen_run(state, "IDLE.TXT"); }
BENCHMARK(BM_WallgenStartsAndEnds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
