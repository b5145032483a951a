// PLANECUT as a user runs it beside a picture: PCX files from netpbm's encoder (not ours) and
// from a small encoder of the test's own, whose damaged variants must be refused with their
// message, a non-zero exit and no new file; the plane files and the palette file read back
// against the source pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/formats/plane_picture.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int W = 640, H = 400;

// A picture of colour indices with its 16 colours (8-bit components).
struct Picture {
    std::vector<uint8_t> index = std::vector<uint8_t>(size_t(W) * H);
    uint8_t rgb[16][3];
    int at(int x, int y) const { return index[size_t(y) * W + x]; }
};

// All 16 colours: bands whose colour runs on from the end of one row into the next, a noise
// stretch, and columns, so that long runs, short ones and single bytes all occur. Components
// are multiples of 17, so that the top four bits give each its own 0-15 value.
Picture sample_picture(unsigned seed = 1) {
    Picture p;
    for (int i = 0; i < 16; ++i) {
        p.rgb[i][0] = uint8_t(17 * ((i * 5 + seed) % 16));
        p.rgb[i][1] = uint8_t(17 * ((i * 3 + 1) % 16));
        p.rgb[i][2] = uint8_t(17 * ((i * 7 + 2 * seed) % 16));
    }
    // Distinct colours, or the encoder would merge two indices.
    for (int i = 0; i < 16; ++i) p.rgb[i][1] = uint8_t(17 * i);
    uint32_t r = seed * 2654435761u;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int c;
            if (y < 100)
                c = (y / 7) % 16;  // whole rows of one colour: runs across line ends
            else if (y < 200)
                c = ((x + 3 * y) / 37) % 16;
            else if (y < 260)
                c = (r = r * 1103515245u + 12345u) >> 28;
            else
                c = (x / 8 + y / 20) % 16;
            p.index[size_t(y) * W + x] = uint8_t(c);
        }
    return p;
}

Bytes ppm(const Picture& p) {
    std::string head = "P6\n640 400\n255\n";
    Bytes b(head.begin(), head.end());
    for (uint8_t i : p.index) b.insert(b.end(), p.rgb[i], p.rgb[i] + 3);
    return b;
}

// Plane k of the picture as a plane file holds it.
Bytes plane_of(const Picture& p, int k) {
    Bytes plane(formats::PLANE_FILE_SIZE, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (p.at(x, y) >> k & 1) plane[size_t(y) * 80 + x / 8] |= uint8_t(0x80 >> (x & 7));
    return plane;
}

// The palette file's text as the converter writes it (a text file: CR LF line ends).
std::string rgb_text(const uint8_t palette[48]) {
    std::string t;
    char line[16];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(line, sizeof line, "%3d%3d%3d\r\n", palette[3 * i] >> 4, palette[3 * i + 1] >> 4,
                      palette[3 * i + 2] >> 4);
        t += line;
    }
    return t;
}

// The test's own encoder: a 4-plane, 1-bit PCX with `bpl` bytes a plane row (the bytes past 80
// are padding), runs coded across line ends when `across_lines`.
struct PcxOptions {
    int bpl = 80;
    bool across_lines = false;
};
Bytes encode_pcx(const Picture& p, PcxOptions o = {}) {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    b[8] = uint8_t((W - 1) & 0xFF), b[9] = uint8_t((W - 1) >> 8);
    b[10] = uint8_t((H - 1) & 0xFF), b[11] = uint8_t((H - 1) >> 8);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) b[16 + 3 * i + c] = p.rgb[i][c];
    b[65] = 4;
    b[66] = uint8_t(o.bpl), b[67] = uint8_t(o.bpl >> 8);
    Bytes raw;
    auto flush = [&](Bytes& line) {
        for (size_t i = 0; i < line.size();) {
            size_t n = 1;
            while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
            if (n > 1 || (line[i] & 0xC0) == 0xC0) {
                b.push_back(uint8_t(0xC0 | n));
                b.push_back(line[i]);
            } else {
                b.push_back(line[i]);
            }
            i += n;
        }
        line.clear();
    };
    std::vector<Bytes> planes;
    for (int k = 0; k < 4; ++k) planes.push_back(plane_of(p, k));
    for (int y = 0; y < H; ++y) {
        for (int k = 0; k < 4; ++k) {
            raw.insert(raw.end(), planes[k].begin() + y * 80, planes[k].begin() + y * 80 + 80);
            raw.insert(raw.end(), size_t(o.bpl - 80), uint8_t(0x5A));
        }
        if (!o.across_lines) flush(raw);
    }
    flush(raw);
    return b;
}

