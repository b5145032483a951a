// The real-mode address space.
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/ems.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint32_t kLowEnd = 0x600;        // interrupt table, BIOS and DOS data
constexpr uint32_t kConvEnd = 0xA0000;
constexpr uint32_t kVideoEnd = 0xB0000;
constexpr uint32_t kTextEnd = 0xC0000;
constexpr uint32_t kFrame = uint32_t(EMS_FRAME_SEGMENT) << 4;
constexpr uint32_t kFrameEnd = kFrame + 0x10000;

struct LowMemory { uint8_t bytes[kLowEnd]; };
struct TextMemory { uint8_t bytes[kTextEnd - kVideoEnd]; };
struct RomMemory { uint8_t bytes[0x100000 - kTextEnd]; };

uint8_t* g_low;
uint8_t* g_text;
uint8_t* g_rom;
uint8_t g_conventional[kConvEnd - kLowEnd];  // the program's own

inline uint32_t wrap(uint32_t lin) { return lin & 0xFFFFF; }

// Reading the tick count is how programs of this era wait for time: make it a wait point, so a
// loop on it sees the ticks come (and a headless run does not spin for ever).
inline void tick_read(uint32_t lin) {
    if (lin >= 0x46C && lin < 0x470) {
        detail::charge_us(1);
        detail::safe_point();
    }
}

}  // namespace

uint8_t peekb(uint16_t seg, uint16_t off) {
    detail::machine_init();
    uint32_t lin = wrap(linear(seg, off));
    if (lin < kLowEnd) {
        tick_read(lin);
        return g_low[lin];
    }
    if (lin < kConvEnd) return g_conventional[lin - kLowEnd];
    if (lin < kVideoEnd) return vga_read(lin - kConvEnd);
    if (lin < kTextEnd) return g_text[lin - kVideoEnd];
    if (lin >= kFrame && lin < kFrameEnd) {
        // Byte access goes to the page shown, not through the frame: no mapping needed for it.
        const uint8_t* page = detail::ems_physical(int((lin - kFrame) >> 14));
        return page ? page[(lin - kFrame) & 0x3FFF] : 0xFF;
    }
    return g_rom[lin - kTextEnd];
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
    detail::machine_init();
    uint32_t lin = wrap(linear(seg, off));
    if (lin < kLowEnd) {
        g_low[lin] = value;
    } else if (lin < kConvEnd) {
        g_conventional[lin - kLowEnd] = value;
    } else if (lin < kVideoEnd) {
        vga_write(lin - kConvEnd, value);
    } else if (lin < kTextEnd) {
        g_text[lin - kVideoEnd] = value;
    } else if (lin >= kFrame && lin < kFrameEnd) {
        if (uint8_t* page = detail::ems_physical(int((lin - kFrame) >> 14)))
            page[(lin - kFrame) & 0x3FFF] = value;
    }
    // ROM: writes are dropped.
}

uint16_t peek(uint16_t seg, uint16_t off) {
    uint8_t lo = peekb(seg, off);
    return uint16_t(lo | (peekb(seg, uint16_t(off + 1)) << 8));
}

void poke(uint16_t seg, uint16_t off, uint16_t value) {
    pokeb(seg, off, uint8_t(value));
    pokeb(seg, uint16_t(off + 1), uint8_t(value >> 8));
}

uint8_t rmwb(uint16_t seg, uint16_t off, uint8_t value) {
    detail::machine_init();
    uint32_t lin = wrap(linear(seg, off));
    if (lin >= kConvEnd && lin < kVideoEnd) return vga_rmw(lin - kConvEnd, value);
    uint8_t old = peekb(seg, off);
    pokeb(seg, off, value);
    return old;
}

namespace {

// The span split at the 64 KB wrap of the offset and at the end of the address space: video
// stretches go to the VGA's span access in one piece, the others to the byte access one by one.
template <class Byte>
void span(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t count,
          void (*video)(uint32_t, const uint8_t*, uint32_t), Byte byte) {
    detail::machine_init();
    uint32_t done = 0;
    while (done < count) {
        const uint16_t at = uint16_t(off + done);
        const uint32_t lin = wrap(linear(seg, at));
        uint32_t n = std::min({count - done, 0x10000u - at, 0x100000u - lin});
        if (lin >= kConvEnd && lin < kVideoEnd) {
            n = std::min(n, kVideoEnd - lin);
            video(lin - kConvEnd, bytes + done, n);
        } else {
            for (uint32_t i = 0; i < n; ++i) byte(seg, uint16_t(at + i), bytes[done + i]);
        }
        done += n;
    }
}

}  // namespace

void pokeb_span(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t count) {
    span(seg, off, bytes, count, vga_write_span, pokeb);
}

void rmwb_span(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t count) {
    span(seg, off, bytes, count, vga_rmw_span, rmwb);
}

uint8_t* real_ptr(uint16_t seg, uint16_t off) {
    detail::machine_init();
    uint32_t lin = wrap(linear(seg, off));
    if (lin < kLowEnd) return g_low + lin;
    if (lin < kConvEnd) return g_conventional + (lin - kLowEnd);
    if (lin < kVideoEnd) return nullptr;
    if (lin < kTextEnd) return g_text + (lin - kVideoEnd);
    if (lin >= kFrame && lin < kFrameEnd) {
        uint8_t* f = detail::ems_frame();
        return f ? f + (lin - kFrame) : nullptr;
    }
    return nullptr;
}

uint32_t real_bytes(uint16_t seg, uint16_t off) {
    detail::machine_init();
    uint32_t lin = wrap(linear(seg, off));
    uint32_t end;
    if (lin < kConvEnd) end = lin < kLowEnd ? kLowEnd : kConvEnd;
    else if (lin < kVideoEnd) return 0;
    else if (lin < kTextEnd) end = kTextEnd;
    else if (lin >= kFrame && lin < kFrameEnd && detail::ems_physical(0)) end = kFrameEnd;
    else return 0;
    uint32_t in_segment = 0x10000u - off;  // the segment's offsets wrap
    uint32_t n = end - lin;
    return n < in_segment ? n : in_segment;
}

namespace detail {

void rom_write(uint32_t lin, const void* bytes, uint32_t count) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = wrap(lin + i);
        if (a >= kTextEnd && !(a >= kFrame && a < kFrameEnd)) g_rom[a - kTextEnd] = b[i];
    }
}

void memory_attach() {
    g_low = shared<LowMemory>("lowmem").bytes;
    g_text = shared<TextMemory>("textmem").bytes;
    g_rom = shared<RomMemory>("rom").bytes;
    if (is_top_level() && g_low[0x480] == 0) {
        // Keyboard buffer bounds as the BIOS sets them; the devices fill in the rest.
        g_low[0x480] = 0x1E;
        g_low[0x482] = 0x3E;
        g_low[0x41A] = 0x1E;
        g_low[0x41C] = 0x1E;
    }
}

}  // namespace detail
}  // namespace pc
