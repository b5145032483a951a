/*
 * Draws text-mode style button menus, lights the button under the pointer, waits for a choice and
 * manages the titles of the left and right panels. set_menu installs a table in current_menu,
 * draw_menu paints it, and menu_choose then polls the mouse while menu_hover moves the highlight
 * from interrupt time. Both sides share current_menu and menu_hover_suspended, so the state is
 * replaced only with the mouse trap off. Drawing routines that change the text window save the
 * text state and put it back.
 */
#include "dungeon/world/menus.h"

#include <algorithm>
#include <cstring>

#include "dungeon/world/cursor.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"

MenuState current_menu;
MenuState saved_menu;
int16_t menu_hover_suspended = 0;
uint8_t menu_hover_busy = 0;
char panel_title[51];
// Side that holds the active title: 0 right, 1 left, -1 before the first set_panel_title.
int16_t panel_title_side = -1;

namespace {

int text_bytes(const MenuButton& b) { return int(std::strlen(b.text)); }

// A table ends at the first entry with a null or empty text, so every table needs such an entry.
bool is_end(const MenuButton& b) { return !b.text || !b.text[0]; }

void button_box(const MenuButton& b, int colour) {
    // Columns and rows count from 1 in cells of 8 x 8 pixels: a four-letter button at column 3,
    // row 2 starts at pixel 16, 8 and gets the width 30.
    BOXFILL((b.column - 1) * 8, (b.row - 1) * 8, text_bytes(b) * 8 - 2, 7, colour, 0);
}

}  // namespace

void set_menu(const MenuButton* entries, void (*draw_hook)(), void (*redraw_hook)(),
              int highlight_text, int highlight_box, int normal_text, int normal_box) {
    // The hover hook reads this state at interrupt time.
    MOUSE::trap_f = 0;
    // Only the pointer is kept, so the table must stay alive and in place for as long as the menu
    // is current.
    current_menu.entries = entries;
    current_menu.draw_hook = draw_hook;
    current_menu.redraw_hook = redraw_hook;
    current_menu.highlight_text = int16_t(highlight_text);
    current_menu.highlight_box = int16_t(highlight_box);
    current_menu.normal_text = int16_t(normal_text);
    current_menu.normal_box = int16_t(normal_box);
    // No button is lit yet; an old index would refer to the previous table.
    current_menu.highlighted = -1;
    MOUSE::trap_f = 1;
}

void draw_menu(int flag) {
    const MenuButton* m = current_menu.entries;
    if (!m) return;
    CursorOff off;
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    _X_WINDOW(1, 1, 80, 25);
    if (current_menu.draw_hook) current_menu.draw_hook();
    // Set again because the hook may have left another window, and the button positions are
    // relative to the full screen.
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(current_menu.normal_text);
    for (const MenuButton* b = m; !is_end(*b); ++b) {
        if (!b->enabled) continue;
        // The shadow lies one column right and half a row down, and is drawn first so that the
        // button covers part of it.
        if (b->shadow) BOXFILL(b->column * 8, (b->row - 1) * 8 + 4, text_bytes(*b) * 8 - 2, 7, 2, 0);
        button_box(*b, current_menu.normal_box);
        _X_GOTOXY(b->column, b->row);
        _X_CPUTS(b->text);
    }
    if (flag == 1) {
        // Lights the button already under the pointer and records it, so that the next hover call
        // sees no change and does not redraw it.
        current_menu.highlighted = int16_t(menu_hit(m, MOUSE::x(), MOUSE::y()));
        draw_menu_button(m, current_menu.highlighted, 1);
    }
    _X_RESTORETEXT(&info);
    if (flag == 1) menu_hover_resume();
}

void draw_menu_button(const MenuButton* entries, int index, int highlight) {
    if (!entries || index < 0) return;
    // Walks up to the index so that a number beyond the terminator is refused before its entry is
    // read.
    for (int i = 0; i < index; ++i)
        if (is_end(entries[i])) return;
    const MenuButton& b = entries[index];
    if (is_end(b) || !b.enabled) return;
    button_box(b, highlight ? current_menu.highlight_box : current_menu.normal_box);
    print_at_cell(b.text, (b.column - 1) + (b.row - 1) * 80,
                  highlight ? current_menu.highlight_text : current_menu.normal_text);
}

