// The dungeon program's 3D loop. Headless the clock moves only while the program waits, so the
// frame pacing costs nothing: at game speed 8 (one tick a frame) the CPU time per frame of a
// headless run is the unpaced loop's, on one core (frames per second reported). In a window
// under a virtual X server the party stands still for 10 s of real time at the kit's speed: the
// CPU time of the program and of its window process, as a percentage of one core (the goal:
// under 2 % together).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string bin_dir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s = buf;
    return s.substr(0, s.rfind('/'));
}

// A copy of the starter kit with zke beside it, at the given game speed (-1: as the kit has it).
struct KitCopy {
    fs::path root, kit;
    bool ok = false;
    explicit KitCopy(int gspeed) {
        char tmpl[] = "/tmp/wbXXXXXX";
        if (!mkdtemp(tmpl)) return;
        root = tmpl;
        kit = root / "KIT";
        const fs::path starter = fs::path(KIT_BUILD_DIR) / "kit";
        std::error_code ec;
        fs::copy(starter, kit, fs::copy_options::recursive, ec);
        if (ec) return;
        fs::remove(kit / "USER.$$$");
        fs::remove(kit / "LMAP.$$$");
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

// zke in the kit with these settings added to the environment (KIT_ and DISPLAY replaced); its
// output dropped. cpu >= 0 pins it to that core.
pid_t start_zke(const KitCopy& k, const std::vector<std::string>& settings, int cpu) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("KIT_", 0) == 0 || s.rfind("DISPLAY=", 0) == 0 || s.rfind("ZORVIKDIR=", 0) == 0)
            continue;
        env.push_back(s);
    }
    for (const std::string& s : settings) env.push_back(s);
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

struct XServer {
    pid_t pid = -1;
    std::string display;
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

void UnpacedFrames(benchmark::State& state) {
    KitCopy k(8);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    // CPU milliseconds of a headless run of the script; negative when it failed.
    auto run = [&](const std::string& script) {
        std::ofstream(k.root / "script.txt") << script;
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        pid_t pid = start_zke(k, {"KIT_HEADLESS=1", "KIT_MAX_SECONDS=3600",
                                  "KIT_SCRIPT=" + (k.root / "script.txt").string()}, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        getrusage(RUSAGE_CHILDREN, &after);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
        auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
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
    XServer x;
    if (x.display.empty()) {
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
        pid_t window = start_zke(k, {"KIT_WINDOW=1", "DISPLAY=" + x.display}, -1);
        std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up
        std::vector<pid_t> kids = children_of(window);
        if (kids.size() != 1) {
            state.SkipWithError("zke did not start in a window");
            kill(window, SIGKILL);
            waitpid(window, nullptr, 0);
            return;
        }
        pid_t program = kids[0];
        int64_t w0 = cpu_ns(window), p0 = cpu_ns(program);
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        int64_t w1 = cpu_ns(window), p1 = cpu_ns(program);
        double real_ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        kill(window, SIGTERM);
        waitpid(window, nullptr, 0);
        if (w0 < 0 || p0 < 0 || w1 < 0 || p1 < 0) {
            state.SkipWithError("zke ended while the party should stand still");
            return;
        }
        state.SetIterationTime(real_ns / 1e9);
        state.counters["program_cpu_pct"] = 100.0 * double(p1 - p0) / real_ns;
        state.counters["window_cpu_pct"] = 100.0 * double(w1 - w0) / real_ns;
        state.counters["total_cpu_pct"] = 100.0 * double(p1 - p0 + w1 - w0) / real_ns;
    }
}
BENCHMARK(StandingStillInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
