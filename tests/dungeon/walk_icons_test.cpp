// Interface icons: hand icons from the sheet in the undisplayed page and the cursor icon behind
// the first page, drawn at any pixel with colour 0 transparent; item boxes; greyed buttons and
// mode icons; the party records.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dungeon/world/icons.h"
#include "dungeon/world/interface.h"
#include "editors/formats/charctor.h"
#include "lib/grp.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "tests/support/screen.h"

namespace {

// Selects one plane through the sequencer's map mask (index 2 of port 3C4h), so plane 3 is sent as
// 0802h. All four planes are enabled again at the end, because later drawing would otherwise reach
// this plane alone.
void write_plane(int plane, uint16_t seg, uint16_t off, const uint8_t* bytes, unsigned n) {
    pc::InterruptGuard guard;
    pc::outport(0x3C4, uint16_t((1 << plane) << 8 | 2));
    for (unsigned i = 0; i < n; ++i) pc::pokeb(seg, uint16_t(off + i), bytes[i]);
    pc::outport(0x3C4, 0x0F02);
}

// The colour of physical pixel (x, y) of page 0.
int pixel(int x, int y) {
    // Each plane holds one bit of the colour, so the four are read in turn through read map select
    // (index 4 of port 3CEh). For (100, 100) the byte is at 100 * 80 + 12 = 8012 and the bit is 7
    // - 4 = 3. Read plane 0 is selected again afterwards.
    pc::InterruptGuard guard;
    int c = 0;
    for (int p = 0; p < 4; ++p) {
        pc::outport(0x3CE, uint16_t(p << 8 | 4));
        c |= (pc::peekb(0xA000, uint16_t(y * 80 + x / 8)) >> (7 - x % 8) & 1) << p;
    }
    pc::outport(0x3CE, 0x0004);
    return c;
}

// A 24 x 12 icon: colour c in the left half of every row, colour 0 in the right half.
std::vector<uint8_t> half_icon(int c) {
    // Four planes of 36 bytes follow one another, each of 12 rows by 3 bytes. Colour 9 fills
    // planes 0 and 3; FFh and F0h together cover the left 12 pixels.
    std::vector<uint8_t> icon(144, 0);
    for (int r = 0; r < 12; ++r)
        for (int p = 0; p < 4; ++p)
            if (c >> p & 1) {
                icon[p * 36 + r * 3] = 0xFF;
                icon[p * 36 + r * 3 + 1] = 0xF0;
            }
    return icon;
}

// Every test starts on a screen filled with colour 6, so a pixel that still reads 6 was not drawn
// on.
struct IconFixture : ::testing::Test {
    void SetUp() override {
        testsupport::graphics_mode();
        GRPCLS(6);
    }
};

}  // namespace

