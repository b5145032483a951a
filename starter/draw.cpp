/*
 * Draws shapes and character art into a PixelBox of colour indexes and turns the finished box into
 * output. Later shapes paint over earlier ones, so the order of calls decides what shows.
 * plane_bytes splits the box into bit planes, while write_box_png maps it through a palette.
 */
#include "starter/draw.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host.h"

namespace starter {

void fill(PixelBox& b, int x, int y, int w, int h, int c) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) b.set(i, j, c);
}

void frame(PixelBox& b, int x, int y, int w, int h, int c) {
    fill(b, x, y, w, 1, c);
    fill(b, x, y + h - 1, w, 1, c);
    fill(b, x, y, 1, h, c);
    fill(b, x + w - 1, y, 1, h, c);
}

void line(PixelBox& b, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1,
        sy = y0 < y1 ? 1 : -1, e = dx + dy;
    for (;;) {
        b.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        // Both tests use the error from before either step, so a point can move diagonally: (0,0)
        // to (3,1) sets (0,0), (1,0), (2,1), (3,1).
        int e2 = 2 * e;
        if (e2 >= dy) e += dy, x0 += sx;
        if (e2 <= dx) e += dx, y0 += sy;
    }
}

// The ellipse test is multiplied out to avoid division. At a corner the sum reaches 2 * (rx *
// ry)^2, so rx * ry must not exceed 32767 to fit an int.
void disc(PixelBox& b, int cx, int cy, int rx, int ry, int c) {
    for (int y = -ry; y <= ry; y++)
        for (int x = -rx; x <= rx; x++)
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) b.set(cx + x, cy + y, c);
}

void bevel(PixelBox& b, int x, int y, int w, int h, int face, int light, int dark, bool pressed) {
    fill(b, x, y, w, h, face);
    int tl = pressed ? dark : light, br = pressed ? light : dark;
    fill(b, x, y, w, 1, tl);
    fill(b, x, y, 1, h, tl);
    // Drawn after the top and left edges, so these two own the shared corners.
    fill(b, x, y + h - 1, w, 1, br);
    fill(b, x + w - 1, y, 1, h, br);
}

void art(PixelBox& b, int x, int y, const std::vector<std::string>& rows, int colour) {
    for (size_t j = 0; j < rows.size(); j++)
        for (size_t i = 0; i < rows[j].size(); i++) {
            char ch = rows[j][i];
            if (ch == '.' || ch == ' ') continue;
            int c = ch >= 'a' ? ch - 'a' + 10 : ch - '0';
            b.set(x + int(i), y + int(j), colour >= 0 ? colour : c);
        }
}

void art(PixelBox& b, int x, int y, std::initializer_list<const char*> rows, int colour) {
    art(b, x, y, std::vector<std::string>(rows.begin(), rows.end()), colour);
}

// Packs one bit of each colour index, leftmost pixel in bit 7: colour 10 sets bits in planes 1 and
// 3. Pixels beyond a multiple of 8 are dropped.
std::vector<uint8_t> plane_bytes(const PixelBox& b, int plane, int repeat) {
    int row_bytes = b.width / 8;
    std::vector<uint8_t> out;
    out.reserve(size_t(row_bytes) * b.height * repeat);
    for (int y = 0; y < b.height; y++)
        for (int r = 0; r < repeat; r++)
            for (int c = 0; c < row_bytes; c++) {
                uint8_t v = 0;
                for (int i = 0; i < 8; i++)
                    if (b.at(c * 8 + i, y) >> plane & 1) v |= uint8_t(0x80 >> i);
                out.push_back(v);
            }
    return out;
}

bool write_box_png(const std::string& path, const PixelBox& b, const int16_t (*rgb)[3], int repeat) {
    std::vector<uint32_t> px;
    px.reserve(size_t(b.width) * b.height * repeat);
    for (int y = 0; y < b.height; y++)
        for (int r = 0; r < repeat; r++)
            for (int x = 0; x < b.width; x++) {
                const int16_t* c = rgb[b.at(x, y)];
                // Scales through a 6-bit range: 15 * 4 = 60, and 60 * 255 / 63 = 242, so full
                // level stays below 255.
                auto v = [](int16_t k) { return uint32_t(std::clamp<int>(k, 0, 15) * 4 * 255 / 63); };
                px.push_back(v(c[0]) << 16 | v(c[1]) << 8 | v(c[2]));
            }
    return pc::write_png(path.c_str(), px, b.width, b.height * repeat);
}

}  // namespace starter
