// Source pictures, the patch canvas, the geometry tables, the patch renderers and encoders.
#include "editors/walls/walls.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/johab.h"
#include "platform/rtl.h"

namespace walls {

namespace {

// Turns flat source pictures into the byte blocks of the dungeon view. The geometry tables project
// each wall, ceiling or floor face to a quadrilateral, a renderer samples the picture over it into
// a PatchCanvas, and an encoder appends the drawn words to a growing byte vector. build_patch_area
// and build_ladder_images run these steps in a fixed order and reuse one static canvas each, which
// every renderer clears first. Sides, ceilings and floors draw their dither from the shared
// pc::random generator, so the order of faces and pixels is part of the result.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Overwrites two bytes that must already exist. The encoders reserve a length word first and fill
// it in here once the patch's size is known.
void poke16(std::vector<uint8_t>& out, size_t at, unsigned v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
unsigned get16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// x mod 4 for any x: the front patches of the outer columns start left of the canvas.
inline int mod4(int x) { return x & 3; }

inline int trunc_int(double v) { return int(v); }  // C's conversion: toward zero

// A null callback returns before any formatting, so the quiet render_..._patch wrappers can pass
// null. Text beyond 159 characters is cut off.
void report(ConvertProgress progress, void* context, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
void report(ConvertProgress progress, void* context, const char* fmt, ...) {
    if (!progress) return;
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    progress(buf, PROGRESS_LINE, context);
}

void heading(ConvertProgress progress, void* context, const char* text) {
    if (progress) progress(text, PROGRESS_HEADING, context);
}

}  // namespace

// ---- Source pictures ---------------------------------------------------------------------

int ScpPicture::pixel(int u, int v) const {
    if (width <= 0 || stored_rows <= 0) return 0;
    // The mapping loops reach u = width and v = stored_rows at their far edges; those reads
    // would land in the next row or behind the picture, so they take the edge pixel.
    if (u < 0) u = 0;
    if (u >= width) u = width - 1;
    if (v < 0) v = 0;
    if (v >= stored_rows) v = stored_rows - 1;
    // Two stored pixels share a byte, so a row is width / 2 bytes long; this relies on width being
    // even. Pixel u = 5 is the low nibble of byte 2.
    uint8_t b = rows[size_t(v) * (width / 2) + u / 2];
    return (u & 1) ? (b & 15) : (b >> 4);
}

ScpPicture scp_blank(int w, int h) {
    ScpPicture pic;
    // A width of 5 becomes 6, which keeps every row a whole number of bytes.
    pic.width = (w + 1) & ~1;
    pic.stored_rows = 2 * h;
    pic.rows.assign(size_t(pic.width / 2) * pic.stored_rows, 0);
    return pic;
}

void scp_set(ScpPicture& pic, int x, int y, int colour) {
    // Testing the second stored row covers both writes below: with 224 stored rows the last
    // accepted y is 111, which writes rows 222 and 223.
    if (x < 0 || x >= pic.width || y < 0 || 2 * y + 1 >= pic.stored_rows) return;
    for (int s = 0; s < 2; ++s) {
        uint8_t& b = pic.rows[size_t(2 * y + s) * (pic.width / 2) + x / 2];
        if (x & 1)
            b = uint8_t((b & 0xF0) | (colour & 15));
        else
            b = uint8_t((b & 0x0F) | (colour & 15) << 4);
    }
}

std::vector<uint8_t> scp_encode(const ScpPicture& pic) {
    std::vector<uint8_t> out;
    static const char sig[] = "PZ_PQM    0.02";
    // The array also holds a terminating zero, so exactly 14 characters are copied. With the two
    // bytes after them and four corner words the header comes to 24 bytes.
    out.insert(out.end(), sig, sig + 14);
    out.push_back(0x1A);
    out.push_back(0x00);
    put16(out, 0);
    put16(out, 0);
    // The corners are inclusive: a width of 300 is stored as 299, and scp_decode adds the 1 back.
    put16(out, unsigned(pic.width - 1));
    put16(out, unsigned(pic.stored_rows - 1));
    out.insert(out.end(), pic.rows.begin(), pic.rows.end());
    return out;
}

// On failure pic is left untouched, because it is assigned only after the last check. Bytes behind
// the needed rows are ignored.
bool scp_decode(const uint8_t* bytes, size_t size, ScpPicture& pic, std::string& error) {
    if (size < size_t(SCP_HEADER_SIZE)) {
        error = "picture header is short";
        return false;
    }
    // The corners are signed 16-bit values, so a picture may start at a negative coordinate.
    int x0 = int16_t(get16(bytes + 16)), y0 = int16_t(get16(bytes + 18));
    int x1 = int16_t(get16(bytes + 20)), y1 = int16_t(get16(bytes + 22));
    int w = x1 - x0 + 1, hs = y1 - y0 + 1;
    // Corners 0 and 298 give 299 pixels, rounded to 300, since the rows hold whole bytes.
    w = (w + 1) & ~1;
    if (w < 2 || hs < 1) {
        error = "picture has no pixels";
        return false;
    }
    size_t data = size_t(w / 2) * size_t(hs);
    if (data > SCP_MAX_DATA) {
        error = "picture is larger than the work buffer";
        return false;
    }
    // The subtraction cannot wrap below zero, because sizes under the header size were already
    // turned away.
    if (size - SCP_HEADER_SIZE < data) {
        error = "picture rows are missing";
        return false;
    }
    pic.width = w;
    pic.stored_rows = hs;
    pic.rows.assign(bytes + SCP_HEADER_SIZE, bytes + SCP_HEADER_SIZE + data);
    return true;
}

// ---- Canvas ------------------------------------------------------------------------------

void PatchCanvas::clear() { std::memset(bits_, 0, sizeof bits_); }

// Marks the pixel as drawn whatever its colour. Colour 0 therefore still sets the mask bit, so a
// pixel darkened by the dither counts as part of the face, unlike one that was not touched.
void PatchCanvas::set(int x, int y, int colour) {
    if (x < 0 || x >= W || y < 0 || y >= H) return;
    int at = y * ROW_BYTES + x / 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    bits_[0][at] |= bit;
    // The else branch clears old plane bits, so drawing over a pixel replaces its colour instead
    // of mixing the two. Bits of colour above the fourth are dropped.
    for (int p = 0; p < 4; ++p) {
        if (colour >> p & 1)
            bits_[p + 1][at] |= bit;
        else
            bits_[p + 1][at] &= uint8_t(~bit);
    }
}

bool PatchCanvas::drawn(int x, int y) const {
    if (x < 0 || x >= W || y < 0 || y >= H) return false;
    return bits_[0][y * ROW_BYTES + x / 8] & (0x80 >> (x & 7));
}

int PatchCanvas::colour(int x, int y) const {
    if (x < 0 || x >= W || y < 0 || y >= H) return 0;
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (bits_[p + 1][y * ROW_BYTES + x / 8] & (0x80 >> (x & 7))) c |= 1 << p;
    return c;
}

uint16_t PatchCanvas::word(int plane, int row, int col) const {
    // Plane -1 selects bits_[0], the mask. A word covers 16 pixels, so col 2 starts at x = 32, and
    // a mask word of FFFFh means that all 16 are drawn.
    const uint8_t* b = bits_[plane + 1] + row * ROW_BYTES + col * 2;
    return uint16_t(b[0] | b[1] << 8);
}

// ---- Geometry ----------------------------------------------------------------------------

namespace {

// Depth 0 starts at 0.75 rather than 0, which would divide by zero in the projection. At 0.75 a
// side at l = -0.5 projects to x = 0, the left edge of the view.
constexpr float Z_NEAR[4] = {0.75f, 1, 2, 3};
constexpr float Z_FAR[4] = {1, 2, 3, 4};

float proj_x(float l, float z) { return 200 + 300 * l / z; }
float proj_y(float v, float z) { return 100 + 75 * v / z; }

// Corner k of a quad: the point (l, v) at depth z, projected.
void put_corner(FaceQuad& q, int k, float l, float v, float z) {
    q.p[2 * k] = proj_x(l, z);
    q.p[2 * k + 1] = proj_y(v, z);
}

// Tells which sides get a patch. The outer classes 0 and 3 start at depth 2: at depth 1 class 0
// would run from x = -250 to -25, all outside the view, while at depth 2 it reaches x = 50.
bool side_present(int c, int d, int e) {
    if (c == 1 || c == 2) {
        if (d <= 1) return e >= 1 && e <= 3;
        if (d == 2) return e >= 1 && e <= 4;
        return true;
    }
    if (d == 2) return e >= 1 && e <= 4;
    if (d == 3) return true;
    return false;
}

// Near the viewer only the three inner columns are kept. Class 0 exists at depth 2 alone, and
// class 3 starts at depth 1.
bool plane_present(int c, int d, int j) {
    bool inner = j >= 1 && j <= 3;
    switch (c) {
    case 1:
    case 2: return d <= 1 ? inner : true;
    case 3: return d == 0 ? false : d == 1 ? inner : true;
    default: return d == 2;
    }
}

}  // namespace

// These follow from proj_x and proj_y: at z = 1 the face from l = -0.5 to 0.5 and v = -1 to 2
// spans x 50 to 350 and y 25 to 250. Changing the projection means changing this table too.
const FrontRect FRONT_RECT[3] = {
    {50, 25, 300, 225}, {125, 62.5f, 150, 112.5f}, {150, 75, 100, 75}};

// The indices are level, row parity, then x mod 4. Levels 0 to 3 keep 8, 6, 4 and 2 of every 8
// pixels, so a higher level is darker.
const uint8_t DITHER[4][2][4] = {
    {{1, 1, 1, 1}, {1, 1, 1, 1}},
    {{1, 1, 1, 0}, {1, 0, 1, 1}},
    {{1, 0, 1, 0}, {0, 1, 0, 1}},
    {{1, 0, 0, 0}, {0, 0, 1, 0}},
};

// An index out of range or a side that is not shown gives a quad with present false. As an
// example, (1, 0, 2) has l = -0.5, top -1 and bottom 2, which gives the corners (0, 0), (50, 25),
// (0, 300) and (50, 250).
FaceQuad side_quad(int c, int d, int e) {
    FaceQuad q;
    if (c < 0 || c > 3 || d < 0 || d > 3 || e < 0 || e > 5 || !side_present(c, d, e)) return q;
    float l = c - 1.5f, top = 3.0f * e - 7, bottom = 3.0f * e - 4;
    float zn = Z_NEAR[d], zf = Z_FAR[d];
    q.present = true;
    put_corner(q, 0, l, top, zn);
    put_corner(q, 1, l, top, zf);
    put_corner(q, 2, l, bottom, zn);
    put_corner(q, 3, l, bottom, zf);
    return q;
}

FaceQuad plane_quad(int c, int d, int j) {
    FaceQuad q;
    if (c < 0 || c > 3 || d < 0 || d > 3 || j < 0 || j > 4 || !plane_present(c, d, j)) return q;
    static constexpr float LEVEL_V[4] = {-4, -1, 2, 5};
    float v = LEVEL_V[c], ll = j - 2.5f, lr = j - 1.5f;
    float zn = Z_NEAR[d], zf = Z_FAR[d];
    if (c == 0) zn = 3, zf = 4;  // the ceiling of the level above, seen only from depth 2
    // Ceilings lie above the eye, so their near edge is higher on the screen; for floors the far
    // edge is. Class 1, depth 1, column 2 runs from y = 25 at z = 1 down to 62.5 at z = 2. This
    // ordering keeps the height positive in render_plane.
    float zu = c <= 1 ? zn : zf, zl = c <= 1 ? zf : zn;
    q.present = true;
    put_corner(q, 0, ll, v, zu);
    put_corner(q, 1, lr, v, zu);
    put_corner(q, 2, ll, v, zl);
    put_corner(q, 3, lr, v, zl);
    return q;
}

// Each offset is the sum of the sizes before it, at width / 8 * rows * 4 planes: 16 * 150 * 4 =
// 9600, then 10 * 84 * 4 = 3360 more gives 12960. A changed size moves the offsets after it.
const LadderSize LADDER_SIZES[4] = {
    {128, 150, 0}, {80, 84, 9600}, {48, 47, 12960}, {32, 33, 14088}};

// ---- Renderers ---------------------------------------------------------------------------

namespace {

// Dither level of a side, ceiling or floor pixel at percentage p from the near edge.
int side_level(int d, float p) {
    // Depth 1 stays at full brightness for its first 80 percent and then mixes in level 1 more and
    // more often. The early return takes no random number, so moving the call above it would shift
    // the dither of every later pixel.
    if (d == 1) {
        if (p < 80) return 0;
        return (p - 80 > pc::random(24)) ? 1 : 0;
    }
    // The other depths blend from level d - 1 at the near edge to level d at the far edge. Depth 0
    // ends at level 0 either way, yet still takes a number from the generator.
    if (trunc_int(p) > pc::random(98)) return d;
    return d > 0 ? d - 1 : 0;
}

// The same blend as side_level, but p is a whole percentage here, so a fraction past 80 does not
// count.
int plane_level(int d, int p) {
    if (d == 1) {
        if (p < 80) return 0;
        return (pc::random(24) < p - 80) ? 1 : 0;
    }
    if (pc::random(98) < p) return d;
    return d > 0 ? d - 1 : 0;
}

void name_of(char* name, char kind, int a, int b, int c) {
    if (c < 0)
        std::snprintf(name, 16, "%c%d%d", kind, a, b);
    else
        std::snprintf(name, 16, "%c%d%d%d", kind, a, b, c);
}

}  // namespace

static void render_front(PatchCanvas& cv, const ScpPicture& pic, int d, int j,
                         ConvertProgress progress, void* context) {
    cv.clear();
    const FrontRect& f = FRONT_RECT[d];
    char name[16];
    name_of(name, 'Z', j, d, -1);
    // Column 2 is the centre and the others are shifted by whole face widths. At depth 0, column 1
    // starts at x = -250 and shows only its last 50 pixels, while column 0 ends left of the view
    // and leaves the canvas empty.
    int x0 = trunc_int((j - 2) * f.width + f.x0);
    // Screen units are 300 high but there are 150 logical rows, hence the halving. Depth 0 covers
    // rows 12 to 123.
    int r0 = trunc_int(f.y0 / 2), pw = trunc_int(f.width), ph = trunc_int(f.height / 2);
    // A whole step: a picture 300 wide is read at every pixel, every second or every third for the
    // face widths 300, 150 and 100.
    int step = pic.width / pw;
    for (int i = 0; i < ph; ++i) {
        // The canvas begins at logical row 4, so logical row R is canvas row R - 4.
        int R = r0 + i, y = R - 4;
        int v = i * pic.stored_rows / ph;
        if (R >= 4 && R < 146) {
            for (int k = 0; k < pw; ++k) {
                int x = x0 + k;
                if (x < 0 || x >= PatchCanvas::W) continue;
                int colour = DITHER[d][y & 1][mod4(x)] ? pic.pixel(k * step, v) : 0;
                cv.set(x, y, colour);
            }
        }
        report(progress, context, "%s %5.1f%% done.             \r", name, i * 100.0 / ph);
    }
    report(progress, context, "%s complete.                  \r\n", name);
}

void render_front_patch(PatchCanvas& cv, const ScpPicture& pic, int d, int j) {
    render_front(cv, pic, d, j, nullptr, nullptr);
}

static void render_side(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int e,
                        ConvertProgress progress, void* context) {
    cv.clear();
    char name[16];
    name_of(name, 'Y', c, d, e);
    report(progress, context, "%s\r", name);
    FaceQuad q = side_quad(c, d, e);
    if (q.present) {
        const float* P = q.p;
        // Heights are counted in thirds of a logical row: 300 screen units times 1.5 are 450
        // thirds, or 150 rows. R = Y / 3 below undoes this scale, so the two must change together.
        const float S = 3 / 2.0f;
        // Positive for sides left of the centre and negative for those right of it. It cannot be
        // zero, since l is never 0 and the two depths differ.
        float dx = P[2] - P[0];
        int sg = dx > 0 ? 1 : -1;
        // Slopes per column of the top edge and, with its sign turned, of the bottom edge. For
        // side (1, 0, 2) they are 0.75 and 1.5, so H shrinks by 2.25 a column from 450 to 337.5
        // after 50 columns, which is the far height of 225 units.
        float ts = (P[3] - P[1]) / dx * S, bs = (P[5] - P[7]) / dx * S;
        float H = (P[5] - P[1]) * S, A = 0;
        int w = pic.width, hs = pic.stored_rows;
        // Walks from the near edge to the far one, leftward when dx is negative. As t and dx share
        // a sign, t / dx grows from 0 to 1 either way.
        for (float t = 0; t * sg <= dx * sg; t += sg) {
            int X = trunc_int(t + P[0]);
            // Columns left of the view draw nothing, but A and H must still advance below, or the
            // visible part would have the wrong slant.
            if (X >= 0) {
                // Depths 0 and 3 show only the second half of the picture: with a width of 300, u
                // runs from 150 to 300, and pixel pulls that last value back to 299.
                int u = (d == 0 || d == 3) ? trunc_int(w * t / dx / 2 + w / 2)
                                           : trunc_int(w * t / dx);
                float p = t * 100 / dx;
                int Y = trunc_int(trunc_int(A) + P[1] * S);
                float v = 0, dv = hs / H;
                int n = trunc_int(H);
                for (int i = 0; i < n && X < PatchCanvas::W; ++i) {
                    int R = Y / 3;
                    if (R >= 146) break;
                    // Rows above the view are not drawn and take no random number, but v and Y
                    // still advance so that the picture keeps its place on the face.
                    if (R >= 4) {
                        int K = side_level(d, p);
                        int colour = DITHER[K][R & 1][mod4(X)] ? pic.pixel(u, trunc_int(v)) : 0;
                        cv.set(X, R - 4, colour);
                    }
                    v += dv;
                    Y += 1;
                }
                report(progress, context, "%s %5.1f%% done.                 \r", name, p);
            }
            A += sg * ts;
            H -= sg * ts + sg * bs;
        }
    }
    report(progress, context, "%s complete.                \r\n", name);
}

void render_side_patch(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int e) {
    render_side(cv, pic, c, d, e, nullptr, nullptr);
}

static void render_plane(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int j,
                         ConvertProgress progress, void* context) {
    cv.clear();
    bool floor = c >= 2;
    char name[16];
    name_of(name, 'X', c, d, j);
    report(progress, context, "%s\r", name);
    FaceQuad q = plane_quad(c, d, j);
    if (q.present) {
        float P[8];
        std::memcpy(P, q.p, sizeof P);
        if (floor && d == 2) P[1] -= 1.0f;  // on a copy: a second conversion gets the same shape
        // Widths are counted in half pixels; XX = X / 2 below turns them back.
        const float f = 2;
        // Taken from the right-hand corners, so the shift of P[1] above moves the face up without
        // changing its height or its slopes.
        float dy = P[7] - P[3];
        int sg = dy > 0 ? 1 : -1;
        // Drift of the left edge and, with its sign turned, of the right edge per screen unit. For
        // plane (2, 1, 2) both are -2, so the width grows by 8 half pixels a row, from 300 towards
        // 600 at the near edge.
        float ls = (P[4] - P[0]) / dy * f, rs = (P[2] - P[6]) / dy * f;
        float Wr = (P[2] - P[0]) * f, A = 0;
        int w = pic.width, hs = pic.stored_rows;
        int end = trunc_int(dy) * sg;
        // A step of 2 screen units is one logical row. Floors include the closing line and
        // ceilings stop before it: a ceiling 25 units high uses t = 0 to 24.
        for (int t = 0; floor ? t * sg <= end : t * sg < end; t += 2 * sg) {
            int yy = trunc_int(t + P[1]), R = yy / 2;
            if (R >= 4) {
                int v = d == 0 ? trunc_int(hs * t / dy / 2 + hs / 2) : trunc_int(hs * t / dy);
                // The dither wants the distance from the near edge, but a floor is scanned from
                // its far edge, so its percentage is turned round.
                int p = floor ? trunc_int((dy - t) * 100 / dy) : trunc_int(t * 100 / dy);
                int X = trunc_int(trunc_int(A) + P[0] * f);
                float u = 0, du = w / Wr;
                int n = trunc_int(Wr);
                // Only floors need the lower limit, because ceilings lie above y = 100 and so
                // above row 50.
                for (int i = 0; i < n && !(floor && R >= 146); ++i) {
                    int XX = X / 2;
                    if (XX >= PatchCanvas::W) break;
                    if (XX >= 0) {
                        int K = plane_level(d, p);
                        int colour =
                            DITHER[K][R & 1][mod4(XX)] ? pic.pixel(trunc_int(u), v) : 0;
                        cv.set(XX, R - 4, colour);
                    }
                    u += du;
                    X += 1;
                }
                if (floor)
                    report(progress, context, "%s %5.1f%% done.          \r", name,
                           t * 100.0 / dy);
                else
                    report(progress, context, "%s %5.1f%% done.               \r", name,
                           t * 100.0 / dy);
            }
            // One step covers two screen units, hence the factor 2. This stays outside the row
            // test so that rows above the view still move the edges.
            A += 2 * sg * ls;
            Wr -= 2 * sg * rs + 2 * sg * ls;
        }
    }
    if (floor)
        report(progress, context, "%s complete.                    \r\n", name);
    else
        report(progress, context, "%s complete.                 \r\n", name);
}

void render_plane_patch(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int j) {
    render_plane(cv, pic, c, d, j, nullptr, nullptr);
}

namespace {
// A 0 turns a non-zero ladder pixel into colour 7.
const uint8_t (*ladder_mask(int s))[4] {
    static const uint8_t all[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    if (s == 2) return DITHER[1];
    if (s == 3) return DITHER[2];
    return all;
}
}  // namespace

static void render_ladder(PatchCanvas& cv, const ScpPicture& pic, int s, ConvertProgress progress,
                          void* context) {
    cv.clear();
    const LadderSize& L = LADDER_SIZES[s];
    auto mask = ladder_mask(s);
    for (int i = 0; i < L.rows; ++i) {
        for (int k = 0; k < L.width; ++k) {
            // Nearest-pixel scaling in whole numbers, multiplied before dividing so that the
            // fraction is not lost early. For 80 columns from a picture 128 wide, k = 10 reads
            // column 16.
            int colour = pic.pixel(k * pic.width / L.width, i * pic.stored_rows / L.rows);
            // Colour 0 is kept apart from the dither so that the background around the ladder
            // stays 0.
            if (colour != 0 && !mask[i & 1][k & 3]) colour = 7;
            cv.set(k, i, colour);
        }
        report(progress, context, "Level %d %5.1f%% done.          \r", s, i * 100.0 / L.rows);
    }
    report(progress, context, "Level %d complete.             \r\n", s);
}

void render_ladder_size(PatchCanvas& cv, const ScpPicture& pic, int s) {
    render_ladder(cv, pic, s, nullptr, nullptr);
}

// ---- Encoders ----------------------------------------------------------------------------

namespace {

// The run of a row: its first word with a drawn pixel, the following full words, and one more
// word when the run stops before the row's end. -1 when the row holds nothing.
int row_run(const PatchCanvas& cv, int row, int* last) {
    // Looks for one unbroken run: pixels 20 to 69 give words 1 to 4. With pixels 16 to 63 the last
    // word is also 4, though its mask is empty. Drawn words behind a gap are not found, so a
    // renderer must fill each row without holes.
    int first = -1;
    for (int c = 0; c < PatchCanvas::WORDS; ++c)
        if (cv.word(-1, row, c)) {
            first = c;
            break;
        }
    if (first < 0) return -1;
    int j = first + 1;
    while (j < PatchCanvas::WORDS && cv.word(-1, row, j) == 0xFFFF) ++j;
    // At the row's end the run stops with its last full word: the word behind it is the next
    // row's first.
    *last = j < PatchCanvas::WORDS ? j : j - 1;
    return first;
}

}  // namespace

// Writes a length word, one record for each row that holds pixels, and a zero word as the end
// mark. The length counts itself and the end mark, so an empty patch is 4 bytes. A record of n
// words takes 8 + 4n bytes.
void encode_span_patch(const PatchCanvas& cv, std::vector<uint8_t>& out) {
    size_t start = out.size();
    put16(out, 0);
    for (int row = 0; row < PatchCanvas::H; ++row) {
        int last = 0, first = row_run(cv, row, &last);
        if (first < 0) continue;
        int n = last - first + 1;
        out.push_back(uint8_t(n));
        out.push_back(0);
        put16(out, cv.word(-1, row, first));
        put16(out, cv.word(-1, row, last));
        // Position in words from the canvas start: row 10, word 1 is 251.
        put16(out, unsigned(row * PatchCanvas::WORDS + first));
        // Only planes 0 and 1 are stored, so a patch can carry colours 0 to 3 and higher colour
        // bits are lost.
        for (int p = 0; p < 2; ++p)
            for (int c = first; c <= last; ++c) put16(out, cv.word(p, row, c));
    }
    put16(out, 0);
    poke16(out, start, unsigned(out.size() - start));
}

// Stores a rectangle with one header for all its rows. The first drawn row fixes the words and
// edge masks, so this suits front faces, whose rows share the same ends, but not slanted ones.
void encode_block_patch(const PatchCanvas& cv, std::vector<uint8_t>& out) {
    size_t start = out.size();
    put16(out, 2);
    int row0 = -1, first = 0, last = 0;
    for (int row = 0; row < PatchCanvas::H && row0 < 0; ++row) {
        first = row_run(cv, row, &last);
        if (first >= 0) row0 = row;
    }
    // An empty patch is just the length word 2 written above, with no end mark.
    if (row0 < 0) return;
    // k counts the rows down to the first whose starting word is empty. The centre face at depth 0
    // covers x 50 to 349, so words 3 to 21 make n = 19, k is 112, and the patch takes 12 + 4 * 19
    // * 112 = 8524 bytes.
    int n = last - first + 1, k = 0;
    while (row0 + k < PatchCanvas::H && cv.word(-1, row0 + k, first)) ++k;
    out.push_back(uint8_t(n));
    out.push_back(0);
    out.push_back(uint8_t(k));
    out.push_back(0);
    put16(out, cv.word(-1, row0, first));
    put16(out, cv.word(-1, row0, last));
    put16(out, unsigned(row0 * PatchCanvas::WORDS + first));
    for (int p = 0; p < 2; ++p)
        for (int r = row0; r < row0 + k; ++r)
            for (int c = first; c <= last; ++c) put16(out, cv.word(p, r, c));
    poke16(out, start, unsigned(out.size() - start));
}

// ---- Whole regions -----------------------------------------------------------------------

std::vector<uint8_t> PatchArea::bytes() const {
    std::vector<uint8_t> out;
    // Offsets from the start of the directory, whose four entries take 16 bytes. The fourth entry
    // is the end of the plane block, not another block.
    uint32_t d[4] = {16, uint32_t(16 + front.size()), uint32_t(16 + front.size() + side.size()),
                     uint32_t(16 + front.size() + side.size() + plane.size())};
    for (uint32_t v : d) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }
    out.insert(out.end(), front.begin(), front.end());
    out.insert(out.end(), side.begin(), side.end());
    out.insert(out.end(), plane.begin(), plane.end());
    return out;
}

PatchArea build_patch_area(const ScpPicture& yz, const ScpPicture& x1, const ScpPicture& x2,
                           ConvertProgress progress, void* context) {
    PatchArea area;
    // Shared by all calls, so two conversions must not run at the same time.
    static PatchCanvas canvas;
    heading(progress, context, JOHAB("Z 패치를 작성합니다.\r\n"));
    for (int d = 0; d < 3; ++d)
        for (int j = 0; j < 5; ++j) {
            render_front(canvas, yz, d, j, progress, context);
            encode_block_patch(canvas, area.front);
        }
    heading(progress, context, JOHAB("Y 패치를 작성합니다.\r\n"));
    // The blocks hold no index, so a patch is known only by its place in this order: depth, then
    // level, then column class. Sides that are not present are still encoded as empty patches to
    // keep the later ones in place.
    for (int d = 0; d < 4; ++d)
        for (int e = 0; e < 6; ++e)
            for (int c = 0; c < 4; ++c) {
                render_side(canvas, yz, c, d, e, progress, context);
                encode_span_patch(canvas, area.side);
            }
    heading(progress, context, JOHAB("X 패치를 작성합니다.\r\n"));
    for (int d = 0; d < 4; ++d)
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < 5; ++j) {
                // Classes 0 and 1 are ceilings and read x1; classes 2 and 3 are floors and read
                // x2.
                render_plane(canvas, c < 2 ? x1 : x2, c, d, j, progress, context);
                encode_span_patch(canvas, area.plane);
            }
    return area;
}

std::vector<uint8_t> build_ladder_images(const ScpPicture& ladder, ConvertProgress progress,
                                         void* context) {
    std::vector<uint8_t> out;
    out.reserve(formats::LADDER_IMAGES.size);
    static PatchCanvas canvas;
    heading(progress, context, JOHAB("사다리를 작성합니다.\r\n"));
    for (int s = 0; s < 4; ++s) {
        render_ladder(canvas, ladder, s, progress, context);
        const LadderSize& L = LADDER_SIZES[s];
        // The ladder keeps all four planes, unlike the patches, because its dither uses colour 7.
        // The planes follow each other whole, and the sizes must come in table order to match the
        // offsets in LADDER_SIZES.
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < L.rows; ++r)
                for (int b = 0; b < L.width / 8; ++b)
                    // The largest size is taller than the canvas: its last rows stay empty
                    // instead of reading past the canvas.
                    out.push_back(r < PatchCanvas::H
                                      ? canvas.plane(p)[r * PatchCanvas::ROW_BYTES + b]
                                      : 0);
    }
    return out;
}

}  // namespace walls
