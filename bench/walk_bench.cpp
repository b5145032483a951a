// The dungeon program's 3D loop. Headless the clock moves only while the program waits, so the
// frame pacing costs nothing: at game speed 8 (one tick a frame) the CPU time per frame of a
// headless run is the unpaced loop's, on one core (frames per second reported), set beside the
// renderer's own work on the same level in this process (WriteWall alone, without the copy to
// the screen) and, when strace is installed, with the mmap calls the loop makes a frame. In a
// window under a virtual X server the party stands still for 10 s of real time at the kit's
// speed: the CPU time of the program and of its window process, as a percentage of one core.
// The unpaced loop also runs in the first room with 48 monsters in view and without them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/cpu_use.h"
#include "bench/render_frames.h"
#include "dungeon/world/records.h"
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
// replaced); its output dropped. cpu >= 0 pins it to that core. `tracer` runs it under another
// program (its path and arguments before zke's).
pid_t start_zke(const KitCopy& k, const std::vector<std::string>& settings, int cpu,
                std::vector<std::string> tracer = {}) {
    std::vector<std::string> env = testsupport::child_environment(settings);
    std::erase_if(env, [](const std::string& e) { return e.rfind("ZORVIKDIR=", 0) == 0; });
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = std::move(tracer);
    args.push_back((k.kit / "zke").string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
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
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// CPU milliseconds of a headless run of the script on core 0; negative when it failed.
double headless_cpu_ms(const KitCopy& k, const std::string& script) {
    testsupport::spit(k.root / "script.txt", script);
    return children_cpu_ms([&] {
        pid_t pid = start_zke(k, {"KIT_HEADLESS=1", "KIT_MAX_SECONDS=3600",
                                  "KIT_SCRIPT=" + (k.root / "script.txt").string()}, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
}

// Thread CPU time in milliseconds.
double thread_cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The renderer alone on the kit's first level: CPU milliseconds a frame of WriteWall over every
// open position and facing, repeated for at least half a second.
double writewall_ms_per_frame() {
    render_frames::setup(render_frames::Banks::arrays);
    const std::vector<int> positions = render_frames::positions(true);
    const double t0 = thread_cpu_ms();
    double t = t0;
    int64_t n = 0;
    while (t - t0 < 500 || n == 0) {
        for (int at : positions)
            for (int v = 0; v < 4; ++v, ++n) render_frames::frame(at, v, false);
        t = thread_cpu_ms();
    }
    return (t - t0) / double(n);
}

// strace's path, or empty.
std::string strace_path() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((d + "/strace").c_str(), X_OK) == 0) return d + "/strace";
    return "";
}

// The mmap calls of a headless run of the script, counted by strace; negative when it failed.
double mmap_calls(const KitCopy& k, const std::string& strace, const std::string& script) {
    testsupport::spit(k.root / "script.txt", script);
    const std::string out = (k.root / "strace.txt").string();
    pid_t pid = start_zke(k, {"KIT_HEADLESS=1", "KIT_MAX_SECONDS=3600",
                              "KIT_SCRIPT=" + (k.root / "script.txt").string()}, -1,
                          {strace, "-f", "-c", "-e", "trace=mmap", "-o", out});
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // The summary's mmap line: % time, seconds, usecs/call, calls, [errors,] syscall.
    std::istringstream lines(testsupport::slurp_text(out));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.size() >= 5 && w.back() == "mmap") return std::atof(w[3].c_str());
    }
    return 0;
}

void UnpacedFrames(benchmark::State& state) {
    KitCopy k(8);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    auto run = [&](const std::string& script) { return headless_cpu_ms(k, script); };
    // 10 minutes of frames: one a BIOS tick at speed 8.
    constexpr double kSeconds = 600, kFrames = kSeconds * 1193182.0 / 65536.0;
    const std::string quit = "quit\n";
    const std::string walk = "wait " + std::to_string(int(kSeconds * 1000)) + "\nquit\n";
    for (auto _ : state) {
        const double base = run(quit);
        const double walked = run(walk);
        if (base < 0 || walked < 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        const double ms_per_frame = (walked - base) / kFrames;
        const double writewall = writewall_ms_per_frame();
        state.counters["start_cpu_ms"] = base;
        state.counters["cpu_ms_per_frame"] = ms_per_frame;
        state.counters["frames_per_second"] = ms_per_frame > 0 ? 1000.0 / ms_per_frame : 0;
        state.counters["writewall_ms_per_frame"] = writewall;
        state.counters["loop_per_writewall"] = writewall > 0 ? ms_per_frame / writewall : 0;
        const std::string strace = strace_path();
        if (strace.empty()) {
            state.SetLabel("no strace: mmap calls not counted");
            continue;
        }
        const double m0 = mmap_calls(k, strace, quit), m1 = mmap_calls(k, strace, walk);
        if (m0 >= 0 && m1 >= 0) state.counters["mmap_calls_per_frame"] = (m1 - m0) / kFrames;
    }
}
BENCHMARK(UnpacedFrames)->Iterations(1)->Unit(benchmark::kSecond);

// The kit's first level with the party at the south end of the first room facing north, its
// three monsters gone; with `crowd`, 48 small monsters stand in the room ahead, four to a cell
// in the twelve cells the view shows (three one cell ahead, five two ahead, four three ahead).
bool crowd_the_first_room(const KitCopy& k, bool crowd) {
    std::vector<uint8_t> lmap = testsupport::slurp(k.kit / "LMAP.ORG");
    std::vector<uint8_t> user = testsupport::slurp(k.kit / "USER.ORG");
    LevelRecord r;
    UserFile u;
    std::string error;
    if (lmap.size() != LMAP_FILE_SIZE || !u.decode(user.data(), user.size(), error)) return false;
    r.decode(lmap.data());
    // The link word of each object of a chain: items in the user file, devices and monsters in
    // the level.
    auto link = [&](int id) -> uint8_t* {
        if (id > 0 && id < 1024) return u.items[id] + 19;
        if (id >= 0x1000 && id < 0x1000 + 128) return r.devices[id - 0x1000] + 10;
        if (id >= 0x2000 && id < 0x2000 + 48) return r.monsters[id - 0x2000] + 58;
        return nullptr;
    };
    // Monsters end their chains: each chain is cut before its first one.
    for (uint16_t& head : r.heads) {
        uint16_t* at = &head;
        uint8_t* word = nullptr;
        int id = head;
        for (int n = 0; id > 0 && id != 0xFFFF && id < 0x2000 && n < 1200; ++n) {
            word = link(id);
            if (!word) break;
            id = int16_t(word[0] | word[1] << 8);
        }
        if (id >= 0x2000 && id < 0x2000 + 48) {
            if (word) word[0] = word[1] = 0;
            else *at = 0;
        }
    }
    for (auto& m : r.monsters) std::memset(m, 0, 64), m[20] = 255, m[58] = m[59] = 0xFF;
    if (crowd) {
        struct Cell {
            int x, z;
        };
        const Cell cells[] = {{5, 7}, {6, 7}, {7, 7}, {4, 6}, {5, 6}, {6, 6},
                              {7, 6}, {8, 6}, {4, 5}, {5, 5}, {6, 5}, {7, 5}};
        int n = 0;
        for (const Cell& c : cells)
            for (int place = 3; place <= 6; ++place, ++n) {
                uint8_t* m = r.monsters[n];
                m[0] = 1;  // the slime
                m[54] = uint8_t(c.x), m[55] = 0, m[56] = uint8_t(c.z), m[57] = uint8_t(place);
                m[58] = m[59] = 0;
                // Behind what the cell holds already.
                uint16_t& head = r.head(c.x, 1, c.z);
                if (head == 0 || head == 0xFFFF) {
                    head = uint16_t(0x2000 + n);
                    continue;
                }
                uint8_t* word = link(head);
                for (int id; word && (id = int16_t(word[0] | word[1] << 8)) > 0;) word = link(id);
                if (!word) return false;
                word[0] = uint8_t(n), word[1] = 0x20;
            }
    }
    r.encode(lmap.data());
    u.etc.x = 6, u.etc.y = 1, u.etc.z = 8, u.etc.v = 0;
    u.encode(user.data(), false);
    return testsupport::spit(k.kit / "LMAP.ORG", lmap) && testsupport::spit(k.kit / "USER.ORG", user);
}

// The unpaced 3D loop, as in UnpacedFrames, in the first room with 48 monsters in view and
// without any, in the same run: frames per second of both and their ratio (the goal: at least
// 0.7).
void MonstersInView(benchmark::State& state) {
    KitCopy with(8), without(8);
    if (!with.ok || !without.ok || !crowd_the_first_room(with, true) || !crowd_the_first_room(without, false)) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    constexpr double kSeconds = 600, kFrames = kSeconds * 1193182.0 / 65536.0;
    const std::string walk = "wait " + std::to_string(int(kSeconds * 1000)) + "\nquit\n";
    for (auto _ : state) {
        // The two levels in turn, three times: the fastest run of each counts, so that a busy
        // machine weighs on both alike.
        double best[2] = {1e300, 1e300};
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 2; ++i) {
                const KitCopy& k = i == 0 ? with : without;
                const double base = headless_cpu_ms(k, "quit\n"), walked = headless_cpu_ms(k, walk);
                if (base < 0 || walked < 0 || walked <= base) {
                    state.SkipWithError("the headless run failed");
                    return;
                }
                best[i] = std::min(best[i], (walked - base) / kFrames);
            }
        state.counters["fps_48_monsters"] = 1000.0 / best[0];
        state.counters["fps_no_monsters"] = 1000.0 / best[1];
        state.counters["ratio"] = best[1] / best[0];
    }
}
BENCHMARK(MonstersInView)->Iterations(1)->Unit(benchmark::kSecond);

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
