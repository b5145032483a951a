/*
 * Steps the whole palette between dark and full, waiting in MSWAIT after each step, so a call
 * returns only after all 16 waits.
 */
#include "sound/fade.h"

#include "lib/grp.h"
#include "sound/bgm.h"
#include "sound/fm.h"

namespace {

void fade_step(const int16_t (*rgb)[3], int s) {
    // At s = 10 a component of 12 becomes 7, and one of 3 stops at 0.
    auto lowered = [s](int c) { return c + s - 15 < 0 ? 0 : c + s - 15; };
    for (int j = 0; j < 16; ++j) GRPPALET(j, lowered(rgb[j][0]), lowered(rgb[j][1]), lowered(rgb[j][2]));
}

}  // namespace

void palette_fade_in(const int16_t (*rgb)[3], unsigned step_ms) {
    for (int s = 0; s <= 15; ++s) {
        fade_step(rgb, s);
        MSWAIT(step_ms);
    }
}

void palette_fade_out(const int16_t (*rgb)[3], unsigned step_ms) {
    for (int s = 15; s >= 0; --s) {
        fade_step(rgb, s);
        BGM.fade(s / 2 + 8);
        MSWAIT(step_ms);
    }
    BGM.stop();
}
