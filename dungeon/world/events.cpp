/*
 * Counts queued events down, runs those that are due and changes the level accordingly.
 * events_tick takes an event whose countdown has run out to run_event, which tests its flag
 * condition, lets act carry out its kind and then follows the link in byte 1 to the next event of
 * the chain. An action that finds its cell occupied goes back into the queue and holds up the rest
 * of its chain. Records, queue and countdowns share one block of bank 0, so saving that block also
 * saves the pending events. Liquid kinds go to flood_liquid, which edits the cells directly, and a
 * story scene starts only after the chain's loop has ended.
 */
#include "dungeon/world/events.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dungeon/editor/panel.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/text_walls.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "sound/bgm.h"

const char* const EVENT_NAMES[30] = {
    "",
    JOHAB("문을 연다"), JOHAB("문을 닫는다"), JOHAB("문의 개폐"), JOHAB("수위 바꾸기(물)"),
    JOHAB("수위 바꾸기(용암)"), JOHAB("수위 바꾸기(독)"), JOHAB("벽의 발생"), JOHAB("벽의 제거"),
    JOHAB("워프"), JOHAB("BGM 바꿈"), JOHAB("몬스터의 발생"), JOHAB("아이템의 발생"),
    JOHAB("엔딩 1"), JOHAB("엔딩 2"), JOHAB("엔딩 3"), JOHAB("이벤트 플랙 ON"),
    JOHAB("이벤트 플랙 OFF"), JOHAB("이벤트 플랙 토글"), JOHAB("데모 프로그램 실행"),
    JOHAB("통상 이동"), JOHAB("자유 이동"), JOHAB("이동 불가"), JOHAB("파티 부활"),
    JOHAB("액체를 빼낸다"), JOHAB("스위치 조작"),
    JOHAB("(벽)"), JOHAB("(물)"), JOHAB("(불)"), JOHAB("(독)"),
};

namespace {

int exec_overlay(const char* path, const char* const argv[]) { return pc::dos_exec(path, argv); }

void write_shared(int direction) { write_shared_layer(direction, system_state); }

}  // namespace

int (*scene_overlay)(const char* path, const char* const argv[]) = exec_overlay;
void (*shared_layer_writer)(int direction) = write_shared;

// Record 199 ends at byte 6400, exactly where the queue begins. The number is not checked here, so
// a caller holding a byte from a record or a file tests it with is_event first.
uint8_t* event_ptr(int n) { return bank0.events + n * 32; }
uint8_t* event_queue() { return bank0.events + 6400; }
uint8_t* event_countdowns() { return bank0.events + 6656; }

// Flags are stored with the highest bit first: flag 10 lies in byte 1 and is read with a shift of
// 5, mask 0x20. set_event_flag and the condition masks depend on the same order.
int event_flag(int i) { return event_flags[i / 8] >> (7 - i % 8) & 1; }

void set_event_flag(int i, int on) {
    const uint8_t bit = uint8_t(0x80 >> (i % 8));
    event_flags[i / 8] = on ? uint8_t(event_flags[i / 8] | bit) : uint8_t(event_flags[i / 8] & ~bit);
}

namespace {

void engine_error(const char* text) {
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
    _X_TEXTCOLOR(10);
    pc::dos_write(1, "\a", 1);
    _x_cprintf("%s", text);
    _X_TEXTCOLOR(15);
}

void beep() { pc::dos_write(1, "\a", 1); }

bool is_event(int n) { return n >= 0 && n < EVENT_COUNT; }

}  // namespace

// Clearing the record also claims it: its kind becomes 0, which is no longer EV_FREE, so the next
// call passes it by. The link 255 makes it a chain of one. With all records in use the result is
// -1.
int event_alloc() {
    for (int n = 0; n < EVENT_COUNT; ++n) {
        uint8_t* e = event_ptr(n);
        if (e[0] != EV_FREE) continue;
        std::memset(e, 0, 32);
        e[1] = 255;
        return n;
    }
    return -1;
}

