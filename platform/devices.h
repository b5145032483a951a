// Start-up of the devices of the machine, called in this order by machine_init in every program.
// Each claims its ports, its shared state and its timed events.
#pragma once

namespace pc::detail {
void memory_attach();
void cpu_attach();    // PIC 20h/21h, A0h/A1h
void pit_attach();    // 40h-43h, IRQ 0
void vga_attach();
void keyboard_attach();
void mouse_attach();
void ems_attach();
void dos_attach();
void sound_attach();  // OPL2 and Sound Blaster, when present
// Last, once the BIOS's vectors are kept: the timer of a parent that waits for this program.
void parent_timer_attach();
}  // namespace pc::detail
