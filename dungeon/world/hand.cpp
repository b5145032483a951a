/*
 * Turns mouse clicks on the dungeon view and the open container into item handling: taking,
 * dropping, throwing, writing on walls, examining, appraising and deleting. A view click first
 * redraws the view with the clicked point fixed, and the handler for the current hand mode then
 * acts on what pick holds. The item in the hand is one shared number, held_item, and code that
 * changes it here also updates the mouse cursor; taking from or putting into the world adjusts the
 * leading member's load too. An open container is an item that has left the hand but is still
 * carried, so it must go back to the hand when it closes. Mode changes pass through one function
 * that refuses those that would strand a held item.
 */
#include "dungeon/world/hand.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/deletion.h"
#include "dungeon/editor/map_mode.h"
#include "dungeon/editor/object_info.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/files.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/interface.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/render.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/spells.h"
#include "dungeon/world/text_walls.h"
#include "dungeon/world/system.h"
#include "editors/formats/charctor.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "sound/fm.h"

int16_t hand_mode = HAND_NONE;
// All three are zero while no container is open. Otherwise the first is 9, the second is the item
// instance that was in the hand and the third is its definition number; they are set and cleared
// together.
int open_container = 0, open_container_item = 0, open_container_definition = 0;


namespace {


// The low two bits of ld pick one of four records of 3072 bytes, so ld = 2 gives offset 6144. The
// result is null until the party buffer exists, which is why the callers test it.
uint8_t* leader() {
    return party_buffer ? party_buffer + (etc_data.ld & 3) * 3072 : nullptr;
}

bool editing() { return etc_data.ymode != 0; }

// Steps of one cell by view direction 0 to 3. Direction 0 goes to z - 1 and direction 1 to x + 1,
// so a party at x 5, z 7 looking in direction 1 has cell 6, 7 ahead.
const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};

// The leading newline and carriage return make world_message append the text instead of clearing
// the window. Text beyond the 160-byte buffer is cut off.
void say_line(const char* text) {
    char line[160];
    std::snprintf(line, sizeof line, "\n\r%s", text);
    world_message(line);
}

}  // namespace

// Shows text in the message window. A leading bell character is sounded through DOS and skipped;
// text that then begins with newline and carriage return is added below the old lines, while other
// text clears the window first.
void world_message(const char* text) {
    if (text[0] == '\a') {
        pc::dos_write(1, "\a", 1);
        ++text;
    }
    // Opening the window puts the cursor on its first row: a line appended to the window that is
    // open already goes below the last one.
    const bool open = YUL_WIN_SX == 2 * 8 && YUL_WIN_SY == 20 * 16 && YUL_WIN_EX == 51 * 8 && YUL_WIN_EY == 23 * 16;
    if (!open) _X_WINDOW(3, 21, 52, 24);
    if (!(text[0] == '\n' && text[1] == '\r')) _X_CLRSCR();
    _x_cprintf("%s", text);
}

// ---- Small tests and counters --------------------------------------------------------------

int cell_base_kind(int x, int layer, int z) {
    const int c = map_get_cell(x, layer, z);
    if (c == 1 || (c >= 16 && c <= 31)) return 1;
    if (c >= 32 && c <= 47) return 0;
    const int liquid = c & 15;
    return liquid <= 4 ? liquid : 0;
}

// Differs from is_solid_ahead in the range 32 to 47, which is firm but not solid ahead. Code that
// places items tests this one.
int is_firm(int cell) { return cell == 1 || (cell >= 16 && cell <= 47) ? 1 : 0; }
int is_solid_ahead(int cell) { return cell == 1 || (cell >= 16 && cell <= 31) ? 1 : 0; }

// The two extra vertical lines lie one pixel inside the box, at x + 1 and x + 30 of a 32-pixel
// width, so the sides are two pixels thick.
void draw_icon_frame(int x, int y, int colour) {
    BOX(x, y, 32, 16, colour, 0);
    YLINE(x + 1, y, 16, colour, 0);
    YLINE(x + 30, y, 16, colour, 0);
}

// Adds with an upper limit. A negative delta becomes a subtraction bounded at -32768, so the
// caller's limit plays no part then: capped_add(10, -3, 5) gives 7, whereas capped_add(10, 3, 5)
// gives 5.
int capped_add(int value, int delta, int limit) {
    if (delta < 0) return floored_take(value, -delta, -32768);
    const int r = value + delta;
    return r > limit ? limit : r;
}

