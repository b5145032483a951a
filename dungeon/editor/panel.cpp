/*
 * Turns a click on the right-hand panel into an edit of the level. run_panel_command finds the
 * button and insists on an empty hand; panel_command then looks up the party's cell and the one in
 * front and passes them to the function for that kind of object, which refuses with a message or
 * changes the map and the record pools. Commands that ask questions put their own menu in the
 * panel's place and end with restore_command_panel. While pick_mode is set, clicks go to a small
 * confirm or end menu instead and the result is returned to the caller.
 */
#include "dungeon/editor/panel.h"

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/other_menu.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"

// A button's index is its command number, so entries may move on the screen but not within the
// table. Coordinates are text cells: column 55, row 3 is pixel (432, 16), the corner that the
// BOXFILL calls of the panel use.
MenuButton command_panel[24] = {
    {JOHAB("   아이템   "), 55, 3, 1, 0},
    {JOHAB("공"), 67, 3, 1, 0},
    {JOHAB("문 1   CLOSE"), 55, 4, 1, 0},
    {JOHAB("문 2   CLOSE"), 67, 4, 1, 0},
    {JOHAB("문 1   OPEN "), 55, 5, 1, 0},
    {JOHAB("문 2   OPEN "), 67, 5, 1, 0},
    {JOHAB("열쇠,스위치 "), 55, 6, 1, 0},
    {JOHAB("  바닥 장치 "), 67, 6, 1, 0},
    {JOHAB("    워프    "), 55, 7, 1, 0},
    {JOHAB("   문자벽   "), 67, 7, 1, 0},
    {JOHAB(" 홀로스코프 "), 55, 8, 1, 0},
    {JOHAB("   사다리   "), 67, 8, 1, 0},
    {JOHAB("  몬스터 1  "), 55, 9, 1, 0},
    {JOHAB("  몬스터 2  "), 67, 9, 1, 0},
    {JOHAB("  몬스터 3  "), 55, 10, 1, 0},
    {JOHAB("  몬스터 4  "), 67, 10, 1, 0},
    {JOHAB("    삭제    "), 55, 11, 1, 0},
    {JOHAB("    기타    "), 67, 11, 1, 0},
    {JOHAB("벽"), 69, 3, 1, 0},
    {JOHAB("물"), 71, 3, 1, 0},
    {JOHAB("불"), 73, 3, 1, 0},
    {JOHAB("독"), 75, 3, 1, 0},
    {JOHAB("혈"), 77, 3, 0, 0},
    {"", 0, 0, 0, 0},
};

// Index 0 confirms and 1 cancels. In pick mode run_panel_command returns these as 1 and 2, so that
// 0 keeps its meaning of no result.
MenuButton pick_menu[3] = {
    {JOHAB("    확정    "), 61, 6, 1, 1},
    {JOHAB("    취소    "), 61, 8, 1, 1},
    {"", 0, 0, 0, 0},
};

MenuButton end_menu[2] = {
    {JOHAB("    종료    "), 61, 7, 1, 1},
    {"", 0, 0, 0, 0},
};

MenuButton hidden_menu[4] = {
    {JOHAB("숨겨짐속성무"), 61, 5, 1, 1},
    {JOHAB("숨겨짐속성유"), 61, 7, 1, 1},
    {JOHAB("    취소    "), 61, 9, 1, 1},
    {"", 0, 0, 0, 0},
};

// The index goes straight into the warp's byte 0 as a number of quarter turns to the right: none,
// right, about, left. Reordering the rows would change what is stored.
MenuButton rotation_menu[5] = {
    {JOHAB("    없음    "), 61, 4, 1, 1},
    {JOHAB("오른쪽 회전 "), 61, 6, 1, 1},
    {JOHAB("    반전    "), 61, 8, 1, 1},
    {JOHAB(" 왼쪽  회전 "), 61, 10, 1, 1},
    {"", 0, 0, 0, 0},
};

void (*editor_message)(const char* text) = world_message;

