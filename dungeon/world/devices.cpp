/*
 * Keeps keyholes, switches, floor devices and warps as 12-byte records in bank0.devices, works
 * them and draws them in the 3D view. A record is reserved, then linked into the object chain of a
 * map cell, and lookups, weighing and drawing walk those chains. Byte 2 holds the state:
 * devices_tick flips it for floor devices when their trigger starts or stops holding,
 * operate_wall_device when the player uses a wall device, and both queue the record's events. Byte
 * 7 stores the floor, which is one less than the layer used for map cells and chains, so code here
 * keeps adding 1. Drawing also tests the pick point against each shape and writes back the state
 * of push switches.
 */
#include "dungeon/world/devices.h"

#include <algorithm>

#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/render.h"
#include "dungeon/world/sprites.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

// Walks at most every record once, so a damaged chain that loops cannot hang a walk.
constexpr int kMaxChain = 1024 + 128 + 48;

// Calls f on each object of a cell's chain and returns the first id for which f is true, or 0 when
// none is. A callback that wants to see the whole chain returns false throughout. The next id is
// read after f returns, so f must not unlink the object it is given.
template <class F>
int walk_chain(int x, int layer, int z, F f) {
    const uint16_t* head = chain_head(x, layer, z);
    int id = head ? *head : 0;
    for (int steps = 0; id > 0 && steps < kMaxChain; ++steps) {
        // An id outside the known object ranges ends the walk before f or object_next can use it
        // as an index.
        if (object_kind(id) == ObjectKind::None) break;
        if (f(id)) return id;
        id = object_next(id);
    }
    return 0;
}

// Tells whether a cell can carry a floor device on top of it: cell value 1 or 17 to 47. Values
// from 48 up, and the rest below 17, do not count.
bool firm_below(int cell) { return cell == 1 || (cell >= 17 && cell <= 47); }

bool on_party_cell(const uint8_t* d) {
    return d[6] == etc_data.x && d[7] + 1 == etc_data.y && d[8] == etc_data.z;
}

}  // namespace

uint8_t* device_ptr(int n) { return bank0.devices + n * 12; }
// Signed link word in bytes 10 and 11: -1 marks a free record, -2 one that is reserved but not
// placed, and 0 or more one that is in a cell's chain, with 0 as the chain's end.
int device_link_word(int n) { return le::get16s(device_ptr(n) + 10); }

// Turns an object id into a device index, but only for a device that is in a chain and whose type
// lies in the given inclusive range. The index is tested before the record is read, so ids of
// other objects give -1.
int placed_device(int id, int type_low, int type_high) {
    const int n = id - OBJ_DEVICE;
    if (n < 0 || n >= DEVICE_COUNT || !bank0.devices || device_link_word(n) < 0) return -1;
    const int type = device_ptr(n)[1];
    return type >= type_low && type <= type_high ? n : -1;
}

// Reserves the first free record and returns its index, or -1 when the table is full. Only the
// link word and bytes 3 and 4 are reset; the type, state and other bytes keep what the slot held
// before, so the caller has to fill them in.
int device_alloc() {
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        uint8_t* d = device_ptr(n);
        if (device_link_word(n) != -1) continue;
        // With -2 the slot no longer counts as free, yet device_remove knows there is no chain to
        // take it from.
        le::put16(d + 10, uint16_t(-2));
        d[3] = 255;
        d[4] = 255;
        return n;
    }
    return -1;
}

void device_link(int n, int x, int floor, int z, int facing_or_trigger) {
    if (n < 0 || n >= DEVICE_COUNT) return;
    // The position is written only after the insert succeeds, because device_remove later finds
    // the chain through bytes 6 to 8.
    if (!chain_insert(OBJ_DEVICE + n, x, floor + 1, z)) return;
    uint8_t* d = device_ptr(n);
    d[6] = uint8_t(x);
    d[7] = uint8_t(floor);
    d[8] = uint8_t(z);
    d[9] = uint8_t(facing_or_trigger);
}