// The mirror of capped_add. The two call each other for a negative delta, but the sign is turned
// on the way, so the second call does the arithmetic. The floor is then replaced by a ceiling of
// 32767.
int floored_take(int value, int delta, int limit) {
    if (delta < 0) return capped_add(value, -delta, 32767);
    const int r = value - delta;
    return r < limit ? limit : r;
}

int32_t leader_load() {
    const uint8_t* c = leader();
    return c ? int32_t(le::get32(c + 2594)) : 0;
}

// The load is a 32-bit value in the leading member's record, in the same unit as item weights.
// Without a party buffer nothing happens.
void add_leader_load(int weight) {
    if (uint8_t* c = leader()) le::put32(c + 2594, uint32_t(leader_load() + weight));
}

void take_off_leader_load(int weight) { add_leader_load(-weight); }

// Decides whether the party can touch things from its cell. Apart from xmode, it needs either a
// suitable own cell (48 to 63, 80 to 95, or low bits of at least 2 outside 16 to 47) or support in
// the cell below, which has the next higher y. In an empty cell 0 above another 0 nothing can be
// reached.
int hand_in_reach() {
    if (etc_data.xmode) return 1;
    const int c = map_get_cell(etc_data.x, etc_data.y, etc_data.z);
    if ((c >> 4) == 3 || (c >> 4) == 5) return 1;
    if ((c & 15) >= 2 && !(c >= 16 && c <= 47)) return 1;
    const int below = map_get_cell(etc_data.x, etc_data.y + 1, etc_data.z);
    return below == 1 || (below >= 16 && below <= 63) ? 1 : 0;
}

bool device_picture_modifier() {
    // Ctrl and Alt held together stand for the two shift-status bits.
    return (pc::peekb(0, 0x053A) & 0x18) == 0x18;
}

void draw_view_window() {
    BOXFILL(40, 16, 352, 120, 0, 0);
    BOX(40, 16, 352, 120, 15, 0);
    BOX(42, 17, 348, 118, 7, 0);
}

// The cursor is shown again only if it was visible on entry, so a caller that has hidden the mouse
// itself finds it still hidden.
void set_cursor_icon(int icon) {
    const bool shown = text_dungeon::hide_mouse();
    set_hand_cursor(icon, icon_sheet_segment);
    if (shown) text_dungeon::show_mouse();
}

// Raises each colour channel by one per step up to 15: an applied value of 5 is white at step 10,
// and 0 at step 15. The 16 steps wait 50 ms each, about 0.8 seconds in all. palette_state is only
// read, so the palette stays white until other code sets it.
void flash_to_white() {
    const PaletteState& p = palette_state;
    for (int step = 1; step <= 16; ++step) {
        for (int i = 0; i < 16; ++i) {
            auto up = [&](int c) { return c + step > 15 ? 15 : c + step; };
            GRPPALET(i, up(p.applied_red[i]), up(p.applied_green[i]), up(p.applied_blue[i]));
        }
        MSWAIT(50);
    }
}

// ---- Names -----------------------------------------------------------------------------------

const char* item_display_name(int item) {
    static char name[64];
    name[0] = 0;
    if (item <= 0 || item >= ITEM_COUNT) return name;
    const int d = item_get16(item, ITEM_DEFINITION);
    if (!item_definition_valid(d)) return name;
    const uint8_t* it = item_ptr(item);
    const int spell = it[ITEM_SPELL], stage = it[ITEM_POTION];
    const uint8_t* spell_rec = magic_record_bytes(spell);
    if (spell_rec && (stage == 1 || stage == 2)) {
        const char* spell_name = reinterpret_cast<const char*>(spell_rec);
        // The name is read from raw record bytes, so its length is bounded at 13 here, and at 32
        // for the item record below; a field filled to the end needs no NUL.
        std::snprintf(name, sizeof name, "%.*s%s", int(strnlen(spell_name, 13)), spell_name, stage == 1 ? JOHAB("의 비약") : JOHAB("의 광탄"));
        return name;
    }
    const char* rec = reinterpret_cast<const char*>(item_record(d));
    std::snprintf(name, sizeof name, "%.*s", int(strnlen(rec, 32)), rec);
    return name;
}

