// Video memory write speed through the CPU path (pokeb -> VGA model) for the write modes the
// drawing library uses: 2 for pixels and lines, 3 for fills and 1-bit images, 0 for rows copied
// byte by byte and in spans. Also the cost of one displayed frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

void gc(uint8_t index, uint8_t value) {
    pc::outportb(0x3CE, index);
    pc::outportb(0x3CF, value);
}

constexpr uint16_t kPageBytes = 32000;

void BM_WriteMode2(benchmark::State& state) {
    pc::int10_set_mode(0x12);
    gc(5, 2);
    gc(8, 0x10);
    uint8_t colour = 0;
    for (auto _ : state) {
        for (uint16_t off = 0; off < kPageBytes; ++off) {
            pc::peekb(0xA000, off);  // latches, as a pixel write does
            pc::pokeb(0xA000, off, colour);
        }
        colour = uint8_t((colour + 1) & 15);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
    gc(5, 0);
    gc(8, 0xFF);
}
BENCHMARK(BM_WriteMode2);

void BM_WriteMode3(benchmark::State& state) {
    pc::int10_set_mode(0x12);
    gc(5, 3);
    gc(1, 0x0F);
    gc(0, 0x09);
    for (auto _ : state) {
        for (uint16_t off = 0; off < kPageBytes; ++off) pc::pokeb(0xA000, off, 0xFF);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
    gc(5, 0);
    gc(1, 0);
    gc(0, 0);
}
BENCHMARK(BM_WriteMode3);

void BM_WriteMode3Direct(benchmark::State& state) {
    pc::int10_set_mode(0x12);
    gc(5, 3);
    gc(1, 0x0F);
    gc(0, 0x06);
    for (auto _ : state) {
        for (uint32_t off = 0; off < kPageBytes; ++off) pc::vga_write(off, 0xAA);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
    gc(5, 0);
    gc(1, 0);
    gc(0, 0);
}
BENCHMARK(BM_WriteMode3Direct);

// A page of 80-byte rows in write mode 0, plane by plane, the way the view copy and the page
// loads write: byte by byte through the model, and as one span a row.
void write_rows(benchmark::State& state, bool spans) {
    pc::int10_set_mode(0x12);
    std::vector<uint8_t> row(80);
    uint8_t fill = 0;
    for (auto _ : state) {
        for (auto& b : row) b = fill++;
        for (int p = 0; p < 4; ++p) {
            pc::outport(0x3C4, uint16_t(0x02 | (1 << p) << 8));
            for (uint32_t off = 0; off < kPageBytes; off += 80) {
                if (spans) {
                    pc::vga_write_span(off, row.data(), 80);
                } else {
                    for (uint32_t i = 0; i < 80; ++i) pc::vga_write(off + i, row[i]);
                }
            }
        }
    }
    pc::outport(0x3C4, 0x0F02);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes * 4);
}
void BM_WriteMode0Bytes(benchmark::State& state) { write_rows(state, false); }
void BM_WriteMode0Spans(benchmark::State& state) { write_rows(state, true); }
BENCHMARK(BM_WriteMode0Bytes);
BENCHMARK(BM_WriteMode0Spans);

void BM_RenderFrame(benchmark::State& state) {
    pc::int10_set_mode(0x12);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    for (auto _ : state) {
        pc::vga_render(px, w, h);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RenderFrame);

}  // namespace

BENCHMARK_MAIN();
