// An item's pictures drawn on the editors' screens (the item editor's and the magic editor's):
// stored pictures keep one row per logical row, and drawing writes each row to both physical
// rows.
#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"
#include "editors/formats/le.h"
#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "platform/cpu.h"
#include "platform/ports.h"

using namespace formats;

namespace {

void map_mask(int planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

// Plane p's rows of w bytes from bits into the drawn page at byte column xb of logical row y,
// each twice.
void put_plane_rows(int p, int xb, int y, int w, int h, const uint8_t* bits) {
    map_mask(1 << p);
    for (int i = 0; i < h; ++i) {
        const uint16_t off = uint16_t(160 * (y + i) + xb);
        vram::write_span(off, bits + i * w, unsigned(w));
        vram::write_span(uint16_t(off + 80), bits + i * w, unsigned(w));
    }
}

}  // namespace

void draw_item_picture(int x, int y, const uint8_t* graphic) {
    BOXFILL(x, y, ITEM_CHAIN.near_w - 1, ITEM_CHAIN.near_h - 1, 0, 0);
    const int length = get_u16(graphic), xo = graphic[2], yo = graphic[3], w = graphic[4], h = graphic[5];
    // A sprite that leaves its box (a damaged record) is not drawn over the screen around it.
    if (w == 0 || h == 0 || length != int(cut_sprite_size(w, h)) || xo + w > ITEM_CHAIN.near_w / 8 ||
        yo + h > ITEM_CHAIN.near_h)
        return;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p)
        put_plane_rows(p, x / 8 + xo, y + yo, w, h, graphic + CUT_SPRITE_HEADER + size_t(p) * w * h);
    map_mask(0x0F);
}

void draw_hand_picture(int x, int y, const uint8_t* buffer) {
    const uint8_t* hand = buffer + ITEM_GRAPHIC_SIZE;
    pc::InterruptGuard guard;
    vram::default_state();
    for (int p = 0; p < 4; ++p) put_plane_rows(p, x / 8, y, 3, 12, hand + p * 36);
    map_mask(0x0F);
}
