// Text walls: wall faces carrying up to four rows of twelve characters in three pencil colours,
// at most ten a level. The table (owner byte, ten headers, ten bodies) and its file form, the
// text drawn on the wall straight ahead and the plates of text-wall faces in the view, the
// editor that writes on the wall ahead, and the two other users of the glyph buffer: the large
// two-line message box and the compass picture.
//
// Header of entry e: side << 6 | layer (0 = free), x, z of the cell whose face `side` (0 N, 1 E,
// 2 S, 3 W) holds the text. Body: 12 bytes of colours (48 cells of 2 bits, the first in the top
// two bits), then 4 rows x 12 cells of text (a 2-byte Hangul code fills two cells).
#pragma once
#include <cstdint>

struct ViewCell;

constexpr int TEXT_WALLS = 10, TEXT_WALL_ROWS = 4, TEXT_WALL_CELLS = 12;
constexpr int TEXT_WALL_TABLE_SIZE = 631, TEXT_WALL_DISK_SIZE = 630;
// Owner byte values: 0..9 an entry's glyphs, 100 + f the compass of facing f, nothing known.
constexpr uint8_t GLYPHS_NOBODY = 255, GLYPHS_COMPASS = 100;

// The running level's table (bodies not inverted).
extern uint8_t text_wall_table[TEXT_WALL_TABLE_SIZE];

// The file form: headers, then the bodies stored inverted; the owner is not stored.
void text_walls_from_disk(const uint8_t* disk, uint8_t* table);
void text_walls_to_disk(const uint8_t* table, uint8_t* disk);
bool read_text_walls(int file, uint8_t* table);
// Inverts the bodies, writes, and inverts them back.
bool write_text_walls(int file, uint8_t* table);

// The first free entry for the face of the wall ahead of the party, colours 0 and blanks; -1
// with all ten in use. The caller sets the cell's face bit.
int create_text_wall();
int find_text_wall(int x, int layer, int z, int side);
int find_text_wall_any_side(int x, int layer, int z);
void delete_text_wall_ahead();
// Every entry of the cell, for a change that takes its faces away.
void delete_text_wall_at(int x, int layer, int z);

// The cells of entry e: the character at (cell, row) (one byte, or the 2-byte code at its first
// byte), its byte kind (0 one-byte, 1 first byte of a code, 2 second byte) and its colour 0..3.
int text_wall_char(int e, int cell, int row);
int text_wall_byte_kind(int e, int cell, int row);
int text_wall_colour(int e, int cell, int row);
void set_text_wall_colour(int e, int cell, int row, int colour);
// Stores a one-byte character or a 2-byte code (two cells) at the cell; a code it half covers
// is blanked.
void store_text_wall_char(int e, int cell, int row, int c, int colour);

// The text of the wall straight ahead of the view being drawn, into the view bitmap.
void draw_text_ahead();
// The renderer's hook for a text-wall face whose face bit is set: the plate on a front (1) or
// side (0) face, with the text on the one straight ahead; true when the plate covers the pick.
bool draw_text_plate(const ViewCell& cell, int face_kind, int face_bit);
// The text-wall editor on the wall ahead, from a click at logical (x, y) with pencil colour
// 0..3; Enter ends it.
void write_on_wall(int x, int y, int colour);
// The box over the view with two lines of 40 bytes, each over two rows of 20 cells.
void show_two_lines(const char* line1, const char* line2);
// The compass picture of facing 0..3 above the 2D map.
void draw_compass(int facing);
