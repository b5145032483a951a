// Korean text in Johab. Literals are written in UTF-8 in the source and converted while the
// program compiles: JOHAB("한글") is a NUL-terminated const char array of the Johab bytes
// (ASCII passes through), so the code shows the words it prints. A character that Johab has no
// code for in the kit (anything but ASCII, Hangul syllables and compatibility jamo) stops the
// build.
#pragma once
#include <cstddef>
#include <cstdint>

// Johab field codes of the Unicode jamo orders: medial for jungseong index 0-20, final for
// jongseong index 0-27 (0 = no final, the fill code 1).
inline constexpr uint8_t JOHAB_MEDIAL_CODE[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                  18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
inline constexpr uint8_t JOHAB_FINAL_CODE[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                 11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                                 22, 23, 24, 25, 26, 27, 28, 29};

// The Johab code of one Unicode character: the character itself below 80h, a 16-bit code with
// bit 15 set for a Hangul syllable (U+AC00-U+D7A3) or compatibility jamo (U+3131-U+3163), -1
// for anything else. A lone jamo is a syllable of fill codes around it; the consonants that can
// only end a syllable (ㄳ, ㄵ ...) take the final field.
constexpr int johab_code(char32_t c) {
    if (c < 0x80) return int(c);
    if (c >= 0xAC00 && c <= 0xD7A3) {
        unsigned s = unsigned(c) - 0xAC00;
        unsigned initial = s / 588 + 2, medial = JOHAB_MEDIAL_CODE[s % 588 / 28],
                 final = JOHAB_FINAL_CODE[s % 28];
        return int(0x8000 | initial << 10 | medial << 5 | final);
    }
    if (c >= 0x3131 && c <= 0x314E) {
        // ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄸ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅃ ㅄ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ:
        // an initial code, or 100h + a final code.
        constexpr uint16_t jamo[30] = {2,  3,  0x104, 4,  0x106, 0x107, 5,  6,  7,  0x10A,
                                       0x10B, 0x10C, 0x10D, 0x10E, 0x10F, 0x110, 8,  9,  10, 0x114,
                                       11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        unsigned j = jamo[c - 0x3131];
        if (j & 0x100) return int(0x8000 | 1 << 10 | 2 << 5 | (j & 0x1F));
        return int(0x8000 | j << 10 | 2 << 5 | 1);
    }
    if (c >= 0x314F && c <= 0x3163)
        return int(0x8000 | 1 << 10 | unsigned(JOHAB_MEDIAL_CODE[c - 0x314F]) << 5 | 1);
    return -1;
}

// Converts n bytes of UTF-8 into Johab. Writes at most cap bytes to out (out may be null to
// measure) and returns the Johab length, or -1 for malformed UTF-8 or a character without a
// code. No terminator is added.
constexpr int johab_from_utf8(const char* in, size_t n, char* out, size_t cap) {
    size_t len = 0;
    for (size_t i = 0; i < n;) {
        unsigned b = uint8_t(in[i]);
        char32_t c;
        size_t extra;
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else return -1;
        if (extra >= n - i) return -1;  // the sequence runs past the end
        for (size_t k = 1; k <= extra; k++) {
            unsigned t = uint8_t(in[i + k]);
            if ((t & 0xC0) != 0x80) return -1;
            c = c << 6 | (t & 0x3F);
        }
        constexpr char32_t shortest[4] = {0, 0x80, 0x800, 0x10000};
        if (c < shortest[extra]) return -1;  // an overlong form hides another character
        i += extra + 1;
        int code = johab_code(c);
        if (code < 0) return -1;
        if (code < 0x80) {
            if (out && len < cap) out[len] = char(code);
            len += 1;
        } else {
            if (out && len < cap) out[len] = char(code >> 8);
            if (out && len + 1 < cap) out[len + 1] = char(code & 0xFF);
            len += 2;
        }
    }
    return int(len);
}

namespace johab_literal {

template <size_t N>
struct Utf8 {
    char text[N];
    constexpr Utf8(const char (&s)[N]) {
        for (size_t i = 0; i < N; i++) text[i] = s[i];
    }
};

template <size_t N>
struct Text {
    char text[N];
};

template <Utf8 S>
constexpr auto convert() {
    constexpr int n = johab_from_utf8(S.text, sizeof S.text - 1, nullptr, 0);
    static_assert(n >= 0, "JOHAB: the text holds a character that has no Johab code");
    Text<size_t(n) + 1> t{};
    johab_from_utf8(S.text, sizeof S.text - 1, t.text, size_t(n));
    return t;
}

template <Utf8 S>
inline constexpr auto value = convert<S>();

}  // namespace johab_literal

#define JOHAB(s) (::johab_literal::value<::johab_literal::Utf8{s}>.text)
