// Calls of the editor into parts of the world and of the editor that are not built yet: text
// walls, the renderer's view slots, the other-processing menu. world_calls.cpp holds weak stand-ins
// (the least the editor's commands need); a real definition replaces its stand-in when linked.
#pragma once
#include <cstdint>

// Text walls of the running level (text_wall_table, files.h).
int create_text_wall();
void delete_text_wall_at(int x, int layer, int z);

// A view position slot 1..6 as the world stores it for the party's facing.
int view_monster_slot(int j);

// The other-processing menu of the command panel's "기타" button.
void run_other_menu();
