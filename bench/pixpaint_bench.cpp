// The pixel editor's two bulk jobs, each beside a plain transfer of as many bytes through the
// VGA model: a flood fill of the whole 640 x 400 logical area (64000 byte addresses, every one
// in four planes) against a 64000-byte span written to all planes at once, and the magnified
// view of a 224 x 84 picture (the 256 x 144 view, 288 physical rows of 32 bytes in four planes)
// at each zoom against the same rows copied plane by plane.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "companions/pixpaint/paint.h"
#include "lib/grp.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

void screen() {
    static bool done = [] {
        setenv("KIT_HEADLESS", "1", 1);
        CHANGEMODE();
        GRPMODE(0);
        return true;
    }();
    (void)done;
}

void map_mask(uint8_t planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

constexpr int kFillBytes = 80 * 800;  // logical rows 0..399 are physical rows 0..799

void BM_FloodFillWholeArea(benchmark::State& state) {
    screen();
    BOXFILL(0, 0, 639, 399, 2, 0);
    int colour = 2;
    for (auto _ : state) {
        colour = colour == 2 ? 11 : 2;  // each pass fills the whole area anew
        flood_fill(320, 200, colour, 0, 0, 639, 399);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFillBytes * 4);
}
BENCHMARK(BM_FloodFillWholeArea)->Unit(benchmark::kMillisecond);

void BM_MemsetWholeArea(benchmark::State& state) {
    screen();
    std::vector<uint8_t> bytes(kFillBytes, 0xA5);
    vram::default_state();
    map_mask(0x0F);
    for (auto _ : state) pc::vga_write_span(0, bytes.data(), kFillBytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFillBytes * 4);
}
BENCHMARK(BM_MemsetWholeArea)->Unit(benchmark::kMillisecond);

constexpr int kViewRows = 2 * VIEW_H, kViewBytes = VIEW_W / 8;

void BM_MagnifiedRedraw224x84(benchmark::State& state) {
    screen();
    paint_set_rect(392, 12, 224, 84);
    for (int j = 0; j < 84; ++j)
        for (int i = 0; i < 224; ++i) PSET(PAINT.preview_x + i, PAINT.preview_y + j, (i / 7 + j / 6 * 5) % 16);
    PAINT.zoom = int(state.range(0));
    for (auto _ : state) redraw_view();
    state.SetBytesProcessed(int64_t(state.iterations()) * kViewRows * kViewBytes * 4);
}
BENCHMARK(BM_MagnifiedRedraw224x84)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_MemcpyViewRows(benchmark::State& state) {
    screen();
    std::vector<uint8_t> rows(size_t(kViewRows) * kViewBytes, 0x3C);
    vram::default_state();
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            map_mask(uint8_t(1 << p));
            for (int r = 0; r < kViewRows; ++r)
                pc::vga_write_span(uint32_t((2 * VIEW_Y + r) * 80 + VIEW_X / 8), &rows[size_t(r) * kViewBytes],
                                   kViewBytes);
        }
    }
    map_mask(0x0F);
    state.SetBytesProcessed(int64_t(state.iterations()) * kViewRows * kViewBytes * 4);
}
BENCHMARK(BM_MemcpyViewRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
