/*
 * Runs the editor's modal choosers: paged grids of items and spells, the holoscope kinds, the song
 * list, and number fields that are typed or stepped by arrows. Each chooser waits in its own loop,
 * and cancel comes back as -1, 12 or a null pointer depending on the chooser. The two grids share
 * one loop driven by a table of sizes, colours and callbacks, so drawing, hovering and clicking
 * agree on what a cell holds. The grids and the weight prompt save the caller's menu and restore
 * it; the song list leaves its own menu set.
 */
#include "dungeon/editor/pickers.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/items.h"
#include "dungeon/world/spells.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "sound/bgm.h"
#include "sound/fm.h"

// The page last shown stays here between openings, so a picker reopens where the user left it.
int16_t item_picker_page = 0;
int16_t spell_picker_page = 0;

// Twelve columns wide like a formatted song name, so it fits a 13-byte list entry and overprints
// an earlier selection completely.
const char* const NO_SONG = JOHAB("B G M 없음  ");

// The click rectangles in run_picker are written out separately from these positions: text rows 15
// and 17 are pixel rows 112 and 128, as y = (row - 1) * 8. Moving a button means changing both
// places.
MenuButton picker_page_menu[3] = {
    {JOHAB("   앞페이지   "), 35, 15, 1, 1},
    {JOHAB("   뒷페이지   "), 35, 17, 1, 1},
    {"", 0, 0, 0, 0},
};

// spin_number relies on this order: entry 0 raises the value, entry 1 lowers it, and entry 2 or
// above ends the input.
MenuButton weight_menu[4] = {
    {"\x14\x15", 71, 6, 1, 0},
    {"\x16\x17", 73, 6, 1, 0},
    {JOHAB("  결정  "), 63, 9, 1, 1},
    {"", 0, 0, 0, 0},
};

