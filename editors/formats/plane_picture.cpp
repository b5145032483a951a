/*
 * Turns a picture's 16 colours into text and back; three-column fields keep values of 0-15 apart
 * by blanks, which the reader's %d needs to split them.
 */
#include "editors/formats/plane_picture.h"

namespace formats {

std::string palette_text(const PicturePalette& p) {
    std::string t;
    char line[16];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(line, sizeof line, "%3d%3d%3d\n", p.rgb[3 * i], p.rgb[3 * i + 1], p.rgb[3 * i + 2]);
        t += line;
    }
    return t;
}

bool read_palette_text(FILE* f, PicturePalette& p) {
    p = PicturePalette{};
    for (int i = 0; i < 48; ++i) {
        int v = 0;
        if (std::fscanf(f, "%d", &v) != 1 || v < 0 || v > 15) return false;
        p.rgb[i] = uint8_t(v);
    }
    return true;
}

}  // namespace formats
