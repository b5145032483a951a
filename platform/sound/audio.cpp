// Mixing the chips' output for the host.
#include "platform/sound/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/sound/opl.h"
#include "platform/sound/sblaster.h"

namespace pc::detail {
namespace {

constexpr uint32_t kPumpUs = 10000;         // window: how often the device is fed
constexpr uint32_t kLeadSamples = 2205;     // window: 50 ms queued ahead against underruns
constexpr uint32_t kMaxQueuedBytes = 8820 * 2;  // window: 200 ms; more is dropped, not delayed
constexpr size_t kFlushSamples = 8192;

// A chip write held for the program that renders, with the register's value before it, so the
// renderer can go back to the chip as it was when the first held write came.
struct HeldWrite {
    uint64_t t;
    uint8_t reg, value, old;
};
constexpr uint32_t kHeldWrites = 4096;  // a power of two: indices run freely and wrap by mask

struct AudioShared {
    uint64_t rendered;     // samples of the machine's output made so far
    uint32_t owner;        // the program whose synth made them
    uint32_t next_token;
    uint8_t wav_started;
    uint32_t held_head, held_tail;  // the renderer takes from the head, the holder adds at the tail
    HeldWrite held[kHeldWrites];
};

HeldWrite& held_at(AudioShared& s, uint32_t i) { return s.held[i & (kHeldWrites - 1)]; }

AudioShared& shared_audio() { return shared<AudioShared>("audio"); }

enum class Sink : uint8_t { Undecided, None, Window, Wav };

struct DspPiece {
    uint64_t t;
    uint32_t period;
    int16_t level;
};

struct Renderer {
    Sink sink = Sink::Undecided;
    uint32_t token = 0;
    std::unique_ptr<OplSynth> synth;
    std::deque<DspPiece> dsp;
    DspPiece current{0, 0, 0};
    std::vector<int16_t> out;
    SDL_AudioDeviceID device = 0;
    uint64_t last_pump_us = 0;
    bool rendering = false;
    std::string wav_path;
};

Renderer& r() {
    static Renderer* p = new Renderer;  // lives until exit: the exit handler still uses it
    return *p;
}

bool g_holding = false;

void put_le(uint8_t* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

void wav_header(uint8_t h[44], uint32_t data_bytes) {
    std::memcpy(h, "RIFF", 4);
    put_le(h + 4, 36 + data_bytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);
    put_le(h + 20, 1, 2);  // PCM
    put_le(h + 22, 1, 2);  // mono
    put_le(h + 24, kAudioRate, 4);
    put_le(h + 28, kAudioRate * 2, 4);
    put_le(h + 32, 2, 2);
    put_le(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, data_bytes, 4);
}

bool write_all(int fd, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n) {
        ssize_t k = ::write(fd, p, n);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Every program of the machine appends to the same file; the header is rewritten each time so
// it always counts what the file holds.
void wav_write(const int16_t* samples, size_t count) {
    Renderer& a = r();
    int fd = ::open(a.wav_path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return;
    write_all(fd, samples, count * 2);
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size >= 44) {
        ::close(fd);
        fd = ::open(a.wav_path.c_str(), O_WRONLY);
        if (fd < 0) return;
        uint8_t h[44];
        wav_header(h, uint32_t(st.st_size - 44));
        if (::pwrite(fd, h, 44, 0) != 44) { /* the data is there; the header is best effort */ }
    }
    ::close(fd);
}

void hand_over() {
    Renderer& a = r();
    if (a.out.empty()) return;
    if (a.sink == Sink::Wav) {
        wav_write(a.out.data(), a.out.size());
    } else if (a.sink == Sink::Window && a.device) {
        uint32_t queued = SDL_GetQueuedAudioSize(a.device);
        if (queued == 0) {
            std::vector<int16_t> lead(kLeadSamples, 0);
            SDL_QueueAudio(a.device, lead.data(), uint32_t(lead.size() * 2));
        }
        if (queued < kMaxQueuedBytes)
            SDL_QueueAudio(a.device, a.out.data(), uint32_t(a.out.size() * 2));
    }
    a.out.clear();
}

void exit_flush() { audio_flush(); }

void decide_sink() {
    Renderer& a = r();
    if (a.sink != Sink::Undecided || !machine_ready()) return;
    const char* wav = std::getenv("KIT_WAV");
    if (wav && *wav) {
        AudioShared& s = shared_audio();
        a.wav_path = wav;
        if (!s.wav_started) {
            int fd = ::open(wav, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) {
                a.sink = Sink::None;
                return;
            }
            uint8_t h[44];
            wav_header(h, 0);
            write_all(fd, h, 44);
            ::close(fd);
            s.wav_started = 1;
        }
        a.sink = Sink::Wav;
    } else if (!headless()) {
        a.sink = Sink::None;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = int(kAudioRate);
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (a.device) {
                SDL_PauseAudioDevice(a.device, 0);
                a.sink = Sink::Window;
            } else {
                // With no device to play on, the audio driver's device watch would go on
                // polling (ALSA's ten times a second) for nothing.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    } else {
        a.sink = Sink::None;
    }
    if (a.sink != Sink::None) std::atexit(exit_flush);
}

uint64_t sample_index(uint64_t t_us) { return t_us * kAudioRate / 1000000; }

// Makes the machine's output up to time t.
void render_to(uint64_t t) {
    Renderer& a = r();
    decide_sink();
    if (a.rendering) return;
    a.rendering = true;
    AudioShared& s = shared_audio();
    uint64_t target = sample_index(t);
    if (a.sink == Sink::None) {
        if (target > s.rendered) s.rendered = target;
        a.rendering = false;
        return;
    }
    sb_catch_up(t);  // the DSP's samples up to t, before the time is rendered
    if (a.token == 0) a.token = ++s.next_token;
    if (!a.synth) a.synth = std::make_unique<OplSynth>(kAudioRate);
    if (s.owner != a.token) {
        // Another program played since: the chip sounds as it left it, before the writes held
        // for us.
        uint8_t regs[256];
        std::memcpy(regs, opl_registers(), sizeof regs);
        for (uint32_t i = s.held_tail; i != s.held_head; --i) regs[held_at(s, i - 1).reg] = held_at(s, i - 1).old;
        a.synth->load(regs);
        s.owner = a.token;
    }
    // Between two writes the chip's registers hold still: its samples come in blocks.
    auto render_until = [&](uint64_t until) {
        int16_t fm[1024];
        for (uint64_t n = s.rendered; n < until;) {
            const size_t count = size_t(std::min<uint64_t>(until - n, std::size(fm)));
            a.synth->render(fm, count);
            for (size_t i = 0; i < count; ++i, ++n) {
                uint64_t ts = n * 1000000 / kAudioRate;
                while (!a.dsp.empty() && a.dsp.front().t <= ts) {
                    a.current = a.dsp.front();
                    a.dsp.pop_front();
                }
                int v = fm[i];
                if (ts < a.current.t + a.current.period) v += a.current.level;
                if (v > 32767) v = 32767;
                if (v < -32768) v = -32768;
                a.out.push_back(int16_t(v));
                if (a.out.size() >= kFlushSamples) hand_over();
            }
        }
        if (until > s.rendered) s.rendered = until;
    };
    // The writes held for us, each at its time, before what comes now.
    while (s.held_head != s.held_tail && held_at(s, s.held_head).t <= t) {
        const HeldWrite w = held_at(s, s.held_head);
        render_until(std::min(sample_index(w.t), target));
        a.synth->write(w.reg, w.value);
        ++s.held_head;
    }
    render_until(target);
    a.rendering = false;
}

uint64_t pump_due() {
    Renderer& a = r();
    if (a.sink != Sink::Window) return UINT64_MAX;
    return a.last_pump_us + kPumpUs;
}

void pump_service(uint64_t now) { audio_pump(); }

}  // namespace

void audio_attach() {
    // Only a window needs feeding while nothing happens; a WAV file is written as the chips
    // are, and at the end, so a headless run still waits for nothing when nothing can happen.
    add_timed_device(pump_due, pump_service, true);
}

void audio_opl_write(uint64_t t_us, uint8_t reg, uint8_t value) {
    Renderer& a = r();
    if (g_holding) {
        decide_sink();
        if (a.sink == Sink::None) return;
        AudioShared& s = shared_audio();
        // A full queue means the child renders nothing: we play ourselves, taking turns.
        if (s.held_tail - s.held_head < kHeldWrites) {
            held_at(s, s.held_tail) = {t_us, reg, value, opl_registers()[reg]};
            ++s.held_tail;
            return;
        }
    }
    render_to(t_us);
    if (a.synth) a.synth->write(reg, value);
}

void audio_hold(bool on) { g_holding = on; }

void audio_take_held() {
    AudioShared& s = shared_audio();
    if (s.held_tail - s.held_head > kHeldWrites / 2) render_to(now_us());
}

void audio_dsp_sample(uint64_t t_us, uint32_t period_us, int16_t level) {
    Renderer& a = r();
    decide_sink();
    if (a.sink == Sink::None) return;
    a.dsp.push_back({t_us, period_us, level});
}

void audio_pump() {
    Renderer& a = r();
    decide_sink();
    uint64_t now = now_us();
    a.last_pump_us = now;
    if (a.sink == Sink::None) return;
    render_to(now);
    if (a.sink == Sink::Window) hand_over();
}

void audio_flush() {
    Renderer& a = r();
    decide_sink();
    if (a.sink == Sink::None) return;
    render_to(now_us());
    hand_over();
}

}  // namespace pc::detail