void show_item_name_weight(int item) {
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
    _x_cprintf("%s", item_display_name(item));
    const int w = item_get16(item, ITEM_WEIGHT);
    _X_TEXTCOLOR(9);
    // Weights are whole tenths of a kilogram: 123 prints as 12.3Kg.
    _x_cprintf(" %d.%dKg", w / 10, w % 10);
    _X_TEXTCOLOR(3);
}

// ---- Action icons and the container --------------------------------------------------------

void draw_action_buttons() {
    for (int n = 0; n < 12; ++n) {
        if (hand_mode == HAND_DELETE) {
            draw_tool_button(n, 0, 1);
            continue;
        }
        // These buttons are drawn grey; 2 to 8 are also the modes that set_hand_mode refuses while
        // editing. In delete mode the loop greys all twelve before it gets here.
        const bool grey = (n >= 2 && n <= 8) || n == 10;
        const bool pressed = (n == hand_mode && (n == HAND_TAKE || n == HAND_EXAMINE)) ||
                             (n == HAND_CONTAINER && open_container);
        draw_tool_button(n, pressed, grey);
    }
}

void draw_container() {
    CursorHidden hidden(432, 128, 623, 191);
    BOXFILL(432, 128, 192, 64, 0, 0);
    if (!open_container) return;
    const int block = open_container_item > 0 ? item_get16(open_container_item, ITEM_CHEST) : 0;
    // A chest block is 25 words: its capacity, then 24 slots. The last block in the 2000-word
    // table starts at 1975 and ends at word 1999, so a larger start would run past the table.
    if (block <= 0 || block > 1975) return;
    const int capacity = chest_word(block);
    for (int s = 0; s < capacity && s < 24; ++s) {
        // Six slots to a row, each 32 by 16 pixels: slot 8 lies in column 2 of row 1, at x 496, y
        // 144.
        const int x = 432 + 32 * (s % 6), y = 128 + 16 * (s / 6);
        draw_icon_frame(x, y, 7);
        const int in = chest_word(block + 1 + s);
        if (in > 0 && in < ITEM_COUNT) draw_hand_icon(item_get16(in, ITEM_DEFINITION), x + 4, y + 2, icon_sheet_segment);
    }
}

// The container's slots and buttons 12 to 19 are drawn in turn, never together. open_container
// must therefore have its new value before this is called.
void draw_action_panel() {
    if (editing()) draw_action_buttons();
    if (open_container)
        draw_container();
    else
        for (int n = 12; n < 20; ++n) draw_tool_button(n, 0, 0);
}

// Exchanges the held item with the one in a chest word. The slot is read before it is overwritten,
// or its item would be lost. An empty hand is stored as 0, and a number outside the item range
// leaves the hand empty. Weights are the caller's task.
void swap_with_slot(int slot_word, int icon_x, int icon_y, int place) {
    const int in_slot = chest_word(slot_word);
    set_chest_word(slot_word, held_item > 0 ? held_item : 0);
    held_item = int16_t(in_slot > 0 && in_slot < ITEM_COUNT ? in_slot : 0);
    if (held_item) {
        set_cursor_icon(item_get16(held_item, ITEM_DEFINITION));
        show_item_name_weight(held_item);
    } else {
        set_cursor_icon(HAND_ICON_EMPTY);
    }
    CursorHidden hidden(icon_x, icon_y, icon_x + 31, icon_y + 15);  // the slot just clicked
    BOXFILL(icon_x, icon_y, 32, 16, 0, 0);
    draw_icon_frame(icon_x, icon_y, 7);
    const int now = chest_word(slot_word);
    if (now > 0 && now < ITEM_COUNT) draw_hand_icon(item_get16(now, ITEM_DEFINITION), icon_x + 4, icon_y + 2, icon_sheet_segment);
}

