// The planar drawing layer. Every routine programs the graphics controller with interrupts
// disabled and leaves it in its default state, because the mouse handler draws the software
// cursor at interrupt time with the same registers.
#include "lib/grp.h"

#include <algorithm>

#include "platform/cpu.h"
#include "platform/ports.h"
#include "platform/vga.h"

// The dungeon program's build (lib/text.h) always draws into page 0, keeping the second page for
// its pictures, and leaves out the routines it has no use for.
extern int16_t DUNGEON_BUILD;
// The demo viewer's build changes pages at the start of a vertical retrace.
extern int16_t VIEWER_BUILD;

uint8_t GDISP = 0;
uint8_t GACTI = 0;
uint16_t VSEG_ = 0xA000;
uint16_t YUL_TEXT_ATTR = 0;
uint16_t YUL_TEXT_COLOR = 0;

namespace {

constexpr uint16_t kSeq = 0x3C4;
constexpr uint16_t kGc = 0x3CE;
constexpr int kRowBytes = 80;
constexpr int kPageBytes = 32000;

// Function select values of graphics-controller register 3.
constexpr uint8_t kReplace = 0x00;
constexpr uint8_t kAnd = 0x08;
constexpr uint8_t kXor = 0x18;

inline void gc(uint8_t index, uint8_t value) { pc::outport(kGc, uint16_t(index | value << 8)); }

// Byte offset of byte column xb on physical row y, wrapping at 64 KB like a 16-bit register.
inline uint16_t offset(int y, int xb) { return uint16_t(unsigned(y) * kRowBytes + unsigned(xb)); }

// Pixel masks of the first and last byte of the span x0..x1 (x0 <= x1).
inline uint8_t first_mask(int x0) { return uint8_t(0xFF >> (x0 & 7)); }
inline uint8_t last_mask(int x1) { return uint8_t(0xFF << (7 - (x1 & 7))); }

// One physical row of pixels x0..x1 in write mode 2: the bit mask selects the pixels, the
// colour is the written byte, the read loads the latches that keep the other pixels.
void span_mode2(int y, int x0, int x1, int colour) {
    int first = x0 >> 3, last = x1 >> 3;
    uint8_t fm = first_mask(x0), lm = last_mask(x1);
    if (first == last) {
        gc(8, fm & lm);
        vram::rmw(offset(y, first), uint8_t(colour));
        return;
    }
    gc(8, fm);
    vram::rmw(offset(y, first), uint8_t(colour));
    gc(8, 0xFF);
    for (int b = first + 1; b < last; ++b) vram::rmw(offset(y, b), uint8_t(colour));
    gc(8, lm);
    vram::rmw(offset(y, last), uint8_t(colour));
}

// One physical row of pixels x0..x1 in write mode 3 (set/reset holds the colour): the written
// byte is the pixel mask.
void span_mode3(int y, int x0, int x1) {
    int first = x0 >> 3, last = x1 >> 3;
    uint8_t fm = first_mask(x0), lm = last_mask(x1);
    if (first == last) {
        vram::rmw(offset(y, first), fm & lm);
        return;
    }
    vram::rmw(offset(y, first), fm);
    for (int b = first + 1; b < last; ++b) vram::write(offset(y, b), 0xFF);
    vram::rmw(offset(y, last), lm);
}

// A pixel in write mode 2 with the function select already programmed.
inline void plot(int x, int y, int colour) {
    gc(8, uint8_t(0x80 >> (x & 7)));
    vram::rmw(offset(y, x >> 3), uint8_t(colour));
}

// Bresenham from (x, y) over (dx, dy), both end points drawn. Rows are physical, or logical
// when `doubled` (each point on rows 2y and 2y+1). `dotted`: two points drawn, two skipped.
void line(int x, int y, int dx, int dy, int colour, int mode, bool doubled, bool dotted) {
    int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int ax = abs(dx), ay = abs(dy);
    pc::InterruptGuard guard;
    gc(5, 2);
    gc(3, mode ? kXor : kReplace);
    auto point = [&](int px, int py, int n) {
        if (dotted && (n & 3) > 1) return;
        if (doubled) {
            plot(px, 2 * py, colour);
            plot(px, 2 * py + 1, colour);
        } else {
            plot(px, py, colour);
        }
    };
    if (ax >= ay) {
        int err = ax / 2;
        for (int n = 0; n <= ax; ++n) {
            point(x, y, n);
            err += ay;
            if (err >= ax) {
                err -= ax;
                y += sy;
            }
            x += sx;
        }
    } else {
        int err = ay / 2;
        for (int n = 0; n <= ay; ++n) {
            point(x, y, n);
            err += ax;
            if (err >= ay) {
                err -= ay;
                x += sx;
            }
            y += sy;
        }
    }
    vram::default_state();
}

// The two-pass 1-bit block of PUTBIT and PUTIMAGEB: foreground on the 1 bits, then (opaque) the
// background on the 0 bits, in write mode 3 with set/reset holding the colour.
void put_bits(const uint8_t* bits, int pitch, int xbyte, int y, int wbytes, int h, int fg,
              int bg, bool opaque) {
    pc::InterruptGuard guard;
    gc(5, 3);
    gc(1, 0x0F);
    gc(8, 0xFF);
    for (int i = 0; i < h; ++i) {
        const uint8_t* row = bits + i * pitch;
        gc(0, uint8_t(fg & 15));
        for (int j = 0; j < wbytes; ++j) vram::rmw(offset(y + i, xbyte + j), row[j]);
        if (opaque) {
            gc(0, uint8_t(bg & 15));
            for (int j = 0; j < wbytes; ++j) vram::rmw(offset(y + i, xbyte + j), uint8_t(~row[j]));
        }
    }
    vram::default_state();
}

void put_bob(const BOB* bob, int x, int y, int colour, bool opaque) {
    if (!bob || !bob->bits) return;
    int w = bob->width, h = bob->height;
    int wbytes = w / 8;
    int pitch = w == 8 ? 2 : wbytes;
    put_bits(static_cast<const uint8_t*>(bob->bits), pitch, x >> 3, y, wbytes, h, colour,
             colour >> 4, opaque);
    // The attribute line starts at the pixel x itself, not at the byte column of the image.
    int line_colour = colour & 15;
    if (YUL_TEXT_ATTR & 0x400)
        _O_XLINE(x, y + 14, w - 1, line_colour, 0);
    else if (YUL_TEXT_ATTR & 0x800)
        _O_YLINE(x + w / 2, y, 15, line_colour, 0);
    else if (YUL_TEXT_ATTR & 0x1000)
        _O_XLINE(x, y + 1, w - 1, line_colour, 0);
}

}  // namespace

