// The spell catalogue held for the run: the two buffers, the record copy with its padded lines,
// the hand icon built from a symbol and the catalogue read from a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/world/spells.h"
#include "dungeon/world/system.h"
#include "editors/formats/magic_record.h"

using formats::MagicRecord;

namespace {

// The fixture owns both buffers and lends them to the global bank0 for the length of one test.
// TearDown clears the pointers because the vectors die with the fixture.
struct Spells : ::testing::Test {
    std::vector<uint8_t> first = std::vector<uint8_t>(SPELL_BUFFER1_SIZE, 0);
    std::vector<uint8_t> second = std::vector<uint8_t>(SPELL_BUFFER2_SIZE, 0);
    void SetUp() override {
        bank0.magic1 = first.data();
        bank0.magic2 = second.data();
    }
    void TearDown() override { bank0.magic1 = bank0.magic2 = nullptr; }
    // Spell n as the catalogue holds it.
    uint8_t* slot(int n) {
        // Spells 0 to 40 lie in the first buffer and the rest in the second, counted from its
        // start: spell 41 is at offset 0 there, spell 43 at two records.
        return n < 41 ? first.data() + n * MagicRecord::SIZE : second.data() + (n - 41) * MagicRecord::SIZE;
    }
    void define(int n, const char* name, const char* line1, const char* line2, int colour,
                uint8_t symbol_byte) {
        MagicRecord m;
        // strncpy fills a short string up to the count with NULs, but a text of the full length
        // gets no terminator from it.
        std::strncpy(m.name, name, 12);
        std::strncpy(m.line1, line1, 40);
        std::strncpy(m.line2, line2, 40);
        m.symbol_colour = uint8_t(colour);
        std::memset(m.symbol, symbol_byte, sizeof m.symbol);
        write_magic_record(m, slot(n));
    }
};

}  // namespace

TEST_F(Spells, RecordsComeFromTheirBuffers) {
    define(40, "forty", "", "", 1, 0);
    define(41, "forty-one", "", "", 1, 0);
    uint8_t rec[MagicRecord::SIZE];
    ASSERT_TRUE(get_magic_record(40, rec));
    EXPECT_STREQ(reinterpret_cast<char*>(rec), "forty") << "the last of the first buffer";
    ASSERT_TRUE(get_magic_record(41, rec));
    EXPECT_STREQ(reinterpret_cast<char*>(rec), "forty-one") << "the start of the second";
    EXPECT_EQ(magic_record_bytes(41), second.data());
    for (int bad : {-1, 80, 255}) EXPECT_FALSE(get_magic_record(bad, rec)) << bad;
    // Spell 0 lies in the first buffer, which is still set, yet the lookup must fail as soon as
    // either half is absent.
    bank0.magic2 = nullptr;
    EXPECT_FALSE(get_magic_record(0, rec)) << "no catalogue yet";
}

TEST_F(Spells, DescriptionLinesArePaddedToForty) {
    const std::string full(40, 'x');
    struct Case {
        const char* line;
        std::string shown;
    };
    const Case cases[] = {{"", std::string(40, ' ')}, {full.c_str(), full}, {"ab", "ab" + std::string(38, ' ')}};
    for (const Case& c : cases) {
        define(7, "seven", c.line, c.line, 1, 0);
        uint8_t rec[MagicRecord::SIZE];
        // The filler makes any byte the copy leaves unwritten show up, a missing terminator
        // included.
        std::memset(rec, 0x55, sizeof rec);
        ASSERT_TRUE(get_magic_record(7, rec));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + MagicRecord::LINE1)), c.shown);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + MagicRecord::LINE2)), c.shown);
        EXPECT_STREQ(reinterpret_cast<char*>(rec), "seven") << "the name stays";
        // Only the two lines may differ from the stored record; from MP to its end the copy must
        // match byte for byte.
        EXPECT_EQ(std::memcmp(rec + MagicRecord::MP, slot(7) + MagicRecord::MP, MagicRecord::SIZE - MagicRecord::MP), 0);
    }
    // A stored line that fills its field without a NUL still ends at its 41st byte.
    define(8, "eight", "", "", 1, 0);
    std::memset(slot(8) + MagicRecord::LINE1, 'y', MagicRecord::LINE_SIZE);
    uint8_t rec[MagicRecord::SIZE];
    ASSERT_TRUE(get_magic_record(8, rec));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + MagicRecord::LINE1)), std::string(40, 'y'));
}

TEST_F(Spells, TheIconPaintsTheSymbolInItsColourOnGrey) {
    // Symbol bytes 0xF0: the left four pixels of every byte set.
    struct Case {
        int colour;
        int on, off;  // the colours of set and clear symbol pixels
    };
    // With colour 7 the symbol merges into the grey, so set and clear pixels read the same.
    const Case cases[] = {{7, 7, 7}, {0, 0, 7}, {12, 12, 7}, {15, 15, 7}, {9, 9, 7}};
    for (const Case& c : cases) {
        define(3, "three", "", "", c.colour, 0xF0);
        uint8_t icon[144];
        spell_icon(3, icon);
        for (int i = 0; i < 36; ++i)
            for (int bit = 0; bit < 8; ++bit) {
                int colour = 0;
                // The icon is four planes of 36 bytes, plane p giving bit p of the colour, with
                // bit 7 the leftmost pixel. For colour 12 on grey 7, planes 0 and 1 hold 0x0F,
                // plane 2 0xFF and plane 3 0xF0.
                for (int p = 0; p < 4; ++p) colour |= (icon[p * 36 + i] >> (7 - bit) & 1) << p;
                ASSERT_EQ(colour, bit < 4 ? c.on : c.off) << "colour " << c.colour << " byte " << i;
            }
    }
    uint8_t icon[144];
    spell_icon(99, icon);
    // The first 108 bytes are planes 0 to 2, all set, and plane 3 is clear, which makes every
    // pixel colour 7.
    for (int i = 0; i < 144; ++i) ASSERT_EQ(icon[i], i < 108 ? 0xFF : 0) << "no spell: a grey block";
}