// Frees a record, whether it was placed or only reserved. With free_events set, its event chains
// go too.
void device_remove(int n, int free_events) {
    if (n < 0 || n >= DEVICE_COUNT) return;
    uint8_t* d = device_ptr(n);
    // This has to come before the link word is overwritten, since a device is in a chain only
    // while that word is 0 or more.
    if (device_link_word(n) >= 0) chain_remove(OBJ_DEVICE + n, d[6], d[7] + 1, d[8], -1);
    le::put16(d + 10, uint16_t(-1));
    if (free_events && d[1] >= DEVICE_KEYHOLE && d[1] != DEVICE_WARP) {
        event_chain_free(d + 3);
        // A keyhole's byte 4 is the definition of the item that fits it, not an event, so freeing
        // it would hit an unrelated chain.
        if (d[1] != DEVICE_KEYHOLE) event_chain_free(d + 4);
    }
}

int device_events_pending(int n) {
    const uint8_t* d = device_ptr(n);
    return event_chain_queued(d[3]) || (d[1] != DEVICE_KEYHOLE && event_chain_queued(d[4])) ? 1 : 0;
}

// Returns the object id, not the device index, of the keyhole or switch seen with this facing, or
// 0. The range test relies on the types from DEVICE_KEYHOLE to DEVICE_PUSH being consecutive.
int find_wall_device(int x, int layer, int z, int facing) {
    return walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        const uint8_t* d = device_ptr(id - OBJ_DEVICE);
        return d[1] >= DEVICE_KEYHOLE && d[1] <= DEVICE_PUSH && d[9] == facing;
    });
}

// Returns the object id of an active floor device or warp in the cell, or 0. The floor belongs to
// the cell at layer + 1, which must be firm unless the party stands in it. State 255 marks a
// device that is skipped.
int find_floor_device(int x, int layer, int z) {
    if (layer <= 0 || !bank0.devices) return 0;
    const bool party_below = x == etc_data.x && layer + 1 == etc_data.y && z == etc_data.z;
    if (!party_below && !firm_below(map_get_cell(x, layer + 1, z))) return 0;
    return walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        const uint8_t* d = device_ptr(id - OBJ_DEVICE);
        return (d[1] == DEVICE_WARP || d[1] == DEVICE_FLOOR) && d[2] != 255;
    });
}

// The bytes are unsigned, so upper bounds are enough.
bool warp_target_valid(const uint8_t* w) { return w[2] < MAP_X && w[3] < 5 && w[4] < MAP_Z; }

// Adds up what presses on the cell's floor: items lying there, monsters that press in the cell's
// medium, and the party. Returns -1 when nothing presses, which differs from a sum of 0: a
// threshold of 0 is then met by something weightless but not by an empty cell.
int32_t weight_on_cell(int x, int layer, int z) {
    int32_t sum = 0;
    bool any = false;
    const int cell = map_get_cell(x, layer, z);
    // From 48 up the low four bits hold the liquid. Cell 51 gives liquid 3 and medium 2, so the
    // monster test below reads byte 1126 + 16 of the definition's record. Cells without a liquid
    // use medium 0.
    const int liquid = cell >= 48 ? cell & 15 : cell;
    const int medium = liquid >= 2 && liquid <= 4 ? liquid - 1 : 0;
    walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) == ObjectKind::Item && id < ITEM_COUNT) {
            const int slot = item_ptr(id)[ITEM_SLOT];
            // Slots 7 to 10 are the ones counted as lying on the floor, here and in
            // find_item_on_floor.
            if (slot >= 7 && slot <= 10) {
                sum += item_get16(id, ITEM_WEIGHT);
                any = true;
            }
        } else if (object_kind(id) == ObjectKind::Monster && bank0.monsters && bank0.monster_records) {
            const int definition = le::get16(bank0.monsters + (id - OBJ_MONSTER) * 64) & 3;
            if (bank0.monster_records[definition * 1200 + 1126 + 8 * medium] & 0x80) {
                sum += MONSTER_PRESS_WEIGHT;
                any = true;
            }
        }
        // False keeps the walk going, so every object in the chain is weighed.
        return false;
    });
    if (party_buffer && x == etc_data.x && layer == etc_data.y && z == etc_data.z) {
        for (int m = 0; m < 4; ++m) {
            const uint8_t* c = party_buffer + m * 3072;
            sum += int32_t(le::get16(c + 2426)) + int32_t(le::get32(c + 2594));
        }
        any = true;
    }
    return any ? sum : -1;
}

