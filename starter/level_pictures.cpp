// S01.DAT and S02.DAT of the starter kit: every level gets the same eight wall-device pictures
// (off and on) and two doors (a wooden door and an iron grate, closed and open); the first level
// also its two monster kinds.
#include <algorithm>

#include "editors/formats/level_graphics.h"
#include "starter/draw.h"
#include "starter/icons.h"
#include "starter/kit.h"
#include "starter/monsters.h"

namespace starter {

using namespace formats;

namespace {

// A 64 x 32 wall device: an iron plate with the device on it; colour 0 around it lets the wall
// show through.
PixelBox device_picture(int k, int on) {
    PixelBox b(64, 32);
    int x = 14, y = 4, w = 36, h = 24;
    fill(b, x, y, w, h, 8);
    frame(b, x, y, w, h, 0);
    fill(b, x + 1, y + 1, w - 2, 1, 7);
    fill(b, x + 1, y + 1, 1, h - 2, 7);
    for (int cx : {x + 3, x + w - 4})
        for (int cy : {y + 3, y + h - 4}) b.set(cx, cy, 7);
    int cx = 32, cy = 16;
    switch (k) {
        case 0:  // keyhole
            disc(b, cx, cy - 3, 4, 3, 0);
            fill(b, cx - 1, cy - 2, 3, 9, 0);
            if (on) disc(b, cx, cy - 3, 2, 1, 10);
            break;
        case 1:  // lever
            fill(b, cx - 6, cy + 4, 13, 4, 1);
            line(b, cx, cy + 5, on ? cx + 9 : cx - 9, cy - 7, 14);
            line(b, cx + 1, cy + 5, on ? cx + 10 : cx - 8, cy - 7, 14);
            disc(b, on ? cx + 9 : cx - 9, cy - 8, 2, 1, 12);
            break;
        case 2:  // push button
            disc(b, cx, cy, 8, 5, 0);
            disc(b, cx, cy + (on ? 1 : 0), 6, 4, on ? 12 : 5);
            break;
        case 3:  // ring pull
            disc(b, cx, cy - 7, 2, 1, 0);
            disc(b, cx, cy + (on ? 4 : 0), 6, 5, 14);
            disc(b, cx, cy + (on ? 4 : 0), 4, 3, 8);
            break;
        case 4:  // wheel
            disc(b, cx, cy, 10, 8, 14);
            disc(b, cx, cy, 8, 6, 8);
            for (int i = 0; i < 4; i++) {
                int dx[2][4] = {{-8, 8, 0, 0}, {-6, 6, -6, 6}}, dy[2][4] = {{0, 0, -6, 6}, {-4, 4, 4, -4}};
                line(b, cx, cy, cx + dx[on][i], cy + dy[on][i], 14);
            }
            break;
        case 5:  // slide
            fill(b, cx - 12, cy - 1, 25, 3, 0);
            fill(b, on ? cx + 5 : cx - 11, cy - 4, 6, 9, 11);
            break;
        case 6:  // crystal
            disc(b, cx, cy, 5, 7, on ? 11 : 1);
            disc(b, cx - 1, cy - 2, 1, 2, on ? 15 : 7);
            break;
        default:  // lamp
            disc(b, cx, cy, 7, 5, 0);
            disc(b, cx, cy, 5, 4, on ? 10 : 2);
            if (on) disc(b, cx - 1, cy - 1, 2, 1, 15);
            break;
    }
    return b;
}

// The near picture of a door, 224 x 84: its frame and, closed, its leaf.
PixelBox door_picture(int door, int open) {
    PixelBox b(224, 84);
    // Stone frame around the opening.
    fill(b, 0, 0, 224, 84, 2);
    for (int y = 0; y < 84; y++)
        for (int x = 0; x < 224; x++) {
            bool joint = y % 12 == 11 || (x + (y / 12 % 2) * 14) % 28 == 27;
            if (joint) b.set(x, y, 1);
            else if (y % 12 == 0) b.set(x, y, 3);
        }
    int ox = 36, oy = 10, ow = 152, oh = 74;
    fill(b, ox, oy, ow, oh, 0);
    frame(b, ox - 1, oy - 1, ow + 2, oh + 1, 1);
    if (door == 0) {  // wooden door: planks with two iron bands
        if (open) {
            fill(b, ox, oy, 10, oh, 14);  // the leaf turned aside
            for (int x = ox + 2; x < ox + 10; x += 3) fill(b, x, oy, 1, oh, 1);
            fill(b, ox + 10, oy, 1, oh, 1);
        } else {
            fill(b, ox, oy, ow, oh, 14);
            for (int x = ox + 18; x < ox + ow; x += 19) fill(b, x, oy, 1, oh, 1);
            for (int y : {oy + 12, oy + 52}) {
                fill(b, ox, y, ow, 5, 8);
                fill(b, ox, y, ow, 1, 7);
                for (int x = ox + 6; x < ox + ow; x += 19) disc(b, x, y + 2, 1, 1, 15);
            }
            disc(b, ox + ow - 22, oy + 38, 4, 3, 8);
            disc(b, ox + ow - 22, oy + 38, 2, 1, 10);
        }
    } else {  // iron grate: bars that rise into the lintel
        int lift = open ? oh - 6 : 0;
        for (int x = ox + 6; x < ox + ow; x += 14) {
            fill(b, x, oy, 4, oh - lift, 7);
            fill(b, x + 3, oy, 1, oh - lift, 8);
        }
        for (int y = oy + 12; y < oy + oh - lift; y += 20) {
            fill(b, ox, y, ow, 3, 7);
            fill(b, ox, y + 2, ow, 1, 8);
        }
        if (!open)
            for (int x = ox + 6; x < ox + ow; x += 14) fill(b, x, oy + oh - 3, 4, 3, 8);
    }
    return b;
}

}  // namespace

bool level_graphics_bytes(int file_index, std::vector<uint8_t>& file, std::string& error) {
    std::vector<uint8_t> block(LEVEL_BLOCK_SIZE, 0);
    for (int k = 0; k < 8; k++)
        for (int s = 0; s < 2; s++) {
            PixelBox p = device_picture(k, s);
            size_t at = switch_picture_offset(k, s);
            for (int pl = 0; pl < 4; pl++) {
                std::vector<uint8_t> bytes = plane_bytes(p, pl, 1);
                std::copy(bytes.begin(), bytes.end(), block.begin() + at + pl * 256);
            }
        }
    for (int s = 0; s < 4; s++) block[MONSTER_SIZE_CODES + s] = uint8_t(MONSTER_EMPTY);
    for (int d = 0; d < 2; d++)
        for (int t = 0; t < 2; t++) {
            std::vector<uint8_t> chain = build_sprite_chain(door_picture(d, t), DOOR_CHAIN);
            std::copy(chain.begin(), chain.end(), block.begin() + door_chain_offset(d, t));
        }
    file.clear();
    file.reserve(LEVEL_GRAPHICS_FILE_SIZE);
    for (int b = 0; b < LEVELS_PER_FILE; b++) {
        std::vector<uint8_t> level = block;
        if (file_index * LEVELS_PER_FILE + b == 0 && !add_level_monster_kinds(level.data(), error)) return false;
        file.insert(file.end(), level.begin(), level.end());
    }
    return true;
}

bool write_level_graphics(const std::string& dir, std::string& error) {
    std::vector<uint8_t> s01, s02;
    return level_graphics_bytes(0, s01, error) && level_graphics_bytes(1, s02, error) &&
           write_file(dir, "S01.DAT", s01, error) && write_file(dir, "S02.DAT", s02, error);
}

}  // namespace starter
