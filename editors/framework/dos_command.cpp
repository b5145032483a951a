// The DOS command of the list screens (key X): a line typed and run through COMMAND.COM with
// the editor shut down around it.
#include <cstring>

#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "platform/dos.h"

void dos_command(const DosCommandBox& box) {
    static char line[61];
    save_text_rows();
    FKEYREV(10);
    line[0] = 0;
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    TEXTLINE.wedit(box.prompt ? box.prompt : JOHAB("실행할 명령을 입력해 주십시오."), line, 60, box.x, box.y,
                   box.width, 0x203);
    if (TEXTLINE.rscode() != KEY_ESC) {
        SYSRESET(0);
        const int drive = pc::dos_getdisk();
        char dir[80];
        pc::dos_getcwd(dir, sizeof dir);
        if (box.locate_shell) FLFN("COMMAND.COM");
        pc::dos_system(line);
        const char* prompt = "Press Any Key to Return.";
        pc::dos_write(1, prompt, unsigned(std::strlen(prompt)));
        GETKEY();
        pc::dos_write(1, "\r\n", 2);
        pc::dos_setdisk(drive);
        pc::dos_chdir(dir);
        SYSINIT(0);
    }
    FPT = kept;
    PUTFUNC();
    restore_text_rows();
}
