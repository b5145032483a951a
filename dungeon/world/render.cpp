// The 3D renderer: view bitmap primitives, patch tables, face drawing, draw schedule and pick.
#include "dungeon/world/render.h"

#include <algorithm>
#include <cstring>

#include "dungeon/world/map.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

// Holds the view as four one-bit planes with the top bit of a byte as the leftmost pixel; a
// colour's bit p lies in plane p. The alignment matters because plane_words reads the same bytes
// as 16-bit words, as the span and front patches do.
alignas(4) uint8_t view_planes[4][VIEW_PLANE_BYTES];

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint16_t* plane_words(uint8_t* p) { return reinterpret_cast<uint16_t*>(p); }

// Liquid faces: water 4, fire 5, poison 6, solid.
const uint16_t LIQUID_PLANE0[3] = {0x0000, 0xFFFF, 0x0000};
// The three tables are indexed by cell value minus 2 and give planes 0 to 2. Value 3, for example,
// reads index 1 and gets 0xFFFF, 0x0000, 0xFFFF, which is colour 1 + 4 = 5.
const uint16_t LIQUID_PLANE1[3] = {0x0000, 0x0000, 0xFFFF};
const uint16_t LIQUID_PLANE2[3] = {0xFFFF, 0xFFFF, 0xFFFF};

// Values 17..31 are text walls with at least one face bit. The LoadDpData methods draw a face only
// when this test or is_liquid holds, so a 16 that comes through the face rule draws nothing.
bool is_wall(int v) { return v == 1 || (v >= 17 && v <= 31); }
bool is_liquid(int v) { return v >= 2 && v <= 4; }
// Wider than is_wall: 32..45 count as well. It decides whether a door is hidden by the cell in
// front of it, not which faces are drawn.
bool is_solid(int v) { return v == 1 || (v >= 17 && v <= 45); }

// The face a party facing v sees of a text wall: the bit of the face bits of the cell.
int face_bit_for_facing(int v) {
    // Indexed by the facing N, E, S, W: a party looking north sees the south face, bit 2. The mask
    // by 3 lets callers pass a turned facing such as v + 3 for a look to the left.
    static const int bits[4] = {2, 4, 1, 8};
    return bits[v & 3];
}

// Patch pointers can be read only while their bank is mapped, so the users here map bank 1 or 2,
// read, and go back with 0. A bank switch that was not supplied is skipped.
void map_bank(int bank) {
    void (*f)() = bank == 1 ? render_banks.map_bank1 : bank == 2 ? render_banks.map_bank2
                                                                 : render_banks.map_world;
    if (f) f();
}

// Sprite placement of things filling a cell, by depth (bytes and rows of sprite coordinates,
// which lie 4 rows below the view's).
constexpr int XBASE[4] = {-100, -45, -15, 0};
// Column 2 is straight ahead and place 1 the viewer's layer. At depth 1 the middle cell starts at
// byte -45 + 2 * 28 = 11 and ends at 39, leaving 11 bytes on either side of a 50-byte row; its top
// is sprite row -62 + 84 = 22, view row 18.
constexpr int YBASE[4] = {-146, -62, -13, 6};
constexpr int CELL_W[4] = {50, 28, 16, 10};
constexpr int CELL_H[4] = {146, 84, 47, 33};

// Size and position of one ladder picture, by depth. The offset counts from LADDER_IMAGES_AT, and
// a picture takes four planes: 16 * 150 * 4 = 9600 is where the second one starts, and 10 * 84 * 4
// = 3360 more gives 12960.
struct LadderSize {
    int wbytes, rows;
    unsigned offset;
};
constexpr LadderSize LADDER[4] = {{16, 150, 0}, {10, 84, 9600}, {6, 47, 12960}, {4, 33, 14088}};

}  // namespace

uint8_t* VurtualVram::BplanePt = view_planes[0];
uint8_t* VurtualVram::RplanePt = view_planes[1];
uint8_t* VurtualVram::GplanePt = view_planes[2];
uint8_t* VurtualVram::IplanePt = view_planes[3];
int16_t VurtualVram::vx = VIEW_WORDS;
int16_t VurtualVram::vy = VIEW_H;

// The first index is the pattern, the second the parity of the row, so that neighbouring rows are
// staggered. Pattern 0 sets every pixel, 1 six of eight, 2 four of eight as a checkerboard and 3
// two of eight.
const uint8_t XLINE_PATTERN[4][2] = {{0xFF, 0xFF}, {0xEE, 0xBB}, {0xAA, 0x55}, {0x11, 0x44}};

VtlVram vtl_vram;
// Indexed depth * 24 + level * 4 + side column, for 4 depths, 6 levels and 4 columns. An entry
// points just behind the patch's length word, into bank 2; null means there is no patch to draw.
const uint8_t* side_table[96];
// Indexed depth * 20 + plane class * 5 + column, with the patches in bank 1. Class 1 holds
// ceilings, classes 2 and 3 floors.
const uint8_t* plane_table[80];
// Indexed depth - 1, place, column. One stored picture serves four places one above the other, and
// each entry keeps the part of it that is left after clipping to the view.
Zdatas front_table[3][4][5];
RenderBanks render_banks;
RenderHooks render_hooks;
// What the pointer covers in the last drawn view. WriteWall clears it, and since drawing runs from
// far to near, a later hit overwrites an earlier one and the nearest thing stays.
PickResult pick;
bool pick_point_fixed = false;
int pick_point_x = -1, pick_point_y = -1;

// ---- Primitives --------------------------------------------------------------------------

VtlVram::VtlVram() {
    vx = VIEW_WORDS;
    vy = VIEW_H;
    cls();
    liquid_planes[0] = LIQUID_PLANE0;
    liquid_planes[1] = LIQUID_PLANE1;
    liquid_planes[2] = LIQUID_PLANE2;
}

void VtlVram::cls() { std::memset(view_planes, 0, sizeof view_planes); }

