// The first-person 3D view: a four-plane bitmap of 400 x 146 pixels drawn face by face, far to
// near, from the wall builder's prepared patches, then copied to the screen with every row
// doubled. While it draws it finds what lies under the mouse pointer (the pick).
//
// Binding for the start-up (load_common_data): read the blocks into the banks, point
// render_banks at the banks (views taken while each is mapped) and the bank switches, then call
// build_front_table, build_side_table and build_plane_table with the block sizes from the
// PatchDirectory; each returns false for a block that does not hold whole, well-formed patches
// (the view then draws nothing from that block). The Parts that draw things in the view hook in through
// render_hooks.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- The view bitmap ---------------------------------------------------------------------

class VurtualVram {
public:
    static uint8_t* BplanePt;  // colour bit 0
    static uint8_t* RplanePt;  // bit 1
    static uint8_t* GplanePt;  // bit 2
    static uint8_t* IplanePt;  // bit 3, also the pick sentinel
    static int16_t vx;         // words a row (25)
    static int16_t vy;         // rows (146)
};

constexpr int VIEW_W = 400, VIEW_H = 146, VIEW_ROW_BYTES = 50, VIEW_WORDS = 25;
constexpr int VIEW_PLANE_BYTES = VIEW_ROW_BYTES * VIEW_H;  // 7300
// Rows 1..138 are shown; 0 and 139..145 are drawing margin.
constexpr int VIEW_FIRST_SHOWN = 1, VIEW_SHOWN_ROWS = 138;
// Where the run loop shows the view: pixel x 16, logical row 8 (view row 1 on row 8).
constexpr int VIEW_SCREEN_X = 16, VIEW_SCREEN_ROW = 8;

class VtlVram : public VurtualVram {
public:
    VtlVram();
    void cls();
    void pset(int x, int y, int colour);
    int getpt(int x, int y);
    int psetI(int x, int y);
    int getptI(int x, int y, int old);
    void xline(int x, int y, int length, int colour, int pattern);
    void line(int x0, int y0, int x1, int y1, int colour, int pattern);
    void boxfill(int x0, int y0, int x1, int y1, int colour, int pattern);
    void put(int x, int row);
    void seteyecom();
    void reseteyecom();
    void WriteWall(int x, int layer, int z, int facing);

    // One face of the probed cell: side faces by depth, level (u + 2) and column class; ceiling
    // and floor faces by depth, plane class and column; fronts by depth, vertical place (u + 1)
    // and column. cell is the value the face shows (after the face rule).
    void LoadDpDataYL(int row, int column, int layer, int cell);
    void LoadDpDataXL(int row, int column, int layer, int cell);
    void LoadDpDataZL(int row, int column, int layer, int cell);
    // The ladder of a view cell: form 0 the middle (a ladder cell), 1 the lower end of a ladder
    // in the cell above, 2 the upper end of one in the cell below.
    void LoadDpDataLadder(int row, int column, int layer, int form);

    // Liquid face colours, one 16-bit pattern table a plane (0..2), indexed by liquid - 2.
    const uint16_t* liquid_planes[3];
    // The position and facing being drawn.
    int view_x = 0, view_layer = 0, view_z = 0, view_v = 0;
    // The viewer's cell, reduced to its drawing kind, while WriteWall runs.
    int viewer_kind = 0;

private:
    uint8_t eye_back_[4][12][4] = {};
    int eye_x_ = 0, eye_y_ = 0;
    bool eye_set_ = false;
};

extern VtlVram vtl_vram;

// Dither bytes of xline by pattern and row parity (even, odd).
extern const uint8_t XLINE_PATTERN[4][2];

// ---- Patch tables ------------------------------------------------------------------------

struct Zdatas {
    uint16_t Roffset;   // words of the patch to skip at the top
    uint16_t Woffset;   // word offset of the first visible word in the view
    uint16_t line;      // rows to draw; 0: empty
    const uint8_t* dp;  // the patch's pixel words
};

extern const uint8_t* side_table[96];   // [d][level][c] = 24d + 4 level + c; behind the length
extern const uint8_t* plane_table[80];  // [d][class][j] = 20d + 5 class + j
extern Zdatas front_table[3][4][5];     // [d][vertical place][column]

// Where the blocks lie (the EMS page frame once mapped: the ceiling/floor block at 0000h and the
// front block at 8000h of bank 1, the side block at 0000h and the ladder pictures at C000h of
// bank 2) and the switches that map them; null switches leave the mapping alone.
struct RenderBanks {
    uint8_t* bank1 = nullptr;
    uint8_t* bank2 = nullptr;
    void (*map_world)() = nullptr;
    void (*map_bank1)() = nullptr;
    void (*map_bank2)() = nullptr;
};
extern RenderBanks render_banks;

constexpr uint16_t FRONT_BLOCK_AT = 0x8000, PLANE_BLOCK_AT = 0x0000, SIDE_BLOCK_AT = 0x0000,
                   LADDER_IMAGES_AT = 0xC000;

bool build_front_table(unsigned size);
bool build_side_table(unsigned size);
bool build_plane_table(unsigned size);

// ---- The pick ----------------------------------------------------------------------------

