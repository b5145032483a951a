// The editors' shared codecs: cut sprites and their chains, character records, the
// level-graphics blocks, the system-picture packing of COMMON.DAT and its region map.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "editors/formats/common_file.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/item_record.h"
#include "editors/formats/le.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/magic_record.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "tests/support/files.h"

using namespace formats;

namespace {

PixelBox box_with(int w, int h, std::initializer_list<std::array<int, 3>> pixels) {
    PixelBox b(w, h);
    for (auto& p : pixels) b.set(p[0], p[1], p[2]);
    return b;
}

// A field of a record as its codec wrote it: the little-endian value of 1, 2 or 4 bytes.
struct Field {
    size_t offset;
    int bytes;
    int64_t value;
};
void expect_fields(const std::vector<uint8_t>& b, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        int64_t v = f.bytes == 1 ? b[f.offset] : f.bytes == 2 ? get_u16(&b[f.offset]) : get_u32(&b[f.offset]);
        EXPECT_EQ(v, f.value) << "offset " << f.offset;
    }
}

// Bytes of no meaning read into a record and written back: every one of them survives.
template <class Rec>
void expect_every_byte_survives(size_t size, void (*read)(const uint8_t*, Rec&), void (*write)(const Rec&, uint8_t*)) {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < b.size(); i++) b[i] = uint8_t(i * 37 + 11);
    Rec r;
    read(b.data(), r);
    std::vector<uint8_t> again(size);
    write(r, again.data());
    EXPECT_EQ(again, b);
}

}  // namespace

