// The expanded-memory manager (int 67h). The logical pages live in one memfd, mapped once as a
// whole (the lasting views and byte access go through that mapping). The frame is reserved
// address space; once a pointer into it has been given out, each physical page is a fixed
// mapping of a 16 KB slice of the memfd, so the frame truly shows the mapped pages and two
// physical pages showing one logical page alias.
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
constinit uint16_t g_total = 0;
// The whole store mapped once: pool pages 0..total-1, then each physical page's own page.
constinit uint8_t* g_store = nullptr;
// The frame: reserved address space, made of real mappings once a pointer into it is given out.
constinit uint8_t* g_frame = nullptr;
constinit bool g_frame_live = false;
constinit uint64_t g_calls = 0;
constinit uint8_t g_owner[kMaxPages] = {};     // handle owning each pool page, 0 when free
constinit uint16_t g_logical[kMaxPages] = {};  // its logical page number in that handle
constinit bool g_used[kHandles + 1] = {};
constinit uint16_t g_count[kHandles + 1] = {};  // pages of each handle
constinit int g_first[kHandles + 1] = {};       // its first pool page when they lie in a row, else -1
// Each handle's logical pages in order: inside the store when they lie in a row there, else a
// mapping of their own.
constinit uint8_t* g_view[kHandles + 1] = {};
constinit bool g_view_own[kHandles + 1] = {};
// What each physical page shows: the pool page, or -1 for its own page.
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

off_t store_offset(int page) { return off_t(page) * off_t(kPage); }
int backing(int physical) { return g_shown[physical] >= 0 ? g_shown[physical] : g_total + physical; }

bool map_frame_page(int physical) {
    ++g_calls;
    void* p = mmap(g_frame + physical * kPage, kPage, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_FIXED, g_fd, store_offset(backing(physical)));
    return p != MAP_FAILED;
}

// A map call that changes nothing costs nothing; a change is a table entry, and one system call
// only while the frame is live.
bool show(int physical, int pool) {
    if (g_shown[physical] == pool) return true;
    g_shown[physical] = pool;
    // An unmapped page comes up empty, as a page that nothing backs.
    if (pool < 0) std::memset(g_store + store_offset(g_total + physical), 0, kPage);
    return !g_frame_live || map_frame_page(physical);
}

// A freed page reads as zeros when it is given out again.
void clear_pool_page(uint16_t pool) {
    off_t off = store_offset(pool);
    if (fallocate(g_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off, off_t(kPage)) == 0) return;
    std::memset(g_store + off, 0, kPage);
}

uint16_t free_pages() {
    uint16_t n = 0;
    for (uint16_t p = 0; p < g_total; ++p)
        if (!g_owner[p]) ++n;
    return n;
}

bool valid_handle(uint16_t h) { return h >= 1 && h <= kHandles && g_used[h]; }

int pool_page(uint16_t handle, uint16_t logical) {
    if (g_first[handle] >= 0) return g_first[handle] + logical;
    for (uint16_t p = 0; p < g_total; ++p)
        if (g_owner[p] == handle && g_logical[p] == logical) return p;
    return -1;
}

// The first run of n free pool pages, or -1.
int free_run(uint16_t n) {
    uint16_t run = 0;
    for (uint16_t p = 0; p < g_total; ++p) {
        run = g_owner[p] ? 0 : uint16_t(run + 1);
        if (run == n) return p + 1 - n;
    }
    return -1;
}

