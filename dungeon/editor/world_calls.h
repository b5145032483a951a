// Calls of the editor into parts of the world and of the editor that are not built yet: the
// renderer's view slots, the other-processing menu. world_calls.cpp holds weak stand-ins
// (the least the editor's commands need); a real definition replaces its stand-in when linked.
#pragma once
#include <cstdint>

// A view position slot 1..6 as the world stores it for the party's facing.
int view_monster_slot(int j);

// The other-processing menu of the command panel's "기타" button.
void run_other_menu();
