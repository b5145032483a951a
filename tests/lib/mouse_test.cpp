// The mouse handler (limits, sensitivity, press and double-click events, traps) and the
// software cursor on the planes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/mouse.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/screen.h"

namespace {

// One handler call as the driver makes it; ax 0 reads no motion.
void call(uint16_t ax, uint16_t buttons) { MOUSE::__main(ax, buttons, 0, 0, 0, 0); }
// The handler takes a mask of events in ax and the button state apart from it: bit 1 of ax is a
// left press, bit 2 a left release, and buttons holds what is down afterwards, so a release passes
// 0.
void press_left() { call(0x02, 1); }
void release_left() { call(0x04, 0); }
void filler() { call(0x01, 0); }  // a motion report without motion

// Lets the platform driver report what the host did.
void pump() {
    // Tests change the host side first and pump before they read MOUSE, because a change reaches
    // the handler through the driver's idle work.
    for (int i = 0; i < 6; ++i) pc::idle();
}

// Tests count from the state SetUp leaves: pointer at (320, 100) inside a 640 by 200 area. The
// expected positions in the tables below are written as offsets from that point or set their own
// start.
class MouseTest : public ::testing::Test {
protected:
    // The first pump comes before init, so motion or buttons left over from an earlier test are
    // reported before the pointer is placed. The area is set before the position, as area itself
    // can pull the pointer.
    void SetUp() override {
        testsupport::graphics_mode_once();
        pump();
        MOUSE::init();
        MOUSE::area(0, 0, 639, 199);
        MOUSE::setxy(320, 100);
    }
    // del erases a cursor that is still drawn before stop takes the handler out. The buttons are
    // let go after stop, so that release is no longer an event for MOUSE and the next test starts
    // with no button down.
    void TearDown() override {
        MOUSE::off();
        MOUSE::del();
        MOUSE::stop();
        pc::detail::mouse_buttons(0);
        pump();
    }
};

// ---------------------------------------------------------------------------------------------
// Limits

struct AreaCase {
    // The corners as passed to area, in any order and possibly off the screen; the want_ limits
    // are what is left after cutting and ordering.
    int l, u, r, d;
    int start_x, start_y;
    int want_l, want_u, want_r, want_d;
    int want_x, want_y;
};

class Area : public MouseTest, public ::testing::WithParamInterface<AreaCase> {};

// The limits are first opened to all 400 rows, because SetUp stops at row 199 and start points
// such as (500, 399) must lie inside before the tested call narrows them.
TEST_P(Area, ClampsOrdersAndPullsThePointerIn) {
    const AreaCase& c = GetParam();
    MOUSE::area(0, 0, 639, 399);
    MOUSE::setxy(c.start_x, c.start_y);
    MOUSE::area(c.l, c.u, c.r, c.d);
    EXPECT_EQ(MOUSE::win_l, c.want_l);
    EXPECT_EQ(MOUSE::win_u, c.want_u);
    EXPECT_EQ(MOUSE::win_r, c.want_r);
    EXPECT_EQ(MOUSE::win_d, c.want_d);
    EXPECT_EQ(MOUSE::x(), c.want_x);
    EXPECT_EQ(MOUSE::y(), c.want_y);
}

// With corners (100, 50) and (20, 10) the limits become 20..100 by 10..50: a pointer at (300, 300)
// is pulled to (100, 50) and one at (0, 0) to (20, 10). In the last row both corners end at (639,
// 399), so the area is one point and the pointer has to be there.
INSTANTIATE_TEST_SUITE_P(
    Table, Area,
    ::testing::Values(AreaCase{0, 0, 700, 500, 320, 300, 0, 0, 639, 399, 320, 300},
                      AreaCase{100, 50, 20, 10, 300, 300, 20, 10, 100, 50, 100, 50},
                      AreaCase{100, 50, 20, 10, 0, 0, 20, 10, 100, 50, 20, 10},
                      AreaCase{-5, -7, 10, 12, 5, 6, 0, 0, 10, 12, 5, 6},
                      AreaCase{0, 0, 639, 199, 500, 399, 0, 0, 639, 199, 500, 199},
                      // A left edge beyond the screen swaps into a right edge beyond it.
                      AreaCase{700, 450, 800, 420, 10, 10, 639, 399, 639, 399, 639, 399}));

// ---------------------------------------------------------------------------------------------
// Motion and sensitivity through the platform driver

struct SenseCase {
    // Mickeys for 8 pixels: 8 gives a pixel a mickey, 16 half a pixel, 4 two pixels.
    int sense;
    int dx, dy;
    int want_vx, want_vy;
};

class Sensitivity : public MouseTest, public ::testing::WithParamInterface<SenseCase> {};

// vx and vy are in pixels after scaling, and the position moves by just that much from (320, 100).
// MS_MOVE follows the scaled motion, not the raw one: one mickey at sense 16 is less than a pixel,
// so no move is flagged.
TEST_P(Sensitivity, ScalesMickeysPerHandlerCall) {
    const SenseCase& c = GetParam();
    MOUSE::sense(c.sense, c.sense);
    pc::detail::mouse_move(c.dx, c.dy);
    pump();
    EXPECT_EQ(MOUSE::vx(), c.want_vx);
    EXPECT_EQ(MOUSE::vy(), c.want_vy);
    EXPECT_EQ(MOUSE::x(), 320 + c.want_vx);
    EXPECT_EQ(MOUSE::y(), 100 + c.want_vy);
    EXPECT_EQ(MOUSE::state() & MS_MOVE, (c.want_vx || c.want_vy) ? MS_MOVE : 0);
}

// Pixels are mickeys * 8 / sense, cut towards zero: at 16, 5 gives 2 and -3 gives -1, not -2. At
// 32, 40 mickeys give 10 pixels. Sense 0 would divide by zero, so it counts as 1 and 2 mickeys
// become 16 pixels.
INSTANTIATE_TEST_SUITE_P(Table, Sensitivity,
                         ::testing::Values(SenseCase{8, 5, -3, 5, -3}, SenseCase{16, 5, -3, 2, -1},
                                           SenseCase{16, 1, -1, 0, 0}, SenseCase{4, 3, 2, 6, 4},
                                           SenseCase{32, 40, -40, 10, -10},
                                           SenseCase{0, 2, 1, 16, 8}));  // 0 is taken as 1

// From (320, 100) both axes overshoot by far; x stops at the left limit 0 and y at the fixture's
// lower limit 199, not at the screen's last row.
TEST_F(MouseTest, MotionStopsAtTheLimits) {
    pc::detail::mouse_move(-1000, 1000);
    pump();
    EXPECT_EQ(MOUSE::x(), 0);
    EXPECT_EQ(MOUSE::y(), 199);
}

// ---------------------------------------------------------------------------------------------
// A script's absolute move aims at the library's pointer, whatever its place and sensitivity

struct AbsoluteCase {
    int sense;
    int from_x, from_y;  // where the program put its pointer
    // Handed over without a pump in between, so the absolute move has to allow for it: with 25
    // pending at x 300 and a target of 200, the pointer must end at 200 and not 25 pixels beside
    // it.
    int pending_dx;      // motion given just before, not reported yet
    int to_x, to_y;
    int want_x, want_y;
};

class AbsoluteMove : public MouseTest, public ::testing::WithParamInterface<AbsoluteCase> {};

// The driver can send only whole mickeys, which the handler scales by its sensitivity, so the
// target has to be turned back into mickeys from where the program's pointer is.
TEST_P(AbsoluteMove, LandsOnTheProgramsPointer) {
    const AbsoluteCase& c = GetParam();
    MOUSE::sense(c.sense, c.sense);
    MOUSE::setxy(c.from_x, c.from_y);
    if (c.pending_dx) pc::detail::mouse_move(c.pending_dx, 0);
    pc::detail::mouse_move_to(c.to_x, c.to_y);
    pump();
    EXPECT_EQ(MOUSE::x(), c.want_x);
    EXPECT_EQ(MOUSE::y(), c.want_y);
}

// At sense 5, 14 pixels right take 9 mickeys (14.4, cut to 14) and 11 up take 7 (11.2, cut to 11).
// At sense 4, 11 pixels lie between 5 mickeys (10) and 6 (12), and the expected result is the
// nearer side of the target, 110. At sense 16, going from 526 to 17 takes 1018 mickeys for 509
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Table, AbsoluteMove,
    ::testing::Values(AbsoluteCase{8, 526, 150, 0, 300, 100, 300, 100},  // zke's start
                      AbsoluteCase{8, 0, 0, 0, 639, 199, 639, 199},
                      AbsoluteCase{16, 526, 150, 0, 17, 3, 17, 3},     // two mickeys a pixel
                      AbsoluteCase{5, 100, 100, 0, 114, 89, 114, 89},  // 1.6 pixels a mickey
                      AbsoluteCase{4, 100, 100, 0, 110, 94, 110, 94},
                      // Out of reach (two pixels a mickey): a pixel short.
                      AbsoluteCase{4, 100, 100, 0, 111, 95, 110, 96},
                      AbsoluteCase{0, 300, 100, 0, 316, 100, 316, 100},  // 0 is taken as 1
                      AbsoluteCase{8, 300, 100, 25, 200, 50, 200, 50},
                      AbsoluteCase{16, 300, 100, -7, 320, 120, 320, 120}));

