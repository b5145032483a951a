/*
 * Turns PCX data into picture rows of four 80-byte planes. The header fields decide the layout and
 * the size of a stored row; the run decoder then delivers that many bytes at a time, and each
 * stored row is rearranged into plane order. An unfinished run is kept between calls, so rows have
 * to be taken in file order from one decoder.
 */
#include "tools/planecut/pcx.h"

#include <algorithm>
#include <cstring>

#include "editors/formats/le.h"

namespace planecut {

PcxHeader parse_pcx_header(const uint8_t b[PCX_HEADER_SIZE]) {
    PcxHeader h{};
    h.manufacturer = b[0];
    h.bits = b[3];
    h.xmin = formats::get_u16(b + 4);
    h.ymin = formats::get_u16(b + 6);
    h.xmax = formats::get_u16(b + 8);
    h.ymax = formats::get_u16(b + 10);
    std::memcpy(h.palette, b + 16, 48);
    h.planes = b[65];
    h.bytes_per_line = formats::get_u16(b + 66);
    return h;
}

PcxLayout pcx_layout(const PcxHeader& h) {
    if (h.planes == 4 && h.bits == 1) return PcxLayout::Planar;
    if (h.planes == 1 && h.bits == 4) return PcxLayout::Packed;
    return PcxLayout::Other;
}

unsigned pcx_row_bytes(const PcxHeader& h) {
    // Lines may be padded past the picture's width (to an even count, say); the padding is
    // decoded and dropped. The converter's row buffer holds 32 KB.
    const unsigned need = pcx_layout(h) == PcxLayout::Planar ? ROW_BYTES : pcx_layout(h) == PcxLayout::Packed ? 4 * ROW_BYTES : 0;
    // A planar line needs 80 bytes per plane, a packed one 320 for its two pixels to a byte.
    if (need == 0 || h.bytes_per_line < need) return 0;
    const unsigned n = unsigned(h.planes) * h.bytes_per_line;
    return n <= 0x8000 ? n : 0;
}

bool PcxRows::next(uint8_t* out, unsigned n) {
    unsigned filled = 0;
    while (filled < n) {
        if (run_ > 0) {
            // A run of 60 with 20 bytes left to fill gives 20 now and keeps 40 for the next call.
            const unsigned k = std::min(run_, n - filled);
            std::memset(out + filled, value_, k);
            filled += k;
            run_ -= k;
            continue;
        }
        const int c = in_.getch();
        if (c < 0) return false;
        if ((c & 0xC0) == 0xC0) {
            const int v = in_.getch();
            if (v < 0) return false;
            // A count of 0 (byte 0xC0) still uses up its value byte but produces nothing.
            run_ = unsigned(c & 0x3F);
            value_ = uint8_t(v);
        } else {
            out[filled++] = uint8_t(c);
        }
    }
    return true;
}

void to_picture_row(const PcxHeader& h, const uint8_t* stored, uint8_t out[PICTURE_ROW]) {
    if (pcx_layout(h) == PcxLayout::Planar) {
        // Stepping by bytes_per_line skips the padding: with 82-byte lines the planes start at 0,
        // 82, 164 and 246.
        for (int k = 0; k < 4; ++k) std::memcpy(out + k * ROW_BYTES, stored + k * h.bytes_per_line, ROW_BYTES);
        return;
    }
    std::memset(out, 0, PICTURE_ROW);
    for (unsigned x = 0; x < PICTURE_WIDTH; ++x) {
        // Pixel 5 is the low nibble of byte 2; colour 10 sets mask 0x04 in byte 0 of planes 1 and
        // 3.
        const unsigned colour = (x & 1 ? stored[x / 2] : stored[x / 2] >> 4) & 15;
        for (int k = 0; k < 4; ++k)
            if (colour >> k & 1) out[k * ROW_BYTES + x / 8] |= uint8_t(0x80 >> (x & 7));
    }
}

}  // namespace planecut
