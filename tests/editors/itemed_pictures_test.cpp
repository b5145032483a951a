// The item editor's pictures as a user makes them: ITEMED.EXE runs headless on a copy of the
// starter kit and hands the stone's pictures to the real pixel editor, takes them from cells of
// a B1 picture in page 1, or leaves them; COMMON.DAT read back through the codecs holds what was
// drawn, checked against pictures this test works out itself, and the dungeon program shows the
// new stone in its view and in the hand. The picture menus' screens are held against references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "tests/editors/itemed_fixture.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/pixpaint_steps.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace formats;
using testsupport::PaintSteps;
using testsupport::slurp;
using testsupport::spit;
using namespace itemed_test;

constexpr int STONE = 2;  // the starter kit's stone: list row 2 of slot 2
constexpr int HAND_W = 24, HAND_H = 12;

// From the list to the stone's edit screen, then onto field 40 (the near picture) and field 41.
const std::string kToNear = keys({"Down", "Enter", "Right", "Right"});
const std::string kToHand = kToNear + keys({"Right"});

// The pixels of sprite s of its w x h box.
PixelBox unpack(const CutSprite& s, int w, int h) {
    PixelBox b(w, h);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < 8 * s.width; ++x) b.set(8 * s.x_offset + x, s.y_offset + y, s.pixel(x, y));
    return b;
}

PixelBox near_picture(const std::vector<uint8_t>& common, int slot) {
    CutSprite s[3];
    std::string error;
    EXPECT_TRUE(read_sprite_chain(&common[item_graphic_offset(slot)], ITEM_GRAPHIC_SIZE, ITEM_CHAIN, s, error)) << error;
    return unpack(s[0], ITEM_CHAIN.near_w, ITEM_CHAIN.near_h);
}

PixelBox hand_picture(const uint8_t* hand) {
    PixelBox b(HAND_W, HAND_H);
    for (int y = 0; y < HAND_H; ++y)
        for (int x = 0; x < HAND_W; ++x) {
            int c = 0;
            for (int p = 0; p < 4; ++p)
                if (hand[p * 36 + y * 3 + x / 8] & (0x80 >> (x % 8))) c |= 1 << p;
            b.set(x, y, c);
        }
    return b;
}

std::vector<uint8_t> hand_bytes(const PixelBox& b) {
    std::vector<uint8_t> out(HAND_GRAPHIC_SIZE, 0);
    for (int y = 0; y < HAND_H; ++y)
        for (int x = 0; x < HAND_W; ++x)
            for (int p = 0; p < 4; ++p)
                if (b.at(x, y) >> p & 1) out[size_t(p * 36 + y * 3 + x / 8)] |= uint8_t(0x80 >> (x % 8));
    return out;
}

void fill_rect(PixelBox& b, int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) b.set(x, y, c);
}

// The middle or far picture that a near picture is meant to reduce to: sample (j 112 / W,
// i 42 / H); the middle greys column 3 of every four on even rows and column 1 on odd ones, the
// far a checkerboard; colour 0 stays.
PixelBox reduction(const PixelBox& near, int w, int h, bool far) {
    PixelBox r(w, h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            int v = near.at(j * near.width / w, i * near.height / h);
            const bool grey = far ? (i + j) % 2 == 1 : j % 4 == (i % 2 ? 1 : 3);
            r.set(j, i, v && grey ? 7 : v);
        }
    return r;
}

// Sprite s is the picture want cut to the byte columns and rows that hold its non-zero pixels.
void expect_sprite(const CutSprite& s, const PixelBox& want, const char* what) {
    SCOPED_TRACE(what);
    int x0 = want.width, x1 = -1, y0 = want.height, y1 = -1;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (want.at(x, y)) x0 = std::min(x0, x / 8), x1 = std::max(x1, x / 8), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) {
        EXPECT_TRUE(s.empty());
        return;
    }
    EXPECT_EQ(s.x_offset, x0);
    EXPECT_EQ(s.y_offset, y0);
    EXPECT_EQ(s.width, x1 - x0 + 1);
    EXPECT_EQ(s.height, y1 - y0 + 1);
    const PixelBox got = unpack(s, want.width, want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) ASSERT_EQ(got.at(x, y), want.at(x, y)) << "at " << x << "," << y;
}

