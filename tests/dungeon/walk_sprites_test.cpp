// View sprites: where a thing of a cell lands in the view and at which size, and the blitter's
// clipping and plane merge on the view bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dungeon/world/render.h"
#include "dungeon/world/sprites.h"
#include "editors/formats/cut_sprite.h"

namespace {

uint8_t* const* planes() {
    static uint8_t* p[4];
    p[0] = VurtualVram::BplanePt;
    p[1] = VurtualVram::RplanePt;
    p[2] = VurtualVram::GplanePt;
    p[3] = VurtualVram::IplanePt;
    return p;
}

int view_colour(int x, int row) {
    int c = 0;
    for (int p = 0; p < 4; ++p) c |= (planes()[p][row * VIEW_ROW_BYTES + x / 8] >> (7 - x % 8) & 1) << p;
    return c;
}

void fill_view(int colour) {
    for (int p = 0; p < 4; ++p) std::memset(planes()[p], (colour >> p & 1) ? 0xFF : 0, VIEW_PLANE_BYTES);
}

// A picture of w bytes x h rows in one colour: four planes of h rows of w bytes.
std::vector<uint8_t> solid(int w, int h, int colour) {
    std::vector<uint8_t> d(size_t(4 * w * h));
    for (int p = 0; p < 4; ++p) std::memset(d.data() + p * w * h, (colour >> p & 1) ? 0xFF : 0, size_t(w * h));
    return d;
}

// The rectangle of view pixels (in bytes and rows) that hold the colour.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Box painted(int colour) {
    Box b;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x)
            if (view_colour(x, y) == colour) {
                b.x0 = std::min(b.x0, x / 8), b.x1 = std::max(b.x1, x / 8);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

}  // namespace

TEST(SpritePlace, PositionsAndSizes) {
    struct Case {
        int depth, vplace, column, kind, place;
        bool drawn;
        int g, f, e;
    };
    const Case cases[] = {
        // A door straight ahead, one cell away, on the viewer's layer: the near picture.
        {1, 1, 2, SPRITE_FILLS_CELL, 0, true, 11, 22, 1},
        // Place 1 lifts it.
        {1, 1, 2, SPRITE_FILLS_CELL, 1, true, 11, 32, 1},
        // Two cells away in the left column, one layer up.
        {2, 0, 1, SPRITE_FILLS_CELL, 0, true, 1, -13, 2},
        {3, 1, 4, SPRITE_FILLS_CELL, 0, true, 40, 39, 3},
        // The viewer's own cell never shows a door or a monster.
        {0, 1, 2, SPRITE_FILLS_CELL, 0, false, 0, 0, 0},
        {0, 1, 2, SPRITE_SMALL_MONSTER, 2, false, 0, 0, 0},
        // A small monster ahead in the middle of its cell.
        {1, 1, 2, SPRITE_SMALL_MONSTER, 2, true, 18, 36, 1},
        {1, 1, 1, SPRITE_SMALL_MONSTER, 2, true, -9, 36, 1},
        {1, 1, 3, SPRITE_SMALL_MONSTER, 2, true, 45, 36, 1},
        {2, 1, 2, SPRITE_SMALL_MONSTER, 4, true, 25, 37, 2},
        // Places 5 and 6 (back half) keep the depth's size; on a layer above they sink.
        {1, 1, 2, SPRITE_SMALL_MONSTER, 5, true, 12, 22, 1},
        {1, 1, 2, SPRITE_SMALL_MONSTER, 6, true, 24, 22, 1},
        {2, 0, 2, SPRITE_SMALL_MONSTER, 5, true, 18, -12, 2},
        // A back-half monster keeps its depth's size.
        {2, 1, 2, SPRITE_SMALL_MONSTER, 9, true, 17, 37, 2},
        // Items: the viewer's own cell only in its back half.
        {0, 1, 2, SPRITE_ITEM, 7, false, 0, 0, 0},
        {0, 1, 2, SPRITE_ITEM, 9, true, 7, 95, 1},
        {0, 1, 2, SPRITE_ITEM, 10, true, 29, 95, 1},
        {0, 1, 2, SPRITE_ITEM, 5, true, 7, 14, 1},
        // Front half one cell ahead: the near size.
        {1, 1, 2, SPRITE_ITEM, 7, true, 10, 73, 1},
        {1, 1, 2, SPRITE_ITEM, 4, true, 26, 17, 1},
        {2, 1, 3, SPRITE_ITEM, 8, true, 41, 61, 2},
        // Back half three cells away would be a fourth size.
        {3, 1, 2, SPRITE_ITEM, 9, false, 0, 0, 0},
        {3, 1, 2, SPRITE_ITEM, 7, true, 20, 57, 3},
        // An item that fills its cell in the viewer's own cell has no size to be drawn at.
        {0, 1, 2, SPRITE_ITEM, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " vplace " << c.vplace << " column "
                                        << c.column << " kind " << c.kind << " place " << c.place);
        SpritePlace at{};
        ASSERT_EQ(sprite_place(c.depth, c.vplace, c.column, c.kind, c.place, &at), c.drawn);
        if (!c.drawn) continue;
        EXPECT_EQ(at.column, c.g);
        EXPECT_EQ(at.row, c.f);
        EXPECT_EQ(at.size, c.e);
    }
}