// The second move shows that the distance is taken from the clamped pointer at (200, 20). If the
// driver believed it had reached (300, 10), it would send 150 pixels left instead of 50 and miss
// (150, 50).
TEST_F(MouseTest, AnAbsoluteMoveStopsAtTheProgramsLimits) {
    MOUSE::area(100, 20, 200, 80);
    pc::detail::mouse_move_to(300, 10);
    pump();
    EXPECT_EQ(MOUSE::x(), 200);
    EXPECT_EQ(MOUSE::y(), 20);
    pc::detail::mouse_move_to(150, 50);
    pump();
    EXPECT_EQ(MOUSE::x(), 150);
    EXPECT_EQ(MOUSE::y(), 50);
}

// ---------------------------------------------------------------------------------------------
// Presses, releases and double clicks

struct DoubleCase {
    const char* name;
    int fillers;      // handler calls between the release and the second press
    int dx, dy;       // where the second press is, from the first
    int want_dbl;
};

class DoubleClick : public MouseTest, public ::testing::WithParamInterface<DoubleCase> {};

// The state is compared whole after each call, so an event bit left from the call before would
// fail the test. A double click is flagged together with the plain press, not in place of it.
TEST_P(DoubleClick, CountsHandlerCallsAndDistance) {
    const DoubleCase& c = GetParam();
    press_left();
    EXPECT_EQ(MOUSE::state(), MS_L_ON);
    release_left();
    EXPECT_EQ(MOUSE::state(), MS_L_OFF);
    for (int i = 0; i < c.fillers; ++i) filler();
    // Moves the pointer without a handler call, so the distance changes while the count of calls
    // does not.
    MOUSE::setxy(320 + c.dx, 100 + c.dy);
    press_left();
    EXPECT_EQ(MOUSE::l_dbl(), c.want_dbl) << c.name;
    EXPECT_EQ(MOUSE::state(), c.want_dbl ? (MS_L_ON | MS_L_DBL) : MS_L_ON) << c.name;
    if (c.want_dbl) {
        EXPECT_EQ(MOUSE::x_l_dbl(), 320 + c.dx);
        EXPECT_EQ(MOUSE::y_l_dbl(), 100 + c.dy);
    }
}

