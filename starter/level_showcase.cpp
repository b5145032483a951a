#include "starter/level_showcase.h"

#include <algorithm>
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "lib/johab.h"
#include "starter/draw.h"
#include "starter/icons.h"

namespace starter {

namespace {

constexpr int KEY = ITEM_KEY, STONE = ITEM_STONE;

void put16(uint8_t* p, int v) { le::put16(p, uint16_t(v)); }

// Links object id into the chain of cell (x, layer, z) behind the objects already there (the
// showcase adds items before devices, so the order stays items first).
void link(LevelRecord& r, UserFile& u, int id, int x, int layer, int z) {
    uint16_t& head = r.head(x, layer, z);
    uint8_t* last = nullptr;
    for (int cur = head; cur > 0;) {
        last = cur < 0x1000 ? u.items[cur] + 19 : r.devices[cur - 0x1000] + 10;
        cur = le::get16s(last);
    }
    if (last)
        put16(last, id);
    else
        head = uint16_t(id);
    put16(id < 0x1000 ? u.items[id] + 19 : r.devices[id - 0x1000] + 10, 0);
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

// A wall device n (keyhole 2, switches 3..5) on the face of (x, layer, z) seen facing `facing`.
void wall_device(LevelRecord& r, UserFile& u, int n, int type, int picture, int x, int layer, int z,
                 int facing, int on, int off_or_key) {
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
    const struct {
        int slot;
        const char* name;
        int weight, size, kind;  // 0.1 kg
    } defs[] = {
        {KEY, JOHAB("놋쇠 열쇠"), 1, 1, 0},        {STONE, JOHAB("돌"), 50, 2, 0},
        {ITEM_SCROLL, JOHAB("두루마리"), 2, 1, 1}, {ITEM_VESSEL, JOHAB("빈 병"), 3, 1, 2},
        {ITEM_POTION, JOHAB("비약"), 5, 1, 3},     {ITEM_PENCIL, JOHAB("연필"), 1, 1, 8},
        {ITEM_RED_PENCIL, JOHAB("빨간 색연필"), 1, 1, 9},
        {ITEM_BLUE_PENCIL, JOHAB("파란 색연필"), 1, 1, 10},
    };
    for (const auto& d : defs) {
        uint8_t* r = records + d.slot * 112;
        std::memset(r, 0, 112);
        std::strcpy(reinterpret_cast<char*>(r), d.name);
        put16(r + 81, d.weight);
        r[103] = uint8_t(d.size);
        r[66] = uint8_t(d.kind);
    }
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
}

}  // namespace starter
