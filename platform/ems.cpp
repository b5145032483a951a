// The expanded-memory manager (int 67h). The logical pages live in one memfd; each physical page
// of the frame is a fixed mapping of a 16 KB slice of it, so the frame truly shows the mapped
// pages and two physical pages showing one logical page alias.
#include "platform/ems.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace pc {
namespace {

constexpr size_t kPage = 16384;
constexpr int kPhysical = 4;
constexpr int kHandles = 255;  // handle 0 is the system's and never given out
constexpr long kDefaultPages = 256;
constexpr long kMaxPages = 2048;
constexpr uint16_t kDriverSegment = 0xF100;  // in the ROM area: holds the device name

enum : uint8_t {
    kOk = 0x00, kNoManager = 0x80, kBadHandle = 0x83, kNoHandle = 0x85, kTooManyPages = 0x87,
    kNotEnoughFree = 0x88, kZeroPages = 0x89, kBadLogical = 0x8A, kBadPhysical = 0x8B,
};

// Plain tables: the machine may start from a program's static constructors, before any
// dynamic initialisation of this file would have run.
constinit bool g_present = false;
constinit int g_fd = -1;
constinit uint8_t* g_frame = nullptr;
constinit uint16_t g_total = 0;
constinit uint8_t g_owner[kMaxPages] = {};     // handle owning each pool page, 0 when free
constinit uint16_t g_logical[kMaxPages] = {};  // its logical page number in that handle
constinit bool g_used[kHandles + 1] = {};
constinit uint16_t g_count[kHandles + 1] = {};  // pages of each handle
// What each physical page shows: the pool page, or -1 for the zero page of an unmapped one.
constinit int g_shown[kPhysical] = {-1, -1, -1, -1};

void service_entry() {
    detail::machine_init();
    detail::charge_us(1);
    detail::safe_point();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "ems: %s\n", what);
    std::exit(1);
}

bool show_zero_page(int physical) {
    void* p = mmap(g_frame + physical * kPage, kPage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) return false;
    g_shown[physical] = -1;
    return true;
}

bool show_pool_page(int physical, uint16_t pool) {
    void* p = mmap(g_frame + physical * kPage, kPage, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_FIXED, g_fd, off_t(pool) * off_t(kPage));
    if (p == MAP_FAILED) return false;
    g_shown[physical] = pool;
    return true;
}

// A freed page reads as zeros when it is given out again.
void clear_pool_page(uint16_t pool) {
    off_t off = off_t(pool) * off_t(kPage);
    if (fallocate(g_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off, off_t(kPage)) == 0) return;
    static const uint8_t zeros[kPage] = {};
    size_t done = 0;
    while (done < kPage) {
        ssize_t n = pwrite(g_fd, zeros + done, kPage - done, off + off_t(done));
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) done += size_t(n);
    }
}

uint16_t free_pages() {
    uint16_t n = 0;
    for (uint16_t p = 0; p < g_total; ++p)
        if (!g_owner[p]) ++n;
    return n;
}

bool valid_handle(uint16_t h) { return h >= 1 && h <= kHandles && g_used[h]; }

int pool_page(uint16_t handle, uint16_t logical) {
    for (uint16_t p = 0; p < g_total; ++p)
        if (g_owner[p] == handle && g_logical[p] == logical) return p;
    return -1;
}

long configured_pages() {
    const char* s = std::getenv("KIT_EMS_PAGES");
    if (!s || !*s) return kDefaultPages;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno || *end || v < 0 || v > kMaxPages) {
        std::fprintf(stderr, "ems: KIT_EMS_PAGES must be a number of 16 KB pages from 0 to %ld\n",
                     kMaxPages);
        std::exit(1);
    }
    return v;
}

void announce(bool present) {
    static const char kName[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    static const char kNone[8] = {};
    detail::rom_write(linear(kDriverSegment, 10), present ? kName : kNone, 8);
    poke(0, 0x67 * 4, 0);
    poke(0, 0x67 * 4 + 2, present ? kDriverSegment : 0);
}

}  // namespace

uint8_t int67_status() {
    service_entry();
    return g_present ? kOk : kNoManager;
}

uint8_t int67_page_frame(uint16_t* segment) {
    service_entry();
    if (!g_present) return kNoManager;
    if (segment) *segment = EMS_FRAME_SEGMENT;
    return kOk;
}

uint8_t int67_unallocated(uint16_t* free, uint16_t* total) {
    service_entry();
    if (!g_present) return kNoManager;
    if (free) *free = free_pages();
    if (total) *total = g_total;
    return kOk;
}

uint8_t int67_allocate(uint16_t pages, uint16_t* handle) {
    service_entry();
    if (!g_present) return kNoManager;
    if (pages == 0) return kZeroPages;
    if (pages > g_total) return kTooManyPages;
    if (pages > free_pages()) return kNotEnoughFree;
    uint16_t h = 1;
    while (h <= kHandles && g_used[h]) ++h;
    if (h > kHandles) return kNoHandle;
    g_used[h] = true;
    g_count[h] = pages;
    uint16_t n = 0;
    for (uint16_t p = 0; p < g_total && n < pages; ++p) {
        if (!g_owner[p]) {
            g_owner[p] = uint8_t(h);
            g_logical[p] = n++;
        }
    }
    if (handle) *handle = h;
    return kOk;
}

uint8_t int67_map(uint16_t handle, uint8_t physical, uint16_t logical) {
    service_entry();
    if (!g_present) return kNoManager;
    if (!valid_handle(handle)) return kBadHandle;
    if (physical >= kPhysical) return kBadPhysical;
    if (logical == 0xFFFF) return show_zero_page(physical) ? kOk : kNoManager;
    int pool = logical < g_count[handle] ? pool_page(handle, logical) : -1;
    if (pool < 0) return kBadLogical;
    return show_pool_page(physical, uint16_t(pool)) ? kOk : kNoManager;
}

uint8_t int67_free(uint16_t handle) {
    service_entry();
    if (!g_present) return kNoManager;
    if (!valid_handle(handle)) return kBadHandle;
    for (uint16_t pool = 0; pool < g_total; ++pool) {
        if (g_owner[pool] != handle) continue;
        for (int ph = 0; ph < kPhysical; ++ph)
            if (g_shown[ph] == pool) show_zero_page(ph);
        clear_pool_page(pool);
        g_owner[pool] = 0;
        g_logical[pool] = 0;
    }
    g_used[handle] = false;
    g_count[handle] = 0;
    return kOk;
}

namespace detail {

uint8_t* ems_frame() { return g_frame; }

void ems_attach() {
    const char* mode = std::getenv("KIT_EMS");
    if (mode && std::strcmp(mode, "off") == 0) {
        announce(false);
        return;
    }
    long pages = configured_pages();
    g_fd = memfd_create("kit-ems", MFD_CLOEXEC);
    if (g_fd < 0 || ftruncate(g_fd, off_t(pages) * off_t(kPage)) != 0)
        fail("cannot create the expanded memory");
    void* frame = mmap(nullptr, kPhysical * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) fail("cannot reserve the page frame");
    g_frame = static_cast<uint8_t*>(frame);
    for (int ph = 0; ph < kPhysical; ++ph)
        if (!show_zero_page(ph)) fail("cannot map the page frame");
    g_total = uint16_t(pages);
    g_present = true;
    announce(true);
}

}  // namespace detail
}  // namespace pc
