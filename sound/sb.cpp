// Sound Blaster digital effects.
#include "sound/sb.h"

#include <cstdio>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"

// Plays a sound effect through the Sound Blaster's DSP while the 8237 controller fetches the
// bytes. SBINIT must succeed first; EFFECTLOAD then reads the samples, hooks the interrupt and
// calls EFFECTSTART, which programs DMA before the DSP. When a block ends, sb_isr starts the next
// one or calls EFFECTSTOP, which undoes the hook. SB holds the state that the handler and the
// foreground code share.
SbDriver SB;

namespace {

// The effect buffer: a fixed block of the program's conventional memory, where DMA reaches it.
constexpr uint16_t kBufferSegment = 0x7000;
constexpr long kFileCap = 64000;

constexpr uint16_t kPagePort[4] = {0x87, 0x83, 0x81, 0x82};

uint16_t port(int reg) { return uint16_t(SB.port + reg); }

void sb_isr();

// The DSP takes the length minus one, low byte first: 32768 samples go out as FFh, 7Fh. A length
// of 0 would ask for 65536.
void start_block(const SbBlock& b) {
    DSPWRITE(0x14);
    DSPWRITE(uint8_t((b.length - 1) & 0xFF));
    DSPWRITE(uint8_t((b.length - 1) >> 8));
}

void sb_isr() {
    pc::inportb(port(0x0E));  // acknowledges the DSP
    if (SB.blocks_left > 0) {
        SB.blocks_left = SB.blocks_left - 1;
        DSPWRITE(0xD0);
        DMAMASK(SB.dma);
        // The count just lowered is also the index of the next block, so blocks run downwards and
        // block 0 is last.
        const SbBlock& b = SB.block[SB.blocks_left];
        if (DMASTART(b.linear, b.length, SB.dma, 1) != 0)
            EFFECTSTOP();
        else
            start_block(b);
    } else {
        EFFECTSTOP();
    }
    pc::outportb(0x20, 0x20);
}

}  // namespace

uint32_t LINEARADDR(uint16_t seg, uint16_t off) { return uint32_t(seg) * 16 + off; }

// Returns 1 on success, not 0. Pulses the reset port, with 100 reads as the delay, then waits for
// status bit 7 and the answer AAh. The waits are bounded, so a silent card ends in -1.
int SBRESET(int base) {
    pc::outportb(uint16_t(base + 6), 1);
    for (int i = 0; i < 100; ++i) pc::inportb(uint16_t(base + 6));
    pc::outportb(uint16_t(base + 6), 0);
    for (int i = 0; i < 1024; ++i) {
        if (pc::inportb(uint16_t(base + 0x0E)) & 0x80) {
            for (int j = 0; j < 1024; ++j)
                if (pc::inportb(uint16_t(base + 0x0A)) == 0xAA) return 1;
            return -1;
        }
    }
    return -1;
}

int DSPWRITE(uint8_t b) {
    // With interrupts held off, sb_isr cannot slip in a byte of its own between the ready test and
    // the write.
    pc::InterruptGuard guard;
    for (int i = 0; i < 8192; ++i) {
        if (!(pc::inportb(port(0x0C)) & 0x80)) {
            pc::outportb(port(0x0C), b);
            return 0;
        }
    }
    return -1;
}

void SBSETRATE(unsigned rate) {
    DSPWRITE(0x40);
    // The time constant for 11250 Hz: 1000000 / 11250 = 88, so 256 - 88 = 168 is sent. A rate of 0
    // would divide by zero.
    DSPWRITE(uint8_t(256 - 1000000 / rate));
    DSPWRITE(0xFF);
}

void SBSPEAKER(int on) { DSPWRITE(on ? 0xD1 : 0xD3); }

int SBINIT(int base, int irq, int dma) {
    SB.buffer_segment = kBufferSegment;
    SB.port = base;
    SB.irq = irq;
    SB.dma = dma;
    // The handler sits on vector IRQ + 8 behind the first controller's mask: other lines
    // cannot be served.
    if (irq < 2 || irq > 7 || dma < 0 || dma > 3) {
        SB.missing = -1;
        return -1;
    }
    SB.missing = SBRESET(base) == 1 ? 0 : -1;
    if (SB.missing) return -1;
    SBSETRATE(11250);
    return 0;
}

