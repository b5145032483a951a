// The mouse driver (int 33h). The hardware side (host motion and buttons) belongs to the
// machine; the driver's position, counters and user handler belong to each program.
#include "platform/mouse.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int kWidth = 640, kHeight = 200;
// A mouse reports at most a hundred times a second: one packet carries the motion since the
// last one and at most one button change.
constexpr uint64_t kReportUs = 10000;
constexpr int kQueue = 16;

struct MouseHardware {
    int32_t pend_dx, pend_dy;  // mickeys not reported yet
    uint8_t queue[kQueue];     // button states not reported yet
    uint8_t qhead, qcount;
    uint8_t reported;          // the buttons as last reported
    uint64_t last_report_us;
};

MouseHardware& hw() { return detail::shared<MouseHardware>("mouse"); }

// The driver of this program.
struct Driver {
    int x = kWidth / 2, y = kHeight / 2;
    int32_t count_x = 0, count_y = 0;  // mickeys since the last function 0Bh
    int16_t raw_x = 0, raw_y = 0;      // running mickey totals
    uint16_t mask = 0;
    MouseUserHandler handler = nullptr;
};
constinit Driver g_drv;

// The program's own pointer (kept apart from the driver, which a reset starts afresh).
struct PointerSource {
    MouseUserHandler handler = nullptr;
    PointerReport report = nullptr;
};
constinit PointerSource g_pointer;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int32_t add_sat(int32_t a, int32_t b) {
    int64_t s = int64_t(a) + b;
    return int32_t(s > 1000000000 ? 1000000000 : s < -1000000000 ? -1000000000 : s);
}

int16_t to_i16(int32_t v) { return int16_t(clamp(v, -32768, 32767)); }

// The mickeys that a handler scaling by 8 / sense (truncated, a sense of 0 taken as 1) turns
// into `pixels`; the nearest it can reach when a mickey is worth more than a pixel.
int mickeys_for(int pixels, int sense) {
    if (sense <= 0) sense = 1;
    const int base = pixels * sense / 8;
    int best = base, best_miss = -1;
    for (int t = base - 2; t <= base + 2; ++t) {
        const int miss = std::abs(t * 8 / sense - pixels);
        if (best_miss < 0 || miss < best_miss || (miss == best_miss && std::abs(t) < std::abs(best)))
            best = t, best_miss = miss;
    }
    return best;
}

void service_entry() {
    detail::machine_init();
    detail::charge_us(1);
    detail::safe_point();
}

uint64_t mouse_next_due() {
    MouseHardware& m = hw();
    if (m.qcount == 0 && m.pend_dx == 0 && m.pend_dy == 0) return UINT64_MAX;
    return m.last_report_us + kReportUs;
}

void mouse_service(uint64_t now) {
    MouseHardware& m = hw();
    if (mouse_next_due() > now) return;
    int32_t dx = m.pend_dx, dy = m.pend_dy;
    m.pend_dx = m.pend_dy = 0;
    uint8_t buttons = m.reported;
    if (m.qcount) {
        buttons = m.queue[m.qhead];
        m.qhead = uint8_t((m.qhead + 1) % kQueue);
        --m.qcount;
    }
    uint8_t changed = buttons ^ m.reported;
    m.reported = buttons;
    m.last_report_us = now;

    uint16_t events = 0;
    if (dx || dy) events |= 0x01;
    if (changed & 1) events |= (buttons & 1) ? 0x02 : 0x04;
    if (changed & 2) events |= (buttons & 2) ? 0x08 : 0x10;
    if (!events) return;

    Driver& d = g_drv;
    d.x = clamp(int(d.x + dx), 0, kWidth - 1);
    d.y = clamp(int(d.y + dy), 0, kHeight - 1);
    d.count_x = add_sat(d.count_x, dx);
    d.count_y = add_sat(d.count_y, dy);
    d.raw_x = int16_t(uint16_t(d.raw_x) + uint16_t(dx));
    d.raw_y = int16_t(uint16_t(d.raw_y) + uint16_t(dy));
    if (d.handler && (events & d.mask)) {
        InterruptGuard guard;  // the user handler runs at interrupt time
        d.handler(events, buttons, uint16_t(d.x), uint16_t(d.y), d.raw_y, d.raw_x);
    }
}

}  // namespace

int int33_reset(int* buttons) {
    service_entry();
    InterruptGuard guard;
    g_drv = Driver{};
    if (buttons) *buttons = 2;
    return -1;
}

void int33_position(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    service_entry();
    if (buttons) *buttons = hw().reported;
    if (cx) *cx = uint16_t(g_drv.x);
    if (dx) *dx = uint16_t(g_drv.y);
}

void int33_motion(int16_t* cx, int16_t* dx) {
    service_entry();
    InterruptGuard guard;
    if (cx) *cx = to_i16(g_drv.count_x);
    if (dx) *dx = to_i16(g_drv.count_y);
    g_drv.count_x = g_drv.count_y = 0;
}

void int33_set_handler(uint16_t mask, MouseUserHandler h) {
    service_entry();
    InterruptGuard guard;
    g_drv.mask = mask;
    g_drv.handler = h;
}

MouseUserHandler int33_swap_handler(uint16_t mask, MouseUserHandler h, uint16_t* old_mask) {
    service_entry();
    InterruptGuard guard;
    MouseUserHandler old = g_drv.handler;
    if (old_mask) *old_mask = g_drv.mask;
    g_drv.mask = mask;
    g_drv.handler = h;
    return old;
}

void report_pointer(MouseUserHandler handler, PointerReport report) {
    InterruptGuard guard;
    g_pointer = PointerSource{handler, report};
}

namespace detail {

void mouse_move(int dx_mickeys, int dy_mickeys) {
    machine_init();
    devices_touched();
    MouseHardware& m = hw();
    m.pend_dx = add_sat(m.pend_dx, dx_mickeys);
    m.pend_dy = add_sat(m.pend_dy, dy_mickeys);
}

void mouse_buttons(uint16_t buttons) {
    machine_init();
    devices_touched();
    MouseHardware& m = hw();
    uint8_t b = buttons & 3;
    uint8_t last = m.qcount ? m.queue[(m.qhead + m.qcount - 1) % kQueue] : m.reported;
    if (b == last) return;
    if (m.qcount == kQueue) {
        m.queue[(m.qhead + m.qcount - 1) % kQueue] = b;  // overrun: the latest state wins
        return;
    }
    m.queue[(m.qhead + m.qcount) % kQueue] = b;
    ++m.qcount;
}

void mouse_move_to(int x, int y) {
    machine_init();
    const MouseHardware& m = hw();
    const Driver& d = g_drv;
    int dx, dy;
    if (g_pointer.report && d.handler == g_pointer.handler && (d.mask & 0x01)) {
        // The motion still pending reaches the handler in the same report as this move.
        int px = 0, py = 0, sx = 8, sy = 8;
        g_pointer.report(&px, &py, &sx, &sy);
        dx = mickeys_for(x - px, sx) - m.pend_dx;
        dy = mickeys_for(y - py, sy) - m.pend_dy;
    } else {
        dx = x - d.x - m.pend_dx;
        dy = y - d.y - m.pend_dy;
    }
    if (dx || dy) mouse_move(dx, dy);
}

void mouse_attach() {
    add_timed_device(mouse_next_due, mouse_service, true);
}

}  // namespace detail
}  // namespace pc
