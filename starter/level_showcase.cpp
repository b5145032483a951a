#include "starter/level_showcase.h"

#include <algorithm>
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/charctor.h"
#include "editors/formats/item_record.h"
#include "lib/johab.h"
#include "starter/draw.h"
#include "starter/icons.h"
#include "starter/monsters.h"

namespace starter {

namespace {

constexpr int KEY = ITEM_KEY, STONE = ITEM_STONE;

void put16(uint8_t* p, int v) { le::put16(p, uint16_t(v)); }

// Links object id into the chain of cell (x, layer, z) behind the objects already there (the
// showcase adds items before devices and devices before monsters, so the order stays).
void link(LevelRecord& r, UserFile& u, int id, int x, int layer, int z) {
    uint16_t& head = r.head(x, layer, z);
    auto link_word = [&](int of) {
        return of < 0x1000 ? u.items[of] + 19 : of < 0x2000 ? r.devices[of - 0x1000] + 10 : r.monsters[of - 0x2000] + 58;
    };
    uint8_t* last = nullptr;
    for (int cur = head; cur > 0;) {
        last = link_word(cur);
        cur = le::get16s(last);
    }
    if (last)
        put16(last, id);
    else
        head = uint16_t(id);
    put16(link_word(id), 0);
}

void item(LevelRecord& r, UserFile& u, int n, int definition, int weight, int x, int layer, int z, int slot) {
    uint8_t* it = u.items[n];
    std::memset(it, 0, 32);
    put16(it + 0, definition);
    put16(it + 9, weight);
    it[13] = 1;
    it[14] = uint8_t(x);
    it[15] = uint8_t(layer - 1);
    it[16] = uint8_t(z);
    it[17] = uint8_t(slot);
    it[28] = 255;
    link(r, u, n, x, layer, z);
}

// A wall device n (keyhole 2, switches 3..5) on the face of wall (x, layer, z) seen facing
// `facing`; as the editor puts one there, it belongs to the cell before that face.
void wall_device(LevelRecord& r, UserFile& u, int n, int type, int picture, int x, int layer, int z,
                 int facing, int on, int off_or_key) {
    static const int dx[4] = {0, 1, 0, -1}, dz[4] = {-1, 0, 1, 0};
    x -= dx[facing];
    z -= dz[facing];
    uint8_t* d = r.devices[n];
    d[0] = uint8_t(picture), d[1] = uint8_t(type), d[2] = 0, d[3] = uint8_t(on), d[4] = uint8_t(off_or_key);
    d[5] = 1, d[6] = uint8_t(x), d[7] = uint8_t(layer - 1), d[8] = uint8_t(z), d[9] = uint8_t(facing);
    link(r, u, 0x1000 + n, x, layer, z);
}

void floor_device(LevelRecord& r, UserFile& u, int n, int x, int layer, int z, int trigger, int low,
                  int on, int off) {
    uint8_t* d = r.devices[n];
    d[0] = uint8_t(low), d[1] = 7, d[2] = 0, d[3] = uint8_t(on), d[4] = uint8_t(off), d[5] = 1;
    d[6] = uint8_t(x), d[7] = uint8_t(layer - 1), d[8] = uint8_t(z), d[9] = uint8_t(trigger);
    link(r, u, 0x1000 + n, x, layer, z);
}

void warp(LevelRecord& r, UserFile& u, int n, int x, int layer, int z, int to_x, int to_layer, int to_z,
          int rotation) {
    uint8_t* d = r.devices[n];
    d[0] = uint8_t(rotation), d[1] = 6, d[2] = uint8_t(to_x), d[3] = uint8_t(to_layer - 1);
    d[4] = uint8_t(to_z), d[5] = 1, d[6] = uint8_t(x), d[7] = uint8_t(layer - 1), d[8] = uint8_t(z);
    d[9] = 0;
    link(r, u, 0x1000 + n, x, layer, z);
}

// Monster n of definition slot `definition` standing at place 1..6 of (x, layer, z); the
// program sets the rest up from the definition when it loads the level.
void monster(LevelRecord& r, UserFile& u, int n, int definition, int x, int layer, int z, int place) {
    uint8_t* m = r.monsters[n];
    std::memset(m, 0, 64);
    put16(m + 0, definition);
    m[20] = 255;  // no death event
    m[54] = uint8_t(x), m[55] = uint8_t(layer - 1), m[56] = uint8_t(z), m[57] = uint8_t(place);
    link(r, u, 0x2000 + n, x, layer, z);
}

uint8_t* event(LevelRecord& r, int n, int kind, std::initializer_list<int> p, int delay = 0, int next = 255) {
    uint8_t* e = r.events[n];
    std::memset(e, 0, 32);
    e[0] = uint8_t(kind);
    e[1] = uint8_t(next);
    int k = 18;
    for (int v : p) e[k++] = uint8_t(v);
    e[31] = uint8_t(delay);
    return e;
}

}  // namespace

void add_showcase_items(uint8_t* records) {
    using namespace formats;
    auto plain = [](const char* name, int weight, int size, int kind) {
        ItemRecord r;
        std::strcpy(r.name, name);
        r.weight = uint16_t(weight);
        r.size = int8_t(size);
        r.kind = uint8_t(kind);
        return r;
    };
    // A weapon and a shield worn on the arm, and a chest that holds eight items; each with the
    // ranges an item editor's user sets, so that the editors have a full record to show.
    ItemRecord sword = plain(JOHAB("장검"), 30, 6, KIND_ORDINARY);
    sword.sharpness = 120, sword.min_sharpness = 20, sword.max_sharpness = 200;
    sword.hardness = 90, sword.min_hardness = 10, sword.max_hardness = 150;
    sword.min_weight = 10, sword.max_weight = 60;
    sword.temperature = 20, sword.min_temperature = -40, sword.max_temperature = 800;
    sword.max_entropy = 200, sword.sharpness_change = -1;
    sword.hold_ease = 180, sword.throw_ease = 40, sword.shock_resistance = 120;
    sword.bonus[PRM_ST] = 5, sword.equip = WEAR_ARM, sword.sound = 'X' - 64;
    sword.rules[RULE_MIN_SHARPNESS] = ITEM_STONE;
    sword.rules[RULE_MAX_TEMPERATURE] = RULE_VANISH;
    ItemRecord shield = plain(JOHAB("나무 방패"), 45, 7, KIND_ORDINARY);
    shield.hardness = 140, shield.min_hardness = 5, shield.max_hardness = 300;
    shield.min_weight = 20, shield.max_weight = 90;
    shield.temperature = 20, shield.min_temperature = -40, shield.max_temperature = 300;
    shield.max_entropy = 150, shield.hardness_change = -2;
    shield.hold_ease = 90, shield.throw_ease = 10, shield.shock_resistance = 200;
    shield.bonus[PRM_RHP] = 6, shield.bonus[PRM_DX] = -1, shield.equip = WEAR_ARM;
    shield.sound = 'X' - 64, shield.rules[RULE_MAX_TEMPERATURE] = RULE_VANISH;
    ItemRecord chest = plain(JOHAB("나무 상자"), 120, 12, KIND_ORDINARY);
    chest.hardness = 100, chest.max_hardness = 200, chest.capacity = 8;
    chest.min_weight = 60, chest.max_weight = 400, chest.max_temperature = 300;
    chest.max_entropy = 255, chest.shock_resistance = 150, chest.sound = 'X' - 64;
    const struct {
        int slot;
        ItemRecord record;
    } defs[] = {
        {KEY, plain(JOHAB("놋쇠 열쇠"), 1, 1, KIND_ORDINARY)},
        {STONE, plain(JOHAB("돌"), 50, 2, KIND_ORDINARY)},
        {ITEM_SCROLL, plain(JOHAB("두루마리"), 2, 1, KIND_SCROLL)},
        {ITEM_VESSEL, plain(JOHAB("빈 병"), 3, 1, KIND_VESSEL)},
        {ITEM_POTION, plain(JOHAB("비약"), 5, 1, KIND_LIQUID)},
        {ITEM_PENCIL, plain(JOHAB("연필"), 1, 1, KIND_PENCIL)},
        {ITEM_RED_PENCIL, plain(JOHAB("빨간 색연필"), 1, 1, KIND_RED_PENCIL)},
        {ITEM_BLUE_PENCIL, plain(JOHAB("파란 색연필"), 1, 1, KIND_BLUE_PENCIL)},
        {ITEM_SWORD, sword},
        {ITEM_SHIELD, shield},
        {ITEM_CHEST, chest},
    };
    for (const auto& d : defs) write_item_record(d.record, records + d.slot * ItemRecord::SIZE);
}

namespace {

// The pictures are drawn in the near box, resting on its bottom edge.
formats::PixelBox key_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    disc(b, 34, 33, 12, 6, 14);
    disc(b, 34, 33, 6, 3, 0);
    fill(b, 44, 31, 42, 5, 10);
    fill(b, 70, 36, 4, 5, 14);
    fill(b, 78, 36, 4, 4, 14);
    line(b, 45, 31, 85, 31, 15);
    line(b, 24, 30, 30, 28, 15);
    return b;
}

formats::PixelBox scroll_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    fill(b, 30, 30, 52, 8, 15);
    frame(b, 30, 30, 52, 8, 8);
    for (int x = 36; x < 76; x += 8) line(b, x, 33, x + 5, 33, 8);
    disc(b, 30, 34, 4, 5, 14);
    disc(b, 82, 34, 4, 5, 14);
    return b;
}

