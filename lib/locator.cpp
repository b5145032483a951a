// The data-file locator.
#include "lib/locator.h"

#include <cstdio>
#include <cstring>

#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"

// Turns a bare data-file name into the path to open it by, after settling once at start-up whether
// the data is on hard disk or floppies. SETDISKMODE moves to the program's directory and fills
// DISKMODE, DRIVE1 and DRIVE2, which each later FLFN call reads, so it has to run first. FLFN
// splits the name into the shared name parts, picks a table row, and then either waits for that
// row's disk or puts ZORVIKDIR in front. Both functions overwrite the name parts.
uint8_t DISKMODE = 0;
uint8_t DRIVE1 = 2;
uint8_t DRIVE2 = 3;
char DRIVENAME[3];
char DIRNAME[66];
char FILENAME[9];
char EXTNAME[5];

const FileLocEntry EDITOR_FILE_TABLE[] = {
    {"ZK.ENV", 1, 0},       {"PALET.DAT", 1, 1},    {"COMMON.DAT", 2, 1},  {"LMAP.$$$", 6, 0},
    {"USER.$$$", 6, 0},     {"COMMAND.COM", 1, 0},  {"PIXPAINT.EXE", 1, 0}, {"S01.DAT", 3, 1},
    {"S02.DAT", 4, 1},      {"USER.ORG", 5, 1},     {"LMAP.ORG", 5, 1},    {"USER.DAT", 5, 1},
    {"LMAP.DAT", 5, 1},     {"TALEVIEW.EXE", 6, 1}, {"TALECTL.EXE", 1, 1}, {nullptr, 0, 0},
};
const FileLocEntry* FILE_TABLE = EDITOR_FILE_TABLE;
LocatorRules LOCATOR_RULES;