void container_slot_click(int slot) {
    if (!open_container || hand_mode != HAND_TAKE || slot < 0 || slot >= 24) return;
    const int block = item_get16(open_container_item, ITEM_CHEST);
    // A valid block starts at a multiple of 25, so a chest value that points into the middle of a
    // block is refused before any of its words are taken for slots.
    if (block <= 0 || block > 1975 || block % 25) return;
    if (slot >= chest_word(block)) return;
    const int held = held_item;
    const int own_size = item_definition_valid(open_container_definition)
                             ? item_record(open_container_definition)[REC_SIZE] : 0;
    // The item must be strictly smaller than the container: a container of size 5 takes size 4 but
    // not another of size 5. If the container's definition is invalid its size counts as 0 and
    // nothing goes in.
    if (held > 0 && item_record(item_get16(held, ITEM_DEFINITION))[REC_SIZE] >= own_size) {
        world_message(JOHAB("너무 커서 들어가지 않는다."));
        return;
    }
    // Both weights are taken before the swap, since afterwards this word holds the other item.
    const int in_slot = chest_word(block + 1 + slot);
    const int held_w = held > 0 ? item_get16(held, ITEM_WEIGHT) : 0;
    const int slot_w = in_slot > 0 && in_slot < ITEM_COUNT ? item_get16(in_slot, ITEM_WEIGHT) : 0;
    swap_with_slot(block + 1 + slot, 432 + 32 * (slot % 6), 128 + 16 * (slot / 6), slot);
    // The container gains what went in and loses what came out: 50 with 12 put in and 5 taken out
    // becomes 57. The leader's load stays as it is, because both items are carried before and
    // after.
    item_put16(open_container_item, ITEM_WEIGHT, item_get16(open_container_item, ITEM_WEIGHT) + held_w - slot_w);
}

namespace {

// Stat block k's experience of the leading member grows by one (it stops at its top).
void leader_experience(int k) {
    uint8_t* c = leader();
    if (!c) return;
    uint8_t* ex = c + formats::Charctor::PRM + k * formats::PRM_SIZE + 6;
    const int v = le::get16(ex);
    if (v < 0xFFFF) le::put16(ex, uint16_t(v + 1));
}

// Until the right button is pressed.
void wait_right_button() {
    MOUSE::r_on();
    while (!MOUSE::r_on()) {
        // Polled every 30 ms; the wait idles and ends early on a press.
        const uint64_t until = pc::now_us() + 30000;
        while (pc::now_us() < until && !MOUSE::_r_on) pc::idle();
    }
}

void redraw_view() {
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}

}  // namespace