// A bottle; liquid 0 is an empty one.
formats::PixelBox bottle_picture(int liquid) {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    disc(b, 56, 33, 13, 7, 15);
    fill(b, 52, 18, 8, 10, 15);
    fill(b, 51, 15, 10, 4, 14);
    if (liquid) disc(b, 56, 34, 11, 5, liquid);
    line(b, 50, 30, 50, 35, 7);
    return b;
}

formats::PixelBox pencil_picture(int body) {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    for (int i = 0; i < 4; i++) line(b, 32, 36 + i, 74, 30 + i, body);
    for (int i = 0; i < 4; i++) line(b, 74, 30 + i, 82, 31 + i / 2, 14);
    b.set(83, 32, 0);
    b.set(84, 32, 0);
    return b;
}

std::vector<std::string> pencil_icon(char body) {
    std::vector<std::string> rows = {
        "........................", "....................00..", "..................00ff0.",
        "................00bbbb0.", "..............00bbbb0...", "............00bbbb00....",
        "..........00bbbb00......", "........00bbbb00........", "......00bbbb00..........",
        ".....0eebb00............", "....00ee00..............", "....000.................",
    };
    for (std::string& r : rows)
        for (char& c : r)
            if (c == 'b') c = body;
    return rows;
}

std::vector<std::string> vessel_icon() {
    std::vector<std::string> rows = symbol(SYM_POTION, '8');
    for (std::string& r : rows)
        for (char& c : r)
            if (c == '6') c = '.';
    return rows;
}

