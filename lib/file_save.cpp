// Whole-file reads and writes.
#include "lib/file_save.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/dos.h"

bool (*save_interrupt_hook)(const char* temp_path) = nullptr;

namespace {
// DOS moves at most 64 KB less one byte a call.
constexpr unsigned kChunk = 32768;
}  // namespace

std::string temp_name_for(const char* path, char mark) {
    std::string p = path;
    const size_t slash = p.find_last_of("\\:");
    const size_t dot = p.find('.', slash == std::string::npos ? 0 : slash + 1);
    std::string base = dot == std::string::npos ? p : p.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : p.substr(dot + 1);
    return base + "." + mark + ext.substr(0, 2);
}

bool read_exact(int handle, void* buf, unsigned long n) {
    auto* p = static_cast<uint8_t*>(buf);
    for (unsigned long done = 0; done < n;) {
        const unsigned chunk = unsigned(std::min<unsigned long>(n - done, kChunk));
        if (pc::dos_read(handle, p + done, chunk) != int(chunk)) return false;
        done += chunk;
    }
    return true;
}

bool write_exact(int handle, const void* buf, unsigned long n) {
    const auto* p = static_cast<const uint8_t*>(buf);
    for (unsigned long done = 0; done < n;) {
        const unsigned chunk = unsigned(std::min<unsigned long>(n - done, kChunk));
        if (pc::dos_write(handle, p + done, chunk) != int(chunk)) return false;
        done += chunk;
    }
    return true;
}

bool read_whole_file(const char* path, std::vector<uint8_t>& out) {
    const int h = pc::dos_open(path, 0);
    if (h < 0) return false;
    const long size = pc::dos_filelength(h);
    out.assign(size > 0 ? size_t(size) : 0, 0);
    const bool ok = size >= 0 && (size == 0 || read_exact(h, out.data(), unsigned(size)));
    pc::dos_close(h);
    return ok;
}

namespace {

// The directory of a DOS path ("C:\KIT\LMAP.$$$" -> "C:\KIT"); the current one for a bare name.
std::string directory_of(const std::string& path) {
    const size_t sep = path.find_last_of("\\:");
    if (sep == std::string::npos) {
        char cwd[80];
        return pc::dos_getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    // The root keeps its backslash; a drive-relative name is in the drive's current directory.
    const bool root = sep == 0 || (sep == 2 && path[1] == ':');
    return path.substr(0, path[sep] == ':' || root ? sep + 1 : sep);
}

bool read_only(const char* path) {
    pc::DosFind f{};
    return pc::dos_findfirst(path, &f, 0) == 0 && (f.attrib & pc::FA_RDONLY);
}

// Why `path` could not be deleted, renamed or created (`action`), told right after the failed
// call: the error text, and the file or directory in the way.
void blocked(const std::string& path, const char* action, std::string& error, std::string& in_the_way) {
    const int code = pc::dos_errno();
    if (pc::dos_exists(path.c_str()) && read_only(path.c_str())) {
        in_the_way = path;
        error = path + " is read-only: it cannot be " + action;
    } else if (code == pc::DOSERR_ACCESS) {
        in_the_way = directory_of(path);
        error = path + " cannot be " + action + ": the directory " + in_the_way + " takes no changes";
    } else {
        in_the_way = path;
        error = path + " cannot be " + action + " (DOS error " + std::to_string(code) + ")";
    }
}

}  // namespace

bool delete_file(const char* path, std::string& error, std::string* in_the_way) {
    if (pc::dos_unlink(path) == 0 || !pc::dos_exists(path)) return true;
    std::string unused;
    blocked(path, "deleted", error, in_the_way ? *in_the_way : unused);
    return false;
}

bool save_whole_file(const char* path, const void* bytes, size_t size, std::string& error,
                     std::string* in_the_way) {
    std::string unused;
    std::string& blocker = in_the_way ? *in_the_way : unused;
    blocker = path;
    const auto* data = static_cast<const uint8_t*>(bytes);
    const std::string temp = temp_name_for(path, '~');
    const std::string aside = temp_name_for(path, '!');
    const bool exists = pc::dos_exists(path);
    // DOS replaces no read-only file; set aside by renaming, it could not be deleted after.
    if (exists && read_only(path)) {
        error = std::string(path) + " is read-only";
        return false;
    }
    // A temporary file left by an interrupted save is written over.
    const int h = pc::dos_creat(temp.c_str());
    if (h < 0) {
        blocked(temp, "created", error, blocker);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const unsigned chunk = unsigned(std::min<size_t>(kChunk, size - done));
        ok = pc::dos_write(h, data + done, chunk) == int(chunk);
        done += chunk;
    }
    ok = pc::dos_close(h) == 0 && ok;
    if (!ok) {
        pc::dos_unlink(temp.c_str());
        error = temp + ": the disk is full or the write failed";
        blocker = temp;
        return false;
    }
    if (save_interrupt_hook && save_interrupt_hook(temp.c_str())) {
        error = "save interrupted";
        return false;
    }
    // DOS does not rename over a file: the old one is set aside first and removed last. An old
    // copy that an interrupted save set aside is stale while the file itself is there (and may
    // be the only copy while it is not).
    if (exists) {
        if (!delete_file(aside.c_str(), error, &blocker)) {
            error += ", and it stands where " + std::string(path) + " is set aside";
            pc::dos_unlink(temp.c_str());
            return false;
        }
        if (pc::dos_rename(path, aside.c_str()) != 0) {
            blocked(path, "renamed", error, blocker);
            pc::dos_unlink(temp.c_str());
            return false;
        }
    }
    if (pc::dos_rename(temp.c_str(), path) != 0) {
        blocked(temp, "renamed", error, blocker);
        if (exists && pc::dos_rename(aside.c_str(), path) != 0) {
            // Neither name can be put back: both copies stay for the user to find.
            error += "; the old contents are in " + aside + ", the new in " + temp;
            return false;
        }
        pc::dos_unlink(temp.c_str());
        return false;
    }
    // The old copy is writable (the file was) and its directory took the renames.
    if (exists && pc::dos_unlink(aside.c_str()) != 0)
        std::fprintf(stderr, "%s is saved, but its old copy %s cannot be deleted\n", path, aside.c_str());
    return true;
}