// Shows a scroll's spell page or a table of the item's values, then waits for a right click and
// redraws the view it covered. A scroll raises the leader's PRM_IN experience, other items PRM_LK.
// The held item itself is not changed.
void appraise_held_item() {
    const int item = held_item;
    if (item <= 0 || item >= ITEM_COUNT) return;
    const uint8_t* it = item_ptr(item);
    const int d = item_get16(item, ITEM_DEFINITION);
    if (!item_definition_valid(d)) return;
    const bool shown = text_dungeon::hide_mouse();
    // Spell 255 means that the item holds none. A nonzero potion stage makes it something other
    // than a scroll, even with a spell in it.
    const bool scroll = it[ITEM_SPELL] != 255 && it[ITEM_POTION] == 0;
    if (scroll) {
        // A scroll: the page of the spell it holds, read.
        draw_spell_page(it[ITEM_SPELL]);
        world_message(JOHAB("두루마리를 해독했다."));
        _x_cprintf("%s", JOHAB("\n\r오른쪽 클릭으로 종료."));
        leader_experience(formats::PRM_IN);
    } else {
        // The window over the view: icon and name, then six rows of two values.
        const uint8_t* r = item_record(d);
        draw_view_window();
        TEXT_INFO saved;
        // The table is placed in full-screen coordinates, so the text state is saved here and must
        // be restored before the function goes on.
        _X_GETTEXTINFO(&saved);
        _X_WINDOW(1, 1, 80, 25);
        _X_TEXTCOLOR(11);
        _X_GOTOXY(8, 4);
        _x_cprintf("%s", JOHAB("아이템을 감정했다. (오른쪽 클릭으로 종료)"));
        draw_hand_icon(d, 64, 44, icon_sheet_segment);
        _X_TEXTCOLOR(15);
        _X_GOTOXY(13, 7);
        _x_cprintf("%s", item_display_name(item));
        const int w = item_get16(item, ITEM_WEIGHT);
        char weight[16];
        std::snprintf(weight, sizeof weight, "%4d.%d", w / 10, w % 10);
        char value[6][2][16];
        // The casts settle the sign: a record byte of 250 shows as -6 in the resistances, but size
        // and entropy are unsigned and would show 250. The 0 in the fourth row is a placeholder
        // for the weight.
        const int values[6][2] = {
            {int8_t(r[REC_HOLD_EASE]), int8_t(r[REC_THROW_EASE])},
            {int8_t(r[REC_MAGIC_RES]), int8_t(r[REC_SHOCK_RES])},
            {int8_t(r[REC_IDENT_RES]), r[REC_SIZE]},
            {int16_t(item_get16(item, ITEM_SHARPNESS)), 0},
            {int16_t(item_get16(item, ITEM_HARDNESS)), int16_t(item_get16(item, ITEM_TEMPERATURE))},
            {int16_t(item_get16(item, ITEM_NUTRITION)), it[ITEM_ENTROPY]},
        };
        for (int row = 0; row < 6; ++row)
            for (int k = 0; k < 2; ++k) std::snprintf(value[row][k], sizeof value[row][k], "%6d", values[row][k]);
        // The weight has a decimal point, so it replaces the number formatted in the loop. Four
        // digits, point and one digit make the same six-character width as the other values.
        std::snprintf(value[3][1], sizeof value[3][1], "%s", weight);
        static const char* const labels[6][2] = {
            {JOHAB("쥐기 쉬움"), JOHAB("던지기 쉬움")}, {JOHAB("마법 저항"), JOHAB("충격 저항")},
            {JOHAB("감정 저항"), JOHAB("크기")},        {JOHAB("날카로움"), JOHAB("무게(Kg)")},
            {JOHAB("단단함"), JOHAB("온도")},           {JOHAB("영양"), JOHAB("엔트로피")},
        };
        for (int row = 0; row < 6; ++row)
            for (int k = 0; k < 2; ++k) {
                _X_GOTOXY(8 + 22 * k, 9 + row);
                _X_TEXTCOLOR(3);
                _x_cprintf("%-12s", labels[row][k]);
                _X_TEXTCOLOR(15);
                _x_cprintf("%s", value[row][k]);
            }
        _X_RESTORETEXT(&saved);
        leader_experience(formats::PRM_LK);
    }
    if (shown) text_dungeon::show_mouse();
    wait_right_button();
    redraw_view();
    // The scroll's lines asked for the right click that closed its page: they go with it.
    _X_WINDOW(3, 21, 52, 24);
    if (scroll) _X_CLRSCR();
}

namespace {

// Puts the container back in the hand, which must be empty, as its item number would be
// overwritten. The number is copied before the fields are cleared, and the panel is drawn after,
// so that its buttons replace the slots.
void close_container() {
    held_item = int16_t(open_container_item);
    open_container = 0;
    open_container_item = 0;
    open_container_definition = 0;
    etc_data.mwmode = 0;
    draw_action_panel();
    set_cursor_icon(held_item ? item_get16(held_item, ITEM_DEFINITION) : HAND_ICON_EMPTY);
}

void store_mode() {
    if (uint8_t* c = leader()) le::put16(c + 2580, uint16_t(hand_mode));
}

}  // namespace

