// ItemRecord: the 112-byte item definition. 200 records live in COMMON.DAT by slot (slot 0
// unused), listed through the item SlotMap; written by the item editor, read by the magic and
// monster editors, the party selection and the dungeon program. An empty name is a free slot.
#pragma once
#include <cstddef>
#include <cstdint>

namespace formats {

// Kinds (byte 66): the positions of the item editor's kind menu.
enum ItemKind : uint8_t {
    KIND_ORDINARY, KIND_SCROLL, KIND_VESSEL, KIND_LIQUID, KIND_LIGHT, KIND_MAP, KIND_COMPASS,
    KIND_PERISCOPE, KIND_PENCIL, KIND_RED_PENCIL, KIND_BLUE_PENCIL, KIND_ORNAMENT,
    KIND_LUMINOUS_STONE, ITEM_KIND_COUNT
};

// The transformation rules A..L (bytes 91-102): which value leaving its range, or which event,
// turns the item into its target.
enum ItemRule {
    RULE_MAX_SHARPNESS, RULE_MIN_SHARPNESS, RULE_MAX_HARDNESS, RULE_MIN_HARDNESS,
    RULE_MAX_WEIGHT, RULE_MIN_WEIGHT, RULE_MAX_TEMPERATURE, RULE_MIN_TEMPERATURE,
    RULE_MAX_ENTROPY, RULE_MIN_ENTROPY, RULE_THROWN, RULE_COLLISION, ITEM_RULE_COUNT
};
// A rule's target: no change, the item vanishes, or the slot of the item it becomes.
constexpr uint8_t RULE_NONE = 0, RULE_VANISH = 255;

// Equipment places (the word at 62); bits 0-9 belong to no place and are kept.
enum : uint16_t {
    WEAR_HEAD = 0x8000, WEAR_NECK = 0x4000, WEAR_BODY = 0x2000, WEAR_ARM = 0x1000,
    WEAR_WAIST = 0x0800, WEAR_FOOT = 0x0400,
};

// The 15 bonuses (bytes 43-57) follow the order of a character's stat blocks (charctor.h):
// maximum HP and MP, defence, heat resistance, attack, throwing, carrying, agility, lung
// capacity, appraisal, magic knowledge, concentration, thieving, poison resistance, teeth.
constexpr int ITEM_BONUSES = 15;

struct ItemRecord {
    static constexpr size_t SIZE = 112;
    // Byte offsets.
    static constexpr size_t NAME = 0, RESERVED1 = 32, NUTRITION = 33, HOLD_EASE = 35,
                            THROW_EASE = 36, SHARPNESS_CHANGE = 37, HARDNESS_CHANGE = 38,
                            NUTRITION_CHANGE = 39, MAGIC_RESISTANCE = 40, SHOCK_RESISTANCE = 41,
                            IDENT_RESISTANCE = 42, BONUS = 43, RESERVED2 = 58, IMPORTANT = 60,
                            DURATION = 61, EQUIP = 62, CAPACITY = 64, SOUND = 65, KIND = 66,
                            MAX_NUTRITION = 67, SHARPNESS = 69, MAX_SHARPNESS = 71,
                            MIN_SHARPNESS = 73, HARDNESS = 75, MAX_HARDNESS = 77,
                            MIN_HARDNESS = 79, WEIGHT = 81, MAX_WEIGHT = 83, MIN_WEIGHT = 85,
                            TEMPERATURE = 87, MAX_TEMPERATURE = 89, RULES = 91, ITEM_SIZE = 103,
                            MIN_TEMPERATURE = 104, MAX_ENTROPY = 106, WEIGHT_CHANGE = 107,
                            TEMPERATURE_CHANGE = 108, MIN_NUTRITION = 109, ENTROPY = 111;
    static constexpr size_t NAME_SIZE = 32;  // at most 31 bytes and the terminator

    char name[NAME_SIZE] = {};
    uint8_t reserved1 = 0;  // no editor operation sets it; whole-record copies carry it
    int16_t nutrition = 0, max_nutrition = 0, min_nutrition = 0;
    uint8_t hold_ease = 0, throw_ease = 0;
    int8_t sharpness_change = 0, hardness_change = 0, nutrition_change = 0;
    int8_t weight_change = 0, temperature_change = 0;
    uint8_t magic_resistance = 0, shock_resistance = 0, ident_resistance = 0;
    int8_t bonus[ITEM_BONUSES] = {};
    uint8_t reserved2[2] = {};
    uint8_t important = 0;  // 1: cannot be eaten (keys)
    uint8_t duration = 0;   // of the effect when eaten; 255 forever, 0 for equipment
    uint16_t equip = 0;     // WEAR_ bits
    uint8_t capacity = 0;   // items a container holds, 0..24
    uint8_t sound = 0;      // collision sound: 0 none, 1..26 the effect of letter A..Z
    uint8_t kind = KIND_ORDINARY;
    int16_t sharpness = 0, max_sharpness = 0, min_sharpness = 0;
    int16_t hardness = 0, max_hardness = 0, min_hardness = 0;
    uint16_t weight = 0, max_weight = 0, min_weight = 0;  // units of 100 g
    int16_t temperature = 0, max_temperature = 0, min_temperature = 0;  // degrees Celsius
    uint8_t rules[ITEM_RULE_COUNT] = {};  // RULE_NONE, RULE_VANISH or a slot
    int8_t size = 0;                      // 0..16: which containers can hold it
    uint8_t entropy = 0, max_entropy = 0;  // age, smaller is newer; the minimum is always 0
};

static_assert(ItemRecord::BONUS + ITEM_BONUSES == ItemRecord::RESERVED2);
static_assert(ItemRecord::RULES + ITEM_RULE_COUNT == ItemRecord::ITEM_SIZE);
static_assert(ItemRecord::ENTROPY + 1 == ItemRecord::SIZE);

void read_item_record(const uint8_t* p, ItemRecord& r);
void write_item_record(const ItemRecord& r, uint8_t* p);

}  // namespace formats
