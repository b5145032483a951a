// The editors' pictures of the 3D view taken from and drawn onto the screen.
#include "editors/framework/view_pictures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/screen_area.h"

using formats::ChainSizes;
using formats::CutSprite;
using formats::PixelBox;

namespace {

uint8_t* store(const CutSprite& s, uint8_t* out) {
    std::vector<uint8_t> bytes;
    formats::append_cut_sprite(s, bytes);
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

}  // namespace

PixelBox read_screen_box(int x, int y, int w, int h) {
    PixelBox box(w, h);
    const int wb = w / 8;
    if (wb <= 0 || h <= 0) return box;
    // One bulk read of the rectangle's physical rows; the odd rows repeat the even ones.
    std::vector<uint8_t> planes(size_t(4) * wb * 2 * h);
    GETSCREENB(x / 8, 2 * y, wb, 2 * h, planes.data());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int colour = 0;
            for (int p = 0; p < 4; ++p)
                if (planes[(size_t(p) * 2 * h + 2 * r) * wb + c / 8] & (0x80 >> (c & 7))) colour |= 1 << p;
            box.set(c, r, colour);
        }
    return box;
}

uint8_t* capture_cut_sprite(int x, int y, int w, int h, uint8_t* out) {
    return store(formats::capture_cut_sprite(read_screen_box(8 * x, y, 8 * w, h), 0, 0, w, h), out);
}

uint8_t* scale_cut_sprite(int x, int y, int w, int h, int size, const ChainSizes& sizes, uint8_t* out) {
    const int W = size == 2 ? sizes.middle_w : sizes.far_w, H = size == 2 ? sizes.middle_h : sizes.far_h;
    const PixelBox reduced = formats::reduce_picture(read_screen_box(x, y, w, h), W, H, size);
    return store(formats::capture_cut_sprite(reduced, 0, 0, W / 8, H), out);
}

size_t make_views(int x, int y, const ChainSizes& sizes, uint8_t* out) {
    const std::vector<uint8_t> chain =
        formats::build_sprite_chain(read_screen_box(x, y, sizes.near_w, sizes.near_h), sizes);
    std::memcpy(out, chain.data(), chain.size());
    return chain.size();
}

void draw_near_picture(int x, int y, const ChainSizes& sizes, const uint8_t* graphic, size_t avail) {
    BOXFILL(x, y, sizes.near_w - 1, sizes.near_h - 1, 0, 0);
    CutSprite s;
    std::string error;
    if (!graphic || !formats::read_cut_sprite(graphic, avail, s, error) || s.empty() ||
        s.x_offset + s.width > sizes.near_w / 8 || s.y_offset + s.height > sizes.near_h)
        return;
    const int w = s.width, h = s.height;
    std::vector<uint8_t> block(size_t(4) * w * 2 * h);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 2 * h; ++r)
            std::memcpy(&block[(size_t(p) * 2 * h + r) * w], &s.planes[(size_t(p) * h + r / 2) * w], size_t(w));
    PUTSCREENB(x / 8 + s.x_offset, 2 * (y + s.y_offset), w, 2 * h, block.data());
}
