// Devices: keyholes and switches on wall faces, floor devices and warp pads, one pool of 128
// 12-byte records per level (bank 0), linked into the cells' object chains. Floor devices are
// tested once a frame; keyholes and switches are worked by the hand; each fires its ON and OFF
// event chains through the event queue.
#pragma once
#include <cstdint>

enum DeviceType : uint8_t {
    DEVICE_KEYHOLE = 2, DEVICE_TOGGLE = 3, DEVICE_STAY_ON = 4, DEVICE_PUSH = 5,
    DEVICE_WARP = 6, DEVICE_FLOOR = 7,
};

// Record bytes: 0 picture / threshold low / rotation, 1 type, 2 state / destination x,
// 3 ON event / destination floor, 4 OFF event or key / destination z, 5 shown, 6 x, 7 floor,
// 8 z, 9 facing / trigger, 10 link (16 bits).
enum : int { TRIGGER_PARTY = 250, TRIGGER_ITEM = 251, OFF_NEVER = 254 };

constexpr int DEVICE_COUNT = 128;

// Record n (0..127) of the running level.
uint8_t* device_ptr(int n);
int device_link_word(int n);

// The device named by object id `id` (0x1000 + n) when it is placed and its type lies in
// type_low..type_high: n, else -1.
int placed_device(int id, int type_low, int type_high);

int device_alloc();
void device_link(int n, int x, int floor, int z, int facing_or_trigger);
void device_remove(int n, int free_events);
int device_events_pending(int n);

int find_wall_device(int x, int layer, int z, int facing);
int find_floor_device(int x, int layer, int z);
int32_t weight_on_cell(int x, int layer, int z);
int find_item_on_floor(int definition, int x, int layer, int z);
// 1 when a warp's destination lies inside the grid's item layers.
bool warp_target_valid(const uint8_t* warp);

// The weight (0.1 kg) a monster adds when its definition lets it press floor devices.
constexpr int32_t MONSTER_PRESS_WEIGHT = 1000;

void floor_device_on(uint8_t* device);
void floor_device_off(uint8_t* device);
void devices_tick();

// The hand working keyhole or switch n: true when it did
// something (effect played, walking stopped).
bool operate_wall_device(int n);

// Drawing into the view through the renderer's hooks. A view cell names the face: its depth,
// vertical place and column (2 straight ahead); the corners come from the renderer.
struct ViewCell;
// shown 1 filled, -1 outline only (a hidden device while lkmode is on).
void draw_wall_device(const ViewCell& cell, int shown, int picture, int state);
void draw_wall_device_side(const ViewCell& cell, int shown);
void draw_floor_device(const ViewCell& cell, int shown);
void draw_warp(const ViewCell& cell, int colour);
void draw_warp_outline(const ViewCell& cell, int colour);
// Picture 0..7 of the level's wall devices in state 0 / 1, on the wall straight ahead.
void draw_device_picture(int picture, int state);
void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, int colour, int pattern);
// Corners in order around the quad; filled as 0-1-2 and 0-3-2.
void fill_quad(const int x[4], const int y[4], int colour, int pattern);
// A one-pixel line in the view bitmap, both ends included.
void view_edge(int x0, int y0, int x1, int y1, int colour);
bool point_in_quad(const int x[4], const int y[4], int px, int py);
// Where a device's rectangle lies on the wall of `cell` seen head-on (front faces): x0..x1,
// y0..y1 in view pixels and rows. False when the face is not in the tables.
bool wall_device_rect(const ViewCell& cell, int* x0, int* y0, int* x1, int* y1);

// The hooks: the devices on one face; the id of the one under the pick point, else 0.
int draw_wall_devices_of_cell(const ViewCell& cell, int face_kind);
void draw_floor_devices_of_cell(const ViewCell& cell);
// Installs the device, item, door and text-wall drawing into render_hooks.
void install_world_render_hooks();
