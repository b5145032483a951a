// The drive map and the translation between DOS paths and host paths.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc::dos {
namespace {

// Characters DOS refuses in a name (besides controls and the space).
constexpr const char* kBadChars = "\"*+,./:;<=>?[\\]|";

// Falls back to "/" when the directory has no usable name, for instance because it was removed.
std::string host_cwd() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return "/";
    return buf;
}

// Lexically normalised absolute host path: no "." or "..", no double or trailing slashes.
std::string normalise(const std::string& path) {
    std::string full = path.empty() || path[0] != '/' ? host_cwd() + "/" + path : path;
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes full.size() so that the last component is handled too; j + 1 then ends
    // the loop. "/a//b/../c/" comes out as "/a/c".
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string c = full.substr(i, j - i);
        if (c == "..") {
            // At the top ".." has nothing to remove and is dropped, as the host does at "/".
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            parts.push_back(c);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& c : parts) out += "/" + c;
    return out.empty() ? "/" : out;
}

// A host directory given for a drive: absolute, with symbolic links resolved when it exists, so
// that it compares with the resolved paths of programs.
std::string canonical_dir(const std::string& dir) {
    std::string n = normalise(dir);
    char buf[PATH_MAX];
    if (realpath(n.c_str(), buf)) return buf;
    return n;
}

// False when dir and its terminator do not fit, with the table left untouched. A new root resets
// the drive's current directory, since the old one belonged to the previous tree.
bool store_root(int drive, const std::string& dir) {
    DriveTable& t = drives();
    if (dir.size() >= sizeof t.root[drive]) return false;
    std::memcpy(t.root[drive], dir.c_str(), dir.size() + 1);
    std::strcpy(t.cwd[drive], "\\");
    return true;
}

void configure() {
    DriveTable& t = drives();
    // The flag is kept in the drive table itself, so a later call returns here and leaves changes
    // made through dos_set_drive alone.
    if (t.configured) return;
    t.configured = 1;
    for (int d = 0; d < kDrives; ++d) {
        t.root[d][0] = 0;
        std::strcpy(t.cwd[d], "\\");
        char name[] = "KIT_DRIVE_X";
        // Index 10 is the X: drive 2 reads KIT_DRIVE_C.
        name[10] = char('A' + d);
        const char* v = std::getenv(name);
        // Only C has a default, the whole host tree; the other drives stay without a root unless
        // their variable is set.
        std::string dir = v && *v ? canonical_dir(v) : (d == 2 ? std::string("/") : std::string());
        if (!dir.empty() && !store_root(d, dir)) t.root[d][0] = 0;
    }
    // C stays current when the host's directory lies outside the mapped roots or has a component
    // that is no 8.3 name.
    t.current = 2;
    bool ok = false;
    std::string cwd = host_to_dos(host_cwd(), &ok);
    if (ok) {
        t.current = uint8_t(cwd[0] - 'A');
        // Drops the drive and colon: "D:\GAMES" makes D current and stores "\GAMES".
        std::string rest = cwd.substr(2);
        std::memcpy(t.cwd[t.current], rest.c_str(), rest.size() + 1);
    }
}

}  // namespace

DriveTable& drives() { return detail::shared<DriveTable>("dos-drives"); }

bool is_floppy(int drive) { return drive == 0 || drive == 1; }

// A and B count as valid even with no host directory behind them, so code that needs a host path
// must also check that the root is not empty.
bool drive_valid(int drive) {
    if (drive < 0 || drive >= kDrives) return false;
    return is_floppy(drive) || drives().root[drive][0] != 0;
}

std::string upper(const std::string& s) {
    std::string u = s;
    // ASCII letters only, whatever the locale; bytes from 0x80 up pass unchanged.
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

bool valid_83(const std::string& name, bool allow_wild) {
    if (name.empty()) return false;
    // The split is at the first dot, so a second one lands in the extension and is refused there
    // as a bad character, as in "A.B.C".
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // "NAME." is accepted only where wildcards are, as a pattern that asks for a blank extension.
    if (dot != std::string::npos && ext.empty() && !allow_wild) return false;
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    for (const std::string* f : {&base, &ext}) {
        for (char ch : *f) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (allow_wild && (c == '*' || c == '?')) continue;
            // The test against 0x20 must come first: strchr would find a zero byte at the
            // terminator of kBadChars.
            if (c <= 0x20 || std::strchr(kBadChars, c)) return false;
        }
    }
    return true;
}

