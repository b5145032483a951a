// ICONPUT: installs the system pictures (interface icons, mouse cursor, the screen's frames,
// the main screen, the compass and the system hand icons) from the 640 x 400 picture
// DAT\SYSGRP.B1, .R1, .G1, .E1 into their regions of COMMON.DAT; nothing else in the file
// changes.
//
// A console program on the text screen, whose ROM font shows neither Japanese nor Hangul: its
// texts are given in English, as the data-file locator's disk prompt is on the text screen.
//
// Mended here: a plane file shorter than a plane would have put stale memory into COMMON.DAT,
// and a file that never opens kept asking for its disk for ever. A short plane file is refused
// before COMMON.DAT is opened; Esc at a disk prompt gives up. The plane files are opened for
// reading only, so a write-protected disk 6 serves. The pictures are written only into a
// COMMON.DAT that reaches all their regions, and a failing write puts back what was there.
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/formats/common_dat.h"
#include "editors/formats/common_file.h"
#include "editors/formats/plane_picture.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/rtl.h"

namespace iconput {

uint8_t* B;  // the source picture's planes 0..3
uint8_t* R;
uint8_t* G;
uint8_t* I;

int diskmode = 0;  // floppy mode
int drive1 = 2;    // the program's drive, 0 = A
int drive2 = 3;

namespace {

constexpr int kEsc = 27;
constexpr int kGaveUp = 1;

void line(const char* s) { std::fprintf(pc::dos_stdout(), "%s\n", s); }

int key() { return pc::getch(); }

[[noreturn]] void give_up(const char* why) {
    std::fprintf(pc::dos_stdout(), "%s\n", why);
    std::exit(kGaveUp);
}

}  // namespace

// The introduction and the question; false when the answer is N.
bool MESS() {
    line("Zorvik construction kit");
    line("");
    line("ICONPUT ver 1.0");
    line("System picture installer");
    line("");
    line("This utility changes the graphic data used on the game screens: the icons,");
    line("the mouse cursor, the frames of the screen and the other system pictures.");
    line("The files SYSGRP.B1 (G1, R1, E1) must be ready in the directory [\\DAT]");
    line("of disk 6.");
    line("");
    line("To change the data, rewrite SYSGRP.B1 (G1, R1, E1) beforehand with a");
    line("graphics editor of your choice.");
    line("");
    std::fprintf(pc::dos_stdout(), "Is that all right? (Y/N)");
    for (;;) {
        const int c = key();
        if (c == 'Y' || c == 'y' || c == 'N' || c == 'n') {
            std::fprintf(pc::dos_stdout(), "%c\n", c);
            line("");
            return c == 'Y' || c == 'y';
        }
    }
}

void SETDISKMODE(const char* own_path) {
    char own[pc::MAXPATH];
    std::snprintf(own, sizeof own, "%s", own_path);
    for (char* p = own; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR];
    pc::fnsplit(own, drive, dir, nullptr, nullptr);
    const size_t n = std::strlen(dir);
    if (n > 1 && dir[n - 1] == '\\') dir[n - 1] = 0;
    if (drive[0]) pc::dos_setdisk(drive[0] - 'A');
    if (dir[0]) pc::dos_chdir(dir);
    diskmode = pc::dos_exists("COMMON.DAT") && pc::dos_exists("ZK.EXE") ? 0 : 1;
    drive1 = drive[0] ? drive[0] - 'A' : pc::dos_getdisk();
    drive2 = drive1 + 1;
}

// Opens name (access as dos_open takes it), from the second drive in floppy mode when
// on_second; asks for its disk until it opens, or the user gives up with Esc.
int FILEOPEN(const char* name, int access, int disk, bool on_second) {
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR], file[pc::MAXFILE], ext[pc::MAXEXT];
    pc::fnsplit(name, drive, dir, file, ext);
    if (diskmode && on_second) std::snprintf(drive, sizeof drive, "%c:", 'A' + drive2);
    char path[pc::MAXPATH];
    std::snprintf(path, sizeof path, "%s%s%s%s", drive, dir, file, ext);
    for (;;) {
        const int h = pc::dos_open(path, access);
        if (h >= 0) return h;
        line("");
        std::fprintf(pc::dos_stdout(), "\aCannot open the file. -%s\n", path);
        const int letter = 'A' + drive1 + (diskmode && on_second ? 1 : 0);
        std::fprintf(pc::dos_stdout(), "Drive %c: insert Disk %c. (Esc gives up)\n", letter, '0' + disk);
        if (key() == kEsc) give_up("Nothing was installed.");
        line("");
    }
}

