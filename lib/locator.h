// The data-file locator: where the program stands and whether the kit's data files are in the
// installation directory (ZORVIKDIR) or, in floppy mode, on numbered distribution disks, and
// under which path each data file is opened. It opens nothing itself: a name it does not know
// and every disk prompt go to the host program's ERRMESS.
#pragma once
#include <cstdint>

extern uint8_t DISKMODE;  // 1: floppy mode
extern uint8_t DRIVE1;    // the program's drive, 0 = A
extern uint8_t DRIVE2;    // DRIVE1 + 1, the drive of disk 6
// The parts of the last name split.
extern char DRIVENAME[3];
extern char DIRNAME[66];
extern char FILENAME[9];
extern char EXTNAME[5];

// A data file: its upper-case name, its distribution disk 1-6 and whether it lives under
// ZORVIKDIR. A table ends with a row whose name is null.
struct FileLocEntry {
    const char* name;
    uint8_t disk;
    uint8_t under_install_dir;
};

// The data editors' table (also the help page's).
extern const FileLocEntry EDITOR_FILE_TABLE[];
// The table FLFN searches; a program with a table of its own points it there.
extern const FileLocEntry* FILE_TABLE;

// What FLFN does where the table leaves it open; the data editors' rules by default. The party
// selection's build passes a name without a row quietly (ZK.EXE has none), names the file in its
// disk prompt and opens a file of the second drive's disk on that drive.
struct LocatorRules {
    bool report_unknown_names = true;
    bool prompt_names_file = false;
    bool second_drive_in_path = false;
};
extern LocatorRules LOCATOR_RULES;

// Goes to the program's own drive and directory and decides floppy mode; first thing at start.
void SETDISKMODE();

// The path under which to open name (upper-cased in place), in a static buffer that the next
// call overwrites. In floppy mode it first asks for the file's disk until the file is there.
// The const form works on a copy of the name.
const char* FLFN(char* name);
const char* FLFN(const char* name);

// The host's error message routine: shows error with a bell, waits for a key, then shows guide
// in attr. The locator passes an empty guide and attribute 203h. The library's own form (for a
// program without a guide line) writes the text to standard output and waits for a key.
void ERRMESS(const char* guide, int attr, const char* error);
