// Small drawing helpers for the starter kit's pictures: boxes, lines, discs and pixel art over a
// PixelBox of colours 0-15.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/cut_sprite.h"

namespace starter {

using formats::PixelBox;

void fill(PixelBox& b, int x, int y, int w, int h, int c);
void frame(PixelBox& b, int x, int y, int w, int h, int c);
void line(PixelBox& b, int x0, int y0, int x1, int y1, int c);
void disc(PixelBox& b, int cx, int cy, int rx, int ry, int c);
// A raised (or pressed) box: face colour, light and dark edges.
void bevel(PixelBox& b, int x, int y, int w, int h, int face, int light, int dark, bool pressed);
// Pixel art: one string a row, '.' leaves the pixel, '0'-'9' and 'a'-'f' are colours; with
// colour >= 0 every non-'.' pixel takes that colour instead.
void art(PixelBox& b, int x, int y, std::initializer_list<const char*> rows, int colour = -1);
void art(PixelBox& b, int x, int y, const std::vector<std::string>& rows, int colour = -1);

// Four 80-bytes-a-row planes of a box whose width is a multiple of 8, each logical row written
// `repeat` times (2 for a line-doubled 640 x 400 picture).
std::vector<uint8_t> plane_bytes(const PixelBox& b, int plane, int repeat);

// A PNG of the box in the colours of a palette set (16 entries of 0-15 values), each row drawn
// `repeat` times. For looking at the generated pictures.
bool write_box_png(const std::string& path, const PixelBox& b, const int16_t (*rgb)[3], int repeat);

}  // namespace starter