formats::PixelBox stone_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    disc(b, 56, 32, 26, 9, 8);
    disc(b, 55, 31, 24, 8, 7);
    disc(b, 48, 28, 9, 3, 15);
    disc(b, 64, 35, 10, 3, 8);
    return b;
}

formats::PixelBox sword_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    fill(b, 38, 33, 50, 4, 7);   // blade
    line(b, 38, 33, 87, 33, 15);
    line(b, 88, 34, 91, 35, 7);  // point
    line(b, 88, 35, 90, 36, 8);
    fill(b, 34, 28, 4, 14, 10);  // guard
    fill(b, 22, 33, 12, 4, 1);   // grip
    disc(b, 20, 35, 3, 2, 10);   // pommel
    return b;
}

// Wood is the brown of the walls' stone colours, iron the grey of the dither.
formats::PixelBox shield_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    disc(b, 56, 26, 22, 15, 1);
    disc(b, 56, 26, 20, 14, 14);
    disc(b, 56, 26, 17, 11, 2);
    for (int x = 44; x <= 68; x += 8) line(b, x, 16, x, 36, 1);
    disc(b, 56, 26, 5, 3, 7);
    b.set(55, 25, 15);
    return b;
}

formats::PixelBox chest_picture() {
    formats::PixelBox b(formats::ITEM_CHAIN.near_w, formats::ITEM_CHAIN.near_h);
    fill(b, 24, 12, 64, 10, 2);  // lid
    frame(b, 24, 12, 64, 10, 1);
    fill(b, 24, 22, 64, 20, 14);  // body
    frame(b, 24, 22, 64, 20, 1);
    fill(b, 24, 21, 64, 2, 7);   // iron band
    for (int x : {40, 70}) fill(b, x, 12, 3, 30, 7);
    fill(b, 53, 20, 6, 7, 10);   // lock
    b.set(56, 24, 0);
    return b;
}