// The ItemGraphic of slot in the file: the near picture want and its two reductions.
void expect_item_graphic(const std::vector<uint8_t>& common, int slot, const PixelBox& want) {
    CutSprite s[3];
    std::string error;
    ASSERT_TRUE(read_sprite_chain(&common[item_graphic_offset(slot)], ITEM_GRAPHIC_SIZE, ITEM_CHAIN, s, error)) << error;
    expect_sprite(s[0], want, "near");
    expect_sprite(s[1], reduction(want, ITEM_CHAIN.middle_w, ITEM_CHAIN.middle_h, false), "middle");
    expect_sprite(s[2], reduction(want, ITEM_CHAIN.far_w, ITEM_CHAIN.far_h, true), "far");
}

// A 640 x 200 picture written as the plane files NAME.B1 ... NAME.E1, each logical row on both
// of its physical rows.
void write_plane_picture(const fs::path& dir, const std::string& name, const PixelBox& page) {
    fs::create_directories(dir);
    const char* ext[4] = {"B1", "R1", "G1", "E1"};
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> plane(32000, 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                if (page.at(x, y) >> p & 1)
                    for (int r : {2 * y, 2 * y + 1}) plane[size_t(r) * 80 + x / 8] |= uint8_t(0x80 >> (x % 8));
        spit(dir / (name + "." + ext[p]), plane);
    }
}

PixelBox part(const PixelBox& page, int x, int y, int w, int h) {
    PixelBox b(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) b.set(i, j, page.at(x + i, y + j));
    return b;
}

// With the pixel editor beside the item editor.
class ItemPictures : public ItemEditor {
protected:
    void SetUp() override {
        ItemEditor::SetUp();
        if (HasFatalFailure()) return;
        install("pixpaint", "PIXPAINT.EXE");
    }
};

// The session: the stone's near picture drawn over in the pixel editor with every tool
// (the pen, a line, a box, a filled box, a fill inside the box, a block copy of the filled box),
// a pen pixel taken back with undo; its hand picture drawn over with the pen and a filled box;
// E. The file then holds those pictures at all three sizes and nothing else changed; the
// dungeon program shows the new stone lying ahead and, taken, in the hand.
TEST_F(ItemPictures, DrawnInThePixelEditorAndSeenInTheDungeon) {
    using namespace testsupport;
    auto at = [](int i, int j) { return preview(ITEM_CHAIN.near_w, ITEM_CHAIN.near_h, i, j); };
    PaintSteps near;
    near.snap(shot_path("pixpaint_start"));
    near.tap(colour_cell(12)).tap(at(1, 1)).tap(at(110, 40));
    near.tap(tool_button(PAINT_LINE)).tap(colour_cell(14)).tap(at(2, 40)).tap(at(20, 22));
    near.tap(tool_button(PAINT_BOX)).tap(colour_cell(10)).tap(at(70, 2)).tap(at(100, 16));
    near.tap(tool_button(PAINT_FILLED_BOX)).tap(colour_cell(9)).tap(at(10, 2)).tap(at(30, 12));
    near.tap(tool_button(PAINT_FILL)).tap(colour_cell(13)).tap(at(85, 9));
    near.tap(tool_button(PAINT_COPY)).tap(at(10, 2)).tap(at(30, 12)).tap(at(40, 4));
    near.tap(tool_button(PAINT_PEN)).tap(at(105, 5)).tap(tool_button(PAINT_UNDO));
    near.snap(shot_path("pixpaint_drawn")).leave();
    auto hat = [](int i, int j) { return preview(HAND_W, HAND_H, i, j); };
    PaintSteps hand;
    hand.tap(colour_cell(12)).tap(hat(0, 0)).tap(hat(23, 11));
    hand.tap(tool_button(PAINT_FILLED_BOX)).tap(colour_cell(9)).tap(hat(2, 1)).tap(hat(6, 3));
    hand.leave();
    const std::string script = kToNear + keys({"Enter", "E"}) + near.text + shot("near_painted") +
                               keys({"Right", "Enter", "E"}) + hand.text + shot("hand_painted") + keys({"E", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"pixpaint_start", "pixpaint_drawn", "near_painted", "hand_painted"}) expect_shot(s);

    // What the tools drew, over the stone as it was.
    PixelBox want = near_picture(common_, STONE);
    want.set(1, 1, 12);
    want.set(110, 40, 12);
    for (int i = 0; i <= 18; ++i) want.set(2 + i, 40 - i, 14);
    for (int x = 70; x <= 100; ++x) want.set(x, 2, 10), want.set(x, 16, 10);
    for (int y = 2; y <= 16; ++y) want.set(70, y, 10), want.set(100, y, 10);
    fill_rect(want, 10, 2, 30, 12, 9);
    fill_rect(want, 71, 3, 99, 15, 13);
    fill_rect(want, 40, 4, 60, 14, 9);
    PixelBox want_hand = hand_picture(&common_[hand_graphic_offset(STONE)]);
    want_hand.set(0, 0, 12);
    want_hand.set(23, 11, 12);
    fill_rect(want_hand, 2, 1, 6, 3, 9);

    const std::vector<uint8_t> got = now();
    ASSERT_EQ(got.size(), common_.size());
    expect_item_graphic(got, STONE, want);
    const std::vector<uint8_t> hand_want = hand_bytes(want_hand);
    EXPECT_TRUE(std::equal(hand_want.begin(), hand_want.end(), got.begin() + hand_graphic_offset(STONE)));
    // Nothing outside the stone's two pictures changed (its record is written back as it was).
    std::vector<uint8_t> rest = got;
    std::copy_n(common_.begin() + item_graphic_offset(STONE), ITEM_GRAPHIC_SIZE, rest.begin() + item_graphic_offset(STONE));
    std::copy_n(common_.begin() + hand_graphic_offset(STONE), HAND_GRAPHIC_SIZE, rest.begin() + hand_graphic_offset(STONE));
    EXPECT_TRUE(rest == common_);

    // In the dungeon: to the stone by the first room's west wall, then taken into the hand.
    testsupport::place_program(kit, "zke");
    testsupport::Script walk;
    walk.wait(800).keys({"Left", "Up", "Up", "Left", "Up", "Up", "Up"}).wait(300).shot(shot_path("zke_stone_ahead"));
    // Stepping back shows the middle picture, then the far one.
    walk.keys({"Down"}).wait(300).shot(shot_path("zke_stone_middle"));
    walk.keys({"Down"}).wait(300).shot(shot_path("zke_stone_far"));
    walk.keys({"Up", "Up"}).wait(300);
    const testsupport::Pointer pad = walk.pointer();
    walk.click(150, 107).wait(500).shot(shot_path("zke_stone_taken"));
    walk.text += "quit\n";
    ASSERT_EQ(run("ZKE.EXE", walk.text), 0) << output();
    for (auto [name, pointer] : {std::pair{"zke_stone_ahead", pad}, std::pair{"zke_stone_middle", pad},
                                 std::pair{"zke_stone_far", pad}, std::pair{"zke_stone_taken", walk.pointer()}})
        testsupport::expect_screen(shot_path(name), kScreens / (std::string(name) + ".png"),
                                   {testsupport::kViewArea, testsupport::kMessageArea}, pointer);
}

