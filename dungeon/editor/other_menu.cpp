/*
 * Offers one menu of editor jobs and carries out the one picked. run_other_menu draws the menu,
 * waits for a choice, wipes the left panel and calls the function of that entry, then wipes the
 * panel again whatever the outcome. The jobs act directly on the running level (map cells, device
 * records, event queue, song) and on etc_data, which holds the party's position, the level number
 * and the modes. The switch reset, the level move and the making of a potion keep their effect in
 * a function apart from the dialog, so it can run without the questions.
 */
#include "dungeon/editor/other_menu.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/map_mode.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/editor/system_dialogs.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/spells.h"
#include "dungeon/world/system.h"
#include "dungeon/world/text_walls.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "sound/bgm.h"

// The row order must match OtherEntry, because run_other_menu switches on the index of the chosen
// button. The entry with the empty text closes the list, so a new job goes in before it and at the
// same place in the enum.
MenuButton other_menu[12] = {
    {JOHAB("     B G M 설정     "), 7, 5, 1, 1},
    {JOHAB("  메모리 사용 상황  "), 7, 7, 1, 1},
    {JOHAB("  이벤트 플랙 설정  "), 7, 9, 1, 1},
    {JOHAB(" 스위치 종류의 리셋 "), 7, 11, 1, 1},
    {JOHAB("   연결 통로 작성   "), 7, 13, 1, 1},
    {JOHAB("   연결 통로 삭제   "), 7, 15, 1, 1},
    {JOHAB("   이동 모드 설정   "), 7, 17, 1, 1},
    {JOHAB("  시스템 환경 설정  "), 29, 5, 1, 1},
    {JOHAB(" 데이터 보존, 종료  "), 29, 7, 1, 1},
    {JOHAB("   L E V E L 이동   "), 29, 9, 1, 1},
    {JOHAB("    비약의 작성     "), 29, 11, 1, 1},
    {"", 0, 0, 0, 0},
};

namespace {

enum OtherEntry {
    SONG, MEMORY, FLAGS, SWITCH_RESET, PASSAGE_MAKE, PASSAGE_DELETE, MODES, SETTINGS, SAVE_EXIT,
    LEVEL_MOVE, POTION,
};

MenuButton flag_menu[2] = {
    {JOHAB("  종료  "), 42, 17, 1, 0},
    {"", 0, 0, 0, 0},
};

char level_buttons[LEVEL_COUNT][24];
MenuButton level_menu[LEVEL_COUNT + 1];

// The operation-mode menu: four value buttons and the end button.
MenuButton mode_menu[6];

// The text window stays set to the left panel afterwards, so text printed next lands inside it
// unless the caller sets another window.
void clear_left_panel() {
    CursorOff off;
    _X_WINDOW(3, 1, 52, 20);
    _X_CLRSCR();
}

void print_at(int column, int row, const char* text) {
    _X_GOTOXY(column, row);
    _x_cprintf("%s", text);
}

// Polls every 30 ms until the right button is pressed.
void wait_right_press() {
    while (!MOUSE::r_on()) wait_ms(30);
}

// ---- Event flags ---------------------------------------------------------------------------

void draw_flag(int i) {
    // Flags lie in rows of eight. Flag 19 is row 2, column 3: its box starts at pixel (160, 56)
    // and its text at column 21, row 8, the same spot in 8 by 8 characters. The caller's text
    // window and colour are saved and put back, so one flag can be redrawn from the click loop.
    CursorOff off;
    const int row = i / 8, column = i % 8;
    const bool on = event_flag(i) != 0;
    BOXFILL(64 + 32 * column, 40 + 8 * row, 31, 7, on ? 5 : 4, 0);
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTCOLOR(15);
    print_at(9 + 4 * column, 6 + row, on ? " On " : " Off");
    _X_RESTORETEXT(&saved);
}

// ---- Passages ------------------------------------------------------------------------------

// The passage's cell: above the party on layer 1, below it on layer 5.
int passage_direction() { return etc_data.y == 1 ? -1 : 1; }

// ---- Operation modes -----------------------------------------------------------------------

const char* const kMovement[3] = {JOHAB(" 통상이동 "), JOHAB(" 자유이동 "), JOHAB(" 이동불가 ")};
const char* const kShown[2] = {JOHAB("   없음   "), JOHAB("   있음   ")};
const char* const kHidden[2] = {JOHAB(" 표시안함 "), JOHAB("   표시   ")};
// Reads the other way round from the two pairs above: 0 means that warps and floor devices work, 1
// that they do not.
const char* const kWarps[2] = {JOHAB("   유효   "), JOHAB("   무효   ")};

// Rebuilds the buttons from etc_data, since their captions are the current values. A movement mode
// outside 0 to 2 takes the first caption, which keeps the index inside the table.
void set_mode_texts() {
    const ETC_DATA& e = etc_data;
    mode_menu[0] = {kMovement[e.xmode >= 0 && e.xmode <= 2 ? e.xmode : 0], 34, 6, 1, 1};
    mode_menu[1] = {kShown[e.xyzmode ? 1 : 0], 34, 8, 1, 1};
    mode_menu[2] = {kHidden[e.lkmode ? 1 : 0], 34, 10, 1, 1};
    mode_menu[3] = {kWarps[e.wpmode ? 1 : 0], 34, 12, 1, 1};
    mode_menu[4] = {JOHAB("   종료   "), 34, 17, 1, 1};
    mode_menu[5] = {"", 0, 0, 0, 0};
}

}  // namespace

