// Source pictures to and from the screen. Both go through the work area behind the shown page
// (logical rows 200 and below, which WALLGEN keeps nothing in): the picture is moved there in
// whole plane rows and copied to its place at any pixel alignment.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editors/framework/framework.h"
#include "editors/wall/wallgen.h"
#include "editors/walls/walls.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"

namespace wallgen {

namespace {

constexpr int kWorkRow = 200;  // logical row of the work area

void tell(const char* format, const char* path) {
    char text[160];
    std::snprintf(text, sizeof text, format, path);
    ERRMESS("", 0x20F, text);
}

int row_bytes(int w) { return (w + 7) / 8; }

}  // namespace

int load_scp_to_screen(const char* path, int x, int y) {
    walls::ScpPicture pic;
    const int r = walls::scp_load(path, pic);
    if (r == walls::SCP_NOT_OPEN) {
        tell(JOHAB("파일을 오픈할 수 없습니다. -%s"), path);
        return -1;
    }
    if (r == walls::SCP_DAMAGED) {
        tell(JOHAB("그림 파일이 손상되었습니다. -%s"), path);
        return -1;
    }
    // What lies beyond the shown page is not drawn.
    const int w = std::min(pic.width, 640 - x), h = std::min((pic.stored_rows + 1) / 2, 200 - y);
    if (w <= 0 || h <= 0) return 0;
    const int wb = row_bytes(w);
    // Plane-major, each logical row on its two physical rows; of a pair of stored rows the
    // first is drawn.
    std::vector<uint8_t> planes(size_t(4) * 2 * h * wb, 0);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < h; ++r) {
            uint8_t* row = &planes[(size_t(p) * 2 * h + 2 * r) * wb];
            for (int i = 0; i < w; ++i)
                if (pic.pixel(i, 2 * r) >> p & 1) row[i / 8] |= uint8_t(0x80 >> (i & 7));
            std::copy(row, row + wb, row + wb);
        }
    PUTSCREENB(0, 2 * kWorkRow, wb, 2 * h, planes.data());
    GRPCOPY(0, kWorkRow, w, h, x, y);
    return 0;
}

int save_screen_to_scp(const char* path, int x, int y, int w, int h) {
    w = (w + 1) & ~1;
    const int wb = row_bytes(w);
    GRPCOPY(x, y, w, h, 0, kWorkRow);
    std::vector<uint8_t> planes(size_t(4) * 2 * h * wb);
    GETSCREENB(0, 2 * kWorkRow, wb, 2 * h, planes.data());
    walls::ScpPicture pic = walls::scp_blank(w, h);
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w; ++i) {
            int colour = 0;
            for (int p = 0; p < 4; ++p)
                if (planes[(size_t(p) * 2 * h + 2 * r) * wb + i / 8] & (0x80 >> (i & 7))) colour |= 1 << p;
            walls::scp_set(pic, i, r, colour);
        }
    if (walls::scp_save(path, pic) != walls::SCP_OK) {
        tell(JOHAB("파일을 오픈할 수 없습니다. -%s"), path);
        return -1;
    }
    return 0;
}

}  // namespace wallgen
