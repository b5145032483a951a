// Interrupt flag, vectors and safe-point delivery. Interrupts are delivered on the program's own
// thread, only inside platform calls (port I/O, services, idle) and only while the flag is set,
// so interrupt-time code is exactly as atomic as on the real machine.
#pragma once
#include <cstdint>

namespace pc {

using InterruptHandler = void (*)();

void disable();
void enable();
bool interrupts_enabled();

// Saves the interrupt flag, disables interrupts, and restores the saved flag when it ends.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    bool saved_;
};

// Vectors 00h-FFh. Hardware IRQ 0-7 arrive at 08h-0Fh, IRQ 8-15 at 70h-77h. A handler chains to
// the previous one by calling the value getvect returned; calling it is "calling as an interrupt".
// Each program starts with the BIOS's defaults (08h tick count, 09h keyboard buffer, 1Ch empty).
InterruptHandler getvect(int n);
void setvect(int n, InterruptHandler h);

}  // namespace pc

namespace pc::detail {

// Devices raise lines of the interrupt controllers; delivery follows the mask register (21h,
// A1h), priority and the in-service bits cleared by EOI (20h to port 20h / A0h).
void raise_irq(int irq);
void lower_irq(int irq);

// Delivers every interrupt that is due and allowed. Called by platform entry points.
void safe_point();

// Calls a handler as the CPU would for an interrupt: flag cleared, restored afterwards.
void call_interrupt(int vector);

// The vectors as the machine's devices set them at start (the BIOS's handlers), before the
// program or the parent that waits for it put any of its own there.
void keep_default_vectors();
InterruptHandler default_vector(int n);

}  // namespace pc::detail