// A B1 picture of the test's own in page 1: the near picture from cell 6 of the 5 x 4 grid, the
// hand picture from cell 47 of the 20 x 11 grid; the chooser, the cell pickers and the pictures
// taken back are held against references.
PixelBox cells_page() {
    PixelBox page(640, 200);
    // Cell 6 (128, 48): a block of colour 12, a pixel of colour 3 on the box's last pixel.
    fill_rect(page, 150, 60, 200, 80, 12);
    page.set(128 + 111, 48 + 41, 3);
    // Hand cell 47 (224, 32): a cross of colour 10 with a dot of 15.
    fill_rect(page, 224 + 10, 32, 224 + 12, 32 + 11, 10);
    fill_rect(page, 224, 32 + 5, 224 + 23, 32 + 6, 10);
    page.set(224 + 11, 32 + 5, 15);
    // Something in every other cell for the pickers' screens.
    for (int n = 0; n < 20; ++n)
        if (n != 6) fill_rect(page, 128 * (n % 5) + 4 * n, 48 * (n / 5) + 2 * n, 128 * (n % 5) + 4 * n + 20, 48 * (n / 5) + 2 * n + 6, 1 + n % 15);
    return page;
}

TEST_F(ItemPictures, TakenFromCellsOfAB1Picture) {
    const PixelBox page = cells_page();
    write_plane_picture(kit / "PICS", "CELLS", page);
    // The chooser lists the drives, .. and the kit's directories, PICS the eighth entry; the
    // second one starts in PICS, where the picture follows the drives and ..
    const std::string to_file = keys({"Down", "Down", "Right", "Enter", "Down"});
    const std::string script = kToNear + keys({"Enter"}) + shot("picture_menu") + keys({"B"}) + to_file +
                               shot("b1_chooser") + keys({"Enter"}) + shot("item_cells") +
                               keys({"Right", "Down"}) + shot("item_cell_6") + keys({"Enter"}) + shot("item_from_cell") +
                               keys({"Right", "Enter"}) + shot("hand_menu") + keys({"B", "Down"}) + shot("hand_chooser") +
                               keys({"Enter"}) + shot("hand_cells") + times(2, "Down") + times(7, "Right") +
                               shot("hand_cell_47") + keys({"Enter"}) + shot("hand_from_cell") + keys({"E", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"picture_menu", "b1_chooser", "item_cells", "item_cell_6", "item_from_cell", "hand_menu",
                          "hand_chooser", "hand_cells", "hand_cell_47", "hand_from_cell"})
        expect_shot(s);
    const std::vector<uint8_t> got = now();
    expect_item_graphic(got, STONE, part(page, 128, 48, 112, 42));
    const std::vector<uint8_t> hand_want = hand_bytes(part(page, 224, 32, HAND_W, HAND_H));
    EXPECT_TRUE(std::equal(hand_want.begin(), hand_want.end(), got.begin() + hand_graphic_offset(STONE)));
}

