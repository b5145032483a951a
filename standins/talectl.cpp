// The demo controller as the dungeon program's story scenes need it: TALECTL.EXE digit "0"
// caller fixed-text "". It plays the scene's script DEMO\DEMO_0<digit>.DAT through the demo
// viewer when that is installed (else it shows the scene number for a moment), then starts the
// caller again with "-$" so that it resumes from its work files.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/rtl.h"

namespace {

void say(const char* text) { pc::dos_write(1, text, unsigned(std::strlen(text))); }

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc < 4 || std::strlen(argv[1]) != 1 || argv[1][0] < '1' || argv[1][0] > '8') {
        say("TALECTL: scene digit 1-8, \"0\" and the caller's program name expected\r\n");
        return 1;
    }
    const char digit = argv[1][0];
    const char* caller = argv[3];
    if (std::strcmp(caller, "ZKE.EXE") != 0 && std::strcmp(caller, "ZK.EXE") != 0) {
        say("TALECTL: the caller must be ZKE.EXE or ZK.EXE\r\n");
        return 1;
    }
    char script[32];
    std::snprintf(script, sizeof script, "DEMO\\DEMO_0%c.DAT", digit);
    // The viewer lives in DEMO\ beside the scripts, in the kit and on a game disk.
    const char* const view[] = {"TALEVIEW.EXE", script, nullptr};
    if (pc::dos_spawn("DEMO\\TALEVIEW.EXE", view) < 0) {
        char line[48];
        std::snprintf(line, sizeof line, "Story scene %c\r\n", digit);
        say(line);
        // The scene stays up for a second as a waiting program, so a screen script can look.
        const uint64_t until = pc::now_us() + 1000000;
        while (pc::now_us() < until) pc::idle();
    }
    const char* const again[] = {caller, "-$", nullptr};
    pc::dos_exec(caller, again);
    say("TALECTL: the dungeon program cannot be started again\r\n");
    return 1;
}
