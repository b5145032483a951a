// TALEED: the demo-script editor, on the editor framework with the sound front end; it reads no
// catalogue data and opens no COMMON.DAT at start-up.
#include "editors/demo/taleed.h"
#include "editors/framework/framework.h"
#include "sound/bgm.h"

int dos_main(int, char**) {
    PROGRAM.own_files = true;
    PROGRAM.sound = &BGM;
    SYSINIT(0);
    taleed::demo_menu();
    SYSRESET(0);
    return 0;
}
