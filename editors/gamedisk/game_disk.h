// The game-disk builder: copies a finished game out of the kit's directory into a target
// directory on a hard disk or a diskette, with the BGM, DAT, DEMO and EFFECT subdirectories.
#pragma once
#include <cstddef>
#include <cstdint>

// One row of the builder's file table: a DOS search pattern in the kit's directory (or its
// subdirectory, which is also made under the target). The table ends with an empty pattern.
struct GameDiskRow {
    const char* pattern;
    const char* subdir;  // null: the kit's directory itself
};
extern const GameDiskRow GameDiskFileTable[];

// Results of make_game_disk.
enum {
    GAMEDISK_MADE = 0, GAMEDISK_ESC = -1, GAMEDISK_NO_DIRECTORY = -2, GAMEDISK_SOURCE_ERROR = -3,
    GAMEDISK_TARGET_ERROR = -4,
};

constexpr size_t GAMEDISK_BUFFER = 16384;

// Selects the drive of path ("C:\A\B", upper case, no trailing backslash) and creates and
// enters every directory of it from the drive's root; false when one cannot be made.
bool make_target_directories(const char* path);

// What the copy found wrong: the code of the last failure (0 none) and the file it failed on.
struct GameDiskCopy {
    int code = GAMEDISK_MADE;
    char file[96] = "";
};

// Copies every file of the table from the source drive and directory (the current ones, "C:\KIT")
// to target ("C:\GAME"), writing "Creat <file>." and the outcome of each into the console's
// current window; buffer holds GAMEDISK_BUFFER bytes. A file that fails is named, a partial
// copy of it removed, its row left and the copy goes on with the next row. Ends in the source
// drive and directory.
GameDiskCopy copy_game_files(const char* source, const char* target, uint8_t* buffer);

// The builder's screen, path entry and copy (guide: the guide line's text in attr).
int make_game_disk(const char* guide, int attr);
