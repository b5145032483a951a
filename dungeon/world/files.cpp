/*
 * Moves the world between memory and the data files. Play runs on a work copy of the master map:
 * make_work_map creates it, load_level and save_level exchange single level records with it, and
 * save_all_data carries the records marked in sys.changed back to the master. Party, items and
 * chests travel in a user file of their own, whose work version also holds those marks. Opening a
 * file and writing one both repeat an abort-or-retry question until they succeed, so the callers
 * see no failure from them. Each write rebuilds the file as one image in memory and hands it over
 * whole.
 */
#include "dungeon/world/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "dungeon/world/icons.h"
#include "dungeon/world/interface.h"
#include "dungeon/world/items.h"
#include "dungeon/world/map.h"
#include "dungeon/world/monsters.h"
#include "dungeon/world/render.h"
#include "dungeon/world/spells.h"
#include "dungeon/world/text_walls.h"
#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "editors/formats/level_graphics.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/rtl.h"

char level_song[14];
DoorPicture door_pictures[4];
// When set, it answers the abort-or-retry question in place of the keyboard.
bool (*file_question_hook)(const char* path) = nullptr;

namespace {

// ---- Locations -----------------------------------------------------------------------------

struct DataFileRow {
    const char* name;
    int disk;
    // True puts the directory named by ZORVIKDIR in front of the name. The settings and both work
    // files have false and stay in the current directory.
    bool under_install_dir;
};

const DataFileRow kDataFiles[] = {
    {"ZK.ENV", 1, false},   {"PALET.DAT", 1, true}, {"COMMON.DAT", 2, true},
    {"*.MML", 2, true},     {"S01.DAT", 3, true},   {"S02.DAT", 4, true},
    {"USER.ORG", 5, true},  {"LMAP.ORG", 5, true},  {"USER.DAT", 5, true},
    {"LMAP.DAT", 5, true},  {"LMAP.$$$", 6, false}, {"USER.$$$", 6, false},
    {"TALECTL.EXE", 1, false}, {nullptr, 0, false},
};

// Names are compared exactly, so a name without a row, a song's for example, gives false;
// data_file_path therefore asks for songs under another file's name.
bool flag_of(const char* name) {
    for (const DataFileRow* row = kDataFiles; row->name; ++row)
        if (std::strcmp(row->name, name) == 0) return row->under_install_dir;
    return false;
}

// Messages in the message window also go to the host terminal, where a user who started the
// program from a shell sees them.
void window_message(const char* johab, const char* utf8) {
    _x_cprintf("%s", johab);
    std::fprintf(stderr, "%s", utf8);
    std::fflush(stderr);
}

void clear_message_window() {
    _X_WINDOW(3, 21, 52, 24);
    _X_CLRSCR();
}

// The A/R question of a failed open or save: true for retry; A ends the program.
bool ask_abort_or_retry(const char* johab_what, const char* utf8_what, const char* path) {
    clear_message_window();
    _X_TEXTATTR(10);
    pc::dos_write(1, "\a", 1);
    char screen[160], host[160];
    std::snprintf(screen, sizeof screen, "%s -%s\n\r", johab_what, path);
    std::snprintf(host, sizeof host, "%s -%s\n", utf8_what, path);
    window_message(screen, host);
    window_message(JOHAB("A:프로그램 강제 종료 R:재시행"), "A:프로그램 강제 종료 R:재시행\n");
    if (file_question_hook) return file_question_hook(path);
    for (;;) {
        const int k = GETUKEY();
        if (k == 'A') std::exit(1);
        if (k == 'R') return true;
    }
}

// The master files follow ymode: the editor's .ORG files, the game's .DAT files.
const char* master_map() { return etc_data.ymode == 1 ? "LMAP.ORG" : "LMAP.DAT"; }
const char* master_user() { return etc_data.ymode == 1 ? "USER.ORG" : "USER.DAT"; }

// Rewrites a data file through rewrite_file, asking A/R while it fails; the question names the
// file or directory in the way, which the user can put right before a retry.
void save_data_file(const char* name, const FilePatch* patches, size_t count, bool create) {
    char path[256];
    // data_file_path returns a static buffer that its next call overwrites, so the path is copied
    // before a loop that may run for long.
    std::snprintf(path, sizeof path, "%s", data_file_path(name));
    for (;;) {
        std::string error, in_the_way;
        if (rewrite_file(path, patches, count, create, error, &in_the_way)) return;
        std::fprintf(stderr, "%s\n", error.c_str());
        ask_abort_or_retry(JOHAB("파일을 저장할 수 없습니다."), "파일을 저장할 수 없습니다.",
                           in_the_way.c_str());
    }
}

// Deletes a file the save sequence must be rid of, asking A/R while it stays.
void delete_data_file(const char* path) {
    for (;;) {
        std::string error, in_the_way;
        if (delete_file(path, error, &in_the_way)) return;
        std::fprintf(stderr, "%s\n", error.c_str());
        ask_abort_or_retry(JOHAB("파일을 지울 수 없습니다."), "파일을 지울 수 없습니다.", in_the_way.c_str());
    }
}

// A file that open_data_file must find (with its A/R question) before it is rewritten.
void require_data_file(const char* name) { pc::dos_close(open_data_file(name)); }

}  // namespace

