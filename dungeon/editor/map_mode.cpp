/*
 * Draws one layer of the running level as a grid of small boxes and, with the edit flag set, turns
 * mouse input into changes of the level's cells. map_edit_mode() holds the loop: each turn reads
 * the pointer, passes a held left button on the map to map_paint(), then handles clicks on the
 * layer bars, the tool menu or an open sub-mode. Drawing goes from draw_map_header() down to
 * draw_map_cell(), which reads the level itself, so a cell must be written before it is redrawn.
 * The current tool, the display mark and the holoscope picker's flag are shared state that decides
 * how a click is read, and both sub-modes end through close_submode() or with the mode itself.
 */
#include "dungeon/editor/map_mode.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/interface.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/keyboard.h"

// The index of a button is its tool number, because menu_hit() results are used directly as
// MapTool values. Entries 0 to 19 must therefore stay in the order of that enum, and the empty
// entry closes the list.
MenuButton map_tool_menu[21] = {
    {JOHAB("공"), 67, 3, 1, 0},
    {JOHAB("벽"), 69, 3, 1, 0},
    {JOHAB("물"), 71, 3, 1, 0},
    {JOHAB("불"), 73, 3, 1, 0},
    {JOHAB("독"), 75, 3, 1, 0},
    {JOHAB("혈"), 77, 3, 1, 0},
    {JOHAB("문 1   CLOSE"), 55, 4, 1, 0},
    {JOHAB("문 2   CLOSE"), 67, 4, 1, 0},
    {JOHAB("문 1   OPEN "), 55, 5, 1, 0},
    {JOHAB("문 2   OPEN "), 67, 5, 1, 0},
    {JOHAB("홀로 스코프 "), 55, 8, 1, 0},
    {JOHAB("   사다리   "), 67, 8, 1, 0},
    {JOHAB("문사다리삭제"), 55, 11, 1, 0},
    {JOHAB("현재위치변경"), 67, 11, 1, 0},
    {JOHAB("아이템 표시 "), 55, 3, 1, 0},
    {JOHAB("스위치 표시 "), 55, 6, 1, 0},
    {JOHAB("바닥장치표시"), 67, 6, 1, 0},
    {JOHAB(" 워프 표시  "), 55, 7, 1, 0},
    {JOHAB(" 문자벽 표시"), 67, 7, 1, 0},
    {JOHAB(" 몬스터 표시"), 55, 9, 1, 0},
    {"", 0, 0, 0, 0},
};

int16_t map_shown_layer = 0;
int16_t map_display_mark = 0;