int DMASTART(uint32_t linear, unsigned count, int channel, int toDevice) {
    if (count == 0 || channel < 0 || channel > 3) return -1;
    // A transfer cannot cross a 64 KB page, as the page register does not count on. From 1FF00h at
    // most 100h bytes fit; 101h returns -2.
    if (0x10000 - (linear & 0xFFFF) < count) return -2;
    pc::InterruptGuard guard;
    pc::outportb(0x0C, 0);
    pc::outportb(0x0B, uint8_t(channel + (toDevice ? 0x48 : 0x44)));
    uint16_t addr_port = uint16_t(2 * channel);
    pc::outportb(addr_port, uint8_t(linear & 0xFF));
    pc::outportb(addr_port, uint8_t((linear >> 8) & 0xFF));
    pc::outportb(kPagePort[channel], uint8_t((linear >> 16) & 0xFF));
    pc::outportb(uint16_t(addr_port + 1), uint8_t((count - 1) & 0xFF));
    pc::outportb(uint16_t(addr_port + 1), uint8_t((count - 1) >> 8));
    // Unmasks the channel last, once address and count are complete; EFFECTSTART and sb_isr mask
    // it beforehand.
    pc::outportb(0x0A, uint8_t(channel));
    return 0;
}

void DMAMASK(int channel) { pc::outportb(0x0A, uint8_t(channel + 4)); }
void DMAUNMASK(int channel) { pc::outportb(0x0A, uint8_t(channel)); }

// The controller counts down from count - 1, so the result is one less than the bytes left, and
// FFFFh after the last.
unsigned DMACOUNT(int channel) {
    pc::InterruptGuard guard;
    pc::outportb(0x0C, 0);
    uint16_t p = uint16_t(2 * channel + 1);
    unsigned lo = pc::inportb(p);
    unsigned hi = pc::inportb(p);
    return lo | hi << 8;
}

int EFFECTSTART(uint32_t linear, unsigned length) {
    if (SB.playing) {  // cut off; the interrupt stays hooked for this output
        SB.blocks_left = 0;
        DSPWRITE(0xD0);
        SB.playing = 0;
    }
    SB.blocks_left = 0;
    SB.block[0] = {linear, length};
    uint32_t in_page = linear & 0xFFFF;
    if (in_page + length > 0x10000) {
        // The part up to the page boundary first (block 1), then the rest from the next page.
        SB.block[1] = {linear, 0x10000 - in_page};
        // For 300h bytes at 1FF00h, block 1 is 100h bytes at 1FF00h and block 0 is 200h bytes at
        // 20000h.
        SB.block[0] = {(linear & ~0xFFFFu) + 0x10000, length - (0x10000 - in_page)};
        SB.blocks_left = 1;
    }
    DMAMASK(SB.dma);
    const SbBlock& b = SB.block[SB.blocks_left];
    if (DMASTART(b.linear, b.length, SB.dma, 1) != 0) {
        EFFECTSTOP();
        return -1;
    }
    start_block(b);
    SB.playing = 1;
    return 0;
}

int EFFECTLOAD(const char* path) {
    if (SB.missing) return -1;
    // Must come before the hook below: with sb_isr still installed, getvect would save the handler
    // itself as the old vector.
    EFFECTSTOP();
    int h = pc::dos_open(path, 0);
    if (h < 0) return -1;
    long size = pc::dos_filelength(h);
    if (size > kFileCap) size = kFileCap;
    // A file without samples after its header plays nothing; more than the buffer holds is
    // cut to the buffer.
    long want = size - long(SB_HEADER_BYTES);
    if (want > long(SB_BUFFER_BYTES)) want = SB_BUFFER_BYTES;
    int got = -1;
    if (want > 0 && pc::dos_lseek(h, SB_HEADER_BYTES, 0) == long(SB_HEADER_BYTES))
        got = pc::dos_read(h, pc::real_ptr(SB.buffer_segment, 0), unsigned(want));
    pc::dos_close(h);
    if (got <= 0) return -1;
    SB.length = unsigned(got);
    {
        pc::InterruptGuard guard;
        pc::outportb(port(4), 0x04);
        pc::outportb(port(5), 0xAA);
        SB.saved_vector = pc::getvect(SB.irq + 8);
        pc::setvect(SB.irq + 8, sb_isr);
        SB.hooked = 1;
        pc::outportb(0x21, uint8_t(pc::inportb(0x21) & ~(1u << SB.irq)));
    }
    SBSPEAKER(1);
    return EFFECTSTART(LINEARADDR(SB.buffer_segment, 0), SB.length) == 0 ? 0 : -1;
}

int EFFECTPLAY(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "effect\\%c1.xev", 'a' + n);
    return EFFECTLOAD(name);
}

void EFFECTSTOP() {
    SB.length = 0;
    if (SB.playing) {
        SB.blocks_left = 0;
        DSPWRITE(0xD0);
        SB.playing = 0;
    }
    // The vector goes back whenever it was taken, also when the output never started.
    if (SB.hooked) {
        {
            pc::InterruptGuard guard;
            // IRQ 2 stays unmasked, since on an AT it carries the second controller's lines.
            if (SB.irq != 2) pc::outportb(0x21, uint8_t(pc::inportb(0x21) | (1u << SB.irq)));
            pc::setvect(SB.irq + 8, SB.saved_vector);
            SB.hooked = 0;
        }
        SBSPEAKER(0);
    }
}