// Builds the path in one static buffer, so a result is good only until the next call. A null or
// empty name gives an empty path, and so does a name of 128 characters or more.
const char* data_file_path(const char* name) {
    static char path[256];
    if (!name || !*name) {
        std::snprintf(path, sizeof path, "%s", name ? name : "");
        return path;
    }
    char file[128];
    if (std::snprintf(file, sizeof file, "%s", name) >= int(sizeof file)) return "";
    bool flag;
    const char* dot = std::strrchr(name, '.');
    if (std::strcmp(name, "USER.DAT") == 0 || std::strcmp(name, "LMAP.DAT") == 0) {
        flag = flag_of("USER.ORG");
    } else if (dot && std::strcmp(dot, ".MML") == 0) {
        // Songs live in the BGM directory and follow COMMON.DAT's place: with ZORVIKDIR set to
        // C:\GAME, TOWN.MML becomes C:\GAME\BGM\TOWN.MML. Without the variable the path stays
        // relative.
        std::snprintf(file, sizeof file, "BGM\\%.*s.MML", int(dot - name), name);
        flag = flag_of("COMMON.DAT");
    } else {
        flag = flag_of(name);
    }
    const char* root = pc::dos_getenv("ZORVIKDIR");
    // A path too long for the buffer names no file (rather than a shorter one).
    const int n = flag && root ? std::snprintf(path, sizeof path, "%s\\%s", root, file)
                               : std::snprintf(path, sizeof path, "%s", file);
    if (n >= int(sizeof path)) path[0] = 0;
    return path;
}

// Returns only with a valid handle, which the caller must close. The file is opened for reading
// and writing even when it will only be read, so a write-protected one leads to the question too.
int open_data_file(const char* name) {
    char path[256];
    std::snprintf(path, sizeof path, "%s", data_file_path(name));
    bool asked = false;
    for (;;) {
        const int h = pc::dos_open(path, 2);
        if (h >= 0) {
            // The message window is cleared only if a question was put there; an open that works
            // at once leaves its text alone.
            if (asked) clear_message_window();
            return h;
        }
        asked = ask_abort_or_retry(JOHAB("파일을 오픈할 수 없습니다."), "파일을 오픈할 수 없습니다.", path);
    }
}

// ---- Settings and palettes -----------------------------------------------------------------