enum PickCode : uint8_t {
    PICK_NONE = 0, PICK_WALL = 1, PICK_WATER = 2, PICK_FIRE = 3, PICK_POISON = 4,
    PICK_LADDER = 5, PICK_DOOR_CLOSED = 6, PICK_ITEM = 7, PICK_MONSTER = 8,
    PICK_WALL_DEVICE = 9, PICK_TEXT_WALL = 10, PICK_PASSAGE = 11, PICK_WARP = 11, PICK_FLOOR_DEVICE = 12,
    PICK_FRONT_DEVICE = 13, PICK_DOOR_OPEN = 14,
};
enum PickFace : uint8_t { PICK_FACE_SIDE = 0, PICK_FACE_FRONT = 1, PICK_FACE_PLANE = 2 };

// What the last WriteWall found under the pointer.
struct PickResult {
    uint8_t code = PICK_NONE;
    int id = 0;          // item, device (1000h + n) or monster (2000h + n)
    int row = 0;         // depth 0..3
    int column = 0;      // 0..4, 2 straight ahead
    int layer = 0;       // vertical offset u + 2 (2 the viewer's layer)
    uint8_t face = PICK_FACE_SIDE;
    int slot = 0;        // view position slot of an item or monster
    int cell_x = 0, cell_layer = 0, cell_z = 0;  // the picked cell on the grid
};
extern PickResult pick;
// The pick lies in the cell straight ahead of the party on its own layer: a thing in that cell,
// or (with PICK_FACE_FRONT) the face of the wall just ahead.
inline bool pick_straight_ahead() { return pick.row == 1 && pick.column == 2 && pick.layer == 2; }

// Pointer position in view pixels; the renderer reads the mouse unless pick_point_fixed is set
// (the click handler and tests fix the point).
extern bool pick_point_fixed;
extern int pick_point_x, pick_point_y;

// For the things drawn in the view, around each one: the colour at the pick point is set to 0
// before it is drawn, and a thing that paints the point becomes the pick (with the view cell
// being drawn); otherwise the colour is put back.
void pick_thing_begin();
bool pick_thing_end(uint8_t code, int id, int slot);

// ---- Face corners ------------------------------------------------------------------------

// The four corners of a face as it lies in the view (pixels x, view rows y): top left, top
// right, bottom right, bottom left. Taken from the face's prepared shape, so a side or plane
// face is the part inside the view; a front face is its whole rectangle, which may reach past
// the top or bottom row.
struct FaceQuad {
    int x[4] = {}, y[4] = {};
    int left() const { return x[0] < x[3] ? x[0] : x[3]; }
    int right() const { return x[1] > x[2] ? x[1] : x[2]; }
};

// ---- Things drawn by other parts ---------------------------------------------------------

// A view cell handed to a hook: depth, vertical place b = u + 1 (1 the viewer's layer, as the
// sprite placement counts it), column 0..4 and the grid cell.
struct ViewCell {
    int depth, place, column;
    int x, layer, z;
};

struct RenderHooks {
    // Eight content passes a cell: 0 items back-lower, 1 monsters, 2 items back-upper, 3 doors
    // and ladders (the renderer's own), 4 items front-lower, 5 and 6 monsters, 7 items
    // front-upper.
    void (*items)(const ViewCell& cell, int pass) = nullptr;
    void (*monsters)(const ViewCell& cell, int pass) = nullptr;
    // A door picture record (0 door 1 closed, 1 door 1 open, 2 door 2 closed, 3 door 2 open)
    // placed as a thing filling the cell.
    void (*door)(const ViewCell& cell, int record) = nullptr;
    // The text plate of a text-wall face (side 0 / front 1) whose face bit is set; returns true
    // when the plate covers the pick point.
    bool (*text_plate)(const ViewCell& cell, int face_kind, int face_bit) = nullptr;
    // Devices on a wall face (side 0 / front 1), after the face: the id of the device whose
    // picture covers the pick point, else 0.
    int (*wall_devices)(const ViewCell& cell, int face_kind) = nullptr;
    // Floor devices and warps on a floor face; they set the pick themselves.
    void (*floor_devices)(const ViewCell& cell) = nullptr;
    // The position readout flag (ETC_DATA xyzmode).
    const int8_t* xyzmode = nullptr;
};
extern RenderHooks render_hooks;

// The corners of the face of view cell `cell` that the renderer draws as face_kind (PICK_FACE_SIDE:
// the side face of columns 0, 1, 3, 4; PICK_FACE_PLANE: the floor of places 2, 3 or the ceiling
// of place 0; PICK_FACE_FRONT: the front of the cell, depth 1..3). False when there is no such
// face in the tables.
bool view_face_quad(const ViewCell& cell, int face_kind, FaceQuad* out);
// The view point of this frame's pick (view pixels and rows; may lie outside the view).
void view_pick_point(int* x, int* y);
// A floor device or warp drawn by the floor hook over the pick point: the floor face's pick
// then names it (code 11 warp, 12 floor device) instead of the floor.
void pick_floor_thing(uint8_t code, int id);

// ---- Helpers shared with tests -----------------------------------------------------------

// The drawing kind of the face rule: holoscopes 32..45 wall, ladders and doors their liquid,
// text walls kept.
int face_draw_kind(int value);
// What a face shows (the reduced value), 0 for nothing: viewer's cell h, probed cell r and the
// neighbour n through which the face is seen, all reduced.
int face_shown(int h, int r, int n);
// The grid cell of view offset (l lateral, u vertical, d depth) from (x, layer, z) facing v.
void view_cell(int x, int layer, int z, int v, int l, int u, int d, int* cx, int* cl, int* cz);
