// The starter fonts as the build wrote them: sizes, the empty glyphs, the rows the syllables
// keep free for the underline, how well MAKEHANGUL composes Unifont's syllables from han.fnt,
// the kit's own one-byte glyphs, and a sheet of composed syllables beside the source font's for
// the eye (compared with its reference).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/johab.h"
#include "lib/text.h"
#include "platform/host.h"
#include "platform/vga.h"
#include "starter/fonts.h"
#include "tests/support/files.h"

namespace {

const std::string kKit = std::string(KIT_BUILD_DIR) + "/kit/";
const std::string kReference = std::string(KIT_SOURCE_DIR) + "/tests/screens/lib/hangul_sheet.png";

using testsupport::slurp;

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Unifont's 16 x 16 glyphs of U+AC00..U+D7A3 (empty where the file has none).
std::vector<uint8_t> unifont_syllables(int* found) {
    std::vector<uint8_t> out(11172 * 32, 0);
    *found = 0;
    std::ifstream in(starter::UNIFONT_HEX);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 5 + 64 || line[4] != ':') continue;
        unsigned cp = 0;
        for (int i = 0; i < 4; i++) cp = cp << 4 | unsigned(hex(line[i]) & 15);
        if (cp < 0xAC00 || cp > 0xD7A3) continue;
        for (int i = 0; i < 32; i++)
            out[(cp - 0xAC00) * 32 + i] = uint8_t(hex(line[5 + 2 * i]) << 4 | hex(line[6 + 2 * i]));
        ++*found;
    }
    return out;
}

int bits(uint8_t b) { return __builtin_popcount(b); }

class StarterFonts : public ::testing::Test {
protected:
    void SetUp() override {
        han = slurp(kKit + "han.fnt");
        eng = slurp(kKit + "eng.fnt");
        ASSERT_EQ(han.size(), size_t(HAN_FONT_SIZE)) << kKit << "han.fnt (build target starter_kit)";
        ASSERT_EQ(eng.size(), size_t(ENG_FONT_SIZE)) << kKit << "eng.fnt";
        HANGUL = han.data();
        ENGLISH = eng.data();
    }
    void TearDown() override {
        HANGUL = nullptr;
        ENGLISH = nullptr;
    }
    std::vector<uint8_t> han, eng;
};

TEST_F(StarterFonts, GlyphZeroOfEverySetIsEmpty) {
    struct Sets { int base, count, glyphs; } sets[] = {
        {HAN_INITIAL_BASE, HAN_INITIAL_SETS, HAN_INITIAL_GLYPHS},
        {HAN_VOWEL_BASE, HAN_VOWEL_SETS, HAN_VOWEL_GLYPHS},
        {HAN_FINAL_BASE, HAN_FINAL_SETS, HAN_FINAL_GLYPHS}};
    for (const Sets& s : sets)
        for (int k = 0; k < s.count; k++) {
            int off = s.base + k * s.glyphs * HAN_GLYPH_SIZE;
            EXPECT_TRUE(std::all_of(&han[off], &han[off + 32], [](uint8_t b) { return b == 0; }))
                << "set at " << off;
        }
    uint8_t buf[32];
    MAKEHANGUL(0x8441, buf);  // all three fields fill
    EXPECT_TRUE(std::all_of(buf, buf + 32, [](uint8_t b) { return b == 0; }));
}

// Button text is underlined on row 14 of its cell: no syllable reaches the line or the row
// above it, so "문" over the line still reads "문".
TEST_F(StarterFonts, SyllablesLeaveTheUnderlineAndTheRowAboveItFree) {
    int reaching = 0;
    for (int s = 0; s < 11172; s++) {
        uint8_t buf[32];
        MAKEHANGUL(unsigned(johab_code(char32_t(0xAC00 + s))), buf);
        bool ink = false;
        for (int r = starter::HAN_GLYPH_ROWS; r < 16; r++) ink = ink || buf[2 * r] || buf[2 * r + 1];
        reaching += ink;
    }
    EXPECT_EQ(reaching, 0);
}

