/*
 * Shows the settings of the picked object, edits what a monster carries and what happens at its
 * death, and pages through chains of events. Both entry points start from the global pick, turn
 * its id into a pointer to the live record, and go no further when the id does not fit. A menu on
 * the command panel then selects either lines in the message window or view_event_chain(). That
 * viewer has event_chain_pages() flatten the linked chain into a list, and show_event() prints one
 * entry at a time.
 */
#include "dungeon/editor/object_info.h"

#include <cstdio>
#include <cstring>

#include "dungeon/editor/dialog.h"
#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/render.h"
#include "dungeon/world/system.h"
#include "editors/formats/monster_record.h"
#include "lib/johab.h"
#include "lib/text.h"

#define END {"", 0, 0, 0, 0}

// The order is that of the switch in edit_monster_extras(), so moving a button means moving its
// case.
MenuButton extras_menu[5] = {
    {JOHAB("     소지품 추가    "), 57, 4, 1, 1},
    {JOHAB(" 모든 소지품을 없앰 "), 57, 6, 1, 1},
    {JOHAB(" 소멸시 이벤트 설정 "), 57, 8, 1, 1},
    {JOHAB("        취소        "), 57, 10, 1, 1},
    END,
};

MenuButton monster_info_menu[4] = {
    {JOHAB("    소지품을 본다     "), 56, 4, 1, 1},
    {JOHAB(" 소멸시 이벤트를 본다 "), 56, 6, 1, 1},
    {JOHAB("         취소         "), 56, 10, 1, 1},
    END,
};

// Shared by wall and floor devices. Both handlers test the choices by index: 0 settings, 1 the ON
// chain, 2 the OFF chain.
MenuButton device_info_menu[5] = {
    {JOHAB("   기본 설정을 본다   "), 56, 4, 1, 1},
    {JOHAB(" ON일때 이벤트를 본다 "), 56, 6, 1, 1},
    {JOHAB("OFF일때 이벤트를 본다 "), 56, 8, 1, 1},
    {JOHAB("         취소         "), 56, 10, 1, 1},
    END,
};

MenuButton chain_viewer_menu[4] = {
    {JOHAB("  앞  "), 29, 18, 1, 0},
    {JOHAB("  뒤  "), 37, 18, 1, 0},
    {JOHAB(" 종료 "), 45, 18, 1, 0},
    END,
};

