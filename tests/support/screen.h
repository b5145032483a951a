// The graphics screen for tests that draw: the mode is changed once in a process (the machine
// keeps it), and every test starts on display page 0.
#pragma once
#include "lib/grp.h"

namespace testsupport {

inline void graphics_mode() {
    static bool mode_set = false;
    if (!mode_set) {
        CHANGEMODE();
        mode_set = true;
    }
    GRPMODE(0);
}

// The mode changed and page 0 set once in a process, for tests that leave the page to each case.
inline void graphics_mode_once() {
    static bool mode_set = false;
    if (!mode_set) {
        CHANGEMODE();
        GRPMODE(0);
        mode_set = true;
    }
}

}  // namespace testsupport
