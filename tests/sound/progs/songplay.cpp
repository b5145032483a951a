// Plays a song for a while: songplay SONG.MML MS [EFFECT-LETTER]
#include <cstdlib>

#include "sound/bgm.h"
#include "sound/fm.h"

int dos_main(int argc, char** argv) {
    if (argc < 3) return 2;
    if (BGM.init() != 0 && argc > 3) return 3;
    if (!BGM.enabled) return 4;
    BGM.play(argv[1]);
    if (argc > 3) BGM.effect(argv[3][0], 0);
    MSWAIT(unsigned(std::atoi(argv[2])));
    BGM.stop();
    return 0;
}
