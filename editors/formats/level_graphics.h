// S01.DAT and S02.DAT: seven LevelBlocks each (levels 1-7 and 8-14), every block the pictures
// and monster definitions of one level: switch pictures, four monster records with their size
// codes and pictures, and the pictures of the level's two doors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

constexpr int LEVELS = 14;
constexpr int LEVELS_PER_FILE = 7;
constexpr size_t LEVEL_BLOCK_SIZE = 158836;
constexpr size_t LEVEL_GRAPHICS_FILE_SIZE = LEVELS_PER_FILE * LEVEL_BLOCK_SIZE;  // 1111852

// Offsets inside a block.
constexpr size_t SWITCH_BANK = 0, SWITCH_BANK_SIZE = 16384;
constexpr size_t SWITCH_PICTURE_SIZE = 1024;  // 64 x 32, planes 0-3 of 32 rows x 8 bytes
constexpr size_t SWITCH_STATE_STRIDE = 8192;
constexpr size_t MONSTER_RECORDS = 16384, MONSTER_RECORD_SIZE = 1200;
constexpr size_t MONSTER_SIZE_CODES = 21184;
constexpr size_t MONSTER_PICTURES = 21188, MONSTER_PICTURES_SIZE = 82632;
constexpr size_t DOOR_CHAINS = 103820, DOOR_CHAIN_SIZE = 13754;
static_assert(SWITCH_BANK + SWITCH_BANK_SIZE == MONSTER_RECORDS);
static_assert(MONSTER_RECORDS + 4 * MONSTER_RECORD_SIZE == MONSTER_SIZE_CODES);
static_assert(MONSTER_SIZE_CODES + 4 == MONSTER_PICTURES);
static_assert(MONSTER_PICTURES + MONSTER_PICTURES_SIZE == DOOR_CHAINS);
static_assert(DOOR_CHAINS + 4 * DOOR_CHAIN_SIZE == LEVEL_BLOCK_SIZE);

// MonsterSizeCode values.
enum : int8_t {
    MONSTER_LARGE = 0,
    MONSTER_SMALL = 1,
    MONSTER_SMALL_DELETED = -2,
    MONSTER_LARGE_DELETED = -3,
    MONSTER_EMPTY = -4,
};
constexpr size_t LARGE_MONSTER_PATTERN = 13754, SMALL_MONSTER_PATTERN = 6886;

// Level 0-13: "S01.DAT" or "S02.DAT", and the block's offset in it.
const char* level_graphics_file(int level);
constexpr size_t level_block_offset(int level) {
    return size_t(level % LEVELS_PER_FILE) * LEVEL_BLOCK_SIZE;
}
// Switch k (0-7) in state s (0 off, 1 on) inside the block.
constexpr size_t switch_picture_offset(int k, int state) {
    return SWITCH_BANK + size_t(state) * SWITCH_STATE_STRIDE + size_t(k) * SWITCH_PICTURE_SIZE;
}
// Door d (0, 1) in state t (0 closed, 1 open) inside the block.
constexpr size_t door_chain_offset(int door, int state) {
    return DOOR_CHAINS + size_t(2 * door + state) * DOOR_CHAIN_SIZE;
}

// Picture bytes a slot of this code occupies; -1 for a value that is no size code.
long monster_picture_bytes(int8_t code);
// Offset inside the block of slot s's pictures: 21188 plus the occupied bytes of the slots
// before it.
size_t monster_pictures_offset(const int8_t codes[4], int slot);

// Checks one block: every size code known, at most four units of pictures in use (a large
// monster counts two), the occupied pictures inside their area, and the four door chains
// readable. False with a message naming what is wrong.
bool check_level_block(const uint8_t* block, std::string& error);

}  // namespace formats