class PlaneCut : public testsupport::TempDir {
protected:
    void SetUp() override {
        TempDir::SetUp();
        // The scratch directory stands for drive C:'s C:\KT...; the program sits in it.
        const fs::path from = fs::path(KIT_BIN_DIR) / "planecut";
        fs::create_hard_link(from, path("PLANECUT.EXE"));
    }
    // PLANECUT run in the scratch directory with the arguments; what it printed is in said.
    int run(const std::string& args, const std::string& settings = "") {
        const testsupport::ShellRun r = testsupport::run_shell(
            "cd '" + dir_ + "' && " + testsupport::headless_env({"ZORVIKDIR"}) + " KIT_DRIVE_C=/tmp " + settings +
            " ./PLANECUT.EXE " + args + " 2>&1");
        said = r.output;
        return r.code;
    }
    Bytes file(const std::string& name) const { return testsupport::slurp(path(name)); }
    // The files of the scratch directory other than the program.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "PLANECUT.EXE") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The five files of picture `base` against the picture and the palette bytes.
    void expect_converted(const std::string& base, const Picture& p, const uint8_t palette[48]) {
        static const char* const kExt[4] = {".B1", ".R1", ".G1", ".E1"};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(file(base + kExt[k]), plane_of(p, k)) << base << kExt[k];
        EXPECT_EQ(testsupport::slurp_text(path(base + ".RGB")), rgb_text(palette));
    }

    std::string said;
};

// netpbm's encoder numbers the colours in its own order: the source picture in the PCX's own
// palette order, read from its header.
Picture as_encoded(const Picture& src, const Bytes& pcx) {
    Picture p = src;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p.rgb[i][c] = pcx[16 + 3 * i + c];
    int map[16];
    for (int s = 0; s < 16; ++s) {
        map[s] = -1;
        for (int i = 0; i < 16; ++i)
            if (std::equal(src.rgb[s], src.rgb[s] + 3, p.rgb[i])) map[s] = i;
    }
    for (uint8_t& i : p.index) {
        EXPECT_GE(map[i], 0) << "colour " << int(i) << " is not in the PCX's palette";
        i = uint8_t(std::max(map[i], 0));
    }
    return p;
}

TEST_F(PlaneCut, NetpbmPicturesComeOutExact) {
    ASSERT_EQ(testsupport::run_shell("which ppmtopcx >/dev/null").code, 0) << "netpbm is not installed";
    struct Case {
        const char* option;
        int planes, bits;
    };
    for (const Case c : {Case{"-planes=4", 4, 1}, Case{"-packed", 1, 4}}) {
        SCOPED_TRACE(c.option);
        const Picture src = sample_picture(c.planes);
        ASSERT_TRUE(testsupport::spit(path("SRC.PPM"), ppm(src)));
        ASSERT_EQ(testsupport::run_shell(std::string("ppmtopcx ") + c.option + " '" + path("SRC.PPM") + "' > '" +
                                         path("NET.PCX") + "' 2>/dev/null").code, 0);
        const Bytes pcx = file("NET.PCX");
        ASSERT_GE(pcx.size(), 128u);
        EXPECT_EQ(pcx[65], c.planes);
        EXPECT_EQ(pcx[3], c.bits);
        ASSERT_EQ(run("NET.PCX"), 0) << said;
        EXPECT_NE(said.find("Successfully Loaded NET.PCX"), std::string::npos) << said;
        EXPECT_NE(said.find("Successfully Created NET.rgb"), std::string::npos) << said;
        const Picture enc = as_encoded(src, pcx);
        expect_converted("NET", enc, &pcx[16]);
        // Every source pixel, through the planes and the palette file, has its own colour back.
        const std::string text = testsupport::slurp_text(path("NET.RGB"));
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 3) {
                const int i = enc.at(x, y);
                int r, g, b;
                ASSERT_EQ(std::sscanf(text.c_str() + 11 * i, "%d%d%d", &r, &g, &b), 3);
                ASSERT_EQ(r, src.rgb[src.at(x, y)][0] >> 4);
                ASSERT_EQ(g, src.rgb[src.at(x, y)][1] >> 4);
                ASSERT_EQ(b, src.rgb[src.at(x, y)][2] >> 4);
            }
    }
}

