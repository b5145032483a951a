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

}  // namespace testsupport
