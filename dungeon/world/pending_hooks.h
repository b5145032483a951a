// Calls into the world's parts that are not built yet. Until each arrives, pending_hooks.cpp
// holds a weak stand-in that does nothing; the real one replaces it by being linked (and its
// stand-in is then deleted).
#pragma once
#include <cstdint>

// Monsters: one frame of the level's monsters.
void monsters_tick();
