// The mouse handler and the software cursor.
#include "lib/mouse.h"

#include <cstring>

#include "lib/grp.h"
#include "lib/text.h"
#include <utility>

#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

pc::MouseUserHandler MOUSE::old_handler = nullptr;
uint16_t MOUSE::old_mask = 0;
int16_t MOUSE::win_l = 0, MOUSE::win_r = 639, MOUSE::win_u = 0, MOUSE::win_d = 399;
int16_t MOUSE::_x = 0, MOUSE::_y = 0;
int16_t MOUSE::xold = 0, MOUSE::yold = 0;
int16_t MOUSE::_vx = 0, MOUSE::_vy = 0;
uint16_t MOUSE::_dbl_count = 60;
uint8_t MOUSE::pointer_f = 0;
uint16_t MOUSE::trap_f = 0;
uint8_t MOUSE::int_pt_f = 0;
uint16_t MOUSE::_state = 0;
uint8_t MOUSE::x_sense = 8, MOUSE::y_sense = 8;
uint16_t MOUSE::trap_count = 0;
TrapTbl MOUSE::traps[20];
uint8_t MOUSE::_l = 0, MOUSE::l_old = 0;
uint16_t MOUSE::_l_on = 0, MOUSE::_l_off = 0, MOUSE::_l_dbl = 0;
uint16_t MOUSE::_l_on_count = 0;
int16_t MOUSE::_x_l_on = 0, MOUSE::_y_l_on = 0, MOUSE::_x_l_off = 0, MOUSE::_y_l_off = 0,
        MOUSE::_x_l_dbl = 0, MOUSE::_y_l_dbl = 0;
int16_t MOUSE::_x_dbl_limit = 16, MOUSE::_y_dbl_limit = 16;
uint8_t MOUSE::_r = 0, MOUSE::r_old = 0;
uint16_t MOUSE::_r_on = 0, MOUSE::_r_off = 0, MOUSE::_r_dbl = 0;
uint16_t MOUSE::_r_on_count = 0;
int16_t MOUSE::_x_r_on = 0, MOUSE::_y_r_on = 0, MOUSE::_x_r_off = 0, MOUSE::_y_r_off = 0,
        MOUSE::_x_r_dbl = 0, MOUSE::_y_r_dbl = 0;

uint8_t ZKMOUSE::msdata[144 + 36];
uint8_t ZKMOUSE::msback[4][12][2][4];

constinit ZKMOUSE ZK_MOUSE;

namespace {

uint8_t l_dbl_latch = 0;
uint8_t r_dbl_latch = 0;
bool put_busy = false;
bool del_busy = false;
bool handler_busy = false;

constexpr uint16_t kVram = 0xA000;  // the cursor lives on page 0 whatever page is drawn into

// The demo viewer's build draws the cursor on the page being drawn into, one physical row a
// cursor row, and erases it when it stops.
bool viewer() { return VIEWER_BUILD != 0; }
uint16_t cursor_segment() { return viewer() ? VSEG_ : kVram; }
// Physical row of cursor row i's even (half 0) or odd row.
int cursor_row(int y, int i, int half) { return viewer() ? y + i : 2 * (y + i) + half; }
int cursor_halves() { return viewer() ? 1 : 2; }

int16_t clamp16(int v, int lo, int hi) { return int16_t(v < lo ? lo : v > hi ? hi : v); }

int abs_int(int v) { return v < 0 ? -v : v; }

// A call counter that stops at its top instead of wrapping: after 65536 handler calls a wrapped
// count would open the double-click window again.
void count_call(uint16_t& n) {
    if (n != 0xFFFF) ++n;
}

void gc(uint8_t index, uint8_t value) {
    pc::outportb(0x3CE, index);
    pc::outportb(0x3CF, value);
}

void map_mask(uint8_t planes) {
    pc::outportb(0x3C4, 2);
    pc::outportb(0x3C5, planes);
}

void gc_defaults() {
    gc(5, 0);     // write mode 0, read mode 0
    gc(0, 0);     // set/reset
    gc(1, 0);     // enable set/reset
    gc(3, 0);     // replace, no rotation
    gc(8, 0xFF);  // bit mask
}

void rebuild_mask() {
    uint8_t* mask = ZKMOUSE::msdata + 144;
    for (int i = 0; i < 36; ++i)
        mask[i] = ZKMOUSE::msdata[i] | ZKMOUSE::msdata[36 + i] | ZKMOUSE::msdata[72 + i] |
                  ZKMOUSE::msdata[108 + i];
}

// Rows and bytes of the cursor that lie on the 640 x 200 plane at (x, y): the cursor is cut at
// logical row 200 and byte column 80 so that it never writes into the next row or page 1.
int cursor_rows(int y) {
    int n = 200 - y;
    return y < 0 ? 0 : n < 12 ? (n < 0 ? 0 : n) : 12;
}
int cursor_bytes(int x) {
    int n = 80 - x / 8;
    return x < 0 ? 0 : n < 4 ? (n < 0 ? 0 : n) : 4;
}

// Byte j (0-3) of a cursor row of 3 bytes shifted right by s bits.
uint8_t shifted(const uint8_t* row, int j, int s) {
    unsigned left = j > 0 ? row[j - 1] : 0;
    unsigned here = j < 3 ? row[j] : 0;
    return uint8_t(((left << 8 | here) >> s) & 0xFF);
}

// The pointer lives here, not in the driver: a script's absolute move aims at it.
void report_pointer(int* x, int* y, int* sense_x, int* sense_y) {
    *x = MOUSE::_x;
    *y = MOUSE::_y;
    *sense_x = MOUSE::x_sense;
    *sense_y = MOUSE::y_sense;
}

}  // namespace