TEST(TilePut, ClipsToTheView) {
    struct Case {
        const char* what;
        int x, y, w, h;
        bool drawn;
        Box box;  // bytes and view rows painted
    };
    const Case cases[] = {
        {"inside", 10, 20, 3, 5, true, {10, 16, 12, 20}},
        {"top at sprite row 0 loses four rows", 10, 0, 2, 10, true, {10, 0, 11, 5}},
        {"starting at byte 48, four wide, shows two", 48, 20, 4, 2, true, {48, 16, 49, 17}},
        {"left of the view", -2, 20, 4, 2, true, {0, 16, 1, 17}},
        {"cut at sprite row 146", 0, 140, 1, 20, true, {0, 136, 0, 141}},
        {"ends at the left edge", -4, 20, 4, 2, false, {}},
        {"ends above the view", 5, -6, 2, 10, false, {}},
        {"right of the view", 51, 20, 2, 2, false, {}},
        {"below the view", 5, 147, 2, 2, false, {}},
        {"width overflows", 32760, 20, 100, 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_view(0);
        const auto pic = solid(c.w, c.h, 9);
        Tile::put(c.x, c.y, c.w, c.h, pic.data());
        const Box b = painted(9);
        if (!c.drawn) {
            EXPECT_EQ(b.x1, -1);
            continue;
        }
        EXPECT_EQ(b.x0, c.box.x0);
        EXPECT_EQ(b.y0, c.box.y0);
        EXPECT_EQ(b.x1, c.box.x1);
        EXPECT_EQ(b.y1, c.box.y1);
    }
}

TEST(TilePut, ColourZeroIsTransparentAndPlanesMerge) {
    fill_view(7);
    // One byte wide, one row: pixel 0 colour 8 (plane 3 only), pixel 1 colour 0, pixel 2 colour 5.
    uint8_t pic[4] = {0x20, 0x00, 0x20, 0x80};
    Tile::put(3, 10, 1, 1, pic);
    EXPECT_EQ(view_colour(24, 6), 8);  // planes 0..2 cleared under it
    EXPECT_EQ(view_colour(25, 6), 7);  // unchanged
    EXPECT_EQ(view_colour(26, 6), 5);
    EXPECT_EQ(view_colour(27, 6), 7);
}

TEST(TilePut, ShadedAndOneBitPictures) {
    // The dither of pattern 2 keeps alternate pixels, shifted on odd rows.
    fill_view(0);
    const auto pic = solid(1, 2, 15);
    Tile::put_mono(0, 4, 1, 2, pic.data(), 2);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(view_colour(x, 0), x % 2 == 0 ? 15 : 0) << x;
        EXPECT_EQ(view_colour(x, 1), x % 2 == 1 ? 15 : 0) << x;
    }
    // Pattern 3 leaves odd rows out entirely.
    fill_view(0);
    Tile::put_mono(0, 5, 1, 2, pic.data(), 3);
    EXPECT_EQ(painted(15).y0, 2);
    EXPECT_EQ(painted(15).y1, 2);
    // A later plain put is not dithered.
    fill_view(0);
    Tile::put(0, 4, 1, 2, pic.data());
    EXPECT_EQ(painted(15).y1, 1);

    fill_view(6);
    const uint8_t bits[2] = {0xF0, 0x81};
    Tile::put_mask(2, 8, 1, 2, bits, 9);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(view_colour(16 + x, 4), x < 4 ? 9 : 6) << x;
        EXPECT_EQ(view_colour(16 + x, 5), x == 0 || x == 7 ? 9 : 6) << x;
    }
}

TEST(CutSprite, DrawnFromTheRecordAtItsOffsets) {
    // A door picture: a block in colour 12 in the middle of the near box, as the editors cut it.
    formats::PixelBox near(formats::DOOR_CHAIN.near_w, formats::DOOR_CHAIN.near_h);
    for (int y = 20; y < 60; ++y)
        for (int x = 64; x < 160; ++x) near.set(x, y, 12);
    std::vector<uint8_t> chain = formats::build_sprite_chain(near, formats::DOOR_CHAIN);
    uint8_t* sprites[3];
    sprites[0] = chain.data();
    sprites[1] = sprites[0] + (sprites[0][0] | sprites[0][1] << 8);
    sprites[2] = sprites[1] + (sprites[1][0] | sprites[1][1] << 8);

    fill_view(0);
    draw_cut_sprite(1, 1, 2, SPRITE_FILLS_CELL, 0, sprites);
    // Placed at byte 11, sprite row 22 (view row 18), plus the sprite's own offsets.
    const Box b = painted(12);
    EXPECT_EQ(b.x0, 11 + 64 / 8);
    EXPECT_EQ(b.x1, 11 + 160 / 8 - 1);
    EXPECT_EQ(b.y0, 18 + 20);
    EXPECT_EQ(b.y1, 18 + 59);

    // Far away the far sprite is taken: smaller than the near one.
    fill_view(0);
    draw_cut_sprite(3, 1, 2, SPRITE_FILLS_CELL, 0, sprites);
    const Box far = painted(12);
    ASSERT_NE(far.x1, -1);
    EXPECT_LT(far.y1 - far.y0, 20);

    // Nothing in the viewer's own cell.
    fill_view(0);
    draw_cut_sprite(0, 1, 2, SPRITE_FILLS_CELL, 0, sprites);
    EXPECT_EQ(painted(12).x1, -1);
}
