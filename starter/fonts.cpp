// The generator of han.fnt and eng.fnt.
//
// han.fnt: MAKEHANGUL ORs an initial, a vowel and (for a syllable with a final) a final glyph,
// each taken from the set that the other jamo of the syllable select. The glyphs are fitted to
// Unifont's whole syllables: the vowels first by a vote over the syllables that use them (their
// initials vary, so what stays is the vowel), the initials and finals by a vote over what the
// vowel does not explain, then every pixel of every glyph is decided again until nothing
// changes: on when, among the syllables drawn with that glyph whose other parts leave the pixel
// off, clearly more want it on than off (for the shared vowels three times as many).
#include "starter/fonts.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "lib/johab.h"
#include "lib/text.h"
#include "platform/vga.h"

namespace starter {
namespace {

constexpr int SYLLABLES = 11172;
constexpr int GLYPHS = HAN_FONT_SIZE / HAN_GLYPH_SIZE;  // 360

using Glyph = std::array<uint8_t, 32>;

bool pixel(const uint8_t* g, int p) { return g[p >> 3] & (0x80 >> (p & 7)); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The glyph numbers (offset / 32) that syllable s is drawn with; -1 for no final.
std::array<int, 3> parts_of(int s) {
    int offsets[3];
    hangul_glyph_offsets(unsigned(johab_code(char32_t(0xAC00 + s))), offsets);
    return {offsets[0] / HAN_GLYPH_SIZE, offsets[1] / HAN_GLYPH_SIZE,
            offsets[2] < 0 ? -1 : offsets[2] / HAN_GLYPH_SIZE};
}

bool is_vowel(int g);
bool is_initial(int g);
int vowel_set(int g);

// Where a glyph may draw: a final only in the lower half. Without it a final that follows many
// initials picks up the foot they share and draws it into every syllable.
bool allowed(int g, int p) { return is_initial(g) || is_vowel(g) || p / 16 >= 8; }

struct Fit {
    std::vector<Glyph> target;               // Unifont's syllables
    std::vector<std::array<int, 3>> parts;   // the glyphs each syllable uses
    std::vector<std::vector<std::pair<int, int>>> users;  // glyph -> (syllable, part)
    std::vector<Glyph> font = std::vector<Glyph>(GLYPHS, Glyph{});

    explicit Fit(const std::vector<uint8_t>& syllables)
        : target(SYLLABLES), parts(SYLLABLES), users(GLYPHS) {
        for (int s = 0; s < SYLLABLES; s++) {
            std::memcpy(target[s].data(), &syllables[size_t(s) * 32], 32);
            parts[s] = parts_of(s);
            for (int k = 0; k < 3; k++)
                if (parts[s][k] >= 0) users[parts[s][k]].push_back({s, k});
        }
    }

    // What the parts of syllable s other than `skip` draw (mask: which parts count).
    Glyph others(int s, int skip, unsigned mask = 7) const {
        Glyph o{};
        for (int k = 0; k < 3; k++) {
            if (k == skip || !(mask & 1u << k) || parts[s][k] < 0) continue;
            for (int i = 0; i < 32; i++) o[i] |= font[parts[s][k]][i];
        }
        return o;
    }

    // Pixel on when at least `share` of the users want it and the counted parts leave it off.
    void vote(int g, double share, unsigned mask) {
        int on[256] = {}, n = int(users[g].size());
        if (n == 0) return;
        for (auto [s, k] : users[g]) {
            Glyph o = others(s, k, mask);
            for (int p = 0; p < 256; p++)
                if (pixel(target[s].data(), p) && !pixel(o.data(), p)) on[p]++;
        }
        Glyph out{};
        for (int p = 0; p < 256; p++)
            if (on[p] >= share * n && allowed(g, p)) out[p >> 3] |= uint8_t(0x80 >> (p & 7));
        font[g] = out;
    }

    // The glyph becomes the one user's shape (what its syllable shows beyond the other parts)
    // that serves all users best.
    void medoid(int g) {
        const auto& us = users[g];
        if (us.empty()) return;
        std::vector<Glyph> rest(us.size()), cand(us.size());
        for (size_t i = 0; i < us.size(); i++) {
            auto [s, k] = us[i];
            rest[i] = others(s, k);
            for (int b = 0; b < 32; b++) cand[i][b] = uint8_t(target[s][b] & ~rest[i][b]);
            for (int p = 0; p < 256; p++)
                if (!allowed(g, p)) cand[i][p >> 3] &= uint8_t(~(0x80 >> (p & 7)));
        }
        long best = -1;
        Glyph chosen = font[g];
        for (const Glyph& c : cand) {
            long cost = 0;
            for (size_t i = 0; i < us.size() && (best < 0 || cost < best); i++)
                for (int b = 0; b < 32; b++)
                    cost += __builtin_popcount(unsigned((c[b] | rest[i][b]) ^ target[us[i].first][b]));
            if (best < 0 || cost < best) best = cost, chosen = c;
        }
        font[g] = chosen;
    }

    // One pass of the per-pixel decision: on when more than `ratio` times as many users want it
    // on as off; returns the number of pixels changed.
    int refine(int g, double ratio) {
        int want_on[256] = {}, want_off[256] = {};
        for (auto [s, k] : users[g]) {
            Glyph o = others(s, k);
            for (int p = 0; p < 256; p++) {
                if (pixel(o.data(), p)) continue;  // already drawn by another part
                if (pixel(target[s].data(), p))
                    want_on[p]++;
                else
                    want_off[p]++;
            }
        }
        Glyph out{};
        int changed = 0;
        for (int p = 0; p < 256; p++) {
            if (want_on[p] > ratio * want_off[p] && allowed(g, p)) out[p >> 3] |= uint8_t(0x80 >> (p & 7));
            if (pixel(out.data(), p) != pixel(font[g].data(), p)) changed++;
        }
        font[g] = out;
        return changed;
    }
};

bool is_vowel(int g) { return g * HAN_GLYPH_SIZE >= HAN_VOWEL_BASE && g * HAN_GLYPH_SIZE < HAN_FINAL_BASE; }
bool is_initial(int g) { return g * HAN_GLYPH_SIZE < HAN_VOWEL_BASE; }
int vowel_set(int g) { return (g * HAN_GLYPH_SIZE - HAN_VOWEL_BASE) / 704; }

// A 16 x 16 picture in text (# on) split into the glyphs of codes first and first + 1.
void draw_pair(uint8_t* font, int first, const char* const rows[16]) {
    for (int r = 0; r < 16; r++) {
        uint8_t left = 0, right = 0;
        for (int c = 0; c < 16; c++) {
            if (rows[r][c] != '#') continue;
            if (c < 8) left |= uint8_t(0x80 >> c);
            else right |= uint8_t(0x80 >> (c - 8));
        }
        font[first * 16 + r] = left;
        font[(first + 1) * 16 + r] = right;
    }
}

bool write_whole(const std::filesystem::path& path, const std::vector<uint8_t>& data,
                 std::string& error) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool read_unifont_syllables(const char* path, std::vector<uint8_t>& glyphs, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = std::string("cannot read ") + path + " (Debian package unifont)";
        return false;
    }
    glyphs.assign(size_t(SYLLABLES) * 32, 0);
    std::vector<bool> seen(SYLLABLES, false);
    int found = 0;
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon > 6) continue;
        unsigned cp = 0;
        bool ok = colon > 0;
        for (size_t i = 0; i < colon && ok; i++) {
            int v = hex_value(line[i]);
            ok = v >= 0;
            cp = cp << 4 | unsigned(v);
        }
        if (!ok || cp < 0xAC00 || cp > 0xD7A3) continue;
        std::string hex = line.substr(colon + 1);
        while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
        if (hex.size() != 64) {
            error = std::string(path) + ": U+" + line.substr(0, colon) + " is not a 16 x 16 glyph";
            return false;
        }
        uint8_t* g = &glyphs[size_t(cp - 0xAC00) * 32];
        for (int i = 0; i < 32; i++) {
            int hi = hex_value(hex[2 * i]), lo = hex_value(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                error = std::string(path) + ": U+" + line.substr(0, colon) + " has a bad digit";
                return false;
            }
            g[i] = uint8_t(hi << 4 | lo);
        }
        if (!seen[cp - 0xAC00]) found++;
        seen[cp - 0xAC00] = true;
    }
    if (found != SYLLABLES) {
        error = std::string(path) + ": " + std::to_string(SYLLABLES - found) +
                " Hangul syllables are missing";
        return false;
    }
    return true;
}