// Handles a request for a new mode. Some requests are actions that leave hand_mode as it was:
// appraising, reading a held spell, opening or closing a container and editing the map. Delete
// mode accepts only the map request here, so it has to be ended elsewhere.
void set_hand_mode(int mode) {
    if (hand_mode == HAND_DELETE && mode != HAND_MAP) return;
    if (mode == hand_mode || (editing() && mode >= 2 && mode <= 8)) return;
    if (hand_mode == HAND_MAGIC && held_item > 0 && mode == HAND_EXAMINE) {
        // The spell in the hand: its page until the right button.
        const bool shown = text_dungeon::hide_mouse();
        // In magic mode held_item is a spell number plus one, so that 0 can still mean an empty
        // hand: a value of 5 shows page 4. It must not be used as an item number there.
        draw_spell_page(held_item - 1);
        if (shown) text_dungeon::show_mouse();
        wait_right_button();
        redraw_view();
        return;
    }
    // Leaving take mode with an item in the hand would leave held_item to be read under another
    // mode's meaning, so these modes are refused until it is put down. Examine is the exception:
    // it appraises the item and stays in take mode.
    if (hand_mode == HAND_TAKE && held_item > 0 && ((mode >= 0 && mode <= 5) || mode == 10)) {
        if (mode == HAND_EXAMINE) {
            appraise_held_item();
            return;
        }
        world_message(JOHAB("쥐고 있는 물건을 먼저 처리해라."));
        world_effect('P');
        return;
    }
    const int old = hand_mode;
    switch (mode) {
    case HAND_TAKE:
        set_cursor_icon(held_item > 0 ? item_get16(held_item, ITEM_DEFINITION) : HAND_ICON_EMPTY);
        break;
    case HAND_EXAMINE:
        set_cursor_icon(HAND_ICON_EXAMINE);
        break;
    case HAND_CONTAINER:
        if (hand_mode != HAND_TAKE) return;
        if (open_container) {
            if (held_item > 0) {
                world_message(JOHAB("쥐고 있는 물건을 먼저 처리해라."));
                world_effect('P');
            } else {
                close_container();
            }
        } else if (held_item > 0 && item_get16(held_item, ITEM_CHEST) != 0) {
            open_container = 9;
            open_container_item = held_item;
            open_container_definition = item_get16(held_item, ITEM_DEFINITION);
            etc_data.mwmode = 9;
            etc_data.boxbk_s = int16_t(open_container_item);
            etc_data.boxbk_f = int16_t(open_container_definition);
            held_item = 0;
            set_cursor_icon(HAND_ICON_EMPTY);
            draw_action_panel();
        }
        draw_action_buttons();
        return;
    case HAND_MAP:
        if (!editing()) {
            world_message(JOHAB("지도를 갖고 있지 않다."));
            world_effect('P');
            return;
        }
        menu_save();
        map_edit_mode();
        menu_restore();
        draw_menu(1);
        return;
    default:
        break;
    }
    // Modes below 6 release the old button, press the new one and are stored in the leader's
    // record. Higher modes change hand_mode alone, so the record keeps the last lower mode.
    if (mode < 6) {
        if (old >= 0 && old < 12) draw_tool_button(old, 0, 0);
        hand_mode = mode;
        if (mode >= 0) draw_tool_button(mode, 1, 0);
        store_mode();
    } else {
        hand_mode = mode;
    }
}

// ---- Clicks in the view --------------------------------------------------------------------

int text_wall_pen_colour(int item) {
    const int d = item > 0 && item < ITEM_COUNT ? item_get16(item, ITEM_DEFINITION) : 0;
    switch (item_definition_valid(d) ? item_record(d)[REC_KIND] : -1) {
    case 8: return 0;   // pencil
    case 9: return 3;   // red pencil
    case 10: return 2;  // blue pencil
    default: return editing() ? 0 : -1;
    }
}

