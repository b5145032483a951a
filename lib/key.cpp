// Keyboard input and Hangul composition.
#include "lib/key.h"

#include <cstring>

#include "lib/grp.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/keyboard.h"
#include "platform/memory.h"

int16_t HANKBDSTATE = 0;
int16_t CURHANSTATE = 0;
InpStackEntry INPSTACK[10];
int16_t INPSP = 0;
uint16_t OUTSTACK[10];
int16_t OUTSP = 0;
int16_t INSERTMODE = 1;

namespace {

constexpr uint16_t kEmptySyllable = 0x8441;  // fill initial, fill medial, fill final

int putkey_slot = 0;      // the one-key push-back of PUTKEY, 0 = empty
bool replay_pending = false;
int prev_key = 0;         // the automaton's previous key (top entry's key) ...
int cur_key = 0;          // ... and the current one

// The input cursor.
int cursor_width = 0;     // glyph bytes a row: 0 hidden, 1 or 2
int cursor_x = 0;
int cursor_y = 0;
uint8_t cursor_glyph[32];
uint8_t cursor_under[4 * 16 * 2];
uint32_t cursor_due = 0;

// The 2-set layout, indexed by character - 20h; characters not listed stay as they are.
struct KeyMap {
    uint8_t to[96];
};

constexpr KeyMap make_keymap() {
    KeyMap m{};
    for (int i = 0; i < 96; ++i) m.to[i] = uint8_t(0x20 + i);
    struct Pair { char c; uint8_t jamo; };
    constexpr Pair pairs[] = {
        {'r', 0x82}, {'R', 0x83}, {'s', 0x84}, {'e', 0x85}, {'E', 0x86}, {'f', 0x87},
        {'a', 0x88}, {'q', 0x89}, {'Q', 0x8A}, {'t', 0x8B}, {'T', 0x8C}, {'d', 0x8D},
        {'w', 0x8E}, {'W', 0x8F}, {'c', 0x90}, {'z', 0x91}, {'x', 0x92}, {'v', 0x93},
        {'g', 0x94}, {'k', 0xA3}, {'o', 0xA4}, {'i', 0xA5}, {'O', 0xA6}, {'j', 0xA7},
        {'p', 0xAA}, {'u', 0xAB}, {'P', 0xAC}, {'h', 0xAD}, {'y', 0xB3}, {'n', 0xB4},
        {'b', 0xBA}, {'m', 0xBB}, {'l', 0xBD},
    };
    for (const Pair& p : pairs) m.to[p.c - 0x20] = p.jamo;
    return m;
}
constexpr KeyMap kKeyMap = make_keymap();

struct JamoPair {
    uint8_t first, second, compound;
};

constexpr JamoPair kVowelPairs[] = {
    {0xAD, 0xA3, 0xAE}, {0xAD, 0xA4, 0xAF}, {0xAD, 0xBD, 0xB2}, {0xB4, 0xA7, 0xB5},
    {0xB4, 0xAA, 0xB6}, {0xB4, 0xBD, 0xB7}, {0xBB, 0xBD, 0xBC},
};

constexpr JamoPair kFinalPairs[] = {
    {0x82, 0x8B, 0xC4}, {0x84, 0x8E, 0xC6}, {0x84, 0x94, 0xC7}, {0x87, 0x82, 0xCA},
    {0x87, 0x88, 0xCB}, {0x87, 0x89, 0xCC}, {0x87, 0x8B, 0xCD}, {0x87, 0x92, 0xCE},
    {0x87, 0x93, 0xCF}, {0x87, 0x94, 0xD0}, {0x89, 0x8B, 0xD4},
};

// Consonant keys 82h-94h to their final (C0h + Johab final); 0 where the consonant is no final.
constexpr uint8_t kFinalOfConsonant[19] = {
    0xC2, 0xC3, 0xC5, 0xC8, 0x00, 0xC9, 0xD1, 0xD3, 0x00, 0xD5,
    0xD6, 0xD7, 0xD8, 0x00, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD,
};

bool is_consonant_key(int k) { return k >= 0x82 && k <= 0x94; }

// A0h + a Johab medial code that names a vowel (3-7, 10-15, 18-23, 26-29).
bool is_vowel_key(int k) {
    int m = k - 0xA0;
    return (m >= 3 && m <= 7) || (m >= 10 && m <= 15) || (m >= 18 && m <= 23) ||
           (m >= 26 && m <= 29);
}

// Bytes 80h-FFh that are not jamo (a pushed-back byte, a code-page character) would put bits
// outside their 5-bit field of the syllable, or index past the final table: they are plain keys.
bool is_jamo_key(int k) { return is_consonant_key(k) || is_vowel_key(k); }

uint16_t top_syllable() { return INPSP > 0 ? INPSTACK[INPSP - 1].code : kEmptySyllable; }

void push_out(int k) {
    if (OUTSP < int16_t(sizeof OUTSTACK / sizeof OUTSTACK[0])) OUTSTACK[OUTSP++] = uint16_t(k);
}

bool tick_reached(uint32_t now, uint32_t due) { return int32_t(now - due) >= 0; }

}  // namespace

