// Kit programs started by tests and benchmarks as children. Each runs on a machine of its own:
// the test's process may have made one, and a child handed its descriptor would join it.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

// This process's environment without its KIT_ settings and its display, then `settings`
// (NAME=value), each replacing an earlier one of the same name.
inline std::vector<std::string> child_environment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("KIT_", 0) == 0 || s.rfind("DISPLAY=", 0) == 0 ||
            s.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(s);
    }
    for (const std::string& s : settings) {
        const std::string name = s.substr(0, s.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(s);
    }
    return env;
}

struct Outcome {
    int exit_code = -1;  // 128 + signal when killed
    std::string err;
};

// A program started in `dir` with child_environment(settings) and standard input from
// /dev/null. Its standard error goes into `err_path` (read into the outcome); with no path,
// standard output and error are dropped.
class Program {
public:
    Program(const std::string& dir, const std::vector<std::string>& settings, std::string prog,
            std::string err_path, std::vector<std::string> args = {})
        : err_path_(std::move(err_path)) {
        std::vector<std::string> env = child_environment(settings);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<char*> argv = {prog.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(90);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) dup2(null, 0);
            if (err_path_.empty()) {
                if (null >= 0) dup2(null, 1), dup2(null, 2);
            } else {
                const int fd = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0) _exit(91);
                dup2(fd, 2);
            }
            execve(prog.c_str(), argv.data(), envp.data());
            _exit(92);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (pid_ > 0) finish(0);
    }

    pid_t pid() const { return pid_; }
    void signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        record(status);
        return false;
    }
    // Waits up to `seconds` for the end; a program still running then is killed.
    Outcome finish(double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            record(status);
            outcome_.err += "\n(killed: it did not end in time)";
        }
        return outcome_;
    }

private:
    void record(int status) {
        outcome_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (!err_path_.empty()) outcome_.err = slurp_text(err_path_);
        pid_ = -1;
    }

    std::string err_path_;
    pid_t pid_ = -1;
    Outcome outcome_;
};

// The start of a shell command line that runs a kit program headless: `env` with the machine's
// descriptor and the names in `unset` taken away.
inline std::string headless_env(std::initializer_list<const char*> unset = {}) {
    std::string s = "env -u KIT_MACHINE_FD";
    for (const char* name : unset) s += std::string(" -u ") + name;
    return s + " KIT_HEADLESS=1";
}

struct ShellRun {
    int code = -1;       // the exit code; -1 when it did not exit
    std::string output;  // what it wrote to standard output
};

inline ShellRun run_shell(const std::string& command) {
    ShellRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