void queue_event(int a, int extra) {
    // Numbers beyond the 200 records (a damaged file) are ignored like the two end marks.
    if (!is_event(a)) return;
    uint8_t* queue = event_queue();
    uint8_t* count = event_countdowns();
    // An extra of 255 marks a retry and gives a countdown of 1, whatever the record's delay.
    // Otherwise the delay in the low six bits of byte 31 is added: 0x85 gives 5, since bit 7
    // belongs to the condition.
    const int c = extra == 255 ? 1 : extra + (event_ptr(a)[31] & 63);
    int slot = -1;
    for (int s = 0; s < QUEUE_SLOTS && slot < 0; ++s)
        if (count[s] == 255) slot = s;
    if (slot < 0) {
        engine_error(JOHAB("\"ERROR 02:실행중인 이벤트가 너무 많습니다."));
        return;
    }
    // An event already waiting keeps its place and its countdown, so firing it again does not
    // postpone it. A retry skips this test.
    if (extra != 255)
        for (int s = 0; s < QUEUE_SLOTS; ++s)
            if (count[s] != 255 && queue[s] == a) return;
    queue[slot] = uint8_t(a);
    count[slot] = uint8_t(c);
}

// A countdown of 255 alone marks a slot free. The old event numbers stay in the queue, so a reader
// must look at the countdown before it believes a number.
void event_queue_clear() { std::memset(event_countdowns(), 255, QUEUE_SLOTS); }

// Frees the records from *first along their links and returns the number at which the walk
// stopped, an end mark (254 or 255) for an intact chain. *first itself is only read, so it still
// names the freed record afterwards.
int event_chain_free(uint8_t* first) {
    const int start = *first;
    int n = start;
    // A chain that runs into itself behind its start (or through a record freed already) stops
    // there instead of going round for ever.
    for (int steps = 0; n < 254 && is_event(n) && steps < EVENT_COUNT; ++steps) {
        uint8_t* e = event_ptr(n);
        if (steps > 0 && e[0] == EV_FREE) break;
        // Pending runs of the record are cancelled with it. run_event does not test whether the
        // event it is given is free, and the link byte survives the freeing, so a forgotten entry
        // would still walk the dead chain.
        for (int s = 0; s < QUEUE_SLOTS; ++s)
            if (event_countdowns()[s] != 255 && event_queue()[s] == n) event_countdowns()[s] = 255;
        e[0] = EV_FREE;
        n = e[1];
        if (n == start) break;
    }
    return n;
}

// Looks for every event of the chain, not just the first, because a chain with delays waits in the
// queue under the number of a later member.
int event_chain_queued(int event) {
    bool seen[EVENT_COUNT] = {};
    for (int n = event; n < 254 && is_event(n) && !seen[n]; n = event_ptr(n)[1]) {
        seen[n] = true;
        for (int s = 0; s < QUEUE_SLOTS; ++s)
            if (event_countdowns()[s] != 255 && event_queue()[s] == n) return 1;
    }
    return 0;
}

// Bytes 2..9 mask the flags that must be off, bytes 10..17 those that must be on. Normally all
// must agree; bit 7 of byte 31 makes one enough. With flags 0 and 1 set, a record wanting flag 0
// off (0x80) and flag 1 on (0x40) has 2 required and 1 met: it fails in the first mode and holds
// in the second. An empty condition holds in both.
int event_condition_holds(const uint8_t* e) {
    int required = 0, met = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t off = e[2 + i], on = e[10 + i];
        required += std::popcount(off) + std::popcount(on);
        met += std::popcount(uint8_t(off & ~event_flags[i])) + std::popcount(uint8_t(on & event_flags[i]));
    }
    if (e[31] & 0x80) return required == 0 || met > 0;
    return required == met;
}

// ---- Kinds -----------------------------------------------------------------------------------

