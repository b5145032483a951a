// The mouse: the library's own driver user handler (pointer position from the motion counters,
// press, release and double-click events), a 24 x 12 four-colour software cursor and up to 20
// region callbacks ("traps"). Everything runs inside the driver's call with interrupts disabled;
// the main program only reads the state.
#pragma once
#include <cstdint>

#include "platform/mouse.h"

// Event bits of MOUSE::_state and of a trap's term.
enum : uint16_t {
    MS_L_ON = 0x01,
    MS_R_ON = 0x02,
    MS_L_OFF = 0x04,
    MS_R_OFF = 0x08,
    MS_L_DBL = 0x10,
    MS_R_DBL = 0x20,
    MS_MOVE = 0x40,
    MS_IN_TRAP = 0x80,  // added while a trap's callback runs
};

struct TrapTbl {
    uint16_t term;   // event mask
    int16_t side;    // -1 anywhere, 1 inside the rectangle, 0 outside
    int16_t l, u, r, d;  // corners in any order
    void (*func)();
};

class MOUSE {
public:
    static void init();
    static void set_mouse_handler(uint16_t mask, pc::MouseUserHandler handler, int keep);
    static void stop();
    static void restart();
    static void area(int l, int u, int r, int d);
    static void put();
    static void del();
    static int chk_area(int l, int u, int r, int d);
    static void on() { int_pt_f = 1; trap_f = 1; }
    static void off() { int_pt_f = 0; trap_f = 0; }
    static int add_trap(uint16_t term, void (*func)());
    static int del_trap();
    static void __main(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, int16_t si,
                       int16_t di);

    virtual void _put(int x, int y) = 0;  // draws the cursor at pixel x, logical row y
    virtual void _del() = 0;              // erases it

    // Accessors.
    static int x() { return _x; }
    static int y() { return _y; }
    static int vx() { return _vx; }
    static int vy() { return _vy; }
    static int state() { return _state; }
    static int l() { return _l; }
    static int r() { return _r; }
    static int pointer() { return pointer_f; }
    static int tracking() { return int_pt_f; }
    static int x_l_on() { return _x_l_on; }
    static int y_l_on() { return _y_l_on; }
    static int x_l_off() { return _x_l_off; }
    static int y_l_off() { return _y_l_off; }
    static int x_l_dbl() { return _x_l_dbl; }
    static int y_l_dbl() { return _y_l_dbl; }
    static int x_r_on() { return _x_r_on; }
    static int y_r_on() { return _y_r_on; }
    static int x_r_off() { return _x_r_off; }
    static int y_r_off() { return _y_r_off; }
    static int x_r_dbl() { return _x_r_dbl; }
    static int y_r_dbl() { return _y_r_dbl; }
    static int l_off() { return _l_off; }
    static int r_off() { return _r_off; }
    static int l_dbl() { return _l_dbl; }
    static int r_dbl() { return _r_dbl; }
    // Presses since the previous call; clears the button's press and release counters.
    static int l_on();
    static int r_on();
    static void sense(int xs, int ys);
    static void setxy(int x, int y);
    static void dbl_time(int calls) { _dbl_count = uint16_t(calls); }
    static void dbl_area(int dx, int dy) { _x_dbl_limit = int16_t(dx); _y_dbl_limit = int16_t(dy); }

    // State, in declaration order.
    static pc::MouseUserHandler old_handler;
    static uint16_t old_mask;
    static int16_t win_l, win_r, win_u, win_d;
    static int16_t _x, _y;
    static int16_t xold, yold;
    static int16_t _vx, _vy;
    static uint16_t _dbl_count;  // double-click window, in handler calls
    static uint8_t pointer_f;    // cursor drawn
    static uint16_t trap_f;      // traps enabled
    static uint8_t int_pt_f;     // the handler keeps the cursor on the pointer
    static uint16_t _state;
    static uint8_t x_sense, y_sense;
    static uint16_t trap_count;
    static TrapTbl traps[20];
    static uint8_t _l, l_old;
    static uint16_t _l_on, _l_off, _l_dbl;
    static uint16_t _l_on_count;
    static int16_t _x_l_on, _y_l_on, _x_l_off, _y_l_off, _x_l_dbl, _y_l_dbl;
    static int16_t _x_dbl_limit, _y_dbl_limit;
    static uint8_t _r, r_old;
    static uint16_t _r_on, _r_off, _r_dbl;
    static uint16_t _r_on_count;
    static int16_t _x_r_on, _y_r_on, _x_r_off, _y_r_off, _x_r_dbl, _y_r_dbl;
};

class ZKMOUSE : public MOUSE {
public:
    void _put(int x, int y) override;
    void _del() override;

    static void image(const uint8_t* data);             // 144 bytes: planes 0-3, 12 rows of 3
    static void image_mono(const uint8_t* data, int planes);  // 36 bytes into the planes set

    // Planes 0-3 (12 rows of 3 bytes each), then the mask (OR of the planes).
    static uint8_t msdata[144 + 36];
    // The screen under the cursor: plane, cursor row, even/odd physical row, 4 bytes.
    static uint8_t msback[4][12][2][4];
};

// The cursor object the handler draws with.
extern ZKMOUSE ZK_MOUSE;

// Drawing that may pass under the software cursor takes the cursor off for its scope and puts
// it back after: drawn over, the cursor would keep the old picture as what lies under it, put
// that back when it is next erased and leave itself cut off meanwhile. With a logical rectangle
// (corners included) only when the drawn cursor covers part of it.
class CursorHidden {
public:
    CursorHidden();
    CursorHidden(int l, int u, int r, int d);
    ~CursorHidden();
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

private:
    bool hidden_ = false;
};
