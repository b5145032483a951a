// Line editors and text fields.
#include "lib/text_field.h"

#include <cstdio>
#include <cstring>

#include "lib/key.h"
#include "lib/text.h"
#include "platform/clock.h"

int16_t FIELD_HANGUL = 1;
int16_t TextLine::_mode = 1;

namespace {

// The line editor's state, one for the program.
struct Editor {
    char* buf = nullptr;
    int maximum = 0;  // bytes the field holds
    int length = 0;
    int cursor = 0;   // byte index, never on a second byte
    bool redraw = false;
};
Editor ed;

bool lead(char c) { return uint8_t(c) & 0x80; }

// Bytes of the character at i (2 for a lead byte with its second byte, else 1).
int width_at(const char* s, int i) { return lead(s[i]) && s[i + 1] ? 2 : 1; }

// The index of the character before i.
int back_from(const char* s, int i) {
    if (i <= 0) return 0;
    return STRCHKIND(s, i - 1) == 2 ? i - 2 : i - 1;
}

// The code the input cursor shows at the cursor: a 2-byte code, a character, or a blank at the
// end of the text.
int code_at_cursor() {
    const char* s = ed.buf + ed.cursor;
    if (!*s) return ' ';
    if (width_at(ed.buf, ed.cursor) == 2) return uint8_t(s[0]) << 8 | uint8_t(s[1]);
    return uint8_t(s[0]);
}

// Stores the b bytes of code at the cursor and moves past them; false when they do not fit.
bool STRINSCHAR(unsigned code, int b) {
    const int need = b + (INSERTMODE ? ed.length : ed.cursor);
    if (need > ed.maximum) {
        ERASEKEYBUF();
        return false;
    }
    char* at = ed.buf + ed.cursor;
    if (INSERTMODE) {
        std::memmove(at + b, at, size_t(ed.length - ed.cursor) + 1);
        ed.length += b;
    } else {
        // A 2-byte code partly overwritten would leave its other byte behind as a character of
        // its own: that byte becomes a blank.
        const int end = ed.cursor + b;
        if (end < ed.length && STRCHKIND(ed.buf, end) == 2) ed.buf[end] = ' ';
        if (end > ed.length) ed.length = end;
    }
    if (b == 2) {
        at[0] = char(code >> 8);
        at[1] = char(code);
    } else {
        at[0] = char(code);
    }
    ed.cursor += b;
    ed.buf[ed.length] = 0;
    ed.redraw = true;
    return true;
}

void STRDELCHAR() {
    if (ed.cursor >= ed.length) return;
    const int b = width_at(ed.buf, ed.cursor);
    char* at = ed.buf + ed.cursor;
    std::memmove(at, at + b, size_t(ed.length - ed.cursor - b) + 1);
    ed.length -= b;
    ed.redraw = true;
}

// Two bytes of code at the cursor in place of the ones there (the composition in progress).
void replace_at_cursor(unsigned code) {
    if (ed.cursor + 2 > ed.length) return;
    ed.buf[ed.cursor] = char(code >> 8);
    ed.buf[ed.cursor + 1] = char(code);
}

void draw_field(int x, int y) {
    PUTSTRB(x, y, ed.buf);
    for (int i = ed.length; i <= ed.maximum; ++i) PUTCHB(x + i, y, ' ');
    ed.redraw = false;
}

// The digits of a SET1 field from a value: six characters, leading zeros as blanks.
void set1_digits(char digits[6], long value) {
    unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    for (int i = 5; i >= 0; --i, v /= 10) digits[i] = char('0' + v % 10);
    for (int i = 0; i < 5 && digits[i] == '0'; ++i) digits[i] = ' ';
}

bool only_zero(const char digits[6]) {
    for (int i = 0; i < 5; ++i)
        if (digits[i] != ' ') return false;
    return digits[5] == '0';
}

}  // namespace

int STRCHKIND(const char* s, int n) {
    int i = 0;
    while (i < n && s[i]) i += width_at(s, i);
    if (i > n) return 2;
    return lead(s[n]) && s[n + 1] ? 1 : 0;
}

int CHKKANJI(const char* s, int n) { return STRCHKIND(s, n); }

int CPUTSLEN(const char* s, int n) {
    char part[3] = {0, 0, 0};
    for (int i = 0; i < n - 1 && s[i];) {
        const int b = width_at(s, i);
        part[0] = s[i];
        part[1] = b == 2 ? s[i + 1] : 0;
        _X_CPUTS(part);
        i += b;
    }
    return n - 1;
}

