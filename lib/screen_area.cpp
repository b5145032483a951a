// Screen areas, the page file and the palette mailbox.
#include "lib/screen_area.h"

#include <string>
#include <vector>

#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kRowBytes = 80;
constexpr int kSavedRows = 199;  // physical rows 0, 2 ... 396; the last logical row is not kept
constexpr int kPageFileSize = 4 * kSavedRows * kRowBytes;
constexpr char kPageFile[] = "pagesave";

inline void gc(uint8_t index, uint8_t value) { pc::outport(0x3CE, uint16_t(index | value << 8)); }
inline void map_mask(uint8_t planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }
inline void read_map(int plane) { gc(4, uint8_t(plane)); }

inline uint16_t offset(int y, int xb) { return uint16_t(unsigned(y) * kRowBytes + unsigned(xb)); }

// ---- text areas ----------------------------------------------------------------------------

// The dungeon build allocates its shadow in SETFONT: before that there is none to work from.
bool valid_cells(int left, int top, int right, int bottom) {
    return YUL_SCR_BUF && left >= 1 && left <= right && right <= kCols && top >= 1 &&
           top <= bottom && bottom <= kRows;
}

const uint8_t* shadow_cell(int col, int row) {
    return YUL_SCR_BUF + ((row - 1) * kCols + (col - 1)) * 4;
}

void put_text(int left, int top, int right, int bottom, const void* buf, bool only_changed) {
    if (!buf || !valid_cells(left, top, right, bottom)) return;
    const uint8_t* cell = static_cast<const uint8_t*>(buf);
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, kCols, kRows);
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right;) {
            YUL_TEXT_ATTR = uint16_t(cell[2] << 8);
            YUL_TEXT_COLOR = cell[3];
            // A 2-byte code needs its second cell inside the same row of the rectangle; one cut
            // by the right edge is drawn as a single byte rather than taking the next row's cell.
            if (cell[1] && col < right) {
                const uint8_t* next = cell + 4;
                const uint8_t* s = shadow_cell(col, row);
                bool same = s[0] == cell[0] && s[4] == next[0] && s[1] && s[2] == cell[2] &&
                            s[3] == cell[3];
                if (!only_changed || !same) {
                    _X_GOTOXY(col, row);
                    TEXTKANJI(1);
                    _X_PUTCH(cell[0] << 8 | next[0]);
                }
                cell += 8;
                col += 2;
                continue;
            }
            const uint8_t* s = shadow_cell(col, row);
            bool same = s[0] == cell[0] && !s[1] && s[2] == cell[2] && s[3] == cell[3];
            if (!only_changed || !same) {
                _X_GOTOXY(col, row);
                TEXTKANJI(0);
                _X_PUTCH(cell[0]);
            }
            cell += 4;
            col += 1;
        }
    }
    _X_RESTORETEXT(&saved);
}

// ---- rectangle copies ----------------------------------------------------------------------

// Copies w pixels from physical row src_row at pixel sx to the rows dst_rows at pixel dx, plane
// by plane: the source bytes are gathered to the source's bit alignment, then shifted into the
// destination's, with the edge bytes written under a bit mask (latches loaded first).
void copy_row(int sx, int src_row, int w, int dx, const int* dst_rows, int ndst) {
    int s = sx & 7, d = dx & 7;
    int n = (w + d) / 8;  // destination bytes after the first
    uint8_t first = uint8_t(0xFF >> d);
    uint8_t last = uint8_t(0xFF << (8 - ((dx + w) & 7)));
    if (n == 0) first &= uint8_t(0xFF << (8 - (d + w)));  // the rectangle ends inside its first byte
    int sb = sx >> 3, db = dx >> 3;
    std::vector<uint8_t> src(size_t(n) + 2), g(size_t(n) + 1), out(size_t(n) + 1);
    for (int plane = 0; plane < 4; ++plane) {
        read_map(plane);
        vram::read_span(offset(src_row, sb), src.data(), uint32_t(n) + 2);
        for (int k = 0; k <= n; ++k)
            g[size_t(k)] = uint8_t(src[size_t(k)] << s | (s ? src[size_t(k) + 1] >> (8 - s) : 0));
        out[0] = uint8_t(g[0] >> d);
        for (int k = 1; k <= n; ++k)
            out[size_t(k)] = uint8_t((d ? g[size_t(k) - 1] << (8 - d) : 0) | g[size_t(k)] >> d);
        map_mask(uint8_t(1 << plane));
        // The edge bytes under their masks; the bytes between them whole, row by row.
        gc(8, first);
        for (int r = 0; r < ndst; ++r) vram::rmw(offset(dst_rows[r], db), out[0]);
        if (n > 1) {
            gc(8, 0xFF);
            for (int r = 0; r < ndst; ++r)
                vram::rmw_span(offset(dst_rows[r], db + 1), out.data() + 1, uint32_t(n) - 1);
        }
        if (n > 0 && last) {
            gc(8, last);
            for (int r = 0; r < ndst; ++r) vram::rmw(offset(dst_rows[r], db + n), out[size_t(n)]);
        }
    }
}

