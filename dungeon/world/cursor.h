// The software mouse cursor around drawing.
#pragma once
#include "lib/mouse.h"

// Drawing under the software cursor takes it off first, and puts it back after.
struct CursorOff {
    bool was = MOUSE::pointer() != 0;
    CursorOff() { if (was) MOUSE::del(); }
    ~CursorOff() { if (was) MOUSE::put(); }
    CursorOff(const CursorOff&) = delete;
    CursorOff& operator=(const CursorOff&) = delete;
};
