// Interrupt flag, vectors and the two 8259 interrupt controllers.
#include "platform/cpu.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace pc {
namespace {

// The controllers are machine hardware: a child program sees what its parent left.
struct PicState {
    uint8_t irr[2], isr[2], imr[2];
    uint8_t init_step[2];  // ICW2..ICW4 still expected after ICW1
    uint8_t read_isr[2];   // OCW3: port 20h/A0h reads ISR instead of IRR
    uint8_t configured;
};

// Looked at in every safe point: the block is looked up once.
PicState* g_pic = nullptr;
inline PicState& pic() {
    if (!g_pic) g_pic = &detail::shared<PicState>("pic");
    return *g_pic;
}

bool g_if = true;
InterruptHandler g_vectors[256];
InterruptHandler g_default_vectors[256];

int vector_of(int irq) { return irq < 8 ? 0x08 + irq : 0x70 + (irq - 8); }

void eoi(int chip) {
    uint8_t& isr = pic().isr[chip];
    for (int b = 0; b < 8; ++b) {
        if (isr & (1u << b)) {
            isr &= uint8_t(~(1u << b));
            return;
        }
    }
}

uint8_t pic_in(uint16_t port) {
    int chip = (port & 0x80) ? 1 : 0;
    PicState& p = pic();
    if (port & 1) return p.imr[chip];
    return p.read_isr[chip] ? p.isr[chip] : p.irr[chip];
}

void pic_out(uint16_t port, uint8_t v) {
    int chip = (port & 0x80) ? 1 : 0;
    PicState& p = pic();
    if (port & 1) {
        if (p.init_step[chip]) {
            --p.init_step[chip];  // vector base, cascade and mode words: the layout stays the PC's
            return;
        }
        p.imr[chip] = v;
        return;
    }
    if (v & 0x10) {  // ICW1
        p.init_step[chip] = (v & 1) ? 3 : 2;
        p.isr[chip] = p.irr[chip] = 0;
        return;
    }
    if ((v & 0x18) == 0x08) {  // OCW3
        if (v & 2) p.read_isr[chip] = v & 1;
        return;
    }
    if ((v & 0xE0) == 0x20) {
        eoi(chip);  // non-specific EOI
    } else if ((v & 0xE0) == 0x60) {
        p.isr[chip] &= uint8_t(~(1u << (v & 7)));  // specific EOI
    }
}

// The IRQ to deliver next, or -1: highest priority requested, unmasked, and above any in service.
int deliverable_irq() {
    PicState& p = pic();
    uint8_t master_pending = p.irr[0] & ~p.imr[0];
    uint8_t slave_pending = p.irr[1] & ~p.imr[1];
    if (!master_pending && !slave_pending) return -1;
    for (int b = 0; b < 8; ++b) {
        if (p.isr[0] & (1u << b)) return -1;
        if (b == 2) {
            if (!(p.imr[0] & 0x04)) {
                for (int s = 0; s < 8; ++s) {
                    if (p.isr[1] & (1u << s)) break;
                    if (slave_pending & (1u << s)) return 8 + s;
                }
            }
            if (master_pending & 0x04) return 2;
            continue;
        }
        if (master_pending & (1u << b)) return b;
    }
    return -1;
}

void deliver(int irq) {
    PicState& p = pic();
    if (irq < 8) {
        p.irr[0] &= uint8_t(~(1u << irq));
        p.isr[0] |= uint8_t(1u << irq);
    } else {
        p.irr[1] &= uint8_t(~(1u << (irq - 8)));
        p.isr[1] |= uint8_t(1u << (irq - 8));
        p.isr[0] |= 0x04;
    }
    detail::call_interrupt(vector_of(irq));
}

// What an unhandled hardware interrupt does: acknowledge it so the line is not stuck.
void default_master_irq() { eoi(0); }
void default_slave_irq() {
    eoi(1);
    eoi(0);
}
void default_iret() {}

int g_delivery_depth = 0;
bool g_servicing = false;

}  // namespace

void disable() { g_if = false; }

void enable() {
    g_if = true;
    detail::safe_point();
}

bool interrupts_enabled() { return g_if; }

InterruptGuard::InterruptGuard() : saved_(g_if) { g_if = false; }
InterruptGuard::~InterruptGuard() {
    g_if = saved_;
    if (saved_) detail::safe_point();
}

InterruptHandler getvect(int n) {
    detail::machine_init();
    return g_vectors[n & 0xFF];
}

void setvect(int n, InterruptHandler h) {
    detail::machine_init();
    g_vectors[n & 0xFF] = h;
}

namespace detail {

void cpu_attach() {
    for (auto& v : g_vectors) v = default_iret;
    for (int i = 0; i < 8; ++i) g_vectors[0x08 + i] = default_master_irq;
    for (int i = 0; i < 8; ++i) g_vectors[0x70 + i] = default_slave_irq;
    PicState& p = pic();
    if (is_top_level() && !p.configured) {
        p.imr[0] = 0xB8;  // as the BIOS leaves it: timer, keyboard, cascade and IRQ 6 enabled
        p.imr[1] = 0x00;
        p.configured = 1;
    }
    map_ports(0x20, 0x21, pic_in, pic_out);
    map_ports(0xA0, 0xA1, pic_in, pic_out);
}

void raise_irq(int irq) {
    if (irq < 0 || irq > 15) return;
    PicState& p = pic();
    if (irq < 8)
        p.irr[0] |= uint8_t(1u << irq);
    else
        p.irr[1] |= uint8_t(1u << (irq - 8));
}

void lower_irq(int irq) {
    if (irq < 0 || irq > 15) return;
    PicState& p = pic();
    if (irq < 8)
        p.irr[0] &= uint8_t(~(1u << irq));
    else
        p.irr[1] &= uint8_t(~(1u << (irq - 8)));
}

void keep_default_vectors() {
    for (int n = 0; n < 256; ++n) g_default_vectors[n] = g_vectors[n];
}

InterruptHandler default_vector(int n) { return g_default_vectors[n & 0xFF]; }

void call_interrupt(int vector) {
    bool saved = g_if;
    g_if = false;
    ++g_delivery_depth;
    InterruptHandler h = g_vectors[vector & 0xFF];
    if (h) h();
    --g_delivery_depth;
    g_if = saved;
}

void service_timed_devices();  // clock.cpp

void safe_point() {
    machine_init();
    if (!g_if) return;
    if (!g_servicing) {
        g_servicing = true;
        host_drain();
        if (quit_requested()) {
            g_servicing = false;
            std::exit(0);
        }
        service_timed_devices();
        g_servicing = false;
    }
    // A handler may set the flag again itself (sti); nested delivery then follows priority.
    for (int guard = 0; guard < 64 && g_if; ++guard) {
        int irq = deliverable_irq();
        if (irq < 0) break;
        deliver(irq);
    }
}

}  // namespace detail
}  // namespace pc
