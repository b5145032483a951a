// A small program for the host's tests: sets the 640 x 400 16-colour mode through the BIOS and
// the VGA's registers, draws a different picture on each of the two pages and steps through
// them on keys: page 0, page 1, page 1 with a few DAC colours changed. Esc ends it. Every key
// read is written on both pages (its scan code and character, and the characters typed so far),
// so a screenshot shows what the keyboard delivered; a line above it follows the mouse driver's
// position and buttons.
//   pagedemo pointer keeps a pointer of its own instead, as the screen library's mouse does: it
//                    starts at (500, 150) and sums the motion at half speed; its line shows it
//   pagedemo child   draws a box on the displayed page, waits for a key and ends with code 7;
//                    F2 starts it as PAGEKID.EXE (a copy under another name, so that what
//                    names the running program can be told apart) and shows its exit code.
// F3 reads the first word of A:\DISK.TXT and adds it to the typed line, or CE and the code of
// the critical error that stopped it. F4 (on page 0) fades the colours out and in again in pauses
// of the program's own, 15 steps of 50 ms each way, and leaves the lines as they were.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/rtl.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t kPageSeg[2] = {0xA000, 0xA800};
constexpr int kRows = 400, kRowBytes = 80;

void seq(uint8_t index, uint8_t value) { pc::outport(0x3C4, uint16_t(index | value << 8)); }
void gc(uint8_t index, uint8_t value) { pc::outport(0x3CE, uint16_t(index | value << 8)); }
void crtc(uint8_t index, uint8_t value) { pc::outport(0x3D4, uint16_t(index | value << 8)); }

// Mode 12h with the vertical timing of 400 lines (the 25 MHz dot clock, 449 lines a frame), and
// the attribute palette mapping colour i to DAC entry i.
void set_mode() {
    pc::int10_set_mode(0x12);
    uint8_t misc = pc::inportb(0x3CC) & ~0x0C;
    seq(0, 1);
    pc::outportb(0x3C2, misc);
    seq(0, 3);
    pc::outportb(0x3D4, 0x11);
    uint8_t r11 = pc::inportb(0x3D5);
    crtc(0x11, r11 & 0x7F);  // registers 0-7 writable
    crtc(0x06, 0xBB);        // vertical total 1BBh
    crtc(0x07, 0x1F);        // overflow: bit 8 of total, retrace start, display end, blanking
    crtc(0x09, 0x40);
    crtc(0x10, 0xA5);        // vertical retrace start 1A5h
    crtc(0x11, uint8_t((r11 & 0x70) | 0x87));  // retrace end 7, registers protected again
    crtc(0x12, 0x8F);        // vertical display end 18Fh: 400 lines
    crtc(0x15, 0x97);
    crtc(0x16, 0xB5);
    pc::inportb(0x3DA);
    for (int i = 0; i < 16; ++i) {
        pc::outportb(0x3C0, uint8_t(i));
        pc::outportb(0x3C0, uint8_t(i));
    }
    pc::outportb(0x3C0, 0x20);
}

void show_page(int page) { crtc(0x0C, uint8_t(page ? 0x80 : 0x00)); }

void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outportb(0x3C8, index);
    pc::outportb(0x3C9, r);
    pc::outportb(0x3C9, g);
    pc::outportb(0x3C9, b);
}

// Writes a whole page plane by plane: colour(x, y) gives each pixel's colour 0-15.
template <class Colour>
void paint(int page, Colour colour) {
    gc(5, 0);
    gc(1, 0);
    gc(3, 0);
    gc(8, 0xFF);
    for (int plane = 0; plane < 4; ++plane) {
        seq(2, uint8_t(1 << plane));
        for (int y = 0; y < kRows; ++y)
            for (int xb = 0; xb < kRowBytes; ++xb) {
                uint8_t bits = 0;
                for (int i = 0; i < 8; ++i)
                    if (colour(xb * 8 + i, y) >> plane & 1) bits |= uint8_t(0x80 >> i);
                pc::pokeb(kPageSeg[page], uint16_t(y * kRowBytes + xb), bits);
            }
    }
    seq(2, 0x0F);
}