// Definition 255 matches any item. Unlike walk_chain this returns -1 for none, so callers test for
// 0 or more.
int find_item_on_floor(int definition, int x, int layer, int z) {
    const int id = walk_chain(x, layer, z, [&](int id) {
        if (object_kind(id) != ObjectKind::Item || id >= ITEM_COUNT) return false;
        const int slot = item_ptr(id)[ITEM_SLOT];
        return slot >= 7 && slot <= 10 && (definition == 255 || item_get16(id, ITEM_DEFINITION) == definition);
    });
    return id ? id : -1;
}

namespace {

// Byte 9 is either a trigger code or, for a weight trigger, the high byte of the threshold with
// byte 0 as the low one, in steps of ten. Bytes 1 and 44 make 300, a threshold of 3000. For
// TRIGGER_ITEM byte 0 is the item definition instead.
bool trigger_holds(const uint8_t* d) {
    const int x = d[6], layer = d[7] + 1, z = d[8];
    if (d[9] == TRIGGER_PARTY) return x == etc_data.x && layer == etc_data.y && z == etc_data.z;
    if (d[9] == TRIGGER_ITEM) return find_item_on_floor(d[0], x, layer, z) >= 0;
    const int32_t threshold = int32_t(d[9] << 8 | d[0]) * 10;
    return weight_on_cell(x, layer, z) >= threshold;
}

}  // namespace

// Takes a device from state 0 to 1 once its trigger holds, so the event is queued on the change
// and not again on each tick while the weight stays.
void floor_device_on(uint8_t* d) {
    if (etc_data.klock && on_party_cell(d)) return;
    if (d[2] != 0 || !trigger_holds(d)) return;
    if (d[5] == 1) world_effect('A');
    // A chain that is still queued is not queued twice, but the device changes state all the same.
    if (!event_chain_queued(d[3])) queue_event(d[3], 1);
    d[2] = 1;
    etc_data.movef = 0;
}

// The way back from state 1 to 0, with the event in byte 4. OFF_NEVER in that byte keeps the
// device on for good.
void floor_device_off(uint8_t* d) {
    if (d[2] != 1 || d[4] == OFF_NEVER || trigger_holds(d)) return;
    if (d[5] == 1) world_effect('A');
    if (!event_chain_queued(d[4])) queue_event(d[4], 1);
    d[2] = 0;
    etc_data.movef = 0;
}

void devices_tick() {
    if (etc_data.wpmode || !bank0.devices) return;
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        uint8_t* d = device_ptr(n);
        if (d[1] != DEVICE_FLOOR || device_link_word(n) < 0 || d[2] == 255) continue;
        // Byte 7 plus 1 is the device's own cell and plus 2 the one beneath it. Without firm
        // ground there the device rests in its present state.
        if (!firm_below(map_get_cell(d[6], d[7] + 2, d[8]))) continue;
        floor_device_on(d);
        // The release tests the trigger again, so a device just switched on stays on while its
        // trigger holds.
        floor_device_off(d);
    }
}

// Works the keyhole or switch with index n and returns whether anything happened. On false neither
// the state nor the hand has changed and no event is queued.
bool operate_wall_device(int n) {
    if (n < 0 || n >= DEVICE_COUNT) return false;
    uint8_t* d = device_ptr(n);
    if (d[2] == 255) return false;
    auto fire = [](int event) {
        if (!event_chain_queued(event)) queue_event(event, 0);
    };
    switch (d[1]) {
    case DEVICE_KEYHOLE: {
        const int key = held_item;
        // A keyhole takes one key only: state 1 means it is used. The held item must have the
        // definition in byte 4.
        if (d[2] != 0 || key <= 0 || key >= ITEM_COUNT || item_get16(key, ITEM_DEFINITION) != d[4])
            return false;
        d[2] = 1;
        fire(d[3]);
        // The key's weight comes off the leader's load while the item is still held; then it is
        // unlinked and the hand emptied, so the key is used up.
        take_off_leader_load(item_get16(key, ITEM_WEIGHT));
        unlink_item(key, -1);
        held_item = 0;
        set_cursor_icon(HAND_ICON_EMPTY);
        break;
    }
    // A toggle has an event for each direction: byte 3 when going on, byte 4 when going off.
    case DEVICE_TOGGLE:
        if (d[2] == 1) {
            d[2] = 0;
            fire(d[4]);
        } else {
            d[2] = 1;
            fire(d[3]);
        }
        break;
    case DEVICE_STAY_ON:
    case DEVICE_PUSH:
        // Both types refuse while in state 1. A push switch gets back to 0 in
        // draw_wall_devices_of_cell, so it can be pushed again after it has been drawn; nothing
        // here resets a stay-on switch.
        if (d[2] != 0) return false;
        d[2] = 1;
        fire(d[3]);
        break;
    default:
        return false;
    }
    world_effect('A');
    etc_data.movef = 0;
    return true;
}

