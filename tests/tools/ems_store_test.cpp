// The converter's expanded-memory block store: values and copies that cross the end of a 64 KB
// stretch, two blocks taking turns in the frame, the masked and row-wise copies, and offsets the
// block does not have.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/dos.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"
#include "tools/planecut/ems_store.h"

namespace {

using namespace planecut;
using Bytes = std::vector<uint8_t>;

// Each test gets a fresh store with one block of 128000 bytes in slot 0. The block spans eight 16
// KB pages, so offsets 0 to 0x1FFFF are valid and the two 64 KB stretches meet at 0x10000.
class EmsStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ems_init(), 0);
        slot = ems_alloc(128000);
        // Slot 0 is expected every time, which relies on TearDown having freed the blocks of the
        // test before.
        ASSERT_EQ(slot, 0);
    }
    void TearDown() override { ems_free_all(); }
    int slot = -1;
};

TEST_F(EmsStore, ABlockOfPagesInFours) {
    EXPECT_EQ(ems_slot[slot].pages, 8);  // 128000 bytes: 8 pages of 16 KB
    EXPECT_EQ(ems_current, slot);
    // Allocating also selects: the ems_map below is refused because it already works on the new
    // four-page block.
    const int second = ems_alloc(1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ems_slot[second].pages, 4);
    EXPECT_EQ(ems_map(0, 4), -1) << "a one-page block has no second stretch";
    EXPECT_EQ(ems_select(slot), 0);
    // A map takes four pages in a row: from page 5 it would need 5 to 8, but the last page is 7.
    EXPECT_EQ(ems_map(0, 5), -1) << "a stretch starts the block's last four pages at most";
    EXPECT_EQ(ems_map(0, 4), 0);
}

TEST_F(EmsStore, ValuesCrossingAStretchEndGoOnInTheNext) {
    struct Case {
        uint32_t at;
        int width;
    };
    // 0xFFFD leaves three bytes before the boundary and one after, 0xFFFE two and two. 0x1FFFE
    // ends exactly at the block's end, and 10 crosses nothing.
    for (const Case c : {Case{0xFFFF, 2}, Case{0xFFFD, 4}, Case{0xFFFE, 4}, Case{0x1FFFE, 2}, Case{10, 4}}) {
        SCOPED_TRACE(c.at);
        if (c.width == 2) {
            ASSERT_EQ(ems_put_word(c.at, 0xBEEF), 0);
            EXPECT_EQ(ems_get_word(c.at), 0xBEEF);
            EXPECT_EQ(ems_get_byte(c.at), 0xEF);
            EXPECT_EQ(ems_get_byte(c.at + 1), 0xBE);
        } else {
            ASSERT_EQ(ems_put_dword(c.at, 0x12345678u), 0);
            EXPECT_EQ(ems_get_dword(c.at), 0x12345678);
            EXPECT_EQ(ems_get_byte(c.at + 3), 0x12);
        }
    }
    // The limit is the whole pages, not the 128000 bytes asked for: 0x1FFFE was accepted above,
    // though 128000 is 0x1F400.
    EXPECT_EQ(ems_get_byte(0x20000), -1) << "beyond the block's eight pages";
    EXPECT_EQ(ems_put_word(0x1FFFF, 1), -1) << "its second byte lies beyond the block";
    EXPECT_EQ(ems_put_byte(0x7FFFFFFF, 1), -1);
}

TEST_F(EmsStore, CopiesSplitAtTheStretchEnd) {
    Bytes in(3000);
    std::iota(in.begin(), in.end(), uint8_t(1));
    // The first 1000 bytes end the first stretch and the other 2000 begin the second, so in[1000]
    // lands at 0x10000.
    ASSERT_EQ(ems_write(0x10000 - 1000, in.data(), unsigned(in.size())), 0);
    Bytes out(3000);
    ASSERT_EQ(ems_read(0x10000 - 1000, out.data(), unsigned(out.size())), 0);
    EXPECT_EQ(out, in);
    EXPECT_EQ(ems_get_byte(0x10000), in[1000]);
    const Bytes big(0x2000, 1);
    EXPECT_EQ(ems_write(0x1F000, big.data(), unsigned(big.size())), -1) << "the copy runs past the block";
}

TEST_F(EmsStore, TwoBlocksTakeTurnsInTheFrame) {
    const int other = ems_alloc(70000);
    ASSERT_EQ(other, 1);
    // This goes to the new block without a select. Both blocks use the same offset, so a stale
    // mapping would return the other's value.
    ASSERT_EQ(ems_put_byte(0x10005, 0x22), 0);
    ASSERT_EQ(ems_select(slot), 0);
    ASSERT_EQ(ems_put_byte(0x10005, 0x11), 0);
    ASSERT_EQ(ems_select(other), 0);
    EXPECT_EQ(ems_get_byte(0x10005), 0x22);
    ASSERT_EQ(ems_select(slot), 0);
    EXPECT_EQ(ems_get_byte(0x10005), 0x11);
    EXPECT_EQ(ems_free(other), 0);
    EXPECT_EQ(ems_select(other), -1);
    EXPECT_EQ(ems_free(other), -1);
}

TEST_F(EmsStore, FillMaskedAndRowCopies) {
    // A nonzero background makes skipped bytes visible in what is read back.
    ASSERT_EQ(ems_fill(0x77), 0);
    EXPECT_EQ(ems_get_byte(0), 0x77);
    EXPECT_EQ(ems_get_byte(0x1FFFF), 0x77);

    // Three rows of 4 bytes, 10 apart in the block; the zero bytes of the rows are not written.
    const Bytes rows = {1, 0, 2, 0, 3, 3, 0, 0, 0, 4, 4, 4};
    // The rows start at 0xFFF0, 0xFFFA and 0x10004, so the third lies in the next stretch.
    ASSERT_EQ(ems_write_rows_masked(0xFFF0, rows.data(), 4, 3, 10), 0);
    Bytes back(12);
    ASSERT_EQ(ems_read_rows(0xFFF0, back.data(), 4, 3, 10), 0);
    EXPECT_EQ(back, (Bytes{1, 0x77, 2, 0x77, 3, 3, 0x77, 0x77, 0x77, 4, 4, 4}));

    // Here zeros in the block leave the destination alone: 0xAA survives only at index 0.
    Bytes onto(6, 0xAA);
    ASSERT_EQ(ems_put_byte(0x100, 0), 0);
    ASSERT_EQ(ems_put_byte(0x102, 5), 0);
    ASSERT_EQ(ems_read_masked(0x100, onto.data(), 6), 0);
    EXPECT_EQ(onto, (Bytes{0xAA, 0x77, 5, 0x77, 0x77, 0x77}));
}

TEST_F(EmsStore, BlockToFileInPieces) {
    testsupport::DosScratchDir dir;
    Bytes in(70000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 7);
    ASSERT_EQ(ems_write(0, in.data(), 60000), 0);
    // This piece crosses 0x10000 after 5536 bytes.
    ASSERT_EQ(ems_write(60000, in.data() + 60000, 10000), 0);
    const int h = pc::dos_creat("BLOCK.BIN");
    ASSERT_GE(h, 0);
    EXPECT_EQ(ems_to_file(h, 0, 70000), 0);
    pc::dos_close(h);
    EXPECT_EQ(testsupport::slurp(dir.path("BLOCK.BIN")), in);
}

}  // namespace
