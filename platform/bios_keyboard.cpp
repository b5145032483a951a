// BIOS keyboard services (int 16h) over the ring buffer the int 09h handler fills, and the tick
// count.
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace pc {
namespace {

constexpr uint16_t kHead = 0x1A, kTail = 0x1C, kStart = 0x80, kEnd = 0x82;

// A service call is a safe point and costs a little time, so a polling loop sees keys arrive.
void service_entry() {
    detail::machine_init();
    detail::charge_us(1);
    detail::safe_point();
}

bool buffer_peek(uint16_t* key) {
    uint16_t head = peek(0x40, kHead);
    if (head == peek(0x40, kTail)) return false;
    if (key) *key = peek(0x40, head);
    return true;
}

}  // namespace

uint16_t int16_read_key() {
    service_entry();
    // The BIOS waits with interrupts enabled whatever the caller's flag; it is restored on return.
    bool was_enabled = interrupts_enabled();
    if (!was_enabled) enable();
    uint16_t key = 0;
    while (!buffer_peek(&key)) idle();
    uint16_t head = uint16_t(peek(0x40, kHead) + 2);
    if (head >= peek(0x40, kEnd)) head = peek(0x40, kStart);
    poke(0x40, kHead, head);
    if (!was_enabled) disable();
    return key;
}

bool int16_key_ready(uint16_t* key) {
    service_entry();
    return buffer_peek(key);
}

uint8_t int16_shift_flags() {
    service_entry();
    return peekb(0x40, 0x17);
}

uint32_t bios_ticks() { return uint32_t(peek(0, 0x46C)) | (uint32_t(peek(0, 0x46E)) << 16); }

}  // namespace pc
