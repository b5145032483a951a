// Calls of the editor into parts of the world that are not built yet: the renderer's view
// slots. world_calls.cpp holds a weak stand-in (the least the editor's commands need); a real
// definition replaces it when linked.
#pragma once
#include <cstdint>

// A view position slot 1..6 as the world stores it for the party's facing.
int view_monster_slot(int j);