// ---- The menu --------------------------------------------------------------------------------

void run_other_menu() {
    clear_left_panel();
    clear_message_window();
    editor_message(JOHAB("실행할 메뉴를 선택해 주십시오."));
    set_menu(other_menu, nullptr, nullptr, 4, 15, 15, 4);
    set_panel_title(JOHAB("  기타 처리 "), 1);
    draw_menu(1);
    const int choice = editor_dialogs.choose(-2, other_menu);

    {
        CursorOff off;
        BOXFILL(16, 16, 399, 129, 0, 0);
    }
    _X_WINDOW(1, 1, 52, 24);
    _X_CLRSCR();
    switch (choice) {
    case SONG: {
        char name[14];
        std::memcpy(name, level_song, 13);
        name[13] = 0;
        if (const char* chosen = editor_dialogs.song(name, 1)) {
            // Clearing the whole field first leaves nothing of a longer old name behind, and
            // copying at most SONG_SIZE - 1 characters keeps a closing zero.
            std::memset(level_song, 0, sizeof level_song);
            std::strncpy(level_song, chosen, LevelRecord::SONG_SIZE - 1);
        }
        clear_message_window();  // the chooser's prompt
        break;
    }
    case MEMORY: show_memory_report(); break;
    case FLAGS: edit_event_flags(); break;
    case SWITCH_RESET: reset_switch_kinds(); break;
    case PASSAGE_MAKE: create_passage(); break;
    case PASSAGE_DELETE: delete_passage(); break;
    case MODES: edit_operation_mode(); break;
    case SETTINGS: settings_dialog(); break;
    case SAVE_EXIT: save_exit_dialog(); break;
    case LEVEL_MOVE: move_to_level(); break;
    case POTION: create_potion(); break;
    default: break;
    }
    // The message window keeps what the entry said last, a refusal or the potion's name; a
    // prompt that was answered or cancelled goes.
    clear_left_panel();
    editor_colour(15);
}

// ---- Memory report ---------------------------------------------------------------------------

MemoryCounts memory_counts() {
    // Each pool marks a free entry in its own way: definition 0 for an item, a zero word for a
    // chest place, -1 in the word at offset 58 for a monster, link -1 for a device. Items are
    // counted from 1, so their maximum is ITEM_COUNT - 1.
    MemoryCounts m{};
    const int max[8] = {ITEM_COUNT - 1, 80, 48, DEVICE_COUNT, DEVICE_COUNT, DEVICE_COUNT, EVENT_COUNT, TEXT_WALLS};
    for (int i = 1; i < ITEM_COUNT; ++i) m.free[0] += item_get16(i, ITEM_DEFINITION) == 0;
    for (int k = 0; k < 80; ++k) m.free[1] += chest_word(25 * k) == 0;
    for (int i = 0; i < 48; ++i) m.free[2] += le::get16s(bank0.monsters + i * 64 + 58) == -1;
    int free_devices = 0;
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        if (device_link_word(n) == -1) {
            ++free_devices;
            continue;
        }
        const int type = device_ptr(n)[1];
        // An allocated device whose type is still 255 counts with the keys and switches.
        if (type == DEVICE_WARP) ++m.used[4];
        else if (type == DEVICE_FLOOR) ++m.used[5];
        else ++m.used[3];
    }
    // The three device lines draw on one pool, so they show the same free count, and their used
    // counts come from the loop above, not from a subtraction. With 20 wall devices, 5 warps and 3
    // floor devices in a pool of 128, each line shows 100 free.
    m.free[3] = m.free[4] = m.free[5] = free_devices;
    for (int e = 0; e < EVENT_COUNT; ++e) m.free[6] += event_ptr(e)[0] == EV_FREE;
    for (int e = 0; e < TEXT_WALLS; ++e) m.free[7] += text_wall_table[1 + 3 * e] == 0;
    for (int k : {0, 1, 2, 6, 7}) m.used[k] = max[k] - m.free[k];
    return m;
}

