// The buffered sequential reader.
#include "lib/fcache.h"

#include "platform/dos.h"

// Seeks each time, so other users of the handle may move its position between fills. A failed read
// counts as zero bytes and leaves _next where it was.
void FCache::fill() {
    pc::dos_lseek(_handle, long(_next), 0);
    const int n = pc::dos_read(_handle, _buf, _size);
    _count = uint16_t(n > 0 ? n : 0);
    _next += _count;
    _pos = 0;
}

int FCache::set(int handle, uint8_t* buf, uint16_t size, uint32_t offset) {
    _handle = int16_t(handle);
    _buf = buf;
    _size = size;
    _next = offset;
    _back = -1;
    _eof = false;
    fill();
    return handle;
}

int FCache::refill_getch() {
    // Only what was read is handed out: a short last fill is the end of the file.
    if (_count == _size) fill();
    if (_pos >= _count) {
        _eof = true;
        return -1;
    }
    return _buf[_pos++];
}

void FCache::ungetch(int c) { _back = int16_t(c & 0xFF); }

void FCache::seekcur(uint16_t n) {
    if (_back >= 0 && n > 0) {  // the pushed-back byte is the first one skipped
        _back = -1;
        --n;
    }
    const uint16_t left = uint16_t(_count - _pos);
    if (n < left) {
        _pos = uint16_t(_pos + n);
        return;
    }
    // The buffered bytes are already counted in _next, so only the excess is added: with 100 left
    // and n = 150, the next fill starts 50 bytes further on.
    _next += uint32_t(n - left);
    fill();
}

char* FCache::gets(char* buf, uint16_t n) {
    if (n == 0) {
        buf[0] = 0;
        return buf;
    }
    uint16_t i = 0;
    for (; i < n; ++i) {
        const int c = getch();
        if (c < 0) break;
        buf[i] = char(c);
        if (c == 0) {
            // With n = 13 and the NUL at index 4, 8 bytes remain to skip.
            seekcur(uint16_t(n - i - 1));
            return buf;
        }
    }
    buf[i < n ? i : n - 1] = 0;
    return buf;
}

uint8_t* FCache::getsbin(uint8_t* buf, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) {
        // Past the end of the file the rest of buf is filled with zeros.
        const int c = getch();
        buf[i] = uint8_t(c < 0 ? 0 : c);
    }
    return buf;
}
