// The editors' ground at work beside a plain read of the same bytes in the same run: opening the
// file chooser on a directory of 1000 files (beside the directory search alone), loading a
// full-screen ArvPicture and a plane-file set into page 1 (beside reading their files). The
// ratio of each pair is the figure; the loaders are meant to stay within 3x of the plain read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lib/filer.h"
#include "lib/grp.h"
#include "lib/picture_load.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

uint8_t g_han[HAN_FONT_SIZE];
uint8_t g_eng[ENG_FONT_SIZE];

// A scratch directory, the DOS current directory, with the files of the benchmarks.
struct Scratch {
    std::string host;
    Scratch() {
        std::string t = "/tmp/cbXXXXXX";
        host = mkdtemp(t.data());
        fs::create_directory(host + "/MANY");
        for (int i = 0; i < 1000; ++i) std::ofstream(host + "/MANY/F" + std::to_string(i) + ".DAT") << i;
        // A picture with runs and noise, as a drawn title picture has: about 60 KB of stream.
        std::mt19937 gen(7);
        Bytes planes(128000);
        for (size_t i = 0; i < planes.size(); ++i) planes[i] = (i / 97) % 3 ? uint8_t(i / 640) : uint8_t(gen());
        write(host + "/PIC.ARV", arv(planes));
        const char ext[4] = {'B', 'R', 'G', 'E'};
        for (int p = 0; p < 4; ++p)
            write(host + "/PIC." + ext[p] + "1", Bytes(planes.begin() + p * 32000, planes.begin() + (p + 1) * 32000));
        bool ok = false;
        const std::string dos = pc::host_to_dos(host, &ok);
        pc::dos_setdisk(2);
        pc::dos_chdir(dos.substr(2).c_str());
    }
    ~Scratch() { fs::remove_all(host); }
    static void write(const std::string& path, const Bytes& b) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    static Bytes arv(const Bytes& planes) {
        Bytes f(40, ' ');
        for (size_t o = 0; o < planes.size();) {
            const uint8_t b = planes[o];
            size_t run = 1;
            if (o % 32000 != 31999)
                while (o + run < planes.size() && planes[o + run] == b && run < 256) ++run;
            if (run >= 2)
                f.insert(f.end(), {b, b, uint8_t(run & 0xFF)});
            else
                f.push_back(b);
            o += run;
        }
        return f;
    }
};

Scratch& scratch() {
    static Scratch s;
    static bool screen = [] {
        CHANGEMODE();
        GRPMODE(0);
        for (int i = 0; i < HAN_FONT_SIZE; ++i) g_han[i] = uint8_t(i);
        for (int i = 0; i < ENG_FONT_SIZE; ++i) g_eng[i] = uint8_t(i * 3);
        HANGUL = g_han;
        ENGLISH = g_eng;
        return true;
    }();
    (void)screen;
    return s;
}

// The plain read: every named file opened, read whole and closed.
void read_files(const std::vector<const char*>& names) {
    static Bytes buf(200000);
    for (const char* n : names) {
        const int h = pc::dos_open(n, 0);
        int got;
        size_t at = 0;
        while ((got = pc::dos_read(h, buf.data() + at, 32768)) > 0) at += size_t(got);
        pc::dos_close(h);
        benchmark::DoNotOptimize(buf.data());
    }
}

void BM_DirectorySearch1000(benchmark::State& state) {
    scratch();
    for (auto _ : state) {
        pc::DosFind f;
        int n = 0;
        for (int r = pc::dos_findfirst("MANY\\*.*", &f, 0x3F); r == 0; r = pc::dos_findnext(&f)) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_DirectorySearch1000)->Unit(benchmark::kMillisecond);

// The chooser opened on the directory, drawn, and left with Esc.
void BM_ChooserOpen1000(benchmark::State& state) {
    scratch();
    static Filer chooser(1024);
    uint8_t esc = 0;
    bool ext = false;
    pc::detail::key_by_name("Esc", &esc, &ext);
    char out[80];
    for (auto _ : state) {
        pc::detail::key_event(esc, false, true);
        pc::detail::key_event(esc, false, false);
        benchmark::DoNotOptimize(chooser.select(2, 3, 76, 20, "MANY", "*.*", "bench", out));
    }
}
BENCHMARK(BM_ChooserOpen1000)->Unit(benchmark::kMillisecond);

void BM_ArvRead(benchmark::State& state) {
    scratch();
    for (auto _ : state) read_files({"PIC.ARV"});
}
BENCHMARK(BM_ArvRead)->Unit(benchmark::kMillisecond);

void BM_ArvLoad(benchmark::State& state) {
    scratch();
    for (auto _ : state) {
        if (ARVLOAD("PIC.ARV") != 0) state.SkipWithError(GLOAD_ERROR);
    }
}
BENCHMARK(BM_ArvLoad)->Unit(benchmark::kMillisecond);

void BM_PlaneSetRead(benchmark::State& state) {
    scratch();
    for (auto _ : state) read_files({"PIC.B1", "PIC.R1", "PIC.G1", "PIC.E1"});
}
BENCHMARK(BM_PlaneSetRead)->Unit(benchmark::kMillisecond);

void BM_PlaneSetLoad(benchmark::State& state) {
    scratch();
    char path[] = "PIC.B1";
    for (auto _ : state) {
        path[4] = 'B';
        if (B1LOAD(path) != 0) state.SkipWithError(GLOAD_ERROR);
    }
}
BENCHMARK(BM_PlaneSetLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
