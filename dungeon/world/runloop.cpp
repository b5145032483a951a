/*
 * Drives play in the first-person view, one timed frame after another. run_loop sets up the hooks,
 * the hand and the song, then calls run_3d_view again and again until it returns something other
 * than 2, changing level in between when the target is in range. A frame draws the view, turns one
 * mouse or key input into a command, moves the party in the shared etc_data first and only then
 * judges the cell it has entered; a refused move is undone from the position saved at the frame's
 * start. Warps and falls follow, then the world's ticks and the wait on the BIOS clock. Layers 0
 * and 6 are the boundary through which a level is left, 1 to 5 lie between them.
 */
#include "dungeon/world/runloop.h"

#include <cstring>

#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/interface.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/menus.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/render.h"
#include "dungeon/world/sprites.h"
#include "dungeon/world/system.h"
#include "editors/formats/charctor.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "sound/bgm.h"
#include "sound/fm.h"

// While nonzero, run_3d_view skips the item, device, event and monster ticks, and Esc or the right
// button ends the loop.
int16_t pick_mode = 0;
int16_t pick_mode_item = 0;
// Handed to run_panel_command in place of an x, with -1 as y. The result of that call is dropped,
// while a click on the panel itself can end the loop.
int16_t right_click_command = 17;

// The least length of a frame in BIOS ticks, about 55 ms each: entry 0 gives nearly a second,
// entry 8 one tick.
const int16_t GAME_SPEED_TICKS[9] = {17, 10, 8, 7, 5, 4, 3, 2, 1};

// Row: the direction of the step; column: the cell value less 32, so 32..42. 1 lets the party in.
// Going north into 36 reads [0][4] = 1 and passes; into 33 it reads [0][1] = 0 and bumps.
const uint8_t HOLOSCOPE_TABLE[6][11] = {
    {1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1},  // north
    {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1},  // east
    {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1},  // south
    {0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1},  // west
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},  // up
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},  // down
};

// ---- Pieces of a frame -----------------------------------------------------------------------

MoveCommand move_command(int key) {
    // Clicks on the move pad arrive here too, as the characters move_pad_key returns, so those
    // characters must keep their meaning in both places.
    switch (key) {
    case 27: return MOVE_ESC;
    case ',': case '.': case '0': case 0x1A0: return MOVE_DOWN;
    case '7': case '8': case '9': case 0x198: return MOVE_UP;
    case '5': case 0x148: return MOVE_FORWARD;
    case '2': case 0x150: return MOVE_BACK;
    case '1': case 0x19B: return MOVE_STRAFE_LEFT;
    case '3': case 0x19D: return MOVE_STRAFE_RIGHT;
    case '4': case 0x14B: return MOVE_TURN_LEFT;
    case '6': case 0x14D: return MOVE_TURN_RIGHT;
    case 'L': case 'l': return MOVE_BRIGHTNESS;
    default: return MOVE_NONE;
    }
}

int move_pad_button(MoveCommand c) {
    switch (c) {
    case MOVE_DOWN: return 13;
    case MOVE_UP: return 12;
    case MOVE_FORWARD: return 15;
    case MOVE_BACK: return 18;
    case MOVE_STRAFE_LEFT: return 17;
    case MOVE_STRAFE_RIGHT: return 19;
    case MOVE_TURN_LEFT: return 14;
    case MOVE_TURN_RIGHT: return 16;
    // Commands without a pad button; the loop tests for a negative value before it draws a pressed
    // button.
    default: return -1;
    }
}

int move_pad_key(int x, int y, bool pressed) {
    // Four rows of 16 pixels: '8' across the top, then 4 5 6, then 1 2 3, and ',' across the
    // bottom. 0 means no command.
    if (x < 432 || x > 623 || y < 128 || y > 191) return 0;
    // Tested before the pressed check, so that this button alone repeats while held.
    if (y >= 144 && y <= 159 && x >= 496 && x <= 559) return '5';  // walks on while held
    if (!pressed) return 0;
    if (y <= 143) return '8';
    if (y >= 176) return ',';
    // Columns are 64 pixels wide: a press at (600, 165) gives 168 / 64 = 2 and returns '3'.
    const int col = (x - 432) / 64;
    // The middle column has returned above, so only 0 and 2 arrive here.
    if (y <= 159) return col == 0 ? '4' : '6';
    return "123"[col];
}

