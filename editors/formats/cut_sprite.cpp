/*
 * Converts between pictures with one colour a pixel and trimmed four-plane sprites, and packs or
 * unpacks the sprites as bytes. Building goes from reduce_picture through capture_cut_sprite to
 * append_cut_sprite, once for each distance, except that the near picture skips the reduction.
 * Reading goes the other way: read_sprite_chain calls read_cut_sprite three times, and the length
 * stored in each sprite leads to the next one.
 */
#include "editors/formats/cut_sprite.h"

#include <algorithm>

#include "editors/formats/le.h"

namespace formats {

// Bit p of the colour comes from plane p, and the leftmost pixel of a byte is its top bit. Pixel
// 10 of row 0 is in byte 1 under mask 0x20; set in planes 0 and 2 it gives colour 5. Outside the
// rectangle the colour is 0.
int CutSprite::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width * 8 || y >= height) return 0;
    size_t plane = size_t(width) * height, at = size_t(y) * width + x / 8;
    int c = 0;
    for (int p = 0; p < 4; p++)
        if (planes[p * plane + at] & 0x80 >> (x & 7)) c |= 1 << p;
    return c;
}

namespace {

// Pixels beyond the box read as 0, so a box whose width is no multiple of 8 is filled up with
// clear bits.
uint8_t plane_byte(const PixelBox& box, int p, int byte_x, int y) {
    uint8_t v = 0;
    for (int i = 0; i < 8; i++)
        if (box.at(byte_x * 8 + i, y) >> p & 1) v |= uint8_t(0x80 >> i);
    return v;
}

// Dither of the reductions: [size number][row parity][column mod 4]; 0 turns a pixel grey.
constexpr uint8_t DITHER[4][2][4] = {{{1, 1, 1, 1}, {1, 1, 1, 1}},
                                     {{1, 1, 1, 1}, {1, 1, 1, 1}},
                                     {{1, 1, 1, 0}, {1, 0, 1, 1}},
                                     {{1, 0, 1, 0}, {0, 1, 0, 1}}};

}  // namespace

CutSprite capture_cut_sprite(const PixelBox& box, int bx, int by, int w_bytes, int h_rows) {
    // The minima start past the largest box expected, 40 bytes by 400 rows, and the maxima at 0,
    // so the first used byte replaces the minima. A larger box would break this.
    int min_c = bx + 40, min_r = by + 400, max_c = 0, max_r = 0;
    for (int r = by; r < by + h_rows; r++)
        for (int c = bx; c < bx + w_bytes; c++) {
            bool used = false;
            for (int p = 0; p < 4 && !used; p++) used = plane_byte(box, p, c, r) != 0;
            if (!used) continue;
            min_c = std::min(min_c, c);
            max_c = std::max(max_c, c);
            min_r = std::min(min_r, r);
            max_r = std::max(max_r, r);
        }
    CutSprite s;
    int w = max_c - min_c + 1, h = max_r - min_r + 1;
    // With nothing found, w is 0 - (bx + 40) + 1, at most -39 for bx from 0 up, and the sprite
    // becomes empty instead of getting a negative size.
    if (w < 1 || h < 1) w = h = 0;
    s.x_offset = uint8_t(min_c - bx);
    s.y_offset = uint8_t(min_r - by);
    s.width = uint8_t(w);
    s.height = uint8_t(h);
    s.planes.resize(size_t(4) * w * h);
    size_t k = 0;
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < h; i++)
            for (int j = 0; j < w; j++) s.planes[k++] = plane_byte(box, p, min_c + j, min_r + i);
    return s;
}

PixelBox reduce_picture(const PixelBox& src, int out_w, int out_h, int size_number) {
    PixelBox out(out_w, out_h);
    int sn = std::clamp(size_number, 0, 3);
    for (int i = 0; i < out_h; i++)
        for (int j = 0; j < out_w; j++) {
            // Takes the nearest source pixel, rounding down: column 10 of a 64-wide result from a
            // 112-wide source is 1120 / 64, column 17.
            int v = src.at(int(int32_t(j) * src.width / out_w), int(int32_t(i) * src.height / out_h));
            // Size number 2 greys one non-zero pixel in four, size number 3 every second one in a
            // checkerboard. Colour 0 stays 0, so the dither does not enlarge the area the capture
            // keeps.
            if (v != 0 && !DITHER[sn][i % 2][j % 4]) v = 7;
            out.set(j, i, v);
        }
    return out;
}

