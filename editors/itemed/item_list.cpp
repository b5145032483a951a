// The item editor's list: the catalogue load, the record and map writes, and the list screen
// with its commands (copy, swap, insert, delete, clear, jump, search, DOS command).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "editors/framework/framework.h"
#include "editors/itemed/itemed.h"
#include "lib/file_save.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "platform/vga.h"

namespace itemed {

using namespace formats;

// Until load_items reads the stored order, row r shows slot r.
ItemListContext::ItemListContext() {
    for (int r = 0; r < ITEM_SLOTS; ++r) map[r] = uint8_t(r);
}

// The state that the list and the edit screen share. top and cursor together give the current row,
// and map turns a row into the slot that records, pictures and rules are kept by.
ItemListContext ItemList;
uint8_t* RECORDS = nullptr;

namespace {

// Only the pointer is kept, so a message given to set_guide must live as long as it may be shown
// again.
const char* g_guide = "";
int g_guide_attr = 3;
char g_search[64];  // the search text, kept for the whole run

// As on the edit screen, the position is the number passed to FKEYREV: 1 for C, 7 for ^, 12 for J,
// 19 for Q.
const char* const kListLabels[20] = {
    "       ",           JOHAB("C 복사 "), JOHAB("W 교환 "), JOHAB("I행삽입"), JOHAB("Y행삭제"),
    JOHAB("T 처음 "),    JOHAB("B  끝  "), JOHAB("^\x19찾기 "), JOHAB("\\\x18찾기 "), JOHAB("E 마침 "),
    JOHAB("X 도스 "),    JOHAB("D지우기"), JOHAB("J 번호 "), "       ",          "       ",
    JOHAB("R 앞쪽 "),    JOHAB("F 뒤쪽 "), JOHAB("L\x19다음 "), JOHAB("O\x19다음 "), JOHAB("Q끝내기"),
};

void bell() { _X_PUTCH(7); }

// The row whose item has the name `text` in it, searching from `from` by `step`; 0 none.
int search(int from, int step, const char* text) {
    // The search ends at either end of the list and does not wrap round. A start outside it, such
    // as row 0 when searching up from row 1, finds nothing.
    for (int n = from; n >= 1 && n <= LIST_ROWS; n += step) {
        const char* name = reinterpret_cast<const char*>(row_record(n));
        if (std::strstr(name, text)) return n;
    }
    return 0;
}

// The text row for the boxes of J and the searches: below the cursor on the upper half, above
// it on the lower.
int box_row() { return ItemList.cursor <= 10 ? ItemList.cursor + 4 : ItemList.cursor - 2; }

// i counts screen lines from 0 and n is the list row shown there; list_step is given this function
// to draw the lines it changes.
void draw_row(int i) {
    const int n = ItemList.top + i;
    draw_catalogue_row(2 + i, n, reinterpret_cast<const char*>(row_record(n)), int(ItemRecord::NAME_SIZE),
                       i == ItemList.cursor, ItemList.mark[n] != 0);
}

void draw_rows() {
    for (int i = 0; i < SCREEN_ROWS; ++i) draw_row(i);
}

void draw_frame() {
    clear_to_screen_frame(0xDA, 0xC4, 0xBF, JOHAB(" 아이템 작성 "));
}

// A text typed in a box of the list (J and the searches); false after Esc.
bool ask(const char* prompt, char* buf, int maxlen, int width) {
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    // The box covers part of the list, so the text is saved before it and put back after, whether
    // or not Esc ended the input.
    save_text_rows();
    TEXTLINE.wedit(prompt, buf, maxlen, 9, box_row(), width, 0x209);
    restore_text_rows();
    FPT = kept;
    PUTFUNC();
    pc::int10_set_cursor_shape(0x20, 0x00);
    return TEXTLINE.rscode() != KEY_ESC;
}

void jump() {
    char buf[64] = "";
    if (!ask(JOHAB("이동할 행번호를 입력하십시오."), buf, 4, 40)) return;
    int n = std::atoi(buf);
    // An empty or non-numeric entry makes atoi return 0, which is taken as row 1.
    if (n == 0) n = 1;
    if (n < 1 || n > LIST_ROWS) {
        ERRMESS(g_guide, g_guide_attr, JOHAB("행이 올바르지 않습니다."));
        return;
    }
    move_to_row(n);
}

void search_and_move(int step, bool ask_text) {
    if (ask_text) {
        char buf[64];
        // A copy is edited, and it replaces the kept text only after the input is accepted.
        std::memcpy(buf, g_search, sizeof buf);
        const char* prompt = step > 0 ? JOHAB("앞쪽 찾기 \x19 찾을 문자열을 입력하십시오.")
                                      : JOHAB("뒷쪽 찾기 \x18 찾을 문자열을 입력하십시오.");
        if (!ask(prompt, buf, 40, 46)) return;  // the previous search text stays
        std::memcpy(g_search, buf, sizeof g_search);
    }
    // Starting one row away from the cursor lets L and O go on to the next match: from row 10 the
    // search begins at 11 or at 9, not at the match already under the cursor.
    const int n = search(ItemList.current() + step, step, g_search);
    if (n == 0) {
        ERRMESS(g_guide, g_guide_attr, JOHAB("찾지 못했습니다."));
        return;
    }
    move_to_row(n);
}

// The list run as a row chooser from `source` (marked); the chosen row, or 0 after Esc.
int choose_row(int source, const char* message) {
    // The inner list_screen sets its own guide line, so the caller's is kept here and restored.
    // This runs inside a list_screen that is still active; full at 0 bars the commands in the
    // inner one, so it cannot nest further.
    const char* guide = g_guide;
    const int guide_attr = g_guide_attr;
    ItemList.mark[source] = 1;
    ItemList.full = 0;
    const int end = list_screen(message, 0x20B);
    ItemList.mark[source] = 0;
    ItemList.full = 1;
    set_guide(guide, guide_attr);
    GUIDEMESS(guide, guide_attr);
    return end == KEY_ENTER ? ItemList.current() : 0;
}

void copy_command(int source) {
    static const char* const entries[] = {JOHAB("A:모두 복사한다."), JOHAB("P:파라미터만 복사한다."),
                                          JOHAB("G:그래픽 데이터만 복사한다."), ""};
    const int row = ItemList.cursor <= 10 ? ItemList.cursor + 4 : ItemList.cursor - 4;
    const int what = MENUBOX(11, row, entries, JOHAB("선택하십시오."), JOHAB("ESC:취소"));
    if (what < 0) return;
    const int target = choose_row(source, JOHAB("복사할 곳을 선택하십시오."));
    if (target == 0 || target == source) return;
    if (row_named(target)) {
        char msg[48];
        std::snprintf(msg, sizeof msg, JOHAB("#%d에 데이터가 있습니다."), target);
        bell();
        if (YESNOBOX(msg, JOHAB("Y:복사"), JOHAB("N:취소"), 1) != 0) return;
    }
    const int from = ItemList.map[source], to = ItemList.map[target];
    // Choice 1 copies both parts, 2 the record alone and 3 the pictures alone, so each part is
    // skipped by the one choice that leaves it out.
    if (what != 3) {
        std::memcpy(item_record(to), item_record(from), RECORD);
        write_record(target);
        // A copy over the empty vessel takes its kind with it.
        find_vessel();
    }
    if (what != 2) copy_item_pictures(to, from);
}

void swap_command(int source) {
    const int target = choose_row(source, JOHAB("교환할 곳을 선택하십시오."));
    if (target == 0 || target == source) return;
    // Only the order changes: records and pictures stay in their slots, so the map is all that has
    // to be written.
    std::swap(ItemList.map[source], ItemList.map[target]);
    write_map();
}

void insert_row(int at) {
    if (row_named(LIST_ROWS)) {
        bell();
        if (YESNOBOX(JOHAB("#199에 데이터가 있습니다."), JOHAB("Y:삽입"), JOHAB("N:취소"), 1) != 0) return;
    }
    // The slot of the last row is reused for the new one, so the map keeps holding the same set of
    // slots. With slots a, b, s at the end, inserting before a gives s, a, b.
    const uint8_t s = ItemList.map[LIST_ROWS];
    // Runs from the end upwards so that each entry is read before it is overwritten.
    for (int r = LIST_ROWS; r > at; --r) ItemList.map[r] = ItemList.map[r - 1];
    ItemList.map[at] = s;
    // A zero first byte makes the name empty; the other bytes of the record are left as they were.
    item_record(s)[0] = 0;
    write_map();
    // write_record finds the slot through the map, so the map in memory must already be in its new
    // order.
    write_record(at);
}

void delete_row(int at) {
    if (row_named(at)) {
        bell();
        if (YESNOBOX(JOHAB("커서행에 데이터가 있습니다."), JOHAB("Y:삭제"), JOHAB("N:취소"), 1) != 0) return;
    }
    // The reverse of insert_row: the rows below move up and the freed slot goes to the last row,
    // which is therefore the record to write.
    const uint8_t s = ItemList.map[at];
    for (int r = at; r < LIST_ROWS; ++r) ItemList.map[r] = ItemList.map[r + 1];
    ItemList.map[LIST_ROWS] = s;
    item_record(s)[0] = 0;
    write_map();
    write_record(LIST_ROWS);
}

void clear_row(int at) {
    if (!row_named(at)) return;
    bell();
    if (YESNOBOX(JOHAB(" 삭제할까요?"), JOHAB("Y:삭제"), JOHAB("N:취소"), 1) != 0) return;
    row_record(at)[0] = 0;
    write_record(at);
}

}  // namespace

// Looks through the slots from 1, so 0 can mean that there is no vessel, and stops at the first
// one found.
void find_vessel() {
    ItemList.vessel = 0;
    for (int s = 1; s < ITEM_SLOTS && ItemList.vessel == 0; ++s)
        if (item_record(s)[ItemRecord::KIND] == KIND_VESSEL) ItemList.vessel = int16_t(s);
}

void load_items(int handle) {
    RECORDS = load_common_region(handle, ITEM_RECORDS);
    // The map is read from wherever loading the records left the handle, with no seek between, so
    // the two reads must stay in this order.
    if (!read_exact(handle, ItemList.map, sizeof ItemList.map))
        framework_exit("\aCOMMON.DAT is too short or cannot be read.", 1);
    // The map's bytes index the records: a slot beyond them is no list a program wrote.
    for (uint8_t s : ItemList.map)
        if (s >= ITEM_SLOTS) framework_exit("\aCOMMON.DAT: the item order map is damaged.", 1);
    find_vessel();
}

void free_items() {
    pc::farfree(RECORDS);
    RECORDS = nullptr;
}

void set_guide(const char* message, int attr) {
    g_guide = message;
    g_guide_attr = attr;
}

void guide_again() { GUIDEMESS(g_guide, g_guide_attr); }

// Writes one record at its slot's place in the file; the row serves only to find that slot.
bool write_record(int row) {
    return write_common(ITEM_RECORDS, item_record_offset(ItemList.map[row]), row_record(row), RECORD, g_guide,
                        g_guide_attr);
}

bool write_map() {
    return write_common(ITEM_SLOT_MAP, ITEM_SLOT_MAP.offset, ItemList.map, ITEM_SLOT_MAP.size, g_guide, g_guide_attr);
}

void move_to_row(int n) {
    // A row already on screen just gets the cursor; any other row becomes the top line.
    if (n > ItemList.top && n < ItemList.top + SCREEN_ROWS) {
        ItemList.cursor = int16_t(n - ItemList.top);
    } else {
        ItemList.top = int16_t(n);
        ItemList.cursor = 0;
    }
    // The top may not pass LAST_TOP, or the screen would show rows beyond the list. For n =
    // LAST_TOP + 3 the top becomes LAST_TOP and the cursor 3, which is still row n.
    if (ItemList.top > LAST_TOP) {
        ItemList.top = LAST_TOP;
        ItemList.cursor = int16_t(n - LAST_TOP);
    }
}

// Returns KEY_ENTER or KEY_ESC; the chosen row is read from ItemList.current() afterwards. It
// serves both as the main list and, with full at 0, as a row chooser inside a command or the rules
// dialog.
int list_screen(const char* message, int attr) {
    ItemList.field = 0;
    FPT = kListLabels;
    PUTFUNC();
    if (ItemList.full) {
        draw_frame();
        PUTFUNC();  // the clear took the bar with it
    }
    set_guide(message, attr);
    GUIDEMESS(message, attr);
    draw_rows();
    int end = -1;
    while (end < 0) {
        const int k = GETUKEY();
        const int row = ItemList.current();
        bool redraw = true;
        switch (k) {
        case 'T': case KEY_HOME: case 'B': case KEY_END: case 'R': case KEY_PGUP: case 'F': case KEY_PGDN:
            list_page_key(k, ItemList.cursor, ItemList.top, 1, LAST_TOP, LAST_TOP);
            break;
        // list_step draws through draw_row itself, so the full redraw is left out.
        case KEY_UP: list_step(-1, ItemList.cursor, ItemList.top, 1, LAST_TOP, draw_row); redraw = false; break;
        case KEY_DOWN: list_step(1, ItemList.cursor, ItemList.top, 1, LAST_TOP, draw_row); redraw = false; break;
        case 'J': FKEYREV(12); jump(); break;
        case '^': FKEYREV(7); search_and_move(1, true); break;
        case '\\': FKEYREV(8); search_and_move(-1, true); break;
        case 'L': FKEYREV(17); search_and_move(1, false); break;
        case 'O': FKEYREV(18); search_and_move(-1, false); break;
        case KEY_ENTER: end = KEY_ENTER; break;
        default:
            // A chooser stops here: Esc ends it, and the other keys not handled above are ignored.
            if (!ItemList.full) {
                if (k == KEY_ESC) end = KEY_ESC;
                redraw = false;
                break;
            }
            switch (k) {
            case KEY_ESC: case 'E':
                FKEYREV(9);
                if (YESNOBOX(JOHAB(" 종료할까요? "), JOHAB("Y:종료"), JOHAB("N:취소"), 1) == 0) end = KEY_ESC;
                break;
            case 'Q': FKEYREV(19); end = KEY_ESC; break;
            case 'C': FKEYREV(1); copy_command(row); break;
            case 'W': FKEYREV(2); swap_command(row); break;
            case 'I': FKEYREV(3); insert_row(row); break;
            case 'Y': FKEYREV(4); delete_row(row); break;
            case 'D': FKEYREV(11); clear_row(row); break;
            case 'X':
                FKEYREV(10);
                dos_command(JOHAB("실행할 명령을 입력하십시오."));
                // The command may have left anything on the screen, so the frame, key labels and
                // guide line are drawn again here and the rows follow below.
                draw_frame();
                PUTFUNC();
                GUIDEMESS(message, attr);
                break;
            default: redraw = false;
            }
        }
        if (redraw && end < 0) draw_rows();
        // The highlight numbers are reset and the label table set again after each key, because a
        // command may have lit a label or run a screen with labels of its own.
        funcrev2 = -1;
        if (ItemList.full) funcrev1 = -1;
        FPT = kListLabels;
        PUTFUNC();
        CLEARKEY();
    }
    ItemList.command[0] = 0;
    return end;
}

}  // namespace itemed
