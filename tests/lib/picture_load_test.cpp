// The buffered reader and the picture loaders: ArvPictures and plane-file sets made by the test
// are loaded into page 1 exactly, damaged ones are refused with page 1 and the palette kept.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/fcache.h"
#include "lib/grp.h"
#include "lib/picture_load.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/arv.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"
#include "tests/support/screen.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A plane is 400 rows of 80 bytes and a picture is four planes one after the other. Page 1 begins
// at offset 0x8000 of each video plane, 768 bytes after the end of page 0's rows.
constexpr unsigned kPlane = 32000, kPicture = 128000, kPage1 = 0x8000;

// ---------------------------------------------------------------------------------------------
// HSB2RGB

TEST(Hsb2Rgb, PrimariesAndGreys) {
    // Hue is in tenths of a degree, saturation and brightness run to 10000, and the result has
    // four bits for each of red, green and blue.
    struct Case { int h, s, b, want; };
    // Hue 3600 is the same red as 0, and without saturation the hue does not matter. Half
    // brightness is 7.5 of 15 and comes out as 8, so the result is rounded and not cut.
    const Case cases[] = {
        {0, 10000, 10000, 0xF00},    {1200, 10000, 10000, 0x0F0}, {2400, 10000, 10000, 0x00F},
        {3600, 10000, 10000, 0xF00}, {0, 0, 10000, 0xFFF},        {1800, 0, 10000, 0xFFF},
        {3599, 0, 10000, 0xFFF},     {600, 10000, 10000, 0xFF0},  {0, 10000, 0, 0x000},
        {0, 0, 5000, 0x888},
    };
    for (const Case& c : cases) EXPECT_EQ(HSB2RGB(c.h, c.s, c.b), c.want) << c.h << " " << c.s << " " << c.b;
}

// ---------------------------------------------------------------------------------------------
// FCache

class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        // i * 7 alone repeats after 256 bytes; adding i / 256 makes such places differ, so a read
        // that is off by 256 is noticed.
        for (size_t i = 0; i < data_.size(); ++i) data_[i] = uint8_t(i * 7 + i / 256);
        testsupport::spit(dir_.path("DATA.BIN"), data_);
        fd_ = pc::dos_open("DATA.BIN", 0);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { pc::dos_close(fd_); }
    testsupport::DosScratchDir dir_;
    Bytes data_ = Bytes(1000);
    int fd_ = -1;
    // The reader works in the caller's buffer, so it lives as long as the test. At 64 bytes it has
    // to be refilled many times over the 1000 bytes.
    uint8_t buf_[64];
};

// Reading starts at offset 10. After byte 199 the position is 200, so skipping 5 leads to 205;
// that read moves on to 206, and skipping 300 leads to 506.
TEST_F(Reader, ReadsAcrossRefillsAndSkipsBeyondTheBuffer) {
    FCache in;
    EXPECT_EQ(in.set(fd_, buf_, sizeof buf_, 10), fd_);
    for (int i = 10; i < 200; ++i) ASSERT_EQ(in.getch(), data_[size_t(i)]) << i;
    in.seekcur(5);  // inside the buffer
    EXPECT_EQ(in.getch(), data_[205]);
    in.seekcur(300);  // beyond it: lands on the right byte, and refills go on from there
    for (int i = 506; i < 700; ++i) ASSERT_EQ(in.getch(), data_[size_t(i)]) << i;
    in.ungetch(0x1AB);
    in.ungetch(0x42);  // a second push-back replaces the first
    EXPECT_EQ(in.getch(), 0x42);
    // The pushed-back value stands in front of the file and does not use up a byte of it, so 700
    // comes next.
    EXPECT_EQ(in.getch(), data_[700]);
    EXPECT_FALSE(in.eof());
}

