// COMMON.DAT: catalogues and pictures at fixed offsets, no header. Each region is written by one
// program and never grows; the patch area at the end takes the length its directory gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace formats {

// A region: where it lies, how long it is, and what it holds (for messages).
struct CommonRegion {
    uint32_t offset, size;
    const char* what = "";
    constexpr uint32_t end() const { return offset + size; }
};

// The regions in file order; each is written by one program only. Writers and readers:
constexpr CommonRegion ITEM_GRAPHICS{0, 685200, "the item pictures"};        // ITEMED; ITEMED MAGICED ZKE
constexpr CommonRegion ITEM_RECORDS{685200, 22400, "the item catalogue"};    // ITEMED; ITEMED MAGICED MONSTED TEAMPICK ZKE
constexpr CommonRegion ITEM_SLOT_MAP{707600, 200, "the item order map"};     // ITEMED; ITEMED MAGICED MONSTED ZKE
constexpr CommonRegion INTERFACE_PICTURES{707800, 22016, "the interface pictures"};  // ICONPUT; ZKE
constexpr CommonRegion HAND_GRAPHICS{729816, 31680, "the hand pictures"};    // ITEMED 1-199, ICONPUT 0 200-219; ZKE ITEMED
constexpr CommonRegion MAIN_SCREEN{761496, 64000, "the main screen"};        // ICONPUT; ZKE TEAMPICK
constexpr CommonRegion MAGIC_RECORDS{825496, 12800, "the spell catalogue"};  // MAGICED; MAGICED ZKE
constexpr CommonRegion MAGIC_SLOT_MAP{838296, 80, "the spell order map"};    // MAGICED; MAGICED ZKE
constexpr CommonRegion CHARACTERS{838376, 61440, "the characters"};          // GAMEDISK; GAMEDISK TEAMPICK
constexpr CommonRegion CHARACTER_ORDER{899816, 20, "the character order"};   // GAMEDISK; GAMEDISK TEAMPICK
constexpr CommonRegion COMPASS_PICTURES{899836, 4096, "the compass pictures"};  // ICONPUT; ZKE
constexpr CommonRegion CURSOR_PICTURE{903932, 144, "the mouse cursor"};      // ICONPUT; ZKE
constexpr CommonRegion COMMON_UNUSED{904076, 3952, "unused bytes"};          // nobody: carried along
constexpr CommonRegion LADDER_IMAGES{908028, 14616, "the ladder pictures"};  // WALLGEN; ZKE
// The PatchDirectory (four 32-bit offsets counted from here) and the wall, ceiling and floor
// patch blocks it points to: the last region, as long as its directory says. WALLGEN; ZKE.
constexpr CommonRegion PATCH_DIRECTORY{922644, 16, "the wall patch directory"};
constexpr uint32_t PATCH_AREA = PATCH_DIRECTORY.offset;
// The directory with its blocks, for the writes of the whole area.
constexpr CommonRegion PATCH_AREA_REGION{PATCH_AREA, 0x7FFFFFFFu - PATCH_AREA, "the wall patches"};

constexpr CommonRegion COMMON_REGIONS[] = {
    ITEM_GRAPHICS, ITEM_RECORDS, ITEM_SLOT_MAP, INTERFACE_PICTURES, HAND_GRAPHICS, MAIN_SCREEN,
    MAGIC_RECORDS, MAGIC_SLOT_MAP, CHARACTERS, CHARACTER_ORDER, COMPASS_PICTURES, CURSOR_PICTURE,
    COMMON_UNUSED, LADDER_IMAGES, PATCH_DIRECTORY};
constexpr bool regions_touch() {
    for (size_t i = 0; i + 1 < std::size(COMMON_REGIONS); i++)
        if (COMMON_REGIONS[i].end() != COMMON_REGIONS[i + 1].offset) return false;
    return COMMON_REGIONS[0].offset == 0;
}
static_assert(regions_touch());

