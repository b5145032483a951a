// The character editor that the game-disk builder carries: the 20 prepared characters of
// COMMON.DAT, listed through the CharacterOrderTable, and the edit screen of one. No menu of the
// kit reaches it (the builder's main runs only the builder); it is the writer of the record
// format, every change written at once.
#pragma once
#include <cstdint>

#include "editors/formats/charctor.h"

namespace chared {

constexpr int CHARACTER_ROWS = 20;

// The 20 records (61440 bytes) and the order table: byte r is the record on list row r.
extern uint8_t* CHARACTER_RECORDS;
extern uint8_t CharacterOrderTable[CHARACTER_ROWS];
uint8_t* character_record(int row);

// The list context.
struct CharacterList {
    int cursor = 0;  // list row 0-19; the list does not scroll
    uint8_t mark[CHARACTER_ROWS] = {};
};
extern CharacterList CHARLIST;

// The framework's catalogue load and free.
void load_characters(int common_handle);
void free_characters();

// The record of row r to COMMON.DAT, the order table, row b copied over row a (and written);
// each write checked and a failure told. False then.
bool write_character(int row);
bool write_character_order();
bool copy_character(int a, int b);
// HP, MP and the weight at the last reset taken from the stats, and written.
bool reset_character(int row);

// The list on screen rows 3-22; Up and Down move the cursor (the rows redrawn).
void draw_character_list();
void move_character_cursor(int key);

// Stat s of row r rolled anew (after its level or type changed) and written.
bool roll_character_stat(int row, int stat);

// The height and weight field: value in tenths (0-9999 shown 0.0-999.9) edited at cell
// (x, y); the new value, or value after Esc or a value out of range (with a bell).
int decimal_field(int x, int y, int value);
// The 7-character text of a value in tenths: sign, blank, three digits with leading zeros
// blanked, the decimal point and one decimal.
void decimal_text(int value, char out[8]);

// The edit screen of row r: its fields edited until Esc or Enter on field 0.
void character_edit_screen(int row);
// The list and the edit screens, until Esc.
void character_editor();

}  // namespace chared
