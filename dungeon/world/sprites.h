// Four-plane pictures with colour 0 transparent, drawn into the view bitmap: the clipping
// blitter and the placement of a cell's thing (door, monster, item) by its place in the view.
//
// x is a byte column of the view (8 pixels, 0..49); y a sprite row, 4 rows below the view
// bitmap's rows (sprite row y is view row y - 4): rows above sprite row 4 are cut, and so are
// rows from 146 on, so a sprite reaches view rows 0..141.
#pragma once
#include <cstdint>

#include "dungeon/world/render.h"

class Tile : public VurtualVram {
public:
    // The clipped blit: source width (bytes) and height, destination byte column and view row,
    // source bytes and rows skipped at the left and top, visible bytes and rows, plane size and
    // the picture (four planes one after the other, each h rows of w bytes).
    static int16_t x1, y1, x2, y2, x3, y3, x4, y4;
    static uint16_t sz;
    static const uint8_t* dpt;

    static void _put();
    static void put(int x, int y, int w, int h, const uint8_t* data);
    static void put_mono(int x, int y, int w, int h, const uint8_t* data, int pattern);
    // A one-bit picture (rows of w bytes, bit 7 leftmost) in one colour; clear bits are left.
    static void put_mask(int x, int y, int w, int h, const uint8_t* data, int colour);

private:
    static bool clip(int x, int y, int w, int h, const uint8_t* data);
    static uint8_t dither_[2];  // applied to the picture's bytes on even and odd rows
};

// Dither bytes of put_mono by pattern and row parity (even, odd).
extern const uint8_t TILE_DITHER[4][2];

// Kinds of thing for the placement.
enum SpriteKind { SPRITE_FILLS_CELL = 0, SPRITE_SMALL_MONSTER = 1, SPRITE_ITEM = 2 };

struct SpritePlace {
    int column;  // byte column g
    int row;     // sprite row f
    int size;    // 1 near, 2 middle, 3 far
};

// depth 0..3, vertical place b (1 the viewer's layer), column 0..4, kind, position slot in view
// orientation (0..2 whole cell, 3..10 quarters). False when the thing is not drawn.
bool sprite_place(int depth, int vplace, int column, int kind, int place, SpritePlace* out);

// A picture record's three CutSprites (near, middle, far), each a 6-byte header (length, x
// offset, y offset, width, height) and its planes.
void draw_cut_sprite(int depth, int vplace, int column, int kind, int place,
                     uint8_t* const sprites[3]);
void draw_cut_sprite_shaded(int depth, int vplace, int column, int kind, int place,
                            uint8_t* const sprites[3], int pattern);

// Doors in the view are drawn from the level's door pictures.
void install_door_sprites();