namespace {

// Only the first byte of the name is tested; the size merely has to be positive.
bool name_filled(const uint8_t* name, int size) { return size > 0 && name[0] != 0; }

// ---- The picker pages --------------------------------------------------------------------

struct PickerKind {
    // Rows of ten cells each, so a page holds rows * 10 cells.
    int rows, pages;
    int frame, hover;  // frame colour of a cell, and of the hovered or chosen one
    // Points at the page variable outside the loop, which is what makes the page outlast one run.
    int16_t* page;
    // Called for drawing, for clicks and on every hover poll, so it must be cheap and give the
    // same answer for the same page and cell.
    int (*content)(int page, int cell);  // what the cell shows, -1 nothing
    int (*icon)(int content);
};

// An item's definition slot doubles as its icon number.
int item_icon(int slot) { return slot; }
int spell_icon_number(int spell) { return SPELL_ICON_BASE + spell; }

// Cells are 32 by 16 pixels, ten to a row: cell 12 is column 2 of row 1, at x = 96, y = 36.
// picker_cell_at is the inverse and must keep the same numbers.
void cell_origin(int cell, int* x, int* y) {
    *x = 32 + 32 * (cell % 10);
    *y = 20 + 16 * (cell / 10);
}

void frame_cell(int cell, int colour) {
    int x, y;
    cell_origin(cell, &x, &y);
    CursorOff off;
    draw_icon_frame(x, y, colour);
}

void draw_picker_page(const PickerKind& k) {
    CursorOff off;
    // The text window ends at row 12 so that the clear leaves the page buttons on rows 15 and 17
    // alone; it is widened again at the end.
    _X_WINDOW(1, 1, 50, 12);
    _X_CLRSCR();
    // The cells' area only: the page buttons below stay.
    BOXFILL(16, 8, 399, 95, 0, 0);
    _X_TEXTCOLOR(9);
    for (int c = 0; c < k.rows * 10; ++c) {
        int x, y;
        cell_origin(c, &x, &y);
        draw_icon_frame(x, y, k.frame);
        const int content = k.content(*k.page, c);
        if (content >= 0) draw_hand_icon(k.icon(content), x + 4, y + 2, icon_sheet_segment);
    }
    _X_WINDOW(1, 1, 50, 20);
}

// Returns the chosen cell's content, or -1 after a right click. Text state and menu are saved on
// entry and put back on the single way out after the loop, so an early return inside the loop
// would leave the picker's menu and window in place.
int run_picker(const PickerKind& k, bool highlight_panel_button) {
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    MOUSE::trap_f = 0;
    hide_cursor();
    menu_save();
    // This has to come before set_menu, because it tests and marks the menu that was current when
    // the picker opened.
    if (highlight_panel_button && current_menu.entries == command_panel)
        draw_menu_button(command_panel, CMD_ITEM, 1);
    set_menu(picker_page_menu, nullptr, nullptr, 4, 15, 15, 4);
    _X_WINDOW(1, 1, 50, 20);
    BOXFILL(16, 8, 399, 137, 0, 0);
    draw_menu(0);
    show_cursor();
    draw_picker_page(k);
    MOUSE::trap_f = 1;

    int result = -1, hovered = -1;
    for (;;) {
        wait_ms(30);
        if (MOUSE::l_on()) {
            const int px = MOUSE::x_l_on(), py = MOUSE::y_l_on();
            if (point_in_rect(px, py, 264, 112, 391, 119)) {
                if (*k.page > 0) {
                    --*k.page;
                    draw_picker_page(k);
                    // The redraw has painted every frame plain, so there is no old highlight to
                    // remove; the next pass frames the cell under the pointer again.
                    hovered = -1;
                }
            } else if (point_in_rect(px, py, 264, 128, 391, 135)) {
                if (*k.page < k.pages - 1) {
                    ++*k.page;
                    draw_picker_page(k);
                    hovered = -1;
                }
            } else {
                const int cell = picker_cell_at(px, py, k.rows);
                const int content = cell >= 0 ? k.content(*k.page, cell) : -1;
                // A click on an empty cell or outside the grid is ignored and the loop goes on.
                if (content >= 0) {
                    frame_cell(cell, k.hover);
                    result = content;
                    break;
                }
            }
        }
        if (MOUSE::r_on()) {
            result = -1;
            break;
        }
        int x, y;
        pointer_position(&x, &y);
        int cell = picker_cell_at(x, y, k.rows);
        // Empty cells count as no cell, so they never light up.
        if (cell >= 0 && k.content(*k.page, cell) < 0) cell = -1;
        // Frames are redrawn only when the hovered cell changes, not on each 30 ms pass.
        if (cell != hovered) {
            if (hovered >= 0) frame_cell(hovered, k.frame);
            if (cell >= 0) frame_cell(cell, k.hover);
            hovered = cell;
        }
        menu_hover_resume();
    }

    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    message_window();
    _X_RESTORETEXT(&saved);
    _X_TEXTATTR(15);
    {
        CursorOff off;
        BOXFILL(16, 8, 399, 137, 0, 0);
    }
    menu_restore();
    draw_menu(1);
    show_cursor();
    return result;
}

// Items: 5 rows on 4 pages, 200 cells. Spells: 4 rows on 2 pages, 80 cells. These must match the
// bounds checked in item_picker_slot and spell_picker_spell.
const PickerKind kItemPicker{5, 4, 4, 5, &item_picker_page, item_picker_slot, item_icon};
const PickerKind kSpellPicker{4, 2, 5, 4, &spell_picker_page, spell_picker_spell,
                              spell_icon_number};

// ---- Holoscope picker ----------------------------------------------------------------------

struct HoloMarks {
    const char* label;
    bool top, bottom, left, right;
    int centre;  // -1 none
};

// The index is the value pick_holoscope_kind returns, and the buttons show six per row in this
// order, so reordering changes the meaning of a pick. Labels are all 12 columns wide, each one
// wiping the last.
const HoloMarks kHolo[12] = {
    {JOHAB("        남  "), false, true, false, false, -1},
    {JOHAB("      서    "), false, false, true, false, -1},
    {JOHAB("          북"), true, false, false, false, -1},
    {JOHAB("    동      "), false, false, false, true, -1},
    {JOHAB("        남북"), true, true, false, false, -1},
    {JOHAB("    동서    "), false, false, true, true, -1},
    {JOHAB("    동서남북"), true, true, true, true, -1},
    {JOHAB("상          "), false, false, false, false, 2},
    {JOHAB("  하        "), false, false, false, false, 0},
    {JOHAB("상하        "), false, false, false, false, 1},
    {JOHAB("상하동서남북"), true, true, true, true, 1},
    {JOHAB("없음        "), false, false, false, false, -1},
};

// Leaves the full-screen text window and the given colour set; callers that need their own must
// restore them.
void print_at(int column, int row, int colour, const char* text) {
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTCOLOR(colour);
    _X_GOTOXY(column, row);
    _X_CPUTS(text);
}

// ---- Song chooser --------------------------------------------------------------------------

constexpr int kSongEntries = 101;

// Uses the shared buffer when it holds all 101 entries of 13 bytes (1313 bytes), else a static
// array. In the first case, opening the song list overwrites whatever the buffer held.
char* song_list() {
    static char fallback[kSongEntries * 13];
    return SHARED_BUFFER >= kSongEntries * 13 && shared_buffer ? reinterpret_cast<char*>(shared_buffer)
                                                                 : fallback;
}

char* song_entry(int i) { return song_list() + 13 * i; }

// Entries 0 to 4 are the scroll arrows, test play, confirm and cancel; 5 to 14 are the ten visible
// songs; 15 ends the list.
MenuButton song_menu[16];

void show_selection(const char* selection) {
    CursorOff off;
    BOXFILL(48, 32, 95, 7, 15, 0);
    print_at(7, 5, 7, selection);
}

// An empty name just stops the music.
void play_song(const char* file) {
    BGM.stop();
    if (file[0]) BGM.play(data_file_path(file));
}

}  // namespace

