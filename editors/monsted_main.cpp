// MONSTED, the monster editor: the list of the 56 monster slots and the edit screen of one
// monster, between the framework's start-up and shut-down.
#include <cstdio>

#include "editors/framework/framework.h"
#include "editors/monster/monsted.h"
#include "platform/rtl.h"

int dos_main(int, char**) {
    using namespace monsted;
    for (auto& b : PICTURES) {
        b = static_cast<uint8_t*>(pc::farmalloc(PICTURE_BUFFER));
        if (!b) framework_exit("Not Enough Memory.", 1);
    }
    PROGRAM.load[0] = load_monsters;
    PROGRAM.load[1] = load_items;
    PROGRAM.free[0] = free_monsters;
    PROGRAM.free[1] = free_items;
    PROGRAM.own_files = true;
    PROGRAM.palette_area_width = 216;
    PROGRAM.palette_area_cleared = true;
    SYSINIT(0);
    while (list_screen() == 13) {
        int next = edit_screen(MonsterList.current());
        while (next >= 0) next = edit_screen(next);
        show_monster(next == -99 ? 0 : -next);
        last_field = 0;
    }
    SYSRESET(0);
    return 0;
}