namespace {

constexpr int kItemSlots = 4;

// Returns the monster's own record, not a copy, so writes through the pointer change the level
// directly. An id outside the monster range, or a missing table, gives null.
uint8_t* picked_monster() {
    const int n = pick.id - OBJ_MONSTER;
    if (n < 0 || n >= MONSTER_COUNT || !bank0.monsters) return nullptr;
    return bank0.monsters + n * MONSTER_INSTANCE_SIZE;
}

// The keyhole, switch, floor device or warp picked, or null when the pick names none of the
// types (a passage's floor is picked with a warp's code).
const uint8_t* picked_device(int type_low, int type_high) {
    const int n = placed_device(pick.id, type_low, type_high);
    return n < 0 ? nullptr : device_ptr(n);
}

// A catalogue name ("" for a slot outside the catalogue).
const char* item_name(int slot) {
    // The buffer is static and reused, so a result is valid only until the next call. Two names in
    // one print call would both show the later one.
    static char name[33];
    name[0] = 0;
    // The copy stops at 32 bytes, so a name that fills its field without a terminating zero is
    // still cut correctly, with the 33rd byte for the zero.
    if (slot >= 0 && slot < ITEM_DEFINITIONS && item_records)
        std::snprintf(name, sizeof name, "%.32s", reinterpret_cast<const char*>(item_record(slot)));
    return name;
}

const char* monster_name(int slot) {
    static char name[formats::MR_NAME_SIZE + 1];
    name[0] = 0;
    if (slot >= 0 && slot < 4 && bank0.monster_records)
        std::snprintf(name, sizeof name, "%.*s", int(formats::MR_NAME_SIZE),
                      reinterpret_cast<const char*>(bank0.monster_records + slot * formats::MONSTER_RECORD_SIZE +
                                                    formats::MR_NAME));
    return name;
}

// Lines of the message window, each below the one before (the window is not opened again, so
// the cursor stays where the last line ended).
void info_line(const char* format, const char* a, const char* b = "") {
    // The finished line is printed through a plain %s, so a percent sign in a name is not taken as
    // a format. Text beyond 159 characters is cut.
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    _x_cprintf("\n\r%s", text);
}

void clear_info() {
    message_window();
    _X_CLRSCR();
}

// The value 1 means the device is visible, so the hidden property reads as absent. Other values
// read as present.
const char* shown_text(int shown) { return shown == 1 ? JOHAB("없음") : JOHAB("있음"); }
const char* state_text(int state) { return state ? "O N " : "O F F "; }

// ---- Monster extras ------------------------------------------------------------------------

void add_carried_item(uint8_t* m) {
    // A zero word marks a free slot. The search takes the first of the four, and reaching 4 means
    // the monster can carry no more.
    int k = 0;
    while (k < kItemSlots && le::get16(m + MI_ITEMS + 2 * k) != 0) ++k;
    if (k == kItemSlots) {
        clear_message_window();
        editor_message(JOHAB("\a\n\r더 이상 갖을 수 없습니다."));
        return;
    }
    editor_message(JOHAB("추가할 소지품을 선택해 주십시오."));
    const int slot = editor_dialogs.item();
    clear_message_window();  // the prompt is answered
    // A result outside the catalogue leaves the monster unchanged.
    if (slot < 0 || slot >= ITEM_DEFINITIONS) return;
    if (container_or_scroll(item_record(slot))) {
        clear_message_window();
        editor_message(JOHAB("\a\n\r두루마리나 상자를 설정할 수는 없습니다."));
        return;
    }
    le::put16(m + MI_ITEMS + 2 * k, uint16_t(slot));
    m[MI_FLAGS] |= 1;
}

void set_death_event(uint8_t* m) {
    clear_message_window();
    set_panel_title(JOHAB("소멸시 이벤트 설정"), 0);
    const int method = choose_on_panel(method_menu, clear_command_panel, 2);
    // Anything but the two methods returns before the old chain is touched, so cancelling here
    // keeps the present event.
    if (method != 0 && method != 1) return;
    // The old chain is freed before a new one is chosen. Writing 255, which the viewer takes as no
    // chain, keeps the monster from naming events that are free again.
    event_chain_free(m + MI_DEATH_EVENT);
    m[MI_DEATH_EVENT] = 255;
    const int r = method == 1 ? choose_event_chain(m + MI_DEATH_EVENT, JOHAB("기본 이벤트를 선택해 주십시오."))
                              : choose_single_event(m + MI_DEATH_EVENT, false);
    if (r == 0) m[MI_FLAGS] |= 1;
}

// ---- Info panel ----------------------------------------------------------------------------

void monster_info(const uint8_t* m) {
    const int c = choose_on_panel(monster_info_menu, clear_command_panel, 2);
    if (c == 0) {
        clear_info();
        // The four slots fill the four rows of the message window exactly. The line break comes
        // before each later name, because one after the last would scroll the first away.
        for (int k = 0; k < kItemSlots; ++k) {
            const char* name = item_name(le::get16(m + MI_ITEMS + 2 * k));
            _x_cprintf(k ? "\n\r%s" : "%s", name[0] ? name : JOHAB("미사용"));
        }
    } else if (c == 1) {
        view_event_chain(m[MI_DEATH_EVENT]);
    }
}

void wall_device_info(const uint8_t* d) {
    static const char* const kKinds[4] = {JOHAB("열쇠 구멍"), JOHAB("토글 스위치"), JOHAB("꺼지지 않는 스위치"),
                                          JOHAB("푸쉬형 스위치")};
    // The 3 is the index of the cancel button, which matches none of the branches and so shows
    // nothing.
    const int c = choose_on_panel(device_info_menu, clear_command_panel, 3);
    const bool keyhole = d[1] == DEVICE_KEYHOLE;
    if (c == 0) {
        clear_info();
        // The index stays within the four names because the caller accepts only types from
        // DEVICE_KEYHOLE to DEVICE_PUSH.
        _x_cprintf(JOHAB("종류      %s"), kKinds[d[1] - DEVICE_KEYHOLE]);
        info_line(JOHAB("숨겨짐속성%s  \n\r상태      %s"), shown_text(d[5]), state_text(d[2]));
        if (keyhole) info_line(JOHAB("열쇠      %s"), item_name(d[4]));
    } else if (c == 1) {
        view_event_chain(d[3]);
    } else if (c == 2) {
        // A keyhole's fourth byte is its key, not an event.
        view_event_chain(keyhole ? 255 : d[4]);
    }
}

void floor_device_info(const uint8_t* d) {
    const int c = choose_on_panel(device_info_menu, clear_command_panel, 3);
    if (c == 0) {
        clear_info();
        _x_cprintf(JOHAB("종류      %s"), d[4] == OFF_NEVER ? JOHAB("ON만    ") : "O N / O F F ");
        info_line(JOHAB("숨겨짐속성%s\n\r상태      %s"), shown_text(d[5]), state_text(d[2]));
        char trigger[48];
        // Byte 9 is either one of two codes or the high byte of a weight. With the item code, byte
        // 0 names the item and 255 accepts any, otherwise it is the low byte of the weight.
        if (d[9] == TRIGGER_PARTY)
            std::snprintf(trigger, sizeof trigger, "%s", JOHAB("플레이어  "));
        else if (d[9] == TRIGGER_ITEM)
            std::snprintf(trigger, sizeof trigger, "%s", d[0] == 255 ? JOHAB("아이템  ") : item_name(d[0]));
        else
            std::snprintf(trigger, sizeof trigger, "%d.0Kg", d[9] * 256 + d[0]);
        info_line(JOHAB("동작 조건 %s"), trigger);
    } else if (c == 1) {
        view_event_chain(d[3]);
    } else if (c == 2) {
        view_event_chain(d[4]);
    }
}

void warp_info(const uint8_t* d) {
    static const char* const kRotations[4] = {JOHAB("없음"), JOHAB("오른쪽90도"), JOHAB("180도"), JOHAB("왼쪽90도")};
    info_line(JOHAB("숨겨짐속성%s"), shown_text(d[5]));
    char where[40];
    // Printed in the order x, z, layer. The layer is stored from 0 and shown from 1.
    std::snprintf(where, sizeof where, JOHAB("이동 좌표 (%2d,%2d,%2d)"), d[2], d[4], d[3] + 1);
    info_line("%s", where);
    info_line(JOHAB("회전량    %s"), kRotations[d[0] & 3]);
}

// ---- Chain viewer --------------------------------------------------------------------------

void print_left(int column, int row, const char* text) { draw_text_at(column, row, 15, text); }

}  // namespace