void MOUSE::init() {
    pc::InterruptGuard guard;
    _x = _y = 0;
    xold = yold = 0;
    _vx = _vy = 0;
    _l = l_old = _r = r_old = 0;
    _l_on = _l_off = _l_dbl = 0;
    _r_on = _r_off = _r_dbl = 0;
    _x_l_on = _y_l_on = _x_l_off = _y_l_off = _x_l_dbl = _y_l_dbl = 0;
    _x_r_on = _y_r_on = _x_r_off = _y_r_off = _x_r_dbl = _y_r_dbl = 0;
    // The call counters start outside the double-click window: the first press after start-up
    // has no earlier press to pair with, even at the origin where the press positions start.
    _l_on_count = _r_on_count = 0xFFFF;
    l_dbl_latch = r_dbl_latch = 0;
    _state = 0;
    _dbl_count = 60;
    pointer_f = 0;
    int_pt_f = 0;
    x_sense = y_sense = 8;
    win_l = 0;
    win_r = 639;
    win_u = 0;
    win_d = 399;
    trap_count = 0;
    _x_dbl_limit = _y_dbl_limit = 16;
    trap_f = 1;
    set_mouse_handler(0x1F, MOUSE::__main, 0);
    pc::report_pointer(MOUSE::__main, report_pointer);
}

void MOUSE::set_mouse_handler(uint16_t mask, pc::MouseUserHandler handler, int keep) {
    uint16_t prev_mask = 0;
    pc::MouseUserHandler prev = pc::int33_swap_handler(mask, handler, &prev_mask);
    if (!keep) {
        old_handler = prev;
        old_mask = prev_mask;
    }
}

void MOUSE::stop() {
    pc::InterruptGuard guard;
    if (viewer()) del();
    set_mouse_handler(old_mask, old_handler, 1);
}

void MOUSE::restart() { set_mouse_handler(0x1F, MOUSE::__main, 1); }

void MOUSE::area(int l, int u, int r, int d) {
    if (l < 0) l = 0;
    if (r > 639) r = 639;
    if (u < 0) u = 0;
    if (d > 399) d = 399;
    if (l > r) std::swap(l, r);
    if (u > d) std::swap(u, d);
    // A corner beyond the far edge (area(700, ...)) would survive the swap and let the pointer
    // leave the screen.
    pc::InterruptGuard guard;
    win_l = clamp16(l, 0, 639);
    win_r = clamp16(r, 0, 639);
    win_u = clamp16(u, 0, 399);
    win_d = clamp16(d, 0, 399);
    _x = clamp16(_x, win_l, win_r);
    _y = clamp16(_y, win_u, win_d);
}

