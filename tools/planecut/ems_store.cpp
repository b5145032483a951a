// The expanded-memory block store.
#include "tools/planecut/ems_store.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/memory.h"

namespace planecut {

EmsSlot ems_slot[EMS_SLOTS];
int ems_present = 0;
int ems_current = 0;

namespace {

constexpr uint32_t kStretch = 0x10000;
// The slots share one page frame, so a slot's mapped[] alone cannot tell whether its pages still
// show. -1 means the frame's contents are not to be relied on, and the next access maps again.
int frame_owner = -1;  // the slot whose pages the frame shows

bool usable(int slot) { return slot >= 0 && slot < EMS_SLOTS && ems_slot[slot].in_use; }

// The frame bytes of the current block at off, its stretch mapped; room gets how many bytes
// follow in that stretch. Null when it does not map.
uint8_t* at(uint32_t off, uint32_t* room) {
    if (!usable(ems_current)) return nullptr;
    // The unforced map returns early while the stretch stays the same, so runs of single-byte
    // accesses stay cheap. Offset 0x1F3FF asks for first page 4 and byte 0xF3FF, with 0xC01 bytes
    // of room.
    if (ems_map(0, int(off >> 16) * 4) != 0) return nullptr;
    const uint16_t low = uint16_t(off);
    *room = kStretch - low;
    // The four mapped pages are the block's pages 4w .. 4w + 3 in a row, so the view reaches
    // across the whole stretch.
    return pc::ems_view(low);
}

// Walks len bytes from off in pieces that stay inside one stretch.
template <class F>
int each_piece(uint32_t off, uint32_t len, F f) {
    // Offset 0xFFF0 with length 0x20 goes as 16 bytes at the frame's end, then 16 at its start
    // after a remap. The pointer is good only until that remap, so f must not keep it. Length 0
    // succeeds without mapping, and a failure leaves the earlier pieces done.
    for (uint32_t done = 0; done < len;) {
        uint32_t room = 0;
        uint8_t* p = at(off + done, &room);
        if (!p) return -1;
        const uint32_t n = std::min(room, len - done);
        if (f(p, done, n) != 0) return -1;
        done += n;
    }
    return 0;
}

}  // namespace

// Clears the slot table without giving handles back, so it belongs before the first ems_alloc or
// after ems_free_all.
int ems_init() {
    // The manager's name sits at offset 10 of the segment its int 67h vector points into.
    const uint16_t seg = pc::peek(0, 0x67 * 4 + 2);
    char name[8];
    for (int i = 0; i < 8; ++i) name[i] = char(pc::peekb(seg, uint16_t(10 + i)));
    ems_present = seg != 0 && std::memcmp(name, "EMMXXXX", 7) == 0;
    std::memset(ems_slot, 0, sizeof ems_slot);
    ems_current = 0;
    frame_owner = -1;
    return ems_present ? 0 : -1;
}

int ems_alloc(uint32_t size) {
    if (!ems_present || size == 0) return -1;
    int slot = 0;
    while (slot < EMS_SLOTS && ems_slot[slot].in_use) ++slot;
    if (slot == EMS_SLOTS) return -1;
    // Rounding up by way of size - 1 cannot overflow for sizes near 4 GB. 128000 bytes give 7 + 1
    // = 8 pages.
    uint32_t pages = (size - 1) / EMS_PAGE + 1;
    // Whole stretches only: ems_map takes four pages at a time, so a partial last stretch could
    // not be mapped. 16385 bytes need 2 pages and get 4.
    pages = (pages + 3) & ~3u;
    if (pages > 0xFFFF) return -1;
    EmsSlot& s = ems_slot[slot];
    {
        pc::InterruptGuard guard;
        if (pc::int67_allocate(uint16_t(pages), &s.handle) != 0) return -1;
        if (pc::int67_page_frame(&s.frame) != 0) {
            // The slot is not yet in_use, so ems_free would refuse it; the handle has to be
            // released directly.
            pc::int67_free(s.handle);
            return -1;
        }
    }
    for (int w = 0; w < 4; ++w) {
        s.window[w] = uint16_t(w * EMS_PAGE);
        s.mapped[w] = -1;
    }
    s.pages = uint16_t(pages);
    // Both in_use and ems_current must be set before the trial mapping, because ems_map works on
    // the current slot and refuses one that is not in use.
    s.in_use = 1;
    const int previous = ems_current;
    ems_current = slot;
    if (ems_map(1, 0) != 0) {
        ems_free(slot);
        // The earlier selection returns, but the frame has no owner after the failed map, so that
        // block's next access maps its pages again.
        ems_current = previous;
        return -1;
    }
    return slot;
}

// Does not move ems_current: when the current block is freed, accesses give -1 until another slot
// is selected or allocated.
int ems_free(int slot) {
    if (!usable(slot)) return -1;
    pc::InterruptGuard guard;
    pc::int67_free(ems_slot[slot].handle);
    ems_slot[slot].in_use = 0;
    if (frame_owner == slot) frame_owner = -1;
    return 0;
}

void ems_free_all() {
    for (int slot = EMS_SLOTS - 1; slot >= 0; --slot)
        if (ems_slot[slot].in_use) ems_free(slot);
}

int ems_select(int slot) {
    if (!usable(slot)) return -1;
    ems_current = slot;
    // Returns to the pages this block showed last, or to page 0 when its last mapping failed and
    // left -1 here.
    const int first = ems_slot[slot].mapped[0];
    return ems_map(1, first < 0 ? 0 : first);
}

int ems_map(int force, int first_page) {
    if (!usable(ems_current)) return -1;
    EmsSlot& s = ems_slot[ems_current];
    // This is the bounds check behind all offset access. With 8 pages the last allowed first page
    // is 4, so offset 131072, which asks for page 8, fails. Bytes added by rounding up the size
    // are still reachable.
    if (first_page < 0 || first_page > int(s.pages) - 4) return -1;
    if (!force && frame_owner == ems_current && s.mapped[0] == first_page) return 0;
    pc::InterruptGuard guard;
    // Ownership is given up before the first window changes. If a later window fails, the frame
    // holds a mixture, and without this the shortcut above could accept it.
    frame_owner = -1;
    for (int w = 0; w < 4; ++w) {
        s.mapped[w] = -1;
        if (pc::int67_map(s.handle, uint8_t(w), uint16_t(first_page + w)) != 0) return -1;
    }
    for (int w = 0; w < 4; ++w) s.mapped[w] = int16_t(first_page + w);
    frame_owner = ems_current;
    return 0;
}

int ems_put_byte(uint32_t off, uint8_t v) {
    uint32_t room;
    uint8_t* p = at(off, &room);
    if (!p) return -1;
    *p = v;
    return 0;
}

int ems_put_word(uint32_t off, uint16_t v) {
    // Low byte first, each byte mapped on its own, so a word may straddle two stretches. The plain
    // | makes both calls run and turns either -1 into -1.
    return ems_put_byte(off, uint8_t(v)) | ems_put_byte(off + 1, uint8_t(v >> 8));
}

int ems_put_dword(uint32_t off, uint32_t v) {
    return ems_put_word(off, uint16_t(v)) | ems_put_word(off + 2, uint16_t(v >> 16));
}

long ems_get_byte(uint32_t off) {
    uint32_t room;
    const uint8_t* p = at(off, &room);
    return p ? long(*p) : -1;
}

long ems_get_word(uint32_t off) {
    const long lo = ems_get_byte(off), hi = ems_get_byte(off + 1);
    // Stored bytes come back as 0 to 255, so a negative half can only mean a failed map.
    return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
}

long long ems_get_dword(uint32_t off) {
    const long lo = ems_get_word(off), hi = ems_get_word(off + 2);
    return lo < 0 || hi < 0 ? -1 : (long long)lo | (long long)hi << 16;
}

int ems_fill(uint8_t v) {
    if (!usable(ems_current)) return -1;
    // Fills all allocated pages, including those added by rounding: 131072 bytes for a request of
    // 128000.
    return each_piece(0, uint32_t(ems_slot[ems_current].pages) * EMS_PAGE, [&](uint8_t* p, uint32_t, uint32_t n) {
        std::memset(p, v, n);
        return 0;
    });
}

// buf must lie outside the page frame, since a remap between pieces would change what it points
// at.
int ems_write(uint32_t off, const void* buf, unsigned len) {
    const auto* b = static_cast<const uint8_t*>(buf);
    return each_piece(off, len, [&](uint8_t* p, uint32_t done, uint32_t n) {
        std::memcpy(p, b + done, n);
        return 0;
    });
}

int ems_read(uint32_t off, void* buf, unsigned len) {
    auto* b = static_cast<uint8_t*>(buf);
    return each_piece(off, len, [&](uint8_t* p, uint32_t done, uint32_t n) {
        std::memcpy(b + done, p, n);
        return 0;
    });
}

// Where the block holds zero, buf keeps its old byte, so the caller must have filled it
// beforehand.
int ems_read_masked(uint32_t off, void* buf, unsigned len) {
    auto* b = static_cast<uint8_t*>(buf);
    return each_piece(off, len, [&](uint8_t* p, uint32_t done, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i]) b[done + i] = p[i];
        return 0;
    });
}

