// COMMON.DAT: catalogues and pictures at fixed offsets, no header. Each region is written by one
// program and never grows; the patch area at the end takes the length its directory gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace formats {

struct CommonRegion {
    uint32_t offset, size;
};

constexpr CommonRegion ITEM_GRAPHICS{0, 685200};         // ItemGraphic of slot s at 3426 s
constexpr CommonRegion ITEM_RECORDS{685200, 22400};      // ItemRecord of slot s at +112 s
constexpr CommonRegion ITEM_SLOT_MAP{707600, 200};
constexpr CommonRegion INTERFACE_PICTURES{707800, 22016};
constexpr CommonRegion HAND_GRAPHICS{729816, 31680};     // HandGraphic cell c at +144 c
constexpr CommonRegion MAIN_SCREEN{761496, 64000};       // 640 x 200, planes 0-3 of 200 x 80
constexpr CommonRegion MAGIC_RECORDS{825496, 12800};     // MagicRecord of slot s at +160 s
constexpr CommonRegion MAGIC_SLOT_MAP{838296, 80};
constexpr CommonRegion CHARACTERS{838376, 61440};        // Charctor candidate k at +3072 k
constexpr CommonRegion CHARACTER_ORDER{899816, 20};
constexpr CommonRegion COMPASS_PICTURES{899836, 4096};   // facing f at +1024 f
constexpr CommonRegion CURSOR_PICTURE{903932, 144};
constexpr CommonRegion COMMON_UNUSED{904076, 3952};
constexpr CommonRegion LADDER_IMAGES{908028, 14616};
constexpr uint32_t PATCH_AREA = 922644;  // PatchDirectory (16 bytes) and the patch blocks

constexpr CommonRegion COMMON_REGIONS[] = {
    ITEM_GRAPHICS, ITEM_RECORDS, ITEM_SLOT_MAP, INTERFACE_PICTURES, HAND_GRAPHICS, MAIN_SCREEN,
    MAGIC_RECORDS, MAGIC_SLOT_MAP, CHARACTERS, CHARACTER_ORDER, COMPASS_PICTURES, CURSOR_PICTURE,
    COMMON_UNUSED, LADDER_IMAGES};
constexpr bool regions_touch() {
    for (size_t i = 0; i + 1 < std::size(COMMON_REGIONS); i++)
        if (COMMON_REGIONS[i].offset + COMMON_REGIONS[i].size != COMMON_REGIONS[i + 1].offset)
            return false;
    return LADDER_IMAGES.offset + LADDER_IMAGES.size == PATCH_AREA;
}
static_assert(regions_touch());

constexpr int ITEM_SLOTS = 200, MAGIC_SLOTS = 80, CHARACTER_SLOTS = 20, HAND_CELLS = 220;
constexpr uint32_t ITEM_GRAPHIC_SIZE = 3426, ITEM_RECORD_SIZE = 112, MAGIC_RECORD_SIZE = 160;
constexpr uint32_t HAND_GRAPHIC_SIZE = 144;  // 24 x 12, planes 0-3 of 12 rows x 3 bytes
constexpr uint32_t COMPASS_PICTURE_SIZE = 1024;
static_assert(ITEM_SLOTS * ITEM_GRAPHIC_SIZE == ITEM_GRAPHICS.size);
static_assert(ITEM_SLOTS * ITEM_RECORD_SIZE == ITEM_RECORDS.size);
static_assert(HAND_CELLS * HAND_GRAPHIC_SIZE == HAND_GRAPHICS.size);
static_assert(MAGIC_SLOTS * MAGIC_RECORD_SIZE == MAGIC_RECORDS.size);
static_assert(CHARACTER_SLOTS * 3072u == CHARACTERS.size);

// Inside the interface pictures: the tool buttons normal (9216 bytes, each 8-pixel column of a
// row the four plane bytes in a row), the same pressed, the mode icons (5 x 2 x 256) and one
// 64 x 32 picture in plane order.
constexpr uint32_t TOOL_BUTTONS_NORMAL = 0, TOOL_BUTTONS_PRESSED = 9216, MODE_ICONS = 18432,
                   INTERFACE_PICTURE_64X32 = 20992;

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