void show_memory_report() {
    clear_message_window();
    editor_message(JOHAB("오른쪽 버튼을 클릭해 주십시오."));
    set_panel_title(JOHAB("메모리 사용 상황"), 1);
    // The maxima are written out in these texts while the counts come from the pools themselves,
    // so a change of a pool's size must be made here too.
    static const char* const kFormat[8] = {
        JOHAB("아이템       최대 1023 사용중 %4d 미사용 %4d"),
        JOHAB("상자 아이템  최대   80 사용중 %4d 미사용 %4d"),
        JOHAB("몬스터       최대   48 사용중 %4d 미사용 %4d"),
        JOHAB("열쇠,스위치  최대  128 사용중 %4d 미사용 %4d"),
        JOHAB("홀로 스코프  최대  128 사용중 %4d 미사용 %4d"),
        JOHAB("바닥 장치    최대  128 사용중 %4d 미사용 %4d"),
        JOHAB("이벤트       최대  200 사용중 %4d 미사용 %4d"),
        JOHAB("문자벽       최대   10 사용중 %4d 미사용 %4d"),
    };
    const MemoryCounts m = memory_counts();
    {
        CursorOff off;
        _X_WINDOW(1, 1, 52, 24);
        editor_colour(15);
        for (int i = 0; i < 8; ++i) {
            _X_GOTOXY(5, 4 + 2 * i);
            _x_cprintf(kFormat[i], m.used[i], m.free[i]);
        }
    }
    show_cursor();
    wait_right_press();
    MOUSE::l_on();
    clear_message_window();
}

// ---- Event flags -----------------------------------------------------------------------------