bool move_step(MoveCommand c, int v, int* dx, int* dz) {
    // Facing 0 looks towards falling z, 1 towards rising x, 2 towards rising z, 3 towards falling
    // x. Strafing turns this vector a quarter: facing 0 has (0, -1), so left becomes (-1, 0).
    static const int fx[4] = {0, 1, 0, -1}, fz[4] = {-1, 0, 1, 0};
    const int ax = fx[v & 3], az = fz[v & 3];
    switch (c) {
    case MOVE_FORWARD: *dx = ax, *dz = az; return true;
    case MOVE_BACK: *dx = -ax, *dz = -az; return true;
    case MOVE_STRAFE_LEFT: *dx = az, *dz = -ax; return true;
    case MOVE_STRAFE_RIGHT: *dx = -az, *dz = ax; return true;
    // dx and dz stay untouched here; the caller must have set them to 0.
    default: return false;
    }
}

uint32_t ticks_since(uint32_t ref, uint32_t now) {
    constexpr uint32_t kTicksPerDay = 0x1800B0;
    // The BIOS count starts again at midnight. With ref 0x1800A8 and now 4, the result is 4 + 8 =
    // 12 ticks.
    if (now >= ref) return now - ref;
    return now + (ref < kTicksPerDay ? kTicksPerDay - ref : 0);
}

int frame_ticks(int gspeed) {
    // The speed comes from ZK.ENV unchecked; it indexes the table.
    if (gspeed < 0) gspeed = 0;
    if (gspeed > 8) gspeed = 8;
    return GAME_SPEED_TICKS[gspeed];
}

int move_direction(int x0, int y0, int z0, int x1, int y1, int z1, int last) {
    // If several coordinates changed, the first test that holds wins. An unchanged position keeps
    // the last direction.
    if (y1 < y0) return DIR_UP;
    if (x1 > x0) return DIR_EAST;
    if (y1 > y0) return DIR_DOWN;
    if (x1 < x0) return DIR_WEST;
    if (z1 < z0) return DIR_NORTH;
    if (z1 > z0) return DIR_SOUTH;
    return last;
}

bool cell_blocks_party(int cell) { return cell == 1 || (cell >= 17 && cell <= 31); }

namespace {

// Applied to the cell the party is leaving. It is not interchangeable with cell_blocks_party: 16
// counts here but not there.
bool is_wall_cell(int cell) { return cell == 1 || (cell >= 16 && cell <= 31); }

bool monster_in_cell(int x, int layer, int z) {
    const uint16_t* head = chain_head(x, layer, z);
    if (!head) return false;
    // A damaged chain could loop; no cell holds more objects than the pools.
    int id = *head;
    // An id of 0 ends the chain.
    for (int n = 0; id && n < 1024 + 128 + 48; ++n, id = object_next(id))
        if (object_kind(id) == ObjectKind::Monster) return true;
    return false;
}

// Messages go to the text window the run loop opened (the message window); setting it again
// would put the cursor back to its top.
void bump_message() {
    _x_cprintf("\n\r");
    MSWAIT(100);
    _x_cprintf("%s", JOHAB("부딛혔다."));
}

void show_view() {
    // The view is built even with _3dmode off, which keeps the pick up to date; only the copy to
    // the screen is left out.
    vtl_vram.WriteWall(etc_data.x, etc_data.y, etc_data.z, etc_data.v);
    if (etc_data._3dmode) vtl_vram.put(VIEW_SCREEN_X, VIEW_SCREEN_ROW);
}

void apply_tint() {
    const int n = cell_liquid(etc_data.x, etc_data.y, etc_data.z);
    // Bank 0 is the plain one. Liquid 2 selects bank 1, and with the 3D view off the liquid is
    // ignored.
    palette_apply_bank(n && etc_data._3dmode ? n - 1 : 0);
}

// The song names of the settings and the level are 13-byte fields that may lack their NUL.
void bounded(char out[14], const char* field) {
    std::memcpy(out, field, 13);
    out[13] = 0;
}

// Level changes wait while the editor picks a position.
bool picking_shuts_boundary() { return pick_mode && etc_data.ymode == 1; }

// The boundary layer (0 or 6) leads nowhere: a pick, or no level beyond the first or the last.
bool boundary_shut(int layer) {
    if (picking_shuts_boundary()) return true;
    // Levels count from 1. Any layer other than 6 is treated as the upper boundary.
    return layer == 6 ? etc_data.fl >= LEVEL_COUNT : etc_data.fl <= 1;
}

// Stops after 13 bytes, because a full field has no NUL to end the comparison.
bool same_song(const char* a, const char* b) { return std::strncmp(a, b, 13) == 0; }

void play_song(const char* name) {
    char song[14];
    bounded(song, name);
    world_song(data_file_path(song));
}

}  // namespace

