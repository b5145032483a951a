#include "dungeon/world/records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The parts of each record touch: every part ends where the next begins.
static_assert(LevelRecord::DEVICES + sizeof(LevelRecord::devices) == LevelRecord::HEADS);
static_assert(LevelRecord::HEADS + 2 * MAP_HEADS == LevelRecord::CELLS);
static_assert(LevelRecord::CELLS + MAP_CELLS == LevelRecord::VISITED);
static_assert(LevelRecord::VISITED + MAP_VISITED == LevelRecord::MONSTERS);
static_assert(LevelRecord::MONSTERS + sizeof(LevelRecord::monsters) == LevelRecord::EVENTS);
static_assert(sizeof(LevelRecord::events) + sizeof(LevelRecord::queue) +
              sizeof(LevelRecord::countdown) + sizeof(LevelRecord::level_flags) ==
              LevelRecord::EVENT_PART);
static_assert(LevelRecord::EVENTS + LevelRecord::EVENT_PART == LevelRecord::UNUSED);
static_assert(LevelRecord::UNUSED + LevelRecord::UNUSED_SIZE == LevelRecord::SONG);
static_assert(LevelRecord::SONG + LevelRecord::SONG_SIZE == LevelRecord::TEXT_WALLS);
static_assert(LevelRecord::TEXT_WALLS + LevelRecord::TEXT_WALL_SIZE == LevelRecord::SIZE);
static_assert(LMAP_FILE_SIZE == 574266);

static_assert(UserFile::PARTY + sizeof(UserFile::party) == UserFile::ITEMS);
static_assert(UserFile::ITEMS + sizeof(UserFile::items) == UserFile::CHESTS);
static_assert(UserFile::CHESTS + 2 * 2000 == UserFile::ETC);
static_assert(UserFile::ETC + ETC_DATA::SIZE == UserFile::EVENT_FLAGS);
static_assert(UserFile::EVENT_FLAGS + 4 == UserFile::TAIL);
static_assert(UserFile::TAIL + sizeof(UserFile::tail) == UserFile::SIZE);
static_assert(UserFile::CHANGED + LEVEL_COUNT == UserFile::WORK_SIZE);

// ---- ETC_DATA ------------------------------------------------------------------------------

namespace {

// One field table serves both directions, so encoder and decoder cannot drift apart.
template <class Rec, class Io>
void etc_fields(Rec& r, Io io) {
    for (int i = 0; i < 4; ++i) io.b(r.st[i], i);
    io.b(r.ld, 4);
    io.w(r.count, 5);
    io.w(r.x, 7);
    io.w(r.y, 9);
    io.w(r.z, 11);
    io.w(r.v, 13);
    io.w(r.fl, 15);
    io.w(r._3dmode, 17);
    io.b(r.ymode, 19);
    io.b(r.ymode_sub, 20);
    io.b(r.xmode, 21);
    io.b(r.movef, 22);
    io.b(r.mwmode, 23);
    io.b(r.mwmodebk, 24);
    io.w(r.boxbk_f, 25);
    io.w(r.boxbk_s, 27);
    io.b(r.mode0, 29);
    io.w(r.cscp, 30);
    io.bytes(r.bstat, 32);
    io.w(r.amode_sub, 44);
    io.b(r.slp, 46);
    io.b(r.bgm, 47);
    io.b(r.se, 48);
    io.b(r.gspeed, 49);
    io.b(r.mspeed, 50);
    io.b(r.tmode, 51);
    io.bytes(r.bgmstr, 52);
    io.b(r.klock, 65);
    io.b(r.xyzmode, 66);
    io.b(r.lkmode, 67);
    io.b(r.imode, 68);
    io.b(r.pmode, 69);
    io.w(r.lvmode, 70);
    io.w(r.light, 72);
    io.b(r.acmode, 74);
    io.b(r.wpmode, 75);
    io.bytes(r.buf, 76);
}

struct PutBytes {
    uint8_t* p;
    template <class T> void b(const T& f, int off) { p[off] = uint8_t(f); }
    template <class T> void w(const T& f, int off) { le::put16(p + off, uint16_t(f)); }
    template <class T, size_t N> void bytes(const T (&a)[N], int off) { std::memcpy(p + off, a, sizeof a); }
};

struct GetBytes {
    const uint8_t* p;
    template <class T> void b(T& f, int off) { f = T(p[off]); }
    template <class T> void w(T& f, int off) { f = T(le::get16(p + off)); }
    template <class T, size_t N> void bytes(T (&a)[N], int off) { std::memcpy(a, p + off, sizeof a); }
};

}  // namespace