// Writes all four planes, clearing the bits the colour lacks, so the old colour does not mix in.
// Points off the view are ignored, which lets the pick code pass a pointer position unchecked.
void VtlVram::pset(int x, int y, int colour) {
    if (x < 0 || x >= VIEW_W || y < 0 || y >= VIEW_H) return;
    int at = y * VIEW_ROW_BYTES + x / 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    uint8_t* planes[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    for (int p = 0; p < 4; ++p) {
        if (colour >> p & 1)
            planes[p][at] |= bit;
        else
            planes[p][at] &= uint8_t(~bit);
    }
}

int VtlVram::getpt(int x, int y) {
    if (x < 0 || x >= VIEW_W || y < 0 || y >= VIEW_H) return -1;
    int at = y * VIEW_ROW_BYTES + x / 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    return (BplanePt[at] & bit ? 1 : 0) | (RplanePt[at] & bit ? 2 : 0) |
           (GplanePt[at] & bit ? 4 : 0) | (IplanePt[at] & bit ? 8 : 0);
}

// First half of a cover test at one pixel: it sets the plane 3 bit and returns the whole old byte.
// Face patches clear plane 3 inside their shape, so a bit that is gone after drawing means the
// face covered the point. The old byte has to go to getptI.
int VtlVram::psetI(int x, int y) {
    if (x < 0 || x >= VIEW_W || y < 0 || y >= VIEW_H) return 0;
    uint8_t& b = IplanePt[y * VIEW_ROW_BYTES + x / 8];
    uint8_t old = b;
    b |= uint8_t(0x80 >> (x & 7));
    return old;
}

// Second half of the test: 0 when the mark was wiped, 1 when it is still there, in which case the
// old bit is put back. Off the view it gives 1, not covered, to match psetI, which marked nothing
// there.
int VtlVram::getptI(int x, int y, int old) {
    if (x < 0 || x >= VIEW_W || y < 0 || y >= VIEW_H) return 1;
    uint8_t& b = IplanePt[y * VIEW_ROW_BYTES + x / 8];
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    if (!(b & bit)) return 0;
    b = uint8_t((b & ~bit) | (old & bit));
    return 1;
}

// The length counts pixels including x, and a negative one runs to the left: x = 10 with length -3
// fills 8..10. The ends are clipped to the view after that; a zero length or a row off the view
// draws nothing.
void VtlVram::xline(int x, int y, int length, int colour, int pattern) {
    if (y < 0 || y >= VIEW_H || length == 0) return;
    int x0 = x, x1 = x + length - 1;
    if (length < 0) x0 = x + length + 1, x1 = x;
    if (x0 < 0) x0 = 0;
    if (x1 >= VIEW_W) x1 = VIEW_W - 1;
    if (x0 > x1) return;
    // Whole bytes at a time: a pixel takes the colour where the pattern has its bit, 0 elsewhere.
    const uint8_t pat = XLINE_PATTERN[pattern & 3][y & 1];
    uint8_t* planes[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    const int first = x0 / 8, last = x1 / 8;
    // Bits run from left to right, so x0 = 3 gives the mask 0x1F and x1 = 10 gives 0xE0. When both
    // ends fall in one byte the two masks are combined, or pixels outside the line would be
    // changed.
    const uint8_t first_mask = uint8_t(0xFF >> (x0 & 7)), last_mask = uint8_t(0xFF << (7 - (x1 & 7)));
    for (int p = 0; p < 4; ++p) {
        uint8_t* row = planes[p] + y * VIEW_ROW_BYTES;
        const uint8_t bits = colour >> p & 1 ? pat : 0;
        auto edge = [&](int b, uint8_t m) { row[b] = uint8_t((row[b] & ~m) | (bits & m)); };
        if (first == last) {
            edge(first, first_mask & last_mask);
            continue;
        }
        edge(first, first_mask);
        std::memset(row + first + 1, bits, size_t(last - first - 1));
        edge(last, last_mask);
    }
}

// Worked example: from (0,0) to (2,4) the error grows by 2 per row and the edge steps at every 4,
// so the rows are 1, 1, 2, 2 and 3 pixels wide.
void VtlVram::line(int x0, int y0, int x1, int y1, int colour, int pattern) {
    // Bresenham along the slanted edge; each row is filled from x0's column to the edge.
    int dx = x1 - x0, dy = y1 - y0;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    int ex = x0, err = 0;
    for (int y = y0;; y += sy) {
        int len = ex - x0;
        // The length takes its sign from the side the edge lies on, and the extra pixel makes both
        // the x0 column and the edge column part of the fill.
        xline(x0, y, len >= 0 ? len + 1 : len - 1, colour, pattern);
        if (y == y1) break;
        if (dy) {
            err += dx;
            while (err >= dy && ex != x1) {
                err -= dy;
                ex += sx;
            }
        }
    }
}

// Both corners belong to the box and may come in either order.
void VtlVram::boxfill(int x0, int y0, int x1, int y1, int colour, int pattern) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) xline(x0, y, x1 - x0 + 1, colour, pattern);
}

// ---- The mouse cursor in the view --------------------------------------------------------

namespace {
// Gives the pointer in view coordinates, or the fixed point when one is set. The result may lie
// outside the view, so users must test the range.
void pointer_position(int* x, int* y) {
    if (pick_point_fixed) {
        *x = pick_point_x;
        *y = pick_point_y;
        return;
    }
    // Both coordinates are read with interrupts held off, so that a mouse interrupt cannot change
    // one between the two reads.
    pc::InterruptGuard guard;
    *x = MOUSE::x() - VIEW_SCREEN_X;
    *y = MOUSE::y() - (VIEW_SCREEN_ROW - VIEW_FIRST_SHOWN);
}
}  // namespace

