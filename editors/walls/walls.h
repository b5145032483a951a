// The wall, ceiling, floor and ladder picture conversion: flat source pictures (.SCP) are mapped
// onto every face position the 3D view can show and stored as patches of run records (the
// PatchDirectory and its three blocks in COMMON.DAT); the ladder is scaled to four sizes
// (LadderImages). The patches' shapes follow from the geometry tables alone; only their pixels
// come from the pictures, darkened towards the distance by a dither chosen with the run-time
// library's generator, which the conversion never seeds.
//
// The starter generator calls write_starter_wall_pictures (bottom of this header).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"

namespace walls {

// ---- Source pictures ---------------------------------------------------------------------

// An .SCP file: a 24-byte header ("PZ_PQM    0.02", 1Ah, 00h, x0, y0, x1, y1) and rows of two
// pixels a byte, the left one in the high nibble. Every picture row is stored twice.
struct ScpPicture {
    int width = 0;        // pixels, even
    int stored_rows = 0;  // twice the picture's height
    std::vector<uint8_t> rows;  // stored_rows rows of width / 2 bytes

    // Colour of source pixel (u, v), v counting stored rows; coordinates outside the picture
    // are pulled onto its edge.
    int pixel(int u, int v) const;
};

constexpr int SCP_HEADER_SIZE = 24;
// The work buffers a picture is read into hold 65000 bytes.
constexpr size_t SCP_MAX_DATA = 65000;

// A picture of w x h (w rounded up to even), every pixel colour 0.
ScpPicture scp_blank(int w, int h);
void scp_set(ScpPicture& pic, int x, int y, int colour);  // both stored rows of picture row y
std::vector<uint8_t> scp_encode(const ScpPicture& pic);
// False with a message for a short header, an empty or oversized picture or missing rows.
bool scp_decode(const uint8_t* bytes, size_t size, ScpPicture& pic, std::string& error);

// DOS files. scp_load: SCP_OK, SCP_NOT_OPEN, or SCP_DAMAGED for a file that is not a whole
// picture. scp_save writes the file whole through a temporary name (a failed write keeps the
// old file): SCP_OK or SCP_NOT_OPEN.
enum ScpResult { SCP_OK = 0, SCP_NOT_OPEN = -1, SCP_DAMAGED = -2 };
int scp_load(const char* path, ScpPicture& pic);
int scp_save(const char* path, const ScpPicture& pic);

// The picture files and their sizes.
constexpr int WALL_PICTURE_W = 300, WALL_PICTURE_H = 112;
constexpr int LADDER_PICTURE_W = 128, LADDER_PICTURE_H = 140;

// ---- The drawing surface of one patch ----------------------------------------------------

// 400 x 146 pixels, the size of the view: a drawn-pixel mask and colour planes 0-3, 50 bytes a
// row, bit 7 of a byte the leftmost pixel.
class PatchCanvas {
public:
    static constexpr int W = 400, H = 146, ROW_BYTES = 50, WORDS = 25;
    static constexpr int PLANE_BYTES = ROW_BYTES * H;  // 7300

