#include "dungeon/world/palette_state.h"

#include "dungeon/world/system.h"
#include "lib/demo_palette.h"
#include "lib/grp.h"
#include "platform/memory.h"

namespace {

int8_t clamp15(int v) { return int8_t(v < 0 ? 0 : v > 15 ? 15 : v); }

// Water, fire and poison shift the base colour by these amounts (bank 0 is the base itself).
constexpr int kTint[4][3] = {{0, 0, 0}, {-5, -4, 1}, {2, -5, -7}, {-4, 0, -4}};

}  // namespace

PaletteState palette_state;

// Index 0 black in every bank, as palette_set_colour leaves it before any settings are read. The
// DAC itself is not touched here: a static object is built before the program sets its mode.
PaletteState::PaletteState() : red{}, green{}, blue{}, level(3), bank(0), applied_red{},
                               applied_green{}, applied_blue{} {}

void palette_set_colour(int index, int r, int g, int b) {
    index &= 15;
    if (index == 0) {
        // The LCD palette keeps the background light; every other mode black.
        const int c = etc_data.pmode == 1 ? 14 : 0;
        r = g = b = c;
    }
    GRPPALET(index, r, g, b);
    PaletteState& p = palette_state;
    p.applied_red[index] = int8_t(r);
    p.applied_green[index] = int8_t(g);
    p.applied_blue[index] = int8_t(b);
    for (int k = 0; k < 4; ++k) {
        p.red[k][index] = k == 0 ? int8_t(r) : clamp15(r + kTint[k][0]);
        p.green[k][index] = k == 0 ? int8_t(g) : clamp15(g + kTint[k][1]);
        p.blue[k][index] = k == 0 ? int8_t(b) : clamp15(b + kTint[k][2]);
    }
}

void palette_apply_bank(int bank) {
    PaletteState& p = palette_state;
    if (etc_data.pmode != 0) bank = 0;
    bank &= 3;
    p.bank = int16_t(bank);
    const int dim = (3 - p.level) * 2;
    for (int i = 0; i < 16; ++i) {
        p.applied_red[i] = clamp15(p.red[bank][i] - dim);
        p.applied_green[i] = clamp15(p.green[bank][i] - dim);
        p.applied_blue[i] = clamp15(p.blue[bank][i] - dim);
        GRPPALET(i, p.applied_red[i], p.applied_green[i], p.applied_blue[i]);
    }
}

void palette_set_level(int level) {
    palette_state.level = int16_t(etc_data.pmode == 0 ? level & 3 : 3);
    palette_apply_bank(palette_state.bank);
}

int palette_get_level() { return palette_state.level; }

void palette_export() {
    const PaletteState& p = palette_state;
    uint8_t rgb[48];
    for (int i = 0; i < 16; ++i) {
        rgb[3 * i] = uint8_t(p.applied_red[i]);
        rgb[3 * i + 1] = uint8_t(p.applied_green[i]);
        rgb[3 * i + 2] = uint8_t(p.applied_blue[i]);
    }
    put_demo_palette(rgb);
}
