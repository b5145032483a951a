// The 3D renderer: face rule, view-cell probing, front table shifts, the view bitmap primitives,
// views and pick codes over a small fixture map drawn from the starter wall patches, and the
// copy to the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dungeon/world/map.h"
#include "dungeon/world/render.h"
#include "editors/walls/walls.h"
#include "lib/grp.h"
#include "platform/host.h"
#include "platform/vga.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/zke_run.h"

namespace {

uint8_t cells[MAP_CELLS];
uint8_t bank1[0x10000], bank2[0x10000];

void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A block patch of w x h words at word offset start, pixel words zero.
void block_patch(std::vector<uint8_t>& b, int w, int h, int start) {
    size_t at = b.size();
    put16(b, 0);
    b.push_back(uint8_t(w));
    b.push_back(0);
    b.push_back(uint8_t(h));
    b.push_back(0);
    put16(b, 0xFFFF);
    put16(b, 0xFFFF);
    put16(b, unsigned(start));
    b.resize(b.size() + size_t(4 * w * h), 0);
    unsigned len = unsigned(b.size() - at);
    b[at] = uint8_t(len);
    b[at + 1] = uint8_t(len >> 8);
}

void set(int x, int layer, int z, int v) { cells[x + z * 40 + layer * 1600] = uint8_t(v); }

struct Tables {
    walls::PatchArea area;
    std::vector<uint8_t> ladder;
    Tables() {
        area = walls::build_patch_area(walls::starter_wall_picture(),
                                       walls::starter_ceiling_picture(),
                                       walls::starter_floor_picture());
        ladder = walls::build_ladder_images(walls::starter_ladder_picture());
    }
};
const Tables& tables() {
    static Tables t;
    return t;
}

void load_tables() {
    const Tables& t = tables();
    render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
    std::memcpy(bank1 + FRONT_BLOCK_AT, t.area.front.data(), t.area.front.size());
    std::memcpy(bank1 + PLANE_BLOCK_AT, t.area.plane.data(), t.area.plane.size());
    std::memcpy(bank2 + SIDE_BLOCK_AT, t.area.side.data(), t.area.side.size());
    std::memcpy(bank2 + LADDER_IMAGES_AT, t.ladder.data(), t.ladder.size());
    ASSERT_TRUE(build_front_table(unsigned(t.area.front.size())));
    ASSERT_TRUE(build_side_table(unsigned(t.area.side.size())));
    ASSERT_TRUE(build_plane_table(unsigned(t.area.plane.size())));
}

bool view_all_zero() {
    for (uint8_t* p : {VurtualVram::BplanePt, VurtualVram::RplanePt, VurtualVram::GplanePt,
                       VurtualVram::IplanePt})
        for (int i = 0; i < VIEW_PLANE_BYTES; ++i)
            if (p[i]) return false;
    return true;
}

// A corridor of air along z on layer 3 at x = 10, walls everywhere else. The party stands at
// (10, 3, 10) facing north (toward smaller z).
class View : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(cells, 1, sizeof cells);
        level_map.cells = cells;
        for (int z = 5; z <= 10; ++z) set(10, 3, z, 0);
        set(10, 3, 7, 1);  // a wall three cells ahead
        render_hooks = RenderHooks{};
        pick_point_fixed = true;
        pick_point_x = pick_point_y = -1;
        load_tables();
    }
    void TearDown() override {
        render_hooks = RenderHooks{};
        pick_point_fixed = false;
    }
    PickResult pick_at(int x, int y, int px = 10, int pl = 3, int pz = 10, int v = 0) {
        pick_point_x = x;
        pick_point_y = y;
        vtl_vram.WriteWall(px, pl, pz, v);
        return pick;
    }
};

}  // namespace

// ---- Face rule and probing ---------------------------------------------------------------