// put and del run with interrupts disabled, so the handler never sees a half-drawn cursor or a
// drawn-flag that lags behind the screen.
void MOUSE::put() {
    pc::InterruptGuard guard;
    if (pointer_f || put_busy) return;
    put_busy = true;
    static_cast<MOUSE&>(ZK_MOUSE)._put(_x, _y);
    pointer_f = 1;
    put_busy = false;
}

void MOUSE::del() {
    pc::InterruptGuard guard;
    if (!pointer_f || del_busy) return;
    del_busy = true;
    static_cast<MOUSE&>(ZK_MOUSE)._del();
    pointer_f = 0;
    del_busy = false;
}

int MOUSE::chk_area(int l, int u, int r, int d) {
    if (l > r) std::swap(l, r);
    if (u > d) std::swap(u, d);
    return _x >= l && _x <= r && _y >= u && _y <= d ? 1 : 0;
}

int MOUSE::add_trap(uint16_t term, void (*func)()) {
    pc::InterruptGuard guard;
    if (trap_count >= 20) return 0;
    traps[trap_count] = TrapTbl{term, -1, 0, 0, 0, 0, func};
    ++trap_count;
    return 1;
}

int MOUSE::del_trap() {
    pc::InterruptGuard guard;
    if (trap_count == 0) return 0;
    --trap_count;
    return 1;
}

int MOUSE::l_on() {
    pc::InterruptGuard guard;
    int n = _l_on;
    _l_on = _l_off = 0;
    return n;
}

int MOUSE::r_on() {
    pc::InterruptGuard guard;
    int n = _r_on;
    _r_on = _r_off = 0;
    return n;
}

void MOUSE::sense(int xs, int ys) {
    x_sense = uint8_t(xs);
    y_sense = uint8_t(ys);
}

void MOUSE::setxy(int x, int y) {
    pc::InterruptGuard guard;
    _x = clamp16(x, win_l, win_r);
    _y = clamp16(y, win_u, win_d);
}

void MOUSE::__main(uint16_t ax, uint16_t bx, uint16_t, uint16_t, int16_t, int16_t) {
    pc::InterruptGuard guard;
    if (handler_busy) return;  // its motion is read by the next call
    handler_busy = true;

    int16_t mx = 0, my = 0;
    if (ax & 0x01) pc::int33_motion(&mx, &my);
    _l = bx & 1;
    _r = (bx >> 1) & 1;
    count_call(_l_on_count);
    count_call(_r_on_count);

    // A divisor of 0 is taken as 1.
    _vx = int16_t(mx * 8 / (x_sense ? x_sense : 1));
    _vy = int16_t(my * 8 / (y_sense ? y_sense : 1));
    uint16_t events = (_vx != 0 || _vy != 0) ? MS_MOVE : 0;
    _x = clamp16(_x + _vx, win_l, win_r);
    _y = clamp16(_y + _vy, win_u, win_d);

    bool l_near = abs_int(_x - _x_l_on) <= _x_dbl_limit && abs_int(_y - _y_l_on) <= _y_dbl_limit;
    bool r_near = abs_int(_x - _x_r_on) <= _x_dbl_limit && abs_int(_y - _y_r_on) <= _y_dbl_limit;

    if (_l && !l_old) {
        _x_l_on = _x;
        _y_l_on = _y;
        ++_l_on;
        events |= MS_L_ON;
        if (_l_on_count <= _dbl_count && !l_dbl_latch && l_near) {
            _x_l_dbl = _x;
            _y_l_dbl = _y;
            ++_l_dbl;
            events |= MS_L_DBL;
            l_dbl_latch = 1;
        } else {
            l_dbl_latch = 0;
        }
        _l_on_count = 0;
    } else if (!_l && l_old) {
        _x_l_off = _x;
        _y_l_off = _y;
        ++_l_off;
        events |= MS_L_OFF;
    }
    l_old = _l;

    if (_r && !r_old) {
        _x_r_on = _x;
        _y_r_on = _y;
        ++_r_on;
        events |= MS_R_ON;
        if (_r_on_count <= _dbl_count && !r_dbl_latch && r_near) {
            _x_r_dbl = _x;
            _y_r_dbl = _y;
            ++_r_dbl;
            events |= MS_R_DBL;
            r_dbl_latch = 1;
        } else {
            r_dbl_latch = 0;
        }
        _r_on_count = 0;
    } else if (!_r && r_old) {
        _x_r_off = _x;
        _y_r_off = _y;
        ++_r_off;
        events |= MS_R_OFF;
    }
    r_old = _r;

    bool erased = false;
    if (int_pt_f && (_x != xold || _y != yold) && pointer_f) {
        del();
        erased = !pointer_f;
    }

    _state = events;
    // Later traps first; a callback may remove traps, so the count is checked on every turn.
    for (int i = int(trap_count) - 1; i >= 0; --i) {
        if (i >= int(trap_count)) continue;
        const TrapTbl& t = traps[i];
        _state = events;
        if ((t.term & events) && trap_f &&
            (t.side == -1 || chk_area(t.l, t.u, t.r, t.d) == t.side)) {
            _state = events | MS_IN_TRAP;
            if (t.func) t.func();
            _state = events;
        }
    }

    if (erased) put();
    handler_busy = false;
}