int EDITSTR(int x, int y, char* buf, int max, int hangul, int attr) {
    if (!FIELD_HANGUL) hangul = 0;
    _X_TEXTATTR(attr);
    ed.buf = buf;
    ed.maximum = max - 1 < 0 ? 0 : max - 1;
    ed.length = int(std::strlen(buf));
    // A preset longer than the field is cut at a character boundary: the editor never works on
    // bytes it cannot show.
    if (ed.length > ed.maximum) {
        ed.length = STRCHKIND(buf, ed.maximum) == 2 ? ed.maximum - 1 : ed.maximum;
        buf[ed.length] = 0;
    }
    ed.cursor = ed.length;
    ed.redraw = false;
    PUTSTRB(x, y, buf);

    // Typing replaces the preset text; a key that moves or edits keeps it.
    while (!INKEYBUF()) {
        DISPLAYCURSOR(x + ed.cursor, y, ' ');
        pc::idle();
    }
    const int first = GETHKEY(hangul);
    ERASECURSOR();
    if (first >= 32 && first <= 255) {
        buf[0] = 0;
        ed.length = ed.cursor = 0;
        ed.redraw = true;
    }
    PUTKEY(first);

    for (;;) {
        if (ed.redraw) draw_field(x, y);
        int code = 0;
        switch (GETHANCH(x + ed.cursor, y, hangul ? 0 : 2, &code, code_at_cursor())) {
        case HAN_PLAIN:
            switch (code) {
            case KEY_BACKSPACE:
                if (ed.cursor == 0) break;
                ed.cursor = back_from(buf, ed.cursor);
                STRDELCHAR();
                break;
            case KEY_DEL: STRDELCHAR(); break;
            case KEY_ENTER:
            case KEY_ESC: return code;
            case KEY_HOME: ed.cursor = 0; break;
            case KEY_LEFT: ed.cursor = back_from(buf, ed.cursor); break;
            case KEY_RIGHT:
                if (ed.cursor < ed.length) ed.cursor += width_at(buf, ed.cursor);
                break;
            case KEY_END: ed.cursor = ed.length; break;
            case KEY_INS: INSERTMODE = INSERTMODE ? 0 : 1; break;
            case KEY_HANTOGGLE: HANKBDSTATE = HANKBDSTATE ? 0 : 1; break;
            default:
                if (code <= 127) STRINSCHAR(unsigned(code), 1);
                break;
            }
            break;
        case HAN_STARTED:
            if (STRINSCHAR(unsigned(code), 2)) ed.cursor -= 2;
            break;
        case HAN_CHANGED:
        case HAN_STEPBACK:
            replace_at_cursor(unsigned(code));
            break;
        case HAN_COMPLETED:
            replace_at_cursor(unsigned(code));
            if (ed.cursor + 2 <= ed.length) ed.cursor += 2;
            ed.redraw = true;
            break;
        case HAN_ERASED:
            STRDELCHAR();
            break;
        }
    }
}

int GETSTR(int x, int y, char* buf, int max) {
    int len = 0, result = HAN_NOKEY;
    buf[0] = 0;
    for (;;) {
        int code = 0;
        result = GETHANCH(x + len, y, 0, &code, ' ');
        if (result == HAN_PLAIN) {
            if (code == KEY_ENTER) break;
            if (code == KEY_BACKSPACE) {
                if (len > 0) {
                    len = back_from(buf, len);
                    buf[len] = 0;
                    PUTCHB(x + len, y, ' ');
                    PUTCHB(x + len + 1, y, ' ');
                }
            } else if (code == KEY_HANTOGGLE) {
                HANKBDSTATE = HANKBDSTATE ? 0 : 1;
            } else if (code <= 255 && len + 1 <= max - 1) {
                // Extended keys are not characters: they are left out of the line.
                buf[len++] = char(code);
                buf[len] = 0;
                PUTCHB(x + len - 1, y, unsigned(code));
            }
        } else if (result == HAN_COMPLETED && len + 2 <= max - 1) {
            buf[len++] = char(code >> 8);
            buf[len++] = char(code);
            buf[len] = 0;
            PUTCHB(x + len - 2, y, unsigned(code));
        }
    }
    buf[len] = 0;
    return result;
}