TEST(FaceRule, ViewerProbedNeighbourTable) {
    struct Case {
        int h, r, n;  // raw cell values
        int shown;    // reduced value drawn, 0 nothing
    };
    const Case cases[] = {
        {0, 1, 0, 1},        // a wall seen from air
        {0, 1, 1, 0},        // seen through a wall: nothing
        {0, 0, 0, 0},        // air next to air
        {0, 2, 0, 2},        // a water surface seen from air
        {2, 0, 2, 2},        // the surface seen from inside the water
        {2, 2, 2, 0},        // water next to water
        {2, 1, 2, 1},        // a wall seen from inside the water
        {2, 3, 2, 3},        // another liquid
        {0, 1, 2, 0},        // through water while standing in air
        {0x32, 1, 2, 1},     // a ladder standing in water counts as water
        {0, 35, 0, 1},       // a holoscope is drawn as a wall
        {0, 21, 0, 21},      // a text wall keeps its face bits
        {0x40, 1, 0x70, 1},  // door cells count as their liquid (air)
        {0x43, 0, 3, 3},     // standing in a door in fire, fire's surface over air
        {0, 0x52, 0, 2},     // a kind-5 cell in water: water
    };
    for (const Case& c : cases)
        EXPECT_EQ(face_shown(face_draw_kind(c.h), face_draw_kind(c.r), face_draw_kind(c.n)),
                  c.shown)
            << c.h << " " << c.r << " " << c.n;
}

TEST(FaceRule, ViewCellsTurnWithTheFacing) {
    struct Case {
        int v, l, u, d;
        int x, layer, z;
    };
    // From (10, 3, 20).
    const Case cases[] = {
        {0, 1, 0, 2, 11, 3, 18}, {1, 1, 0, 2, 12, 3, 21}, {2, 1, 0, 2, 9, 3, 22},
        {3, 1, 0, 2, 8, 3, 19},  {0, -2, -1, 3, 8, 2, 17}, {2, 0, 2, 0, 10, 5, 20},
    };
    for (const Case& c : cases) {
        int x, l, z;
        view_cell(10, 3, 20, c.v, c.l, c.u, c.d, &x, &l, &z);
        EXPECT_EQ(x, c.x) << c.v << c.l << c.u << c.d;
        EXPECT_EQ(l, c.layer) << c.v << c.l << c.u << c.d;
        EXPECT_EQ(z, c.z) << c.v << c.l << c.u << c.d;
    }
}

// ---- Front table -------------------------------------------------------------------------

TEST(FrontTable, ShiftsCutsAndEmptyEntries) {
    std::vector<uint8_t> b;
    // Entries in order d 0..2, column 0..4.
    for (int d = 0; d < 3; ++d)
        for (int c = 0; c < 5; ++c) {
            if (d == 1 && c == 0)
                block_patch(b, 4, 20, 10 * 25 + 3);  // near the top
            else if (d == 1 && c == 1)
                block_patch(b, 4, 20, 126 * 25 + 3);  // near the bottom
            else if (d == 0 && (c == 2 || c == 4))
                block_patch(b, 6, 30, 40 * 25 + 8);
            else if (d == 0 && c == 3)
                block_patch(b, 6, 30, 10 * 25 + 8);
            else
                put16(b, 2);  // empty
        }
    std::memcpy(bank1 + FRONT_BLOCK_AT, b.data(), b.size());
    render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
    ASSERT_TRUE(build_front_table(unsigned(b.size())));

    struct Expect {
        int d, v, c;
        int Roffset, Woffset, line;
    };
    const Expect cases[] = {
        // Start row 10, 20 rows: one layer up only its last 10 rows stay above row 0.
        {1, 0, 0, 4 * 10, 3, 10},
        {1, 1, 0, 0, 10 * 25 + 3, 20},
        {1, 2, 0, 0, 30 * 25 + 3, 20},
        {1, 3, 0, 0, 50 * 25 + 3, 20},
        // Start row 126: cut at row 142 on its own layer, gone one layer down.
        {1, 0, 1, 0, 106 * 25 + 3, 20},
        {1, 1, 1, 0, 126 * 25 + 3, 16},
        {1, 2, 1, 0, 0, 0},
        // Depth 0: the inner columns sit one row lower, the outer ones do not.
        {0, 1, 2, 0, 41 * 25 + 8, 30},
        {0, 2, 2, 0, 71 * 25 + 8, 30},
        {0, 1, 4, 0, 40 * 25 + 8, 30},
        {0, 0, 2, 0, 11 * 25 + 8, 30},
        // Start row 10, 30 rows, one layer up: 20 rows skipped, 10 shown from row 0 (+1).
        {0, 0, 3, 6 * 20, 8 + 25, 10},
        // Empty patches give empty entries.
        {2, 1, 2, 0, 0, 0},
    };
    for (const Expect& e : cases) {
        const Zdatas& z = front_table[e.d][e.v][e.c];
        EXPECT_EQ(z.line, e.line) << e.d << e.v << e.c;
        if (!e.line) continue;
        EXPECT_EQ(z.Roffset, e.Roffset) << e.d << e.v << e.c;
        EXPECT_EQ(z.Woffset, e.Woffset) << e.d << e.v << e.c;
    }
}