// The calls are counted after the first press: a release, 58 fillers and the second press make 60,
// which still counts; 59 fillers make 61, which does not. The distance is checked on each axis by
// itself, so 16 across and 16 up passes although the diagonal is longer than 16.
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleClick,
    ::testing::Values(DoubleCase{"quick", 0, 0, 0, 1},
                      DoubleCase{"the 60th call", 58, 0, 0, 1},
                      DoubleCase{"the 61st call", 59, 0, 0, 0},
                      DoubleCase{"16 pixels away", 10, 16, -16, 1},
                      DoubleCase{"17 pixels across", 10, 17, 0, 0},
                      DoubleCase{"17 pixels down", 10, 0, -17, 0}));

// A press that completes a double click does not start another one. Press 2 pairs with 1, press 3
// begins anew and press 4 pairs with 3, which gives two double clicks and not three.
TEST_F(MouseTest, AThirdQuickPressIsNoSecondDoubleClick) {
    for (int i = 0; i < 4; ++i) {
        press_left();
        release_left();
    }
    EXPECT_EQ(MOUSE::l_dbl(), 2);  // presses 2 and 4
    EXPECT_EQ(MOUSE::l_on(), 4);
    EXPECT_EQ(MOUSE::l_on(), 0);  // counted since the previous call
    // Four releases went in, yet after the l_on calls the release count reads 0 as well.
    EXPECT_EQ(MOUSE::l_off(), 0);
}

