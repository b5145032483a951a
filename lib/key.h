// Keyboard input and Hangul composition: the plain key reader, the 2-set keyboard map, the
// syllable automaton and the blinking input cursor of the line editors.
#pragma once
#include <cstdint>

// Key codes (GETKEY): 1-255 a character as typed, 100h | scan code for a key that arrives as a
// zero byte and its scan code. In Hangul mode CONVERTKEY turns letters into jamo codes:
// 82h-94h consonants (80h + Johab initial), A3h-BDh vowels (A0h + Johab medial).
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_HOME = 0x147;
constexpr int KEY_UP = 0x148;
constexpr int KEY_PGUP = 0x149;
constexpr int KEY_LEFT = 0x14B;
constexpr int KEY_RIGHT = 0x14D;
constexpr int KEY_END = 0x14F;
constexpr int KEY_DOWN = 0x150;
constexpr int KEY_PGDN = 0x151;
constexpr int KEY_INS = 0x152;
constexpr int KEY_DEL = 0x153;
constexpr int KEY_F1 = 0x13B;
constexpr int KEY_HANTOGGLE = 0x354;  // left Shift + Space

// One step of the composition automaton.
struct InpStackEntry {
    uint16_t state;  // state reached (1-5)
    uint16_t key;    // the jamo key as typed
    uint16_t code;   // the syllable after the key
};

extern int16_t HANKBDSTATE;        // 0 Hangul mode (the start), non-zero English
extern int16_t CURHANSTATE;        // automaton state
extern InpStackEntry INPSTACK[10];
extern int16_t INPSP;
extern uint16_t OUTSTACK[10];      // keys to be fed again to start the next syllable
extern int16_t OUTSP;
extern int16_t INSERTMODE;         // 1 insert (block cursor), 0 overwrite (underline); shared
                                   // with the line editors

int GETKEY();
int GETUKEY();
void CLEARKEY();
int CONVERTKEY(int key);
int GETHKEY(int conv);
void PUTKEY(int key);
int INKEYBUF();

int HANAUTOMATA2(int key);
int JOONGSUNGPAIR();
int JONGSUNGPAIR();

// Results of GETHANCH.
enum {
    HAN_NOKEY = 0,      // no key waited (flags bit 0)
    HAN_PLAIN = 1,      // *code is a plain key
    HAN_STARTED = 2,    // a composition started: *code the syllable
    HAN_CHANGED = 3,    // the syllable changed
    HAN_COMPLETED = 4,  // *code the finished syllable; the next call goes on
    HAN_STEPBACK = 5,   // Backspace inside the syllable: *code the syllable before
    HAN_ERASED = 6,     // Backspace removed the last jamo
};

// flags bit 0: do not wait for a key; bit 1: no keyboard conversion. x byte column, y physical
// row, cur the character under the cursor.
int GETHANCH(int x, int y, int flags, int* code, int cur);
void DISPLAYCURSOR(int x, int y, int code);
void ERASECURSOR();
void ERASEKEYBUF();
