// The function-key bar on text row 25 and the guide line on row 24.
#include <cstring>
#include <string.h>

#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace {

bool shift_down() { return pc::peekb(0x40, 0x17) & 0x03; }

// Console output at a screen cell whatever the window, the console state kept.
class AtScreenCell {
public:
    AtScreenCell(int col, int row) {
        _X_GETTEXTINFO(&saved_);
        _X_WINDOW(1, 1, 80, 25);
        _X_GOTOXY(col, row);
    }
    ~AtScreenCell() { _X_RESTORETEXT(&saved_); }

private:
    TEXT_INFO saved_;
};

}  // namespace

const char* const BLANK_LABELS[20] = {
    "       ", "       ", "       ", "       ", "       ", "       ", "       ",
    "       ", "       ", "       ", "       ", "       ", "       ", "       ",
    "       ", "       ", "       ", "       ", "       ", "       ",
};

void PUTFUNC() {
    if (!FPT) {
        BOXFILL(0, 192, 639, 7, 0, 0);
        return;
    }
    AtScreenCell at(1, 25);
    TEXTKANJI(1);
    const int base = shift_down() ? 10 : 0;
    for (int i = 0; i < 10; ++i) {
        const int k = base + i;
        const char* label = FPT[k] ? FPT[k] : "       ";
        char text[8] = "       ";
        std::memcpy(text, label, strnlen(label, 7));
        _X_TEXTATTR(0x20A);
        _X_PUTCH(uint8_t(text[0]));
        _X_TEXTATTR(k == funcrev1 ? 0x20A : k == funcrev2 ? 0x20B : 0x209);
        _X_CPUTS(text + 1);
        if (i < 9) {
            _X_TEXTATTR(3);
            _X_PUTCH(' ');
            if (i == 4) _X_PUTCH(' ');
        }
    }
}

void FKEYREV(int n) {
    if (!FPT) return;
    if ((n < 10 && shift_down()) || (n > 9 && !shift_down())) return;
    if (funcrev1 == -1)
        funcrev1 = n;
    else
        funcrev2 = n;
    PUTFUNC();
}

void LINE3(int attr) {
    AtScreenCell at(1, 24);
    TEXTKANJI(0);
    _X_TEXTATTR(9);
    _X_PUTCH(0x9E);
    _X_PUTCH(0x92);
    _X_TEXTATTR(attr);
    for (int i = 0; i < 76; ++i) _X_PUTCH(' ');
    _X_TEXTATTR(9);
    _X_PUTCH(0x93);
    _X_PUTCH(0x9F);
    TEXTKANJI(1);
}

void GUIDEMESS(const char* msg, int attr) {
    LINE3(attr);
    AtScreenCell at(3, 24);
    TEXTKANJI(1);
    _X_TEXTATTR(attr);
    // A longer message stops inside the line's frame instead of running into the key bar.
    CPUTSLEN(msg, 77);
}

void ERRMESS(const char* guide, int attr, const char* error) {
    if (!framework_screen_is_up()) {
        // No guide line yet: the text screen tells it.
        pc::dos_write(1, "\a", 1);
        pc::dos_write(1, error, unsigned(std::strlen(error)));
        pc::dos_write(1, "\r\n", 2);
        GETKEY();
        return;
    }
    GUIDEMESS(error, 10);
    _X_PUTCH(7);
    GETKEY();
    GUIDEMESS(guide, attr);
}