void editor_colour(int colour) { _X_TEXTCOLOR(colour); }

namespace {

// Steps for the viewing directions 0 to 3: north is z - 1, east x + 1, south z + 1, west x - 1.
// Layers grow downward, so y + 1 is the floor.
const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};

// Values 17 to 31 are 16 plus at least one face bit of a text wall. Code 16 alone, with no face
// set, is not counted here but is in wall_or_text.
bool is_wall(int c) { return c == 1 || (c >= 17 && c <= 31); }
bool is_holoscope(int c) { return c >= 32 && c <= 42; }
bool wall_or_text(int c) { return c == 1 || (c >= 16 && c <= 31); }

const char* const kHeldFirst = JOHAB("\n\r가지고 있는 물건을 먼저 처리하십시오.");
const char* const kNoMore = JOHAB("\a더 이상 설치할 수 없습니다.");
const char* const kOutside = JOHAB("\n\r\a던젼의 바깥쪽에는 설치할 수 없습니다.");
const char* const kFrontHolo = JOHAB("\a정면은 홀로 스코프입니다. 설치할 수 없습니다.");
const char* const kFloorHolo = JOHAB("\a바닥은 홀로 스코프입니다. 설치할 수 없습니다.");
const char* const kNoFloor = JOHAB("\n\r\a바닥이 없는 곳에는 설치할 수 없습니다.");
const char* const kRemoveFront = JOHAB("\n\r\a우선 정면의 벽을 없애 주십시오.");

bool holding_item() { return hand_mode == HAND_TAKE && held_item > 0; }

void place_door(int command, const FrontCell& f, int own, int front) {
    const int y = etc_data.y;
    if (front == 1 || is_holoscope(front)) {
        editor_message(kRemoveFront);
        return;
    }
    const int v = etc_data.v & 3;
    // Across the viewing direction.
    const int sx = kDz[v], sz = kDx[v];
    // A door needs wall on both sides, above and below. Facing north, sx is -1 and sz is 0, so the
    // sides tested are x - 1 and x + 1.
    const bool framed = is_wall(map_get_cell(f.x + sx, y, f.z + sz)) &&
                        is_wall(map_get_cell(f.x - sx, y, f.z - sz)) &&
                        is_wall(map_get_cell(f.x, y - 1, f.z)) &&
                        is_wall(map_get_cell(f.x, y + 1, f.z));
    if (!framed) {
        editor_message(JOHAB("\n\r\a우선 상하좌우에 벽을 설치해 주십시오."));
        return;
    }
    // Indexed by the distance from CMD_DOOR1_CLOSED, so the order is both closed doors, then both
    // open ones.
    static const int kKinds[4] = {0x40, 0x60, 0x70, 0x80};
    // A door may replace a text wall: its faces' entries go with it, or they would be left to
    // a cell that no longer shows them.
    delete_text_wall_at(f.x, y, f.z);
    map_set_cell(f.x, y, f.z, (own & 0x0F) | kKinds[command - CMD_DOOR1_CLOSED]);
}

void place_text_wall(const FrontCell& f, int front) {
    if (!f.inside) {
        editor_message(kOutside);
        return;
    }
    if (is_holoscope(front)) {
        editor_message(kFrontHolo);
        return;
    }
    // One bit for each wall face, picked by the direction the party looks. Facing north the bit is
    // 2: a plain wall becomes 18, and a wall of 17, which already has text on another face,
    // becomes 19.
    static const int kFaceBit[4] = {2, 4, 1, 8};
    const int bit = kFaceBit[etc_data.v & 3];
    int value;
    if (front >= 17 && front <= 31) {
        if (front & bit) {
            editor_message(JOHAB("\n\r\a이미 설치되어 있습니다."));
            return;
        }
        value = front | bit;
    } else if (front == 1) {
        value = 16 | bit;
    } else {
        editor_message(JOHAB("\n\r\a미리 벽을 설치해 주십시오."));
        return;
    }
    // The entry is taken before the cell changes, so a full table leaves the wall as it was.
    if (create_text_wall() < 0) {
        pool_full(kNoMore, 3);
        return;
    }
    map_set_cell(f.x, etc_data.y, f.z, value);
}

