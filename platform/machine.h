// The virtual PC's shared state. The screen, the keyboard, the mouse, the BIOS data area and
// the clock belong to the machine, not to one program: they live in one shared mapping that a
// child program started by spawn or exec attaches to.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::detail {

// Creates the machine (top-level program) or attaches to the parent's. Idempotent; every
// platform entry point calls it, so it also works from the programs' static constructors (the
// check is inline: it runs on every port access and memory byte).
extern uint8_t* g_machine_base;  // the shared mapping, set as the machine starts
void machine_start();
inline void machine_init() {
    if (!g_machine_base) machine_start();
}

// True once machine_init has finished in this program (every device attached, the host decided
// between window and headless).
bool machine_ready();

// True in the program that created the machine (it owns the window or the headless script).
bool is_top_level();

// A named block of the shared mapping, zero-filled when the machine is created. The same name
// gives the same block in every program of the machine.
void* shared_block(const char* name, size_t size);

template <class T>
T& shared(const char* name) {
    static T* p = static_cast<T*>(shared_block(name, sizeof(T)));
    return *p;
}

// The host file descriptor of the mapping, inherited by child programs through the environment.
int machine_fd();

}  // namespace pc::detail