// At (0, 0) the distance to the stored start position is zero, so distance alone would accept this
// press. It must be refused because no press came before it.
TEST_F(MouseTest, TheFirstPressAfterStartIsNoDoubleClick) {
    MOUSE::setxy(0, 0);  // where the press positions start
    press_left();
    EXPECT_EQ(MOUSE::l_dbl(), 0);
    EXPECT_EQ(MOUSE::state(), MS_L_ON);
}

// In the event mask bit 3 is a right press and bit 4 a right release; the right button is bit 1 of
// the button state, hence the 2.
TEST_F(MouseTest, RightButtonHasItsOwnEvents) {
    call(0x08, 2);
    EXPECT_EQ(MOUSE::state(), MS_R_ON);
    EXPECT_EQ(MOUSE::r(), 1);
    EXPECT_EQ(MOUSE::l(), 0);
    call(0x10, 0);
    EXPECT_EQ(MOUSE::state(), MS_R_OFF);
    // 10 pixels across and 5 up from the first press, inside the 16 allowed, so the press below is
    // a double click and its position is the new one.
    MOUSE::setxy(330, 95);
    call(0x08, 2);
    EXPECT_EQ(MOUSE::state(), MS_R_ON | MS_R_DBL);
    EXPECT_EQ(MOUSE::x_r_dbl(), 330);
    EXPECT_EQ(MOUSE::y_r_dbl(), 95);
    EXPECT_EQ(MOUSE::x_r_on(), 330);
    EXPECT_EQ(MOUSE::r_on(), 2);
    EXPECT_EQ(MOUSE::l_dbl(), 0);
    // Both buttons change in one call.
    call(0x10 | 0x02, 1);
    // One call carries the right release and the left press, and both must show; the left press is
    // the first of its button, so it brings no double-click bit.
    EXPECT_EQ(MOUSE::state(), MS_L_ON | MS_R_OFF);
    EXPECT_EQ(MOUSE::x_r_off(), 330);
}

// The same rule as above, but with the driver making the handler calls. Each button change is
// pumped by itself, so a press and its release reach the handler as separate events.
TEST_F(MouseTest, DoubleClickThroughThePlatformDriver) {
    pc::detail::mouse_buttons(1);
    pump();
    pc::detail::mouse_buttons(0);
    pump();
    pc::detail::mouse_buttons(1);
    pump();
    EXPECT_EQ(MOUSE::l_dbl(), 1);
    pc::detail::mouse_buttons(0);
    pump();
    // A release and 60 motion reports (to and fro by a pixel) after the third press: the fourth
    // press is its 62nd handler call, too late.
    pc::detail::mouse_buttons(1);
    pump();
    pc::detail::mouse_buttons(0);
    pump();
    // The steps of +1 and -1 cancel over an even count, so the pointer is back where the third
    // press was. Only the number of calls can then make the fourth press too late.
    for (int i = 0; i < 60; ++i) {
        pc::detail::mouse_move(i % 2 ? -1 : 1, 0);
        pump();
    }
    pc::detail::mouse_buttons(1);
    pump();
    EXPECT_EQ(MOUSE::l_on(), 4);
    // Still the one from the second press: the third came straight after a double click and the
    // fourth too late.
    EXPECT_EQ(MOUSE::l_dbl(), 1);
}

// ---------------------------------------------------------------------------------------------
// Traps

std::vector<std::string> g_log;
// Read from the raw _state while the trap runs, since the in-trap bit is gone again once the
// handler has returned.
uint16_t g_state_in_trap;
void trap_a() { g_log.push_back("a"); g_state_in_trap = MOUSE::_state; }
void trap_b() { g_log.push_back("b"); }
void trap_c() { g_log.push_back("c"); }
// del_trap takes out the newest entry, so this removes itself only when it was the last trap
// added.
void trap_removes_itself() {
    g_log.push_back("x");
    MOUSE::del_trap();
}

// add_trap takes just the events and the function; the rectangle is written into the entry
// afterwards, which is the last one because traps are appended. The ASSERT leaves only this helper
// on failure, not the test that called it.
void add_trap_in(uint16_t term, void (*f)(), int side, int l, int u, int r, int d) {
    ASSERT_EQ(MOUSE::add_trap(term, f), 1);
    TrapTbl& t = MOUSE::traps[MOUSE::trap_count - 1];
    t.side = int16_t(side);
    t.l = int16_t(l);
    t.u = int16_t(u);
    t.r = int16_t(r);
    t.d = int16_t(d);
}