// The order of the tests matters: devices and the wall plate come first, so a switch works with an
// item in the hand and a pen writes instead of being thrown. After them an empty hand takes and a
// full one drops or throws. x and y are screen coordinates.
void take_action(int x, int y) {
    const bool reach = hand_in_reach();
    if ((pick.code == PICK_WALL_DEVICE || pick.code == PICK_FRONT_DEVICE) && reach) {
        const int n = pick.id - OBJ_DEVICE;
        if (n < 0 || n >= DEVICE_COUNT) return;
        if (editing() && device_picture_modifier()) {
            uint8_t* d = device_ptr(n);
            // Steps the device's first byte through 0 to 7, with 7 going back to 0.
            d[0] = uint8_t((d[0] + 1) & 7);
            return;
        }
        operate_wall_device(n);
        return;
    }
    // The plate of the wall just ahead: the front face of the next cell on the party's layer.
    if (pick.code == PICK_TEXT_WALL && pick.face == PICK_FACE_FRONT && pick_straight_ahead()) {
        const int colour = text_wall_pen_colour(held_item);
        // A click on the plate ends here without a pen, so another held item is neither dropped
        // nor thrown at the wall.
        if (colour < 0) return;
        const bool shown = text_dungeon::hide_mouse();
        write_on_wall(x, y, colour);
        if (shown) text_dungeon::show_mouse();
        return;
    }
    if (held_item <= 0) {
        if (!reach) return;
        const char* msg = nullptr;
        if (pick.code == PICK_ITEM && pick.id > 0 && pick.id < ITEM_COUNT) {
            const int item = pick.id;
            const uint8_t* it = item_ptr(item);
            const bool own = pick.row == 0 && pick.column == 2 && pick.layer == 2;
            // Of slots 3 to 10, this passes 3, 4, 7 and 8; slot 5 gives 2 and fails. Slots 7 and 8
            // are also those in which an item dropped ahead is placed.
            const bool near_ahead = pick_straight_ahead() && ((pick.slot - 3) & 2) == 0;
            const int d = item_get16(item, ITEM_DEFINITION);
            const bool ornament = item_definition_valid(d) && item_record(d)[REC_KIND] == 11 && !editing();
            const int8_t motion = int8_t(it[ITEM_MOTION]);
            // A nonzero state counts as moving, except with motion 4 or -2 in slot 7 or higher. An
            // item put down below gets motion 4, so it can be taken again even with state 2 or
            // 127, while a thrown one has its direction 0 to 3 as motion and cannot.
            const bool moving = it[ITEM_STATE] != 0 && !((motion == 4 || motion == -2) && it[ITEM_SLOT] >= 7);
            if (ornament)
                msg = JOHAB("쥘 수 없다.");
            else if (!(own || near_ahead) || moving)
                msg = JOHAB("너무 멀다.");
            else if (!unlink_item(item, -2))
                msg = JOHAB("갖을 수 없다.");
            else {
                held_item = int16_t(item);
                add_leader_load(item_get16(item, ITEM_WEIGHT));
                show_item_name_weight(item);
                set_cursor_icon(item_get16(item, ITEM_DEFINITION));
                return;
            }
        } else if (pick.code == PICK_MONSTER && pick_straight_ahead()) {
            if (editing()) {
                // Not while a position is picked: the dialog would put the command panel in the
                // place of the pick's own buttons.
                if (!pick_mode) edit_monster_extras();
                return;
            }
            msg = JOHAB("너무 멀다.");
        } else {
            msg = JOHAB("갖을 수 있는 것이 없다.");
        }
        say_line(msg);
        return;
    }
    if (!reach) return;
    const int v = etc_data.v & 3;
    const int item = held_item;
    // The height of the click picks the action: y 90 to 115 drops into the cell ahead, 116 and
    // below on the screen into the party's own cell, and 57 or less throws. From 58 to 89 nothing
    // happens. The view is 352 wide from x 40, so x above 215 is its right half.
    if (y > 89) {
        int cx = etc_data.x, cz = etc_data.z, view_slot;
        if (y < 116) {
            cx += kDx[v];
            cz += kDz[v];
            if (is_firm(map_get_cell(cx, etc_data.y, cz))) return;
            view_slot = x > 215 ? 8 : 7;
        } else {
            view_slot = x > 215 ? 10 : 9;
        }
        const int floor = etc_data.y - 1;
        if (floor < 0 || floor > 4 || !chain_head(cx, etc_data.y, cz)) return;
        place_item(item, cx, floor, cz, view_slot_to_world(view_slot, v));
        uint8_t* it = item_ptr(item);
        it[ITEM_RANGE] = 0;
        it[ITEM_STATE] = is_firm(map_get_cell(cx, etc_data.y + 1, cz)) ? 0 : 2;
        take_off_leader_load(item_get16(item, ITEM_WEIGHT));
        // This must follow the state set above, because a floor device in the cell overrides both
        // 0 and 2.
        if (find_floor_device(cx, etc_data.y, cz)) it[ITEM_STATE] = 127;
        it[ITEM_MOTION] = 4;
        held_item = 0;
        set_cursor_icon(HAND_ICON_EMPTY);
    } else if (y <= 57) {
        const int floor = etc_data.y - 1;
        if (floor < 0 || floor > 4) return;
        // Places 5 and 6 are the upper quarters ahead, so the flight leaves the party's cell.
        place_item(item, etc_data.x, floor, etc_data.z, view_slot_to_world(x > 215 ? 6 : 5, v));
        uint8_t* it = item_ptr(item);
        take_off_leader_load(item_get16(item, ITEM_WEIGHT));
        it[ITEM_RANGE] = 80;
        it[ITEM_STATE] = 1;
        it[ITEM_MOTION] = uint8_t(v);
        item_put16(item, ITEM_RESERVED, 0);
        held_item = 0;
        set_cursor_icon(HAND_ICON_EMPTY);
        world_effect('C');
    }
}

