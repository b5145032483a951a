// What the starter kit's first level shows of the living world: a keyhole and its key, the three
// switch kinds, floor devices, a warp, a chain of events with a condition and a delay, a flood
// and a story scene.
#pragma once
#include <cstdint>
#include <vector>

#include "dungeon/world/records.h"

namespace starter {

// Two item definitions the showcase uses (1 the key, 2 a stone) into the 200 ItemRecords.
void add_showcase_items(uint8_t* item_records);
// Their pictures in COMMON.DAT (common: the whole file): the view pictures at three sizes and
// the hand icons.
void add_showcase_pictures(std::vector<uint8_t>& common);
// The devices, events, items and cells of level 1 (level) with its item instances (user).
// The level's chains must hold nothing yet: the starter calls this once for the level (with a
// scratch user) and once for the user (with a scratch level), and both halves must agree.
void add_level_showcase(LevelRecord& level, UserFile& user);

}  // namespace starter