namespace {

// Codes 1 and 16..47 are solid as a whole. In the other cells the low four bits hold the liquid
// and the high four the feature, a door for instance, which is why changes below keep one half.
bool solid(int c) { return c == 1 || (c >= 16 && c <= 47); }

bool party_in(int x, int layer, int z) { return etc_data.x == x && etc_data.y == layer && etc_data.z == z; }

void boundary_touched(int layer) {
    if (layer == 0) shared_layer_writer(-1);
    if (layer == MAP_LAYERS - 1) shared_layer_writer(+1);
}

// The rotation is added to the present facing rather than replacing it: facing 3 turned by 2 gives
// 5 & 3 = 1.
void party_warp(int x, int layer, int z, int rotation) {
    world_effect('M');
    flash_to_white();
    etc_data.x = int16_t(x);
    etc_data.y = int16_t(layer);
    etc_data.z = int16_t(z);
    etc_data.v = int16_t((etc_data.v + rotation) & 3);
}

// The 13-byte field may be full without a closing zero, so one is added. A song already playing is
// left alone instead of starting over.
void play_song(const uint8_t* field) {
    char song[14];
    std::memcpy(song, field, 13);
    song[13] = 0;
    if (std::strncmp(song, etc_data.bgmstr, 13) == 0) return;
    BGM.stop();
    world_song(data_file_path(song));
    std::memcpy(etc_data.bgmstr, song, 13);
}

// Creates a monster of slot `slot` in the cell; false when the party is there (retry).
bool make_monster(int x, int layer, int z, int slot) {
    if (party_in(x, layer, z)) return false;
    // Here and below, true means "finished", not "created": a bad slot, a full monster table or a
    // cell without room drops the event, and only the party's presence makes it wait.
    if (slot < 0 || slot > 3) return true;
    const int m = create_monster(slot);
    if (m < 0) return true;
    const int size = monster_size_codes[slot] == 0 ? 0 : 1;
    const int place = place_for_monster(x, layer - 1, z, size);
    if (place < 0) {
        unlink_monster(m);
        return true;
    }
    // A place this high is the id of a monster already in the cell. That one moves to place 3 and
    // the newcomer takes place 4. Objects count layers from 0, hence layer - 1 throughout.
    if (place >= OBJ_MONSTER) {
        link_monster(place - OBJ_MONSTER, x, layer - 1, z, 3);
        link_monster(m, x, layer - 1, z, 4);
    } else {
        link_monster(m, x, layer - 1, z, place);
    }
    bank0.monsters[m * 64 + 60] = 112;
    bank0.monsters[m * 64 + 18] = 1;
    return true;
}

// The floor here counts from 0, unlike the layer 1..5 of the kinds that name a cell, so act leaves
// the range check to this function. The motion byte is signed: 254 means -2, and values outside
// -2..4 become 4.
void make_item(const uint8_t* p) {
    const int x = p[0], z = p[1], floor = p[2], slot = p[3], definition = p[5];
    int8_t motion = int8_t(p[4]);
    if (x >= MAP_X || z >= MAP_Z || floor >= 5 || slot < 3 || slot > 10 || !item_definition_valid(definition))
        return;
    if (motion < -2 || motion > 4) motion = 4;
    const int item = create_item_instance(definition);
    if (item <= 0) return;
    place_item(item, x, floor, z, slot);
    uint8_t* it = item_ptr(item);
    it[ITEM_MOTION] = uint8_t(motion);
    it[ITEM_STATE] = 1;
    it[ITEM_RANGE] = 40;
}

// Runs the action of one event; false when it must be tried again (something in the way).
bool act(const uint8_t* e, int* scene) {
    const uint8_t* p = e + 18;
    const int x = p[0], z = p[1], layer = p[2];
    const bool cell_ok = x < MAP_X && z < MAP_Z && layer >= 1 && layer <= 5;
    const int kind = e[0];
    if (kind <= EV_MONSTER || kind == EV_DRAIN || kind == EV_SWITCH) {
        // Kinds that name a cell do nothing with one outside the level's five layers.
        if (kind != EV_MUSIC && !cell_ok) return true;
    }
    // The same operand bytes are a song name or a flag number for other kinds, so the map is read
    // only when they form a cell inside the level.
    const int c = kind != EV_MUSIC && cell_ok ? map_get_cell(x, layer, z) : 0;
    auto blocked = [&] { return party_in(x, layer, z) || cell_has_monster(x, layer - 1, z, 0); };
    switch (kind) {
    case EV_OPEN_DOOR:
        // Opening turns feature 4 into 7 and 6 into 8, and closing reverses it. The liquid in the
        // low bits stays: 0x42 becomes 0x72.
        if ((c >> 4) == 4) map_set_cell(x, layer, z, 0x70 | (c & 15));
        if ((c >> 4) == 6) map_set_cell(x, layer, z, 0x80 | (c & 15));
        break;
    case EV_CLOSE_DOOR:
        if (blocked()) return false;
        if ((c >> 4) == 7) map_set_cell(x, layer, z, 0x40 | (c & 15));
        if ((c >> 4) == 8) map_set_cell(x, layer, z, 0x60 | (c & 15));
        break;
    case EV_TOGGLE_DOOR: {
        if (blocked()) return false;
        // Indexed by the high four bits; only entries 4, 6, 7 and 8 are used.
        static const int turn[16] = {0, 0, 0, 0, 7, 0, 8, 4, 6};
        const int k = c >> 4;
        if (k == 4 || k == 6 || k == 7 || k == 8) map_set_cell(x, layer, z, turn[k] << 4 | (c & 15));
        break;
    }
    case EV_WATER: case EV_FIRE: case EV_POISON: {
        // Kinds 4, 5 and 6 become the liquid codes 2, 3 and 4 of the cell's low bits.
        const int liquid = kind - 2;
        if (solid(c) || (c & 15) == liquid) break;
        flood_liquid(x, layer, z, liquid, 1);
        break;
    }
    case EV_BLOCK: {
        if (!wall_change_allowed(x, layer, z, 0)) break;
        const int what = p[3];
        if (what == 0) {
            if (blocked()) return false;
            // A text wall turned into plain rock loses its faces, and their entries with them.
            delete_text_wall_at(x, layer, z);
            map_set_cell(x, layer, z, 1);
            break;
        }
        if (what > 3) break;
        // A solid code has no feature half to keep, so the whole cell is replaced; elsewhere only
        // the liquid changes. Neither bars the way, so unlike rock they need no test for party or
        // monsters.
        if (solid(c)) {
            delete_text_wall_at(x, layer, z);
            map_set_cell(x, layer, z, what + 1);
        } else {
            map_set_cell(x, layer, z, (c & 0xF0) | (what + 1));
        }
        start_falling_above(x, layer, z);
        map_changed_flag = true;
        break;
    }
    case EV_UNBLOCK:
        if (!wall_change_allowed(x, layer, z, 0)) break;
        // From 48 up only the liquid is removed and the feature stays; lower codes become an empty
        // cell.
        if (c >= 48) {
            map_set_cell(x, layer, z, c & 0xF0);
        } else {
            delete_text_wall_at(x, layer, z);
            map_set_cell(x, layer, z, 0);
        }
        start_falling_above(x, layer, z);
        map_changed_flag = true;
        break;
    case EV_WARP:
        party_warp(x, layer, z, p[3]);
        break;
    case EV_MUSIC:
        play_song(p);
        break;
    case EV_MONSTER:
        return make_monster(x, layer, z, p[3]);
    case EV_ITEM:
        make_item(p);
        break;
    case EV_FLAG_ON: case EV_FLAG_OFF: case EV_FLAG_TOGGLE:
        if (p[0] < 64)
            set_event_flag(p[0], kind == EV_FLAG_ON ? 1 : kind == EV_FLAG_OFF ? 0 : !event_flag(p[0]));
        break;
    case EV_SCENE:
        // The scene is only noted here. Handing over at once would save the level before the rest
        // of the chain was queued.
        if (p[0] < 8) *scene = p[0];
        break;
    case EV_MOVE_NORMAL: case EV_MOVE_FREE: case EV_MOVE_NONE:
        etc_data.xmode = int8_t(kind - EV_MOVE_NORMAL);
        break;
    case EV_REVIVE:
        if (party_buffer)
            for (int i = 0; i < 4; ++i) {
                uint8_t* member = party_buffer + (etc_data.st[i] & 3) * 3072;
                le::put16(member + 2586, 9999);
                le::put16(member + 2592, 9999);
            }
        world_effect('M');
        flash_to_white();
        break;
    case EV_DRAIN:
        if (solid(c) || (c & 15) == 0) break;
        flood_liquid(x, layer, z, 0, -1);
        break;
    case EV_SWITCH: {
        const int id = find_wall_device(x, layer, z, p[4]);
        if (!id) break;
        // Only the state byte is written; the device's own ON and OFF chains are not fired by
        // this.
        uint8_t* d = device_ptr(id - OBJ_DEVICE);
        if (p[5] == 0) d[2] = 1;
        else if (p[5] == 1) d[2] = 0;
        else if (p[5] == 2) d[2] = d[2] == 1 ? 0 : 1;
        break;
    }
    default:
        break;
    }
    return true;
}

}  // namespace