// The traps are walked from the newest to the oldest, so b runs before a; c waits for motion and
// stays out. One common bit between a trap's mask and the event is enough, so b also answers the
// release. SetUp never calls on(), so dispatch is already enabled after init.
TEST_F(MouseTest, TrapsRunLastFirstWithTheInTrapBit) {
    g_log.clear();
    MOUSE::add_trap(MS_L_ON, trap_a);
    MOUSE::add_trap(MS_L_ON | MS_L_OFF, trap_b);
    MOUSE::add_trap(MS_MOVE, trap_c);
    press_left();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(g_state_in_trap, MS_L_ON | MS_IN_TRAP);
    EXPECT_EQ(MOUSE::state(), MS_L_ON);
    g_log.clear();
    release_left();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b"}));
    // Dispatch off: nothing runs.
    MOUSE::off();
    g_log.clear();
    press_left();
    EXPECT_TRUE(g_log.empty());
}

// side 1 fires inside the rectangle, 0 outside it and -1 anywhere; another value such as 2 does
// not fire even inside.
struct SideCase {
    int side;
    int x, y;
    bool fires;
};

class TrapSide : public MouseTest, public ::testing::WithParamInterface<SideCase> {};

// The corners are passed with right and bottom first, so the match has to order them before it
// compares.
TEST_P(TrapSide, MatchesTheRectangle) {
    const SideCase& c = GetParam();
    g_log.clear();
    add_trap_in(MS_L_ON, trap_a, c.side, 200, 150, 100, 50);  // corners in any order
    MOUSE::setxy(c.x, c.y);
    press_left();
    EXPECT_EQ(g_log.size(), c.fires ? 1u : 0u) << c.side << " at " << c.x << "," << c.y;
}

// The rectangle is 100..200 by 50..150 with its borders inside: (100, 50) and (200, 150) fire for
// side 1, while x 201 or y 49 does not. For side 0, x 99 is just outside and fires.
INSTANTIATE_TEST_SUITE_P(Table, TrapSide,
                         ::testing::Values(SideCase{1, 150, 100, true}, SideCase{1, 100, 50, true},
                                           SideCase{1, 200, 150, true}, SideCase{1, 201, 100, false},
                                           SideCase{1, 150, 49, false}, SideCase{0, 150, 100, false},
                                           SideCase{0, 99, 100, true}, SideCase{-1, 0, 0, true},
                                           SideCase{-1, 150, 100, true}, SideCase{2, 150, 100, false}));

// A full table refuses the 21st trap with 0 and keeps the twenty it has. The same function may be
// entered many times and runs once for each entry. del_trap on an empty table returns 0, both
// before and after.
TEST_F(MouseTest, TrapTableHoldsTwenty) {
    EXPECT_EQ(MOUSE::del_trap(), 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MOUSE::add_trap(MS_L_ON, trap_b), 1);
    EXPECT_EQ(MOUSE::add_trap(MS_L_ON, trap_b), 0);
    g_log.clear();
    press_left();
    EXPECT_EQ(g_log.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MOUSE::del_trap(), 1);
    EXPECT_EQ(MOUSE::del_trap(), 0);
}

// The trap at index 1 shortens the table while it is being walked. The walk goes down, so the next
// index is 0 and a still runs, and one entry is left.
TEST_F(MouseTest, ATrapMayRemoveTrapsWhileTheyRun) {
    g_log.clear();
    MOUSE::add_trap(MS_L_ON, trap_a);
    MOUSE::add_trap(MS_L_ON, trap_removes_itself);
    press_left();
    EXPECT_EQ(g_log, (std::vector<std::string>{"x", "a"}));
    EXPECT_EQ(MOUSE::trap_count, 1);
}

// With the pointer at (100, 50) on a corner the test is true, in either order of corners. Moving
// the left edge to 101 or the lower edge to 49 puts the pointer one pixel outside.
TEST_F(MouseTest, ChkAreaIncludesTheBorders) {
    MOUSE::setxy(100, 50);
    EXPECT_EQ(MOUSE::chk_area(100, 50, 200, 60), 1);
    EXPECT_EQ(MOUSE::chk_area(200, 60, 100, 50), 1);
    EXPECT_EQ(MOUSE::chk_area(101, 50, 200, 60), 0);
    EXPECT_EQ(MOUSE::chk_area(0, 0, 100, 49), 0);
}