void edit_monster_extras() {
    // Checked before anything is drawn, so a pick that is no monster leaves the screen untouched.
    uint8_t* m = picked_monster();
    if (!m) return;
    clear_message_window();
    editor_message(JOHAB("몬스터의 상태를 변경합니다."));
    hide_cursor();
    set_panel_title(JOHAB(" 몬스터 추가 설정 "), 0);
    switch (choose_on_panel(extras_menu, clear_command_panel, 3)) {
    case 0: add_carried_item(m); break;
    case 1:
        for (int k = 0; k < kItemSlots; ++k) le::put16(m + MI_ITEMS + 2 * k, 0);
        m[MI_FLAGS] |= 1;
        clear_message_window();
        editor_message(JOHAB("\a\n\r몬스터의 소지품을 없앴습니다."));
        break;
    case 2: set_death_event(m); break;
    default: break;
    }
    hide_cursor();
    // Clearing the area above reopens the message window and moves the text position. Keeping it
    // lets later output follow the message just printed instead of covering it.
    const int16_t cursor_x = YUL_TEXT_X, cursor_y = YUL_TEXT_Y;
    clear_text_window(1, 1, 52, 18);
    YUL_TEXT_X = cursor_x;
    YUL_TEXT_Y = cursor_y;
    restore_command_panel();
    show_cursor();
}

