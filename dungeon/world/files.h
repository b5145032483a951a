// Where the dungeon's data files lie and how they are loaded and saved: settings and palettes,
// the work copy LMAP.$$$ of the level master, the level record and its pictures, the party and
// world state, and the common data that stays open.
//
// Every file written is first written whole under a temporary name next to it and then put in
// place by renaming, so an interrupted save leaves the old file as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/world/monsters.h"
#include "dungeon/world/system.h"
#include "lib/file_save.h"

const char* data_file_path(const char* name);
int open_data_file(const char* name);

void load_env_and_palette(SystemState& sys);
void save_env(SystemState& sys);
void settings_to_state(ETC_DATA& etc);
void make_work_map(SystemState& sys);
void load_level(int n, SystemState& sys);
void save_level(int n, SystemState& sys);
void write_shared_layer(int d, SystemState& sys);
void load_user(SystemState& sys);
void save_user(int work, SystemState& sys);
void save_all_data(SystemState& sys);
void load_common_data(SystemState& sys);
void refresh_item_stats();
// The values of the item instances 1..1023 (1024 of 32 bytes) from their ItemRecords (200 of
// 112 bytes): all of them, or those `take` picks; then every container adds the weights of the
// instances in its chest block's 24 slots (chests: the 2000-word slot table), in ascending order.
void refresh_item_values(uint8_t* instances, const uint8_t* records, const uint8_t* chests,
                         bool (*take)(const uint8_t* instance));

// A level change to level 1..14 (checked: anything else is refused with a message, false).
bool level_in_range(int level);

// The item in the hand, stored into ETC_DATA amode_sub by save_user.
extern int16_t held_item;

// The current level's song file name (bounded: the stored field may lack its NUL).
extern char level_song[14];

// The door pictures of the level: the buffer, a work value and its three CutSprites.
struct DoorPicture {
    uint8_t* buffer = nullptr;
    uint32_t work = 0;
    uint8_t* sprite[3] = {};
};
extern DoorPicture door_pictures[4];


// ---- Whole-file writes ---------------------------------------------------------------------

struct FilePatch {
    long offset;
    const void* bytes;
    size_t size;
};

// Rewrites the DOS file at path with the patches applied (the file grows when a patch reaches
// past its end): the new contents go to a temporary file beside it, checked write by write, and
// replace the old file by renames; no temporary or set-aside file stays behind. With create, a
// missing file starts empty. A read-only file is not replaced. False with the error text when
// anything fails, and in in_the_way the file or directory that stopped it; the old file is
// then untouched.
bool rewrite_file(const char* path, const FilePatch* patches, size_t count, bool create,
                  std::string& error, std::string* in_the_way = nullptr);
// Tests: answers the A/R question of a failed open, save or delete in the user's place, given
// the file or directory it names (true: retry); null asks the user.
extern bool (*file_question_hook)(const char* path);
