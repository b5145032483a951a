// Text walls: the table of ten entries and its file form, the cells of an entry, and the plates
// and text the renderer draws through the text walls' hook.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/world/text_walls.h"
#include "editors/formats/common_dat.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/screen.h"
#include "world_fixture.h"

namespace {

const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};
const int kFaceBit[4] = {1, 8, 2, 4};  // by side

struct TextWalls : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        text_wall_table[0] = GLYPHS_NOBODY;
    }
    // The party at (x, 3, z) facing v makes an entry for the wall ahead.
    int create_facing(int x, int z, int v) {
        etc_data.x = int16_t(x), etc_data.y = 3, etc_data.z = int16_t(z), etc_data.v = int16_t(v);
        return create_text_wall();
    }
};

}  // namespace

TEST_F(TextWalls, TenEntriesAndNoEleventh) {
    // Ten walls along a row, each written from the south.
    for (int e = 0; e < TEXT_WALLS; ++e) {
        ASSERT_EQ(create_facing(2 + 2 * e, 10, 0), e);
        EXPECT_EQ(find_text_wall(2 + 2 * e, 3, 9, 2), e);
    }
    EXPECT_EQ(create_facing(30, 10, 0), -1) << "the eleventh";
    EXPECT_EQ(find_text_wall(30, 3, 9, 2), -1);
    // A freed entry is taken again, blank.
    store_text_wall_char(4, 0, 0, 'Q', 3);
    delete_text_wall_at(10, 3, 9);
    EXPECT_EQ(find_text_wall(10, 3, 9, 2), -1);
    EXPECT_EQ(create_facing(30, 10, 0), 4);
    EXPECT_EQ(text_wall_char(4, 0, 0), ' ');
    EXPECT_EQ(text_wall_colour(4, 0, 0), 0);
}

TEST_F(TextWalls, FacesOfACell) {
    // The cell (10, 3, 10) written on from all four sides: each entry names the face that looks
    // at the party.
    for (int v = 0; v < 4; ++v) {
        const int e = create_facing(10 - kDx[v], 10 - kDz[v], v);
        ASSERT_EQ(e, v);
        const int side = (v + 2) & 3;
        EXPECT_EQ(text_wall_table[1 + 3 * e], side << 6 | 3);
        EXPECT_EQ(find_text_wall(10, 3, 10, side), e);
        EXPECT_EQ(find_text_wall(10, 2, 10, side), -1) << "another layer";
    }
    EXPECT_EQ(find_text_wall_any_side(10, 3, 10), 0);
    // The face ahead alone goes; then every face of the cell.
    etc_data.x = 10, etc_data.z = 11, etc_data.v = 0;
    delete_text_wall_ahead();
    EXPECT_EQ(find_text_wall(10, 3, 10, 2), -1);
    EXPECT_EQ(find_text_wall(10, 3, 10, 0), 2);
    EXPECT_EQ(text_wall_table[0], GLYPHS_NOBODY);
    delete_text_wall_at(10, 3, 10);
    EXPECT_EQ(find_text_wall_any_side(10, 3, 10), -1);
    for (int e = 0; e < TEXT_WALLS; ++e) EXPECT_EQ(text_wall_table[1 + 3 * e], 0) << e;
}

TEST_F(TextWalls, TheFileFormInvertsTheBodies) {
    for (int i = 1; i < TEXT_WALL_TABLE_SIZE; ++i) text_wall_table[i] = uint8_t(i * 7);
    text_wall_table[0] = 3;
    std::vector<uint8_t> disk(TEXT_WALL_DISK_SIZE);
    text_walls_to_disk(text_wall_table, disk.data());
    for (int i = 0; i < 30; ++i) ASSERT_EQ(disk[i], uint8_t((i + 1) * 7)) << "headers as they are";
    for (int i = 30; i < TEXT_WALL_DISK_SIZE; ++i) ASSERT_EQ(disk[i], uint8_t(~((i + 1) * 7))) << i;

    // Through a DOS file: written (the table keeps its form) and read back whole.
    const std::filesystem::path dir = testsupport::make_temp_dir("tw");
    bool ok = false;
    const std::string path = pc::host_to_dos(dir.string(), &ok) + "\\WALLS";
    ASSERT_TRUE(ok);
    const std::vector<uint8_t> before(text_wall_table, text_wall_table + TEXT_WALL_TABLE_SIZE);
    int h = pc::dos_creat(path.c_str());
    ASSERT_GE(h, 0);
    ASSERT_TRUE(write_text_walls(h, text_wall_table));
    pc::dos_close(h);
    EXPECT_EQ(std::vector<uint8_t>(text_wall_table, text_wall_table + TEXT_WALL_TABLE_SIZE), before);
    EXPECT_EQ(testsupport::slurp(dir / "WALLS"), disk);
    std::memset(text_wall_table, 0, sizeof text_wall_table);
    h = pc::dos_open(path.c_str(), 0);
    ASSERT_TRUE(read_text_walls(h, text_wall_table));
    EXPECT_FALSE(read_text_walls(h, text_wall_table)) << "nothing left to read";
    pc::dos_close(h);
    EXPECT_EQ(text_wall_table[0], GLYPHS_NOBODY) << "the owner is not stored";
    EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), text_wall_table + 1));
    std::filesystem::remove_all(dir);
}