void load_env_and_palette(SystemState& sys) {
    // These buffers stay allocated for the run. Loading a level copies its pictures into them, so
    // this function must come before the first load_level.
    for (auto& b : sys.monster_buffer) b = static_cast<uint8_t*>(pc::farmalloc(MONSTER_PICTURE_BUFFER));
    for (auto& b : sys.door_buffer) b = static_cast<uint8_t*>(pc::farmalloc(DOOR_BUFFER));
    for (auto* b : sys.monster_buffer)
        if (!b) fatal_data_error("Not enough memory for the monster pictures");
    for (auto* b : sys.door_buffer)
        if (!b) fatal_data_error("Not enough memory for the door pictures");

    std::vector<uint8_t> text;
    if (!read_whole_file(data_file_path("PALET.DAT"), text)) {
        clear_message_window();
        // A missing palette file ends the program, while a short one is only reported below.
        stdout_printf("\aFile Not Found : PALET.DAT");
        std::exit(255);
    }
    // A short or damaged file is read as far as it goes and the program starts; the terminal
    // says what was missing.
    std::string error;
    if (!palette_table.decode(reinterpret_cast<const char*>(text.data()), text.size(), error))
        std::fprintf(stderr, "%s\n", error.c_str());

    const int h = open_data_file("ZK.ENV");
    uint8_t env[ZKENV::SIZE];
    const int n = pc::dos_read(h, env, sizeof env);
    pc::dos_close(h);
    // A failed read counts as zero bytes, so decode is never told of more data than arrived.
    if (!zkenv.decode(env, n < 0 ? 0 : size_t(n), error)) std::fprintf(stderr, "%s\n", error.c_str());
}

void settings_to_state(ETC_DATA& etc) {
    // The fixed starting values are set first, so that whatever the settings file supplies in
    // to_state takes precedence over them.
    etc.ymode = 0;
    etc.ymode_sub = 0;
    etc._3dmode = 1;
    etc.movef = 1;
    etc.mode0 = 0;
    etc.tmode = 1;
    zkenv.to_state(etc);
    // Both index tables: the game-speed ticks and the palette sets.
    if (etc.gspeed < 0 || etc.gspeed > 8) etc.gspeed = 0;
    if (etc.pmode < 0 || etc.pmode > 2) etc.pmode = 0;
}

void save_env(SystemState&) {
    // The settings are gathered from the global state at the moment of saving, not from the
    // parameter.
    zkenv.from_state(etc_data);
    uint8_t env[ZKENV::SIZE];
    zkenv.encode(env);
    require_data_file("ZK.ENV");
    const FilePatch patch{0, env, sizeof env};
    save_data_file("ZK.ENV", &patch, 1, false);
}

// ---- The work map --------------------------------------------------------------------------

void make_work_map(SystemState&) {
    const char* master = master_map();
    // The master is opened before the old work map is deleted: if it cannot be found and the user
    // aborts, the earlier work map is still there.
    const int src = open_data_file(master);
    for (;;) {
        // The old copy goes before the space is measured, so that its own room counts as free.
        // After a retry both steps are done again.
        delete_data_file("LMAP.$$$");
        pc::DosFree df{};
        // Stays 0 when the drive cannot be queried, which is then treated as a full disk.
        unsigned long long free_bytes = 0;
        if (pc::dos_getdfree(0, &df) == 0)
            free_bytes = 1ull * df.avail_clusters * df.sectors_per_cluster * df.bytes_per_sector;
        if (free_bytes >= LMAP_FILE_SIZE) break;
        clear_message_window();
        _X_TEXTATTR(10);
        pc::dos_write(1, "\a", 1);
        window_message("Not Enough Disk Space -LMAP.$$$\n\r", "Not Enough Disk Space -LMAP.$$$\n");
        window_message("A:Abort R:Retry", "A:Abort R:Retry\n");
        int k;
        do k = GETKEY(); while (k != 'A' && k != 'R');
        if (k == 'A') std::exit(1);
    }
    // The whole copy is checked before the work file takes its name: a short master would
    // otherwise leave levels of zeros behind.
    std::vector<uint8_t> image(LMAP_FILE_SIZE);
    unsigned done = 0;
    while (done < LMAP_FILE_SIZE) {
        // The file passes through the shared buffer in pieces. A read may return less than asked;
        // the loop goes on from the bytes really received and ends at the end of the file or on an
        // error.
        const unsigned chunk = unsigned(std::min<size_t>(SHARED_BUFFER, LMAP_FILE_SIZE - done));
        const int n = pc::dos_read(src, shared_buffer, chunk);
        if (n <= 0) break;
        std::memcpy(image.data() + done, shared_buffer, size_t(n));
        done += unsigned(n);
    }
    pc::dos_close(src);
    if (done < LMAP_FILE_SIZE)
        fatal_data_error("%s holds %u bytes, not %u", data_file_path(master), done,
                         unsigned(LMAP_FILE_SIZE));
    const FilePatch patch{0, image.data(), image.size()};
    save_data_file("LMAP.$$$", &patch, 1, true);
    // The copy has overwritten the shared buffer, where the item picture cache lives, so its
    // entries no longer match.
    reset_item_picture_cache();
}

