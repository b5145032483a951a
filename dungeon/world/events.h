// The event engine: 200 32-byte event records per level with flag conditions over 64 event
// flags, chains, delays and a queue of 256 pending events with countdowns, run one frame at a
// time; the liquid flood fill; the hand-over to the demo controller for a story scene.
//
// The records, the queued numbers and the countdowns lie in the event region of bank 0 (records
// at 0, queue at 6400, countdowns at 6656); the flags are event_flags (system.h).
#pragma once
#include <cstdint>

enum EventKind : uint8_t {
    EV_OPEN_DOOR = 1, EV_CLOSE_DOOR, EV_TOGGLE_DOOR, EV_WATER, EV_FIRE, EV_POISON, EV_BLOCK,
    EV_UNBLOCK, EV_WARP, EV_MUSIC, EV_MONSTER, EV_ITEM, EV_ENDING1, EV_ENDING2, EV_ENDING3,
    EV_FLAG_ON, EV_FLAG_OFF, EV_FLAG_TOGGLE, EV_SCENE, EV_MOVE_NORMAL, EV_MOVE_FREE,
    EV_MOVE_NONE, EV_REVIVE, EV_DRAIN, EV_SWITCH,
    EV_FREE = 255,
};

constexpr int EVENT_COUNT = 200, QUEUE_SLOTS = 256;

uint8_t* event_ptr(int n);   // record n (0..199)
uint8_t* event_queue();      // 256 event numbers
uint8_t* event_countdowns(); // 256 countdowns, 255 free

int event_flag(int i);
void set_event_flag(int i, int on);

int event_alloc();
void queue_event(int event, int extra);
void event_queue_clear();
int event_chain_free(uint8_t* first);
int event_chain_queued(int event);
int event_condition_holds(const uint8_t* record);
void run_event(int event);
void events_tick();

// mode 1: spread down and back up to the start layer; other modes: sideways and up. liquid 0
// drains. Returns false when the fill ran out of room ("ERROR 01").
bool flood_liquid(int x, int layer, int z, int liquid, int mode);
// The most cells the fill keeps waiting at once (its private stack in the shared buffer).
constexpr int FLOOD_STACK_CELLS = 50000 / 4;

// The table of the 30 event names (entry 0 empty, 1..25 the kinds, 26..29 the wall variants).
extern const char* const EVENT_NAMES[30];

// The hand-over to the demo controller for scene 0..7: level and party state into the work
// files, expanded memory freed, then the overlay. When the overlay fails the program ends
// with a message (its memory is gone); "-$" resumes from the work files.
void story_scene_handover(int scene);
// The overlay itself (dos_exec); tests replace it. Returns only on failure, with -1.
extern int (*scene_overlay)(const char* path, const char* const argv[]);

// Boundary layers changed by an event are written into the neighbouring level; tests replace
// the writer.
extern void (*shared_layer_writer)(int direction);
