// The mouse driver (int 33h). Host motion and buttons become driver events at a steady rate like
// a real mouse's: at most one report per 10 ms of virtual time, each carrying the motion since the
// last one and at most one button change (so a quick click is a press and a later release), each
// calling the installed user handler when its event mask matches. The driver's position covers
// 0..639 x 0..199, one pixel per mickey, starting (and reset) at the centre.
#pragma once
#include <cstdint>

namespace pc {

// The user handler gets the driver's registers: AX the event condition bits (01h motion, 02h
// left pressed, 04h left released, 08h right pressed, 10h right released), BX the buttons (bit 0
// left, bit 1 right), CX/DX the driver's own position, SI/DI the running vertical / horizontal
// mickey totals (16 bits, wrapping). It runs at interrupt time with interrupts disabled.
using MouseUserHandler = void (*)(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, int16_t si,
                                  int16_t di);

int int33_reset(int* buttons);  // 00h: -1 when a driver is installed, else 0
void int33_position(uint16_t* buttons, uint16_t* cx, uint16_t* dx);  // 03h
void int33_motion(int16_t* cx, int16_t* dx);  // 0Bh: mickeys since the last call
void int33_set_handler(uint16_t mask, MouseUserHandler h);  // 0Ch
// 14h: installs h for mask and returns the previous handler and mask.
MouseUserHandler int33_swap_handler(uint16_t mask, MouseUserHandler h, uint16_t* old_mask);

// A program whose user handler keeps a pointer of its own (summing the motion counters at its
// own sensitivity, from a place of its own) says where that pointer is, so that an absolute move
// of a script lands on it: the report gives the pointer's position and the mickeys that move it
// 8 pixels across and down. It is asked only while `handler` is the installed user handler;
// otherwise absolute moves follow the driver's own position.
using PointerReport = void (*)(int* x, int* y, int* sense_x, int* sense_y);
void report_pointer(MouseUserHandler handler, PointerReport report);

}  // namespace pc

namespace pc::detail {

// Host side. Mickeys here are 1 per logical pixel of the kit's 640 x 200 plane in both axes.
void mouse_move(int dx_mickeys, int dy_mickeys);
void mouse_buttons(uint16_t buttons);
// Moves by the mickeys that bring the running program's pointer to logical (x, y): its own
// pointer when it reports one, else the driver's position (motion not yet reported counted).
void mouse_move_to(int x, int y);

}  // namespace pc::detail
