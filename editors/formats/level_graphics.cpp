/*
 * Checks, reads and writes the graphics block of a level: monster records, size codes, monster
 * pictures, switches and doors. The size codes steer everything about monsters, since a slot's
 * pictures start where those of the slots before it end. File access goes through read_at and
 * write_at, which share seek_in_block, and write_or_restore adds an undo on top of them. Functions
 * that take codes check them before using them for an offset. Levels and slots count from 0 in the
 * code and from 1 in the messages.
 */
#include "editors/formats/level_graphics.h"

#include <cstring>
#include <vector>

#include "editors/formats/cut_sprite.h"
#include "lib/file_save.h"
#include "platform/dos.h"

namespace formats {

// level counts from 0, so the second file starts at level LEVELS_PER_FILE.
const char* level_graphics_file(int level) { return level < LEVELS_PER_FILE ? "S01.DAT" : "S02.DAT"; }

// The bytes a slot occupies, in use or not. A deleted monster keeps its space, so the pictures
// behind it stay where they are. An unknown code gives -1, apart from the 0 of an empty slot,
// which lets check_monster_size_codes tell them apart.
long monster_picture_bytes(int8_t code) {
    switch (code) {
        case MONSTER_LARGE:
        case MONSTER_LARGE_DELETED: return long(LARGE_MONSTER_SET);
        case MONSTER_SMALL:
        case MONSTER_SMALL_DELETED: return long(SMALL_MONSTER_SET);
        case MONSTER_EMPTY: return 0;
        default: return -1;
    }
}

// The size of one pattern, for live monsters only. Deleted slots give 0 here though they still
// occupy space, so other functions use a non-zero result as the test for a slot in use.
size_t monster_pattern_bytes(int8_t code) {
    return code == MONSTER_LARGE ? LARGE_MONSTER_PATTERN : code == MONSTER_SMALL ? SMALL_MONSTER_PATTERN : 0;
}

// Adds up what the slots before this one occupy. With a small monster in slot 0 and a deleted
// large one in slot 1, slot 2 starts at MONSTER_PICTURES + SMALL_MONSTER_SET + LARGE_MONSTER_SET.
// Passing MONSTER_SLOTS gives the end of the occupied area.
size_t monster_pictures_offset(const int8_t codes[4], int slot) {
    size_t at = MONSTER_PICTURES;
    for (int s = 0; s < slot && s < MONSTER_SLOTS; s++) {
        long n = monster_picture_bytes(codes[s]);
        if (n > 0) at += size_t(n);
    }
    return at;
}

// Deleted and empty slots cost nothing: large, small, deleted and empty make 3 units.
int monster_units(const int8_t codes[4]) {
    int units = 0;
    for (int s = 0; s < MONSTER_SLOTS; s++) units += codes[s] == MONSTER_LARGE ? 2 : codes[s] == MONSTER_SMALL ? 1 : 0;
    return units;
}

bool check_monster_size_codes(const int8_t codes[4], std::string& error) {
    // Unknown codes are refused first, because the offset sum further down would pass over them
    // without a sign.
    for (int s = 0; s < MONSTER_SLOTS; s++)
        if (monster_picture_bytes(codes[s]) < 0) {
            error = "monster slot " + std::to_string(s + 1) + " has the unknown size code " +
                    std::to_string(codes[s]);
            return false;
        }
    const int units = monster_units(codes);
    if (units > MONSTER_UNITS) {
        error = "the monsters need " + std::to_string(units) + " picture units, " +
                std::to_string(MONSTER_UNITS) + " fit";
        return false;
    }
    // Deleted pictures may still lie behind those in use, but the area is rebuilt before it
    // would overflow: whatever is occupied lies inside it.
    if (monster_pictures_offset(codes, MONSTER_SLOTS) > MONSTER_PICTURES + MONSTER_PICTURES_SIZE) {
        error = "the monster pictures run past their area";
        return false;
    }
    return true;
}

bool check_monster_set(const uint8_t* set, int8_t code, std::string& error) {
    const size_t pattern = monster_pattern_bytes(code);
    if (pattern == 0) {
        error = "size code " + std::to_string(code) + " has no pictures";
        return false;
    }
    // Patterns start at fixed steps of pattern bytes, however short their chains are, so one
    // damaged chain does not shift the next.
    for (int p = 0; p < 3; p++) {
        CutSprite chain[3];
        if (!read_sprite_chain(set + p * pattern, pattern,
                               code == MONSTER_LARGE ? DOOR_CHAIN : SMALL_MONSTER_CHAIN, chain, error)) {
            // Each level puts its own place in front of the message, so a caller may end up with
            // "monster slot 2 pattern 1: picture header cut short".
            error = "pattern " + std::to_string(p + 1) + ": " + error;
            return false;
        }
    }
    return true;
}

bool check_level_block(const uint8_t* block, std::string& error) {
    const int8_t* codes = reinterpret_cast<const int8_t*>(block + MONSTER_SIZE_CODES);
    if (!check_monster_size_codes(codes, error)) return false;
    for (int s = 0; s < MONSTER_SLOTS; s++) {
        // The bytes of deleted and empty slots are not looked at, as they need not form valid
        // pictures.
        if (codes[s] != MONSTER_LARGE && codes[s] != MONSTER_SMALL) continue;
        if (!check_monster_set(block + monster_pictures_offset(codes, s), codes[s], error)) {
            error = "monster slot " + std::to_string(s + 1) + " " + error;
            return false;
        }
    }
    for (int d = 0; d < 4; d++) {
        CutSprite chain[3];
        if (!read_sprite_chain(block + DOOR_CHAINS + d * DOOR_CHAIN_SIZE, DOOR_CHAIN_SIZE,
                               DOOR_CHAIN, chain, error)) {
            // Chains go in pairs, closed before open: d = 3 is reported as "door 2 open: ".
            error = "door " + std::to_string(d / 2 + 1) + (d % 2 ? " open: " : " closed: ") + error;
            return false;
        }
    }
    return true;
}

// Every check comes before the first copy, so a refusal leaves block as it was. The sets must not
// point into block, since its picture area is cleared before they are copied.
bool put_monster_part(uint8_t* block, const uint8_t* records, const int8_t codes[4],
                      const uint8_t* const sets[4], std::string& error) {
    if (!check_monster_size_codes(codes, error)) return false;
    for (int s = 0; s < MONSTER_SLOTS; s++) {
        const bool used = codes[s] == MONSTER_LARGE || codes[s] == MONSTER_SMALL;
        if (used && !sets[s]) {
            error = "monster slot " + std::to_string(s + 1) + " is in use without pictures";
            return false;
        }
        if (used && !check_monster_set(sets[s], codes[s], error)) {
            error = "monster slot " + std::to_string(s + 1) + " " + error;
            return false;
        }
    }
    std::memcpy(block + MONSTER_RECORDS, records, MONSTER_SLOTS * MONSTER_RECORD_SIZE);
    std::memcpy(block + MONSTER_SIZE_CODES, codes, MONSTER_SLOTS);
    std::memset(block + MONSTER_PICTURES, 0, MONSTER_PICTURES_SIZE);
    // A deleted slot may bring its pictures too, which are copied without a check; with a null
    // pointer its space stays zero. The code check above has ruled out -1, which would become a
    // huge size here.
    for (int s = 0; s < MONSTER_SLOTS; s++)
        if (sets[s])
            std::memcpy(block + monster_pictures_offset(codes, s), sets[s], size_t(monster_picture_bytes(codes[s])));
    return true;
}

// ---- In the files -------------------------------------------------------------------------

namespace {

// Seeks to `at` inside the level's block for `size` bytes; false when the level is none of
// the 14 or the file ends before those bytes (reads would come short, writes would extend it).
bool seek_in_block(int handle, int level, size_t at, size_t size, std::string& error) {
    if (level < 0 || level >= LEVELS) {
        error = "there is no level " + std::to_string(level + 1);
        return false;
    }
    const long start = long(level_block_offset(level) + at);
    // The length is tested before the seek because DOS allows a position past the end, and a write
    // there would make the file longer.
    if (pc::dos_filelength(handle) < start + long(size)) {
        error = std::string(level_graphics_file(level)) + " does not hold the block of level " +
                std::to_string(level + 1) + " whole";
        return false;
    }
    if (pc::dos_lseek(handle, start, 0) != start) {
        error = std::string(level_graphics_file(level)) + ": seek failed";
        return false;
    }
    return true;
}

// On failure the buffer may be partly filled, so callers must not use it.
bool read_at(int handle, int level, size_t at, void* bytes, size_t size, std::string& error) {
    if (!seek_in_block(handle, level, at, size, error)) return false;
    if (read_exact(handle, bytes, size)) return true;
    error = std::string(level_graphics_file(level)) + ": read failed";
    return false;
}

bool write_at(int handle, int level, size_t at, const void* bytes, size_t size, std::string& error) {
    if (!seek_in_block(handle, level, at, size, error)) return false;
    if (write_exact(handle, bytes, size)) return true;
    error = std::string(level_graphics_file(level)) + ": write failed";
    return false;
}

// A write over bytes the file holds; when it fails part-way the old bytes go back.
bool write_or_restore(int handle, int level, size_t at, const void* bytes, size_t size, std::string& error) {
    std::vector<uint8_t> old(size);
    // The old bytes have to be in memory before anything is written; if they cannot be read, the
    // file stays untouched.
    if (!read_at(handle, level, at, old.data(), size, error)) return false;
    if (write_at(handle, level, at, bytes, size, error)) return true;
    // Takes the message of the second failure, so that error still tells why the first write
    // failed.
    std::string ignored;
    if (!write_at(handle, level, at, old.data(), size, ignored))
        error += "; the old bytes could not be put back";
    return false;
}

bool slot_in_use(int slot, const int8_t codes[4], std::string& error) {
    // The range test must come first, since slot is then used as an index into codes. A deleted
    // monster counts as none.
    if (slot >= 0 && slot < MONSTER_SLOTS && monster_pattern_bytes(codes[slot]) != 0) return true;
    error = "monster slot " + std::to_string(slot + 1) + " holds no monster";
    return false;
}

}  // namespace

// block is filled before it is checked, so after false its contents are not to be used.
bool read_level_block(int handle, int level, uint8_t* block, std::string& error) {
    return read_at(handle, level, 0, block, LEVEL_BLOCK_SIZE, error) && check_level_block(block, error);
}

// The check runs first, so a block that fails it does not reach the file.
bool write_level_block(int handle, int level, const uint8_t* block, std::string& error) {
    return check_level_block(block, error) && write_at(handle, level, 0, block, LEVEL_BLOCK_SIZE, error);
}

bool read_monster_records(int handle, int level, uint8_t* records, int8_t codes[4],
                          std::string& error) {
    // Records and size codes lie next to each other in the block and are fetched in one read. The
    // caller's buffers are filled only after the codes have passed.
    uint8_t part[MONSTER_SLOTS * MONSTER_RECORD_SIZE + MONSTER_SLOTS];
    if (!read_at(handle, level, MONSTER_RECORDS, part, sizeof part, error)) return false;
    if (!check_monster_size_codes(reinterpret_cast<const int8_t*>(part + MONSTER_SIZE_CODES - MONSTER_RECORDS), error))
        return false;
    std::memcpy(records, part, MONSTER_SLOTS * MONSTER_RECORD_SIZE);
    std::memcpy(codes, part + MONSTER_SLOTS * MONSTER_RECORD_SIZE, MONSTER_SLOTS);
    return true;
}

// Writes the record and all the size codes but moves no pictures. A code that changes the space of
// one slot also changes where the pictures of later slots are looked for: slot 0 going from small
// to large moves slot 1 by LARGE_MONSTER_SET - SMALL_MONSTER_SET. write_monster_area writes codes
// and pictures together.
bool write_monster_record(int handle, int level, int slot, const uint8_t* record,
                          const int8_t codes[4], std::string& error) {
    if (slot < 0 || slot >= MONSTER_SLOTS) {
        error = "there is no monster slot " + std::to_string(slot + 1);
        return false;
    }
    return check_monster_size_codes(codes, error) &&
           write_at(handle, level, monster_record_offset(slot), record, MONSTER_RECORD_SIZE, error) &&
           write_at(handle, level, MONSTER_SIZE_CODES, codes, MONSTER_SLOTS, error);
}

// codes must be those stored in this level's block, because the offset is worked out from them.
// set needs room for monster_picture_bytes of the slot's code, and its pictures are not checked
// here.
bool read_monster_set(int handle, int level, int slot, const int8_t codes[4], uint8_t* set,
                      std::string& error) {
    return check_monster_size_codes(codes, error) && slot_in_use(slot, codes, error) &&
           read_at(handle, level, monster_pictures_offset(codes, slot), set,
                   size_t(monster_picture_bytes(codes[slot])), error);
}

bool write_monster_set(int handle, int level, int slot, const int8_t codes[4], const uint8_t* set,
                       std::string& error) {
    // The order of the tests matters: slot_in_use proves the index before codes[slot] is read, and
    // the pictures are checked before the file is touched.
    return check_monster_size_codes(codes, error) && slot_in_use(slot, codes, error) &&
           check_monster_set(set, codes[slot], error) &&
           write_or_restore(handle, level, monster_pictures_offset(codes, slot), set,
                            size_t(monster_picture_bytes(codes[slot])), error);
}

bool write_monster_area(int handle, int level, const int8_t codes[4], const uint8_t* const sets[4],
                        std::string& error) {
    if (!check_monster_size_codes(codes, error)) return false;
    for (int s = 0; s < MONSTER_SLOTS; s++) {
        if (monster_pattern_bytes(codes[s]) == 0) continue;
        if (!sets[s]) {
            error = "monster slot " + std::to_string(s + 1) + " is in use without pictures";
            return false;
        }
        if (!check_monster_set(sets[s], codes[s], error)) {
            error = "monster slot " + std::to_string(s + 1) + " " + error;
            return false;
        }
    }
    // The codes and the picture area behind them are handled as one piece, so a single write, with
    // a single undo, keeps the codes in step with the layout they describe.
    constexpr size_t size = MONSTER_SLOTS + MONSTER_PICTURES_SIZE;
    std::vector<uint8_t> part(size);
    // Starts from what the file holds, so space that no live monster covers keeps its bytes,
    // whereas put_monster_part clears it.
    if (!read_at(handle, level, MONSTER_SIZE_CODES, part.data(), size, error)) return false;
    std::memcpy(part.data(), codes, MONSTER_SLOTS);
    for (int s = 0; s < MONSTER_SLOTS; s++)
        if (monster_pattern_bytes(codes[s]) != 0)
            std::memcpy(&part[monster_pictures_offset(codes, s) - MONSTER_SIZE_CODES], sets[s],
                        size_t(monster_picture_bytes(codes[s])));
    return write_or_restore(handle, level, MONSTER_SIZE_CODES, part.data(), size, error);
}

namespace {

// Lays the four chains end to end as they are in the block. Each source must have the full
// DOOR_CHAIN_SIZE bytes, even if its chain is shorter.
std::vector<uint8_t> door_bytes(const uint8_t* const doors[4]) {
    std::vector<uint8_t> all(4 * DOOR_CHAIN_SIZE);
    for (int d = 0; d < 4; d++) std::memcpy(&all[d * DOOR_CHAIN_SIZE], doors[d], DOOR_CHAIN_SIZE);
    return all;
}

}  // namespace

bool read_door_part(int handle, int level, uint8_t* switches, uint8_t* const doors[4], std::string& error) {
    std::vector<uint8_t> all(4 * DOOR_CHAIN_SIZE);
    if (!read_at(handle, level, SWITCH_BANK, switches, SWITCH_BANK_SIZE, error) ||
        !read_at(handle, level, DOOR_CHAINS, all.data(), all.size(), error))
        return false;
    // The doors are handed out only after both reads succeeded; switches may already be filled
    // when the second one fails.
    for (int d = 0; d < 4; d++) std::memcpy(doors[d], &all[d * DOOR_CHAIN_SIZE], DOOR_CHAIN_SIZE);
    return true;
}

bool write_door_part(int handle, int level, const uint8_t* switches, const uint8_t* const doors[4],
                     std::string& error) {
    // A copy of the switches is kept here because write_or_restore undoes only its own write, and
    // the doors' write may fail after the switches' one has succeeded.
    std::vector<uint8_t> old(SWITCH_BANK_SIZE);
    if (!read_at(handle, level, SWITCH_BANK, old.data(), old.size(), error)) return false;
    const std::vector<uint8_t> all = door_bytes(doors);
    // Switches go first, and && skips the doors if that write fails. The chains are written as
    // given; check_door_chains is the separate test for them.
    if (write_or_restore(handle, level, SWITCH_BANK, switches, SWITCH_BANK_SIZE, error) &&
        write_or_restore(handle, level, DOOR_CHAINS, all.data(), all.size(), error))
        return true;
    // The switches back as well when it was the doors' write that failed.
    std::string ignored;
    if (!write_at(handle, level, SWITCH_BANK, old.data(), old.size(), ignored))
        error += "; the old switch pictures could not be put back";
    return false;
}

// The same door test as in check_level_block, with the same messages, for chains held in separate
// buffers. Each buffer must have DOOR_CHAIN_SIZE readable bytes.
bool check_door_chains(const uint8_t* const doors[4], std::string& error) {
    for (int d = 0; d < 4; d++) {
        CutSprite chain[3];
        if (!read_sprite_chain(doors[d], DOOR_CHAIN_SIZE, DOOR_CHAIN, chain, error)) {
            error = "door " + std::to_string(d / 2 + 1) + (d % 2 ? " open: " : " closed: ") + error;
            return false;
        }
    }
    return true;
}

}  // namespace formats
