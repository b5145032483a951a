// Programs: spawn (run a child and wait), exec (replace the program), COMMAND.COM /C.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"
#include "platform/sound/audio.h"
#include "platform/vga.h"

namespace pc {
namespace dos {
std::string program_host_path();  // env.cpp
std::string program_host_dir();
}

namespace {

bool startable(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The host program a DOS program name stands for. The kit's programs are named by their DOS
// names everywhere; a kit directory holds each under that name (ZKE.EXE), while the build keeps
// them under lower-case names without an extension (build/bin/zke). So a program installed
// under its DOS name finds the others as DOS does, by the DOS path from the current directory;
// one started under its build name finds them under theirs beside it ("DEMO\TALEVIEW.EXE" is
// taleview there).
std::string deliverable(const char* path) {
    if (!path) return "";
    const std::string own = dos::program_host_path();
    if (own.find('.', own.rfind('/') + 1) != std::string::npos) {
        bool ok = false;
        std::string host = dos_to_host(path, &ok);
        return ok && startable(host) ? host : "";
    }
    std::string s = path;
    size_t cut = s.find_last_of("\\/:");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    size_t dot = s.find('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    if (s.empty() || s.size() > 8) return "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == '/' || c == 0) return "";
    }
    std::string host = dos::program_host_dir() + "/" + s;
    return startable(host) ? host : "";
}

// A DOS program and its arguments as the host runs them: argv[0] is the host path.
struct HostProgram {
    std::string exe;
    std::vector<char*> args;  // points into exe: filled in place, never copied

    HostProgram() = default;
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;
};

// False, with DOS's "file not found", when no deliverable stands for the name.
bool host_program(const char* path, const char* const argv[], HostProgram& p) {
    p.exe = deliverable(path);
    if (p.exe.empty()) {
        dos::set_error(DOSERR_NO_FILE);
        return false;
    }
    p.args.push_back(p.exe.data());
    if (argv && argv[0])
        for (int i = 1; argv[i]; ++i) p.args.push_back(const_cast<char*>(argv[i]));
    p.args.push_back(nullptr);
    return true;
}

int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 255;  // killed: DOS has no such end, the caller sees a failure code
}

// ---- the timer of a waiting parent --------------------------------------------------------
//
// On the PC the interrupt table is the machine's: a parent that put its own timer handler there
// (the music driver's) still has it called while its child runs, so its music goes on and the
// BIOS tick count keeps its pace. Here each program has its vectors, so a parent waiting for its
// child runs its timer handler for it: the child's timer interrupt sends a byte through a pipe
// and waits for the answer, which the parent gives once its handler has run. The two take turns,
// never running at once, as the one CPU did. Only the timer is handed up: the keyboard (with its
// Ctrl-Break) stays with the program in front, and the sound card's blocks come from the
// parent's own memory, which the child cannot play.

constexpr char kParentTimer[] = "KIT_PARENT_TIMER";  // "REQUEST,REPLY": the child's pipe ends

int g_parent_request = -1, g_parent_reply = -1;

bool write_byte(int fd, uint8_t b) {
    for (;;) {
        ssize_t n = write(fd, &b, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool read_byte(int fd, uint8_t& b) {
    for (;;) {
        ssize_t n = read(fd, &b, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;  // the other side has ended
    }
}

// The child's timer vector while its parent waits.
void parent_timer() {
    uint8_t b = 0x08;
    if (g_parent_request >= 0 && write_byte(g_parent_request, b) && read_byte(g_parent_reply, b)) {
        detail::devices_touched();  // the parent's handler drove the machine's devices
        detail::audio_take_held();
        return;
    }
    // The parent is gone: the BIOS takes the ticks from here on.
    if (g_parent_request >= 0) close(g_parent_request);
    if (g_parent_reply >= 0) close(g_parent_reply);
    g_parent_request = g_parent_reply = -1;
    detail::default_vector(0x08)();
}

// The parent's side: its timer handler run for each request until the child has ended.
void serve_timer(int request, int reply) {
    uint8_t b;
    while (read_byte(request, b)) {
        detail::audio_hold(true);
        detail::call_interrupt(0x08);
        detail::audio_hold(false);
        if (!write_byte(reply, b)) break;
    }
}

// Our environment for a program we start, with the pipe ends it takes the timer through (none:
// no entry).
std::vector<std::string> child_environment(int request, int reply) {
    std::vector<std::string> env;
    const std::string mine = std::string(kParentTimer) + "=";
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, mine.c_str(), mine.size()) != 0) env.emplace_back(*e);
    if (request >= 0) env.push_back(mine + std::to_string(request) + "," + std::to_string(reply));
    return env;
}

// The shell starts in the host directory of the current DOS directory, as COMMAND.COM would.
void enter_current_dir() {
    std::string dir = dos::current_host_dir();
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        // The directory went away: the command runs where the program was started.
    }
}

}  // namespace

int dos_spawn(const char* path, const char* const argv[]) {
    detail::machine_init();
    HostProgram prog;
    if (!host_program(path, argv, prog)) return -1;
    // A pipe that closes on a successful exec tells a failed start from the child's own code.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        dos::set_error(DOSERR_TOO_MANY);
        return -1;
    }
    // A timer handler of our own (or of a parent waiting for us) goes on for the child. Without
    // its pipes the child keeps the BIOS's, and our music waits as it did.
    int request[2] = {-1, -1}, reply[2] = {-1, -1};
    if (getvect(0x08) != detail::default_vector(0x08) &&
        (pipe2(request, O_CLOEXEC) != 0 || pipe2(reply, O_CLOEXEC) != 0)) {
        for (int fd : {request[0], request[1], reply[0], reply[1]})
            if (fd >= 0) close(fd);
        request[0] = request[1] = reply[0] = reply[1] = -1;
    }
    std::vector<std::string> env = child_environment(request[1], reply[0]);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        for (int fd : {report[0], report[1], request[0], request[1], reply[0], reply[1]})
            if (fd >= 0) close(fd);
        dos::set_error(DOSERR_TOO_MANY);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        if (request[1] >= 0) {
            fcntl(request[1], F_SETFD, 0);
            fcntl(reply[0], F_SETFD, 0);
        }
        execve(prog.exe.c_str(), prog.args.data(), envp.data());
        int e = errno;
        ssize_t w = write(report[1], &e, sizeof e);
        (void)w;
        _exit(127);
    }
    close(report[1]);
    if (request[1] >= 0) {
        close(request[1]);
        close(reply[0]);
    }
    int e = 0;
    ssize_t got;
    do got = read(report[0], &e, sizeof e);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // The machine (its shared memory) stays with us while the child draws into it and takes
    // the input; we run only our timer handler for it, until it ends.
    if (request[0] >= 0) {
        if (got != sizeof e) serve_timer(request[0], reply[1]);
        close(request[0]);
        close(reply[1]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    detail::devices_touched();  // the child drove the machine's devices meanwhile
    if (got == sizeof e) {
        dos::set_error(DOSERR_NO_FILE);
        return -1;
    }
    return exit_code(status);
}

int dos_exec(const char* path, const char* const argv[]) {
    detail::machine_init();
    HostProgram prog;
    if (!host_program(path, argv, prog)) return -1;
    // The program we turn into keeps the timer of the parent that waits for us.
    if (g_parent_request >= 0) {
        fcntl(g_parent_request, F_SETFD, 0);
        fcntl(g_parent_reply, F_SETFD, 0);
        setenv(kParentTimer, (std::to_string(g_parent_request) + "," + std::to_string(g_parent_reply)).c_str(), 1);
    }
    std::fflush(nullptr);
    // The machine's mapping is inherited through KIT_MACHINE_FD; the DOS handles close.
    execv(prog.exe.c_str(), prog.args.data());
    if (g_parent_request >= 0) {
        fcntl(g_parent_request, F_SETFD, FD_CLOEXEC);
        fcntl(g_parent_reply, F_SETFD, FD_CLOEXEC);
        unsetenv(kParentTimer);
    }
    dos::set_error(DOSERR_NO_FILE);
    return -1;
}

int dos_system(const char* command) {
    detail::machine_init();
    if (!command) return -1;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (child == 0) {
        enter_current_dir();
        int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0) dup2(null_in, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // What the command writes appears on the text screen, as COMMAND.COM's output does, and
    // on the host's terminal.
    char buf[512];
    char last = 0;
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n' && last != '\r') int10_teletype('\r', 7);
            if (buf[i] == '\t') {
                // CON expands tabs to the next multiple of eight columns.
                uint8_t row, col;
                do {
                    int10_teletype(' ', 7);
                    int10_get_cursor(&row, &col);
                } while (col % 8 != 0);
            } else {
                int10_teletype(buf[i], 7);
            }
            last = buf[i];
        }
        ssize_t w = write(1, buf, size_t(n));
        (void)w;
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    detail::devices_touched();  // the child drove the machine's devices meanwhile
    return exit_code(status);
}

namespace detail {

void parent_timer_attach() {
    const char* v = std::getenv(kParentTimer);
    if (!v) return;
    int request = -1, reply = -1;
    if (std::sscanf(v, "%d,%d", &request, &reply) == 2 && request >= 0 && reply >= 0 &&
        fcntl(request, F_SETFD, FD_CLOEXEC) == 0 && fcntl(reply, F_SETFD, FD_CLOEXEC) == 0) {
        g_parent_request = request;
        g_parent_reply = reply;
        setvect(0x08, parent_timer);
    }
    // Programs we start get pipes of their own from us.
    unsetenv(kParentTimer);
}

}  // namespace detail
}  // namespace pc