// One character of the ROM font at byte column col, pixel row y, through set/reset: the cell
// in bg first, then the glyph's bits in fg.
void put_char(int page, int col, int y, unsigned char c, uint8_t fg, uint8_t bg) {
    const uint8_t* glyph = pc::rom_font_8x16() + c * 16;
    seq(2, 0x0F);
    gc(5, 0);
    gc(1, 0x0F);
    for (int row = 0; row < 16; ++row) {
        uint16_t off = uint16_t((y + row) * kRowBytes + col);
        gc(0, bg);
        gc(8, 0xFF);
        pc::pokeb(kPageSeg[page], off, 0);
        gc(0, fg);
        gc(8, glyph[row]);
        pc::rmwb(kPageSeg[page], off, 0);
    }
    gc(1, 0);
    gc(8, 0xFF);
}

void put_text(int page, int col, int y, const char* s, uint8_t fg, uint8_t bg) {
    for (; *s && col < kRowBytes; ++s, ++col) put_char(page, col, y, static_cast<unsigned char>(*s), fg, bg);
}

// The sixteen colours of the text modes, as the kit's palette file would give them, at a
// brightness of level/15.
void set_palette(int level = 15) {
    auto at = [&](int v) { return uint8_t(v * level / 15); };
    for (int i = 0; i < 16; ++i) {
        int hi = i & 8 ? 21 : 0;
        int g = (i & 2 ? 42 : 0) + hi;
        if (i == 6) g = 21;  // brown, not dark yellow
        set_dac(uint8_t(i), at((i & 4 ? 42 : 0) + hi), at(g), at((i & 1 ? 42 : 0) + hi));
    }
}

void fade_out_and_in() {
    for (int step = 1; step <= 30; ++step) {
        set_palette(step <= 15 ? 15 - step : step - 15);
        pc::delay(50);
    }
}

void draw_pages() {
    // Page 0: sixteen colour bars over a diagonal pattern.
    paint(0, [](int x, int y) {
        if (y < 200) return x / 40;
        return ((x + y) / 16) % 2 ? 9 : (y / 50) + 1;
    });
    put_text(0, 2, 8, "PAGE 0", 15, 0);
    // Page 1: bands of every colour across, a checkerboard in the middle.
    paint(1, [](int x, int y) {
        if (x >= 200 && x < 440 && y >= 120 && y < 280) return ((x / 20 + y / 20) % 2) ? 15 : 0;
        return 15 - y / 25;
    });
    put_text(1, 2, 8, "PAGE 1", 0, 15);
}

// The line of the last key read, on both pages.
void show_key(uint16_t key, const char* typed) {
    char line[81];
    unsigned char ch = uint8_t(key);
    std::snprintf(line, sizeof line, "KEY %04X %c  %-60s", key, ch >= 0x20 && ch < 0x7F ? ch : '.',
                  typed);
    for (int page = 0; page < 2; ++page) put_text(page, 0, 384, line, 14, 0);
}

// The pointer of "pagedemo pointer": two mickeys a pixel, as a slow cursor speed has it.
bool g_own_pointer = false;
int g_pointer_x = 500, g_pointer_y = 150;