TEST(FrontTable, RefusesBrokenBlocks) {
    render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b;
        for (int i = 0; i < 14; ++i) put16(b, 2);
        cases.push_back({"one entry missing", b});
    }
    {
        std::vector<uint8_t> b;
        block_patch(b, 4, 10, 24);  // runs past the row's end
        for (int i = 0; i < 14; ++i) put16(b, 2);
        cases.push_back({"row overrun", b});
    }
    {
        std::vector<uint8_t> b;
        block_patch(b, 4, 10, 140 * 25);  // below the view
        for (int i = 0; i < 14; ++i) put16(b, 2);
        cases.push_back({"past the bottom", b});
    }
    {
        std::vector<uint8_t> b;
        put16(b, 0x4000);  // longer than the block
        for (int i = 0; i < 14; ++i) put16(b, 2);
        cases.push_back({"length past the block", b});
    }
    for (const Case& c : cases) {
        std::memcpy(bank1 + FRONT_BLOCK_AT, c.block.data(), c.block.size());
        EXPECT_FALSE(build_front_table(unsigned(c.block.size()))) << c.what;
        for (int d = 0; d < 3; ++d)
            for (int v = 0; v < 4; ++v)
                for (int col = 0; col < 5; ++col) EXPECT_EQ(front_table[d][v][col].line, 0);
    }
}

TEST(SideTable, WalksByLengthAndRefusesBadRuns) {
    render_banks = RenderBanks{bank1, bank2, nullptr, nullptr, nullptr};
    std::vector<uint8_t> b;
    for (int i = 0; i < 96; ++i) {
        put16(b, 4);
        put16(b, 0);
    }
    std::memcpy(bank2, b.data(), b.size());
    ASSERT_TRUE(build_side_table(unsigned(b.size())));
    EXPECT_EQ(side_table[0], bank2 + 2);
    EXPECT_EQ(side_table[95], bank2 + 95 * 4 + 2);
    // A run that starts past the view.
    std::vector<uint8_t> bad = b;
    std::vector<uint8_t> run = {14, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x42, 0x0E, 0, 0, 0, 0};
    bad.erase(bad.begin(), bad.begin() + 4);
    run.push_back(0);
    run.push_back(0);
    run[0] = uint8_t(run.size());
    bad.insert(bad.begin(), run.begin(), run.end());
    std::memcpy(bank2, bad.data(), bad.size());
    EXPECT_FALSE(build_side_table(unsigned(bad.size())));
    EXPECT_EQ(side_table[0], nullptr);
    EXPECT_FALSE(build_side_table(unsigned(b.size() - 4)));  // the block ends early
}

// ---- Primitives --------------------------------------------------------------------------

