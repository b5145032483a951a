// The editors' catalogue lists: rows, cursor, paging, the row-number box and the searches.
#include "editors/framework/slot_list.h"

#include <cstdio>
#include <cstring>

#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/vga.h"

namespace {

// Whether needle stands in name at a character's start (never from the second byte of a
// 2-byte code, which would match across two syllables). An empty needle matches every name.
bool holds(const char* name, const char* needle) {
    const size_t n = std::strlen(needle);
    if (n == 0) return true;
    // A hit on a second byte is passed over by one byte, not by the needle's length, so a true
    // match that overlaps it is still found.
    for (const char* p = name; (p = std::strstr(p, needle)) != nullptr; ++p)
        if (STRCHKIND(name, int(p - name)) != 2) return true;
    return false;
}

// A row number as typed: decimal digits, blanks around them allowed; -1 for anything else.
int typed_number(const char* s) {
    while (*s == ' ') ++s;
    int n = 0, digits = 0;
    // Digits past the limit are counted but no longer added, so a long number cannot overflow:
    // 1234567 stops at 123456.
    for (; *s >= '0' && *s <= '9'; ++s, ++digits)
        if (n < 100000) n = n * 10 + (*s - '0');
    while (*s == ' ') ++s;
    // Blank input and digits followed by other text, such as "12 3", both give -1.
    return digits && !*s ? n : -1;
}

}  // namespace

// texts is kept by reference, so the table must live as long as the list. The list needs at least
// ROWS_SHOWN rows; with fewer, max_top() would lie before first.
SlotList::SlotList(int first_row, int last_row, const SlotListTexts& texts, void (*name)(int, char*))
    : first(first_row), last(last_row), top(first_row), texts_(texts), name_(name) {
    for (int r = 0; r < MAX_ROWS; ++r) map[r] = uint8_t(r);
}

bool SlotList::empty_row(int r) const {
    char name[64];
    name_(map[r], name);
    return name[0] == 0;
}

// Here i counts screen rows and r list rows. The name comes from slot map[r], while the number and
// the mark belong to r, so a record moved in the map shows under its new number.
void SlotList::draw_row(int i) const {
    const int r = top + i;
    char name[64];
    name_(map[r], name);
    // draw_catalogue_row changes the console's window and attribute; the caller gets its own back.
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    draw_catalogue_row(2 + i, r, name, int(sizeof name), i == cursor, mark[r] != 0);
    _X_RESTORETEXT(&saved);
}

void SlotList::draw_rows() const {
    for (int i = 0; i < ROWS_SHOWN; ++i) draw_row(i);
}

void SlotList::go_to(int r) {
    // With top 10, row 25 is on the screen and becomes cursor 15; row 40 is not and goes through
    // show_at_top.
    if (r >= top && r < top + ROWS_SHOWN)
        cursor = r - top;
    else
        show_at_top(r);
    draw_rows();
}

void SlotList::show_at_top(int r) {
    // With last 99 the top stops at 78, so row 90 ends up at cursor 12. r must not be below first,
    // which is not checked here.
    top = r > max_top() ? max_top() : r;
    cursor = r - top;
}

int SlotList::find(int from, int step) const {
    // The search starts one row past from and does not wrap, so repeating it from a hit goes on to
    // the next one.
    for (int r = from + step; r >= first && r <= last; r += step) {
        char name[64];
        name_(map[r], name);
        if (holds(name, search)) return r;
    }
    return -1;
}

// The cursor stands on text row cursor + 2, so the box comes two rows below it in the upper half
// and four above it in the lower half: cursor 10 gives row 14, cursor 11 gives row 9.
int SlotList::box_row() const { return cursor <= 10 ? cursor + 4 : cursor - 2; }

void SlotList::ask_row(const char* guide, int attr) {
    char typed[5] = "";
    const LabelTable kept = FPT;
    // While FPT is null the keyboard hook setfunc does not redraw the bar, so Shift typed into the
    // box leaves the screen alone.
    FPT = nullptr;
    PUTFUNC();
    save_text_rows();
    TEXTLINE.wedit(texts_.number_prompt, typed, 4, 9, box_row(), 40, 0x209);
    const bool esc = TEXTLINE.rscode() == KEY_ESC;
    // Bit 5 of the start line hides the hardware cursor.
    pc::int10_set_cursor_shape(0x20, 0x00);
    restore_text_rows();
    FPT = kept;
    PUTFUNC();
    if (esc) return;
    const int n = typed_number(typed);
    if (n < first || n > last)
        ERRMESS(guide, attr, texts_.number_error);
    else
        go_to(n);
}

