// The other-processing menu of the 3D edit mode: the level's music, the memory report, the event
// flags, the reset of switch kinds, passages to the levels above and below, the operation
// modes, the system settings, saving and leaving, moving to another level and making potions.
#pragma once

#include "dungeon/world/menus.h"

extern MenuButton other_menu[12];

// Runs the menu once (the command panel's "기타" button, or a right click).
void run_other_menu();

void show_memory_report();
void edit_event_flags();
void reset_switch_kinds();
// The own cell's value when a passage may be made or taken away here, -1 (with the message)
// when not.
int passage_allowed();
void create_passage();
void delete_passage();
void edit_operation_mode();
void move_to_level();
void create_potion();
// The potion of a spell put into the hand: an empty vessel made the spell's potion item. The
// instance, or 0 (with the message) when none is free.
int make_potion(int spell);

// The memory report's eight lines of used and free counts, in the report's order: items,
// chests, monsters, keys and switches, the holoscope line, floor devices, events, text walls.
struct MemoryCounts {
    int used[8], free[8];
};
MemoryCounts memory_counts();

// The switch-kind reset on the level's devices and event queue, without the dialog.
void reset_switch_states();
// The level move without the dialog: the running level saved, level n (0..13) loaded, the party
// at (1, 1, 1) facing north, the level's song.
void change_to_level(int n);
