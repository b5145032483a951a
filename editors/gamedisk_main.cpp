// GAMEDISK, the game-disk builder. Its start-up also loads the characters of the character
// editor it carries, which no menu reaches.
#include "editors/framework/framework.h"
#include "editors/gamedisk/character_editor.h"
#include "editors/gamedisk/game_disk.h"
#include "lib/johab.h"
#include "lib/text_field.h"

int dos_main(int, char**) {
    PROGRAM.load[0] = chared::load_characters;
    PROGRAM.free[0] = chared::free_characters;
    PROGRAM.no_common = "\aFile Not Open : COMMON.DAT";
    FIELD_HANGUL = 0;
    YESNO_FRAME = {10, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
    SYSINIT(0);
    make_game_disk(JOHAB("게임 디스크를 만들 디렉토리를 입력하여 주십시오."), 0x203);
    SYSRESET(0);
    return 0;
}