// The menus' other ways out, each from the starter's file: what the stone's pictures are after.
TEST_F(ItemPictures, WaysThroughTheMenus) {
    const FileCase cases[] = {
        {"Esc in the menu changes nothing", kToNear + keys({"Enter", "Esc", "E", "Q"}), [](std::vector<uint8_t>&) {}},
        {"Esc in the cell picker changes nothing", kToHand + keys({"Enter", "V", "Down", "Esc", "E", "Q"}),
         [](std::vector<uint8_t>&) {}},
        {"no file chosen changes nothing", kToNear + keys({"Enter", "A", "Esc", "E", "Q"}), [](std::vector<uint8_t>&) {}},
        // Page 1 is empty at the start: three empty sprites of 6 bytes, the bytes behind them as
        // they were.
        {"an empty cell gives an empty near picture of 18 bytes", kToNear + keys({"Enter", "V", "Enter", "E", "Q"}),
         [](std::vector<uint8_t>& f) {
             const uint8_t empty[6] = {6, 0, 40, 144, 0, 0};
             for (int k = 0; k < 3; ++k) std::copy_n(empty, 6, f.begin() + item_graphic_offset(STONE) + 6 * k);
         }},
        // Slot 199's picture lies beyond 64 KB of the file, at 681774.
        {"the last slot's picture where it lies", keys({"B", "Enter", "Right", "Right", "Enter", "V", "Enter", "E", "Q"}),
         [](std::vector<uint8_t>& f) {
             const uint8_t empty[6] = {6, 0, 40, 144, 0, 0};
             for (int k = 0; k < 3; ++k) std::copy_n(empty, 6, f.begin() + 681774 + 6 * k);
         }},
        {"an empty cell gives a hand picture of 144 zero bytes", kToHand + keys({"Enter", "V", "Enter", "E", "Q"}),
         [](std::vector<uint8_t>& f) { std::fill_n(f.begin() + hand_graphic_offset(STONE), HAND_GRAPHIC_SIZE, 0); }},
        {"a pixel editor left at once keeps the pictures", kToNear + keys({"Enter", "E"}) + PaintSteps().leave().text +
                                                               keys({"E", "Q"}),
         [](std::vector<uint8_t>&) {}},
    };
    // Slot 199 holds the stone's pictures too, so that its empty picture shows.
    std::copy_n(common_.begin() + item_graphic_offset(STONE), ITEM_GRAPHIC_SIZE, common_.begin() + item_graphic_offset(199));
    expect_cases(common_, cases);
}

// The chooser of ARV pictures lists only them; a B1 picture cut short is told with what is wrong,
// and page 1, still empty, is offered all the same.
TEST_F(ItemPictures, TheArvChooserAndADamagedB1Picture) {
    fs::create_directories(kit / "PICS");
    for (const char* f : {"TITLE.ARV", "ROOM.ARV"}) spit(kit / "PICS" / f, std::string("x"));
    spit(kit / "PICS" / "CUT.B1", std::vector<uint8_t>(31999, 0xFF));
    const std::string to_pics = keys({"Down", "Down", "Right", "Enter"});
    const std::string script = kToNear + keys({"Enter", "A"}) + to_pics + shot("arv_chooser") + keys({"Esc", "Enter", "B"}) +
                               to_pics + keys({"Down", "Enter"}) + shot("b1_damaged") + keys({"Enter"}) +
                               shot("empty_cells") + keys({"Esc", "E", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"arv_chooser", "b1_damaged", "empty_cells"}) expect_shot(s);
    expect_file(common_);
}

}  // namespace