void SlotList::ask_search(int step, const char* guide, int attr) {
    char typed[SEARCH_SIZE + 1];
    // The edit works on a copy, so Esc leaves the last search text for L and O.
    std::memcpy(typed, search, sizeof typed);
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    save_text_rows();
    TEXTLINE.wedit(step > 0 ? texts_.forward_prompt : texts_.backward_prompt, typed, SEARCH_SIZE, 9,
                   box_row(), 46, 0x209);
    const bool esc = TEXTLINE.rscode() == KEY_ESC;
    pc::int10_set_cursor_shape(0x20, 0x00);
    restore_text_rows();
    FPT = kept;
    PUTFUNC();
    if (esc) return;
    std::memcpy(search, typed, sizeof search);
    search_from_cursor(step, guide, attr);
}

void SlotList::search_from_cursor(int step, const char* guide, int attr) {
    const int r = find(row(), step);
    // When nothing is found, the cursor and top stay as they were.
    if (r < 0)
        ERRMESS(guide, attr, JOHAB("찾지 못했습니다."));
    else
        go_to(r);
}

// The cursor moves within the screen first, and the list scrolls only once it is at the edge.
// Cases that end in break share the redraw at the bottom; the others return at once, since go_to
// draws the rows itself.
bool SlotList::move_key(int key, const char* guide, int attr) {
    switch (key) {
    case KEY_UP:
        if (cursor > 0)
            --cursor;
        else if (top > first)
            --top;
        break;
    case KEY_DOWN:
        if (cursor < ROWS_SHOWN - 1)
            ++cursor;
        else if (top < max_top())
            ++top;
        break;
    case 'T': case KEY_HOME: case 'B': case KEY_END: case 'R': case KEY_PGUP: case 'F': case KEY_PGDN:
        list_page_key(key, cursor, top, first, max_top(), max_top());
        break;
    case 'J':
        FKEYREV(12);
        ask_row(guide, attr);
        return true;
    case '^':
        FKEYREV(7);
        ask_search(1, guide, attr);
        return true;
    case '\\':
        FKEYREV(8);
        ask_search(-1, guide, attr);
        return true;
    case 'L':
        FKEYREV(17);
        search_from_cursor(1, guide, attr);
        return true;
    case 'O':
        FKEYREV(18);
        search_from_cursor(-1, guide, attr);
        return true;
    default:
        return false;
    }
    draw_rows();
    return true;
}

void SlotList::after_key(LabelTable labels) const {
    funcrev2 = -1;
    if (full) funcrev1 = -1;
    FPT = labels;
    PUTFUNC();
    CLEARKEY();
}

// Enter returns the row under the cursor whatever it is, the source row and an empty one included,
// so a caller that cannot use those must test for them. All ways out pass the lines after the
// loop, which clear the source mark and set full again.
int SlotList::choose(int source, const char* guide, LabelTable labels, bool q_cancels) {
    if (source >= 0) mark[source] = 1;
    full = false;
    GUIDEMESS(guide, 0x20B);
    draw_rows();
    int chosen = -1;
    for (;;) {
        const int key = GETUKEY();
        if (key == KEY_ENTER) {
            chosen = row();
            break;
        }
        if (key == KEY_ESC || (q_cancels && key == 'Q')) {
            if (key == 'Q') FKEYREV(19);
            break;
        }
        move_key(key, guide, 0x20B);
        after_key(labels);
    }
    if (source >= 0) mark[source] = 0;
    full = true;
    draw_rows();
    return chosen;
}

// Copies from the end down, so no entry is overwritten before it has moved. Map 0 1 2 3 with row 1
// and last 3 becomes 0 3 1 2, and 3 is returned.
int slot_map_insert(uint8_t* map, int row, int last) {
    const uint8_t slot = map[last];
    for (int r = last; r > row; --r) map[r] = map[r - 1];
    map[row] = slot;
    return slot;
}

// The reverse walk: 0 1 2 3 with row 1 and last 3 becomes 0 2 3 1, and 1 is returned.
int slot_map_delete(uint8_t* map, int row, int last) {
    const uint8_t slot = map[row];
    for (int r = row; r < last; ++r) map[r] = map[r + 1];
    map[last] = slot;
    return slot;
}