void run_event(int a) {
    if (!is_event(a)) return;
    // Events of a chain run at once while their delay is 0. Each runs at most once in one such
    // run: an event met again (a ring of zero delays, or two chains that share a tail) waits in
    // the queue for the next tick instead of running round for ever.
    bool ran[EVENT_COUNT] = {};
    int scene = -1;
    for (;;) {
        ran[a] = true;
        uint8_t e[32];
        std::memcpy(e, event_ptr(a), 32);
        // A condition that fails skips the action but not the chain: the next event still gets its
        // turn. Only an action that reports false stops the chain here, and its condition is
        // tested afresh on the retry.
        if (event_condition_holds(e) && !act(e, &scene)) {
            queue_event(a, 255);
            break;
        }
        const int next = e[1];
        if (next >= 254) break;
        if (!is_event(next) || event_ptr(next)[0] == EV_FREE) {
            beep();
            break;
        }
        // Once a scene is chosen, even an event without delay is queued, so that save_level finds
        // it in the event block and it survives the hand-over.
        if ((event_ptr(next)[31] & 63) == 0 && scene < 0 && !ran[next]) {
            a = next;
            continue;
        }
        queue_event(next, 0);
        break;
    }
    if (scene >= 0) story_scene_handover(scene);
}

void events_tick() {
    if (!bank0.events) return;
    if (map_changed_flag) {
        start_falling_items();
        map_changed_flag = false;
    }
    uint8_t* count = event_countdowns();
    for (int s = 0; s < QUEUE_SLOTS; ++s) {
        if (count[s] == 255) continue;
        // Stepping from 0 to 255 both makes the event due and frees its slot, so a countdown of 2
        // runs on the third tick. As the slot is free before run_event starts, whatever that
        // queues lands in this slot or an earlier one and waits for the next tick.
        if (--count[s] == 255) run_event(event_queue()[s]);
    }
}

