// The OPL2 FM music driver: instrument bank RUZBANK.BIN, binary song files (.MML) played by a
// song engine inside the timer interrupt, reprogrammed to about 1 kHz, which also counts the
// milliseconds for MSWAIT.
#pragma once
#include <cstdint>

constexpr int FM_BANK_COUNT = 1574;      // instruments in RUZBANK.BIN
constexpr int FM_INSTRUMENT_BYTES = 10;
constexpr unsigned FM_SONG_MAX = 4096;   // largest song file the player takes
constexpr int FM_MAX_PATTERNS = 80;

// 0 when the chip answers and the bank is loaded, else -1.
int FMINIT();
// 0 when the song plays (it repeats until stopped), -1 otherwise; a playing song is stopped.
int MUSICPLAY(const char* path);
// Stops the music and silences the chip; nothing when no music plays.
void MUSICSTOP();
// Waits ms milliseconds.
void MSWAIT(unsigned ms);

// The driver's pieces, for the sound front end's tests and the song converter's.
void OPLOUT(uint8_t reg, uint8_t value);
void OPLRESET();
bool OPLDETECT();

struct SongChannel {
    uint8_t number;
    uint8_t finished;
    uint16_t sequence;               // offsets into the song buffer
    uint16_t pattern[FM_MAX_PATTERNS];
    uint8_t pattern_count;
    uint16_t instrument_list, volume_list, pitch_list;
    uint16_t note_ptr;
    uint16_t instrument;             // offset of the instrument in the bank
    uint8_t octave, note, note_count;
    uint8_t volume, pitch;
    uint16_t instrument_count, volume_count, pitch_count;  // FFFFh: held for ever
    uint8_t percussion, single_op, no_frequency;
    uint8_t b0;                      // the last value written to register B0h
};

struct FmDriver {
    uint8_t playing;
    uint8_t channels;
    uint8_t rhythm;
    uint16_t base_rate;
    uint32_t rate;
    uint16_t tempo_ptr;
    uint16_t tempo_count;
    uint16_t divider, divider_count;
    uint32_t step, accumulator;
    volatile uint16_t ms_counter;
    uint16_t chain_counter;
    uint32_t writes;                 // chip writes so far
    uint32_t write_debt;             // writes of the last song step not yet paid for by ticks
    uint16_t instruments;            // offset of the song's instrument list
    uint8_t* bank;                   // FM_BANK_COUNT x 10 bytes
    uint8_t* song;                   // FM_SONG_MAX bytes
    unsigned song_length;
    SongChannel* channel;            // 11
};
extern FmDriver FM;

// Parses the loaded song and puts every channel at its start.
void SONGINIT();
// One timer step of the song (the sub-divider decides whether a song step runs).
void MUSICTICK();
// After a tempo event: sub-divider, step and accumulator for the current rate.
void SETTEMPORATE();
// Frequency of the channel's current note, with key-on or not.
void OPLNOTE(int channel, bool keyon);
// A register-40h byte at a channel volume of 0-100.
uint8_t fm_scaled_level(uint8_t level, uint8_t volume);
