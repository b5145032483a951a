/*
 * Moves candidates between the grid and the party. candidate() turns a cell into a record through
 * the order table, and its range checks are what drawing, selecting and joining rest on. join()
 * copies the record and remembers its cell, so that cancel() can release the last one. The
 * candidates and the order must be in place before start(), which looks for the first drawn cell.
 */
#include "companions/teampick/selection.h"

#include <cstring>

#include "editors/formats/charctor.h"
#include "dungeon/world/menus.h"

namespace teampick {

using formats::Charctor;

const uint8_t* Selection::candidate(int i) const {
    if (i < 0 || i >= CELLS || !candidates || order[i] >= CELLS) return nullptr;
    const uint8_t* r = candidates + size_t(order[i]) * RECORD;
    return r[Charctor::NAME] ? r : nullptr;
}

void Selection::start() {
    std::memset(available, 1, sizeof available);
    for (auto& p : party) p[Charctor::NAME] = 0;
    member_count = 0;
    cursor = first_drawn();
}

int Selection::first_drawn() const {
    for (int i = 0; i < CELLS; ++i)
        if (drawn(i)) return i;
    return -1;
}

int Selection::cell_at(int x, int y) {
    // Columns repeat every 80 and rows every 40, the rest being gaps: (110, 70) gives 1 + 1 * 5 =
    // cell 6.
    if (!point_in_rect(x, y, 24, 24, 415, 183) || (x - 24) % 80 >= 64 || (y - 24) % 40 >= 32)
        return -1;
    return (x - 24) / 80 + (y - 24) / 40 * 5;
}

bool Selection::select(int g, bool shift) {
    if (g < 0 || !candidate(g) || !(available[g] || shift)) return false;
    cursor = int16_t(g);
    return true;
}

Effect Selection::join() {
    // With no cell selected (fewer candidates than free slots) there is no record to copy.
    if (member_count >= PARTY_SIZE || !candidate(cursor)) return REFUSE;
    const int n = member_count;
    std::memcpy(party[n], candidate(cursor), RECORD);
    member_cell[n] = uint8_t(cursor);
    available[cursor] = 0;
    member_count = int16_t(n + 1);
    cursor = int16_t(first_drawn());
    return ACCEPT;
}

Effect Selection::cancel() {
    if (member_count <= 0) return REFUSE;
    const int n = --member_count;
    available[member_cell[n]] = 1;
    party[n][Charctor::NAME] = 0;
    cursor = int16_t(first_drawn());
    return ACCEPT;
}

void name_of(const uint8_t* record, char out[13]) {
    std::memcpy(out, record + Charctor::NAME, 12);
    out[12] = 0;
}

}  // namespace teampick