// ---- 3D edit mode --------------------------------------------------------------------------

void enter_3d_edit_mode() {
    hide_cursor();
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(15);
    set_menu(command_panel, draw_command_panel, clear_command_panel, 15, 0, 0x407, 15);
    draw_menu(1);
    etc_data.ymode = 1;
    etc_data.ymode_sub = 1;
    show_cursor();
    clear_message_window();
}

// ---- Pickers -----------------------------------------------------------------------------

int picker_cell_at(int x, int y, int rows) {
    if (x < 32 || x > 351 || y < 20 || y > 99) return -1;
    // For example x = 100, y = 40 gives 68 / 32 = 2 and 20 / 16 = 1, hence cell 12. With only 4
    // rows, a point in the fifth gives 40 or more and is rejected.
    const int cell = (x - 32) / 32 + (y - 20) / 16 * 10;
    return cell < rows * 10 ? cell : -1;
}

int item_picker_slot(int page, int cell) {
    if (page < 0 || page > 3 || cell < 0 || cell >= 50 || !item_records) return -1;
    const int slot = item_slot_map[page * 50 + cell];
    // The order map comes from the file: a row naming no definition shows nothing.
    if (!item_definition_valid(slot)) return -1;
    return name_filled(item_record(slot), 32) ? slot : -1;
}

// The record is fetched into spell_work.record as scratch space, so drawing or hovering over the
// spell pages overwrites what was there.
int spell_picker_spell(int page, int cell) {
    if (page < 0 || page > 1 || cell < 0 || cell >= 40) return -1;
    const int spell = spell_work.order[page * 40 + cell];
    return get_magic_record(spell, spell_work.record) && name_filled(spell_work.record, 13) ? spell : -1;
}

int pick_item() { return run_picker(kItemPicker, true); }

int pick_spell() {
    const int r = run_picker(kSpellPicker, false);
    _X_WINDOW(1, 1, 50, 20);
    _X_CLRSCR();
    message_window();
    return r;
}