void ZKMOUSE::image(const uint8_t* data) {
    pc::InterruptGuard guard;
    std::memcpy(msdata, data, 144);
    rebuild_mask();
}

void ZKMOUSE::image_mono(const uint8_t* data, int planes) {
    pc::InterruptGuard guard;
    for (int k = 0; k < 4; ++k) {
        if (planes & (1 << k))
            std::memcpy(msdata + 36 * k, data, 36);
        else
            std::memset(msdata + 36 * k, 0, 36);
    }
    rebuild_mask();
}

void ZKMOUSE::_put(int x, int y) {
    pc::InterruptGuard guard;
    xold = int16_t(x);
    yold = int16_t(y);
    gc_defaults();
    const uint8_t* mask = msdata + 144;
    int rows = cursor_rows(y), bytes = cursor_bytes(x), s = x & 7;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < bytes; ++j) {
            uint8_t bits = shifted(mask + 3 * i, j, s);
            gc(8, bits);
            for (int p = 0; p < 4; ++p) {
                map_mask(uint8_t(1 << p));
                gc(4, uint8_t(p));
                uint8_t pic = shifted(msdata + 36 * p + 3 * i, j, s);
                for (int half = 0; half < cursor_halves(); ++half) {
                    uint16_t off = uint16_t(cursor_row(y, i, half) * 80 + x / 8 + j);
                    // The read loads the latches, so pixels outside the shape keep their colour.
                    msback[p][i][half][j] = pc::rmwb(cursor_segment(), off, pic);
                }
            }
        }
    }
    map_mask(0x0F);
    gc(4, 0);
    gc_defaults();
}

void ZKMOUSE::_del() {
    pc::InterruptGuard guard;
    gc_defaults();
    int x = xold, y = yold;
    int rows = cursor_rows(y), bytes = cursor_bytes(x);
    for (int p = 0; p < 4; ++p) {
        map_mask(uint8_t(1 << p));
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < bytes; ++j)
                for (int half = 0; half < cursor_halves(); ++half) {
                    uint16_t off = uint16_t(cursor_row(y, i, half) * 80 + x / 8 + j);
                    pc::pokeb(cursor_segment(), off, msback[p][i][half][j]);
                }
    }
    map_mask(0x0F);
}

CursorHidden::CursorHidden() {
    pc::InterruptGuard guard;
    if (!MOUSE::pointer_f) return;
    MOUSE::del();
    hidden_ = MOUSE::pointer_f == 0;
}

CursorHidden::CursorHidden(int l, int u, int r, int d) {
    if (l > r) std::swap(l, r);
    if (u > d) std::swap(u, d);
    pc::InterruptGuard guard;
    if (!MOUSE::pointer_f) return;
    // Where the cursor is drawn, which the pointer may have left since.
    const int x = MOUSE::xold, y = MOUSE::yold;
    if (x + 23 < l || x > r || y + 11 < u || y > d) return;
    MOUSE::del();
    hidden_ = MOUSE::pointer_f == 0;
}

CursorHidden::~CursorHidden() {
    if (hidden_) MOUSE::put();
}
