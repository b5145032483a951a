// The near picture of an item drawn on the editors' screens.
#include <string>
#include <vector>

#include "editors/formats/cut_sprite.h"
#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/screen_area.h"

void draw_item_picture(int x, int y, const uint8_t* graphic, size_t size) {
    BOXFILL(x, y, formats::ITEM_CHAIN.near_w - 1, formats::ITEM_CHAIN.near_h - 1, 0, 0);
    formats::CutSprite s;
    std::string error;
    // A damaged sprite (a length that disagrees, a box it overruns) is left out: nothing is
    // drawn outside the box.
    if (!graphic || !formats::read_cut_sprite(graphic, size, s, error) || s.empty() ||
        s.x_offset + s.width > formats::ITEM_CHAIN.near_w / 8 || s.y_offset + s.height > formats::ITEM_CHAIN.near_h)
        return;
    // Each stored row goes to both physical rows of its logical row.
    const int w = s.width, h = s.height;
    std::vector<uint8_t> block(size_t(4) * w * 2 * h);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 2 * h; ++r)
            for (int c = 0; c < w; ++c)
                block[(size_t(p) * 2 * h + r) * w + c] = s.planes[(size_t(p) * h + r / 2) * w + c];
    PUTSCREENB(x / 8 + s.x_offset, 2 * (y + s.y_offset), w, 2 * h, block.data());
}