TEST_F(IconFixture, HandIconsFromTheSheetAndTheCursorIcon) {
    const auto sheet_icon = half_icon(9), cursor = half_icon(12);
    // All 144 bytes of an icon, its four colour planes included, lie in a single plane of video
    // memory: plane 3 for the sheet, plane 2 for the cursor.
    write_plane(3, ICON_SHEET_SEG, 17 * HAND_ICON_BYTES, sheet_icon.data(), 144);
    write_plane(2, CURSOR_ICON_SEG, CURSOR_ICON_OFF, cursor.data(), 144);

    struct Case {
        int n, x, row, colour;
    };
    // None of the x values is a multiple of 8, so each icon has to be shifted across byte borders.
    const Case cases[] = {{17, 100, 50, 9}, {17, 3, 0, 9}, {CURSOR_ICON, 205, 60, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        GRPCLS(6);
        draw_hand_icon(c.n, c.x, c.row, icon_sheet_segment);
        for (int r : {0, 11})
            for (int half = 0; half < 2; ++half) {
                const int y = 2 * (c.row + r) + half;
                EXPECT_EQ(pixel(c.x, y), c.colour);
                EXPECT_EQ(pixel(c.x + 11, y), c.colour);
                EXPECT_EQ(pixel(c.x + 12, y), 6);  // colour 0 leaves the screen
                EXPECT_EQ(pixel(c.x + 23, y), 6);
            }
        EXPECT_EQ(pixel(c.x - 1 < 0 ? c.x + 30 : c.x - 1, 2 * c.row), 6);
        EXPECT_EQ(pixel(c.x, 2 * (c.row + 12)), 6);
    }
    // Numbers between the sheet and the spells draw nothing.
    GRPCLS(6);
    draw_hand_icon(230, 100, 50, icon_sheet_segment);
    EXPECT_EQ(pixel(100, 100), 6);
}

TEST_F(IconFixture, ItemIconBoxAndIcon) {
    const auto icon = half_icon(9);
    write_plane(3, ICON_SHEET_SEG, 5 * HAND_ICON_BYTES, icon.data(), 144);
    // Number 0 must leave the plain box in colour 3, 24 x 24 physical pixels: x 200 to 223 and y
    // 80 to 103.
    draw_item_icon(0, 200, 40, 3, icon_sheet_segment);
    EXPECT_EQ(pixel(200, 80), 3);
    EXPECT_EQ(pixel(223, 103), 3);
    EXPECT_EQ(pixel(224, 80), 6);
    EXPECT_EQ(pixel(200, 104), 6);
    draw_item_icon(5, 200, 40, 3, icon_sheet_segment);
    EXPECT_EQ(pixel(200, 80), 9);
    // x 220 is in the icon's transparent right half, so the box colour shows through there.
    EXPECT_EQ(pixel(220, 80), 3);
}

TEST_F(IconFixture, GreyedPressedButtonAndModeIcon) {
    // Button 3's pictures: every pixel colour 5 normal (plane 1), colour 10 pressed (plane 2).
    std::vector<uint8_t> normal(256), pressed(256);
    for (int i = 0; i < 256; ++i) {
        // Bytes go to planes 0 to 3 in turn, so filling bytes 0 and 2 of each four sets bits 1 and
        // 4, colour 5; bytes 1 and 3 give 2 + 8 = 10.
        normal[i] = (i % 4 == 0 || i % 4 == 2) ? 0xFF : 0;
        pressed[i] = (i % 4 == 1 || i % 4 == 3) ? 0xFF : 0;
    }
    // Both states of a button share one offset, 4300h for button 3, and differ only in the plane.
    write_plane(1, 0xA800, uint16_t(0x4000 + 3 * 256), normal.data(), 256);
    write_plane(2, 0xA800, uint16_t(0x4000 + 3 * 256), pressed.data(), 256);
    draw_tool_button(3, 1, 1);
    const int x = 432 + 96, y = 2 * 96;
    // The state byte holds pressed as 1 and greyed as 16, here 17 in all.
    EXPECT_EQ(tool_button_states[3], 1 + 16);
    // Even physical rows keep the odd pixels (55h), odd rows the even ones (AAh).
    EXPECT_EQ(pixel(x, y), 0);
    EXPECT_EQ(pixel(x + 1, y), 10);
    EXPECT_EQ(pixel(x, y + 1), 10);
    EXPECT_EQ(pixel(x + 1, y + 1), 0);
    // Redrawing without grey must fill in the pixels blanked before, not just change the state.
    draw_tool_button(3, 0, 0);
    EXPECT_EQ(pixel(x, y), 5);
    EXPECT_EQ(pixel(x + 1, y + 1), 5);
    EXPECT_EQ(tool_button_states[3], 0);

    // Mode icon 2, variant 1 at x 304, logical row 125.
    write_plane(1, 0xA800, uint16_t(0x7000 + 1280 + 2 * 256), normal.data(), 256);
    draw_mode_icon(2, 1, 0);
    EXPECT_EQ(pixel(304, 250), 5);
    EXPECT_EQ(pixel(335, 281), 5);
    EXPECT_EQ(pixel(336, 250), 6);
    draw_mode_icon(2, 1, 1);
    EXPECT_EQ(pixel(304, 250), 0);
    EXPECT_EQ(pixel(305, 250), 5);
}

TEST_F(IconFixture, LoadersPutEachRegionInItsPlane) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/wiXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // Every region of the files gets bytes of its own: region r, byte i -> r * 40 + i * 7.
    auto region = [](int r, unsigned n) {
        std::vector<uint8_t> v(n);
        // The sum wraps at 256, and the region number shifts the sequence, so data loaded into the
        // wrong region does not match. Byte 3 of region 2 is 80 + 21 + 1 = 102.
        for (unsigned i = 0; i < n; ++i) v[i] = uint8_t(r * 40 + i * 7 + 1);
        return v;
    };
    struct Region {
        unsigned size;
        int plane;
        uint16_t seg, off;
    };
    // The order here is the order in PICS.DAT, where the regions follow one another with no
    // header; the index is also the region number given to check.
    const Region interface[] = {{9216, 1, ICON_SHEET_SEG, TOOL_BUTTONS_OFF},
                                {9216, 2, ICON_SHEET_SEG, TOOL_BUTTONS_OFF},
                                {2560, 1, ICON_SHEET_SEG, MODE_ICONS_OFF},
                                {1024, 3, ICON_SHEET_SEG, SPARE_PICTURE_OFF}};
    const Region sheet{HAND_ICONS * HAND_ICON_BYTES, 3, ICON_SHEET_SEG, ICON_SHEET_OFF};
    const Region cursor{HAND_ICON_BYTES, 2, CURSOR_ICON_SEG, CURSOR_ICON_OFF};
    {
        std::ofstream out(dir / "PICS.DAT", std::ios::binary);
        for (int r = 0; r < 4; ++r) {
            const auto bytes = region(r, interface[r].size);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const auto s = region(4, sheet.size), c = region(5, cursor.size);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is opened below.
        std::ofstream(dir / "SHEET.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size()));
        std::ofstream(dir / "CURSOR.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.data()), std::streamsize(c.size()));
    }
    const int old_disk = pc::dos_getdisk();
    // Drive 3 is mapped to the temporary directory and made current, which lets the bare file
    // names below resolve there.
    pc::dos_set_drive(3, dir.c_str());
    pc::dos_setdisk(3);

    uint8_t states[20];
    // A nonzero fill shows that the loader itself clears all 20 button states.
    std::memset(states, 0x31, sizeof states);
    int fd = pc::dos_open("PICS.DAT", 0);
    ASSERT_GE(fd, 0);
    load_interface_pictures(fd, states);
    pc::dos_close(fd);
    for (uint8_t st : states) EXPECT_EQ(st, 0);
    uint16_t sheet_seg = 0;
    fd = pc::dos_open("SHEET.DAT", 0);
    ASSERT_GE(fd, 0);
    load_icon_sheet(fd, &sheet_seg);
    pc::dos_close(fd);
    EXPECT_EQ(sheet_seg, ICON_SHEET_SEG);
    EXPECT_EQ(icon_sheet_segment, ICON_SHEET_SEG);
    fd = pc::dos_open("CURSOR.DAT", 0);
    ASSERT_GE(fd, 0);
    load_cursor_icon(fd);
    pc::dos_close(fd);

    // Reads a region back from its own plane and compares it whole. The checks run after all three
    // loaders, so a later load that overwrote an earlier one would show too.
    auto check = [&](const Region& g, int r) {
        const auto want = region(r, g.size);
        std::vector<uint8_t> got(g.size);
        {
            pc::InterruptGuard guard;
            pc::outport(0x3CE, uint16_t(g.plane << 8 | 4));
            for (unsigned i = 0; i < g.size; ++i) got[i] = pc::peekb(g.seg, uint16_t(g.off + i));
            pc::outport(0x3CE, 0x0004);
        }
        EXPECT_EQ(got, want) << "region " << r;
    };
    // The pressed pictures lie behind the normal ones in the next plane: neither overwrites the
    // other, nor do the mode icons.
    for (int r = 0; r < 4; ++r) check(interface[r], r);
    check(sheet, 4);
    check(cursor, 5);

    pc::dos_setdisk(old_disk);
    pc::dos_set_drive(3, nullptr);
    fs::remove_all(dir);
}

TEST(PartyRecords, ReadClearsTheRunningCountersAndWriteKeepsTheRest) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/wpXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    std::vector<uint8_t> bytes(4 * 3072);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 1);
    std::ofstream(dir / "PARTY.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(dir / "SHORT.DAT", std::ios::binary).write("abc", 3);

    const int old_disk = pc::dos_getdisk();
    pc::dos_set_drive(3, dir.c_str());
    pc::dos_setdisk(3);
    std::vector<uint8_t> buffer(4 * 3072, 0);
    CharCtrl party;
    // Set to a nonzero value so that the reset by read_party can be seen.
    party.mode01 = 5;
    int fd = pc::dos_open("PARTY.DAT", 0);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(read_party(party, fd, buffer.data()));
    pc::dos_close(fd);
    // The party points into the caller's buffer, which must therefore outlive its use.
    EXPECT_EQ(party.ch, buffer.data());
    EXPECT_EQ(party.mode01, 0);
    for (int m = 0; m < 4; ++m)
        for (size_t off = 0; off < 3072; ++off) {
            const size_t i = m * 3072 + off;
            // Both counters take two bytes in each 3072-byte record; every other byte must arrive
            // unchanged.
            const bool cleared = off == formats::Charctor::DM || off == formats::Charctor::DM + 1 ||
                                 off == formats::Charctor::RF || off == formats::Charctor::RF + 1;
            ASSERT_EQ(buffer[i], cleared ? 0 : bytes[i]) << "member " << m << " byte " << off;
        }

    fd = pc::dos_creat("BACK.DAT");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_party(party, fd));
    pc::dos_close(fd);
    std::ifstream back(dir / "BACK.DAT", std::ios::binary);
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(back)), {});
    // Compared with the buffer, not the original file: the cleared counters are written as zeros.
    // Reading to the end of the file checks its length as well.
    EXPECT_EQ(got, buffer);

    fd = pc::dos_open("SHORT.DAT", 0);
    ASSERT_GE(fd, 0);
    // Three bytes cannot fill four records, so the read must report failure.
    EXPECT_FALSE(read_party(party, fd, buffer.data()));
    pc::dos_close(fd);

    pc::dos_setdisk(old_disk);
    pc::dos_set_drive(3, nullptr);
    fs::remove_all(dir);
}