// The driver's table can be read only by swapping something in, so the test takes the handler out,
// looks at it and then puts it back with its mask before it goes on.
TEST_F(MouseTest, StopPutsThePreviousHandlerBack) {
    uint16_t mask = 0;
    pc::MouseUserHandler h = pc::int33_swap_handler(0x1F, nullptr, &mask);
    EXPECT_EQ(h, &MOUSE::__main);
    // Five event bits: motion and the press and release of both buttons.
    EXPECT_EQ(mask, 0x1F);
    pc::int33_swap_handler(mask, h, &mask);
    MOUSE::stop();
    // This look leaves no handler installed, so the later one finds MOUSE::__main only if restart
    // has put it in again.
    h = pc::int33_swap_handler(0, nullptr, &mask);
    EXPECT_EQ(h, MOUSE::old_handler);
    MOUSE::restart();
    h = pc::int33_swap_handler(0x1F, &MOUSE::__main, &mask);
    EXPECT_EQ(h, &MOUSE::__main);
}

// ---------------------------------------------------------------------------------------------
// The software cursor

std::vector<uint8_t> planes() {
    // Plane p starts at p * 65536 in the copy, and pixel and set_pixel count on that layout. The
    // bytes come straight from the planes, so the state of the graphics controller does not colour
    // the result.
    std::vector<uint8_t> out;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* q = pc::vga_plane(p);
        out.insert(out.end(), q, q + 65536);
    }
    return out;
}

// Gathers one bit from each plane, plane 0 being the lowest bit of the colour. Pixel x 627 is in
// byte 78 of its row, under mask 0x10, as 627 = 78 * 8 + 3.
int pixel(const std::vector<uint8_t>& v, int x, int row) {
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (v[size_t(p) * 65536 + size_t(row) * 80 + size_t(x / 8)] & (0x80 >> (x & 7))) c |= 1 << p;
    return c;
}

// Planes whose colour bit is 0 are cleared too, so the old colour is replaced and not mixed with
// the new one.
void set_pixel(std::vector<uint8_t>& v, int x, int row, int c) {
    for (int p = 0; p < 4; ++p) {
        uint8_t& b = v[size_t(p) * 65536 + size_t(row) * 80 + size_t(x / 8)];
        if (c & (1 << p))
            b = uint8_t(b | (0x80 >> (x & 7)));
        else
            b = uint8_t(b & ~(0x80 >> (x & 7)));
    }
}

// Every byte of the four planes (both pages and the unseen tail) from a simple generator.
void fill_planes() {
    // A fixed seed gives the same background in each run, and noise makes a wrongly restored byte
    // visible where a plain colour could hide it.
    uint32_t seed = 12345;
    // With the bit mask at 0xFF, the processor's bytes reach the plane whole.
    pc::outportb(0x3CE, 8);
    pc::outportb(0x3CF, 0xFF);
    for (int p = 0; p < 4; ++p) {
        // The map mask picks one plane for the writes that follow; otherwise the last pass would
        // overwrite all four with the same bytes.
        pc::outportb(0x3C4, 2);
        pc::outportb(0x3C5, uint8_t(1 << p));
        for (uint32_t off = 0; off < 65536; ++off) {
            // The stored byte is taken from bits 16 to 23, because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245 + 12345;
            pc::pokeb(0xA000, uint16_t(off), uint8_t(seed >> 16));
        }
    }
    // All planes are enabled again, or later writes would reach plane 3 alone.
    pc::outportb(0x3C4, 2);
    pc::outportb(0x3C5, 0x0F);
}

// A cursor picture with every colour and a shape with holes: pixel (px, py) has colour
// (px + py) % 16, and colour 0 pixels are transparent.
std::vector<uint8_t> picture() {
    // Four planes of 36 bytes, each 12 rows of 3 bytes. Pixel (9, 2) has colour 11, so bit 0x40 is
    // set in bytes 7, 43 and 115, for planes 0, 1 and 3.
    std::vector<uint8_t> pic(144, 0);
    for (int py = 0; py < 12; ++py)
        for (int px = 0; px < 24; ++px) {
            int c = (px + py) % 16;
            for (int p = 0; p < 4; ++p)
                if (c & (1 << p)) pic[size_t(p * 36 + py * 3 + px / 8)] |= uint8_t(0x80 >> (px % 8));
        }
    return pic;
}