void ETC_DATA::encode(uint8_t* out) const { etc_fields(*this, PutBytes{out}); }

void ETC_DATA::decode(const uint8_t* in) { etc_fields(*this, GetBytes{in}); }

bool ETC_DATA::place_valid(std::string& error) const {
    char why[64];
    if (fl < 1 || fl > LEVEL_COUNT)
        std::snprintf(why, sizeof why, "the current level %d is not 1..%d", fl, LEVEL_COUNT);
    else if (x < 0 || x >= MAP_X || y < 0 || y >= MAP_LAYERS || z < 0 || z >= MAP_Z)
        std::snprintf(why, sizeof why, "the position [%d,%d,%d] lies outside the level", x, z, y);
    else if (v < 0 || v > 3)
        std::snprintf(why, sizeof why, "the facing %d is not 0..3", v);
    else
        return true;
    error = why;
    return false;
}

// ---- ZKENV ---------------------------------------------------------------------------------

void ZKENV::encode(uint8_t* out) const {
    const int8_t s[7] = {bgm, se, gspeed, mspeed, imode, pmode, acmode};
    for (int i = 0; i < 7; ++i) out[i] = uint8_t(s[i]);
    std::memcpy(out + 7, pathwd, 8);
    std::memcpy(out + 15, buf, 9);
}

void ZKENV::decode(const uint8_t* in) {
    int8_t* s[7] = {&bgm, &se, &gspeed, &mspeed, &imode, &pmode, &acmode};
    for (int i = 0; i < 7; ++i) *s[i] = int8_t(in[i]);
    std::memcpy(pathwd, in + 7, 8);
    std::memcpy(buf, in + 15, 9);
}

namespace {
// The settings both records carry, under the same names.
template <class To, class From>
void copy_settings(To& to, const From& from) {
    to.bgm = from.bgm;
    to.se = from.se;
    to.gspeed = from.gspeed;
    to.mspeed = from.mspeed;
    to.imode = from.imode;
    to.pmode = from.pmode;
    to.acmode = from.acmode;
}
}  // namespace

void ZKENV::to_state(ETC_DATA& etc) const { copy_settings(etc, *this); }

void ZKENV::from_state(const ETC_DATA& etc) { copy_settings(*this, etc); }

bool ZKENV::decode(const uint8_t* in, size_t size, std::string& error) {
    uint8_t image[SIZE];
    encode(image);
    std::memcpy(image, in, size < SIZE ? size : SIZE);
    decode(image);
    if (size == SIZE) return true;
    error = "ZK.ENV holds " + std::to_string(size) + " bytes, not " + std::to_string(SIZE);
    if (size < SIZE) error += ": the settings behind them stay as they were";
    return false;
}

std::string refusal_of(std::string error) {
    const size_t from = error.rfind("PALET.DAT: ", 0) == 0 ? 11 : 0;
    const size_t cut = error.find(": ", from);
    if (cut != std::string::npos) error.erase(cut);
    return error;
}

// ---- Palette table -------------------------------------------------------------------------

std::string PaletteTable::encode() const {
    std::string text;
    char line[48];
    for (const auto& e : rgb) {
        std::snprintf(line, sizeof line, "%3d%3d%3d\r\n", e[0], e[1], e[2]);
        text += line;
    }
    return text;
}

bool PaletteTable::decode(const char* text, size_t size, std::string& error, int entries) {
    error.clear();
    size_t pos = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
                                     c == '\v' || c == '\f' || c == 0x1a; };
    for (int i = 0; i < std::min(entries, int(ENTRIES)); ++i) {
        for (int c = 0; c < 3; ++c) {
            while (pos < size && space(text[pos])) ++pos;
            const size_t start = pos;
            bool neg = false;
            if (pos < size && (text[pos] == '-' || text[pos] == '+')) neg = text[pos++] == '-';
            // The low four bits follow from the digits alone; the value itself only for the
            // message, so it stops growing once it is plainly too large.
            long value = 0;
            int low = 0;
            size_t digits = 0;
            for (; pos < size && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
                const int d = text[pos] - '0';
                low = (low * 10 + d) & 15;
                if (value < 100000000) value = value * 10 + d;
            }
            if (digits == 0) {
                error = "PALET.DAT: entry " + std::to_string(i + 1) +
                        (start >= size ? " is missing" : " is not a number") +
                        ": the colours from there on stay as they were";
                return false;
            }
            if (neg) {
                value = -value;
                low = -low & 15;
            }
            if ((value < 0 || value > 15) && error.empty())
                error = "PALET.DAT: entry " + std::to_string(i + 1) + " holds " + std::to_string(value) +
                        ", outside 0..15: its low four bits are taken";
            rgb[i][c] = int16_t(low);
        }
    }
    return error.empty();
}

