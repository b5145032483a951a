// PALET.DAT and ZK.ENV of the starter kit.
#include <algorithm>

#include "starter/kit.h"

namespace starter {

namespace {

// Set 0: colours 0-3 the stone of the walls (the view keeps wall pictures in these four), 4-6
// water, fire and poison, 7 the grey of the distance dither and the spell-icon background, then
// the interface colours. 7 is also the text of the command panel's buttons on white and of an
// inactive panel title on stone 2: a dark slate reads on both (a light grey did on neither).
constexpr int16_t NORMAL[16][3] = {
    {0, 0, 0},    {4, 3, 3},    {7, 6, 5},   {11, 10, 8}, {3, 6, 14},  {14, 5, 2},
    {5, 12, 3},   {4, 4, 5},    {2, 2, 3},   {7, 9, 15},  {15, 13, 5}, {6, 14, 14},
    {15, 8, 7},   {13, 7, 14},  {13, 10, 5}, {15, 15, 15}};

int brightness(const int16_t* c) { return (3 * c[0] + 6 * c[1] + c[2] + 5) / 10; }

}  // namespace

PaletteTable kit_palette() {
    PaletteTable t;
    for (int c = 0; c < 16; c++) {
        int g = brightness(NORMAL[c]);
        // LCD: dark ink on the light ground the dungeon program gives colour 0 in this mode.
        int lcd = std::clamp(14 - g, 0, 14);
        // LCD inverted: light ink on black.
        int inv = std::clamp(g, 0, 15);
        for (int k = 0; k < 3; k++) {
            t.rgb[c][k] = NORMAL[c][k];
            t.rgb[16 + c][k] = int16_t(lcd);
            t.rgb[32 + c][k] = int16_t(inv);
        }
    }
    return t;
}

ZKENV kit_settings() {
    ZKENV e;
    e.bgm = 0;      // music on
    e.se = 0;       // effects on
    e.gspeed = 4;   // middle of 0-8
    e.mspeed = 4;
    e.imode = 0;    // detailed item display
    e.pmode = 0;    // 16 colours
    e.acmode = 0;
    return e;
}

bool write_palette_and_settings(const std::string& dir, std::string& error) {
    std::string text = kit_palette().encode();
    std::vector<uint8_t> env(ZKENV::SIZE);
    kit_settings().encode(env.data());
    return write_file(dir, "PALET.DAT", std::vector<uint8_t>(text.begin(), text.end()), error) &&
           write_file(dir, "ZK.ENV", env, error);
}

}  // namespace starter
