// Calls into the world's parts that are not built yet. Until each arrives, pending_hooks.cpp
// holds a weak stand-in that does nothing; the real one replaces it by being linked (and its
// stand-in is then deleted).
#pragma once
#include <cstdint>

// Monsters: one frame of the level's monsters.
void monsters_tick();

// Text walls: the editor of the plate under view point (x, y), writing in colour 0..3.
void text_wall_editor(int x, int y, int colour);
