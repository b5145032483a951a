#include "dungeon/editor/deletion.h"

#include <cstdio>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/render.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "lib/johab.h"

MenuButton delete_menu[3] = {
    {JOHAB("    삭제    "), 61, 6, 1, 1},
    {JOHAB("    취소    "), 61, 8, 1, 1},
    {"", 0, 0, 0, 0},
};

namespace {

// A refusal or a warning rings the bell and goes below what the window shows.
const char* const kOutside = JOHAB("\a\n\r던젼의 바깥쪽은 삭제할 수 없습니다.");
const char* const kLevelLadder = JOHAB("\a\n\r레벨 이동용의 사다리는 없앨 수 없습니다.");
const char* const kAsk = JOHAB("\n\r삭제할까요?");

bool inside_grid(int x, int z) { return x >= 0 && x < MAP_X && z >= 0 && z < MAP_Z; }
// Layers 0 and 6 are shared with the levels above and below.
bool inner_layer(int layer) { return layer >= 1 && layer <= MAP_LAYERS - 2; }

// The liquid of the party's own cell (a holoscope or text wall there counts as dry).
int own_liquid() { return own_value(map_get_cell(etc_data.x, etc_data.y, etc_data.z)) & 0x0F; }

// The delete/cancel question; the end button of the delete mode comes back after it.
bool confirmed() {
    const int r = choose_on_panel(delete_menu, clear_command_panel, 1);
    clear_message_window();  // the question is answered
    show_end_button();
    show_cursor();
    return r == 0;
}

// A warning in the cleared window, then the question.
bool confirmed_after(const char* warning, bool ask = false) {
    clear_message_window();
    editor_message(warning);
    if (ask) editor_message(kAsk);
    return confirmed();
}

void delete_wall() {
    clear_message_window();
    const int x = pick.cell_x, layer = pick.cell_layer, z = pick.cell_z;
    if (!inside_grid(x, z) || !inner_layer(layer)) {
        editor_message(kOutside);
        return;
    }
    const int c = map_get_cell(x, layer, z);
    if (c >= 16 && c <= 31) {
        static const struct {
            int bit;
            const char* side;
        } kFaces[4] = {{1, JOHAB("북")}, {2, JOHAB("남")}, {4, JOHAB("서")}, {8, JOHAB("동")}};
        for (const auto& f : kFaces) {
            if (!(c & f.bit)) continue;
            char text[128];
            std::snprintf(text, sizeof text, JOHAB("\a\n\r%s쪽에 문자벽이 있습니다. 문자벽을 먼저없애 주십시요."), f.side);
            editor_message(text);
            return;
        }
    }
    if (!wall_change_allowed(x, layer, z, 1)) return;
    const bool on_wall = wall_has_devices(x, layer, z) != 0;
    // The wall is the floor of the cell above: a warp or plate there stands on it.
    const bool under_floor_device = !on_wall && layer > 1 && find_floor_device(x, layer - 1, z) != 0;
    if (on_wall || under_floor_device) {
        const char* warning = on_wall ? JOHAB("\a\n\r열쇠 구멍이나 스위치가 설치되어 있습니다.")
                                      : JOHAB("\a\n\r바닥장치나 워프 포인트가 설치되어 있습니다.");
        if (!confirmed_after(warning, true)) return;
    }
    map_set_cell(x, layer, z, own_liquid());
}

void delete_liquid() {
    const int x = pick.cell_x, layer = pick.cell_layer, z = pick.cell_z;
    // A liquid in a boundary layer lies in the neighbouring level's grid as well.
    if (!inside_grid(x, z) || !inner_layer(layer)) {
        editor_message(kOutside);
        return;
    }
    map_set_cell(x, layer, z, (map_get_cell(x, layer, z) & 0xF0) | own_liquid());
}

void delete_ladder_or_door() {
    const int x = pick.cell_x, layer = pick.cell_layer, z = pick.cell_z;
    if (!inside_grid(x, z)) return;
    // A passage in the top layer leads to the level above as one in the bottom layer leads
    // below: both belong to the neighbouring level too.
    if (!inner_layer(layer)) {
        editor_message(kLevelLadder);
        return;
    }
    map_set_cell(x, layer, z, map_get_cell(x, layer, z) & 0x0F);
}

void delete_text_wall_face() {
    if (pick.face != PICK_FACE_FRONT || !pick_straight_ahead()) {
        editor_message(JOHAB("\a\n\r문자벽은 정면으로 이동하고 나서 없애 주십시오."));
        return;
    }
    static const int kFaceBit[4] = {2, 4, 1, 8};
    const FrontCell f = front_cell(etc_data.x, etc_data.z, etc_data.v);
    const int c = f.inside ? map_get_cell(f.x, etc_data.y, f.z) : 1;
    if (c < 16 || c > 31) return;
    int value = c & ~kFaceBit[etc_data.v & 3];
    if (value == 16) value = 1;
    delete_text_wall_ahead();
    map_set_cell(f.x, etc_data.y, f.z, value);
}

void delete_item() {
    const int item = pick.id;
    if (item <= 0 || item >= ITEM_COUNT || item_get16(item, ITEM_DEFINITION) == 0) return;
    const int block = item_get16(item, ITEM_CHEST);
    if (block > 0 && block < 2000 && block % 25 == 0) {
        for (int s = 1; s <= 24; ++s) {
            if (chest_word(block + s) == 0) continue;
            editor_message(JOHAB("\a\n\r상자의 내용물을 처리하고 나서 없애 주십시오."));
            return;
        }
        for (int w = 0; w < 25; ++w) set_chest_word(block + w, 0);
        item_put16(item, ITEM_CHEST, 0);
    }
    unlink_item(item, -1);
}

void delete_monster() {
    const int n = pick.id - OBJ_MONSTER;
    if (n < 0 || n >= MONSTER_COUNT || !bank0.monsters) return;
    uint8_t* m = bank0.monsters + n * MONSTER_INSTANCE_SIZE;
    if (m[MI_DEATH_EVENT] != 255 && !confirmed_after(JOHAB("\a\n\r이벤트가 설정되어 있습니다."))) return;
    event_chain_free(m + MI_DEATH_EVENT);
    m[MI_DEATH_EVENT] = 255;
    unlink_monster(n);
}

void delete_warp() {
    const int n = placed_device(pick.id, DEVICE_WARP, DEVICE_WARP);
    if (n >= 0) device_remove(n, 0);
}

void delete_device(bool floor) {
    const int n = floor ? placed_device(pick.id, DEVICE_FLOOR, DEVICE_FLOOR)
                        : placed_device(pick.id, DEVICE_KEYHOLE, DEVICE_PUSH);
    if (n < 0) return;
    if (!confirmed_after(floor ? JOHAB("\a\n\r바닥 장치입니다. 없앨까요?") : JOHAB("\a\n\r스위치 입니다. 없앨까요?")))
        return;
    if (device_events_pending(n) && !confirmed_after(JOHAB("\a\n\r이벤트가 실행 중입니다."))) return;
    device_remove(n, 1);
}

}  // namespace

