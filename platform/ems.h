// The expanded-memory manager (int 67h). The 64 KB page frame at D000h holds four physical pages
// of 16 KB that are truly mapped: a pointer into the frame sees the logical page mapped there,
// and the same logical page mapped twice is seen through both places.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint16_t EMS_FRAME_SEGMENT = 0xD000;

// Each returns the status in AH: 00h success, 80h no manager, 83h invalid handle, 85h no free
// handle, 87h/88h not enough pages (in all / free), 89h zero pages asked for, 8Ah logical page out
// of range, 8Bh physical page out of range.
//
// KIT_EMS=off: no manager (every call 80h, no "EMMXXXX0" at the int 67h vector's segment).
// KIT_EMS_PAGES: the number of 16 KB logical pages (0-2048, default 256). Each program has its
// own manager: a child starts with no handles. Handles are 1-255; freed pages read as zeros.
uint8_t int67_status();                                              // 40h
uint8_t int67_page_frame(uint16_t* segment);                         // 41h
uint8_t int67_unallocated(uint16_t* free_pages, uint16_t* total);    // 42h
uint8_t int67_allocate(uint16_t pages, uint16_t* handle);            // 43h
uint8_t int67_map(uint16_t handle, uint8_t physical, uint16_t logical);  // 44h; FFFFh unmaps
uint8_t int67_free(uint16_t handle);                                 // 45h

// A lasting view of what the frame shows at D000:off: a host pointer to that byte of the logical
// page mapped there, which keeps showing that page whatever the frame maps later. The handle's
// following logical pages lie behind it in order, through its last page (*bytes, when given,
// gets how many bytes that is; an unmapped physical page gives the rest of its own page).
// nullptr without a manager or for a freed handle's page.
//
// Mapping is free while no program code holds a pointer into the frame itself: the frame is
// made of real mappings (one system call a changed physical page) only from the first
// real_ptr into it on. A program that reads its banks through views switches banks with no
// system call at all.
uint8_t* ems_view(uint16_t off, uint32_t* bytes = nullptr);

}  // namespace pc

namespace pc::detail {

// The host address of the 64 KB page frame, nullptr without a manager; from the first call on
// the frame follows every map call. An unmapped physical page shows a page of its own that no
// logical page backs.
uint8_t* ems_frame();

// What physical page 0..3 shows, for byte access without the frame; nullptr without a manager.
uint8_t* ems_physical(int physical);

// Mapping system calls the manager has made (benchmarks and tests count them).
uint64_t ems_mapping_calls();

}  // namespace pc::detail
