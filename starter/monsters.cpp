// The monster kinds of the starter kit's first level: a stone giant (large, slot 1) and a green
// slime (small, slot 2), each with three patterns: two for the idle animation and one more.
// The near pictures are drawn here; the middle and far views are reduced from them as the
// monster editor does.
#include "starter/monsters.h"

#include <cstring>

#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/formats/monster_record.h"
#include "lib/johab.h"
#include "starter/draw.h"
#include "starter/level_showcase.h"

namespace starter {

using namespace formats;

namespace {

// Colour 0 lets the view show through, so outlines are in 8.
PixelBox giant_picture(int pattern) {
    PixelBox b(DOOR_CHAIN.near_w, DOOR_CHAIN.near_h);
    const int cx = 112;
    // Legs, resting on the box's bottom edge.
    for (int side : {-1, 1}) {
        const int lx = cx + side * 20 - 12;
        fill(b, lx, 58, 24, 22, 8);
        fill(b, lx + 2, 58, 20, 21, 7);
        line(b, lx + 4, 66, lx + 18, 68, 8);
        fill(b, lx - 3, 78, 30, 6, 8);
        fill(b, lx - 1, 79, 26, 4, 2);
    }
    // Arms, behind the body: hanging, swung out, raised over the head.
    for (int side : {-1, 1}) {
        const int sx = cx + side * 40;
        int hx = sx + side * 16, hy = 64;
        if (pattern == 1) hx = sx + side * 24, hy = 52;
        if (pattern == 2) hx = sx + side * 10, hy = 9;
        // A limb of overlapping stones, outlined first, then filled.
        for (int colour : {8, 7})
            for (int t = 0; t <= 8; t++)
                disc(b, sx + (hx - sx) * t / 8, 32 + (hy - 32) * t / 8, colour == 8 ? 9 : 7,
                     colour == 8 ? 6 : 4, colour);
        disc(b, hx, hy, 12, 8, 8);
        disc(b, hx, hy, 10, 6, 7);
        disc(b, hx - side * 3, hy - 2, 4, 2, 15);
    }
    // The body: boulders heaped on each other, with cracks.
    disc(b, cx, 40, 44, 22, 8);
    disc(b, cx, 40, 42, 20, 7);
    disc(b, cx - 18, 34, 18, 10, 8);
    disc(b, cx - 18, 34, 16, 9, 7);
    disc(b, cx - 22, 31, 7, 3, 15);
    disc(b, cx + 16, 48, 20, 10, 8);
    disc(b, cx + 16, 47, 18, 9, 7);
    disc(b, cx + 10, 44, 6, 2, 15);
    line(b, cx - 34, 50, cx - 4, 56, 8);
    line(b, cx - 2, 26, cx + 6, 38, 8);
    line(b, cx + 6, 38, cx + 30, 34, 8);
    // The head, with eyes that glow brighter in the second picture.
    disc(b, cx, 15, 16, 11, 8);
    disc(b, cx, 15, 14, 10, 7);
    disc(b, cx - 5, 10, 5, 3, 15);
    const int eye = pattern == 0 ? 14 : 10;
    for (int side : {-1, 1}) {
        fill(b, cx + side * 7 - 4, 14, 8, 4, 8);
        fill(b, cx + side * 7 - 3, 15, 6, 2, eye);
    }
    fill(b, cx - 6, 22, 13, 2, 8);
    return b;
}

PixelBox slime_picture(int pattern) {
    PixelBox b(SMALL_MONSTER_CHAIN.near_w, SMALL_MONSTER_CHAIN.near_h);
    const int cx = 56;
    // A blob on the box's bottom edge: round, squashed, or stretched up to jump (a logical row
    // is shown two pixels high, so a round blob is half as many rows high as it is wide).
    int rx = 42, ry = 22;
    if (pattern == 1) rx = 50, ry = 16;
    if (pattern == 2) rx = 32, ry = 32;
    const int cy = 83 - ry;
    disc(b, cx, cy, rx + 2, ry + 2, 8);
    disc(b, cx, cy, rx, ry, 6);
    disc(b, cx - rx / 2, cy - ry / 2, rx / 5, ry / 5, 11);
    disc(b, cx - rx / 2 + 1, cy - ry / 2 + 1, rx / 10 + 1, ry / 10 + 1, 15);
    fill(b, cx - rx + 6, 82, 2 * rx - 12, 2, 8);
    // Eyes and a mouth.
    const int ey = cy - ry / 3;
    for (int side : {-1, 1}) {
        const int ex = cx + side * (rx / 3 + 2);
        disc(b, ex, ey, 8, 4, 8);
        disc(b, ex, ey, 7, 3, 15);
        disc(b, ex + side * 2, ey + (pattern == 1 ? 1 : 0), 3, 2, 8);
    }
    fill(b, cx - 8, ey + 7, 17, 2, 8);
    if (pattern != 1) fill(b, cx - 5, ey + 9, 11, 2, 5);
    return b;
}

void put_name(uint8_t* r, const char* johab) {
    std::strncpy(reinterpret_cast<char*>(r + MR_NAME), johab, MR_NAME_SIZE - 1);
}

// The environment block k of a record.
void environment(uint8_t* r, int k, int flags, int flee_hp, int sight, int speed, int movement) {
    uint8_t* e = r + environment_offset(k);
    e[ENV_FLAGS] = uint8_t(flags);
    put_s16(e + ENV_FLEE_HP, int16_t(flee_hp));
    e[ENV_SIGHT] = uint8_t(sight);
    e[ENV_SPEED] = uint8_t(speed);
    e[ENV_MOVEMENT] = uint8_t(movement);
}

void giant_record(uint8_t* r) {
    put_name(r, JOHAB("돌거인"));
    put_s16(r + MR_MAX_HP, 240);
    put_s16(r + MR_ANIMATION, 6);
    put_s16(r + MR_ATTACK, 60);
    put_s16(r + MR_WATER, 40);
    put_s16(r + MR_AGILITY, 8);
    put_s16(r + MR_POISON, 200);
    put_s16(r + MR_TEMPERATURE, 10);
    put_s16(r + MR_DEFENCE, 90);
    put_u16(r + MR_CARRIED, ITEM_STONE);
    r[MR_MAGIC] = 30, r[MR_HEAT] = 150, r[MR_AIR] = 200;
    r[MR_ATTACK_METHOD] = 0;
    put_s16(r + MR_THEFT, 50);
    put_s16(r + MR_REVIVAL, 0);  // gone for good once slain
    r[MR_ATTACK_RATE] = 12;
    // Heavy enough to hold a plate down in air; too heavy to climb; cannot swim or burn.
    environment(r, 0, ENV_PRESSES_FLOOR | 1, 40, 6, 8, 0);
    environment(r, 1, ENV_PRESSES_FLOOR | 1, 240, 3, 30, 0);
    environment(r, 2, ENV_PRESSES_FLOOR | 1, 60, 4, 10, 0);
    environment(r, 3, ENV_PRESSES_FLOOR | 1, 0, 6, 8, 0);
}

void slime_record(uint8_t* r) {
    put_name(r, JOHAB("초록 슬라임"));
    put_s16(r + MR_MAX_HP, 18);
    put_s16(r + MR_ANIMATION, 3);
    put_s16(r + MR_ATTACK, 6);
    put_s16(r + MR_WATER, 128);
    put_s16(r + MR_AGILITY, 20);
    put_s16(r + MR_POISON, 255);
    put_s16(r + MR_TEMPERATURE, 5);
    put_s16(r + MR_DEFENCE, 4);
    r[MR_MAGIC] = 10, r[MR_HEAT] = 20, r[MR_AIR] = 128;
    r[MR_ATTACK_METHOD] = 0;
    put_s16(r + MR_THEFT, 5);
    put_s16(r + MR_REVIVAL, 40);  // oozes back together
    r[MR_ATTACK_RATE] = 6;
    // Light: it does not press plates; it slips through narrow passages but not up ladders.
    environment(r, 0, 1, 4, 4, 4, 0);
    environment(r, 1, 1, 4, 4, 3, 0);
    environment(r, 2, 1, 12, 2, 6, 0);
    environment(r, 3, 1, 0, 4, 4, 0);
}

// Three patterns of a size, the sprite chains of the near pictures packed in turn.
std::vector<uint8_t> monster_set(PixelBox (*picture)(int), const ChainSizes& sizes, size_t pattern) {
    std::vector<uint8_t> set(3 * pattern, 0);
    for (int p = 0; p < 3; p++) {
        std::vector<uint8_t> chain = build_sprite_chain(picture(p), sizes);
        std::copy(chain.begin(), chain.end(), set.begin() + p * pattern);
    }
    return set;
}

}  // namespace

PixelBox monster_near_picture(int slot, int pattern) {
    return slot == GIANT_SLOT ? giant_picture(pattern) : slime_picture(pattern);
}

bool add_level_monster_kinds(uint8_t* block, std::string& error) {
    uint8_t records[MONSTER_SLOTS * MONSTER_RECORD_SIZE] = {};
    giant_record(records + GIANT_SLOT * MONSTER_RECORD_SIZE);
    slime_record(records + SLIME_SLOT * MONSTER_RECORD_SIZE);
    const int8_t codes[4] = {MONSTER_LARGE, MONSTER_SMALL, MONSTER_EMPTY, MONSTER_EMPTY};
    const std::vector<uint8_t> giant = monster_set(giant_picture, DOOR_CHAIN, LARGE_MONSTER_PATTERN);
    const std::vector<uint8_t> slime = monster_set(slime_picture, SMALL_MONSTER_CHAIN, SMALL_MONSTER_PATTERN);
    const uint8_t* const sets[4] = {giant.data(), slime.data(), nullptr, nullptr};
    return put_monster_part(block, records, codes, sets, error);
}

}  // namespace starter
