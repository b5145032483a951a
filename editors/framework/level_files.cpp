// The level-graphics files as the editors open them while editing.
#include "editors/formats/level_graphics.h"
#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "platform/dos.h"

int open_level_file(int level, const char* guide, int attr) {
    const bool first = level < formats::LEVELS_PER_FILE;
    int h;
    while ((h = pc::dos_open(FLFN(formats::level_graphics_file(level)), 2)) < 0)
        ERRMESS(guide, attr, first ? JOHAB("S01.DAT 가 오픈되지 않습니다.") : JOHAB("S02.DAT 가 오픈되지 않습니다."));
    return h;
}
