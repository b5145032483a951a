#include "editors/formats/magic_record.h"

#include <cstring>

#include "editors/formats/le.h"

namespace formats {

namespace {

// One walk over the record serves both directions, so reader and writer cannot drift apart.
template <bool Write, typename Rec, typename Bytes>
void walk(Rec& r, Bytes p) {
    auto bytes = [&](size_t off, auto& field) {
        if constexpr (Write) std::memcpy(p + off, &field, sizeof field);
        else std::memcpy(&field, p + off, sizeof field);
    };
    auto u8 = [&](size_t off, auto& v) {
        if constexpr (Write) p[off] = uint8_t(v);
        else v = p[off];
    };
    auto s16 = [&](size_t off, auto& v) {
        if constexpr (Write) put_s16(p + off, v);
        else v = get_s16(p + off);
    };
    using M = MagicRecord;
    bytes(M::NAME, r.name);
    bytes(M::LINE1, r.line1);
    bytes(M::LINE2, r.line2);
    s16(M::MP, r.mp);
    s16(M::DIFFICULTY, r.difficulty);
    u8(M::KIND, r.kind);
    s16(M::AMOUNT, r.amount);
    s16(M::DURATION, r.duration);
    if constexpr (Write) p[M::BULLETS] = uint8_t(r.bullets);
    else r.bullets = int8_t(p[M::BULLETS]);
    u8(M::SOUND, r.sound);
    u8(M::SYMBOL_COLOUR, r.symbol_colour);
    bytes(M::SYMBOL, r.symbol);
    u8(M::BULLET_ITEM, r.bullet_item);
    u8(M::POTION_ITEM, r.potion_item);
    u8(M::FRAGMENT1, r.fragment1);
    u8(M::FRAGMENT2, r.fragment2);
    u8(M::FLAGS, r.flags);
    bytes(M::RESERVED, r.reserved);
}

}  // namespace

void read_magic_record(const uint8_t* p, MagicRecord& r) { walk<false>(r, p); }
void write_magic_record(const MagicRecord& r, uint8_t* p) { walk<true>(r, p); }

void magic_symbol_from_rows(const char* const rows[12], uint8_t out[MagicRecord::SYMBOL_SIZE]) {
    std::memset(out, 0, MagicRecord::SYMBOL_SIZE);
    for (int y = 0; y < MagicRecord::SYMBOL_H; ++y)
        for (int x = 0; x < MagicRecord::SYMBOL_W && rows[y][x]; ++x)
            if (rows[y][x] == '#') out[y * 3 + x / 8] |= uint8_t(0x80 >> (x % 8));
}

}  // namespace formats
