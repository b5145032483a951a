// MAGICED: the magic editor, on the editor framework with the sound front end.
#include "editors/framework/framework.h"
#include "editors/magic/magiced.h"
#include "sound/bgm.h"

int dos_main(int, char**) {
    PROGRAM.load[0] = magiced::load_magic;
    PROGRAM.load[1] = magiced::load_items;
    PROGRAM.free[0] = magiced::free_magic;
    PROGRAM.free[1] = magiced::free_items;
    PROGRAM.sound = &BGM;
    SYSINIT(0);
    magiced::magic_editor();
    SYSRESET(0);
    return 0;
}
