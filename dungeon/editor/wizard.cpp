/*
 * Leads the user through building event and device records, byte by byte, from a series of panel
 * menus and position picks. A device setup gathers its settings, then lets choose_single_event or
 * build_event_chain take events from the pool; each event is filled by run_event_wizard, which
 * hands the kind's own steps to wizard_kind. Events are linked by one-byte indexes, 255 meaning
 * none: a device byte names the first event and byte 1 of each event the next. A cancelled
 * wizard's event goes back to the pool. Most questions go through the editor_dialogs table, and
 * picked positions are read back from etc_data.
 */
#include "dungeon/editor/wizard.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"

namespace {

// A position pick is the normal 3D view run under pick_mode; the party's place and facing
// afterwards are the answer.
int run_pick() { return run_3d_view(); }

}  // namespace

// The wizard asks through this table, so replacing an entry replaces the answers it gets. The
// entries must keep the order of the struct's members.
EditorDialogs editor_dialogs = {
    menu_choose, run_pick, pick_item, ask_weight, pick_device_picture, edit_event_condition,
    choose_song, new_item_in_hand,
};

// A macro because it stands for a brace list, which serves both as a table entry and in an
// assignment to one.
#define END {"", 0, 0, 0, 0}

// The index is the choice wizard_kind switches on, and it does not follow the screen: entry 3
// stands at the bottom right and entry 7 between 2 and 4. Move a button by its coordinates, not by
// its place in the table.
MenuButton kind_menu[15] = {
    {JOHAB("    이벤트 없음     "), 7, 5, 1, 1},
    {JOHAB("     수위 변경      "), 7, 7, 1, 1},
    {JOHAB("     파티 부활      "), 7, 9, 1, 1},
    {JOHAB("반복 설정, 연결 종료"), 29, 17, 1, 1},
    {JOHAB("     블럭 발생      "), 7, 13, 1, 1},
    {JOHAB("   이동 모드 설정   "), 7, 15, 1, 1},
    {JOHAB("  이벤트 플랙 변경  "), 7, 17, 1, 1},
    {JOHAB("     문의 개폐      "), 7, 11, 1, 1},
    {JOHAB("       워프         "), 29, 5, 1, 1},
    {JOHAB("     B G M 변경     "), 29, 7, 1, 1},
    {JOHAB("    몬스터 발생     "), 29, 9, 1, 1},
    {JOHAB("    아이템 발생     "), 29, 11, 1, 1},
    {JOHAB("     데모 실행      "), 29, 13, 1, 1},
    {JOHAB("    스위치 조작     "), 29, 15, 1, 1},
    END,
};

// The first three are added to EV_WATER, so their order must follow the event kinds; the fourth
// becomes EV_DRAIN.
MenuButton liquid_menu[5] = {
    {JOHAB("     물     "), 61, 4, 1, 1},
    {JOHAB("     불     "), 61, 6, 1, 1},
    {JOHAB("     독     "), 61, 8, 1, 1},
    {JOHAB("액체를 뺀다 "), 61, 10, 1, 1},
    END,
};

namespace {
// The water button ends with a glyph of the font's own (E0h 31h).
constexpr auto kWaterBlock = [] {
    // Two blanks, a two-byte syllable and the two-byte glyph make six columns, the width of the
    // other block buttons. The object has static lifetime because block_menu keeps a pointer to
    // its text.
    struct T { char text[8]; } t{};
    const char* water = JOHAB("물");
    t.text[0] = ' ';
    t.text[1] = ' ';
    t.text[2] = water[0];
    t.text[3] = water[1];
    t.text[4] = char(0xE0);
    t.text[5] = 0x31;
    t.text[6] = 0;
    return t;
}();
}  // namespace

// Entry 0 turns the event into EV_UNBLOCK; entries 1 to 4 are stored less one; entry 5 cancels.
MenuButton block_menu[7] = {
    {JOHAB(" 공기 "), 59, 5, 1, 1},
    {JOHAB("  벽  "), 59, 7, 1, 1},
    {kWaterBlock.text, 59, 9, 1, 1},
    {JOHAB("  불  "), 69, 5, 1, 1},
    {JOHAB("  독  "), 69, 7, 1, 1},
    {JOHAB(" 취소 "), 69, 9, 1, 1},
    END,
};

MenuButton movement_menu[5] = {
    {JOHAB("  통상이동  "), 61, 4, 1, 1},
    {JOHAB("  자유이동  "), 61, 6, 1, 1},
    {JOHAB("  이동불가  "), 61, 8, 1, 1},
    {JOHAB("    취소    "), 61, 10, 1, 1},
    END,
};

// The index plus one is the event kind itself: open 1, close 2, change 3.
MenuButton door_menu[5] = {
    {JOHAB("    연다    "), 61, 4, 1, 1},
    {JOHAB("   닫는다   "), 61, 6, 1, 1},
    {JOHAB("  상태변경  "), 61, 8, 1, 1},
    {JOHAB("    취소    "), 61, 10, 1, 1},
    END,
};

// Shared by flag and switch events: 0 on, 1 off, 2 change. A flag event adds it to EV_FLAG_ON, a
// switch event stores it in byte 23.
MenuButton onoff_menu[5] = {
    {JOHAB("ON으로 한다 "), 61, 4, 1, 1},
    {JOHAB(" OFF로 한다 "), 61, 6, 1, 1},
    {JOHAB("  상태변경  "), 61, 8, 1, 1},
    {JOHAB("    취소    "), 61, 10, 1, 1},
    END,
};