// ---- Drawing -------------------------------------------------------------------------------

namespace {

// x where the edge (x0, y0)-(x1, y1) crosses row y, rounded to the nearest pixel.
int edge_x(int x0, int y0, int x1, int y1, int y) {
    // A level edge has no single crossing and would divide by zero below. Other edges must run
    // downward, y1 > y0, to keep den positive.
    if (y1 == y0) return x0;
    const int num = (x1 - x0) * (y - y0) * 2 + (y1 - y0);
    const int den = 2 * (y1 - y0);
    // Division in C++ cuts toward zero, so negative values are floored by hand and halves go right
    // on both slopes. At row 1, the edge (0, 0)-(3, 2) gives 8 / 4 = 2 for 1.5, and (0, 0)-(-3, 2)
    // gives -1 for -1.5.
    return x0 + (num >= 0 ? num / den : -((-num + den - 1) / den));
}

void quad_edges(const int x[4], const int y[4], int colour) {
    for (int i = 0; i < 4; ++i) view_edge(x[i], y[i], x[(i + 1) & 3], y[(i + 1) & 3], colour);
}

// A point of the quad at fractions (s across, t from far to near) of its edges, in 1/num steps.
void quad_point(const FaceQuad& q, int s, int t, int num, int* x, int* y) {
    // Corners run far left, far right, near right, near left. The point is first found on the far
    // and near edges, then between those two.
    const int tx = q.x[0] + (q.x[1] - q.x[0]) * s / num, ty = q.y[0] + (q.y[1] - q.y[0]) * s / num;
    const int bx = q.x[3] + (q.x[2] - q.x[3]) * s / num, by = q.y[3] + (q.y[2] - q.y[3]) * s / num;
    *x = tx + (bx - tx) * t / num;
    *y = ty + (by - ty) * t / num;
}

// Cuts a smaller quad out of q with the same corner order: 1 to 3 of 4 leaves the middle half, 1
// to 7 of 8 a border of one eighth.
void inner_quad(const FaceQuad& q, int from, int to, int num, int x[4], int y[4]) {
    quad_point(q, from, from, num, &x[0], &y[0]);
    quad_point(q, to, from, num, &x[1], &y[1]);
    quad_point(q, to, to, num, &x[2], &y[2]);
    quad_point(q, from, to, num, &x[3], &y[3]);
}

bool straight_ahead_floor(const ViewCell& c) { return c.depth == 0 && c.column == 2; }

// The floor device's quad: fixed under the viewer, else the middle of the floor face.
bool floor_device_quad(const ViewCell& c, int x[4], int y[4]) {
    if (straight_ahead_floor(c)) {
        const int fx[4] = {112, 288, 288, 112}, fy[4] = {131, 131, 138, 138};
        for (int i = 0; i < 4; ++i) x[i] = fx[i], y[i] = fy[i];
        return true;
    }
    FaceQuad q;
    if (!view_face_quad(c, PICK_FACE_PLANE, &q)) return false;
    inner_quad(q, 1, 3, 4, x, y);
    return true;
}

int pick_px() {
    int x, y;
    view_pick_point(&x, &y);
    return x;
}
int pick_py() {
    int x, y;
    view_pick_point(&x, &y);
    return y;
}

// While lkmode is set, devices that are normally invisible are drawn as outlines.
bool hidden_shown() { return etc_data.lkmode != 0; }

}  // namespace