void place_holoscope(const FrontCell& f) {
    if (!f.inside) {
        editor_message(kOutside);
        return;
    }
    if (!wall_change_allowed(f.x, etc_data.y, f.z, 1)) return;
    editor_message(JOHAB("진입 가능 방향을 선택해 주십시오."));
    // The picker takes the panel's place: its buttons would show through between the boxes.
    _X_WINDOW(55, 3, 78, 11);
    _X_CLRSCR();
    BOXFILL(432, 16, 191, 71, 15, 0);
    draw_holoscope_picker(0);
    show_cursor();
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    const int k = pick_holoscope_kind();
    clear_message_window();  // the prompt is answered
    hide_cursor();
    restore_command_panel();
    if (k == 12) return;
    delete_text_wall_at(f.x, etc_data.y, f.z);
    // The picker's 0 to 10 become cell values 32 to 42, 11 puts back a plain wall, and 12 was the
    // cancel handled above.
    map_set_cell(f.x, etc_data.y, f.z, k == 11 ? 1 : 32 + k);
}

void place_wall_device() {
    const int x = etc_data.x, y = etc_data.y, z = etc_data.z, v = etc_data.v & 3;
    const int front = map_get_cell(x + kDx[v], y, z + kDz[v]);
    if (front >= 32 && front <= 47) {
        editor_message(kFrontHolo);
        return;
    }
    if (find_wall_device(x, y, z, v)) {
        editor_message(JOHAB("\a이미 열쇠구멍이나, 스위치가 있습니다.설치할 수 없습니다."));
        return;
    }
    if (front != 1 && !(front >= 16 && front <= 47)) {
        editor_message(JOHAB("\a정면에 벽이 없습니다."));
        return;
    }
    const int n = device_alloc();
    if (n < 0) {
        pool_full(kNoMore, 15);
        return;
    }
    // Device records count floors from 0 while the party's layers start at 1, hence y - 1. The
    // device is already linked when its setup runs, so a setup that is given up must remove it
    // again.
    device_link(n, x, y - 1, z, 0);
    if (setup_wall_device(n) == -1) {
        device_remove(n, 1);
        editor_message("\a");
    }
}

// The floor under the party must be firm and no holoscope; the message of a refusal, or null.
const char* floor_refusal(bool check_existing) {
    const int x = etc_data.x, y = etc_data.y, z = etc_data.z;
    const int below = map_get_cell(x, y + 1, z);
    if (below >= 32 && below <= 47) return kFloorHolo;
    if (check_existing && find_floor_device(x, y, z))
        return JOHAB("\a이미 워프 포인트나 바닥 스위치가 있습니다설치할 수 없습니다.");
    if (!wall_or_text(below)) return kNoFloor;
    return nullptr;
}

// A new device on the party's floor, linked into its cell; -1 when the floor refuses it or the
// pool is full (the message said, then the colour `after`).
int new_floor_device(bool check_existing, int after) {
    if (const char* refusal = floor_refusal(check_existing)) {
        editor_message(refusal);
        return -1;
    }
    const int n = device_alloc();
    if (n < 0) {
        pool_full(kNoMore, after);
        return -1;
    }
    device_link(n, etc_data.x, etc_data.y - 1, etc_data.z, 0);
    return n;
}

void place_floor_device() {
    const int n = new_floor_device(false, 15);
    if (n < 0) return;
    // The type is set before the setup runs, and klock only once the setup has succeeded.
    device_ptr(n)[1] = DEVICE_FLOOR;
    if (setup_floor_device(n) == -1) {
        device_remove(n, 1);
        editor_message("\a");
        return;
    }
    etc_data.klock = 1;
}

