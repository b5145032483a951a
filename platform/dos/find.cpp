// Find first / find next with DOS's wildcard rules on the 8.3 name and extension fields.
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace {

// Runs a whole directory search up front, then hands out the results one at a time. dos_findfirst
// parses the pattern, resolves its directory to a host path, collects the matching entries into a
// table slot and stamps the caller's block with the slot, a serial number and a position. Both it
// and dos_findnext end in next_of, which checks that stamp and copies out the next entry. Slots
// are tied to the block's address, so a block must stay where it is between calls; a copy of it
// finds no more entries.
struct Found {
    std::string name;
    uint8_t attrib;
    uint16_t time, date;
    uint32_t size;
};

// DOS keeps a search's state in the caller's block; ours lives here, one slot per block, the
// oldest reused first (DOS has no "end of search" call).
struct Search {
    // Compared as an address only and never dereferenced, so it may outlive the block it points
    // to.
    const DosFind* owner = nullptr;
    uint32_t serial = 0;
    // The g_clock value of the last entry given out; a slot still at 0 has never been used and is
    // taken first.
    uint32_t used = 0;
    std::vector<Found> entries;
};
constexpr int kSearches = 32;
constexpr int kMagic = 0x46494E44;  // "FIND"
Search g_searches[kSearches];
uint32_t g_serial = 0;
uint32_t g_clock = 0;

// A name as the 11 bytes of its FCB fields, blank-padded; a pattern with * expanded to ?.
void fcb_fields(const std::string& name, char out[11]) {
    std::memset(out, ' ', 11);
    std::string base = name, ext;
    // The dots of these two names are no separator: splitting there would leave the base empty, so
    // they stay whole in the base field.
    if (name != "." && name != "..") {
        size_t dot = name.find('.');
        if (dot != std::string::npos) {
            base = name.substr(0, dot);
            ext = name.substr(dot + 1);
        }
    }
    auto fill = [](const std::string& f, char* dst, size_t width) {
        for (size_t i = 0; i < f.size() && i < width; ++i) {
            if (f[i] == '*') {
                for (size_t j = i; j < width; ++j) dst[j] = '?';
                return;
            }
            dst[i] = f[i];
        }
    };
    fill(base, out, 8);
    fill(ext, out + 8, 3);
}

bool matches(const char pattern[11], const std::string& name) {
    char n[11];
    fcb_fields(name, n);
    // A ? also matches the blank padding, so "A?.TXT" finds A.TXT. The comparison is
    // case-sensitive and relies on parse and list_dir both giving upper-case names.
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != n[i]) return false;
    return true;
}

void dos_stamp(time_t t, uint16_t& time, uint16_t& date) {
    struct tm tm;
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;  // 1 January 1980
        return;
    }
    // The year field has seven bits, and 1980 + 127 is 2107.
    if (year > 2107) year = 2107;
    // Seconds are stored halved to fit five bits: 13:45:30 gives 13<<11 | 45<<5 | 15 = 0x6DAF.
    time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = uint16_t((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

bool describe(const std::string& host, const std::string& name, Found& f) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    f.name = name;
    f.attrib = S_ISDIR(st.st_mode) ? FA_DIREC : FA_ARCH;
    if (!(st.st_mode & S_IWUSR)) f.attrib |= FA_RDONLY;
    f.size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
    dos_stamp(st.st_mtime, f.time, f.date);
    return true;
}

// Normal files always; directories, hidden and system files only when asked for.
bool wanted(uint8_t attrib, int asked) {
    // A directory with asked == 0 leaves FA_DIREC set and is refused. The read-only and archive
    // bits are masked out first, so they never exclude an entry.
    return (attrib & (FA_DIREC | FA_HIDDEN | FA_SYSTEM) & ~asked) == 0;
}

void give(const Found& e, DosFind* f) {
    f->attrib = e.attrib;
    f->time = e.time;
    f->date = e.date;
    f->size = e.size;
    std::memset(f->name, 0, sizeof f->name);
    std::memcpy(f->name, e.name.c_str(), e.name.size() < 12 ? e.name.size() : 12);
}

int next_of(DosFind* f) {
    int slot = f->reserved_[1];
    // The slot number comes from the caller's memory, so its range is checked before it indexes
    // the table.
    if (f->reserved_[0] != kMagic || slot < 0 || slot >= kSearches) {
        dos::set_error(DOSERR_NO_MORE);
        return -1;
    }
    Search& s = g_searches[slot];
    if (s.owner != f || s.serial != uint32_t(f->reserved_[2])) {
        dos::set_error(DOSERR_NO_MORE);
        return -1;
    }
    size_t i = size_t(f->reserved_[3]);
    if (i >= s.entries.size()) {
        // Frees the names early; the position stays as it is, so further calls end here again.
        s.entries.clear();
        dos::set_error(DOSERR_NO_MORE);
        return -1;
    }
    give(s.entries[i], f);
    f->reserved_[3] = int(i + 1);
    s.used = ++g_clock;
    return 0;
}

}  // namespace

