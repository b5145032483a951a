// The dungeon's stored records: the level record of the LMAP files, the party and world state of
// the USER files, the game state ETC_DATA, the settings ZKENV of ZK.ENV and the palette table of
// PALET.DAT. One codec each, shared by the dungeon program and the starter generator.
//
// Every multi-byte field is read and written byte by byte in little-endian order: most of them
// sit at odd offsets. The sub-records other subsystems own (devices, monsters, events, text
// walls, characters, item instances) are kept here as their raw bytes; their owners read them
// through the accessors of their own headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace le {
inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t get16s(const uint8_t* p) { return int16_t(get16(p)); }
inline uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16; }
inline void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void put32(uint8_t* p, uint32_t v) { put16(p, uint16_t(v)); put16(p + 2, uint16_t(v >> 16)); }
}  // namespace le

// ---- ETC_DATA: the game state (80 bytes, inside the UserFile) ------------------------------

struct ETC_DATA {
    static constexpr size_t SIZE = 80;

    int8_t st[4] = {0, 1, 2, 3};  // party order
    int8_t ld = 0;                // leader, index into the party
    uint16_t count = 0;           // frame counter
    int16_t x = 0, y = 0, z = 0;  // position: x 0..39, layer 0..6, z 0..39
    int16_t v = 0;                // facing 0 N, 1 E, 2 S, 3 W
    int16_t fl = 1;               // current level 1..14
    int16_t _3dmode = 0;
    int8_t ymode = 0, ymode_sub = 0, xmode = 0, movef = 0, mwmode = 0, mwmodebk = 0;
    int16_t boxbk_f = 0, boxbk_s = 0;
    int8_t mode0 = 0;
    int16_t cscp = 0;
    uint8_t bstat[12] = {};
    int16_t amode_sub = 0;
    int8_t slp = 0;
    int8_t bgm = 0, se = 0, gspeed = 0, mspeed = 0;
    int8_t tmode = 0;
    char bgmstr[13] = {};
    int8_t klock = 0, xyzmode = 0, lkmode = 0;
    int8_t imode = 0, pmode = 0;
    uint16_t lvmode = 0;
    int16_t light = 0;
    int8_t acmode = 0, wpmode = 0;
    uint8_t buf[4] = {};

    void encode(uint8_t* out) const;   // SIZE bytes
    void decode(const uint8_t* in);    // SIZE bytes
    // The party's place indexes the level table, the grid and the facing tables: false with
    // what is wrong when the level is not 1..14, the cell lies off the grid or the facing is
    // not 0..3.
    bool place_valid(std::string& error) const;
};

// A codec's message for a damaged file as the reason a program refuses it: what is wrong,
// without the words on how a program that went on would read it.
std::string refusal_of(std::string error);

// ---- ZKENV: the settings record, the whole of ZK.ENV ---------------------------------------

struct ZKENV {
    static constexpr size_t SIZE = 24;

    int8_t bgm = 0, se = 0, gspeed = 0, mspeed = 0, imode = 0, pmode = 0, acmode = 0;
    uint8_t pathwd[8] = {};  // kept as read, written back unchanged
    uint8_t buf[9] = {};

    void encode(uint8_t* out) const;
    void decode(const uint8_t* in);
    // The seven settings, which the game state carries as well.
    void to_state(ETC_DATA& etc) const;
    void from_state(const ETC_DATA& etc);
    // What there is of a ZK.ENV image, read over the record: a short one leaves the settings
    // behind it as they were, bytes past SIZE are not read. False with a message unless it
    // holds exactly SIZE bytes.
    bool decode(const uint8_t* in, size_t size, std::string& error);
};

// ---- Palette table: PALET.DAT --------------------------------------------------------------

struct PaletteTable {
    static constexpr int ENTRIES = 48;  // entries 16s .. 16s + 15 are palette set s (0..2)

    int16_t rgb[ENTRIES][3] = {};  // red, green, blue 0..15

    // "%3d%3d%3d" lines with CR LF ends, as the DOS text-mode writers leave them.
    std::string encode() const;
    // Three decimal numbers per entry separated by any white space, each kept to its low four
    // bits (the DAC takes no more). A text that ends early or holds something else leaves the
    // entries from there on as they were. False with a message when the text ends early, holds
    // something else or a value lies outside 0..15. Only the first `entries` are read (the
    // pixel editor started alone takes set 0 and nothing behind it).
    bool decode(const char* text, size_t size, std::string& error, int entries = ENTRIES);
};

// ---- LevelRecord: one level of the LMAP files ----------------------------------------------

