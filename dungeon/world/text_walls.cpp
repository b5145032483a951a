/*
 * Keeps short texts written on dungeon walls, draws them in the view and lets the player edit them
 * in place. A lookup by position and side gives an entry number; render_glyphs turns that entry's
 * bytes into font bits, and draw_glyph puts them on the wall ahead. The message box and the
 * compass borrow the same glyph buffer, so the owner byte at the start of the table tells whose
 * bits it holds. Code that changes an entry or overwrites the buffer has to update that byte, or
 * stale glyphs are drawn.
 */
#include "dungeon/world/text_walls.h"

#include <cstring>

#include "dungeon/world/devices.h"
#include "dungeon/world/render.h"
#include "dungeon/world/sprites.h"
#include "dungeon/world/system.h"
#include "editors/formats/common_dat.h"
#include "lib/grp.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"

// One owner byte, then a header of three bytes for each wall, then a body of 60 bytes for each
// wall. The literal offsets 30 and 31 in the file functions count on ten walls.
uint8_t text_wall_table[TEXT_WALL_TABLE_SIZE];

namespace {

// A body starts with the colours: 48 cells at two bits each fill 12 bytes. The 48 character bytes
// follow, which makes 60.
constexpr int kBodyColours = 12, kBodySize = 60, kCells = TEXT_WALL_ROWS * TEXT_WALL_CELLS;
// Steps for the four facings: 0 is z - 1, 1 is x + 1, 2 is z + 1 and 3 is x - 1. Adding 2 and
// masking with 3 gives the opposite side.
const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};
// Pencil colours 0..3 as palette colours.
const int kInk[4] = {1, 0, 4, 5};

// The glyphs of the wall text (16 bytes a cell), the message box's four rows of 20 cells or the
// compass picture, whichever the owner byte names.
uint8_t glyphs[1312];
uint8_t& owner() { return text_wall_table[0]; }

// Byte 0 holds the side in its top two bits and the layer in the low six, and zero marks a free
// entry; bytes 1 and 2 are x and z.
uint8_t* header(int e) { return text_wall_table + 1 + 3 * e; }
uint8_t* body(int e) { return text_wall_table + 1 + 3 * TEXT_WALLS + kBodySize * e; }
// Does no range check; callers pass cells they have already tested or know to lie in the row.
uint8_t* cell_byte(int e, int cell, int row) { return body(e) + kBodyColours + row * TEXT_WALL_CELLS + cell; }
bool valid(int e, int cell, int row) {
    return e >= 0 && e < TEXT_WALLS && cell >= 0 && cell < TEXT_WALL_CELLS && row >= 0 && row < TEXT_WALL_ROWS;
}

// Where the text of the wall straight ahead lies in the view bitmap.
constexpr int kTextColumn = 13, kTextRow = 31, kRowPitch = 20;
// The rows a keyhole or switch on the same face leaves to the text.
constexpr int kRowsUnderDevice = 2;

// Makes each font pixel two wide: 81h becomes C003h.
uint16_t doubled(uint8_t b) {
    uint16_t w = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (b >> bit & 1) w = uint16_t(w | 3u << (2 * bit));
    return w;
}

// The 48 cells' font bits of entry e into the glyph buffer.
void render_glyphs(int e) {
    std::memset(glyphs, 0, kCells * 16);
    for (int row = 0; row < TEXT_WALL_ROWS; ++row)
        for (int cell = 0; cell < TEXT_WALL_CELLS; ++cell) {
            uint8_t* g = glyphs + (row * TEXT_WALL_CELLS + cell) * 16;
            // Kind 2 is left alone on purpose: the pass over the code's first byte has already
            // filled that cell with the right half. Kind 1 is not given to a row's last cell, so
            // g[16 + r] stays in the same row.
            const int kind = text_wall_byte_kind(e, cell, row);
            if (kind == 1) {
                uint8_t code[32];
                MAKEHANGUL(unsigned(text_wall_char(e, cell, row)), code);
                // MAKEHANGUL's 32 bytes hold left and right halves by turns, row by row, while the
                // buffer keeps each cell's 16 rows together.
                for (int r = 0; r < 16; ++r) {
                    g[r] = code[2 * r];
                    g[16 + r] = code[2 * r + 1];
                }
            } else if (kind == 0 && ENGLISH) {
                std::memcpy(g, ENGLISH + *cell_byte(e, cell, row) * 16, 16);
            }
        }
    owner() = uint8_t(e);
}

