// The virtual clock and the wait points.
#include "platform/clock.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cpu.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace pc {
namespace {

enum : uint8_t { kUndecided = 0, kVirtual = 1, kRealTime = 2 };

struct ClockState {
    uint64_t virtual_us;  // headless: the time itself
    int64_t real_base_us; // window: the host time at virtual 0
    uint64_t debt_us;     // window: bus time charged on top of real time
    uint8_t mode;
};

// Asked on every port access and tick read: the block is looked up once.
ClockState* g_clock = nullptr;
inline ClockState& clock_state() {
    if (!g_clock) g_clock = &detail::shared<ClockState>("clock");
    return *g_clock;
}

int64_t host_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void decide_mode(ClockState& c) {
    if (c.mode != kUndecided || !detail::machine_ready()) return;
    if (headless()) {
        c.mode = kVirtual;
    } else {
        c.mode = kRealTime;
        c.real_base_us = host_us() - int64_t(c.virtual_us);
    }
}

struct TimedDevice {
    detail::NextDue next;
    detail::Service service;
    bool lenient;
};
TimedDevice g_devices[16];
int g_device_count = 0;

uint64_t earliest_due() {
    uint64_t best = UINT64_MAX;
    for (int i = 0; i < g_device_count; ++i) {
        uint64_t t = g_devices[i].next();
        if (t < best) best = t;
    }
    return best;
}

// A waiting program in a window sleeps at least this long for the lenient devices: the music
// driver's 1 kHz timer would otherwise wake it a thousand times a second, each wake-up costing
// more than the tick's work. The chip writes of the ticks delivered together are stamped a few
// milliseconds late at most, which no one hears.
constexpr uint64_t kLenientSleepUs = 8000;

// When a waiting program in a window next has to run: the earliest strict event, or the earliest
// lenient one but not sooner than kLenientSleepUs from now.
uint64_t window_wake(uint64_t now) {
    uint64_t strict = UINT64_MAX, lenient = UINT64_MAX;
    for (int i = 0; i < g_device_count; ++i) {
        uint64_t t = g_devices[i].next();
        uint64_t& best = g_devices[i].lenient ? lenient : strict;
        if (t < best) best = t;
    }
    if (lenient != UINT64_MAX && lenient < now + kLenientSleepUs) lenient = now + kLenientSleepUs;
    return std::min(strict, lenient);
}

uint64_t max_virtual_us() {
    static uint64_t limit = [] {
        const char* s = std::getenv("KIT_MAX_SECONDS");
        long v = s ? std::atol(s) : 0;
        return uint64_t(v > 0 ? v : 3600) * 1000000;
    }();
    return limit;
}

// One step of waiting, at most until `limit`: delivers what is due, else moves time on.
void wait_step(uint64_t limit) {
    detail::safe_point();
    uint64_t now = now_us();
    uint64_t next = earliest_due();
    if (limit < next) next = limit;
    if (next <= now) return;
    ClockState& c = clock_state();
    if (c.mode == kRealTime) {
        const uint64_t wake = std::min(window_wake(now), limit);
        if (wake <= now) return;
        uint64_t span = wake - now;
        detail::host_wait(span < 50000 ? span : 50000);
    } else {
        if (next == UINT64_MAX) {
            std::fprintf(stderr, "headless: the program waits for nothing that can happen\n");
            std::exit(125);
        }
        c.virtual_us = next;
        if (c.virtual_us > max_virtual_us()) {
            std::fprintf(stderr, "headless: the run passed its time limit (KIT_MAX_SECONDS)\n");
            std::exit(124);
        }
    }
    detail::safe_point();
}

}  // namespace

uint64_t now_us() {
    detail::machine_init();
    ClockState& c = clock_state();
    if (c.mode == kUndecided) decide_mode(c);
    if (c.mode == kRealTime) return uint64_t(host_us() - c.real_base_us) + c.debt_us;
    return c.virtual_us;
}

void idle() {
    detail::machine_init();
    detail::safe_point();
    detail::script_poll();
    wait_step(UINT64_MAX);
}

void wait_us(uint64_t us) {
    uint64_t target = now_us() + us;
    while (now_us() < target) wait_step(target);
}

void delay(unsigned ms) { wait_us(uint64_t(ms) * 1000); }

namespace detail {

void charge_us(uint64_t us) {
    ClockState& c = clock_state();
    if (c.mode == kUndecided) decide_mode(c);
    if (c.mode == kRealTime)
        c.debt_us += us;
    else
        c.virtual_us += us;
}

uint32_t g_device_epoch = 1;

void add_timed_device(NextDue next, Service service, bool lenient) {
    if (g_device_count < 16) g_devices[g_device_count++] = {next, service, lenient};
    devices_touched();
}

// Called from safe_point with the interrupt flag set.
void service_timed_devices() {
    static uint32_t checked_epoch = 0;
    static uint64_t earliest = 0;
    uint64_t now = now_us();
    if (checked_epoch == g_device_epoch && now < earliest) return;
    const uint32_t epoch = g_device_epoch;
    for (int i = 0; i < g_device_count; ++i)
        if (g_devices[i].next() <= now) g_devices[i].service(now);
    // Asked again after every service: one device's service may move another's time.
    earliest = earliest_due();
    checked_epoch = epoch;
}

}  // namespace detail
}  // namespace pc
