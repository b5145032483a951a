// The pixel editor's pictures: the zoom bar, the control panel with the tool icons, the scroll
// arrows (1-bit, set bits white over the white panels, clear bits grey) and the cursor.
#include <cstring>
#include <vector>

#include "companions/pixpaint/paint.h"
#include "lib/grp.h"
#include "platform/cpu.h"
#include "platform/ports.h"

namespace {

// A 1-bit picture built from drawings in text: '#' a clear (grey) pixel, anything else leaves
// the pixel as it is.
struct Bits {
    int w, h;
    std::vector<uint8_t> data;
    Bits(int width, int height, bool set) : w(width), h(height), data(size_t(width / 8 * height), set ? 0xFF : 0) {}
    void pixel(int x, int y, bool set) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t& b = data[size_t(y * (w / 8) + x / 8)];
        const uint8_t m = uint8_t(0x80 >> (x & 7));
        b = set ? uint8_t(b | m) : uint8_t(b & ~m);
    }
    void drawing(const char* const* rows, int n, int x, int y) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == '#') pixel(x + c, y + r, false);
    }
    void rows_clear(int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < w; ++x) pixel(x, y, false);
    }
};

template <int N>
void draw(Bits& b, const char* const (&rows)[N], int x, int y) {
    b.drawing(rows, N, x, y);
}

