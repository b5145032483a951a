// A new game from the editor's masters: USER.DAT is USER.ORG with the four chosen characters put
// in, their run-time values reset, the item values refreshed from the catalogue and the game
// state reset; LMAP.DAT is a copy of LMAP.ORG. Both are written whole under temporary names and
// take their real names only when both are complete, so a failure leaves no half-prepared game.
#pragma once
#include <cstdint>
#include <string>

#include "dungeon/world/records.h"
#include "editors/formats/charctor.h"

namespace teampick {

// A chosen character's run-time values reset for the start of a game.
void reset_for_new_game(formats::Charctor& c);
// The game state a new game starts with; position, level, song and display settings are kept.
void reset_game_state(ETC_DATA& e);
// The item instances whose values the catalogue refreshes: no spell bound (+28 = 255), +29 0.
bool refreshed_item(const uint8_t* instance);

// USER.ORG's bytes (UserFile::SIZE, in place) made into USER.DAT's: the four party records
// (3072 bytes each) reset, the item values from the catalogue's 200 ItemRecords, the game state.
void make_new_game_user(uint8_t* user, const uint8_t (*party)[3072], const uint8_t* item_records);

// Writes USER.DAT (user, UserFile::SIZE bytes) and LMAP.DAT, a copy of the 14 level records of
// the open LMAP.ORG read through work (LevelRecord::SIZE bytes, which may hold user: it is
// written first). False with the error text, the game files then as they were.
bool write_new_game(const uint8_t* user, int lmap_org, const char* user_dat, const char* lmap_dat,
                    uint8_t* work, std::string& error);

// The path of a game file beside its master (USER.DAT beside USER.ORG): in floppy mode a file
// not yet written has no disk to ask for but its master's.
std::string beside(const std::string& master, const char* name);

}  // namespace teampick
