// The OPL2 FM music driver and song player.
#include "sound/fm.h"

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/rtl.h"

FmDriver FM;

namespace {

constexpr uint16_t kIndexPort = 0x388, kDataPort = 0x389;
constexpr uint16_t kHeld = 0xFFFF;  // a countdown that never runs out
constexpr unsigned kBankBytes = FM_BANK_COUNT * FM_INSTRUMENT_BYTES;
constexpr uint16_t kTimerDivisor = 1193;  // about 1000.15 Hz
constexpr uint16_t kChainEvery = 54;      // the old 18.2 Hz handler, every 54 ms
// A chip write takes about 43 us (its status reads). A song step may write up to about 190
// registers, more than a millisecond holds; every tick pays for this many of them and the
// next step waits until the last one is paid, so the music takes at most half the machine.
constexpr uint32_t kWritesPerTick = 11;

constexpr uint8_t kOperator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr uint8_t kSingleOperator[11] = {0, 0, 0, 0, 0, 0, 0, 0x14, 0x12, 0x15, 0x11};
constexpr uint16_t kFBase[12] = {323, 342, 363, 384, 407, 431, 457, 484, 513, 543, 576, 610};
constexpr uint16_t kFStep[12] = {18, 19, 21, 21, 23, 24, 26, 27, 29, 30, 33, 34};

SongChannel g_channels[11];
pc::InterruptHandler g_old_timer = nullptr;

// The player trusts the song, but never reads outside it: past the end every byte is FFh,
// which ends whatever list or pattern is being read.
uint8_t byte_at(uint32_t off) { return off < FM.song_length ? FM.song[off] : 0xFF; }
uint16_t word_at(uint32_t off) { return uint16_t(byte_at(off) | (byte_at(off + 1) << 8)); }
uint16_t clamp_ptr(uint32_t off) { return uint16_t(off < FM_SONG_MAX + 8 ? off : FM_SONG_MAX + 8); }

struct Event {
    uint16_t value, length;
};

// A list event: the value, then a length byte (0 for 256) or, in a long event (the value's top
// bit set), a length word. Tempo values are words, the other lists' values bytes.
Event read_event(uint16_t& ptr, unsigned value_size) {
    const uint16_t flag = value_size == 2 ? 0x8000 : 0x80;
    const uint16_t v = value_size == 2 ? word_at(ptr) : byte_at(ptr);
    Event e{uint16_t(v & (flag - 1)), 0};
    if (v & flag) {
        e.length = word_at(ptr + value_size);
        ptr = clamp_ptr(ptr + value_size + 2u);
    } else {
        uint8_t n = byte_at(ptr + value_size);
        e.length = n ? n : 256;
        ptr = clamp_ptr(ptr + value_size + 1u);
    }
    return e;
}

// Tempo list: 3-byte short events and 4-byte long ones.
Event read_tempo_event(uint16_t& ptr) { return read_event(ptr, 2); }

// Instrument, volume and pitch lists: 2-byte short events and 3-byte long ones.
Event read_byte_event(uint16_t& ptr) { return read_event(ptr, 1); }

uint16_t skip_byte_list(uint16_t ptr) {
    for (;;) {
        Event e = read_byte_event(ptr);
        if (e.length == kHeld || ptr >= FM.song_length) return ptr;
    }
}

// Countdown rule shared by the four timed lists.
template <class Read, class Apply>
void timed_step(uint16_t& count, uint16_t& ptr, Read read, Apply apply) {
    if (count == 0) {
        Event e = read(ptr);
        apply(e.value);
        count = e.length;
    }
    if (count != kHeld) --count;
}

const uint8_t* instrument_of(const SongChannel& c) {
    return FM.bank + (c.instrument < kBankBytes ? c.instrument : 0);
}

uint8_t carrier_operator(const SongChannel& c) {
    return c.single_op ? kSingleOperator[c.number] : uint8_t(kOperator[c.number] + 3);
}

uint8_t carrier_level(const SongChannel& c) {
    const uint8_t* ins = instrument_of(c);
    return (c.single_op || ins[0] != 0) ? ins[3] : ins[7];
}

void program_instrument(const SongChannel& c) {
    const uint8_t* ins = instrument_of(c);
    if (c.single_op) {
        uint8_t op = kSingleOperator[c.number];
        OPLOUT(uint8_t(0x20 + op), ins[2]);
        OPLOUT(uint8_t(0x40 + op), fm_scaled_level(ins[3], c.volume));
        OPLOUT(uint8_t(0x60 + op), ins[4]);
        OPLOUT(uint8_t(0x80 + op), ins[5]);
        OPLOUT(uint8_t(0xE0 + op), uint8_t((ins[1] >> 4) & 3));
        return;
    }
    uint8_t op = kOperator[c.number];
    OPLOUT(uint8_t(0x20 + op), ins[2]);
    OPLOUT(uint8_t(0x40 + op), ins[3]);
    OPLOUT(uint8_t(0x60 + op), ins[4]);
    OPLOUT(uint8_t(0x80 + op), ins[5]);
    OPLOUT(uint8_t(0xE0 + op), uint8_t((ins[1] >> 4) & 3));
    OPLOUT(uint8_t(0xC0 + c.number), uint8_t(ins[1] & 0x0F));
    uint8_t car = uint8_t(op + 3);
    const uint8_t* src = ins[0] == 0 ? ins + 6 : ins + 2;
    uint8_t wave = ins[0] == 0 ? uint8_t((ins[1] >> 6) & 3) : uint8_t((ins[1] >> 4) & 3);
    OPLOUT(uint8_t(0x20 + car), src[0]);
    OPLOUT(uint8_t(0x40 + car), fm_scaled_level(src[1], c.volume));
    OPLOUT(uint8_t(0x60 + car), src[2]);
    OPLOUT(uint8_t(0x80 + car), src[3]);
    OPLOUT(uint8_t(0xE0 + car), wave);
}

uint8_t rhythm_bit(const SongChannel& c) { return uint8_t(1u << (10 - c.number)); }

void next_pattern(SongChannel& c) {
    uint8_t n = byte_at(c.sequence);
    if (n == 0xFF) {
        c.finished = 1;
        return;
    }
    c.sequence = clamp_ptr(c.sequence + 1u);
    // A pattern number that no pattern has plays as an empty pattern.
    c.note_ptr = n < c.pattern_count ? c.pattern[n] : uint16_t(FM.song_length);
}

void note_step(SongChannel& c) {
    if (c.finished) return;
    if (c.note_count == 0) {
        if (c.percussion) {
            FM.rhythm = uint8_t(FM.rhythm & ~rhythm_bit(c));
            OPLOUT(0xBD, FM.rhythm);
        } else if (c.note) {
            OPLNOTE(c.number, false);
        }
        for (;;) {
            uint8_t b = byte_at(c.note_ptr);
            c.note_ptr = clamp_ptr(c.note_ptr + 1u);
            if ((b & 0xF0) == 0xE0) {
                c.octave = b & 7;
            } else if (b == 0xFF) {
                next_pattern(c);
                if (c.finished) {
                    c.note = 0;  // ended above; a later pitch event must not sound it again
                    return;
                }
            } else if ((b & 0xF0) == 0xD0) {
                c.note = b & 0x0F;
                c.note_count = byte_at(c.note_ptr);  // 0: 256 steps, by the 8-bit wrap
                c.note_ptr = clamp_ptr(c.note_ptr + 1u);
                break;
            } else {
                c.note = b >> 4;
                c.note_count = (b & 0x0F) ? (b & 0x0F) : 16;
                break;
            }
        }
        if (c.note) {
            if (c.percussion) {
                FM.rhythm = uint8_t(FM.rhythm | rhythm_bit(c));
                OPLOUT(0xBD, FM.rhythm);
            }
            if (!c.no_frequency) OPLNOTE(c.number, !c.percussion);
        }
    }
    --c.note_count;
}

void tempo_step() {
    timed_step(FM.tempo_count, FM.tempo_ptr, read_tempo_event, [](uint16_t value) {
        FM.rate = uint32_t(FM.base_rate) * value / 100;
        SETTEMPORATE();
    });
}

void channel_steps(SongChannel& c) {
    timed_step(c.instrument_count, c.instrument_list, read_byte_event, [&c](uint16_t value) {
        uint16_t index = word_at(FM.instruments + 2u * value);
        c.instrument = uint16_t((index < FM_BANK_COUNT ? index : 0) * FM_INSTRUMENT_BYTES);
        program_instrument(c);
    });
    timed_step(c.volume_count, c.volume_list, read_byte_event, [&c](uint16_t value) {
        c.volume = uint8_t(value);
        OPLOUT(uint8_t(0x40 + carrier_operator(c)), fm_scaled_level(carrier_level(c), c.volume));
    });
    note_step(c);
    timed_step(c.pitch_count, c.pitch_list, read_byte_event, [&c](uint16_t value) {
        c.pitch = uint8_t(value);
        if (c.note && !c.no_frequency) OPLNOTE(c.number, !c.percussion);
    });
}

void song_step() {
    tempo_step();
    bool all_finished = true;
    for (int i = 0; i < FM.channels; ++i) {
        channel_steps(FM.channel[i]);
        if (!FM.channel[i].finished) all_finished = false;
    }
    if (all_finished) SONGINIT();
}

void timer_isr() {
    FM.ms_counter = uint16_t(FM.ms_counter + 1);
    if (FM.playing) {
        FM.write_debt = FM.write_debt > kWritesPerTick ? FM.write_debt - kWritesPerTick : 0;
        FM.accumulator += FM.step;
        if (FM.accumulator >= 10000 && FM.write_debt == 0) {
            FM.accumulator -= 10000;
            // At most one tick an interrupt: do not let the excess of the fastest rates pile up.
            if (FM.accumulator >= 10000) FM.accumulator = 9999;
            const uint32_t before = FM.writes;
            MUSICTICK();
            FM.write_debt = FM.writes - before;
        } else if (FM.accumulator >= 20000) {
            FM.accumulator = 19999;  // a step waiting for its turn stays due, one step only
        }
    }
    if (++FM.chain_counter >= kChainEvery) {
        FM.chain_counter = 0;
        if (g_old_timer) g_old_timer();  // it acknowledges its own tick
    } else {
        pc::outportb(0x20, 0x20);
    }
}

void timer_start() {
    pc::InterruptGuard guard;
    FM.ms_counter = 0;
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, uint8_t(kTimerDivisor & 0xFF));
    pc::outportb(0x40, uint8_t(kTimerDivisor >> 8));
    g_old_timer = pc::getvect(0x08);
    pc::setvect(0x08, timer_isr);
}