// Draws the 24 x 12 pointer into the bitmap and keeps what was under it. Whole bytes are saved, so
// drawing into that area before reseteyecom would be undone by it; a second call without a reset
// between would save the pointer as background.
void VtlVram::seteyecom() {
    int x, y;
    pointer_position(&x, &y);
    eye_x_ = x;
    eye_y_ = y;
    eye_set_ = true;
    uint8_t* planes[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    // The picture is four planes of 12 rows by 3 bytes, 36 bytes each, with the mask behind them
    // at 144.
    const uint8_t* mask = ZKMOUSE::msdata + 144;
    // Rounds down for negative positions too: x = -3 gives shift 5 and column -1, where plain
    // division would give column 0. The shift spreads 3 bytes over 4, hence four columns per row.
    int shift = ((x % 8) + 8) % 8, col0 = (x - shift) / 8;
    for (int i = 0; i < 12; ++i) {
        int row = y + i;
        for (int j = 0; j < 4; ++j) {
            int col = col0 + j;
            bool inside = row >= 0 && row < VIEW_H && col >= 0 && col < VIEW_ROW_BYTES;
            for (int p = 0; p < 4; ++p)
                eye_back_[p][i][j] = inside ? planes[p][row * VIEW_ROW_BYTES + col] : 0;
            if (!inside) continue;
            auto shifted = [&](const uint8_t* src) {
                unsigned left = j > 0 && j - 1 < 3 ? src[i * 3 + j - 1] : 0;
                unsigned here = j < 3 ? src[i * 3 + j] : 0;
                return uint8_t(((left << 8 | here) >> shift) & 0xFF);
            };
            uint8_t m = shifted(mask);
            if (!m) continue;
            for (int p = 0; p < 4; ++p) {
                uint8_t& b = planes[p][row * VIEW_ROW_BYTES + col];
                b = uint8_t((b & ~m) | (shifted(ZKMOUSE::msdata + p * 36) & m));
            }
        }
    }
}

// Works from the position stored by seteyecom, not from the mouse, which may have moved since.
// Without a pending save it does nothing, so a repeated call cannot put old background back.
void VtlVram::reseteyecom() {
    if (!eye_set_) return;
    eye_set_ = false;
    uint8_t* planes[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    int shift = ((eye_x_ % 8) + 8) % 8, col0 = (eye_x_ - shift) / 8;
    for (int i = 0; i < 12; ++i) {
        int row = eye_y_ + i;
        for (int j = 0; j < 4; ++j) {
            int col = col0 + j;
            if (row < 0 || row >= VIEW_H || col < 0 || col >= VIEW_ROW_BYTES) continue;
            for (int p = 0; p < 4; ++p) planes[p][row * VIEW_ROW_BYTES + col] = eye_back_[p][i][j];
        }
    }
}

// ---- Showing the view --------------------------------------------------------------------

void VtlVram::put(int x, int row) {
    bool cursor = MOUSE::pointer();
    uint8_t tracking = MOUSE::int_pt_f;
    MOUSE::int_pt_f = 0;
    if (cursor) MOUSE::del();
    int mx = MOUSE::x(), my = MOUSE::y();
    if (cursor) seteyecom();
    const uint8_t* planes[4] = {BplanePt, RplanePt, GplanePt, IplanePt};
    unsigned col = unsigned(x) / 8;
    // Clips at the right end of the 80-byte screen line. A negative x becomes a huge unsigned
    // column and gives width 0, so nothing is written.
    const uint32_t width = col < 80 ? std::min(unsigned(VIEW_ROW_BYTES), 80 - col) : 0;
    for (int p = 0; p < 4; ++p) {
        // Index 2 of the VGA sequencer is the map mask: the high byte selects the planes that
        // writes reach, 0x0402 for plane 2. The spans below would land in the wrong planes without
        // it.
        pc::outport(0x3C4, uint16_t(0x02 | (1 << p) << 8));
        {
            // A plane goes out in bulk writes, in less time than a row took byte by byte: one
            // guard covers it, and the pointer is followed between the planes.
            pc::InterruptGuard guard;
            for (int r = 0; r < VIEW_SHOWN_ROWS; ++r) {
                int dest_row = row + r;
                if (dest_row < 0 || dest_row >= 200) continue;
                const uint8_t* src = planes[p] + (VIEW_FIRST_SHOWN + r) * VIEW_ROW_BYTES;
                // A view row fills two 80-byte scan lines, so a row step is 160 bytes and the
                // second copy goes 80 bytes further on.
                uint32_t off = uint32_t(dest_row) * 160 + col;
                pc::vga_write_span(off, src, width);
                pc::vga_write_span(off + 80, src, width);
            }
        }
        if (cursor && (MOUSE::x() != mx || MOUSE::y() != my)) {
            mx = MOUSE::x();
            my = MOUSE::y();
            // The old background must go back before the pointer is drawn at its new place; the
            // other way round the old pointer image would be saved as background.
            reseteyecom();
            seteyecom();
        }
    }
    if (cursor) {
        // The copy carried the cursor drawn into the bitmap. Put the clean view back under it
        // before the pointer is shown again, or the pointer would save a cursor image as the
        // picture under itself and leave it behind when it is next hidden.
        const int ex = eye_x_, ey = eye_y_;
        reseteyecom();
        const int shift = ((ex % 8) + 8) % 8, col0 = (ex - shift) / 8;
        for (int p = 0; p < 4; ++p) {
            pc::outport(0x3C4, uint16_t(0x02 | (1 << p) << 8));
            for (int i = 0; i < 12; ++i) {
                const int r = ey + i - VIEW_FIRST_SHOWN, dest_row = row + r;
                if (r < 0 || r >= VIEW_SHOWN_ROWS || dest_row < 0 || dest_row >= 200) continue;
                const uint8_t* src = planes[p] + (VIEW_FIRST_SHOWN + r) * VIEW_ROW_BYTES;
                // Limits the four pointer columns to what was copied: col0 = -1 leaves columns 0
                // to 2, and a pointer wholly to one side leaves none.
                const int b0 = std::max(col0, 0), b1 = std::min(col0 + 4, int(width));
                if (b0 >= b1) continue;
                const uint32_t off = uint32_t(dest_row) * 160 + col + unsigned(b0);
                pc::InterruptGuard guard;
                pc::vga_write_span(off, src + b0, uint32_t(b1 - b0));
                pc::vga_write_span(off + 80, src + b0, uint32_t(b1 - b0));
            }
        }
    }
    // Enables all four planes again, since the loops above leave the mask on one plane and later
    // screen writes would reach just that one.
    pc::outport(0x3C4, 0x0F02);
    MOUSE::int_pt_f = tracking;
    if (cursor) MOUSE::put();

    // Optional position display: x, z, layer and the facing. The text state is saved and restored
    // around it, because the window and cursor calls change what other text output uses.
    if (render_hooks.xyzmode && *render_hooks.xyzmode) {
        static const char* const names[4] = {JOHAB("북"), JOHAB("동"), JOHAB("남"), JOHAB("서")};
        TEXT_INFO saved;
        _X_GETTEXTINFO(&saved);
        _X_WINDOW(3, 2, 52, 24);
        _X_GOTOXY(1, 1);
        _x_cprintf("[%2d,%2d,%2d][%s]", view_x, view_z, view_layer, names[view_v & 3]);
        _X_WINDOW(3, 21, 52, 24);
        _X_RESTORETEXT(&saved);
    }
}

// ---- Patch tables ------------------------------------------------------------------------

namespace {

// A span patch's runs stay inside the entry and inside the view.
bool span_patch_ok(const uint8_t* entry, unsigned length) {
    unsigned at = 2;
    for (;;) {
        if (at + 2 > length) return false;
        unsigned n = entry[at];
        if (n == 0) return true;
        if (at + 8 > length) return false;
        unsigned start = get16(entry + at + 6);
        if (start >= unsigned(VIEW_WORDS * VIEW_H) || start % VIEW_WORDS + n > unsigned(VIEW_WORDS))
            return false;
        at += 8 + 4 * n;
    }
}

// Walks the entries by their own length words. From the first bad entry on, the table is filled
// with nulls, since without a sound length the next entry cannot be found; the drawing code skips
// nulls. The bank must be mapped by the caller.
bool build_span_table(const uint8_t* block, unsigned size, const uint8_t** table, int count) {
    bool ok = block != nullptr;
    unsigned at = 0;
    for (int i = 0; i < count; ++i) {
        table[i] = nullptr;
        if (!ok) continue;
        if (at + 2 > size) {
            ok = false;
            continue;
        }
        // The length is rounded down to an even number and includes its own word. The least is 4:
        // that word and the zero count that ends the runs.
        unsigned length = get16(block + at) & ~1u;
        if (length < 4 || at + length > size || !span_patch_ok(block + at, length)) {
            ok = false;
            continue;
        }
        table[i] = block + at + 2;
        at += length;
    }
    return ok;
}

}  // namespace

// False also when the block is larger than the room before the ladder images, which share bank 2.
bool build_side_table(unsigned size) {
    map_bank(2);
    bool ok = build_span_table(render_banks.bank2 ? render_banks.bank2 + SIDE_BLOCK_AT : nullptr,
                               size, side_table, 96);
    map_bank(0);
    return ok && size <= LADDER_IMAGES_AT - SIDE_BLOCK_AT;
}

bool build_plane_table(unsigned size) {
    map_bank(1);
    bool ok = build_span_table(render_banks.bank1 ? render_banks.bank1 + PLANE_BLOCK_AT : nullptr,
                               size, plane_table, 80);
    map_bank(0);
    return ok && size <= FRONT_BLOCK_AT - PLANE_BLOCK_AT;
}

// Reads 3 depths of 5 columns. An entry has its length at 0, width in words at 2, height at 4, the
// edge masks at 6 and 8, the start word at 10 and two planes of w * h words from 12. Any bad entry
// empties the whole table, so no half-built set is drawn.
bool build_front_table(unsigned size) {
    std::memset(front_table, 0, sizeof front_table);
    const uint8_t* block = render_banks.bank1 ? render_banks.bank1 + FRONT_BLOCK_AT : nullptr;
    if (!block || size > 0x10000u - FRONT_BLOCK_AT) return false;
    map_bank(1);
    bool ok = true;
    unsigned at = 0;
    const int limit = 142 * VIEW_WORDS;  // 3550: row 142
    for (int d = 0; d < 3 && ok; ++d)
        for (int c = 0; c < 5 && ok; ++c) {
            if (at + 2 > size) {
                ok = false;
                break;
            }
            const uint8_t* e = block + at;
            unsigned length = get16(e) & ~1u;
            if (length < 2 || at + length > size) {
                ok = false;
                break;
            }
            at += length;
            if (length == 2) continue;  // empty: all four places stay empty
            if (length < 12) {
                ok = false;
                break;
            }
            int w = e[2], h = e[4], start = get16(e + 10);
            if (w < 1 || h < 1 || unsigned(12 + 4 * w * h) > length ||
                start % VIEW_WORDS + w > VIEW_WORDS || start / VIEW_WORDS + h > VIEW_H) {
                ok = false;
                break;
            }
            for (int v = 0; v < 4; ++v) {
                Zdatas& z = front_table[d][v][c];
                z.dp = e + 12;
                // The stored start belongs to place 1, and the other places lie whole heights
                // above or below. With h = 60 and start 510 (row 20, column 10), place 0 begins at
                // 510 - 1500 = -990 and place 3 at 510 + 3000 = 3510.
                int s = start + (v - 1) * h * VIEW_WORDS;
                if (s < 0) {
                    if (s + h * VIEW_WORDS < 0) {
                        z.line = 0;
                        continue;
                    }
                    // Cut off at the top: just the lowest q rows show, from view row 0. With w =
                    // 5, h = 60 and start 510, q is 20, the first 5 * 40 = 200 words of the
                    // picture are skipped and drawing starts at word 10.
                    int q = start / VIEW_WORDS;
                    z.Roffset = uint16_t(w * (h - q));
                    z.Woffset = uint16_t(start % VIEW_WORDS);
                    z.line = uint16_t(q);
                } else if (s >= limit) {
                    z.line = 0;
                } else if (s + h * VIEW_WORDS < limit) {
                    z.Roffset = 0;
                    z.Woffset = uint16_t(s);
                    z.line = uint16_t(h);
                } else {
                    z.Roffset = 0;
                    z.Woffset = uint16_t(s);
                    // Cut off at the bottom, at row 142: a start word of 3510 is row 140 and
                    // leaves 2 rows.
                    z.line = uint16_t(142 - s / VIEW_WORDS);
                }
            }
        }
    // The nearest fronts sit one row lower.
    for (int c = 1; c <= 3; ++c)
        for (int v = 0; v < 4; ++v) front_table[0][v][c].Woffset += VIEW_WORDS;
    map_bank(0);
    if (!ok) std::memset(front_table, 0, sizeof front_table);
    return ok;
}

// ---- Face rule ---------------------------------------------------------------------------

int face_draw_kind(int value) {
    if (value >= 16 && value <= 31) return value;  // text walls keep their face bits
    if (value >= 48) return value & 15;
    if (value >= 5) return 1;
    return value;
}

// h is the viewer's kind, r the cell behind the face and n the one before it. A face shows only if
// the cell before it holds the viewer's own substance. From open space, r = 1 and n = 0 gives a
// wall; from inside water, h = 2, r = 0 and n = 2 gives 2, the water's surface seen from within.
int face_shown(int h, int r, int n) {
    if (n != h) return 0;
    if (is_liquid(h) && r == 0) return h;
    if (r == h) return 0;
    return r;
}

// Turns view offsets into map cells: l to the right, u downwards in layers, d ahead. North is
// towards smaller z: facing east, l = 1 and d = 3 give x + 3 and z + 1. The result may lie off the
// map.
void view_cell(int x, int layer, int z, int v, int l, int u, int d, int* cx, int* cl, int* cz) {
    *cl = layer + u;
    switch (v & 3) {
    case 0: *cx = x + l, *cz = z - d; break;
    case 1: *cx = x + d, *cz = z + l; break;
    case 2: *cx = x - l, *cz = z + d; break;
    default: *cx = x - d, *cz = z - l; break;
    }
}

// ---- Pick helpers ------------------------------------------------------------------------

namespace {

// Taken once by WriteWall, so that the two halves of a cover test look at the same pixel even if
// the mouse moves during the drawing.
int pick_x = -1, pick_y = -1;  // the view point of this frame
int probe_saved = 0;
// The cell whose contents are being drawn. pick_thing_end reports it, so it must be set before a
// hook or a ladder is drawn.
ViewCell current_cell;

void set_pick(uint8_t code, const ViewCell& c, uint8_t face, int id = 0, int slot = 0) {
    pick.code = code;
    pick.id = id;
    pick.row = c.depth;
    pick.column = c.column;
    pick.layer = c.place + 1;
    pick.face = face;
    pick.slot = slot;
    pick.cell_x = c.x;
    pick.cell_layer = c.layer;
    pick.cell_z = c.z;
}

// Runs of a span patch merged into the view: planes 0 and 1 (or the liquid's colour) inside the
// shape, the other planes cleared there.
void draw_span(const uint8_t* p, int cell) {
    uint16_t* B = plane_words(VurtualVram::BplanePt);
    uint16_t* R = plane_words(VurtualVram::RplanePt);
    uint16_t* G = plane_words(VurtualVram::GplanePt);
    uint16_t* I = plane_words(VurtualVram::IplanePt);
    bool liquid = is_liquid(cell);
    uint16_t l0 = 0, l1 = 0, l2 = 0;
    if (liquid) {
        l0 = vtl_vram.liquid_planes[0][cell - 2];
        l1 = vtl_vram.liquid_planes[1][cell - 2];
        l2 = vtl_vram.liquid_planes[2][cell - 2];
    }
    for (;;) {
        unsigned n = p[0];
        if (n == 0) break;
        uint16_t lm = get16(p + 2), rm = get16(p + 4);
        unsigned w = get16(p + 6);
        const uint8_t* d0 = p + 8;
        const uint8_t* d1 = d0 + 2 * n;
        for (unsigned i = 0; i < n; ++i, ++w) {
            // The first word goes through the left mask, the last through the right one. A run of
            // one word uses the left mask alone, and span_quad measures it the same way.
            uint16_t m = i == 0 ? lm : i == n - 1 ? rm : 0xFFFF;
            uint16_t nm = uint16_t(~m);
            if (liquid) {
                B[w] = uint16_t((B[w] & nm) | (l0 & m));
                R[w] = uint16_t((R[w] & nm) | (l1 & m));
                G[w] = uint16_t((G[w] & nm) | (l2 & m));
            } else {
                B[w] = uint16_t((B[w] & nm) | (get16(d0 + 2 * i) & m));
                R[w] = uint16_t((R[w] & nm) | (get16(d1 + 2 * i) & m));
                G[w] &= nm;
            }
            I[w] &= nm;
        }
        p = d1 + 2 * n;
    }
}

// A front patch from its table entry. The outer words of every row go through the patch's
// masks: written whole they would blank the neighbouring front's edge pixels.
void draw_front(const Zdatas& z, int cell) {
    const uint8_t* dp = z.dp;
    // The table points at the picture data, so the entry's head is read backwards from it: width
    // at -10, height at -8, masks at -6 and -4.
    unsigned w = dp[-10], h = dp[-8];
    uint16_t lm = get16(dp - 6), rm = get16(dp - 4);
    uint16_t* B = plane_words(VurtualVram::BplanePt);
    uint16_t* R = plane_words(VurtualVram::RplanePt);
    uint16_t* G = plane_words(VurtualVram::GplanePt);
    uint16_t* I = plane_words(VurtualVram::IplanePt);
    bool liquid = is_liquid(cell);
    const uint8_t* src0 = dp + 2 * z.Roffset;
    // The second plane lies w * h words behind the first, counted by the full height; the rows
    // skipped by clipping are added to both.
    const uint8_t* src1 = dp + 2 * (w * h) + 2 * z.Roffset;
    for (unsigned r = 0; r < z.line; ++r) {
        unsigned base = z.Woffset + r * VIEW_WORDS;
        for (unsigned i = 0; i < w; ++i) {
            unsigned at = base + i;
            // Stops at the end of the bitmap, as a row offset may have been moved down after the
            // table clipped it.
            if (at >= unsigned(VIEW_WORDS * VIEW_H)) return;
            uint16_t m = i == 0 ? lm : i == w - 1 ? rm : 0xFFFF;
            uint16_t nm = uint16_t(~m);
            if (liquid) {
                B[at] = uint16_t((B[at] & nm) | (vtl_vram.liquid_planes[0][cell - 2] & m));
                R[at] = uint16_t((R[at] & nm) | (vtl_vram.liquid_planes[1][cell - 2] & m));
                G[at] = uint16_t((G[at] & nm) | (vtl_vram.liquid_planes[2][cell - 2] & m));
            } else {
                B[at] = uint16_t((B[at] & nm) | (get16(src0 + 2 * (r * w + i)) & m));
                R[at] = uint16_t((R[at] & nm) | (get16(src1 + 2 * (r * w + i)) & m));
                G[at] &= nm;
            }
            I[at] &= nm;
        }
    }
}

// Colour-0 transparent blit of a four-plane picture at byte column gx and sprite row fy (view
// row fy - 4), rows first..first+count-1 of a picture of wbytes x rows.
void blit(const uint8_t* data, int wbytes, int rows, int first, int count, int gx, int fy) {
    uint8_t* planes[4] = {VurtualVram::BplanePt, VurtualVram::RplanePt, VurtualVram::GplanePt,
                          VurtualVram::IplanePt};
    // The plane distance comes from the full picture, even when just some of its rows are drawn;
    // the count of drawn rows would reach into the wrong plane.
    unsigned plane = unsigned(wbytes * rows);
    for (int i = 0; i < count; ++i) {
        int sy = first + i, vy = fy + i - 4;
        if (fy + i < 4 || fy + i >= VIEW_H || vy < 0) continue;
        for (int b = 0; b < wbytes; ++b) {
            int col = gx + b;
            if (col < 0 || col >= VIEW_ROW_BYTES) continue;
            const uint8_t* s = data + sy * wbytes + b;
            uint8_t p0 = s[0], p1 = s[plane], p2 = s[2 * plane], p3 = s[3 * plane];
            uint8_t keep = uint8_t(~(p0 | p1 | p2 | p3));
            int at = vy * VIEW_ROW_BYTES + col;
            planes[0][at] = uint8_t((planes[0][at] & keep) | p0);
            planes[1][at] = uint8_t((planes[1][at] & keep) | p1);
            planes[2][at] = uint8_t((planes[2][at] & keep) | p2);
            planes[3][at] = uint8_t((planes[3][at] & keep) | p3);
        }
    }
}

}  // namespace

// Clears the point to colour 0 before a thing is drawn, so any other colour there afterwards means
// the thing covers it. There is one saved colour, so begin and end pairs must not be nested.
void pick_thing_begin() {
    probe_saved = vtl_vram.getpt(pick_x, pick_y);
    if (probe_saved >= 0) vtl_vram.pset(pick_x, pick_y, 0);
}

// True and a new pick when the point was painted. Otherwise the old colour goes back; without that
// a thing beside the pointer would leave a black pixel. With the point off the view it reports
// nothing.
bool pick_thing_end(uint8_t code, int id, int slot) {
    int now = vtl_vram.getpt(pick_x, pick_y);
    if (now < 0) return false;
    if (now != 0) {
        set_pick(code, current_cell, PICK_FACE_SIDE, id, slot);
        return true;
    }
    vtl_vram.pset(pick_x, pick_y, probe_saved);
    return false;
}

// ---- Faces -------------------------------------------------------------------------------

namespace {

// The view cell and face the next LoadDpData call draws (set by the schedule).
struct FaceContext {
    ViewCell cell;
    int raw_neighbour;
    int face_bit;
};
// The schedule must fill this before a LoadDpData call, because the table indexes passed to the
// call do not tell which map cell the face belongs to.
FaceContext face;

uint8_t floor_thing_code = 0;
int floor_thing_id = 0;

// Runs after a face is painted: the hooks add what is on it, then the cover test decides on the
// pick. The later assignments win: wall or liquid first, then text wall, device, passage and last
// a floor thing.
void finish_face(int cell, uint8_t face_kind, int old) {
    // floor_devices may report a thing through pick_floor_thing, so the result of the previous
    // face has to be cleared first.
    floor_thing_code = 0;
    floor_thing_id = 0;
    bool on_plate = false;
    int device = 0;
    if (cell >= 17 && cell <= 31 && (cell & face.face_bit) && render_hooks.text_plate &&
        face_kind != PICK_FACE_PLANE)
        on_plate = render_hooks.text_plate(face.cell, face_kind, face.face_bit);
    if (face_kind != PICK_FACE_PLANE && is_wall(cell) && render_hooks.wall_devices)
        device = render_hooks.wall_devices(face.cell, face_kind);
    // Places 2 and up are floors; place 0, the ceiling, gets no floor devices.
    if (face_kind == PICK_FACE_PLANE && render_hooks.floor_devices && face.cell.place >= 2)
        render_hooks.floor_devices(face.cell);
    // A device picture may set plane 3 at the point itself; the device still covers it.
    if (vtl_vram.getptI(pick_x, pick_y, old) && !device && !floor_thing_code) return;
    uint8_t code = is_liquid(cell) ? uint8_t(cell) : uint8_t(PICK_WALL);
    if (on_plate) code = PICK_TEXT_WALL;
    if (device) code = face_kind == PICK_FACE_FRONT ? PICK_FRONT_DEVICE : PICK_WALL_DEVICE;
    // A floor is a passage when the cell above it has 5 in its high four bits, as 0x50 does. The
    // raw value is needed here, since the face rule keeps just the low four.
    if (face_kind == PICK_FACE_PLANE && face.cell.depth > 0 && (face.raw_neighbour >> 4) == 5)
        code = PICK_PASSAGE;
    if (floor_thing_code) code = floor_thing_code, device = floor_thing_id;
    set_pick(code, face.cell, face_kind, device);
}

}  // namespace

void pick_floor_thing(uint8_t code, int id) {
    floor_thing_code = code;
    floor_thing_id = id;
}

void view_pick_point(int* x, int* y) {
    *x = pick_x;
    *y = pick_y;
}

// ---- Face corners ------------------------------------------------------------------------

namespace {

// Pixel p (0..15, left to right) of a view word: the low byte holds the left eight pixels.
inline bool word_pixel(uint16_t mask, int p) { return mask >> (p < 8 ? 7 - p : 23 - p) & 1; }
// An empty mask yields pixel 0 here and 15 in last_pixel, so it counts as the full word.
int first_pixel(uint16_t mask) {
    for (int p = 0; p < 16; ++p)
        if (word_pixel(mask, p)) return p;
    return 0;
}
int last_pixel(uint16_t mask) {
    for (int p = 15; p >= 0; --p)
        if (word_pixel(mask, p)) return p;
    return 15;
}

// The rows of a face shape: for each row the leftmost and rightmost pixel.
bool span_quad(const uint8_t* p, bool edges_vertical, FaceQuad* q) {
    int left[VIEW_H], right[VIEW_H];
    for (int r = 0; r < VIEW_H; ++r) left[r] = VIEW_W, right[r] = -1;
    // Bounds the walk to four runs per view row, in case the ending zero count does not come.
    for (int guard = 0; guard < 4 * VIEW_H; ++guard) {
        unsigned n = p[0];
        if (n == 0) break;
        uint16_t lm = get16(p + 2), rm = get16(p + 4);
        unsigned w = get16(p + 6);
        int row = int(w / VIEW_WORDS), col = int(w % VIEW_WORDS);
        int a = col * 16 + first_pixel(lm);
        int b = (col + int(n) - 1) * 16 + last_pixel(n == 1 ? lm : rm);
        if (row < VIEW_H) {
            if (a < left[row]) left[row] = a;
            if (b > right[row]) right[row] = b;
        }
        p += 8 + 4 * n;
    }
    int top = -1, bottom = -1, xl = VIEW_W, xr = -1;
    for (int r = 0; r < VIEW_H; ++r) {
        if (right[r] < 0) continue;
        if (top < 0) top = r;
        bottom = r;
        if (left[r] < xl) xl = left[r];
        if (right[r] > xr) xr = right[r];
    }
    if (top < 0) return false;
    if (edges_vertical) {
        // Side faces: upright left and right edges, slanted top and bottom.
        int lt = -1, lb = -1, rt = -1, rb = -1;
        for (int r = top; r <= bottom; ++r) {
            if (right[r] < 0) continue;
            if (left[r] <= xl && xl <= right[r]) {
                if (lt < 0) lt = r;
                lb = r;
            }
            if (left[r] <= xr && xr <= right[r]) {
                if (rt < 0) rt = r;
                rb = r;
            }
        }
        *q = FaceQuad{{xl, xr, xr, xl}, {lt, rt, rb, lb}};
    } else {
        // Ceilings and floors: level far and near edges, slanted sides.
        *q = FaceQuad{{left[top], right[top], right[bottom], left[bottom]}, {top, top, bottom, bottom}};
    }
    return true;
}

}  // namespace

// Gives the corners of a face without drawing it. Fronts are reckoned from the stored size, not
// the clipped one, so their rows can lie off the view: start row 20, height 60 and place 0 give
// top -40. False when the place has no such face or no patch.
bool view_face_quad(const ViewCell& cell, int face_kind, FaceQuad* q) {
    const int d = cell.depth, c = cell.column, v = cell.place;
    if (c < 0 || c > 4) return false;
    if (face_kind == PICK_FACE_SIDE) {
        // Maps view columns to the side table's four; the middle column has no side face, since
        // the viewer looks straight along it. The level is place + 1, as sides counts one layer
        // further up.
        static const int cls[5] = {0, 1, -1, 2, 3};
        const int level = v + 1;
        if (d < 0 || d > 3 || cls[c] < 0 || level < 0 || level > 5) return false;
        const uint8_t* p = side_table[d * 24 + level * 4 + cls[c]];
        if (!p) return false;
        map_bank(2);
        const bool ok = span_quad(p, true, q);
        map_bank(0);
        return ok;
    }
    if (face_kind == PICK_FACE_PLANE) {
        // Place 1 is the viewer's own layer and has no plane; 0 is the ceiling, 2 and 3 are the
        // floors.
        const int k = v == 0 ? 1 : v == 2 ? 2 : v == 3 ? 3 : -1;
        if (d < 0 || d > 3 || k < 0) return false;
        const uint8_t* p = plane_table[d * 20 + k * 5 + c];
        if (!p) return false;
        map_bank(1);
        const bool ok = span_quad(p, false, q);
        map_bank(0);
        return ok;
    }
    if (d < 1 || d > 3 || v < 0 || v > 3) return false;
    const Zdatas& z = front_table[d - 1][v][c];
    if (!z.dp) return false;
    map_bank(1);
    const uint8_t* e = z.dp - 12;
    const int w = e[2], h = e[4], start = get16(e + 10);
    const uint16_t lm = get16(e + 6), rm = get16(e + 8);
    map_bank(0);
    const int col = start % VIEW_WORDS;
    const int top = start / VIEW_WORDS + (v - 1) * h + (d == 1 && c >= 1 && c <= 3 ? 1 : 0);
    const int x0 = col * 16 + first_pixel(lm), x1 = (col + w - 1) * 16 + last_pixel(w == 1 ? lm : rm);
    *q = FaceQuad{{x0, x1, x1, x0}, {top, top, top + h - 1, top + h - 1}};
    return true;
}

void VtlVram::LoadDpDataYL(int row, int column, int layer, int cell) {
    const uint8_t* p = side_table[row * 24 + layer * 4 + column];
    if (!p || !(is_wall(cell) || is_liquid(cell))) return;
    int old = psetI(pick_x, pick_y);
    map_bank(2);
    draw_span(p, cell);
    map_bank(0);
    finish_face(cell, PICK_FACE_SIDE, old);
}

void VtlVram::LoadDpDataXL(int row, int column, int layer, int cell) {
    // layer is the plane class (1 ceiling, 2 and 3 floors).
    const uint8_t* p = plane_table[row * 20 + layer * 5 + column];
    if (!p || !(is_wall(cell) || is_liquid(cell))) return;
    int old = psetI(pick_x, pick_y);
    map_bank(1);
    draw_span(p, cell);
    map_bank(0);
    finish_face(cell, PICK_FACE_PLANE, old);
}

// The row is depth - 1, as there are no fronts at depth 0. An entry with no lines was clipped away
// or was empty in the block.
void VtlVram::LoadDpDataZL(int row, int column, int layer, int cell) {
    if (row < 0 || row > 2 || layer < 0 || layer > 3 || column < 0 || column > 4) return;
    const Zdatas& z = front_table[row][layer][column];
    if (!z.line || !z.dp || !(is_wall(cell) || is_liquid(cell))) return;
    int old = psetI(pick_x, pick_y);
    map_bank(1);
    draw_front(z, cell);
    map_bank(0);
    finish_face(cell, PICK_FACE_FRONT, old);
}

void VtlVram::LoadDpDataLadder(int row, int column, int layer, int form) {
    if (!render_banks.bank2 || row < 0 || row > 3) return;
    const LadderSize& L = LADDER[row];
    // Rows of the picture held in the view: the largest size is 4 rows taller than the view.
    int rows = L.rows, quarter = rows / 4;
    int gx = XBASE[row] + column * CELL_W[row] + (CELL_W[row] - L.wbytes) / 2;
    int fy = YBASE[row] + layer * CELL_H[row];
    int first = 0, count = rows;
    if (form == 1) first = rows - quarter, count = quarter;              // top of this cell
    if (form == 2) first = 0, count = quarter, fy += CELL_H[row] - quarter;  // bottom of it
    map_bank(2);
    blit(render_banks.bank2 + LADDER_IMAGES_AT + L.offset, L.wbytes, rows, first, count, gx, fy);
    map_bank(0);
}

// ---- Drawing the view --------------------------------------------------------------------

namespace {

// The party's place and the two kinds, fixed for one frame so that every probe is made from the
// same view.
struct Viewer {
    int x, layer, z, v;
    int kind;       // face-rule kind of the viewer's cell
    int draw_kind;  // contents drawing kind
};

// Reads the map cell at a view offset and, if asked, notes where it is: place 1 and column 2 stand
// for the viewer's own layer and column.
int probe(const Viewer& w, int l, int u, int d, ViewCell* out = nullptr) {
    int cx, cl, cz;
    view_cell(w.x, w.layer, w.z, w.v, l, u, d, &cx, &cl, &cz);
    if (out) *out = ViewCell{d, u + 1, l + 2, cx, cl, cz};
    return map_get_cell(cx, cl, cz);
}

// Side columns 0..3 are the cells at l = -2, -1, 1 and 2. The neighbour is the cell one step
// nearer the middle, since that is where the face is seen from: for c = 0 it is l = -1.
void sides(const Viewer& w, int d, int level, int c_first, int c_last) {
    int u = level - 2;
    for (int c = c_first; c <= c_last; ++c) {
        int l = c < 2 ? c - 2 : c - 1;
        int ln = c < 2 ? l + 1 : l - 1;
        ViewCell vc;
        int r = face_draw_kind(probe(w, l, u, d, &vc));
        int n = face_draw_kind(probe(w, ln, u, d));
        int shown = face_shown(w.kind, r, n);
        if (!shown) continue;
        face.cell = vc;
        face.raw_neighbour = 0;
        // A wall on the left is seen by looking left, v + 3, and one on the right by v + 1;
        // face_bit_for_facing takes the remainder by 4.
        face.face_bit = face_bit_for_facing(c < 2 ? w.v + 3 : w.v + 1);
        vtl_vram.LoadDpDataYL(d, c, level, shown);
    }
}

// Class 1 is the ceiling at u = -1, seen from below; classes 2 and 3 are the floors at u = 1 and
// 2, seen from the layer above them.
void planes(const Viewer& w, int d, int cls, int j_first, int j_last) {
    int u = cls == 1 ? -1 : cls == 2 ? 1 : 2;
    int un = cls == 1 ? u + 1 : u - 1;
    for (int j = j_first; j <= j_last; ++j) {
        int l = j - 2;
        ViewCell vc;
        int r = face_draw_kind(probe(w, l, u, d, &vc));
        int raw_n = probe(w, l, un, d);
        int shown = face_shown(w.kind, r, face_draw_kind(raw_n));
        if (!shown) continue;
        face.cell = vc;
        face.raw_neighbour = raw_n;
        face.face_bit = 0;
        vtl_vram.LoadDpDataXL(d, j, cls, shown);
    }
}

// Draws the faces between depth d and d - 1, from the layer above down to u_last. They belong to
// the cells at d, so they come after that depth's contents and cover them.
void fronts(const Viewer& w, int d, int u_last, int j_first, int j_last) {
    for (int u = -1; u <= u_last; ++u)
        for (int j = j_first; j <= j_last; ++j) {
            int l = j - 2;
            ViewCell vc;
            int r = face_draw_kind(probe(w, l, u, d, &vc));
            int n = face_draw_kind(probe(w, l, u, d - 1));
            int shown = face_shown(w.kind, r, n);
            if (!shown) continue;
            face.cell = vc;
            face.raw_neighbour = 0;
            face.face_bit = face_bit_for_facing(w.v);
            vtl_vram.LoadDpDataZL(d - 1, j, u + 1, shown);
        }
}

// Draws what the cell's high four bits name. A ladder or a value of 4 to 8 ends the work; other
// cells may still show the ends of ladders in the cells above and below.
void doors_and_ladders(const Viewer& w, const ViewCell& vc, int raw, int l, int u, int d) {
    int kind = raw >> 4;
    if (raw >= 48 && kind == 3) {
        pick_thing_begin();
        vtl_vram.LoadDpDataLadder(d, vc.column, vc.place, 0);
        pick_thing_end(PICK_LADDER, 0, 0);
        return;
    }
    if (raw >= 48 && kind >= 4 && kind <= 8) {
        // Seen only when the cell before it, on the viewer's side, is open.
        static const int dx[4] = {0, -1, 0, 1}, dz[4] = {1, 0, -1, 0};
        if (is_solid(map_get_cell(vc.x + dx[w.v & 3], vc.layer, vc.z + dz[w.v & 3]))) return;
        // Turns the high four bits into the door hook's record number; 5 has none, so it leaves
        // without drawing. Of the rest, 4 and 6 are picked as closed and 7 and 8 as open.
        static const int record[9] = {-1, -1, -1, -1, 0, -1, 2, 1, 3};
        if (record[kind] < 0 || !render_hooks.door) return;
        pick_thing_begin();
        render_hooks.door(vc, record[kind]);
        pick_thing_end(kind == 4 || kind == 6 ? PICK_DOOR_CLOSED : PICK_DOOR_OPEN, 0, 0);
        return;
    }
    ViewCell above, below;
    int up = probe(w, l, u - 1, d, &above), down = probe(w, l, u + 1, d, &below);
    if (up >= 48 && (up >> 4) == 3) {
        pick_thing_begin();
        vtl_vram.LoadDpDataLadder(d, vc.column, vc.place, 1);
        // The ladder stands in the cell above, so the pick must name that cell. current_cell is
        // set back afterwards because later passes report the cell being drawn.
        current_cell = above;
        pick_thing_end(PICK_LADDER, 0, 0);
        current_cell = vc;
    }
    if (down >= 48 && (down >> 4) == 3) {
        pick_thing_begin();
        vtl_vram.LoadDpDataLadder(d, vc.column, vc.place, 2);
        current_cell = below;
        pick_thing_end(PICK_LADDER, 0, 0);
        current_cell = vc;
    }
}

// Goes through the cells of one layer at one depth, passing over those whose drawing kind differs
// from the viewer's.
void contents(const Viewer& w, int d, int k, int j_first, int j_last) {
    int u = k - 2;
    for (int j = j_first; j <= j_last; ++j) {
        int l = j - 2;
        ViewCell vc;
        int raw = probe(w, l, u, d, &vc);
        if (cell_draw_kind(raw) != w.draw_kind) continue;
        current_cell = vc;
        // The pass number sets what covers what: doors and ladders come at 3, so items of passes 0
        // and 2 and monsters of pass 1 lie behind them, while the later ones paint over them.
        for (int pass = 0; pass < 8; ++pass) {
            switch (pass) {
            case 0: case 2: case 4: case 7:
                if (render_hooks.items) render_hooks.items(vc, pass);
                break;
            case 1: case 5: case 6:
                if (render_hooks.monsters) render_hooks.monsters(vc, pass);
                break;
            default: doors_and_ladders(w, vc, raw, l, u, d); break;
            }
        }
    }
}

}  // namespace

// Draws one frame into the bitmap; put must be called to show it. The view settings are stored
// first, as hooks and the position display read them, then the schedule runs. Inside a plain or
// text wall the view stays black and the pick empty.
void VtlVram::WriteWall(int x, int layer, int z, int facing) {
    cls();
    pick = PickResult{};
    view_facing = facing & 3;
    view_x = x;
    view_layer = layer;
    view_z = z;
    view_v = facing & 3;
    int own = map_get_cell(x, layer, z);
    if (own == 1 || (own >= 16 && own <= 31)) return;
    bool holoscope = own >= 32 && own <= 47;
    // A viewer's cell of 32..47 is made open while the frame is drawn, or its value would count as
    // wall and hide everything. It must be restored below, so no return may be added in between.
    if (holoscope) map_set_cell(x, layer, z, 0);
    int seen = holoscope ? 0 : own;
    Viewer w{x, layer, z, facing & 3, face_draw_kind(seen), cell_draw_kind(seen)};
    viewer_kind = w.kind;
    pointer_position(&pick_x, &pick_y);

    // Far to near, each depth's cells from the sides inwards: what is nearer paints over.
    using Pass = void (*)(const Viewer&, int, int, int, int);
    // One call of the schedule. For sides, planes and contents, a is the level, class or layer;
    // for fronts it is the last u. b and c are the first and last column.
    struct Step {
        Pass pass;
        int d, a, b, c;
    };
    // The two nearest depths need just the middle three columns, and so do the fronts at depth 2.
    constexpr int ALL0 = 0, ALL1 = 4, IN0 = 1, IN1 = 3;
    static const Step kOrder[] = {
        // Depth 3.
        {sides, 3, 0, 0, 3}, {sides, 3, 1, 0, 3}, {contents, 3, 1, ALL0, ALL1},
        {planes, 3, 1, ALL0, ALL1}, {sides, 3, 5, 0, 3}, {sides, 3, 4, 0, 3},
        {contents, 3, 4, ALL0, ALL1}, {sides, 3, 3, 0, 3}, {planes, 3, 3, ALL0, ALL1},
        {contents, 3, 3, ALL0, ALL1}, {sides, 3, 2, 0, 3}, {planes, 3, 2, ALL0, ALL1},
        {contents, 3, 2, ALL0, ALL1}, {fronts, 3, 2, ALL0, ALL1},
        // Depth 2.
        {sides, 2, 1, 0, 3}, {contents, 2, 1, ALL0, ALL1}, {planes, 2, 1, ALL0, ALL1},
        {sides, 2, 4, 0, 3}, {contents, 2, 4, ALL0, ALL1}, {sides, 2, 3, 0, 3},
        {planes, 2, 3, ALL0, ALL1}, {contents, 2, 3, ALL0, ALL1}, {sides, 2, 2, 0, 3},
        {planes, 2, 2, ALL0, ALL1}, {contents, 2, 2, ALL0, ALL1}, {fronts, 2, 2, IN0, IN1},
        // Depth 1.
        {sides, 1, 1, 1, 2}, {contents, 1, 1, IN0, IN1}, {planes, 1, 1, IN0, IN1},
        {sides, 1, 3, 1, 2}, {contents, 1, 3, IN0, IN1}, {sides, 1, 2, 1, 2},
        {planes, 1, 2, IN0, IN1}, {contents, 1, 2, IN0, IN1}, {fronts, 1, 1, IN0, IN1},
        // Depth 0.
        {sides, 0, 1, 1, 2}, {contents, 0, 1, IN0, IN1}, {planes, 0, 1, IN0, IN1},
        {sides, 0, 3, 1, 2}, {sides, 0, 2, 1, 2}, {planes, 0, 2, IN0, IN1},
        {contents, 0, 2, IN0, IN1},
    };
    for (const Step& s : kOrder) s.pass(w, s.d, s.a, s.b, s.c);

    if (holoscope) map_set_cell(x, layer, z, own);
    // Blanks the top left corner, 112 by 10 pixels, under the same switch that makes put print the
    // position.
    if (render_hooks.xyzmode && *render_hooks.xyzmode) boxfill(0, 0, 111, 9, 0, 0);
}
