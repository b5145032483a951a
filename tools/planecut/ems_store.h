// The converter's expanded-memory block store: up to 8 blocks, each addressed by a 32-bit
// offset whose high word picks a 64 KB stretch (logical pages 4w .. 4w + 3, mapped together into
// the four pages of the frame) and whose low word the byte inside the frame. Every operation that
// cannot map its stretch gives -1.
#pragma once
#include <cstdint>

namespace planecut {

constexpr int EMS_SLOTS = 8;
constexpr uint32_t EMS_PAGE = 16384;

struct EmsSlot {
    uint16_t handle;
    uint16_t frame;          // the page frame's segment
    uint16_t window[4];      // offsets of the frame's four 16 KB windows
    int16_t mapped[4];       // logical page shown in each window, -1 none
    uint16_t pages;          // a multiple of 4
    uint8_t in_use;
};

extern EmsSlot ems_slot[EMS_SLOTS];
extern int ems_present;  // a manager was found
extern int ems_current;  // the slot the offsets address

int ems_init();
int ems_alloc(uint32_t size);  // the slot, made current; -1 when no slot or no pages
int ems_free(int slot);
void ems_free_all();
int ems_select(int slot);
int ems_map(int force, int first_page);

int ems_put_byte(uint32_t off, uint8_t v);
int ems_put_word(uint32_t off, uint16_t v);
int ems_put_dword(uint32_t off, uint32_t v);
// The stored value, or -1 when the stretch does not map (a value that the store cannot hold
// apart from -1 only in the dword form, which callers of the converter do not use).
long ems_get_byte(uint32_t off);
long ems_get_word(uint32_t off);
long long ems_get_dword(uint32_t off);
int ems_fill(uint8_t v);
// Copies into / out of the current block, split at the end of a stretch.
int ems_write(uint32_t off, const void* buf, unsigned len);
int ems_read(uint32_t off, void* buf, unsigned len);
int ems_read_masked(uint32_t off, void* buf, unsigned len);  // the block's non-zero bytes only
// count rows of row_len bytes: the block offset advances by stride, the buffer by row_len.
int ems_read_rows(uint32_t off, void* buf, unsigned row_len, unsigned count, uint32_t stride);
int ems_write_rows_masked(uint32_t off, const void* buf, unsigned row_len, unsigned count, uint32_t stride);
// len bytes of the block from off to an open DOS file, in writes of at most 32768 bytes;
// -1 also when a write is short.
int ems_to_file(int handle, uint32_t off, uint32_t len);

}  // namespace planecut