constexpr int ITEM_SLOTS = 200, MAGIC_SLOTS = 80, CHARACTER_SLOTS = 20, HAND_CELLS = 220;
constexpr uint32_t ITEM_GRAPHIC_SIZE = 3426, ITEM_RECORD_SIZE = 112, MAGIC_RECORD_SIZE = 160;
constexpr uint32_t HAND_GRAPHIC_SIZE = 144;  // 24 x 12, planes 0-3 of 12 rows x 3 bytes
constexpr uint32_t CHARACTER_SIZE = 3072, COMPASS_PICTURE_SIZE = 1024;
static_assert(ITEM_SLOTS * ITEM_GRAPHIC_SIZE == ITEM_GRAPHICS.size);
static_assert(ITEM_SLOTS * ITEM_RECORD_SIZE == ITEM_RECORDS.size);
static_assert(ITEM_SLOTS == ITEM_SLOT_MAP.size && MAGIC_SLOTS == MAGIC_SLOT_MAP.size);
static_assert(HAND_CELLS * HAND_GRAPHIC_SIZE == HAND_GRAPHICS.size);
static_assert(MAGIC_SLOTS * MAGIC_RECORD_SIZE == MAGIC_RECORDS.size);
static_assert(CHARACTER_SLOTS * CHARACTER_SIZE == CHARACTERS.size);
static_assert(4 * COMPASS_PICTURE_SIZE == COMPASS_PICTURES.size);
static_assert(HAND_GRAPHIC_SIZE == CURSOR_PICTURE.size);

// Element n of a region of elements of `size` bytes. Slot numbers, not list rows, address the
// per-item and per-spell elements. 32-bit: item slot 199's picture lies beyond 16 bits.
constexpr uint32_t element_offset(const CommonRegion& r, uint32_t size, int n) {
    return r.offset + uint32_t(n) * size;
}
constexpr uint32_t item_graphic_offset(int slot) { return element_offset(ITEM_GRAPHICS, ITEM_GRAPHIC_SIZE, slot); }
constexpr uint32_t item_record_offset(int slot) { return element_offset(ITEM_RECORDS, ITEM_RECORD_SIZE, slot); }
constexpr uint32_t hand_graphic_offset(int cell) { return element_offset(HAND_GRAPHICS, HAND_GRAPHIC_SIZE, cell); }
constexpr uint32_t magic_record_offset(int slot) { return element_offset(MAGIC_RECORDS, MAGIC_RECORD_SIZE, slot); }
constexpr uint32_t character_offset(int k) { return element_offset(CHARACTERS, CHARACTER_SIZE, k); }
constexpr uint32_t compass_picture_offset(int facing) {
    return element_offset(COMPASS_PICTURES, COMPASS_PICTURE_SIZE, facing);
}
static_assert(item_graphic_offset(199) == 681774);

// Inside the interface pictures: the tool buttons normal (9216 bytes, each 8-pixel column of a
// row the four plane bytes in a row), the same pressed, the mode icons (5 x 2 x 256) and one
// 64 x 32 picture in plane order.
constexpr uint32_t TOOL_BUTTONS_NORMAL = 0, TOOL_BUTTONS_PRESSED = 9216, MODE_ICONS = 18432,
                   INTERFACE_PICTURE_64X32 = 20992;
constexpr uint32_t TOOL_BUTTONS_SIZE = 9216, MODE_ICONS_SIZE = 2560, INTERFACE_PICTURE_64X32_SIZE = 1024;
static_assert(INTERFACE_PICTURE_64X32 + INTERFACE_PICTURE_64X32_SIZE == INTERFACE_PICTURES.size);

// The system pictures come from one 640 x 400 picture of four 32000-byte planes (rows of 80
// bytes, bit 7 leftmost), whose rows are taken every other one. The main screen is the whole
// picture; the other pictures lie where the main screen is cleared when it is shown.
struct SystemPlanes {
    std::vector<uint8_t> plane[4];  // 32000 bytes each
};
struct RegionWrite {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};
// The writes of the system-picture installer, in its order: interface pictures with hand cell
// 0 (from 707800), hand cells 200-219 with the main screen (from 758616), compass pictures with
// the mouse cursor (from 899836).
std::vector<RegionWrite> system_picture_writes(const SystemPlanes& planes);

// The source places of the system pictures in the 640 x 400 picture (x pixels, physical rows).
struct SheetCell {
    int x, y;
};
// Hand cell c (0-5) r (0-4) of the sheet: a 24 x 12 icon at (432 + 32 c, 20 + 32 r).
constexpr SheetCell hand_sheet_cell(int c, int r) { return {432 + 32 * c, 20 + 32 * r}; }
// Which sheet cell each of the hand cells 200-219 comes from, and cell 0 and the cursor.
constexpr SheetCell HAND_CELL_0_SOURCE{4, 3}, CURSOR_SOURCE{3, 1};
extern const SheetCell SYSTEM_HAND_SOURCES[20];

}  // namespace formats