namespace vram {

void default_state() {
    gc(5, 0);
    gc(0, 0);
    gc(1, 0);
    gc(8, 0xFF);
    gc(3, 0);
}

namespace {
inline bool in_video(uint16_t off) {
    uint32_t lin = pc::linear(VSEG_, off);
    return lin >= 0xA0000 && lin < 0xB0000;
}
}  // namespace

uint8_t read(uint16_t off) { return in_video(off) ? pc::peekb(VSEG_, off) : 0; }

void write(uint16_t off, uint8_t value) {
    if (in_video(off)) pc::pokeb(VSEG_, off, value);
}

uint8_t rmw(uint16_t off, uint8_t value) { return in_video(off) ? pc::rmwb(VSEG_, off, value) : 0; }

namespace {
// Calls f(offset from A0000h, length) for the part of the run that reaches video memory: it ends at the window's end and at AFFF:000F.
template <class F>
void in_video_part(uint16_t off, unsigned n, F f) {
    n = std::min(n, 0x10000u - off);
    const uint32_t lin = pc::linear(VSEG_, off);
    if (n == 0 || lin < 0xA0000 || lin >= 0xB0000) return;
    f(lin - 0xA0000, std::min(n, 0xB0000u - lin));
}
}  // namespace

void write_span(uint16_t off, const uint8_t* bytes, unsigned n) {
    in_video_part(off, n, [&](uint32_t at, unsigned len) { pc::vga_write_span(at, bytes, len); });
}

void rmw_span(uint16_t off, const uint8_t* bytes, unsigned n) {
    in_video_part(off, n, [&](uint32_t at, unsigned len) { pc::vga_rmw_span(at, bytes, len); });
}

void read_span(uint16_t off, uint8_t* out, unsigned n) {
    std::fill(out, out + n, uint8_t(0));
    in_video_part(off, n, [&](uint32_t at, unsigned len) { pc::vga_read_span(at, out, len); });
}

}  // namespace vram