    PatchCanvas() { clear(); }
    void clear();
    void set(int x, int y, int colour);  // outside the canvas: ignored
    bool drawn(int x, int y) const;
    int colour(int x, int y) const;
    // A word as it lies in memory: low byte the left eight pixels. plane -1 is the mask.
    uint16_t word(int plane, int row, int col) const;
    const uint8_t* plane(int p) const { return bits_[p + 1]; }  // p -1 mask, 0..3 colours

private:
    uint8_t bits_[5][PLANE_BYTES];
};

// ---- Geometry ----------------------------------------------------------------------------

// A face quadrilateral in screen units (x 0-400, y 0-300): side faces (x_near, top_near, x_far,
// top_far, x_near, bottom_near, x_far, bottom_far); ceilings and floors (x_left, y, x_right, y of
// the upper edge, then of the lower edge).
struct FaceQuad {
    bool present = false;
    float p[8] = {};
};
FaceQuad side_quad(int c, int d, int e);   // column class 0-3, depth 0-3, level 0-5
FaceQuad plane_quad(int c, int d, int j);  // plane class 0-3, depth 0-3, column 0-4

struct FrontRect {
    float x0, y0, width, height;
};
extern const FrontRect FRONT_RECT[3];  // depth 0-2: the front face at z = 1, 2, 3

// Dither masks by level K, x mod 4 and row parity: 1 keeps the picture's colour.
extern const uint8_t DITHER[4][2][4];

// ---- Patch renderers and encoders --------------------------------------------------------

void render_front_patch(PatchCanvas& cv, const ScpPicture& pic, int d, int j);
void render_side_patch(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int e);
void render_plane_patch(PatchCanvas& cv, const ScpPicture& pic, int c, int d, int j);
void render_ladder_size(PatchCanvas& cv, const ScpPicture& pic, int s);

// Append one patch to out.
void encode_span_patch(const PatchCanvas& cv, std::vector<uint8_t>& out);
void encode_block_patch(const PatchCanvas& cv, std::vector<uint8_t>& out);

// ---- COMMON.DAT regions ------------------------------------------------------------------

// The ladder pictures and the patch area lie where the region map puts them
// (formats::LADDER_IMAGES, formats::PATCH_DIRECTORY).

struct LadderSize {
    int width, rows;
    uint32_t offset;
};
extern const LadderSize LADDER_SIZES[4];

// Where the dungeon program keeps the blocks in expanded memory bounds them: the front block
// sits at 8000h of its bank and the ceiling/floor block at 0000h of the same bank, the side block
// at 0000h below the ladder pictures at C000h.
constexpr uint32_t FRONT_BLOCK_LIMIT = 0x8000;
constexpr uint32_t PLANE_BLOCK_LIMIT = 0x8000;
constexpr uint32_t SIDE_BLOCK_LIMIT = 0xC000;
constexpr int FRONT_PATCHES = 15, SIDE_PATCHES = 96, PLANE_PATCHES = 80;

// Progress of a conversion, as the wall builder prints it: the heading of each kind of patch
// ("Z 패치를 작성합니다." ...) and the lines of the patches (CR and CR LF included).
enum ProgressKind { PROGRESS_HEADING, PROGRESS_LINE };
using ConvertProgress = void (*)(const char* text, int kind, void* context);

struct PatchArea {
    std::vector<uint8_t> front, side, plane;
    // The PatchDirectory followed by the three blocks.
    std::vector<uint8_t> bytes() const;
};
PatchArea build_patch_area(const ScpPicture& yz, const ScpPicture& x1, const ScpPicture& x2,
                           ConvertProgress progress = nullptr, void* context = nullptr);
std::vector<uint8_t> build_ladder_images(const ScpPicture& ladder,
                                         ConvertProgress progress = nullptr,
                                         void* context = nullptr);

// File-level conversions over DOS paths. Every source picture is read and every patch built
// before COMMON.DAT is touched; then its region is rewritten in one pass that puts the old
// bytes back when a write fails part-way, so a conversion that fails leaves the file as it was.
// COMMON.DAT is opened for update, never created nor made longer.
enum ConvertResult {
    CONVERT_OK = 0,
    CONVERT_NOT_OPEN = -1,       // a source picture cannot be opened
    CONVERT_DAMAGED = -2,        // a source picture is not a whole picture
    CONVERT_NO_COMMON = -3,      // COMMON.DAT cannot be opened for update
    CONVERT_TOO_LARGE = -4,      // a block would not fit its bank
    CONVERT_WRITE_UNDONE = -5,   // a write failed; COMMON.DAT is as it was
    CONVERT_WRITE_DAMAGED = -6,  // a write failed, and so did putting the old bytes back
    CONVERT_NOT_THE_KITS = -7,   // COMMON.DAT is too short to hold the region: nothing written
};
struct ConvertOutcome {
    int result = CONVERT_OK;
    int source = -1;  // for CONVERT_NOT_OPEN and CONVERT_DAMAGED: which picture (0 first)
};
// sources: YZ.SCP, X1.SCP and X2.SCP.
ConvertOutcome convert_walls(const char* const sources[3], const char* common_path,
                             ConvertProgress progress = nullptr, void* context = nullptr);
ConvertOutcome convert_ladder(const char* ladder_path, const char* common_path,
                              ConvertProgress progress = nullptr, void* context = nullptr);
const char* convert_result_text(int result);

// ---- Starter pictures --------------------------------------------------------------------

// Draws the kit's default source pictures (stone walls, ceiling, flagstone floor, a wooden
// ladder, colours 0-3) and returns them.
ScpPicture starter_wall_picture();
ScpPicture starter_ceiling_picture();
ScpPicture starter_floor_picture();
ScpPicture starter_ladder_picture();

// For the starter generator: writes DAT/YZ.SCP, DAT/X1.SCP, DAT/X2.SCP and DAT/LADDER.SCP under
// the host directory kit_dir (DAT/ is created) and converts them into kit_dir/COMMON.DAT, which
// must already exist. The wall conversion draws its dither from the generator as it stands, so a
// generator that nothing has used before gives the patches of a fresh start. False with a message
// on any failure.
bool write_starter_wall_pictures(const std::string& kit_dir, std::string& error);

}  // namespace walls
