/*
 * Runs two modal dialogs that share one pattern: install a static menu with set_menu, draw it,
 * poll the mouse in wait_press, turn the press into a button index with menu_hit, and take the
 * menu down again. The state they work on is etc_data, which settings_dialog edits in place and
 * applies as it goes, so there is nothing to undo. save_exit_dialog runs saving and leaving as two
 * steps in a row, and a second question stands before the process ends.
 */
#include "dungeon/editor/system_dialogs.h"

#include <cstdlib>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/world/files.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/items.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "sound/bgm.h"

// The order must match SaveChoice, because the button index is used as the choice. The entry with
// the empty text ends the list, as in the other menus.
MenuButton save_menu[5] = {
    {JOHAB("   데이터 세이브    "), 18, 7, 1, 1},
    {JOHAB("  세이브하고 종료   "), 18, 9, 1, 1},
    {JOHAB("세이브하지 않고 종료"), 18, 11, 1, 1},
    {JOHAB("        취소        "), 18, 14, 1, 1},
    {"", 0, 0, 0, 0},
};

MenuButton exit_menu[3] = {
    {JOHAB("        종료        "), 18, 7, 1, 1},
    {JOHAB("  지도 에디트 재개  "), 18, 9, 1, 1},
    {"", 0, 0, 0, 0},
};

// Speed buttons (no shadow), then the six setting buttons whose texts show the values.
MenuButton settings_menu[11] = {
    {JOHAB("느림"), 24, 4, 1, 0},  {JOHAB("빠름"), 44, 4, 1, 0},
    {JOHAB("느림"), 24, 6, 1, 0},  {JOHAB("빠름"), 44, 6, 1, 0},
    {"", 5, 9, 1, 1},   {"", 5, 11, 1, 1},  {"", 5, 13, 1, 1},
    {"", 29, 9, 1, 1},  {"", 29, 11, 1, 1}, {"", 29, 13, 1, 1},
    {"", 0, 0, 0, 0},
};

namespace {

enum SaveChoice { SAVE = 0, SAVE_AND_EXIT, EXIT_UNSAVED, CANCEL };
// These are indexes into settings_menu: MUSIC is 4, the first of the six buttons whose text is
// filled in at run time.
enum SettingsButton {
    GAME_SLOWER, GAME_FASTER, CURSOR_SLOWER, CURSOR_FASTER, MUSIC, EFFECTS, FOOTSTEPS, PALETTE,
    ITEM_DISPLAY, ACTION_MODE,
};

// Index 1 is the "off" text here and in the next two tables, so a non-zero bgm or se in the game
// state means silence.
const char* const kMusic[2] = {JOHAB("   B G M      있음    "), JOHAB("   B G M      없음    ")};
const char* const kEffects[2] = {JOHAB("   효과음     있음    "), JOHAB("   효과음     없음    ")};
const char* const kFootsteps[2] = {JOHAB("   발소리     있음    "), JOHAB("   발소리     없음    ")};
const char* const kPalette[3] = {JOHAB("   파레트     16색    "), JOHAB("   파레트     액정    "),
                                 JOHAB("   파레트   액정반전  ")};
const char* const kItemDisplay[2] = {JOHAB("   아이템   세부표시  "), JOHAB("   아이템   간략표시  ")};
const char* const kActionMode[2] = {JOHAB(" 동작 모드  개별변경  "), JOHAB(" 동작 모드  자동변경  ")};

bool editing() { return etc_data.ymode != 0; }

// Mode icon i's press area (the icons stand at x 240 + 32 i, logical rows 125..140).
bool on_mode_icon(int i, int x, int y) { return point_in_rect(x, y, 240 + 32 * i, 125, 271 + 32 * i, 140); }

// Waits, polling every 5 ms, for a left press (its position) or a right press (false).
bool wait_press(int* x, int* y) {
    for (;;) {
        // The left button is tested first, so when both presses are waiting the left one wins.
        if (MOUSE::l_on()) {
            *x = MOUSE::x_l_on();
            *y = MOUSE::y_l_on();
            return true;
        }
        if (MOUSE::r_on()) return false;
        wait_ms(5);
        menu_hover_resume();
    }
}

// The stored name may fill its 13 bytes, so the copy has a 14th for a NUL of its own.
void play_current_song() {
    char song[14];
    std::memcpy(song, etc_data.bgmstr, 13);
    song[13] = 0;
    if (!BGM.bgmstr) BGM.bgmstr = etc_data.bgmstr;
    BGM.play(data_file_path(song));
}

}  // namespace

