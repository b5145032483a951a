/*
 * Brings up expanded memory, fonts, screen, handlers, mouse and sound in a fixed order, and gives
 * back the memory, mouse, text mode and fonts at exit. world_static_construct runs system_startup
 * first, then resets the game state and registers the release for exit. ems_ready ties the two
 * ends together: it is set once bank 0 is mapped, and system_release does nothing without it. The
 * helpers below serve the rest of the program with bank switches, bank 0 pointers, fatal messages,
 * songs and effects.
 */
#include "dungeon/world/system.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dungeon/world/files.h"
#include "dungeon/world/map.h"
#include "lib/grp.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "sound/bgm.h"

int16_t ems_handle = -1;
uint16_t ems_frame_segment = 0;
int16_t ems_ready = 0;
Bank0Regions bank0;

SystemState system_state;
uint8_t* shared_buffer = nullptr;
uint8_t* party_buffer = nullptr;
uint8_t* item_instances = nullptr;
uint8_t* item_records = nullptr;
uint8_t chest_slots[4000];

ETC_DATA etc_data;
ZKENV zkenv;
PaletteTable palette_table;
uint8_t event_flags[8];
bool resume_mode = false;
const char* program_path = "";

// ---- Expanded memory -----------------------------------------------------------------------

int ems_status() {
    pc::InterruptGuard guard;
    return pc::int67_status();
}

int ems_allocate(int pages) {
    pc::InterruptGuard guard;
    uint16_t handle = 0;
    return pc::int67_allocate(uint16_t(pages), &handle) == 0 ? handle : -1;
}

uint16_t ems_frame() {
    pc::InterruptGuard guard;
    uint16_t seg = 0;
    return pc::int67_page_frame(&seg) == 0 ? seg : 0;
}

int ems_map(int handle, int physical, int logical) {
    pc::InterruptGuard guard;
    return pc::int67_map(uint16_t(handle), uint8_t(physical), uint16_t(logical));
}

int ems_free(int handle) {
    pc::InterruptGuard guard;
    return pc::int67_free(uint16_t(handle));
}

namespace {

// Bank b is logical pages 4b to 4b + 3, so bank 2 takes pages 8 to 11, the last of the twelve that
// system_startup allocates.
void map_bank(int bank) {
    for (int p = 0; p < 4; ++p) ems_map(ems_handle, p, bank * 4 + p);
}

}  // namespace

void ems_map_world() { map_bank(0); }
void ems_map_bank1() { map_bank(1); }
void ems_map_bank2() { map_bank(2); }

// Through the manager's lasting view of the bank rather than the frame: every pointer is used
// with its bank mapped, and the renderer's bank switches then cost no system call.
uint8_t* ems_ptr(uint16_t off) { return pc::ems_view(off); }

namespace {

// `at` gives the host address of a page-frame offset.
template <class At>
void point_bank0_regions(At at) {
    // Cells, heads, devices and monsters are also reached through the map and chain globals set
    // below. Both sets must move together, or the map code would work on a different buffer from
    // the users of bank0.
    bank0.monster_records = at(BANK0_MONSTER_RECORDS);
    bank0.monsters = at(BANK0_MONSTERS);
    bank0.devices = at(BANK0_DEVICES);
    bank0.cells = at(BANK0_CELLS);
    bank0.heads = reinterpret_cast<uint16_t*>(at(BANK0_HEADS));
    bank0.events = at(BANK0_EVENTS);
    bank0.magic1 = at(BANK0_MAGIC1);
    bank0.magic2 = at(BANK0_MAGIC2);
    map_cells_region = bank0.cells;
    map_heads_region = bank0.heads;
    level_map.cells = bank0.cells;
    level_map.heads = bank0.heads;
    chain_devices = bank0.devices;
    chain_monsters = bank0.monsters;
}

}  // namespace

void set_bank0_regions() { point_bank0_regions(ems_ptr); }

void set_bank0_regions(uint8_t* frame) {
    point_bank0_regions([frame](uint16_t off) { return frame + off; });
}

// ---- Messages ------------------------------------------------------------------------------

