// The VGA model: planes, latches, the four register files, the DAC, the display and the BIOS
// video services. All of it lives in the machine's shared block, so a child program draws into
// the same screen and finds the registers as its parent left them.
#include "platform/vga.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace pc {
namespace {

constexpr uint32_t kPlaneBytes = 0x10000;
constexpr uint32_t kTextBytes = 0x8000;  // B800:0000-7FFF, the colour text window

struct VgaState {
    uint8_t planes[4][kPlaneBytes];
    uint32_t latch;  // plane p in byte p
    uint32_t changes;
    uint8_t powered;  // power-on defaults are in place
    uint8_t misc;
    uint8_t seq_index;
    uint8_t seq[8];
    uint8_t gc_index;
    uint8_t gc[16];
    uint8_t crtc_index;
    uint8_t crtc[32];
    uint8_t attr_index;    // bit 5: palette address source (0 blanks the screen)
    uint8_t attr_flipflop; // 0: next 3C0h write is an index, 1: data
    uint8_t attr[32];
    uint8_t dac[256][3];
    uint8_t dac_mask;
    uint8_t dac_state;     // 3C7h read: 0 after a write index, 3 after a read index
    uint8_t dac_write_index;
    uint8_t dac_write_component;
    uint8_t dac_pending[3];
    uint8_t dac_read_index;
    uint8_t dac_read_component;
};
static_assert(std::is_trivially_copyable_v<VgaState>);

VgaState* g_vga = nullptr;

inline VgaState& vga() {
    if (!g_vga) detail::machine_init();
    return *g_vga;
}

// The display reads the counter from another process; a relaxed store keeps the hot path a
// plain increment (only the running program writes it).
inline void changed(VgaState& s, uint32_t n = 1) {
    std::atomic_ref<uint32_t> c(s.changes);
    c.store(c.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

// Bit p of a nibble to byte p all ones: set/reset, colour compare and write mode 2 data.
constexpr uint32_t kExpand[16] = {
    0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00,
    0x00FFFFFF, 0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF,
    0xFFFFFF00, 0xFFFFFFFF};

inline uint32_t replicate(uint8_t b) { return uint32_t(b) * 0x01010101u; }
inline uint8_t rotate_right(uint8_t v, unsigned n) {
    return n ? uint8_t((v >> n) | (v << (8 - n))) : v;
}

// ---------------------------------------------------------------------------------------------
// Mode tables: misc output, sequencer 0-4, CRTC 00h-18h, graphics controller 0-8, attribute
// 00h-14h. Text mode 03h is modelled with 8-dot characters, 640 x 400.

struct ModeRegs {
    uint8_t mode;
    uint8_t misc;
    uint8_t seq[5];
    uint8_t crtc[25];
    uint8_t gc[9];
    uint8_t attr[21];
    uint8_t columns, rows, char_height;
    uint16_t regen;
    bool text;
};

constexpr uint8_t kEgaPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

constexpr ModeRegs kModes[] = {
    {0x03, 0x63, {0x03, 0x01, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x00, 0x00},
     80, 25, 16, 0x1000, true},
    {0x0E, 0x63, {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x00, 0x96, 0xB9, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
     80, 25, 8, 0x4000, false},
    {0x12, 0xE3, {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
     80, 30, 16, 0x9600, false},
};

const ModeRegs* find_mode(uint8_t mode) {
    for (const ModeRegs& m : kModes)
        if (m.mode == mode) return &m;
    return nullptr;
}

// The EGA-compatible 64 colours: bits 0-2 blue, green, red at 2/3, bits 3-5 the same at 1/3.
void load_default_dac(VgaState& s) {
    std::memset(s.dac, 0, sizeof s.dac);
    for (int i = 0; i < 64; ++i) {
        s.dac[i][0] = uint8_t((i & 4 ? 0x2A : 0) + (i & 0x20 ? 0x15 : 0));
        s.dac[i][1] = uint8_t((i & 2 ? 0x2A : 0) + (i & 0x10 ? 0x15 : 0));
        s.dac[i][2] = uint8_t((i & 1 ? 0x2A : 0) + (i & 0x08 ? 0x15 : 0));
    }
    s.dac_mask = 0xFF;
}

// ---------------------------------------------------------------------------------------------
// Derived display geometry.

bool crtc_colour_addressing(const VgaState& s) { return s.misc & 1; }

unsigned vertical_display_lines(const VgaState& s) {
    unsigned v = s.crtc[0x12] | ((s.crtc[7] & 0x02) << 7) | ((s.crtc[7] & 0x40) << 3);
    return v + 1;
}

unsigned vertical_total_lines(const VgaState& s) {
    unsigned v = s.crtc[0x06] | ((s.crtc[7] & 0x01) << 8) | ((s.crtc[7] & 0x20) << 4);
    return v + 2;
}

unsigned start_address(const VgaState& s) { return (s.crtc[0x0C] << 8) | s.crtc[0x0D]; }

// Bytes between rows in memory: the offset register counts words in byte mode.
unsigned row_pitch(const VgaState& s) {
    unsigned off = s.crtc[0x13];
    if (s.crtc[0x14] & 0x40) return off * 8;
    if (!(s.crtc[0x17] & 0x40)) return off * 4;
    return off * 2;
}

bool text_mode(const VgaState& s) { return !(s.gc[6] & 1); }

// Input status 1. The horizontal timing is the 31.5 kHz line; vertical retrace is the last
// ~5% of the frame, whose length follows the CRTC vertical total (70 Hz at 400 lines).
uint8_t input_status(VgaState& s) {
    constexpr uint64_t kLineNs = 31778;
    unsigned lines = vertical_total_lines(s);
    if (lines < 100) lines = 449;
    uint64_t frame_ns = kLineNs * lines;
    uint64_t t = (now_us() * 1000) % frame_ns;
    bool vretrace = t >= frame_ns - frame_ns / 20;
    bool hblank = (t % kLineNs) >= kLineNs * 4 / 5;
    s.attr_flipflop = 0;
    return uint8_t((vretrace ? 0x08 : 0) | (vretrace || hblank ? 0x01 : 0));
}

// ---------------------------------------------------------------------------------------------
// Ports.

uint8_t port_in(uint16_t port) {
    VgaState& s = vga();
    switch (port) {
    case 0x3C0: return s.attr_index;
    case 0x3C1: return s.attr[s.attr_index & 0x1F];
    case 0x3C2: return 0x00;  // input status 0
    case 0x3C4: return s.seq_index;
    case 0x3C5: return s.seq[s.seq_index & 7];
    case 0x3C6: return s.dac_mask;
    case 0x3C7: return s.dac_state;
    case 0x3C8: return s.dac_write_index;
    case 0x3C9: {
        uint8_t v = s.dac[s.dac_read_index][s.dac_read_component];
        if (++s.dac_read_component == 3) {
            s.dac_read_component = 0;
            ++s.dac_read_index;
        }
        return v;
    }
    case 0x3CA: return 0x00;  // feature control
    case 0x3CC: return s.misc;
    case 0x3CE: return s.gc_index;
    case 0x3CF: return s.gc[s.gc_index & 15];
    }
    // CRTC and input status 1 answer at 3Dxh or 3Bxh as misc output bit 0 selects.
    uint16_t base = crtc_colour_addressing(s) ? 0x3D0 : 0x3B0;
    if (port == base + 4) return s.crtc_index;
    if (port == base + 5) return s.crtc[s.crtc_index & 0x1F];
    if (port == base + 0xA) return input_status(s);
    return 0xFF;
}

void crtc_write(VgaState& s, uint8_t index, uint8_t v) {
    if (index > 0x18) return;
    // Write protect (11h bit 7) locks 00h-07h except the line compare bit of the overflow.
    if ((s.crtc[0x11] & 0x80) && index <= 7) {
        if (index != 7) return;
        v = uint8_t((s.crtc[7] & ~0x10) | (v & 0x10));
    }
    s.crtc[index] = v;
    changed(s);
}

void port_out(uint16_t port, uint8_t v) {
    VgaState& s = vga();
    switch (port) {
    case 0x3C0:
        if (!s.attr_flipflop) {
            s.attr_index = v & 0x3F;
            changed(s);  // the palette address source bit blanks or shows the screen
        } else if ((s.attr_index & 0x1F) <= 0x14) {
            s.attr[s.attr_index & 0x1F] = v;
            changed(s);
        }
        s.attr_flipflop ^= 1;
        return;
    case 0x3C2: s.misc = v; changed(s); return;
    case 0x3C4: s.seq_index = v; return;
    case 0x3C5:
        if ((s.seq_index & 7) <= 4) {
            s.seq[s.seq_index & 7] = v;
            if ((s.seq_index & 7) == 1) changed(s);  // screen off bit
        }
        return;
    case 0x3C6: s.dac_mask = v; changed(s); return;
    case 0x3C7:
        s.dac_read_index = v;
        s.dac_read_component = 0;
        s.dac_state = 3;
        return;
    case 0x3C8:
        s.dac_write_index = v;
        s.dac_write_component = 0;
        s.dac_state = 0;
        return;
    case 0x3C9:
        // The DAC takes an entry once all three components have arrived.
        s.dac_pending[s.dac_write_component] = v & 0x3F;
        if (++s.dac_write_component == 3) {
            const bool differs = std::memcmp(s.dac[s.dac_write_index], s.dac_pending, 3) != 0;
            std::memcpy(s.dac[s.dac_write_index], s.dac_pending, 3);
            s.dac_write_component = 0;
            ++s.dac_write_index;
            if (differs) changed(s);
        }
        return;
    case 0x3CE: s.gc_index = v; return;
    case 0x3CF:
        if ((s.gc_index & 15) <= 8) s.gc[s.gc_index & 15] = v;
        return;
    }
    uint16_t base = crtc_colour_addressing(s) ? 0x3D0 : 0x3B0;
    if (port == base + 4) s.crtc_index = v;
    else if (port == base + 5) crtc_write(s, s.crtc_index & 0x1F, v);
    // base + 0Ah is feature control on writes: nothing to model.
}

// ---------------------------------------------------------------------------------------------
// BIOS data area.

constexpr uint16_t kBda = 0x40;

void bda_byte(uint16_t off, uint8_t v) { pokeb(kBda, off, v); }
uint8_t bda_byte(uint16_t off) { return peekb(kBda, off); }

uint8_t* text_buffer() { return real_ptr(0xB800, 0); }

unsigned bios_columns() {
    unsigned c = peek(kBda, 0x4A);
    return c >= 1 && c <= 132 ? c : 80;
}
unsigned bios_rows() {
    unsigned r = bda_byte(0x84) + 1u;
    return r >= 1 && r <= 60 ? r : 25;
}
unsigned bios_char_height() {
    unsigned h = bda_byte(0x85);
    return h >= 1 && h <= 32 ? h : 16;
}

void set_crtc_cursor(VgaState& s, unsigned row, unsigned col) {
    unsigned loc = row * bios_columns() + col;
    s.crtc[0x0E] = uint8_t(loc >> 8);
    s.crtc[0x0F] = uint8_t(loc);
    changed(s);
}

// ---------------------------------------------------------------------------------------------
// Teletype helpers.

void text_put(unsigned row, unsigned col, uint8_t ch) {
    unsigned cols = bios_columns();
    uint32_t at = (row * cols + col) * 2;
    if (at + 1 < kTextBytes) text_buffer()[at] = ch;
}

void text_scroll(unsigned rows, unsigned cols) {
    uint8_t* t = text_buffer();
    uint32_t row_bytes = cols * 2;
    uint32_t total = rows * row_bytes;
    if (total > kTextBytes || rows == 0) return;
    // The new line takes the attribute of the last line's first cell, as the BIOS does.
    uint8_t attr = t[(rows - 1) * row_bytes + 1];
    std::memmove(t, t + row_bytes, total - row_bytes);
    for (uint32_t i = total - row_bytes; i < total; i += 2) {
        t[i] = ' ';
        t[i + 1] = attr;
    }
}

// Graphics cells are drawn straight into the planes so that no register the program set up is
// disturbed (the mouse handler may be between two register writes).
void graphics_glyph(VgaState& s, unsigned row, unsigned col, uint8_t ch, uint8_t colour) {
    unsigned h = bios_char_height();
    unsigned cols = bios_columns();
    const uint8_t* glyph = rom_font_8x16() + ch * 16;
    for (unsigned r = 0; r < h; ++r) {
        uint8_t bits = glyph[r * 16 / h];
        uint32_t at = ((row * h + r) * cols + col) & 0xFFFF;
        for (int p = 0; p < 4; ++p) s.planes[p][at] = (colour >> p) & 1 ? bits : 0;
    }
    changed(s);
}

void graphics_scroll(VgaState& s, unsigned rows, unsigned cols) {
    unsigned h = bios_char_height();
    uint32_t line_bytes = cols;
    uint32_t total = rows * h * line_bytes;
    uint32_t shift = h * line_bytes;
    if (total > kPlaneBytes || shift >= total) return;
    for (int p = 0; p < 4; ++p) {
        std::memmove(s.planes[p], s.planes[p] + shift, total - shift);
        std::memset(s.planes[p] + total - shift, 0, shift);
    }
    changed(s);
}

// ---------------------------------------------------------------------------------------------
// Display.

struct Colours {
    uint32_t rgb[16];  // pixel value 0-15 through the attribute palette and the DAC
};

inline uint32_t dac_rgb(const VgaState& s, uint8_t index) {
    const uint8_t* c = s.dac[index & s.dac_mask];
    auto e = [](uint8_t v) { return uint32_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); };
    return (e(c[0]) << 16) | (e(c[1]) << 8) | e(c[2]);
}

uint8_t attribute_to_dac(const VgaState& s, uint8_t pixel) {
    uint8_t pal = s.attr[pixel & 15];
    uint8_t cs = s.attr[0x14];
    if (s.attr[0x10] & 0x80) return uint8_t((pal & 0x0F) | ((cs & 0x0F) << 4));
    return uint8_t((pal & 0x3F) | ((cs & 0x0C) << 4));
}

Colours colour_table(const VgaState& s) {
    Colours c;
    for (int i = 0; i < 16; ++i) c.rgb[i] = dac_rgb(s, attribute_to_dac(s, uint8_t(i)));
    return c;
}

// Blanked: the palette address source is off, or the sequencer's screen-off bit is set.
bool screen_blank(const VgaState& s) { return !(s.attr_index & 0x20) || (s.seq[1] & 0x20); }

void render_graphics(const VgaState& s, std::vector<uint32_t>& px, int& width, int& height) {
    unsigned bytes_per_row = s.crtc[1] + 1u;
    unsigned lines = vertical_display_lines(s);
    unsigned repeat = (s.crtc[9] & 0x1F) + 1u;
    if (s.crtc[9] & 0x80) repeat *= 2;
    width = int(bytes_per_row * 8);
    height = int(lines);
    px.resize(size_t(width) * size_t(height));
    Colours c = colour_table(s);
    if (screen_blank(s)) {
        std::fill(px.begin(), px.end(), dac_rgb(s, s.attr[0x11]));
        return;
    }
    uint8_t enable = s.attr[0x12] & 0x0F;
    unsigned start = start_address(s);
    unsigned pitch = row_pitch(s);
    uint32_t* out = px.data();
    for (unsigned y = 0; y < lines; ++y) {
        unsigned addr = start + (y / repeat) * pitch;
        for (unsigned b = 0; b < bytes_per_row; ++b) {
            unsigned a = (addr + b) & 0xFFFF;
            uint8_t p0 = enable & 1 ? s.planes[0][a] : 0;
            uint8_t p1 = enable & 2 ? s.planes[1][a] : 0;
            uint8_t p2 = enable & 4 ? s.planes[2][a] : 0;
            uint8_t p3 = enable & 8 ? s.planes[3][a] : 0;
            for (int bit = 7; bit >= 0; --bit) {
                unsigned v = ((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) |
                             (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3);
                *out++ = c.rgb[v];
            }
        }
    }
}

void render_text(const VgaState& s, std::vector<uint32_t>& px, int& width, int& height) {
    unsigned cols = s.crtc[1] + 1u;
    unsigned cell_h = (s.crtc[9] & 0x1F) + 1u;
    unsigned rows = vertical_display_lines(s) / cell_h;
    if (rows == 0) rows = 1;
    width = int(cols * 8);
    height = int(rows * cell_h);
    px.resize(size_t(width) * size_t(height));
    Colours c = colour_table(s);
    if (screen_blank(s)) {
        std::fill(px.begin(), px.end(), dac_rgb(s, s.attr[0x11]));
        return;
    }
    const uint8_t* t = real_ptr(0xB800, 0);
    const uint8_t* font = rom_font_8x16();
    bool blink = s.attr[0x10] & 0x08;
    unsigned start = start_address(s);
    unsigned pitch = row_pitch(s) / 2;  // in character cells
    unsigned cursor = (s.crtc[0x0E] << 8) | s.crtc[0x0F];
    bool cursor_on = !(s.crtc[0x0A] & 0x20);
    unsigned cur_start = s.crtc[0x0A] & 0x1F, cur_end = s.crtc[0x0B] & 0x1F;
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned col = 0; col < cols; ++col) {
            unsigned cell = start + row * pitch + col;
            uint32_t at = (cell * 2) & (kTextBytes - 1);
            uint8_t ch = t[at], attr = t[at + 1];
            uint32_t fg = c.rgb[attr & 15];
            uint32_t bg = c.rgb[blink ? (attr >> 4) & 7 : attr >> 4];
            const uint8_t* glyph = font + ch * 16;
            bool is_cursor = cursor_on && cell == cursor;
            for (unsigned y = 0; y < cell_h; ++y) {
                uint8_t bits = y < 16 ? glyph[y] : 0;
                if (is_cursor && y >= cur_start && y <= cur_end) bits = 0xFF;
                uint32_t* out = px.data() + size_t(row * cell_h + y) * width + col * 8;
                for (int b = 0; b < 8; ++b) out[b] = bits & (0x80 >> b) ? fg : bg;
            }
        }
    }
}

// Write mode 0 with nothing between the CPU byte and the planes: a write stores the byte into
// every plane of the map mask.
bool plain_writes(const VgaState& s) {
    return (s.gc[5] & 3) == 0 && s.gc[3] == 0 && s.gc[8] == 0xFF && (s.gc[1] & 15) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPU access to video memory.

uint8_t vga_read(uint32_t off) {
    VgaState& s = vga();
    off &= 0xFFFF;
    uint32_t latch = uint32_t(s.planes[0][off]) | (uint32_t(s.planes[1][off]) << 8) |
                     (uint32_t(s.planes[2][off]) << 16) | (uint32_t(s.planes[3][off]) << 24);
    s.latch = latch;
    if (!(s.gc[5] & 0x08)) return uint8_t(latch >> ((s.gc[4] & 3) * 8));
    // Colour compare: a 1 bit where every plane not "don't care" matches the compare colour.
    uint32_t diff = (latch ^ kExpand[s.gc[2] & 15]) & kExpand[s.gc[7] & 15];
    return uint8_t(~(diff | (diff >> 8) | (diff >> 16) | (diff >> 24)));
}

void vga_write(uint32_t off, uint8_t value) {
    VgaState& s = vga();
    off &= 0xFFFF;
    if (plain_writes(s)) {
        const uint8_t mm = s.seq[2] & 15;
        bool differs = false;
        for (int p = 0; p < 4; ++p)
            if (mm & (1 << p)) {
                differs |= s.planes[p][off] != value;
                s.planes[p][off] = value;
            }
        if (differs) changed(s);
        return;
    }
    const uint32_t latch = s.latch;
    uint32_t data, mask;
    switch (s.gc[5] & 3) {
    case 0: {
        uint32_t esr = kExpand[s.gc[1] & 15];
        data = (replicate(rotate_right(value, s.gc[3] & 7)) & ~esr) | (kExpand[s.gc[0] & 15] & esr);
        mask = replicate(s.gc[8]);
        break;
    }
    case 1:
        data = latch;
        mask = 0xFFFFFFFFu;
        goto store;  // the latches go out as they are: no logic op, no bit mask
    case 2:
        data = kExpand[value & 15];
        mask = replicate(s.gc[8]);
        break;
    default:
        data = kExpand[s.gc[0] & 15];
        mask = replicate(uint8_t(rotate_right(value, s.gc[3] & 7) & s.gc[8]));
        break;
    }
    switch ((s.gc[3] >> 3) & 3) {
    case 1: data &= latch; break;
    case 2: data |= latch; break;
    case 3: data ^= latch; break;
    default: break;
    }
    data = (data & mask) | (latch & ~mask);
store:
    const uint8_t mm = s.seq[2] & 15;
    // Only a byte that really changes counts: a program that redraws the same picture every
    // frame keeps the window from presenting it again.
    bool differs = false;
    for (int p = 0; p < 4; ++p)
        if (mm & (1 << p)) {
            const uint8_t b = uint8_t(data >> (8 * p));
            differs |= s.planes[p][off] != b;
            s.planes[p][off] = b;
        }
    if (differs) changed(s);
}

uint8_t vga_rmw(uint32_t off, uint8_t value) {
    uint8_t v = vga_read(off);
    vga_write(off, value);
    return v;
}

namespace {

inline uint32_t latch_at(const VgaState& s, uint32_t off) {
    return uint32_t(s.planes[0][off]) | (uint32_t(s.planes[1][off]) << 8) |
           (uint32_t(s.planes[2][off]) << 16) | (uint32_t(s.planes[3][off]) << 24);
}

// One stretch that does not wrap, under plain writes. The change count moves once for every
// byte whose write changes a plane, as the single writes would move it.
void store_plain(VgaState& s, uint32_t off, const uint8_t* bytes, uint32_t n) {
    const uint8_t mm = s.seq[2] & 15;
    uint8_t* dst[4];
    int planes = 0;
    for (int p = 0; p < 4; ++p)
        if (mm & (1 << p)) dst[planes++] = s.planes[p] + off;
    if (planes == 0) return;
    bool same = true;
    for (int i = 0; i < planes && same; ++i) same = std::memcmp(dst[i], bytes, n) == 0;
    if (same) return;
    // Eight bytes at a time: a byte of the word is non-zero where some plane differs.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint32_t differing = 0, b = 0;
    for (; b + 8 <= n; b += 8) {
        uint64_t want, d = 0;
        std::memcpy(&want, bytes + b, 8);
        for (int i = 0; i < planes; ++i) {
            uint64_t have;
            std::memcpy(&have, dst[i] + b, 8);
            d |= have ^ want;
        }
        differing += unsigned(__builtin_popcountll((((d & kLow7) + kLow7) | d) & ~kLow7));
    }
    for (; b < n; ++b) {
        uint8_t d = 0;
        for (int i = 0; i < planes; ++i) d |= uint8_t(dst[i][b] ^ bytes[b]);
        differing += d != 0;
    }
    for (int i = 0; i < planes; ++i) std::memcpy(dst[i], bytes, n);
    changed(s, differing);
}

// Calls f(offset, first byte, length) for the stretches of a span split where it wraps.
template <class F>
void each_stretch(uint32_t off, uint32_t count, F f) {
    off &= 0xFFFF;
    uint32_t done = 0;
    while (done < count) {
        uint32_t n = std::min(count - done, kPlaneBytes - off);
        f(off, done, n);
        done += n;
        off = 0;
    }
}

}  // namespace

void vga_write_span(uint32_t off, const uint8_t* bytes, uint32_t count) {
    VgaState& s = vga();
    if (!plain_writes(s)) {
        for (uint32_t i = 0; i < count; ++i) vga_write(off + i, bytes[i]);
        return;
    }
    each_stretch(off, count, [&](uint32_t at, uint32_t from, uint32_t n) {
        store_plain(s, at, bytes + from, n);
    });
}

void vga_rmw_span(uint32_t off, const uint8_t* bytes, uint32_t count) {
    VgaState& s = vga();
    if (!plain_writes(s)) {
        for (uint32_t i = 0; i < count; ++i) vga_rmw(off + i, bytes[i]);
        return;
    }
    if (count == 0) return;
    // Each read loads the latches from its own byte; a plain write does not use them, so only
    // the last read shows, and it sees that byte before its write.
    s.latch = latch_at(s, (off + count - 1) & 0xFFFF);
    each_stretch(off, count, [&](uint32_t at, uint32_t from, uint32_t n) {
        store_plain(s, at, bytes + from, n);
    });
}

void vga_read_span(uint32_t off, uint8_t* bytes, uint32_t count) {
    VgaState& s = vga();
    if (s.gc[5] & 0x08) {
        for (uint32_t i = 0; i < count; ++i) bytes[i] = vga_read(off + i);
        return;
    }
    if (count == 0) return;
    const uint8_t* plane = s.planes[s.gc[4] & 3];
    each_stretch(off, count, [&](uint32_t at, uint32_t from, uint32_t n) {
        std::memcpy(bytes + from, plane + at, n);
    });
    s.latch = latch_at(s, (off + count - 1) & 0xFFFF);
}

const uint8_t* vga_plane(int plane) { return vga().planes[plane & 3]; }

void vga_render(std::vector<uint32_t>& pixels, int& width, int& height) {
    const VgaState& s = vga();
    if (text_mode(s))
        render_text(s, pixels, width, height);
    else
        render_graphics(s, pixels, width, height);
}

uint32_t vga_change_count() {
    const VgaState& s = vga();
    uint32_t n = std::atomic_ref<const uint32_t>(s.changes).load(std::memory_order_relaxed);
    if (!text_mode(s)) return n;
    // The text buffer is plain memory, so text-mode changes are found by comparing with the
    // last look (kept per process: the reader owns its own snapshot).
    static uint8_t seen[4000];
    static uint32_t text_changes = 0;
    const uint8_t* t = real_ptr(0xB800, 0);
    uint32_t at = (start_address(s) * 2) & (kTextBytes - 1);
    uint32_t len = at + sizeof seen <= kTextBytes ? sizeof seen : kTextBytes - at;
    if (std::memcmp(seen, t + at, len) != 0) {
        std::memcpy(seen, t + at, len);
        ++text_changes;
    }
    return n + text_changes;
}

// ---------------------------------------------------------------------------------------------
// BIOS video services.

void int10_set_mode(uint8_t mode) {
    VgaState& s = vga();
    bool keep_memory = mode & 0x80;
    const ModeRegs* m = find_mode(mode & 0x7F);
    if (!m) return;  // the BIOS ignores modes it does not have
    s.misc = m->misc;
    std::memcpy(s.seq, m->seq, sizeof m->seq);
    std::memset(s.crtc, 0, sizeof s.crtc);
    std::memcpy(s.crtc, m->crtc, sizeof m->crtc);
    std::memset(s.gc, 0, sizeof s.gc);
    std::memcpy(s.gc, m->gc, sizeof m->gc);
    std::memset(s.attr, 0, sizeof s.attr);
    std::memcpy(s.attr, m->attr, sizeof m->attr);
    s.seq_index = s.gc_index = s.crtc_index = 0;
    s.attr_index = 0x20;
    s.attr_flipflop = 0;
    s.latch = 0;
    load_default_dac(s);
    s.dac_state = 0;
    s.dac_write_index = s.dac_write_component = 0;
    s.dac_read_index = s.dac_read_component = 0;
    if (!keep_memory) {
        if (m->text) {
            uint8_t* t = text_buffer();
            for (uint32_t i = 0; i < kTextBytes; i += 2) {
                t[i] = ' ';
                t[i + 1] = 0x07;
            }
        } else {
            std::memset(s.planes, 0, sizeof s.planes);
        }
    }
    bda_byte(0x49, m->mode);
    poke(kBda, 0x4A, m->columns);
    poke(kBda, 0x4C, m->regen);
    poke(kBda, 0x4E, 0);
    for (uint16_t p = 0; p < 8; ++p) poke(kBda, uint16_t(0x50 + 2 * p), 0);
    poke(kBda, 0x60, 0x0607);
    bda_byte(0x62, 0);
    poke(kBda, 0x63, 0x3D4);
    bda_byte(0x84, uint8_t(m->rows - 1));
    poke(kBda, 0x85, m->char_height);
    bda_byte(0x87, uint8_t((bda_byte(0x87) & 0x7F) | (keep_memory ? 0x80 : 0)));
    changed(s);
}

uint8_t int10_get_mode() {
    vga();
    return uint8_t((bda_byte(0x49) & 0x7F) | (bda_byte(0x87) & 0x80));
}

void int10_1124(uint8_t bl, uint8_t dl) {
    vga();
    unsigned rows;
    switch (bl) {
    case 0: rows = dl; break;
    case 1: rows = 14; break;
    case 2: rows = 25; break;
    case 3: rows = 43; break;
    default: return;
    }
    if (rows == 0) return;
    bda_byte(0x84, uint8_t(rows - 1));
    poke(kBda, 0x85, 16);
}

void int10_set_cursor_shape(uint8_t start, uint8_t end) {
    VgaState& s = vga();
    poke(kBda, 0x60, uint16_t((start << 8) | end));
    s.crtc[0x0A] = uint8_t((s.crtc[0x0A] & 0xC0) | (start & 0x3F));
    s.crtc[0x0B] = uint8_t((s.crtc[0x0B] & 0xE0) | (end & 0x1F));
    changed(s);
}

void int10_set_cursor(uint8_t row, uint8_t col) {
    VgaState& s = vga();
    poke(kBda, 0x50, uint16_t((row << 8) | col));
    set_crtc_cursor(s, row, col);
}

void int10_get_cursor(uint8_t* row, uint8_t* col) {
    vga();
    uint16_t pos = peek(kBda, 0x50);
    if (row) *row = uint8_t(pos >> 8);
    if (col) *col = uint8_t(pos);
}

void int10_teletype(char c, uint8_t colour) {
    VgaState& s = vga();
    unsigned cols = bios_columns(), rows = bios_rows();
    uint8_t row, col;
    int10_get_cursor(&row, &col);
    if (row >= rows) row = uint8_t(rows - 1);
    if (col >= cols) col = uint8_t(cols - 1);
    bool text = text_mode(s);
    auto scroll = [&] {
        if (text)
            text_scroll(rows, cols);
        else
            graphics_scroll(s, rows, cols);
    };
    switch (uint8_t(c)) {
    case 0x07: return;  // bell: the speaker is not modelled
    case 0x08:
        if (col > 0) --col;
        break;
    case 0x0A:
        if (row + 1u >= rows)
            scroll();
        else
            ++row;
        break;
    case 0x0D: col = 0; break;
    default:
        if (text)
            text_put(row, col, uint8_t(c));
        else
            graphics_glyph(s, row, col, uint8_t(c), colour);
        if (++col >= cols) {
            col = 0;
            if (row + 1u >= rows)
                scroll();
            else
                ++row;
        }
        break;
    }
    int10_set_cursor(row, col);
}

namespace detail {

const char vga_model = 1;

void vga_attach() {
    g_vga = &shared<VgaState>("vga");
    map_ports(0x3B4, 0x3B5, port_in, port_out);
    map_ports(0x3BA, 0x3BA, port_in, port_out);
    map_ports(0x3C0, 0x3CF, port_in, port_out);
    map_ports(0x3D4, 0x3D5, port_in, port_out);
    map_ports(0x3DA, 0x3DA, port_in, port_out);
    if (is_top_level() && !g_vga->powered) {
        int10_set_mode(0x03);
        g_vga->powered = 1;
    }
}

}  // namespace detail
}  // namespace pc