// The screen as it should look with the cursor at (x, y): cut at logical row 200 and pixel 640.
std::vector<uint8_t> with_cursor(std::vector<uint8_t> v, int x, int y) {
    // The planes come in by value, so the caller's copy of the background stays as it was for the
    // check after del.
    for (int py = 0; py < 12; ++py)
        for (int px = 0; px < 24; ++px) {
            int c = (px + py) % 16;
            if (c == 0 || x + px >= 640 || y + py >= 200) continue;
            // A logical row is two screen rows: y 20 is drawn on rows 40 and 41.
            set_pixel(v, x + px, 2 * (y + py), c);
            set_pixel(v, x + px, 2 * (y + py) + 1, c);
        }
    return v;
}

// Selects the register before reading it, and leaves it selected.
uint8_t gc_reg(uint8_t index) {
    pc::outportb(0x3CE, index);
    return pc::inportb(0x3CF);
}

struct CursorCase {
    int x, y;
};

class Cursor : public MouseTest, public ::testing::WithParamInterface<CursorCase> {};

// The expected screen is built from the snapshot taken before put, and all 256 KB are compared, so
// a stray write in the other page or the tail fails too. After del the planes must equal the
// snapshot bit for bit.
TEST_P(Cursor, DrawsClippedAndErasesExactly) {
    const CursorCase& c = GetParam();
    std::vector<uint8_t> pic = picture();
    ZKMOUSE::image(pic.data());
    fill_planes();
    std::vector<uint8_t> before = planes();
    MOUSE::setxy(c.x, c.y);
    MOUSE::put();
    EXPECT_EQ(MOUSE::pointer(), 1);
    EXPECT_EQ(MOUSE::xold, c.x);
    EXPECT_EQ(MOUSE::yold, c.y);
    // Compared inside EXPECT_TRUE, so a failure prints the position and not the contents of two
    // large vectors.
    EXPECT_TRUE(planes() == with_cursor(before, c.x, c.y)) << c.x << "," << c.y;
    // The graphics controller is back at its defaults, all planes enabled.
    EXPECT_EQ(gc_reg(5), 0);
    EXPECT_EQ(gc_reg(8), 0xFF);
    EXPECT_EQ(gc_reg(1), 0);
    EXPECT_EQ(gc_reg(3), 0);
    pc::outportb(0x3C4, 2);
    EXPECT_EQ(pc::inportb(0x3C5), 0x0F);
    MOUSE::put();  // drawn already: must not save the cursor as the background
    MOUSE::del();
    EXPECT_EQ(MOUSE::pointer(), 0);
    EXPECT_TRUE(planes() == before) << c.x << "," << c.y;
    // With no cursor drawn, a second del must not write the saved background again.
    MOUSE::del();
    EXPECT_TRUE(planes() == before);
}

// x 616 and y 188 are the last places where 24 by 12 pixels fit whole. At x 617 one column is cut,
// at 624 eight, at y 195 five rows remain, and at (639, 199) a single pixel is left. 83 and 627
// start inside a byte, so the picture has to be shifted.
INSTANTIATE_TEST_SUITE_P(Table, Cursor,
                         ::testing::Values(CursorCase{0, 0}, CursorCase{83, 50},
                                           CursorCase{78 * 8, 100}, CursorCase{78 * 8 + 3, 195},
                                           CursorCase{100, 195}, CursorCase{639, 199},
                                           CursorCase{77 * 8 + 1, 188}, CursorCase{616, 0}));

// Finds the box around the changed bytes by comparing the planes before and after. Logical rows
// 195 to 199 are screen rows 390 to 399, and x 627 to 639 lies in bytes 78 and 79; a write that
// wrapped into the next row would show as column 0.
TEST_F(MouseTest, CursorAtRow195AndColumn78CoversFiveRowsAndTwoBytes) {
    std::vector<uint8_t> solid(144, 0xFF);  // colour 15 everywhere
    ZKMOUSE::image(solid.data());
    fill_planes();
    std::vector<uint8_t> before = planes();
    MOUSE::setxy(78 * 8 + 3, 195);
    MOUSE::put();
    std::vector<uint8_t> after = planes();
    // The bounds start the wrong way round, so the first difference sets both ends and a cursor
    // that was not drawn fails the checks.
    int changed_rows_lo = 9999, changed_rows_hi = -1, cols_lo = 9999, cols_hi = -1;
    for (int p = 0; p < 4; ++p)
        for (int off = 0; off < 65536; ++off)
            if (after[size_t(p) * 65536 + size_t(off)] != before[size_t(p) * 65536 + size_t(off)]) {
                changed_rows_lo = std::min(changed_rows_lo, off / 80);
                changed_rows_hi = std::max(changed_rows_hi, off / 80);
                cols_lo = std::min(cols_lo, off % 80);
                cols_hi = std::max(cols_hi, off % 80);
            }
    EXPECT_EQ(changed_rows_lo, 390);
    EXPECT_EQ(changed_rows_hi, 399);
    EXPECT_EQ(cols_lo, 78);
    EXPECT_EQ(cols_hi, 79);
    for (int row = 390; row < 400; ++row)
        for (int x = 627; x < 640; ++x) EXPECT_EQ(pixel(after, x, row), 15);
    MOUSE::del();
    EXPECT_TRUE(planes() == before);
}