// Returns the new instance now held by the hand, or 0 when the pick was cancelled, refused or
// found no room.
int new_item_in_hand(int for_event) {
    show_cursor();
    set_hand_mode(HAND_TAKE);
    const int slot = editor_dialogs.item();
    // A cancelled pick names no record: test it before anything reads one.
    if (slot < 0) {
        hide_cursor();
        clear_message_window();
        return 0;
    }
    const uint8_t* rec = item_record(slot);
    // Refused before an instance is created, so there is nothing to undo.
    if (for_event && container_or_scroll(rec)) {
        char text[96];
        std::snprintf(text, sizeof text, JOHAB("\a이벤트로 %s를 발생시킬 수는 없습니다."),
                      rec[REC_CAPACITY] != 0 ? JOHAB("상자") : JOHAB("두루마리"));
        clear_message_window();
        editor_message(text);
        wait_ms(1000);
        return 0;
    }
    hide_cursor();
    const int inst = create_item_instance(slot);
    // -2 selects the message about chests; other negative results get the one about items.
    if (inst < 0) {
        clear_message_window();
        pool_full(inst == -2 ? JOHAB("\a더 이상 상자를 설치할 수 없습니다.")
                             : JOHAB("\a더 이상 아이템을 설치할 수 없습니다."),
                  15);
        return 0;
    }
    held_item = int16_t(inst);
    set_hand_cursor(slot, icon_sheet_segment);
    show_item_name_weight(inst);
    add_leader_load(int16_t(item_get16(inst, ITEM_WEIGHT)));
    if (rec[REC_KIND] == 1) {
        editor_message(JOHAB("\a두루마리입니다. 마법을 선택해 주십시오."));
        const int spell = pick_spell();
        // A scroll whose spell pick is cancelled stays in the hand, with 255 stored as its spell.
        item_ptr(inst)[ITEM_SPELL] = uint8_t(spell < 0 ? 255 : spell);
    }
    return inst;
}

// ---- Holoscope picker ----------------------------------------------------------------------

void draw_holoscope_picker(int flag) {
    CursorOff off;
    for (int k = 0; k < 12; ++k) {
        const int x = 436 + 32 * (k % 6), y = 25 + 16 * (k / 6);
        BOXFILL(x, y, 23, 11, 3, 0);
        const HoloMarks& m = kHolo[k];
        if (m.top) BOXFILL(x + 8, y, 7, 3, 1, 0);
        if (m.bottom) BOXFILL(x + 8, y + 8, 7, 3, 1, 0);
        if (m.left) BOXFILL(x, y + 4, 7, 3, 1, 0);
        if (m.right) BOXFILL(x + 16, y + 4, 7, 3, 1, 0);
        if (m.centre >= 0) BOXFILL(x + 8, y + 4, 7, 3, m.centre, 0);
    }
    BOXFILL(528, 80, 95, 7, 15, 0);
    print_at(67, 11, 7, flag ? JOHAB("    종료    ") : JOHAB("    취소    "));
    print_at(55, 9, 9, JOHAB("진입가능방향"));
}

void draw_holoscope_button(int k, int on, int end_label) {
    CursorOff off;
    if (k >= 0 && k < 12) {
        const int x = 432 + 32 * (k % 6), y = 23 + 16 * (k / 6);
        draw_icon_frame(x, y, on ? 5 : 0);
        print_at(67, 9, on ? 10 : 7, kHolo[k].label);
    } else if (k == 12) {
        BOXFILL(528, 80, 95, 7, on ? 4 : 15, 0);
        print_at(67, 11, on ? 15 : 7, end_label ? JOHAB("    종료    ") : JOHAB("    취소    "));
    }
}

// The kinds answer 0 to 11 and the cancel or end button 12. For example x = 500, y = 45 gives
// column 68 / 32 = 2 and row 21 / 16 = 1, so 2 + 6 = 8.
int holoscope_button_at(int x, int y) {
    if (point_in_rect(x, y, 436, 24, 621, 55)) return (x - 432) / 32 + (y - 24) / 16 * 6;
    if (point_in_rect(x, y, 528, 80, 623, 87)) return 12;
    return -1;
}

