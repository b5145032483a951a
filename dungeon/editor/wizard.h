// The event and device wizard: the kind menu of 14 entries, the wizard that asks what a kind
// needs (positions picked by walking in the live view), the condition editor (delay and flag
// condition), the chain builder (up to 30 events, or a ring), the flag picker, and the setups
// of keyholes, switches and floor devices with their picture picker.
#pragma once
#include <cstdint>

#include "dungeon/world/menus.h"

// The modal steps the wizard waits on. The program uses the real dialogs; tests answer them.
struct EditorDialogs {
    int (*choose)(int default_result, const MenuButton* menu);  // menu_choose
    int (*position)();           // the 3D loop in pick mode: 1 confirmed, else cancelled
    int (*item)();               // pick_item
    int (*weight)();             // ask_weight
    int (*picture)();            // pick_device_picture
    int (*condition)(int event); // edit_event_condition
    const char* (*song)(const char* name, int with_cancel);  // choose_song
    int (*new_item)(int for_event);                          // new_item_in_hand
};
extern EditorDialogs editor_dialogs;

extern MenuButton kind_menu[15];
// Sub-menus of the wizard (right panel) and of the setups.
extern MenuButton liquid_menu[5], block_menu[7], movement_menu[5], door_menu[5], onoff_menu[5],
    monster_menu[5], scene_menu[9], method_menu[4], floor_type_menu[4], trigger_menu[5],
    wall_kind_menu[5];

// A right-panel menu made current (redraw hook clear_command_panel) and drawn, then the choice.
int choose_on_panel(const MenuButton* menu, void (*draw_hook)(), int default_result);

// Runs a position pick: the prompt is already printed; the confirm/cancel menu and the right
// panel's title are set and the 3D loop runs in pick mode. 1 when confirmed.
int pick_position(const char* title);

int choose_event_kind(int full, int link);
int run_event_wizard(int event, int choice);
int edit_event_condition(int event);
int build_event_chain(uint8_t* owner, int first_choice);
int pick_event_flag(int event, int operation);
// The event chain of an owner byte in a detailed setup: the message, then the kind menu, asked
// again while a build is cancelled. 0 with a chain or none chosen, -1 for a right click.
int choose_event_chain(uint8_t* owner, const char* message);
// One event of a simple setup (no event for the kind menu's first entry): 0 done, -1 for a
// right click, an empty pool, or a cancelled wizard unless ask_again asks for the kind again.
int choose_single_event(uint8_t* owner, bool ask_again);
int setup_floor_device(int device);
int setup_wall_device(int device);
int pick_device_picture();
// The box 0..7 of the picture picker under logical (x, y), -1 none.
int device_picture_at(int x, int y);

// A flag's condition in the condition editor.
enum FlagCondition : uint8_t { FLAG_ANY = 0, FLAG_MUST_ON = 1, FLAG_MUST_OFF = 2 };
// Writes the condition into an event record: the OFF mask (bytes 2..9), the ON mask (10..17)
// and byte 31 (delay, bit 7 for OR).
void encode_event_condition(uint8_t* event, const uint8_t conditions[64], bool use_or, int delay);

// The most events one chain takes.
constexpr int CHAIN_LIMIT = 30;
