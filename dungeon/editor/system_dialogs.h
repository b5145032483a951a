// The save-and-exit dialog and the system settings dialog of the other-processing menu, both in
// the left panel. The settings change in the game state at once and take effect at once; they
// reach ZK.ENV only when the data are saved, since the save writes ZK.ENV too.
#pragma once

#include "dungeon/world/menus.h"

extern MenuButton save_menu[5];
extern MenuButton exit_menu[3];
extern MenuButton settings_menu[11];

// Returns 0, or ends the program with exit code 254 when the user leaves.
int save_exit_dialog();
void settings_dialog();
void draw_speed_bar(int value, int y);
// The five mode icons, `lit` lit and the others greyed, outside the editor only.
void show_mode_icons(int lit);

// The mouse's movement divisor for cursor speed 0..8.
int cursor_speed_divisor(int mspeed);
// The texts the six settings buttons show for the game state's values.
void set_settings_texts();
