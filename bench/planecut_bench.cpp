// PLANECUT on a full-screen picture beside ImageMagick decoding the same file
// (`convert picture.pcx ppm:-`) in the same run, each a whole process start to end. The picture
// is a drawn title's mix of long runs and noise, written by netpbm's encoder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cpu_use.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    std::string dir;
    bool ok = false;
    Picture() {
        std::string t = "/tmp/pbXXXXXX";
        dir = mkdtemp(t.data());
        std::ofstream ppm(dir + "/SRC.PPM", std::ios::binary);
        ppm << "P6\n640 400\n255\n";
        uint32_t r = 7;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                // Flat blocks 40 pixels wide and 25 rows high give the long runs; x = 80, y = 50
                // gives 2 + 2 = colour 4.
                int c = (x / 40 + y / 25) % 16;
                // The top four bits of the 32-bit generator state are a colour 0..15; the fixed
                // start value repeats the same noise in every run.
                if (y > 150 && y < 250 && x > 200 && x < 440) c = (r = r * 1103515245u + 12345u) >> 28;
                // 17 * c spreads 0..15 over 0..255, which leaves 16 distinct colours, as many as
                // four planes hold: c = 3 gives 51, 255, 17.
                const char px[3] = {char(17 * c), char(17 * ((c * 5) % 16)), char(17 * ((c * 11) % 16))};
                ppm.write(px, 3);
            }
        // Closed here so that the last buffered pixels are in the file before ppmtopcx reads it.
        ppm.close();
        fs::create_hard_link(cpu_use::bin_dir() + "/planecut", dir + "/PLANECUT.EXE");
        // The shell creates TITLE.PCX even when ppmtopcx fails, so the exit status is tested
        // first; a PCX header alone takes 128 bytes.
        ok = std::system(("ppmtopcx -planes=4 " + dir + "/SRC.PPM > " + dir + "/TITLE.PCX 2>/dev/null").c_str()) == 0 &&
             fs::file_size(dir + "/TITLE.PCX") > 128;
    }
    ~Picture() { fs::remove_all(dir); }
};

Picture& picture() {
    static Picture p;
    return p;
}

void run(benchmark::State& state, const std::string& command) {
    if (!picture().ok) {
        state.SkipWithError("no picture: netpbm's ppmtopcx is missing");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
}

void BM_PlaneCut(benchmark::State& state) {
    // Calling picture() for the path also builds the files before the timed loop starts.
    run(state, "cd " + picture().dir + " && env -u KIT_MACHINE_FD -u ZORVIKDIR KIT_HEADLESS=1 KIT_DRIVE_C=/tmp "
               "./PLANECUT.EXE TITLE.PCX >/dev/null");
}
BENCHMARK(BM_PlaneCut)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ImageMagickDecode(benchmark::State& state) {
    if (std::system("test -x /usr/bin/convert") != 0) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    run(state, "/usr/bin/convert " + picture().dir + "/TITLE.PCX ppm:- >/dev/null");
}
BENCHMARK(BM_ImageMagickDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