void edit_event_flags() {
    set_panel_title(JOHAB(" 이벤트 플랙의 표시, 변경 "), 1);
    {
        CursorOff off;
        BOXFILL(64, 40, 254, 63, 4, 0);
    }
    set_menu(flag_menu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    _X_WINDOW(1, 1, 80, 25);
    editor_colour(15);
    for (int row = 0; row < 8; ++row) {
        _X_GOTOXY(5, 6 + row);
        _x_cprintf("+%02d", row * 8);
    }
    for (int i = 0; i < 64; ++i) draw_flag(i);
    show_cursor();
    drop_clicks();
    for (;;) {
        wait_ms(30);
        if (MOUSE::r_on()) break;
        if (MOUSE::l_on()) {
            const int x = MOUSE::x_l_on(), y = MOUSE::y_l_on();
            if (menu_hit(flag_menu, x, y) == 0) break;
            if (point_in_rect(x, y, 64, 40, 318, 103)) {
                // Integer division turns the pixel into a cell: a click at (170, 60) gives row 2
                // and column 3, flag 19. The rectangle tested before ends at (318, 103), so row
                // and column stop at 7 and the index at 63.
                const int i = ((y - 40) / 8) * 8 + (x - 64) / 32;
                set_event_flag(i, !event_flag(i));
                draw_flag(i);
            }
        }
        menu_hover_resume();
    }
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    hide_cursor();
}

// ---- Switch kinds ----------------------------------------------------------------------------

void reset_switch_states() {
    for (int n = 0; n < DEVICE_COUNT; ++n) {
        uint8_t* d = device_ptr(n);
        // The type test matters because byte 2 means different things: in a warp it holds the x of
        // the destination, so clearing it for all devices would send the warps to x 0.
        if (d[1] == DEVICE_KEYHOLE || d[1] == DEVICE_STAY_ON || (d[1] == DEVICE_FLOOR && d[4] == OFF_NEVER))
            d[2] = 0;
    }
    // Without this, events queued before the reset would still run on the restored switches.
    event_queue_clear();
}

void reset_switch_kinds() {
    clear_message_window();
    editor_colour(15);
    editor_message(JOHAB("LEVEL 안에 존재하는 모든 '열쇠 구멍', 'ON상태만 있는 바닥장치','꺼지지 않는 스위치'를 "
                         "초기 상태로 되돌리고, 실행중인이벤트를 정지시킵니다."));
    set_menu(pick_menu, clear_command_panel, clear_command_panel, 4, 15, 15, 4);
    set_panel_title(JOHAB(" 스위치 종류의 리셋 "), 0);
    draw_menu(1);
    if (editor_dialogs.choose(1, pick_menu) == 0) reset_switch_states();
    clear_message_window();
}

// ---- Passages --------------------------------------------------------------------------------

int passage_allowed() {
    clear_message_window();
    const ETC_DATA& e = etc_data;
    if (e.y == 1 && e.fl == 1) {
        editor_message(JOHAB("\aLEVEL 1 의 최상층에서는 사용할 수 없습니다."));
        return -1;
    }
    if (e.y == 5 && e.fl == LEVEL_COUNT) {
        editor_message(JOHAB("\aLEVEL 14 의 최하층에서는 사용할 수 없습니다."));
        return -1;
    }
    if (e.y != 1 && e.y != 5) {
        editor_message(JOHAB("\a최상층이나 최하층에서밖에 사용할 수 없습니다."));
        return -1;
    }
    const int own = map_get_cell(e.x, e.y, e.z);
    if (own >= 64) {
        editor_message(JOHAB("\a문의 아래위에는 설치할 수 없습니다."));
        return -1;
    }
    return own;
}

// Changes the boundary layer next to the party, layer 0 from layer 1 or layer 6 from layer 5, then
// hands the direction to shared_layer_writer. Both refusals come before the first write, so a
// refused passage leaves the map untouched.
void create_passage() {
    const int own = passage_allowed();
    if (own < 0) return;
    const ETC_DATA& e = etc_data;
    const int d = passage_direction(), layer = e.y + d;
    // The boundary layer holds walls and passages only: four walls around means no passage
    // touches the new one.
    const int around = map_get_cell(e.x + 1, layer, e.z) + map_get_cell(e.x - 1, layer, e.z) +
                       map_get_cell(e.x, layer, e.z + 1) + map_get_cell(e.x, layer, e.z - 1);
    // An existing passage is at least 0x30, so a single one beside the new cell already lifts the
    // sum far above 4.
    if (around != 4) {
        editor_message(JOHAB("\a연결 통로를 바로 붙여서 설치할 수 없습니다."));
        return;
    }
    // In a wall, text wall or holoscope the low four bits are no floor content, so these give a
    // bare 0x30. Otherwise the content is carried along: an own cell of 2 makes 0x32, while 0x21
    // makes 0x30.
    map_set_cell(e.x, layer, e.z, own == 1 || (own >= 16 && own <= 47) ? 0x30 : (own & 0x0F) | 0x30);
    shared_layer_writer(d);
}

void delete_passage() {
    if (passage_allowed() < 0) return;
    const ETC_DATA& e = etc_data;
    const int d = passage_direction(), layer = e.y + d;
    if (map_get_cell(e.x, layer, e.z) == 1) {
        editor_message(JOHAB("\a연결 통로가 없습니다."));
        return;
    }
    map_set_cell(e.x, layer, e.z, 1);
    shared_layer_writer(d);
}

// ---- Operation modes -------------------------------------------------------------------------

void edit_operation_mode() {
    set_panel_title(JOHAB("동작 모드 설정"), 1);
    _X_WINDOW(1, 1, 80, 25);
    editor_colour(15);
    print_at(11, 6, JOHAB("이동 모드 "));
    print_at(11, 8, JOHAB("좌표표시"));
    print_at(11, 10, JOHAB("숨겨짐속성"));
    print_at(11, 12, JOHAB("워프, 바닥 장치 "));
    ETC_DATA& e = etc_data;
    for (;;) {
        set_mode_texts();
        set_menu(mode_menu, nullptr, nullptr, 4, 15, 15, 4);
        draw_menu(1);
        const int b = editor_dialogs.choose(4, mode_menu);
        // The button swaps 0 and 1 only. Mode 2, no movement, can be left here but not chosen:
        // from 2 it goes to 0, then 1, then 0 again.
        if (b == 0) e.xmode = int8_t(e.xmode == 2 ? 0 : e.xmode == 0 ? 1 : 0);
        else if (b == 1) e.xyzmode = int8_t(e.xyzmode ? 0 : 1);
        else if (b == 2) e.lkmode = int8_t(e.lkmode ? 0 : 1);
        else if (b == 3) e.wpmode = int8_t(e.wpmode ? 0 : 1);
        else break;
    }
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
}

// ---- Level move ------------------------------------------------------------------------------

void change_to_level(int n) {
    ETC_DATA& e = etc_data;
    // e.fl counts from 1 and n from 0. The save must come before e.fl changes, or the running
    // level would be written in the new one's place: going from level 3 to n = 4 saves index 2,
    // sets e.fl to 5 and loads index 4.
    save_level(e.fl - 1, system_state);
    e.fl = int16_t(n + 1);
    load_level(n, system_state);
    e.x = 1, e.y = 1, e.z = 1, e.v = 0;
    char song[14];
    std::memcpy(song, level_song, 13);
    song[13] = 0;
    // When the new level has the same song, it plays on without a break; only a different name
    // stops the music.
    if (std::strncmp(song, e.bgmstr, 13) != 0) {
        BGM.stop();
        if (!BGM.bgmstr) BGM.bgmstr = e.bgmstr;
        world_song(data_file_path(song));
    }
}

void move_to_level() {
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        std::snprintf(level_buttons[n], sizeof level_buttons[n], "  L E V E L   (%2d)  ", n + 1);
        // Two columns of seven: n = 9 is level 10, in column 29 at row 9. The party's present
        // level is shown disabled.
        level_menu[n] = {level_buttons[n], uint8_t(n < 7 ? 7 : 29), uint8_t(5 + 2 * (n % 7)),
                         uint8_t(n + 1 != etc_data.fl), 1};
    }
    level_menu[LEVEL_COUNT] = {"", 0, 0, 0, 0};
    clear_message_window();
    editor_message(JOHAB("이동할 LEVEL을 선택해 주십시오."));
    set_panel_title(JOHAB("L E V E L 이동"), 1);
    set_menu(level_menu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    const int n = editor_dialogs.choose(-2, level_menu);
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    if (n < 0 || n >= LEVEL_COUNT || n + 1 == etc_data.fl) {
        clear_message_window();  // the prompt, once nothing was chosen
        return;
    }
    hide_cursor();
    change_to_level(n);
    show_cursor();
    // The party stands at (1, 1, 1), likely in rock: the map lets the user put it on a free
    // cell before going on.
    map_edit_mode();
}

// ---- Potions ---------------------------------------------------------------------------------

int make_potion(int spell) {
    uint8_t rec[formats::MagicRecord::SIZE];
    // A spell without a record and a full item pool both end as inst <= 0 and share one refusal.
    // No item is made for an unknown spell, so there is nothing to give back.
    const int inst = get_magic_record(spell, rec) ? create_item_instance(item_vessel) : -1;
    if (inst <= 0) {
        clear_message_window();
        pool_full(JOHAB("\a더 이상 아이템을 설치할 수 없습니다."), 15);
        return 0;
    }
    // A spell without a potion picture keeps the vessel's: the instance still names the spell
    // and never becomes a free entry while held.
    const int potion = rec[formats::MagicRecord::POTION_ITEM];
    if (item_definition_valid(potion)) retype_item(inst, potion);
    uint8_t* it = item_ptr(inst);
    it[ITEM_SPELL] = uint8_t(spell);
    it[ITEM_POTION] = 1;
    // The hand takes the item over only after the retyping and marking, so the cursor icon, the
    // name line and the leader's load are those of the finished potion and not of the vessel it
    // began as.
    set_hand_mode(HAND_TAKE);
    held_item = int16_t(inst);
    set_cursor_icon(item_get16(inst, ITEM_DEFINITION));
    show_item_name_weight(inst);
    add_leader_load(int16_t(item_get16(inst, ITEM_WEIGHT)));
    return inst;
}

void create_potion() {
    clear_left_panel();
    clear_message_window();
    editor_message(JOHAB("마법을 선택해 주십시오."));
    const int spell = pick_spell();
    if (spell < 0) {
        clear_message_window();  // the prompt, once nothing was chosen
        return;
    }
    make_potion(spell);
}