std::vector<std::string> shield_icon() {
    return {
        "........................", "........11111111........", "......11eeeeeeee11......",
        ".....1ee22222222ee1.....", ".....1e2222772222e1.....", ".....1e22227f72222e1....",
        ".....1e2222772222e1.....", "......1e22222222e1......", ".......1ee2222ee1.......",
        "........11eeee11........", "..........1111..........", "........................",
    };
}

// A 24 x 12 hand icon: planes 0-3 of 12 rows x 3 bytes.
void put_icon(uint8_t* cell, const std::vector<std::string>& rows) {
    formats::PixelBox b(24, 12);
    art(b, 0, 0, rows);
    std::fill(cell, cell + formats::HAND_GRAPHIC_SIZE, 0);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 24; x++)
            for (int p = 0; p < 4; p++)
                if (b.at(x, y) >> p & 1) cell[p * 36 + y * 3 + x / 8] |= uint8_t(0x80 >> x % 8);
}

}  // namespace

void add_showcase_pictures(std::vector<uint8_t>& f) {
    using namespace formats;
    const struct {
        int slot;
        PixelBox picture;
        std::vector<std::string> icon;
    } items[] = {
        {KEY, key_picture(), symbol(SYM_KEY, '8')},
        {STONE, stone_picture(),
         {"........................", "........................", "........................",
          "........88888...........", "......887777788.........", ".....87ff777777888......",
          "....87ff7777777777788...", "....877777777777777778..", ".....8877777777777788...",
          ".......888888888888.....", "........................", "........................"}},
        {ITEM_SCROLL, scroll_picture(), symbol(SYM_SCROLL, '8')},
        {ITEM_VESSEL, bottle_picture(0), vessel_icon()},
        {ITEM_POTION, bottle_picture(6), symbol(SYM_POTION, '8')},
        {ITEM_PENCIL, pencil_picture(14), pencil_icon('e')},
        {ITEM_RED_PENCIL, pencil_picture(12), pencil_icon('c')},
        {ITEM_BLUE_PENCIL, pencil_picture(9), pencil_icon('9')},
        {ITEM_SWORD, sword_picture(), symbol(SYM_SWORD, '8')},
        {ITEM_SHIELD, shield_picture(), shield_icon()},
        {ITEM_CHEST, chest_picture(), symbol(SYM_CHEST, '8')},
    };
    for (const auto& it : items) {
        std::vector<uint8_t> chain = build_sprite_chain(it.picture, ITEM_CHAIN);
        uint8_t* at = &f[ITEM_GRAPHICS.offset + it.slot * ITEM_GRAPHIC_SIZE];
        std::fill(at, at + ITEM_GRAPHIC_SIZE, 0);
        std::copy(chain.begin(), chain.begin() + std::min<size_t>(chain.size(), ITEM_GRAPHIC_SIZE), at);
        put_icon(&f[HAND_GRAPHICS.offset + it.slot * HAND_GRAPHIC_SIZE], it.icon);
    }
}

