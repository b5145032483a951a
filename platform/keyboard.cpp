// The keyboard: the 8042 at ports 60h/64h, the BIOS int 09h handler that turns scan codes into
// buffer words and shift flags, the key names of the host, and the console input of the
// run-time library.
#include "platform/keyboard.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace pc {
namespace {

// A byte takes about a millisecond on the keyboard's serial line, so a handler that reads port
// 60h twice (a hook, then the BIOS) sees the same byte both times.
constexpr uint64_t kByteUs = 1000;

struct Kbd8042 {
    uint8_t queue[256];  // bytes the keyboard still has to send
    uint16_t head;
    uint16_t count;
    uint8_t data;         // port 60h
    uint8_t full;         // status bit 0: the byte has not been read yet
    uint8_t e1_skip;      // bytes left of a Pause sequence
    uint8_t configured;
    uint64_t read_at_us;  // when port 60h was last read
};

Kbd8042& kbc() { return detail::shared<Kbd8042>("kbd"); }

// BIOS data area offsets in segment 40h.
constexpr uint16_t kFlags = 0x17;   // shift flags
constexpr uint16_t kFlags2 = 0x18;  // keys held: 0 LCtrl, 1 LAlt, 4 Scroll, 5 Num, 6 Caps, 7 Ins
constexpr uint16_t kBreak = 0x71;   // bit 7: Ctrl+Break was pressed
constexpr uint16_t kFlags3 = 0x96;  // 1 last byte was E0h, 2 RCtrl, 3 RAlt, 4 enhanced keyboard
constexpr uint16_t kHead = 0x1A, kTail = 0x1C, kStart = 0x80, kEnd = 0x82;

enum : uint8_t {
    kRShift = 0x01, kLShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
    kScroll = 0x10, kNum = 0x20, kCaps = 0x40, kIns = 0x80,
};

// ---------------------------------------------------------------------------------------------
// The 8042.

uint8_t kbc_in(uint16_t port) {
    Kbd8042& k = kbc();
    if (port == 0x64) return uint8_t(0x14 | (k.full ? 1 : 0));  // system flag, not inhibited
    if (k.full) {
        k.full = 0;
        k.read_at_us = now_us();
    }
    return k.data;
}

// Commands to the keyboard and the controller (LEDs, typematic rate) have no effect here.
void kbc_out(uint16_t, uint8_t) {}

uint64_t kbc_next_due() {
    Kbd8042& k = kbc();
    if (k.full || k.count == 0) return UINT64_MAX;
    return k.read_at_us + kByteUs;
}

void kbc_service(uint64_t now) {
    Kbd8042& k = kbc();
    if (k.full || k.count == 0 || now < k.read_at_us + kByteUs) return;
    k.data = k.queue[k.head];
    k.head = uint16_t((k.head + 1) % sizeof k.queue);
    --k.count;
    k.full = 1;
    detail::raise_irq(1);
}

void kbc_send(uint8_t byte) {
    Kbd8042& k = kbc();
    if (k.count == sizeof k.queue) return;  // the keyboard's own buffer overflows: key lost
    k.queue[(k.head + k.count) % sizeof k.queue] = byte;
    ++k.count;
}

// ---------------------------------------------------------------------------------------------
// Translation of make codes to buffer words, US layout.

struct KeyRow {
    uint16_t normal, shift, ctrl, alt;  // 0: the combination gives no key
};

// Scan codes 00h-58h. Letters are filled in by letter_word (Caps Lock applies to them only);
// modifier and lock keys have no row.
constexpr KeyRow kRows[0x59] = {
    /* 00 */ {0, 0, 0, 0},
    /* 01 Esc */ {0x011B, 0x011B, 0x011B, 0x0100},
    /* 02 1 */ {0x0231, 0x0221, 0, 0x7800},
    /* 03 2 */ {0x0332, 0x0340, 0x0300, 0x7900},
    /* 04 3 */ {0x0433, 0x0423, 0, 0x7A00},
    /* 05 4 */ {0x0534, 0x0524, 0, 0x7B00},
    /* 06 5 */ {0x0635, 0x0625, 0, 0x7C00},
    /* 07 6 */ {0x0736, 0x075E, 0x071E, 0x7D00},
    /* 08 7 */ {0x0837, 0x0826, 0, 0x7E00},
    /* 09 8 */ {0x0938, 0x092A, 0, 0x7F00},
    /* 0A 9 */ {0x0A39, 0x0A28, 0, 0x8000},
    /* 0B 0 */ {0x0B30, 0x0B29, 0, 0x8100},
    /* 0C - */ {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    /* 0D = */ {0x0D3D, 0x0D2B, 0, 0x8300},
    /* 0E BS */ {0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    /* 0F Tab */ {0x0F09, 0x0F00, 0x9400, 0xA500},
    /* 10-19 letters */ {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 1A [ */ {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    /* 1B ] */ {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    /* 1C Enter */ {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    /* 1D Ctrl */ {},
    /* 1E-26 letters */ {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 27 ; */ {0x273B, 0x273A, 0, 0x2700},
    /* 28 ' */ {0x2827, 0x2822, 0, 0x2800},
    /* 29 ` */ {0x2960, 0x297E, 0, 0x2900},
    /* 2A LShift */ {},
    /* 2B \ */ {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    /* 2C-32 letters */ {}, {}, {}, {}, {}, {}, {},
    /* 33 , */ {0x332C, 0x333C, 0, 0x3300},
    /* 34 . */ {0x342E, 0x343E, 0, 0x3400},
    /* 35 / */ {0x352F, 0x353F, 0, 0x3500},
    /* 36 RShift */ {},
    /* 37 keypad * */ {0x372A, 0x372A, 0x9600, 0x3700},
    /* 38 Alt */ {},
    /* 39 Space */ {0x3920, 0x3920, 0x3920, 0x3920},
    /* 3A Caps */ {},
    /* 3B-44 F1-F10 */
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    /* 45 Num, 46 Scroll */ {}, {},
    /* 47-53 keypad: see keypad_word */ {}, {}, {},
    /* 4A keypad - */ {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {}, {}, {},
    /* 4E keypad + */ {0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {}, {}, {}, {}, {},
    /* 54-56 */ {}, {}, {},
    /* 57 F11 */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* 58 F12 */ {0x8600, 0x8800, 0x8A00, 0x8C00},
};

constexpr char kLetters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";  // from scan 10h

char letter_of(uint8_t scan) {
    if (scan < 0x10 || scan > 0x32) return 0;
    return kLetters[scan - 0x10];
}

// Keypad 47h-53h: the navigation word (NumLock off, and the grey keys), the digit, Ctrl, and
// Alt for the grey keys only (Alt with the keypad digits types a code on a real BIOS).
struct PadRow {
    uint16_t nav;
    char digit;
    uint16_t ctrl, alt_grey;
};
constexpr PadRow kPad[13] = {
    {0x4700, '7', 0x7700, 0x9700},  // Home
    {0x4800, '8', 0x8D00, 0x9800},  // Up
    {0x4900, '9', 0x8400, 0x9900},  // PgUp
    {0, '-', 0, 0},                 // 4A: in kRows
    {0x4B00, '4', 0x7300, 0x9B00},  // Left
    {0, '5', 0x8F00, 0},            // centre key
    {0x4D00, '6', 0x7400, 0x9D00},  // Right
    {0, '+', 0, 0},                 // 4E: in kRows
    {0x4F00, '1', 0x7500, 0x9F00},  // End
    {0x5000, '2', 0x9100, 0xA000},  // Down
    {0x5100, '3', 0x7600, 0xA100},  // PgDn
    {0x5200, '0', 0x9200, 0xA200},  // Ins
    {0x5300, '.', 0x9300, 0xA300},  // Del
};

uint16_t keypad_word(uint8_t scan, bool grey, uint8_t flags) {
    const PadRow& r = kPad[scan - 0x47];
    if (flags & kAlt) return grey ? r.alt_grey : 0;
    if (flags & kCtrl) return r.ctrl;
    bool numeric = !grey && (((flags & kNum) != 0) != ((flags & (kLShift | kRShift)) != 0));
    if (numeric) return uint16_t(scan << 8 | uint8_t(r.digit));
    return r.nav;
}

bool is_keypad(uint8_t scan) { return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E; }

uint16_t translate(uint8_t scan, bool grey, uint8_t flags) {
    if (scan >= 0x59) return 0;
    if (is_keypad(scan)) return keypad_word(scan, grey, flags);
    if (grey) {
        if (scan == 0x1C) {  // keypad Enter
            if (flags & kAlt) return 0xA600;
            return (flags & kCtrl) ? 0x1C0A : 0x1C0D;
        }
        if (scan == 0x35) {  // keypad /
            if (flags & kAlt) return 0xA400;
            return (flags & kCtrl) ? 0x9500 : 0x352F;
        }
        return 0;  // Print Screen and the fake shifts
    }
    bool shift = flags & (kLShift | kRShift);
    if (char c = letter_of(scan)) {
        if (flags & kAlt) return uint16_t(scan << 8);
        if (flags & kCtrl) return uint16_t(scan << 8 | (c - 'a' + 1));
        bool upper = shift != ((flags & kCaps) != 0);
        return uint16_t(scan << 8 | uint8_t(upper ? c - 'a' + 'A' : c));
    }
    const KeyRow& r = kRows[scan];
    if (flags & kAlt) return r.alt;
    if (flags & kCtrl) return r.ctrl;
    return shift ? r.shift : r.normal;
}

// Where the buffer's tail goes after one more word; the buffer is full when that is its head.
uint16_t tail_after_put() {
    uint16_t next = uint16_t(peek(0x40, kTail) + 2);
    if (next >= peek(0x40, kEnd)) next = peek(0x40, kStart);
    return next;
}

void buffer_put(uint16_t word) {
    uint16_t next = tail_after_put();
    if (next == peek(0x40, kHead)) return;  // full: the key is dropped
    poke(0x40, peek(0x40, kTail), word);
    poke(0x40, kTail, next);
}

// 0000:053A follows the held modifiers (see keyboard.h); its other bits are left alone.
void update_053a(uint8_t flags) {
    uint8_t v = peekb(0, 0x53A) & uint8_t(~0x19);
    if (flags & (kLShift | kRShift)) v |= 0x01;
    if (flags & kCtrl) v |= 0x08;
    if (flags & kAlt) v |= 0x10;
    pokeb(0, 0x53A, v);
}

void set_bit(uint16_t off, uint8_t bit, bool on) {
    uint8_t v = peekb(0x40, off);
    pokeb(0x40, off, on ? uint8_t(v | bit) : uint8_t(v & ~bit));
}

// A lock key toggles its state on the first make code only, not on the typematic repeats.
void lock_key(uint8_t held_bit, uint8_t state_bit, bool down) {
    uint8_t held = peekb(0x40, kFlags2);
    if (down && !(held & held_bit)) set_bit(kFlags, state_bit, !(peekb(0x40, kFlags) & state_bit));
    set_bit(kFlags2, held_bit, down);
}

void handle_code(uint8_t code) {
    uint8_t f3 = peekb(0x40, kFlags3);
    Kbd8042& k = kbc();
    if (k.e1_skip) {
        --k.e1_skip;
        return;
    }
    if (code == 0xE1) {  // Pause: its two-byte make and break are swallowed
        k.e1_skip = 2;
        return;
    }
    if (code == 0xE0) {
        pokeb(0x40, kFlags3, f3 | 0x02);
        return;
    }
    bool grey = f3 & 0x02;
    pokeb(0x40, kFlags3, f3 & ~0x02);
    bool down = !(code & 0x80);
    uint8_t scan = code & 0x7F;

    switch (scan) {
    case 0x2A:
    case 0x36:
        if (grey) return;  // the fake shifts sent around the grey keys
        set_bit(kFlags, scan == 0x2A ? kLShift : kRShift, down);
        return;
    case 0x1D:
        if (grey)
            set_bit(kFlags3, 0x04, down);
        else
            set_bit(kFlags2, 0x01, down);
        set_bit(kFlags, kCtrl, (peekb(0x40, kFlags2) & 0x01) || (peekb(0x40, kFlags3) & 0x04));
        return;
    case 0x38:
        if (grey)
            set_bit(kFlags3, 0x08, down);
        else
            set_bit(kFlags2, 0x02, down);
        set_bit(kFlags, kAlt, (peekb(0x40, kFlags2) & 0x02) || (peekb(0x40, kFlags3) & 0x08));
        return;
    case 0x3A:
        lock_key(0x40, kCaps, down);
        return;
    case 0x45:
        lock_key(0x20, kNum, down);
        return;
    case 0x46:
        if (down && (peekb(0x40, kFlags) & kCtrl)) {  // Ctrl+Break
            pokeb(0x40, kBreak, peekb(0x40, kBreak) | 0x80);
            detail::call_interrupt(0x1B);
            return;
        }
        if (!grey) lock_key(0x10, kScroll, down);
        return;
    default:
        break;
    }
    uint8_t flags = peekb(0x40, kFlags);
    if (scan == 0x52) {
        // Ins toggles the insert state on its first make code only, not on typematic repeats;
        // as a keypad digit it is no Ins key.
        bool numeric = !grey && (((flags & kNum) != 0) != ((flags & (kLShift | kRShift)) != 0));
        if (!down) {
            set_bit(kFlags2, 0x80, false);
        } else if (!numeric && !(flags & (kCtrl | kAlt))) {
            if (!(peekb(0x40, kFlags2) & 0x80)) set_bit(kFlags, kIns, !(flags & kIns));
            set_bit(kFlags2, 0x80, true);
        }
    }
    if (!down) return;
    if (scan == 0x53 && (flags & kCtrl) && (flags & kAlt)) return;  // no reboot
    if (uint16_t w = translate(scan, grey, flags)) buffer_put(w);
}

void bios_int09() {
    uint8_t code = inportb(0x60);
    handle_code(code);
    update_053a(peekb(0x40, kFlags));
    outportb(0x20, 0x20);
}

// ---------------------------------------------------------------------------------------------
// Names of the host and the scripts.

struct KeyName {
    const char* name;
    uint8_t scan;
    bool extended;
};

constexpr KeyName kNames[] = {
    {"Esc", 0x01, false},       {"Backspace", 0x0E, false}, {"Tab", 0x0F, false},
    {"Enter", 0x1C, false},     {"Space", 0x39, false},     {"LShift", 0x2A, false},
    {"RShift", 0x36, false},    {"Shift", 0x2A, false},     {"Ctrl", 0x1D, false},
    {"LCtrl", 0x1D, false},     {"RCtrl", 0x1D, true},      {"Alt", 0x38, false},
    {"LAlt", 0x38, false},      {"RAlt", 0x38, true},       {"CapsLock", 0x3A, false},
    {"NumLock", 0x45, false},   {"ScrollLock", 0x46, false}, {"Up", 0x48, true},
    {"Down", 0x50, true},       {"Left", 0x4B, true},       {"Right", 0x4D, true},
    {"Home", 0x47, true},       {"End", 0x4F, true},        {"PgUp", 0x49, true},
    {"PgDn", 0x51, true},       {"Ins", 0x52, true},        {"Del", 0x53, true},
    {"F1", 0x3B, false},        {"F2", 0x3C, false},        {"F3", 0x3D, false},
    {"F4", 0x3E, false},        {"F5", 0x3F, false},        {"F6", 0x40, false},
    {"F7", 0x41, false},        {"F8", 0x42, false},        {"F9", 0x43, false},
    {"F10", 0x44, false},       {"F11", 0x57, false},       {"F12", 0x58, false},
    {"Kp0", 0x52, false},       {"Kp1", 0x4F, false},       {"Kp2", 0x50, false},
    {"Kp3", 0x51, false},       {"Kp4", 0x4B, false},       {"Kp5", 0x4C, false},
    {"Kp6", 0x4D, false},       {"Kp7", 0x47, false},       {"Kp8", 0x48, false},
    {"Kp9", 0x49, false},       {"KpDot", 0x53, false},     {"KpPlus", 0x4E, false},
    {"KpMinus", 0x4A, false},   {"KpStar", 0x37, false},    {"KpSlash", 0x35, true},
    {"KpEnter", 0x1C, true},
};

// Characters of the unshifted and shifted rows, for key_for_char and single-character names.
bool scan_of_char(char c, uint8_t* scan, bool* shift) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A'), *shift = false;
    else if (c >= 'A' && c <= 'Z') *shift = true;
    if (c >= 'A' && c <= 'Z') {
        for (uint8_t s = 0x10; s <= 0x32; ++s)
            if (letter_of(s) == c - 'A' + 'a') {
                *scan = s;
                return true;
            }
    }
    for (uint8_t s = 1; s < 0x59; ++s) {
        if (letter_of(s) || is_keypad(s) || s == 0x37 || s == 0x4A || s == 0x4E) continue;
        if ((kRows[s].normal & 0xFF) == uint8_t(c) && c) {
            *scan = s, *shift = false;
            return true;
        }
        if ((kRows[s].shift & 0xFF) == uint8_t(c) && c) {
            *scan = s, *shift = true;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Console input of the run-time library (per program).

constinit int g_ungot = -1;   // the character ungetch pushed back
constinit int g_second = -1;  // the scan code that follows a zero

}  // namespace

int getch() {
    if (g_ungot >= 0) {
        int c = g_ungot;
        g_ungot = -1;
        return c;
    }
    if (g_second >= 0) {
        int c = g_second;
        g_second = -1;
        return c;
    }
    uint16_t w = int16_read_key();
    if ((w & 0xFF) == 0) {
        g_second = w >> 8;
        return 0;
    }
    return w & 0xFF;
}

int kbhit() {
    if (g_ungot >= 0 || g_second >= 0) return 1;
    return int16_key_ready(nullptr) ? 1 : 0;
}

int ungetch(int c) {
    if (c < 0 || g_ungot >= 0) return EOF;
    g_ungot = c & 0xFF;
    return g_ungot;
}

namespace detail {

void key_event(uint8_t scan, bool extended, bool down) {
    machine_init();
    devices_touched();
    if (extended) kbc_send(0xE0);
    kbc_send(uint8_t((scan & 0x7F) | (down ? 0 : 0x80)));
}

bool keyboard_pending() {
    const Kbd8042& k = kbc();
    return k.count != 0 || k.full;
}

bool key_buffer_full() { return tail_after_put() == peek(0x40, kHead); }

bool key_by_name(const char* name, uint8_t* scan, bool* extended) {
    if (!name || !*name) return false;
    for (const KeyName& k : kNames) {
        if (strcasecmp(k.name, name) == 0) {
            *scan = k.scan;
            *extended = k.extended;
            return true;
        }
    }
    // A single letter, digit or punctuation character names its key.
    bool shift = false;
    if (name[1] == 0 && name[0] > ' ' && scan_of_char(name[0], scan, &shift)) {
        *extended = false;
        return true;
    }
    return false;
}

std::vector<std::string> key_names() {
    std::vector<std::string> names;
    for (const KeyName& k : kNames) names.push_back(k.name);
    return names;
}

bool key_for_char(char c, uint8_t* scan, bool* shift) {
    switch (c) {
    case '\r':
    case '\n': *scan = 0x1C, *shift = false; return true;
    case '\t': *scan = 0x0F, *shift = false; return true;
    case '\b': *scan = 0x0E, *shift = false; return true;
    case 27: *scan = 0x01, *shift = false; return true;
    default: break;
    }
    if (c < ' ' || c > '~') return false;
    return scan_of_char(c, scan, shift);
}

void keyboard_attach() {
    Kbd8042& k = kbc();
    if (is_top_level() && !k.configured) {
        pokeb(0x40, kFlags3, 0x10);  // an enhanced (101-key) keyboard
        k.configured = 1;
    }
    map_ports(0x60, 0x60, kbc_in, kbc_out);
    map_ports(0x64, 0x64, kbc_in, kbc_out);
    setvect(0x09, bios_int09);
    add_timed_device(kbc_next_due, kbc_service);
}

}  // namespace detail
}  // namespace pc
