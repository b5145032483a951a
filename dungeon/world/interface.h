// The main screen and its tool buttons, drawn from the pictures that the start-up put into
// video memory that is not displayed.
#pragma once
#include <cstdint>

#include "dungeon/world/system.h"

extern uint8_t tool_button_states[20];  // pressed (low nibble) + 16 x greyed

void draw_tool_button(int n, int pressed, int greyed);
void draw_main_screen(SystemState& sys);