// Starts ten bytes before the end. Reading on after the end keeps giving -1 and does not return
// old bytes from the buffer.
TEST_F(Reader, GivesMinusOneAtTheEndOfTheFile) {
    FCache in;
    in.set(fd_, buf_, sizeof buf_, 990);
    for (int i = 990; i < 1000; ++i) ASSERT_EQ(in.getch(), data_[size_t(i)]);
    EXPECT_EQ(in.getch(), -1);
    EXPECT_EQ(in.getch(), -1);
    EXPECT_TRUE(in.eof());
}

TEST_F(Reader, FixedFieldStrings) {
    // The length is given because the text has a zero byte inside: 9 + 10 + 2 = 21 bytes. With the
    // 8-byte buffer below, the fields cross refills.
    testsupport::spit(dir_.path("TEXT.BIN"), std::string("abc\0defgh" "0123456789" "xy", 21));
    const int fd = pc::dos_open("TEXT.BIN", 0);
    FCache in;
    in.set(fd, buf_, 8, 0);
    char s[16];
    EXPECT_STREQ(in.gets(s, 9), "abc");  // the rest of the field is skipped
    // The field is five bytes wide and all five are consumed, though the last gives way to the
    // terminator. A width of 0 consumes nothing, so getsbin goes on at the 5.
    EXPECT_STREQ(in.gets(s, 5), "0123");  // no terminator in the field: n - 1 bytes kept
    EXPECT_STREQ(in.gets(s, 0), "");
    uint8_t b[7];
    in.getsbin(b, 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 7), std::string("56789xy"));
    EXPECT_STREQ(in.gets(s, 4), "");  // past the end
    EXPECT_TRUE(in.eof());
    pc::dos_close(fd);
}

// ---------------------------------------------------------------------------------------------
// Pictures

void put16(Bytes& b, int v) {
    // Low byte first, as the loaders read their words.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

struct ArvParts {
    // A blank means that the block is absent from the file; the letters are written into the
    // header as they are.
    char info = ' ', palette = ' ', extra = ' ';
    std::vector<std::array<int, 3>> colours;  // 16 entries when palette is not blank
};

// Builds a file in the order the loader reads it: 40 header bytes with the three flags at 16 to
// 18, then the info, palette and extra blocks that are present, then the packed planes.
Bytes arv(const ArvParts& a, const Bytes& stream) {
    Bytes f(40, ' ');
    f[16] = uint8_t(a.info);
    f[17] = uint8_t(a.palette);
    f[18] = uint8_t(a.extra);
    if (a.info == 'I') {
        // The length counts its own two bytes: 2 + 5 = 7. The extra block's 4 works the same way,
        // while the palette has a fixed size and its first word is 0.
        put16(f, 7);
        f.insert(f.end(), {1, 2, 3, 4, 5});
    }
    if (a.palette != ' ') {
        put16(f, 0);
        for (const auto& c : a.colours)
            for (int v : c) put16(f, v);
    }
    if (a.extra != ' ') {
        put16(f, 4);
        put16(f, 0xFFFF);
    }
    f.insert(f.end(), stream.begin(), stream.end());
    return f;
}

// A picture that shows the run-length rules: a run of 256, a literal pair, a run that crosses
// the end of a plane, equal bytes on both sides of a plane's last offset, and noise.
Bytes sample_planes() {
    Bytes p(kPicture, 0);
    // Together with the byte below, 257 fives: a full run of 256 and one more that has to pair
    // with the 6 as plain bytes.
    for (int i = 0; i < 256; ++i) p[size_t(i)] = 5;
    p[256] = 5;
    p[257] = 6;
    p[kPlane - 1] = 7;
    p[kPlane] = 7;
    p[kPlane + 1] = 9;
    // 20 equal bytes, ten on each side of the border between planes 1 and 2, so a run has to carry
    // over into the next plane.
    for (unsigned i = 2 * kPlane - 10; i < 2 * kPlane + 10; ++i) p[i] = 3;
    for (unsigned i = 3 * kPlane + 100; i < 3 * kPlane + 5000; ++i) p[i] = uint8_t(i * 31 / 7);
    return p;
}

// After the index is written, three reads give red, green and blue. The hardware levels have six
// bits, and dropping two brings them back to the 0 to 15 used in the tests.
std::array<int, 3> dac(int i) {
    pc::outportb(0x3C7, uint8_t(i));
    std::array<int, 3> c;
    for (int& v : c) v = pc::inportb(0x3C9) >> 2;
    return c;
}

Bytes page1_plane(int p) {
    return Bytes(pc::vga_plane(p) + kPage1, pc::vga_plane(p) + kPage1 + kPlane);
}

// SetUp gives page 1 a plain colour and the palette a pattern of its own, so both a good load and
// an unwanted change can be told from the start state.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode();
        // The first argument is the page shown, the second the page drawn, so the clearing below
        // fills page 1 while page 0 stays on the screen.
        GRPPAGE(0, 1);
        GRPCLS(4);
        GRPPAGE(0, 0);
        for (int i = 0; i < 16; ++i) GRPPALET(i, i, 15 - i, i / 2);
    }
    void TearDown() override { GRPPAGE(0, 0); }
    void expect_page1(const Bytes& planes) {
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(page1_plane(p) == Bytes(planes.begin() + p * kPlane, planes.begin() + (p + 1) * kPlane))
                << "plane " << p;
    }
    // Page 1 still as SetUp left it, the palette too, and page 0 drawn and shown.
    void expect_untouched() {
        // SetUp cleared page 1 with colour 4, which is plane 2 full of ones and the others zero.
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(page1_plane(p) == Bytes(kPlane, (4 >> p & 1) ? 0xFF : 0)) << p;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(dac(i), (std::array<int, 3>{i, 15 - i, i / 2})) << i;
        EXPECT_EQ(VSEG_, 0xA000);
        EXPECT_EQ(GDISP, 0);
    }
    testsupport::DosScratchDir dir_;
};

