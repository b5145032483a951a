// The sound hardware of the machine: DMA controller, OPL2, Sound Blaster and the mixer.
// KIT_OPL (0, woody, nuked) is read by the FM chip itself; KIT_SB=0 leaves the Sound Blaster
// out, and KIT_SB="240 7 3" sets its jumpers (base port, IRQ, DMA channel).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/devices.h"
#include "platform/sound/audio.h"
#include "platform/sound/dma.h"
#include "platform/sound/opl.h"
#include "platform/sound/sblaster.h"

namespace pc::detail {

void sound_attach() {
    dma_attach();
    opl_attach();
    sb_attach();
    audio_attach();
    const char* sb = std::getenv("KIT_SB");
    if (sb && *sb) {
        unsigned base = 0;
        int irq = 0, dma = 0;
        if (std::strcmp(sb, "0") == 0)
            sb_present(false);
        else if (std::sscanf(sb, "%x %d %d", &base, &irq, &dma) != 3 ||
                 !sb_configure(uint16_t(base), irq, dma))
            std::fprintf(stderr, "KIT_SB: expected \"<port in hex> <irq 2-7> <dma 0-3>\"\n");
    }
}

}  // namespace pc::detail
