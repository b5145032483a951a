// The monster's items: the dialog of its four carried items and four attack items, and the
// chooser over the item catalogue (through the item order map) that sets one of them.
#include <cstdio>
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/le.h"
#include "editors/formats/monster_record.h"
#include "editors/framework/framework.h"
#include "editors/framework/slot_list.h"
#include "editors/monster/monsted.h"
#include "lib/johab.h"
#include "lib/text.h"

namespace monsted {

using namespace formats;

namespace {

// Cuts the name at 63 bytes plus the terminator, so out must have room for 64.
void chooser_name(int slot, char* out) { std::snprintf(out, 64, "%s", item_name(slot)); }

const SlotListTexts kItemTexts{
    JOHAB("이동할 행번호를 입력하십시오."), JOHAB("번호가 올바르지 않습니다."),
    JOHAB("앞쪽 찾기 \x19 찾을 문자열을 입력하십시오."), JOHAB("뒷쪽 찾기 \x18 찾을 문자열을 입력하십시오."),
};

SlotList ItemChooser(1, ITEM_SLOTS - 1, kItemTexts, chooser_name);

const char* const kChooserLabels[20] = {
    "       ",        "       ",        "       ",        "       ",        "       ",
    JOHAB("T 처음 "), JOHAB("B  끝  "), JOHAB("^\x19찾기 "), JOHAB("\\\x18찾기 "), "       ",
    "       ",        "       ",        JOHAB("J 번호 "), "       ",        "       ",
    JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), JOHAB("L\x19다음 "), JOHAB("O\x18다음 "), "       ",
};

// The eight item fields of the record: carried items 1-4, then attack items 1-4.
uint8_t* item_field(uint8_t* rec, int i) { return rec + (i < 4 ? MR_CARRIED + 2 * i : MR_ATTACK_ITEMS + 2 * (i - 4)); }

}  // namespace

// The byte count comes from the chooser's own map, which must therefore be no larger than the 200
// bytes passed in. choose_item reads its result from this copy, so the map has to be set before an
// item is chosen.
void set_item_map(const uint8_t map[200]) { std::memcpy(ItemChooser.map, map, sizeof ItemChooser.map); }

// Returns the item slot that the map gives for the chosen row, not the row itself, or -1 after a
// cancel. The function labels are put back on both paths, but the screen contents and the text
// window are not, so the caller must redraw.
int choose_item() {
    SlotList& L = ItemChooser;
    L.top = L.first;
    L.cursor = 0;
    const LabelTable kept = FPT;
    _X_WINDOW(1, 1, 80, 24);
    _X_CLRSCR();
    screen_frame(0xDA, 0xC4, 0xBF, JOHAB(" 아이템 선택 "));
    FPT = kChooserLabels;
    PUTFUNC();
    const int row = L.choose(-1, JOHAB("아이템을 선택하여 주십시오.(ESC:취소)"), kChooserLabels, false);
    GUIDEMESS("", 0x203);
    FPT = kept;
    PUTFUNC();
    return row < 0 ? -1 : L.map[row];
}

// Edits the record in memory and writes no file. Each pass rebuilds the eight entries from the
// record, so a change shows as soon as the menu reopens; Esc in the first menu is the only way
// out.
void item_dialog(int m) {
    static const char* const heads[8] = {
        JOHAB("A:소지품 1  "), JOHAB("B:소지품 2  "), JOHAB("C:소지품 3  "), JOHAB("D:소지품 4  "),
        JOHAB("E:공격용 1  "), JOHAB("F:공격용 2  "), JOHAB("G:공격용 3  "), JOHAB("H:공격용 4  "),
    };
    static char entries[8][64];
    int last = 0;
    for (;;) {
        uint8_t* rec = monster_record(m);
        const char* list[9];
        for (int i = 0; i < 8; ++i) {
            const int slot = get_u16(item_field(rec, i));
            std::snprintf(entries[i], sizeof entries[i], "%s%s", heads[i], slot == 0 ? JOHAB("없음") : item_name(slot));
            list[i] = entries[i];
        }
        // The empty string ends the list, hence nine pointers for eight entries.
        list[8] = "";
        char title[48];
        std::snprintf(title, sizeof title, "%-41s", JOHAB("선택하여 주십시오."));
        // MENUBOX counts from 1: entry A returns 1 and becomes field 0, while a cancel stays
        // negative.
        const int chosen = MENUBOX(4, 13, list, title, JOHAB("ESC:취소"), last) - 1;
        if (chosen < 0) return;
        last = chosen;
        char head[16];
        // Skips the two bytes of "A:" and keeps eight: three two-byte syllables, a space and the
        // digit.
        std::snprintf(head, sizeof head, "%.8s ", heads[chosen] + 2);
        static const char* const what[] = {JOHAB("1:없음"), JOHAB("2:아이템 선택"), ""};
        const int choice = MENUBOX(4, 8, what, head, JOHAB("ESC:취소"));
        if (choice == 1) put_u16(item_field(rec, chosen), 0);
        if (choice == 2) {
            const int slot = choose_item();
            // The chooser drew over the whole screen.
            redraw_edit_screen();
            // Without the test a cancelled choice of -1 would be stored as 65535.
            if (slot >= 0) put_u16(item_field(monster_record(m), chosen), uint16_t(slot));
        }
    }
}

}  // namespace monsted
