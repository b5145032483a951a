// A buffered sequential reader over a DOS file handle, with a one-byte push-back and fixed-field
// string reads. set binds it (there is no constructor). Past the end of the file getch gives
// -1 and the reader remembers that it ran out (eof).
#pragma once
#include <cstdint>

class FCache {
public:
    // Binds handle and buffer, seeks to offset and fills the buffer; returns the handle.
    int set(int handle, uint8_t* buf, uint16_t size, uint32_t offset);
    // The next byte 0-255, or -1 past the end of the file. Inline: the picture decoder takes
    // every byte of a picture through it.
    int getch() {
        if (_back >= 0) {
            const int c = _back;
            _back = -1;
            return c;
        }
        if (_pos < _count) return _buf[_pos++];
        return refill_getch();
    }
    void ungetch(int c);     // one byte back (a second push-back replaces the first)
    void seekcur(uint16_t n);  // skips n bytes forward
    // A NUL-terminated string from an n-byte field (the rest of the field skipped). buf holds n
    // bytes (one for n = 0) and is always terminated: a field without a NUL keeps n - 1 of them.
    char* gets(char* buf, uint16_t n);
    uint8_t* getsbin(uint8_t* buf, uint16_t n);  // n bytes
    bool eof() const { return _eof; }

private:
    void fill();
    int refill_getch();

    int16_t _handle = -1;
    uint16_t _pos = 0;
    uint32_t _next = 0;      // file offset of the next fill
    int16_t _back = -1;      // the pushed-back byte, -1 none
    uint8_t* _buf = nullptr;
    uint16_t _size = 0;
    uint16_t _count = 0;     // bytes the last fill read
    bool _eof = false;
};
