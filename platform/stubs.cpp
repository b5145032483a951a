// Weak stand-ins so the core links before every device exists; a device's real definition
// replaces its stand-in.
#include <cstdint>
#include <vector>

#define WEAK __attribute__((weak))

namespace pc {
WEAK uint8_t vga_read(uint32_t) { return 0xFF; }
WEAK void vga_write(uint32_t, uint8_t) {}
WEAK uint8_t vga_rmw(uint32_t, uint8_t) { return 0xFF; }
namespace detail {
WEAK uint8_t* ems_frame() { return nullptr; }
WEAK void vga_attach() {}
WEAK void keyboard_attach() {}
WEAK void mouse_attach() {}
WEAK void ems_attach() {}
}  // namespace detail
}  // namespace pc