// One cell of the wall ahead: its shadow one row lower, then the glyph in its pencil's colour.
void draw_glyph(int e, int cell, int row) {
    const uint8_t* g = glyphs + (row * TEXT_WALL_CELLS + cell) * 16;
    uint8_t mask[32];
    bool any = false;
    for (int r = 0; r < 16; ++r) {
        const uint16_t w = doubled(g[r]);
        // High byte first, since the leftmost pixel is the top bit.
        mask[2 * r] = uint8_t(w >> 8);
        mask[2 * r + 1] = uint8_t(w);
        any = any || g[r];
    }
    if (!any) return;
    // Sprite rows lie four below the view's.
    const int x = kTextColumn + 2 * cell, y = kTextRow + kRowPitch * row + 4;
    // The shadow must come first so that the glyph covers it where they overlap. x counts columns
    // of eight pixels: cell 3 of row 1 lies at column 19, sprite row 55.
    Tile::put_mask(x, y + 1, 2, 16, mask, 3);
    Tile::put_mask(x, y, 2, 16, mask, kInk[text_wall_colour(e, cell, row)]);
}

int first_text_row(bool device) { return device ? kRowsUnderDevice : 0; }

// The entry of the wall straight ahead of (x, layer, z) facing v, and whether a keyhole or
// switch shares its face.
int entry_ahead(int x, int layer, int z, int v, bool* device) {
    v &= 3;
    *device = bank0.devices && find_wall_device(x, layer, z, v) != 0;
    // The text belongs to the block in front and to the side of it that looks back at the viewer:
    // from x 5, z 5 facing 1, the search is for the block at x 6, z 5, side 3.
    return find_text_wall(x + kDx[v], layer, z + kDz[v], (v + 2) & 3);
}

// Corners run top left, top right, bottom right, bottom left. Top and left edges get colour 1,
// right and bottom edges colour 3, so a caller with another order would swap the two colours.
void plate_edges(const int x[4], const int y[4]) {
    view_edge(x[0], y[0], x[1], y[1], 1);
    view_edge(x[3], y[3], x[0], y[0], 1);
    view_edge(x[1], y[1], x[2], y[2], 3);
    view_edge(x[2], y[2], x[3], y[3], 3);
}

}  // namespace

// ---- The table and its file form ---------------------------------------------------------

void text_walls_from_disk(const uint8_t* disk, uint8_t* table) {
    // Whatever glyphs the buffer holds were made from the old table, so they are disowned.
    table[0] = GLYPHS_NOBODY;
    std::memcpy(table + 1, disk, 3 * TEXT_WALLS);
    // Bodies are stored inverted: a space, 20h, is DFh on disk. Headers are stored as they are.
    for (int i = 0; i < kBodySize * TEXT_WALLS; ++i) table[31 + i] = uint8_t(~disk[30 + i]);
}

void text_walls_to_disk(const uint8_t* table, uint8_t* disk) {
    std::memcpy(disk, table + 1, 3 * TEXT_WALLS);
    for (int i = 0; i < kBodySize * TEXT_WALLS; ++i) disk[30 + i] = uint8_t(~table[31 + i]);
}

// A short read returns before the table is touched, so the old texts survive it.
bool read_text_walls(int file, uint8_t* table) {
    uint8_t disk[TEXT_WALL_DISK_SIZE];
    if (pc::dos_read(file, disk, sizeof disk) != int(sizeof disk)) return false;
    text_walls_from_disk(disk, table);
    return true;
}