long SET1(int x, int y, long min, long max, long def) {
    char field[8];
    field[0] = def < 0 ? '-' : ' ';
    set1_digits(field + 1, def);
    field[7] = 0;
    char* digits = field + 1;
    bool first = true, typed = false;
    int key;
    for (;;) {
        _X_TEXTATTR(0x203);
        _X_GOTOXY(x, y);
        _X_CPUTS(field);
        key = GETUKEY();
        if (key == KEY_ENTER || key == KEY_ESC) break;
        if (key >= '0' && key <= '9') {
            if (first) field[0] = ' ';
            if (!typed || only_zero(digits)) {
                std::memset(digits, ' ', 6);
            } else {
                std::memmove(digits, digits + 1, 5);
            }
            digits[5] = char(key);
            typed = true;
        } else if (key == '-') {
            field[0] = '-';
        } else if (key == '+') {
            field[0] = ' ';
        } else if (key == KEY_BACKSPACE) {
            std::memmove(digits + 1, digits, 5);
            digits[0] = ' ';
            if (digits[5] == ' ') {
                digits[5] = '0';
                field[0] = ' ';
            }
            typed = true;
        }
        first = false;
    }
    long value = def;
    if (key == KEY_ENTER) {
        long v = 0;
        for (int i = 0; i < 6; ++i)
            if (digits[i] >= '0' && digits[i] <= '9') v = v * 10 + (digits[i] - '0');
        if (field[0] == '-') v = -v;
        if (v < min || v > max)
            _X_PUTCH(7);
        else
            value = v;
    }
    _X_TEXTATTR(0x20B);
    _X_GOTOXY(x, y);
    _x_cprintf("%7d", int(int16_t(value)));
    return value;
}

signed char SET1(int x, int y, long min, long max, signed char def) {
    return static_cast<signed char>(SET1(x, y, min, max, long(def)));
}
unsigned char SET1(int x, int y, long min, long max, unsigned char def) {
    return static_cast<unsigned char>(SET1(x, y, min, max, long(def)));
}
int SET1(int x, int y, long min, long max, int def) {
    return int(SET1(x, y, min, max, long(def)));
}
unsigned int SET1(int x, int y, long min, long max, unsigned int def) {
    return static_cast<unsigned int>(SET1(x, y, min, max, long(def)));
}

// ---- TextLine ------------------------------------------------------------------------------

namespace {
const char kEndKeys[] = {13, 27, 0};
}

TextLine::TextLine() = default;

void TextLine::init(char* text, int width, int maxlen) {
    _X_GETTEXTINFO(&saved_);
    _x = int16_t(YUL_TEXT_X / 8);
    _y = int16_t(YUL_TEXT_Y / 16);
    _X_WINDOW(1, 1, 80, 25);
    _len = int16_t(std::strlen(text));
    if (_len < maxlen) std::memset(text + _len, 0, size_t(maxlen - _len) + 1);
    _maxlen = int16_t(maxlen);
    if (width < maxlen + 1) {
        _x += 1;
        _vlen = int16_t(width - 2);
        _lmode = 1;
    } else {
        _vlen = int16_t(width);
        _lmode = 0;
    }
    _strpt = text;
    _mode = 1;
    _endcharp = kEndKeys;
    _posj = bufp = bufpb = _wpos = 0;
    _pos = _len;
}

char* TextLine::edit() {
    // A field wider than its buffer edits no more than the buffer holds (maxlen bytes).
    const int size = _vlen < _maxlen + 1 ? _vlen : _maxlen + 1;
    _rscode = int16_t(EDITSTR(_x, _y * 16, _strpt, size, 1, _attr));
    return _strpt;
}

void TextLine::restore_console() { _X_RESTORETEXT(&saved_); }

char* TextLine::edit(char* text, int width) {
    init(text, width, width - 1);
    edit();
    restore_console();
    return text;
}

char* TextLine::edit(char* text, int width, int maxlen) {
    init(text, width, maxlen);
    edit();
    restore_console();
    return text;
}

char* TextLine::edit(char* text, int width, int pos, int mode) {
    init(text, width, width - 1);
    _mode = int16_t(mode);
    _pos = int16_t(pos);
    edit();
    restore_console();
    return text;
}

char* TextLine::wedit(const char* msg, char* text, int maxlen, int x, int y, int width, int attr) {
    _X_TEXTATTR(attr);
    _X_GOTOXY(x, y);
    for (int i = 0; i < width; ++i) _X_PUTCH(' ');
    _X_GOTOXY(x, y + 1);
    _X_PUTCH(' ');
    _X_GOTOXY(x + width - 1, y + 1);
    _X_PUTCH(' ');
    _X_GOTOXY(x, y + 2);
    for (int i = 0; i < width; ++i) _X_PUTCH(' ');
    // The field's mark columns are not drawn by the editor: the row inside the frame is cleared
    // in the field's attribute, so nothing of the screen under the box shows through.
    _X_TEXTATTR(_attr);
    _X_GOTOXY(x + 1, y + 1);
    for (int i = 0; i < width - 2; ++i) _X_PUTCH(' ');
    _X_TEXTATTR(attr);
    _X_GOTOXY(x + 1, y);
    _X_CPUTS(msg);
    _X_GOTOXY(x + 1, y + 1);
    init(text, width - 2, maxlen);
    edit();
    restore_console();
    return text;
}
