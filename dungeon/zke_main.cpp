// ZKE, the dungeon program: the world and its editor.
#include "dungeon/world/system.h"
#include "platform/rtl.h"

int dos_main(int argc, char** argv) {
    // What the DOS program did in its static constructors runs first.
    world_static_construct();
    return world_main(argc, argv);
}