std::string DosPath::text() const {
    std::string s(1, char('A' + drive));
    s += ":";
    if (parts.empty()) return s + "\\";
    for (const auto& p : parts) s += "\\" + p;
    return s;
}

bool parse(const char* path, DosPath& out, bool allow_wild) {
    out = DosPath{};
    DriveTable& t = drives();
    if (!path) {
        set_error(DOSERR_NO_PATH);
        return false;
    }
    std::string s = path;
    int drive = t.current;
    // A drive letter without a separator after it, as in "D:FOO", is relative to D's own current
    // directory, not to the current drive's.
    if (s.size() >= 2 && s[1] == ':') {
        char l = s[0];
        if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
        if (l < 'A' || l > 'Z') {
            set_error(DOSERR_BAD_DRIVE);
            return false;
        }
        drive = l - 'A';
        s = s.substr(2);
    }
    if (!drive_valid(drive)) {
        set_error(DOSERR_BAD_DRIVE);
        return false;
    }
    std::vector<std::string> parts;
    bool absolute = !s.empty() && (s[0] == '\\' || s[0] == '/');
    if (!absolute) {
        std::string cwd = t.cwd[drive];
        // The stored directory begins with a backslash, so the split starts after it; "\" alone
        // adds no parts.
        size_t i = 1;
        while (i < cwd.size()) {
            size_t j = cwd.find('\\', i);
            if (j == std::string::npos) j = cwd.size();
            if (j > i) parts.push_back(cwd.substr(i, j - i));
            i = j + 1;
        }
    }
    // Split on either separator; an empty path names the current directory.
    std::vector<std::string> given;
    size_t i = 0;
    // "\A\" splits into "", "A" and "". The empty pieces are kept so that the loop below can tell
    // a leading or trailing separator from a doubled one.
    while (i <= s.size()) {
        size_t j = s.find_first_of("\\/", i);
        if (j == std::string::npos) j = s.size();
        given.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    for (size_t k = 0; k < given.size(); ++k) {
        const std::string& c = given[k];
        bool last = k + 1 == given.size();
        if (c.empty()) {
            // A leading separator, or a trailing one after a directory: nothing to add.
            if (k == 0 || last) continue;
            set_error(DOSERR_NO_PATH);
            return false;
        }
        // This and ".." are handled before valid_83, which would refuse both for their empty base.
        if (c == ".") continue;
        if (c == "..") {
            // Unlike normalise, climbing above the root is an error here.
            if (parts.empty()) {
                set_error(DOSERR_NO_PATH);
                return false;
            }
            parts.pop_back();
            continue;
        }
        // Wildcards may stand in the last component only: "A*\B" fails with DOSERR_NO_PATH even
        // when allow_wild is set.
        if (!valid_83(c, allow_wild && last)) {
            set_error(last ? DOSERR_NO_FILE : DOSERR_NO_PATH);
            return false;
        }
        parts.push_back(upper(c));
    }
    out.drive = drive;
    out.parts = std::move(parts);
    // Taking off 2 leaves the drive and colon out of the length but counts the leading backslash.
    // out is already filled when this check fails, so callers must go by the return value.
    if (out.text().size() - 2 > size_t(kMaxDosPath)) {
        set_error(DOSERR_NO_PATH);
        return false;
    }
    return true;
}

std::vector<DirEntry> list_dir(const std::string& host_dir) {
    std::map<std::string, std::string> found;
    // A directory that cannot be opened gives an empty list, not an error.
    if (DIR* d = opendir(host_dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string h = e->d_name;
            if (h == "." || h == "..") continue;
            // Host names that do not fit 8.3 are left out, so a DOS program does not see them.
            if (!valid_83(h)) continue;
            std::string u = upper(h);
            auto it = found.find(u);
            // Two host names for one DOS name: the upper-case one (DOS's own) wins, else the
            // smaller, so that the choice does not depend on the directory's order.
            if (it == found.end()) {
                found.emplace(u, h);
            } else if (it->second != u && (h == u || h < it->second)) {
                it->second = h;
            }
        }
        closedir(d);
    }
    std::vector<DirEntry> out;
    out.reserve(found.size());
    // The map is ordered by key, so entries come out sorted by DOS name, whatever order the host
    // returns them in.
    for (auto& [dos, host] : found) out.push_back({dos, host});
    return out;
}

// Looks up each part on the host until one is missing, then appends the rest as they stand, which
// gives a usable path for a file yet to be created. *missing is the index of the first absent
// part, or parts.size() when all exist: A\B\C without B gives 1.
std::string host_path(const DosPath& p, size_t* missing) {
    std::string h = drives().root[p.drive];
    size_t first_missing = p.parts.size();
    for (size_t i = 0; i < p.parts.size(); ++i) {
        const std::string& c = p.parts[i];
        // Keeps a root of "/" from producing a double slash.
        std::string base = h == "/" ? "" : h;
        std::string name = c;
        if (first_missing == p.parts.size()) {
            struct stat st;
            // The exact upper-case name is tried first, which saves reading the directory and
            // agrees with list_dir's preference for it. lstat lets a dangling link count as
            // present.
            if (lstat((base + "/" + c).c_str(), &st) != 0) {
                bool hit = false;
                for (const DirEntry& e : list_dir(h.empty() ? "/" : h)) {
                    if (e.dos == c) {
                        name = e.host;
                        hit = true;
                        break;
                    }
                }
                if (!hit) first_missing = i;
            }
        }
        h = base + "/" + name;
    }
    if (h.empty()) h = "/";
    if (missing) *missing = first_missing;
    return h;
}

std::string current_host_dir() {
    DriveTable& t = drives();
    DosPath p;
    // An empty path parses to the current drive and directory.
    if (!parse("", p)) return "";
    if (t.root[p.drive][0] == 0) return "";
    return host_path(p);
}

}  // namespace pc::dos