int GETKEY() {
    while (!pc::kbhit()) pc::idle();
    int c = pc::getch() & 0xFF;
    if (c == 0) c = 0x100 | (pc::getch() & 0xFF);
    return c;
}

int GETUKEY() {
    int k = GETKEY();
    if (k >= 'a' && k <= 'z') k -= 'a' - 'A';
    return k;
}

void CLEARKEY() {
    pc::InterruptGuard guard;  // the keyboard interrupt moves the tail
    pc::poke(0x40, 0x1A, pc::peek(0x40, 0x1C));
}

int CONVERTKEY(int key) {
    uint8_t shift = pc::peekb(0x40, 0x17);
    if (key == 0x20 && (shift & 0x02)) return KEY_HANTOGGLE;
    if (HANKBDSTATE != 0 || key < 0x21 || key > 0x7E) return key;
    if (shift & 0x40) {  // Caps Lock: the BIOS already inverted the case of letters
        if (key >= 'a' && key <= 'z')
            key -= 'a' - 'A';
        else if (key >= 'A' && key <= 'Z')
            key += 'a' - 'A';
    }
    return kKeyMap.to[key - 0x20];
}

int GETHKEY(int conv) {
    if (putkey_slot != 0) {
        int k = putkey_slot;
        putkey_slot = 0;
        return k;
    }
    int k = GETKEY();
    return conv ? CONVERTKEY(k) : k;
}

void PUTKEY(int key) { putkey_slot = key; }

int INKEYBUF() {
    if (putkey_slot != 0) return putkey_slot;
    uint16_t k = 0;
    if (pc::int16_key_ready(&k)) return k != 0 ? k : 1;
    // A character pushed back into the console input is no BIOS key but GETKEY reads it next.
    return pc::kbhit() ? 1 : 0;
}

int JOONGSUNGPAIR() {
    for (const JamoPair& p : kVowelPairs)
        if (p.first == prev_key && p.second == cur_key) return p.compound;
    return 0;
}

int JONGSUNGPAIR() {
    for (const JamoPair& p : kFinalPairs)
        if (p.first == prev_key && p.second == cur_key) return p.compound;
    return 0;
}

int HANAUTOMATA2(int k) {
    if (!is_jamo_key(k)) return 1;  // nothing to compose: the syllable ends, the key is not queued
    bool vowel = (k & 0x60) == 0x20;
    bool finalable = !vowel && kFinalOfConsonant[k - 0x82] != 0;
    uint16_t s = kEmptySyllable;
    prev_key = 0;
    if (CURHANSTATE != 0 && INPSP > 0) {
        s = INPSTACK[INPSP - 1].code;
        prev_key = INPSTACK[INPSP - 1].key;
    }
    cur_key = k;
    int c = k;

    int next = 6;
    switch (CURHANSTATE) {
    case 0:
        next = vowel ? 2 : 1;
        break;
    case 1:
        next = vowel ? 2 : 6;
        break;
    case 2:
        if (finalable) {
            next = 4;
        } else if (int pair = JOONGSUNGPAIR()) {
            next = 3;
            c = pair;
        }
        break;
    case 3:
        next = finalable ? 4 : 6;
        break;
    case 4:
        if (!vowel) {
            if (int pair = JONGSUNGPAIR()) {
                next = 5;
                c = pair;
            }
        } else {
            next = 7;
        }
        break;
    case 5:
        next = vowel ? 7 : 6;
        break;
    }

    switch (next) {
    case 1:
        s = uint16_t((s & 0x83FF) | ((c - 0x80) << 10));
        break;
    case 2:
    case 3:
        s = uint16_t((s & 0xFC1F) | ((c - 0xA0) << 5));
        break;
    case 4:
        c = kFinalOfConsonant[c - 0x82];
        [[fallthrough]];
    case 5:
        s = uint16_t((s & 0xFFE0) | (c - 0xC0));
        break;
    case 6:
        push_out(k);
        return 1;
    case 7:
        push_out(k);
        push_out(prev_key);
        if (INPSP > 0) --INPSP;  // the final moves on to the next syllable
        return 1;
    }

    // States only climb (at most five steps a syllable), but keep the stack in bounds whatever
    // the caller did to it.
    if (INPSP >= int16_t(sizeof INPSTACK / sizeof INPSTACK[0])) INPSP = 0;
    INPSTACK[INPSP++] = {uint16_t(next), uint16_t(k), s};
    CURHANSTATE = int16_t(next);
    return 0;
}