TEST_F(PlaneCut, ImageMagicksEightBitPcxIsNotSixteenColours) {
    ASSERT_EQ(testsupport::run_shell("test -x /usr/bin/convert").code, 0) << "ImageMagick is not installed";
    ASSERT_TRUE(testsupport::spit(path("SRC.PPM"), ppm(sample_picture())));
    ASSERT_EQ(testsupport::run_shell("/usr/bin/convert '" + path("SRC.PPM") + "' -colors 16 '" + path("IM.PCX") + "'").code, 0);
    EXPECT_EQ(run("IM.PCX"), 255);
    EXPECT_NE(said.find("It's NOT 16 Color : IM.PCX"), std::string::npos) << said;
    EXPECT_EQ(files(), (std::vector<std::string>{"IM.PCX", "SRC.PPM"}));
}

TEST_F(PlaneCut, OwnEncoderLayouts) {
    struct Case {
        const char* name;
        PcxOptions options;
    };
    for (const Case& c : {Case{"rows", {}}, Case{"runs across line ends", {80, true}},
                          Case{"padded lines", {82, false}}, Case{"padded, across", {84, true}}}) {
        SCOPED_TRACE(c.name);
        const Picture p = sample_picture(3);
        ASSERT_TRUE(testsupport::spit(path("OWN.PCX"), encode_pcx(p, c.options)));
        ASSERT_EQ(run("OWN.PCX"), 0) << said;
        uint8_t palette[48];
        for (int i = 0; i < 48; ++i) palette[i] = p.rgb[i / 3][i % 3];
        expect_converted("OWN", p, palette);
    }
}

TEST_F(PlaneCut, PaletteBytesKeepTheirTopFourBits) {
    Picture p = sample_picture();
    p.rgb[0][0] = 255, p.rgb[0][1] = 15, p.rgb[0][2] = 16;
    ASSERT_TRUE(testsupport::spit(path("PAL.PCX"), encode_pcx(p)));
    ASSERT_EQ(run("PAL.PCX"), 0) << said;
    EXPECT_EQ(testsupport::slurp_text(path("PAL.RGB")).substr(0, 11), " 15  0  1\r\n");
}

TEST_F(PlaneCut, WritesBesideThePictureInItsDirectory) {
    fs::create_directory(path("ART"));
    const Picture p = sample_picture();
    ASSERT_TRUE(testsupport::spit(path("ART/TITLE.PCX"), encode_pcx(p)));
    ASSERT_EQ(run("'ART\\TITLE.PCX'"), 0) << said;
    EXPECT_NE(said.find("Successfully Created ART\\TITLE.b1"), std::string::npos) << said;
    EXPECT_EQ(testsupport::slurp(path("ART/TITLE.B1")), plane_of(p, 0));
    EXPECT_EQ(files(), std::vector<std::string>{"ART"});
}

// A damaged or unfit file, or no expanded memory: the message, the exit code, and no file
// written (the old files of the picture's name as they were).
struct Refusal {
    const char* name;
    void (*damage)(Bytes& pcx);  // null: the file is left out
    const char* message;
    int code;
    const char* settings;
    const char* args;
};