void show_object_info() {
    hide_cursor();
    // Stays null unless a menu took over the command panel, and so decides below whether the panel
    // must be restored.
    const uint8_t* thing = nullptr;
    switch (pick.code) {
    case PICK_MONSTER:
        if ((thing = picked_monster())) monster_info(thing);
        break;
    case PICK_WALL_DEVICE: case PICK_FRONT_DEVICE:
        if ((thing = picked_device(DEVICE_KEYHOLE, DEVICE_PUSH))) wall_device_info(thing);
        break;
    case PICK_FLOOR_DEVICE:
        if ((thing = picked_device(DEVICE_FLOOR, DEVICE_FLOOR))) floor_device_info(thing);
        break;
    case PICK_WARP:
        // No menu: the warp's settings follow its name.
        if (const uint8_t* d = picked_device(DEVICE_WARP, DEVICE_WARP)) warp_info(d);
        break;
    default: break;
    }
    if (thing) {
        message_window();
        _X_GOTOXY(1, 4);
        restore_command_panel();
    }
    show_cursor();
}

// Turns the chain into a list of event numbers closed by a mark. 3 to 7 and back to 3 gives 3, 7,
// kChainRing, while 3, 7, 9 and back to 7 gives 3, 7, 9, kChainEnd, because only a return to the
// first event is a ring. first must not be negative.
int event_chain_pages(int first, int* pages, int room) {
    bool seen[EVENT_COUNT] = {};
    int count = 0;
    for (int n = first; count < room;) {
        // The range is tested first, so an end value such as 255 is never used to read an event. A
        // free event also ends the chain.
        if (n >= EVENT_COUNT || event_ptr(n)[0] == EV_FREE) {
            pages[count++] = kChainEnd;
            break;
        }
        if (seen[n]) {
            pages[count++] = n == first ? kChainRing : kChainEnd;
            break;
        }
        // Each event is listed at most once, so even a damaged chain ends after EVENT_COUNT
        // numbers and one mark. That is why the viewer's array has one place more than there are
        // events.
        seen[n] = true;
        pages[count++] = n;
        n = event_ptr(n)[1];
    }
    return count;
}

void view_event_chain(int first) {
    // Both 254 and 255 mean that no chain is set.
    if (first >= 254 || !bank0.events) {
        editor_message(JOHAB("\a설정되어 있지 않습니다."));
        return;
    }
    int pages[EVENT_COUNT + 1];
    const int count = event_chain_pages(first, pages, EVENT_COUNT + 1);
    int page = 0;
    for (;;) {
        char title[40];
        std::snprintf(title, sizeof title, JOHAB("이벤트    No.%2d"), page + 1);
        set_panel_title(title, 1);
        editor_colour(15);
        const int entry = pages[page];
        if (entry == kChainEnd)
            print_left(5, 4, JOHAB("이벤트 종료 "));
        else if (entry == kChainRing)
            print_left(5, 4, JOHAB("처음으로 돌아간다"));
        else
            show_event(entry);
        chain_viewer_menu[0].enabled = page > 0;
        // The closing marks are negative, so a page that shows one offers no way forward.
        chain_viewer_menu[1].enabled = entry >= 0 && page + 1 < count;
        set_menu(chain_viewer_menu, nullptr, nullptr, 4, 15, 15, 4);
        draw_menu(1);
        const int c = editor_dialogs.choose(2, chain_viewer_menu);
        // The limits are tested again on the result, so the page index stays inside the list
        // whatever the dialog returns.
        if (c == 0 && page > 0) {
            --page;
        } else if (c == 1 && entry >= 0 && page + 1 < count) {
            ++page;
        } else if (c == 2) {
            break;
        }
    }
    set_menu(nullptr, nullptr, nullptr, 15, 0, 0x407, 15);
    CursorOff off;
    TEXT_INFO kept;
    _X_GETTEXTINFO(&kept);
    _X_WINDOW(1, 1, 52, 19);
    _X_CLRSCR();
    // Clearing the text window is followed by a fill of the picture area, which removes what the
    // pages drew before the caller's screen returns.
    BOXFILL(16, 16, 399, 129, 0, 0);
    _X_RESTORETEXT(&kept);
}