// ---- Levels --------------------------------------------------------------------------------

bool level_in_range(int level) {
    // Levels count from 1 here and in messages, whereas record numbers count from 0; load_level
    // therefore passes n + 1.
    if (level >= 1 && level <= LEVEL_COUNT) return true;
    clear_message_window();
    _X_TEXTATTR(10);
    char text[64];
    std::snprintf(text, sizeof text, "Level %d does not exist (1..14)", level);
    window_message(text, text);
    std::fprintf(stderr, "\n");
    return false;
}

namespace {

void read_level_pictures(int n, SystemState& sys) {
    const int h = open_data_file(formats::level_graphics_file(n));
    std::vector<uint8_t> block(formats::LEVEL_BLOCK_SIZE);
    std::string error;
    const bool ok = formats::read_level_block(h, n, block.data(), error);
    pc::dos_close(h);
    if (!ok) fatal_data_error("%s, level %d: %s", formats::level_graphics_file(n), n + 1, error.c_str());

    // Switch pictures into plane 0 of the spare page.
    {
        pc::InterruptGuard guard;
        // Writes 1 to the VGA sequencer's map mask so that the bytes reach plane 0 only; 0x0F02
        // afterwards opens all four planes again. Interrupts stay off in between, since a handler
        // that draws or sets the mask would mix with this copy.
        pc::outport(0x3C4, 0x0102);
        for (size_t i = 0; i < formats::SWITCH_BANK_SIZE; ++i)
            pc::pokeb(0xA800, uint16_t(i), block[formats::SWITCH_BANK + i]);
        pc::outport(0x3C4, 0x0F02);
    }
    load_monster_graphics(block.data(), sys.monster_buffer[0], sys.monster_buffer[1]);
    for (int d = 0; d < 4; ++d) {
        uint8_t* buf = sys.door_buffer[d];
        std::memcpy(buf, block.data() + formats::DOOR_CHAINS + size_t(d) * DOOR_BUFFER, DOOR_BUFFER);
        DoorPicture& pic = door_pictures[d];
        pic.buffer = buf;
        pic.work = 0;
        pic.sprite[0] = buf;
        // Each sprite begins with its own length in 16 bits, and the next follows directly:
        // lengths of 100 and 60 put the three at 0, 100 and 160. The pointers lead into the
        // system's door buffer, so the next level load changes what they show.
        pic.sprite[1] = pic.sprite[0] + le::get16(pic.sprite[0]);
        pic.sprite[2] = pic.sprite[1] + le::get16(pic.sprite[1]);
    }
}

// The running level as its record's parts, for the writes of save_level.
struct LevelParts {
    uint8_t heads[2 * MAP_HEADS];
    uint8_t visited[MAP_VISITED];
    // The 6912 bytes of records, queue and countdowns, with the four bytes of the level's own
    // flags behind them.
    uint8_t events[LevelRecord::EVENT_PART];
    uint8_t walls[LevelRecord::TEXT_WALL_SIZE];
};

}  // namespace