// ---- The liquid flood ------------------------------------------------------------------------

namespace {

// One frame of the fill: the cell and how many of its neighbours it has tried.
struct FloodFrame {
    uint16_t index;
    uint8_t tried;
};

// The recursion the fill stands for ran on a 50000-byte stack with 256 bytes kept free; at
// about twelve bytes a level that allows this many levels.
constexpr int kFloodDepth = (50000 - 256) / 12;
// The depth comes to 4145 frames of 4 bytes, 16580 bytes in all.
static_assert(kFloodDepth * sizeof(FloodFrame) <= 50000);

}  // namespace

bool flood_liquid(int x, int layer, int z, int liquid, int mode) {
    const int start_layer = layer;
    // The frames live in the shared buffer (the item picture cache gives it up meanwhile).
    static FloodFrame own_frames[kFloodDepth];
    FloodFrame* frames = own_frames;
    if (shared_buffer) frames = reinterpret_cast<FloodFrame*>(shared_buffer);
    bool touched_top = false, touched_bottom = false;
    int depth = 0;
    bool overflow = false;

    auto enter = [&](int index) {
        const int c = level_map.cells[index];
        if (solid(c) || (c & 15) == liquid) return;
        if (depth >= kFloodDepth) {
            overflow = true;
            return;
        }
        // The cell takes the liquid before its neighbours are tried, which is also what keeps the
        // fill from entering it twice. Doors keep their high bits and let the liquid through, open
        // or shut.
        level_map.cells[index] = uint8_t((c & 0xF0) | liquid);
        const int l = index / MAP_LAYER_SIZE;
        touched_top |= l == 0;
        touched_bottom |= l == MAP_LAYERS - 1;
        frames[depth++] = {uint16_t(index), 0};
    };

    enter(LevelRecord::cell_index(x, layer, z));
    while (depth > 0 && !overflow) {
        FloodFrame& f = frames[depth - 1];
        const int cx = f.index % MAP_X, cz = f.index / MAP_X % MAP_Z, cl = f.index / MAP_LAYER_SIZE;
        // The count moves on before enter pushes a new frame, so this cell resumes with its next
        // neighbour once that frame is finished.
        const int step = f.tried++;
        switch (step) {
        case 0: if (cx < 39) enter(f.index + 1); break;
        case 1: if (cx > 0) enter(f.index - 1); break;
        case 2: if (cz < 39) enter(f.index + MAP_X); break;
        case 3: if (cz > 0) enter(f.index - MAP_X); break;
        case 4:
            if (mode == 1) {
                if (cl < MAP_LAYERS - 1) enter(f.index + MAP_LAYER_SIZE);
            } else if (cl > 0) {
                enter(f.index - MAP_LAYER_SIZE);
            }
            break;
        case 5:
            // Layers count downwards. The liquid may climb a second shaft, but only to the layer
            // it started from: a pour on layer 2 that ran down to 4 rises to 2 and never to 1.
            if (mode == 1 && cl > start_layer) enter(f.index - MAP_LAYER_SIZE);
            break;
        default:
            --depth;
            break;
        }
    }
    if (overflow) engine_error(JOHAB("\"ERROR 01:액체 변경 범위가 너무 넓습니다."));
    if (shared_buffer) reset_item_picture_cache();
    // Layers 0 and 6 are shared with the neighbouring levels: keep both copies equal.
    if (touched_top) boundary_touched(0);
    if (touched_bottom) boundary_touched(MAP_LAYERS - 1);
    return !overflow;
}

