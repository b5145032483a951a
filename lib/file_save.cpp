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

bool is_directory(const char* path) {
    pc::DosFind f{};
    return pc::dos_findfirst(path, &f, pc::FA_DIREC) == 0 && (f.attrib & pc::FA_DIREC);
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

bool save_whole_files(const FileToSave* files, size_t count, std::string& error,
                      std::string* in_the_way) {
    std::string unused;
    std::string& blocker = in_the_way ? *in_the_way : unused;
    struct Names {
        std::string temp, aside;
        bool exists;
    };
    std::vector<Names> names(count);
    auto drop_temporaries = [&](size_t upto) {
        for (size_t i = 0; i < upto; ++i) pc::dos_unlink(names[i].temp.c_str());
    };
    // The files set aside so far take their names back; false when one cannot.
    auto put_back = [&](size_t upto) {
        bool ok = true;
        for (size_t i = 0; i < upto; ++i)
            if (names[i].exists && pc::dos_rename(names[i].aside.c_str(), files[i].path) != 0) {
                error += "; the old contents of " + std::string(files[i].path) + " are in " +
                         names[i].aside + ", the new in " + names[i].temp;
                ok = false;
            }
        return ok;
    };
    for (size_t i = 0; i < count; ++i) {
        const char* path = files[i].path;
        names[i] = {temp_name_for(path, '~'), temp_name_for(path, '!'), pc::dos_exists(path)};
        // A directory of the file's name would be set aside like an old copy and the save told
        // done while the directory is left under the set-aside name.
        if (is_directory(path)) {
            blocker = path;
            error = std::string(path) + " is a directory";
            return false;
        }
        // DOS replaces no read-only file; set aside by renaming, it could not be deleted after.
        if (names[i].exists && read_only(path)) {
            blocker = path;
            error = std::string(path) + " is read-only";
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const std::string& temp = names[i].temp;
        blocker = files[i].path;
        // A temporary file left by an interrupted save is written over.
        const int h = pc::dos_creat(temp.c_str());
        if (h < 0) {
            blocked(temp, "created", error, blocker);
            drop_temporaries(i);
            return false;
        }
        std::string why;
        bool ok = files[i].write(h, why);
        ok = pc::dos_close(h) == 0 && ok;
        if (!ok) {
            drop_temporaries(i + 1);
            error = why.empty() ? temp + ": the disk is full or the write failed" : why;
            blocker = temp;
            return false;
        }
        if (save_interrupt_hook && save_interrupt_hook(temp.c_str())) {
            error = "save interrupted";
            return false;
        }
    }
    // DOS does not rename over a file: the old one is set aside first and removed last. An old
    // copy that an interrupted save set aside is stale while the file itself is there (and may
    // be the only copy while it is not).
    for (size_t i = 0; i < count; ++i) {
        if (!names[i].exists) continue;
        const char* path = files[i].path;
        if (!delete_file(names[i].aside.c_str(), error, &blocker)) {
            error += ", and it stands where " + std::string(path) + " is set aside";
            put_back(i);
            drop_temporaries(count);
            return false;
        }
        if (pc::dos_rename(path, names[i].aside.c_str()) != 0) {
            blocked(path, "renamed", error, blocker);
            put_back(i);
            drop_temporaries(count);
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (pc::dos_rename(names[i].temp.c_str(), files[i].path) == 0) continue;
        blocked(names[i].temp, "renamed", error, blocker);
        // The files renamed in so far go back to their temporary names, the old ones return.
        bool ok = true;
        for (size_t j = 0; j < i; ++j)
            ok = pc::dos_rename(files[j].path, names[j].temp.c_str()) == 0 && ok;
        // Neither name can be put back: both copies stay for the user to find.
        if (!put_back(count) || !ok) return false;
        drop_temporaries(count);
        return false;
    }
    // The old copies are writable (the files were) and their directories took the renames.
    for (size_t i = 0; i < count; ++i)
        if (names[i].exists && pc::dos_unlink(names[i].aside.c_str()) != 0)
            std::fprintf(stderr, "%s is saved, but its old copy %s cannot be deleted\n",
                         files[i].path, names[i].aside.c_str());
    return true;
}

bool save_whole_file(const char* path, const void* bytes, size_t size, std::string& error,
                     std::string* in_the_way) {
    const FileToSave file{path, [&](int handle, std::string&) {
                              return write_exact(handle, bytes, size);
                          }};
    return save_whole_files(&file, 1, error, in_the_way);
}
