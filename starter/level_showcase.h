// What the starter kit's first level shows of the living world: a keyhole and its key, the three
// switch kinds, floor devices, a warp, a chain of events with a condition and a delay, a flood
// and a story scene.
#pragma once
#include <cstdint>

#include "dungeon/world/records.h"

namespace starter {

// Two item definitions the showcase uses (1 the key, 2 a stone) into the 200 ItemRecords.
void add_showcase_items(uint8_t* item_records);
// The devices, events, items and cells of level 1 (level) with its item instances (user).
void add_level_showcase(LevelRecord& level, UserFile& user);

}  // namespace starter