// There is no cancel button here, so cancelling comes through the default result 4, which lies
// outside the entries.
MenuButton monster_menu[5] = {
    {JOHAB("    몬스터 1    "), 59, 4, 1, 1},
    {JOHAB("    몬스터 2    "), 59, 6, 1, 1},
    {JOHAB("    몬스터 3    "), 59, 8, 1, 1},
    {JOHAB("    몬스터 4    "), 59, 10, 1, 1},
    END,
};

MenuButton scene_menu[9] = {
    {JOHAB("      엔딩 1        "), 7, 5, 1, 1},
    {JOHAB("      엔딩 2        "), 7, 7, 1, 1},
    {JOHAB("      엔딩 3        "), 7, 9, 1, 1},
    {JOHAB("      엔딩 4        "), 7, 11, 1, 1},
    {JOHAB("    중간 데모 1     "), 29, 5, 1, 1},
    {JOHAB("    중간 데모 2     "), 29, 7, 1, 1},
    {JOHAB("    중간 데모 3     "), 29, 9, 1, 1},
    {JOHAB("    중간 데모 4     "), 29, 11, 1, 1},
    END,
};

MenuButton method_menu[4] = {
    {JOHAB("  간략설정  "), 61, 5, 1, 1},
    {JOHAB("  세부설정  "), 61, 7, 1, 1},
    {JOHAB("    취소    "), 61, 9, 1, 1},
    END,
};

MenuButton floor_type_menu[4] = {
    {JOHAB("O N / O F F "), 61, 5, 1, 1},
    {JOHAB("    ON만    "), 61, 7, 1, 1},
    {JOHAB("    취소    "), 61, 9, 1, 1},
    END,
};

MenuButton trigger_menu[5] = {
    {JOHAB("   중량으로 실행    "), 57, 4, 1, 1},
    {JOHAB("  플레이어로 실행   "), 57, 6, 1, 1},
    {JOHAB("  아이템으로 실행   "), 57, 8, 1, 1},
    {JOHAB("특정 아이템으로 실행"), 57, 10, 1, 1},
    END,
};

// The index is added to DEVICE_KEYHOLE to give the device kind, so the order must follow those
// constants.
MenuButton wall_kind_menu[5] = {
    {JOHAB("    열쇠 구멍     "), 58, 4, 1, 1},
    {JOHAB("  토글형 스위치   "), 58, 6, 1, 1},
    {JOHAB("꺼지지 않는 스위치"), 58, 8, 1, 1},
    {JOHAB("  푸쉬형 스위치   "), 58, 10, 1, 1},
    END,
};