// Inverts the bodies in the table itself instead of in a copy, and inverts them back whether or
// not the write succeeded. Nothing may read the table between the two loops.
bool write_text_walls(int file, uint8_t* table) {
    uint8_t* bodies = table + 31;
    for (int i = 0; i < kBodySize * TEXT_WALLS; ++i) bodies[i] = uint8_t(~bodies[i]);
    const bool ok = pc::dos_write(file, table + 1, TEXT_WALL_DISK_SIZE) == TEXT_WALL_DISK_SIZE;
    for (int i = 0; i < kBodySize * TEXT_WALLS; ++i) bodies[i] = uint8_t(~bodies[i]);
    return ok;
}

// Takes the first free entry for the wall the party faces and returns its number, or -1 when the
// table is full. It does not look for an entry already on that face.
int create_text_wall() {
    const int v = etc_data.v & 3;
    for (int e = 0; e < TEXT_WALLS; ++e) {
        uint8_t* h = header(e);
        if (h[0] != 0) continue;
        // Facing 1 on layer 5 gives side 3 and so C5h.
        h[0] = uint8_t(((v + 2) & 3) << 6 | (etc_data.y & 63));
        h[1] = uint8_t(etc_data.x + kDx[v]);
        h[2] = uint8_t(etc_data.z + kDz[v]);
        std::memset(body(e), 0, kBodyColours);
        std::memset(body(e) + kBodyColours, ' ', kCells);
        // The entry number may be a reused one whose former text is still in the glyph buffer.
        if (owner() == e) owner() = GLYPHS_NOBODY;
        return e;
    }
    return -1;
}

int find_text_wall(int x, int layer, int z, int side) {
    for (int e = 0; e < TEXT_WALLS; ++e) {
        const uint8_t* h = header(e);
        // The test for zero matters for side 0 on layer 0, which packs to zero as well: a freed
        // entry keeps its x and z and would otherwise match.
        if (h[0] != 0 && h[0] == uint8_t((side & 3) << 6 | (layer & 63)) && h[1] == x && h[2] == z) return e;
    }
    return -1;
}

int find_text_wall_any_side(int x, int layer, int z) {
    for (int e = 0; e < TEXT_WALLS; ++e) {
        const uint8_t* h = header(e);
        if (h[0] != 0 && (h[0] & 63) == (layer & 63) && h[1] == x && h[2] == z) return e;
    }
    return -1;
}

void delete_text_wall_ahead() {
    const int v = etc_data.v & 3;
    const int e = find_text_wall(etc_data.x + kDx[v], etc_data.y, etc_data.z + kDz[v], (v + 2) & 3);
    // Clearing the first header byte is enough to free an entry; create_text_wall resets the body
    // when it is used again.
    if (e >= 0) header(e)[0] = 0;
    owner() = GLYPHS_NOBODY;
}

void delete_text_wall_at(int x, int layer, int z) {
    // A block can carry texts on several sides. Each pass frees the entry it found, so the search
    // runs out.
    for (int e; (e = find_text_wall_any_side(x, layer, z)) >= 0;) header(e)[0] = 0;
    owner() = GLYPHS_NOBODY;
}

// ---- Cells -------------------------------------------------------------------------------

int text_wall_byte_kind(int e, int cell, int row) {
    // Returns 0 for a single byte, 1 for the first byte of a two-byte code and 2 for its second.
    // The row is walked from its start because a second byte may look like a first one: in B0h A1h
    // 41h the kinds are 1, 2, 0, though A1h alone would pass for a first byte.
    if (!valid(e, cell, row)) return 0;
    const uint8_t* t = cell_byte(e, 0, row);
    for (int c = 0; c < TEXT_WALL_CELLS; ++c) {
        // A code's first byte in the last cell has no second one: it counts as one byte.
        const bool code = t[c] >= 0x80 && c + 1 < TEXT_WALL_CELLS;
        if (c == cell) return code ? 1 : 0;
        if (code && c + 1 == cell) return 2;
        if (code) ++c;
    }
    return 0;
}

