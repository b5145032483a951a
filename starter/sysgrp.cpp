// The system picture: the main screen of the dungeon program (also the party selection's
// background) with every other system picture drawn where the programs clear the screen: the
// pressed buttons and the mode icons in the view, the hand icons, the mouse cursor and a 64 x 32
// emblem in the command panel, the compass pictures in the message area.
#include <cmath>

#include "starter/draw.h"
#include "starter/icons.h"
#include "starter/kit.h"

namespace starter {

namespace {

constexpr int W = 640, H = 200;

void stone_wall(PixelBox& b) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int row = y / 8, shift = row % 2 ? 16 : 0, bx = (x + shift) % 32, by = y % 8;
            int c = 2;
            if (by == 7 || bx == 31) c = 1;
            else if (by == 0 || bx == 0) c = 3;
            else if ((x * 7 + y * 13 + row * 5) % 23 == 0) c = 1;  // grain
            b.set(x, y, c);
        }
}

// A black well framed like a window cut into the stone.
void well(PixelBox& b, int x, int y, int w, int h) {
    fill(b, x - 3, y - 2, w + 6, 1, 1);
    fill(b, x - 3, y - 2, 1, h + 4, 1);
    fill(b, x - 3, y + h + 1, w + 6, 1, 3);
    fill(b, x + w + 2, y - 2, 1, h + 4, 3);
    frame(b, x - 2, y - 1, w + 4, h + 2, 14);
    frame(b, x - 1, y, w + 2, h, 0);
    fill(b, x, y, w, h, 0);
}

// Buttons are light stone, pressed ones the stone's middle tone: the greys 7 and 8 are dark
// (7 is the text of the command panel's buttons on white).
void button(PixelBox& b, int x, int y, int w, int h, Symbol s, bool pressed, int face = 3) {
    bevel(b, x, y, w, h, pressed ? 2 : face, 15, 0, pressed);
    if (!pressed) {
        fill(b, x + 1, y + h - 2, w - 2, 1, 1);
        fill(b, x + w - 2, y + 1, 1, h - 2, 1);
    }
    int d = pressed ? 1 : 0;
    art(b, x + (w - 24) / 2 + d, y + 2 + d, symbol(s, '0'));
}

constexpr Symbol ACTION[12] = {SYM_HAND,   SYM_LENS,  SYM_SWORD, SYM_STAR,  SYM_APPLE, SYM_POTION,
                               SYM_THROW,  SYM_KEY,   SYM_TALK,  SYM_CHEST, SYM_CROSS, SYM_MAP};
constexpr Symbol PAD[6] = {SYM_TURN_LEFT, SYM_ARROW, SYM_TURN_RIGHT, SYM_LEFT, SYM_DOWN, SYM_RIGHT};
constexpr Symbol MODE[5] = {SYM_PERSON, SYM_BAG, SYM_DISK, SYM_GEAR, SYM_SCROLL};

// The tool buttons of one state with their top-left corner at (x, y) in the layout of the
// screen: 12 action icons, climb up, six pad buttons, climb down.
void tool_buttons(PixelBox& b, int x, int y, bool pressed) {
    for (int i = 0; i < 12; i++) button(b, x + 32 * (i % 6), y + 16 * (i / 6), 32, 16, ACTION[i], pressed);
    button(b, x, y + 32, 192, 16, SYM_LADDER_UP, pressed);
    for (int i = 0; i < 6; i++) button(b, x + 64 * (i % 3), y + 48 + 16 * (i / 3), 64, 16, PAD[i], pressed);
    button(b, x, y + 80, 192, 16, SYM_LADDER_DOWN, pressed);
}

// Hand cells 200-219 in the order the installer takes them, then cell 0 and the cursor.
constexpr Symbol SYSTEM_HAND[20] = {SYM_CROSS, SYM_POINTER, SYM_HAND,  SYM_LENS,  SYM_SWORD,
                                    SYM_STAR,  SYM_APPLE,   SYM_POTION, SYM_KEY,  SYM_TALK,
                                    SYM_CHEST, SYM_MAP,     SYM_UP,    SYM_RIGHT, SYM_DOWN,
                                    SYM_LEFT,  SYM_COIN,    SYM_SKULL, SYM_RING,  SYM_SCROLL};