// Describes the picked thing in the message window without changing it. Names are looked up by
// pick code; items, monsters, liquids and plain walls then refine them.
void examine() {
    static const char* const names[15] = {
        JOHAB("아무것도 없다"), JOHAB("벽"), JOHAB("물"), JOHAB("불"), JOHAB("독"),
        JOHAB("사다리"), JOHAB("문"), JOHAB("아이템"), JOHAB("몬스터"), JOHAB("스위치가 있는 벽"),
        JOHAB("글을 쓸수있는 벽"), JOHAB("워프 포인트"), JOHAB("바닥 스위치"), JOHAB("스위치"),
        JOHAB("열린 문"),
    };
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
    if (pick.code == PICK_NONE) {
        _x_cprintf("%s", JOHAB("아무 것도 없다."));
        return;
    }
    const char* name = pick.code < 15 ? names[pick.code] : names[0];
    char monster_name[40];
    if (pick.code >= PICK_WATER && pick.code <= PICK_POISON) {
        // A liquid that also fills the party's own cell is reported as air, so only a liquid seen
        // from outside is named.
        if (cell_liquid(etc_data.x, etc_data.y, etc_data.z) == pick.code) name = JOHAB("공기");
    } else if (pick.code == PICK_ITEM && pick.id > 0 && pick.id < ITEM_COUNT) {
        name = item_display_name(pick.id);
    } else if (pick.code == PICK_MONSTER && bank0.monsters && bank0.monster_records) {
        const uint8_t* m = bank0.monsters + (pick.id - OBJ_MONSTER) * 64;
        // The low two bits of the monster's first word choose one of four records of 1200 bytes;
        // its name is read from byte 37, at most 24 bytes.
        const uint8_t* rec = bank0.monster_records + (le::get16(m) & 3) * 1200;
        std::snprintf(monster_name, sizeof monster_name, "%.*s",
                      int(strnlen(reinterpret_cast<const char*>(rec + 37), 24)), reinterpret_cast<const char*>(rec + 37));
        _x_cprintf(JOHAB("%s(이)다."), monster_name);
        _x_cprintf(JOHAB("\n\rH P       %6d         민첩함    %6d/%6d\n\r공격력    %6d/%6d  방어력    %6d/%6d      "),
                   int16_t(le::get16(m + 42)), int16_t(le::get16(m + 22)), int16_t(le::get16(m + 24)),
                   int16_t(le::get16(m + 10)), int16_t(le::get16(m + 12)), int16_t(le::get16(m + 34)),
                   int16_t(le::get16(m + 36)));
        return;
    } else if (pick.code == PICK_WALL) {
        name = pick.face != PICK_FACE_PLANE ? JOHAB("벽") : pick.layer < 2 ? JOHAB("천정") : JOHAB("바닥");
    }
    _x_cprintf(JOHAB("%s(이)다."), name);
}

void view_click() {
    const int x = MOUSE::x_l_on(), y = MOUSE::y_l_on();
    if (!(hand_mode >= 0 && hand_mode <= 3) && hand_mode != HAND_DELETE) return;
    // The click is turned from screen to view coordinates for this one drawing. The flag must be
    // cleared again before the second WriteWall, which draws the result of the action, or that
    // drawing would still use the clicked point.
    pick_point_fixed = true;
    pick_point_x = x - VIEW_SCREEN_X;
    pick_point_y = y - VIEW_SCREEN_ROW + VIEW_FIRST_SHOWN;
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    pick_point_fixed = false;
    if (hand_mode == HAND_TAKE) {
        take_action(x, y);
    } else if (hand_mode == HAND_EXAMINE) {
        examine();
        if (editing() && !pick_mode) show_object_info();
    } else if (hand_mode == HAND_DELETE) {
        delete_object();
    }
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    // The picture is drawn into the buffer in either case, but copied to the screen only in 3D
    // mode, so that whatever else occupies the view area is not overwritten.
    if (etc_data._3dmode) vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}
