// The party selection's state: the 20 candidate cells in the order table's order, which of them
// may still be chosen, the party of four in joining order and the selected cell, and the rules
// of choosing, joining and cancelling. Drawing and sound are the program's; each rule tells it
// which effect to play.
#pragma once
#include <cstdint>

#include "editors/formats/common_dat.h"

namespace teampick {

constexpr int CELLS = formats::CHARACTER_SLOTS, PARTY_SIZE = 4;
constexpr int RECORD = int(formats::CHARACTER_SIZE);

// Grid cell i lies at logical (24 + (i % 5) * 80, 24 + (i / 5) * 40) and is 64 x 32.
constexpr int cell_x(int i) { return 24 + (i % 5) * 80; }
constexpr int cell_y(int i) { return 24 + (i / 5) * 40; }
// Party slot k lies at (432 + (k % 2) * 96, 8 + (k / 2) * 40) and is 96 x 40.
constexpr int slot_x(int k) { return 432 + (k % 2) * 96; }
constexpr int slot_y(int k) { return 8 + (k / 2) * 40; }

// What a rule asks the program to play: accept, refuse, nothing.
enum Effect : char { ACCEPT = 'O', REFUSE = 'P', SILENT = 0 };

struct Selection {
    const uint8_t* candidates = nullptr;  // 20 Charctor records (the candidate table)
    uint8_t order[CELLS] = {};            // grid cell -> candidate record
    uint8_t available[CELLS] = {};        // 1: the cell's candidate may be chosen
    uint8_t party[PARTY_SIZE][RECORD] = {};  // a slot is empty while its name starts with NUL
    uint8_t member_cell[PARTY_SIZE] = {};
    int16_t member_count = 0;
    int16_t cursor = -1;                  // the selected cell, -1 when none can be

    // The record shown in cell i; null when the order table names no record there (a damaged
    // table) or the record's name is empty: such a cell is never drawn nor chosen.
    const uint8_t* candidate(int i) const;
    // Every cell available, the party empty, no cell selected.
    void start();
    // The cell the first drawn candidate stands in (-1 none): the cursor after a grid redraw
    // with no cursor given. A cell is drawn while its candidate may be chosen.
    int first_drawn() const;
    bool drawn(int i) const { return candidate(i) && available[i]; }

    // A left press at logical (x, y): the cell under it, -1 outside the grid or between cells.
    static int cell_at(int x, int y);
    // Selects cell g when its candidate may be chosen, or is in the party already and `shift`
    // (Shift held) says to take it again. True when the cursor moved there.
    bool select(int g, bool shift);
    // Join: the selected candidate into the next slot (the cursor then moves to the first cell
    // still drawn). Refused with four members or nothing selected.
    Effect join();
    // Cancel: the last member leaves, its cell may be chosen again. Refused with no member.
    Effect cancel();
    // The game starts only with exactly four members.
    bool complete() const { return member_count == PARTY_SIZE; }
};

// A record's name field as text: at most 12 bytes, also when the stored field lacks its NUL.
void name_of(const uint8_t* record, char out[13]);

}  // namespace teampick
