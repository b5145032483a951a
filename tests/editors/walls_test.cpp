// The wall-picture conversion: source picture format, patch encoders, patch sizes fixed by the
// geometry, the memory-bank limits, reproducibility from a fresh start, the ladder sizes and the
// file-level conversions.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editors/walls/walls.h"
#include "lib/johab.h"
#include "platform/dos.h"
#include "tests/support/files.h"

using namespace walls;

namespace {

unsigned u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

ScpPicture solid(int w, int h, int colour) {
    ScpPicture p = scp_blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) scp_set(p, x, y, colour);
    return p;
}

// The patches of a block, split by their length words.
std::vector<std::vector<uint8_t>> split(const std::vector<uint8_t>& block) {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    while (at + 2 <= block.size()) {
        size_t len = u16(block, at) & ~1u;
        if (len < 2 || at + len > block.size()) break;
        out.emplace_back(block.begin() + long(at), block.begin() + long(at + len));
        at += len;
    }
    EXPECT_EQ(at, block.size()) << "block does not end on a patch boundary";
    return out;
}

// A span patch without its pixel words: the run headers only, i.e. its shape.
std::vector<uint8_t> span_shape(const std::vector<uint8_t>& patch) {
    std::vector<uint8_t> shape(patch.begin(), patch.begin() + 2);
    size_t at = 2;
    while (at + 2 <= patch.size() && patch[at] != 0) {
        unsigned n = patch[at];
        shape.insert(shape.end(), patch.begin() + long(at), patch.begin() + long(at + 8));
        at += 8 + 4 * n;
    }
    return shape;
}

}  // namespace

// ---- Source pictures ---------------------------------------------------------------------

TEST(ScpPicture, EncodesHeaderAndDoubledRows) {
    ScpPicture p = scp_blank(5, 3);  // odd width rounds up
    EXPECT_EQ(p.width, 6);
    scp_set(p, 0, 0, 0xA);
    scp_set(p, 5, 2, 0x3);
    std::vector<uint8_t> b = scp_encode(p);
    ASSERT_EQ(b.size(), 24u + 3 * 6);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 14), "PZ_PQM    0.02");
    EXPECT_EQ(b[14], 0x1A);
    EXPECT_EQ(b[15], 0x00);
    EXPECT_EQ(u16(b, 20), 5u);   // x1 = width - 1
    EXPECT_EQ(u16(b, 22), 5u);   // y1 = 2 x height - 1
    EXPECT_EQ(b[24], 0xA0);      // left pixel in the high nibble
    EXPECT_EQ(b[24 + 3], 0xA0);  // the same row stored twice
    EXPECT_EQ(b[24 + 5 * 3 + 2], 0x03);

    ScpPicture q;
    std::string error;
    ASSERT_TRUE(scp_decode(b.data(), b.size(), q, error)) << error;
    EXPECT_EQ(q.width, 6);
    EXPECT_EQ(q.stored_rows, 6);
    EXPECT_EQ(q.rows, p.rows);
    EXPECT_EQ(q.pixel(0, 1), 0xA);
    EXPECT_EQ(q.pixel(5, 4), 0x3);
}