namespace {

char g_path[160];     // the result of FLFN
char g_message[160];  // the text handed to ERRMESS

// Table names are upper case and strcmp is case-sensitive, so this has to run before the extension
// tests and row_of.
void upper(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = char(*s - 'a' + 'A');
}

void split(const char* path) {
    pc::fnsplit(path, DRIVENAME, DIRNAME, FILENAME, EXTNAME);
}

const FileLocEntry* row_of(const char* name) {
    for (const FileLocEntry* r = FILE_TABLE; r->name; ++r)
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

// The data files are where FLFN will look for them: under ZORVIKDIR when it is set, else in
// the current directory.
bool data_file_present(const char* name) {
    char path[160];
    const char* root = pc::dos_getenv("ZORVIKDIR");
    // snprintf returns the length it wanted to write, so a result of 160 or more means a cut path,
    // which counts as absent.
    if (root && std::snprintf(path, sizeof path, "%s\\%s", root, name) >= int(sizeof path))
        return false;
    pc::DosFind f;
    return pc::dos_findfirst(root ? path : name, &f, 0) == 0;
}

// The disk prompt. The screen of the kit shows Johab and the one-byte font; before the graphics
// screen is up (no Hangul font) only the text screen can show it, in English.
void ask_for_disk(char drive, uint8_t disk, const char* file) {
    const char digit = char('0' + disk);
    int n;
    if (HANGUL)
        n = std::snprintf(g_message, sizeof g_message, JOHAB("Drive %c 에 [%c] 번 디스크를 넣어 주십시오."),
                          drive, digit);
    else
        n = std::snprintf(g_message, sizeof g_message, "Drive %c: insert disk [%c].", drive, digit);
    if (LOCATOR_RULES.prompt_names_file && n > 0 && size_t(n) < sizeof g_message)
        std::snprintf(g_message + n, sizeof g_message - size_t(n), " (%s)", file);
    ERRMESS("", 0x203, g_message);
}

// The snprintf in the argument has already filled out when this body runs; a cut or failed result
// is emptied so that no partial path gets used.
bool set(char* out, size_t size, int n) { return n >= 0 && size_t(n) < size ? true : (out[0] = 0, false); }

}  // namespace

void SETDISKMODE() {
    char own[160];
    std::snprintf(own, sizeof own, "%s", pc::dos_program_path());
    upper(own);
    split(own);
    const size_t n = std::strlen(DIRNAME);
    if (n > 1 && DIRNAME[n - 1] == '\\') DIRNAME[n - 1] = 0;
    // DIRNAME carries no drive, so the drive is selected first. Both moves come before the
    // data-file test, which looks in the current directory when ZORVIKDIR is unset.
    if (DRIVENAME[0]) pc::dos_setdisk(DRIVENAME[0] - 'A');
    if (DIRNAME[0]) pc::dos_chdir(DIRNAME);
    // The program stays in its own directory, where the programs of the kit keep their own
    // files (ZK.ENV, the work files) whatever ZORVIKDIR names.
    DISKMODE = data_file_present("COMMON.DAT") && data_file_present("S01.DAT") ? 0 : 1;
    const int drive = DRIVENAME[0] ? DRIVENAME[0] - 'A' : pc::dos_getdisk();
    // A program on C: gives DRIVE1 = 2 and DRIVE2 = 3, that is C: and D:.
    DRIVE1 = uint8_t(drive);
    DRIVE2 = uint8_t(drive + 1);
}

const char* FLFN(char* name) {
    upper(name);
    split(name);
    const FileLocEntry* row = nullptr;
    bool under_install_dir = false;
    char drive_prefix[3] = "";
    if (DISKMODE) std::snprintf(drive_prefix, sizeof drive_prefix, "%c:", 'A' + DRIVE2);
    char path[160];
    bool ok;
    // The extension is tested before the directory, so DEMO\X.SCP becomes DAT\X.SCP. The first
    // three branches rebuild the path from FILENAME and EXTNAME, dropping any drive or directory
    // the caller gave.
    if (std::strcmp(EXTNAME, ".MML") == 0) {
        ok = set(path, sizeof path, std::snprintf(path, sizeof path, "BGM\\%s%s", FILENAME, EXTNAME));
        row = row_of("COMMON.DAT");
    } else if (std::strcmp(EXTNAME, ".SCP") == 0) {
        ok = set(path, sizeof path,
                 std::snprintf(path, sizeof path, "%sDAT\\%s%s", drive_prefix, FILENAME, EXTNAME));
        // Scripts have no row of their own; this one only supplies disk 6 and the file to probe
        // for. Its install flag is 0, hence the explicit flag below.
        row = row_of("LMAP.$$$");
        under_install_dir = true;
    } else if (std::strcmp(DIRNAME, "DEMO\\") == 0) {
        ok = set(path, sizeof path,
                 std::snprintf(path, sizeof path, "%sDEMO\\%s%s", drive_prefix, FILENAME, EXTNAME));
        row = row_of("LMAP.$$$");
        under_install_dir = true;
    } else {
        ok = set(path, sizeof path, std::snprintf(path, sizeof path, "%s", name));
        // The whole name is compared, so one with a directory in front finds no row and is
        // returned without a disk prompt or ZORVIKDIR.
        row = row_of(name);
        if (!row) {
            std::snprintf(g_message, sizeof g_message, "filename error! %s", name);
            if (LOCATOR_RULES.report_unknown_names) ERRMESS("", 0x203, g_message);
            std::snprintf(g_path, sizeof g_path, "%s", path);
            return g_path;
        }
    }
    // A name too long for the buffers names no file rather than a shorter one.
    if (!ok) {
        g_path[0] = 0;
        return g_path;
    }
    if (row && row->under_install_dir) under_install_dir = true;
    if (DISKMODE) {
        if (row) {
            const char drive = char('A' + (row->disk == 6 ? DRIVE2 : DRIVE1));
            char probe[32];
            // The probe looks for the row's file, not the requested one: for a .MML name it is
            // COMMON.DAT that shows the right disk is in.
            std::snprintf(probe, sizeof probe, "%c:%s", drive, row->name);
            pc::DosFind f;
            while (pc::dos_findfirst(probe, &f, 0) != 0) ask_for_disk(drive, row->disk, row->name);
            // The colon test keeps a path that already got drive_prefix, such as D:DAT\X.SCP, from
            // getting a second drive.
            if (LOCATOR_RULES.second_drive_in_path && row->disk == 6 && path[1] != ':') {
                set(g_path, sizeof g_path, std::snprintf(g_path, sizeof g_path, "%c:%s", drive, path));
                return g_path;
            }
        }
        std::snprintf(g_path, sizeof g_path, "%s", path);
        return g_path;
    }
    const char* root = pc::dos_getenv("ZORVIKDIR");
    if (under_install_dir && root)
        set(g_path, sizeof g_path, std::snprintf(g_path, sizeof g_path, "%s\\%s", root, path));
    else
        std::snprintf(g_path, sizeof g_path, "%s", path);
    return g_path;
}

const char* FLFN(const char* name) {
    static char copy[160];
    // Null or 160 characters and more gives an empty path, as the copy needs room for its
    // terminator.
    if (!name || std::strlen(name) >= sizeof copy) {
        g_path[0] = 0;
        return g_path;
    }
    std::snprintf(copy, sizeof copy, "%s", name);
    return FLFN(copy);
}

// Being weak, this definition gives way at link time to a host program's own ERRMESS.
[[gnu::weak]] void ERRMESS(const char* guide, int attr, const char* error) {
    (void)guide;
    (void)attr;
    pc::dos_write(1, "\a", 1);
    pc::dos_write(1, error, unsigned(std::strlen(error)));
    pc::dos_write(1, "\r\n", 2);
    // The wait paces the disk prompt, which probes again after each key. GETKEY does not look at
    // the PUTKEY slot, so a key held there stays for the editor.
    GETKEY();
}
