// Line editors and text fields: the one-line editor with Hangul composition, insert and
// overwrite modes and cursor keys (EDITSTR), a minimal line input (GETSTR), the 7-character
// number field (SET1) and the TextLine class that places a field at the console cursor or in a
// framed box with a prompt.
//
// Field text is NUL-terminated: one-byte characters and 2-byte Johab codes. A field of size max
// holds at most max - 1 bytes; no 2-byte code is ever split, neither by the cursor, by a
// deletion nor at the field's end.
#pragma once
#include <cstdint>

#include "lib/text.h"

// Kind of byte n of s, walking from the start: 0 a one-byte character, 1 a lead byte, 2 the
// second byte of a 2-byte code.
int STRCHKIND(const char* s, int n);
int CHKKANJI(const char* s, int n);

// Console output of s up to n - 1 bytes; a 2-byte code is not split, so the last may reach
// byte n. Returns n - 1.
int CPUTSLEN(const char* s, int n);

// Edits buf in place at byte column x, physical row y in attribute attr: at most max - 1 bytes,
// Hangul input when hangul is non-zero. The first printable key replaces the preset text.
// Returns the key that ended the edit, 13 or 27.
int EDITSTR(int x, int y, char* buf, int max, int hangul, int attr);

// A plain line input ended by Enter; returns the last GETHANCH result.
int GETSTR(int x, int y, char* buf, int max);

// 0 in the builds whose fields take no Hangul input (the game-disk builder, the help page): it
// forces EDITSTR's hangul argument to 0.
extern int16_t FIELD_HANGUL;

// A number edited in the 7-character field at console cell (x, y): Enter gives the typed value,
// Esc or a value outside min..max (with a bell) gives def. The narrower forms widen def by
// its type and give the result in it.
long SET1(int x, int y, long min, long max, long def);
signed char SET1(int x, int y, long min, long max, signed char def);
unsigned char SET1(int x, int y, long min, long max, unsigned char def);
int SET1(int x, int y, long min, long max, int def);
unsigned int SET1(int x, int y, long min, long max, unsigned int def);

class TextLine {
public:
    TextLine();

    // Binds buf at the console cursor: a field of width cells holding up to maxlen bytes (a
    // narrower field reserves a mark column on each side). buf must have room for maxlen + 1.
    void init(char* buf, int width, int maxlen);
    char* edit();
    // These bind, edit and give the console back as it was.
    char* edit(char* buf, int width);
    char* edit(char* buf, int width, int maxlen);
    char* edit(char* buf, int width, int pos, int mode);
    // A 3-row box of width cells at console cell (x, y) in attr with the prompt msg on its first
    // row; buf is edited on the middle row.
    char* wedit(const char* msg, char* buf, int maxlen, int x, int y, int width, int attr);
    int rscode() const { return _rscode; }
    void chgattr(int attr) { _attr = int16_t(attr); }

private:
    int16_t _x = 0, _y = 0;  // 0-based screen column and row of the field
    int16_t _pos = 0;
    int16_t _lmode = 0;      // 1: a scroll mark column each side
    int16_t _len = 0;
    int16_t _vlen = 0;       // visible length, the size EDITSTR edits with
    int16_t _maxlen = 0;
    char* _strpt = nullptr;
    const char* _endcharp = nullptr;  // the keys that end an edit
    int16_t _attr = 3;
    int16_t _cattr = 0x203;  // attribute of the scroll marks
    int16_t _posj = 0;
    int16_t _wpos = 0;       // first visible byte
    int16_t _rscode = 0;     // the key that ended the last edit
    uint8_t buf[128] = {};   // deletion record (kept for the layout; nothing of the kit fills it)
    uint8_t bufb[128] = {};
    int16_t bufp = 0, bufpb = 0;
    static int16_t _mode;    // 1 insert, 0 overwrite

    TEXT_INFO saved_{};      // the console state init found, given back after an edit
    void restore_console();
};
