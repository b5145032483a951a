// A stand-in for the pixel editor in the hand-over tests, installed as pixpaint beside the
// editor. It takes the rectangle from its arguments and the palette from the mailbox, writes
// what it found to CHILD.TXT in its directory, and does what a pixel editor's run leaves
// behind: the picture edited (its colours inverted) at (0, 200) and at the rectangle, the rest
// of the shown page cleared, and page 1's memory written over. With a file RECOLOUR in its
// directory it also changes colour 1 of the palette in the mailbox to bright red; with a file
// FAILS there it ends with exit code 3 after its drawing, as a pixel editor ended part-way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/grp.h"
#include "lib/screen_area.h"
#include "platform/dos.h"
#include "platform/rtl.h"

int dos_main(int argc, char** argv) {
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR];
    pc::fnsplit(pc::dos_program_path(), drive, dir, nullptr, nullptr);
    pc::dos_setdisk(drive[0] - 'A');
    if (std::strlen(dir) > 1) dir[std::strlen(dir) - 1] = 0;
    pc::dos_chdir(dir);
    if (argc != 5) return 9;
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);

    int pal[48];
    LOADPALET(pal);
    std::string report = std::string("args ") + argv[1] + " " + argv[2] + " " + argv[3] + " " + argv[4] + "\r\npalette";
    for (int v : pal) report += " " + std::to_string(v);
    report += std::string("\r\npagesave ") + (pc::dos_exists("PAGESAVE") ? "yes" : "no") + "\r\n";
    const int out = pc::dos_creat("CHILD.TXT");
    pc::dos_write(out, report.data(), unsigned(report.size()));
    pc::dos_close(out);

    GRPPAGE(0, 0);
    GRPCOPY(x, y, w, h, 0, 200);
    BOXFILL(0, 200, w - 1, h - 1, 15, 1);  // the edit: every colour inverted
    BOXFILL(0, 0, 639, 199, 0, 0);
    GRPCOPY(0, 200, w, h, x, y);
    GRPPAGE(0, 1);
    BOXFILL(0, 40, 639, 150, 13, 0);  // page 1 memory used as a work area
    GRPPAGE(0, 0);
    if (pc::dos_exists("RECOLOUR")) {
        pal[3] = 15;
        pal[4] = 0;
        pal[5] = 0;
    }
    SAVEPALET(pal);
    return pc::dos_exists("FAILS") ? 3 : 0;
}
