/*
 * Moves a spell record between its 160 bytes and the struct through one field list that serves
 * both directions, and packs a drawn symbol into bits.
 */
#include "editors/formats/magic_record.h"

#include <cstring>

#include "editors/formats/record_walk.h"

namespace formats {

namespace {

// Rec deduces to const MagicRecord when writing, so a single body fits both callers.
template <bool Write, typename Rec>
void walk(Rec& r, Walk<Write> w) {
    using M = MagicRecord;
    w.bytes(M::NAME, r.name);
    w.bytes(M::LINE1, r.line1);
    w.bytes(M::LINE2, r.line2);
    w.s16(M::MP, r.mp);
    w.s16(M::DIFFICULTY, r.difficulty);
    w.u8(M::KIND, r.kind);
    w.s16(M::AMOUNT, r.amount);
    w.s16(M::DURATION, r.duration);
    w.s8(M::BULLETS, r.bullets);
    w.u8(M::SOUND, r.sound);
    w.u8(M::SYMBOL_COLOUR, r.symbol_colour);
    w.bytes(M::SYMBOL, r.symbol);
    w.u8(M::BULLET_ITEM, r.bullet_item);
    w.u8(M::POTION_ITEM, r.potion_item);
    w.u8(M::FRAGMENT1, r.fragment1);
    w.u8(M::FRAGMENT2, r.fragment2);
    w.u8(M::FLAGS, r.flags);
    w.bytes(M::RESERVED, r.reserved);
}

}  // namespace

void read_magic_record(const uint8_t* p, MagicRecord& r) { walk(r, Walk<false>{p}); }
void write_magic_record(const MagicRecord& r, uint8_t* p) { walk(r, Walk<true>{p}); }

void magic_symbol_from_rows(const char* const rows[12], uint8_t out[MagicRecord::SYMBOL_SIZE]) {
    // Pixels are only ORed in below, so the bits must start clear.
    std::memset(out, 0, MagicRecord::SYMBOL_SIZE);
    // A row that ends early leaves its remaining pixels clear. Row 2, column 10 sets byte 2 * 3 +
    // 1 = 7 with mask 0x80 >> 2 = 0x20.
    for (int y = 0; y < MagicRecord::SYMBOL_H; ++y)
        for (int x = 0; x < MagicRecord::SYMBOL_W && rows[y][x]; ++x)
            if (rows[y][x] == '#') out[y * 3 + x / 8] |= uint8_t(0x80 >> (x % 8));
}

}  // namespace formats