int wall_has_devices(int x, int layer, int z) {
    // Each neighbour with the facing from which it sees this wall.
    static const struct {
        int dx, dz, facing;
    } kNeighbours[4] = {{-1, 0, 1}, {0, -1, 2}, {1, 0, 3}, {0, 1, 0}};
    for (const auto& n : kNeighbours) {
        const int nx = x + n.dx, nz = z + n.dz;
        if (!inside_grid(nx, nz)) continue;
        if (find_wall_device(nx, layer, nz, n.facing)) return 1;
    }
    return 0;
}

void delete_object() {
    switch (pick.code) {
    case PICK_WALL: case PICK_WALL_DEVICE: delete_wall(); break;
    case PICK_WATER: case PICK_FIRE: case PICK_POISON: delete_liquid(); break;
    case PICK_LADDER: case PICK_DOOR_CLOSED: case PICK_DOOR_OPEN: delete_ladder_or_door(); break;
    case PICK_TEXT_WALL: delete_text_wall_face(); break;
    case PICK_ITEM: delete_item(); break;
    case PICK_MONSTER: delete_monster(); break;
    case PICK_WARP: delete_warp(); break;
    case PICK_FLOOR_DEVICE: delete_device(true); break;
    case PICK_FRONT_DEVICE: delete_device(false); break;
    default: break;
    }
}