void place_warp() {
    const int n = new_floor_device(true, 3);
    if (n < 0) return;
    uint8_t* d = device_ptr(n);
    set_menu(hidden_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
    set_panel_title(JOHAB("[워프  설정]"), 0);
    draw_menu(1);
    editor_message(JOHAB("숨겨짐 속성을 설정해 주십시오."));
    const int hidden = editor_dialogs.choose(2, hidden_menu);
    if (hidden != 0 && hidden != 1) {
        device_remove(n, 1);
        clear_message_window();
        restore_command_panel();
        return;
    }
    d[1] = DEVICE_WARP;
    // Byte 5 ends as 1 for a visible warp and 0 for a hidden one. The hidden case waits as 255
    // until the destination is confirmed, and byte 2 holds 255 until it receives the real x.
    d[5] = hidden == 0 ? 1 : 255;
    d[2] = 255;
    editor_message(JOHAB("워프 후의 좌표로 이동해서"));
    editor_message(JOHAB("\n\r[확정]을 클릭해 주십시오."));
    const int picked = pick_position(JOHAB("[워프  설정]"));
    bool placed = false;
    if (picked == 1) {
        set_menu(rotation_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
        set_panel_title(JOHAB("[워프  설정]"), 0);
        draw_menu(1);
        editor_message(JOHAB("워프 후의 회전량을 설정해 주십시오."));
        const int r = editor_dialogs.choose(5, rotation_menu);
        if (r >= 0 && r <= 3) {
            // After pick_position, etc_data holds the place the user moved to. Confirming at (5,
            // 3, 7) with a right turn stores 1, 5, 2, 7 in bytes 0, 2, 3 and 4; the layer is
            // lowered by one like other device floors.
            d[0] = uint8_t(r);
            d[2] = uint8_t(etc_data.x);
            d[3] = uint8_t(etc_data.y - 1);
            d[4] = uint8_t(etc_data.z);
            if (d[5] == 255) d[5] = 0;
            placed = true;
        }
    }
    if (!placed) device_remove(n, 1);
    clear_message_window();  // the last prompt is answered
    restore_command_panel();
}

void place_monster(int slot, const FrontCell& f, int front) {
    if (monster_size_codes[slot] < 0) return;
    if (front == 1 || (front >= 16 && front <= 42)) {
        editor_message(kRemoveFront);
        return;
    }
    // The record exists before the cell is searched for room, so each refusal below has to unlink
    // it again.
    const int m = create_monster(slot);
    if (m < 0) {
        pool_full(JOHAB("\a더 이상 설치가 안됩니다."), 15);
        return;
    }
    const int floor = etc_data.y - 1;
    // Position 1 fills the cell, 2 is its middle and 3 to 6 are the quarters, all as seen by the
    // party; view_monster_slot converts them. Size code 0 needs an empty cell, while smaller
    // monsters share one of up to four.
    bool taken[7] = {};
    bool any = false;
    for (int j = 1; j <= 6; ++j) {
        taken[j] = monster_at_slot(f.x, floor, f.z, view_monster_slot(j)) != 0;
        any = any || taken[j];
    }
    const char* const refused = JOHAB("\n\r\a설치가 안됩니다.");
    if (monster_size_codes[slot] == 0) {
        if (any) {
            editor_message(refused);
            unlink_monster(m);
            return;
        }
        link_monster(m, f.x, floor, f.z, view_monster_slot(1));
        return;
    }
    if (taken[1]) {
        editor_message(refused);
        unlink_monster(m);
        return;
    }
    if (!any) {
        link_monster(m, f.x, floor, f.z, view_monster_slot(2));
        return;
    }
    if (taken[2]) {
        // The one in the middle makes room in a quarter.
        const int middle = find_monster_at_slot(f.x, floor, f.z, view_monster_slot(2));
        if (middle >= 0) link_monster(middle, f.x, floor, f.z, view_monster_slot(3));
        // Marks the quarter just given to the moved monster, so the new one goes to the next free
        // quarter: with one monster in the middle, that one ends in 3 and the newcomer in 4.
        taken[3] = true;
    }
    for (int j = 3; j <= 6; ++j) {
        if (taken[j]) continue;
        link_monster(m, f.x, floor, f.z, view_monster_slot(j));
        return;
    }
    editor_message(refused);
    unlink_monster(m);
}

void run_delete_mode() {
    editor_message(JOHAB("삭제할 것을 클릭해 주십시오."));
    // Value 2 makes run_panel_command test clicks against the end button instead of the confirm
    // and cancel pair.
    pick_mode = 2;
    set_panel_title(JOHAB("[삭제  모드]"), 0);
    show_end_button();
    hand_mode = HAND_DELETE;
    set_cursor_icon(200);
    run_3d_view();
    clear_message_window();  // the prompt, and what the last click said, end with the mode
    restore_command_panel();
    hand_mode = HAND_TAKE;
    held_item = 0;
    set_cursor_icon(HAND_ICON_EMPTY);
    draw_action_buttons();
    start_falling_items();
}

}  // namespace

// The coordinates are filled in even when they lie outside the grid, so callers look at inside
// before they read or write the cell.
FrontCell front_cell(int x, int z, int v) {
    FrontCell f{x + kDx[v & 3], z + kDz[v & 3], false};
    f.inside = f.x >= 0 && f.x < MAP_X && f.z >= 0 && f.z < MAP_Z;
    return f;
}

// Walls, text walls and holoscopes use their low bits for other things than floor content, so they
// count as an empty cell: 0x12 gives 0, while 0x32 stays 0x32.
int own_value(int cell) { return cell >= 16 && cell <= 47 ? 0 : cell; }

int wall_change_allowed(int x, int layer, int z, int show) {
    // Outside the grid nothing may change (event records can name any cell).
    if (x < 0 || x >= MAP_X || z < 0 || z >= MAP_Z || layer < 0 || layer >= MAP_LAYERS)
        return 0;
    const int c = map_get_cell(x, layer, z);
    if (c != 1 && !(c >= 32 && c <= 47)) return 1;
    for (int d = 0; d < 4; ++d) {
        const int n = map_get_cell(x + kDx[d], layer, z + kDz[d]);
        if (n < 64) continue;
        // A wall beside a door is part of its frame only if the cell beyond the door is wall too.
        // With a door at x 5, the wall at x 4 is locked when x 6 is wall; when x 6 is open, the
        // door is passed in that direction and the wall may change.
        const int beyond = map_get_cell(x + 2 * kDx[d], layer, z + 2 * kDz[d]);
        if (!wall_or_text(beyond)) continue;
        if (show) {
            editor_message(JOHAB("\a문 옆의 벽은 변경할 수 없습니다.먼저 문을 없애 주십시오."));
            wait_left_release();
        }
        return 0;
    }
    if (map_get_cell(x, layer - 1, z) >= 64) {
        if (show) {
            editor_message(JOHAB("\a위에 문이 있습니다. 먼저 문을 없애 주십시오."));
            wait_left_release();
        }
        return 0;
    }
    if (map_get_cell(x, layer + 1, z) >= 64) {
        if (show) {
            editor_message(JOHAB("\a밑에 문이 있습니다. 먼저 문을 없애 주십시오."));
            wait_left_release();
        }
        return 0;
    }
    return 1;
}

void panel_command(int command) {
    const int x = etc_data.x, y = etc_data.y, z = etc_data.z;
    const FrontCell f = front_cell(x, z, etc_data.v);
    // Outside the grid the front counts as wall, so the door and monster commands refuse there
    // without a test of their own.
    const int front = f.inside ? map_get_cell(f.x, y, f.z) : 1;
    const int own = own_value(map_get_cell(x, y, z));
    switch (command) {
    case CMD_ITEM:
        editor_message(JOHAB("아이템을 선택해 주십시오."));
        new_item_in_hand(0);
        break;
    case CMD_AIR:
        delete_text_wall_at(x, y, z);
        // The high four bits are the structure and the low four the content. Clearing the content
        // keeps a ladder, 0x32 to 0x30; the ladder command does the reverse and keeps the content,
        // 2 to 0x32.
        map_set_cell(x, y, z, own & 0xF0);
        break;
    case CMD_DOOR1_CLOSED: case CMD_DOOR2_CLOSED: case CMD_DOOR1_OPEN: case CMD_DOOR2_OPEN:
        place_door(command, f, own, front);
        break;
    case CMD_WALL_DEVICE: place_wall_device(); break;
    case CMD_FLOOR_DEVICE: place_floor_device(); break;
    case CMD_WARP: place_warp(); break;
    case CMD_TEXT_WALL: place_text_wall(f, front); break;
    case CMD_HOLOSCOPE: place_holoscope(f); break;
    case CMD_LADDER:
        delete_text_wall_at(x, y, z);
        map_set_cell(x, y, z, (own & 0x0F) | 0x30);
        break;
    case 12: case 13: case 14: case 15: place_monster(command - 12, f, front); break;
    case CMD_DELETE: run_delete_mode(); break;
    case CMD_OTHER:
        if (etc_data.mwmode == 9) {
            editor_message(JOHAB("\a상자를 먼저 처리해 주십시오."));
            break;
        }
        menu_button_normal();
        run_other_menu();
        restore_command_panel();
        break;
    case CMD_WALL:
        if (!f.inside) break;
        delete_text_wall_at(f.x, y, f.z);
        map_set_cell(f.x, y, f.z, 1);
        break;
    case CMD_WATER: case CMD_FIRE: case CMD_POISON:
        delete_text_wall_at(x, y, z);
        // Water, fire and poison are contents 2, 3 and 4 on the party's own cell: fire on a ladder
        // cell 0x30 gives 0x33.
        map_set_cell(x, y, z, (own & 0xF0) + 2 + (command - CMD_WATER));
        break;
    default: break;
    }
}

// With y = -1, x is a command number and not a pixel, which lets a command run without a click. In
// pick mode the result is the button's index plus 1, or -1 for a miss or a full hand; otherwise it
// is 0, whether or not a command ran.
int run_panel_command(int x, int y) {
    if (pick_mode) {
        if (holding_item()) {
            editor_message(kHeldFirst);
            return -1;
        }
        const int hit = menu_hit(pick_mode == 2 ? end_menu : pick_menu, x, y);
        return hit < 0 ? -1 : hit + 1;
    }
    const int command = y == -1 ? x : menu_hit(command_panel, x, y);
    if (command < 0 || command > CMD_POISON) return 0;
    editor_colour(15);
    if (holding_item()) {
        editor_message(kHeldFirst);
        return 0;
    }
    hide_cursor();
    set_menu(command_panel, draw_command_panel, clear_command_panel, 15, 0, 0x407, 15);
    draw_menu(0);
    panel_command(command);
    menu_hover_resume();
    show_cursor();
    return 0;
}

void draw_command_panel() {
    set_panel_title(JOHAB("[   3D 에디트 모드   ]"), 0);
    // Renewed at each drawing, because a monster button works only while its slot has a size code
    // of 0 or more.
    for (int k = 0; k < 4; ++k) command_panel[CMD_MONSTER1 + k].enabled = monster_size_codes[k] >= 0;
    BOXFILL(432, 16, 191, 71, 15, 0);
    YLINE(527, 16, 71, 0, 0);
}

// Leaves the text window at the full screen, so a caller that prints in the panel area must set
// its own window.
void clear_command_panel() {
    _X_WINDOW(55, 3, 78, 11);
    _X_CLRSCR();
    BOXFILL(432, 16, 191, 71, 0, 0);
    panel_hook_none();
    _X_WINDOW(1, 1, 80, 25);
}

void panel_hook_none() {}

void show_end_button() {
    set_menu(end_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
    draw_menu(1);
}

// The counterpart of each dialog that took the panel's place. It has to run on the cancelled paths
// too, or the dialog's menu would stay the active one.
void restore_command_panel() {
    set_menu(command_panel, draw_command_panel, clear_command_panel, 15, 0, 0x407, 15);
    draw_menu(1);
}
