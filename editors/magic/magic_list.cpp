// The magic editor's list screen and its outer loop: the 80 rows through the slot map, the
// commands that copy, swap, clear, insert and delete rows, and the DOS command.
#include <cstdio>
#include <cstring>

#include "editors/magic/magiced.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"

namespace magiced {

using formats::MagicRecord;

namespace {

// As on the edit screen, the position is the number given to FKEYREV: 1 for C, 4 for Y, 11 for D.
const char* const kListLabels[20] = {
    "       ",          JOHAB("C 복사 "),  JOHAB("W 교환 "),   JOHAB("I행삽입"),   JOHAB("Y행삭제"),
    JOHAB("T 처음 "),   JOHAB("B  끝  "),  JOHAB("^\x19찾기 "), JOHAB("\\\x18찾기 "), JOHAB("E 마침 "),
    JOHAB("X 도스 "),   JOHAB("D지우기"),  JOHAB("J 번호 "),   "       ",          "       ",
    JOHAB("R 뒷쪽 "),   JOHAB("F 앞쪽 "),  JOHAB("L\x19다음 "), JOHAB("O\x18다음 "), JOHAB("Q끝내기"),
};

void bell() { _X_PUTCH(7); }

void draw_list_frame() {
    clear_to_screen_frame(0x9C, 0x95, 0x9D, JOHAB(" 마법 작성 "));
    _X_WINDOW(1, 1, 80, 24);
}

// Clears the first byte of the name, which makes the name empty; the rest of the record stays.
// This changes memory alone, so the callers write the record afterwards.
void empty_slot(int slot) { MAGIC[slot * MagicRecord::SIZE] = 0; }

// Copies the record's bytes into the target row's own slot. The map does not change, so one record
// is all that has to be written.
void copy_row(const char* guide, int attr) {
    SlotList& L = MagicList;
    const int from = L.row();
    const int to = L.choose(from, JOHAB("복사할 곳을 입력해 주십시오."), kListLabels, false);
    // A negative result or the row itself changes nothing; the guide line is still put back at the
    // end.
    if (to >= 0 && to != from) {
        bool go = true;
        if (!L.empty_row(to)) {
            bell();
            char msg[48];
            std::snprintf(msg, sizeof msg, JOHAB("#%d에 데이터가 있습니다."), to);
            go = YESNOBOX(msg, JOHAB("Y:복사"), JOHAB("N:취소"), 1) == 0;
        }
        if (go) {
            std::memcpy(MAGIC + L.map[to] * MagicRecord::SIZE, MAGIC + L.map[from] * MagicRecord::SIZE,
                        MagicRecord::SIZE);
            write_magic_record(to, guide, attr);
            L.draw_rows();
        }
    }
    GUIDEMESS(guide, attr);
}

void swap_rows(const char* guide, int attr) {
    SlotList& L = MagicList;
    const int from = L.row();
    const int to = L.choose(from, JOHAB("교환할 곳을 선택해 주십시오."), kListLabels, false);
    if (to >= 0 && to != from) {
        // Only the map changes. If row 3 names slot 7 and row 5 slot 9, they name 9 and 7
        // afterwards, and no record moves, so writing the map is enough.
        std::swap(L.map[from], L.map[to]);
        write_magic_map(guide, attr);
        L.draw_rows();
    }
    GUIDEMESS(guide, attr);
}

void clear_row(const char* guide, int attr) {
    SlotList& L = MagicList;
    // An empty row returns before the question, as there is nothing to delete.
    if (L.empty_row(L.row())) return;
    bell();
    if (YESNOBOX(JOHAB(" 삭제할까요? "), JOHAB("Y:삭제"), JOHAB("N:취소"), 1) != 0) return;
    // The row keeps its slot and the other rows stay where they are, unlike delete_row, which
    // changes the map.
    empty_slot(L.map[L.row()]);
    write_magic_record(L.row(), guide, attr);
    L.draw_row(L.cursor);
}

void insert_row(const char* guide, int attr) {
    SlotList& L = MagicList;
    // The last row is the one whose spell is given up to make room, so the question concerns row
    // 79 and not the cursor row.
    if (!L.empty_row(LAST_MAGIC_ROW)) {
        bell();
        if (YESNOBOX(JOHAB("#79 에 데이터가 있습니다."), JOHAB("Y:삽입"), JOHAB("N:취소"), 1) != 0) {
            GUIDEMESS(guide, attr);
            return;
        }
    }
    // The slot handed back is emptied in memory and then written through the cursor row. That
    // lookup needs the changed map, so the map must be altered before write_magic_record is
    // called.
    empty_slot(slot_map_insert(L.map, L.row(), LAST_MAGIC_ROW));
    write_magic_record(L.row(), guide, attr);
    write_magic_map(guide, attr);
    L.draw_rows();
    GUIDEMESS(guide, attr);
}

void delete_row(const char* guide, int attr) {
    SlotList& L = MagicList;
    if (!L.empty_row(L.row())) {
        bell();
        if (YESNOBOX(JOHAB("커서행에 데이터가 있습니다."), JOHAB("Y:지움"), JOHAB("N:취소"), 1) != 0) {
            GUIDEMESS(guide, attr);
            return;
        }
    }
    // The reverse of insertion: the emptied slot is looked up at the last row, so that row is
    // written here and not the cursor row.
    empty_slot(slot_map_delete(L.map, L.row(), LAST_MAGIC_ROW));
    write_magic_record(LAST_MAGIC_ROW, guide, attr);
    write_magic_map(guide, attr);
    L.draw_rows();
    GUIDEMESS(guide, attr);
}

// One key of the command list: 0 to go on, 13 or 27 to end the list.
int list_command(int key, const char* guide, int attr) {
    switch (key) {
    case KEY_ENTER:
        return KEY_ENTER;
    case 'E':
    case KEY_ESC:
        FKEYREV(9);
        // E and Esc ask first, and a No returns 0, which keeps the list running; Q below ends it
        // without a question.
        return YESNOBOX(JOHAB(" 종료할까요? "), JOHAB("Y:종료"), JOHAB("N:취소"), 1) == 0 ? KEY_ESC : 0;
    case 'Q':
        FKEYREV(19);
        return KEY_ESC;
    case 'C':
        FKEYREV(1);
        copy_row(guide, attr);
        return 0;
    case 'W':
        FKEYREV(2);
        swap_rows(guide, attr);
        return 0;
    case 'I':
        FKEYREV(3);
        insert_row(guide, attr);
        return 0;
    case 'Y':
        FKEYREV(4);
        delete_row(guide, attr);
        return 0;
    case 'D':
        FKEYREV(11);
        clear_row(guide, attr);
        return 0;
    case 'X':
        dos_command();
        // The editor was shut down and started again around the command: a new screen.
        draw_list_frame();
        PUTFUNC();
        GUIDEMESS(guide, attr);
        MagicList.draw_rows();
        return 0;
    default:
        // Keys without a command here are left to the list itself.
        MagicList.move_key(key, guide, attr);
        return 0;
    }
}

}  // namespace

int magic_list(const char* guide, int attr) {
    // Coming back to the list forgets the field, so the next spell opens on field 0, whereas
    // paging inside the edit screen keeps it.
    last_field = 0;
    draw_list_frame();
    FPT = kListLabels;
    PUTFUNC();
    GUIDEMESS(guide, attr);
    MagicList.draw_rows();
    for (;;) {
        const int result = list_command(GETUKEY(), guide, attr);
        // Runs before the result is tested, so it is also done for the key that ends the list.
        MagicList.after_key(kListLabels);
        if (result) return result;
    }
}

void magic_editor() {
    const char* guide = JOHAB("편집할 마법을 선택해 주십시오.");
    while (magic_list(guide, 0x203) != KEY_ESC) {
        int last = MagicList.row();
        // edit_magic gives the next row, or a negative number to stop, and last keeps the row
        // opened most recently. Opening row 10 and paging to 12 before leaving ends with last at
        // 12, and the list is then moved there. Leaving from the row that was chosen keeps the
        // list's position.
        for (int r = last; r >= 0; r = edit_magic(r)) last = r;
        if (last != MagicList.row()) MagicList.show_at_top(last);
    }
}

}  // namespace magiced