// Expects the buttons to have been drawn by draw_holoscope_picker; it only repaints the one
// entered or left. A right click gives 12, the same as the cancel button.
int pick_holoscope_kind() {
    _X_WINDOW(1, 1, 80, 25);
    int hovered = -1;
    drop_clicks();
    for (;;) {
        wait_ms(10);
        int x, y;
        pointer_position(&x, &y);
        const int h = holoscope_button_at(x, y);
        if (h != hovered) {
            if (hovered >= 0) draw_holoscope_button(hovered, 0, 0);
            if (h >= 0) draw_holoscope_button(h, 1, 0);
            hovered = h;
        }
        if (MOUSE::l_on() && hovered >= 0) return hovered;
        if (MOUSE::r_on()) return 12;
    }
}

// ---- Song chooser --------------------------------------------------------------------------

void format_song_name(const char* file, char out[13]) {
    std::memset(out, ' ', 12);
    out[12] = 0;
    const char* dot = std::strchr(file, '.');
    const size_t base = dot ? size_t(dot - file) : std::strlen(file);
    // DOS names are 8.3; anything longer is cut to the fields rather than run past them.
    std::memcpy(out, file, base < 8 ? base : 8);
    out[8] = '.';
    if (dot) {
        const size_t ext = std::strlen(dot + 1);
        std::memcpy(out + 9, dot + 1, ext < 3 ? ext : 3);
    }
}

// Undoes format_song_name. The input must be in the 12-column form, because the second loop starts
// at index 8 wherever the first one stopped.
void unformat_song_name(const char* listed, char out[13]) {
    int n = 0;
    int i = 0;
    for (; i < 8 && listed[i] && listed[i] != ' ' && listed[i] != '.'; ++i) out[n++] = listed[i];
    for (i = 8; i < 12 && listed[i]; ++i)
        if (listed[i] != ' ') out[n++] = listed[i];
    out[n] = 0;
}

