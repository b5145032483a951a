// Hand actions: what a click in the 3D view does with the hand (take, drop, throw, work a
// keyhole or switch, write on a text wall, examine), the action icons that choose it, the open
// container in the right panel, and the small cell tests and counters the hand shares.
#pragma once
#include <cstdint>

enum HandMode : int {
    HAND_NONE = -2, HAND_TAKE = 0, HAND_EXAMINE = 1, HAND_MAGIC = 3, HAND_CONTAINER = 9,
    HAND_DELETE = 10, HAND_MAP = 11,
};
enum : int { HAND_ICON_EMPTY = 202, HAND_ICON_EXAMINE = 203 };

extern int16_t hand_mode;
// 9 while a container is open in the panel, else 0; with its instance and definition.
extern int open_container, open_container_item, open_container_definition;
// The item in the hand is held_item (files.h); in magic mode a spell number + 1.

void set_hand_mode(int mode);
void draw_action_buttons();
void draw_action_panel();
void draw_container();
// A left click in the view, at the last left press.
void view_click();
void take_action(int x, int y);
// The colour an item writes on a text wall with (pencils by kind; anything else, or an empty
// hand, colour 0 in the editor only), -1 when it cannot write.
int text_wall_pen_colour(int item);
void examine();
// A press on slot `slot` (row x 6 + column) of the open container shown in the move pad.
void container_slot_click(int slot);
void swap_with_slot(int slot_word, int icon_x, int icon_y, int place);
void show_item_name_weight(int item);
// Examine with an item in the hand: the appraisal window over the view for an ordinary item,
// the text of a scroll; either stays until the right button, and the leading member learns.
void appraise_held_item();
// The name as the hand shows it: a scroll's or potion's spell name with its ending. The text
// lives in a static buffer.
const char* item_display_name(int item);
void set_cursor_icon(int icon);
// The framed window over the view that an item's appraisal and a spell's page take.
void draw_view_window();
void flash_to_white();

int cell_base_kind(int x, int layer, int z);
int is_firm(int cell);
int is_solid_ahead(int cell);
void draw_icon_frame(int x, int y, int colour);
int capped_add(int value, int delta, int limit);
int floored_take(int value, int delta, int limit);

// The leading member's 32-bit carried load (0.1 kg).
int32_t leader_load();
void add_leader_load(int weight);
void take_off_leader_load(int weight);
// 1 when the party stands where the hand reaches the view.
int hand_in_reach();

// The editor's keyboard condition for advancing a device picture instead of working it.
bool device_picture_modifier();

// Messages of the message window: "\a" rings the bell, "\n\r" appends below the last line,
// anything else clears the window first.
void world_message(const char* text);