TEST(CutSprite, CaptureCropsToTheUsedBytes) {
    struct Case {
        const char* what;
        PixelBox box;
        int x_off, y_off, w, h;
    };
    PixelBox full(112, 42);
    full.set(0, 0, 1);
    full.set(111, 41, 8);
    const Case cases[] = {
        {"empty box", PixelBox(112, 42), 40, 144, 0, 0},
        {"touches all edges", full, 0, 0, 14, 42},
        {"one pixel", box_with(112, 42, {{{53, 20, 5}}}), 6, 20, 1, 1},
        {"plane 3 only", box_with(112, 42, {{{8, 3, 8}}, {{23, 9, 8}}}), 1, 3, 2, 7},
        {"bytes that sum to zero", box_with(16, 2, {{{7, 0, 1}}, {{8, 0, 15}}}), 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        CutSprite s = capture_cut_sprite(c.box, 0, 0, c.box.width / 8, c.box.height);
        EXPECT_EQ(s.x_offset, c.x_off) << c.what;
        EXPECT_EQ(s.y_offset, c.y_off) << c.what;
        EXPECT_EQ(s.width, c.w) << c.what;
        EXPECT_EQ(s.height, c.h) << c.what;
        EXPECT_EQ(s.size(), cut_sprite_size(c.w, c.h)) << c.what;
        // Every pixel of the box is in the sprite where it was.
        for (int y = 0; y < c.box.height; y++)
            for (int x = 0; x < c.box.width; x++)
                if (c.box.at(x, y)) {
                    ASSERT_EQ(s.pixel(x - 8 * s.x_offset, y - s.y_offset), c.box.at(x, y))
                        << c.what << " at " << x << "," << y;
                }
    }
}

TEST(CutSprite, WrittenAndReadBack) {
    PixelBox b = box_with(40, 16, {{{9, 2, 3}}, {{30, 11, 12}}});
    CutSprite s = capture_cut_sprite(b, 0, 0, 5, 16);
    std::vector<uint8_t> bytes;
    append_cut_sprite(s, bytes);
    ASSERT_EQ(bytes.size(), s.size());
    EXPECT_EQ(get_u16(bytes.data()), s.size());
    EXPECT_EQ(bytes[4], s.width);
    EXPECT_EQ(bytes[5], s.height);
    CutSprite r;
    std::string error;
    ASSERT_TRUE(read_cut_sprite(bytes.data(), bytes.size(), r, error)) << error;
    EXPECT_EQ(r.planes, s.planes);
    EXPECT_EQ(r.pixel(9 - 8, 0), 3);
}

TEST(CutSprite, BadBytesAreRefused) {
    std::vector<uint8_t> good;
    append_cut_sprite(capture_cut_sprite(box_with(16, 4, {{{0, 0, 1}}}), 0, 0, 2, 4), good);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t avail;
    };
    std::vector<uint8_t> wrong_length = good;
    put_u16(wrong_length.data(), uint16_t(good.size() + 4));
    std::vector<uint8_t> huge = good;
    huge[4] = huge[5] = 200;
    put_u16(huge.data(), uint16_t(cut_sprite_size(200, 200)));
    const Case cases[] = {
        {"header cut short", good, 5},
        {"length disagrees with the size", wrong_length, wrong_length.size()},
        {"data past the buffer", good, good.size() - 1},
        {"size past the buffer", huge, huge.size()},
    };
    for (const Case& c : cases) {
        CutSprite s;
        std::string error;
        EXPECT_FALSE(read_cut_sprite(c.bytes.data(), c.avail, s, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(CutSprite, ReductionDithersToGrey) {
    PixelBox solid(112, 42);
    for (int y = 0; y < 42; y++)
        for (int x = 0; x < 112; x++) solid.set(x, y, 3);
    PixelBox middle = reduce_picture(solid, 64, 23, 2), far = reduce_picture(solid, 40, 16, 3);
    struct Case {
        const PixelBox* p;
        int x, y, colour;
    };
    const Case cases[] = {
        {&middle, 0, 0, 3}, {&middle, 3, 0, 7}, {&middle, 7, 2, 7}, {&middle, 1, 1, 7},
        {&middle, 2, 1, 3}, {&far, 0, 0, 3},    {&far, 1, 0, 7},    {&far, 0, 1, 7},
        {&far, 1, 1, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.p->at(c.x, c.y), c.colour) << c.x << "," << c.y;
    // Colour 0 never turns grey.
    PixelBox empty = reduce_picture(PixelBox(112, 42), 64, 23, 2);
    for (uint8_t v : empty.colour) ASSERT_EQ(v, 0);
    // Samples are taken at j w / W, i h / H.
    PixelBox marks = box_with(112, 42, {{{7, 5, 9}}});
    EXPECT_EQ(reduce_picture(marks, 64, 23, 0).at(4, 3), 9);  // 4*112/64 = 7, 3*42/23 = 5
}

// Small sources reduced by hand: output pixel (j, i) samples (j w / W, i h / H), and where the
// mask of its row parity and column mod 4 is 0 a non-zero sample turns into colour 7.
TEST(CutSprite, ReductionAgainstHandComputedPixels) {
    auto from_rows = [](std::initializer_list<const char*> rows) {
        const int w = int(std::strlen(*rows.begin())), h = int(rows.size());
        PixelBox b(w, h);
        int y = 0;
        for (const char* r : rows) {
            for (int x = 0; x < w; x++) b.set(x, y, r[x] <= '9' ? r[x] - '0' : r[x] - 'A' + 10);
            y++;
        }
        return b;
    };
    const PixelBox ramp = from_rows({"0123456789ABCDEF", "FEDCBA9876543210", "1111111111111111", "0000000000000000"});
    const PixelBox down = from_rows({"FEDCBA9876543210"});
    const PixelBox odd = from_rows({"90000", "0A000", "00B00", "000C0", "0000D", "E0000"});
    struct Case {
        const char* what;
        const PixelBox* src;
        int w, h, size;
        std::vector<const char*> want;
    };
    const Case cases[] = {
        // Columns 0 2 4 ... of rows 0 and 2; the middle size greys column 3 of even rows and
        // column 1 of odd ones.
        {"middle, halved", &ramp, 8, 2, 2, {"02478AC7", "17111711"}},
        // The far size greys a checkerboard.
        {"far, halved", &ramp, 8, 2, 3, {"074787C7", "71717171"}},
        {"near sizes keep every pixel", &ramp, 8, 2, 1, {"02468ACE", "11111111"}},
        // Colour 0 never turns grey: the last pixel stays 0 under its mask.
        {"far, colour 0 under the mask", &down, 16, 1, 3, {"F7D7B79777573710"}},
        // Sizes that do not divide: x = j 5 / 4 (0 1 2 3), y = i 6 / 4 (0 1 3 4); source rows 2
        // and 5 and column 4 are never sampled.
        {"far, uneven steps", &odd, 4, 4, 3, {"9000", "0A00", "0007", "0000"}},
        {"middle, uneven steps", &odd, 4, 4, 2, {"9000", "0700", "0007", "0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBox got = reduce_picture(*c.src, c.w, c.h, c.size);
        ASSERT_EQ(got.width, c.w);
        ASSERT_EQ(got.height, c.h);
        for (int y = 0; y < c.h; y++) {
            std::string row;
            for (int x = 0; x < c.w; x++) row += "0123456789ABCDEF"[got.at(x, y)];
            EXPECT_EQ(row, c.want[y]) << "row " << y;
        }
    }
}

// A picture with empty borders inside the item's near box: each of the three sprites is cut to
// the byte columns and rows its pixels reach, at its own size (middle columns j 112 / 64 for
// j = 12..26 reach 21..45, rows i 42 / 23 for i = 3..16 reach 5..29; far columns j 112 / 40 for
// j = 8..16, rows i 42 / 16 for i = 2..11).
TEST(CutSprite, ChainOfAPictureWithEmptyBorders) {
    PixelBox src(112, 42);
    for (int y = 5; y <= 30; y++)
        for (int x = 20; x <= 45; x++) src.set(x, y, 9);
    const std::vector<uint8_t> chain = build_sprite_chain(src, ITEM_CHAIN);
    CutSprite s[3];
    std::string error;
    ASSERT_TRUE(read_sprite_chain(chain.data(), chain.size(), ITEM_CHAIN, s, error)) << error;
    struct Case {
        const char* what;
        int x_off, y_off, w, h;
        int first_x, last_x, first_y, last_y;  // the pixels drawn, in the box's own pixels
    };
    const Case cases[] = {
        {"near", 2, 5, 4, 26, 20, 45, 5, 30},
        {"middle", 1, 3, 3, 14, 12, 26, 3, 16},
        {"far", 1, 2, 2, 10, 8, 16, 2, 11},
    };
    for (int k = 0; k < 3; k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s[k].x_offset, c.x_off);
        EXPECT_EQ(s[k].y_offset, c.y_off);
        EXPECT_EQ(s[k].width, c.w);
        EXPECT_EQ(s[k].height, c.h);
        EXPECT_EQ(s[k].size(), cut_sprite_size(c.w, c.h));
        for (int y = 0; y < s[k].height; y++)
            for (int x = 0; x < 8 * s[k].width; x++) {
                const int bx = x + 8 * c.x_off, by = y + c.y_off;
                const bool inside = bx >= c.first_x && bx <= c.last_x && by >= c.first_y && by <= c.last_y;
                // The reductions grey the pixels their mask turns: (3, even) and (1, odd) in the
                // middle, the checkerboard (1, even) (0, odd) in the far one.
                int want = inside ? 9 : 0;
                if (inside && k == 1 && bx % 4 == (by % 2 ? 1 : 3)) want = 7;
                if (inside && k == 2 && bx % 2 == (by % 2 ? 0 : 1)) want = 7;
                ASSERT_EQ(s[k].pixel(x, y), want) << "at " << bx << "," << by;
            }
    }
    EXPECT_EQ(chain.size(), cut_sprite_size(4, 26) + cut_sprite_size(3, 14) + cut_sprite_size(2, 10));
}

TEST(CutSprite, ChainsOfThreeSizes) {
    struct Case {
        const char* what;
        ChainSizes sizes;
        bool full;
        size_t near, middle, far;
    };
    const Case cases[] = {
        {"empty item", ITEM_CHAIN, false, 6, 6, 6},
        {"full item", ITEM_CHAIN, true, 2358, 742, 326},
        {"full door", DOOR_CHAIN, true, 9414, 3014, 1326},
        {"full small monster", SMALL_MONSTER_CHAIN, true, 4710, 1510, 666},
    };
    for (const Case& c : cases) {
        PixelBox src(c.sizes.near_w, c.sizes.near_h);
        if (c.full)
            for (auto& v : src.colour) v = 9;
        std::vector<uint8_t> chain = build_sprite_chain(src, c.sizes);
        EXPECT_EQ(chain.size(), c.near + c.middle + c.far) << c.what;
        EXPECT_LE(chain.size(), c.sizes.capacity) << c.what;
        CutSprite s[3];
        std::string error;
        ASSERT_TRUE(read_sprite_chain(chain.data(), chain.size(), c.sizes, s, error)) << c.what << error;
        EXPECT_EQ(s[0].size(), c.near) << c.what;
        EXPECT_EQ(s[1].size(), c.middle) << c.what;
        EXPECT_EQ(s[2].size(), c.far) << c.what;
    }
}

TEST(CutSprite, ChainThatLeavesItsBoxIsRefused) {
    PixelBox src(112, 42);
    src.set(100, 40, 4);
    std::vector<uint8_t> chain = build_sprite_chain(src, ITEM_CHAIN);
    CutSprite s[3];
    std::string error;
    ASSERT_TRUE(read_sprite_chain(chain.data(), chain.size(), ITEM_CHAIN, s, error)) << error;
    chain[2] = 14;  // x offset: the one byte column now ends at 15 of 14
    EXPECT_FALSE(read_sprite_chain(chain.data(), chain.size(), ITEM_CHAIN, s, error));
    // A chain read within a shorter buffer than its sprites need.
    EXPECT_FALSE(read_sprite_chain(chain.data(), 10, ITEM_CHAIN, s, error));
}

TEST(Charctor, FieldsLieAtTheirOffsets) {
    Charctor c;
    std::strcpy(c.name, "Kyle");
    std::strcpy(c.prof + Charctor::PROF_LINE, "second line");
    c.sex = 1;
    c.high = 1755;
    c.prm[PRM_MHP].nw = 40;
    c.prm[PRM_WT].nw = 651;
    c.prm[PRM_WT].n = 652;
    c.prm[PRM_SH].ex = 60000;
    c.prm[PRM_SH].lv = 200;
    c.prm[PRM_SH].tp = 4;
    c.hp = -3;
    c.amode = 9;
    c.allw = 123456;
    c.mg[23] = 77;
    c.buf[467] = 0xAB;
    std::vector<uint8_t> b(Charctor::SIZE);
    write_charctor(c, b.data());
    expect_fields(b, {
        {1024, 1, 'K'},     {1306, 1, 's'},   {2250, 1, 1},      {2251, 2, 1755},
        {2264, 2, 40},      {2424, 2, 651},   {2426, 2, 652},    {2264 + 12 * 10 + 6, 2, 60000},
        {2392, 1, 200},     {2393, 1, 4},     {2434, 2, 0xFFFD}, {2580, 2, 9},
        {2594, 4, 123456},  {2554, 2, 77},    {3071, 1, 0xAB},
    });
    Charctor r;
    read_charctor(b.data(), r);
    std::vector<uint8_t> again(Charctor::SIZE);
    write_charctor(r, again.data());
    EXPECT_EQ(again, b);
    EXPECT_STREQ(r.name, "Kyle");
    EXPECT_EQ(r.allw, 123456);
    EXPECT_EQ(r.hp, -3);
}

TEST(Charctor, EveryByteSurvivesARoundTrip) {
    expect_every_byte_survives(Charctor::SIZE, read_charctor, write_charctor);
}

// A generator whose draws the test sets: each call gives the next value, kept inside 0..n-1.
struct Draws {
    static inline std::vector<int> values;
    static inline size_t next = 0, calls = 0;
    static int draw(int n) {
        calls++;
        const int v = next < values.size() ? values[next++] : 0;
        return v < n ? v : n - 1;
    }
    static void set(std::vector<int> v) { values = std::move(v), next = 0, calls = 0; }
};

TEST(Charctor, RollingAStat) {
    struct Case {
        int level, type;
        std::vector<int> draws;
        int value;
        size_t calls;
    };
    const Case cases[] = {
        {0, 0, {0}, 3, 1},  // level 0: 3 + 0..3
        {0, 3, {3}, 6, 1},
        // Level 10 of type 4: ten levels of two draws each, every empty sum counting 1.
        {10, 4, {2, 2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5 + 4 + 1 + 1 + 7, 21},
        // Level 11 of type 1: ten levels of eight draws, then one of three.
        {11, 1, {}, 3 + 11, 1 + 80 + 3},
        // A type outside 0-4 from a damaged record rolls as type 0.
        {1, 9, {1, 2, 2, 2, 2}, 4 + 8, 5},
    };
    for (const Case& c : cases) {
        Prm s;
        s.lv = uint8_t(c.level);
        s.tp = int8_t(c.type);
        s.nw = s.n = 999;
        Draws::set(c.draws);
        roll_stat(s, Draws::draw);
        EXPECT_EQ(s.nw, c.value) << "level " << c.level << " type " << c.type;
        EXPECT_EQ(s.n, s.nw);
        EXPECT_EQ(Draws::calls, c.calls) << "level " << c.level << " type " << c.type;
    }
    // With the real generator level 0 stays within 3-6, level 255 of the genius type within
    // reach of a 16-bit value.
    for (int i = 0; i < 200; i++) {
        Prm s;
        roll_stat(s, pc::random);
        EXPECT_GE(s.nw, 3);
        EXPECT_LE(s.nw, 6);
    }
    Prm top;
    top.lv = 255, top.tp = 3;
    Draws::set(std::vector<int>(4000, 2));
    roll_stat(top, Draws::draw);
    EXPECT_EQ(top.nw, 3 + 2 + 10 * 16 + 10 * 16 + 235 * 12);
}

TEST(Charctor, ResetFillsHpAndMpAndKeepsTheWeight) {
    Charctor c;
    c.prm[PRM_MHP].nw = 40, c.prm[PRM_MMP].nw = 12, c.prm[PRM_WT].nw = 651, c.prm[PRM_WT].n = 700;
    c.hp = 3, c.mp = 0, c.wtold = 1;
    reset_runtime_values(c);
    EXPECT_EQ(c.hp, 40);
    EXPECT_EQ(c.mp, 12);
    EXPECT_EQ(c.wtold, 651);
}

TEST(ItemRecord, FieldsLieAtTheirOffsetsAndEveryByteSurvives) {
    ItemRecord r;
    std::strcpy(r.name, "Sword");
    r.reserved1 = 0x5A;
    r.nutrition = -32767;
    r.sharpness_change = -128;
    r.bonus[0] = -1, r.bonus[14] = 127;
    r.important = 1;
    r.equip = WEAR_HEAD | WEAR_FOOT | 0x0003;
    r.sound = 26;
    r.kind = KIND_LUMINOUS_STONE;
    r.max_nutrition = 32767;
    r.weight = 32767, r.min_weight = 1;
    r.temperature = -40;
    r.rules[RULE_MAX_SHARPNESS] = RULE_VANISH, r.rules[RULE_COLLISION] = 199;
    r.size = 16;
    r.min_temperature = -300;
    r.weight_change = -2, r.temperature_change = 3;
    r.min_nutrition = -5;
    r.entropy = 255;
    std::vector<uint8_t> b(ItemRecord::SIZE);
    write_item_record(r, b.data());
    expect_fields(b, {
        {0, 1, 'S'},    {32, 1, 0x5A},  {33, 2, 0x8001}, {37, 1, 0x80},  {43, 1, 0xFF},
        {57, 1, 127},   {60, 1, 1},     {62, 2, 0x8403}, {65, 1, 26},    {66, 1, 12},
        {67, 2, 32767}, {81, 2, 32767}, {85, 2, 1},      {87, 2, 0xFFD8}, {91, 1, 255},
        {102, 1, 199},  {103, 1, 16},   {104, 2, 0xFED4}, {107, 1, 0xFE}, {108, 1, 3},
        {109, 2, 0xFFFB}, {111, 1, 255},
    });
    expect_every_byte_survives(ItemRecord::SIZE, read_item_record, write_item_record);
}

TEST(MagicRecord, FieldsLieAtTheirOffsetsAndEveryByteSurvives) {
    MagicRecord m;
    std::strcpy(m.name, "Heal");
    std::strcpy(m.line2, "second");
    m.mp = 3000;
    m.amount = -32767;
    m.duration = 255;
    m.bullets = -1;
    m.symbol_colour = 12;
    m.symbol[35] = 0x81;
    m.potion_item = 199;
    m.flags = 1;
    m.reserved[11] = 0xAB;
    std::vector<uint8_t> b(MagicRecord::SIZE);
    write_magic_record(m, b.data());
    expect_fields(b, {{0, 1, 'H'},   {54, 1, 's'},   {95, 2, 3000}, {100, 2, 0x8001},
                      {102, 2, 255}, {104, 1, 0xFF}, {106, 1, 12},  {142, 1, 0x81},
                      {144, 1, 199}, {147, 1, 1},    {159, 1, 0xAB}});
    expect_every_byte_survives(MagicRecord::SIZE, read_magic_record, write_magic_record);

    const char* rows[12] = {"#......................#", "", "", "", "", "", "", "", "", "", "", "########"};
    uint8_t symbol[MagicRecord::SYMBOL_SIZE];
    magic_symbol_from_rows(rows, symbol);
    EXPECT_EQ(symbol[0], 0x80);
    EXPECT_EQ(symbol[2], 0x01);
    EXPECT_EQ(symbol[33], 0xFF);
    EXPECT_EQ(symbol[34], 0);
}

TEST(LevelGraphics, WhereALevelLies) {
    struct Case {
        int level;
        const char* file;
        size_t block;
    };
    const Case cases[] = {{0, "S01.DAT", 0}, {6, "S01.DAT", 6 * 158836}, {7, "S02.DAT", 0},
                          {13, "S02.DAT", 6 * 158836}};
    for (const Case& c : cases) {
        EXPECT_STREQ(level_graphics_file(c.level), c.file) << c.level;
        EXPECT_EQ(level_block_offset(c.level), c.block) << c.level;
    }
    EXPECT_EQ(switch_picture_offset(7, 1), 8192u + 7 * 1024);
    EXPECT_EQ(door_chain_offset(1, 1), 103820u + 3 * 13754);
}

TEST(LevelGraphics, MonsterPicturesFollowTheSizeCodes) {
    const int8_t codes[4] = {MONSTER_SMALL, MONSTER_LARGE_DELETED, MONSTER_LARGE, MONSTER_EMPTY};
    EXPECT_EQ(monster_pictures_offset(codes, 0), 21188u);
    EXPECT_EQ(monster_pictures_offset(codes, 1), 21188u + 20658);
    EXPECT_EQ(monster_pictures_offset(codes, 2), 21188u + 20658 + 41262);
    EXPECT_EQ(monster_pictures_offset(codes, 3), 21188u + 20658 + 2 * 41262);
    EXPECT_EQ(monster_picture_bytes(int8_t(5)), -1);
}

TEST(LevelGraphics, BlockCheck) {
    std::vector<uint8_t> chain = build_sprite_chain(PixelBox(224, 84), DOOR_CHAIN);
    std::vector<uint8_t> small = build_sprite_chain(PixelBox(112, 84), SMALL_MONSTER_CHAIN);
    auto block = [&](std::initializer_list<int8_t> codes) {
        std::vector<uint8_t> b(LEVEL_BLOCK_SIZE, 0);
        int s = 0;
        for (int8_t c : codes) b[MONSTER_SIZE_CODES + s++] = uint8_t(c);
        for (int d = 0; d < 4; d++) std::copy(chain.begin(), chain.end(), b.begin() + DOOR_CHAINS + d * DOOR_CHAIN_SIZE);
        const int8_t* cs = reinterpret_cast<const int8_t*>(&b[MONSTER_SIZE_CODES]);
        for (s = 0; s < 4; s++) {
            if (cs[s] != MONSTER_LARGE && cs[s] != MONSTER_SMALL) continue;
            bool large = cs[s] == MONSTER_LARGE;
            for (int p = 0; p < 3; p++) {
                const std::vector<uint8_t>& c = large ? chain : small;
                std::copy(c.begin(), c.end(), b.begin() + monster_pictures_offset(cs, s) +
                                                  p * (large ? LARGE_MONSTER_PATTERN : SMALL_MONSTER_PATTERN));
            }
        }
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    std::vector<uint8_t> bad_door = block({-4, -4, -4, -4});
    bad_door[DOOR_CHAINS + 2 * DOOR_CHAIN_SIZE] = 7;  // length field of door 2 closed
    std::vector<uint8_t> bad_pattern = block({1, -4, -4, -4});
    bad_pattern[MONSTER_PICTURES + SMALL_MONSTER_PATTERN] = 3;
    const Case cases[] = {
        {"no monsters", block({-4, -4, -4, -4}), true},
        {"two large", block({0, 0, -4, -4}), true},
        {"four small", block({1, 1, 1, 1}), true},
        {"deleted pictures kept", block({1, -2, 0, -4}), true},
        // Unreachable by the editor (the area is rebuilt before a slot is added), and its
        // pictures would run into the doors.
        {"large in use behind a deleted large", block({1, -3, 0, -4}), false},
        {"five units", block({0, 0, 1, -4}), false},
        {"unknown code", block({2, -4, -4, -4}), false},
        {"deleted pictures past the area", block({0, -3, -3, -4}), false},
        {"broken door chain", bad_door, false},
        {"broken monster pattern", bad_pattern, false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(check_level_block(c.bytes.data(), error), c.ok) << c.what << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(CommonDat, SystemPicturesArePackedWhereTheProgramsLookForThem) {
    SystemPlanes s;
    for (auto& p : s.plane) p.assign(32000, 0);
    auto set = [&](int plane, int x, int y) { s.plane[plane][y * 80 + x / 8] |= uint8_t(0x80 >> (x & 7)); };
    set(2, 432, 192);        // normal action icon 0, top-left pixel
    set(1, 16 + 32 * 7 - 32 * 6, 16 + 32);  // pressed action icon 7 (second row, second column)
    set(3, 560, 18);         // the 64 x 32 picture, its second row
    SheetCell c0 = hand_sheet_cell(HAND_CELL_0_SOURCE.x, HAND_CELL_0_SOURCE.y);
    set(0, c0.x, c0.y);
    SheetCell c202 = hand_sheet_cell(SYSTEM_HAND_SOURCES[2].x, SYSTEM_HAND_SOURCES[2].y);
    set(1, c202.x + 8, c202.y + 2);
    set(2, 639, 398);        // the last pixel the screen takes (odd rows are left out)
    set(0, 16 + 64 * 3, 320);  // compass of facing 3
    SheetCell cur = hand_sheet_cell(CURSOR_SOURCE.x, CURSOR_SOURCE.y);
    set(3, cur.x + 23, cur.y + 22);
    std::vector<RegionWrite> w = system_picture_writes(s);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].offset, 707800u);
    EXPECT_EQ(w[0].bytes.size(), 22160u);
    EXPECT_EQ(w[1].offset, 758616u);
    EXPECT_EQ(w[1].bytes.size(), 66880u);
    EXPECT_EQ(w[2].offset, 899836u);
    EXPECT_EQ(w[2].bytes.size(), 4240u);
    struct Expect {
        int write;
        size_t at;
        uint8_t value;
    };
    const Expect expect[] = {
        {0, 2, 0x80},                                   // interleaved: plane 2 of column 0, row 0
        {0, TOOL_BUTTONS_PRESSED + 7 * 256, 0},         // icon 7's first byte stays empty ...
        {0, TOOL_BUTTONS_PRESSED + 7 * 256 + 1, 0x80},  // ... its plane 1 byte holds the pixel
        {0, INTERFACE_PICTURE_64X32 + 3 * 256 + 8, 0x80},
        {0, 22016, 0x80},                               // hand cell 0, plane 0
        {1, 2 * 144 + 36 + 3 + 1, 0x80},                // cell 202, plane 1, row 1, byte 1
        {1, 2880 + 2 * 16000 + 15999, 0x01},            // main screen, plane 2, last byte
        {2, 3 * 1024, 0x80},
        {2, 4096 + 3 * 36 + 11 * 3 + 2, 0x01},          // cursor, plane 3, row 11, byte 2
    };
    for (const Expect& e : expect) EXPECT_EQ(w[e.write].bytes[e.at], e.value) << e.write << " @" << e.at;
    size_t set_bits = 0;
    for (auto& rw : w)
        for (uint8_t b : rw.bytes) set_bits += __builtin_popcount(b);
    // Each marked pixel lands in its own picture and in the main screen, the last one only there.
    EXPECT_EQ(set_bits, 15u);
}

TEST(CommonDat, TheRegionMap) {
    // Each region ends where the next begins, from 0 up to the patch area.
    struct Row {
        const CommonRegion& r;
        uint32_t offset, size;
    };
    const Row rows[] = {
        {ITEM_GRAPHICS, 0, 685200},       {ITEM_RECORDS, 685200, 22400},  {ITEM_SLOT_MAP, 707600, 200},
        {INTERFACE_PICTURES, 707800, 22016}, {HAND_GRAPHICS, 729816, 31680}, {MAIN_SCREEN, 761496, 64000},
        {MAGIC_RECORDS, 825496, 12800},   {MAGIC_SLOT_MAP, 838296, 80},   {CHARACTERS, 838376, 61440},
        {CHARACTER_ORDER, 899816, 20},    {COMPASS_PICTURES, 899836, 4096}, {CURSOR_PICTURE, 903932, 144},
        {COMMON_UNUSED, 904076, 3952},    {LADDER_IMAGES, 908028, 14616}, {PATCH_DIRECTORY, 922644, 16},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.r.offset, row.offset) << row.r.what;
        EXPECT_EQ(row.r.size, row.size) << row.r.what;
    }
    // Slot numbers address the elements; item slot 199 touches exactly its picture bytes and
    // its hand cell.
    EXPECT_EQ(item_graphic_offset(199), 681774u);
    EXPECT_EQ(item_graphic_offset(199) + ITEM_GRAPHIC_SIZE - 1, 685199u);
    EXPECT_EQ(hand_graphic_offset(199), 758472u);
    EXPECT_EQ(hand_graphic_offset(199) + HAND_GRAPHIC_SIZE - 1, 758615u);
    EXPECT_EQ(hand_graphic_offset(200), 758616u) << "the system cells the installer writes";
    EXPECT_EQ(magic_record_offset(79) + MAGIC_RECORD_SIZE, MAGIC_SLOT_MAP.offset);
    EXPECT_EQ(item_record_offset(200), ITEM_SLOT_MAP.offset);
    EXPECT_EQ(character_offset(20), CHARACTER_ORDER.offset);
    EXPECT_EQ(compass_picture_offset(3) + COMPASS_PICTURE_SIZE, CURSOR_PICTURE.offset);
}

namespace {

// A scratch directory with a COMMON.DAT of the installed size filled with `fill`, and its DOS
// name.
struct CommonFile {
    std::filesystem::path dir;
    std::string dos;
    explicit CommonFile(bool create = true) {
        dir = testsupport::make_temp_dir("cf");
        bool ok = false;
        dos = pc::host_to_dos(dir.string(), &ok) + "\\COMMON.DAT";
        if (create) testsupport::spit(dir / "COMMON.DAT", std::vector<uint8_t>(PATCH_AREA + 16, 0x5A));
    }
    ~CommonFile() { std::filesystem::remove_all(dir); }
    std::vector<uint8_t> bytes() const { return testsupport::slurp(dir / "COMMON.DAT"); }
};

int tells = 0;
CommonFile* late_file = nullptr;

}  // namespace

TEST(CommonDat, ARegionWriteChangesOnlyItsBytes) {
    CommonFile f;
    const std::vector<uint8_t> before = f.bytes();
    std::vector<uint8_t> record(MAGIC_RECORD_SIZE, 0x11);
    ASSERT_TRUE(write_common_region(f.dos.c_str(), MAGIC_RECORDS, magic_record_offset(79),
                                    record.data(), record.size()));
    const std::vector<uint8_t> after = f.bytes();
    ASSERT_EQ(after.size(), before.size()) << "the file keeps its size";
    for (size_t i = 0; i < after.size(); ++i) {
        const bool inside = i >= magic_record_offset(79) && i < MAGIC_SLOT_MAP.offset;
        ASSERT_EQ(after[i], inside ? 0x11 : 0x5A) << i;
    }
    // A write that would leave its region is refused whole, and nothing is written.
    struct Case {
        const CommonRegion& r;
        uint32_t at, size;
    };
    const Case refused[] = {
        {MAGIC_RECORDS, magic_record_offset(79), MAGIC_RECORD_SIZE + 1},
        {MAGIC_RECORDS, MAGIC_RECORDS.offset - 1, 2},
        {ITEM_SLOT_MAP, ITEM_SLOT_MAP.end(), 1},
    };
    std::vector<uint8_t> junk(MAGIC_RECORD_SIZE + 1, 0x22);
    for (const Case& c : refused)
        EXPECT_FALSE(write_common_region(f.dos.c_str(), c.r, c.at, junk.data(), c.size)) << c.r.what << " " << c.at;
    EXPECT_EQ(f.bytes(), after);
}

TEST(CommonDat, NoAccessCreatesTheFile) {
    CommonFile f(false);
    uint8_t b = 1;
    EXPECT_FALSE(write_common_region(f.dos.c_str(), ITEM_SLOT_MAP, ITEM_SLOT_MAP.offset, &b, 1));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "COMMON.DAT"));

    // The editors' opener tells the user and tries again until the file is there.
    tells = 0;
    late_file = &f;
    const int h = open_common_retrying(f.dos.c_str(), [](const char* message) {
        EXPECT_STREQ(message, COMMON_NOT_OPEN);
        if (++tells == 3) testsupport::spit(late_file->dir / "COMMON.DAT", std::vector<uint8_t>(10, 0));
    });
    ASSERT_GE(h, 0);
    EXPECT_EQ(tells, 3);
    EXPECT_EQ(pc::dos_close(h), 0);
    EXPECT_EQ(f.bytes().size(), 10u) << "opened as it was, not made anew";
}
