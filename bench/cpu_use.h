// What the kit's programs cost in CPU time, read from the kernel's counts: the benchmarks' shared
// measuring.
#pragma once
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cpu_use {

// The directory of this program: the kit's programs are built beside it.
inline std::string bin_dir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s = buf;
    return s.substr(0, s.rfind('/'));
}

// Run time of a process in nanoseconds (the scheduler's own count, every thread of it), -1 when
// it is gone.
inline int64_t cpu_ns(pid_t pid) {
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

inline std::vector<pid_t> children_of(pid_t parent) {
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

// CPU milliseconds (user and system) of the children that `run` starts and waits for; `run`
// returns their exit code. Negative when it is not 0.
template <class Run>
double children_cpu_ms(Run run) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const int code = run();
    getrusage(RUSAGE_CHILDREN, &after);
    if (code != 0) return -1.0;
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
}

enum class WindowRun { measured, not_started, ended };

// A program in a window for 10 s of real time, after `startup` to start: the CPU time of the
// window process `window` (the one started) and of the program (its one child), as a percentage
// of one core, into the state's counters and its iteration time. The caller ends the window.
inline WindowRun count_window_cpu(benchmark::State& state, pid_t window,
                                  std::chrono::seconds startup) {
    std::this_thread::sleep_for(startup);  // start-up is not what is measured
    const std::vector<pid_t> kids = children_of(window);
    if (kids.size() != 1) return WindowRun::not_started;
    const pid_t program = kids[0];
    const int64_t w0 = cpu_ns(window), p0 = cpu_ns(program);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const int64_t w1 = cpu_ns(window), p1 = cpu_ns(program);
    const double real_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    if (w0 < 0 || p0 < 0 || w1 < 0 || p1 < 0) return WindowRun::ended;
    state.SetIterationTime(real_ns / 1e9);
    state.counters["program_cpu_pct"] = 100.0 * double(p1 - p0) / real_ns;
    state.counters["window_cpu_pct"] = 100.0 * double(w1 - w0) / real_ns;
    state.counters["total_cpu_pct"] = 100.0 * double(p1 - p0 + w1 - w0) / real_ns;
    return WindowRun::measured;
}

}  // namespace cpu_use