std::vector<uint8_t> make_han_font(const std::vector<uint8_t>& syllables) {
    Fit fit(syllables);
    // Vowels of the sets that follow many different initials: the vote keeps the vowel.
    for (int g = 0; g < GLYPHS; g++)
        if (is_vowel(g) && (vowel_set(g) == 1 || vowel_set(g) == 3)) fit.vote(g, 0.5, 0);
    // The sets after ㄱ and ㅋ only see two initials: start them from the same vowel after the
    // others, so that the shared strokes of ㄱ and ㅋ do not pass for the vowel.
    for (int g = 0; g < GLYPHS; g++)
        if (is_vowel(g) && (vowel_set(g) == 0 || vowel_set(g) == 2))
            fit.font[g] = fit.font[g + 704 / HAN_GLYPH_SIZE];
    for (int g = 0; g < GLYPHS; g++)
        if (is_initial(g)) fit.vote(g, 0.5, 2);
    for (int g = 0; g < GLYPHS; g++)
        if (!is_initial(g) && !is_vowel(g)) fit.vote(g, 0.5, 3);
    for (int round = 0; round < 40; round++) {
        int changed = 0;
        // A vowel is drawn after many initials: a stroke most of them share (the top bar of
        // ㄷ ㅈ ㅊ ...) would otherwise settle in the vowel and turn 시 into 지. Finals follow
        // every initial too, less alike.
        for (int g = 0; g < GLYPHS; g++)
            changed += fit.refine(g, is_vowel(g) ? 3.0 : is_initial(g) ? 1.0 : 1.5);
        if (changed == 0) break;
    }
    // A vote over initials drawn a little differently in each syllable blurs them; the one
    // real shape that serves the set best keeps the strokes whole.
    for (int g = 0; g < GLYPHS; g++)
        if (is_initial(g)) fit.medoid(g);
    std::vector<uint8_t> font(HAN_FONT_SIZE, 0);
    for (int g = 0; g < GLYPHS; g++) std::memcpy(&font[size_t(g) * 32], fit.font[g].data(), 32);
    return font;
}