void load_level(int n, SystemState& sys) {
    if (!level_in_range(n + 1)) return;  // the running level stays
    read_level_pictures(n, sys);

    const int h = open_data_file("LMAP.$$$");
    const long size = pc::dos_filelength(h);
    // Record n ends where record n + 1 would begin, so the file must reach at least that far. The
    // test comes before the running level's tables are overwritten.
    if (size < long(level_record_offset(n + 1))) {
        pc::dos_close(h);
        fatal_data_error("LMAP.$$$ holds no whole record of level %d", n + 1);
    }
    pc::dos_lseek(h, long(level_record_offset(n)), 0);
    // These parts lie one behind the other in the record and are read without seeking, so their
    // order must stay that of the file.
    bool ok = read_exact(h, bank0.devices, 1536);
    ok = ok && map_read_level(level_map, h);
    ok = ok && read_exact(h, bank0.monsters, 3072);
    ok = ok && read_exact(h, bank0.events, 6912);
    // Flags 32..63 belong to the level and are replaced on each load; flags 0..31 come with the
    // party in load_user. Flag 40, in byte 5, is thus a level flag.
    ok = ok && read_exact(h, event_flags + 4, 4);
    pc::dos_lseek(h, long(level_record_offset(n) + LevelRecord::SONG), 0);
    char song[LevelRecord::SONG_SIZE];
    ok = ok && read_exact(h, song, sizeof song);
    ok = ok && read_text_walls(h, text_wall_table);
    pc::dos_close(h);
    if (!ok) fatal_data_error("LMAP.$$$: the record of level %d cannot be read", n + 1);
    std::memset(level_song, 0, sizeof level_song);
    std::memcpy(level_song, song, sizeof song);

    // Bit n of lvmode records that the level's monsters have been set up. In play a level entered
    // again keeps them as they were saved; with ymode not 0 they are set up afresh at each load.
    if ((etc_data.lvmode >> n & 1) && etc_data.ymode == 0) return;
    // The first word of each monster record is handed back to init_monster as the value to build
    // that record from.
    for (int i = 0; i < 48; ++i) init_monster(i, le::get16(bank0.monsters + i * 64));
    etc_data.lvmode = uint16_t(etc_data.lvmode | 1u << n);
}

// Writes the running level into record n of the work map and leaves the master alone. The number
// is not compared with the level in memory, so the caller must name the one that is loaded.
void save_level(int n, SystemState& sys) {
    if (n < 0 || n >= LEVEL_COUNT) return;
    auto parts = std::make_unique<LevelParts>();
    std::memcpy(parts->heads, level_map.heads, sizeof parts->heads);
    // The visited map and the text walls are converted to their file form first; the other parts
    // are stored as they lie in memory.
    map_read_visited(parts->visited);
    std::memcpy(parts->events, bank0.events, 6912);
    std::memcpy(parts->events + 6912, event_flags + 4, 4);
    text_walls_to_disk(text_wall_table, parts->walls);
    const long at = long(level_record_offset(n));
    // The patches hold pointers, not copies, so parts must live until the save is done. Going out
    // in a single call, they cost one rewrite of the file instead of eight.
    const FilePatch patches[] = {
        {at + long(LevelRecord::DEVICES), bank0.devices, 1536},
        {at + long(LevelRecord::HEADS), parts->heads, sizeof parts->heads},
        {at + long(LevelRecord::CELLS), level_map.cells, MAP_CELLS},
        {at + long(LevelRecord::VISITED), parts->visited, sizeof parts->visited},
        {at + long(LevelRecord::MONSTERS), bank0.monsters, 3072},
        {at + long(LevelRecord::EVENTS), parts->events, sizeof parts->events},
        {at + long(LevelRecord::SONG), level_song, LevelRecord::SONG_SIZE},
        {at + long(LevelRecord::TEXT_WALLS), parts->walls, sizeof parts->walls},
    };
    require_data_file("LMAP.$$$");
    save_data_file("LMAP.$$$", patches, std::size(patches), false);
    // save_all_data copies only marked records, so without this the level would never reach the
    // master.
    sys.changed[n] = 1;
}

void write_shared_layer(int d, SystemState& sys) {
    // fl counts from 1 and m from 0: on level 3, d = -1 gives m = 1, the record of level 2. The
    // first level has no neighbour before it and the last none after it, and then nothing is
    // written.
    const int m = etc_data.fl + d - 1;
    if (m < 0 || m > LEVEL_COUNT - 1 || (d != -1 && d != 1)) return;
    // The two levels hold the same layer at opposite ends: this level's layer 0 is layer 6 of the
    // one before, and its layer 6 is layer 0 of the one after.
    const uint8_t* layer = level_map.cells + (d == -1 ? 0 : 6 * MAP_LAYER_SIZE);
    const long at = long(level_record_offset(m) + LevelRecord::CELLS) + (d == -1 ? 6 * MAP_LAYER_SIZE : 0);
    const FilePatch patch{at, layer, MAP_LAYER_SIZE};
    require_data_file("LMAP.$$$");
    save_data_file("LMAP.$$$", &patch, 1, false);
    // The neighbour is marked although it is not loaded, because its record now differs from the
    // master.
    sys.changed[m] = 1;
}

