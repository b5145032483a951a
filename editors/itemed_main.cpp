// ITEMED, the item editor: the list of the item catalogue and the edit screen of one item,
// between the framework's start-up and shut-down.
#include "editors/framework/framework.h"
#include "editors/itemed/itemed.h"
#include "lib/johab.h"
#include "sound/bgm.h"

int dos_main(int, char**) {
    using namespace itemed;
    PROGRAM.load[0] = load_items;
    PROGRAM.free[0] = free_items;
    PROGRAM.sound = &BGM;
    PROGRAM.common_retrying = true;
    PROGRAM.no_settings = "\aFile Not FOund : ZK.ENV";
    PROGRAM.no_palette = "\aFIle Not Found : PALET.DAT";
    SYSINIT(0);
    while (list_screen(JOHAB("편집할 아이템을 선택하십시오."), 0x203) != 27) {
        int next = ItemList.current();
        int r = next;
        while (next > 0) next = edit_screen(r = next);
        const int back = -next;
        if (back != ItemList.current()) {
            if (back > LAST_TOP)
                ItemList.top = LAST_TOP, ItemList.cursor = int16_t(back - LAST_TOP);
            else
                ItemList.top = int16_t(back), ItemList.cursor = 0;
        }
        (void)r;
    }
    SYSRESET(0);
    return 0;
}