// For B0h A1h the first cell gives B0A1h; on a second byte the result is that byte alone.
int text_wall_char(int e, int cell, int row) {
    if (!valid(e, cell, row)) return ' ';
    const uint8_t* t = cell_byte(e, cell, row);
    return text_wall_byte_kind(e, cell, row) == 1 ? t[0] << 8 | t[1] : t[0];
}

int text_wall_colour(int e, int cell, int row) {
    if (!valid(e, cell, row)) return 0;
    const int n = row * TEXT_WALL_CELLS + cell;
    // Four cells share a byte, the first in the top bits: cell 5 of row 0 is in byte 1, shifted
    // down by 4.
    return body(e)[n / 4] >> (6 - 2 * (n % 4)) & 3;
}

void set_text_wall_colour(int e, int cell, int row, int colour) {
    if (!valid(e, cell, row)) return;
    const int n = row * TEXT_WALL_CELLS + cell, shift = 6 - 2 * (n % 4);
    uint8_t& b = body(e)[n / 4];
    b = uint8_t((b & ~(3 << shift)) | (colour & 3) << shift);
}

void store_text_wall_char(int e, int cell, int row, int c, int colour) {
    const int width = c >= 0x100 ? 2 : 1;
    // A two-byte code in a row's last cell is refused, not wrapped, so callers must move to the
    // next row first, as write_on_wall does.
    if (!valid(e, cell, row) || cell + width > TEXT_WALL_CELLS) return;
    // The halves of codes the new character covers in part are blanked.
    if (text_wall_byte_kind(e, cell, row) == 2) *cell_byte(e, cell - 1, row) = ' ';
    const int last = cell + width - 1;
    if (text_wall_byte_kind(e, last, row) == 1) *cell_byte(e, last + 1, row) = ' ';
    if (width == 2) {
        *cell_byte(e, cell, row) = uint8_t(c >> 8);
        *cell_byte(e, cell + 1, row) = uint8_t(c);
    } else {
        *cell_byte(e, cell, row) = uint8_t(c);
    }
    // draw_glyph looks up the colour cell by cell, so both halves of a code need it.
    for (int k = cell; k <= last; ++k) set_text_wall_colour(e, k, row, colour);
    if (owner() == e) owner() = GLYPHS_NOBODY;
}

// ---- Drawing -----------------------------------------------------------------------------

void draw_text_ahead() {
    bool device;
    const int e = entry_ahead(vtl_vram.view_x, vtl_vram.view_layer, vtl_vram.view_z, vtl_vram.view_v, &device);
    if (e < 0) return;
    // The font work is done only when the buffer holds something else, which spares it on repeated
    // draws of the same wall.
    if (owner() != e) render_glyphs(e);
    for (int row = first_text_row(device); row < TEXT_WALL_ROWS; ++row)
        for (int cell = 0; cell < TEXT_WALL_CELLS; ++cell) draw_glyph(e, cell, row);
}

