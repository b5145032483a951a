// The editors' pictures of the 3D view taken from and drawn onto the screen. Stored pictures
// keep one row per logical row; drawing writes each row to both physical rows.
#include "editors/framework/view_pictures.h"

#include <cstring>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"
#include "lib/grp.h"
#include "lib/screen_area.h"
#include "platform/cpu.h"
#include "platform/ports.h"

using namespace formats;

namespace {

uint8_t* store(const CutSprite& s, uint8_t* out) {
    std::vector<uint8_t> bytes;
    append_cut_sprite(s, bytes);
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

void map_mask(int planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

// Plane p's rows of w bytes from bits into the drawn page at byte column xb of logical row y,
// each twice.
void put_plane_rows(int p, int xb, int y, int w, int h, const uint8_t* bits) {
    map_mask(1 << p);
    for (int i = 0; i < h; ++i) {
        const uint16_t off = uint16_t(160 * (y + i) + xb);
        vram::write_span(off, bits + i * w, unsigned(w));
        vram::write_span(uint16_t(off + 80), bits + i * w, unsigned(w));
    }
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
    const PixelBox reduced = reduce_picture(read_screen_box(x, y, w, h), W, H, size);
    return store(formats::capture_cut_sprite(reduced, 0, 0, W / 8, H), out);
}

size_t make_views(int x, int y, const ChainSizes& sizes, uint8_t* out) {
    const std::vector<uint8_t> chain = build_sprite_chain(read_screen_box(x, y, sizes.near_w, sizes.near_h), sizes);
    std::memcpy(out, chain.data(), chain.size());
    return chain.size();
}

void draw_near_picture(int x, int y, const ChainSizes& sizes, const uint8_t* graphic, size_t avail) {
    BOXFILL(x, y, sizes.near_w - 1, sizes.near_h - 1, 0, 0);
    CutSprite s;
    std::string error;
    if (!graphic || !read_cut_sprite(graphic, avail, s, error) || s.empty() ||
        s.x_offset + s.width > sizes.near_w / 8 || s.y_offset + s.height > sizes.near_h)
        return;
    const int w = s.width, h = s.height;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) put_plane_rows(p, x / 8 + s.x_offset, y + s.y_offset, w, h, &s.planes[size_t(p) * w * h]);
    map_mask(0x0F);
}

void draw_item_picture(int x, int y, const uint8_t* graphic) {
    draw_near_picture(x, y, ITEM_CHAIN, graphic, ITEM_GRAPHIC_SIZE);
}

void draw_planes(int x, int y, int w, int h, const uint8_t* planes) {
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) put_plane_rows(p, x / 8, y, w, h, planes + size_t(p) * w * h);
    map_mask(0x0F);
}

void draw_hand_picture(int x, int y, const uint8_t* buffer) { draw_planes(x, y, 3, 12, buffer + ITEM_GRAPHIC_SIZE); }

void capture_hand_picture(int x, int y, uint8_t* hand) {
    // The rows as they lie in video memory, each logical row's first physical row kept.
    uint8_t rows[4][24][3];
    GETSCREENB(x / 8, 2 * y, 3, 24, rows);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 12; ++i) std::memcpy(hand + p * 36 + i * 3, rows[p][2 * i], 3);
}