// ---- The 3D loop -----------------------------------------------------------------------------

int run_3d_view() {
    // Returns 2 when the party enters an open boundary layer or a pick is ended, otherwise the
    // positive result of a panel command.
    ETC_DATA& e = etc_data;
    if (MOUSE::pointer()) MOUSE::del();
    draw_action_panel();
    MOUSE::put();
    MOUSE::on();
    start_falling_items();
    MOUSE::l_on();
    MOUSE::r_on();
    pick = PickResult{};
    // The cell the party stands in, carried from frame to frame; it decides whether the party may
    // step out and whether entering a liquid is news.
    int o = map_get_cell(e.x, e.y, e.z);
    CLEARKEY();
    uint32_t reference = pc::bios_ticks();
    bool falling = false;
    int last_pad = -1, last_direction = 0;
    int result = 0;

    for (;;) {
        ++e.count;
        show_view();
        if (e.slp == 0) apply_tint();

        // Releases the button drawn pressed in the frame before, so a press stays visible for one
        // frame.
        if (last_pad >= 0 && e.mwmode == 0) draw_tool_button(last_pad, 0, 0);
        // What restore() goes back to. Whoever restores must also set c to so, since c becomes o
        // at the end of the frame.
        const int sx = e.x, sy = e.y, sz = e.z, so = o;
        last_pad = -1;
        int command = 0;
        bool leave_after_frame = false;

        if (MOUSE::r_on() && e.mode0 == 0) {
            if (pick_mode) {
                result = 2;
                break;
            }
            run_panel_command(right_click_command, -1);
        }

        const int presses = MOUSE::l_on();
        const bool held = MOUSE::l() != 0;
        // The mouse comes first: keys are read only in a frame with neither a press nor a held
        // button.
        if (presses || held) {
            const bool pressed = presses != 0;
            // A press counts where it happened, even if the pointer has moved on since; a held
            // button follows the pointer.
            const int px = pressed ? MOUSE::x_l_on() : MOUSE::x();
            const int py = pressed ? MOUSE::y_l_on() : MOUSE::y();
            if (point_in_rect(px, py, 16, 160, 415, 191)) {
                if (pressed) _x_cprintf("\n\r");
            } else if (point_in_rect(px, py, 432, 128, 623, 191)) {
                if (e.mwmode == 9) {
                    // Slots are 32 by 16 pixels, six a row, numbered 0..23: (500, 150) gives 1 * 6
                    // + 2 = 8.
                    if (pressed && hand_mode == 0 && e.mode0 == 0)
                        container_slot_click((py - 128) / 16 * 6 + (px - 432) / 32);
                } else if (e.mwmode == 0) {
                    command = move_pad_key(px, py, pressed);
                }
            } else if (pressed && e.mode0 == 0) {
                if (point_in_rect(px, py, 432, 96, 623, 127)) {
                    set_hand_mode((py - 96) / 16 * 6 + (px - 432) / 32);
                } else if (point_in_rect(px, py, 16, 8, 415, 145)) {
                    if (e._3dmode) view_click();
                } else if (point_in_rect(px, py, 432, 16, 623, 88) && e.ymode == 1) {
                    const int r = run_panel_command(px, py);
                    if (r > 0) {
                        result = r;
                        break;
                    }
                }
            }
        } else if (pc::kbhit()) {
            // What GETKEY would read (a key pushed back for the line editors is not one).
            command = GETKEY();
            // Control codes do nothing; Esc stays a command (it ends a pick).
            if (command < 31 && command != 27) command = 0;
            CLEARKEY();
        }

        const MoveCommand move = move_command(command);
        // A falling party cannot steer. movef is set back to 1 further down, so clearing it costs
        // one frame of input. With xmode 2 only Esc gets through.
        if (!falling && e.movef == 1 && !(e.xmode == 2 && command > 31)) {
            int dx = 0, dz = 0;
            switch (move) {
            case MOVE_ESC:
                if (pick_mode) {
                    result = 2;
                    // The frame is still finished, unlike with the right button, which leaves at
                    // once.
                    leave_after_frame = true;
                }
                break;
            case MOVE_DOWN:
                // Inside a wall the party may go down only from layer 5, into the boundary; going
                // up is likewise limited to layer 1.
                if (!is_wall_cell(o) || e.y == 5) ++e.y;
                break;
            case MOVE_UP:
                if (!is_wall_cell(o) || e.y == 1) --e.y;
                break;
            // Adding 3 modulo 4 is a left turn that never goes negative: 0 becomes 3.
            case MOVE_TURN_LEFT: e.v = int16_t((e.v + 3) % 4); break;
            case MOVE_TURN_RIGHT: e.v = int16_t((e.v + 1) % 4); break;
            case MOVE_BRIGHTNESS:
                if (e.ymode == 1) palette_set_level((palette_get_level() + 3) % 4);
                break;
            default:
                if (move_step(move, e.v, &dx, &dz) && !is_wall_cell(o)) {
                    e.x = int16_t(e.x + dx);
                    e.z = int16_t(e.z + dz);
                }
                break;
            }
        }

        menu_hover_resume();
        const int pad = move_pad_button(move);
        if (e.mwmode == 0 && pad >= 0) {
            draw_tool_button(pad, 1, 0);
            last_pad = pad;
        }
        e.movef = 1;

        auto moved = [&] { return e.x != sx || e.y != sy || e.z != sz; };
        auto restore = [&] {
            e.x = int16_t(sx);
            e.y = int16_t(sy);
            e.z = int16_t(sz);
        };
        int c = map_get_cell(e.x, e.y, e.z);
        if (!(e.acmode & 2) && moved()) world_effect('Z');

        if (falling) {
            // One layer a frame. c still holds the cell being left when the effect is chosen, and
            // is read again afterwards.
            ++e.y;
            if (c < 16) world_effect('F');
            c = map_get_cell(e.x, e.y, e.z);
        }

        // The low four bits carry the liquid, except in 32..47, where they tell the holoscopes
        // apart. It sounds only on the way from a dry cell: entering 3 from 0 plays 'R'.
        if ((o & 15) == 0 && !(c >= 32 && c <= 47) && (c & 15) >= 2 && (c & 15) <= 4)
            world_effect("QRS"[(c & 15) - 2]);

        // A boundary cell of value 1 is passed over here and refused as a wall further down.
        if ((e.y == 0 || e.y == 6) && c != 1) {
            if (picking_shuts_boundary()) {
                _X_WINDOW(3, 21, 52, 24);
                _X_CLRSCR();
                _x_cprintf("%s", JOHAB("\a이벤트 설정 중과 삭제 모드에서는LEVEL 이동을 할 수 없습니다."));
                restore();
                c = so;
            } else if (boundary_shut(e.y)) {
                // There is no level beyond the first and the last: the way is shut like a wall.
                world_effect('X');
                bump_message();
                restore();
                c = so;
                falling = false;
            } else {
                // e.y stays at 0 or 6, from which run_loop reads the direction of the level
                // change.
                result = 2;
                break;
            }
        }

        // A party that stands still does not bump into the cell it stands in.
        if (moved()) {
            // Doors and monsters stop the party only with xmode 0; solid cells stop it in every
            // mode.
            const bool door_or_monster =
                e.xmode == 0 && (is_closed_door(c) || monster_in_cell(e.x, e.y, e.z));
            if (cell_blocks_party(c) || door_or_monster) {
                world_effect('X');
                bump_message();
                restore();
                c = so;
            } else if (c >= 32 && c <= 42) {
                last_direction = move_direction(sx, sy, sz, e.x, e.y, e.z, last_direction);
                if (!HOLOSCOPE_TABLE[last_direction][c - 32]) {
                    world_effect('X');
                    MSWAIT(100);
                    _x_cprintf("%s", JOHAB("\n\r부딛혔다."));
                    restore();
                    c = so;
                }
            }
        }

        const int device = find_floor_device(e.x, e.y, e.z);
        // Requiring a move keeps a party that stands on a warp, or has just arrived on one, from
        // being carried off again.
        if (device >= 0x1000 && device < 0x1000 + 128 && e.wpmode == 0 && moved()) {
            // Twelve bytes a device, so 0x1005 lies at offset 60. For a warp, byte 0 is the turn
            // added to the facing, 2 to 4 the destination, with the layer stored one lower, and 5
            // the manner of passage.
            const uint8_t* d = bank0.devices + (device - 0x1000) * 12;
            // A warp whose destination lies outside the level is not taken.
            const bool inside = d[2] < MAP_X && d[3] + 1 < MAP_LAYERS && d[4] < MAP_Z;
            if (d[1] == 6 && inside) {
                // With 1 the view from the warp's own cell is shown before the flash; other
                // nonzero values flash without it, and 0 moves the party silently.
                if (d[5] == 1) {
                    show_view();
                    apply_tint();
                }
                if (d[5] != 0) {
                    world_effect('M');
                    flash_to_white();
                }
                e.x = d[2];
                e.y = int16_t(d[3] + 1);
                e.z = d[4];
                e.v = int16_t((e.v + d[0]) % 4);
                falling = false;
                c = map_get_cell(e.x, e.y, e.z);
            }
        }

        if (e.xmode != 1) {
            c = map_get_cell(e.x, e.y, e.z);
            const int below = map_get_cell(e.x, e.y + 1, e.z);
            falling = false;
            // Only an open or liquid cell below can be fallen into. Standing in 48..63 holds the
            // party up, as does a monster underneath.
            if (below < 16 && !(c >= 48 && c >> 4 == 3) && !monster_in_cell(e.x, e.y + 1, e.z)) {
                // A dry party drops into liquid but sinks no further once it is in one. The fall
                // itself happens in the next frame.
                if (below >= 2 && below <= 4)
                    falling = cell_liquid(e.x, e.y, e.z) == 0;
                else
                    falling = below == 0;
            }
            // A fall into a bottom layer the party may not pass would be taken back every frame,
            // and no key is read while it falls: it stays above it.
            if (falling && e.y + 1 == 6 && boundary_shut(6)) falling = false;
        }

        if (moved()) e.klock = 0;
        if (!pick_mode) {
            items_tick();
            devices_tick();
            events_tick();
            monsters_tick();
        }

        const uint32_t wait = uint32_t(frame_ticks(e.gspeed));
        uint32_t now = pc::bios_ticks();
        while (ticks_since(reference, now) < wait) {
            pc::idle();
            now = pc::bios_ticks();
        }
        // Taken from the clock, not advanced by wait, so a slow frame is not made up by hurried
        // ones.
        reference = now;
        if (command != 27) o = c;
        if (leave_after_frame) break;
    }

    if (pick_mode) {
        pick_mode = 0;
        pick_mode_item = 0;
        MOUSE::del();
    }
    return result;
}

