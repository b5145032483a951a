// COMMON.DAT of the starter kit: the item and magic catalogues with their identity slot maps,
// the characters, and the system pictures; the patch area comes from the wall conversion.
#include <algorithm>

#include "editors/formats/le.h"
#include "editors/walls/walls.h"
#include "starter/kit.h"
#include "starter/level_showcase.h"

namespace starter {

using namespace formats;

std::vector<uint8_t> common_data() {
    std::vector<uint8_t> f(PATCH_AREA + 16, 0);
    // Every item slot holds three empty pictures, as the item editor leaves a slot it clears.
    for (int s = 0; s < ITEM_SLOTS; s++) {
        std::vector<uint8_t> chain;
        for (int i = 0; i < 3; i++) append_cut_sprite(CutSprite{}, chain);
        std::copy(chain.begin(), chain.end(), f.begin() + ITEM_GRAPHICS.offset + s * ITEM_GRAPHIC_SIZE);
    }
    add_showcase_items(&f[ITEM_RECORDS.offset]);
    add_showcase_pictures(f);
    add_spells(&f[MAGIC_RECORDS.offset]);
    for (int r = 0; r < ITEM_SLOTS; r++) f[ITEM_SLOT_MAP.offset + r] = uint8_t(r);
    for (int r = 0; r < MAGIC_SLOTS; r++) f[MAGIC_SLOT_MAP.offset + r] = uint8_t(r);
    std::vector<Charctor> chars = kit_characters();
    for (size_t k = 0; k < chars.size() && k < size_t(CHARACTER_SLOTS); k++)
        write_charctor(chars[k], &f[CHARACTERS.offset + k * Charctor::SIZE]);
    for (int r = 0; r < CHARACTER_SLOTS; r++) f[CHARACTER_ORDER.offset + r] = uint8_t(r);
    for (const RegionWrite& w : system_picture_writes(system_planes(system_picture())))
        std::copy(w.bytes.begin(), w.bytes.end(), f.begin() + w.offset);
    // An empty patch directory (each block empty) until the walls are converted into the file.
    for (int i = 0; i < 4; i++) put_u32(&f[PATCH_AREA + 4 * i], 16);
    return f;
}

bool write_common(const std::string& dir, std::string& error) {
    SystemPlanes planes = system_planes(system_picture());
    static const char* const EXT[4] = {"B1", "R1", "G1", "E1"};
    for (int p = 0; p < 4; p++)
        if (!write_file(dir, std::string("DAT/SYSGRP.") + EXT[p], planes.plane[p], error)) return false;
    return write_file(dir, "COMMON.DAT", common_data(), error) &&
           walls::write_starter_wall_pictures(dir, error);
}

}  // namespace starter
