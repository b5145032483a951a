// The level-graphics codec: where each level's block and each monster lie, the size codes and
// the four-unit limit checked on the way in and out, and accesses to S01.DAT / S02.DAT that
// stay inside one level's block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/cut_sprite.h"
#include "editors/formats/level_graphics.h"
#include "platform/dos.h"
#include "tests/support/files.h"

using namespace formats;

namespace {

// A set of three patterns for a slot of this code, each a block of `colour` drawn in the near
// box.
std::vector<uint8_t> monster_set(int8_t code, int colour) {
    const bool large = code == MONSTER_LARGE;
    const ChainSizes& z = large ? DOOR_CHAIN : SMALL_MONSTER_CHAIN;
    PixelBox near(z.near_w, z.near_h);
    for (int y = 30; y < 80; y++)
        for (int x = 20; x < 60; x++) near.set(x, y, colour);
    const std::vector<uint8_t> chain = build_sprite_chain(near, z);
    std::vector<uint8_t> set(size_t(monster_picture_bytes(code)), 0);
    for (int p = 0; p < 3; p++) std::copy(chain.begin(), chain.end(), set.begin() + p * monster_pattern_bytes(code));
    return set;
}

// A block that passes the check: door pictures, and a set for every slot in use.
std::vector<uint8_t> valid_block(std::initializer_list<int8_t> codes) {
    std::vector<uint8_t> b(LEVEL_BLOCK_SIZE, 0);
    const std::vector<uint8_t> door = build_sprite_chain(PixelBox(224, 84), DOOR_CHAIN);
    for (int d = 0; d < 4; d++) std::copy(door.begin(), door.end(), b.begin() + DOOR_CHAINS + d * DOOR_CHAIN_SIZE);
    int8_t c[4];
    std::copy(codes.begin(), codes.end(), c);
    std::vector<uint8_t> sets[4];
    const uint8_t* p[4] = {};
    for (int s = 0; s < 4; s++)
        if (c[s] >= 0) sets[s] = monster_set(c[s], 9 + s), p[s] = sets[s].data();
    std::vector<uint8_t> records(4 * MONSTER_RECORD_SIZE, 0x31);
    std::string error;
    EXPECT_TRUE(put_monster_part(b.data(), records.data(), c, p, error)) << error;
    return b;
}

}  // namespace

TEST(LevelGraphics, WhereTheMonstersLie) {
    struct Case {
        int monster, level, slot;
        const char* file;
        size_t record;  // offset in the file
    };
    const Case cases[] = {
        {0, 0, 0, "S01.DAT", 16384},
        {27, 6, 3, "S01.DAT", 6 * 158836 + 16384 + 3 * 1200},
        {28, 7, 0, "S02.DAT", 16384},
        {55, 13, 3, "S02.DAT", 6 * 158836 + 16384 + 3 * 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monster);
        EXPECT_EQ(monster_level(c.monster), c.level);
        EXPECT_EQ(monster_slot(c.monster), c.slot);
        EXPECT_STREQ(level_graphics_file(monster_level(c.monster)), c.file);
        EXPECT_EQ(level_block_offset(c.level) + monster_record_offset(c.slot), c.record);
    }
}

