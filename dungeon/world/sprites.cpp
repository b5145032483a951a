/*
 * Works out where a thing in a view cell appears and merges its four-plane picture into the view
 * bitmap. sprite_place turns cell and slot into a column, row and size, draw_sprite picks the
 * picture of that size, and Tile clips and draws it. The clipped blit travels from clip to the
 * drawing loops in Tile's static fields, so one blit must finish before the next begins.
 */
#include "dungeon/world/sprites.h"

#include <algorithm>
#include <cstring>

#include "dungeon/world/files.h"

// These hold a valid blit only after clip has returned true; a rejected picture leaves the
// previous values in place.
int16_t Tile::x1, Tile::y1, Tile::x2, Tile::y2, Tile::x3, Tile::y3, Tile::x4, Tile::y4;
uint16_t Tile::sz;
const uint8_t* Tile::dpt;
uint8_t Tile::dither_[2] = {0xFF, 0xFF};

// Set bits are the pixels kept. Pattern 0 keeps all, 1 drops two of eight on even rows, 2 is a
// checkerboard, and 3 keeps two of eight on even rows and none on odd ones.
const uint8_t TILE_DITHER[4][2] = {{0xFF, 0xFF}, {0xBB, 0xFF}, {0xAA, 0x55}, {0x88, 0x00}};

namespace {

constexpr int kFirstRow = 4, kEndRow = 146;  // sprite rows kept: 4..145

}  // namespace

bool Tile::clip(int x, int y, int w, int h, const uint8_t* data) {
    if (w <= 0 || h <= 0 || !data) return false;
    if (x + w > 32767 || x + w < 0 || y + h < kFirstRow || x > VIEW_ROW_BYTES || y > kEndRow)
        return false;
    // With x = -3 and w = 10, three source bytes are skipped and seven are drawn from column 0.
    // With y = 0 and h = 20, four rows are skipped and sixteen are drawn from view row 0.
    const int skip_x = x < 0 ? -x : 0, skip_y = y < kFirstRow ? kFirstRow - y : 0;
    const int col = std::max(x, 0), row = std::max(y, kFirstRow);
    const int vis_w = std::min(w - skip_x, VIEW_ROW_BYTES - col);
    const int vis_h = std::min(h - skip_y, kEndRow - row);
    // Catches pictures that only touch an edge, such as x equal to VIEW_ROW_BYTES, which pass the
    // first test.
    if (vis_w <= 0 || vis_h <= 0) return false;
    x1 = int16_t(w);
    y1 = int16_t(h);
    x2 = int16_t(col);
    y2 = int16_t(row - kFirstRow);
    x3 = int16_t(skip_x);
    y3 = int16_t(skip_y);
    x4 = int16_t(vis_w);
    y4 = int16_t(vis_h);
    sz = uint16_t(w * h);
    dpt = data;
    return true;
}

namespace {

// A row of n bytes: four source planes sz bytes apart, through the dither byte d, merged onto
// the four view planes eight bytes at a time while they last, then four, two and one; bytes
// transparent in all four planes leave the view alone.
template <class W, bool kDither>
inline void merge_words(const uint8_t* src, size_t sz, uint8_t* const dst[4], int c, W d) {
    // memcpy allows loads at any alignment, since columns and skips can start a row at any byte.
    W s0, s1, s2, s3;
    std::memcpy(&s0, src + c, sizeof(W));
    std::memcpy(&s1, src + sz + c, sizeof(W));
    std::memcpy(&s2, src + 2 * sz + c, sizeof(W));
    std::memcpy(&s3, src + 3 * sz + c, sizeof(W));
    // Masking comes before the transparency test, so pixels dropped by the dither show the view
    // instead of turning black.
    if (kDither) s0 &= d, s1 &= d, s2 &= d, s3 &= d;
    const W any = W(s0 | s1 | s2 | s3);
    if (!any) return;
    const W s[4] = {s0, s1, s2, s3};
    for (int p = 0; p < 4; ++p) {
        W v;
        std::memcpy(&v, dst[p] + c, sizeof(W));
        // A drawn pixel is first cleared in all four planes: colour 8 over colour 7 must give 8,
        // not 15.
        v = W((v & W(~any)) | s[p]);
        std::memcpy(dst[p] + c, &v, sizeof(W));
    }
}

template <bool kDither>
inline void merge_row(const uint8_t* src, size_t sz, uint8_t* const dst[4], int n, uint8_t d) {
    int c = 0;
    // Multiplying by 0x01 in every byte repeats d across the word. At most seven bytes remain
    // after this loop, so each smaller width runs at most once: 15 bytes go as 8, 4, 2 and 1.
    for (; c + 8 <= n; c += 8) merge_words<uint64_t, kDither>(src, sz, dst, c, 0x0101010101010101ull * d);
    if (c + 4 <= n) merge_words<uint32_t, kDither>(src, sz, dst, c, 0x01010101u * d), c += 4;
    if (c + 2 <= n) merge_words<uint16_t, kDither>(src, sz, dst, c, uint16_t(0x0101u * d)), c += 2;
    if (c < n) merge_words<uint8_t, kDither>(src, sz, dst, c, d);
}

}  // namespace

