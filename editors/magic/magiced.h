// MAGICED, the magic editor: the catalogue of 80 spells in COMMON.DAT, listed through the magic
// SlotMap (rows are inserted, deleted and swapped in the map, records never move), one spell at
// a time on an edit screen with its numbers, kind, sound, symbol picture and the four item
// pictures it uses.
#pragma once
#include <cstdint>

#include "editors/formats/magic_record.h"
#include "editors/framework/slot_list.h"

namespace magiced {

constexpr int MAGIC_ROWS = 80, LAST_MAGIC_ROW = MAGIC_ROWS - 1;

// The catalogue data, read by SYSINIT (again after the pixel editor) and freed by SYSRESET.
extern uint8_t* MAGIC;  // the 80 MagicRecords by slot
extern uint8_t* ITEMS;  // the 200 ItemRecords by slot
extern SlotList MagicList;    // rows 0-79 through the magic SlotMap
extern SlotList ItemChooser;  // item rows 1-199 through the item SlotMap
extern int last_field;        // the edit field last used; 0 after each visit to the list

void load_magic(int handle);
void load_items(int handle);
void free_magic();
void free_items();

formats::MagicRecord magic_record(int slot);
void put_magic_record(int slot, const formats::MagicRecord& r);
// The record of list row `row` and the slot map into COMMON.DAT; a failure is told on the guide
// line, which then shows guide in attr again.
bool write_magic_record(int row, const char* guide, int attr);
bool write_magic_map(const char* guide, int attr);

// The outer loop: the list until it ends, the edit screen for the row chosen.
void magic_editor();
// The list in command mode: 13 (Enter: edit the cursor row) or 27 (end the program).
int magic_list(const char* guide, int attr);
// The edit screen of list row `row`: the row to edit next (paging), or -1 back to the list.
int edit_magic(int row);

// Edit-screen fields: 0 the row, 1 name, 2-3 description lines, 4 MP, 5 difficulty, 6 kind,
// 7 amount, 8 duration, 9 vessel, 10 bullets, 11 sound, 12 symbol, 13-16 item pictures.
constexpr int FIELDS = 17;
// The field an arrow key moves to from `field` for a spell of `kind`; field itself where the
// key leads nowhere.
int next_field(int field, int key, int kind);
// Whether the field means something for the kind (the others are drawn dimmed).
bool field_applies(int field, int kind);
// The kind's text as the field shows it (its menu text without the "K:"); empty for a value
// that names no kind.
const char* kind_text(int kind);

// The symbol from a 24 x 12 picture: a pixel of any colour but 0 is set, and the colour is that
// of the first such pixel, row by row from the left (0 for an empty picture).
void take_symbol(const uint8_t pixels[formats::MagicRecord::SYMBOL_H][formats::MagicRecord::SYMBOL_W],
                 formats::MagicRecord& r);
void draw_magic_symbol(const formats::MagicRecord& r);
// The near picture of item slot `slot` (read from COMMON.DAT) at (x, y), on 112 x 42 cleared.
void draw_item_picture(int x, int y, int slot);

// The edit screen drawn again whole for the spell it shows (after the pixel editor and the
// pickers drew over it).
void redraw_edit_screen();
// The symbol menu of field 12: the pixel editor, a B1 or ARV picture, or a cell of page 1.
void symbol_menu(formats::MagicRecord& r);
// The cell chooser over page 1: the cell taken (0-219), or -1 for Esc.
int pick_symbol_cell(formats::MagicRecord& r);
// The item chooser of fields 13-16: the slot of the item row chosen into the record.
void choose_item_picture(int field, formats::MagicRecord& r);

}  // namespace magiced