namespace {

// The map: cell (x, z) of the shown layer is the 6 x 3 box at (24 + 6x, 24 + 3z).
constexpr int kMapX = 24, kMapY = 24, kCellW = 6, kCellH = 3;
// Both are the last pixel inside the map: with 40 x 40 cells, 24 + 240 - 1 = 263 and 24 + 120 - 1
// = 143. Dividing a position within these bounds gives cell numbers 0 to 39.
constexpr int kMapRight = kMapX + kCellW * MAP_X - 1, kMapBottom = kMapY + kCellH * MAP_Z - 1;
// The layer selector: bars of 112 x 8 at (280, 80 + 8i) over a box in colour 1.
constexpr int kBarX = 280, kBarY = 80;

// The mode's state: the tool (13 at entry; 32 + k in the holoscope picker), the tool kept while
// a sub-mode is open, the lit tool button and the holoscope picker.
int16_t tool = TOOL_MOVE_PARTY, kept_tool = TOOL_MOVE_PARTY, lit_button = -1;
// While this is set, map_tool_at() tests the picker's buttons instead of the tool menu, since both
// occupy the same part of the panel.
bool holoscope_open = false;

const char* const kTitle = JOHAB("[   2D 에디트 모드   ]");

bool editing() { return etc_data.ymode != 0; }

// The tool menu's draw hook: the line between its two columns.
void draw_panel_divider() { YLINE(527, 16, 71, 0, 0); }
// Cell values that fill the whole cell: the plain wall, text walls from 16 and holoscopes from 32.
// Their low four bits are not a liquid, so painting must replace such a value rather than merge
// with it.
bool solid(int d) { return d == 1 || (d >= 16 && d <= 47); }
// Narrower than solid(): holoscopes, and the value 16, do not count as a side of a door frame.
bool framing_wall(int c) { return c == 1 || (c >= 17 && c <= 31); }

// Takes sizes in pixels relative to the cell's corner. BOXFILL wants the extent less one, so a
// full 6 x 3 cell is passed as 5 and 2.
void box(int x, int z, int dx, int dy, int w, int h, int colour) {
    BOXFILL(kMapX + kCellW * x + dx, kMapY + kCellH * z + dy, w - 1, h - 1, colour, 0);
}

// The checkerboard of a liquid: every other pixel of each row, one on from the row above.
void checkerboard(int x, int z, int colour) {
    box(x, z, 0, 0, kCellW, kCellH, 3);
    for (int r = 0; r < kCellH; ++r) {
        // The offset comes from the screen row, not from the row within the cell. A cell is three
        // rows high, so counting from r would start each cell alike and break the pattern between
        // a cell and the one below it.
        const int y = kMapY + kCellH * z + r;
        for (int c = (y & 1); c < kCellW; c += 2) PSET(kMapX + kCellW * x + c, y, colour);
    }
}

void cross(int x, int z, int colour) {
    box(x, z, 0, 1, kCellW, 1, colour);
    box(x, z, 2, 0, 2, kCellH, colour);
}

// The holoscope's enterable sides as strokes on its edges; the all-sides kind in colour 11.
void holoscope_marks(int x, int z, int kind) {
    // Rows are indexed by the cell value less 32. Kinds 7, 8 and 9 share one mark, so the map does
    // not tell them apart.
    static const struct {
        bool north, south, west, east, vertical;
    } kSides[11] = {
        {false, true, false, false, false}, {false, false, true, false, false},
        {true, false, false, false, false}, {false, false, false, true, false},
        {true, true, false, false, false},  {false, false, true, true, false},
        {true, true, true, true, false},    {false, false, false, false, true},
        {false, false, false, false, true}, {false, false, false, false, true},
        {true, true, true, true, true},
    };
    // Values 43 to 47 have no row in the table.
    if (kind < 0 || kind > 10) return;
    const auto& s = kSides[kind];
    const int c = kind == 10 ? 11 : 0;
    if (s.north) box(x, z, 2, 0, 2, 1, c);
    if (s.south) box(x, z, 2, 2, 2, 1, c);
    if (s.west) box(x, z, 0, 1, 1, 1, c);
    if (s.east) box(x, z, 5, 1, 1, 1, c);
    if (s.vertical) box(x, z, 2, 1, 2, 1, c);
}

bool marked(int x, int layer, int z, int d) {
    // Text walls are recognised by the cell value alone, so they are tested before the layer
    // check. The other marks need the object chain, which is read for layers 1 to 5 only.
    const int m = map_display_mark;
    if (m == 5) return d >= 16 && d <= 31;
    if (m == 0 || layer < 1 || layer > 5) return false;
    const uint16_t* head = chain_head(x, layer, z);
    int id = head ? *head : 0;
    // The count bounds the walk, so a chain that loops back on itself cannot hang the redraw.
    for (int n = 0; id > 0 && n < ITEM_COUNT + DEVICE_COUNT + 48; ++n, id = object_next(id)) {
        const ObjectKind k = object_kind(id);
        if (k == ObjectKind::Item && m == 1) return true;
        if (k == ObjectKind::Monster && m == 6) return true;
        if (k == ObjectKind::Device) {
            const int type = device_ptr(id - OBJ_DEVICE)[1];
            if (m == 2 && type >= DEVICE_KEYHOLE && type <= DEVICE_PUSH) return true;
            if (m == 3 && type == DEVICE_FLOOR) return true;
            if (m == 4 && type == DEVICE_WARP) return true;
        }
        // An id that belongs to no known kind ends the walk, as its successor cannot be relied on.
        if (k == ObjectKind::None) break;
    }
    return false;
}

// The text lands on the bar only while the window opened by draw_map_header() at column 3, row 2
// is active: column 34 there is pixel 280, and row 10 + i is pixel 80 + 8i.
void draw_layer_bar(int layer, int i) {
    const bool shown = i == layer;
    BOXFILL(kBarX, kBarY + 8 * i, 111, 7, shown ? 15 : 4, 0);
    _X_TEXTCOLOR(shown ? 4 : 15);
    _X_GOTOXY(34, 10 + i);
    _x_cprintf(" (%2d)--%d", etc_data.fl, i);
}

// Painting repeats while the button is held, so without the wait a refusal would be printed again
// on each turn of the loop.
void wait_release_after(const char* message) {
    clear_message_window();
    editor_message(message);
    wait_left_release();
}

// The tool menu in the right panel, lit on the current tool.
void show_tool_menu() {
    set_panel_title(kTitle, 0);
    BOXFILL(432, 16, 191, 71, 15, 0);
    // Tools 0 to 12 change cells and are enabled only while pick_mode is 0. Moving the party and
    // the display marks stay available either way.
    for (int i = 0; i <= TOOL_REMOVE; ++i) map_tool_menu[i].enabled = pick_mode == 0 ? 1 : 0;
    set_menu(map_tool_menu, draw_panel_divider, nullptr, 15, 0, 0x407, 15);
    draw_menu(0);
    menu_hover_suspend();
    // The freshly drawn menu has no lit button. Forgetting the old one stops select_tool_button()
    // from unlighting it, and the caller lights the current tool next.
    lit_button = -1;
}

// Back from a display mark or the holoscope picker to the tool menu.
void close_submode() {
    // Read before the mark is cleared, because only a display mark leaves crosses on the map.
    // Closing the holoscope picker needs no redraw of the map.
    const bool had_mark = map_display_mark != 0;
    map_display_mark = 0;
    holoscope_open = false;
    // A holoscope kind chosen in the picker ends with it, and painting goes on with the tool that
    // was active before.
    tool = kept_tool;
    hide_cursor();
    show_tool_menu();
    select_tool_button(tool);
    if (had_mark) draw_map_header(map_shown_layer);
    show_cursor();
}

void open_holoscope_picker() {
    hide_cursor();
    _X_WINDOW(55, 3, 78, 11);
    _X_CLRSCR();
    BOXFILL(432, 16, 191, 71, 0, 0);
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    draw_holoscope_picker(0);
    holoscope_open = true;
    kept_tool = tool;
    // The first kind is active at once, so a click on the map paints kind 0 even if no picker
    // button has been pressed.
    tool = TOOL_HOLOSCOPE_KIND;
    draw_holoscope_button(0, 1, 0);
    show_cursor();
}

void open_display_mark(int t) {
    kept_tool = tool;
    // Turns tools 14 to 19 into marks 1 to 6, for example TOOL_MARK_WARPS, 17, into 4. It must be
    // set before draw_map_header(), which draws the crosses from it.
    map_display_mark = int16_t(t - TOOL_MARK_ITEMS + 1);
    hide_cursor();
    set_panel_title(map_tool_menu[t].text, 0);
    set_menu(end_menu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(0);
    draw_map_header(map_shown_layer);
    show_cursor();
}

void pointer_readout(int px, int py) {
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    CursorOff off;
    _X_WINDOW(3, 2, 52, 20);
    _X_TEXTATTR(0x6F);  // on the title bar's colour, so the last readout is covered
    _X_GOTOXY(40, 1);
    // The position is printed as x, z and layer in ten characters, and the blank text has the same
    // width so that it covers the last reading.
    if (point_in_rect(px, py, kMapX, kMapY, kMapRight, kMapBottom))
        _x_cprintf("[%2d,%2d,%2d]", (px - kMapX) / kCellW, (py - kMapY) / kCellH, map_shown_layer);
    else
        _x_cprintf("%10s", "");
    _X_RESTORETEXT(&saved);
}

// Leaving needs the party on a free cell: not in a wall, and (in normal movement) not on a
// monster.
bool may_leave() {
    const ETC_DATA& e = etc_data;
    if (cell_blocks_party(map_get_cell(e.x, e.y, e.z))) {
        clear_message_window();
        editor_message(JOHAB("\a현재 위치를 벽 속이 아닌 장소로이동하고 나서 종료해 주십시오."));
        return false;
    }
    // cell_has_monster() is given the layer less one, so a party on layer 1 asks for 0. The test
    // on e.y keeps the argument from going negative.
    if (e.xmode == 0 && e.y >= 1 && cell_has_monster(e.x, e.y - 1, e.z, 0)) {
        clear_message_window();
        editor_message(JOHAB("\a현재 위치에 몬스터가 있습니다.2D 에디트 모드를 종료할 수 없습니다."));
        return false;
    }
    return true;
}

}  // namespace

// ---- Drawing -----------------------------------------------------------------------------

int cell_has_marked_item(int x, int layer, int z) {
    // Cells of the layers outside 1 to 5 count as holding no such item.
    if (layer < 1 || layer > 5) return 0;
    const uint16_t* head = chain_head(x, layer, z);
    int id = head ? *head : 0;
    for (int n = 0; id > 0 && n < ITEM_COUNT; ++n, id = object_next(id)) {
        // The items come first in a chain; an id beyond the item table (a damaged level) ends it.
        if (object_kind(id) != ObjectKind::Item || id >= ITEM_COUNT) break;
        const int d = item_get16(id, ITEM_DEFINITION);
        // The definition number is checked before its record is read. Only kind 12 counts, and one
        // such item is enough to colour the cell.
        if (item_definition_valid(d) && item_record(d)[REC_KIND] == 12) return 1;
    }
    return 0;
}

// Paints in layers: the ground, then a ladder, door or holoscope, then the display mark, and last
// the party. Each step covers part of the one before, so the order decides what stays visible.
void draw_map_cell(int x, int layer, int z) {
    const ETC_DATA& e = etc_data;
    const bool party_here = e.x == x && e.z == z;
    // In play an unvisited cell gets the colour of a wall, so the map does not reveal which of the
    // two it is. The party's cross is still drawn over it.
    if (!editing() && !visited_test(x, layer, z)) {
        box(x, z, 0, 0, kCellW, kCellH, 3);
    } else {
        const int d = map_get_cell(x, layer, z);
        if (cell_has_marked_item(x, layer, z)) {
            box(x, z, 0, 0, kCellW, kCellH, 11);
        } else {
            const int kind = cell_base_kind(x, layer, z);
            if (d >= 32 && d <= 47) {
                box(x, z, 0, 0, kCellW, kCellH, 8);
            } else if (kind == 1) {
                box(x, z, 0, 0, kCellW, kCellH, 3);
            } else if (kind >= 2) {
                checkerboard(x, z, kind + 2);
            } else {
                // An open cell shows what lies beneath it. A liquid one layer down fills the cell
                // evenly, kind 2 in colour 4, whereas a liquid in the cell itself is drawn as a
                // checkerboard. Below 2, the kind itself is the colour.
                const int below = cell_base_kind(x, layer + 1, z);
                box(x, z, 0, 0, kCellW, kCellH, below >= 2 ? below + 2 : below);
            }
        }
        // From 48 up, the high four bits name the fitting and the low four the liquid, so 0x42 is
        // a closed door standing in liquid 2.
        const int k = d >> 4;
        if (d >= 48 && k == 3) {  // a ladder: H
            box(x, z, 1, 0, 1, kCellH, 10);
            box(x, z, 4, 0, 1, kCellH, 10);
            box(x, z, 1, 1, 4, 1, 10);
        } else if (d >= 48 && k >= 4 && k <= 8 && k != 5) {
            // Across the way through it: upright when the cells north and south are walls.
            const bool upright = framing_wall(map_get_cell(x, layer, z - 1)) &&
                                 framing_wall(map_get_cell(x, layer, z + 1));
            // Closed doors, 4 and 6, are an unbroken bar. Open ones, 7 and 8, take the branches
            // below, which leave the middle of the bar empty.
            if (k == 4 || k == 6) {
                if (upright) box(x, z, 2, 0, 2, kCellH, 10);
                else box(x, z, 0, 1, kCellW, 1, 10);
            } else if (upright) {
                box(x, z, 2, 0, 2, 1, 10);
                box(x, z, 2, 2, 2, 1, 10);
            } else {
                box(x, z, 0, 1, 1, 1, 10);
                box(x, z, 5, 1, 1, 1, 10);
            }
        } else if (d >= 32 && d <= 42) {
            holoscope_marks(x, z, d - 32);
        }
        if (marked(x, layer, z, d)) cross(x, z, 13);
    }
    // Colour 15 means the party is on the shown layer, and colour 2 that it is at this position on
    // another one.
    if (party_here) cross(x, z, e.y == layer ? 15 : 2);
}

void draw_map_header(int layer) {
    CursorOff off;
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    // draw_layer_bar() counts its text cells from this window, so it has to be open before the
    // bars are drawn.
    _X_WINDOW(3, 2, 52, 20);
    BOXFILL(16, 8, 399, 7, 6, 0);
    _X_TEXTCOLOR(15);
    _X_GOTOXY(1, 1);
    _x_cprintf("L E V E L   (%2d)", etc_data.fl);
    draw_compass(etc_data.v);
    // This box lies 8 pixels right of and 4 below the bars. The bars are drawn over it and leave
    // only a strip showing on those two sides.
    BOXFILL(288, 84, 111, 55, 1, 0);
    for (int i = 0; i < MAP_LAYERS; ++i) draw_layer_bar(layer, i);
    for (int z = 0; z < MAP_Z; ++z)
        for (int x = 0; x < MAP_X; ++x) draw_map_cell(x, layer, z);
    _X_RESTORETEXT(&saved);
}

void select_tool_button(int t) {
    CursorOff off;
    if (lit_button >= 0) draw_menu_button(map_tool_menu, lit_button, 0);
    // A tool outside the menu, such as a holoscope kind, leaves no button lit.
    lit_button = int16_t(t >= 0 && t < 20 ? t : -1);
    if (lit_button >= 0) draw_menu_button(map_tool_menu, lit_button, 1);
}

int map_tool_at(int x, int y) {
    if (holoscope_open) {
        // Twelve buttons in two rows of six. A click at (470, 42) gives column 38 / 32 = 1 and row
        // 18 / 16 = 1, so tool 32 + 1 + 6 = 39. The rectangle limits the result to 32 to 43.
        if (point_in_rect(x, y, 436, 24, 621, 55))
            return TOOL_HOLOSCOPE_KIND + (x - 432) / 32 + ((y - 24) / 16) * 6;
        if (point_in_rect(x, y, 528, 80, 623, 87)) return TOOL_HOLOSCOPE_CANCEL;
        return -1;
    }
    return menu_hit(map_tool_menu, x, y);
}

// A door needs a wall above and below it, and walls on both sides along at least one axis. On
// failure it shows the message itself and waits for the button, so callers just return.
int door_frame_ok(int x, int layer, int z) {
    auto wall = [&](int dx, int du, int dz) { return framing_wall(map_get_cell(x + dx, layer + du, z + dz)); };
    if (wall(0, -1, 0) && wall(0, 1, 0) && ((wall(1, 0, 0) && wall(-1, 0, 0)) || (wall(0, 0, 1) && wall(0, 0, -1))))
        return 1;
    wait_release_after(JOHAB("\a상하좌우에 벽을 설치해 주십시오."));
    return 0;
}

// ---- Painting ----------------------------------------------------------------------------

bool map_paint(int t, int x, int layer, int z) {
    // The outermost layers are closed to every tool, the party move included. This also lets the
    // code below look one layer up and down without leaving the level.
    if (layer == 0 || layer == MAP_LAYERS - 1) {
        wait_release_after(layer == 0 ? JOHAB("\a최상층에서는 쓸 수 없습니다.") : JOHAB("\a최하층에서는 쓸 수 없습니다."));
        return false;
    }
    ETC_DATA& e = etc_data;
    const int d = map_get_cell(x, layer, z);
    // The text is deleted before the cell is overwritten, while the old value is still in place.
    auto put = [&](int value) {
        delete_text_wall_at(x, layer, z);
        map_set_cell(x, layer, z, value);
        return true;
    };
    // Asked before put() by each tool that writes a cell, except the plain wall.
    auto allowed = [&] { return wall_change_allowed(x, layer, z, 1) != 0; };
    switch (t) {
    case TOOL_WALL:
        // No door-frame rule here: a wall may go anywhere but where the party stands.
        if (x == e.x && layer == e.y && z == e.z) {
            wait_release_after(JOHAB("\a현재 위치에는 벽을 설치할 수 없습니다."));
            return false;
        }
        return put(1);
    case TOOL_HOLE: {
        if (layer == MAP_LAYERS - 2) {
            wait_release_after(JOHAB("\a최하층에서는 구멍을 팔 수 없습니다."));
            return false;
        }
        // Both cells are asked before either is changed, so a refusal for the lower one leaves the
        // upper one as it was.
        if (!allowed() || !wall_change_allowed(x, layer + 1, z, 1)) return false;
        const int below = map_get_cell(x, layer + 1, z);
        // A hole clears the liquid but keeps a fitting: 0x42 becomes 0x40, while a solid cell
        // becomes plain air. The cell below is treated the same way.
        put(solid(d) ? 0 : d & 0xF0);
        delete_text_wall_at(x, layer + 1, z);
        map_set_cell(x, layer + 1, z, solid(below) ? 0 : below & 0xF0);
        return true;
    }
    case TOOL_LADDER:
        if (!allowed()) return false;
        // The liquid survives under the ladder: water, 2, becomes 0x32. A solid cell has no liquid
        // to keep.
        return put(solid(d) ? 0x30 : (d & 0x0F) | 0x30);
    case TOOL_DOOR1_CLOSED: case TOOL_DOOR2_CLOSED: case TOOL_DOOR1_OPEN: case TOOL_DOOR2_OPEN: {
        static const int kKinds[4] = {0x40, 0x60, 0x70, 0x80};
        if (!allowed() || !door_frame_ok(x, layer, z)) return false;
        const int kind = kKinds[t - TOOL_DOOR1_CLOSED];
        // A door keeps the cell's own liquid.
        return put(solid(d) ? kind : (d & 0x0F) | kind);
    }
    case TOOL_REMOVE:
        // Solid cells are turned away first, because masking would turn a holoscope of value 33
        // into a plain wall, 1.
        if (solid(d) || !allowed()) return false;
        return put(d & 0x0F);
    case TOOL_MOVE_PARTY: {
        if (solid(d)) {
            wait_release_after(JOHAB("\a벽 속으로 이동할 수 없습니다."));
            return false;
        }
        const int old_x = e.x, old_z = e.z;
        e.x = int16_t(x), e.y = int16_t(layer), e.z = int16_t(z);
        CursorOff off;
        // The party's position is already changed here, so this redraw removes its cross from the
        // old cell. The caller draws the new one.
        draw_map_cell(old_x, map_shown_layer, old_z);
        return true;
    }
    case TOOL_AIR: case TOOL_WATER: case TOOL_FIRE: case TOOL_POISON:
        if (!allowed()) return false;
        // Changes only the liquid and keeps a door or ladder: fire on 0x42 gives 0x43. A solid
        // cell is replaced by the liquid alone.
        return put(solid(d) ? t : (d & 0xF0) | t);
    default:
        if (t >= TOOL_HOLOSCOPE_KIND && t < TOOL_HOLOSCOPE_KIND + 12) {
            if (!allowed()) return false;
            const int k = t - TOOL_HOLOSCOPE_KIND;
            // The twelfth picker button is a plain wall, and the other eleven give the values 32
            // to 42.
            return put(k == 11 ? 1 : 32 + k);
        }
        return false;
    }
}

// ---- The mode ----------------------------------------------------------------------------

void map_edit_mode() {
    ETC_DATA& e = etc_data;
    clear_message_window();
    editor_colour(15);
    editor_message(JOHAB("지도를 봤다.(오른쪽 클릭으로 종료)."));
    // Kept and cleared for the length of the mode, then put back on the last line. The loop has a
    // single exit, so the restoring steps cannot be skipped.
    const int8_t kept_sub = e.ymode_sub;
    e.ymode_sub = 0;
    TEXT_INFO kept_text;
    _X_GETTEXTINFO(&kept_text);
    holoscope_open = false;

    hide_cursor();
    for (int n = 0; n < 20; ++n) draw_tool_button(n, n == HAND_MAP, n != HAND_MAP);
    const int kept_hand = hand_mode;
    set_cursor_icon(200);
    char kept_title[sizeof panel_title];
    get_panel_title(kept_title);
    if (editing()) {
        tool = TOOL_MOVE_PARTY;
        kept_tool = tool;
        map_display_mark = 0;
        show_tool_menu();
        select_tool_button(tool);
    }
    _X_WINDOW(3, 2, 52, 20);
    _X_CLRSCR();
    BOXFILL(16, 8, 399, 137, 0, 0);
    show_cursor();
    palette_apply_bank(0);
    map_shown_layer = e.y;
    draw_map_header(map_shown_layer);
    drop_clicks();

    for (;;) {
        wait_ms(10);
        int px, py;
        pointer_position(&px, &py);
        pointer_readout(px, py);
        const bool on_map = point_in_rect(px, py, kMapX, kMapY, kMapRight, kMapBottom);
        // Tests the held state of the button rather than a new press, so dragging paints a line of
        // cells. A display mark suspends painting, but the holoscope picker does not.
        if (editing() && MOUSE::l() && on_map && map_display_mark == 0) {
            // Pixel (100, 50) is cell x = 76 / 6 = 12, z = 26 / 3 = 8.
            const int x = (px - kMapX) / kCellW, z = (py - kMapY) / kCellH;
            if (map_paint(tool, x, map_shown_layer, z)) {
                CursorOff off;
                draw_map_cell(x, map_shown_layer, z);
            }
        }

        bool leave = false, leave_request = false;
        // A right click or Esc closes an open sub-mode first. Only without one does it ask to
        // leave the mode.
        if (MOUSE::r_on()) {
            if (map_display_mark || holoscope_open) leave_request = true;
            else leave = true;
        }
        if (pc::kbhit()) {
            if (GETKEY() == KEY_ESC) {
                if (map_display_mark || holoscope_open) leave_request = true;
                else leave = true;
            }
        }
        if (MOUSE::l_on() || leave_request) {
            // A press is handled where it happened, even if the pointer has moved since. A leave
            // request has no position, and -1 stands in for it.
            const int lx = leave_request ? -1 : MOUSE::x_l_on(), ly = leave_request ? -1 : MOUSE::y_l_on();
            if (!leave_request && point_in_rect(lx, ly, 288, 80, 399, 135)) {
                // The selector works in play and with a sub-mode open. Rows 80 to 135 give layers
                // 0 to 6, for example row 100 gives 20 / 8 = 2.
                map_shown_layer = int16_t((ly - 80) / 8);
                draw_map_header(map_shown_layer);
            } else if (map_display_mark) {
                if (leave_request || menu_hit(end_menu, lx, ly) >= 0) close_submode();
                else if (point_in_rect(lx, ly, 592, 112, 623, 128)) leave = true;
                menu_hover_resume();
            } else if (editing()) {
                // A leave request arrives here only with the holoscope picker open, as a display
                // mark is handled above, so it acts as the picker's cancel button.
                const int t = leave_request ? TOOL_HOLOSCOPE_CANCEL : map_tool_at(lx, ly);
                if (t == TOOL_HOLOSCOPE_CANCEL) {
                    close_submode();
                } else if (t == TOOL_HOLOSCOPE) {
                    open_holoscope_picker();
                } else if (t >= TOOL_HOLOSCOPE_KIND && t < TOOL_HOLOSCOPE_KIND + 12) {
                    for (int k = 0; k < 12; ++k) draw_holoscope_button(k, k == t - TOOL_HOLOSCOPE_KIND, 0);
                    tool = int16_t(t);
                } else if (t >= TOOL_MARK_ITEMS && t <= TOOL_MARK_MONSTERS) {
                    open_display_mark(t);
                    menu_hover_resume();
                } else if (t >= 0 && t < 20) {
                    // The holoscope button and the mark buttons were taken by the branches above.
                    // Moved up, this test would catch them too and make them painting tools.
                    select_tool_button(t);
                    tool = int16_t(t);
                } else if (point_in_rect(lx, ly, 592, 112, 623, 128)) {
                    leave = true;
                }
            } else if (point_in_rect(lx, ly, 592, 112, 623, 128)) {
                leave = true;
            }
        }
        // When may_leave() refuses, the loop goes on with its tool and sub-mode unchanged.
        if (leave && may_leave()) break;
    }

    // Drops the press that ended the mode, so it does not act on what the user sees next.
    drop_clicks();
    hide_cursor();
    {
        CursorOff off;
        _X_WINDOW(3, 2, 52, 20);
        _X_CLRSCR();
    }
    draw_action_panel();
    show_cursor();
    clear_message_window();
    editor_colour(15);
    map_display_mark = 0;
    holoscope_open = false;
    if (hand_mode != HAND_DELETE) {
        // The hand mode is taken up again as if none were set.
        hand_mode = HAND_NONE;
        set_hand_mode(kept_hand);
    }
    // Runs after the last edit, so it works on the level as the user left it.
    start_falling_items();
    // Only the tool menu replaces the panel title, and that is shown in the editor alone, so play
    // has nothing to put back.
    if (editing()) set_panel_title(kept_title, 0);
    _X_RESTORETEXT(&kept_text);
    e.ymode_sub = kept_sub;
}