void add_level_showcase(LevelRecord& r, UserFile& u) {
    // A stone by the first room's west wall opens the corridor's door when it lies on the plate
    // in front of it; the key lies in the hall beyond.
    item(r, u, 1, KEY, 1, 23, 1, 6, 7);
    item(r, u, 2, STONE, 50, 4, 1, 7, 10);
    // In the side room south of the first room: a scroll and a potion of the kit's spells.
    item(r, u, 3, ITEM_SCROLL, 2, 7, 1, 17, 7);
    u.items[3][28] = SCROLL_SPELL;
    item(r, u, 4, ITEM_POTION, 5, 5, 1, 17, 8);
    u.items[4][28] = POTION_SPELL;
    u.items[4][29] = 1;  // a potion, whole

    // Events. 0: the corridor door opens. 1, 2: the lower rooms flood and drain. 3 -> 4: a
    // flag, then after ten ticks, while the flag is on, a stone drops into the first room.
    // 5 -> 6: a story scene, and a flag set once the program is back. 7: the wall of the
    // warp's niche goes. 8: the hall's own song.
    event(r, 0, 1, {13, 6, 1});
    event(r, 1, 4, {32, 15, 2});
    event(r, 2, 24, {32, 15, 2});
    event(r, 3, 16, {33}, 0, 4);
    uint8_t* e4 = event(r, 4, 12, {5, 5, 0, 4, 4, STONE}, 10);
    e4[10 + 33 / 8] |= uint8_t(0x80 >> 33 % 8);  // must be on: flag 33
    event(r, 5, 19, {0}, 0, 6);
    event(r, 6, 16, {34}, 1);
    event(r, 7, 8, {28, 9, 1});
    uint8_t* e8 = event(r, 8, 10, {});
    std::memcpy(e8 + 18, "DUNGEON.MML", 12);

    // Devices: a stone on the plate before the door (ON only); the toggle switch on the
    // first room's west wall floods and drains; the stay-on switch on its south wall starts
    // the delayed chain; the push switch on the hall's north wall plays the scene; the keyhole
    // beside it opens the niche with the warp back to the first room; a plate in the hall
    // that the party steps on changes the song.
    floor_device(r, u, 0, 11, 1, 6, 251, STONE, 0, 254);
    wall_device(r, u, 1, 3, 1, 2, 1, 5, 3, 1, 2);
    wall_device(r, u, 2, 4, 2, 4, 1, 9, 2, 3, 255);
    wall_device(r, u, 3, 5, 3, 19, 1, 2, 0, 5, 255);
    wall_device(r, u, 4, 2, 0, 24, 1, 2, 0, 7, KEY);
    warp(r, u, 5, 28, 1, 9, 4, 1, 4, 2);
    floor_device(r, u, 6, 19, 1, 9, 250, 0, 8, 255);

    // The side room south of the first room: a stone giant by its south wall, two slimes
    // sharing a cell in its south-west corner, and a plate at its entrance that brings a third
    // slime out of nowhere in front of the party, once.
    event(r, 9, 11, {6, 17, 1, SLIME_SLOT});
    floor_device(r, u, 7, 6, 1, 15, 250, 0, 9, 254);
    monster(r, u, 0, GIANT_SLOT, 9, 1, 18, 1);
    monster(r, u, 1, SLIME_SLOT, 4, 1, 18, 5);
    monster(r, u, 2, SLIME_SLOT, 4, 1, 18, 6);
}

}  // namespace starter
