// World items: the 1024 item instances of the party and world state, the chest slot table, the
// item definitions loaded from COMMON.DAT, placing and removing instances in the cells' object
// chains, the per-frame motion (flight, falling, warps, impact and landing rules) and the item
// picture cache in the shared buffer.
//
// Instances live in item_instances (32 bytes each, entry 0 unused), the definitions in
// item_records (112 bytes each) and the chest slots in chest_slots (2000 little-endian words);
// all three are far buffers of main (system.h).
#pragma once
#include <cstdint>

// ---- Instance fields -------------------------------------------------------------------------

enum ItemField : int {
    ITEM_DEFINITION = 0,   // 16: ItemRecord slot 1..199, 0 free
    ITEM_SHARPNESS = 2,    // 16s: a potion's second stage definition
    ITEM_HARDNESS = 4,     // 16s: a potion's third stage definition
    ITEM_NUTRITION = 6,    // 16s
    ITEM_ENTROPY = 8,      // 8
    ITEM_WEIGHT = 9,       // 16, 0.1 kg
    ITEM_TEMPERATURE = 11, // 16s
    ITEM_LEVEL = 13, ITEM_X = 14, ITEM_FLOOR = 15, ITEM_Z = 16, ITEM_SLOT = 17,
    ITEM_MOTION = 18,      // 8s: 0..3 flying, 4 falling, -1 hit, -2 landed
    ITEM_LINK = 19,        // 16s: >= 0 placed, -1 not placed, -2 taken out
    ITEM_STATE = 21,       // 0 rest, 1 moving, 2..125/127 wait, 126 on a warp
    ITEM_RANGE = 22,       // half-cell steps left, 255 unlimited
    ITEM_CHEST = 23,       // 16: first word of its ChestBlock, 0 none
    ITEM_WARPED = 26, ITEM_FLAGS = 27, ITEM_SPELL = 28, ITEM_POTION = 29,
    ITEM_RESERVED = 30,    // 16
};

// ItemRecord offsets the world reads.
enum ItemRecordField : int {
    REC_NAME = 0, REC_CACHE = 32, REC_NUTRITION = 33, REC_HOLD_EASE = 35, REC_THROW_EASE = 36,
    REC_MAGIC_RES = 40, REC_SHOCK_RES = 41, REC_IDENT_RES = 42, REC_CAPACITY = 64, REC_KIND = 66,
    REC_SHARPNESS = 69, REC_HARDNESS = 75, REC_WEIGHT = 81, REC_TEMPERATURE = 87,
    REC_ON_THROW = 101, REC_ON_IMPACT = 102, REC_SIZE = 103, REC_ENTROPY = 111,
};

constexpr int ITEM_COUNT = 1024, ITEM_DEFINITIONS = 200;

// Host pointer to instance i (0..1023) and to definition d (0..199).
uint8_t* item_ptr(int i);
uint8_t* item_record(int d);
int item_get16(int i, int field);
void item_put16(int i, int field, int value);
// 1 when d names a definition slot (1..199).
inline bool item_definition_valid(int d) { return d >= 1 && d < ITEM_DEFINITIONS; }

// Word w (0..1999) of the chest slot table.
int chest_word(int w);
void set_chest_word(int w, int value);

// The first definition of kind 2 (empty vessel), -1 none; set by load_item_records.
extern int16_t item_vessel;

// ---- Picture cache -----------------------------------------------------------------------

// 15 entries, each owning 3426 bytes of the shared 51390-byte buffer.
struct ItemPictureCacheEntry {
    uint8_t* buffer = nullptr;
    uint32_t work = 0;
    uint8_t* sprite[3] = {};
    uint8_t definition = 0;
    uint16_t last_use = 0;
};

extern ItemPictureCacheEntry item_picture_cache[15];
extern uint16_t item_picture_clock;
extern uint8_t item_slot_map[200];

// Forgets every cached picture: the shared buffer has been used for something else.
void reset_item_picture_cache();
// The cache entry holding the pictures of definition d, loading them from COMMON.DAT into the
// least recently used entry on a miss; null when d is no definition or the read fails. Marks
// the entry used and advances the clock.
ItemPictureCacheEntry* item_picture_entry(int d);

// ---- Instances -----------------------------------------------------------------------------

// Reads the 200 definitions and the order map from the file's position; finds the vessel and
// resets the cache. False when the file ends early.
bool load_item_records(int file);

// 1..1023, -1 when no entry is free (or d is no definition), -2 when d is a container and no
// ChestBlock is free (the entry is given back).
int create_item_instance(int definition);
void retype_item(int index, int definition);
void place_item(int index, int x, int floor, int z, int slot);
// new_link -1 frees the instance, -2 takes it out of the world. 1 done, 0 refused.
int unlink_item(int index, int new_link);

// Set when an event or the editor changed the map: the next event tick lets items fall.
extern bool map_changed_flag;
void start_falling_items();
void start_falling_above(int x, int layer, int z);
void items_tick();

int cell_has_monster(int x, int floor, int z, int slot);
int monster_at_slot(int x, int floor, int z, int slot);
int find_monster_at_slot(int x, int floor, int z, int slot);

int item_can_enter(int cell);
int is_closed_door(int cell);

struct StepResult {
    int x, floor, z, slot;
    bool valid;
};
StepResult step_position(int x, int floor, int z, int slot, int direction);

// A view slot (as the view shows places 3..10) turned into the world slot for a party facing v.
int view_slot_to_world(int slot, int v);

// Draws item `index` at view slot `view_slot` (3..10) of the view cell: its picture from the
// cache, or its hand icon while the brief display (ETC_DATA imode) is on.
struct ViewCell;
void draw_item(const ViewCell& cell, int index, int view_slot);
// The render hook: the items of a view cell whose place belongs to the content pass (0 back
// lower, 2 back upper, 4 front lower, 7 front upper), each tested for the pick.
void draw_items_of_cell(const ViewCell& cell, int pass);
