// The pictures of the 3D view as the editors make and show them (items, doors and monsters):
// a rectangle of the drawn page cropped to its drawn pixels into a CutSprite, the middle and far
// pictures reduced from it with the dither that greys them, the three packed as a chain, the
// near picture drawn back into its box; and the sources they are made from, a B1 or ARV picture
// loaded into page 1 and a cell of page 1 chosen with the cursor keys. The crop, the reduction
// and the dither themselves are the codec's (editors/formats/cut_sprite.h); the reduction works
// on a copy of the source in memory, so it never draws over the picture it is made from,
// wherever on the two pages that lies.
#pragma once
#include <cstddef>
#include <cstdint>

#include "editors/formats/cut_sprite.h"

// ---- Capture and reduction -------------------------------------------------------------------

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

// ---- Drawing ----------------------------------------------------------------------------------

// The near picture of the chain at graphic (avail bytes) into its box at (x, y), x a multiple of
// 8: the box cleared to colour 0, the sprite copied opaquely at its offsets, each row on both
// physical rows. A damaged sprite, or one that would leave the box, draws nothing but the box.
void draw_near_picture(int x, int y, const formats::ChainSizes& sizes, const uint8_t* graphic, size_t avail);
// The near picture of an ItemGraphic in its 112 x 42 box.
void draw_item_picture(int x, int y, const uint8_t* graphic);
// The HandGraphic that follows the ItemGraphic in buffer, 24 x 12 at (x, y); nothing cleared.
void draw_hand_picture(int x, int y, const uint8_t* buffer);
// A stored picture of w bytes x h logical rows, four planes one after the other, at (x, y), x a
// multiple of 8; nothing cleared.
void draw_planes(int x, int y, int w, int h, const uint8_t* planes);
// The 24 x 12 pixels at (x, y) of the drawn page (x a multiple of 8) as a HandGraphic at hand:
// taken whole, not cropped, so an empty one is 144 zero bytes.
void capture_hand_picture(int x, int y, uint8_t* hand);

// ---- Page 1 as the source ---------------------------------------------------------------------

// A B1 or ARV picture chosen with the file chooser (at cell (2, 3), width x 20 cells, titled
// title) from the directory of the last picture chosen, and loaded into page 1 while `reading`
// stands on the guide line in 8Ah. A picture that does not load is told, and page 1 keeps what
// it held. False when no file was chosen.
bool load_picture_file(bool arv, int width, const char* title, const char* reading, int column = 2);

// The cells a picture is chosen from on page 1: cell n at ((n % across) * cell_w,
// (n / across) * cell_h), its frame frame_w x frame_h at the cell's corner. With wrap, Left and
// Right step over the row ends and round the grid; without, they stop at a row's ends. Framed,
// every cell's frame is drawn into the picture in colour 4 and the current one's in 5, and the
// frame of the cell chosen is left in colour 0 (the door editor's switch sheet); else only the
// current cell is framed, in XOR.
struct CellGrid {
    int across, cells, cell_w, cell_h, frame_w, frame_h;
    bool wrap;
    bool framed = false;
};
// A cell chosen with the cursor keys: the bar hidden, page 1 shown and drawn, prompt on row 25
// in 209h, the cell's frame in XOR colour 5 moved by the arrows (Up and Down a row, never off
// the grid) from cell 0, ended by Enter or Esc. The frame is taken off and row 25 blanked; page
// 1 stays shown and drawn for the caller to take the cell's picture, then leave_page1 puts page
// 0, the console and the bar back. The cell, or -1 after Esc.
int pick_page1_cell(const CellGrid& grid, const char* prompt);
void leave_page1();