TEST(LevelGraphics, SizeCodesAndTheUnitLimit) {
    struct Case {
        const char* what;
        int8_t codes[4];
        bool ok;
        int units;
    };
    const Case cases[] = {
        {"empty level", {-4, -4, -4, -4}, true, 0},
        {"two large", {0, 0, -4, -4}, true, 4},
        {"four small", {1, 1, 1, 1}, true, 4},
        {"one large, two small", {1, 0, -4, 1}, true, 4},
        {"deleted pictures kept behind", {1, -2, 0, -4}, true, 3},
        {"large and three small", {0, 1, 1, 1}, false, 5},
        {"three large", {0, 0, 0, -4}, false, 6},
        {"deleted ones past the area", {0, -3, -3, -4}, false, 2},
        {"unknown 2", {2, -4, -4, -4}, false, 0},
        {"unknown -1", {-4, -1, -4, -4}, false, 0},
        {"unknown -5", {-4, -4, -5, -4}, false, 0},
        {"unknown 127", {-4, -4, -4, 127}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(check_monster_size_codes(c.codes, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(monster_units(c.codes), c.units);
        // Put into a block, the same codes are refused the same way, and nothing is written.
        std::vector<uint8_t> block(LEVEL_BLOCK_SIZE, 0x77);
        std::vector<uint8_t> sets[4];
        const uint8_t* p[4] = {};
        for (int s = 0; s < 4; s++)
            if (c.codes[s] == 0 || c.codes[s] == 1) sets[s] = monster_set(c.codes[s], 5), p[s] = sets[s].data();
        std::vector<uint8_t> records(4 * MONSTER_RECORD_SIZE, 0);
        error.clear();
        EXPECT_EQ(put_monster_part(block.data(), records.data(), c.codes, p, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_EQ(block, std::vector<uint8_t>(LEVEL_BLOCK_SIZE, 0x77));
        }
    }
}

TEST(LevelGraphics, PuttingTheMonstersWritesOnlyTheirPart) {
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE, 0x77);
    const std::vector<uint8_t> large = monster_set(MONSTER_LARGE, 12), small = monster_set(MONSTER_SMALL, 6);
    std::vector<uint8_t> records(4 * MONSTER_RECORD_SIZE);
    for (size_t i = 0; i < records.size(); i++) records[i] = uint8_t(i * 7);
    const int8_t codes[4] = {MONSTER_SMALL, MONSTER_SMALL_DELETED, MONSTER_LARGE, MONSTER_EMPTY};
    const uint8_t* sets[4] = {small.data(), nullptr, large.data(), nullptr};
    std::string error;
    ASSERT_TRUE(put_monster_part(block.data(), records.data(), codes, sets, error)) << error;
    for (size_t i = 0; i < LEVEL_BLOCK_SIZE; i++) {
        if (i >= MONSTER_RECORDS && i < DOOR_CHAINS) continue;
        ASSERT_EQ(block[i], 0x77) << i;
    }
    EXPECT_EQ(0, std::memcmp(&block[MONSTER_RECORDS], records.data(), records.size()));
    EXPECT_EQ(0, std::memcmp(&block[MONSTER_SIZE_CODES], codes, 4));
    EXPECT_EQ(0, std::memcmp(&block[21188], small.data(), small.size()));
    // The deleted small slot keeps its place (here zeros), the large set lies behind it.
    EXPECT_EQ(block[21188 + 20658], 0);
    EXPECT_EQ(0, std::memcmp(&block[21188 + 2 * 20658], large.data(), large.size()));

    // A slot in use needs readable pictures: none, or a sprite reaching out of its box.
    std::vector<uint8_t> broken = small;
    broken[4] = 40;  // the near sprite 40 bytes wide in a 14-byte box
    const uint8_t* missing[4] = {nullptr, nullptr, large.data(), nullptr};
    const uint8_t* bad[4] = {broken.data(), nullptr, large.data(), nullptr};
    const std::vector<uint8_t> before = block;
    for (const auto* s : {missing, bad}) {
        error.clear();
        EXPECT_FALSE(put_monster_part(block.data(), records.data(), codes, s, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(block, before);
    }
    // A set cleared to zero (a size just changed, no picture made yet) holds empty pictures.
    const std::vector<uint8_t> cleared(20658, 0);
    EXPECT_TRUE(check_monster_set(cleared.data(), MONSTER_SMALL, error)) << error;
}

namespace {

// S02.DAT in a scratch directory, every byte 0x5A except the block of level 9 (S02 block 2),
// which is valid; its DOS name.
struct LevelFile {
    std::filesystem::path dir;
    std::string dos;
    LevelFile() {
        dir = testsupport::make_temp_dir("lg");
        bool ok = false;
        dos = pc::host_to_dos(dir.string(), &ok) + "\\S02.DAT";
        std::vector<uint8_t> f(LEVEL_GRAPHICS_FILE_SIZE, 0x5A);
        const std::vector<uint8_t> block = valid_block({1, -4, 0, -4});
        std::copy(block.begin(), block.end(), f.begin() + level_block_offset(kLevel));
        testsupport::spit(dir / "S02.DAT", f);
    }
    ~LevelFile() { std::filesystem::remove_all(dir); }
    std::vector<uint8_t> bytes() const { return testsupport::slurp(dir / "S02.DAT"); }
    static constexpr int kLevel = 9;
};

// The bytes of the file outside [from, to) that differ between two images.
size_t changed_outside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) n += (i < from || i >= to) && a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

}  // namespace

TEST(LevelGraphicsFile, EachAccessStaysInsideItsBlock) {
    LevelFile f;
    const size_t at = level_block_offset(LevelFile::kLevel);
    const int h = pc::dos_open(f.dos.c_str(), 2);
    ASSERT_GE(h, 0);
    std::string error;

    // The whole block, read and written back changed.
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE);
    ASSERT_TRUE(read_level_block(h, LevelFile::kLevel, block.data(), error)) << error;
    const std::vector<uint8_t> before = f.bytes();
    EXPECT_EQ(0, std::memcmp(block.data(), &before[at], LEVEL_BLOCK_SIZE));
    block[SWITCH_BANK + 5] = 0x11;
    ASSERT_TRUE(write_level_block(h, LevelFile::kLevel, block.data(), error)) << error;
    std::vector<uint8_t> after = f.bytes();
    EXPECT_EQ(changed_outside(before, after, at + 5, at + 6), 0u);
    EXPECT_EQ(after[at + 5], 0x11);

    // One record with the level's size codes; then the records and codes read back.
    int8_t codes[4] = {1, -4, 0, 1};  // a small monster added in slot 4
    std::vector<uint8_t> record(MONSTER_RECORD_SIZE, 0x42);
    ASSERT_TRUE(write_monster_record(h, LevelFile::kLevel, 3, record.data(), codes, error)) << error;
    std::vector<uint8_t> now = f.bytes();
    EXPECT_EQ(changed_outside(after, now, at + monster_record_offset(3), at + MONSTER_PICTURES), 0u);
    uint8_t records[4 * MONSTER_RECORD_SIZE];
    int8_t read_codes[4];
    ASSERT_TRUE(read_monster_records(h, LevelFile::kLevel, records, read_codes, error)) << error;
    EXPECT_EQ(0, std::memcmp(read_codes, codes, 4));
    EXPECT_EQ(0, std::memcmp(records + 3 * MONSTER_RECORD_SIZE, record.data(), MONSTER_RECORD_SIZE));

    // Slot 4's pictures at their place behind slots 1 and 3.
    const std::vector<uint8_t> set = monster_set(MONSTER_SMALL, 13);
    after = now;
    ASSERT_TRUE(write_monster_set(h, LevelFile::kLevel, 3, codes, set.data(), error)) << error;
    now = f.bytes();
    const size_t place = at + 21188 + 20658 + 41262;
    EXPECT_EQ(changed_outside(after, now, place, place + set.size()), 0u);
    std::vector<uint8_t> back(set.size());
    ASSERT_TRUE(read_monster_set(h, LevelFile::kLevel, 3, codes, back.data(), error)) << error;
    EXPECT_EQ(back, set);
    ASSERT_TRUE(read_level_block(h, LevelFile::kLevel, block.data(), error)) << error;

    // Refused, with a message and nothing written: bad codes, a slot without a monster, a
    // broken set, a level that does not exist.
    const int8_t five_units[4] = {0, 1, 0, -4}, unknown[4] = {1, 7, 0, 1};
    std::vector<uint8_t> broken = set;
    broken[0] ^= 1;  // the near sprite's length
    struct Refusal {
        const char* what;
        std::function<bool(std::string&)> call;
    };
    const Refusal refusals[] = {
        {"five units", [&](std::string& e) { return write_monster_record(h, LevelFile::kLevel, 0, record.data(), five_units, e); }},
        {"unknown code", [&](std::string& e) { return write_monster_record(h, LevelFile::kLevel, 0, record.data(), unknown, e); }},
        {"no slot 5", [&](std::string& e) { return write_monster_record(h, LevelFile::kLevel, 4, record.data(), codes, e); }},
        {"set of an empty slot", [&](std::string& e) { return write_monster_set(h, LevelFile::kLevel, 1, codes, set.data(), e); }},
        {"broken set", [&](std::string& e) { return write_monster_set(h, LevelFile::kLevel, 3, codes, broken.data(), e); }},
        {"set under bad codes", [&](std::string& e) { return write_monster_set(h, LevelFile::kLevel, 0, five_units, set.data(), e); }},
        {"level 15", [&](std::string& e) { return write_monster_record(h, 14, 0, record.data(), codes, e); }},
    };
    after = f.bytes();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        error.clear();
        EXPECT_FALSE(r.call(error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(f.bytes(), after);

    // A damaged block is not read as one; a block that does not check is not written.
    error.clear();
    EXPECT_FALSE(read_level_block(h, 8, block.data(), error)) << "level 9's block is all 5Ah";
    EXPECT_NE(error.find("size code"), std::string::npos) << error;
    std::vector<uint8_t> damaged = block;
    damaged[MONSTER_SIZE_CODES + 1] = 0;  // a large monster without its pictures: five units
    error.clear();
    EXPECT_FALSE(write_level_block(h, LevelFile::kLevel, damaged.data(), error));
    EXPECT_EQ(f.bytes(), after);
    EXPECT_EQ(pc::dos_close(h), 0);
}

TEST(LevelGraphicsFile, AShortFileIsNeitherReadPastNorExtended) {
    LevelFile f;
    // The file ends inside the block of level 14 (S02 block 6).
    std::filesystem::resize_file(f.dir / "S02.DAT", level_block_offset(13) + 1000);
    const std::vector<uint8_t> before = f.bytes();
    const int h = pc::dos_open(f.dos.c_str(), 2);
    ASSERT_GE(h, 0);
    std::string error;
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE, 0);
    EXPECT_FALSE(read_level_block(h, 13, block.data(), error));
    EXPECT_NE(error.find("level 14"), std::string::npos) << error;
    const std::vector<uint8_t> good = valid_block({-4, -4, -4, -4});
    EXPECT_FALSE(write_level_block(h, 13, good.data(), error));
    const int8_t codes[4] = {-4, -4, -4, -4};
    EXPECT_FALSE(write_monster_record(h, 13, 3, good.data(), codes, error));
    // The level before it is whole and can be written.
    EXPECT_TRUE(write_level_block(h, 12, good.data(), error)) << error;
    EXPECT_EQ(pc::dos_close(h), 0);
    EXPECT_EQ(f.bytes().size(), before.size());
}

// The monster editor's rebuild: the codes and the picture area rewritten in one write, the sets
// of the slots in use packed in slot order, the rest of the area and of the file as it was.
TEST(LevelGraphicsFile, AnAreaRewrittenWithItsCodes) {
    LevelFile f;
    const size_t at = level_block_offset(LevelFile::kLevel);
    const int h = pc::dos_open(f.dos.c_str(), 2);
    ASSERT_GE(h, 0);
    std::string error;
    const std::vector<uint8_t> large = monster_set(MONSTER_LARGE, 3), small = monster_set(MONSTER_SMALL, 14);
    const std::vector<uint8_t> empty(SMALL_MONSTER_SET, 0);
    // Level 9 held codes 1, -4, 0, -4: now the large set first, a new empty small one behind it.
    const int8_t codes[4] = {-4, 0, -4, 1};
    const uint8_t* sets[4] = {small.data(), large.data(), nullptr, empty.data()};
    const std::vector<uint8_t> before = f.bytes();
    ASSERT_TRUE(write_monster_area(h, LevelFile::kLevel, codes, sets, error)) << error;
    const std::vector<uint8_t> now = f.bytes();
    const size_t area = at + MONSTER_SIZE_CODES, area_end = at + DOOR_CHAINS;
    EXPECT_EQ(changed_outside(before, now, area, area_end), 0u);
    EXPECT_EQ(0, std::memcmp(&now[area], codes, 4));
    EXPECT_EQ(0, std::memcmp(&now[at + 21188], large.data(), large.size()));
    EXPECT_EQ(0, std::memcmp(&now[at + 21188 + 41262], empty.data(), empty.size()));
    // Behind the two sets the area keeps what the file held.
    const size_t tail = at + 21188 + 41262 + 20658;
    EXPECT_TRUE(std::equal(now.begin() + long(tail), now.begin() + long(area_end), before.begin() + long(tail)));
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE);
    EXPECT_TRUE(read_level_block(h, LevelFile::kLevel, block.data(), error)) << error;

    // Refused with nothing written: five units, a slot in use without its set, a broken set.
    const int8_t five[4] = {0, 0, 1, -4};
    std::vector<uint8_t> broken = small;
    broken[4] = 40;
    const uint8_t* without[4] = {nullptr, large.data(), nullptr, nullptr};
    const uint8_t* with_broken[4] = {nullptr, large.data(), nullptr, broken.data()};
    const uint8_t* all[4] = {large.data(), large.data(), small.data(), nullptr};
    EXPECT_FALSE(write_monster_area(h, LevelFile::kLevel, five, all, error));
    EXPECT_FALSE(write_monster_area(h, LevelFile::kLevel, codes, without, error));
    EXPECT_FALSE(write_monster_area(h, LevelFile::kLevel, codes, with_broken, error));
    EXPECT_EQ(f.bytes(), now);
    EXPECT_EQ(pc::dos_close(h), 0);
}