// Draws a line with both end points by stepping an integer error term. The loop limit exceeds the
// number of pixels a line can have, so it ends a runaway loop without cutting a line short.
void view_edge(int x0, int y0, int x1, int y1, int colour) {
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    for (int guard = 0; guard <= dx + dy + 1; ++guard) {
        vtl_vram.pset(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x0 += sx;
        if (e2 < dx) err += dx, y0 += sy;
    }
}

// Checks on which side of each edge the point lies; mixed signs mean outside. Either winding
// works, points on an edge count as inside, and the quad must be convex. For a square from 0 to
// 10, point (15, 5) gives 50 on the top edge and -50 on the right one, so it is outside.
bool point_in_quad(const int x[4], const int y[4], int px, int py) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        const long c = long(x[j] - x[i]) * (py - y[i]) - long(y[j] - y[i]) * (px - x[i]);
        pos |= c > 0;
        neg |= c < 0;
    }
    return !(pos && neg);
}

void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, int colour, int pattern) {
    int ys[3] = {y0, y1, y2}, xs[3] = {x0, x1, x2};
    // Sorts the corners by y, moving each x along with its y, so that edge 0-2 spans the full
    // height and edges 0-1 and 1-2 share the other side.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2 - i; ++j)
            if (ys[j] > ys[j + 1]) std::swap(ys[j], ys[j + 1]), std::swap(xs[j], xs[j + 1]);
    // Rows are clipped to the view here; x is passed to xline as computed.
    const int top = ys[0] < 0 ? 0 : ys[0], bottom = ys[2] >= VIEW_H ? VIEW_H - 1 : ys[2];
    for (int y = top; y <= bottom; ++y) {
        int a = edge_x(xs[0], ys[0], xs[2], ys[2], y);
        int b = y < ys[1] || (y == ys[1] && ys[1] == ys[0]) ? edge_x(xs[0], ys[0], xs[1], ys[1], y)
                                                             : edge_x(xs[1], ys[1], xs[2], ys[2], y);
        // With a level top both edges start at corner 0 and the first row would be one pixel wide,
        // so it is widened to reach both top corners.
        if (ys[0] == ys[1] && y == ys[0]) a = std::min(a, std::min(xs[0], xs[1])), b = std::max(xs[0], xs[1]);
        if (a > b) std::swap(a, b);
        vtl_vram.xline(a, y, b - a + 1, colour, pattern);
    }
}

// Splits the quad along the diagonal from corner 0 to corner 2; both triangles cover the pixels on
// it.
void fill_quad(const int x[4], const int y[4], int colour, int pattern) {
    fill_triangle(x[0], y[0], x[1], y[1], x[2], y[2], colour, pattern);
    fill_triangle(x[0], y[0], x[3], y[3], x[2], y[2], colour, pattern);
}

bool wall_device_rect(const ViewCell& c, int* x0, int* y0, int* x1, int* y1) {
    // The wall right in front gets a fixed box of 64 by 32 pixels, the size of the stored picture.
    if (c.depth == 1 && c.column == 2 && c.place == 1) {
        *x0 = 168, *y0 = 32, *x1 = 231, *y1 = 63;
        return true;
    }
    FaceQuad q;
    if (!view_face_quad(c, PICK_FACE_FRONT, &q)) return false;
    // Elsewhere the box scales with the face: 59 to 91 of 150 across and 12 to 28 of 112 down. A
    // face 75 wide and 56 high puts it at 29 to 45 across and 6 to 14 down.
    const int left = q.x[0], width = q.x[1] - q.x[0] + 1, top = q.y[0], height = q.y[3] - q.y[0] + 1;
    *x0 = left + width * 59 / 150;
    *x1 = left + width * 91 / 150;
    *y0 = top + height * 12 / 112;
    *y1 = top + height * 28 / 112;
    return true;
}

void draw_device_picture(int picture, int state) {
    if (picture < 0 || picture > 7) return;
    state = state == 1 ? 1 : 0;
    // One picture is 8 bytes by 32 rows in 4 planes, 1024 bytes.
    uint8_t data[1024];
    {
        // The guard spans the register writes and the reads, because an interrupt handler that
        // changed the read map in between would make the bytes come from another plane.
        pc::InterruptGuard guard;
        pc::outport(0x3CE, 0x0005);  // read mode 0
        pc::outport(0x3CE, 0x0004);  // read map 0
        // Eight pictures of state 0 fill 8192 bytes and those of state 1 follow; picture 3 in
        // state 1 starts at 8192 + 3072 = 11264.
        for (int i = 0; i < 1024; ++i) data[i] = pc::peekb(0xA800, uint16_t(state * 8192 + picture * 1024 + i));
    }
    Tile::put(21, 36, 8, 32, data);
}