TEST_F(TextWalls, CellsOfAnEntry) {
    ASSERT_EQ(create_facing(10, 10, 0), 0);
    const int han = 0x8861;  // a syllable
    // The colours: 2 bits a cell, the first cell in the top two bits of the first byte.
    set_text_wall_colour(0, 0, 0, 3);
    set_text_wall_colour(0, 3, 0, 2);
    set_text_wall_colour(0, 4, 0, 1);
    EXPECT_EQ(text_wall_table[31], 0xC2);
    EXPECT_EQ(text_wall_table[32], 0x40);
    set_text_wall_colour(0, 11, 3, 3);
    EXPECT_EQ(text_wall_table[31 + 11], 0x03);

    struct Step {
        const char* what;
        int cell, c, colour;
        const char* row;  // the row afterwards: 'H' the code's first byte, 'h' its second
    };
    const Step steps[] = {
        {"a syllable", 2, han, 1, "  Hh        "},
        {"a letter over its first half", 2, 'a', 2, "  a         "},
        {"a syllable again", 4, han, 1, "  a Hh      "},
        {"a letter over its second half", 5, 'b', 3, "  a  b      "},
        {"a syllable over half of another", 7, han, 2, "  a  b Hh   "},
        {"one more that half covers it", 6, han, 2, "  a  bHh    "},
        {"the last cell", 11, 'z', 0, "  a  bHh   z"},
        {"no syllable in the last cell", 11, han, 0, "  a  bHh   z"},
    };
    for (const Step& s : steps) {
        store_text_wall_char(0, s.cell, 1, s.c, s.colour);
        for (int c = 0; c < 12; ++c) {
            const char want = s.row[c];
            const int kind = text_wall_byte_kind(0, c, 1);
            if (want == 'H') {
                EXPECT_EQ(kind, 1) << s.what << " cell " << c;
                EXPECT_EQ(text_wall_char(0, c, 1), han) << s.what;
            } else if (want == 'h') {
                EXPECT_EQ(kind, 2) << s.what << " cell " << c;
            } else {
                EXPECT_EQ(kind, 0) << s.what << " cell " << c;
                EXPECT_EQ(text_wall_char(0, c, 1), want) << s.what << " cell " << c;
            }
        }
        EXPECT_EQ(text_wall_colour(0, s.cell, 1), s.c == han && s.cell == 11 ? 0 : s.colour) << s.what;
    }
    EXPECT_EQ(text_wall_colour(0, 7, 1), 2) << "both cells of a code take the pen";
}

namespace {

// The world's view with a text wall straight ahead: the party at (20, 3, 20) facing north, the
// wall cell (20, 3, 19) with its south face written, and a font whose 'X' fills its cell.
struct TextWallView : ViewFixture {
    std::vector<uint8_t> font = std::vector<uint8_t>(ENG_FONT_SIZE, 0);
    void SetUp() override {
        ViewFixture::SetUp();
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        text_wall_table[0] = GLYPHS_NOBODY;
        std::memset(font.data() + 'X' * 16, 0xFF, 16);
        ENGLISH = font.data();
        cell(20, 3, 19) = 16 + 2;
        ASSERT_EQ(create_text_wall(), 0);
    }
    void TearDown() override {
        ENGLISH = nullptr;
        ViewFixture::TearDown();
    }
    std::vector<uint8_t> view() {
        look();
        std::vector<uint8_t> v;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x) v.push_back(uint8_t(colour(x, y)));
        return v;
    }
};

}  // namespace

