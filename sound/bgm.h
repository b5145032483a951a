// The sound front end: the one object through which a program makes sound. It starts the FM
// driver and the effect driver (configured by kelvo.cfg) and remembers the song asked for last.
#pragma once

struct SoundConfig {
    int port;  // the Sound Blaster's base port, e.g. 220h
    int irq;
    int dma;
};

// Reads kelvo.cfg ("I/O = 220", "IRQ = 5", "DMA = 1"); the I/O value's decimal digits are the
// port's hexadecimal ones. False when the file does not open, a line does not read or the I/O
// value is not a port; `why` (when given) then tells which of the last two, or is null.
bool read_sound_config(const char* path, SoundConfig& cfg, const char** why = nullptr);
// 220 -> 220h; -1 for a value that is not three decimal digits.
int sound_port_from_digits(int v);

class BgmPlayer {
public:
    BgmPlayer();
    int init();
    void play(const char* path);
    // Notes path as the song asked for last (name and bgmstr) without playing it.
    void remember(const char* path);
    void replay();
    void stop();
    void effect(char letter, int second);
    void fade(int level);

    int enabled = 0;
    char name[128];
    // Where the program keeps the song's file name and extension (its ETC_DATA's bgmstr,
    // 13 bytes); null when it keeps none.
    char* bgmstr = nullptr;
};

extern BgmPlayer BGM;
