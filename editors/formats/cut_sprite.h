// CutSprite: a rectangle cut from a four-plane picture, the unit of the item, door and monster
// pictures. On disk: 16-bit total length (6 + 4 w h), x offset in bytes and y offset in rows
// inside the box it was cut from, w in bytes, h in rows, then planes 0-3 of h rows of w bytes.
// A picture at three distances is a chain of three sprites packed back to back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr size_t CUT_SPRITE_HEADER = 6;
constexpr size_t cut_sprite_size(int w_bytes, int h_rows) {
    return CUT_SPRITE_HEADER + 4 * size_t(w_bytes) * size_t(h_rows);
}

// A picture of colours 0-15, one entry a pixel, one row a logical row.
struct PixelBox {
    int width = 0, height = 0;
    std::vector<uint8_t> colour;

    PixelBox() = default;
    PixelBox(int w, int h) : width(w), height(h), colour(size_t(w) * size_t(h), 0) {}
    int at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : colour[size_t(y) * width + x];
    }
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height) colour[size_t(y) * width + x] = uint8_t(c & 15);
    }
};

struct CutSprite {
    // An empty sprite keeps the low bytes of the capture's starting values (40, 400) as its
    // offsets; readers ignore them.
    uint8_t x_offset = 40, y_offset = 144, width = 0, height = 0;
    std::vector<uint8_t> planes;  // 4 x height x width bytes, plane 0 first

    size_t size() const { return cut_sprite_size(width, height); }
    bool empty() const { return width == 0 || height == 0; }
    // Colour of pixel (x, y) of the sprite's own rectangle (x in pixels).
    int pixel(int x, int y) const;
};

// Crops the part of box (bx bytes, by rows, w bytes x h rows) that holds non-zero pixels, as
// the editors' capture does. Every byte position with a set bit in any plane is kept.
CutSprite capture_cut_sprite(const PixelBox& box, int bx, int by, int w_bytes, int h_rows);

// The reduction of the editors for the middle (size number 2) and far (3) views: the W x H
// result of sampling src at (j w / W, i h / H), with the size's dither turning non-zero pixels
// into colour 7.
PixelBox reduce_picture(const PixelBox& src, int out_w, int out_h, int size_number);

struct ChainSizes {
    int near_w, near_h;  // pixels, logical rows (the near box is captured unreduced)
    int middle_w, middle_h, far_w, far_h;
    size_t capacity;     // bytes the chain may take: the three largest sprites
};
constexpr ChainSizes ITEM_CHAIN{112, 42, 64, 23, 40, 16, 3426};
constexpr ChainSizes DOOR_CHAIN{224, 84, 128, 47, 80, 33, 13754};  // also a large monster's pattern
constexpr ChainSizes SMALL_MONSTER_CHAIN{112, 84, 64, 47, 40, 33, 6886};

// The three sprites of a picture made from a near-box-sized source, packed.
std::vector<uint8_t> build_sprite_chain(const PixelBox& near_source, const ChainSizes& sizes);

void append_cut_sprite(const CutSprite& s, std::vector<uint8_t>& out);
// Reads one sprite from the avail bytes at p. False with a message when the header runs past
// the bytes, the length field disagrees with w and h, or the data runs past. A header of
// zeros is an empty sprite of length 0 (a cleared buffer).
bool read_cut_sprite(const uint8_t* p, size_t avail, CutSprite& out, std::string& error);
// Reads the three sprites of a chain of the given sizes: each must fit its box (offsets and
// extent inside it) and the three together the capacity.
bool read_sprite_chain(const uint8_t* p, size_t avail, const ChainSizes& sizes, CutSprite out[3],
                       std::string& error);

}  // namespace formats