TEST_F(StarterFonts, ComposedSyllablesAgreeWithTheSourceFont) {
    int found = 0;
    std::vector<uint8_t> source = unifont_syllables(&found);
    ASSERT_EQ(found, 11172) << starter::UNIFONT_HEX;
    starter::fit_above_underline(source);  // what the fit aimed for
    long long differ = 0, ink = 0, missed_ink = 0;
    int worst = 0, within8 = 0, distinct = 0;
    auto distance = [&](const uint8_t* a, int t) {
        int d = 0;
        for (int i = 0; i < 32; i++) d += bits(a[i] ^ source[size_t(t) * 32 + i]);
        return d;
    };
    for (int s = 0; s < 11172; s++) {
        uint8_t buf[32];
        MAKEHANGUL(unsigned(johab_code(char32_t(0xAC00 + s))), buf);
        // Told apart: nearer its own source glyph than to any syllable one jamo away.
        int own = distance(buf, s), ini = s / 588, med = s % 588 / 28, fin = s % 28;
        bool apart = true;
        for (int t = 0; t < 11172 && apart; t++) {
            int same = (t / 588 == ini) + (t % 588 / 28 == med) + (t % 28 == fin);
            if (same == 2 && distance(buf, t) <= own) apart = false;
        }
        distinct += apart;
        const uint8_t* want = &source[size_t(s) * 32];
        int d = 0;
        for (int i = 0; i < 32; i++) {
            d += bits(buf[i] ^ want[i]);
            ink += bits(want[i]);
            missed_ink += bits(want[i] & ~buf[i]);
        }
        differ += d;
        worst = std::max(worst, d);
        if (d <= 8) within8++;
    }
    double agreement = 1.0 - double(differ) / (11172.0 * 256);
    std::printf("han.fnt against Unifont on 13 rows, 11172 syllables: %.2f%% of pixels agree, %.2f%% of the "
                "ink drawn, %d syllables within 8 pixels, worst %d pixels, %d told apart from "
                "every syllable one jamo away\n",
                100 * agreement, 100 * (1 - double(missed_ink) / double(ink)), within8, worst,
                distinct);
    RecordProperty("pixel_agreement", std::to_string(agreement));
    RecordProperty("told_apart", distinct);
    EXPECT_GE(agreement, starter::HAN_AGREEMENT_FLOOR);
    EXPECT_GE(distinct, starter::HAN_DISTINCT_FLOOR);
}

