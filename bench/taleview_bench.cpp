// TALEVIEW in a window under Xvfb while its last page is up and it waits for a key (the
// starter scene without its picture, so the page stays): the CPU used by the program and the
// window process. The target is under 2 % of one core. And one headless run of the starter
// scene from start to end (its pauses are virtual time there): the real time the fades' and
// pages' work costs beside the virtual seconds the scene lasts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu_use.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;

struct SceneKit {
    fs::path root, kit;
    bool ok = false;
    explicit SceneKit(bool picture) {
        root = testsupport::make_temp_dir("tb");
        if (root.empty()) return;
        kit = root / "KIT";
        if (!testsupport::copy_starter_kit(kit)) return;
        std::error_code ec;
        fs::create_hard_link(fs::path(cpu_use::bin_dir()) / "taleview", kit / "TALEVIEW.EXE", ec);
        if (ec) return;
        if (!picture) fs::remove(kit / "DEMO" / "DEMO_01.B1", ec);
        ok = true;
    }
    ~SceneKit() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

pid_t start_taleview(const SceneKit& k, const std::vector<std::string>& settings) {
    std::vector<std::string> env = testsupport::child_environment(settings);
    env.push_back("KIT_DRIVE_C=" + k.root.string());
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string prog = (k.kit / "TALEVIEW.EXE").string(), script = "DEMO\\DEMO_01.DAT";
    char* argv[] = {prog.data(), script.data(), nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(k.kit.c_str()) != 0) _exit(90);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    return pid;
}

void PageWaitingInWindow(benchmark::State& state) {
    testsupport::XServer x;
    if (!x.start("1280x1024x24")) {
        state.SkipWithError("no virtual X server (Xvfb)");
        return;
    }
    SceneKit k(false);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    for (auto _ : state) {
        const pid_t window = start_taleview(k, {"KIT_WINDOW=1", "DISPLAY=" + x.display()});
        // The opening fade and the page's fade take 2.7 s; then it waits.
        const cpu_use::WindowRun r = cpu_use::count_window_cpu(state, window, std::chrono::seconds(4));
        kill(window, r == cpu_use::WindowRun::not_started ? SIGKILL : SIGTERM);
        waitpid(window, nullptr, 0);
        if (r != cpu_use::WindowRun::measured) {
            state.SkipWithError("taleview did not wait in a window");
            return;
        }
    }
}
BENCHMARK(PageWaitingInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The starter scene headless, a key on its page and on its picture: 1.6 s of opening fade, the
// page's fade in (1.1 s) and out (0.8 s) with its pause, the picture's fade in and the closing
// fade (1.6 s each), all virtual; the figure is the real time of the run.
void WholeSceneHeadless(benchmark::State& state) {
    SceneKit k(true);
    if (!k.ok) {
        state.SkipWithError("no starter kit (build the kit first)");
        return;
    }
    testsupport::spit(k.root / "script.txt", std::string("wait 3000\nkey Space\nwait 5000\nkey Space\nwait 3000\n"));
    const std::string cmd = "cd '" + k.kit.string() + "' && " + testsupport::headless_env({"ZORVIKDIR"}) +
                            " KIT_DRIVE_C='" + k.root.string() + "' KIT_SCRIPT='" + (k.root / "script.txt").string() +
                            "' ./TALEVIEW.EXE 'DEMO\\DEMO_01.DAT' >/dev/null 2>&1";
    for (auto _ : state) {
        const int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 255) {
            state.SkipWithError("taleview did not play the scene");
            return;
        }
    }
}
BENCHMARK(WholeSceneHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