void end_copy() {
    map_mask(0x0F);
    read_map(0);
    vram::default_state();
}

}  // namespace

void _X_GETTEXT(int left, int top, int right, int bottom, void* buf) {
    if (DUNGEON_BUILD) return;
    if (!buf || !valid_cells(left, top, right, bottom)) return;
    uint8_t* out = static_cast<uint8_t*>(buf);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, out += 4) {
            const uint8_t* s = shadow_cell(col, row);
            for (int i = 0; i < 4; ++i) out[i] = s[i];
        }
}

void _X_PUTTEXT(int left, int top, int right, int bottom, const void* buf) {
    if (DUNGEON_BUILD) return;
    put_text(left, top, right, bottom, buf, true);
}

void _X_PUTTEXT2(int left, int top, int right, int bottom, const void* buf) {
    if (DUNGEON_BUILD) return;
    put_text(left, top, right, bottom, buf, false);
}

void GETSCREENB(int x, int y, int w, int h, void* buf) {
    if (DUNGEON_BUILD) return;
    if (!buf || w <= 0 || h <= 0) return;
    uint8_t* out = static_cast<uint8_t*>(buf);
    pc::InterruptGuard guard;
    for (int plane = 0; plane < 4; ++plane) {
        read_map(plane);
        for (int r = 0; r < h; ++r, out += w) vram::read_span(offset(y + r, x), out, unsigned(w));
    }
    read_map(0);
}

void PUTSCREENB(int x, int y, int w, int h, const void* buf) {
    if (DUNGEON_BUILD) return;
    if (!buf || w <= 0 || h <= 0) return;
    const uint8_t* in = static_cast<const uint8_t*>(buf);
    pc::InterruptGuard guard;
    vram::default_state();
    for (int plane = 0; plane < 4; ++plane) {
        map_mask(uint8_t(1 << plane));
        // Write mode 0 with the bit mask open: the latches play no part.
        for (int r = 0; r < h; ++r, in += w) vram::write_span(offset(y + r, x), in, unsigned(w));
    }
    map_mask(0x0F);
}

void GRPCOPY(int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int i = 0; i < h; ++i) {
        int dst[2] = {2 * (dy + i), 2 * (dy + i) + 1};
        copy_row(sx, 2 * (sy + i), w, dx, dst, 2);
    }
    end_copy();
}

void GRPCOPY2(int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h < 0) return;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int i = 0; i <= 2 * h; ++i) {
        int dst = 2 * dy + i;
        copy_row(sx, 2 * sy + i, w, dx, &dst, 1);
    }
    end_copy();
}

bool PAGE1SAVE() {
    if (DUNGEON_BUILD) return false;
    std::vector<uint8_t> image(kPageFileSize);
    GRPPAGE(GDISP, 1);
    {
        pc::InterruptGuard guard;
        uint8_t* out = image.data();
        for (int plane = 0; plane < 4; ++plane) {
            read_map(plane);
            for (int j = 0; j < kSavedRows; ++j, out += kRowBytes)
                vram::read_span(offset(2 * j, 0), out, kRowBytes);
        }
        read_map(0);
    }
    GRPPAGE(GDISP, 0);
    // Written whole or not at all: a short file would later load as a corrupt page, and an
    // older one as the wrong page, so a failed save leaves no page file behind.
    std::string error;
    if (save_whole_file(kPageFile, image.data(), image.size(), error)) return true;
    pc::dos_unlink(kPageFile);
    return false;
}

bool PAGE1LOAD() {
    if (DUNGEON_BUILD) return false;
    std::vector<uint8_t> image;
    // Only a whole page file is loaded; a truncated or foreign one leaves page 1 as it is.
    const bool ok = read_whole_file(kPageFile, image) && image.size() == size_t(kPageFileSize);
    if (ok) {
        GRPPAGE(GDISP, 1);
        pc::InterruptGuard guard;
        vram::default_state();
        const uint8_t* in = image.data();
        for (int plane = 0; plane < 4; ++plane) {
            map_mask(uint8_t(1 << plane));
            for (int j = 0; j < kSavedRows; ++j, in += kRowBytes) {
                vram::write_span(offset(2 * j, 0), in, kRowBytes);
                vram::write_span(offset(2 * j + 1, 0), in, kRowBytes);
            }
        }
        map_mask(0x0F);
    }
    GRPPAGE(GDISP, 0);
    return ok;
}

void SAVEPALET(const int* pal) {
    if (DUNGEON_BUILD) return;
    if (!pal) return;
    pc::InterruptGuard guard;
    vram::default_state();
    map_mask(0x01);
    for (int i = 0; i < 48; ++i) pc::pokeb(0xA000, uint16_t(0xFF00 + i), uint8_t(pal[i]));
    map_mask(0x0F);
}

void LOADPALET(int* pal) {
    if (DUNGEON_BUILD) return;
    if (!pal) return;
    pc::InterruptGuard guard;
    read_map(0);
    for (int i = 0; i < 48; ++i) pal[i] = int8_t(pc::peekb(0xA000, uint16_t(0xFF00 + i)));
}
