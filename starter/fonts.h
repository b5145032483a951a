// The starter kit's fonts: han.fnt, the jamo glyph sets cut out of GNU Unifont's 16 x 16
// syllables, and eng.fnt, the 8 x 16 code page 437 ROM font with the kit's own frame, arrow and
// mark glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace starter {

inline constexpr const char* UNIFONT_HEX = "/usr/share/unifont/unifont.hex";

// The 11172 syllables U+AC00-U+D7A3 of a Unifont .hex file, 32 bytes each (16 rows of 2 bytes,
// bit 7 leftmost). False with a message when the file is missing or lacks a syllable.
bool read_unifont_syllables(const char* path, std::vector<uint8_t>& glyphs, std::string& error);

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