void stdout_printf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(pc::dos_stdout(), format, ap);
    va_end(ap);
}

void fatal_data_error(const char* format, ...) {
    char text[400];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // Without HANGUL the window is skipped and the message goes to standard output alone.
    if (HANGUL) {
        _X_WINDOW(3, 21, 52, 24);
        _X_CLRSCR();
        _X_TEXTATTR(10);
        _x_cprintf("%s", text);
    }
    stdout_printf("\a%s\n", text);
    // exit runs system_state_destructor once world_static_construct has registered it, and that
    // brings the text screen back.
    std::exit(1);
}

// ---- Critical errors -----------------------------------------------------------------------

namespace {

const char* const kCriticalText[16] = {
    "Write Protected.", "Unknown Unit.", "Drive Not Ready.", "Unknown Command.",
    "Data Error [CRC].", "Bad Request.", "Seek Error.", "Unknown Media Type.",
    "Sector Not Found.", "Printer Out of Paper.", "Write Fault.", "Read Fault.",
    "General Failure.", "Reserved.", "Reserved.", "Invalid Disk Change.",
};

// By the ctrlbrk convention of the DOS C libraries, a nonzero result lets the program carry on
// after Ctrl-Break.
int ignore_break() { return 1; }

// Without its fonts the program would run with blank labels and messages: it stops with the
// text screen back and the name of the font that failed.
void refuse_without_fonts() {
    const std::string text = font_failure_text();
    // The text mode has to be back before the message is printed. This works because
    // system_startup sets ems_ready before it loads the fonts; otherwise the release would return
    // at once.
    system_release(0);
    stdout_printf("%s\n", text.c_str());
    std::exit(1);
}

}  // namespace

// Finds the cause after the event by opening both files again: the first one that is missing or
// too short is named, and if both pass, memory is the only cause left to report.
std::string font_failure_text() {
    struct Font {
        const char* name;
        long size;
    };
    static const Font fonts[] = {{"han.fnt", HAN_FONT_SIZE}, {"eng.fnt", ENG_FONT_SIZE}};
    for (const Font& f : fonts) {
        const int h = pc::dos_open(f.name, 0);
        if (h < 0) return std::string("\aFile Not Found : ") + f.name;
        const long n = pc::dos_filelength(h);
        pc::dos_close(h);
        if (n < f.size)
            return "\a" + std::string(f.name) + " holds " + std::to_string(n) + " bytes, not " +
                   std::to_string(f.size);
    }
    return "\aNot enough memory for the fonts";
}

// The mask keeps the index inside the sixteen texts: code 2 and code 18 both give "Drive Not
// Ready."
const char* critical_error_text(int error_code) { return kCriticalText[error_code & 15]; }

// Drive 0 is shown as A. The key press gives the user time to change the disk, and as the answer
// is retry each time, a lasting fault brings the message back.
int world_critical_error(int error_code, int drive, bool) {
    char text[64];
    std::snprintf(text, sizeof text, "<Drive %c> %s ", 'A' + (drive & 0xFF),
                  critical_error_text(error_code));
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
    _X_TEXTATTR(10);
    _X_CPUTS(text);
    std::fprintf(stderr, "%s\n", text);
    GETKEY();
    _X_CLRSCR();
    return pc::CE_RETRY;
}

// ---- Start-up and shut-down ----------------------------------------------------------------

void mouse_startup() {
    MOUSE::init();
    MOUSE::area(0, 0, 639, 199);
    MOUSE::off();
    MOUSE::setxy(526, 150);
    MOUSE::sense(8, 8);
}

