// Calls of the run loop into the hand actions, the command panel and edit mode, devices, events,
// items, monsters and the spell catalogue. Until those arrive, pending_hooks.cpp holds weak
// stand-ins that do nothing (or the least the loop depends on); each real one replaces its
// stand-in by being linked.
#pragma once
#include <cstdint>

// Hand actions.
extern int16_t hand_mode;  // -2 not chosen yet, 0 take, 1 examine, 3 magic, 9 container, ...
void draw_action_panel();
void set_hand_mode(int mode);
// A left press in the view (at the press position the mouse keeps).
void view_click();
// A press on slot `slot` (row x 6 + column) of the open container shown in the move pad.
void container_slot_click(int slot);
void flash_to_white();

// Command panel and 3D edit mode.
int run_panel_command(int x, int y);
void enter_3d_edit_mode();

// The world's ticks, once a frame, and the tests they answer.
void start_falling_items();
void items_tick();
void devices_tick();
void events_tick();
void monsters_tick();
int find_floor_device(int x, int layer, int z);  // 1000h + n, or 0

// The spell catalogue: spell n's symbol as a 144-byte hand icon.
void spell_icon(int n, uint8_t* destination);
