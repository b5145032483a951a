// A level's switch and door pictures in S01.DAT / S02.DAT through the level-graphics codec: each
// access one open (asked for until the file opens), the two areas moved, close; nothing else of
// the block is touched, and the file is never made longer.
#include <cstdio>
#include <string>

#include "editors/door/doored.h"
#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "platform/dos.h"
#include "platform/rtl.h"

namespace doored {

using namespace formats;

uint8_t* SWITCHES = nullptr;
uint8_t* DOORS[4] = {};

namespace {

void tell_level(const char* format, int level) {
    char text[120];
    std::snprintf(text, sizeof text, format, level_graphics_file(level), level + 1);
    ERRMESS("", 3, text);
}

}  // namespace

void allocate_pictures(int) {
    SWITCHES = static_cast<uint8_t*>(pc::farmalloc(SWITCH_BANK_SIZE));
    bool ok = SWITCHES != nullptr;
    for (uint8_t*& d : DOORS) ok = ok && (d = static_cast<uint8_t*>(pc::farmalloc(DOOR_CHAIN_SIZE))) != nullptr;
    if (!ok) framework_exit("\aNot Enough Memory.", 1);
}

void free_pictures() {
    pc::farfree(SWITCHES);
    SWITCHES = nullptr;
    for (uint8_t*& d : DOORS) {
        pc::farfree(d);
        d = nullptr;
    }
}

bool read_level(int level) {
    const int h = open_level_file(level, "", 3);
    std::string error;
    const bool ok = read_door_part(h, level, SWITCHES, DOORS, error);
    pc::dos_close(h);
    if (!ok) {
        // A short file: what is not there cannot be edited, nor written back without making the
        // file longer.
        tell_level(JOHAB("%s 에 레벨 %d 의 그림이 다 있지 않습니다."), level);
        return false;
    }
    if (!check_door_chains(DOORS, error)) tell_level(JOHAB("%s 의 레벨 %d 의 문 그림이 손상되어 있습니다."), level);
    return true;
}

bool write_level(int level) {
    const int h = open_level_file(level, "", 3);
    std::string error;
    bool ok = write_door_part(h, level, SWITCHES, DOORS, error);
    ok = pc::dos_close(h) == 0 && ok;
    // Told, not passed over as done.
    if (!ok) tell_level(JOHAB("%s 에 레벨 %d 의 그림을 기록하지 못했습니다. 디스크를 확인해 주십시오."), level);
    return ok;
}

bool copy_level(int to, int from) { return read_level(from) && write_level(to); }

}  // namespace doored
