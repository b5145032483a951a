// The conversions over DOS files: source pictures in, COMMON.DAT regions out.
#include <algorithm>
#include <cstring>

#include "editors/formats/common_file.h"
#include "editors/walls/walls.h"
#include "lib/file_save.h"
#include "platform/dos.h"

namespace walls {

// The file is read in one call, up to the header plus SCP_MAX_DATA bytes; whatever a longer file
// holds beyond that is not looked at. The decoder gets the count really read, not the buffer's
// size, so it can judge a short file. A failed read is told as SCP_NOT_OPEN, like a failed open.
int scp_load(const char* path, ScpPicture& pic) {
    int h = pc::dos_open(path, 0);
    if (h < 0) return SCP_NOT_OPEN;
    std::vector<uint8_t> bytes(SCP_HEADER_SIZE + SCP_MAX_DATA);
    int got = pc::dos_read(h, bytes.data(), unsigned(bytes.size()));
    pc::dos_close(h);
    if (got < 0) return SCP_NOT_OPEN;
    std::string error;
    return scp_decode(bytes.data(), size_t(got), pic, error) ? SCP_OK : SCP_DAMAGED;
}

// Any failure of the save comes back as SCP_NOT_OPEN and its error text is dropped. The bytes go
// through save_whole_file, so the old picture keeps its name until the new one is complete.
int scp_save(const char* path, const ScpPicture& pic) {
    std::vector<uint8_t> bytes = scp_encode(pic);
    std::string error;
    return save_whole_file(path, bytes.data(), bytes.size(), error) ? SCP_OK : SCP_NOT_OPEN;
}

namespace {

// Also builds the successful outcome, with CONVERT_OK as the result. The source stays -1 unless a
// particular picture is to blame; only load_sources passes an index.
ConvertOutcome failed(int result, int source = -1) {
    ConvertOutcome o;
    o.result = result;
    o.source = source;
    return o;
}

// Reads the sources in order; the first that fails names itself.
bool load_sources(const char* const* paths, ScpPicture* pics, int n, ConvertOutcome& out) {
    for (int i = 0; i < n; ++i) {
        const int r = scp_load(paths[i], pics[i]);
        if (r != SCP_OK) {
            // The index is the position in paths: when the third of three pictures is damaged, out
            // holds CONVERT_DAMAGED and source 2.
            out = failed(r == SCP_NOT_OPEN ? CONVERT_NOT_OPEN : CONVERT_DAMAGED, i);
            return false;
        }
    }
    return true;
}

// Tried before the pictures are converted, so a COMMON.DAT that cannot be opened for reading and
// writing is reported without building anything first.
bool opens_for_update(const char* common_path) {
    const int h = pc::dos_open(common_path, 2);
    if (h < 0) return false;
    pc::dos_close(h);
    return true;
}

// The region rewritten in one pass of the region map's checked write, which puts the old bytes
// back when a write fails part-way.
ConvertOutcome write_region(const char* common_path, const formats::CommonRegion& region,
                            const std::vector<uint8_t>& bytes) {
    const int h = pc::dos_open(common_path, 2);
    if (h < 0) return failed(CONVERT_NO_COMMON);
    std::string error;
    formats::CommonRunsFailure failure = formats::RUNS_NOTHING_WRITTEN;
    const bool ok = formats::write_common_runs(h, {{region.offset, bytes}}, {region}, error, &failure);
    const bool closed = pc::dos_close(h) == 0;
    if (ok && closed) return failed(CONVERT_OK);
    // With ok true only the close has failed: the bytes were written but may not all have reached
    // the disk, so this counts as damage too. With ok false, the failure value tells whether the
    // old bytes came back (CONVERT_WRITE_UNDONE) or nothing was written at all
    // (CONVERT_NOT_THE_KITS).
    if (ok || failure == formats::RUNS_NOT_PUT_BACK) return failed(CONVERT_WRITE_DAMAGED);
    return failed(failure == formats::RUNS_PUT_BACK ? CONVERT_WRITE_UNDONE : CONVERT_NOT_THE_KITS);
}

bool fits_banks(const PatchArea& area) {
    return area.front.size() <= FRONT_BLOCK_LIMIT && area.side.size() <= SIDE_BLOCK_LIMIT &&
           area.plane.size() <= PLANE_BLOCK_LIMIT;
}

}  // namespace

// COMMON.DAT is touched last, after the pictures have loaded, the file has opened for update and
// the three blocks have passed their bank limits. Any earlier return leaves it unchanged.
ConvertOutcome convert_walls(const char* const sources[3], const char* common_path,
                             ConvertProgress progress, void* context) {
    // Every picture is checked before anything is built: without X1.SCP and X2.SCP the
    // ceilings and floors would come from whatever the buffers held.
    ScpPicture pics[3];
    ConvertOutcome out;
    if (!load_sources(sources, pics, 3, out)) return out;
    if (!opens_for_update(common_path)) return failed(CONVERT_NO_COMMON);
    PatchArea area = build_patch_area(pics[0], pics[1], pics[2], progress, context);
    if (!fits_banks(area)) return failed(CONVERT_TOO_LARGE);
    return write_region(common_path, formats::PATCH_AREA_REGION, area.bytes());
}

ConvertOutcome convert_ladder(const char* ladder_path, const char* common_path,
                              ConvertProgress progress, void* context) {
    ScpPicture ladder;
    ConvertOutcome out;
    // The single path is passed as an array of one, so a picture that fails is reported as source
    // 0.
    if (!load_sources(&ladder_path, &ladder, 1, out)) return out;
    if (!opens_for_update(common_path)) return failed(CONVERT_NO_COMMON);
    return write_region(common_path, formats::LADDER_IMAGES,
                        build_ladder_images(ladder, progress, context));
}

const char* convert_result_text(int result) {
    switch (result) {
    case CONVERT_OK: return "done";
    case CONVERT_NOT_OPEN: return "a source picture cannot be opened";
    case CONVERT_DAMAGED: return "a source picture is damaged";
    case CONVERT_NO_COMMON: return "COMMON.DAT cannot be opened";
    case CONVERT_TOO_LARGE: return "a patch block does not fit its memory bank";
    case CONVERT_WRITE_UNDONE: return "COMMON.DAT could not be written and was left as it was";
    case CONVERT_WRITE_DAMAGED: return "COMMON.DAT could not be written nor put back";
    case CONVERT_NOT_THE_KITS: return "COMMON.DAT is too short to hold the region: it is not the kit's";
    default: return "unknown result";
    }
}

}  // namespace walls