void show_mode_icons(int lit) {
    if (editing()) return;
    CursorOff off;
    for (int i = 0; i < 5; ++i) draw_mode_icon(i, i == lit ? 1 : 0, i != lit);
}

// Nine speeds fit eight cells because 0 lights none: value 3 colours cells 0 to 2, value 8 the
// whole bar.
void draw_speed_bar(int value, int y) {
    CursorOff off;
    for (int i = 0; i < 8; ++i) BOXFILL(218 + 16 * i, y + 1, 11, 5, i < value ? 3 : 1, 0);
}

// A faster cursor means a smaller divisor. Speeds outside the table are clamped: -1 gives 32 and
// 12 gives 2.
int cursor_speed_divisor(int mspeed) {
    static const int kDivisor[9] = {32, 24, 16, 12, 8, 6, 4, 3, 2};
    const int d = kDivisor[mspeed < 0 ? 0 : mspeed > 8 ? 8 : mspeed];
    return d == 0 ? 1 : d;
}

// This changes the text pointers alone; the screen follows at the next draw_menu. acmode packs two
// settings: bit 0 is the action mode, bit 1 the footsteps.
void set_settings_texts() {
    const ETC_DATA& e = etc_data;
    settings_menu[MUSIC].text = kMusic[e.bgm ? 1 : 0];
    settings_menu[EFFECTS].text = kEffects[e.se ? 1 : 0];
    settings_menu[FOOTSTEPS].text = kFootsteps[(e.acmode >> 1) & 1];
    settings_menu[PALETTE].text = kPalette[e.pmode >= 0 && e.pmode <= 2 ? e.pmode : 0];
    settings_menu[ITEM_DISPLAY].text = kItemDisplay[e.imode ? 1 : 0];
    settings_menu[ACTION_MODE].text = kActionMode[e.acmode & 1];
}

// ---- Save and exit -----------------------------------------------------------------------

