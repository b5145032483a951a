// The monster editor's data: the records and size codes of S01.DAT and S02.DAT and the item
// catalogue, loaded by the framework's start-up, and every read and write of a level's block
// through the level-graphics codec, one opening of the file each.
#include <cstdio>
#include <cstring>
#include <string>
#include <string.h>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "editors/formats/monster_record.h"
#include "editors/framework/framework.h"
#include "editors/monster/monsted.h"
#include "lib/file_save.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "platform/dos.h"
#include "platform/rtl.h"

namespace monsted {

using namespace formats;

// Holds the monster editor's catalogues in memory and carries changes back to the level files. The
// load functions fill the records, size codes and items at start-up and end the program on any
// error they find, while the later reads and writes report a failure on the guide line and return
// false. Those later calls open the level's file, do their work and close it before any message is
// shown. Where a set of pictures lies depends on the size codes of its level, so the codes in
// memory and in the file have to change together.
uint8_t* RECORDS[2] = {nullptr, nullptr};
// Four codes a level, indexed by monster number: those of level index 9 start at 36.
int8_t CODES[MONSTERS];
uint8_t* ITEMS = nullptr;
uint8_t* PICTURES[4] = {nullptr, nullptr, nullptr, nullptr};
MonsterListState MonsterList;
int last_field = 0;

namespace {

// Only the pointer is kept, so the text given to set_guide must stay valid as long as it is the
// guide.
const char* g_guide = "";
int g_guide_attr = 3;

// The end of the program at start-up: the message, a key, code 1.
[[noreturn]] void give_up(const std::string& message) { framework_exit_after_key(message.c_str(), 1); }

// A level's file for a read or write while editing, asked for until it opens.
int open_level_file(int level) { return ::open_level_file(level, g_guide, g_guide_attr); }

void tell_unwritten(int level) {
    // Level indexes start at 0, seven to a file: 6 is still in S01.DAT, 7 is the first of S02.DAT.
    ERRMESS(g_guide, g_guide_attr,
            level < LEVELS_PER_FILE ? JOHAB("S01.DAT 에 기록하지 못했습니다. 디스크를 확인해 주십시오.")
                                    : JOHAB("S02.DAT 에 기록하지 못했습니다. 디스크를 확인해 주십시오."));
}

void tell_unread(int level) {
    ERRMESS(g_guide, g_guide_attr,
            level < LEVELS_PER_FILE ? JOHAB("S01.DAT 에서 그래픽 데이터를 읽지 못했습니다.")
                                    : JOHAB("S02.DAT 에서 그래픽 데이터를 읽지 못했습니다."));
}

// The level's codes with slot s given `code`: where that slot's pictures lie as that size.
void codes_with(int level, int slot, int8_t code, int8_t out[4]) {
    // Works on a copy, so that a size can be tried without changing CODES.
    std::memcpy(out, level_codes(level), 4);
    out[slot] = code;
}

// The set of monster m read into or written from buffer at its place as if its code were
// `code`; a failure is told.
bool monster_graphics(int m, uint8_t* buffer, int8_t code, bool write) {
    const int level = level_of(m);
    int8_t codes[4];
    codes_with(level, slot_of(m), code, codes);
    const int h = open_level_file(level);
    std::string error;
    const bool ok = write ? write_monster_set(h, level, slot_of(m), codes, buffer, error)
                          : read_monster_set(h, level, slot_of(m), codes, buffer, error);
    // Closed on success and failure alike, before the message. The codec's own error text is not
    // shown; the user gets the fixed message for the file.
    pc::dos_close(h);
    if (!ok) write ? tell_unwritten(level) : tell_unread(level);
    return ok;
}

}  // namespace

const char* monster_name(int m) {
    // The buffer is shared by all calls: a name must be used or copied before the next one is
    // asked for.
    static char name[MR_NAME_SIZE];
    std::snprintf(name, sizeof name, "%.*s", int(MR_NAME_SIZE - 1),
                  reinterpret_cast<const char*>(monster_record(m) + MR_NAME));
    return name;
}

int level_units(int level) { return monster_units(level_codes(level)); }

const char* item_name(int slot) {
    static char name[ItemRecord::NAME_SIZE];
    name[0] = 0;
    // Slot 0, a slot out of range and a catalogue that is not loaded all give the empty name.
    if (ITEMS && slot > 0 && slot < ITEM_SLOTS)
        std::snprintf(name, sizeof name, "%.*s", int(ItemRecord::NAME_SIZE - 1),
                      reinterpret_cast<const char*>(ITEMS + slot * ItemRecord::SIZE));
    return name;
}

void load_monsters(int) {
    for (int f = 0; f < 2; ++f) {
        // The old pointer is overwritten, so free_monsters has to run before a second load.
        RECORDS[f] = static_cast<uint8_t*>(pc::farmalloc(PER_FILE * RECORD));
        if (!RECORDS[f]) give_up("\aNot Enough Memory.");
    }
    for (int f = 0; f < 2; ++f) {
        const char* name = f == 0 ? "S01.DAT" : "S02.DAT";
        const int h = pc::dos_open(FLFN(name), 2);
        if (h < 0) give_up(std::string(name) + " not found.");
        for (int b = 0; b < LEVELS_PER_FILE; ++b) {
            const int level = f * LEVELS_PER_FILE + b;
            std::string error;
            // With f = 1 and b = 2 this is level index 9: its records start at record 8 of the
            // second buffer, where monster_record(36) looks for them, and a message calls it level
            // 10.
            if (!read_monster_records(h, level, RECORDS[f] + b * 4 * RECORD, CODES + 4 * level, error)) {
                pc::dos_close(h);
                give_up("\a" + std::string(name) + ", level " + std::to_string(level + 1) + ": " + error + ".");
            }
        }
        pc::dos_close(h);
    }
}

void load_items(int) {
    ITEMS = static_cast<uint8_t*>(pc::farmalloc(ITEM_RECORDS.size));
    if (!ITEMS) give_up("\aNot Enough Memory.");
    const int h = pc::dos_open(FLFN("COMMON.DAT"), 2);
    if (h < 0) give_up("COMMON.DAT not found.");
    uint8_t map[ITEM_SLOT_MAP.size];
    // There is one seek only: the map is read straight on from the end of the records, which
    // relies on it following them in the file.
    const bool ok = pc::dos_lseek(h, long(ITEM_RECORDS.offset), 0) == long(ITEM_RECORDS.offset) &&
                    read_exact(h, ITEMS, ITEM_RECORDS.size) && read_exact(h, map, sizeof map);
    pc::dos_close(h);
    if (!ok) give_up("\aCOMMON.DAT is too short or cannot be read.");
    // The map's bytes index the records.
    for (uint8_t s : map)
        if (s >= ITEM_SLOTS) give_up("\aCOMMON.DAT: the item order map is damaged.");
    set_item_map(map);
}

void free_monsters() {
    for (auto& r : RECORDS) {
        pc::farfree(r);
        r = nullptr;
    }
}

void free_items() {
    pc::farfree(ITEMS);
    // With the pointer null, item_name returns empty names until the next load.
    ITEMS = nullptr;
}

void set_guide(const char* message, int attr) {
    g_guide = message;
    g_guide_attr = attr;
}
const char* guide_text() { return g_guide; }
int guide_attr() { return g_guide_attr; }

bool write_monster(int m) {
    const int level = level_of(m);
    const int h = open_level_file(level);
    std::string error;
    // All four codes of the level go out with the record, so a new code must be in CODES before
    // this call.
    const bool ok = write_monster_record(h, level, slot_of(m), monster_record(m), level_codes(level), error);
    pc::dos_close(h);
    if (!ok) tell_unwritten(level);
    return ok;
}

bool read_monster_graphics(int m, uint8_t* buffer, int8_t code) { return monster_graphics(m, buffer, code, false); }

bool write_monster_graphics(int m, const uint8_t* buffer, int8_t code) {
    return monster_graphics(m, const_cast<uint8_t*>(buffer), code, true);
}

// All sets in use are read before anything is written, because a changed code can move the sets of
// the other slots. Every one of the four picture buffers may be overwritten, including buffer 0
// with the set being edited.
bool rebuild_monster_area(int level, int slot, int8_t code) {
    int8_t codes[4];
    std::memcpy(codes, level_codes(level), 4);
    const int h = open_level_file(level);
    std::string error;
    bool ok = true;
    for (int s = 0; s < 4 && ok; ++s) {
        // The reads use the codes still in CODES, not the local copy, since the sets lie in the
        // file according to the old codes until the area is rewritten.
        if (codes[s] == MONSTER_LARGE || codes[s] == MONSTER_SMALL)
            ok = read_monster_set(h, level, s, level_codes(level), PICTURES[s], error);
        else
            codes[s] = MONSTER_EMPTY;  // deleted pictures are dropped
    }
    if (!ok) {
        pc::dos_close(h);
        tell_unread(level);
        return false;
    }
    // Set only after the loop, so the slot's new size has no part in the reads; its buffer is then
    // cleared, which drops any old pictures just read into it.
    codes[slot] = code;
    std::memset(PICTURES[slot], 0, PICTURE_BUFFER);
    const uint8_t* sets[4] = {PICTURES[0], PICTURES[1], PICTURES[2], PICTURES[3]};
    ok = write_monster_area(h, level, codes, sets, error);
    pc::dos_close(h);
    if (!ok) {
        tell_unwritten(level);
        return false;
    }
    // CODES follows only after the area was written; after a failure it keeps the old codes.
    std::memcpy(CODES + 4 * level, codes, 4);
    return true;
}

bool copy_monster_graphics(int t, int s) {
    const int8_t code = CODES[s];
    // A source with a negative code ends the copy as a success, with nothing written and t's code
    // unchanged.
    if (code < 0) return true;
    // Each call opens the file of its own monster's level, so s and t may lie in different files.
    // Buffer 0 carries the set between them and loses what it held.
    if (!read_monster_graphics(s, PICTURES[0], code) || !write_monster_graphics(t, PICTURES[0], code)) return false;
    // Must come before write_monster, which stores the level's codes from CODES.
    CODES[t] = code;
    return write_monster(t);
}

}  // namespace monsted
