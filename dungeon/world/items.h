// The item picture cache: 15 entries, each owning 3426 bytes of the shared 51390-byte buffer.
#pragma once
#include <cstdint>

struct ItemPictureCacheEntry {
    uint8_t* buffer = nullptr;
    uint32_t work = 0;
    uint8_t* sprite[3] = {};
    uint8_t definition = 0;
    uint16_t last_use = 0;
};

extern ItemPictureCacheEntry item_picture_cache[15];
extern uint16_t item_picture_clock;
extern uint8_t item_slot_map[200];

// Forgets every cached picture: the shared buffer has been used for something else.
void reset_item_picture_cache();
