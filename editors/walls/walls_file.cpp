// The conversions over DOS files: source pictures in, COMMON.DAT regions out.
#include <algorithm>
#include <cstring>

#include "editors/formats/common_file.h"
#include "editors/walls/walls.h"
#include "platform/dos.h"

namespace walls {

int scp_load(const char* path, ScpPicture& pic) {
    int h = pc::dos_open(path, 0);
    if (h < 0) return -1;
    std::vector<uint8_t> bytes(SCP_HEADER_SIZE + SCP_MAX_DATA);
    int got = pc::dos_read(h, bytes.data(), unsigned(bytes.size()));
    pc::dos_close(h);
    if (got < 0) return -1;
    std::string error;
    return scp_decode(bytes.data(), size_t(got), pic, error) ? 0 : -1;
}

int scp_save(const char* path, const ScpPicture& pic) {
    std::vector<uint8_t> bytes = scp_encode(pic);
    pc::dos_unlink(path);
    int h = pc::dos_creat(path);
    if (h < 0) return -1;
    int put = pc::dos_write(h, bytes.data(), unsigned(bytes.size()));
    int closed = pc::dos_close(h);
    return (put == int(bytes.size()) && closed == 0) ? 0 : -1;
}

namespace {

// The region's one access: CONVERT_NO_COMMON when the file does not open, else the write's
// outcome.
int write_region(const char* common_path, const formats::CommonRegion& region,
                 const std::vector<uint8_t>& bytes) {
    const int h = pc::dos_open(common_path, 2);
    if (h < 0) return CONVERT_NO_COMMON;
    pc::dos_close(h);
    return formats::write_common_region(common_path, region, region.offset, bytes.data(), bytes.size())
               ? CONVERT_OK
               : CONVERT_WRITE_FAILED;
}

bool fits_banks(const PatchArea& area) {
    return area.front.size() <= FRONT_BLOCK_LIMIT && area.side.size() <= SIDE_BLOCK_LIMIT &&
           area.plane.size() <= PLANE_BLOCK_LIMIT;
}

}  // namespace

int convert_walls(const char* yz_path, const char* x1_path, const char* x2_path,
                  const char* common_path, ConvertProgress progress, void* context) {
    ScpPicture yz, x1, x2;
    if (scp_load(yz_path, yz) != 0) return CONVERT_NO_WALL_PICTURE;
    // Without these two the ceilings and floors would come from whatever the buffers held.
    if (scp_load(x1_path, x1) != 0 || scp_load(x2_path, x2) != 0) return CONVERT_NO_SOURCE;
    if (!pc::dos_exists(common_path)) return CONVERT_NO_COMMON;
    PatchArea area = build_patch_area(yz, x1, x2, progress, context);
    if (!fits_banks(area)) return CONVERT_TOO_LARGE;
    return write_region(common_path, formats::PATCH_AREA_REGION, area.bytes());
}

int convert_ladder(const char* ladder_path, const char* common_path, ConvertProgress progress,
                   void* context) {
    ScpPicture ladder;
    if (scp_load(ladder_path, ladder) != 0) return CONVERT_NO_SOURCE;
    if (!pc::dos_exists(common_path)) return CONVERT_NO_COMMON;
    return write_region(common_path, formats::LADDER_IMAGES,
                        build_ladder_images(ladder, progress, context));
}

const char* convert_result_text(int result) {
    switch (result) {
    case CONVERT_OK: return "done";
    case CONVERT_NO_WALL_PICTURE: return "YZ.SCP cannot be read";
    case CONVERT_NO_SOURCE: return "a source picture cannot be read";
    case CONVERT_NO_COMMON: return "COMMON.DAT cannot be opened";
    case CONVERT_TOO_LARGE: return "a patch block does not fit its memory bank";
    case CONVERT_WRITE_FAILED: return "COMMON.DAT could not be written";
    default: return "unknown result";
    }
}

}  // namespace walls