// ---- The party and the world state ---------------------------------------------------------

// The party records open the user file; the rest follows them in one read.
static_assert(UserFile::PARTY == 0 && UserFile::ITEMS == 4 * formats::Charctor::SIZE);

void load_user(SystemState& sys) {
    const char* name = resume_mode ? "USER.$$$" : master_user();
    const int h = open_data_file(name);
    const long size = pc::dos_filelength(h);
    // The work file is longer than a master by the marks of changed levels, so the size demanded
    // depends on which one is read.
    const long need = long(resume_mode ? UserFile::WORK_SIZE : UserFile::TAIL);
    // A short file is refused before anything of it is read.
    std::vector<uint8_t> bytes(UserFile::WORK_SIZE, 0);
    // read_party takes the four party records from the start of the file, and the remainder is
    // read to its true offset in bytes. The UserFile offsets therefore work unchanged, and the
    // party's part of bytes simply stays zero.
    const bool ok = size >= need && read_party(char_ctrl, h, party_buffer) &&
                    read_exact(h, bytes.data() + UserFile::ITEMS, unsigned(need - long(UserFile::ITEMS)));
    pc::dos_close(h);
    if (!ok) fatal_data_error("%s holds %ld bytes, not %ld", data_file_path(name), size, need);
    std::memcpy(item_instances, bytes.data() + UserFile::ITEMS, 32768);
    std::memcpy(chest_slots, bytes.data() + UserFile::CHESTS, sizeof chest_slots);
    etc_data.decode(bytes.data() + UserFile::ETC);
    // The held item indexes the item table from the first frame on: one it does not hold
    // leaves the hand empty.
    if (etc_data.amode_sub < 0 || etc_data.amode_sub >= ITEM_COUNT) {
        std::fprintf(stderr, "%s: the held item %d is not 0..%d; the hand is empty\n",
                     data_file_path(name), etc_data.amode_sub, ITEM_COUNT - 1);
        etc_data.amode_sub = 0;
    }
    std::memcpy(event_flags, bytes.data() + UserFile::EVENT_FLAGS, 4);
    // A resumed game needs the marks, since its work map may hold levels that have not been copied
    // to the master yet.
    if (resume_mode) std::memcpy(sys.changed, bytes.data() + UserFile::CHANGED, LEVEL_COUNT);
}

// save_user stores this value as the held item, replacing whatever etc_data.amode_sub contains at
// that moment.
int16_t held_item = 0;

void save_user(int work, SystemState& sys) {
    const char* name = work ? "USER.$$$" : master_user();
    // The image starts as zeros, so places that no part fills have a fixed content. The offsets
    // must match those load_user reads.
    std::vector<uint8_t> bytes(UserFile::WORK_SIZE, 0);
    std::memcpy(bytes.data() + UserFile::PARTY, party_buffer, 4 * 3072);
    std::memcpy(bytes.data() + UserFile::ITEMS, item_instances, 32768);
    std::memcpy(bytes.data() + UserFile::CHESTS, chest_slots, sizeof chest_slots);
    etc_data.amode_sub = held_item;
    etc_data.encode(bytes.data() + UserFile::ETC);
    std::memcpy(bytes.data() + UserFile::EVENT_FLAGS, event_flags, 4);
    std::memcpy(bytes.data() + UserFile::CHANGED, sys.changed, LEVEL_COUNT);
    // A master ends at TAIL, before the marks of changed levels, which only the work file carries.
    const FilePatch patch{0, bytes.data(), work ? UserFile::WORK_SIZE : UserFile::TAIL};
    // The work file is made when it is missing (a first story scene); the masters must exist.
    if (!work) require_data_file(name);
    save_data_file(name, &patch, 1, work != 0);
}