namespace pc {

namespace detail {
void dos_paths_attach() { dos::configure(); }
}  // namespace detail

std::string dos_to_host(const char* dos_path, bool* ok) {
    detail::machine_init();
    dos::DosPath p;
    // parse has to succeed first, since p.drive is used as an index; the root test then turns away
    // a floppy drive with no directory.
    bool good = dos::parse(dos_path, p) && dos::drives().root[p.drive][0] != 0;
    if (ok) *ok = good;
    return good ? dos::host_path(p) : std::string();
}

std::string host_to_dos(const std::string& host_path, bool* ok) {
    detail::machine_init();
    if (ok) *ok = false;
    std::string n = dos::normalise(host_path);
    char buf[PATH_MAX];
    // Roots are stored with their links resolved, so the path must be too. One that does not exist
    // keeps its normalised form.
    if (realpath(n.c_str(), buf)) n = buf;
    dos::DriveTable& t = dos::drives();
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < dos::kDrives; ++d) {
        std::string r = t.root[d];
        if (r.empty()) continue;
        // The slash test keeps a root "/home/a" from claiming "/home/ab". A root of "/" needs its
        // own case, as the character after it is no slash.
        bool inside = r == "/" || n == r || (n.compare(0, r.size(), r) == 0 && n[r.size()] == '/');
        // The longest root wins, so a drive set on a subdirectory is preferred to C on "/";
        // between equal roots the lowest letter stays.
        if (inside && (best < 0 || r.size() > best_len)) {
            best = d;
            best_len = r.size();
        }
    }
    if (best < 0) return "";
    // Either way rest starts with a slash or is empty, as the loop from 1 expects. With D on
    // "/dos", "/dos/games/a.exe" leaves "/games/a.exe" and becomes "D:\GAMES\A.EXE".
    std::string rest = best_len == 1 ? n : n.substr(best_len);
    std::string out(1, char('A' + best));
    out += ":";
    size_t i = 1;
    while (i < rest.size()) {
        size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        std::string c = rest.substr(i, j - i);
        // One component that is no 8.3 name makes the whole path untranslatable; no short alias is
        // made up for it.
        if (!dos::valid_83(c)) return "";
        out += "\\" + dos::upper(c);
        i = j + 1;
    }
    // The path was the drive's root itself, which needs its backslash.
    if (out.size() == 2) out += "\\";
    if (out.size() - 2 > size_t(dos::kMaxDosPath)) return "";
    if (ok) *ok = true;
    return out;
}

void dos_set_drive(int drive, const char* host_dir) {
    detail::machine_init();
    if (drive < 0 || drive >= dos::kDrives) return;
    dos::DriveTable& t = dos::drives();
    // Null or empty removes the drive's directory. The current drive is not changed, even when it
    // is the one removed.
    if (!host_dir || !*host_dir) {
        t.root[drive][0] = 0;
        std::strcpy(t.cwd[drive], "\\");
        return;
    }
    std::string dir = dos::canonical_dir(host_dir);
    // A path that does not fit is ignored and the previous mapping stays in force.
    if (dir.size() >= sizeof t.root[drive]) return;
    std::memcpy(t.root[drive], dir.c_str(), dir.size() + 1);
    std::strcpy(t.cwd[drive], "\\");
}

}  // namespace pc
