// The starter kit's fonts: han.fnt, the jamo glyph sets cut out of GNU Unifont's 16 x 16
// syllables, and eng.fnt, the 8 x 16 code page 437 ROM font with the kit's own frame, arrow and
// mark glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lib/johab.h"
#include "lib/text.h"

namespace starter {

inline constexpr const char* UNIFONT_HEX = "/usr/share/unifont/unifont.hex";

// The 11172 syllables U+AC00-U+D7A3 of a Unifont .hex file, 32 bytes each (16 rows of 2 bytes,
// bit 7 leftmost). False with a message when the file is missing or lacks a syllable.
bool read_unifont_syllables(const char* path, std::vector<uint8_t>& glyphs, std::string& error);

// Unifont draws its syllables on rows 0-14 of the 16; the kit underlines button text on row 14
// of the cell, where the line would run through the foot of nearly every syllable ("문" over a
// line reads "무"). The syllables are taken down to rows 0-12 (row 13 left free above the line)
// before the jamo sets are fitted: three rows go, each merged into the row above it. Syllables
// drawn with a common glyph lose the same rows, or their shared glyph would fit none of them;
// each such family loses the rows that cost its syllables least: an empty row beside another
// empty row or at an edge costs nothing, a row that repeats its neighbour (a stroke a pixel
// shorter) 1, a gap between strokes 3, two different rows made one 4 and a point a pixel, and
// 100 more when one of them vanishes in the other.
inline constexpr int HAN_GLYPH_ROWS = 13;

namespace han_rows {

inline int removal_cost(const uint16_t* rows, int n, int r) {
    const uint16_t row = rows[r];
    const int q = r > 0 ? r - 1 : r + 1;  // where it goes
    if (row == 0) return r == 0 || r == n - 1 || rows[r - 1] == 0 || rows[r + 1] == 0 ? 0 : 3;
    if (row == rows[q] || (r + 1 < n && row == rows[r + 1])) return 1;
    // A stroke that vanishes into its neighbour (the tick of ㅎ in its bar) costs most.
    const int vanishes = (row & ~rows[q]) == 0 ? 100 : 0;
    return 4 + __builtin_popcount(unsigned(row ^ rows[q])) + vanishes;
}

// Takes out rows a > b > c (in that order, so the lower indexes stay), merging each into the
// row above it (the first into the one below); the cost of doing so.
inline int remove_rows(uint16_t rows[16], const int out[3]) {
    int n = 16, cost = 0;
    for (int k = 0; k < 3; k++) {
        const int r = out[k];
        cost += removal_cost(rows, n, r);
        const int q = r > 0 ? r - 1 : r + 1;
        rows[q] = uint16_t(rows[q] | rows[r]);
        for (int i = r; i + 1 < n; i++) rows[i] = rows[i + 1];
        rows[--n] = 0;
    }
    return cost;
}

inline int find(std::vector<int>& parent, int s) {
    while (parent[s] != s) s = parent[s] = parent[parent[s]];
    return s;
}

}  // namespace han_rows

inline void fit_above_underline(std::vector<uint8_t>& syllables) {
    constexpr int kSyllables = 11172;
    if (syllables.size() != size_t(kSyllables) * 32) return;
    auto row_words = [&](int s, uint16_t rows[16]) {
        for (int r = 0; r < 16; r++)
            rows[r] = uint16_t(syllables[size_t(s) * 32 + 2 * r] << 8 | syllables[size_t(s) * 32 + 2 * r + 1]);
    };
    // The families: syllables joined through the glyphs they share.
    std::vector<int> parent(kSyllables);
    for (int s = 0; s < kSyllables; s++) parent[s] = s;
    std::vector<int> user(HAN_FONT_SIZE / HAN_GLYPH_SIZE, -1);
    for (int s = 0; s < kSyllables; s++) {
        int offsets[3];
        hangul_glyph_offsets(unsigned(johab_code(char32_t(0xAC00 + s))), offsets);
        for (int off : offsets) {
            if (off < 0) continue;
            int& u = user[size_t(off / HAN_GLYPH_SIZE)];
            if (u < 0) u = s;
            else parent[size_t(han_rows::find(parent, s))] = han_rows::find(parent, u);
        }
    }
    std::vector<std::vector<int>> families(kSyllables);
    for (int s = 0; s < kSyllables; s++) families[size_t(han_rows::find(parent, s))].push_back(s);
    for (const std::vector<int>& family : families) {
        if (family.empty()) continue;
        int best[3] = {15, 14, 13};
        long best_cost = -1;
        for (int a = 15; a >= 2; a--)
            for (int b = a - 1; b >= 1; b--)
                for (int c = b - 1; c >= 0; c--) {
                    const int out[3] = {a, b, c};
                    long cost = 0;
                    for (int s : family) {
                        uint16_t rows[16];
                        row_words(s, rows);
                        cost += han_rows::remove_rows(rows, out);
                        if (best_cost >= 0 && cost >= best_cost) break;
                    }
                    if (best_cost < 0 || cost < best_cost) {
                        best_cost = cost;
                        best[0] = a, best[1] = b, best[2] = c;
                    }
                }
        for (int s : family) {
            uint16_t rows[16];
            row_words(s, rows);
            han_rows::remove_rows(rows, best);
            for (int r = 0; r < 16; r++) {
                syllables[size_t(s) * 32 + 2 * r] = uint8_t(rows[r] >> 8);
                syllables[size_t(s) * 32 + 2 * r + 1] = uint8_t(rows[r]);
            }
        }
    }
}

// The jamo sets that compose the syllables best: each glyph's pixel is on when it is on in most
// of the syllables drawn with that glyph and not explained by the other two parts.
std::vector<uint8_t> make_han_font(const std::vector<uint8_t>& syllables);

std::vector<uint8_t> make_eng_font();

// The share of the syllables' pixels that MAKEHANGUL gets right from font. The generator
// refuses a font below the floor, and the font test holds the written han.fnt to it.
inline constexpr double HAN_AGREEMENT_FLOOR = 0.98;
double han_agreement(const std::vector<uint8_t>& font, const std::vector<uint8_t>& syllables);

// The syllables whose composition is nearer (in pixels) to their own source glyph than to the
// source glyph of every syllable that differs from them in one jamo: those a reader tells apart.
int han_distinct(const std::vector<uint8_t>& font, const std::vector<uint8_t>& syllables);
inline constexpr int HAN_DISTINCT_FLOOR = 9500;

// Writes han.fnt and eng.fnt into the host directory dir. False with a message on failure; a
// file is written whole or not at all.
bool write_fonts(const std::string& dir, std::string& error);

}  // namespace starter
