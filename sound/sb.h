// Sound Blaster digital effects: 8-bit samples from effect\<letter>1.xev played through the DSP
// and 8237 DMA, one effect at a time, the card's interrupt hooked only while one plays.
#pragma once
#include <cstdint>

constexpr unsigned SB_BUFFER_BYTES = 32768;
constexpr unsigned SB_HEADER_BYTES = 32;

// 0 when the DSP answered its reset (effects can play), -1 otherwise.
int SBINIT(int port, int irq, int dma);
// Plays effect n from effect\<'a' + n>1.xev; -1 when refused or the file does not open.
int EFFECTPLAY(int n);
int EFFECTLOAD(const char* path);
void EFFECTSTOP();

// The driver's pieces.
int EFFECTSTART(uint32_t linear, unsigned length);
int DMASTART(uint32_t linear, unsigned count, int channel, int toDevice);
void DMAMASK(int channel);
void DMAUNMASK(int channel);
unsigned DMACOUNT(int channel);
int SBRESET(int port);
int DSPWRITE(uint8_t b);
void SBSETRATE(unsigned rate);
void SBSPEAKER(int on);
uint32_t LINEARADDR(uint16_t seg, uint16_t off);

struct SbBlock {
    uint32_t linear;
    unsigned length;
};

struct SbDriver {
    int port = 0x220;
    int irq = 5;
    int dma = 1;
    int missing = -1;        // 0 once the DSP has answered a reset
    uint16_t buffer_segment = 0;  // the effect buffer in conventional memory, 0 before SBINIT
    unsigned length = 0;     // samples in the buffer
    volatile int playing = 0;
    SbBlock block[2] = {};
    volatile int blocks_left = 0;
    int hooked = 0;          // the vector below is ours until EFFECTSTOP
    void (*saved_vector)() = nullptr;
};
extern SbDriver SB;