void Tile::_put() {
    uint8_t* const view[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    for (int r = 0; r < y4; ++r) {
        const int vrow = y2 + r;
        // The parity is that of the view row, so the dither stays fixed to the view whatever row
        // the picture starts on.
        const uint8_t d = dither_[vrow & 1];
        const uint8_t* src = dpt + (y3 + r) * x1 + x3;
        uint8_t* const dst[4] = {view[0] + vrow * VIEW_ROW_BYTES + x2, view[1] + vrow * VIEW_ROW_BYTES + x2,
                                 view[2] + vrow * VIEW_ROW_BYTES + x2, view[3] + vrow * VIEW_ROW_BYTES + x2};
        if (d == 0xFF)
            merge_row<false>(src, sz, dst, x4, d);
        else
            merge_row<true>(src, sz, dst, x4, d);
    }
}

void Tile::put(int x, int y, int w, int h, const uint8_t* data) {
    if (!clip(x, y, w, h, data)) return;
    dither_[0] = dither_[1] = 0xFF;
    _put();
}

void Tile::put_mono(int x, int y, int w, int h, const uint8_t* data, int pattern) {
    if (!clip(x, y, w, h, data)) return;
    dither_[0] = TILE_DITHER[pattern & 3][0];
    dither_[1] = TILE_DITHER[pattern & 3][1];
    _put();
    dither_[0] = dither_[1] = 0xFF;
}

// The mask alone decides what is drawn, so colour 0 paints here instead of being transparent.
void Tile::put_mask(int x, int y, int w, int h, const uint8_t* data, int colour) {
    if (!clip(x, y, w, h, data)) return;
    uint8_t* const view[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    for (int r = 0; r < y4; ++r) {
        const uint8_t* src = dpt + (y3 + r) * x1 + x3;
        for (int c = 0; c < x4; ++c) {
            const uint8_t m = src[c];
            for (int p = 0; p < 4; ++p) {
                uint8_t& v = view[p][(y2 + r) * VIEW_ROW_BYTES + x2 + c];
                v = uint8_t((v & ~m) | ((colour >> p & 1) ? m : 0));
            }
        }
    }
}

// ---- Placement ----------------------------------------------------------------------------

namespace {

constexpr int kXBase[4] = {-100, -45, -15, 0};
constexpr int kYBase[4] = {-146, -62, -13, 6};
constexpr int kWidth[4] = {50, 28, 16, 10};
constexpr int kHeight[4] = {146, 84, 47, 33};
constexpr int kLift[4] = {16, 10, 4, 2};
// By half-depth step 0..5.
constexpr int kW[6] = {44, 32, 24, 16, 14, 10};
// Step 2a - 1 is the near half of the cell at depth a and step 2a its far half, so depth 1 uses
// widths 32 and 24.
constexpr int kH[6] = {131, 98, 70, 51, 42, 35};

}  // namespace

// Fills out only when it returns true. The vertical place b and column c are not range checked.
bool sprite_place(int a, int b, int c, int k, int s, SpritePlace* out) {
    if (a < 0 || a > 3 || k < 0 || k > 2) return false;
    int e = a;
    if ((k == 0 || k == 1) && a == 0) return false;
    if (s >= 3) {
        // Slots 5, 6, 9 and 10 are the back quarters, which take the next smaller size; 3, 4, 7
        // and 8 are the front ones.
        const bool back = ((s - 3) & 2) != 0;
        if (!back && a == 0) return false;
        if (back) e = a + 1;
    }
    // An item in the viewer's own cell that fills no quarter would take the near size of a
    // half-depth step before the first; there is no such size.
    if (e >= 4 || e < 1) return false;
    int g = 0, f = 0;
    if (k == 0) {
        // The bases centre column 2: at depth 1, -45 + 2 * 28 = 11, which is (50 - 28) / 2.
        f = kYBase[a] + b * kHeight[a];
        g = kXBase[a] + c * kWidth[a];
        if (s == 1) f += kLift[a];
    } else if (k == 1) {
        const int i = 2 * a - 1;
        g = kW[i] * (c - 2) + (50 - kW[i]) / 2 + (kW[i] - kWidth[a]) / 4;
        f = kH[i] * b + (150 - kH[i]) / 3 - kHeight[a];
        if (a == 1) f += 5;
        // o is -1 left of the middle and 1 right of it, and subtracting it draws the back quarters
        // inwards. In column 2 the slot decides: at depth 1, slot 5 gives column 12 and slot 6
        // gives 24.
        int o = c / 3;
        if (c == 2 && s == 6) o = 1;
        if (o == 0) o = -1;
        auto lift = [&] {
            if (b == 0) f += kLift[a] / 2;
            else f -= kLift[a];
        };
        switch (s) {
        case 2:
            g += kW[i] / 4;
            if (a == 1 && c == 1) g += 5;
            if (a == 1 && c == 3) g -= 5;
            break;
        case 4: g += kW[i] / 2; break;
        case 5:
            g -= o;
            if (a == 1) g -= o, f -= 4;
            lift();
            break;
        case 6:
            g += kW[i] / 2 - o;
            if (a == 1) g -= o, f -= 4;
            lift();
            break;
        default: break;
        }
        // Small monsters keep their cell's size even in a back quarter; only their position
        // changes.
        e = a;
    } else {
        // j rounds i up to the odd step, so a far half shares its height with the near half of the
        // next cell.
        const int i = a + e - 1, j = i | 1;
        g = kW[i] * (c - 2) + (50 - kW[i]) / 2 + (kW[i] - kWidth[e]) / 4;
        if (s == 4 || s == 6 || s == 8 || s == 10) g += kW[i] / 2;
        // Slots 3 to 6 lie higher than 7 to 10: at depth 1 with b = 1, slot 3 gives row 17 and
        // slot 7 gives row 73.
        if (s >= 3 && s <= 6) f = kH[j] * (b - 1) + (150 - kH[j]) / 3 - (i == 0 ? 3 : 0);
        if (s >= 7 && s <= 10) f = kH[i] * b + (150 - kH[i]) / 3 - kHeight[e] / 2;
    }
    out->column = g;
    out->row = f;
    out->size = e;
    return true;
}

namespace {

void draw_sprite(int a, int b, int c, int k, int s, uint8_t* const sprites[3], int pattern) {
    SpritePlace at;
    if (!sprites || !sprite_place(a, b, c, k, s, &at)) return;
    // A successful placement has size 1 to 3, so the index stays within the three pictures.
    const uint8_t* sp = sprites[at.size - 1];
    if (!sp) return;
    const int xo = sp[2], yo = sp[3], w = sp[4], h = sp[5];
    if (pattern < 0)
        Tile::put(at.column + xo, at.row + yo, w, h, sp + 6);
    else
        Tile::put_mono(at.column + xo, at.row + yo, w, h, sp + 6, pattern);
}

}  // namespace

void draw_cut_sprite(int a, int b, int c, int k, int s, uint8_t* const sprites[3]) {
    draw_sprite(a, b, c, k, s, sprites, -1);
}

void draw_cut_sprite_shaded(int a, int b, int c, int k, int s, uint8_t* const sprites[3],
                            int pattern) {
    draw_sprite(a, b, c, k, s, sprites, pattern & 3);
}

// The door picture is looked up at each draw, not when the hook is installed. A door at depth 0 is
// not drawn, because sprite_place refuses it.
void install_door_sprites() {
    render_hooks.door = [](const ViewCell& vc, int record) {
        if (record < 0 || record > 3) return;
        draw_cut_sprite(vc.depth, vc.place, vc.column, SPRITE_FILLS_CELL, 0,
                        door_pictures[record].sprite);
    };
}
