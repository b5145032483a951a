// The sound the machine makes: the chips' output rendered per program from their writes, stamped
// with virtual time, and mixed for the host (the audio device in a window, a WAV file when
// KIT_WAV names one).
#pragma once
#include <cstdint>

namespace pc::detail {

constexpr uint32_t kAudioRate = 44100;

// The OPL2 register `reg` takes `value` at time `t_us`.
void audio_opl_write(uint64_t t_us, uint8_t reg, uint8_t value);

// The DSP plays `level` (signed 16-bit) from `t_us` for `period_us`.
void audio_dsp_sample(uint64_t t_us, uint32_t period_us, int16_t level);

// Renders what is due up to now and hands it to the host.
void audio_pump();

}  // namespace pc::detail
