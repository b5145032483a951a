// The display's change count moves only when what is shown changes: a program that redraws the
// same picture and palette every frame (the dungeon's 3D loop) does not make the window present
// it again.
#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

void dac(int index, int r, int g, int b) {
    pc::outportb(0x3C8, uint8_t(index));
    pc::outportb(0x3C9, uint8_t(r));
    pc::outportb(0x3C9, uint8_t(g));
    pc::outportb(0x3C9, uint8_t(b));
}

}  // namespace

TEST(VgaChangeCount, RewritingWhatIsShownChangesNothing) {
    pc::int10_set_mode(0x12);
    pc::outport(0x3C4, 0x0F02);
    pc::pokeb(0xA000, 100, 0x5A);
    dac(7, 10, 20, 30);

    uint32_t n = pc::vga_change_count();
    pc::pokeb(0xA000, 100, 0x5A);
    dac(7, 10, 20, 30);
    EXPECT_EQ(pc::vga_change_count(), n);

    // One plane of the four differing is a change; so is one component of an entry.
    pc::outport(0x3C4, 0x0402);
    pc::pokeb(0xA000, 100, 0x5B);
    EXPECT_NE(pc::vga_change_count(), n);
    n = pc::vga_change_count();
    dac(7, 10, 21, 30);
    EXPECT_NE(pc::vga_change_count(), n);
    n = pc::vga_change_count();
    // A write under an empty map mask stores nothing.
    pc::outport(0x3C4, 0x0002);
    pc::pokeb(0xA000, 100, 0x00);
    EXPECT_EQ(pc::vga_change_count(), n);
    pc::outport(0x3C4, 0x0F02);
}
