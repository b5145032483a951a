// Mixing the chips' output for the host.
#include "platform/sound/audio.h"

namespace pc::detail {

void audio_opl_write(uint64_t, uint8_t, uint8_t) {}
void audio_dsp_sample(uint64_t, uint32_t, int16_t) {}
void audio_pump() {}

}  // namespace pc::detail
