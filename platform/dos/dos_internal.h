// Shared pieces of the DOS layer: the drive table, path resolution and the critical-error check.
#pragma once
#include <limits.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc::dos {

constexpr int kDrives = 26;
constexpr int kMaxDosPath = 64;  // "\DIR\...\NAME.EXT" after the drive, as DOS's buffers hold it

// The drives and the current directories belong to the machine, as DOS keeps them for every
// program: a child's change of directory is seen by its parent.
struct DriveTable {
    uint8_t configured;
    uint8_t current;                 // 0 = A
    char root[kDrives][PATH_MAX];    // host directory; empty: no such drive (A/B: no disk)
    char cwd[kDrives][kMaxDosPath + 2];  // "\DIR\SUB" or "\"
    uint8_t inject_code[kDrives];
    uint16_t inject_times[kDrives];
};
DriveTable& drives();

void set_error(int code);

bool is_floppy(int drive);
// The drive exists (A/B: always, even without a disk).
bool drive_valid(int drive);

// A DOS path taken apart and made absolute: drive and upper-case 8.3 components.
struct DosPath {
    int drive = 0;
    std::vector<std::string> parts;
    std::string text() const;  // "C:\DIR\NAME.EXT"
};
// False with the DOS error set when the path is malformed, not 8.3, too long or on a drive that
// does not exist. With allow_wild the last component may hold * and ?.
bool parse(const char* path, DosPath& out, bool allow_wild = false);

// Upper-cases a name component; false when it is not a valid 8.3 name.
bool valid_83(const std::string& name, bool allow_wild = false);
std::string upper(const std::string& s);

// The host path of a parsed DOS path. Existing components are found case-insensitively; the
// ones that do not exist keep their upper-case DOS spelling. `missing` is the index of the first
// component not found (parts.size() when all exist).
std::string host_path(const DosPath& p, size_t* missing = nullptr);

// Host names in a directory that stand for 8.3 DOS names: DOS name -> host name, sorted.
struct DirEntry {
    std::string dos, host;
};
std::vector<DirEntry> list_dir(const std::string& host_dir);

// Raises the critical error for an access to `drive` while one is due (an injected error, or no
// disk in A/B); runs the handler. True when the access may go on; false with DOSERR_CRITICAL or
// the proper error when it fails.
bool access_drive(int drive, bool write);

// Whether the host directory holding `host_file` takes new names and loses old ones (its
// write mark, whoever runs the program).
bool directory_writable(const std::string& host_file);

// The host directory of the current directory of the current drive ("" when none).
std::string current_host_dir();

// Ctrl-Break seen by the keyboard: taken at DOS console I/O.
void check_break();

}  // namespace pc::dos