int GETHANCH(int x, int y, int flags, int* code, int cur) {
    int result;
    if (replay_pending) {
        replay_pending = false;
        *code = top_syllable();
        result = HAN_STARTED;
    } else {
        for (;;) {
            DISPLAYCURSOR(x, y, cur);
            if (INKEYBUF() != 0) break;
            if (flags & 1) return HAN_NOKEY;
            pc::idle();
        }
        int key = GETHKEY((flags & 2) ? 0 : 1);
        *code = key;
        if (key == KEY_BACKSPACE) {
            if (INPSP == 0) {
                result = HAN_PLAIN;
            } else if (--INPSP > 0) {
                CURHANSTATE = int16_t(INPSTACK[INPSP - 1].state);
                *code = INPSTACK[INPSP - 1].code;
                result = HAN_STEPBACK;
            } else {
                CURHANSTATE = 0;
                result = HAN_ERASED;
            }
        } else if (!is_jamo_key(key)) {
            if (CURHANSTATE != 0) {
                PUTKEY(key);  // delivered as a plain key by the next call
                *code = top_syllable();
                INPSP = 0;
                CURHANSTATE = 0;
                result = HAN_COMPLETED;
            } else {
                result = HAN_PLAIN;
            }
        } else {
            int before = CURHANSTATE;
            int r = HANAUTOMATA2(key);
            *code = top_syllable();
            if (r == 1) {
                CURHANSTATE = 0;
                INPSP = 0;
                if (OUTSP > 0) {
                    replay_pending = true;
                    // Last pushed first: a split feeds the final's key, then the vowel.
                    while (OUTSP > 0) HANAUTOMATA2(OUTSTACK[--OUTSP]);
                }
                result = HAN_COMPLETED;
            } else {
                result = before == 0 ? HAN_STARTED : HAN_CHANGED;
            }
        }
    }
    ERASECURSOR();
    return result;
}

void DISPLAYCURSOR(int x, int y, int code) {
    if (cursor_width == 0) {
        std::memset(cursor_glyph, 0, sizeof cursor_glyph);
        const uint8_t* glyph;
        if (CURHANSTATE != 0 && INPSP > 0) {
            glyph = GETHANIMAGE(top_syllable());
            cursor_width = 2;
        } else if (code & 0x8000) {
            glyph = GETHANIMAGE(uint16_t(code));
            cursor_width = 2;
        } else {
            glyph = GETASCIMAGE(code & 0xFF);
            cursor_width = 1;
        }
        // A library build without glyph images gives none: the cursor is then a plain block.
        if (glyph) std::memcpy(cursor_glyph, glyph, size_t(16 * cursor_width));
        cursor_x = x;
        cursor_y = y;
        GETSCREENB(cursor_x, cursor_y, cursor_width, 16, cursor_under);
        cursor_due = pc::bios_ticks();
    }
    uint32_t now = pc::bios_ticks();
    if (!tick_reached(now, cursor_due)) return;
    cursor_due = now + 3;
    if (INSERTMODE) {
        for (uint8_t& b : cursor_glyph) b = uint8_t(~b);
    } else {
        for (int i = 0; i < cursor_width; ++i) cursor_glyph[cursor_width * 14 + i] ^= 0xFF;
    }
    PUTIMAGEB(cursor_x, cursor_y, cursor_width, 16, cursor_glyph);
}

void ERASECURSOR() {
    if (cursor_width == 0) return;
    PUTSCREENB(cursor_x, cursor_y, cursor_width, 16, cursor_under);
    cursor_width = 0;
}

void ERASEKEYBUF() {
    ERASECURSOR();
    INPSP = 0;
    OUTSP = 0;
    CURHANSTATE = 0;
    replay_pending = false;
    while (INKEYBUF() != 0) GETHKEY(0);
}