// ---- Story scenes ----------------------------------------------------------------------------

void story_scene_handover(int scene) {
    if (scene < 0 || scene > 7) return;
    MOUSE::off();
    text_dungeon::hide_mouse();
    // The level goes first because save_level marks it as changed and save_user writes those marks
    // into the work file. Both need the world data, so they come before the expanded memory is
    // freed.
    save_level(etc_data.fl - 1, system_state);
    save_user(1, system_state);
    const char digit[2] = {char('1' + scene), 0};
    if (ems_ready) {
        ems_free(ems_handle);
        ems_ready = 0;
    }
    MOUSE::stop();
    // The timer, the chips and the interrupt controller belong to the machine: the controller
    // must not start with the timer at the player's rate, notes held or an effect's IRQ open.
    BGM.stop();
    BGM.effect('@', 0);
    palette_export();
    GRPPAGE(0, 0);
    static const char fixed_text[11] = "ZORVIK0001";
    const char* const argv[] = {
        "TALECTL.EXE", digit, "0", etc_data.ymode ? "ZKE.EXE" : "ZK.EXE", fixed_text, "", nullptr,
    };
    if (scene_overlay(data_file_path("TALECTL.EXE"), argv) == -1) {
        // Expanded memory is gone: the program cannot go on. The work files hold everything.
        stdout_printf("Cannot start TALECTL.EXE. Start the program again with -$ to go on.\n");
        std::exit(1);
    }
}
