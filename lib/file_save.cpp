// Whole-file reads and writes.
#include "lib/file_save.h"

#include <algorithm>
#include <cstdint>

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

bool read_whole_file(const char* path, std::vector<uint8_t>& out) {
    const int h = pc::dos_open(path, 0);
    if (h < 0) return false;
    const long size = pc::dos_filelength(h);
    out.assign(size > 0 ? size_t(size) : 0, 0);
    const bool ok = size >= 0 && (size == 0 || read_exact(h, out.data(), unsigned(size)));
    pc::dos_close(h);
    return ok;
}

bool save_whole_file(const char* path, const void* bytes, size_t size, std::string& error) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    const std::string temp = temp_name_for(path, '~');
    const std::string aside = temp_name_for(path, '!');
    const int h = pc::dos_creat(temp.c_str());
    if (h < 0) {
        error = temp + " cannot be created";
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
        return false;
    }
    if (save_interrupt_hook && save_interrupt_hook(temp.c_str())) {
        error = "save interrupted";
        return false;
    }
    // DOS does not rename over a file: the old one is set aside first and removed last.
    const bool exists = pc::dos_exists(path);
    pc::dos_unlink(aside.c_str());
    if (exists && pc::dos_rename(path, aside.c_str()) != 0) {
        pc::dos_unlink(temp.c_str());
        error = std::string(path) + " cannot be replaced";
        return false;
    }
    if (pc::dos_rename(temp.c_str(), path) != 0) {
        if (exists) pc::dos_rename(aside.c_str(), path);
        pc::dos_unlink(temp.c_str());
        error = std::string(path) + " cannot be replaced";
        return false;
    }
    if (exists) pc::dos_unlink(aside.c_str());
    return true;
}
