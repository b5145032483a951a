// The 8237 DMA controller.
#include "platform/sound/dma.h"

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/sound/sblaster.h"

namespace pc::detail {
namespace {

// The base pair keeps what the program wrote, while address and count move with the transfer.
// Counts are stored as bytes minus one.
struct DmaChannel {
    uint16_t base_address, base_count;
    uint16_t address, count;
    uint8_t mode;
    uint8_t page;
};

struct DmaState {
    DmaChannel ch[4];
    uint8_t flip_flop;  // 0: the next address/count byte is the low one
    uint8_t mask;       // bit n: channel n masked
    uint8_t status;     // bits 0-3: terminal count reached
    uint8_t command;
    uint8_t configured;
};

DmaState& dma() { return shared<DmaState>("dma"); }

constexpr uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};

int channel_of_page(uint16_t port) {
    for (int n = 0; n < 4; ++n)
        if (kPagePorts[n] == port) return n;
    return -1;
}

uint8_t dma_in(uint16_t port) {
    // Brings the sound side up to this moment first, so that a program polling the address or
    // count sees current progress.
    sb_catch_up(now_us());
    DmaState& s = dma();
    if (port < 8) {
        DmaChannel& c = s.ch[port >> 1];
        uint16_t v = (port & 1) ? c.count : c.address;
        uint8_t out = s.flip_flop ? uint8_t(v >> 8) : uint8_t(v);
        // One flip-flop serves all four channels, for reads and writes alike. A lone byte access
        // leaves the next one on the high half until 0Ch or 0Dh clears it.
        s.flip_flop ^= 1;
        return out;
    }
    switch (port) {
    case 0x08: {  // reading the status clears the terminal-count bits
        uint8_t v = s.status;
        s.status &= 0xF0;
        return v;
    }
    case 0x0F:
        return uint8_t(0xF0 | s.mask);
    default:
        return 0xFF;
    }
}

void dma_out(uint16_t port, uint8_t v) {
    // One timestamp serves both catch-ups: the first settles what is due under the old registers,
    // the second runs with the new ones.
    uint64_t now = now_us();
    sb_catch_up(now);
    DmaState& s = dma();
    if (port < 8) {
        DmaChannel& c = s.ch[port >> 1];
        uint16_t& base = (port & 1) ? c.base_count : c.base_address;
        uint16_t& current = (port & 1) ? c.count : c.address;
        base = s.flip_flop ? uint16_t((base & 0x00FF) | (v << 8)) : uint16_t((base & 0xFF00) | v);
        // Even a single byte reloads the whole current register from the base, dropping any
        // progress. Writing FFh then 0Fh to a count port with the flip-flop clear gives 0FFFh, a
        // block of 4096 bytes.
        current = base;
        s.flip_flop ^= 1;
    } else {
        switch (port) {
        case 0x08: s.command = v; break;
        case 0x0A:
            if (v & 4)
                s.mask |= uint8_t(1u << (v & 3));
            else
                s.mask &= uint8_t(~(1u << (v & 3)));
            break;
        case 0x0B: s.ch[v & 3].mode = v; break;
        case 0x0C: s.flip_flop = 0; break;
        case 0x0D:  // master clear
            s.flip_flop = 0;
            s.status = 0;
            s.command = 0;
            s.mask = 0x0F;
            break;
        case 0x0E: s.mask = 0; break;
        case 0x0F: s.mask = v & 0x0F; break;
        default: break;  // 09h: software requests, which no device here needs
        }
    }
    sb_catch_up(now);  // an unmasked channel lets a waiting transfer go on
}

// The lookup cannot give -1 here, because these handlers are mapped only on the ports in
// kPagePorts.
uint8_t page_in(uint16_t port) { return dma().ch[channel_of_page(port)].page; }
void page_out(uint16_t port, uint8_t v) {
    sb_catch_up(now_us());
    dma().ch[channel_of_page(port)].page = v;
}

}  // namespace

void dma_attach() {
    DmaState& s = dma();
    // The controller state is shared, so only the first top-level attach masks the channels; the
    // port tables are filled on every attach.
    if (is_top_level() && !s.configured) {
        s.mask = 0x0F;
        s.configured = 1;
    }
    map_ports(0x00, 0x0F, dma_in, dma_out);
    for (uint16_t p : kPagePorts) map_ports(p, p, page_in, page_out);
}

// Returns the bytes moved, which is less than count when the channel is masked or reaches its
// terminal count without auto-initialise. The mask is tested again before each byte because the
// loop itself can set it.
size_t dma_transfer(int channel, uint8_t* data, size_t count) {
    if (channel < 0 || channel > 3) return 0;
    DmaState& s = dma();
    DmaChannel& c = s.ch[channel];
    const uint8_t bit = uint8_t(1u << channel);
    const int type = (c.mode >> 2) & 3;  // 1: write to memory, 2: read from memory
    size_t done = 0;
    while (done < count && !(s.mask & bit)) {
        // The page register does not count: the address wraps inside its 64 KB page.
        uint32_t lin = (uint32_t(c.page) << 16) | c.address;
        uint16_t seg = uint16_t((lin & 0xFFFFF) >> 4), off = uint16_t(lin & 0xF);
        // The 8-bit page can point above 1 MB: reads there give FFh and writes are dropped, but
        // address and count still advance.
        bool present = lin < 0x100000;
        if (type == 2)
            data[done] = present ? peekb(seg, off) : 0xFF;
        else if (type == 1 && present)
            pokeb(seg, off, data[done]);
        c.address = uint16_t((c.mode & 0x20) ? c.address - 1 : c.address + 1);
        ++done;
        // The test uses the value before the decrement, so a count of 3 moves 4 bytes. Mode bit 4
        // then reloads both registers and the loop carries on; otherwise the count stays at FFFFh
        // and the channel masks itself.
        if (c.count-- == 0) {  // terminal count: past the last of count + 1 bytes
            s.status |= bit;
            if (c.mode & 0x10) {
                c.address = c.base_address;
                c.count = c.base_count;
            } else {
                s.mask |= bit;
            }
        }
    }
    return done;
}

}  // namespace pc::detail