std::vector<uint8_t> make_eng_font() {
    std::vector<uint8_t> font(pc::rom_font_8x16(), pc::rom_font_8x16() + ENG_FONT_SIZE);
    uint8_t* f = font.data();

    // Frame glyphs 8Fh-9Fh that join the ROM's own box-drawing characters: the vertical stroke
    // in the columns of B3h, the horizontal one in the rows of C4h. 94h and 97h-9Bh are the
    // heavy forms, a pixel wider on each side and a row thicker.
    uint8_t vbits = f[0xB3 * 16 + 8];
    int first_h = 0;
    while (first_h < 16 && f[0xC4 * 16 + first_h] != 0xFF) first_h++;
    int last_h = first_h;
    while (last_h + 1 < 16 && f[0xC4 * 16 + last_h + 1] == 0xFF) last_h++;
    if (vbits == 0 || first_h == 16) {  // a ROM font without box drawing: the usual places
        vbits = 0x18;
        first_h = last_h = 7;
    }
    enum { UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8 };
    auto box = [&](int code, int arms, bool heavy) {
        uint8_t v = heavy ? uint8_t(vbits | vbits << 1 | vbits >> 1) : vbits;
        int h0 = first_h, h1 = heavy ? last_h + 1 : last_h;
        int low = 0, high = 7;  // bit numbers of the stroke's right and left edges
        while (!(v & 1 << low)) low++;
        while (!(v & 1 << high)) high--;
        uint8_t left_arm = uint8_t(0xFF << low), right_arm = uint8_t((2 << high) - 1);
        for (int r = 0; r < 16; r++) {
            uint8_t b = 0;
            if ((arms & UP && r <= h1) || (arms & DOWN && r >= h0)) b |= v;
            if (r >= h0 && r <= h1) {
                if (arms & LEFT) b |= left_arm;
                if (arms & RIGHT) b |= right_arm;
            }
            f[code * 16 + r] = b;
        }
    };
    box(0x8F, UP | DOWN | LEFT | RIGHT, false);  // ┼
    box(0x90, DOWN | LEFT | RIGHT, false);       // ┬
    box(0x91, UP | LEFT | RIGHT, false);         // ┴
    box(0x92, UP | DOWN | LEFT, false);          // ┤ right end of a separator
    box(0x93, UP | DOWN | RIGHT, false);         // ├ left end of a separator
    box(0x94, LEFT | RIGHT, true);               // ━
    box(0x95, LEFT | RIGHT, false);              // ─
    box(0x96, UP | DOWN, false);                 // │
    box(0x97, UP | DOWN, true);                  // ┃
    box(0x98, DOWN | RIGHT, true);               // ┏
    box(0x99, DOWN | LEFT, true);                // ┓
    box(0x9A, UP | RIGHT, true);                 // ┗
    box(0x9B, UP | LEFT, true);                  // ┛
    box(0x9C, DOWN | RIGHT, false);              // ┌
    box(0x9D, DOWN | LEFT, false);               // ┐
    box(0x9E, UP | RIGHT, false);                // └
    box(0x9F, UP | LEFT, false);                 // ┘

    // Two-cell pictures: the equipment marks (clear 10h 11h, set 12h 13h), the arrow buttons
    // (up 14h 15h, down 16h 17h) and the selection marker 1Ch 1Dh.
    static const char* const mark_clear[16] = {
        "................", "................", "..############..", "..#..........#..",
        "..#..........#..", "..#..........#..", "..#..........#..", "..#..........#..",
        "..#..........#..", "..#..........#..", "..#..........#..", "..#..........#..",
        "..#..........#..", "..############..", "................", "................"};
    static const char* const mark_set[16] = {
        "................", "................", "..############..", "..#..........#..",
        "..#..........#..", "..#..######..#..", "..#..######..#..", "..#..######..#..",
        "..#..######..#..", "..#..######..#..", "..#..######..#..", "..#..........#..",
        "..#..........#..", "..############..", "................", "................"};
    static const char* const arrow_up[16] = {
        "................", "................", ".......##.......", "......####......",
        ".....######.....", "....########....", "...##########...", "..############..",
        ".##############.", "......####......", "......####......", "......####......",
        "......####......", "......####......", "................", "................"};
    static const char* const marker[16] = {
        "................", "................", "................", "......####......",
        "....########....", "...##########...", "...##########...", "..############..",
        "..############..", "...##########...", "...##########...", "....########....",
        "......####......", "................", "................", "................"};
    const char* arrow_down[16];
    for (int r = 0; r < 16; r++) arrow_down[r] = arrow_up[15 - r];
    draw_pair(f, 0x10, mark_clear);
    draw_pair(f, 0x12, mark_set);
    draw_pair(f, 0x14, arrow_up);
    draw_pair(f, 0x16, arrow_down);
    draw_pair(f, 0x1C, marker);
    return font;
}

