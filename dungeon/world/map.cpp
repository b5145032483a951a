/*
 * Loads and saves the level grid, answers questions about cells and visited bits, and keeps the
 * list of objects in each cell. map_read_level has to run first, because it attaches the storage
 * regions through which the accessors reach level_map. Grid and chain heads lie in ordinary
 * memory, while the visited bits are reached by switching VGA planes. Chains have no nodes of
 * their own: a head word holds an object id, and the link word inside that object's record holds
 * the next id.
 */
#include "dungeon/world/map.h"

#include <bit>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"

// The heads and link words are kept in the machine's own byte order, as the DOS program kept them.
static_assert(std::endian::native == std::endian::little);

LevelMap level_map;
uint8_t* map_cells_region = nullptr;
uint16_t* map_heads_region = nullptr;
int view_facing = 0;

uint8_t* chain_items = nullptr;
uint8_t* chain_devices = nullptr;
uint8_t* chain_monsters = nullptr;

namespace {

// Index ports of the VGA sequencer and graphics controller. A word written there carries the
// register number in its low byte and the value in its high byte, so 0x0202 puts 2 into register
// 2.
constexpr uint16_t kSeq = 0x3C4, kGc = 0x3CE;

bool read_all(int handle, void* buf, unsigned count) {
    return pc::dos_read(handle, buf, count) == int(count);
}

bool write_all(int handle, const void* buf, unsigned count) {
    return pc::dos_write(handle, buf, count) == int(count);
}

}  // namespace

bool map_read_level(LevelMap& map, int handle) {
    map.xsize = MAP_X;
    map.layers = MAP_LAYERS;
    map.zsize = MAP_Z;
    map.lsize = MAP_LAYER_SIZE;
    map.heads = map_heads_region;
    map.cells = map_cells_region;
    std::memset(map.heads, 0, MAP_HEADS * 2);
    bool ok = read_all(handle, map.heads, MAP_HEADS * 2);
    // Chain walks load the head as an unsigned word, so a stored -1 would arrive as 65535 and pass
    // their cur > 0 test as if it were an object id.
    for (int i = 0; i < MAP_HEADS; ++i)
        if (map.heads[i] == 0xFFFF) map.heads[i] = 0;
    std::memset(map.cells, 1, MAP_CELLS);
    ok = ok && read_all(handle, map.cells, MAP_CELLS);
    // Zeroed first, so that after a short read the loop below still clears the previous level's
    // bits from video memory.
    uint8_t visited[MAP_VISITED] = {};
    ok = ok && read_all(handle, visited, MAP_VISITED);
    {
        // Plane selection and the byte loop belong together: interrupt code that reprogrammed the
        // same registers in between would send the bytes to the wrong plane.
        pc::InterruptGuard guard;
        pc::outport(kSeq, 0x0202);  // map mask: plane 1
        pc::outport(kGc, 0x0005);   // write mode 0
        pc::outport(kGc, 0xFF08);   // bit mask
        for (int i = 0; i < MAP_VISITED; ++i) pc::pokeb(VISITED_SEG, uint16_t(VISITED_OFF + i), visited[i]);
        // Enables all four planes for writing again; with the mask left at plane 1, later drawing
        // would reach that plane alone.
        pc::outport(kSeq, 0x0F02);
    }
    return ok;
}

bool map_write_level(const LevelMap& map, int handle) {
    bool ok = write_all(handle, map.heads, MAP_HEADS * 2);
    ok = ok && write_all(handle, map.cells, MAP_CELLS);
    uint8_t visited[MAP_VISITED];
    map_read_visited(visited);
    return ok && write_all(handle, visited, MAP_VISITED);
}

void map_read_visited(uint8_t* out) {
    pc::InterruptGuard guard;
    pc::outport(kGc, 0x0005);  // read mode 0
    pc::outport(kGc, 0x0104);  // read map: plane 1
    for (int i = 0; i < MAP_VISITED; ++i) out[i] = pc::peekb(VISITED_SEG, uint16_t(VISITED_OFF + i));
    pc::outport(kGc, 0x0004);
}

int map_get_cell(int x, int layer, int z) {
    if (x < 0 || x >= MAP_X || layer < 0 || layer >= MAP_LAYERS || z < 0 || z >= MAP_Z) return 1;
    return level_map.cells[LevelRecord::cell_index(x, layer, z)];
}

int map_set_cell(int x, int layer, int z, int value) {
    uint8_t& c = level_map.cells[LevelRecord::cell_index(x, layer, z)];
    const int old = c;
    c = uint8_t(value);
    return old;
}

int map_peek_cell(int x, int layer, int z, int* index) {
    const int i = LevelRecord::cell_index(x, layer, z);
    if (index) *index = i;
    return level_map.cells[i];
}

int cell_liquid(int x, int layer, int z) {
    const int v = map_get_cell(x, layer, z);
    // The low four bits carry the liquid of a combined cell: 98 is 6 x 16 + 2, a closed door
    // standing in water, and gives 2. Text walls and holoscopes count as air here, whereas a plain
    // wall stays 1.
    if (v >= 48 && v <= 143) return v & 15;
    if (v >= 16 && v <= 45) return 0;
    return v;
}

int cell_draw_kind(int value) {
    if (value <= 4) return value;
    // Text walls and holoscopes are drawn as wall; from 48 up the liquid alone decides, so 98
    // gives 2.
    if (value < 48) return 1;
    return value & 15;
}