int clamped(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void pointer_handler(uint16_t, uint16_t, uint16_t, uint16_t, int16_t, int16_t) {
    int16_t mx = 0, my = 0;
    pc::int33_motion(&mx, &my);
    g_pointer_x = clamped(g_pointer_x + mx * 8 / 16, 0, 639);
    g_pointer_y = clamped(g_pointer_y + my * 8 / 16, 0, 199);
}

void report_own_pointer(int* x, int* y, int* sense_x, int* sense_y) {
    *x = g_pointer_x;
    *y = g_pointer_y;
    *sense_x = *sense_y = 16;
}

void show_pointer() {
    static int last_x = -1, last_y = -1;
    int x, y;
    {
        pc::InterruptGuard guard;
        x = g_pointer_x;
        y = g_pointer_y;
    }
    if (x == last_x && y == last_y) return;
    last_x = x;
    last_y = y;
    char line[40];
    std::snprintf(line, sizeof line, "POINTER %3d %3d", x, y);
    for (int page = 0; page < 2; ++page) put_text(page, 0, 368, line, 11, 0);
}

void show_mouse() {
    if (g_own_pointer) return show_pointer();
    static int last_x = -1, last_y = -1, last_b = -1;
    uint16_t b = 0, x = 0, y = 0;
    pc::int33_position(&b, &x, &y);
    if (x == last_x && y == last_y && b == last_b) return;
    last_x = x;
    last_y = y;
    last_b = b;
    char line[40];
    std::snprintf(line, sizeof line, "MOUSE %3u %3u %c%c", x, y, b & 1 ? 'L' : '-',
                  b & 2 ? 'R' : '-');
    for (int page = 0; page < 2; ++page) put_text(page, 0, 368, line, 11, 0);
}

// Waits for a key as the BIOS does, keeping the mouse line up to date meanwhile.
uint16_t read_key() {
    for (;;) {
        show_mouse();
        if (pc::int16_key_ready(nullptr)) return pc::int16_read_key();
        pc::idle();
    }
}

int g_critical = -1;

int on_critical(int code, int, bool) {
    g_critical = code;
    return pc::CE_FAIL;
}

// The first word of the file on the disk in drive A, or what stopped the reading.
std::string read_disk() {
    g_critical = -1;
    pc::dos_set_critical_handler(on_critical);
    int h = pc::dos_open("A:\\DISK.TXT", 0);
    char buf[9] = {};
    int n = h >= 0 ? pc::dos_read(h, buf, 8) : -1;
    if (h >= 0) pc::dos_close(h);
    if (n < 0) return g_critical >= 0 ? "CE" + std::to_string(g_critical) : "ERR";
    std::string word(buf, size_t(n));
    return word.substr(0, word.find_first_of(" \r\n"));
}

int child_main() {
    // The parent's screen is the machine's: the box goes onto what is shown.
    for (int page = 0; page < 2; ++page) put_text(page, 30, 180, "  CHILD  ", 15, 4);
    for (;;) {
        uint16_t key = pc::int16_read_key();
        if (key >> 8 == 0x01) return 7;
    }
}

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "child") == 0) return child_main();
    set_mode();
    set_palette();
    draw_pages();
    int buttons = 0;
    pc::int33_reset(&buttons);
    if (argc > 1 && std::strcmp(argv[1], "pointer") == 0) {
        g_own_pointer = true;
        pc::int33_set_handler(0x01, pointer_handler);
        pc::report_pointer(pointer_handler, report_own_pointer);
    }
    show_page(0);
    int step = 0;
    char typed[61] = "";
    for (;;) {
        uint16_t key = read_key();
        uint8_t scan = uint8_t(key >> 8), ch = uint8_t(key);
        if (scan == 0x01) return 0;
        if (scan == 0x3C) {  // F2: the child program, then its exit code in the key line
            const char* args[] = {"PAGEKID.EXE", "child", nullptr};
            int code = pc::dos_spawn("PAGEKID.EXE", args);
            std::snprintf(typed, sizeof typed, "CHILD ENDED %d", code);
            show_key(key, typed);
            continue;
        }
        if (scan == 0x3D) {  // F3
            std::string word = read_disk() + " ";
            if (std::strlen(typed) + word.size() < sizeof typed) std::strcat(typed, word.c_str());
            show_key(key, typed);
            continue;
        }
        if (scan == 0x3E) {  // F4
            fade_out_and_in();
            continue;
        }
        size_t n = std::strlen(typed);
        if (ch >= 0x20 && ch < 0x7F && n + 1 < sizeof typed) {
            typed[n] = char(ch);
            typed[n + 1] = 0;
        }
        show_key(key, typed);
        if (step == 0) {
            show_page(1);
            step = 1;
        } else if (step == 1) {
            set_dac(1, 63, 32, 0);
            set_dac(9, 20, 63, 20);
            set_dac(12, 0, 63, 63);
            step = 2;
        }
    }
}