// A shown value of 1 draws the full device, -1 only its outline and 0 nothing; the other draw
// calls for devices use the same values.
void draw_wall_device(const ViewCell& c, int shown, int picture, int state) {
    int x0, y0, x1, y1;
    if (!shown || !wall_device_rect(c, &x0, &y0, &x1, &y1)) return;
    if (shown == 1) {
        vtl_vram.boxfill(x0, y0, x1, y1, 2, 0);
        if (c.depth == 1 && c.column == 2 && c.place == 1) draw_device_picture(picture, state == 255 ? 0 : state);
    }
    // Colour 3 on the top and left and colour 1 on the bottom and right make the box look raised.
    // They come last so the fill and picture do not cover them.
    view_edge(x0, y0, x1, y0, 3);
    view_edge(x0, y0, x0, y1, 3);
    view_edge(x1, y0, x1, y1, 1);
    view_edge(x0, y1, x1, y1, 1);
}

namespace {

// The device quad on a side face; its near end lies toward the viewer's side of the face.
bool side_device_quad(const ViewCell& c, int x[4], int y[4]) {
    FaceQuad q;
    if (!view_face_quad(c, PICK_FACE_SIDE, &q)) return false;
    const int w = q.x[1] - q.x[0];
    // Also keeps the divisions by w in the lambda below from dividing by zero.
    if (w <= 0) return false;
    const bool left_wall = c.column < 2;
    // The right wall mirrors the left: on a face 300 wide the device spans 118 to 220 on the left
    // and 80 to 182 on the right.
    const int xa = left_wall ? q.x[0] + w * 118 / 300 : q.x[1] - w * 220 / 300;
    const int xb = left_wall ? q.x[0] + w * 220 / 300 : q.x[1] - w * 118 / 300;
    auto at = [&](int px, int frac, int* out_y) {
        // The top and bottom of the face slant, so both are worked out at this x before the height
        // fraction is applied.
        const int top = q.y[0] + (q.y[1] - q.y[0]) * (px - q.x[0]) / w;
        const int bottom = q.y[3] + (q.y[2] - q.y[3]) * (px - q.x[0]) / w;
        *out_y = top + (bottom - top) * frac / 112;
    };
    x[0] = xa, x[1] = xb, x[2] = xb, x[3] = xa;
    at(xa, 24, &y[0]);
    at(xb, 24, &y[1]);
    at(xb, 56, &y[2]);
    at(xa, 56, &y[3]);
    return true;
}

}  // namespace

void draw_wall_device_side(const ViewCell& c, int shown) {
    int x[4], y[4];
    if (!shown || !side_device_quad(c, x, y)) return;
    if (shown == 1) fill_quad(x, y, 2, 0);
    view_edge(x[0], y[0], x[1], y[1], 3);
    view_edge(x[3], y[3], x[0], y[0], 3);
    view_edge(x[1], y[1], x[2], y[2], 1);
    view_edge(x[2], y[2], x[3], y[3], 1);
}

void draw_floor_device(const ViewCell& c, int shown) {
    int x[4], y[4];
    if (!shown || !floor_device_quad(c, x, y)) return;
    if (shown == 1) fill_quad(x, y, 2, 0);
    quad_edges(x, y, 1);
    // Goes over the near edge after the outline, which had drawn it in colour 1.
    if (shown == 1) view_edge(x[3], y[3], x[2], y[2], 3);
}

void draw_warp(const ViewCell& c, int colour) {
    FaceQuad q;
    if (!view_face_quad(c, PICK_FACE_PLANE, &q)) return;
    fill_quad(q.x, q.y, colour, 0);
}

void draw_warp_outline(const ViewCell& c, int colour) {
    FaceQuad q;
    if (!view_face_quad(c, PICK_FACE_PLANE, &q)) return;
    int x[4], y[4];
    inner_quad(q, 1, 7, 8, x, y);
    quad_edges(x, y, colour);
}

