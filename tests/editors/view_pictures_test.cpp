// The editors' view pictures taken from the screen: what the capture and the reduced views make
// of a rectangle of either page is what the codec makes of the same pixels, and taking them
// leaves the screen as it was; the near picture drawn back stays inside its box.
#include <gtest/gtest.h>

#include <vector>

#include "editors/formats/cut_sprite.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "lib/grp.h"
#include "platform/vga.h"
#include "tests/support/screen.h"

using namespace formats;

namespace {

std::vector<uint8_t> planes() {
    std::vector<uint8_t> v;
    for (int p = 0; p < 4; ++p) v.insert(v.end(), pc::vga_plane(p), pc::vga_plane(p) + 65536);
    return v;
}

// A picture drawn with PSET on the drawn page at (x, y) and the same pixels in memory.
PixelBox draw(int x, int y, int w, int h, int (*colour)(int i, int j)) {
    PixelBox box(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (int c = colour(i, j)) {
                PSET(x + i, y + j, c);
                box.set(i, j, c);
            }
    return box;
}

}  // namespace

TEST(ViewPictures, TheScreenGivesWhatTheCodecMakesOfItsPixels) {
    testsupport::graphics_mode();
    struct Case {
        const char* what;
        int page, x, y;
        const ChainSizes* sizes;
        int (*colour)(int i, int j);
    };
    const Case cases[] = {
        {"nothing drawn: three empty pictures", 0, 392, 12, &DOOR_CHAIN, [](int, int) { return 0; }},
        {"every colour, touching the edges", 0, 392, 12, &DOOR_CHAIN, [](int i, int j) { return (i / 3 + j) % 16; }},
        {"a small monster on page 1", 1, 128, 100, &SMALL_MONSTER_CHAIN,
         [](int i, int j) { return i > 20 && i < 90 && j > 5 && j < 70 ? 1 + (i + j) % 15 : 0; }},
        {"a lone pixel", 0, 440, 12, &ITEM_CHAIN, [](int i, int j) { return i == 57 && j == 20 ? 9 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GRPPAGE(0, c.page);
        BOXFILL(0, 0, 639, 199, 0, 0);
        const PixelBox box = draw(c.x, c.y, c.sizes->near_w, c.sizes->near_h, c.colour);
        const std::vector<uint8_t> screen = planes();
        std::vector<uint8_t> got(c.sizes->capacity, 0xEE);
        const size_t n = make_views(c.x, c.y, *c.sizes, got.data());
        const std::vector<uint8_t> want = build_sprite_chain(box, *c.sizes);
        ASSERT_EQ(n, want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
        EXPECT_EQ(planes(), screen) << "the screen is left as it was";
        CutSprite chain[3];
        std::string error;
        EXPECT_TRUE(read_sprite_chain(got.data(), got.size(), *c.sizes, chain, error)) << error;

        // The near picture alone, and one reduction, through their own routines.
        std::vector<uint8_t> near(c.sizes->capacity);
        uint8_t* end = capture_cut_sprite(c.x / 8, c.y, c.sizes->near_w / 8, c.sizes->near_h, near.data());
        EXPECT_EQ(size_t(end - near.data()), chain[0].size());
        EXPECT_TRUE(std::equal(near.data(), end, want.begin()));
        end = scale_cut_sprite(c.x, c.y, c.sizes->near_w, c.sizes->near_h, 3, *c.sizes, near.data());
        EXPECT_TRUE(std::equal(near.data(), end, want.end() - long(chain[2].size())));
    }
    GRPPAGE(0, 0);
}

TEST(ViewPictures, TheNearPictureIsDrawnInsideItsBox) {
    testsupport::graphics_mode();
    GRPPAGE(0, 0);
    BOXFILL(0, 0, 639, 199, 0, 0);
    const PixelBox box = draw(392, 12, 224, 84, [](int i, int j) { return i > 100 && j > 40 ? 12 : 0; });
    std::vector<uint8_t> chain(DOOR_CHAIN.capacity);
    make_views(392, 12, DOOR_CHAIN, chain.data());
    BOXFILL(0, 0, 639, 199, 6, 0);
    draw_near_picture(392, 12, DOOR_CHAIN, chain.data(), chain.size());
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 640; x += 5) {
            const bool inside = x >= 392 && x < 616 && y >= 12 && y < 96;
            ASSERT_EQ(GRPPIXEL(x, y), inside ? box.at(x - 392, y - 12) : 6) << x << "," << y;
        }
    // A sprite that says it is wider than the box draws nothing but the cleared box.
    chain[4] = 40;
    draw_near_picture(392, 12, DOOR_CHAIN, chain.data(), chain.size());
    EXPECT_EQ(GRPPIXEL(500, 70), 0);
    EXPECT_EQ(GRPPIXEL(388, 70), 6);
}
