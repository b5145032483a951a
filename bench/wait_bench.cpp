// What a program costs while it waits for a key. In a window (under a virtual X server) for 10 s
// of real time: the CPU time of the program and of the window process that shows its screen, as
// a percentage of one core (the goal: under 2 % together). Headless the clock only moves while
// the program waits, so waiting passes at once: the CPU time per 10 s waited is reported.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/xvfb.h"

namespace {

std::string bin_dir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s = buf;
    return s.substr(0, s.rfind('/'));
}

// Run time of a process in nanoseconds (the scheduler's own count, every thread of it), -1 when
// it is gone.
int64_t cpu_ns(pid_t pid) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d) return -1;
    int64_t total = 0;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) {
            total += ns;
            any = true;
        }
    }
    closedir(d);
    return any ? total : -1;
}

std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> out;
    DIR* d = opendir("/proc");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) out.push_back(pid);
    }
    closedir(d);
    return out;
}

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
        const pid_t window = run.pid();
        std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up is not waiting
        std::vector<pid_t> kids = children_of(window);
        if (kids.size() != 1) {
            state.SkipWithError("the program did not start in a window");
            return;
        }
        pid_t program = kids[0];
        int64_t w0 = cpu_ns(window), p0 = cpu_ns(program);
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        int64_t w1 = cpu_ns(window), p1 = cpu_ns(program);
        double real_ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        run.signal(SIGTERM);
        run.finish(30);
        if (w0 < 0 || p0 < 0 || w1 < 0 || p1 < 0) {
            state.SkipWithError("the program ended while it should wait");
            return;
        }
        state.SetIterationTime(real_ns / 1e9);
        state.counters["program_cpu_pct"] = 100.0 * double(p1 - p0) / real_ns;
        state.counters["window_cpu_pct"] = 100.0 * double(w1 - w0) / real_ns;
        state.counters["total_cpu_pct"] = 100.0 * double(p1 - p0 + w1 - w0) / real_ns;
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
        std::ofstream(dir + "/script.txt") << script;
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        const int code =
            testsupport::Program(dir, {"KIT_HEADLESS=1", "KIT_SCRIPT=script.txt", "KIT_DRIVE_C=" + bin},
                                 bin + "/pagedemo", "")
                .finish(600)
                .exit_code;
        getrusage(RUSAGE_CHILDREN, &after);
        if (code != 0) return -1.0;
        auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) -
               ms(before.ru_stime);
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
