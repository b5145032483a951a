// The game-disk builder's copy of the starter kit (every file of its table, through the DOS
// layer, with its lines in the copy window) beside `cp -r` of the same files in the same run.
// The ratio of the two is the figure; the builder is meant to stay within 2x of cp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/gamedisk/game_disk.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/game_disk.h"
#include "tests/support/kit.h"
#include "tests/support/screen.h"

namespace {

namespace fs = std::filesystem;

// Drive D: a scratch directory with a copy of the starter kit and the game's two outside
// programs in KIT; the copies go to GAME.
struct Scratch {
    testsupport::TestFonts fonts;
    fs::path root;
    bool ok = false;
    Scratch() {
        root = testsupport::make_temp_dir("gb");
        if (root.empty() || !testsupport::copy_starter_kit(root / "KIT")) return;
        for (const char* p : {"zk", "talectl"}) testsupport::place_program(root / "KIT", p);
        pc::dos_set_drive(3, root.c_str());
        testsupport::graphics_mode();
        ok = true;
    }
    ~Scratch() {
        pc::dos_set_drive(3, nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::uintmax_t bytes() const {
        std::uintmax_t n = 0;
        for (const auto& [name, data] : testsupport::expected_game_disk(root / "KIT")) n += data.size();
        return n;
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_GameDiskCopy(benchmark::State& state) {
    Scratch& s = scratch();
    if (!s.ok) {
        state.SkipWithError("the starter kit is not built");
        return;
    }
    std::vector<uint8_t> buffer(GAMEDISK_BUFFER);
    for (auto _ : state) {
        fs::remove_all(s.root / "GAME");
        _X_WINDOW(2, 12, 79, 22);
        if (!make_target_directories("D:\\GAME")) state.SkipWithError("no target directory");
        const GameDiskCopy r = copy_game_files("D:\\KIT", "D:\\GAME", buffer.data());
        if (r.code != GAMEDISK_MADE) state.SkipWithError(r.file);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.bytes()));
}

// The same files: the kit's files that the table names and its four subdirectories.
void BM_CpR(benchmark::State& state) {
    Scratch& s = scratch();
    if (!s.ok) {
        state.SkipWithError("the starter kit is not built");
        return;
    }
    std::string files;
    for (const auto& [name, data] : testsupport::expected_game_disk(s.root / "KIT"))
        if (name.find('\\') == std::string::npos) files += " '" + name + "'";
    const std::string kit = (s.root / "KIT").string(), game = (s.root / "CPGAME").string();
    // The kit's names as the host has them (han.fnt, not HAN.FNT).
    std::string host_files;
    for (const auto& e : fs::directory_iterator(kit)) {
        std::string n = e.path().filename().string();
        if (files.find("'" + testsupport::dos_upper(n) + "'") != std::string::npos) host_files += " '" + n + "'";
    }
    const std::string cmd = "cd '" + kit + "' && mkdir -p '" + game + "' && cp -r" + host_files +
                            " BGM DAT DEMO EFFECT '" + game + "'";
    for (auto _ : state) {
        fs::remove_all(game);
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.bytes()));
}

BENCHMARK(BM_GameDiskCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