// Rows of the kit's frame glyphs must meet the code page's own box drawing: the horizontal
// strokes in the rows of C4h, the vertical ones in the columns of B3h.
TEST_F(StarterFonts, FrameGlyphsJoinTheBoxDrawingCharacters) {
    auto g = [&](int code, int row) { return eng[code * 16 + row]; };
    std::vector<int> hrows, vrows;
    for (int r = 0; r < 16; r++) {
        if (g(0xC4, r)) hrows.push_back(r);
    }
    ASSERT_FALSE(hrows.empty());
    uint8_t vcols = g(0xB3, 0);
    ASSERT_NE(vcols, 0);
    struct Case { int code; bool up, down, left, right; } cases[] = {
        {0x95, false, false, true, true},  {0x96, true, true, false, false},
        {0x9C, false, true, false, true},  {0x9D, false, true, true, false},
        {0x9E, true, false, false, true},  {0x9F, true, false, true, false},
        {0x92, true, true, true, false},   {0x93, true, true, false, true},
        {0x8F, true, true, true, true},    {0x90, false, true, true, true},
        {0x91, true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(g(c.code, 0) & vcols, c.up ? vcols : 0);
        EXPECT_EQ(g(c.code, 15) & vcols, c.down ? vcols : 0);
        for (int r : hrows) {
            EXPECT_EQ(g(c.code, r) & 0x80, c.left ? 0x80 : 0);
            EXPECT_EQ(g(c.code, r) & 0x01, c.right ? 0x01 : 0);
        }
    }
}

TEST_F(StarterFonts, TwoCellPicturesAreDrawnAndSymmetric) {
    // Marks, arrows and the selection marker: each pair is one 16-pixel picture whose left half
    // mirrors its right half.
    auto mirror = [](uint8_t b) {
        uint8_t m = 0;
        for (int i = 0; i < 8; i++)
            if (b & 1 << i) m |= uint8_t(0x80 >> i);
        return m;
    };
    for (int first : {0x10, 0x12, 0x14, 0x16, 0x1C}) {
        int ink = 0;
        for (int r = 0; r < 16; r++) {
            EXPECT_EQ(eng[first * 16 + r], mirror(eng[(first + 1) * 16 + r])) << first << " " << r;
            ink += bits(eng[first * 16 + r]);
        }
        EXPECT_GT(ink, 8) << first;
    }
    // The up arrow's head (most of its ink) is above the down arrow's.
    auto ink_row = [&](int code) {
        double sum = 0, n = 0;
        for (int r = 0; r < 16; r++) sum += r * bits(eng[code * 16 + r]), n += bits(eng[code * 16 + r]);
        return sum / n;
    };
    EXPECT_LT(ink_row(0x14), ink_row(0x16));
    // The set mark is the clear mark with something inside.
    for (int r = 0; r < 16; r++) EXPECT_EQ(eng[0x12 * 16 + r] & eng[0x10 * 16 + r], eng[0x10 * 16 + r]);
}

TEST_F(StarterFonts, OtherOneByteGlyphsAreTheCodePage) {
    const uint8_t* rom = pc::rom_font_8x16();
    for (int c = 0; c < 256; c++) {
        bool own = (c >= 0x10 && c <= 0x17) || c == 0x1C || c == 0x1D || (c >= 0x8F && c <= 0x9F);
        if (own) continue;
        EXPECT_EQ(std::memcmp(&eng[c * 16], rom + c * 16, 16), 0) << std::hex << c;
    }
}

// A sheet for the eye: lines of syllables composed from han.fnt (white) above the same syllables
// from Unifont (yellow), doubled in size, then the kit's one-byte glyphs.
TEST_F(StarterFonts, SheetOfSampleSyllables) {
    int found = 0;
    std::vector<uint8_t> source = unifont_syllables(&found);
    ASSERT_EQ(found, 11172);
    const char* lines[] = {
        "가각갂갃간갅갆갇갈갉갊갋갌갍갎갏감갑값갓갔강갖갗",
        "갘같갚갛개걔거게겨계고과괘괴교구궈궤귀규그긔기깨",
        "꽉꿩뀌낡닭떫뚫밟삶앉않없읊흙핥몫넋삯얹젊읽",
        "한글입력시험다람쥐헌쳇바퀴에타고파",
        "뷁뙑쀍쒧쮜퓨흐희훼홰횃됐뒀쐈쫓똑빵",
        "키보드로한글을입력합니다마우스커서",
    };
    const int scale = 2, cell = 16 * scale, per_line = 24;
    const int width = per_line * cell + 16, line_h = 2 * cell + 12;
    const int height = int(std::size(lines)) * line_h + 5 * cell + 24;
    std::vector<uint32_t> px(size_t(width) * height, 0x000000);
    auto plot = [&](const uint8_t* glyph, int pitch, int w, int x0, int y0, uint32_t colour) {
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < w; c++)
                if (glyph[r * pitch + c / 8] & (0x80 >> (c % 8)))
                    for (int dy = 0; dy < scale; dy++)
                        for (int dx = 0; dx < scale; dx++)
                            px[size_t(y0 + r * scale + dy) * width + x0 + c * scale + dx] = colour;
    };
    int y = 8;
    for (const char* utf8 : lines) {
        char johab[128];
        int n = johab_from_utf8(utf8, std::strlen(utf8), johab, sizeof johab);
        ASSERT_GT(n, 0);
        for (int i = 0; i + 1 < n && i / 2 < per_line; i += 2) {
            unsigned code = uint8_t(johab[i]) << 8 | uint8_t(johab[i + 1]);
            uint8_t buf[32];
            MAKEHANGUL(code, buf);
            int x = 8 + i / 2 * cell;
            plot(buf, 2, 16, x, y, 0xFFFFFF);
            // The Unicode syllable of the code, found by its fields.
            int s = -1;
            for (int k = 0; k < 11172 && s < 0; k++)
                if (unsigned(johab_code(char32_t(0xAC00 + k))) == code) s = k;
            ASSERT_GE(s, 0);
            plot(&source[size_t(s) * 32], 2, 16, x, y + cell + 2, 0xFFE040);
        }
        y += line_h;
    }
    // The kit's one-byte glyphs: marks, arrows, marker and the frame set.
    int x = 8;
    for (int c : {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x1C, 0x1D, 0x18, 0x19}) {
        plot(&eng[c * 16], 1, 8, x, y, 0x80FF80);
        x += 8 * scale + 4;
    }
    x += 16;
    for (int c = 0x8F; c <= 0x9F; c++) {
        plot(&eng[c * 16], 1, 8, x, y, 0x80C0FF);
        x += 8 * scale;
    }
    // A frame as the editors draw it, with a separator: the pieces must meet.
    y += cell + 8;
    const int frame[4][8] = {{0x9C, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x9D},
                             {0x96, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x96},
                             {0x93, 0xC4, 0xC4, 0x90, 0xC4, 0xC4, 0xC4, 0x92},
                             {0x9E, 0x95, 0x95, 0x91, 0x95, 0x95, 0x95, 0x9F}};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 8; c++)
            plot(&eng[frame[r][c] * 16], 1, 8, 8 + c * 8 * scale, y + r * cell, 0x80C0FF);

    std::string out = std::string(KIT_BUILD_DIR) + "/hangul_sheet.png";
    ASSERT_TRUE(pc::write_png(out.c_str(), px, width, height));
    std::vector<uint32_t> ref;
    int rw = 0, rh = 0;
    ASSERT_TRUE(pc::read_png(kReference.c_str(), ref, rw, rh))
        << "no reference sheet; look at " << out << " and copy it to " << kReference;
    EXPECT_TRUE(rw == width && rh == height && ref == px)
        << out << " differs from " << kReference << ": look at it and update the reference";
}

}  // namespace
