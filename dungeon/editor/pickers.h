// The 3D edit mode's entry and the small modal dialogs the editor's commands share: the item
// and spell pickers (pages of catalogue icons), a new item put into the hand, the holoscope
// direction picker, the song chooser over BGM\*.MML, a typed number field, a spinner with
// accelerating auto-repeat and the weight field built on it.
#pragma once
#include <cstdint>

#include "dungeon/world/items.h"
#include "dungeon/world/menus.h"

void enter_3d_edit_mode();

// Pages kept between calls: items 0..3 (50 cells a page), spells 0..1 (40 a page).
extern int16_t item_picker_page;
extern int16_t spell_picker_page;

int pick_item();   // item slot 0..199, -1 for a right click
int pick_spell();  // magic slot 0..79, -1

// The cell 0..(rows * 10 - 1) under logical (x, y) of a picker page, -1 for none.
int picker_cell_at(int x, int y, int rows);
// The item slot on cell c of item page p, -1 when the cell shows no item.
int item_picker_slot(int page, int cell);
// The spell on cell c of spell page p, -1 when the cell shows none.
int spell_picker_spell(int page, int cell);

// A container or a scroll (by its ItemRecord): what an event cannot make and a monster cannot
// be given.
inline bool container_or_scroll(const uint8_t* record) {
    return record[REC_CAPACITY] != 0 || record[REC_KIND] == 1;
}

// An item instance created and put into the hand (for_event: the item-creation event, which
// takes no container or scroll); 0 when nothing was created.
int new_item_in_hand(int for_event);

extern MenuButton picker_page_menu[3];

void draw_holoscope_picker(int flag);
void draw_holoscope_button(int k, int on, int end_label);
int pick_holoscope_kind();  // 0..11, 12 cancel
// The button 0..11 under logical (x, y), 12 the cancel box, -1 none.
int holoscope_button_at(int x, int y);

// "NAME.EXT" as the chooser lists it: 8 characters of base name, ".", the extension, padded
// with blanks to 12 characters (13 bytes with the NUL); and back.
void format_song_name(const char* file, char out[13]);
void unformat_song_name(const char* listed, char out[13]);
extern const char* const NO_SONG;  // "B G M 없음  "
// The chosen file name ("" no music), or null when cancelled.
const char* choose_song(const char* name, int with_cancel);

int32_t type_number(int x, int y, int32_t min, int32_t max, int32_t value);
int spin_number(int32_t* value, int column, int row, int32_t min, int32_t max);
// The auto-repeat of the spinner: the next step after s (growing by a quarter, at most
// max - min, never 0) and the value after one step, kept in 0..max.
int32_t spin_next_step(int32_t s, int32_t min, int32_t max);
int32_t spin_apply_step(int32_t value, int32_t s, int32_t max);
// What a digit or Backspace does to the typed value.
int32_t typed_value_after(int32_t value, int key);

extern MenuButton weight_menu[4];
int ask_weight();  // 0..32767 kg, -1 cancelled