void timer_stop() {
    pc::InterruptGuard guard;
    pc::setvect(0x08, g_old_timer);
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, 0);
    pc::outportb(0x40, 0);
}

void free_song() {
    pc::farfree(FM.song);
    FM.song = nullptr;
    FM.song_length = 0;
    pc::farfree(FM.channel);
    FM.channel = nullptr;
}

}  // namespace

uint8_t fm_scaled_level(uint8_t level, uint8_t volume) {
    return uint8_t((level & 0xC0) | (63 - volume * (63 - (level & 0x3F)) / 100));
}

void OPLOUT(uint8_t reg, uint8_t value) {
    pc::InterruptGuard guard;
    ++FM.writes;
    pc::outportb(kIndexPort, reg);
    for (int i = 0; i < 6; ++i) pc::inportb(kIndexPort);
    pc::outportb(kDataPort, value);
    for (int i = 0; i < 35; ++i) pc::inportb(kIndexPort);
}

bool OPLDETECT() {
    OPLOUT(0x04, 0x60);
    OPLOUT(0x04, 0x80);
    uint8_t s1 = pc::inportb(kIndexPort);
    OPLOUT(0x02, 0xFF);
    OPLOUT(0x04, 0x21);
    for (int i = 0; i < 150; ++i) pc::inportb(kIndexPort);
    uint8_t s2 = pc::inportb(kIndexPort);
    OPLOUT(0x04, 0x60);
    OPLOUT(0x04, 0x80);
    return (s1 & 0xE0) == 0 && (s2 & 0xE0) == 0xC0;
}