void show_event(int n) {
    if (n < 0 || n >= EVENT_COUNT) return;
    const uint8_t* e = event_ptr(n);
    const int kind = e[0];
    char text[64];
    const char* name = kind < 26 ? EVENT_NAMES[kind] : "";
    // Names from 26 on are the four variants of the block event and are appended to its own name.
    // Byte 21 is checked so that other values add nothing.
    std::snprintf(text, sizeof text, "%s%s", name, kind == EV_BLOCK && e[21] < 4 ? EVENT_NAMES[26 + e[21]] : "");
    print_left(5, 4, text);

    // Kinds without a detail leave this empty, and the second column is then skipped.
    text[0] = 0;
    switch (kind) {
    case EV_MUSIC: std::snprintf(text, sizeof text, "%.13s", reinterpret_cast<const char*>(e + 18)); break;
    case EV_MONSTER: std::snprintf(text, sizeof text, "%s", monster_name(e[21])); break;
    case EV_ITEM: std::snprintf(text, sizeof text, "%s", item_name(e[23])); break;
    case EV_FLAG_ON: case EV_FLAG_OFF: case EV_FLAG_TOGGLE: std::snprintf(text, sizeof text, "No.%2d", e[18]); break;
    // Values 0 to 3 are endings and the rest scenes within the game, each numbered from 1: 2
    // prints as ending 3, and 5 as the second of the other group.
    case EV_SCENE:
        // The scene word, the font's own glyph E0h 36h, then the number of the four.
        std::snprintf(text, sizeof text, "%s\xE0\x36%d ", e[18] < 4 ? JOHAB("엔딩") : JOHAB("중간 데모"), e[18] % 4 + 1);
        break;
    case EV_SWITCH: {
        static const char* const kOperations[3] = {JOHAB("ON으로 한다 "), JOHAB("OFF로 한다  "), JOHAB("상태변경")};
        if (e[23] < 3) std::snprintf(text, sizeof text, "%s", kOperations[e[23]]);
        break;
    }
    default: break;
    }
    if (text[0]) print_left(28, 4, text);

    // These kinds have no place in the level. Music keeps its name from byte 18 on and the flag
    // events their flag number there, so printing those bytes as coordinates would mislead.
    if (!(kind == EV_MUSIC || (kind >= EV_FLAG_ON && kind <= EV_REVIVE))) {
        std::snprintf(text, sizeof text, JOHAB("좌표  (%2d,%2d,%2d)"), e[18], e[19], e[20] + (kind == EV_ITEM ? 1 : 0));
        print_left(5, 5, text);
    }
    // Byte 31 holds two settings: the top bit joins the conditions by OR, and the low six bits are
    // the delay. 0x85 reads as OR with a delay of 5.
    std::snprintf(text, sizeof text, JOHAB("조건 결합 %s"), e[31] & 0x80 ? "O R " : "A N D ");
    print_left(5, 6, text);
    std::snprintf(text, sizeof text, JOHAB("지연  %2d"), e[31] & 63);
    print_left(28, 6, text);
    print_left(5, 8, JOHAB("참조 플랙 "));
    // Two masks of 64 bits, highest bit first: bytes 2 to 9 for flags that must be off, 10 to 17
    // for those that must be on. Flag 10 is bit 0x20 of bytes 3 and 11, printed at column 16, row
    // 10. If both bits are set, OFF is shown.
    for (int i = 0; i < 64; ++i) {
        const uint8_t bit = uint8_t(0x80 >> (i % 8));
        const char* state = e[2 + i / 8] & bit ? "OFF" : e[10 + i / 8] & bit ? " ON" : "---";
        print_left(6 + 5 * (i % 8), 9 + i / 8, state);
    }
}