void menu_button_normal() {
    draw_menu_button(current_menu.entries, current_menu.highlighted, 0);
}

int menu_hit(const MenuButton* entries, int x, int y) {
    if (!entries) return -1;
    for (int i = 0; !is_end(entries[i]); ++i) {
        const MenuButton& b = entries[i];
        if (!b.enabled) continue;
        const int x0 = (b.column - 1) * 8, y0 = (b.row - 1) * 8;
        // Both edges are inclusive, so the hit area is the full text cells. The result is the
        // table index with disabled entries counted.
        if (point_in_rect(x, y, x0, y0, x0 + text_bytes(b) * 8 - 1, y0 + 7)) return i;
    }
    return -1;
}

// Hits are looked up in `entries`, while the hover lights buttons of current_menu; the two agree
// only if set_menu was given the same table.
int menu_choose(int default_result, const MenuButton* entries) {
    MOUSE::put();
    MOUSE::on();
    int result = -1;
    do {
        for (;;) {
            if (MOUSE::l_on()) {
                // The press position, not where the pointer went since.
                result = menu_hit(entries, MOUSE::x_l_on(), MOUSE::y_l_on());
                break;
            }
            if (MOUSE::r_on()) {
                // A default_result of -1 makes the right button do nothing, since the outer loop
                // goes on waiting at -1.
                result = default_result;
                break;
            }
            // Polled every 50 ms; the wait idles and ends early on a press.
            const uint64_t until = pc::now_us() + 50000;
            while (pc::now_us() < until && !MOUSE::_l_on && !MOUSE::_r_on) pc::idle();
        }
        // menu_hover suspends itself on a press. Without this, a click beside the buttons would
        // leave the highlight frozen while the loop waits on.
        menu_hover_resume();
    } while (result == -1);
    MOUSE::off();
    MOUSE::del();
    return result;
}

void run_menu_redraw_hook() {
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    _X_WINDOW(1, 1, 80, 25);
    if (current_menu.redraw_hook) current_menu.redraw_hook();
    _X_RESTORETEXT(&info);
}

void menu_hover_suspend() { menu_hover_suspended = 1; }
void menu_hover_resume() { menu_hover_suspended = 0; }

// There is one saved menu, so a second save before menu_restore replaces the first.
void menu_save() { saved_menu = current_menu; }

void menu_restore() {
    // The structure is copied in several steps, and the hover hook must not run on a mixture of
    // two menus. Nothing is redrawn here.
    MOUSE::trap_f = 0;
    current_menu = saved_menu;
    MOUSE::trap_f = 1;
}

void menu_hover() {
    if (menu_hover_suspended || !current_menu.entries) return;
    if (!MOUSE::tracking() && !MOUSE::pointer()) return;
    menu_hover_busy = 1;
    int x = MOUSE::x(), y = MOUSE::y();
    if (MOUSE::_l_on) {
        // The clicked button stays lit until the program has taken the click.
        x = MOUSE::x_l_on();
        y = MOUSE::y_l_on();
        // Later calls return at once until menu_hover_resume, so moving the pointer away cannot
        // change the lit button.
        menu_hover_suspended = 1;
    }
    const int i = menu_hit(current_menu.entries, x, y);
    if (i != current_menu.highlighted) {
        const bool hidden = MOUSE::pointer() != 0;
        // The pointer is taken off the screen before the buttons under it change, and put back
        // afterwards only if it was there.
        if (hidden) MOUSE::del();
        // Either index may be -1, when the pointer enters or leaves the buttons; draw_menu_button
        // ignores it. The old index must still be in `highlighted` for the second call.
        draw_menu_button(current_menu.entries, i, 1);
        draw_menu_button(current_menu.entries, current_menu.highlighted, 0);
        current_menu.highlighted = int16_t(i);
        if (hidden) MOUSE::put();
    }
    menu_hover_busy = 0;
}

