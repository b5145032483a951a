/*
 * Copies an item record between its 112 file bytes and an ItemRecord. One list of fields serves
 * both directions, so reading and writing cannot disagree about an offset or a width. The struct
 * orders its members differently from the file, so a plain memory copy would not do.
 */
#include "editors/formats/item_record.h"

#include "editors/formats/record_walk.h"

namespace formats {

namespace {

// Rec is deduced as ItemRecord for reading and as const ItemRecord for writing. A new field needs
// one line here, with the call that matches its width and sign.
template <bool Write, typename Rec>
void walk(Rec& r, Walk<Write> w) {
    using I = ItemRecord;
    w.bytes(I::NAME, r.name);
    w.u8(I::RESERVED1, r.reserved1);
    w.s16(I::NUTRITION, r.nutrition);
    w.u8(I::HOLD_EASE, r.hold_ease);
    w.u8(I::THROW_EASE, r.throw_ease);
    w.s8(I::SHARPNESS_CHANGE, r.sharpness_change);
    w.s8(I::HARDNESS_CHANGE, r.hardness_change);
    w.s8(I::NUTRITION_CHANGE, r.nutrition_change);
    w.u8(I::MAGIC_RESISTANCE, r.magic_resistance);
    w.u8(I::SHOCK_RESISTANCE, r.shock_resistance);
    w.u8(I::IDENT_RESISTANCE, r.ident_resistance);
    // One signed byte each: bonus 14 lands at 43 + 14 = 57, just before RESERVED2.
    for (int i = 0; i < ITEM_BONUSES; i++) w.s8(I::BONUS + i, r.bonus[i]);
    w.bytes(I::RESERVED2, r.reserved2);
    w.u8(I::IMPORTANT, r.important);
    w.u8(I::DURATION, r.duration);
    w.u16(I::EQUIP, r.equip);
    w.u8(I::CAPACITY, r.capacity);
    w.u8(I::SOUND, r.sound);
    w.u8(I::KIND, r.kind);
    w.s16(I::MAX_NUTRITION, r.max_nutrition);
    w.s16(I::SHARPNESS, r.sharpness);
    w.s16(I::MAX_SHARPNESS, r.max_sharpness);
    w.s16(I::MIN_SHARPNESS, r.min_sharpness);
    w.s16(I::HARDNESS, r.hardness);
    w.s16(I::MAX_HARDNESS, r.max_hardness);
    w.s16(I::MIN_HARDNESS, r.min_hardness);
    w.u16(I::WEIGHT, r.weight);
    w.u16(I::MAX_WEIGHT, r.max_weight);
    w.u16(I::MIN_WEIGHT, r.min_weight);
    w.s16(I::TEMPERATURE, r.temperature);
    w.s16(I::MAX_TEMPERATURE, r.max_temperature);
    w.bytes(I::RULES, r.rules);
    // ITEM_SIZE, 103, is this field's offset; SIZE is the length of the record.
    w.s8(I::ITEM_SIZE, r.size);
    w.s16(I::MIN_TEMPERATURE, r.min_temperature);
    w.u8(I::MAX_ENTROPY, r.max_entropy);
    w.s8(I::WEIGHT_CHANGE, r.weight_change);
    w.s8(I::TEMPERATURE_CHANGE, r.temperature_change);
    w.s16(I::MIN_NUTRITION, r.min_nutrition);
    w.u8(I::ENTROPY, r.entropy);
}

}  // namespace

void read_item_record(const uint8_t* p, ItemRecord& r) { walk(r, Walk<false>{p}); }
void write_item_record(const ItemRecord& r, uint8_t* p) { walk(r, Walk<true>{p}); }

}  // namespace formats
