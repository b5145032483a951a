// The kit's default source pictures and their conversion for the starter data set. Colours 0-3
// are the wall colours of the palette: 0 the darkest (also the dither's black), 3 the lightest.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editors/walls/walls.h"

namespace walls {

namespace {

// Deterministic speckle; the conversion's generator must not be touched here.
unsigned noise(int x, int y, unsigned salt) {
    // Unsigned arithmetic wraps, so the same x, y and salt give the same value on every run. Each
    // picture passes its own salt (1 to 4), which keeps their speckles from repeating one another.
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Stone blocks in courses: mortar in colour 0, faces in 2 with a light top-left edge (3), a
// shadowed bottom-right edge (1) and some speckle.
void draw_blocks(ScpPicture& pic, int w, int h, int course, int block, int offset, unsigned salt,
                 int face, int light, int dark) {
    for (int y = 0; y < h; ++y) {
        int row = y / course, ry = y % course;
        // Odd courses are shifted so that their joints fall between those of the even ones. With
        // blocks of 50 and an offset of 25, x = 25 gives bx = 25 in row 0, mid-block, and bx = 0
        // in row 1, a joint.
        int shift = (row & 1) ? offset : 0;
        for (int x = 0; x < w; ++x) {
            int bx = (x + shift) % block;
            int colour;
            // The order of the tests decides the corners: mortar wins over the light edge, and the
            // light edge over the dark one. Mortar is two pixels wide, the light edge one, the
            // dark edge two.
            if (ry < 2 || bx < 2)
                colour = 0;
            else if (ry == 2 || bx == 2)
                colour = light;
            else if (ry >= course - 2 || bx >= block - 2)
                colour = dark;
            else {
                // About one face pixel in 23 turns light and another one in 23 dark.
                unsigned n = noise(x, y, salt) % 23;
                colour = n == 0 ? light : n == 1 ? dark : face;
            }
            scp_set(pic, x, y, colour);
        }
    }
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the stream is tested, so that a failure while the last buffered bytes are
    // flushed is caught too.
    f.close();
    if (!f) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

ScpPicture starter_wall_picture() {
    ScpPicture pic = scp_blank(WALL_PICTURE_W, WALL_PICTURE_H);
    draw_blocks(pic, WALL_PICTURE_W, WALL_PICTURE_H, 28, 50, 25, 1, 2, 3, 1);
    return pic;
}

ScpPicture starter_ceiling_picture() {
    // Dark slabs with beams across.
    ScpPicture pic = scp_blank(WALL_PICTURE_W, WALL_PICTURE_H);
    for (int y = 0; y < WALL_PICTURE_H; ++y)
        for (int x = 0; x < WALL_PICTURE_W; ++x) {
            int colour;
            // The pattern repeats every 56 rows: 8 rows of beam, then 48 of slab. Beam rows 0 and
            // 7 are black, row 1 is the highlight in colour 2, and rows 2 to 6 are colour 1.
            int by = y % 56;
            if (by < 8)
                colour = by == 0 || by == 7 ? 0 : (by == 1 ? 2 : 1);
            else if (x % 75 < 2)
                colour = 0;
            else
                colour = noise(x, y, 2) % 17 == 0 ? 2 : 1;
            scp_set(pic, x, y, colour);
        }
    return pic;
}

ScpPicture starter_floor_picture() {
    // Flagstones of two shades in offset rows.
    ScpPicture pic = scp_blank(WALL_PICTURE_W, WALL_PICTURE_H);
    for (int y = 0; y < WALL_PICTURE_H; ++y) {
        int row = y / 37, ry = y % 37;
        // Rows are shifted by 0, 23 and 46 pixels in turn, so the joints line up again only every
        // third row.
        int shift = (row % 3) * 23;
        for (int x = 0; x < WALL_PICTURE_W; ++x) {
            // The row number is added to the stone's number so that the shade also changes from
            // row to row. In row 1 the shift is 23: x = 40 gives 63, so bx = 3 and stone = 1 + 1 =
            // 2, which is even and takes face colour 1.
            int bx = (x + shift) % 60, stone = (x + shift) / 60 + row;
            int colour;
            if (ry < 2 || bx < 2)
                colour = 0;
            else if (ry == 2 || bx == 2)
                colour = 3;
            else {
                int face = (stone & 1) ? 2 : 1;
                unsigned n = noise(x, y, 3) % 19;
                colour = n == 0 ? 3 - face + 1 : face;
            }
            scp_set(pic, x, y, colour);
        }
    }
    return pic;
}

ScpPicture starter_ladder_picture() {
    // Two rails and rungs on colour 0, which the view leaves transparent.
    ScpPicture pic = scp_blank(LADDER_PICTURE_W, LADDER_PICTURE_H);
    auto rail = [&](int x0) {
        for (int y = 0; y < LADDER_PICTURE_H; ++y)
            for (int x = x0; x < x0 + 12; ++x) {
                int colour = x == x0 ? 3 : x >= x0 + 10 ? 1 : 2;
                // Speckle is kept to the inner columns, so the light left edge and the dark right
                // edge stay unbroken.
                if (x > x0 && x < x0 + 10 && noise(x, y, 4) % 11 == 0) colour = 1;
                scp_set(pic, x, y, colour);
            }
    };
    for (int r = 0; r < 7; ++r) {
        // The rungs start at rows 8, 27, 46 and so on to 122 and are 7 rows thick; the loop below
        // also stops at the picture's lower edge.
        int y0 = 8 + r * 19;
        for (int y = y0; y < y0 + 7 && y < LADDER_PICTURE_H; ++y)
            for (int x = 28; x < 100; ++x)
                scp_set(pic, x, y, y == y0 ? 3 : y >= y0 + 5 ? 1 : 2);
    }
    // The rails come after the rungs because they overlap: rungs span columns 28 to 99, rails 20
    // to 31 and 96 to 107. Drawn last, the rails cover the rungs' ends.
    rail(20);
    rail(96);
    return pic;
}

// COMMON.DAT must already exist in kit_dir; it is updated here, not created. The four pictures are
// written first, so they stay on disk even when a later step fails.
bool write_starter_wall_pictures(const std::string& kit_dir, std::string& error) {
    namespace fs = std::filesystem;
    fs::path dir(kit_dir), dat = dir / "DAT";
    std::error_code ec;
    fs::create_directories(dat, ec);
    if (ec) {
        error = "cannot create " + dat.string() + ": " + ec.message();
        return false;
    }
    ScpPicture yz = starter_wall_picture(), x1 = starter_ceiling_picture(),
               x2 = starter_floor_picture(), ladder = starter_ladder_picture();
    if (!write_file(dat / "YZ.SCP", scp_encode(yz), error) ||
        !write_file(dat / "X1.SCP", scp_encode(x1), error) ||
        !write_file(dat / "X2.SCP", scp_encode(x2), error) ||
        !write_file(dat / "LADDER.SCP", scp_encode(ladder), error))
        return false;

    PatchArea area = build_patch_area(yz, x1, x2);
    // Checked before COMMON.DAT is opened, so blocks that are too large leave it unchanged.
    if (area.front.size() > FRONT_BLOCK_LIMIT || area.side.size() > SIDE_BLOCK_LIMIT ||
        area.plane.size() > PLANE_BLOCK_LIMIT) {
        error = "wall patches do not fit their memory banks";
        return false;
    }
    std::vector<uint8_t> ladder_images = build_ladder_images(ladder);
    std::vector<uint8_t> patches = area.bytes();

    fs::path common = dir / "COMMON.DAT";
    // Opening for both input and output keeps the existing contents and fails when the file is
    // absent. Only the ranges written after the two seeks change.
    std::fstream f(common, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) {
        error = "cannot open " + common.string() + " (write it before the wall pictures)";
        return false;
    }
    f.seekp(formats::LADDER_IMAGES.offset);
    f.write(reinterpret_cast<const char*>(ladder_images.data()),
            std::streamsize(ladder_images.size()));
    f.seekp(formats::PATCH_DIRECTORY.offset);
    f.write(reinterpret_cast<const char*>(patches.data()), std::streamsize(patches.size()));
    f.close();
    if (!f) {
        error = "cannot write " + common.string();
        return false;
    }
    return true;
}

}  // namespace walls
