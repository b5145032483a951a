// DOS services. Programs see DOS paths (drive letter, backslashes, 8.3 names, any case); each
// drive maps to a host directory: C: to the host root unless KIT_DRIVE_C names another, A: and
// B: to the directories in KIT_DRIVE_A / KIT_DRIVE_B that stand for the disk in the drive (unset:
// "not ready", which raises the critical error), D:-Z: only when KIT_DRIVE_<letter> is set.
// Names resolve case-insensitively; files DOS creates get upper-case names. A host path that
// does not fit a DOS path (a component that is not 8.3, a path over 64 characters) is refused.
// A host file without write permission is read-only; a host directory without it takes no new
// name and loses none (create, delete, rename fail with DOSERR_ACCESS), whoever runs the program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// DOS error codes kept by the last failing call (dos_errno()).
enum DosError {
    DOSERR_NONE = 0, DOSERR_INVALID = 1, DOSERR_NO_FILE = 2, DOSERR_NO_PATH = 3,
    DOSERR_TOO_MANY = 4, DOSERR_ACCESS = 5, DOSERR_BAD_HANDLE = 6, DOSERR_BAD_DRIVE = 15,
    DOSERR_NO_MORE = 18,
    DOSERR_CRITICAL = 83,  // the critical-error handler chose Fail
};
int dos_errno();

// Handles (21h/3Ch-42h). access: 0 read, 1 write, 2 read/write. Results -1 on failure.
int dos_open(const char* path, int access);
int dos_creat(const char* path);  // create or truncate, read/write
int dos_read(int handle, void* buf, unsigned count);
int dos_write(int handle, const void* buf, unsigned count);
long dos_lseek(int handle, long offset, int whence);  // 0 set, 1 current, 2 end
long dos_filelength(int handle);
int dos_close(int handle);
int dos_unlink(const char* path);
int dos_rename(const char* from, const char* to);
bool dos_exists(const char* path);

// Streams of the run-time library. "t" (the default) translates CR LF to LF on reading and
// stops at Ctrl-Z; writing turns LF into CR LF. "b" is binary. Close with dos_fclose.
FILE* dos_fopen(const char* path, const char* mode);
int dos_fclose(FILE* f);
// Standard output as the run-time library's printf sees it: a text stream on handle 1, so a
// line feed reaches the screen as CR LF and the next line starts in column 0.
FILE* dos_stdout();

// Drives and directories. Drive numbers: 0 = A for dos_getdisk/dos_setdisk; 0 = current,
// 1 = A for the calls that take a drive argument.
int dos_getdisk();
int dos_setdisk(int drive);  // returns the number of drives (26)
int dos_chdir(const char* path);  // may change the current drive's directory only
int dos_getcurdir(int drive, char* dir);  // 64 bytes, no drive, no leading backslash
char* dos_getcwd(char* buf, int size);    // "C:\DIR\SUB"
int dos_mkdir(const char* path);
int dos_rmdir(const char* path);

struct DosFree {
    unsigned avail_clusters, total_clusters, bytes_per_sector, sectors_per_cluster;
};
int dos_getdfree(int drive, DosFree* info);  // -1 for an invalid or not-ready drive
int dos_ioctl_removable(int drive);          // 4408h: 0 removable, 1 fixed, -1 invalid drive

// Find first / next (4Eh/4Fh) with DOS wildcard rules on the 8.3 fields. Entries come in a
// fixed order (".", ".." first in a subdirectory, then by name); names that are not 8.3 are not
// listed. Directories only when attrib has FA_DIREC; hidden/system files only when asked.
enum { FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04, FA_LABEL = 0x08, FA_DIREC = 0x10,
       FA_ARCH = 0x20 };
struct DosFind {
    uint8_t attrib;
    uint16_t time, date;
    uint32_t size;
    char name[13];
    int reserved_[4];  // search state
};
int dos_findfirst(const char* pattern, DosFind* f, int attrib);  // 0 found, -1 none
int dos_findnext(DosFind* f);

// The environment as DOS shows it: ZORVIKDIR given as a host path comes back as a DOS path.
const char* dos_getenv(const char* name);
// argv[0] as DOS gives it: the program's full DOS path, e.g. "C:\KIT\ZKE.EXE".
const char* dos_program_path();

// Critical errors (int 24h). The handler gets the error code (0 write protect, 1 unknown unit,
// 2 drive not ready, ...), the drive (0 = A) and whether the access was a write, and returns the
// action. Without a handler DOS's own answer is Fail.
enum CriticalAction { CE_IGNORE = 0, CE_RETRY = 1, CE_ABORT = 2, CE_FAIL = 3 };
using CriticalHandler = int (*)(int error_code, int drive, bool write);
void dos_set_critical_handler(CriticalHandler h);
// Tests and scripts: the next `times` accesses to the drive raise `code`.
void dos_inject_critical_error(int drive, int code, int times);

// Abort ends the program as DOS ends it after int 24h, with this exit code.
enum { DOS_EXIT_CRITICAL_ABORT = 2 };

// Ctrl-Break (int 23h), acted on at the next console input or output of DOS (handles 0-4):
// a handler returning non-zero continues the program, zero (or none) ends it (code 3).
using BreakHandler = int (*)();
void dos_ctrlbrk(BreakHandler h);
enum { DOS_EXIT_BREAK = 3 };

// Programs. A DOS program name (PIXPAINT.EXE) finds the deliverable of that name in lower case
// in the same host directory (pixpaint). argv ends with nullptr; argv[0] is the program name.
int dos_spawn(const char* path, const char* const argv[]);  // waits; exit code, or -1
int dos_exec(const char* path, const char* const argv[]);   // replaces the program; -1 on failure
// COMMAND.COM /C: the command runs through the host shell in the current directory; its output
// goes to the 80 x 25 text screen (and the host terminal). Returns its exit code, -1 if none ran.
int dos_system(const char* command);

// Puts a disk (a host directory) into a drive, or takes it out (null or ""): the drive's
// current directory goes back to its root. For scripts and tests; also sets up further drives.
void dos_set_drive(int drive, const char* host_dir_or_null);  // 0 = A

// Path mapping, also for tests.
std::string dos_to_host(const char* dos_path, bool* ok);
std::string host_to_dos(const std::string& host_path, bool* ok);

}  // namespace pc