// ---- LevelRecord ---------------------------------------------------------------------------

void LevelRecord::set_visited(int x, int layer, int z, bool on) {
    uint8_t& byte = visited[layer * 200 + z * 5 + x / 8];
    const uint8_t bit = uint8_t(1u << (x % 8));
    byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

std::string LevelRecord::song_name() const { return std::string(song, strnlen(song, SONG_SIZE)); }

void LevelRecord::encode(uint8_t* out) const {
    std::memcpy(out + DEVICES, devices, sizeof devices);
    for (int i = 0; i < MAP_HEADS; ++i) le::put16(out + HEADS + 2 * i, heads[i]);
    std::memcpy(out + CELLS, cells, sizeof cells);
    std::memcpy(out + VISITED, visited, sizeof visited);
    std::memcpy(out + MONSTERS, monsters, sizeof monsters);
    uint8_t* e = out + EVENTS;
    std::memcpy(e, events, sizeof events);
    std::memcpy(e + sizeof events, queue, sizeof queue);
    std::memcpy(e + sizeof events + sizeof queue, countdown, sizeof countdown);
    std::memcpy(e + sizeof events + sizeof queue + sizeof countdown, level_flags, 4);
    std::memcpy(out + UNUSED, unused, sizeof unused);
    std::memcpy(out + SONG, song, sizeof song);
    std::memcpy(out + TEXT_WALLS, text_walls, sizeof text_walls);
}

void LevelRecord::decode(const uint8_t* in) {
    std::memcpy(devices, in + DEVICES, sizeof devices);
    for (int i = 0; i < MAP_HEADS; ++i) heads[i] = le::get16(in + HEADS + 2 * i);
    std::memcpy(cells, in + CELLS, sizeof cells);
    std::memcpy(visited, in + VISITED, sizeof visited);
    std::memcpy(monsters, in + MONSTERS, sizeof monsters);
    const uint8_t* e = in + EVENTS;
    std::memcpy(events, e, sizeof events);
    std::memcpy(queue, e + sizeof events, sizeof queue);
    std::memcpy(countdown, e + sizeof events + sizeof queue, sizeof countdown);
    std::memcpy(level_flags, e + sizeof events + sizeof queue + sizeof countdown, 4);
    std::memcpy(unused, in + UNUSED, sizeof unused);
    std::memcpy(song, in + SONG, sizeof song);
    std::memcpy(text_walls, in + TEXT_WALLS, sizeof text_walls);
}

// ---- UserFile ------------------------------------------------------------------------------

void UserFile::encode_common(uint8_t* out) const {
    std::memcpy(out + PARTY, party, sizeof party);
    std::memcpy(out + ITEMS, items, sizeof items);
    for (int i = 0; i < 2000; ++i) le::put16(out + CHESTS + 2 * i, chests[i]);
    etc.encode(out + ETC);
    std::memcpy(out + EVENT_FLAGS, event_flags, sizeof event_flags);
}

void UserFile::decode_common(const uint8_t* in) {
    std::memcpy(party, in + PARTY, sizeof party);
    std::memcpy(items, in + ITEMS, sizeof items);
    for (int i = 0; i < 2000; ++i) chests[i] = le::get16(in + CHESTS + 2 * i);
    etc.decode(in + ETC);
    std::memcpy(event_flags, in + EVENT_FLAGS, sizeof event_flags);
}

void UserFile::encode(uint8_t* out, bool work) const {
    encode_common(out);
    if (work)
        std::memcpy(out + CHANGED, changed, sizeof changed);
    else
        std::memcpy(out + TAIL, tail, sizeof tail);
}

bool UserFile::decode(const uint8_t* in, size_t size, std::string& error) {
    if (size != SIZE && size != WORK_SIZE) {
        error = "the party file holds " + std::to_string(size) + " bytes, not " +
                std::to_string(SIZE) + " or " + std::to_string(WORK_SIZE);
        return false;
    }
    decode_common(in);
    std::memcpy(tail, in + TAIL, sizeof tail);
    if (size == WORK_SIZE)
        std::memcpy(changed, in + CHANGED, sizeof changed);
    else
        std::memset(changed, 0, sizeof changed);
    return true;
}