int save_exit_dialog() {
    save_menu[CANCEL].enabled = editing() ? 1 : 0;
    hide_cursor();
    set_panel_title(JOHAB("데이터 보존과 종료"), 1);
    _X_WINDOW(1, 1, 80, 25);
    show_mode_icons(2);
    set_menu(save_menu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    show_cursor();
    MOUSE::l_on();

    // A right press leaves this value alone, and a press on icon 2 or beside the buttons gives it
    // too, so leaving without a save takes a deliberate hit.
    int choice = CANCEL;
    int x, y;
    if (wait_press(&x, &y)) {
        const int hit = on_mode_icon(2, x, y) ? CANCEL : menu_hit(save_menu, x, y);
        choice = hit < 0 ? CANCEL : hit;
    }
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    clear_message_window();
    editor_colour(3);

    if (choice == SAVE || choice == SAVE_AND_EXIT) {
        clear_message_window();
        _x_cprintf("%s", JOHAB("세이브 중..."));
        hide_cursor();
        // A save that fails stays in the data layer's question (retry, or end the program
        // without having saved): the dialog never goes on as if the data were saved.
        save_all_data(system_state);
        show_cursor();
        _x_cprintf("%s", JOHAB("\n\r세이브하였습니다."));
    }
    // SAVE_AND_EXIT passes through the block above first, so the data are written before the
    // question. Any answer but button 0 returns to the program, with the save already done.
    if (choice == SAVE_AND_EXIT || choice == EXIT_UNSAVED) {
        hide_cursor();
        set_panel_title(JOHAB("프로그램 종료   "), 1);
        set_menu(exit_menu, nullptr, nullptr, 4, 15, 15, 4);
        draw_menu(1);
        if (menu_choose(1, exit_menu) == 0) std::exit(254);
    }
    drop_clicks();
    reset_item_picture_cache();
    if (editing()) hide_cursor();
    return 0;
}

// ---- Settings ----------------------------------------------------------------------------

void settings_dialog() {
    // A reference, not a copy: a right press or a press on icon 3 closes the dialog and keeps what
    // was changed.
    ETC_DATA& e = etc_data;
    set_settings_texts();
    hide_cursor();
    set_panel_title(JOHAB("시스템 환경 설정"), 1);
    show_mode_icons(3);
    set_menu(settings_menu, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    editor_colour(3);
    _X_WINDOW(1, 1, 80, 25);
    _X_GOTOXY(9, 4);
    _x_cprintf("%s", JOHAB("게임 속도 "));
    _X_GOTOXY(9, 6);
    _x_cprintf("%s", JOHAB("커서 이동   "));
    show_cursor();
    draw_speed_bar(e.gspeed, 24);
    draw_speed_bar(e.mspeed, 40);

    int x, y;
    while (wait_press(&x, &y)) {
        if (on_mode_icon(3, x, y)) break;
        const int b = menu_hit(settings_menu, x, y);
        switch (b) {
        case GAME_SLOWER: case GAME_FASTER:
            e.gspeed = int8_t(b == GAME_SLOWER ? (e.gspeed > 0 ? e.gspeed - 1 : 0) : (e.gspeed < 8 ? e.gspeed + 1 : 8));
            draw_speed_bar(e.gspeed, 24);
            break;
        case CURSOR_SLOWER: case CURSOR_FASTER: {
            e.mspeed = int8_t(b == CURSOR_SLOWER ? (e.mspeed > 0 ? e.mspeed - 1 : 0) : (e.mspeed < 8 ? e.mspeed + 1 : 8));
            draw_speed_bar(e.mspeed, 40);
            // The same divisor goes to both axes. Going from speed 4 to 5 lowers it from 8 to 6.
            const int d = cursor_speed_divisor(e.mspeed);
            MOUSE::sense(d, d);
            break;
        }
        case MUSIC:
            // The stop is tested before the flag flips and the start after it, so exactly one of
            // the two runs on each press.
            if (!e.bgm) BGM.stop();
            e.bgm = int8_t(e.bgm ? 0 : 1);
            if (!e.bgm) play_current_song();
            break;
        case EFFECTS: e.se = int8_t(e.se ? 0 : 1); break;
        // Flipping bit 1 leaves the action mode in bit 0 as it was: 1 becomes 3, then 1 again.
        case FOOTSTEPS: e.acmode = int8_t(e.acmode ^ 2); break;
        case PALETTE: {
            // Cycles 0, 1, 2, 0. A value out of range counts as 0 and so moves on to 1.
            e.pmode = int8_t(((e.pmode >= 0 && e.pmode <= 2 ? e.pmode : 0) + 1) % 3);
            for (int c = 0; c < 16; ++c) {
                // The table holds 16 colours per mode in a row: colour 5 of mode 2 is entry 37.
                const int16_t* rgb = palette_table.rgb[16 * e.pmode + c];
                palette_set_colour(c, rgb[0], rgb[1], rgb[2]);
            }
            break;
        }
        case ITEM_DISPLAY: e.imode = int8_t(e.imode ? 0 : 1); break;
        case ACTION_MODE: e.acmode = int8_t(e.acmode ^ 1); break;
        // A press that hits no button goes back to waiting without a redraw.
        default: continue;
        }
        set_settings_texts();
        draw_menu(1);
    }

    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    clear_message_window();
    drop_clicks();
    if (editing()) hide_cursor();
}
