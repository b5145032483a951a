// The compile-time Johab literals against glibc's JOHAB converter.
#include "lib/johab.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// Encodes each character as UTF-8 and gives the same bytes to the converter under test and to
// iconv, so the two Johab results can be compared byte for byte over whole ranges. A failure on
// either side becomes a marker string, which lets a rejection be compared like any other result.
// The other tests pin codes at compile time and check ASCII, malformed input and a buffer that is
// too small.
std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | c >> 6);
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | c >> 12);
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

class Iconv {
public:
    Iconv() : cd_(iconv_open("JOHAB", "UTF-8")) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    // iconv_open reports failure as -1 cast to iconv_t, not as null, so the destructor closes only
    // a descriptor that was really opened.
    bool ok() const { return cd_ != iconv_t(-1); }
    std::string convert(const std::string& in) {
        char buf[16];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size(), room = sizeof buf;
        char* dst = buf;
        // iconv moves dst past the bytes it writes, which makes dst - buf the length of the
        // result.
        if (iconv(cd_, &src, &left, &dst, &room) == size_t(-1)) return "<iconv failed>";
        return std::string(buf, dst - buf);
    }

private:
    iconv_t cd_;
};

std::string ours(const std::string& in) {
    char buf[16];
    int n = johab_from_utf8(in.data(), in.size(), buf, sizeof buf);
    if (n < 0) return "<rejected>";
    return std::string(buf, size_t(n));
}

struct Range {
    const char* name;
    char32_t first, last;
};

class JohabRange : public ::testing::TestWithParam<Range> {};

TEST_P(JohabRange, MatchesGlibcForEveryCharacter) {
    Iconv cv;
    ASSERT_TRUE(cv.ok()) << "glibc has no JOHAB converter";
    int mismatches = 0;
    for (char32_t c = GetParam().first; c <= GetParam().last; c++) {
        std::string in = utf8_of(c);
        std::string want = cv.convert(in), got = ours(in);
        // The count rises only on a mismatch. The first five are described one by one, and the
        // check after the loop still fails on the total.
        if (want != got && ++mismatches <= 5) {
            ADD_FAILURE() << std::hex << "U+" << unsigned(c) << ": ours " << got.size()
                          << " bytes, glibc " << want.size() << " bytes";
        }
        if (got.size() == 2) {
            // The high byte is stored first: D0h, 65h is the code D065h.
            EXPECT_EQ(johab_code(c), (uint8_t(got[0]) << 8) | uint8_t(got[1]));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(All, JohabRange,
                         ::testing::Values(Range{"syllables", 0xAC00, 0xD7A3},
                                           Range{"jamo", 0x3131, 0x3163}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JohabLiteral, IsAConstantNulTerminatedArray) {
    constexpr const char* p = JOHAB("한글");
    // Two syllables of two bytes each and the closing NUL make 5.
    static_assert(sizeof(JOHAB("한글")) == 5);
    static_assert(uint8_t(JOHAB("한글")[0]) == 0xD0 && uint8_t(JOHAB("한글")[1]) == 0x65);
    static_assert(JOHAB("한글")[4] == 0);
    static_assert(sizeof(JOHAB("")) == 1);
    EXPECT_EQ(std::strlen(p), 4u);
    // Text with ASCII around the Korean keeps its bytes and the cell count of the screen.
    constexpr const char* mixed = JOHAB("A:중지 R:재시행");
    EXPECT_EQ(std::strlen(mixed), 2 + 4 + 3 + 6u);
    EXPECT_EQ(std::string(mixed, 2), "A:");
    EXPECT_EQ(std::string(mixed + 6, 3), " R:");
    // Both uses of one literal are one object.
    EXPECT_EQ(static_cast<const void*>(JOHAB("한글")), static_cast<const void*>(p));
}

TEST(JohabLiteral, LoneJamoAndTheEmptySyllable) {
    static_assert(johab_code(U'ㄱ') == 0x8841);  // initial + medial fill + final fill
    static_assert(johab_code(U'ㄳ') == 0x8444);  // only a final: initial fill
    static_assert(johab_code(U'ㅏ') == 0x8461);
    // Below the top bit lie three five-bit fields: D061h is 1 10100 00011 00001, and D065h differs
    // only in the final, 5 instead of the fill 1.
    static_assert(johab_code(U'하') == 0xD061 && johab_code(U'한') == 0xD065);
    EXPECT_EQ(johab_code(U'é'), -1);
}

// glibc's table reads 5Ch as the won sign; the kit's text keeps every ASCII byte (paths).
TEST(JohabConvert, AsciiPassesThrough) {
    for (int c = 1; c < 0x80; c++) EXPECT_EQ(ours(std::string(1, char(c))), std::string(1, char(c)));
    EXPECT_STREQ(JOHAB("C:\\KIT\\han.fnt"), "C:\\KIT\\han.fnt");
}

TEST(JohabConvert, RejectsWhatHasNoCode) {
    struct Case {
        const char* name;
        std::string in;
    };
    // ED 95 lacks the third byte its lead calls for, and C1 81 would decode to 41h, a plain A.
    const Case cases[] = {
        {"latin letter", "caf\xC3\xA9"},
        {"kana", "\xE3\x81\x82"},
        {"cut sequence", "\xED\x95"},
        {"lone continuation", "\x95"},
        {"overlong ASCII", "\xC1\x81"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(ours(c.in), "<rejected>") << c.name;
}

TEST(JohabConvert, MeasuresWithoutWritingPastCap) {
    char buf[3] = {'x', 'x', 'x'};
    // The result is the full length, 4, although only 2 bytes fit.
    EXPECT_EQ(johab_from_utf8("한글", 6, buf, 2), 4);
    EXPECT_EQ(uint8_t(buf[0]), 0xD0);
    EXPECT_EQ(buf[2], 'x');
    EXPECT_EQ(johab_from_utf8("ab", 2, nullptr, 0), 2);
}

}  // namespace