// Draws the keyholes and switches on one face of a wall cell and returns the object id of the one
// under the pick point, or 0. If several overlap there, the last in the chain wins.
int draw_wall_devices_of_cell(const ViewCell& c, int face_kind) {
    if (!bank0.devices) return 0;
    // The facing that sees the face: the view's own for a front face, one turn left for columns
    // left of the middle and one turn right for those right of it. The middle column has no side
    // face.
    const int v = vtl_vram.view_v & 3;
    int facing;
    if (face_kind == PICK_FACE_FRONT)
        facing = v;
    else if (c.column < 2)
        facing = (v + 3) & 3;
    else if (c.column > 2)
        facing = (v + 1) & 3;
    else
        return 0;
    // A keyhole or switch is kept by the cell before the wall, where the party stood to put it
    // there, with the facing that sees the wall.
    static const int kDx[4] = {0, 1, 0, -1}, kDz[4] = {-1, 0, 1, 0};
    int picked = 0;
    // Steps back from the wall cell against the facing: for facing 1 the device is kept in the
    // cell at x - 1.
    walk_chain(c.x - kDx[facing], c.layer, c.z - kDz[facing], [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        uint8_t* d = device_ptr(id - OBJ_DEVICE);
        if (d[1] < DEVICE_KEYHOLE || d[1] > DEVICE_PUSH || d[9] != facing) return false;
        const int shown = d[5] ? 1 : hidden_shown() ? -1 : 0;
        if (shown) {
            int x[4], y[4];
            bool have = false;
            if (face_kind == PICK_FACE_FRONT) {
                draw_wall_device(c, shown, d[0], d[2]);
                int x0, y0, x1, y1;
                if ((have = wall_device_rect(c, &x0, &y0, &x1, &y1))) {
                    x[0] = x0, x[1] = x1, x[2] = x1, x[3] = x0;
                    y[0] = y0, y[1] = y0, y[2] = y1, y[3] = y1;
                }
            } else {
                draw_wall_device_side(c, shown);
                have = side_device_quad(c, x, y);
            }
            if (have && point_in_quad(x, y, pick_px(), pick_py())) picked = id;
        }
        // A pushed push switch shows pressed for the one frame it is drawn in.
        if (d[1] == DEVICE_PUSH && d[2] == 1) d[2] = 0;
        return false;
    });
    return picked;
}

// Draws the floor devices and warps on the floor of a cell and reports a hit through
// pick_floor_thing instead of a return value.
void draw_floor_devices_of_cell(const ViewCell& c) {
    if (!bank0.devices) return;
    const int layer = c.layer - 1;  // the devices lie on this floor, in the cell above it
    walk_chain(c.x, layer, c.z, [&](int id) {
        if (object_kind(id) != ObjectKind::Device) return false;
        const uint8_t* d = device_ptr(id - OBJ_DEVICE);
        int x[4], y[4];
        if (d[1] == DEVICE_FLOOR) {
            const int shown = d[5] == 1 ? 1 : hidden_shown() ? -1 : 0;
            if (!shown) return false;
            draw_floor_device(c, shown);
            if (floor_device_quad(c, x, y) && point_in_quad(x, y, pick_px(), pick_py()))
                pick_floor_thing(PICK_FLOOR_DEVICE, id);
        } else if (d[1] == DEVICE_WARP) {
            // The colour runs through 4, 5 and 6 with the counter, which makes the warp shimmer; a
            // count of 7 gives 5.
            const int colour = etc_data.count % 3 + 4;
            const bool fill = d[5] == 1, outline = d[5] == 255 || hidden_shown();
            if (!fill && !outline) return false;
            if (fill) draw_warp(c, colour);
            if (outline) draw_warp_outline(c, colour);
            // The whole floor face can be picked, even where only the smaller outline is drawn.
            FaceQuad q;
            if (view_face_quad(c, PICK_FACE_PLANE, &q) && point_in_quad(q.x, q.y, pick_px(), pick_py()))
                pick_floor_thing(PICK_WARP, id);
        }
        return false;
    });
}

// Connects the renderer to the drawing functions of doors, items, monsters, devices and text
// plates.
void install_world_render_hooks() {
    install_door_sprites();
    render_hooks.items = draw_items_of_cell;
    render_hooks.monsters = draw_monsters_of_cell;
    render_hooks.wall_devices = draw_wall_devices_of_cell;
    render_hooks.floor_devices = draw_floor_devices_of_cell;
    render_hooks.text_plate = draw_text_plate;
    // The renderer gets the address, not the value, so it sees later changes of the mode without
    // another call.
    render_hooks.xyzmode = &etc_data.xyzmode;
}