// Digits and the x of the zoom labels, 5 x 7.
const char* const kGlyphX[] = {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
const char* const kGlyph1[] = {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."};
const char* const kGlyph2[] = {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"};
const char* const kGlyph4[] = {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."};
const char* const kGlyph6[] = {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."};
const char* const kGlyph8[] = {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."};

// Tool icons, 28 x 14, inside the frames of the tool buttons.
const char* const kPen[] = {
    "............................",
    ".....................###....",
    "...................##...##..",
    ".................##...##....",
    "...............##...##......",
    ".............##...##........",
    "...........##...##..........",
    ".........##...##............",
    ".......##...##..............",
    "......#.#.##................",
    ".....#...#..................",
    "....####....................",
    "....##......................",
    "............................",
};
const char* const kLine[] = {
    "............................",
    "......................###...",
    "....................##......",
    "..................##........",
    "................##..........",
    "..............##............",
    "............##..............",
    "..........##................",
    "........##..................",
    "......##....................",
    "....##......................",
    "..###.......................",
    "............................",
    "............................",
};
const char* const kBox[] = {
    "............................",
    "............................",
    "....####################....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....##................##....",
    "....####################....",
    "............................",
    "............................",
};
const char* const kFilledBox[] = {
    "............................",
    "............................",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "....####################....",
    "............................",
    "............................",
};
const char* const kFill[] = {
    "............................",
    "........##########..........",
    ".......#..........#.........",
    "......#............#........",
    "......##############........",
    "......#............#.##.....",
    "......##..........##..##....",
    ".......#..........#....##...",
    ".......##........##.....#...",
    "........#........#.....###..",
    "........##......##.....###..",
    ".........########.......#...",
    "............................",
    "............................",
};
const char* const kBlockCopy[] = {
    "............................",
    "..##############............",
    "..##..........##............",
    "..##..........##............",
    "..##......#.#.#.#.#.#.#.#...",
    "..##..........##........#...",
    "..##############............",
    "..........#.............#...",
    "........................#...",
    "..........#.................",
    "........................#...",
    "..........#.#.#.#.#.#.#.#...",
    "............................",
    "............................",
};
const char* const kUndo[] = {
    "............................",
    "............................",
    ".......#....................",
    ".....###....................",
    "...##############...........",
    ".....###.........###........",
    ".......#...........##.......",
    "....................##......",
    "....................##......",
    "...................##.......",
    ".................###........",
    "..........#######...........",
    "............................",
    "............................",
};
const char* const kExit[] = {
    "............................",
    "..............##########....",
    "..............##......##....",
    "......#.......##......##....",
    "....###.......##......##....",
    "..##############....#.##....",
    "....###.......##......##....",
    "......#.......##......##....",
    "..............##......##....",
    "..............##......##....",
    "..............##########....",
    "............................",
    "............................",
    "............................",
};

// Scroll arrows, 16 x 8, in the order of the arrow table: up fast, up, down fast, down, left
// fast, left, right fast, right.
const char* const kArrows[8][8] = {
    {"################", "#......##......#", "#....######....#", "#..##########..#",
     "#......##......#", "#....######....#", "#..##########..#", "################"},
    {"################", "#..............#", "#......##......#", "#....######....#",
     "#..##########..#", "#..............#", "#..............#", "################"},
    {"################", "#..##########..#", "#....######....#", "#......##......#",
     "#..##########..#", "#....######....#", "#......##......#", "################"},
    {"################", "#..............#", "#..............#", "#..##########..#",
     "#....######....#", "#......##......#", "#..............#", "################"},
    {"################", "#..............#", "#....##....##..#", "#..####..####..#",
     "#..####..####..#", "#....##....##..#", "#..............#", "################"},
    {"################", "#..............#", "#.......###....#", "#....######....#",
     "#....######....#", "#.......###....#", "#..............#", "################"},
    {"################", "#..............#", "#..##....##....#", "#..####..####..#",
     "#..####..####..#", "#..##....##....#", "#..............#", "################"},
    {"################", "#..............#", "#....###.......#", "#....######....#",
     "#....######....#", "#....###.......#", "#..............#", "################"},
};

// The cursor: its tip, the pointer's place, at the top left; W colour 15, K colour 8.
const char* const kCursor[12] = {
    "KK......................",
    "KWKK....................",
    "KWWWKK..................",
    "KWWWWWKK................",
    "KWWWWWWWKK..............",
    "KWWWWWWWWWKK............",
    "KWWWWWWKKKKK............",
    "KWWKWWWK................",
    "KWK.KWWWK...............",
    "KK...KWWWK..............",
    ".....KWWWK..............",
    "......KKK...............",
};

Bits make_zoom_bar() {
    Bits b(136, 18, true);
    const char* const* labels[4][3] = {{kGlyphX, kGlyph2, nullptr},
                                       {kGlyphX, kGlyph4, nullptr},
                                       {kGlyphX, kGlyph8, nullptr},
                                       {kGlyphX, kGlyph1, kGlyph6}};
    for (int k = 0; k < 4; ++k) {
        const int n = labels[k][2] ? 3 : 2, width = 6 * n - 1;
        int x = 6 + 32 * k + (32 - width) / 2;
        for (int g = 0; g < n; ++g, x += 6) b.drawing(labels[k][g], 7, x, 5);
    }
    return b;
}

Bits make_control_panel() {
    Bits b(304, 48, true);
    // Below the panel's white the right panel's grey goes on.
    b.rows_clear(40, 47);
    const char* const (*icons[8])[14] = {&kPen, &kLine, &kBox, &kFilledBox,
                                         &kFill, &kBlockCopy, &kUndo, &kExit};
    for (int t = 0; t < 8; ++t) draw(b, *icons[t], 164 + 32 * (t % 4) + 2, 3 + 16 * (t / 4) + 1);
    return b;
}

inline void gc(uint8_t index, uint8_t value) { pc::outport(0x3CE, uint16_t(index | value << 8)); }
inline void map_mask(uint8_t planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

}  // namespace

const PlanePicture& zoom_bar_picture() {
    static const Bits bits = make_zoom_bar();
    static const PlanePicture p{168, 0, bits.w, bits.h, bits.data.data()};
    return p;
}

const PlanePicture& control_panel_picture() {
    static const Bits bits = make_control_panel();
    static const PlanePicture p{336, 152, bits.w, bits.h, bits.data.data()};
    return p;
}

const PlanePicture& arrow_picture(int arrow) {
    static const std::vector<Bits> bits = [] {
        std::vector<Bits> v;
        for (int a = 0; a < SCROLL_ARROWS; ++a) {
            v.emplace_back(16, 8, true);
            v.back().drawing(kArrows[a], 8, 0, 0);
        }
        return v;
    }();
    static const std::vector<PlanePicture> pictures = [] {
        std::vector<PlanePicture> v;
        for (int a = 0; a < SCROLL_ARROWS; ++a)
            v.push_back({SCROLL_ARROW[a].x, SCROLL_ARROW[a].y, 16, 8, bits[size_t(a)].data.data()});
        return v;
    }();
    return pictures[size_t(arrow & 7)];
}

const uint8_t* cursor_picture() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(144, 0);
        for (int r = 0; r < 12; ++r)
            for (int x = 0; x < 24; ++x) {
                const char c = kCursor[r][x];
                const int colour = c == 'W' ? 15 : c == 'K' ? 8 : 0;
                for (int p = 0; p < 4; ++p)
                    if (colour >> p & 1) d[size_t(36 * p + 3 * r + x / 8)] |= uint8_t(0x80 >> (x & 7));
            }
        return d;
    }();
    return data.data();
}

// Plane 3 alone over colour 15: a set bit keeps 15, a clear one leaves 7. Each row of the
// picture goes to both physical rows of its logical row.
void put_plane_picture(const PlanePicture& p) {
    const int bytes = p.w / 8;
    pc::InterruptGuard guard;
    vram::default_state();
    map_mask(0x08);
    for (int r = 0; r < p.h; ++r)
        for (int half = 0; half < 2; ++half)
            vram::write_span(uint16_t((2 * (p.y + r) + half) * 80 + p.x / 8), p.bits + r * bytes,
                             unsigned(bytes));
    map_mask(0x0F);
    gc(8, 0xFF);
}