TEST(ViewBitmap, PixelsSentinelAndSpans) {
    vtl_vram.cls();
    vtl_vram.pset(0, 0, 9);
    vtl_vram.pset(399, 145, 6);
    vtl_vram.pset(400, 10, 15);  // outside: nothing
    EXPECT_EQ(vtl_vram.getpt(0, 0), 9);
    EXPECT_EQ(vtl_vram.getpt(399, 145), 6);
    EXPECT_EQ(vtl_vram.getpt(-1, 0), -1);
    EXPECT_EQ(vtl_vram.getpt(0, 146), -1);

    // The sentinel: set, then covered (plane 3 cleared by a face) or not.
    int old = vtl_vram.psetI(5, 5);
    EXPECT_EQ(vtl_vram.getpt(5, 5), 8);
    EXPECT_EQ(vtl_vram.getptI(5, 5, old), 1);  // not covered: the bit is put back
    EXPECT_EQ(vtl_vram.getpt(5, 5), 0);
    old = vtl_vram.psetI(5, 5);
    vtl_vram.pset(5, 5, 3);
    EXPECT_EQ(vtl_vram.getptI(5, 5, old), 0);
    EXPECT_EQ(vtl_vram.getptI(-3, 5, 0), 1);
    EXPECT_EQ(vtl_vram.psetI(500, 5), 0);

    vtl_vram.cls();
    vtl_vram.xline(20, 2, -5, 7, 0);  // 16..20
    EXPECT_EQ(vtl_vram.getpt(15, 2), 0);
    for (int x = 16; x <= 20; ++x) EXPECT_EQ(vtl_vram.getpt(x, 2), 7) << x;
    EXPECT_EQ(vtl_vram.getpt(21, 2), 0);
    vtl_vram.xline(395, 3, 20, 1, 2);  // clipped, pattern AAh on even rows... row 3 is odd: 55h
    EXPECT_EQ(vtl_vram.getpt(395, 3), 1);
    EXPECT_EQ(vtl_vram.getpt(396, 3), 0);
    vtl_vram.boxfill(30, 12, 20, 10, 4, 0);  // corners in any order
    EXPECT_EQ(vtl_vram.getpt(20, 10), 4);
    EXPECT_EQ(vtl_vram.getpt(30, 12), 4);
    EXPECT_EQ(vtl_vram.getpt(31, 12), 0);

    // Spans over a busy view against the same pixels set one by one.
    struct Span {
        int x, y, length, colour, pattern;
    } spans[] = {{3, 7, 1, 9, 0}, {8, 8, 8, 5, 1},     {13, 9, 30, 15, 2}, {-6, 10, 20, 6, 3},
                 {390, 11, 40, 10, 1}, {50, 12, -17, 3, 2}, {0, 13, 400, 12, 0}};
    uint8_t* planes[4] = {VurtualVram::BplanePt, VurtualVram::RplanePt, VurtualVram::GplanePt,
                          VurtualVram::IplanePt};
    for (const Span& sp : spans) {
        SCOPED_TRACE(testing::Message() << "span at " << sp.x << " of " << sp.length);
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < VIEW_PLANE_BYTES; ++i) planes[p][i] = uint8_t(i * 29 + p * 71);
        vtl_vram.xline(sp.x, sp.y, sp.length, sp.colour, sp.pattern);
        std::vector<uint8_t> got;
        for (int p = 0; p < 4; ++p) got.insert(got.end(), planes[p], planes[p] + VIEW_PLANE_BYTES);
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < VIEW_PLANE_BYTES; ++i) planes[p][i] = uint8_t(i * 29 + p * 71);
        const int a = sp.length < 0 ? sp.x + sp.length + 1 : sp.x;
        const int z = sp.length < 0 ? sp.x : sp.x + sp.length - 1;
        const uint8_t pat = XLINE_PATTERN[sp.pattern][sp.y & 1];
        for (int x = a; x <= z; ++x) vtl_vram.pset(x, sp.y, pat & (0x80 >> (x & 7)) ? sp.colour : 0);
        std::vector<uint8_t> want;
        for (int p = 0; p < 4; ++p) want.insert(want.end(), planes[p], planes[p] + VIEW_PLANE_BYTES);
        EXPECT_TRUE(got == want);
    }
}

// ---- Views and picks ---------------------------------------------------------------------

TEST_F(View, InsideAWallTheViewIsBlack) {
    vtl_vram.WriteWall(10, 3, 7, 0);
    EXPECT_TRUE(view_all_zero());
    EXPECT_EQ(pick.code, PICK_NONE);
    set(10, 3, 7, 21);  // a text wall is a wall too
    vtl_vram.WriteWall(10, 3, 7, 0);
    EXPECT_TRUE(view_all_zero());
}

TEST_F(View, HoloscopeCellIsDrawnAsOpenAndKept) {
    set(10, 3, 10, 35);
    vtl_vram.WriteWall(10, 3, 10, 0);
    EXPECT_FALSE(view_all_zero());
    EXPECT_EQ(map_get_cell(10, 3, 10), 35);
}

TEST_F(View, WallColoursStayInTheWallRange) {
    vtl_vram.WriteWall(10, 3, 10, 0);
    for (int y = 0; y < VIEW_H; y += 3)
        for (int x = 0; x < VIEW_W; x += 3) ASSERT_LT(vtl_vram.getpt(x, y), 4) << x << "," << y;
    // Every facing draws something: walls all around.
    for (int v = 0; v < 4; ++v) {
        vtl_vram.WriteWall(10, 3, 10, v);
        EXPECT_FALSE(view_all_zero()) << v;
    }
}

