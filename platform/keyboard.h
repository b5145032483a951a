// The keyboard: an 8042 at port 60h feeding IRQ 1 with set-1 scan codes (make, break = make |
// 80h, E0h before the extended keys), the BIOS int 09h handler that fills the buffer and the
// shift flags, and the run-time library's console input.
//
// 0000:053A is no BIOS byte; the kit reads it as a shift state. Here it is tied to the keys:
// bit 0 while either Shift key is held, bit 3 while Ctrl is held, bit 4 while Alt is held (left
// or right), so the dungeon editor's bits 3 + 4 are a click with Ctrl+Alt held and the party
// selection's bit 0 a click with Shift held. The BIOS handler keeps it; its other bits stay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Console input of the run-time library: getch waits without echo; an extended key gives 0 and
// then its scan code; kbhit is non-zero while a character waits; ungetch pushes one back.
int getch();
int kbhit();
int ungetch(int c);

}  // namespace pc

namespace pc::detail {

// Host side: a key went down or up. scan is the set-1 make code; extended keys get E0h first.
void key_event(uint8_t scan, bool extended, bool down);
// Bytes of typed keys that the keyboard controller has not yet handed to the program.
bool keyboard_pending();
// The BIOS key buffer holds no more words: a key typed now is dropped.
bool key_buffer_full();

// Key names of the headless script and the window (listed in platform/host.h), and one
// letter, digit or punctuation character for its key. False if unknown.
bool key_by_name(const char* name, uint8_t* scan, bool* extended);
// The names key_by_name knows besides single characters, in the spelling of the list.
std::vector<std::string> key_names();
// The keys that type an ASCII character on a US keyboard (with Shift when needed).
bool key_for_char(char c, uint8_t* scan, bool* shift);

}  // namespace pc::detail