void hand_icon(PixelBox& b, formats::SheetCell cell, Symbol s) {
    formats::SheetCell at = formats::hand_sheet_cell(cell.x, cell.y);
    art(b, at.x, at.y / 2, symbol(s, '8'));
}

void compass(PixelBox& b, int x, int y, int facing) {
    fill(b, x, y, 64, 32, 0);
    disc(b, x + 32, y + 16, 29, 15, 8);
    disc(b, x + 32, y + 16, 27, 14, 1);
    disc(b, x + 32, y + 16, 24, 12, 0);
    // North lies ahead for facing 0, to the left for facing 1 (east) ...
    const double a = -facing * M_PI / 2;
    auto at = [&](double r, double ang, int& px, int& py) {
        px = x + 32 + int(std::lround(std::sin(ang) * r * 2));
        py = y + 16 - int(std::lround(std::cos(ang) * r));
    };
    for (int k = 0; k < 4; k++) {
        int px, py;
        at(12.5, a + k * M_PI / 2, px, py);
        disc(b, px, py, 1, 1, k == 0 ? 12 : 7);
    }
    for (int side = -1; side <= 1; side += 2) {
        int tx, ty, bx, by, wx, wy;
        at(10, a, tx, ty);
        at(10, a + M_PI, bx, by);
        at(2.2, a + side * M_PI / 2, wx, wy);
        for (int t = 0; t <= 16; t++) {
            int mx = wx + (tx - wx) * t / 16, my = wy + (ty - wy) * t / 16;
            line(b, x + 32, y + 16, mx, my, 5);
            int nx = wx + (bx - wx) * t / 16, ny = wy + (by - wy) * t / 16;
            line(b, x + 32, y + 16, nx, ny, 15);
        }
    }
    disc(b, x + 32, y + 16, 1, 1, 14);
}

void emblem(PixelBox& b, int x, int y) {
    fill(b, x, y, 64, 32, 0);
    disc(b, x + 32, y + 16, 30, 15, 14);
    disc(b, x + 32, y + 16, 27, 13, 1);
    art(b, x + 20, y + 10, symbol(SYM_SWORD, '0'));
    art(b, x + 20, y + 10, symbol(SYM_STAR, '0'));
}

}  // namespace

PixelBox system_picture() {
    PixelBox b(W, H);
    stone_wall(b);
    well(b, 16, 8, 400, 138);    // view
    well(b, 16, 160, 400, 32);   // message area
    // The command panel's frame stands a pixel off the area the program fills, so that the
    // text of its outer buttons does not run into it: black beside the title bar, white beside
    // the buttons.
    well(b, 431, 8, 194, 80);
    for (int x : {431, 624}) {
        fill(b, x, 8, 1, 8, 0);
        fill(b, x, 16, 1, 72, 15);
    }
    well(b, 432, 96, 192, 96);   // action icons and move pad
    // The strips the programs leave visible between the wells.
    fill(b, 432, 88, 192, 8, 8);
    for (int x = 436; x < 624; x += 16) disc(b, x + 4, 91, 2, 1, 14);
    fill(b, 16, 149, 400, 8, 8);
    for (int x = 20; x < 416; x += 16) disc(b, x + 4, 152, 2, 1, 14);

    tool_buttons(b, 432, 96, false);
    tool_buttons(b, 16, 8, true);
    for (int v = 0; v < 2; v++)
        for (int i = 0; i < 5; i++) button(b, 16 + 32 * i, 104 + 16 * v, 32, 16, MODE[i], false, v ? 10 : 3);

    for (int i = 0; i < 20; i++) hand_icon(b, formats::SYSTEM_HAND_SOURCES[i], SYSTEM_HAND[i]);
    hand_icon(b, formats::HAND_CELL_0_SOURCE, SYM_QUESTION);
    hand_icon(b, formats::CURSOR_SOURCE, SYM_POINTER);
    emblem(b, 560, 8);
    for (int f = 0; f < 4; f++) compass(b, 16 + 64 * f, 160, f);
    return b;
}

formats::SystemPlanes system_planes(const PixelBox& picture) {
    formats::SystemPlanes s;
    for (int p = 0; p < 4; p++) s.plane[p] = plane_bytes(picture, p, 2);
    return s;
}

}  // namespace starter
