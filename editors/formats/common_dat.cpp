/*
 * Cuts one large picture into the byte runs that fill the system-picture regions of COMMON.DAT.
 * Cells are appended in file order with no offsets of their own, so the order and size of the
 * calls alone decide where a picture lands. The result is three writes, each crossing from one
 * region into the next.
 */
#include "editors/formats/common_dat.h"

namespace formats {

const SheetCell SYSTEM_HAND_SOURCES[20] = {{3, 4}, {2, 4}, {0, 4}, {1, 4}, {4, 4}, {5, 4}, {1, 0},
                                           {2, 0}, {1, 1}, {0, 1}, {2, 1}, {0, 2}, {2, 2}, {1, 2},
                                           {1, 3}, {3, 2}, {3, 0}, {3, 3}, {0, 3}, {2, 3}};

namespace {

// Bytes beyond a short plane read as 0. x is not checked against the row: 640 or more would run
// into the next row.
uint8_t sheet_byte(const SystemPlanes& s, int p, int x, int y) {
    size_t at = size_t(y) * 80 + size_t(x / 8);
    return at < s.plane[p].size() ? s.plane[p][at] : 0;
}

// The installer's three packings. Plane after plane, every other row from y.
void CV1(const SystemPlanes& s, int x, int y, int w, int h, std::vector<uint8_t>& out) {
    for (int p = 0; p < 4; p++)
        for (int r = 0; r < h / 2; r++)
            for (int c = 0; c < w / 8; c++) out.push_back(sheet_byte(s, p, x + 8 * c, y + 2 * r));
}

// Row after row, the four plane bytes of each column together.
void CV2(const SystemPlanes& s, int x, int y, int w, int h, std::vector<uint8_t>& out) {
    for (int r = 0; r < h / 2; r++)
        for (int c = 0; c < w / 8; c++)
            for (int p = 0; p < 4; p++) out.push_back(sheet_byte(s, p, x + 8 * c, y + 2 * r));
}

// A 24 x 12 hand icon of the sheet, plane after plane.
void CV3(const SystemPlanes& s, SheetCell cell, std::vector<uint8_t>& out) {
    // 24 physical rows give 12 stored ones: 4 planes x 12 rows x 3 bytes = 144, one hand cell.
    SheetCell at = hand_sheet_cell(cell.x, cell.y);
    CV1(s, at.x, at.y, 24, 24, out);
}

}  // namespace

std::vector<RegionWrite> system_picture_writes(const SystemPlanes& s) {
    std::vector<RegionWrite> w(3);
    // The reference stays valid because w already has its three elements and never grows.
    std::vector<uint8_t>& a = w[0].bytes;
    w[0].offset = INTERFACE_PICTURES.offset;
    // Each pass adds 12 x 256 + 2 x 1536 + 6 x 512 = 9216 bytes, so the pressed set starts at
    // 9216.
    for (int base : {432, 16}) {  // normal buttons on the screen, pressed ones in the view
        int top = base == 432 ? 192 : 16;
        for (int i = 0; i < 12; i++) CV2(s, base + 32 * (i % 6), top + 32 * (i / 6), 32, 32, a);
        CV2(s, base, base == 432 ? 256 : 80, 192, 32, a);
        CV2(s, base, base == 432 ? 352 : 176, 192, 32, a);
        for (int i = 0; i < 6; i++)
            CV2(s, base + 64 * (i % 3), (base == 432 ? 288 : 112) + 32 * (i / 3), 64, 32, a);
    }
    for (int i = 0; i < 5; i++) CV2(s, 16 + 32 * i, 208, 32, 32, a);
    for (int i = 0; i < 5; i++) CV2(s, 16 + 32 * i, 240, 32, 32, a);
    CV1(s, 560, 16, 64, 64, a);
    // The region is full at 22016 bytes here, so this icon falls on 729816, hand cell 0.
    CV3(s, HAND_CELL_0_SOURCE, a);

    // Starts at 758616; twenty icons of 144 bytes lead exactly to the main screen at 761496.
    w[1].offset = HAND_GRAPHICS.offset + 200 * HAND_GRAPHIC_SIZE;
    for (SheetCell c : SYSTEM_HAND_SOURCES) CV3(s, c, w[1].bytes);
    for (int p = 0; p < 4; p++)
        for (int r = 0; r < 400; r += 2)
            for (int c = 0; c < 80; c++) w[1].bytes.push_back(sheet_byte(s, p, 8 * c, r));

    w[2].offset = COMPASS_PICTURES.offset;
    for (int i = 0; i < 4; i++) CV1(s, 16 + 64 * i, 320, 64, 64, w[2].bytes);
    // Follows 4 x 1024 compass bytes, which puts it at 903932.
    CV3(s, CURSOR_SOURCE, w[2].bytes);
    return w;
}

}  // namespace formats
