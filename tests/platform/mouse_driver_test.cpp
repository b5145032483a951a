// The mouse driver: host motion and buttons become reports at a steady rate, each calling the
// user handler with the event bits when its mask matches; the motion counters and the reset.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/mouse.h"

namespace {

struct Call {
    uint16_t ax, bx, cx, dx;
    int16_t si, di;
    uint64_t at_us;
    bool flag_clear;
};

std::vector<Call> g_calls;

void record(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, int16_t si, int16_t di) {
    g_calls.push_back({ax, bx, cx, dx, si, di, pc::now_us(), !pc::interrupts_enabled()});
}

std::vector<Call> g_other_calls;
void other(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, int16_t si, int16_t di) {
    g_other_calls.push_back({ax, bx, cx, dx, si, di, pc::now_us(), true});
}

// Lets every pending report be made (one per 10 ms).
void settle() { pc::delay(300); }

struct Step {
    enum Kind { Move, Buttons } kind;
    int a, b;
};
Step move(int dx, int dy) { return {Step::Move, dx, dy}; }
Step buttons(int b) { return {Step::Buttons, b, 0}; }

void inject(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.kind == Step::Move)
            pc::detail::mouse_move(s.a, s.b);
        else
            pc::detail::mouse_buttons(uint16_t(s.a));
    }
}

struct Event {
    uint16_t ax, bx;
    bool operator==(const Event&) const = default;
};

std::vector<Event> events_of(const std::vector<Call>& calls, uint16_t mask = 0xFFFF) {
    std::vector<Event> out;
    for (const Call& c : calls) out.push_back({uint16_t(c.ax & mask), c.bx});
    return out;
}

void PrintTo(const Event& e, std::ostream* os) {
    char b[32];
    std::snprintf(b, sizeof b, "{%02X,%X}", e.ax, e.bx);
    *os << b;
}

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override {
        int n = 0;
        pc::int33_reset(&n);
        pc::detail::mouse_buttons(0);
        settle();  // reports still pending from an earlier test go nowhere
        pc::int33_reset(&n);
        int16_t cx, dx;
        pc::int33_motion(&cx, &dx);
        g_calls.clear();
        g_other_calls.clear();
    }
    void TearDown() override {
        int n = 0;
        pc::int33_reset(&n);
    }
};

TEST_F(MouseDriver, ResetFindsTwoButtonsAndCentresThePointer) {
    int n = 0;
    EXPECT_EQ(pc::int33_reset(&n), -1);
    EXPECT_EQ(n, 2);
    pc::int33_set_handler(0x1F, record);
    inject({move(100, -50)});
    settle();
    ASSERT_EQ(g_calls.size(), 1u);
    uint16_t b, x, y;
    pc::int33_position(&b, &x, &y);
    EXPECT_EQ(x, 420);
    EXPECT_EQ(y, 50);

    // Reset: position back to the centre, counters cleared, handler removed.
    EXPECT_EQ(pc::int33_reset(&n), -1);
    pc::int33_position(&b, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
    int16_t mx = 1, my = 1;
    pc::int33_motion(&mx, &my);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    g_calls.clear();
    inject({move(3, 3), buttons(1), buttons(0)});
    settle();
    EXPECT_TRUE(g_calls.empty());
    uint16_t old_mask = 0xFFFF;
    EXPECT_EQ(pc::int33_swap_handler(0, nullptr, &old_mask), nullptr);
    EXPECT_EQ(old_mask, 0);
}

struct EventCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<Event> events;
};