// Draws the plate for a face with text and returns whether the view's pick point falls on it. A
// face with no quad draws nothing and returns false.
bool draw_text_plate(const ViewCell& c, int face_kind, int) {
    FaceQuad q;
    int x[4], y[4];
    if (face_kind == PICK_FACE_FRONT) {
        if (!view_face_quad(c, PICK_FACE_FRONT, &q)) return false;
        const int left = q.x[0], width = q.x[1] - q.x[0] + 1, top = q.y[0], height = q.y[3] - q.y[0] + 1;
        // 19/150 to 131/150 across, and 7/112 to 49/112 of the face's height counted in half
        // rows: the plate holds the four rows of text of the wall ahead.
        const int x0 = left + width * 19 / 150, x1 = left + width * 131 / 150;
        // A face 150 wide and 112 high gets a plate from 19 to 131 across and from 14 to 98 down.
        const int y0 = top + 2 * height * 7 / 112, y1 = top + 2 * height * 49 / 112;
        vtl_vram.boxfill(x0, y0, x1, y1, 2, 0);
        x[0] = x0, x[1] = x1, x[2] = x1, x[3] = x0;
        y[0] = y0, y[1] = y0, y[2] = y1, y[3] = y1;
        plate_edges(x, y);
        // Only the face that passes this test shows readable text; the others get the bare plate.
        if (c.depth == 1 && c.column == 2 && c.place == 1) draw_text_ahead();
    } else {
        if (!view_face_quad(c, PICK_FACE_SIDE, &q)) return false;
        const int w = q.x[1] - q.x[0];
        // Guards the divisions by w below as well as skipping a face with no width.
        if (w <= 0) return false;
        const int xs[2] = {q.x[0] + w / 8, q.x[0] + w * 7 / 8};
        for (int k = 0; k < 2; ++k) {
            // Top and bottom of a side face slope, so both are interpolated at the plate's two
            // ends. With w 80 and a top running from 0 down to 40, the ends at 10 and 70 have
            // their tops at 5 and 35.
            const int top = q.y[0] + (q.y[1] - q.y[0]) * (xs[k] - q.x[0]) / w;
            const int bottom = q.y[3] + (q.y[2] - q.y[3]) * (xs[k] - q.x[0]) / w;
            const int yt = top + (bottom - top) * 2 / 15, yb = top + (bottom - top) * 13 / 15;
            if (k == 0) x[0] = xs[0], y[0] = yt, x[3] = xs[0], y[3] = yb;
            else x[1] = xs[1], y[1] = yt, x[2] = xs[1], y[2] = yb;
        }
        fill_quad(x, y, 2, 0);
        plate_edges(x, y);
    }
    int px, py;
    view_pick_point(&px, &py);
    return point_in_quad(x, y, px, py);
}

// ---- The text-wall editor ----------------------------------------------------------------

namespace {

// The row stays between first and the last row, and the cell should rest on the start of a
// character; moves that can land on a second byte are followed by settle.
struct WallCursor {
    int e, first, cell, row;
    int width() const { return text_wall_byte_kind(e, cell, row) == 1 ? 2 : 1; }
    // Off the second byte of a code onto its first.
    void settle() {
        if (text_wall_byte_kind(e, cell, row) == 2) --cell;
    }
    void next_row() { row = row >= TEXT_WALL_ROWS - 1 ? first : row + 1; }
    void previous_row() { row = row <= first ? TEXT_WALL_ROWS - 1 : row - 1; }
    // The step must be the width of the character being left. Passing the row's end goes to cell 0
    // of the next row, and from the last row back to first.
    void right(int step) {
        cell += step;
        if (cell >= TEXT_WALL_CELLS) {
            cell = 0;
            next_row();
        }
    }
    // With a code in cells 4 and 5, a step from cell 6 lands on 5 and settles on 4.
    void left() {
        if (--cell < 0) {
            cell = TEXT_WALL_CELLS - 1;
            previous_row();
        }
        settle();
    }
};

// The view with the wall's text as it stands and the cursor's cells lit.
void show_wall(const WallCursor& k, int width) {
    owner() = GLYPHS_NOBODY;
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    // Checked again after the view is drawn, because draw_glyph below reads the buffer without
    // looking at its owner.
    if (owner() != k.e) render_glyphs(k.e);
    const int x0 = 8 * (kTextColumn + 2 * k.cell), y0 = kTextRow + kRowPitch * k.row - 2;
    // The box covers the text drawn under it, so the cursor's glyphs are drawn once more on top.
    // Cell 3 of row 1 lights x 152 to 167 and y 49 to 68.
    vtl_vram.boxfill(x0, y0, x0 + 16 * width - 1, y0 + 19, 15, 0);
    for (int c = k.cell; c < k.cell + width && c < TEXT_WALL_CELLS; ++c) draw_glyph(k.e, c, k.row);
    vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}

}  // namespace