int visited_test(int x, int layer, int z) {
    if (x < 0 || x >= MAP_X || layer < 0 || layer >= MAP_LAYERS || z < 0 || z >= MAP_Z) return 0;
    uint8_t byte;
    {
        pc::InterruptGuard guard;
        pc::outport(kGc, 0x0005);
        pc::outport(kGc, 0x0104);
        // One bit per cell: 5 bytes make a row of 40 cells and 200 bytes a layer. Cell x 13, layer
        // 2, z 3 is byte 400 + 15 + 1 = 416, bit 5.
        byte = pc::peekb(VISITED_SEG, uint16_t(VISITED_OFF + layer * 200 + z * 5 + x / 8));
        pc::outport(kGc, 0x0004);
    }
    return byte >> (x % 8) & 1;
}

namespace {

constexpr uint8_t kWorldToView[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1}};
// Row by row the inverse of kWorldToView; changing one table without the other breaks the round
// trip.
constexpr uint8_t kViewToWorld[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};

int turn_slot(const uint8_t (&table)[4][4], int slot) {
    if (slot < 3) return slot;
    const int q = (slot - 3) % 4;
    // Slots 3..6 and 7..10 are two groups of four that turn alike, and the group is kept. With
    // facing 1, world slot 8 has q 1, becomes 3 + 4 + 3 = 10 in the view, and slot_to_world turns
    // 10 back into 8.
    return table[view_facing & 3][q] + (slot - 3) / 4 * 4 + 3;
}

}  // namespace

int slot_to_view(int slot) { return turn_slot(kWorldToView, slot); }
int slot_to_world(int slot) { return turn_slot(kViewToWorld, slot); }

// ---- Object chains -------------------------------------------------------------------------

ObjectKind object_kind(int id) {
    if (id >= 1 && id < OBJ_DEVICE) return ObjectKind::Item;
    if (id >= OBJ_DEVICE && id < OBJ_DEVICE + 128) return ObjectKind::Device;
    if (id >= OBJ_MONSTER && id < OBJ_MONSTER + 48) return ObjectKind::Monster;
    return ObjectKind::None;
}

uint8_t* object_link(int id) {
    switch (object_kind(id)) {
    // Ids 1024..4095 are items by kind but have no record, hence the second range test.
    case ObjectKind::Item: return id < 1024 && chain_items ? chain_items + id * 32 + 19 : nullptr;
    case ObjectKind::Device: return chain_devices ? chain_devices + (id - OBJ_DEVICE) * 12 + 10 : nullptr;
    case ObjectKind::Monster: return chain_monsters ? chain_monsters + (id - OBJ_MONSTER) * 64 + 58 : nullptr;
    default: return nullptr;
    }
}

int object_next(int id) {
    const uint8_t* link = object_link(id);
    // Read as signed, so an object outside any chain returns its negative mark. Walkers must
    // therefore continue only while the id is above 0.
    return link ? le::get16s(link) : 0;
}

uint16_t* chain_head(int x, int layer, int z) {
    if (x < 0 || x >= MAP_X || layer < 1 || layer > 5 || z < 0 || z >= MAP_Z || !level_map.heads)
        return nullptr;
    return &level_map.heads[LevelRecord::head_index(x, layer, z)];
}

namespace {

// Walks at most every record once, so a damaged chain that loops cannot hang the walk.
constexpr int kMaxChain = 1024 + 128 + 48;

}  // namespace

// The object must not be in a chain already, because its link word is overwritten without a look
// at the old value.
bool chain_insert(int id, int x, int layer, int z) {
    uint16_t* head = chain_head(x, layer, z);
    uint8_t* own = object_link(id);
    if (!head || !own) return false;
    const ObjectKind kind = object_kind(id);
    // The place to write: the head, or the link word of the last object that stays before us.
    uint8_t* prev_link = nullptr;
    int cur = *head;
    for (int steps = 0; cur > 0 && steps < kMaxChain; ++steps) {
        // Relies on the enumerators being declared in chain order. Equal kinds are passed, so item
        // 9 entering the chain 5, 0x1003 gives 5, 9, 0x1003.
        if (object_kind(cur) > kind) break;
        uint8_t* link = object_link(cur);
        if (!link) break;
        prev_link = link;
        cur = le::get16s(link);
    }
    // The object's own link is set before anything points to it, so the rest of the chain stays
    // attached.
    le::put16(own, uint16_t(cur > 0 ? cur : 0));
    if (prev_link)
        le::put16(prev_link, uint16_t(id));
    else
        *head = uint16_t(id);
    return true;
}

bool chain_remove(int id, int x, int layer, int z, int mark) {
    uint16_t* head = chain_head(x, layer, z);
    uint8_t* own = object_link(id);
    if (!head || !own) return false;
    if (*head == id) {
        // The successor must be fetched before the mark overwrites the link word, and a negative
        // link is stored as the end, 0.
        const int next = le::get16s(own);
        *head = uint16_t(next > 0 ? next : 0);
        le::put16(own, uint16_t(mark));
        return true;
    }
    int cur = *head;
    for (int steps = 0; cur > 0 && steps < kMaxChain; ++steps) {
        uint8_t* link = object_link(cur);
        if (!link) return false;
        const int next = le::get16s(link);
        // The match is made one object ahead, because removal has to rewrite the predecessor's
        // link.
        if (next == id) {
            const int after = le::get16s(own);
            le::put16(link, uint16_t(after > 0 ? after : 0));
            le::put16(own, uint16_t(mark));
            return true;
        }
        cur = next;
    }
    return false;
}