void save_all_data(SystemState& sys) {
    // The running level has to reach the work map first: this writes it and marks it, and the loop
    // below then finds it among the changed records.
    save_level(etc_data.fl - 1, sys);
    const char* master = master_map();
    require_data_file(master);
    std::vector<uint8_t> work;
    if (!read_whole_file(data_file_path("LMAP.$$$"), work) || work.size() < LMAP_FILE_SIZE)
        fatal_data_error("LMAP.$$$ cannot be read whole");
    std::vector<FilePatch> patches;
    // The patches point into the work image, which must stay alive until the save. Levels without
    // a mark keep the master's bytes.
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (sys.changed[i])
            patches.push_back({long(level_record_offset(i)), work.data() + level_record_offset(i),
                               LevelRecord::SIZE});
    if (!patches.empty()) save_data_file(master, patches.data(), patches.size(), false);
    reset_item_picture_cache();
    save_user(0, sys);
    if (etc_data.ymode == 1) {
        // The game's copies, made again by the party selection. Removed by their full names:
        // the current directory stays the program's own, where ZK.ENV belongs.
        char path[256];
        for (const char* name : {"LMAP.DAT", "USER.DAT"}) {
            std::snprintf(path, sizeof path, "%s", data_file_path(name));
            delete_data_file(path);
        }
    }
    save_env(sys);
    // The work party file goes with the work map just saved: a resume on the work files (-$)
    // would otherwise pair these levels with an older party and item table, whose freed
    // entries the levels' chains still name.
    save_user(1, sys);
}

// ---- Common data ---------------------------------------------------------------------------

void load_common_data(SystemState& sys) {
    const int h = open_data_file("COMMON.DAT");
    // The handle is kept for later reads from the same file and is not closed here.
    sys.common_file = int16_t(h);
    auto fail = [](const char* what) { fatal_data_error("COMMON.DAT: %s", what); };

    pc::dos_lseek(h, long(formats::LADDER_IMAGES.offset), 0);
    // ems_ptr reaches whichever bank is mapped, so a bank is mapped just for its read. The world
    // bank returns before the result is even checked, so that a failure does not leave another
    // bank in its place.
    ems_map_bank2();
    bool ok = read_exact(h, ems_ptr(LADDER_IMAGES_AT), formats::LADDER_IMAGES.size);
    ems_map_world();
    if (!ok) fail("the ladder pictures are cut short");

    uint8_t dir[formats::PATCH_DIRECTORY.size];
    if (!read_exact(h, dir, sizeof dir)) fail("the wall patch directory is missing");
    // Four offsets counted from the start of the directory; each block's size is the distance to
    // the next offset, and the fourth only marks the end.
    const uint32_t d0 = le::get32(dir), d1 = le::get32(dir + 4), d2 = le::get32(dir + 8),
                   d3 = le::get32(dir + 12);
    // The blocks follow the directory in a row and must fit their places in the banks: the
    // front block 8000h-FFFFh of bank 1, the side block below the ladders in bank 2, the
    // ceiling/floor block below the front block in bank 1.
    if (d0 != formats::PATCH_DIRECTORY.size || d1 < d0 || d2 < d1 || d3 < d2) fail("the wall patch directory is damaged");
    // The ordering test above keeps these unsigned differences from wrapping: a d1 one below d0
    // would give 4294967295.
    const uint32_t front = d1 - d0, side = d2 - d1, plane = d3 - d2;
    if (front > 0x8000 || side > LADDER_IMAGES_AT || plane > FRONT_BLOCK_AT)
        fail("a wall patch block is larger than its place in expanded memory");

    render_banks.map_world = ems_map_world;
    render_banks.map_bank1 = ems_map_bank1;
    render_banks.map_bank2 = ems_map_bank2;

    ems_map_bank1();
    render_banks.bank1 = ems_ptr(0);
    // The front, side and ceiling/floor blocks are read in file order with no seek between them.
    // That is why bank 1 is mapped twice, with bank 2 in between; reordering the reads would put
    // the wrong data in each place.
    ok = read_exact(h, ems_ptr(FRONT_BLOCK_AT), front);
    ems_map_world();
    if (!ok) fail("the front wall patches are cut short");
    build_front_table(front);
    ems_map_bank2();
    render_banks.bank2 = ems_ptr(0);
    ok = read_exact(h, ems_ptr(SIDE_BLOCK_AT), side);
    ems_map_world();
    if (!ok) fail("the side wall patches are cut short");
    ems_map_bank1();
    ok = read_exact(h, ems_ptr(PLANE_BLOCK_AT), plane);
    ems_map_world();
    if (!ok) fail("the ceiling and floor patches are cut short");
    build_side_table(side);
    build_plane_table(plane);
    ems_map_world();

    pc::dos_lseek(h, long(formats::INTERFACE_PICTURES.offset), 0);
    load_interface_pictures(h, tool_button_states);
    pc::dos_lseek(h, long(formats::HAND_GRAPHICS.offset), 0);
    load_icon_sheet(h, &icon_sheet_segment);
    pc::dos_lseek(h, long(formats::CURSOR_PICTURE.offset), 0);
    load_cursor_icon(h);
    // The records and the order map behind them in one run; the empty vessel is found there.
    pc::dos_lseek(h, long(formats::ITEM_RECORDS.offset), 0);
    if (!load_item_records(h)) fail("the item catalogue is cut short");
    pc::dos_lseek(h, long(formats::MAGIC_RECORDS.offset), 0);
    if (!read_magic_records(h, spell_work)) fail("the spell catalogue is cut short");
}