int ems_read_rows(uint32_t off, void* buf, unsigned row_len, unsigned count, uint32_t stride) {
    auto* b = static_cast<uint8_t*>(buf);
    // A row may itself cross a stretch. With offset 240, stride 320 and 80-byte rows, row 204
    // starts at 65520 and is read as 16 + 64 bytes.
    for (unsigned r = 0; r < count; ++r)
        if (ems_read(off + r * stride, b + size_t(r) * row_len, row_len) != 0) return -1;
    return 0;
}

int ems_write_rows_masked(uint32_t off, const void* buf, unsigned row_len, unsigned count, uint32_t stride) {
    const auto* b = static_cast<const uint8_t*>(buf);
    for (unsigned r = 0; r < count; ++r) {
        const uint8_t* row = b + size_t(r) * row_len;
        const int rc = each_piece(off + r * stride, row_len, [&](uint8_t* p, uint32_t done, uint32_t n) {
            for (uint32_t i = 0; i < n; ++i)
                if (row[done + i]) p[i] = row[done + i];
            return 0;
        });
        if (rc != 0) return -1;
    }
    return 0;
}

int ems_to_file(int handle, uint32_t off, uint32_t len) {
    return each_piece(off, len, [&](uint8_t* p, uint32_t, uint32_t n) {
        // Writes straight from the frame; a full stretch takes two writes of 32768. This done
        // counts within the piece, not from off.
        for (uint32_t done = 0; done < n;) {
            const unsigned chunk = unsigned(std::min<uint32_t>(n - done, 32768));
            if (pc::dos_write(handle, p + done, chunk) != int(chunk)) return -1;
            done += chunk;
        }
        return 0;
    });
}

}  // namespace planecut