void OPLRESET() {
    OPLOUT(0x01, 0x20);
    for (int r = 0x40; r <= 0x55; ++r) OPLOUT(uint8_t(r), 0x3F);
    OPLOUT(0x00, 0);
    for (int r = 0x02; r <= 0x35; ++r) OPLOUT(uint8_t(r), 0);
    for (int r = 0x60; r <= 0xF5; ++r) OPLOUT(uint8_t(r), 0);
    OPLOUT(0xBD, FM.rhythm);
}

int FMINIT() {
    if (!OPLDETECT()) return -1;
    if (!FM.bank) {
        FM.bank = static_cast<uint8_t*>(pc::farmalloc(kBankBytes));
        if (!FM.bank) return -1;
    }
    int h = pc::dos_open("RUZBANK.BIN", 0);
    int got = h >= 0 ? pc::dos_read(h, FM.bank, kBankBytes) : -1;
    if (h >= 0) pc::dos_close(h);
    if (got != int(kBankBytes)) {
        pc::farfree(FM.bank);
        FM.bank = nullptr;
        return -1;
    }
    return 0;
}

void SETTEMPORATE() {
    // A rate of 0 would never reach 1560 and one above 187500 would make q 0: both are taken
    // as the nearest rate the timer can give.
    uint32_t rate = FM.rate ? FM.rate : 1;
    uint32_t n = rate >= 1560 ? 1 : (1560 + rate - 1) / rate;
    uint32_t b = n * rate;
    uint32_t q = (187500 / b) & 0xFF;
    if (q == 0) q = 1;
    FM.step = 1000000000u / (q * 32000u);
    FM.divider = uint16_t(n);
    FM.divider_count = 1;
    FM.accumulator = 0;
}

