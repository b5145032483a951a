// A small world for the editor's tests: a level grid, chains, devices, events, item instances
// and definitions, monsters and a party in buffers of the test, the screen in graphics mode with
// blank fonts, the editor's messages caught, and the modal dialogs answered from a script.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "dungeon/editor/panel.h"
#include "dungeon/editor/pickers.h"
#include "dungeon/editor/wizard.h"
#include "dungeon/world/devices.h"
#include "dungeon/world/events.h"
#include "dungeon/world/files.h"
#include "dungeon/world/text_walls.h"
#include "dungeon/world/hand.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/menus.h"
#include "dungeon/world/runloop.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/text.h"
#include "tests/support/screen.h"

namespace editor_test {

// What the script answers, in order; each modal step takes the next answer of its kind.
struct Script {
    std::deque<int> choices;    // menu_choose
    std::deque<int> positions;  // position picks: 1 confirm, 2 cancel
    std::deque<int> items, weights, pictures, delays;
    // Definition slots for answer_new_item(); a negative one means that nothing was chosen.
    std::deque<int> new_items;
    // Where the party walks before each confirmed pick (x, layer, z, facing); -1 stays.
    std::deque<std::vector<int>> walks;
    // Every menu passed to answer_choose(), including those answered by default, so its size is
    // the number of questions asked.
    std::vector<const MenuButton*> menus_asked;
    // The enabled bytes of every kind menu shown (14 entries each).
    std::vector<std::vector<int>> kind_menus;
    std::vector<std::string> messages;

    // Removes and returns the front answer. An empty queue gives the fallback, so a script that is
    // too short doesn't block a dialog.
    static int take(std::deque<int>& q, int fallback) {
        if (q.empty()) return fallback;
        const int v = q.front();
        q.pop_front();
        return v;
    }
};

inline Script& script() {
    static Script s;
    return s;
}

inline int answer_choose(int default_result, const MenuButton* menu) {
    script().menus_asked.push_back(menu);
    // The enabled values are copied at the moment of the call, as the global menu may change
    // before the test looks at them.
    if (menu == kind_menu) {
        std::vector<int> enabled;
        for (int i = 0; i < 14; ++i) enabled.push_back(kind_menu[i].enabled);
        script().kind_menus.push_back(enabled);
    }
    const int r = Script::take(script().choices, -1000);
    // A script that runs out answers with a right click.
    return r == -1000 ? default_result : r;
}

// Moves the party before giving the answer, so the caller finds the new position in etc_data when
// this returns. With no walk queued the party stays, and with no answer queued the pick is
// cancelled.
inline int answer_position() {
    if (!script().walks.empty()) {
        const std::vector<int> w = script().walks.front();
        script().walks.pop_front();
        etc_data.x = int16_t(w[0]);
        etc_data.y = int16_t(w[1]);
        etc_data.z = int16_t(w[2]);
        etc_data.v = int16_t(w[3]);
    }
    return Script::take(script().positions, 2);
}

inline int answer_item() { return Script::take(script().items, -1); }
inline int answer_weight() { return Script::take(script().weights, -1); }
inline int answer_picture() { return Script::take(script().pictures, -1); }
// Writes a condition built from 64 zero bytes and the scripted delay into the event, and returns
// that delay, 0 if none is queued.
inline int answer_condition(int event) {
    const int d = Script::take(script().delays, 0);
    uint8_t none[64] = {};
    encode_event_condition(event_ptr(event), none, false, d);
    return d;
}
inline const char* answer_song(const char*, int) { return "SONG1.MML"; }
// Returns 0 when nothing is chosen or no instance can be made. Otherwise the new item goes to the
// hand and its weight to the leader's load; both must change together, or the load would no longer
// match what is carried.
inline int answer_new_item(int for_event) {
    const int slot = Script::take(script().new_items, -1);
    if (slot < 0) return 0;
    (void)for_event;
    const int inst = create_item_instance(slot);
    if (inst <= 0) return 0;
    held_item = int16_t(inst);
    add_leader_load(int16_t(item_get16(inst, ITEM_WEIGHT)));
    return inst;
}

// Stores a copy as std::string, so the caller may reuse its text buffer.
inline void catch_message(const char* text) { script().messages.push_back(text); }

// Owns the memory behind the game's global pointers. SetUp() points them at these vectors, so a
// test must not resize one, as that could move its data away from the pointers.
struct EditorWorld : ::testing::Test {
    std::vector<uint8_t> cells = std::vector<uint8_t>(MAP_CELLS, 0);
    std::vector<uint16_t> heads = std::vector<uint16_t>(MAP_HEADS, 0);
    std::vector<uint8_t> items = std::vector<uint8_t>(1024 * 32, 0);
    std::vector<uint8_t> devices = std::vector<uint8_t>(128 * 12, 0);
    std::vector<uint8_t> monsters = std::vector<uint8_t>(48 * 64, 0);
    std::vector<uint8_t> monster_records = std::vector<uint8_t>(4 * 1200, 0);
    // 200 events of 32 bytes (6400), an area of 256 bytes up to 6656, another of 256 up to 6912,
    // and 4 bytes more.
    std::vector<uint8_t> events = std::vector<uint8_t>(6916, 0);
    // One record's room before the definitions: what a read of "record -1" would find.
    std::vector<uint8_t> records = std::vector<uint8_t>(201 * 112, 0);
    std::vector<uint8_t> party = std::vector<uint8_t>(4 * 3072, 0);
    std::vector<uint8_t> shared = std::vector<uint8_t>(SHARED_BUFFER, 0);

