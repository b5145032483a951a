// The dungeon program's 3D loop. Headless the clock moves only while the program waits, so the
// frame pacing costs nothing: at game speed 8 (one tick a frame) the CPU time per frame of a
// headless run is the unpaced loop's, on one core (frames per second reported). In a window
// under a virtual X server the party stands still for 10 s of real time at the kit's speed: the
// CPU time of the program and of its window process, as a percentage of one core (the goal:
// under 2 % together).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/cpu_use.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"
#include "tests/support/xvfb.h"

namespace fs = std::filesystem;

namespace {

using namespace cpu_use;

// A copy of the starter kit with zke beside it, at the given game speed (-1: as the kit has it).
struct KitCopy {
    fs::path root, kit;
    bool ok = false;
    explicit KitCopy(int gspeed) {
        root = testsupport::make_temp_dir("wb");
        if (root.empty()) return;
        kit = root / "KIT";
        if (!testsupport::copy_starter_kit(kit)) return;
        std::error_code ec;
        fs::create_hard_link(fs::path(bin_dir()) / "zke", kit / "zke", ec);
        if (ec) fs::copy_file(fs::path(bin_dir()) / "zke", kit / "zke", ec);
        if (ec) return;
        if (gspeed >= 0) {
            // ZK.ENV byte 2 is the game speed.
            std::fstream env(kit / "ZK.ENV", std::ios::in | std::ios::out | std::ios::binary);
            env.seekp(2);
            env.put(char(gspeed));
        }
        ok = true;
    }
    ~KitCopy() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

// zke in the kit with these settings added to the environment (KIT_, DISPLAY and ZORVIKDIR
// replaced); its output dropped. cpu >= 0 pins it to that core.
pid_t start_zke(const KitCopy& k, const std::vector<std::string>& settings, int cpu) {
    std::vector<std::string> env = testsupport::child_environment(settings);
    std::erase_if(env, [](const std::string& e) { return e.rfind("ZORVIKDIR=", 0) == 0; });
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string prog = (k.kit / "zke").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(k.kit.c_str()) != 0) _exit(90);
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        char* argv[] = {const_cast<char*>(prog.c_str()), nullptr};
        execve(prog.c_str(), argv, envp.data());
        _exit(127);
    }
    return pid;
}

void UnpacedFrames(benchmark::State& state) {
    KitCopy k(8);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    // CPU milliseconds of a headless run of the script; negative when it failed.
    auto run = [&](const std::string& script) {
        testsupport::spit(k.root / "script.txt", script);
        return children_cpu_ms([&] {
            pid_t pid = start_zke(k, {"KIT_HEADLESS=1", "KIT_MAX_SECONDS=3600",
                                      "KIT_SCRIPT=" + (k.root / "script.txt").string()}, 0);
            int status = 0;
            waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        });
    };
    // 10 minutes of frames: one a BIOS tick at speed 8.
    constexpr double kSeconds = 600, kFrames = kSeconds * 1193182.0 / 65536.0;
    for (auto _ : state) {
        const double base = run("quit\n");
        const double walked = run("wait " + std::to_string(int(kSeconds * 1000)) + "\nquit\n");
        if (base < 0 || walked < 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        const double ms_per_frame = (walked - base) / kFrames;
        state.counters["start_cpu_ms"] = base;
        state.counters["cpu_ms_per_frame"] = ms_per_frame;
        state.counters["frames_per_second"] = ms_per_frame > 0 ? 1000.0 / ms_per_frame : 0;
    }
}
BENCHMARK(UnpacedFrames)->Iterations(1)->Unit(benchmark::kSecond);

void StandingStillInWindow(benchmark::State& state) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) {
        state.SkipWithError("no virtual X server (Xvfb)");
        return;
    }
    KitCopy k(-1);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    for (auto _ : state) {
        // The window process is the one started; the program is its child.
        pid_t window = start_zke(k, {"KIT_WINDOW=1", "DISPLAY=" + x.display()}, -1);
        const WindowRun r = count_window_cpu(state, window, std::chrono::seconds(3));
        kill(window, r == WindowRun::not_started ? SIGKILL : SIGTERM);
        waitpid(window, nullptr, 0);
        if (r == WindowRun::not_started) {
            state.SkipWithError("zke did not start in a window");
            return;
        }
        if (r == WindowRun::ended) {
            state.SkipWithError("zke ended while the party should stand still");
            return;
        }
    }
}
BENCHMARK(StandingStillInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
