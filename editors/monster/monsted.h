// MONSTED, the monster editor: the 56 monster kinds of the dungeon, four a level, whose records,
// size codes and pictures live in the level blocks of S01.DAT (levels 1-7) and S02.DAT (levels
// 8-14). A list of the 56 slots, an edit screen of 45 fields, the dialog of the carried and
// attack items over the item catalogue of COMMON.DAT, and the nine pictures of each monster
// (three patterns at three distances) made from the pixel editor, a picture file or a cell of
// page 1. Every read and write goes through the level-graphics codec, one level's block at a
// time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "editors/formats/level_graphics.h"

namespace monsted {

constexpr int MONSTERS = 56, PER_FILE = 28;
constexpr int RECORD = int(formats::MONSTER_RECORD_SIZE);
constexpr int SCREEN_ROWS = 22, LAST_TOP = MONSTERS - SCREEN_ROWS;  // top row 0-34
constexpr int FIELDS = 45;
constexpr size_t PICTURE_BUFFER = formats::LARGE_MONSTER_SET;  // 41262

// The records of both files (monsters 0-27 from S01.DAT, 28-55 from S02.DAT) and the size codes,
// read by SYSINIT (again after the pixel editor) and freed by SYSRESET.
extern uint8_t* RECORDS[2];
extern int8_t CODES[MONSTERS];
// The 200 ItemRecords by slot.
extern uint8_t* ITEMS;
// Four picture buffers: 0 holds the set of the monster being edited; all four serve a rebuild.
extern uint8_t* PICTURES[4];

// The monster list state.
struct MonsterListState {
    int cursor = 0;        // screen row 0-21
    int top = 0;           // the monster on screen row 0, 0-34
    int changed = 0;       // the open edit screen changed its monster
    int pattern = 0;       // the pattern shown on the edit screen, 0-2
    int size_changed = 0;  // the pictures' size was changed during this visit
    uint8_t mark[MONSTERS] = {};
    char command[61] = {};
    int mode = 1;          // 1 the command list, 0 choosing a copy target
    int current() const { return top + cursor; }
};
extern MonsterListState MonsterList;
extern int last_field;  // the edit field last used, kept from monster to monster

inline int level_of(int m) { return formats::monster_level(m); }
inline int slot_of(int m) { return formats::monster_slot(m); }
inline uint8_t* monster_record(int m) { return RECORDS[m / PER_FILE] + (m % PER_FILE) * RECORD; }
inline const int8_t* level_codes(int level) { return CODES + 4 * level; }
// The record's name as a string of at most 22 bytes (a name without its terminator stops at
// the field's end).
const char* monster_name(int m);
inline bool monster_named(int m) { return monster_name(m)[0] != 0; }
// Units in use of a level: 2 for each large monster, 1 for each small one.
int level_units(int level);
// The name of item slot s (empty for an empty or unknown slot).
const char* item_name(int slot);

// The framework's catalogue loads and frees: the records and size codes of both files, then
// the items and their order map from COMMON.DAT. A file that is missing ends the program with
// its message and code 1 after a key; a damaged one with what is wrong.
void load_monsters(int unused_handle);
void load_items(int unused_handle);
void free_monsters();
void free_items();

// The guide line of the screen now shown, which an error message gives back.
void set_guide(const char* message, int attr);
const char* guide_text();
int guide_attr();

// The record of monster m with its level's size codes into its file. A failure is told on the
// guide line; false then.
bool write_monster(int m);
// The pictures of monster m at its place in its level's area, as if its size code were `code`.
bool read_monster_graphics(int m, uint8_t* buffer, int8_t code);
bool write_monster_graphics(int m, const uint8_t* buffer, int8_t code);
// A level's area rewritten with slot `slot` given the code `code` and an empty set of that
// size: the deleted pictures dropped, the other sets moved up, the codes stored.
bool rebuild_monster_area(int level, int slot, int8_t code);
// The pictures of s copied to t's place, t taking s's code, t's record and codes written.
bool copy_monster_graphics(int t, int s);

// The list screen: 13 (Enter, the cursor's monster to edit) or 27 (the program ends).
int list_screen();
// The list placed on monster m.
void show_monster(int m);
// The edit screen of monster m: the next monster to edit (0-55), or minus the one it ended on
// (-99 for monster 0) to go back to the list.
int edit_screen(int m);

// The field an arrow key leads to from field f.
int next_field(int f, int key);

// The edit screen drawn again whole, and its field 2 (the pattern number and the picture's
// frame) alone.
void redraw_edit_screen();
void draw_picture_field();

// The pictures on the edit screen: the box of the size code cleared and the pattern's near
// picture drawn in it; the frame around the box.
void draw_pattern(const uint8_t* set, int8_t code, int pattern);
void draw_picture_frame(int8_t code, bool lit);
// One pattern (the three views) made from the 224 x 84 (code 0) or 112 x 84 rectangle at (x, y)
// of the drawn page.
void make_views(int x, int y, int8_t code, uint8_t* out);
// The picture menu of field 2 for monster m: the pixel editor, a picture file, a cell of page 1
// into the pattern shown of buffer 0, or the size changed. True when buffer 0 was given new
// pictures.
bool picture_menu(int m);

// The item dialog of field 18 for monster m's record.
void item_dialog(int m);
// The item map of COMMON.DAT for the chooser (read by the catalogue load).
void set_item_map(const uint8_t map[200]);
// The item chooser over the item catalogue from row 1: the item slot of the row chosen (an
// empty row too), -1 after Esc.
int choose_item();

}  // namespace monsted
