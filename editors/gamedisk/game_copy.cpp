// The builder's file table and its copy.
#include <cstdio>
#include <cstring>

#include "editors/gamedisk/game_disk.h"
#include "lib/text.h"
#include "platform/dos.h"

// Copies a finished game file by file, driven by a table of search patterns. For each row the copy
// searches the source directory, builds a source and a target name for each match, makes the
// target directory and moves the data through the caller's buffer. The current drive and directory
// are shared state: source names are relative, so the source must be current again after the
// target directories have been walked.
const GameDiskRow GameDiskFileTable[] = {
    {"talectl.exe", nullptr}, {"zk.exe", nullptr},  {"teampick.exe", nullptr},
    {"*.dat", nullptr},       {"*.bin", nullptr},   {"*.$$$", nullptr},
    {"zkg.bat", nullptr},     {"*.cfg", nullptr},   {"*.com", nullptr},
    {"*.env", nullptr},       {"*.fnt", nullptr},   {"*.idx", nullptr},
    {"*.ins", nullptr},       {"*.map", nullptr},   {"*.mml", nullptr},
    {"*.txt", nullptr},       {"*.org", nullptr},   {"readme", nullptr},
    {"bgm\\*.*", "bgm"},      {"dat\\*.*", "dat"},  {"demo\\*.*", "demo"},
    {"effect\\*.xev", "effect"}, {"", nullptr},
};

namespace {

void upper(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = char(*s - 'a' + 'A');
}

// Goes to a drive and directory given as "C:\DIR".
void enter(const char* dir) {
    // 'C' - 'A' gives drive 2, so the letter must be upper case. Changing directory does not
    // select a drive in DOS, hence both calls.
    pc::dos_setdisk(dir[0] - 'A');
    pc::dos_chdir(dir);
}

}  // namespace

// Works one component at a time by entering each directory: "C:\GAME\BGM" goes to C:\, then GAME,
// then BGM. On success the last one is left current; on failure, whichever was reached.
bool make_target_directories(const char* path) {
    pc::dos_setdisk(path[0] - 'A');
    char root[4] = {path[0], ':', '\\', 0};
    if (pc::dos_chdir(root) != 0) return false;
    const char* p = path + 2;
    while (*p) {
        while (*p == '\\') p++;
        const char* end = std::strchr(p, '\\');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n == 0) break;
        char name[16];
        if (n >= sizeof name) return false;
        std::memcpy(name, p, n);
        name[n] = 0;
        pc::DosFind f;
        // The search can also match an ordinary file, so the attribute is tested before the name
        // counts as an existing directory.
        const bool there = pc::dos_findfirst(name, &f, pc::FA_DIREC) == 0 && (f.attrib & pc::FA_DIREC);
        if (!there && pc::dos_mkdir(name) != 0) return false;
        if (pc::dos_chdir(name) != 0) return false;
        p += n;
    }
    return true;
}

GameDiskCopy copy_game_files(const char* source, const char* target, uint8_t* buffer) {
    GameDiskCopy result;
    auto fail = [&](int code, const char* file) {
        result.code = code;
        std::snprintf(result.file, sizeof result.file, "%s", file);
    };
    for (const GameDiskRow* row = GameDiskFileTable; row->pattern[0]; ++row) {
        enter(source);
        pc::DosFind found;
        for (int at = pc::dos_findfirst(row->pattern, &found, 0); at == 0; at = pc::dos_findnext(&found)) {
            enter(source);
            char from[96], dir[96], to[96];
            // A search returns the bare name, so the subdirectory is put back: A.DAT found by
            // "dat\*.*" is read as DAT\A.DAT and written to C:\GAME\DAT\A.DAT.
            if (row->subdir) {
                std::snprintf(from, sizeof from, "%s\\%s", row->subdir, found.name);
                std::snprintf(dir, sizeof dir, "%s\\%s", target, row->subdir);
            } else {
                std::snprintf(from, sizeof from, "%s", found.name);
                std::snprintf(dir, sizeof dir, "%s", target);
            }
            std::snprintf(to, sizeof to, "%s\\%s", dir, found.name);
            upper(from), upper(dir), upper(to);
            const int in = pc::dos_open(from, 0);
            if (in < 0) {
                fail(GAMEDISK_SOURCE_ERROR, from);
                break;
            }
            make_target_directories(dir);
            enter(source);
            const int out = pc::dos_creat(to);
            if (out < 0) {
                pc::dos_close(in);
                fail(GAMEDISK_TARGET_ERROR, to);
                break;
            }
            _x_cprintf("Creat %s.", to);
            const long length = pc::dos_filelength(in);
            int failed = length < 0 ? GAMEDISK_SOURCE_ERROR : 0;
            // 40000 bytes go as 16384, 16384 and 7232. An empty file skips the loop and still gets
            // its empty copy; a negative length skips it as a source error.
            for (long left = length; !failed && left > 0;) {
                const unsigned n = unsigned(left < long(GAMEDISK_BUFFER) ? left : long(GAMEDISK_BUFFER));
                if (pc::dos_read(in, buffer, n) != int(n)) failed = GAMEDISK_SOURCE_ERROR;
                else if (pc::dos_write(out, buffer, n) != int(n)) failed = GAMEDISK_TARGET_ERROR;
                left -= long(n);
            }
            pc::dos_close(in);
            // Closing can fail too, so its result counts, but it does not replace an earlier read
            // or write error.
            const bool closed = pc::dos_close(out) == 0;
            if (!failed && !closed) failed = GAMEDISK_TARGET_ERROR;
            if (failed) {
                // A half-copied file on the game disk would pass for a whole one.
                pc::dos_unlink(to);
                fail(failed, failed == GAMEDISK_SOURCE_ERROR ? from : to);
                _X_CPUTS(" Error.\n\r");
                break;
            }
            _X_CPUTS(" Complete.\n\r");
        }
    }
    enter(source);
    return result;
}
