// Host files for tests: whole-file reads and writes, and scratch directories DOS can name.
#pragma once
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

inline std::string slurp_text(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Writes the whole file anew; false when it cannot.
inline bool spit(const std::filesystem::path& p, const void* bytes, size_t size) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(bytes), std::streamsize(size));
    return bool(f);
}

inline bool spit(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    return spit(p, bytes.data(), bytes.size());
}

inline bool spit(const std::filesystem::path& p, const std::string& text) {
    return spit(p, text.data(), text.size());
}

// A fresh directory in /tmp, its name `prefix` (two letters at most) and six more, so that every
// component is a DOS name; empty when none could be made.
inline std::string make_temp_dir(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// A socket at path: a directory search lists it like a file, but it does not open, as a file
// the disk cannot give back. False when none could be made.
inline bool make_unopenable_file(const std::filesystem::path& path) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string p = path.string();
    if (p.size() >= sizeof a.sun_path) return close(s), false;
    p.copy(a.sun_path, p.size());
    const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

}  // namespace testsupport