TEST_F(Loader, TheStreamHoldsTheRulesItIsMeantToShow) {
    // Two equal bytes are followed by a count, where 0 stands for 256, so the 256 fives pack as 5
    // 5 0. The next 5 and 6 differ and stand for themselves, and the last 0 begins the following
    // run.
    const Bytes s = testsupport::arv_stream(sample_planes());
    EXPECT_EQ(Bytes(s.begin(), s.begin() + 6), (Bytes{5, 5, 0, 5, 6, 0}));
}

TEST_F(Loader, ArvWithoutPaletteKeepsTheColours) {
    const Bytes planes = sample_planes();
    testsupport::spit(dir_.path("PLAIN.ARV"), arv({}, testsupport::arv_stream(planes)));
    ASSERT_EQ(ARVLOAD("PLAIN.ARV"), 0) << GLOAD_ERROR;
    expect_page1(planes);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dac(i), (std::array<int, 3>{i, 15 - i, i / 2}));
    EXPECT_EQ(VSEG_, 0xA000);
    // The index port is not written here, so the check counts on the map mask still being
    // selected, with all planes enabled.
    EXPECT_EQ(pc::inportb(0x3C5), 0x0F);
}

TEST_F(Loader, ArvWithBlocksAndAnRgbOrHsbPalette) {
    const Bytes planes = sample_planes();
    ArvParts rgb{'I', 'R', 'X', {}};
    for (int i = 0; i < 16; ++i) rgb.colours.push_back({15 - i, i, 7});
    ArvParts hsb{'I', 'H', ' ', {}};
    // The first eight entries are red at hue 0; the rest have hue 4800, a full turn beyond 1200,
    // and must come out green.
    for (int i = 0; i < 16; ++i) hsb.colours.push_back({i < 8 ? 0 : 3600 + 1200, 10000, 10000});
    for (const ArvParts* a : {&rgb, &hsb}) {
        testsupport::spit(dir_.path("PIC.ARV"), arv(*a, testsupport::arv_stream(planes)));
        ASSERT_EQ(ARVLOAD("PIC.ARV"), 0) << GLOAD_ERROR;
        expect_page1(planes);
        for (int i = 0; i < 16; ++i) {
            const std::array<int, 3> want =
                a == &rgb ? std::array<int, 3>{15 - i, i, 7}
                          : (i < 8 ? std::array<int, 3>{15, 0, 0} : std::array<int, 3>{0, 15, 0});
            EXPECT_EQ(dac(i), want) << i;
            // The loader also leaves the converted colours in GLOAD_BUF, three bytes an entry with
            // levels 0 to 15, for HSB as for RGB.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(GLOAD_BUF[3 * i + c], want[size_t(c)]);
        }
    }
}

