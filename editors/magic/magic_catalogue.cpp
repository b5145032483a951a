// The spell and item catalogues of the magic editor: their loads and frees for the framework's
// start-up and shut-down, the list contexts and the writes into COMMON.DAT.
#include <cstdio>
#include <cstring>
#include <string.h>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "editors/magic/magiced.h"
#include "lib/johab.h"
#include "platform/rtl.h"

namespace magiced {

using formats::MagicRecord;

// Records are found by slot, not by list row: slot n starts n record sizes into the block. Both
// pointers are null before their load and again after their free, and the two name functions below
// test for that.
uint8_t* MAGIC = nullptr;
uint8_t* ITEMS = nullptr;
// The edit screen holds a reference to this, so the field stays current while paging from spell to
// spell; magic_list sets it back to 0.
int last_field = 0;

namespace {

// The copy stops at the first NUL or at NAME_SIZE bytes, and the terminator is added here because
// a name that fills its field has none. The buffer must therefore hold NAME_SIZE + 1 bytes. A slot
// out of range, or a call while nothing is loaded, gives an empty text.
void magic_name(int slot, char* out) {
    out[0] = 0;
    if (!MAGIC || slot < 0 || slot >= MAGIC_ROWS) return;
    const char* name = reinterpret_cast<const char*>(MAGIC + slot * MagicRecord::SIZE);
    const size_t n = strnlen(name, MagicRecord::NAME_SIZE);
    std::memcpy(out, name, n);
    out[n] = 0;
}

void item_name(int slot, char* out) {
    out[0] = 0;
    if (!ITEMS || slot < 0 || slot >= formats::ITEM_SLOTS) return;
    const char* name = reinterpret_cast<const char*>(ITEMS + slot * formats::ItemRecord::SIZE);
    const size_t n = strnlen(name, formats::ItemRecord::NAME_SIZE);
    std::memcpy(out, name, n);
    out[n] = 0;
}

const SlotListTexts kMagicTexts{
    JOHAB("이동할 행번호를 입력해 주십시오."), JOHAB("번호가 올바르지 않습니다."),
    JOHAB("앞쪽 찾기 \x19 찾을 문자열을 입력해 주십시오."), JOHAB("뒷쪽 찾기 \x18 찾을 문자열을 입력해 주십시오."),
};
const SlotListTexts kItemTexts{
    JOHAB("이동할 행번호를 입력해 주십시오."), JOHAB("행이 올바르지 않습니다."),
    JOHAB("앞쪽 검색 \x19 찾을 문자열을 입력해 주십시오."), JOHAB("뒷쪽 검색 \x18 찾을 문자열을 입력해 주십시오."),
};

// A map byte names a slot of the region; one that does not would index past the records.
void check_map(const uint8_t* map, int rows, int slots, const char* what) {
    for (int r = 0; r < rows; ++r)
        if (map[r] >= slots) {
            char msg[120];
            std::snprintf(msg, sizeof msg, "\aCOMMON.DAT: %s is damaged (row %d names slot %d).", what, r, map[r]);
            framework_exit(msg, 1);
        }
}

// A catalogue's slot map read after its records into the list context.
void load_map(int handle, const formats::CommonRegion& region, int slots, SlotList& list) {
    // The loaded block serves as a temporary: its bytes are compared with the slot count, copied
    // into the list's own array, and the block is freed.
    uint8_t* map = load_common_region(handle, region);
    check_map(map, int(region.size), slots, region.what);
    std::memcpy(list.map, map, region.size);
    pc::farfree(map);
}

}  // namespace

// Each list is given the function that turns a slot into its name, so the same list code serves
// both catalogues. The item list starts at row 1.
SlotList MagicList(0, LAST_MAGIC_ROW, kMagicTexts, magic_name);
SlotList ItemChooser(1, formats::ITEM_SLOTS - 1, kItemTexts, item_name);

void load_magic(int handle) {
    MAGIC = load_common_region(handle, formats::MAGIC_RECORDS);
    load_map(handle, formats::MAGIC_SLOT_MAP, formats::MAGIC_SLOTS, MagicList);
}

void load_items(int handle) {
    ITEMS = load_common_region(handle, formats::ITEM_RECORDS);
    load_map(handle, formats::ITEM_SLOT_MAP, formats::ITEM_SLOTS, ItemChooser);
}

void free_magic() {
    pc::farfree(MAGIC);
    // With the pointer null, magic_name gives empty texts instead of reading freed memory.
    MAGIC = nullptr;
}

void free_items() {
    pc::farfree(ITEMS);
    ITEMS = nullptr;
}

// Decodes the slot into a separate struct, so changes to the result leave MAGIC alone until
// put_magic_record encodes them back.
MagicRecord magic_record(int slot) {
    MagicRecord r;
    formats::read_magic_record(MAGIC + slot * MagicRecord::SIZE, r);
    return r;
}

void put_magic_record(int slot, const MagicRecord& r) {
    formats::write_magic_record(r, MAGIC + slot * MagicRecord::SIZE);
}

// Writes the bytes that stand in MAGIC, so the change must be made there first. The row is looked
// up in the map at the time of the call: after a change of the map, the same row number writes
// another slot.
bool write_magic_record(int row, const char* guide, int attr) {
    const int slot = MagicList.map[row];
    return write_common(formats::MAGIC_RECORDS, formats::magic_record_offset(slot), MAGIC + slot * MagicRecord::SIZE,
                        MagicRecord::SIZE, guide, attr);
}

bool write_magic_map(const char* guide, int attr) {
    return write_common(formats::MAGIC_SLOT_MAP, formats::MAGIC_SLOT_MAP.offset, MagicList.map, MAGIC_ROWS, guide,
                        attr);
}

}  // namespace magiced