// Returns null on cancel, an empty string for no song, or a file name in a static buffer that the
// next call overwrites. A right click cancels even when with_cancel is 0, so every caller must
// handle null.
const char* choose_song(const char* name, int with_cancel) {
    static char result[13];
    // A name equal to etc_data.bgmstr is not started again.
    if (std::strncmp(name, etc_data.bgmstr, 13) != 0) play_song(name);

    hide_cursor();
    set_panel_title(JOHAB("B G M 설정"), 1);
    message_window();
    {
        CursorOff off;
        BOXFILL(40, 28, 160, 112, 2, 0);
        BOXFILL(32, 24, 160, 112, 3, 0);
        BOXFILL(280, 13 * 8 - 8 + 4, 111, 7, 2, 0);
        if (with_cancel) BOXFILL(280, 15 * 8 - 8 + 4, 111, 7, 2, 0);
        BOXFILL(280, 17 * 8 - 8 + 4, 111, 7, 2, 0);
        BOXFILL(48, 48, 95, 79, 15, 0);
    }
    clear_message_window();
    editor_message(JOHAB("BGM을 선택해 주십시오."));
    char selection[13];
    if (name[0]) {
        format_song_name(name, selection);
    } else {
        std::snprintf(selection, sizeof selection, "%s", NO_SONG);
    }
    show_selection(selection);

    std::snprintf(song_entry(0), 13, "%s", NO_SONG);
    int count = 1;
    pc::DosFind f;
    if (pc::dos_findfirst(data_file_path("*.MML"), &f, 0) == 0) {
        do {
            format_song_name(f.name, song_entry(count));
            ++count;
        } while (count < 100 && pc::dos_findnext(&f) == 0);
    }
    for (int i = count; i < kSongEntries; ++i) song_entry(i)[0] = 0;

    song_menu[0] = {"\x14\x15", 21, 7, 1, 0};
    song_menu[1] = {"\x16\x17", 21, 16, 1, 0};
    song_menu[2] = {JOHAB("  테스트 연주 "), 35, 13, 1, 0};
    song_menu[3] = {JOHAB("     확정     "), 35, 17, 1, 0};
    song_menu[4] = {JOHAB("     취소     "), 35, 15, uint8_t(with_cancel ? 1 : 0), 0};
    song_menu[15] = {"", 0, 0, 0, 0};

    int top = 0, action = 0, held_turns = 0;
    int last_x = 0, last_y = 0;
    bool first = true;
    drop_clicks();
    for (;;) {
        // Only scrolling changes the visible rows, so the menu is rebuilt on the first pass and
        // after an arrow, not after other actions.
        if (first || action == 0 || action == 1) {
            menu_hover_suspend();
            for (int r = 0; r < 10; ++r) song_menu[5 + r] = {song_entry(top + r), 7, uint8_t(7 + r), 1, 0};
            set_menu(song_menu, nullptr, nullptr, 15, 4, 7, 15);
            draw_menu(1);
            first = false;
        }
        show_cursor();
        action = -1;
        while (action < 0) {
            if (MOUSE::l_on()) {
                last_x = MOUSE::x_l_on();
                last_y = MOUSE::y_l_on();
                held_turns = 0;
                action = menu_hit(song_menu, last_x, last_y);
                if (action < 0) break;
            } else if (MOUSE::r_on()) {
                action = 4;
            } else if (MOUSE::l()) {
                // A held arrow repeats after a while, at the last press position.
                if (++held_turns >= 100) action = menu_hit(song_menu, last_x, last_y);
                if (action < 0) wait_ms(50);
            } else {
                held_turns = 0;
                wait_ms(50);
            }
        }
        if (action < 0) {
            menu_hover_resume();
            continue;
        }
        hide_cursor();
        if (action == 0) {
            if (top > 0) --top;
        } else if (action == 1) {
            // Scrolls only if the row that would appear has an entry, so the last song stops at
            // the bottom row.
            if (top + 10 < kSongEntries && song_entry(top + 10)[0]) ++top;
        } else if (action == 2) {
            if (std::strcmp(selection, NO_SONG) == 0) {
                result[0] = 0;
                BGM.stop();
            } else {
                unformat_song_name(selection, result);
                play_song(result);
            }
        } else if (action == 3 || action == 4) {
            break;
        } else if (action >= 5 && action <= 14) {
            std::snprintf(selection, sizeof selection, "%s", song_entry(top + action - 5));
            show_selection(selection);
        }
        menu_hover_resume();
    }
    menu_hover_resume();
    // Reached on cancel as well as on confirm, since the song list may have been written over the
    // shared buffer in both cases.
    reset_item_picture_cache();
    if (action == 4) return nullptr;
    if (std::strcmp(selection, NO_SONG) == 0)
        result[0] = 0;
    else
        unformat_song_name(selection, result);
    return result;
}

// ---- Numbers -------------------------------------------------------------------------------

int32_t typed_value_after(int32_t value, int key) {
    // Keeps the last five digits: 12345 followed by 6 gives 2345 * 10 + 6 = 23456. This matches
    // the five columns of the field.
    if (key >= '0' && key <= '9') return (value % 10000) * 10 + (key - '0');
    if (key == KEY_BACKSPACE) return value / 10;
    return value;
}

// Takes pixel coordinates, unlike spin_number, which takes text columns and rows. Only Enter ends
// it, and only with a value in min..max; otherwise it beeps, resets to min and goes on.
int32_t type_number(int x, int y, int32_t min, int32_t max, int32_t value) {
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    for (;;) {
        {
            CursorOff off;
            BOXFILL(x, y, 39, 7, 15, 0);
        }
        _X_WINDOW(1, 1, 80, 25);
        _X_GOTOXY(x / 8 + 1, y / 8 + 1);
        _x_cprintf("%5ld", long(value));
        const int key = GETKEY();
        if (key == KEY_ENTER) {
            if (value >= min && value <= max) break;
            pc::dos_write(1, "\a", 1);
            value = min;
            continue;
        }
        value = typed_value_after(value, key);
    }
    _X_RESTORETEXT(&saved);
    return value;
}