void write_on_wall(int x, int y, int colour) {
    bool device;
    const int e = entry_ahead(etc_data.x, etc_data.y, etc_data.z, etc_data.v, &device);
    if (e < 0) return;
    const int first = first_text_row(device);
    // Twelve cells of 16 pixels and four rows of 20; a device on the face moves the upper limit
    // from 33 to 73. A point at x 200, y 60 becomes cell 5, row 1.
    if (x < 120 || x > 311 || y < 33 + kRowPitch * first || y > 112) return;
    WallCursor k{e, first, (x - 120) / 16, (y - 33) / kRowPitch};
    k.settle();

    // While a syllable is composed it stands in two cells; what they held comes back when the
    // composition is rubbed out.
    bool composing = false;
    uint8_t kept[2] = {}, kept_colour[2] = {};
    for (;;) {
        show_wall(k, composing ? 2 : k.width());
        int code = 0;
        const int r = GETHANCH(0, 0, 0, &code, 0);
        if (r == HAN_STARTED) {
            // This move has to come before the two cells are saved, or the wrong ones would be put
            // back when the syllable is erased.
            if (k.cell > TEXT_WALL_CELLS - 2) {  // a syllable takes two cells
                k.cell = 0;
                k.next_row();
            }
            for (int i = 0; i < 2; ++i) {
                kept[i] = *cell_byte(e, k.cell + i, k.row);
                kept_colour[i] = uint8_t(text_wall_colour(e, k.cell + i, k.row));
            }
            composing = true;
        }
        switch (r) {
        case HAN_STARTED: case HAN_CHANGED: case HAN_STEPBACK:
            store_text_wall_char(e, k.cell, k.row, code, colour);
            break;
        case HAN_COMPLETED:
            store_text_wall_char(e, k.cell, k.row, code, colour);
            composing = false;
            k.right(2);
            break;
        case HAN_ERASED:
            // The bytes go back directly, not through store_text_wall_char, so the glyph buffer
            // has to be disowned by hand afterwards.
            for (int i = 0; i < 2; ++i) {
                *cell_byte(e, k.cell + i, k.row) = kept[i];
                set_text_wall_colour(e, k.cell + i, k.row, kept_colour[i]);
            }
            owner() = GLYPHS_NOBODY;
            composing = false;
            break;
        case HAN_PLAIN:
            // A break would leave only the switch, not the loop.
            if (code == KEY_ENTER) goto done;
            if (code == KEY_HANTOGGLE) {
                HANKBDSTATE = HANKBDSTATE ? 0 : 1;
            } else if (code == KEY_RIGHT) {
                k.right(k.width());
            } else if (code == KEY_LEFT) {
                k.left();
            } else if (code == KEY_UP) {
                k.previous_row();
                // The same cell in another row may be the second half of a code.
                k.settle();
            } else if (code == KEY_DOWN) {
                k.next_row();
                k.settle();
            } else if (code >= 32 && code <= 127) {
                store_text_wall_char(e, k.cell, k.row, code, colour);
                k.right(1);
            }
            break;
        default: break;
        }
    }
done:
    owner() = GLYPHS_NOBODY;
    MOUSE::l_on();
    MOUSE::r_on();
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}

// ---- The message box and the compass -----------------------------------------------------

