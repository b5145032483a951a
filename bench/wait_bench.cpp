// What a program costs while it waits for a key. In a window (under a virtual X server) for 10 s
// of real time: the CPU time of the program and of the window process that shows its screen, as
// a percentage of one core (the goal: under 2 % together). Headless the clock only moves while
// the program waits, so waiting passes at once: the CPU time per 10 s waited is reported.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/cpu_use.h"
#include "tests/support/run.h"
#include "tests/support/xvfb.h"

namespace {

using namespace cpu_use;

void WaitForKeyInWindow(benchmark::State& state) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) {
        state.SkipWithError("no virtual X server (Xvfb)");
        return;
    }
    std::string bin = bin_dir();
    for (auto _ : state) {
        // pagedemo shows page 0 and waits for a key. The window process is the one started;
        // the program is its child.
        testsupport::Program run(
            bin, {"KIT_WINDOW=1", "DISPLAY=" + x.display(), "KIT_DRIVE_C=" + bin},
            bin + "/pagedemo", "");
        const WindowRun r = count_window_cpu(state, run.pid(), std::chrono::seconds(2));
        run.signal(r == WindowRun::not_started ? SIGKILL : SIGTERM);
        run.finish(30);
        if (r == WindowRun::not_started) {
            state.SkipWithError("the program did not start in a window");
            return;
        }
        if (r == WindowRun::ended) {
            state.SkipWithError("the program ended while it should wait");
            return;
        }
    }
}
BENCHMARK(WaitForKeyInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void WaitForKeyHeadless(benchmark::State& state) {
    std::string bin = bin_dir();
    const std::string dir = testsupport::make_temp_dir("wb");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    // CPU milliseconds of a headless run of the script; negative when it failed.
    auto run = [&](const char* script) {
        testsupport::spit(dir + "/script.txt", std::string(script));
        return children_cpu_ms([&] {
            return testsupport::Program(
                       dir, {"KIT_HEADLESS=1", "KIT_SCRIPT=script.txt", "KIT_DRIVE_C=" + bin},
                       bin + "/pagedemo", "")
                .finish(600)
                .exit_code;
        });
    };
    for (auto _ : state) {
        // The start-up and drawing alone, then with 10 minutes of waiting for a key after them
        // (10 s alone are lost in the noise).
        double base = run("quit\n"), waited = run("wait 600000\nquit\n");
        if (base < 0 || waited < 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        state.counters["start_cpu_ms"] = base;
        state.counters["cpu_ms_per_10s_waited"] = (waited - base) / 60;
    }
    unlink((dir + "/script.txt").c_str());
    rmdir(dir.c_str());
}
BENCHMARK(WaitForKeyHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
