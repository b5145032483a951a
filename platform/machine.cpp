/*
 * Creates or joins the memory mapping that the programs of one machine share, and hands out named
 * blocks of it. An inherited descriptor in KIT_MACHINE_FD decides which: without one, this program
 * makes the memory and publishes the descriptor for its children. The devices attach once the
 * mapping stands, and their blocks are found by name through a table at its start.
 */
#include "platform/machine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/host.h"

namespace pc::detail {

uint8_t* g_machine_base = nullptr;

namespace {

constexpr uint32_t kMagic = 0x4B495450;  // "PTIK"
constexpr size_t kMachineBytes = 16u << 20;
constexpr int kMaxBlocks = 96;

struct BlockEntry {
    char name[24];
    // An offset, not a pointer: each program may have the mapping at a different address.
    uint32_t offset;
    uint32_t size;
};

struct Header {
    uint32_t magic;
    uint32_t used;
    uint32_t count;
    BlockEntry blocks[kMaxBlocks];
};

int g_fd = -1;
bool g_top = false;
bool g_ready = false;

Header& header() { return *reinterpret_cast<Header*>(g_machine_base); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "machine: %s\n", what);
    std::_Exit(1);
}

void map_machine() {
    void* p = mmap(nullptr, kMachineBytes, PROT_READ | PROT_WRITE, MAP_SHARED, g_fd, 0);
    if (p == MAP_FAILED) fail("cannot map the machine's memory");
    // From here on machine_init returns at once, so the attach calls can use shared_block without
    // starting the machine again.
    g_machine_base = static_cast<uint8_t*>(p);
}

}  // namespace

void machine_start() {
    if (g_machine_base) return;
    const char* inherited = std::getenv("KIT_MACHINE_FD");
    if (inherited && *inherited) {
        g_fd = std::atoi(inherited);
        map_machine();
        if (header().magic != kMagic) fail("KIT_MACHINE_FD does not name a machine");
        g_top = false;
    } else {
        // Not close-on-exec: child programs attach to the same machine.
        g_fd = memfd_create("kit-machine", 0);
        if (g_fd < 0 || ftruncate(g_fd, kMachineBytes) != 0) fail("cannot create the machine");
        map_machine();
        header().magic = kMagic;
        // Blocks start on the page after the header: its 3084 bytes round up to 4096. The count
        // needs no setting, as ftruncate fills with zeros.
        header().used = (sizeof(Header) + 4095) & ~4095u;
        g_top = true;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", g_fd);
        setenv("KIT_MACHINE_FD", buf, 1);
    }
    // g_top must be settled by now, because memory_attach asks is_top_level.
    memory_attach();
    cpu_attach();
    pit_attach();
    vga_attach();
    keyboard_attach();
    mouse_attach();
    ems_attach();
    dos_attach();
    sound_attach();
    keep_default_vectors();
    parent_timer_attach();
    if (g_top) host_start();
    g_ready = true;
}

bool machine_ready() { return g_ready; }

bool is_top_level() {
    machine_init();
    return g_top;
}

int machine_fd() {
    machine_init();
    return g_fd;
}

void* shared_block(const char* name, size_t size) {
    machine_init();
    Header& h = header();
    for (uint32_t i = 0; i < h.count; ++i) {
        if (std::strncmp(h.blocks[i].name, name, sizeof h.blocks[i].name) == 0) {
            if (h.blocks[i].size != size) fail("a shared block changed its size");
            return g_machine_base + h.blocks[i].offset;
        }
    }
    // Rounds up to a multiple of 64: 4097 gives 4160.
    uint32_t offset = (h.used + 63) & ~63u;
    if (h.count == kMaxBlocks || offset + size > kMachineBytes) fail("out of machine memory");
    BlockEntry& e = h.blocks[h.count];
    // Names must fit in 23 characters; a longer one is cut here and the search above would not
    // find it again.
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.offset = offset;
    e.size = static_cast<uint32_t>(size);
    h.used = offset + static_cast<uint32_t>(size);
    ++h.count;
    return g_machine_base + offset;
}

}  // namespace pc::detail
