// Palette state: the tint banks and brightness levels that reach the DAC, the palette modes
// that switch them off, and the hand-over of the applied colours through video memory.
#include <gtest/gtest.h>

#include "dungeon/world/palette_state.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The DAC entry as the hardware holds it.
Rgb dac(int index) {
    pc::outportb(0x3C7, uint8_t(index));
    Rgb c;
    c.r = pc::inportb(0x3C9);
    c.g = pc::inportb(0x3C9);
    c.b = pc::inportb(0x3C9);
    return c;
}

// What GRPPALET makes of components 0..15 (index 15 is used as scratch).
Rgb dac_of(int r, int g, int b) {
    const Rgb saved = dac(15);
    GRPPALET(15, r, g, b);
    const Rgb c = dac(15);
    pc::outportb(0x3C8, 15);
    pc::outportb(0x3C9, uint8_t(saved.r));
    pc::outportb(0x3C9, uint8_t(saved.g));
    pc::outportb(0x3C9, uint8_t(saved.b));
    return c;
}

Rgb applied(int i) {
    return {palette_state.applied_red[i], palette_state.applied_green[i], palette_state.applied_blue[i]};
}

struct PaletteFixture : ::testing::Test {
    void SetUp() override {
        etc_data.pmode = 0;
        palette_state.level = 3;
        palette_state.bank = 0;
    }
    void TearDown() override { etc_data.pmode = 0; }
};

}  // namespace

TEST_F(PaletteFixture, TintAndBrightness) {
    struct Case {
        Rgb base;
        int bank, level;
        Rgb shown;
    };
    const Case cases[] = {
        {{15, 15, 15}, 2, 3, {15, 10, 8}},
        {{15, 15, 15}, 2, 0, {9, 4, 2}},
        {{3, 2, 1}, 1, 3, {0, 0, 2}},
        {{3, 2, 1}, 1, 0, {0, 0, 0}},
        {{8, 8, 8}, 3, 3, {4, 8, 4}},
        {{8, 8, 8}, 3, 2, {2, 6, 2}},
        {{0, 0, 15}, 1, 3, {0, 0, 15}},
        {{10, 5, 0}, 0, 1, {6, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " level " << c.level);
        palette_state.level = 3;
        palette_set_colour(6, c.base.r, c.base.g, c.base.b);
        palette_set_level(c.level);
        palette_apply_bank(c.bank);
        EXPECT_EQ(applied(6), c.shown);
        EXPECT_EQ(dac(6), dac_of(c.shown.r, c.shown.g, c.shown.b));
        EXPECT_EQ(palette_state.bank, c.bank);
        EXPECT_EQ(palette_get_level(), c.level);
    }
}

TEST_F(PaletteFixture, SettingAColourShowsItsBaseUntilTheNextApply) {
    palette_set_level(0);
    palette_set_colour(4, 12, 9, 6);
    EXPECT_EQ(dac(4), dac_of(12, 9, 6));
    palette_apply_bank(palette_state.bank);
    EXPECT_EQ(dac(4), dac_of(6, 3, 0));
}

TEST_F(PaletteFixture, BrightnessStepsDownAndWraps) {
    // The 'L' key's steps: 3, 2, 1, 0, 3.
    const int expected[] = {2, 1, 0, 3, 2};
    for (int want : expected) {
        palette_set_level((palette_get_level() + 3) % 4);
        EXPECT_EQ(palette_get_level(), want);
    }
}

TEST_F(PaletteFixture, LcdModesKeepFullBrightnessAndNoTint) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        etc_data.pmode = int8_t(mode);
        palette_set_colour(3, 15, 15, 15);
        palette_set_level(0);
        EXPECT_EQ(palette_get_level(), 3);
        palette_apply_bank(2);
        EXPECT_EQ(palette_state.bank, 0);
        EXPECT_EQ(applied(3), (Rgb{15, 15, 15}));
        // Colour 0 is forced whatever is passed: light grey in LCD mode, black otherwise.
        palette_set_colour(0, 1, 2, 3);
        EXPECT_EQ(applied(0), mode == 1 ? (Rgb{14, 14, 14}) : (Rgb{0, 0, 0}));
    }
    etc_data.pmode = 0;
    palette_set_colour(0, 9, 9, 9);
    EXPECT_EQ(applied(0), (Rgb{0, 0, 0}));
}

TEST_F(PaletteFixture, ExportLeavesTheAppliedColoursBehindTheSecondPage) {
    for (int i = 1; i < 16; ++i) palette_set_colour(i, i, 15 - i, i / 2);
    palette_set_level(2);
    palette_apply_bank(1);
    palette_export();
    // The demo palette slot: plane 3 of video memory at A000:FFD0, where the viewer reads.
    const uint8_t* plane3 = pc::vga_plane(3);
    for (int i = 0; i < 16; ++i) {
        const Rgb c{plane3[0xFFD0 + 3 * i], plane3[0xFFD0 + 3 * i + 1], plane3[0xFFD0 + 3 * i + 2]};
        EXPECT_EQ(c, applied(i)) << i;
    }
}
