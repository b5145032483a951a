#include "dungeon/world/items.h"

#include "dungeon/world/system.h"

ItemPictureCacheEntry item_picture_cache[15];
uint16_t item_picture_clock = 256;
uint8_t item_slot_map[200];

void reset_item_picture_cache() {
    item_picture_clock = 256;
    if (item_records)
        for (int i = 0; i < 200; ++i) item_records[i * 112 + 32] = 255;
    for (int i = 0; i < 15; ++i) {
        ItemPictureCacheEntry& e = item_picture_cache[i];
        e = ItemPictureCacheEntry{};
        e.buffer = shared_buffer ? shared_buffer + i * 3426 : nullptr;
    }
}
