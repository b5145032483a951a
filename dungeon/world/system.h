// The dungeon program's machine: expanded memory in three banks, the screen, handlers, mouse
// and sound brought up before the data are loaded, the far buffers, and the way out.
//
// Expanded memory: one handle of 12 pages, three banks of four mapped at page-frame offsets
// 0000h-FFFFh. Bank 0 (the running level and the magic catalogue) is mapped at all times except
// while the renderer and the table builders read the pictures of banks 1 and 2.
#pragma once
#include <cstdint>
#include <string>

#include "dungeon/world/records.h"

// ---- Expanded memory -----------------------------------------------------------------------

extern int16_t ems_handle;
extern uint16_t ems_frame_segment;
extern int16_t ems_ready;

int ems_status();
int ems_allocate(int pages);  // the handle, or -1
uint16_t ems_frame();         // the segment, or 0
int ems_map(int handle, int physical, int logical);
int ems_free(int handle);
void ems_map_world();
void ems_map_bank1();
void ems_map_bank2();

// Host pointer to page-frame offset off of the bank mapped now; it stays on that bank when
// another one is mapped.
uint8_t* ems_ptr(uint16_t off);

// Bank 0 regions (page-frame offsets).
enum : uint16_t {
    BANK0_MONSTER_RECORDS = 0, BANK0_MONSTERS = 4800, BANK0_DEVICES = 7872, BANK0_CELLS = 9408,
    BANK0_HEADS = 20608, BANK0_EVENTS = 36608, BANK0_MAGIC1 = 43520, BANK0_MAGIC2 = 50080,
};
struct Bank0Regions {
    uint8_t* monster_records = nullptr;  // 4 MonsterRecords (4800)
    uint8_t* monsters = nullptr;         // 48 MonsterInstances (3072)
    uint8_t* devices = nullptr;          // 128 DeviceRecords (1536)
    uint8_t* cells = nullptr;            // the grid (11200)
    uint16_t* heads = nullptr;           // chain heads (16000)
    uint8_t* events = nullptr;           // 200 EventRecords, queue, countdowns (6912)
    uint8_t* magic1 = nullptr;           // first part of the 80 MagicRecords (6560)
    uint8_t* magic2 = nullptr;           // second part (6240)
};
extern Bank0Regions bank0;
// Points the bank-0 regions (and the map and chain globals) into the page frame.
void set_bank0_regions();
// The same into a 64 KB buffer that stands for the page frame (tests and benchmarks).
void set_bank0_regions(uint8_t* frame);

// ---- The system state ----------------------------------------------------------------------

constexpr unsigned MONSTER_PICTURE_BUFFER = 41316, DOOR_BUFFER = 13754, SHARED_BUFFER = 51390;

struct SystemState {
    uint8_t* monster_buffer[2] = {};
    uint8_t* door_buffer[4] = {};  // door 1 closed, door 1 open, door 2 closed, door 2 open
    uint8_t changed[LEVEL_COUNT] = {};
    int16_t common_file = -1;      // COMMON.DAT, open for the whole run
};
extern SystemState system_state;

// Far buffers of main.
extern uint8_t* shared_buffer;    // 51390: level-file copies, item picture cache, flood fill
extern uint8_t* party_buffer;     // 4 Charctor records
extern uint8_t* item_instances;   // 1024 ItemInstances
extern uint8_t* item_records;     // 200 ItemRecords
extern uint8_t chest_slots[4000]; // 80 ChestBlocks of 25 words

// The game state, the settings, the palettes and the 64 event flags (0..31 global, 32..63 of
// the level; flag i is bit 7 - i mod 8 of byte i / 8).
extern ETC_DATA etc_data;
extern ZKENV zkenv;
extern PaletteTable palette_table;
extern uint8_t event_flags[8];
extern bool resume_mode;          // "-$": run on the work files
extern const char* program_path;  // argument 0

// The statics in their order, the SystemState constructor with system_startup among them, and
// the exit table's destructor. Called first thing by the program.
void world_static_construct();
void system_startup();
// The mouse over the whole logical screen, tracking off, the pointer on the move pad's centre,
// speed 8 both ways.
void mouse_startup();
void system_release(int keep_screen);

const char* find_option(int argc, char** argv, const char* option);
void enter_program_directory(const char* path);

// DOS critical-error handler: the message in the message window, a key, retry.
// Why SETFONT failed: the font file missing or short (in the current directory), or memory.
std::string font_failure_text();
// The text of a DOS critical-error code, as the handler shows it.
const char* critical_error_text(int error_code);
int world_critical_error(int error_code, int drive, bool write);

// Text on standard output (the screen through DOS, and the host terminal).
void stdout_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A data file the program cannot work with: the message in the message window and on standard
// output, then exit code 1.
[[noreturn]] void fatal_data_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Songs and effects of the world. The settings' switches hold for them: with music off a song
// is only noted as the one asked for (the settings dialog plays it when music comes on); with
// effects off nothing sounds, though '@' still stops an effect.
void world_song(const char* path);
void world_effect(char letter);

// The main sequence; returns the run loop's result.
int world_main(int argc, char** argv);

// The view shown until the run loop exists: draws the party's view and waits for a key.
// Weak: the renderer provides its own.
int run_3d_view_until_key();