TEST_F(MouseDriver, ReportsCarryTheEventBitsAndButtons) {
    const EventCase cases[] = {
        {"motion", {move(5, 0)}, {{0x01, 0}}},
        {"motion gathered into one report", {move(5, 0), move(0, 3), move(-1, -1)}, {{0x01, 0}}},
        {"left press and release", {buttons(1), buttons(0)}, {{0x02, 1}, {0x04, 0}}},
        {"right press and release", {buttons(2), buttons(0)}, {{0x08, 2}, {0x10, 0}}},
        {"left held, right clicked",
         {buttons(1), buttons(3), buttons(1), buttons(0)},
         {{0x02, 1}, {0x08, 3}, {0x10, 1}, {0x04, 0}}},
        {"both at once", {buttons(3), buttons(0)}, {{0x0A, 3}, {0x14, 0}}},
        {"motion with a press", {move(2, 2), buttons(1), buttons(0)}, {{0x03, 1}, {0x04, 0}}},
        {"no change is no event", {buttons(0)}, {}},
        {"a repeated state counts once", {buttons(1), buttons(1), buttons(0)},
         {{0x02, 1}, {0x04, 0}}},
        {"two quick clicks", {buttons(1), buttons(0), buttons(1), buttons(0)},
         {{0x02, 1}, {0x04, 0}, {0x02, 1}, {0x04, 0}}},
        {"motion that cancels out", {move(4, 0), move(-4, 0)}, {}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pc::int33_set_handler(0x1F, record);
        inject(c.steps);
        settle();
        EXPECT_EQ(events_of(g_calls), c.events);
        for (const Call& call : g_calls) EXPECT_TRUE(call.flag_clear);
        uint16_t b = 9;
        pc::int33_position(&b, nullptr, nullptr);
        EXPECT_EQ(b, c.events.empty() ? 0 : c.events.back().bx);
    }
}

TEST_F(MouseDriver, EventMaskChoosesTheReportsThatCallTheHandler) {
    // Reports: motion + left press, left release, right press, right release.
    const std::vector<Step> steps = {move(1, 1), buttons(1), buttons(0), buttons(2), buttons(0)};
    struct MaskCase {
        uint16_t mask;
        std::vector<Event> events;  // the event bits within the mask
    } cases[] = {
        {0x1F, {{0x03, 1}, {0x04, 0}, {0x08, 2}, {0x10, 0}}},
        {0x01, {{0x01, 1}}},
        {0x02, {{0x02, 1}}},
        {0x04, {{0x04, 0}}},
        {0x18, {{0x08, 2}, {0x10, 0}}},
        {0x06, {{0x02, 1}, {0x04, 0}}},
        {0x00, {}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        SetUp();
        pc::int33_set_handler(c.mask, record);
        inject(steps);
        settle();
        EXPECT_EQ(events_of(g_calls, c.mask), c.events);
    }
}

TEST_F(MouseDriver, SwapHandlerReturnsThePreviousHandlerAndMask) {
    uint16_t old_mask = 0xFFFF;
    EXPECT_EQ(pc::int33_swap_handler(0x1F, record, &old_mask), nullptr);
    EXPECT_EQ(old_mask, 0);
    EXPECT_EQ(pc::int33_swap_handler(0x06, other, &old_mask), record);
    EXPECT_EQ(old_mask, 0x1F);

    inject({move(2, 0), buttons(1), buttons(0)});
    settle();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(events_of(g_other_calls), (std::vector<Event>{{0x03, 1}, {0x04, 0}}));

    // Putting the old one back, as a program does before it ends or starts another.
    EXPECT_EQ(pc::int33_swap_handler(old_mask, record, &old_mask), other);
    EXPECT_EQ(old_mask, 0x06);
    g_other_calls.clear();
    inject({move(0, 1)});
    settle();
    EXPECT_TRUE(g_other_calls.empty());
    EXPECT_EQ(events_of(g_calls), (std::vector<Event>{{0x01, 0}}));
}

TEST_F(MouseDriver, MotionCountersGiveMickeysSinceTheLastRead) {
    struct Case {
        std::vector<Step> steps;
        int16_t mx, my;
    } cases[] = {
        {{move(7, -3), move(2, 1)}, 9, -2},
        {{}, 0, 0},
        {{move(-500, 0), move(0, 300)}, -500, 300},  // counted past the position's limits
        {{move(5, 5), move(-5, -5)}, 0, 0},
    };
    for (const Case& c : cases) {
        inject(c.steps);
        settle();
        int16_t mx = 99, my = 99;
        pc::int33_motion(&mx, &my);
        EXPECT_EQ(mx, c.mx);
        EXPECT_EQ(my, c.my);
        pc::int33_motion(&mx, &my);  // read: cleared
        EXPECT_EQ(mx, 0);
        EXPECT_EQ(my, 0);
    }
}

// The kit's handler reads the counters inside the call when the motion bit is set; over all
// calls it must see all the motion, each call its own share.
int32_t g_sum_x = 0, g_sum_y = 0;
int g_reads = 0;
void reading(uint16_t ax, uint16_t, uint16_t, uint16_t, int16_t, int16_t) {
    if (!(ax & 1)) return;
    int16_t mx, my;
    pc::int33_motion(&mx, &my);
    g_sum_x += mx;
    g_sum_y += my;
    if (mx || my) ++g_reads;
}

TEST_F(MouseDriver, HandlerReadsTheCountersOfItsOwnReport) {
    g_sum_x = g_sum_y = 0;
    g_reads = 0;
    pc::int33_set_handler(0x1F, reading);
    for (int i = 0; i < 30; ++i) {
        pc::detail::mouse_move(3, -1);
        pc::delay(12);
    }
    settle();
    EXPECT_EQ(g_sum_x, 90);
    EXPECT_EQ(g_sum_y, -30);
    EXPECT_EQ(g_reads, 30);
}

TEST_F(MouseDriver, ReportsComeAtASteadyRate) {
    pc::int33_set_handler(0x1F, record);
    // The host reports motion every 2 ms for 200 ms: the driver makes a report each 10 ms.
    for (int i = 0; i < 100; ++i) {
        pc::detail::mouse_move(1, 0);
        pc::delay(2);
    }
    settle();
    ASSERT_GE(g_calls.size(), 19u);
    ASSERT_LE(g_calls.size(), 21u);
    for (size_t i = 1; i < g_calls.size(); ++i)
        EXPECT_GE(g_calls[i].at_us - g_calls[i - 1].at_us, 10000u);
    EXPECT_EQ(g_calls.back().cx, 320 + 100);

    // A burst of button changes is spread over as many reports, 10 ms apart.
    g_calls.clear();
    inject({buttons(1), buttons(0), buttons(1), buttons(0), buttons(2), buttons(0)});
    settle();
    ASSERT_EQ(g_calls.size(), 6u);
    for (size_t i = 1; i < g_calls.size(); ++i)
        EXPECT_GE(g_calls[i].at_us - g_calls[i - 1].at_us, 10000u);
}

TEST_F(MouseDriver, PositionStaysInsideThePlaneAndTotalsRun) {
    pc::int33_set_handler(0x1F, record);
    struct Case {
        int dx, dy;
        uint16_t x, y;
        int16_t si, di;  // running vertical and horizontal totals
    } cases[] = {
        {3, 4, 323, 104, 4, 3},
        {-1, 2, 322, 106, 6, 2},
        {1000, 1000, 639, 199, 1006, 1002},
        {-2000, -2000, 0, 0, -994, -998},
        {10, 10, 10, 10, -984, -988},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        inject({move(c.dx, c.dy)});
        settle();
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].cx, c.x);
        EXPECT_EQ(g_calls[0].dx, c.y);
        EXPECT_EQ(g_calls[0].si, c.si);
        EXPECT_EQ(g_calls[0].di, c.di);
        uint16_t x, y;
        pc::int33_position(nullptr, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// A script's absolute move follows the driver's own position, not the host pointer's: a reset
// puts the driver back to the centre wherever the host pointer was left.
TEST_F(MouseDriver, AnAbsoluteMoveLandsOnTheDriversPosition) {
    pc::int33_set_handler(0x1F, record);
    inject({move(100, 50)});
    settle();
    int n = 0;
    pc::int33_reset(&n);
    pc::int33_set_handler(0x1F, record);
    const struct {
        int x, y;
    } targets[] = {{200, 60}, {0, 0}, {639, 199}, {320, 100}};
    for (const auto& t : targets) {
        pc::detail::mouse_move_to(t.x, t.y);
        settle();
        uint16_t x, y;
        pc::int33_position(nullptr, &x, &y);
        EXPECT_EQ(x, t.x);
        EXPECT_EQ(y, t.y);
    }
    // Motion not reported yet counts: the two reach the handler together.
    inject({move(-40, 30)});
    pc::detail::mouse_move_to(10, 20);
    settle();
    uint16_t x, y;
    pc::int33_position(nullptr, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

// A handler that swaps itself out from inside its own call (as a program stopping the mouse
// from a trap would) takes effect from the next report on.
void swapping(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, int16_t si, int16_t di) {
    record(ax, bx, cx, dx, si, di);
    uint16_t m;
    pc::int33_swap_handler(0x1F, other, &m);
}

TEST_F(MouseDriver, HandlerCanReplaceItselfDuringItsCall) {
    pc::int33_set_handler(0x1F, swapping);
    inject({buttons(1), buttons(0)});
    settle();
    EXPECT_EQ(events_of(g_calls), (std::vector<Event>{{0x02, 1}}));
    EXPECT_EQ(events_of(g_other_calls), (std::vector<Event>{{0x04, 0}}));
}

}  // namespace