// ---- The run loop ----------------------------------------------------------------------------

namespace {

// The party passes through the boundary layer into the level below (layer 6) or above (0).
void change_level() {
    ETC_DATA& e = etc_data;
    MOUSE::off();
    MOUSE::del();
    // Saved under the old number, before fl changes; files count levels from 0, fl from 1.
    save_level(e.fl - 1, system_state);
    // Read while the old level is still loaded; it is needed at the end.
    const int c = map_get_cell(e.x, e.y, e.z);
    const bool down = e.y == 6;
    if (down) {
        e.y = 1;
        ++e.fl;
    } else {
        e.y = 5;
        --e.fl;
    }
    load_level(e.fl - 1, system_state);
    MOUSE::put();
    MOUSE::on();
    char song[14];
    bounded(song, level_song);
    // A song shared by both levels plays on without a restart.
    if (!same_song(song, e.bgmstr)) {
        BGM.stop();
        play_song(song);
    }
    // Copies the passage into the facing boundary layer of the new level, so the way back matches:
    // a cell left through layer 6 is written to layer 0 at the same x and z.
    map_set_cell(e.x, down ? 0 : 6, e.z, c);
}

}  // namespace

int run_loop() {
    ETC_DATA& e = etc_data;
    install_door_sprites();
    install_world_render_hooks();
    draw_action_panel();
    held_item = e.amode_sub;
    hand_mode = -2;
    e.slp = 0;
    // ld picks one of four character records. Without a party, or with ld out of range, hand_mode
    // stays -2.
    if (party_buffer && e.ld >= 0 && e.ld < 4)
        set_hand_mode(le::get16s(party_buffer + e.ld * formats::Charctor::SIZE + formats::Charctor::AMODE));

    _X_WINDOW(3, 21, 52, 24);
    MOUSE::add_trap(MS_L_ON | MS_MOVE, menu_hover);
    play_song(e.bgmstr);

    for (;;) {
        enter_3d_edit_mode();
        const int r = run_3d_view();
        if (r != 2) return r;
        const int next = e.y == 6 ? e.fl + 1 : e.fl - 1;
        // Out of range, the view simply starts again on the same level.
        if (!level_in_range(next)) continue;
        change_level();
    }
}