constexpr int MAP_X = 40, MAP_LAYERS = 7, MAP_Z = 40;
constexpr int MAP_LAYER_SIZE = MAP_X * MAP_Z;             // 1600
constexpr int MAP_CELLS = MAP_LAYER_SIZE * MAP_LAYERS;    // 11200
constexpr int MAP_HEADS = MAP_LAYER_SIZE * 5;             // layers 1..5 carry chains
constexpr int MAP_VISITED = MAP_LAYERS * 200;             // 1400
constexpr int LEVEL_COUNT = 14;

struct LevelRecord {
    static constexpr size_t SIZE = 41019;
    // Offsets of the parts inside the record.
    static constexpr size_t DEVICES = 0, HEADS = 1536, CELLS = 17536, VISITED = 28736,
                            MONSTERS = 30136, EVENTS = 33208, UNUSED = 40124, SONG = 40376,
                            TEXT_WALLS = 40389;
    static constexpr size_t EVENT_PART = 6916, UNUSED_SIZE = 252, SONG_SIZE = 13,
                            TEXT_WALL_SIZE = 630;

    uint8_t devices[128][12] = {};
    uint16_t heads[MAP_HEADS] = {};     // as stored: a free head may read 0 or 0xFFFF
    uint8_t cells[MAP_CELLS] = {};
    uint8_t visited[MAP_VISITED] = {};
    uint8_t monsters[48][64] = {};
    // Event part: 200 records, 256 queued event numbers, 256 countdowns, level flags 32..63.
    uint8_t events[200][32] = {};
    uint8_t queue[256] = {};
    uint8_t countdown[256] = {};
    uint8_t level_flags[4] = {};
    uint8_t unused[UNUSED_SIZE] = {};
    char song[SONG_SIZE] = {};          // NUL-terminated when written by this kit
    uint8_t text_walls[TEXT_WALL_SIZE] = {};  // on-disk form (bodies inverted)

    static constexpr int cell_index(int x, int layer, int z) {
        return x + z * MAP_X + layer * MAP_LAYER_SIZE;
    }
    static constexpr int head_index(int x, int layer, int z) {
        return (layer - 1) * MAP_LAYER_SIZE + z * MAP_X + x;
    }
    uint8_t& cell(int x, int layer, int z) { return cells[cell_index(x, layer, z)]; }
    uint16_t& head(int x, int layer, int z) { return heads[head_index(x, layer, z)]; }
    bool visited_bit(int x, int layer, int z) const {
        return visited[layer * 200 + z * 5 + x / 8] >> (x % 8) & 1;
    }
    void set_visited(int x, int layer, int z, bool on);
    // The song name bounded to its field, also when the file holds no NUL.
    std::string song_name() const;

    void encode(uint8_t* out) const;   // SIZE bytes
    void decode(const uint8_t* in);    // SIZE bytes
};

// An LMAP file (LMAP.ORG, LMAP.DAT, LMAP.$$$): the 14 records one after the other.
constexpr size_t LMAP_FILE_SIZE = LevelRecord::SIZE * LEVEL_COUNT;  // 574266
constexpr size_t level_record_offset(int index) { return size_t(index) * LevelRecord::SIZE; }

// ---- UserFile: the party and world state of the USER files ---------------------------------

struct UserFile {
    static constexpr size_t SIZE = 49144;       // USER.ORG, USER.DAT
    static constexpr size_t WORK_SIZE = 49154;  // USER.$$$: the 14 changed flags at the end
    static constexpr size_t PARTY = 0, ITEMS = 12288, CHESTS = 45056, ETC = 49056,
                            EVENT_FLAGS = 49136, TAIL = 49140, CHANGED = 49140;

    uint8_t party[4][3072] = {};        // Charctor records
    uint8_t items[1024][32] = {};       // ItemInstance entries
    uint16_t chests[2000] = {};         // chest slot table (80 blocks of 25 words)
    ETC_DATA etc;
    uint8_t event_flags[4] = {};        // global flags 0..31
    uint8_t tail[4] = {};               // last bytes of the master form, kept as read
    uint8_t changed[LEVEL_COUNT] = {};  // work form only

    // work = false: the SIZE-byte master form; true: the WORK_SIZE-byte form of USER.$$$.
    void encode(uint8_t* out, bool work) const;
    // Accepts either size (the form follows from it); false with a message for any other size.
    bool decode(const uint8_t* in, size_t size, std::string& error);
    // Only the part both forms share (SIZE - 4 bytes): party to event flags.
    void encode_common(uint8_t* out) const;
    void decode_common(const uint8_t* in);
};
