// Small pieces the editor's commands and dialogs share: the cursor shown and hidden, a pause,
// clicks made before a dialog dropped, the pointer read, the message window cleared, and the
// warning of a full pool.
#pragma once
#include <cstdint>

#include "dungeon/editor/panel.h"
#include "dungeon/world/cursor.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/cpu.h"

inline void show_cursor() {
    MOUSE::put();
    MOUSE::on();
}

inline void hide_cursor() {
    MOUSE::off();
    MOUSE::del();
}

inline void wait_ms(unsigned ms) {
    const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
    while (pc::now_us() < until) pc::idle();
}

// Presses that came before the dialog do not count in it.
inline void drop_clicks() {
    MOUSE::l_on();
    MOUSE::r_on();
}

inline void wait_left_release() {
    while (MOUSE::l()) pc::idle();
}

inline void pointer_position(int* x, int* y) {
    pc::InterruptGuard guard;
    *x = MOUSE::x();
    *y = MOUSE::y();
}

inline void message_window() { _X_WINDOW(3, 21, 52, 24); }

inline void clear_message_window() {
    message_window();
    _X_CLRSCR();
}

// A full pool: the message in colour 10, then the colour the command goes on with.
inline void pool_full(const char* text, int after) {
    editor_colour(10);
    editor_message(text);
    editor_colour(after);
}
