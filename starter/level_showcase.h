// What the starter kit's first level shows of the living world: a keyhole and its key, the three
// switch kinds, floor devices, a warp, a chain of events with a condition and a delay, a flood,
// a story scene and monsters.
#pragma once
#include <cstdint>
#include <vector>

#include "dungeon/world/records.h"

namespace starter {

// The item definitions of the starter catalogue, by slot: the showcase's key and stone, a
// scroll and a potion that name the kit's spells, the empty vessel the editor makes potions
// from, the three pencils that write on text walls, a sword, a shield and a chest.
enum ShowcaseItem : int {
    ITEM_KEY = 1, ITEM_STONE, ITEM_SCROLL, ITEM_VESSEL, ITEM_POTION, ITEM_PENCIL, ITEM_RED_PENCIL,
    ITEM_BLUE_PENCIL, ITEM_SWORD, ITEM_SHIELD, ITEM_CHEST, KIT_ITEMS_END
};
// Their ItemRecords into the 200 records.
void add_showcase_items(uint8_t* item_records);
// Their pictures in COMMON.DAT (common: the whole file): the view pictures at three sizes and
// the hand icons.
void add_showcase_pictures(std::vector<uint8_t>& common);
// The spells of the starter catalogue into the 80 MagicRecords (their potions are ITEM_POTION).
void add_spells(uint8_t* magic_records);
constexpr int KIT_SPELLS = 5;
// The spells the showcase's scroll and potion hold.
constexpr int SCROLL_SPELL = 0, POTION_SPELL = 2;

// The devices, events, items and cells of level 1 (level) with its item instances (user).
// The level's chains must hold nothing yet: the starter calls this once for the level (with a
// scratch user) and once for the user (with a scratch level), and both halves must agree.
void add_level_showcase(LevelRecord& level, UserFile& user);

}  // namespace starter