// A refused file must leave the screen as it was, even when the fault lies at its very end after
// nearly all of the picture has been read.
TEST_F(Loader, DamagedArvPicturesAreRefused) {
    const Bytes stream = testsupport::arv_stream(sample_planes());
    ArvParts rgb{' ', 'R', ' ', {}};
    for (int i = 0; i < 16; ++i) rgb.colours.push_back({1, 2, 3});
    ArvParts bad_rgb = rgb;
    // Levels end at 15, so one value of 16 in one entry is enough to refuse the file.
    bad_rgb.colours[3] = {16, 0, 0};
    ArvParts bad_hsb{' ', 'H', ' ', std::vector<std::array<int, 3>>(16, {7200, 0, 0})};
    const Bytes whole = arv(rgb, stream);
    // The info block follows the 40-byte header, so bytes 40 and 41 are its length word, low byte
    // first.
    Bytes bad_info = arv({'I', ' ', ' ', {}}, stream);
    bad_info[40] = 1;  // a block shorter than its own length word
    bad_info[41] = 0;
    struct Case { const char* name; Bytes file; };
    // 30 bytes are less than a header. With a palette the blocks end at 40 + 2 + 96 = 138, so 60
    // bytes stop among the colours. The picture ends in a run of zeros, so removing the last byte
    // takes the count away from its pair.
    const Case cases[] = {
        {"Empty", {}},
        {"HeaderOnly", Bytes(whole.begin(), whole.begin() + 30)},
        {"CutInThePalette", Bytes(whole.begin(), whole.begin() + 60)},
        {"CutInThePicture", Bytes(whole.begin(), whole.end() - 100)},
        {"CutInARun", Bytes(whole.begin(), whole.end() - 1)},
        {"RgbValueOutOfRange", arv(bad_rgb, stream)},
        {"HsbValueOutOfRange", arv(bad_hsb, stream)},
        {"InfoBlockLengthOne", bad_info},
    };
    for (const Case& c : cases) {
        testsupport::spit(dir_.path("BAD.ARV"), c.file);
        // Emptied before each load, so the name found afterwards comes from this case and not from
        // the one before.
        GLOAD_ERROR[0] = 0;
        EXPECT_EQ(ARVLOAD("BAD.ARV"), -1) << c.name;
        EXPECT_NE(std::strstr(GLOAD_ERROR, "BAD.ARV"), nullptr) << c.name << ": " << GLOAD_ERROR;
        expect_untouched();
    }
    EXPECT_EQ(ARVLOAD("NONE.ARV"), -1);
    EXPECT_NE(std::strstr(GLOAD_ERROR, "NONE.ARV"), nullptr);
    expect_untouched();
}

