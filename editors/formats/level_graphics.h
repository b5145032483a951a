// S01.DAT and S02.DAT: seven LevelBlocks each (levels 1-7 and 8-14), every block the pictures
// and monster definitions of one level: switch pictures, four monster records with their size
// codes and pictures, and the pictures of the level's two doors.
//
// On disk every access is one seek and one read or write inside one level's block: a reader or
// writer never touches the bytes of another level, and nothing creates, truncates or extends a
// file. Size codes are checked on the way in and on the way out: every code a known value, at
// most four picture units in use (a large monster counts two, a small one one), the occupied
// pictures inside their area.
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
constexpr int MONSTER_SLOTS = 4;
constexpr int MONSTER_UNITS = 4;  // picture units a level holds
// A slot's pictures: three patterns (animation frames) of one size, each three CutSprites.
constexpr size_t LARGE_MONSTER_PATTERN = 13754, SMALL_MONSTER_PATTERN = 6886;
constexpr size_t LARGE_MONSTER_SET = 3 * LARGE_MONSTER_PATTERN;  // 41262
constexpr size_t SMALL_MONSTER_SET = 3 * SMALL_MONSTER_PATTERN;  // 20658
static_assert(2 * LARGE_MONSTER_SET <= MONSTER_PICTURES_SIZE);
static_assert(4 * SMALL_MONSTER_SET == MONSTER_PICTURES_SIZE);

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
// The monster editor numbers the 56 monsters level by level: monster m is slot m mod 4 of level
// m / 4, its record inside its block here.
constexpr int monster_level(int m) { return m / MONSTER_SLOTS; }
constexpr int monster_slot(int m) { return m % MONSTER_SLOTS; }
constexpr size_t monster_record_offset(int slot) {
    return MONSTER_RECORDS + size_t(slot) * MONSTER_RECORD_SIZE;
}

// Picture bytes a slot of this code occupies; -1 for a value that is no size code.
long monster_picture_bytes(int8_t code);
// The bytes of one pattern of a slot in use (code 0 or 1), 0 for any other code.
size_t monster_pattern_bytes(int8_t code);
// Offset inside the block of slot s's pictures: 21188 plus the occupied bytes of the slots
// before it.
size_t monster_pictures_offset(const int8_t codes[4], int slot);
// Picture units of the slots in use: 2 for each large, 1 for each small.
int monster_units(const int8_t codes[4]);

// Four size codes as a level may hold them (above). False with a message naming what is wrong.
bool check_monster_size_codes(const int8_t codes[4], std::string& error);
// The three patterns of a slot in use: each a chain of three CutSprites inside the pattern's
// bytes and the near, middle and far boxes of its size.
bool check_monster_set(const uint8_t* set, int8_t code, std::string& error);
// Checks one block: the size codes, the pictures of every slot in use, and the four door
// chains readable. False with a message naming what is wrong.
bool check_level_block(const uint8_t* block, std::string& error);

// Puts a level's monsters into a block: the four records (4800 bytes), the size codes, and the
// pictures of the slots in slot order, each slot's set (41262 or 20658 bytes) at sets[s] for
// a slot in use, the kept bytes of a deleted slot there or, when null, zeros. Checked as a
// read is; only the monster part of the block (its bytes 16384-103819) is written, and nothing
// when the check fails.
bool put_monster_part(uint8_t* block, const uint8_t* records, const int8_t codes[4],
                      const uint8_t* const sets[4], std::string& error);

// ---- In the files ---------------------------------------------------------------------------
// `handle` is the level's file (level_graphics_file), open for reading and writing; each call
// seeks to the bytes it names. A failed write leaves the file as far as it got, inside the
// block.

// The whole block of the level; false when the file does not hold it whole or it fails
// check_level_block.
bool read_level_block(int handle, int level, uint8_t* block, std::string& error);
// Writes the block over the level's, after check_level_block; the file must already hold it.
bool write_level_block(int handle, int level, const uint8_t* block, std::string& error);
// The four records (4800 bytes) and the size codes of a level, the codes checked.
bool read_monster_records(int handle, int level, uint8_t* records, int8_t codes[4],
                          std::string& error);
// One record of a level and the level's four size codes (checked before anything is written).
bool write_monster_record(int handle, int level, int slot, const uint8_t* record,
                          const int8_t codes[4], std::string& error);
// The pictures of one slot in use, at its place by the level's size codes (checked; a set
// written is checked too).
bool read_monster_set(int handle, int level, int slot, const int8_t codes[4], uint8_t* set,
                      std::string& error);
// A write of a set that fails part-way puts the old bytes back, so no half-written picture is
// left for a reader to stumble on.
bool write_monster_set(int handle, int level, int slot, const int8_t codes[4], const uint8_t* set,
                       std::string& error);
// A level's size codes and its picture area rewritten together (the monster editor's rebuild):
// every slot in use by the new codes gets its set from sets[s] at its place, the area's other
// bytes keep what the file held. One write of codes and area; one that fails part-way puts the
// old bytes back. Nothing is written when the codes or a set fail the check.
bool write_monster_area(int handle, int level, const int8_t codes[4], const uint8_t* const sets[4],
                        std::string& error);

// The door editor's part of a level: the SwitchBank (16384 bytes) and the four door chains (door
// 1 closed, door 1 open, door 2 closed, door 2 open; 13754 bytes each), each area after one seek.
// A write that fails part-way puts the old bytes of both areas back.
bool read_door_part(int handle, int level, uint8_t* switches, uint8_t* const doors[4], std::string& error);
bool write_door_part(int handle, int level, const uint8_t* switches, const uint8_t* const doors[4],
                     std::string& error);
// The four door chains each a readable chain of the door's sizes; false naming the first that
// is not.
bool check_door_chains(const uint8_t* const doors[4], std::string& error);

}  // namespace formats
