// The dungeon program's main sequence: options, the program's own directory, the far buffers,
// the data files, the level and the common data, the main screen, then the view.
#include <cstdio>
#include <cstring>
#include <string>

#include "dungeon/editor/system_dialogs.h"
#include "dungeon/world/files.h"
#include "dungeon/world/interface.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/render.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/system.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "editors/formats/common_dat.h"

namespace {

unsigned long memory_reference = 0;

// The reports go to the screen through DOS; clearing starts the next page of text at the top.
void clear_report() {
    BOXFILL(0, 0, 639, 199, 0, 0);
    pc::int10_set_cursor(0, 0);
}

void memory_lines() {
    const unsigned long free_now = pc::farcoreleft();
    stdout_printf("Used Memory %12ldByte\n", long(memory_reference - free_now));
    stdout_printf("  Free Memory %12ldByte\n", long(free_now));
}

uint8_t* far_buffer(unsigned long size) {
    auto* p = static_cast<uint8_t*>(pc::farmalloc(size));
    if (!p) fatal_data_error("Not enough memory (%lu bytes)", size);
    std::memset(p, 0, size);
    return p;
}

void check_position() {
    std::string why;
    if (!etc_data.place_valid(why))
        fatal_data_error("%s: %s", resume_mode ? "USER.$$$" : "USER.ORG", why.c_str());
}

}  // namespace

int world_main(int argc, char** argv) {
    program_path = argc > 0 && argv[0] ? argv[0] : "";
    etc_data.ymode = 1;
    const bool report = find_option(argc, argv, "-m") != nullptr;
    resume_mode = find_option(argc, argv, "-$") != nullptr;
    if (report) {
        memory_reference = pc::farcoreleft();
        stdout_printf("Available memory %ldByte\n", long(memory_reference));
        stdout_printf("  path = %s\n", program_path);
        GETKEY();
    }
    enter_program_directory(program_path);

    shared_buffer = far_buffer(SHARED_BUFFER);
    party_buffer = far_buffer(4 * 3072);
    item_instances = far_buffer(32768);
    item_records = far_buffer(formats::ITEM_RECORDS.size);
    set_bank0_regions();
    chain_items = item_instances;
    if (report) {
        memory_lines();
        GETKEY();
        clear_report();
    }

    load_env_and_palette(system_state);
    if (!resume_mode) make_work_map(system_state);
    load_user(system_state);
    check_position();
    settings_to_state(etc_data);
    // The saved cursor speed is the cursor's from the start, as the settings dialog shows it.
    const int divisor = cursor_speed_divisor(etc_data.mspeed);
    MOUSE::sense(divisor, divisor);
    load_level(etc_data.fl - 1, system_state);
    load_common_data(system_state);
    refresh_item_stats();
    if (report) {
        stdout_printf("Common Data Loaded.\n");
        memory_lines();
        GETKEY();
        clear_report();
    }
    draw_main_screen(system_state);
    reset_item_picture_cache();

    return run_loop();
}
