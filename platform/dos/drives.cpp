// Drives, current directories, free space and the removable-media query.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace {

// Drive arguments: 0 = current, 1 = A.
int drive_arg(int drive) { return drive == 0 ? dos::drives().current : drive - 1; }

// An existing directory of a parsed path: its host path, or "" with the error set.
std::string existing_dir(const dos::DosPath& p) {
    size_t missing = 0;
    std::string host = dos::host_path(p, &missing);
    struct stat st;
    // The first test catches a component that host_path could not find, the others a path that
    // exists but is a file; both give the same path error.
    if (missing < p.parts.size() || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        dos::set_error(DOSERR_NO_PATH);
        return "";
    }
    return host;
}

}  // namespace

int dos_getdisk() {
    detail::machine_init();
    return dos::drives().current;
}

// A drive that does not exist leaves the current one unchanged and sets no error. The result is 26
// either way, so only dos_getdisk tells whether the change took.
int dos_setdisk(int drive) {
    detail::machine_init();
    if (dos::drive_valid(drive)) dos::drives().current = uint8_t(drive);
    return dos::kDrives;
}

int dos_chdir(const char* path) {
    detail::machine_init();
    dos::DosPath p;
    if (!dos::parse(path, p)) {
        // A no-file error from parse becomes no-path here, since the name stands for a directory;
        // other errors pass unchanged.
        if (dos_errno() == DOSERR_NO_FILE) dos::set_error(DOSERR_NO_PATH);
        return -1;
    }
    if (!dos::access_drive(p.drive, false)) return -1;
    if (existing_dir(p).empty()) return -1;
    // Dropping the two characters of "C:" leaves "\DIR", the form cwd holds. The entry changed is
    // that of the path's own drive; the current drive stays as it was.
    std::string dir = p.text().substr(2);
    std::memcpy(dos::drives().cwd[p.drive], dir.c_str(), dir.size() + 1);
    return 0;
}

// The text comes without drive or leading backslash, so the root gives an empty string. The
// caller's buffer needs room for a whole cwd entry less that backslash.
int dos_getcurdir(int drive, char* dir) {
    detail::machine_init();
    int d = drive_arg(drive);
    if (!dos::drive_valid(d)) {
        dos::set_error(DOSERR_BAD_DRIVE);
        return -1;
    }
    const char* cwd = dos::drives().cwd[d];
    std::strcpy(dir, cwd + 1);
    return 0;
}

char* dos_getcwd(char* buf, int size) {
    detail::machine_init();
    dos::DriveTable& t = dos::drives();
    std::string s(1, char('A' + t.current));
    s += ":";
    s += t.cwd[t.current];
    // The size must cover the terminator: "C:\KIT" is 6 characters and needs 7.
    if (!buf || size <= int(s.size())) {
        dos::set_error(DOSERR_INVALID);
        return nullptr;
    }
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return buf;
}

int dos_mkdir(const char* path) {
    detail::machine_init();
    dos::DosPath p;
    if (!dos::parse(path, p)) return -1;
    if (p.parts.empty()) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    if (!dos::access_drive(p.drive, true)) return -1;
    size_t missing = 0;
    std::string host = dos::host_path(p, &missing);
    // Only the last component may be new. For \A\B\C, missing = 1 means B is absent and fails, 2
    // means just C is to be made, and 3 means it all exists, which is refused below.
    if (missing + 1 < p.parts.size()) {
        dos::set_error(DOSERR_NO_PATH);
        return -1;
    }
    if (missing == p.parts.size() || !dos::directory_writable(host) || ::mkdir(host.c_str(), 0755) != 0) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    return 0;
}

int dos_rmdir(const char* path) {
    detail::machine_init();
    dos::DosPath p;
    if (!dos::parse(path, p)) return -1;
    if (!dos::access_drive(p.drive, true)) return -1;
    std::string host = existing_dir(p);
    if (host.empty()) return -1;
    // DOS keeps the root and any drive's current directory.
    std::string dir = p.text().substr(2);
    // Only an exact match with the current directory is caught here; a parent of it is not empty,
    // so the host's rmdir refuses it.
    if (p.parts.empty() || dir == dos::drives().cwd[p.drive] || ::rmdir(host.c_str()) != 0) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    return 0;
}

int dos_getdfree(int drive, DosFree* info) {
    detail::machine_init();
    int d = drive_arg(drive);
    if (!dos::drive_valid(d)) {
        dos::set_error(DOSERR_BAD_DRIVE);
        return -1;
    }
    if (!dos::access_drive(d, false)) return -1;
    struct statvfs vfs;
    if (statvfs(dos::drives().root[d], &vfs) != 0) {
        dos::set_error(DOSERR_BAD_DRIVE);
        return -1;
    }
    // DOS counts clusters in 16 bits: the cluster grows up to 32 KB, and beyond that the disk
    // is reported as 2 GB at most, so that free bytes still fit a signed 32-bit product.
    constexpr unsigned long long kMaxClusters = 65524;
    unsigned long long total = (unsigned long long)vfs.f_blocks * vfs.f_frsize;
    unsigned long long avail = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
    // A 100 MB disk has 204800 sectors: 1 and 2 sectors per cluster give too many clusters, 4
    // gives 51200 and the loop stops.
    unsigned spc = 1;
    while (spc < 64 && total / (512ull * spc) > kMaxClusters) spc *= 2;
    unsigned long long cluster = 512ull * spc;
    unsigned long long tc = total / cluster, ac = avail / cluster;
    info->bytes_per_sector = 512;
    info->sectors_per_cluster = spc;
    // At 32 KB a 10 GB disk has 327680 clusters and is cut to 65524. Free space is cut separately,
    // so 5 GB free on it shows as an empty disk.
    info->total_clusters = unsigned(tc > kMaxClusters ? kMaxClusters : tc);
    info->avail_clusters = unsigned(ac > kMaxClusters ? kMaxClusters : ac);
    return 0;
}

// Returns 0 for removable, 1 for fixed and -1 for a bad drive.
int dos_ioctl_removable(int drive) {
    detail::machine_init();
    int d = drive_arg(drive);
    if (!dos::drive_valid(d)) {
        dos::set_error(DOSERR_BAD_DRIVE);
        return -1;
    }
    // The driver answers without touching the medium: an empty floppy drive is removable too.
    return dos::is_floppy(d) ? 0 : 1;
}

}  // namespace pc