// The expanded memory is tested while the screen is still in text mode, so its failures need only
// a plain print and exit. The fonts come before the first text window, and the critical-error
// handler, which writes in such a window, is installed after them.
void system_startup() {
    ems_ready = 0;
    if (ems_status() != 0) {
        stdout_printf("Not EMS Installed.");
        std::exit(1);
    }
    ems_handle = int16_t(ems_allocate(12));
    ems_frame_segment = ems_frame();
    bool mapped = ems_handle != -1 && ems_frame_segment != 0;
    // Stops at the first page that fails. On success logical pages 0 to 3, which are bank 0, lie
    // in the frame.
    for (int p = 0; mapped && p < 4; ++p) mapped = ems_map(ems_handle, p, p) == 0;
    if (!mapped) {
        stdout_printf("\rEMS Error!!!");
        std::exit(1);
    }
    ems_ready = 1;

    DUNGEON_BUILD = 1;
    CHANGEMODE();
    GRPMODE(0);
    if (SETFONT() != 0) refuse_without_fonts();
    TEXTKANJI(1);
    _X_TEXTATTR(15);
    _X_WINDOW(1, 1, 80, 25);
    _X_CLRSCR();
    BOXFILL(0, 0, 639, 199, 0, 0);
    GRPPAGE(0, 1);
    _X_CLRSCR();

    pc::dos_ctrlbrk(ignore_break);
    pc::dos_set_critical_handler(world_critical_error);

    mouse_startup();

    // RUZBANK.BIN and kelvo.cfg are read from the directory the program was started in.
    BGM.init();

    _X_WINDOW(3, 21, 52, 24);
}

// Runs at most once to the end, because ems_ready is cleared on the way. A call with keep_screen
// nonzero therefore also keeps the later call from the exit table from resetting the screen.
void system_release(int keep_screen) {
    // Without the expanded memory the program is already on its way out through exit (the
    // start-up failed); calling exit again from the exit table would run the table twice.
    if (!ems_ready) return;
    ems_free(ems_handle);
    ems_ready = 0;
    if (keep_screen == 0) {
        MOUSE::stop();
        pc::int10_set_mode(3);
        pc::int10_set_cursor_shape(6, 7);
        RESETFONT();
        BGM.stop();
    }
}

namespace {

void system_state_destructor() { system_release(0); }

}  // namespace

void world_static_construct() {
    // The order of the statics: the view bitmap (its own global), the system state, the event
    // flags, the game state with the party in order.
    system_startup();
    std::memset(system_state.changed, 0, sizeof system_state.changed);
    std::memset(event_flags, 0, sizeof event_flags);
    etc_data = ETC_DATA{};
    BGM.bgmstr = etc_data.bgmstr;
    // Registered only after system_startup has returned, so an exit inside the start-up does not
    // come through here; refuse_without_fonts calls the release itself for that reason.
    std::atexit(system_state_destructor);
}

// A nonzero etc_data.bgm means music off, and etc_data.se below works the same way for effects.
void world_song(const char* path) {
    if (etc_data.bgm)
        BGM.remember(path);
    else
        BGM.play(path);
}

void world_effect(char letter) {
    if (!etc_data.se || letter == '@') BGM.effect(letter, 0);
}

// Matches by prefix and returns what follows it: "-m5" gives "5" for "-m", and a bare "-m" gives
// an empty string. Callers must test for nullptr, not for an empty result.
const char* find_option(int argc, char** argv, const char* option) {
    const size_t n = std::strlen(option);
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strncmp(argv[i], option, n) == 0) return argv[i] + n;
    return nullptr;
}

// For "c:\game\dungeon.exe" this selects drive 2 and changes to "\GAME". The upper case is needed
// for the drive letter minus 'A' to give the right number. An empty path changes nothing.
void enter_program_directory(const char* path) {
    char upper[pc::MAXPATH] = {};
    for (size_t i = 0; path[i] && i + 1 < sizeof upper; ++i)
        upper[i] = char(std::toupper(static_cast<unsigned char>(path[i])));
    char drive[pc::MAXDRIVE] = {}, dir[pc::MAXDIR] = {};
    pc::fnsplit(upper, drive, dir, nullptr, nullptr);
    if (drive[0]) pc::dos_setdisk(drive[0] - 'A');
    size_t len = std::strlen(dir);
    // "\" alone is the root; any other directory loses its trailing backslash.
    if (len > 1 && dir[len - 1] == '\\') dir[len - 1] = 0;
    if (dir[0]) pc::dos_chdir(dir);
}
