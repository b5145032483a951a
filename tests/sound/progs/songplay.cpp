// Plays a song for a while: songplay SONG.MML MS [EFFECT-LETTER]
//   songplay SONG.MML MS spawn CHILD-MS: 200 ms in, starts a child program that waits CHILD-MS
//   and waits for it, then plays on to MS
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "sound/bgm.h"
#include "sound/fm.h"

int dos_main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool spawn = argc == 5 && std::strcmp(argv[3], "spawn") == 0;
    if (BGM.init() != 0 && argc > 3 && !spawn) return 3;
    if (!BGM.enabled) return 4;
    BGM.play(argv[1]);
    unsigned ms = unsigned(std::atoi(argv[2]));
    if (spawn) {
        MSWAIT(200);
        const char* args[] = {"DOSCHILD.EXE", "wait", argv[4], "TICKS.TXT", nullptr};
        if (pc::dos_spawn("DOSCHILD.EXE", args) != 0) return 5;
        const unsigned used = 200 + unsigned(std::atoi(argv[4]));
        ms = ms > used ? ms - used : 0;
    } else if (argc > 3) {
        BGM.effect(argv[3][0], 0);
    }
    MSWAIT(ms);
    BGM.stop();
    return 0;
}