int CHANGEMODE() {
    pc::int10_set_mode(0x12);
    pc::int10_1124(0, 25);

    pc::InterruptGuard guard;
    // Clock select 0: the 25 MHz dot clock, written under a synchronous sequencer reset.
    uint8_t misc = pc::inportb(0x3CC) & ~0x0C;
    pc::outport(kSeq, 0x0100);
    pc::outportb(0x3C2, misc);
    pc::outport(kSeq, 0x0300);

    uint16_t crtc = pc::peek(0x40, 0x63);
    uint16_t reg[0x19];
    for (int i = 0; i <= 0x18; ++i) {
        pc::outportb(crtc, uint8_t(i));
        reg[i] = pc::inportb(crtc + 1);
    }
    reg[0x00] = 0x5F;
    reg[0x01] = 0x4F;
    reg[0x02] = 0x50;
    reg[0x03] = 0x02;
    reg[0x04] = 0x54;
    reg[0x05] = ((0x54 + 0x0C) & 0x1F) | 0x80;
    reg[0x13] = 0x28;
    reg[0x06] = 0x1BB;
    reg[0x10] = 0x1A5;
    reg[0x11] = (reg[0x11] & 0xF0) | ((0x1A5 + 2) & 0x0F);
    reg[0x12] = 0x18F;
    reg[0x15] = 0x197;
    reg[0x16] = 0x1B5;
    // The overflow register carries bits 8 and 9 of the vertical values.
    auto bit = [](uint16_t v, int n) { return (v >> n) & 1; };
    reg[0x07] = uint16_t(bit(reg[0x10], 9) << 7 | bit(reg[0x12], 9) << 6 | bit(reg[0x06], 9) << 5 |
                         (reg[0x07] & 0x10) | bit(reg[0x15], 8) << 3 | bit(reg[0x10], 8) << 2 |
                         bit(reg[0x12], 8) << 1 | bit(reg[0x06], 8));
    reg[0x09] &= ~0x20;  // bit 9 of start vertical blanking

    // Registers 0-7 are write-protected while bit 7 of register 11h is set.
    pc::outport(crtc, uint16_t(0x11 | (reg[0x11] & 0x7F) << 8));
    for (int i = 0; i <= 0x18; ++i) {
        uint8_t v = uint8_t(i == 0x11 ? reg[i] & 0x7F : reg[i]);
        pc::outport(crtc, uint16_t(i | v << 8));
    }
    pc::outport(crtc, uint16_t(0x11 | (reg[0x11] | 0x80) << 8));

    pc::poke(0x40, 0x4A, 80);
    pc::poke(0x40, 0x4C, 0);
    return 0;
}

void GRPMODE(int page) {
    {
        pc::InterruptGuard guard;
        pc::inportb(0x3DA);  // the attribute controller's flip-flop back to "index"
        for (int i = 0; i < 16; ++i) {
            pc::outportb(0x3C0, uint8_t(i));
            pc::outportb(0x3C0, uint8_t(i));
        }
        pc::outportb(0x3C0, 0x20);  // palette address source: video on
        gc(3, 0);
        vram::default_state();
        vram::default_state();
    }
    GRPPAGE(page, page);
}

void GRPMODE200(int page) {
    if (DUNGEON_BUILD) return;
    pc::int10_set_mode(0x0E);
    {
        pc::InterruptGuard guard;
        gc(3, 0);
        vram::default_state();
        vram::default_state();
    }
    GRPPAGE(page, page);
}

void GRPPAGE(int disp, int act) {
    // Waited for with interrupts on: the music and the mouse go on meanwhile.
    if (VIEWER_BUILD) WAIT_GDC();
    pc::InterruptGuard guard;
    pc::outport(0x3D4, uint16_t(0x0C | uint8_t(disp << 7) << 8));
    GDISP = uint8_t(disp);
    GACTI = uint8_t(act);
    VSEG_ = act && !DUNGEON_BUILD ? 0xA800 : 0xA000;
}

void WAIT_GDC() {
    while (pc::inportb(0x3DA) & 0x08) {
    }
    while (!(pc::inportb(0x3DA) & 0x08)) {
    }
}

void GRPPALET(int index, int r, int g, int b) {
    pc::InterruptGuard guard;
    pc::outportb(0x3C8, uint8_t(index));
    pc::outportb(0x3C9, uint8_t(r << 2));
    pc::outportb(0x3C9, uint8_t(g << 2));
    pc::outportb(0x3C9, uint8_t(b << 2));
}

void GRPCLS(int colour) {
    pc::InterruptGuard guard;
    gc(5, 3);
    gc(1, 0x0F);
    gc(0, uint8_t(colour));
    gc(8, 0xFF);
    for (int off = 0; off < kPageBytes; ++off) vram::write(uint16_t(off), 0xFF);
    vram::default_state();
}

void _O_PSET(int x, int y, int colour) {
    pc::InterruptGuard guard;
    gc(5, 2);
    plot(x, y, colour);
    vram::default_state();
}

void _O_YLINE(int x, int y, int len, int colour, int mode) {
    if (x >= 640) return;
    if (y < 0) {
        len += y;
        y = 0;
    }
    if (len < 0) return;
    pc::InterruptGuard guard;
    gc(5, 2);
    gc(3, mode ? kXor : kReplace);
    gc(8, uint8_t(0x80 >> (x & 7)));
    for (int i = 0; i <= len; ++i) vram::rmw(offset(y + i, x >> 3), uint8_t(colour));
    vram::default_state();
}