void show_two_lines(const char* line1, const char* line2) {
    std::memset(glyphs, 0, sizeof glyphs);
    const char* lines[2] = {line1, line2};
    constexpr int kBoxCells = 20;
    uint8_t* const cells = glyphs;  // 4 rows of 20 cells of 16 bytes
    for (int l = 0; l < 2; ++l) {
        const auto* s = reinterpret_cast<const uint8_t*>(lines[l] ? lines[l] : "");
        // At most 40 bytes of a line are used, two rows of 20 cells. A null line counts as empty.
        const size_t n = strnlen(reinterpret_cast<const char*>(s), 40);
        // A code whose first byte would be the first row's last cell starts the second row.
        size_t split = kBoxCells;
        for (size_t i = 0; i < size_t(kBoxCells) && i < n;) {
            if (s[i] < 0x80) {
                ++i;
                continue;
            }
            // After 19 single bytes, a code at index 19 sets split to 19: the first row's last
            // cell stays blank and the whole code opens the second row.
            if (i == size_t(kBoxCells) - 1) split = i;
            i += 2;
        }
        const size_t first_row = n < split ? n : split;
        for (int half = 0; half < 2; ++half) {
            const size_t from = half ? first_row : 0, to = half ? n : first_row;
            uint8_t* row = cells + (l * 2 + half) * kBoxCells * 16;
            for (size_t i = from, c = 0; i < to && c < size_t(kBoxCells); ++i, ++c) {
                if (s[i] >= 0x80 && i + 1 < to && c + 1 < size_t(kBoxCells)) {
                    uint8_t code[32];
                    MAKEHANGUL(unsigned(s[i] << 8 | s[i + 1]), code);
                    for (int r = 0; r < 16; ++r) {
                        row[c * 16 + r] = code[2 * r];
                        row[(c + 1) * 16 + r] = code[2 * r + 1];
                    }
                    // Together with the loop's own step this passes over the code's second byte
                    // and its cell.
                    ++i, ++c;
                } else if (ENGLISH) {
                    std::memcpy(row + c * 16, ENGLISH + s[i] * 16, 16);
                }
            }
        }
    }
    BOXFILL(48, 44, 336, 95, 15, 0);
    // Each row of cells as one image of 40 bytes a row, every font row on two physical rows.
    static uint8_t image[32 * 2 * kBoxCells];
    for (int row = 0; row < 4; ++row) {
        const uint8_t* g = cells + row * kBoxCells * 16;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < kBoxCells; ++c) {
                const uint16_t w = doubled(g[c * 16 + r]);
                // Font row 3 fills image rows 6 and 7.
                for (int half = 0; half < 2; ++half) {
                    image[(2 * r + half) * 2 * kBoxCells + 2 * c] = uint8_t(w >> 8);
                    image[(2 * r + half) * 2 * kBoxCells + 2 * c + 1] = uint8_t(w);
                }
            }
        const BOB bob{uint16_t(16 * kBoxCells), 32, image, 0};
        // Positions are doubled in the same way: text row 1 starts at logical row 74, physical row
        // 148.
        PUTBIT2(&bob, 8 * 7, 2 * (54 + kRowPitch * row), 0);
    }
    // The box has overwritten the buffer; with the old owner left in place, the next draw of that
    // wall would show the message's glyphs.
    owner() = GLYPHS_NOBODY;
}

void draw_compass(int facing) {
    facing &= 3;
    // The picture is read from the open common file only when the buffer does not already hold
    // this facing.
    if (owner() != GLYPHS_COMPASS + facing) {
        const int h = system_state.common_file;
        const long at = long(formats::compass_picture_offset(facing));
        const unsigned size = formats::COMPASS_PICTURE_SIZE;
        if (h < 0 || pc::dos_lseek(h, at, 0) != at || pc::dos_read(h, glyphs, size) != int(size)) {
            // Any failure, a file that is not open included, draws a blank compass. Leaving the
            // buffer without an owner makes the next call try the read again.
            std::memset(glyphs, 0, size);
            owner() = GLYPHS_NOBODY;
        } else {
            owner() = uint8_t(GLYPHS_COMPASS + facing);
        }
    }
    // Four planes of 32 rows x 8 bytes at logical row 32, x 304..367, every row twice.
    constexpr int kRow = 32, kColumn = 38;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) {
        // One word write sets the VGA sequencer's index 2, the map mask, and its value: plane 2
        // gives 0402h, so the bytes below reach that plane alone.
        pc::outport(0x3C4, uint16_t((1 << p) << 8 | 2));
        for (int r = 0; r < 32; ++r)
            for (int half = 0; half < 2; ++half)
                for (int c = 0; c < 8; ++c)
                    pc::pokeb(0xA000, uint16_t((2 * (kRow + r) + half) * 80 + kColumn + c), glyphs[p * 256 + r * 8 + c]);
    }
    // Enables all four planes again; otherwise later writes to video memory would reach only the
    // last one.
    pc::outport(0x3C4, 0x0F02);
}
