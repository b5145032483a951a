#include "editors/formats/level_graphics.h"

#include "editors/formats/cut_sprite.h"

namespace formats {

const char* level_graphics_file(int level) { return level < LEVELS_PER_FILE ? "S01.DAT" : "S02.DAT"; }

long monster_picture_bytes(int8_t code) {
    switch (code) {
        case MONSTER_LARGE:
        case MONSTER_LARGE_DELETED: return long(3 * LARGE_MONSTER_PATTERN);
        case MONSTER_SMALL:
        case MONSTER_SMALL_DELETED: return long(3 * SMALL_MONSTER_PATTERN);
        case MONSTER_EMPTY: return 0;
        default: return -1;
    }
}

size_t monster_pictures_offset(const int8_t codes[4], int slot) {
    size_t at = MONSTER_PICTURES;
    for (int s = 0; s < slot && s < 4; s++) {
        long n = monster_picture_bytes(codes[s]);
        if (n > 0) at += size_t(n);
    }
    return at;
}

bool check_level_block(const uint8_t* block, std::string& error) {
    const int8_t* codes = reinterpret_cast<const int8_t*>(block + MONSTER_SIZE_CODES);
    int units = 0;
    for (int s = 0; s < 4; s++) {
        if (monster_picture_bytes(codes[s]) < 0) {
            error = "monster slot " + std::to_string(s + 1) + " has the unknown size code " +
                    std::to_string(codes[s]);
            return false;
        }
        if (codes[s] == MONSTER_LARGE) units += 2;
        if (codes[s] == MONSTER_SMALL) units += 1;
    }
    if (units > 4) {
        error = "the monsters need " + std::to_string(units) + " picture units, 4 fit";
        return false;
    }
    // Deleted pictures may still lie behind those in use, but the area is rebuilt before it
    // would overflow: whatever is occupied lies inside it.
    if (monster_pictures_offset(codes, 4) > MONSTER_PICTURES + MONSTER_PICTURES_SIZE) {
        error = "the monster pictures run past their area";
        return false;
    }
    for (int s = 0; s < 4; s++) {
        if (codes[s] != MONSTER_LARGE && codes[s] != MONSTER_SMALL) continue;
        bool large = codes[s] == MONSTER_LARGE;
        size_t pattern = large ? LARGE_MONSTER_PATTERN : SMALL_MONSTER_PATTERN;
        for (int p = 0; p < 3; p++) {
            CutSprite chain[3];
            if (!read_sprite_chain(block + monster_pictures_offset(codes, s) + p * pattern, pattern,
                                   large ? DOOR_CHAIN : SMALL_MONSTER_CHAIN, chain, error)) {
                error = "monster slot " + std::to_string(s + 1) + " pattern " +
                        std::to_string(p + 1) + ": " + error;
                return false;
            }
        }
    }
    for (int d = 0; d < 4; d++) {
        CutSprite chain[3];
        if (!read_sprite_chain(block + DOOR_CHAINS + d * DOOR_CHAIN_SIZE, DOOR_CHAIN_SIZE,
                               DOOR_CHAIN, chain, error)) {
            error = "door " + std::to_string(d / 2 + 1) + (d % 2 ? " open: " : " closed: ") + error;
            return false;
        }
    }
    return true;
}

}  // namespace formats