// The program shows and draws page 1, yet the cursor is expected at offset 0 of the planes. put
// must hand back the drawing segment 0xA800 and both page numbers unchanged, or the program's next
// drawing would go to the wrong page.
TEST_F(MouseTest, CursorGoesToPageZeroWhateverPageIsDrawn) {
    // The vector is gone at the end of this statement, so the later put works only because image
    // keeps its own copy.
    ZKMOUSE::image(picture().data());
    fill_planes();
    std::vector<uint8_t> before = planes();
    GRPPAGE(1, 1);
    MOUSE::setxy(40, 20);
    MOUSE::put();
    EXPECT_EQ(GDISP, 1);
    EXPECT_EQ(GACTI, 1);
    EXPECT_EQ(VSEG_, 0xA800);
    EXPECT_TRUE(planes() == with_cursor(before, 40, 20));
    MOUSE::del();
    EXPECT_TRUE(planes() == before);
    // Back to page 0, which the other cursor tests draw and show.
    GRPPAGE(0, 0);
}

// With tracking on, one motion report must erase the cursor at (200, 100) and draw it at (230, 80)
// without a further call from the program.
TEST_F(MouseTest, HandlerMovesTheCursorWhileTracking) {
    ZKMOUSE::image(picture().data());
    fill_planes();
    std::vector<uint8_t> before = planes();
    MOUSE::setxy(200, 100);
    MOUSE::put();
    MOUSE::on();
    pc::detail::mouse_move(30, -20);
    pump();
    EXPECT_EQ(MOUSE::x(), 230);
    EXPECT_EQ(MOUSE::y(), 80);
    EXPECT_EQ(MOUSE::pointer(), 1);
    EXPECT_TRUE(planes() == with_cursor(before, 230, 80));
    // Tracking off: the pointer moves, the cursor stays where it was drawn.
    MOUSE::off();
    pc::detail::mouse_move(-30, 0);
    pump();
    EXPECT_EQ(MOUSE::x(), 200);
    EXPECT_TRUE(planes() == with_cursor(before, 230, 80));
    // The background goes back where the cursor was drawn, at (230, 80), although the pointer is
    // now at x 200.
    MOUSE::del();
    EXPECT_TRUE(planes() == before);
}

// Bits 1 and 3 of 0b1010 choose the planes at offsets 36 and 108, and the other two are cleared.
// The mask at 144 is the picture itself here. For a picture in colours it is the four planes
// joined by OR, so a pixel is transparent only where its colour is 0.
TEST_F(MouseTest, ImageMonoFillsTheChosenPlanes) {
    std::vector<uint8_t> mono(36);
    // 36 different values, so a byte put in the wrong place shows.
    for (int i = 0; i < 36; ++i) mono[size_t(i)] = uint8_t(i * 5 + 3);
    ZKMOUSE::image_mono(mono.data(), 0b1010);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(ZKMOUSE::msdata[i], 0);
        EXPECT_EQ(ZKMOUSE::msdata[36 + i], mono[size_t(i)]);
        EXPECT_EQ(ZKMOUSE::msdata[72 + i], 0);
        EXPECT_EQ(ZKMOUSE::msdata[108 + i], mono[size_t(i)]);
        EXPECT_EQ(ZKMOUSE::msdata[144 + i], mono[size_t(i)]);  // the mask
    }
    std::vector<uint8_t> pic = picture();
    ZKMOUSE::image(pic.data());
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(ZKMOUSE::msdata[144 + i], pic[size_t(i)] | pic[size_t(36 + i)] | pic[size_t(72 + i)] | pic[size_t(108 + i)]);
}

}  // namespace