void set16(Bytes& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

const Refusal kRefusals[] = {
    {"Missing", nullptr, "File Not Found : BAD.PCX", 255, "", "BAD.PCX"},
    {"ShortHeader", [](Bytes& b) { b.resize(100); }, "File Read ERROR : BAD.PCX", 255, "", "BAD.PCX"},
    {"NotPcx", [](Bytes& b) { b[0] = 0x0B; }, "It's NOT PCX : BAD.PCX", 255, "", "BAD.PCX"},
    {"EightBits", [](Bytes& b) { b[3] = 8, b[65] = 1; }, "It's NOT 16 Color : BAD.PCX", 255, "", "BAD.PCX"},
    {"TwoPlanesOfTwoBits", [](Bytes& b) { b[3] = 2, b[65] = 2; }, "(2 planes of 2 bits, 80 bytes a line) : BAD.PCX", 255, "", "BAD.PCX"},
    {"ShortLines", [](Bytes& b) { set16(b, 66, 40); }, "(4 planes of 1 bits, 40 bytes a line) : BAD.PCX", 255, "", "BAD.PCX"},
    {"TallerPicture", [](Bytes& b) { set16(b, 10, 479); }, "It's NOT 640 x 400 : BAD.PCX", 255, "", "BAD.PCX"},
    {"NarrowerPicture", [](Bytes& b) { set16(b, 4, 1); }, "It's NOT 640 x 400 : BAD.PCX", 255, "", "BAD.PCX"},
    {"TruncatedData", [](Bytes& b) { b.resize(b.size() / 2); }, "The picture's data ends at row", 255, "", "BAD.PCX"},
    {"LastByteMissing", [](Bytes& b) { b.pop_back(); }, "The picture's data ends at row 399", 255, "", "BAD.PCX"},
    {"RunPastTheEnd",
     [](Bytes& b) {
         // One colour in runs of 63 across the lines: 128000 bytes end with a run of 47, made
         // one of 63 here.
         Picture p = sample_picture();
         std::fill(p.index.begin(), p.index.end(), uint8_t(15));
         b = encode_pcx(p, {80, true});
         ASSERT_EQ(b[b.size() - 2], 0xC0 | 47);
         b[b.size() - 2] = 0xC0 | 63;
     },
     "A run of the data crosses the end of the picture : BAD.PCX", 255, "", "BAD.PCX"},
    {"NoExpandedMemory", [](Bytes&) {}, "Not Enough EMS!!!", 1, "KIT_EMS=off", "BAD.PCX"},
    {"TooLittleExpandedMemory", [](Bytes&) {}, "Not Enough EMS!!!", 1, "KIT_EMS_PAGES=7", "BAD.PCX"},
    {"NoArgument", [](Bytes&) {}, "\tUsage : PLANECUT PCX_filename", 1, "", ""},
    {"TwoArguments", [](Bytes&) {}, "\tUsage : PLANECUT PCX_filename", 1, "", "BAD.PCX X"},
};

class PlaneCutRefuses : public PlaneCut, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlaneCutRefuses, WithItsMessageAndNoNewFile) {
    const Refusal& r = GetParam();
    // A picture of the same name converted before: its files must stay as they are.
    const Picture old = sample_picture(5);
    ASSERT_TRUE(testsupport::spit(path("BAD.PCX"), encode_pcx(old)));
    ASSERT_EQ(run("BAD.PCX"), 0) << said;
    std::vector<std::pair<std::string, Bytes>> before;
    for (const std::string& f : files())
        if (f != "BAD.PCX") before.emplace_back(f, file(f));

    if (r.damage) {
        Bytes pcx = encode_pcx(sample_picture(6));
        r.damage(pcx);
        ASSERT_TRUE(testsupport::spit(path("BAD.PCX"), pcx));
    } else {
        fs::remove(path("BAD.PCX"));
    }
    EXPECT_EQ(run(r.args, r.settings), r.code) << said;
    EXPECT_NE(said.find(r.message), std::string::npos) << said;
    EXPECT_EQ(said.find("Successfully Created"), std::string::npos) << said;
    std::vector<std::pair<std::string, Bytes>> after;
    for (const std::string& f : files())
        if (f != "BAD.PCX") after.emplace_back(f, file(f));
    EXPECT_TRUE(after == before) << "the files beside the picture changed";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PlaneCutRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaneCut, AnUnwritableDirectoryLeavesNoFile) {
    fs::create_directory(path("RO"));
    ASSERT_TRUE(testsupport::spit(path("RO/PIC.PCX"), encode_pcx(sample_picture())));
    fs::permissions(path("RO"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(run("'RO\\PIC.PCX'"), 255) << said;
    EXPECT_NE(said.find("File Not Opened : RO\\PIC.b1\n"), std::string::npos) << said;
    fs::permissions(path("RO"), fs::perms::owner_all, fs::perm_options::add);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(path("RO"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"PIC.PCX"});
}

}  // namespace