    static uint8_t* han_font() {
        static uint8_t f[HAN_FONT_SIZE];
        return f;
    }
    static uint8_t* eng_font() {
        static uint8_t f[ENG_FONT_SIZE];
        return f;
    }

    void SetUp() override {
        testsupport::graphics_mode();
        GRPPAGE(0, 0);
        HANGUL = han_font();
        ENGLISH = eng_font();
        DUNGEON_BUILD = 0;
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);

        // The same buffers are reachable under several names (map_cells_region and
        // level_map.cells, chain_items and item_instances). They must point to the same memory, or
        // a link made through one would not be seen through the other.
        map_cells_region = cells.data();
        map_heads_region = heads.data();
        level_map.cells = cells.data();
        level_map.heads = heads.data();
        chain_items = items.data();
        chain_devices = devices.data();
        chain_monsters = monsters.data();
        item_instances = items.data();
        item_records = records.data() + 112;
        party_buffer = party.data();
        shared_buffer = shared.data();
        bank0.devices = devices.data();
        bank0.events = events.data();
        bank0.monsters = monsters.data();
        bank0.monster_records = monster_records.data();
        // A link of -1 marks a free record and 0 ends a chain, so zeroed buffers alone would make
        // all devices, items and monsters look taken.
        for (int n = 0; n < 128; ++n) le::put16(devices.data() + n * 12 + 10, uint16_t(-1));
        for (int n = 0; n < 200; ++n) events[n * 32] = EV_FREE;
        std::memset(events.data() + 6656, 255, 256);
        for (int i = 0; i < 1024; ++i) le::put16(items.data() + i * 32 + ITEM_LINK, uint16_t(-1));
        for (int m = 0; m < 48; ++m) le::put16(monsters.data() + m * 64 + 58, uint16_t(-1));
        std::memset(chest_slots, 0, sizeof chest_slots);
        std::memset(text_wall_table, 0, sizeof text_wall_table);
        for (auto& c : monster_size_codes) c = -4;

        etc_data = ETC_DATA{};
        etc_data.x = 10;
        etc_data.y = 3;
        etc_data.z = 10;
        etc_data.v = 0;
        etc_data.ymode = 1;
        hand_mode = HAND_TAKE;
        held_item = 0;
        pick_mode = 0;

        // Drops answers and messages left by the previous test or table row.
        script() = Script{};
        editor_message = catch_message;
        editor_dialogs = {answer_choose, answer_position, answer_item, answer_weight,
                          answer_picture, answer_condition, answer_song, answer_new_item};
    }
    // Restores the real message function and clears pointers to buffers that end with the fixture.
    void TearDown() override {
        editor_message = world_message;
        HANGUL = nullptr;
        ENGLISH = nullptr;
        shared_buffer = nullptr;
        party_buffer = nullptr;
    }

    // Returns a reference, so tests can read and write a cell through it. Coordinates are not
    // checked and must lie inside the grid.
    uint8_t& cell(int x, int layer, int z) { return cells[LevelRecord::cell_index(x, layer, z)]; }
    uint8_t* device(int n) { return devices.data() + n * 12; }
    uint8_t* event(int n) { return events.data() + n * 32; }
    uint8_t* record(int slot) { return item_records + slot * 112; }
    int used_events() const {
        int n = 0;
        for (int e = 0; e < 200; ++e) n += events[e * 32] != EV_FREE;
        return n;
    }
    int used_devices() {
        int n = 0;
        for (int d = 0; d < 128; ++d) n += le::get16s(device(d) + 10) != -1;
        return n;
    }
    // A definition with a name, a weight (0.1 kg), kind and capacity.
    void define_item(int slot, const char* name, int weight, int kind = 0, int capacity = 0) {
        // Cuts the name to 31 characters and a terminating zero, so it can't run past the 32 bytes
        // given to it.
        uint8_t* r = record(slot);
        std::snprintf(reinterpret_cast<char*>(r), 32, "%s", name);
        le::put16(r + REC_WEIGHT, uint16_t(weight));
        r[REC_KIND] = uint8_t(kind);
        r[REC_CAPACITY] = uint8_t(capacity);
    }
    int32_t leader_weight() { return int32_t(le::get32(party.data() + 2594)); }
    // Gives an empty string when no message was caught, so cases can compare without checking
    // first.
    std::string last_message() const {
        return script().messages.empty() ? std::string() : script().messages.back();
    }
    // Fills a whole layer with walls (layers 2 and 4 around the party's layer 3).
    void wall_layer(int layer) {
        for (int z = 0; z < MAP_Z; ++z)
            for (int x = 0; x < MAP_X; ++x) cell(x, layer, z) = 1;
    }
};

}  // namespace editor_test
