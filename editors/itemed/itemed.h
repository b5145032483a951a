// The item editor: the item catalogue of COMMON.DAT (200 slots, slot 0 unused) on a list
// ordered by the item SlotMap, with the commands that move, copy, insert, delete and clear
// entries, and an edit screen of 59 fields for one item.
#pragma once
#include <cstdint>

#include "editors/formats/common_dat.h"

namespace itemed {

constexpr int LIST_ROWS = 199;      // list rows 1..199; row 0 is never shown
constexpr int SCREEN_ROWS = 22;     // screen rows 2-23
constexpr int LAST_TOP = LIST_ROWS - SCREEN_ROWS + 1;  // 178
constexpr int RECORD = int(formats::ITEM_RECORD_SIZE);

// `ItemList`, the list context.
struct ItemListContext {
    int16_t cursor = 0;   // screen row of the cursor, 0..21
    int16_t top = 1;      // list row on screen row 0, 1..178
    int16_t changed = 0;  // the open edit screen changed its item
    int16_t field = 0;    // the edit screen's current field, kept from item to item
    int16_t vessel = 0;   // slot of the item of kind 2 (empty vessel), 0 none
    uint8_t map[200];     // the item SlotMap
    uint8_t full = 1;     // 1: the list as the main screen, 0: as a row chooser
    uint8_t mark[200] = {};
    char command[128] = {};
    ItemListContext();
    int current() const { return top + cursor; }
};
extern ItemListContext ItemList;

// The 200 records, read at start-up and again after a child program.
extern uint8_t* RECORDS;
inline uint8_t* item_record(int slot) { return RECORDS + slot * RECORD; }
inline uint8_t* row_record(int row) { return item_record(ItemList.map[row]); }
inline bool row_named(int row) { return row_record(row)[0] != 0; }

// The open item's pictures: its ItemGraphic and right behind it its HandGraphic. The edit
// screen shows the near picture at (NEAR_X, NEAR_Y) and the hand picture at (HAND_X, HAND_Y).
extern uint8_t ITEM_PICTURES[formats::ITEM_GRAPHIC_SIZE + formats::HAND_GRAPHIC_SIZE];
constexpr int NEAR_X = 440, NEAR_Y = 12, HAND_X = 576, HAND_Y = 12;

// ItemList.vessel from the records: the first slot of kind 2 (empty vessel), 0 none.
void find_vessel();

// The framework's catalogue load and free of this program.
void load_items(int common_handle);
void free_items();

// The guide message of the screen now shown, which an error message gives back.
void set_guide(const char* message, int attr);
void guide_again();

// Writes through the framework, each told on the guide line when it fails; false then.
bool write_record(int row);
bool write_map();

// The list screen; returns 13 (Enter, the current row chosen) or 27.
int list_screen(const char* message, int attr);
// Places the list so that row n shows: only the cursor moves when n is on the page.
void move_to_row(int n);

// The edit screen of list row r: the next row to edit (> 0), or -r' to go back to the list at
// row r'.
int edit_screen(int r);

// The pictures of the open item (slot s): read from COMMON.DAT, written back and copied
// between slots within one opening of the file.
bool read_item_pictures(int slot);
bool write_item_pictures(int row);
bool copy_item_pictures(int to_slot, int from_slot);

// The picture menus of the edit screen's fields 40 and 41: the picture drawn in the pixel
// editor, or taken from a cell of page 1 (loaded from a B1 or ARV picture first, or as it is).
void edit_item_picture();
void edit_hand_picture();
// The frames of the two picture fields, the one of field 41 lit (else field 40's).
void draw_picture_frames(bool hand_lit);

}  // namespace itemed