int dos_findfirst(const char* pattern, DosFind* f, int attrib) {
    detail::machine_init();
    if (!f) return -1;
    // Cleared before anything can fail, so that after a failed search next_of refuses the block
    // instead of continuing an older search.
    f->reserved_[0] = 0;
    dos::DosPath p;
    if (!dos::parse(pattern, p, true)) {
        if (dos_errno() != DOSERR_BAD_DRIVE) dos::set_error(DOSERR_NO_FILE);
        return -1;
    }
    if (!dos::access_drive(p.drive, false)) return -1;
    // The path came down to a bare root such as "C:\", which leaves no last component to use as
    // the pattern.
    if (p.parts.empty()) {
        dos::set_error(DOSERR_NO_MORE);
        return -1;
    }
    char pat[11];
    fcb_fields(p.parts.back(), pat);
    p.parts.pop_back();
    size_t missing = 0;
    std::string dir = dos::host_path(p, &missing);
    struct stat st;
    if (missing < p.parts.size() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        dos::set_error(DOSERR_NO_PATH);
        return -1;
    }
    std::vector<Found> found;
    // The volume label alone is asked for: the drives here have none.
    if (attrib != FA_LABEL) {
        std::string base = dir == "/" ? "" : dir;
        // A drive's root has no "." and ".." entries.
        if (!p.parts.empty()) {
            for (const char* dot : {".", ".."}) {
                Found e;
                std::string target = std::strcmp(dot, ".") == 0 ? dir : base + "/..";
                if (matches(pat, dot) && describe(target, dot, e) && wanted(e.attrib, attrib))
                    found.push_back(e);
            }
        }
        for (const dos::DirEntry& d : dos::list_dir(dir)) {
            Found e;
            if (matches(pat, d.dos) && describe(base + "/" + d.host, d.dos, e) &&
                wanted(e.attrib, attrib))
                found.push_back(e);
        }
    }
    if (found.empty()) {
        dos::set_error(DOSERR_NO_FILE);
        return -1;
    }
    // The block's own slot when it searched before, else the one unused longest.
    int slot = 0;
    for (int i = 0; i < kSearches; ++i) {
        if (g_searches[i].owner == f) {
            slot = i;
            break;
        }
        if (g_searches[i].used < g_searches[slot].used) slot = i;
    }
    Search& s = g_searches[slot];
    s.owner = f;
    s.serial = ++g_serial;
    s.entries = std::move(found);
    f->reserved_[0] = kMagic;
    f->reserved_[1] = slot;
    f->reserved_[2] = int(s.serial);
    f->reserved_[3] = 0;
    // The list is not empty here, so this gives out entry 0 and moves the position to 1.
    return next_of(f);
}

int dos_findnext(DosFind* f) {
    detail::machine_init();
    if (!f) return -1;
    return next_of(f);
}

}  // namespace pc
