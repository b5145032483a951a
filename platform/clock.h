// One virtual clock drives the timer, the retrace bit, the sound chips and the host. In a window
// it follows real time; headless it advances only while the program waits, so a scripted run is
// the same every time.
#pragma once
#include <cstdint>

namespace pc {

uint64_t now_us();

// The program waits (for a key, a tick, the mouse): delivers what is due, takes the next script
// command when one is due, and sleeps until the next event. Every wait loop calls it.
void idle();

// Timed waits. They take no script commands but screenshot-after, which changes nothing: an
// animation runs through as it would, and a timed screenshot can catch it part-way.
void delay(unsigned ms);
void wait_us(uint64_t us);

}  // namespace pc

namespace pc::detail {

// A bus access or a service costs virtual time.
void charge_us(uint64_t us);

// Devices with timed events (the timer, the mouse rate, DMA blocks) report when they next need
// service; idle() advances or sleeps to the earliest and calls service(now) of every device.
using NextDue = uint64_t (*)();  // UINT64_MAX: nothing due
using Service = void (*)(uint64_t now);
// lenient: its events may come a few milliseconds late to a program waiting in a window (the
// timer, the mouse reports, the audio feed), so a fast timer does not wake the program for each
// tick; the ticks that fell due meanwhile are delivered together and keep their count.
void add_timed_device(NextDue next, Service service, bool lenient = false);

// A safe point asks the devices only when the earliest time they last gave has come, or when
// something may have brought a time forward since: port I/O, host input, another program of the
// machine having run. Each of those calls this.
extern uint32_t g_device_epoch;
inline void devices_touched() { ++g_device_epoch; }

}  // namespace pc::detail
