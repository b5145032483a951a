// What the editor tells and sets about a monster or a device clicked in the view: the monster
// extras (up to four carried items and the event chain run when it dies), the info panel of a
// monster, keyhole, switch, floor device or warp, and the viewer that pages through an event
// chain one event at a time.
#pragma once

#include "dungeon/world/menus.h"

extern MenuButton extras_menu[5], monster_info_menu[4], device_info_menu[5], chain_viewer_menu[4];

// The take hand's click on the monster picked straight ahead.
void edit_monster_extras();
// The examining hand's click, after the world's own description of the pick.
void show_object_info();
// Pages through the chain that starts at event `first` (254 or 255: none) on the left panel.
void view_event_chain(int first);
// Event n's kind, parameters, combination, delay and flag condition on the left panel.
void show_event(int n);

// The pages the viewer shows for a chain: its events in order, then kChainEnd (it ends) or
// kChainRing (it comes back to its first event). A chain through a free or unknown record, or
// one that runs into itself behind its start, ends there. Returns the page count.
constexpr int kChainEnd = -1, kChainRing = -2;
int event_chain_pages(int first, int* pages, int room);
