// MagicRecord: the 160-byte spell definition. 80 records live in COMMON.DAT by slot, listed
// through the magic SlotMap; written by the magic editor, read by the dungeon program (which
// keeps the records as bytes and reads the few fields it uses in place).
#pragma once
#include <cstddef>
#include <cstdint>

namespace formats {

struct MagicRecord {
    static constexpr size_t SIZE = 160;
    // Byte offsets.
    static constexpr size_t NAME = 0, LINE1 = 13, LINE2 = 54, MP = 95, DIFFICULTY = 97, KIND = 99,
                            AMOUNT = 100, DURATION = 102, BULLETS = 104, SOUND = 105,
                            SYMBOL_COLOUR = 106, SYMBOL = 107, BULLET_ITEM = 143,
                            POTION_ITEM = 144, FRAGMENT1 = 145, FRAGMENT2 = 146, FLAGS = 147,
                            RESERVED = 148;
    static constexpr size_t NAME_SIZE = 13, LINE_SIZE = 41, SYMBOL_SIZE = 36;
    // The symbol: 24 x 12 pixels, one bit each, 3 bytes a row, the leftmost pixel in bit 7.
    static constexpr int SYMBOL_W = 24, SYMBOL_H = 12;

    char name[NAME_SIZE] = {};    // an empty name is an empty slot
    char line1[LINE_SIZE] = {}, line2[LINE_SIZE] = {};
    int16_t mp = 0, difficulty = 0;
    uint8_t kind = 0;
    int16_t amount = 0, duration = 1;
    int8_t bullets = 0;
    uint8_t sound = 0;            // 0 none, 1..26 effect letter A..Z
    uint8_t symbol_colour = 0;    // 0..15
    uint8_t symbol[SYMBOL_SIZE] = {};
    uint8_t bullet_item = 0, potion_item = 0, fragment1 = 0, fragment2 = 0;  // item slots
    uint8_t flags = 0;            // bit 0: cannot be put into an empty vessel
    uint8_t reserved[12] = {};
};

static_assert(MagicRecord::LINE1 == MagicRecord::NAME + MagicRecord::NAME_SIZE);
static_assert(MagicRecord::LINE2 == MagicRecord::LINE1 + MagicRecord::LINE_SIZE);
static_assert(MagicRecord::MP == MagicRecord::LINE2 + MagicRecord::LINE_SIZE);
static_assert(MagicRecord::BULLET_ITEM == MagicRecord::SYMBOL + MagicRecord::SYMBOL_SIZE);
static_assert(MagicRecord::RESERVED + sizeof(MagicRecord{}.reserved) == MagicRecord::SIZE);

void read_magic_record(const uint8_t* p, MagicRecord& r);
void write_magic_record(const MagicRecord& r, uint8_t* p);

// A symbol from rows of 24 characters, '#' a set pixel (12 rows).
void magic_symbol_from_rows(const char* const rows[12], uint8_t out[MagicRecord::SYMBOL_SIZE]);

}  // namespace formats