void print_at_cell(const char* text, int cell, int attribute) {
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    _X_WINDOW(1, 1, 80, 25);
    // Cells count from 0 across rows of 80: cell 82 is column 3, row 2.
    _X_GOTOXY(cell % 80 + 1, cell / 80 + 1);
    _X_TEXTATTR(attribute);
    _X_CPUTS(text);
    _X_RESTORETEXT(&info);
}

namespace {

// The centring of the title bars: an unsigned 16-bit difference halved. A title longer than the
// bar would wrap that difference to a column far outside the window; it starts at the left.
int centred_column(int width, const char* text, int base) {
    const int n = int(std::strlen(text));
    if (n > width) return base;
    // Ten letters in a bar of 24 with base 1 leave 14 cells, half of which is 7, so the text
    // starts at column 8.
    return int(uint16_t(width - n) >> 1) + base;
}

void title_text(const char* text, int left, int top, int right, int bottom, int column, int row,
                int attribute) {
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    _X_WINDOW(left, top, right, bottom);
    _X_GOTOXY(column, row);
    _X_TEXTATTR(attribute);
    _X_CPUTS(text);
    _X_RESTORETEXT(&info);
}

}  // namespace

void draw_right_title(const char* text, int box_colour, int attribute) {
    CursorOff off;
    BOXFILL(432, 8, 191, 7, box_colour, 0);
    title_text(text, 55, 2, 78, 11, centred_column(24, text, 1), 1, attribute);
}

void draw_left_title(const char* text, int box_colour, int attribute) {
    CursorOff off;
    BOXFILL(16, 8, 399, 7, box_colour, 0);
    title_text(text, 1, 1, 52, 19, centred_column(50, text, 3), 2, attribute);
}

// Side 0 is the right panel and any other value the left. The chosen panel is emptied and gets the
// bright title, and the other keeps its title in dimmed colours.
void set_panel_title(const char* text, int side) {
    CursorOff off;
    TEXT_INFO info;
    _X_GETTEXTINFO(&info);
    if (side == 0) {
        // Has to come before the strncpy below, while panel_title still holds the other side's
        // text.
        if (panel_title_side == 1) draw_left_title(panel_title, 2, 7);
        _X_WINDOW(55, 2, 78, 11);
        _X_CLRSCR();
        BOXFILL(432, 16, 191, 71, 0, 0);
        // Drawn after the clearing, because the cleared window includes the title row.
        draw_right_title(text, 4, 15);
    } else {
        if (panel_title_side == 0) draw_right_title(panel_title, 2, 7);
        _X_WINDOW(1, 1, 52, 19);
        _X_CLRSCR();
        BOXFILL(16, 16, 399, 129, 0, 0);
        draw_left_title(text, 4, 15);
    }
    panel_title_side = int16_t(side == 0 ? 0 : 1);
    std::strncpy(panel_title, text, sizeof panel_title - 1);
    // strncpy adds no terminator when it fills the space, so a title of 50 or more characters is
    // cut to 50 and closed here.
    panel_title[sizeof panel_title - 1] = 0;
    _X_RESTORETEXT(&info);
}

// Copies the whole array whatever the title's length, so the buffer needs at least 51 bytes.
void get_panel_title(char* buffer) { std::memcpy(buffer, panel_title, sizeof panel_title); }

int point_in_rect(int x, int y, int x1, int y1, int x2, int y2) {
    const int16_t px = int16_t(x), py = int16_t(y);
    // The corners may come in either order, and points on the border count as inside. Everything
    // is compared as 16-bit values, so coordinates must fit that range.
    const int16_t l = std::min<int16_t>(int16_t(x1), int16_t(x2)), r = std::max<int16_t>(int16_t(x1), int16_t(x2));
    const int16_t t = std::min<int16_t>(int16_t(y1), int16_t(y2)), b = std::max<int16_t>(int16_t(y1), int16_t(y2));
    return px >= l && px <= r && py >= t && py <= b ? 1 : 0;
}