void _O_XLINE(int x, int y, int len, int colour, int mode) {
    if (y < 0) return;
    if (x + len >= 640) len = 639 - x;
    if (len < 0) return;  // nothing left of the line (or it started right of the screen)
    uint8_t fn;
    switch (mode) {
        case 0: fn = kReplace; break;
        case 1: fn = kXor; break;
        case 2: fn = kAnd; break;
        default: return;
    }
    pc::InterruptGuard guard;
    gc(5, 2);
    gc(3, fn);
    span_mode2(y, x, x + len, colour);
    vram::default_state();
}

void _O_LINE(int x, int y, int dx, int dy, int colour, int mode) {
    if (DUNGEON_BUILD) return;
    line(x, y, dx, dy, colour, mode, false, false);
}

void _O_TLINE(int x, int y, int dx, int dy, int colour, int mode) {
    if (DUNGEON_BUILD) return;
    line(x, y, dx, dy, colour, mode, false, true);
}

void _O_BOX(int x, int y, int w, int h, int colour, int mode) {
    _O_YLINE(x, y, h, colour, mode);
    _O_YLINE(x + w, y, h, colour, mode);
    _O_XLINE(x, y, w, colour, mode);
    _O_XLINE(x, y + h, w, colour, mode);
}

void __O_BOXFILL(int x, int y, int w, int h, int colour) {
    if (w < 0 || h < 0) return;
    pc::InterruptGuard guard;
    gc(5, 3);
    gc(1, 0x0F);
    gc(0, uint8_t(colour));
    gc(8, 0xFF);
    for (int i = 0; i <= h; ++i) span_mode3(y + i, x, x + w);
    vram::default_state();
}

void _O_BOXFILL(int x, int y, int w, int h, int colour, int mode) {
    if (mode != 1) {
        __O_BOXFILL(x, y, w, h, colour);
        return;
    }
    for (int i = 0; i <= h; ++i) _O_XLINE(x, y + i, w, colour, 1);
}

void PSET(int x, int y, int colour) {
    pc::InterruptGuard guard;
    gc(5, 2);
    plot(x, 2 * y, colour);
    plot(x, 2 * y + 1, colour);
    vram::default_state();
}

void YLINE(int x, int y, int len, int colour, int mode) {
    _O_YLINE(x, 2 * y, 2 * len + 1, colour, mode);
}

void XLINE(int x, int y, int len, int colour, int mode) {
    _O_XLINE(x, 2 * y, len, colour, mode);
    _O_XLINE(x, 2 * y + 1, len, colour, mode);
}

void LINE(int x, int y, int dx, int dy, int colour, int mode) {
    if (DUNGEON_BUILD) return;
    line(x, y, dx, dy, colour, mode, true, false);
}

void TLINE(int x, int y, int dx, int dy, int colour, int mode) {
    if (DUNGEON_BUILD) return;
    line(x, y, dx, dy, colour, mode, true, true);
}

void BOX(int x, int y, int w, int h, int colour, int mode) {
    _O_BOX(x, 2 * y, w, 2 * h + 1, colour, mode);
    _O_XLINE(x + 1, 2 * y + 1, w - 2, colour, mode);
    _O_XLINE(x + 1, 2 * y + 2 * h, w - 2, colour, mode);
}

void _BOXFILL(int x, int y, int w, int h, int colour) {
    __O_BOXFILL(x, 2 * y, w, 2 * h + 1, colour);
}

void BOXFILL(int x, int y, int w, int h, int colour, int mode) {
    if (mode != 1) {
        _BOXFILL(x, y, w, h, colour);
        return;
    }
    for (int i = 0; i <= h; ++i) XLINE(x, y + i, w, colour, 1);
}

void PUTBIT(const BOB* bob, int x, int y, int colour) { put_bob(bob, x, y, colour, true); }

void PUTBIT2(const BOB* bob, int x, int y, int colour) { put_bob(bob, x, y, colour, false); }

void PUTIMAGEB(int xbyte, int y, int wbytes, int h, const void* bits) {
    if (DUNGEON_BUILD) return;
    if (!bits || wbytes <= 0 || h <= 0) return;
    put_bits(static_cast<const uint8_t*>(bits), wbytes, xbyte, y, wbytes, h, YUL_TEXT_COLOR,
             YUL_TEXT_COLOR >> 4, true);
}

void TEXTON() {}
void TEXTOFF() {}
void GRPON() {}
void GRPOFF() {}
