// MonsterRecord: the 1200-byte definition of one monster kind, four in each level block of
// S01.DAT and S02.DAT (level_graphics.h). Little-endian; 16-bit fields at odd offsets are read
// byte by byte (le.h). Bytes no program uses keep the values they had.
#pragma once
#include <cstddef>

#include "editors/formats/level_graphics.h"

namespace formats {

// Offsets of the fields.
constexpr size_t MR_MAX_HP = 1;          // s16, also the hit points a placed monster starts with
constexpr size_t MR_ANIMATION = 3;       // s16, frames between the two idle pictures, 0 fastest
constexpr size_t MR_ATTACK = 5;          // s16
constexpr size_t MR_WATER = 7;           // s16 resistance to water
constexpr size_t MR_AGILITY = 11;        // s16
constexpr size_t MR_POISON = 13;         // s16 resistance to poison
constexpr size_t MR_TEMPERATURE = 15;    // s16 body temperature
constexpr size_t MR_DEFENCE = 17;        // s16
constexpr size_t MR_CARRIED = 21;        // u16 [4] item slots, 0 none
constexpr size_t MR_MAGIC = 32;          // u8 resistance to magic
constexpr size_t MR_HEAT = 33;           // u8 resistance to fire
constexpr size_t MR_AIR = 34;            // u8 resistance to air
constexpr size_t MR_NAME = 37, MR_NAME_SIZE = 23;  // NUL-terminated, empty: unused or deleted
constexpr size_t MR_PROFILE1 = 85, MR_PROFILE2 = 165, MR_PROFILE_SIZE = 80;
constexpr size_t MR_ATTACK_METHOD = 1109;  // u8 0 cut, 1 throw
constexpr size_t MR_ATTACK_ITEMS = 1110;   // u16 [4]
// Behaviour in environment k (0 air, 1 water, 2 fire, 3 poison), 8 bytes each.
constexpr size_t MR_ENVIRONMENT = 1126, MR_ENVIRONMENT_SIZE = 8;
constexpr size_t MR_THEFT = 1158;          // s16 resistance to theft
constexpr size_t MR_REVIVAL = 1160;        // s16 frames from death to revival, 0 never
constexpr size_t MR_ATTACK_RATE = 1162;    // u8 3 most often, 255 never

// Inside an environment block.
constexpr size_t ENV_FLAGS = 0;      // bit 0 no ladders, bit 1 no width-1 passages, bit 7 presses floor devices
constexpr size_t ENV_FLEE_HP = 1;    // s16
constexpr size_t ENV_SIGHT = 3;      // u8 0..40, 0 never sees the party
constexpr size_t ENV_SPEED = 4;      // u8 1 fastest, 255 never moves
constexpr size_t ENV_MOVEMENT = 5;   // u8 0 ground, 1 air, 2 none
constexpr unsigned ENV_PRESSES_FLOOR = 0x80;

constexpr size_t environment_offset(int k) { return MR_ENVIRONMENT + size_t(k) * MR_ENVIRONMENT_SIZE; }
static_assert(environment_offset(4) == MR_THEFT);

}  // namespace formats
