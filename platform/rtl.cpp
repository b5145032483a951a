// The run-time library: the 15-bit generator, far memory and path splitting.
#include "platform/rtl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

uint32_t g_next = 1;  // each program starts from seed 1

constexpr unsigned long kConventional = 600ul * 1024;
unsigned long g_far_used = 0;

// What a block costs in conventional memory: whole paragraphs and one for DOS's header.
unsigned long cost(unsigned long size) { return ((size + 15) / 16 + 1) * 16; }

struct FarHeader {
    unsigned long size;
    unsigned long pad;  // keeps the block 16-byte aligned
};

void copy_part(char* dst, const char* src, size_t len, size_t max) {
    if (!dst) return;
    if (len > max - 1) len = max - 1;
    std::memcpy(dst, src, len);
    dst[len] = 0;
}

}  // namespace

int rand() {
    g_next = g_next * 1103515245u + 12345u;
    return int((g_next >> 16) & 0x7FFF);
}

void srand(unsigned seed) { g_next = seed; }

int random(int n) {
    if (n <= 0) return 0;
    // The library's 32-bit product for every n it could be given; wider for larger n.
    return int(int64_t(rand()) * n / 32768);
}

void* farmalloc(unsigned long size) {
    if (size == 0 || size > kConventional || cost(size) > kConventional - g_far_used) return nullptr;
    auto* h = static_cast<FarHeader*>(std::malloc(sizeof(FarHeader) + size));
    if (!h) return nullptr;
    h->size = size;
    g_far_used += cost(size);
    return h + 1;
}

void farfree(void* p) {
    if (!p) return;
    FarHeader* h = static_cast<FarHeader*>(p) - 1;
    g_far_used -= cost(h->size);
    std::free(h);
}

unsigned long farcoreleft() { return kConventional - g_far_used; }

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    if (drive) *drive = 0;
    if (dir) *dir = 0;
    if (name) *name = 0;
    if (ext) *ext = 0;
    if (!path) return 0;
    while (*path == ' ' || *path == '\t') ++path;
    const char* end = path + std::strlen(path);
    int flags = 0;
    const char* p = path;
    if (end - p >= 2 && p[1] == ':') {
        copy_part(drive, p, 2, MAXDRIVE);
        flags |= 16;
        p += 2;
    }
    // The file name starts after the last separator; "." and ".." are directories.
    const char* base = p;
    for (const char* q = p; q < end; ++q)
        if (*q == '\\' || *q == '/') base = q + 1;
    if ((end - base == 1 && base[0] == '.') || (end - base == 2 && base[0] == '.' && base[1] == '.'))
        base = end;
    if (base > p) {
        copy_part(dir, p, size_t(base - p), MAXDIR);
        flags |= 8;
    }
    const char* dot = nullptr;
    for (const char* q = base; q < end; ++q)
        if (*q == '.') dot = q;
    const char* name_end = dot ? dot : end;
    if (name_end > base) {
        copy_part(name, base, size_t(name_end - base), MAXFILE);
        flags |= 4;
    }
    if (dot) {
        copy_part(ext, dot, size_t(end - dot), MAXEXT);
        flags |= 2;
    }
    for (const char* q = base; q < end; ++q)
        if (*q == '*' || *q == '?') flags |= 1;
    return flags;
}

}  // namespace pc
