// The 3D view: WriteWall + put for every position and facing of level 1 of the starter kit
// (KIT_DIR, default the build's kit), one core. Frames per second are the items per second.
// The ExpandedMemory run keeps the patches in expanded memory and switches banks around every
// face as the dungeon program does; it counts the mapping system calls a frame.
#include "bench/render_frames.h"

namespace {

using render_frames::Banks;

// open_only: only the positions the party can stand on (not inside walls).
void frames(benchmark::State& state, bool with_put, bool open_only, Banks banks) {
    const bool from_kit = render_frames::setup(banks);
    const std::vector<int> positions = render_frames::positions(open_only);
    const uint64_t calls = pc::detail::ems_mapping_calls();
    int64_t n = 0;
    for (auto _ : state) {
        for (int at : positions)
            for (int v = 0; v < 4; ++v) {
                render_frames::frame(at, v, with_put);
                ++n;
            }
    }
    state.SetItemsProcessed(n);
    state.counters["positions"] = double(positions.size());
    if (banks == Banks::expanded_memory)
        state.counters["mapping_calls_per_frame"] =
            double(pc::detail::ems_mapping_calls() - calls) / double(n ? n : 1);
    state.SetLabel(from_kit ? "starter kit level 1" : "generated level");
}

void BM_WriteWallPut_AllPositions(benchmark::State& s) {
    frames(s, true, false, Banks::arrays);
}
void BM_WriteWallPut_OpenPositions(benchmark::State& s) {
    frames(s, true, true, Banks::arrays);
}
void BM_WriteWall_OpenPositions(benchmark::State& s) {
    frames(s, false, true, Banks::arrays);
}
void BM_WriteWallPut_OpenPositions_ExpandedMemory(benchmark::State& s) {
    frames(s, true, true, Banks::expanded_memory);
}

}  // namespace

BENCHMARK(BM_WriteWallPut_AllPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWallPut_OpenPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWall_OpenPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWallPut_OpenPositions_ExpandedMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