// Both reductions sample src itself, not each other. Full ITEM_CHAIN boxes give 3 x 6 + 4 x (14 x
// 42 + 8 x 23 + 5 x 16) = 3426 bytes, exactly its capacity.
std::vector<uint8_t> build_sprite_chain(const PixelBox& src, const ChainSizes& z) {
    std::vector<uint8_t> out;
    append_cut_sprite(capture_cut_sprite(src, 0, 0, z.near_w / 8, z.near_h), out);
    PixelBox middle = reduce_picture(src, z.middle_w, z.middle_h, 2);
    append_cut_sprite(capture_cut_sprite(middle, 0, 0, z.middle_w / 8, z.middle_h), out);
    PixelBox far = reduce_picture(src, z.far_w, z.far_h, 3);
    append_cut_sprite(capture_cut_sprite(far, 0, 0, z.far_w / 8, z.far_h), out);
    return out;
}

void append_cut_sprite(const CutSprite& s, std::vector<uint8_t>& out) {
    size_t at = out.size();
    out.resize(at + CUT_SPRITE_HEADER);
    put_u16(&out[at], uint16_t(s.size()));
    out[at + 2] = s.x_offset;
    out[at + 3] = s.y_offset;
    out[at + 4] = s.width;
    out[at + 5] = s.height;
    out.insert(out.end(), s.planes.begin(), s.planes.end());
}

bool read_cut_sprite(const uint8_t* p, size_t avail, CutSprite& out, std::string& error) {
    if (avail < CUT_SPRITE_HEADER) {
        error = "picture header cut short";
        return false;
    }
    size_t length = get_u16(p), want = cut_sprite_size(p[4], p[5]);
    // A picture buffer cleared to zero (a monster slot whose size was changed before any
    // picture was made) holds no picture: the next sprite starts at the same place.
    if (length == 0 && (p[4] == 0 || p[5] == 0)) {
        out = CutSprite{};
        out.width = out.height = 0;
        out.planes.clear();
        return true;
    }
    // A 2 x 3 sprite must say 6 + 4 x 6 = 30. The comparison is made in size_t, so dimensions too
    // large for the 16-bit length cannot match by wrapping round.
    if (length != want) {
        error = "picture length " + std::to_string(length) + " does not match its " +
                std::to_string(p[4]) + " x " + std::to_string(p[5]) + " bytes";
        return false;
    }
    if (length > avail) {
        error = "picture runs past the end of its buffer";
        return false;
    }
    out.x_offset = p[2];
    out.y_offset = p[3];
    out.width = p[4];
    out.height = p[5];
    out.planes.assign(p + CUT_SPRITE_HEADER, p + length);
    return true;
}

bool read_sprite_chain(const uint8_t* p, size_t avail, const ChainSizes& z, CutSprite out[3],
                       std::string& error) {
    const int box_w[3] = {z.near_w / 8, z.middle_w / 8, z.far_w / 8};
    const int box_h[3] = {z.near_h, z.middle_h, z.far_h};
    size_t at = 0, limit = std::min(avail, z.capacity);
    for (int i = 0; i < 3; i++) {
        if (!read_cut_sprite(p + at, limit - at, out[i], error)) return false;
        const CutSprite& s = out[i];
        // Empty sprites skip the box test because their offsets, 40 and 144 by default, may lie
        // outside it.
        if (!s.empty() && (s.x_offset + s.width > box_w[i] || s.y_offset + s.height > box_h[i])) {
            error = "picture " + std::to_string(i + 1) + " reaches outside its " +
                    std::to_string(box_w[i]) + " x " + std::to_string(box_h[i]) + " box";
            return false;
        }
        // The read has already held this length to limit - at, so the next subtraction cannot
        // wrap. A cleared header advances by 0, which makes a zeroed buffer three empty sprites.
        at += get_u16(p + at);
    }
    return true;
}

}  // namespace formats
