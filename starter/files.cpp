/*
 * Puts the kit's bytes and folders on disk, reporting failure by a false return and a message in
 * error.
 */
#include <cstdio>
#include <filesystem>

#include "starter/kit.h"

namespace starter {

bool write_file(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes,
                std::string& error) {
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + tmp.string();
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands before && so the handle is closed even after a short write; its flush can also
    // fail, for instance on a full disk.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    // An older file of that name stays intact until this replaces it.
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool make_directories(const std::string& dir, std::string& error) {
    for (const char* d : KIT_DIRECTORIES) {
        std::error_code ec;
        // Also creates dir itself; a directory that already exists is no error.
        std::filesystem::create_directories(std::filesystem::path(dir) / d, ec);
        if (ec) {
            error = "cannot create " + (std::filesystem::path(dir) / d).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace starter