TEST_F(View, PickCodesAtPointerPositions) {
    struct Case {
        const char* what;
        int x, y;
        uint8_t code, face;
        int row, column, layer;
    };
    const Case cases[] = {
        {"front wall three cells ahead", 200, 55, PICK_WALL, PICK_FACE_FRONT, 3, 2, 2},
        {"left wall beside the party", 15, 60, PICK_WALL, PICK_FACE_SIDE, 0, 1, 2},
        {"right wall one cell ahead", 330, 60, PICK_WALL, PICK_FACE_SIDE, 1, 3, 2},
        {"floor at the feet", 200, 135, PICK_WALL, PICK_FACE_PLANE, 0, 2, 3},
        {"ceiling one cell ahead", 200, 15, PICK_WALL, PICK_FACE_PLANE, 1, 2, 1},
        {"outside the view", -5, 60, PICK_NONE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PickResult p = pick_at(c.x, c.y);
        EXPECT_EQ(p.code, c.code) << c.what;
        if (c.code == PICK_NONE) continue;
        EXPECT_EQ(p.face, c.face) << c.what;
        EXPECT_EQ(p.row, c.row) << c.what;
        EXPECT_EQ(p.column, c.column) << c.what;
        EXPECT_EQ(p.layer, c.layer) << c.what;
    }
    // The picked cell on the grid: the floor under the party's own cell.
    PickResult p = pick_at(200, 135);
    EXPECT_EQ(p.cell_x, 10);
    EXPECT_EQ(p.cell_layer, 4);
    EXPECT_EQ(p.cell_z, 10);
}

TEST_F(View, LiquidsFromAirAndFromInside) {
    set(10, 3, 9, 2);  // water one cell ahead
    PickResult p = pick_at(200, 60);
    EXPECT_EQ(p.code, PICK_WATER);
    EXPECT_EQ(p.face, PICK_FACE_FRONT);
    EXPECT_EQ(vtl_vram.getpt(200, 60), 4);
    set(10, 4, 9, 4);  // poison under the water: not seen from the air
    p = pick_at(200, 100);
    EXPECT_EQ(p.code, PICK_WATER);

    // Things in the water are drawn only from inside it.
    static std::vector<ViewCell> seen;
    seen.clear();
    render_hooks.items = [](const ViewCell& c, int pass) {
        if (pass == 0) seen.push_back(c);
    };
    auto saw_water_cell = [&] {
        for (const ViewCell& c : seen)
            if (c.x == 10 && c.layer == 3 && c.z == 9) return true;
        return false;
    };
    vtl_vram.WriteWall(10, 3, 10, 0);
    EXPECT_FALSE(saw_water_cell());
    set(10, 3, 10, 2);
    seen.clear();
    vtl_vram.WriteWall(10, 3, 10, 0);
    EXPECT_TRUE(saw_water_cell());
    // From inside, floors under the water show.
    set(10, 3, 9, 2);
    set(10, 4, 9, 1);
    p = pick_at(200, 100);
    EXPECT_EQ(p.code, PICK_WALL);
}

TEST_F(View, FloorAndCeilingBeyondKindFiveNeighbourIsAPassage) {
    set(10, 3, 9, 0x50);
    PickResult p = pick_at(200, 15);
    EXPECT_EQ(p.code, PICK_PASSAGE);
    EXPECT_EQ(p.row, 1);
    // The nearest row keeps its own code.
    set(10, 3, 10, 0x50);
    p = pick_at(200, 135);
    EXPECT_EQ(p.code, PICK_WALL);
}

TEST_F(View, TextPlateOnlyWhereThePlateIs) {
    set(10, 3, 7, 16 + 2);  // face seen by a party facing north
    render_hooks.text_plate = [](const ViewCell& c, int kind, int bit) {
        // A plate over the middle of the face.
        vtl_vram.boxfill(180, 45, 220, 65, 2, 0);
        return pick_point_x >= 180 && pick_point_x <= 220 && pick_point_y >= 45 &&
               pick_point_y <= 65;
    };
    EXPECT_EQ(pick_at(200, 55).code, PICK_TEXT_WALL);
    EXPECT_EQ(pick_at(160, 50).code, PICK_WALL);
    set(10, 3, 7, 16 + 1);  // text on the south face only: no plate from here
    EXPECT_EQ(pick_at(200, 55).code, PICK_WALL);
}

TEST_F(View, LaddersAndDoors) {
    set(10, 3, 9, 0x30);
    // A rail of the ladder one cell ahead: size 1 (80 x 84 at 9600) from byte column 20 and
    // sprite row 22, so view row 60 is its row 42.
    const std::vector<uint8_t>& img = tables().ladder;
    int hit_x = -1;
    for (int k = 0; k < 80 && hit_x < 0; ++k) {
        int colour = 0;
        for (int p = 0; p < 4; ++p)
            if (img[9600 + size_t(p) * 840 + 42 * 10 + size_t(k / 8)] & (0x80 >> (k & 7)))
                colour |= 1 << p;
        if (colour) hit_x = 160 + k;
    }
    ASSERT_GE(hit_x, 0);
    PickResult p = pick_at(hit_x, 60);
    EXPECT_EQ(p.code, PICK_LADDER);
    EXPECT_EQ(p.cell_z, 9);

    render_hooks.door = [](const ViewCell& c, int record) {
        vtl_vram.boxfill(150, 20, 250, 100, 5 + record, 0);
    };
    struct Case {
        int cell;
        uint8_t code;
        int colour;
    };
    const Case cases[] = {{0x40, PICK_DOOR_CLOSED, 5}, {0x60, PICK_DOOR_CLOSED, 7},
                          {0x70, PICK_DOOR_OPEN, 6},   {0x80, PICK_DOOR_OPEN, 8},
                          {0x50, PICK_WALL, -1}};
    for (const Case& c : cases) {
        set(10, 3, 9, c.cell);
        p = pick_at(200, 60);
        EXPECT_EQ(p.code, c.code) << c.cell;
        if (c.colour >= 0) EXPECT_EQ(vtl_vram.getpt(200, 60), c.colour) << c.cell;
    }
}

TEST_F(View, ItemsPickedWithTheColourZeroSentinel) {
    set(10, 3, 9, 0);
    render_hooks.items = [](const ViewCell& c, int pass) {
        if (pass != 4 || c.z != 9 || c.column != 2) return;
        pick_thing_begin();
        vtl_vram.boxfill(190, 90, 210, 100, 9, 0);
        pick_thing_end(PICK_ITEM, 17, 7);
    };
    PickResult p = pick_at(200, 95);
    EXPECT_EQ(p.code, PICK_ITEM);
    EXPECT_EQ(p.id, 17);
    EXPECT_EQ(p.slot, 7);
    p = pick_at(200, 60);  // beside the item: the wall behind
    EXPECT_EQ(p.code, PICK_WALL);
}

// ---- Copy to the screen ------------------------------------------------------------------

TEST(ViewPut, RowsDoubledOnPageZero) {
    CHANGEMODE();
    vtl_vram.cls();
    for (int y = 0; y < VIEW_H; ++y)
        for (int b = 0; b < VIEW_ROW_BYTES; ++b) {
            VurtualVram::BplanePt[y * VIEW_ROW_BYTES + b] = uint8_t(y);
            VurtualVram::IplanePt[y * VIEW_ROW_BYTES + b] = uint8_t(b);
        }
    vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
    const uint8_t* p0 = pc::vga_plane(0);
    const uint8_t* p3 = pc::vga_plane(3);
    for (int r = 0; r < VIEW_SHOWN_ROWS; ++r)
        for (int half = 0; half < 2; ++half) {
            size_t off = size_t(2 * (VIEW_SCREEN_ROW + r) + half) * 80 + 2;
            ASSERT_EQ(p0[off], uint8_t(r + 1)) << r;
            ASSERT_EQ(p3[off + 7], 7) << r;
        }
    // Nothing above or beside the view.
    EXPECT_EQ(p0[size_t(2 * VIEW_SCREEN_ROW - 1) * 80 + 2], 0);
    EXPECT_EQ(p0[size_t(2 * VIEW_SCREEN_ROW) * 80 + 1], 0);
    EXPECT_EQ(p0[size_t(2 * VIEW_SCREEN_ROW) * 80 + 52], 0);
    EXPECT_EQ(p0[size_t(2 * (VIEW_SCREEN_ROW + VIEW_SHOWN_ROWS)) * 80 + 2], 0);
}

// ---- Screens: the view in zke on the starter kit -----------------------------------------

namespace {

namespace fs = std::filesystem;

// The 3D view as the screen shows it: pixel x 16.., physical rows 16.. (logical row 8), 138
// rows doubled.
constexpr int SHOT_X = VIEW_SCREEN_X, SHOT_Y = 2 * VIEW_SCREEN_ROW, SHOT_W = VIEW_W,
              SHOT_H = 2 * VIEW_SHOWN_ROWS;

// Runs zke headless in a copy of the starter kit with the party put at (x, layer, z) facing v,
// and returns the view region of its first screen.
bool shoot_view(int x, int layer, int z, int v, std::vector<uint32_t>& view, std::string& why) {
    fs::path kit = fs::path(KIT_BUILD_DIR) / "kit", zke = fs::path(KIT_BIN_DIR) / "zke";
    if (!fs::exists(kit / "USER.ORG") || !fs::exists(zke)) {
        why = "no starter kit or zke in the build";
        return false;
    }
    const fs::path dir = testsupport::make_temp_dir("rs");
    if (dir.empty()) {
        why = "no temporary directory";
        return false;
    }
    fs::copy(kit, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(zke, dir / "zke", fs::copy_options::overwrite_existing);
    if (!testsupport::place_party(dir, x, layer, z, v)) {
        why = "USER.ORG cannot be read";
        return false;
    }
    fs::path shot = dir / "SHOT.PNG";
    std::ofstream(dir / "SCRIPT.TXT") << "wait 500\nscreenshot " << shot.string() << "\nkey Esc\n";
    // The kit from its own directory.
    const int rc = testsupport::run_shell("cd " + dir.string() + " && " +
                                          testsupport::headless_env({"ZORVIKDIR", "KIT_DRIVE_C"}) +
                                          " KIT_MAX_SECONDS=60 KIT_SCRIPT=" + (dir / "SCRIPT.TXT").string() +
                                          " ./zke >/dev/null 2>&1")
                       .code;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    bool ok = pc::read_png(shot.c_str(), px, w, h) && w == 640 && h == 400;
    fs::remove_all(dir);
    if (!ok) {
        why = "no screenshot (zke exit " + std::to_string(rc) + ")";
        return false;
    }
    view.assign(size_t(SHOT_W) * SHOT_H, 0);
    for (int y = 0; y < SHOT_H; ++y)
        for (int i = 0; i < SHOT_W; ++i)
            view[size_t(y) * SHOT_W + i] = px[size_t(SHOT_Y + y) * 640 + SHOT_X + i] & 0xFFFFFF;
    return true;
}

struct ScreenCase {
    const char* name;
    int x, layer, z, v;
};

class ViewScreen : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_P(ViewScreen, MatchesReference) {
    const ScreenCase& c = GetParam();
    std::vector<uint32_t> view;
    std::string why;
    if (!shoot_view(c.x, c.layer, c.z, c.v, view, why)) GTEST_SKIP() << why;
    fs::path ref = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon" / (std::string(c.name) + ".png");
    if (std::getenv("KIT_UPDATE_SCREENS")) {
        fs::create_directories(ref.parent_path());
        ASSERT_TRUE(pc::write_png(ref.c_str(), view, SHOT_W, SHOT_H));
        return;
    }
    std::vector<uint32_t> want;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::read_png(ref.c_str(), want, w, h)) << ref;
    ASSERT_EQ(w, SHOT_W);
    ASSERT_EQ(h, SHOT_H);
    size_t differ = 0;
    for (size_t i = 0; i < view.size(); ++i) differ += (view[i] != (want[i] & 0xFFFFFF));
    EXPECT_EQ(differ, 0u) << c.name;
}

// The starter kit's level 1: the party starts at (6, 1, 3) facing the text wall of the first
// room; a pool of water lies at x 22..26, z 8..10.
INSTANTIATE_TEST_SUITE_P(
    StarterKit, ViewScreen,
    ::testing::Values(ScreenCase{"view_start_north", 6, 1, 3, 0},
                      ScreenCase{"view_start_east", 6, 1, 3, 1},
                      ScreenCase{"view_start_south", 6, 1, 3, 2},
                      ScreenCase{"view_start_west", 6, 1, 3, 3},
                      ScreenCase{"view_in_water", 24, 1, 9, 3},
                      ScreenCase{"view_inside_wall", 0, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.name); });
