// Weak stand-ins for the routines of the world's parts that are not built yet. Each is replaced
// by the real definition as soon as that is linked; delete a stand-in when its part lands.
#include "dungeon/world/pending_hooks.h"

#include <cstring>

#include "dungeon/world/system.h"
#include "lib/text.h"

#define PENDING __attribute__((weak))

// PENDING monsters: they stand still.
PENDING void monsters_tick() {}
