// CPU cost of music playback, as a fraction of the real time it covers: the song engine on its
// 1 kHz timer, and the FM chip rendered for the audio device.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/sound/audio.h"
#include "platform/sound/opl.h"
#include "sound/fm.h"

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Nine busy channels: a note every step at 16 steps a second.
std::vector<uint8_t> busy_song() {
    std::vector<uint8_t> b = {'R', 'U', 'Z', ' ', '3', '8', '1', '2', ' ',
                              'V', 'e', 'r', '1', '.', '0', 0x1A, 1, 8};
    put16(b, 120);
    put16(b, 0x8064);
    put16(b, 0xFFFF);
    for (int ch = 0; ch < 9; ++ch) {
        b.insert(b.end(), {0, 0xFF, uint8_t(0xE2 + ch % 4)});
        for (int n = 1; n <= 12; ++n) b.push_back(uint8_t(n << 4 | 1));
        b.insert(b.end(), {0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xE4, 0xFF, 0xFF, 0xB2, 0xFF, 0xFF});
    }
    put16(b, 0);
    return b;
}

bool setup() {
    static bool done = [] {
        char tmpl[] = "/tmp/bXXXXXX";
        if (!mkdtemp(tmpl)) return false;
        std::string dir = tmpl;
        std::vector<uint8_t> bank(FM_BANK_COUNT * FM_INSTRUMENT_BYTES, 0x11);
        FILE* f = std::fopen((dir + "/RUZBANK.BIN").c_str(), "wb");
        std::fwrite(bank.data(), 1, bank.size(), f);
        std::fclose(f);
        auto song = busy_song();
        f = std::fopen((dir + "/SONG.MML").c_str(), "wb");
        std::fwrite(song.data(), 1, song.size(), f);
        std::fclose(f);
        bool ok = false;
        std::string dos = pc::host_to_dos(dir, &ok);
        return ok && pc::dos_chdir(dos.c_str()) == 0 && FMINIT() == 0;
    }();
    return done;
}

// The driver: one second of virtual time with the song playing (timer interrupts, song steps,
// chip writes); the counter is the host time it took over the second it covers.
void BM_SongEngineSecond(benchmark::State& state) {
    if (!setup() || MUSICPLAY("SONG.MML") != 0) {
        state.SkipWithError("no song");
        return;
    }
    for (auto _ : state) pc::wait_us(1000000);
    MUSICSTOP();
    state.counters["fraction_of_realtime"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_SongEngineSecond)->Unit(benchmark::kMillisecond);

// The chip: one second of sound at the mix rate, nine channels keyed on, rendered in the
// blocks the mixer asks for; the default emulator (Woody's) and the Nuked core side by side.
void BM_SynthSecond(benchmark::State& state) {
    const auto core = pc::detail::OplCore(state.range(0));
    state.SetLabel(core == pc::detail::OplCore::Woody ? "Woody's emulator (default)" : "Nuked core");
    pc::detail::OplSynth synth(pc::detail::kAudioRate, core);
    synth.write(0x01, 0x20);
    for (int ch = 0; ch < 9; ++ch) {
        static const uint8_t op[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
        synth.write(uint8_t(0x20 + op[ch]), 0x21);
        synth.write(uint8_t(0x23 + op[ch]), 0x21);
        synth.write(uint8_t(0x60 + op[ch]), 0xF0);
        synth.write(uint8_t(0x63 + op[ch]), 0xF0);
        synth.write(uint8_t(0xA0 + ch), 0x43);
        synth.write(uint8_t(0xB0 + ch), uint8_t(0x31 + 4 * (ch % 3)));
    }
    int16_t block[1024];
    int64_t sink = 0;
    for (auto _ : state) {
        for (uint32_t done = 0; done < pc::detail::kAudioRate; done += 1024) {
            const uint32_t n = std::min<uint32_t>(1024, pc::detail::kAudioRate - done);
            synth.render(block, n);
            sink += block[n - 1];
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["fraction_of_realtime"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_SynthSecond)
    ->Arg(int(pc::detail::OplCore::Woody))
    ->Arg(int(pc::detail::OplCore::Nuked))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
