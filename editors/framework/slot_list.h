// The catalogue lists of the editors: a catalogue's rows shown through its SlotMap (byte r is
// the slot on list row r), 22 at a time on text rows 2-23, with the cursor, paging, the
// row-number box and the name searches that every list and row chooser has. Rows move only in
// the map: inserting, deleting and swapping rows never moves a record.
#pragma once
#include <cstdint>

#include "editors/framework/framework.h"

struct SlotListTexts {
    const char* number_prompt;    // J
    const char* number_error;     // a row number outside the list
    const char* forward_prompt;   // ^: the rows below the cursor
    const char* backward_prompt;  // \: the rows above it
};

class SlotList {
public:
    static constexpr int ROWS_SHOWN = 22, MAX_ROWS = 200;
    static constexpr int SEARCH_SIZE = 40;  // bytes of a search text

    // Rows first..last; name(slot, out) puts the slot's name into out (64 bytes), empty for an
    // empty slot. The map starts as 0, 1, 2, ...
    SlotList(int first, int last, const SlotListTexts& texts, void (*name)(int slot, char* out));

    int first, last;
    int cursor = 0, top;  // the cursor's screen row 0-21, the list row on screen row 0
    uint8_t map[MAX_ROWS];
    uint8_t mark[MAX_ROWS] = {};
    bool full = true;  // the command list; false while it chooses a row
    char search[SEARCH_SIZE + 1] = "";

    int row() const { return top + cursor; }
    int max_top() const { return last - (ROWS_SHOWN - 1); }
    bool empty_row(int row) const;

    // Screen row i (0-21), and all of them.
    void draw_row(int i) const;
    void draw_rows() const;

    // To row r: only the cursor moves when r is on the screen, else r comes to the top (as far
    // as the list goes); the rows drawn. show_at_top only places r at the top.
    void go_to(int r);
    void show_at_top(int r);
    // The first row after `from` in the direction step (1 down, -1 up) whose name holds the
    // search text; -1 when none does.
    int find(int from, int step) const;

    // The keys of every mode (Up, Down, T Home, B End, R PgUp, F PgDn, J, ^, \, L, O): marks
    // the key's label and acts on it. False for any other key. guide and attr: the guide line
    // that comes back after an error message.
    bool move_key(int key, const char* guide, int attr);

    // Chooses a row: the source row (-1 none) marked, guide shown in 20Bh, the move keys
    // working; Enter gives the row, Esc (and Q when q_cancels) -1. The command's label stays
    // marked. labels: the bar shown meanwhile.
    int choose(int source, const char* guide, LabelTable labels, bool q_cancels);

    // After every key of a list screen: the second mark (and the first in the command list)
    // cleared, the bar back, the keys typed meanwhile dropped.
    void after_key(LabelTable labels) const;

private:
    const SlotListTexts& texts_;
    void (*name_)(int slot, char* out);
    int box_row() const;  // where the row-number and search boxes stand
    void ask_row(const char* guide, int attr);
    void ask_search(int step, const char* guide, int attr);
    void search_from_cursor(int step, const char* guide, int attr);
};

// The map of rows first..last (last + 1 bytes). Inserting at row: rows row..last-1 move one
// down and the last row's slot comes to row. Deleting row: the rows below move one up and row's
// slot goes to the last row. Both give the slot that moved, whose record the caller empties.
int slot_map_insert(uint8_t* map, int row, int last);
int slot_map_delete(uint8_t* map, int row, int last);
