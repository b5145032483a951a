// The sound the machine makes: the chips' output rendered from their writes, stamped with
// virtual time, and mixed for the host: the audio device in a window, a WAV file (16-bit mono)
// when KIT_WAV names one. Programs of one machine take turns: whichever program writes to the
// chips renders from where the previous one stopped, so a spawned child's music goes on; the
// writes of a parent that runs its timer handler for its child are rendered by the child.
#pragma once
#include <cstdint>

namespace pc::detail {

constexpr uint32_t kAudioRate = 44100;

void audio_attach();

// The OPL2 register `reg` takes `value` at time `t_us` (the chip's register file still holds
// the old value).
void audio_opl_write(uint64_t t_us, uint8_t reg, uint8_t value);

// The DSP plays `level` (signed 16-bit) from `t_us` for `period_us`.
void audio_dsp_sample(uint64_t t_us, uint32_t period_us, int16_t level);

// Renders what is due up to now and hands it to the host.
void audio_pump();

// Renders up to now and writes out what is buffered (the WAV header then counts every sample).
void audio_flush();

// While a program runs its timer handler for the child that waits on it (on), the child renders
// the machine's sound: this program's chip writes wait for it, in order and with their times.
void audio_hold(bool on);
// The child's side: what the parent's writes have piled up is rendered before it overflows.
void audio_take_held();

}  // namespace pc::detail
