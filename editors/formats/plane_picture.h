// A 640 x 400, 16-colour picture as the kit stores it outside COMMON.DAT: four PlaneFiles (one
// bit plane each, 400 rows of 80 bytes from the top row down, the leftmost pixel in the high
// bit, no header) named after the picture with the extensions .B1, .R1, .G1, .E1 for planes 0
// to 3, and its colours as a PaletteText file: 16 lines of red, green and blue (0-15), one line
// a colour index, written "%3d%3d%3d\n" and read as three whitespace-separated numbers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace formats {

constexpr unsigned PLANE_ROW_BYTES = 80, PLANE_ROWS = 400;
constexpr unsigned PLANE_FILE_SIZE = PLANE_ROW_BYTES * PLANE_ROWS;
static_assert(PLANE_FILE_SIZE == 32000);

// The letter that starts the extension of plane k's file.
constexpr char PLANE_LETTER[4] = {'B', 'R', 'G', 'E'};

// The 16 colours of a picture, red, green, blue each 0-15, colour 0 first.
struct PicturePalette {
    uint8_t rgb[48] = {};
};

std::string palette_text(const PicturePalette& p);
// 16 colours from a text stream; false when fewer than 48 numbers read or one lies outside
// 0-15 (p then holds what was read, the rest 0).
bool read_palette_text(FILE* f, PicturePalette& p);

}  // namespace formats
