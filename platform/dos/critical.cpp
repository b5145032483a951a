// The critical-error (int 24h) and Ctrl-Break (int 23h) handlers.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace dos {
namespace {

CriticalHandler g_critical = nullptr;
BreakHandler g_break = nullptr;
bool g_in_handler = false;
volatile bool g_break_pending = false;

// The error due for an access to the drive, or -1.
int pending_error(int drive) {
    DriveTable& t = drives();
    if (t.inject_times[drive] > 0) {
        --t.inject_times[drive];
        return t.inject_code[drive];
    }
    if (is_floppy(drive)) {
        struct stat st;
        if (t.root[drive][0] == 0 || stat(t.root[drive], &st) != 0 || !S_ISDIR(st.st_mode))
            return 2;  // drive not ready
    }
    return -1;
}

// Int 1Bh from the keyboard: DOS notes the break and acts on it at its next console I/O.
void break_seen() { g_break_pending = true; }

}  // namespace

bool access_drive(int drive, bool write) {
    for (;;) {
        int code = pending_error(drive);
        if (code < 0) return true;
        // DOS offers no second critical error from inside the handler: the inner call fails.
        int action = CE_FAIL;
        if (g_critical && !g_in_handler) {
            g_in_handler = true;
            action = g_critical(code, drive, write);
            g_in_handler = false;
        }
        switch (action) {
        case CE_RETRY:
            continue;
        case CE_ABORT:
            std::fflush(nullptr);
            std::exit(DOS_EXIT_CRITICAL_ABORT);
        default:
            // Ignore would report a failed transfer as done: it is taken as Fail.
            set_error(DOSERR_CRITICAL);
            return false;
        }
    }
}

void check_break() {
    if (!g_break_pending) return;
    g_break_pending = false;
    if (g_break && g_break()) return;
    std::fflush(nullptr);
    std::exit(DOS_EXIT_BREAK);
}

}  // namespace dos

void dos_set_critical_handler(CriticalHandler h) {
    detail::machine_init();
    dos::g_critical = h;
}

void dos_inject_critical_error(int drive, int code, int times) {
    detail::machine_init();
    if (drive < 0 || drive >= dos::kDrives) return;
    dos::DriveTable& t = dos::drives();
    t.inject_code[drive] = uint8_t(code);
    t.inject_times[drive] = uint16_t(times < 0 ? 0 : times > 0xFFFF ? 0xFFFF : times);
}

void dos_ctrlbrk(BreakHandler h) {
    detail::machine_init();
    dos::g_break = h;
}

namespace detail {

void dos_paths_attach();  // paths.cpp

void dos_attach() {
    dos_paths_attach();
    setvect(0x1B, dos::break_seen);
}

}  // namespace detail
}  // namespace pc