// Four plane files: their even rows on both rows of page 1; the path ends with E in it.
class PlaneSet : public Loader {
protected:
    void SetUp() override {
        Loader::SetUp();
        // The directory has a dot in its name, for the search of the extension in the first test.
        fs::create_directory(dir_.path("A.B"));
        files_.resize(4);
        for (int p = 0; p < 4; ++p) {
            files_[size_t(p)].resize(kPlane);
            // The values depend on the plane and on the row, so swapped planes or an odd row taken
            // from the file do not match.
            for (unsigned i = 0; i < kPlane; ++i) files_[size_t(p)][i] = uint8_t(i * 13 / 5 + p * 40 + i / 80);
        }
    }
    // The letters are in plane order: B is plane 0, R 1, G 2 and E 3.
    void write(const char* base) {
        const char ext[4] = {'B', 'R', 'G', 'E'};
        for (int p = 0; p < 4; ++p)
            testsupport::spit(dir_.path(std::string(base) + "." + ext[p] + "1"), files_[size_t(p)]);
    }
    std::vector<Bytes> files_;
};

TEST_F(PlaneSet, LoadsTheEvenRowsDoubled) {
    write("A.B/DEMO_00");
    char path[] = "A.B\\DEMO_00.B1";  // a dot in the directory's name is not the extension's
    ASSERT_EQ(B1LOAD(path), 0) << GLOAD_ERROR;
    // B1LOAD changes the extension in the caller's string as it goes through the planes, so path
    // has to be a writable array and ends with the last plane's name.
    EXPECT_STREQ(path, "A.B\\DEMO_00.E1");
    for (int p = 0; p < 4; ++p) {
        const Bytes got = page1_plane(p);
        // Both rows of a pair are compared with the even row of the file: rows 4 and 5 of the page
        // with row 4. The file's odd rows are not used.
        for (int row = 0; row < 400; ++row)
            ASSERT_EQ(std::memcmp(got.data() + row * 80, files_[size_t(p)].data() + (row & ~1) * 80, 80), 0)
                << p << " " << row;
    }
    EXPECT_EQ(VSEG_, 0xA000);
}

TEST_F(PlaneSet, AMissingOrShortPlaneIsRefused) {
    write("PIC");
    // The files of planes 0 and 1 are whole, so the fault is met in the middle of the set, and
    // page 1 must still show nothing of it.
    fs::remove(dir_.path("PIC.G1"));
    char path[] = "PIC.B1";
    EXPECT_EQ(B1LOAD(path), -1);
    EXPECT_NE(std::strstr(GLOAD_ERROR, "PIC.G1"), nullptr) << GLOAD_ERROR;
    expect_untouched();
    // One byte less than a plane. Writing the set again also brings back the G file, so the error
    // can only name the last one.
    files_[3].resize(31999);
    write("PIC");
    // The call before may have changed the extension in place, so the name is set afresh; it has
    // the same length and fits the array.
    std::strcpy(path, "PIC.B1");
    EXPECT_EQ(B1LOAD(path), -1);
    EXPECT_NE(std::strstr(GLOAD_ERROR, "PIC.E1"), nullptr) << GLOAD_ERROR;
    expect_untouched();
    // Without a dot there is no extension to replace, and the call must fail without touching the
    // page.
    char no_dot[] = "PIC";
    EXPECT_EQ(B1LOAD(no_dot), -1);
    expect_untouched();
}

// Colour 2 sets plane 1 only and colour 6 planes 1 and 2. After the copy, plane 2 must be clear at
// the odd row, which shows that the even row replaced it and was not merged into it.
TEST_F(Loader, LinedoubleCopiesEvenRowsOntoOddRowsOfTheDrawnPage) {
    GRPPAGE(0, 1);
    _O_PSET(5, 40, 2);
    _O_PSET(5, 41, 6);
    LINEDOUBLE();
    GRPPAGE(0, 0);
    // Pixel 5 is in the first byte of the row, so the row offset alone addresses it.
    const uint8_t bit5 = 0x80 >> 5;
    EXPECT_EQ(pc::vga_plane(1)[kPage1 + 41 * 80] & bit5, bit5);  // colour 2 copied over colour 6
    EXPECT_EQ(pc::vga_plane(2)[kPage1 + 41 * 80] & bit5, 0);
}

}  // namespace
