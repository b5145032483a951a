// Small pieces the editor's commands and dialogs share: the cursor shown and hidden, a pause,
// clicks made before a dialog dropped, the pointer read, the message window cleared, text put
// at a screen cell, and the warning of a full pool.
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

// Clears the text window (left, top)..(right, bottom) of the screen and opens the message
// window again.
inline void clear_text_window(int left, int top, int right, int bottom) {
    _X_WINDOW(left, top, right, bottom);
    _X_CLRSCR();
    message_window();
}

// Text in a colour at screen cell (column, row); the console's window, colour and cursor stay.
inline void draw_text_at(int column, int row, int colour, const char* text) {
    CursorOff off;
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTCOLOR(colour);
    _X_GOTOXY(column, row);
    _X_CPUTS(text);
    _X_RESTORETEXT(&info);
}

// A full pool: the message in colour 10, then the colour the command goes on with.
inline void pool_full(const char* text, int after) {
    editor_colour(10);
    editor_message(text);
    editor_colour(after);
}