namespace {

const char* const kConfirm = JOHAB("[확정]을 클릭해 주십시오.");
const char* const kPoolEmpty = JOHAB("\a더 이상 이벤트를 작성할 수 없습니다.");

// Marks the kind byte and nothing more. Whatever still links to the event must be cut by the
// caller.
void free_event(int e) {
    if (e >= 0 && e < EVENT_COUNT) event_ptr(e)[0] = EV_FREE;
}

// The prompt of a position pick and the pick itself; true when confirmed.
bool prompt_pick(const char* line1, const char* line2, const char* title, bool keep_view,
                 const char* refusal = nullptr) {
    clear_text_window(3, 2, 52, keep_view ? 19 : 24);
    clear_message_window();
    editor_message(line1);
    char second[96];
    std::snprintf(second, sizeof second, "\n\r%s", line2);
    editor_message(second);
    if (refusal) {
        // Below the prompt asked again: why the last pick was refused (its beep first).
        const bool beep = refusal[0] == '\a';
        char line[96];
        std::snprintf(line, sizeof line, "%s\n\r%s", beep ? "\a" : "", refusal + (beep ? 1 : 0));
        editor_message(line);
    }
    // Any result other than 1 counts as a cancel.
    return pick_position(title) == 1;
}

// The arguments run x, z, layer, while map_get_cell takes x, layer, z.
void store_cell(uint8_t* e, int x, int z, int layer) {
    e[18] = uint8_t(x);
    e[19] = uint8_t(z);
    e[20] = uint8_t(layer);
}

FrontCell cell_ahead() { return front_cell(etc_data.x, etc_data.z, etc_data.v); }

// A position pick asked again, the refusal said, until the place picked passes `good`; false
// when cancelled.
template <class Good>
bool pick_until(const char* line1, const char* line2, const char* title, const char* refusal,
                Good good) {
    // The refusal is shown with the prompt asked again: printed on its own, the new prompt
    // would clear it at once.
    const char* refused = nullptr;
    // The test runs after a confirmed pick, so it sees the party where the user has just put it.
    // Only a cancel ends the loop without a good place.
    for (;;) {
        if (!prompt_pick(line1, line2, title, false, refused)) return false;
        if (good()) return true;
        refused = refusal;
    }
}

// The kinds' own steps; false when cancelled.
bool wizard_kind(uint8_t* e, int choice) {
    // On false the record may be partly written: the block case has stored its cell and kind
    // before its menu is cancelled. Callers must therefore free the event.
    switch (choice) {
    case 0: return true;
    case 1: {
        if (!prompt_pick(JOHAB("수위 변경의 기준점으로 이동해서"), kConfirm, JOHAB("[수위변경설정]"), false))
            return false;
        set_menu(liquid_menu, nullptr, nullptr, 4, 15, 15, 4);
        draw_menu(1);
        editor_message(JOHAB("액체를 선택해 주십시오."));
        const int c = editor_dialogs.choose(4, liquid_menu);
        if (c < 0 || c > 3) return false;
        // The reference point is the party's own cell, not the one ahead as for blocks, doors and
        // monsters.
        store_cell(e, etc_data.x, etc_data.z, etc_data.y);
        e[0] = uint8_t(c == 3 ? EV_DRAIN : EV_WATER + c);
        return true;
    }
    case 2: e[0] = EV_REVIVE; return true;
    case 4: {
        FrontCell a{};
        // The lambda assigns to a, so the cell that passed the test is still there after the loop.
        if (!pick_until(JOHAB("블럭 발생 위치의 정면으로 이동해서"), kConfirm, JOHAB(" 블럭 발생 설정 ]"),
                        JOHAB("\a던젼의 바깥쪽에는 설정할 수 없습니다."),
                        [&] { return (a = cell_ahead()).inside; }))
            return false;
        store_cell(e, a.x, a.z, etc_data.y);
        e[0] = EV_BLOCK;
        editor_message(JOHAB("발생시킬 블럭을 선택해 주십시오."));
        set_menu(block_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
        set_panel_title(JOHAB(" 블럭 종류 선택 ]"), 0);
        draw_menu(1);
        const int c = editor_dialogs.choose(5, block_menu);
        // Air is not a block to create: the kind set above is replaced and byte 21 is left alone.
        if (c == 0) {
            e[0] = EV_UNBLOCK;
            return true;
        }
        if (c < 1 || c > 4) return false;
        // Wall, water, fire and poison become 0 to 3, so fire, button 3, is stored as 2.
        e[21] = uint8_t(c - 1);
        return true;
    }
    case 5: {
        editor_message(JOHAB("이동 모드를 선택해 주십시오."));
        set_panel_title(JOHAB("이동 모드 선택]"), 0);
        const int c = choose_on_panel(movement_menu, clear_command_panel, 3);
        if (c < 0 || c > 2) return false;
        e[0] = uint8_t(EV_MOVE_NORMAL + c);
        return true;
    }
    case 6: {
        editor_message(JOHAB("조작할 종류를 선택해 주십시오."));
        set_panel_title(JOHAB("[플랙 조작 설정]"), 0);
        const int c = choose_on_panel(onoff_menu, clear_command_panel, 3);
        if (c < 0 || c > 2) return false;
        // Records are 32 bytes and lie in a row, so the pointer gives back the index: byte offset
        // 160 is event 5. pick_event_flag fills in the kind and the flag number itself.
        return pick_event_flag(int(e - event_ptr(0)) / 32, c) != 0;
    }
    case 7: {
        FrontCell a{};
        if (!pick_until(JOHAB("조작할 문의 정면으로 이동해서"), kConfirm, JOHAB("[문 조작 설정]"),
                        JOHAB("\a문이 없습니다."), [&] {
                            a = cell_ahead();
                            // Map values from 64 up count as a door. The accepted cell stays in a
                            // for store_cell.
                            return map_get_cell(a.x, etc_data.y, a.z) >= 64;
                        }))
            return false;
        store_cell(e, a.x, a.z, etc_data.y);
        editor_message(JOHAB("조작할 종류를 선택해 주십시오."));
        const int c = choose_on_panel(door_menu, clear_command_panel, 3);
        if (c < 0 || c > 2) return false;
        e[0] = uint8_t(c + 1);
        return true;
    }
    case 8: {
        if (!prompt_pick(JOHAB("워프할 곳으로 이동해서"), kConfirm, JOHAB("[워프  설정]"), false))
            return false;
        set_menu(rotation_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
        set_panel_title(JOHAB("[워프  설정]"), 0);
        draw_menu(1);
        editor_message(JOHAB("워프한 후의 회전량을 설정해 주십시오."));
        // The default 5 is outside 0..3, so giving no answer and cancelling are caught by the same
        // test.
        const int c = editor_dialogs.choose(5, rotation_menu);
        if (c < 0 || c > 3) return false;
        store_cell(e, etc_data.x, etc_data.z, etc_data.y);
        e[21] = uint8_t(c);
        e[0] = EV_WARP;
        return true;
    }
    case 9: {
        const char* song = editor_dialogs.song("", 1);
        // Null is a cancel, while an empty name is a valid answer that means no music.
        if (!song) return false;
        // The name takes bytes 18 to 30 and ends just before byte 31, which holds the delay and
        // the AND/OR bit. Clearing first leaves no tail of a longer name.
        std::memset(e + 18, 0, 13);
        std::snprintf(reinterpret_cast<char*>(e + 18), 13, "%s", song);
        clear_text_window(1, 1, 52, 24);
        e[0] = EV_MUSIC;
        return true;
    }
    case 10: {
        FrontCell a{};
        if (!pick_until(JOHAB("몬스터를 발생시킬 위치의 정면으로 이동해서"), kConfirm,
                        JOHAB("[몬스터의 발생위치 설정]"), JOHAB("\a던젼의 바깥족에는 설정할 수 없습니다."),
                        [&] { return (a = cell_ahead()).inside; }))
            return false;
        editor_message(JOHAB("발생시킬 몬스터를 선택해 주십시오."));
        // A negative size code marks a monster that cannot be chosen. The result is tested again
        // below, so a disabled entry is refused even if the menu returns it.
        for (int k = 0; k < 4; ++k) monster_menu[k].enabled = monster_size_codes[k] >= 0;
        const int c = choose_on_panel(monster_menu, clear_command_panel, 4);
        if (c < 0 || c > 3 || monster_size_codes[c] < 0) return false;
        store_cell(e, a.x, a.z, etc_data.y);
        e[21] = uint8_t(c);
        e[0] = EV_MONSTER;
        return true;
    }
    case 11: {
        editor_message(JOHAB("발생시킬 아이템을 설정해 주십시오."));
        // The item is a temporary one, made so that the user can lay it down in the view. The
        // event copies its place, and the item itself is removed further down.
        const int inst = editor_dialogs.new_item(1);
        if (inst <= 0) return false;
        pick_mode_item = int16_t(inst);
        const bool confirmed = prompt_pick(JOHAB("아이템을 발생시키고 싶은 곳에 설치하고"), kConfirm,
                                           JOHAB("[아이템 발생위치 설정]"), true);
        const uint8_t* it = item_ptr(inst);
        // A link of 0 or more means the item was put down. Confirming with it still in the hand
        // counts as a cancel. The value is taken before unlink_item, because the return below
        // needs it as well.
        const bool lies = le::get16s(it + ITEM_LINK) >= 0;
        if (confirmed && lies) {
            e[18] = it[ITEM_X];
            e[19] = it[ITEM_Z];
            e[20] = it[ITEM_FLOOR];
            e[21] = it[ITEM_SLOT];
            e[22] = it[ITEM_MOTION];
            // One byte is enough, since item slots run from 0 to 199.
            e[23] = uint8_t(item_get16(inst, ITEM_DEFINITION));
            e[0] = EV_ITEM;
        }
        // The item only showed where the event puts it. One still in the hand was never
        // put down, so its weight is still on the leader's load.
        if (held_item == inst) take_off_leader_load(int16_t(item_get16(inst, ITEM_WEIGHT)));
        // This runs after a cancel too, so the temporary item goes on either path. The hand and
        // its cursor are emptied with it.
        unlink_item(inst, -1);
        held_item = 0;
        set_hand_cursor(HAND_ICON_EMPTY, icon_sheet_segment);
        return confirmed && lies;
    }
    case 12: {
        editor_message(JOHAB("실행할 데모를 선택해 주십시오."));
        set_panel_title(JOHAB("[실행데모선택]"), 1);
        set_menu(scene_menu, nullptr, nullptr, 4, 15, 15, 4);
        draw_menu(1);
        const int c = editor_dialogs.choose(8, scene_menu);
        if (c < 0 || c > 7) return false;
        e[0] = EV_SCENE;
        e[18] = uint8_t(c);
        return true;
    }
    case 13: {
        if (!pick_until(JOHAB("조작할 스위치의 정면으로 이동해서"), JOHAB("[확정]을 클릭히 주십시오."),
                        JOHAB("[스위치 조작 설정]"), JOHAB("\a스위치가 없습니다."), [] {
                            // A switch is looked for in the party's own cell on the wall it faces,
                            // so byte 22 keeps the facing beside the cell.
                            return find_wall_device(etc_data.x, etc_data.y, etc_data.z, etc_data.v & 3) != 0;
                        }))
            return false;
        store_cell(e, etc_data.x, etc_data.z, etc_data.y);
        e[22] = uint8_t(etc_data.v & 3);
        editor_message(JOHAB("조작할 종류를 선택해 주십시오."));
        const int c = choose_on_panel(onoff_menu, clear_command_panel, 3);
        if (c < 0 || c > 2) return false;
        e[23] = uint8_t(c);
        e[0] = EV_SWITCH;
        return true;
    }
    // Entry 3, which ends a chain in a loop, has no steps of its own; build_event_chain deals with
    // it before a wizard is run.
    default:
        e[0] = 0;
        return true;
    }
}

// ---- Flag grids --------------------------------------------------------------------------

const char* const kNoFlag = " -- ";
// As wide as kNoFlag, so drawing either one covers the other.
const char* const kFlagMarker = " \x1C\x1D ";

// Eight flags to a row, four columns each: flag 13 stands at column 29, row 11.
void flag_button(MenuButton& b, int i, const char* text) {
    b = {text, uint8_t(9 + 4 * (i % 8)), uint8_t(10 + i / 8), 1, 0};
}

void draw_flag_grid_frame() {
    CursorOff off;
    for (int r = 0; r < 8; ++r) {
        char label[8];
        // The label is the number of the row's first flag; adding the column 0 to 7 gives the flag
        // number.
        std::snprintf(label, sizeof label, "+%02d", r * 8);
        draw_text_at(5, 10 + r, 15, label);
    }
    BOXFILL(64, 72, 254, 63, 4, 0);
}

}  // namespace

// ---- Kinds and the wizard ------------------------------------------------------------------

int choose_on_panel(const MenuButton* menu, void (*draw_hook)(), int default_result) {
    // Callers pass a default outside the answers they accept, so one range test covers a cancel as
    // well.
    set_menu(menu, draw_hook, clear_command_panel, 4, 15, 15, 4);
    draw_menu(1);
    return editor_dialogs.choose(default_result, menu);
}

int pick_position(const char* title) {
    // Set before the view runs and cleared whatever the result, so that later runs of the view are
    // not taken for a pick.
    pick_mode = 1;
    set_menu(pick_menu, nullptr, clear_command_panel, 4, 15, 15, 4);
    set_panel_title(title, 0);
    draw_menu(1);
    const int r = editor_dialogs.position();
    pick_mode = 0;
    return r;
}

int choose_event_kind(int full, int link) {
    // link is 0 for the first event, 1 for one that follows another and 2 when the chain is full.
    // Entry 0 then means "no event" or "end the chain".
    kind_menu[0].text = link == 0 ? JOHAB("    이벤트 없음     ") : JOHAB("  이벤트 연결 종료  ");
    for (int i = 1; i < 14; ++i) kind_menu[i].enabled = link != 2;
    // Must come after the loop: with a full chain this switches the loop entry back on, leaving
    // just ending or looping. It is off for a first event, which has nothing to loop to.
    kind_menu[3].enabled = link && full;
    // A simple setup does not offer movement mode, flag or switch events.
    if (!full) kind_menu[5].enabled = kind_menu[6].enabled = kind_menu[13].enabled = 0;
    kind_menu[0].enabled = 1;
    set_menu(kind_menu, nullptr, nullptr, 4, 15, 15, 4);
    set_panel_title(JOHAB(" 이벤트 선택  "), 1);
    draw_menu(1);
    const int c = editor_dialogs.choose(-2, kind_menu);
    // The default is -2 and is turned into -1 here, because 0 is a real answer.
    return c == -2 ? -1 : c;
}

int run_event_wizard(int event, int choice) {
    if (event < 0 || event >= EVENT_COUNT) return -1;
    TEXT_INFO saved;
    // The steps change the window and colours, so the text state is saved here and put back on
    // success and cancel alike.
    _X_GETTEXTINFO(&saved);
    hide_cursor();
    clear_message_window();
    const bool done = wizard_kind(event_ptr(event), choice);
    _X_RESTORETEXT(&saved);
    clear_message_window();
    show_cursor();
    if (!done) {
        // Handle 1 is standard output; the single byte is the bell that tells the user of the
        // cancel.
        pc::dos_write(1, "\a", 1);
        return -1;
    }
    return 0;
}

// Bytes 2 to 9 hold the flags that must be off and bytes 10 to 17 those that must be on, highest
// bit first: flag 10 is bit 20h of byte 3 or 11. Both bits are cleared before one is set, so old
// conditions vanish and no flag is asked to be both.
void encode_event_condition(uint8_t* e, const uint8_t conditions[64], bool use_or, int delay) {
    for (int i = 0; i < 64; ++i) {
        const uint8_t bit = uint8_t(0x80 >> (i % 8));
        uint8_t& off = e[2 + i / 8];
        uint8_t& on = e[10 + i / 8];
        off = uint8_t(off & ~bit);
        on = uint8_t(on & ~bit);
        if (conditions[i] == FLAG_MUST_ON) on |= bit;
        if (conditions[i] == FLAG_MUST_OFF) off |= bit;
    }
    // The delay has the low six bits and OR the top one: a delay of 5 with OR gives 133.
    e[31] = uint8_t((delay & 63) | (use_or ? 128 : 0));
}

int edit_event_condition(int event) {
    // Static because set_menu remembers the table for draw_menu, and the table stays installed
    // after the return.
    static MenuButton menu[69];
    // The order is also the cycle of a click. It must agree with FLAG_MUST_ON and FLAG_MUST_OFF,
    // since encode_event_condition compares the same numbers.
    static const char* const kState[3] = {" -- ", " On ", " Off"};
    const char* const kAnd = JOHAB("      A N D       ");
    const char* const kOr = "       O R        ";
    uint8_t conditions[64] = {};
    bool use_or = false;
    // Buttons 0 and 1 belong to the spinner, 2 switches AND and OR, 3 finishes, and 4 to 67 are
    // flags 0 to 63.
    menu[0] = {"\x14\x15", 37, 4, 1, 0};
    menu[1] = {"\x16\x17", 39, 4, 1, 0};
    menu[2] = {kAnd, 23, 6, 1, 0};
    menu[3] = {JOHAB("  결정  "), 43, 10, 1, 0};
    for (int i = 0; i < 64; ++i) flag_button(menu[4 + i], i, kState[0]);
    menu[68] = END;

    editor_colour(15);
    editor_message(JOHAB("지연이나 참조 플랙을 설정해 주십시오."));
    set_menu(menu, nullptr, nullptr, 4, 15, 15, 4);
    set_panel_title(JOHAB(" 이벤트 조건 설정 "), 1);
    draw_text_at(5, 4, 15, JOHAB("이벤트 실행 지연      0(0 ~ 63)"));
    {
        CursorOff off;
        BOXFILL(176, 24, 39, 7, 3, 0);
    }
    draw_text_at(27, 4, 7, "0");
    draw_text_at(5, 6, 15, JOHAB("이벤트 조건 결합"));
    draw_flag_grid_frame();
    draw_menu(1);
    show_cursor();

    int32_t delay = 0;
    for (;;) {
        // The spinner changes the delay itself and returns other buttons to this loop. Its upper
        // limit of 63 is what the six bits in byte 31 can hold. There is no cancel: button 3 is
        // the way out.
        const int b = spin_number(&delay, 23, 4, 0, 63);
        if (b == 3) break;
        if (b == 2) {
            use_or = !use_or;
            menu[2].text = use_or ? kOr : kAnd;
            draw_menu_button(menu, 2, 0);
        } else if (b >= 4 && b < 68) {
            const int i = b - 4;
            conditions[i] = uint8_t((conditions[i] + 1) % 3);
            menu[b].text = kState[conditions[i]];
            draw_menu_button(menu, b, 0);
        }
        menu_hover_resume();
    }
    hide_cursor();
    // The record is written once, at the end. An index outside the pool still gets the dialog and
    // its delay.
    if (event >= 0 && event < EVENT_COUNT)
        encode_event_condition(event_ptr(event), conditions, use_or, int(delay));
    return int(delay);
}

int pick_event_flag(int event, int operation) {
    static MenuButton menu[67];
    static const char* const kSuffix[3] = {" = 1", " = 0", " ^= 1"};
    menu[0] = {JOHAB("  취소  "), 43, 15, 1, 0};
    menu[1] = {JOHAB("  결정  "), 43, 17, 1, 0};
    for (int i = 0; i < 64; ++i) flag_button(menu[2 + i], i, kNoFlag);
    menu[66] = END;
    const char* suffix = kSuffix[operation >= 0 && operation < 3 ? operation : 0];
    // Flag 0 is selected from the start, so confirming at once is a valid answer.
    int selected = 0;
    menu[2].text = kFlagMarker;

    editor_colour(15);
    editor_message(JOHAB("조작할 플랙을 선택해 주십시오."));
    set_menu(menu, nullptr, nullptr, 4, 15, 15, 4);
    set_panel_title(JOHAB("[설정 플랙 선택]"), 1);
    // Captures by reference, so each call prints the flag selected at that moment.
    auto show_line = [&] {
        {
            CursorOff off;
            BOXFILL(64, 56, 255, 7, 3, 0);
        }
        char line[32];
        std::snprintf(line, sizeof line, "flag No.%02d%s", selected, suffix);
        draw_text_at(10, 8, 15, line);
    };
    draw_flag_grid_frame();
    show_line();
    draw_menu(1);

    int r;
    for (;;) {
        r = editor_dialogs.choose(0, menu);
        // Flag buttons 2 to 65 move the marker and stay in the loop; cancel, confirm or any other
        // result leaves it.
        if (r < 2 || r >= 66) break;
        // The old button is cleared before selected changes, as its index is needed to find it.
        menu[2 + selected].text = kNoFlag;
        draw_menu_button(menu, 2 + selected, 0);
        selected = r - 2;
        menu[r].text = kFlagMarker;
        draw_menu_button(menu, r, 0);
        show_line();
        MOUSE::l_on();
    }
    // Written after a cancel too; the 0 returned then makes the wizard fail, and its caller frees
    // the event.
    if (event >= 0 && event < EVENT_COUNT) {
        uint8_t* e = event_ptr(event);
        e[0] = uint8_t(EV_FLAG_ON + (operation >= 0 && operation < 3 ? operation : 0));
        e[18] = uint8_t(selected);
    }
    return r == 1 ? 1 : 0;
}

// ---- Chains ------------------------------------------------------------------------------

int choose_event_chain(uint8_t* owner, const char* message) {
    for (;;) {
        editor_message(message);
        const int k = choose_event_kind(1, 0);
        if (k <= 0) clear_message_window();  // the prompt is answered: no event, or none chosen
        if (k < 0) return -1;
        if (k == 0) return 0;
        // A result of -1 means the user stepped back past the first event, so the question starts
        // again. A full pool gives -2, which ends here as success with the events already made.
        if (build_event_chain(owner, k) != -1) return 0;
    }
}

int choose_single_event(uint8_t* owner, bool ask_again) {
    for (;;) {
        editor_message(JOHAB("이벤트의 종류를 선택해 주십시오."));
        const int k = choose_event_kind(0, 0);
        if (k <= 0) clear_message_window();  // the prompt is answered: no event, or none chosen
        if (k < 0) return -1;
        // "No event" takes no record from the pool.
        if (k == 0) return 0;
        const int e = event_alloc();
        if (e < 0) {
            pool_full(kPoolEmpty, 15);
            return -1;
        }
        // The owner's byte is set after the wizard succeeds, so a cancel leaves it as it was. No
        // condition dialog is run for a single event.
        if (run_event_wizard(e, k) == 0) {
            *owner = uint8_t(e);
            return 0;
        }
        // A cancelled wizard gives its event back.
        free_event(e);
        if (!ask_again) return -1;
    }
}

int build_event_chain(uint8_t* owner, int first_choice) {
    int events[CHAIN_LIMIT], delays[CHAIN_LIMIT];
    int n = 0, sum = 0, choice = first_choice;
    // owner moves on to the link byte of the latest event, so the device's own byte is kept here
    // for the case that the chain is emptied.
    uint8_t* const first_owner = owner;
    for (;;) {
        // Step 1 and 2: a new event for the choice.
        const int e = event_alloc();
        // The link that would have named the new event already holds 255, so a chain cut short
        // here is still properly ended.
        if (e < 0) {
            pool_full(kPoolEmpty, 15);
            wait_ms(1000);
            drop_clicks();
            return -2;
        }
        *owner = uint8_t(e);
        if (run_event_wizard(e, choice) != 0) {
            // Only this event is dropped. With earlier ones in place, the loop below asks again
            // what should follow them.
            free_event(e);
            *owner = 255;
            if (n == 0) return -1;
        } else {
            const int delay = editor_dialogs.condition(e);
            // n stays below CHAIN_LIMIT here, because the check further down starts no new event
            // once the limit is reached.
            events[n] = e;
            delays[n] = delay;
            sum += delay;
            ++n;
        }
        // Step 3 and 4: what follows the last event made.
        for (;;) {
            char text[96];
            std::snprintf(text, sizeof text, JOHAB("연동 이벤트 [%d](을)를 선택해 주십시오."), n);
            editor_message(text);
            const int k = choose_event_kind(1, n >= CHAIN_LIMIT ? 2 : 1);
            if (k < 0) {
                // One step back: the last event goes.
                --n;
                free_event(events[n]);
                sum -= delays[n];
                if (n == 0) {
                    *first_owner = 255;
                    return -1;
                }
                event_ptr(events[n - 1])[1] = 255;
                continue;
            }
            uint8_t* last = event_ptr(events[n - 1]);
            last[1] = 255;
            if (k == 0) return 0;
            if (k == 3) {
                // The last event links back to the first; with a single event it links to itself.
                last[1] = uint8_t(events[0]);
                // A ring without any pause would run round at once for ever.
                if (sum == 0) last[31] = uint8_t(last[31] + 1);
                return 0;
            }
            // The limit holds even if the kind menu let another entry through.
            if (n >= CHAIN_LIMIT) continue;
            // The next event will be written into the link byte of this one, which is how the
            // chain grows.
            owner = last + 1;
            choice = k;
            break;
        }
    }
}

// ---- Device setups -------------------------------------------------------------------------

namespace {

// The method and hidden-attribute steps both setups share: -1 cancelled, else detailed 0/1 and
// hidden 0/1 through the pointers.
int method_and_hidden(const char* title, const char* method_message, int* detailed, int* hidden) {
    run_menu_redraw_hook();
    set_panel_title(title, 0);
    editor_message(method_message);
    const int m = choose_on_panel(method_menu, clear_command_panel, 2);
    // Both outputs are stored after the second answer, so a cancel at either step leaves them
    // unchanged.
    if (m != 0 && m != 1) return -1;
    editor_message(JOHAB("숨겨짐 속성을 설정해 주십시오."));
    const int h = choose_on_panel(hidden_menu, clear_command_panel, 2);
    if (h != 0 && h != 1) return -1;
    *detailed = m;
    *hidden = h;
    return 0;
}

void clear_view() {
    clear_text_window(1, 1, 52, 19);
    CursorOff off;
    BOXFILL(16, 16, 399, 129, 0, 0);
}

// A device's events: in a detailed setup a chain for ON and, with_off, one for OFF; in a simple
// one a single ON event. -1 when cancelled.
int device_events(uint8_t* d, int detailed, bool with_off, const char* on_message,
                  const char* off_message) {
    // Byte 3 of the device names the first ON event, byte 4 the first OFF event.
    if (!detailed) return choose_single_event(d + 3, true);
    if (choose_event_chain(d + 3, on_message) < 0) return -1;
    clear_view();
    if (with_off) {
        // Keeps the click that ended the ON chain from answering the first OFF menu as well.
        wait_ms(500);
        drop_clicks();
        if (choose_event_chain(d + 4, off_message) < 0) return -1;
        clear_view();
    }
    return 0;
}

// Both setups keep 255 in byte 2, and in byte 5 for a hidden device, while events are chosen. On
// success these become 0; a byte 5 of 1 stays. The panel and text state are restored on a cancel
// too.
int finish_setup(uint8_t* d, int result, const TEXT_INFO& saved) {
    if (result != -1) {
        if (d[5] == 255) d[5] = 0;
        d[2] = 0;
    }
    restore_command_panel();
    clear_text_window(1, 1, 52, 18);
    _X_RESTORETEXT(&saved);
    return result;
}

}  // namespace

int setup_floor_device(int device) {
    if (device < 0 || device >= DEVICE_COUNT) return -1;
    uint8_t* d = device_ptr(device);
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    int detailed = 0, hidden = 0;
    if (method_and_hidden(JOHAB("[바닥장치설정]"), JOHAB("설정 방법을 선택해 주십시오"), &detailed,
                          &hidden) < 0)
        return finish_setup(d, -1, saved);
    // A simple setup skips the questions below and keeps these values: weight 0 and an OFF side
    // that is not ruled out.
    int on_only = 0, high = 0, low = 0;
    if (detailed) {
        editor_message(JOHAB("동작 타입을 선택해 주십시오."));
        const int t = choose_on_panel(floor_type_menu, clear_command_panel, 2);
        if (t != 0 && t != 1) return finish_setup(d, -1, saved);
        on_only = t;
        editor_message(JOHAB("동작의 조건을 선택해 주십시오."));
        const int c = choose_on_panel(trigger_menu, clear_command_panel, 4);
        if (c == 0) {
            editor_message(JOHAB("가동 중량을 설정해 주십시오."));
            const int w = editor_dialogs.weight();
            if (w < 0) return finish_setup(d, -1, saved);
            // The weight is split into two bytes: 1000 kg gives 3 and 232. The dialog's limit of
            // 32767 keeps the high byte at 127 or less.
            high = w / 256;
            low = w % 256;
        } else if (c == 1) {
            high = TRIGGER_PARTY;
        } else if (c == 2) {
            high = TRIGGER_ITEM;
            // 255 stands for any item. It cannot clash with a chosen one, whose slot is at most
            // 199.
            low = 255;
        } else if (c == 3) {
            editor_message(JOHAB("바닥 장치를 동작시킬 아이템을 선택해 주십시오."));
            const int slot = editor_dialogs.item();
            if (slot < 0) return finish_setup(d, -1, saved);
            high = TRIGGER_ITEM;
            low = slot;
        } else {
            return finish_setup(d, -1, saved);
        }
    }
    // Nothing is written to the device before this point, so cancelling one of the questions above
    // leaves it untouched.
    d[9] = uint8_t(high);
    d[0] = uint8_t(low);
    d[3] = 255;
    // With ON only, no OFF chain is asked for, so OFF_NEVER is not overwritten by an event index.
    d[4] = on_only ? OFF_NEVER : 255;
    d[5] = hidden ? 255 : 1;
    d[2] = 255;
    // A simple setup has no OFF event: d[4] stays 255.
    return finish_setup(d,
                        device_events(d, detailed, !on_only,
                                      JOHAB("바닥 장치가 ON이 되었을 때의 기본 이벤트를 선택해주십시오."),
                                      JOHAB("바닥 장치가 OFF가 되었을 때의 기본 이벤트를 선택해주십시오.")),
                        saved);
}

int setup_wall_device(int device) {
    if (device < 0 || device >= DEVICE_COUNT) return -1;
    uint8_t* d = device_ptr(device);
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    int detailed = 0, hidden = 0;
    if (method_and_hidden(JOHAB("[열쇠구멍스위치설정]"), JOHAB("설정 방법을 선택해 주십시오."),
                          &detailed, &hidden) < 0)
        return finish_setup(d, -1, saved);
    // The simple setup offers just the keyhole and the push switch. The table is shared, so both
    // entries are enabled again before any return.
    wall_kind_menu[1].enabled = wall_kind_menu[2].enabled = uint8_t(detailed);
    editor_message(JOHAB("종류를 선택해 주십시오."));
    const int kind = choose_on_panel(wall_kind_menu, clear_command_panel, 5);
    wall_kind_menu[1].enabled = wall_kind_menu[2].enabled = 1;
    if (kind < 0 || kind > 3 || (!detailed && (kind == 1 || kind == 2)))
        return finish_setup(d, -1, saved);
    // The panel menu is taken down first, as the picture picker tracks the mouse itself.
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    const int picture = editor_dialogs.picture();
    if (picture < 0 || picture > 7) return finish_setup(d, -1, saved);
    int key = 255;
    if (kind == 0) {
        editor_message(JOHAB("열쇠를 선택해 주십시오."));
        key = editor_dialogs.item();
        if (key < 0) return finish_setup(d, -1, saved);
    }
    d[1] = uint8_t(kind + DEVICE_KEYHOLE);
    // The device belongs to the wall the party faces at the time of the setup.
    d[9] = uint8_t(etc_data.v & 3);
    d[0] = uint8_t(picture);
    d[3] = 255;
    // Byte 4 has two uses: the key's item slot for a keyhole, the first OFF event otherwise. An
    // OFF chain is therefore asked for a toggle switch alone, or it would overwrite the key.
    d[4] = uint8_t(key);
    d[5] = hidden ? 255 : 1;
    d[2] = 255;
    return finish_setup(
        d,
        device_events(d, detailed, d[1] == DEVICE_TOGGLE,
                      JOHAB("열쇠 구멍, 스위치가 ON이 되었을 때의 기본 이벤트를선택해 주십시오."),
                      JOHAB("열쇠 구멍, 스위치가 OFF가 되었을 때의 기본 이벤트를선택해 주십시오.")),
        saved);
}

// ---- Device picture picker -----------------------------------------------------------------

int device_picture_at(int x, int y) {
    // Four pictures by two, each 64 by 32, at a pitch of 80 by 48. Point (230, 90) is 166 and 58
    // from the corner: column 2, row 1, picture 6. At x 130 the remainder is 66, which lies in a
    // gap. Testing the bounds first keeps the remainders from going negative.
    if (x < 64 || x > 383 || y < 32 || y > 127) return -1;
    if ((x - 64) % 80 >= 64 || (y - 32) % 48 >= 32) return -1;
    return (x - 64) / 80 + (y - 32) / 48 * 4;
}

namespace {

void read_plane0(uint16_t seg, uint16_t off, uint8_t* out, int count) {
    // Held for the whole read, so interrupt code cannot run while VSEG_ and the graphics
    // controller are changed.
    pc::InterruptGuard guard;
    const uint16_t old_seg = VSEG_;
    VSEG_ = seg;
    // Register 4 of the VGA graphics controller selects the plane a processor read returns; here
    // it is plane 0.
    pc::outportb(0x3CE, 4);
    pc::outportb(0x3CF, 0);
    for (int i = 0; i < count; ++i) out[i] = vram::read(uint16_t(off + i));
    VSEG_ = old_seg;
}

void draw_picture_box(int k, int frame) {
    const int x = 64 + 80 * (k % 4), y = 32 + 48 * (k / 4);
    CursorOff off;
    // The frame lies just outside the picture, so it can be recoloured without drawing the picture
    // again.
    BOX(x - 2, y - 1, 67, 33, frame, 0);
}

void draw_picture(int k) {
    const int x = 64 + 80 * (k % 4), y = 32 + 48 * (k / 4);
    uint8_t bytes[1024];
    // Each picture takes 1024 bytes in plane 0, so picture 3 starts at 3072. Inside it the four
    // colour planes follow each other, 256 bytes each: 32 rows of 8 bytes.
    read_plane0(0xA800, uint16_t(k * 1024), bytes, 1024);
    CursorOff off;
    BOXFILL(x, y, 63, 31, 2, 0);
    for (int r = 0; r < 32; ++r)
        for (int px = 0; px < 64; ++px) {
            int colour = 0;
            // Collects one bit from each plane. Pixel 10 of row 2 is bit 5 of byte 17 in each
            // 256-byte block, and plane p supplies bit p of the colour.
            for (int p = 0; p < 4; ++p) colour |= (bytes[p * 256 + r * 8 + px / 8] >> (7 - px % 8) & 1) << p;
            // Colour 0 is not drawn, so the background filled in above shows through.
            if (colour) PSET(x + px, y + r, colour);
        }
}

}  // namespace

int pick_device_picture() {
    editor_message(JOHAB("사용할 그래픽 데이터를 선택해 주십시오."));
    set_panel_title(JOHAB("[   그래픽 데이터 선택   ]"), 1);
    for (int k = 0; k < 8; ++k) {
        draw_picture(k);
        draw_picture_box(k, 4);
    }
    show_cursor();
    // Drops the clicks left over from the menus before, which could otherwise pick a picture at
    // once.
    drop_clicks();
    int hovered = -1;
    for (;;) {
        wait_ms(30);
        int x, y;
        pointer_position(&x, &y);
        const int h = device_picture_at(x, y);
        // Frames are redrawn only when the pointer enters another picture or a gap, not on every
        // 30 ms round.
        if (h != hovered) {
            if (hovered >= 0) draw_picture_box(hovered, 4);
            if (h >= 0) draw_picture_box(h, 5);
            hovered = h;
        }
        if (MOUSE::l_on()) {
            // Uses the place of the press, not where the pointer is now. A press in a gap is
            // ignored and the loop goes on.
            const int k = device_picture_at(MOUSE::x_l_on(), MOUSE::y_l_on());
            if (k >= 0) {
                hide_cursor();
                return k;
            }
        }
        if (MOUSE::r_on()) {
            hide_cursor();
            return -1;
        }
    }
}