// The cuts of the picture into their regions of COMMON.DAT (open at handle).
bool GSET(int handle, std::string& error) {
    formats::SystemPlanes planes;
    uint8_t* const source[4] = {B, R, G, I};
    for (int k = 0; k < 4; ++k) planes.plane[k].assign(source[k], source[k] + formats::PLANE_FILE_SIZE);
    using namespace formats;
    return write_common_runs(handle, system_picture_writes(planes),
                             {INTERFACE_PICTURES, HAND_GRAPHICS, MAIN_SCREEN, COMPASS_PICTURES, CURSOR_PICTURE},
                             error);
}

}  // namespace iconput

int dos_main(int, char** argv) {
    using namespace iconput;
    uint8_t** const buffers[4] = {&B, &R, &G, &I};
    for (uint8_t** b : buffers) {
        *b = static_cast<uint8_t*>(pc::farmalloc(formats::PLANE_FILE_SIZE));
        if (!*b) {
            line("Not enough memory.");
            return 1;
        }
    }
    if (!MESS()) return 1;
    if (const char* root = pc::dos_getenv("ZORVIKDIR")) pc::dos_chdir(root);
    SETDISKMODE(argv[0]);
    if (diskmode) {
        line("");
        std::fprintf(pc::dos_stdout(), "Put Disk 2 in drive %c and Disk 6 in drive %c, and press a key.\n", 'A' + drive1, 'A' + drive2);
        key();
        line("");
    }
    static const char* const kPlanes[4] = {"DAT\\SYSGRP.B1", "DAT\\SYSGRP.R1", "DAT\\SYSGRP.G1", "DAT\\SYSGRP.E1"};
    for (int k = 0; k < 4; ++k) {
        const int h = FILEOPEN(kPlanes[k], 0, 6, true);
        std::fprintf(pc::dos_stdout(), "Reading -%s\n", kPlanes[k]);
        const long size = pc::dos_filelength(h);
        const bool whole = size == long(formats::PLANE_FILE_SIZE) &&
                           pc::dos_read(h, *buffers[k], formats::PLANE_FILE_SIZE) == int(formats::PLANE_FILE_SIZE);
        pc::dos_close(h);
        if (!whole) {
            std::fprintf(pc::dos_stdout(), "\a%s holds %ld bytes; a plane file of the picture holds %u. Nothing was installed.\n",
                        kPlanes[k], size, formats::PLANE_FILE_SIZE);
            return kGaveUp;
        }
    }
    const int h = FILEOPEN("COMMON.DAT", 2, 2, false);
    line("Writing -COMMON.DAT");
    std::string error;
    const bool ok = GSET(h, error);
    const bool closed = pc::dos_close(h) == 0;
    if (!ok || !closed) {
        std::fprintf(pc::dos_stdout(), "\a%s.\n", ok ? "COMMON.DAT could not be closed: the disk may be full" : error.c_str());
        return kGaveUp;
    }
    if (diskmode) {
        std::fprintf(pc::dos_stdout(), "Finished. Put Disk 1 in drive %c,\n", 'A' + drive1);
        std::fprintf(pc::dos_stdout(), "and press any key.");
    } else {
        std::fprintf(pc::dos_stdout(), "Finished. Press any key.");
    }
    key();
    line("");
    for (uint8_t** b : buffers) pc::farfree(*b);
    return 0;
}
