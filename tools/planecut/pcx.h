// The PCX pictures the converter takes: ZSoft's 128-byte header, then each picture row as the
// run-length coded concatenation of its plane rows. A byte with both top bits set is a count
// (its low six bits) of copies of the byte after it; any other byte stands for itself.
#pragma once
#include <cstdint>

#include "lib/fcache.h"

namespace planecut {

constexpr unsigned PCX_HEADER_SIZE = 128;
constexpr unsigned PICTURE_WIDTH = 640, PICTURE_HEIGHT = 400;
constexpr unsigned ROW_BYTES = 80;               // one plane's row
constexpr unsigned PICTURE_ROW = 4 * ROW_BYTES;  // a row of the four planes, as the block holds it

struct PcxHeader {
    uint8_t manufacturer, bits;  // bits per pixel in a plane
    uint16_t xmin, ymin, xmax, ymax;
    uint8_t palette[48];         // red, green, blue 0-255
    uint8_t planes;
    uint16_t bytes_per_line;     // a plane's row, as stored
};

PcxHeader parse_pcx_header(const uint8_t bytes[PCX_HEADER_SIZE]);

// How the rows of a 16-colour picture are laid out: four planes of one bit (the kit's own
// layout), or one plane of 4-bit pixels, two to a byte, high nibble first.
enum class PcxLayout { Planar, Packed, Other };
PcxLayout pcx_layout(const PcxHeader& h);
// The bytes of one stored picture row: the four (or one) plane rows. 0 for another layout or
// a line too short for 640 pixels.
unsigned pcx_row_bytes(const PcxHeader& h);

// Decodes the picture's rows one after the other. A run may go on into the next row (some
// encoders let runs cross line ends); one that goes past the last row is damage.
class PcxRows {
public:
    explicit PcxRows(FCache& in) : in_(in) {}
    // The next n stored bytes; false when the data ends first.
    bool next(uint8_t* out, unsigned n);
    // Bytes of the last run still owed: non-zero after the last row means a run crossed the end
    // of the picture.
    unsigned left_over() const { return run_; }

private:
    FCache& in_;
    unsigned run_ = 0;
    uint8_t value_ = 0;
};

// A stored row in the block's layout: planes 0-3, 80 bytes each.
void to_picture_row(const PcxHeader& h, const uint8_t* stored, uint8_t out[PICTURE_ROW]);

}  // namespace planecut