double han_agreement(const std::vector<uint8_t>& font, const std::vector<uint8_t>& syllables) {
    if (font.size() != size_t(HAN_FONT_SIZE) || syllables.size() != size_t(SYLLABLES) * 32)
        return 0;
    long long differ = 0;
    for (int s = 0; s < SYLLABLES; s++) {
        std::array<int, 3> parts = parts_of(s);
        for (int i = 0; i < 32; i++) {
            uint8_t b = 0;
            for (int g : parts)
                if (g >= 0) b |= font[size_t(g) * 32 + i];
            differ += __builtin_popcount(unsigned(b ^ syllables[size_t(s) * 32 + i]));
        }
    }
    return 1.0 - double(differ) / (double(SYLLABLES) * 256);
}

int han_distinct(const std::vector<uint8_t>& font, const std::vector<uint8_t>& syllables) {
    if (font.size() != size_t(HAN_FONT_SIZE) || syllables.size() != size_t(SYLLABLES) * 32)
        return 0;
    auto distance = [&](const Glyph& a, int t) {
        int d = 0;
        for (int i = 0; i < 32; i++)
            d += __builtin_popcount(unsigned(a[i] ^ syllables[size_t(t) * 32 + i]));
        return d;
    };
    int distinct = 0;
    for (int s = 0; s < SYLLABLES; s++) {
        Glyph c{};
        for (int g : parts_of(s))
            if (g >= 0)
                for (int i = 0; i < 32; i++) c[i] |= font[size_t(g) * 32 + i];
        int own = distance(c, s);
        int ini = s / 588, med = s % 588 / 28, fin = s % 28;
        bool ok = true;
        for (int k = 0; k < 19 && ok; k++)
            if (k != ini) ok = distance(c, (k * 21 + med) * 28 + fin) > own;
        for (int k = 0; k < 21 && ok; k++)
            if (k != med) ok = distance(c, (ini * 21 + k) * 28 + fin) > own;
        for (int k = 0; k < 28 && ok; k++)
            if (k != fin) ok = distance(c, (ini * 21 + med) * 28 + k) > own;
        distinct += ok;
    }
    return distinct;
}

bool write_fonts(const std::string& dir, std::string& error) {
    std::vector<uint8_t> syllables;
    if (!read_unifont_syllables(UNIFONT_HEX, syllables, error)) return false;
    fit_above_underline(syllables);
    std::vector<uint8_t> han = make_han_font(syllables);
    double agreement = han_agreement(han, syllables);
    int distinct = han_distinct(han, syllables);
    std::printf("han.fnt: %.2f%% of the pixels of Unifont's 11172 syllables (on 13 rows) composed right, "
                "%d syllables nearer their own than any one jamo away\n",
                100 * agreement, distinct);
    if (agreement < HAN_AGREEMENT_FLOOR || distinct < HAN_DISTINCT_FLOOR) {
        error = "han.fnt composes Unifont's syllables too poorly";
        return false;
    }
    std::filesystem::path d(dir);
    return write_whole(d / "han.fnt", han, error) &&
           write_whole(d / "eng.fnt", make_eng_font(), error);
}

}  // namespace starter