void SONGINIT() {
    FM.channels = byte_at(16) == 0 ? 11 : 9;
    FM.rhythm = byte_at(16) == 0 ? 0x20 : 0;
    FM.base_rate = uint16_t(byte_at(17) * word_at(18));
    FM.tempo_ptr = 20;
    FM.tempo_count = 0;
    uint16_t pos = 20;
    for (;;) {
        Event e = read_tempo_event(pos);
        if (e.length == kHeld || pos >= FM.song_length) break;
    }
    bool percussion = FM.channels == 11;
    for (int i = 0; i < FM.channels; ++i) {
        SongChannel& c = FM.channel[i];
        c = SongChannel{};
        c.number = uint8_t(i);
        c.sequence = pos;
        while (byte_at(pos) != 0xFF) pos = clamp_ptr(pos + 1u);
        pos = clamp_ptr(pos + 1u);
        while (byte_at(pos) != 0xFF) {
            if (c.pattern_count < FM_MAX_PATTERNS) c.pattern[c.pattern_count++] = pos;
            while (byte_at(pos) != 0xFF) pos = clamp_ptr(pos + 1u);
            pos = clamp_ptr(pos + 1u);
        }
        pos = clamp_ptr(pos + 1u);
        c.instrument_list = pos;
        pos = skip_byte_list(pos);
        c.volume_list = pos;
        pos = skip_byte_list(pos);
        c.pitch_list = pos;
        pos = skip_byte_list(pos);
        c.octave = 4;
        c.pitch = 50;
        c.percussion = percussion && i >= 6;
        c.single_op = percussion && i >= 7;
        c.no_frequency = percussion && i >= 9;
        next_pattern(c);
    }
    FM.instruments = pos;
    tempo_step();
}

void MUSICTICK() {
    if (FM.divider_count-- != 1) return;
    FM.divider_count = FM.divider;
    song_step();
}

void OPLNOTE(int channel, bool keyon) {
    SongChannel& c = FM.channel[channel];
    int s = c.octave * 12 + c.note - 1;
    int f = c.pitch;
    if (f >= 50)
        f -= 50;
    else
        s -= 1;  // the fraction then counts from the semitone below
    if (s < 0 || s > 95) {
        // The note has no frequency (the lowest C pitched down): a key-off must still end the
        // note sounding, or it sounds on and the next note starts without a key-on.
        if (!keyon && (c.b0 & 0x20)) {
            c.b0 = uint8_t(c.b0 & ~0x20);
            OPLOUT(uint8_t(0xB0 + channel), c.b0);
        }
        return;
    }
    int block = s / 12, k = s % 12;
    int F = kFBase[k] + f * kFStep[k] / 50;
    c.b0 = uint8_t((keyon ? 0x20 : 0) | block << 2 | F >> 8);
    OPLOUT(uint8_t(0xA0 + channel), uint8_t(F & 0xFF));
    OPLOUT(uint8_t(0xB0 + channel), c.b0);
}

int MUSICPLAY(const char* path) {
    MUSICSTOP();
    FM.channel = static_cast<SongChannel*>(pc::farmalloc(sizeof(g_channels)));
    FM.song = static_cast<uint8_t*>(pc::farmalloc(FM_SONG_MAX));
    int h = -1;
    bool ok = FM.channel && FM.song && FM.bank;
    if (ok) {
        h = pc::dos_open(path, 0);
        long length = h >= 0 ? pc::dos_filelength(h) : -1;
        ok = length >= 0 && length <= long(FM_SONG_MAX) &&
             pc::dos_read(h, FM.song, unsigned(length)) == int(length);
        FM.song_length = ok ? unsigned(length) : 0;
    }
    if (h >= 0) pc::dos_close(h);
    if (!ok) {
        free_song();
        return -1;
    }
    SONGINIT();
    OPLRESET();
    if (FM.channels == 11) {
        OPLOUT(0xA7, 0xFF);
        OPLOUT(0xA8, 0xFF);
        OPLOUT(0xB7, 0x04);
        OPLOUT(0xB8, 0x04);
        OPLOUT(0xC7, 0x0D);
        OPLOUT(0xC8, 0x0D);
    }
    FM.write_debt = 0;
    timer_start();
    FM.playing = 1;
    return 0;
}

void MUSICSTOP() {
    if (!FM.playing) return;
    FM.playing = 0;
    timer_stop();
    free_song();
    OPLRESET();
}

void MSWAIT(unsigned ms) {
    if (FM.playing && pc::interrupts_enabled()) {
        FM.ms_counter = 0;
        while (FM.ms_counter < ms) pc::wait_us(250);
    } else {
        pc::delay(ms);
    }
}
