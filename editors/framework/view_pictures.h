// The pictures of the 3D view as the editors make them from the screen (items, doors and
// monsters): a rectangle of the drawn page cropped to its drawn pixels into a CutSprite, the
// middle and far pictures reduced from it with the dither that greys them, the three packed as
// a chain, and the near picture drawn back into its box. The crop, the reduction and the
// dither themselves are the codec's (editors/formats/cut_sprite.h); the reduction works on a
// copy of the source in memory, so it never draws over the picture it is made from, wherever
// on the two pages that lies.
#pragma once
#include <cstddef>
#include <cstdint>

#include "editors/formats/cut_sprite.h"

// The w x h pixels at (x, y) of the drawn page (GRPPAGE), logical rows, each taken from its
// first physical row; x and w multiples of 8. Pixels off the page read as colour 0.
formats::PixelBox read_screen_box(int x, int y, int w, int h);

// The CutSprite of the rectangle at byte column x, logical row y, w bytes by h rows of the drawn
// page, stored at out; returns the pointer behind it.
uint8_t* capture_cut_sprite(int x, int y, int w, int h, uint8_t* out);
// The reduced picture of view `size` (2 middle, 3 far) of the chain sizes, made from the w x h
// pixels at (x, y) of the drawn page and stored at out; returns the pointer behind it.
uint8_t* scale_cut_sprite(int x, int y, int w, int h, int size, const formats::ChainSizes& sizes, uint8_t* out);
// The three pictures of the near box at (x, y) of the drawn page (x a multiple of 8): the box
// cropped, then reduced twice, packed at out. The bytes stored (at most sizes.capacity).
size_t make_views(int x, int y, const formats::ChainSizes& sizes, uint8_t* out);

// The near picture of the chain at graphic (avail bytes) into its box at (x, y): the box
// cleared to colour 0, the sprite copied opaquely at its offsets, each row on both physical
// rows. A damaged sprite, or one that would leave the box, draws nothing but the cleared box.
void draw_near_picture(int x, int y, const formats::ChainSizes& sizes, const uint8_t* graphic, size_t avail);
