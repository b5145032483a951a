// The WAV file a headless run writes when KIT_WAV names one: 16-bit mono at 44100 Hz.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// False unless the bytes are a whole PCM WAV file whose header counts what it holds.
inline bool parse_wav(const std::vector<uint8_t>& b, Wav& w) {
    auto u32 = [&](size_t o) { return uint32_t(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24); };
    if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) || std::memcmp(&b[8], "WAVEfmt ", 8) ||
        std::memcmp(&b[36], "data", 4))
        return false;
    if (u32(4) != b.size() - 8 || u32(40) != b.size() - 44) return false;
    w.channels = uint16_t(b[22] | b[23] << 8);
    w.rate = u32(24);
    w.bits = uint16_t(b[34] | b[35] << 8);
    for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(int16_t(b[i] | b[i + 1] << 8));
    return true;
}

// The loudness of the samples from from_s to to_s seconds.
inline double rms(const Wav& w, double from_s, double to_s) {
    size_t a = size_t(from_s * w.rate), z = std::min(w.samples.size(), size_t(to_s * w.rate));
    double sum = 0;
    for (size_t i = a; i < z; ++i) sum += double(w.samples[i]) * w.samples[i];
    return z > a ? std::sqrt(sum / double(z - a)) : 0;
}

}  // namespace testsupport