TEST(ScpPicture, RefusesBrokenFiles) {
    std::vector<uint8_t> good = scp_encode(scp_blank(300, 112));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> short_rows(good.begin(), good.end() - 1);
    std::vector<uint8_t> no_header(good.begin(), good.begin() + 20);
    std::vector<uint8_t> empty = good;
    empty[20] = 0xFF, empty[21] = 0xFF;  // x1 = -1: no columns
    std::vector<uint8_t> huge = good;
    huge[22] = 0xFF, huge[23] = 0x7F;  // far more rows than the work buffer holds
    std::vector<Case> cases = {{"short rows", short_rows},
                               {"short header", no_header},
                               {"no columns", empty},
                               {"oversized", huge}};
    for (const Case& c : cases) {
        ScpPicture p;
        std::string error;
        EXPECT_FALSE(scp_decode(c.bytes.data(), c.bytes.size(), p, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ScpPicture, ReadsPastTheEdgeTakeTheEdgePixel) {
    ScpPicture p = scp_blank(4, 2);
    scp_set(p, 3, 0, 5);  // last column of row 0
    scp_set(p, 0, 1, 9);  // first column of row 1 (stored rows 2, 3)
    // u = width is one past the row: it must not read the next row's first pixel.
    EXPECT_EQ(p.pixel(4, 0), 5);
    EXPECT_EQ(p.pixel(-1, 2), 9);
    EXPECT_EQ(p.pixel(0, 4), 9);  // v = stored_rows: the last row
}

// ---- Geometry ----------------------------------------------------------------------------

TEST(Geometry, TableEntriesAndPresence) {
    FaceQuad s = side_quad(1, 0, 1);
    ASSERT_TRUE(s.present);
    const float side_expect[8] = {0, -300, 50, -200, 0, 0, 50, 25};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(s.p[i], side_expect[i]) << i;
    FaceQuad f = plane_quad(2, 0, 2);
    ASSERT_TRUE(f.present);
    const float floor_expect[8] = {50, 250, 350, 250, 0, 300, 400, 300};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(f.p[i], floor_expect[i]) << i;
    // The ceiling of the level above is seen only from depth 2, between depths 3 and 4.
    FaceQuad up = plane_quad(0, 2, 0);
    ASSERT_TRUE(up.present);
    EXPECT_FLOAT_EQ(up.p[1], 100 + 75 * -4 / 3.0f);
    EXPECT_FLOAT_EQ(up.p[5], 100 + 75 * -4 / 4.0f);

    struct Presence {
        int c, d, e;
        bool present;
    };
    const Presence sides[] = {{1, 0, 0, false}, {1, 0, 1, true},  {2, 1, 3, true},
                              {2, 1, 4, false}, {1, 2, 4, true},  {1, 2, 5, false},
                              {0, 1, 2, false}, {0, 2, 1, true},  {3, 2, 0, false},
                              {3, 3, 0, true},  {0, 3, 5, true}};
    for (const Presence& p : sides)
        EXPECT_EQ(side_quad(p.c, p.d, p.e).present, p.present) << p.c << p.d << p.e;
    const Presence planes[] = {{1, 0, 0, false}, {1, 0, 1, true}, {2, 2, 0, true},
                               {3, 0, 2, false}, {3, 1, 0, false}, {3, 1, 3, true},
                               {0, 1, 2, false}, {0, 2, 4, true}, {0, 3, 2, false}};
    for (const Presence& p : planes)
        EXPECT_EQ(plane_quad(p.c, p.d, p.e).present, p.present) << p.c << p.d << p.e;
}

// ---- Encoders ----------------------------------------------------------------------------

TEST(Encoders, EmptyCanvasGivesEmptyPatches) {
    PatchCanvas cv;
    std::vector<uint8_t> span, block;
    encode_span_patch(cv, span);
    encode_block_patch(cv, block);
    EXPECT_EQ(span, (std::vector<uint8_t>{4, 0, 0, 0}));
    EXPECT_EQ(block, (std::vector<uint8_t>{2, 0}));
}

TEST(Encoders, SpanRunsStopAtTheFirstPartialWord) {
    PatchCanvas cv;
    // Row 3: pixels 20..70 (word 1 partial, 2..3 full, 4 partial) and a second stretch at
    // 200..210 that is not stored.
    for (int x = 20; x <= 70; ++x) cv.set(x, 3, 1);
    for (int x = 200; x <= 210; ++x) cv.set(x, 3, 2);
    // Row 5: the last two words full up to the row's end: no word past the row.
    for (int x = 368; x < 400; ++x) cv.set(x, 5, 3);
    std::vector<uint8_t> p;
    encode_span_patch(cv, p);
    ASSERT_EQ(u16(p, 0), p.size());
    // Row 3 run.
    size_t at = 2;
    EXPECT_EQ(p[at], 4);  // words 1, 2, 3 and 4
    EXPECT_EQ(p[at + 1], 0);
    EXPECT_EQ(u16(p, at + 2), 0xFF0Fu);  // word 1 in memory order: pixels 20..31
    EXPECT_EQ(u16(p, at + 4), 0x00FEu);  // word 4: pixels 64..70
    EXPECT_EQ(u16(p, at + 6), 3u * 25 + 1);
    EXPECT_EQ(u16(p, at + 8 + 2 * 1), 0xFFFFu);  // plane 0 of word 2: colour 1
    EXPECT_EQ(u16(p, at + 8 + 8 + 2 * 1), 0u);   // plane 1 of word 2
    at += 8 + 4 * 4;
    // Row 5 run: words 23 and 24, ending with the row.
    EXPECT_EQ(p[at], 2);
    EXPECT_EQ(u16(p, at + 6), 5u * 25 + 23);
    at += 8 + 4 * 2;
    EXPECT_EQ(u16(p, at), 0u);
    EXPECT_EQ(at + 2, p.size());
}

TEST(Encoders, BlockPatchCountsRowsUnderItsFirstWord) {
    PatchCanvas cv;
    for (int y = 10; y < 20; ++y)
        for (int x = 40; x < 90; ++x) cv.set(x, y, 3);
    for (int x = 90; x < 100; ++x) cv.set(x, 20, 3);  // row 20 misses word 2: not counted
    std::vector<uint8_t> p;
    encode_block_patch(cv, p);
    int n = p[2], k = p[4];
    EXPECT_EQ(n, 4);  // words 2..5
    EXPECT_EQ(k, 10);
    EXPECT_EQ(u16(p, 6), 0xFF00u);  // pixels 40..47 of word 2
    EXPECT_EQ(u16(p, 8), 0xC0FFu);  // pixels 80..89 of word 5
    EXPECT_EQ(u16(p, 10), 10u * 25 + 2);
    EXPECT_EQ(p.size(), 12u + 4 * n * k);
    EXPECT_EQ(u16(p, 0), p.size());
}

// ---- Patches from the geometry -----------------------------------------------------------

TEST(Patches, FrontSizesFollowFromTheRectangles) {
    ScpPicture pic = solid(300, 112, 3);
    struct Case {
        int d, j;
        unsigned size;  // 12 + 4 n k, or 2 when outside the view
    };
    const Case cases[] = {
        {0, 0, 2},                   // wholly left of the view
        {0, 1, 12 + 4 * 4 * 112},    // pixels 0..49: words 0..3
        {0, 2, 12 + 4 * 19 * 112},   // pixels 50..349: words 3..21
        {1, 3, 12 + 4 * 8 * 56},     // pixels 275..399: words 17..24, cut at the view's edge
        {1, 4, 2},                   // wholly right of the view
        {2, 2, 12 + 4 * 7 * 37},     // pixels 150..249: words 9..15
    };
    PatchCanvas cv;
    for (const Case& c : cases) {
        render_front_patch(cv, pic, c.d, c.j);
        std::vector<uint8_t> p;
        encode_block_patch(cv, p);
        EXPECT_EQ(p.size(), c.size) << "front " << c.d << c.j;
    }
}

TEST(Patches, OneColourPictureCoversTheFaceWithDitherAtDistance) {
    ScpPicture pic = solid(300, 112, 3);
    PatchCanvas cv;
    render_front_patch(cv, pic, 2, 2);  // level 2: every other pixel colour 0
    int y = 40;                          // inside the face (canvas rows 33..69)
    for (int x = 150; x < 250; ++x) {
        ASSERT_TRUE(cv.drawn(x, y)) << x;
        EXPECT_EQ(cv.colour(x, y), DITHER[2][y & 1][x & 3] ? 3 : 0) << x;
    }
    EXPECT_FALSE(cv.drawn(149, y));
    EXPECT_FALSE(cv.drawn(250, y));
    render_front_patch(cv, pic, 0, 2);  // nearest: no dither
    for (int x = 50; x < 350; ++x) EXPECT_EQ(cv.colour(x, 60), 3) << x;
}

TEST(Patches, BlockSizesDependOnTheGeometryOnlyAndFitTheBanks) {
    PatchArea a = build_patch_area(solid(300, 112, 3), solid(300, 112, 1), solid(300, 112, 2));
    ScpPicture stripes = scp_blank(300, 112);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 300; ++x) scp_set(stripes, x, y, (x / 7 + y / 5) & 3);
    PatchArea b = build_patch_area(stripes, starter_ceiling_picture(), starter_floor_picture());

    auto fa = split(a.front), fb = split(b.front);
    auto sa = split(a.side), sb = split(b.side);
    auto pa = split(a.plane), pb = split(b.plane);
    ASSERT_EQ(fa.size(), size_t(FRONT_PATCHES));
    ASSERT_EQ(sa.size(), size_t(SIDE_PATCHES));
    ASSERT_EQ(pa.size(), size_t(PLANE_PATCHES));
    ASSERT_EQ(fb.size(), fa.size());
    ASSERT_EQ(sb.size(), sa.size());
    ASSERT_EQ(pb.size(), pa.size());
    for (size_t i = 0; i < fa.size(); ++i) {
        EXPECT_EQ(fa[i].size(), fb[i].size()) << "front " << i;
        EXPECT_EQ(std::vector<uint8_t>(fa[i].begin(), fa[i].begin() + std::min<size_t>(12, fa[i].size())),
                  std::vector<uint8_t>(fb[i].begin(), fb[i].begin() + std::min<size_t>(12, fb[i].size())))
            << "front header " << i;
    }
    // Side patch [d][e][c] at 24d + 4e + c; ceiling/floor [d][c][j] at 20d + 5c + j.
    for (int d = 0; d < 4; ++d)
        for (int e = 0; e < 6; ++e)
            for (int c = 0; c < 4; ++c) {
                size_t i = size_t(24 * d + 4 * e + c);
                EXPECT_EQ(span_shape(sa[i]), span_shape(sb[i])) << "side " << d << e << c;
                EXPECT_EQ(sa[i].size() == 4, !side_quad(c, d, e).present) << "side " << d << e << c;
            }
    for (int d = 0; d < 4; ++d)
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < 5; ++j) {
                size_t i = size_t(20 * d + 5 * c + j);
                EXPECT_EQ(span_shape(pa[i]), span_shape(pb[i])) << "plane " << d << c << j;
                if (!plane_quad(c, d, j).present) EXPECT_EQ(pa[i].size(), 4u);
            }
    EXPECT_LE(a.front.size(), FRONT_BLOCK_LIMIT);
    EXPECT_LE(a.plane.size(), PLANE_BLOCK_LIMIT);
    EXPECT_LE(a.side.size(), SIDE_BLOCK_LIMIT);
    EXPECT_EQ(a.front.size(), b.front.size());
    EXPECT_EQ(a.side.size(), b.side.size());
    EXPECT_EQ(a.plane.size(), b.plane.size());

    // The directory counts from its own start.
    std::vector<uint8_t> bytes = a.bytes();
    EXPECT_EQ(u32(bytes, 0), 16u);
    EXPECT_EQ(u32(bytes, 4), 16u + a.front.size());
    EXPECT_EQ(u32(bytes, 8), 16u + a.front.size() + a.side.size());
    EXPECT_EQ(u32(bytes, 12), bytes.size());
}

TEST(Patches, SpanRecordsStayInsideTheView) {
    PatchArea a = build_patch_area(starter_wall_picture(), starter_ceiling_picture(),
                                   starter_floor_picture());
    for (const auto* block : {&a.side, &a.plane})
        for (const auto& p : split(*block)) {
            size_t at = 2;
            while (at + 2 <= p.size() && p[at] != 0) {
                unsigned n = p[at], start = u16(p, at + 6);
                ASSERT_GE(n, 1u);
                // A run stays within its row.
                EXPECT_LE(start % 25 + n, 25u);
                EXPECT_LT(start / 25, 146u);
                at += 8 + 4 * n;
            }
            EXPECT_EQ(at + 2, p.size());
        }
}

TEST(Patches, SecondConversionContinuesTheSequenceWithTheSameShapes) {
    ScpPicture wall = solid(300, 112, 3), ceil = solid(300, 112, 2), floor = solid(300, 112, 1);
    PatchArea first = build_patch_area(wall, ceil, floor);
    PatchArea second = build_patch_area(wall, ceil, floor);
    EXPECT_NE(first.side, second.side);  // the dither draws on from the same generator
    auto p1 = split(first.plane), p2 = split(second.plane);
    ASSERT_EQ(p1.size(), p2.size());
    for (size_t i = 0; i < p1.size(); ++i) EXPECT_EQ(span_shape(p1[i]), span_shape(p2[i])) << i;
    // Floors of depth 2 (plane classes 2 and 3) keep their shape.
    for (int c = 2; c < 4; ++c)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(p1[40 + 5 * c + j].size(), p2[40 + 5 * c + j].size());
}

// A conversion from a fresh start: this binary run again with only this test, which writes the
// patch area when asked.
TEST(FreshStart, DumpPatchArea) {
    const char* out = std::getenv("WALLS_TEST_DUMP");
    if (!out) GTEST_SKIP() << "run by FreshStart.SameBytesEveryTime";
    PatchArea a = build_patch_area(starter_wall_picture(), starter_ceiling_picture(),
                                   starter_floor_picture());
    std::vector<uint8_t> bytes = a.bytes();
    testsupport::spit(out, bytes);
}

TEST(FreshStart, SameBytesEveryTime) {
    std::string dir = std::filesystem::temp_directory_path() / ("walls_fresh_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto run = [&](const std::string& out) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("WALLS_TEST_DUMP", out.c_str(), 1);
            execl("/proc/self/exe", "walls_test", "--gtest_filter=FreshStart.DumpPatchArea",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(dir + "/a"), 0);
    ASSERT_EQ(run(dir + "/b"), 0);
    std::vector<uint8_t> a = testsupport::slurp(dir + "/a"), b = testsupport::slurp(dir + "/b");
    std::filesystem::remove_all(dir);
    ASSERT_GT(a.size(), 16u);
    EXPECT_EQ(a, b);
}

// ---- Ladder ------------------------------------------------------------------------------

TEST(Ladder, FourSizesWithTheirMasks) {
    ScpPicture pic = solid(128, 140, 3);
    std::vector<uint8_t> img = build_ladder_images(pic);
    ASSERT_EQ(img.size(), size_t(formats::LADDER_IMAGES.size));
    // Size 0: 16 bytes a row, 150 rows a plane; its rows past the canvas (146..149) are empty.
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 150; ++r) {
            uint8_t want = (r < 146 && p < 2) ? 0xFF : 0;
            ASSERT_EQ(img[size_t(p * 150 + r) * 16], want) << "plane " << p << " row " << r;
        }
    // Size 2 (48 x 47 at 12960): even rows have pixel 3 of every 4 turned to colour 7
    // (planes 0, 1, 2): plane 0 stays full, plane 2 shows the turned pixels.
    const size_t s2 = 12960, plane = 6 * 47;
    EXPECT_EQ(img[s2 + 0], 0xFF);
    EXPECT_EQ(img[s2 + 2 * plane + 0], 0x11);      // row 0: pixels 3 and 7
    EXPECT_EQ(img[s2 + 2 * plane + 6], 0x44);      // row 1: pixels 1 and 5
    EXPECT_EQ(img[s2 + 3 * plane + 0], 0x00);
    // Size 3 (32 x 33 at 14088): checkerboard.
    EXPECT_EQ(img[14088 + 2 * (4 * 33)], 0x55);
    EXPECT_EQ(img[14088 + 2 * (4 * 33) + 4], 0xAA);
}

// ---- Files -------------------------------------------------------------------------------

TEST(Files, StarterPicturesAndTheirConversionIntoCommon) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("walls_kit_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(write_starter_wall_pictures(dir.string(), error));  // COMMON.DAT missing
    EXPECT_FALSE(error.empty());

    std::vector<uint8_t> before(formats::PATCH_DIRECTORY.offset + 100, 0x5A);
    testsupport::spit(dir / "COMMON.DAT", before);
    ASSERT_TRUE(write_starter_wall_pictures(dir.string(), error)) << error;

    for (const char* name : {"YZ.SCP", "X1.SCP", "X2.SCP"})
        EXPECT_EQ(fs::file_size(dir / "DAT" / name), 24u + 33600) << name;
    EXPECT_EQ(fs::file_size(dir / "DAT" / "LADDER.SCP"), 24u + 17920);

    std::vector<uint8_t> after = testsupport::slurp(dir / "COMMON.DAT");
    ASSERT_GT(after.size(), size_t(formats::PATCH_DIRECTORY.offset + 16));
    for (size_t i = 0; i < formats::LADDER_IMAGES.offset; i += 997) ASSERT_EQ(after[i], 0x5A) << i;
    EXPECT_EQ(after[formats::LADDER_IMAGES.offset - 1], 0x5A);
    uint32_t end = u32(after, formats::PATCH_DIRECTORY.offset + 12);
    EXPECT_EQ(u32(after, formats::PATCH_DIRECTORY.offset), 16u);
    EXPECT_EQ(after.size(), formats::PATCH_DIRECTORY.offset + end);
    fs::remove_all(dir);
}

TEST(Files, ConvertOverDosPaths) {
    namespace fs = std::filesystem;
    const fs::path dir = testsupport::make_temp_dir("wt");  // 8.3 components for the DOS layer
    ASSERT_FALSE(dir.empty()) << "no temporary directory";
    bool ok = false;
    std::string dos = pc::host_to_dos(dir.string(), &ok);
    ASSERT_TRUE(ok) << dir;
    auto p = [&](const char* name) { return dos + "\\" + name; };
    const std::string yz = p("YZ.SCP"), x1 = p("X1.SCP"), x2 = p("X2.SCP"), common = p("COMMON.DAT");
    const char* const sources[3] = {yz.c_str(), x1.c_str(), x2.c_str()};
    auto walls = [&](const std::string& target) { return convert_walls(sources, target.c_str()); };

    // As long as the kit's: the patches are never written past its end.
    std::vector<uint8_t> before(formats::PATCH_AREA +
                                    build_patch_area(starter_wall_picture(), starter_ceiling_picture(),
                                                     starter_floor_picture()).bytes().size(),
                                0);
    testsupport::spit(dir / "COMMON.DAT", before);
    struct Step {
        const char* what;
        std::function<void()> change;
        int result, source;
    } steps[] = {
        {"no pictures", [] {}, CONVERT_NOT_OPEN, 0},
        {"the wall", [&] { scp_save(yz.c_str(), starter_wall_picture()); }, CONVERT_NOT_OPEN, 1},
        {"the ceiling", [&] { scp_save(x1.c_str(), starter_ceiling_picture()); }, CONVERT_NOT_OPEN, 2},
        {"a floor cut short",
         [&] {
             std::vector<uint8_t> b = scp_encode(starter_floor_picture());
             b.resize(b.size() - 150);
             testsupport::spit(dir / "X2.SCP", b);
         },
         CONVERT_DAMAGED, 2},
    };
    for (const Step& s : steps) {
        s.change();
        const ConvertOutcome o = walls(common);
        EXPECT_EQ(o.result, s.result) << s.what;
        EXPECT_EQ(o.source, s.source) << s.what;
    }
    EXPECT_EQ(testsupport::slurp(dir / "COMMON.DAT"), before);  // nothing was built or written
    ASSERT_EQ(scp_save(x2.c_str(), starter_floor_picture()), SCP_OK);
    EXPECT_EQ(walls(p("NONE.DAT")).result, CONVERT_NO_COMMON);
    EXPECT_FALSE(fs::exists(dir / "NONE.DAT"));

    std::vector<std::string> lines, headings;
    struct Seen {
        std::vector<std::string>*lines, *headings;
    } seen{&lines, &headings};
    auto collect = [](const char* text, int kind, void* ctx) {
        Seen* s = static_cast<Seen*>(ctx);
        (kind == PROGRESS_HEADING ? s->headings : s->lines)->push_back(text);
    };
    EXPECT_EQ(convert_walls(sources, common.c_str(), collect, &seen).result, CONVERT_OK);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Y123 complete.                \r\n"), lines.end());
    EXPECT_EQ(headings, (std::vector<std::string>{JOHAB("Z 패치를 작성합니다.\r\n"), JOHAB("Y 패치를 작성합니다.\r\n"),
                                                  JOHAB("X 패치를 작성합니다.\r\n")}));
    ScpPicture back;
    ASSERT_EQ(scp_load(yz.c_str(), back), SCP_OK);
    EXPECT_EQ(back.rows, starter_wall_picture().rows);

    const std::string ladder = p("LADDER.SCP");
    EXPECT_EQ(convert_ladder(ladder.c_str(), common.c_str()).result, CONVERT_NOT_OPEN);
    ASSERT_EQ(scp_save(ladder.c_str(), starter_ladder_picture()), SCP_OK);
    EXPECT_EQ(convert_ladder(ladder.c_str(), common.c_str()).result, CONVERT_OK);
    std::vector<uint8_t> after = testsupport::slurp(dir / "COMMON.DAT");
    std::vector<uint8_t> images = build_ladder_images(starter_ladder_picture());
    EXPECT_TRUE(std::equal(images.begin(), images.end(), after.begin() + formats::LADDER_IMAGES.offset));
    EXPECT_EQ(u32(after, formats::PATCH_DIRECTORY.offset), 16u);
    fs::remove_all(dir);
}

// A conversion whose write fails leaves COMMON.DAT byte for byte as it was: a disk that fills
// part-way through the patches (a file-size limit in a child process; the machine's memory
// exists before it is set), and a file too short to hold them, which is not the kit's and is
// not made longer.
TEST(Files, AWriteThatFailsLeavesCommonAsItWas) {
    namespace fs = std::filesystem;
    const fs::path dir = testsupport::make_temp_dir("wu");
    ASSERT_FALSE(dir.empty()) << "no temporary directory";
    bool ok = false;
    const std::string dos = pc::host_to_dos(dir.string(), &ok);
    ASSERT_TRUE(ok) << dir;
    const std::string yz = dos + "\\YZ.SCP", x1 = dos + "\\X1.SCP", x2 = dos + "\\X2.SCP",
                      common = dos + "\\COMMON.DAT";
    ASSERT_EQ(scp_save(yz.c_str(), starter_wall_picture()), SCP_OK);
    ASSERT_EQ(scp_save(x1.c_str(), starter_ceiling_picture()), SCP_OK);
    ASSERT_EQ(scp_save(x2.c_str(), starter_floor_picture()), SCP_OK);
    const size_t area = build_patch_area(starter_wall_picture(), starter_ceiling_picture(),
                                         starter_floor_picture()).bytes().size();
    struct Case {
        const char* what;
        size_t length, limit;  // of the file, and where writes stop (0: nowhere)
        int result;
    } cases[] = {
        {"the disk fills part-way", formats::PATCH_AREA + area, formats::PATCH_AREA + 40000, CONVERT_WRITE_UNDONE},
        {"a file too short for the patches", formats::PATCH_AREA + 40000, 0, CONVERT_NOT_THE_KITS},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> before(c.length);
        for (size_t i = 0; i < before.size(); ++i) before[i] = uint8_t(i * 7 + i / 251);
        testsupport::spit(dir / "COMMON.DAT", before);
        const pid_t pid = fork();
        if (pid == 0) {
            if (c.limit) {
                signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
                const rlimit limit{rlim_t(c.limit), rlim_t(c.limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            const char* const sources[3] = {yz.c_str(), x1.c_str(), x2.c_str()};
            _exit(-convert_walls(sources, common.c_str()).result);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(-WEXITSTATUS(status), c.result) << c.what;
        EXPECT_EQ(testsupport::slurp(dir / "COMMON.DAT"), before) << c.what;
    }
    fs::remove_all(dir);
}