// The handle's pages in logical order at one address: a stretch of the store, or (when they are
// scattered) reserved address space with each run of them mapped into it.
bool make_view(uint16_t h) {
    if (g_first[h] >= 0) {
        g_view[h] = g_store + store_offset(g_first[h]);
        return true;
    }
    ++g_calls;
    void* v = mmap(nullptr, size_t(g_count[h]) * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (v == MAP_FAILED) return false;
    g_view[h] = static_cast<uint8_t*>(v);
    g_view_own[h] = true;
    for (uint16_t l = 0; l < g_count[h];) {
        const int first = pool_page(h, l);
        uint16_t n = 1;
        while (l + n < g_count[h] && pool_page(h, uint16_t(l + n)) == first + n) ++n;
        ++g_calls;
        void* p = mmap(g_view[h] + size_t(l) * kPage, size_t(n) * kPage, PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_FIXED, g_fd, store_offset(first));
        if (p == MAP_FAILED) return false;
        l = uint16_t(l + n);
    }
    return true;
}

void drop_view(uint16_t h) {
    if (g_view_own[h]) munmap(g_view[h], size_t(g_count[h]) * kPage);
    g_view[h] = nullptr;
    g_view_own[h] = false;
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
    // In a row where there is room, so the handle's pages need no mapping of their own.
    g_first[h] = free_run(pages);
    uint16_t n = 0;
    for (uint16_t p = g_first[h] >= 0 ? uint16_t(g_first[h]) : 0; p < g_total && n < pages; ++p) {
        if (!g_owner[p]) {
            g_owner[p] = uint8_t(h);
            g_logical[p] = n++;
        }
    }
    if (!make_view(h)) fail("cannot map the expanded memory");
    if (handle) *handle = h;
    return kOk;
}

uint8_t int67_map(uint16_t handle, uint8_t physical, uint16_t logical) {
    service_entry();
    if (!g_present) return kNoManager;
    if (!valid_handle(handle)) return kBadHandle;
    if (physical >= kPhysical) return kBadPhysical;
    if (logical == 0xFFFF) return show(physical, -1) ? kOk : kNoManager;
    int pool = logical < g_count[handle] ? pool_page(handle, logical) : -1;
    if (pool < 0) return kBadLogical;
    return show(physical, pool) ? kOk : kNoManager;
}

uint8_t int67_free(uint16_t handle) {
    service_entry();
    if (!g_present) return kNoManager;
    if (!valid_handle(handle)) return kBadHandle;
    for (uint16_t pool = 0; pool < g_total; ++pool) {
        if (g_owner[pool] != handle) continue;
        for (int ph = 0; ph < kPhysical; ++ph)
            if (g_shown[ph] == pool) show(ph, -1);
        clear_pool_page(pool);
        g_owner[pool] = 0;
        g_logical[pool] = 0;
    }
    drop_view(handle);
    g_used[handle] = false;
    g_count[handle] = 0;
    return kOk;
}

uint8_t* ems_view(uint16_t off, uint32_t* bytes) {
    detail::machine_init();
    if (!g_present) return nullptr;
    const int ph = off >> 14;
    const uint32_t in = off & (kPage - 1);
    const int pool = g_shown[ph];
    if (pool < 0) {
        if (bytes) *bytes = uint32_t(kPage) - in;
        return g_store + store_offset(g_total + ph) + in;
    }
    const uint16_t h = g_owner[pool], l = g_logical[pool];
    if (bytes) *bytes = uint32_t(g_count[h] - l) * uint32_t(kPage) - in;
    return g_view[h] + size_t(l) * kPage + in;
}

namespace detail {

uint8_t* ems_frame() {
    if (!g_present) return nullptr;
    if (!g_frame_live) {
        for (int ph = 0; ph < kPhysical; ++ph)
            if (!map_frame_page(ph)) fail("cannot map the page frame");
        g_frame_live = true;
    }
    return g_frame;
}

uint8_t* ems_physical(int physical) {
    return g_present ? g_store + store_offset(backing(physical & 3)) : nullptr;
}

uint64_t ems_mapping_calls() { return g_calls; }

void ems_attach() {
    const char* mode = std::getenv("KIT_EMS");
    if (mode && std::strcmp(mode, "off") == 0) {
        announce(false);
        return;
    }
    long pages = configured_pages();
    const size_t store = size_t(pages + kPhysical) * kPage;
    g_fd = memfd_create("kit-ems", MFD_CLOEXEC);
    if (g_fd < 0 || ftruncate(g_fd, off_t(store)) != 0) fail("cannot create the expanded memory");
    void* all = mmap(nullptr, store, PROT_READ | PROT_WRITE, MAP_SHARED, g_fd, 0);
    if (all == MAP_FAILED) fail("cannot map the expanded memory");
    g_store = static_cast<uint8_t*>(all);
    void* frame = mmap(nullptr, kPhysical * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) fail("cannot reserve the page frame");
    g_frame = static_cast<uint8_t*>(frame);
    g_total = uint16_t(pages);
    g_present = true;
    announce(true);
}

}  // namespace detail
}  // namespace pc