void refresh_item_values(uint8_t* instances, const uint8_t* records, const uint8_t* chests,
                         bool (*take)(const uint8_t* instance)) {
    // Entry 0 stands for no item and is left out. The first pass copies catalogue values into the
    // instances, the second adds the contents to the weight of chests. They cannot be merged,
    // because a chest may hold an item with a higher number whose weight is not yet renewed.
    for (int i = 1; i < 1024; ++i) {
        uint8_t* it = instances + i * 32;
        const unsigned def = le::get16(it);
        if (def >= 200) continue;  // a damaged entry names no catalogue slot
        if (take && !take(it)) continue;
        const uint8_t* rec = records + def * 112;
        le::put16(it + 2, le::get16(rec + 69));
        le::put16(it + 4, le::get16(rec + 75));
        le::put16(it + 6, le::get16(rec + 33));
        le::put16(it + 11, le::get16(rec + 87));
        it[8] = rec[111];
        le::put16(it + 9, le::get16(rec + 81));
    }
    for (int i = 1; i < 1024; ++i) {
        uint8_t* it = instances + i * 32;
        const unsigned chest = le::get16(it + 23);
        // A chest is named by the index of its first slot, in steps of 25: 50 is valid, 60 is not.
        // Its contents are the 24 slots behind that one, 51..74 for chest 50, and the limit of
        // 1975 keeps the last slot read at 1999.
        if (chest == 0 || chest % 25 != 0 || chest > 1975) continue;
        unsigned weight = le::get16(it + 9);
        for (int s = 1; s <= 24; ++s) {
            const unsigned in = le::get16(chests + 2 * (chest + s));
            // Empty slots and numbers outside the item table add nothing.
            if (in > 0 && in < 1024) weight += le::get16(instances + in * 32 + 9);
        }
        le::put16(it + 9, uint16_t(weight));
    }
}

void refresh_item_stats() { refresh_item_values(item_instances, item_records, chest_slots, nullptr); }

// ---- Whole-file writes ---------------------------------------------------------------------

bool rewrite_file(const char* path, const FilePatch* patches, size_t count, bool create,
                  std::string& error, std::string* in_the_way) {
    // The target itself is named first, so that a failure before the write step also tells the
    // caller which path to ask about.
    if (in_the_way) *in_the_way = path;
    std::vector<uint8_t> image;
    const bool exists = pc::dos_exists(path);
    if (exists) {
        // A file that is there but cannot be read is refused. Treating it as empty would write
        // back the patches alone and lose everything around them.
        if (!read_whole_file(path, image)) {
            error = std::string(path) + " cannot be read";
            return false;
        }
    } else if (!create) {
        error = std::string(path) + " does not exist";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const FilePatch& p = patches[i];
        // Patches with a negative offset are passed over. The others apply in order, so where two
        // overlap the later one wins.
        if (p.offset < 0) continue;
        // A patch beyond the end lengthens the image with zeros: 10 bytes at offset 120 of a
        // 100-byte file give 130 bytes, with 100..119 zero. Bytes that no patch covers keep their
        // old content.
        if (image.size() < size_t(p.offset) + p.size) image.resize(size_t(p.offset) + p.size, 0);
        std::memcpy(image.data() + p.offset, p.bytes, p.size);
    }
    return save_whole_file(path, image.data(), image.size(), error, in_the_way);
}