TEST_F(TextWallView, TheTextOnThePlateAhead) {
    store_text_wall_char(0, 0, 0, 'X', 0);   // ink 1
    store_text_wall_char(0, 11, 3, 'X', 3);  // ink 5
    look();
    EXPECT_EQ(colour(100, 27), 2) << "the plate";
    EXPECT_EQ(colour(88, 60), 1) << "its left edge";
    EXPECT_EQ(colour(312, 60), 3) << "its right edge";
    // Cell 0 of row 0: byte column 13, rows 31..46, its shadow on row 47.
    for (int y = 31; y <= 46; ++y) ASSERT_EQ(colour(104, y), 1) << y;
    EXPECT_EQ(colour(119, 40), 1);
    EXPECT_EQ(colour(120, 40), 2);
    EXPECT_EQ(colour(104, 47), 3) << "the shadow";
    // Cell 11 of row 3: byte column 35, rows 91..106.
    EXPECT_EQ(colour(280, 91), 5);
    EXPECT_EQ(colour(295, 106), 5);
    EXPECT_EQ(text_wall_table[0], 0) << "the glyphs are the entry's";

    // The plate is what the pick names; the plain wall beside it stays a wall.
    EXPECT_EQ(look(200, 60).code, PICK_TEXT_WALL);
    EXPECT_EQ(pick.face, PICK_FACE_FRONT);
    EXPECT_EQ(pick.row, 1);
    EXPECT_EQ(look(60, 60).code, PICK_WALL);
    EXPECT_EQ(look(200, 115).code, PICK_WALL);

    // A keyhole on the same face takes the upper half: rows 0 and 1 are not drawn.
    new_device(DEVICE_KEYHOLE, 20, 2, 20, 0);
    look();
    EXPECT_NE(colour(104, 40), 1);
    EXPECT_EQ(colour(280, 91), 5);
}

TEST_F(TextWallView, AFaceWithoutAnEntryShowsAnEmptyPlate) {
    delete_text_wall_at(20, 3, 19);
    cell(20, 3, 19) = 16 + 2;
    look();
    EXPECT_EQ(colour(104, 40), 2);
    EXPECT_EQ(look(200, 60).code, PICK_TEXT_WALL);
    // Text on another face of the cell shows no plate from here.
    cell(20, 3, 19) = 16 + 1;
    EXPECT_EQ(look(200, 60).code, PICK_WALL);
}

TEST_F(TextWallView, APlateOnASideFace) {
    // The wall west of the party, written on its east face.
    cell(19, 3, 20) = 16 + kFaceBit[1];
    look();
    EXPECT_EQ(colour(30, 70), 2);
    EXPECT_EQ(look(30, 70).code, PICK_TEXT_WALL);
    EXPECT_EQ(pick.face, PICK_FACE_SIDE);
    EXPECT_EQ(look(2, 70).code, PICK_WALL) << "the wall's near edge is no plate";
}

TEST_F(TextWallView, TheMessageBoxAndTheCompassLeaveTheTextToBeDrawnAgain) {
    testsupport::graphics_mode();
    store_text_wall_char(0, 3, 1, 'X', 2);
    const std::vector<uint8_t> first = view();

    show_two_lines("two", "lines");
    EXPECT_EQ(text_wall_table[0], GLYPHS_NOBODY);
    EXPECT_EQ(view(), first);

    // The compass picture read from COMMON.DAT through the open handle.
    const std::filesystem::path dir = testsupport::make_temp_dir("tc");
    bool ok = false;
    const std::string path = pc::host_to_dos(dir.string(), &ok) + "\\COMMON.DAT";
    std::vector<uint8_t> common(formats::COMPASS_PICTURES.end(), 0);
    std::memset(common.data() + formats::compass_picture_offset(2), 0x5A, formats::COMPASS_PICTURE_SIZE);
    testsupport::spit(dir / "COMMON.DAT", common);
    system_state.common_file = int16_t(pc::dos_open(path.c_str(), 0));
    ASSERT_GE(system_state.common_file, 0);
    draw_compass(2);
    EXPECT_EQ(text_wall_table[0], GLYPHS_COMPASS + 2);
    EXPECT_EQ(view(), first);
    EXPECT_EQ(text_wall_table[0], 0);
    pc::dos_close(system_state.common_file);
    system_state.common_file = -1;
    std::filesystem::remove_all(dir);
}