// Grows the step by a quarter plus one, keeping its sign: 1, 2, 3, 4, 6, 8, 11 and so on, or the
// same values negative.
int32_t spin_next_step(int32_t s, int32_t min, int32_t max) {
    int32_t next = s + s / 4 + (s > 0 ? 1 : -1);
    // Held long enough the step would grow past any field and overflow: no step is larger
    // than the field's range.
    int64_t cap = int64_t(max) - int64_t(min);
    if (cap < 1) cap = 1;
    // From a step this large, adding a quarter and one still fits in 32 bits.
    if (cap > 0x3FFFFFFF) cap = 0x3FFFFFFF;
    if (next > cap) next = int32_t(cap);
    if (next < -cap) next = int32_t(-cap);
    return next;
}

int32_t spin_apply_step(int32_t value, int32_t s, int32_t max) {
    // Added in 64 bits, so a large step cannot wrap before the result is limited to 0..max.
    int64_t v = int64_t(value) + s;
    if (v < 0) v = 0;
    if (v > max) v = max;
    return int32_t(v);
}

// Needs a current menu whose entries 0 and 1 are up and down. Returns the entry that ended the
// input, or -1 on a right click. The value is changed in place as the user works, so after -1 the
// caller must discard it itself.
int spin_number(int32_t* value, int column, int row, int32_t min, int32_t max) {
    const int fx = (column - 1) * 8, fy = (row - 1) * 8;
    auto show = [&] {
        _X_WINDOW(1, 1, 80, 25);
        _X_TEXTATTR(48);
        _X_GOTOXY(column, row);
        _x_cprintf("%5ld", long(*value));
    };
    auto type_here = [&] {
        _X_TEXTATTR(247);
        *value = type_number(fx, fy, min, max, *value);
        show();
        // Reads away a click made while typing, so the loop does not act on it afterwards.
        MOUSE::l_on();
    };
    int32_t s = 1;
    for (;;) {
        wait_ms(30);
        if (MOUSE::l_on()) {
            const int px = MOUSE::x_l_on(), py = MOUSE::y_l_on();
            if (point_in_rect(px, py, fx, fy, fx + 39, fy + 7)) type_here();
            const int e = menu_hit(current_menu.entries, px, py);
            if (e >= 2) return e;
            if (e == 0) {
                if (*value < max) *value += 1;
                // The sign of the step remembers which arrow was pressed, for the repeat below.
                s = 1;
            } else if (e == 1) {
                if (*value > 0) *value -= 1;
                s = -1;
            }
            show();
            int turns = 0;
            // Waits up to half a second, so a short click changes the value by one and only a held
            // button starts the repeat.
            while (MOUSE::l() && turns < 50) {
                wait_ms(10);
                ++turns;
            }
            if (e >= 0 && MOUSE::l()) {
                while (MOUSE::l()) {
                    *value = spin_apply_step(*value, s, max);
                    s = spin_next_step(s, min, max);
                    show();
                    wait_ms(50);
                }
            }
        }
        if (pc::kbhit()) {
            const int key = GETKEY();
            if (key >= '0' && key <= '9') {
                // The digit is put back so that type_number reads it as its first key and appends
                // it: with 12 in the field, pressing 5 gives 125. Other keys are consumed without
                // effect.
                pc::ungetch(key);
                type_here();
            }
        }
        if (MOUSE::r_on()) return -1;
    }
}

// Returns the weight, 0 to 32767, or -1 on a right click. The upper limit is the largest value a
// signed 16-bit field can hold.
int ask_weight() {
    menu_save();
    set_menu(weight_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
    draw_menu(1);
    {
        CursorOff off;
        BOXFILL(464, 40, 39, 7, 3, 0);
    }
    print_at(59, 6, 7, "    0");
    print_at(64, 6, 15, " Kg");
    show_cursor();
    int32_t value = 0;
    const int r = spin_number(&value, 59, 6, 0, 32767);
    hide_cursor();
    run_menu_redraw_hook();
    menu_hover_suspend();
    menu_restore();
    show_cursor();
    return r < 0 ? -1 : int(value);
}
