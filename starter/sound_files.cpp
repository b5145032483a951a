// The starter kit's instrument bank, songs and effects.
#include "starter/sound_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tools/songcnv/rolconv.h"

namespace starter {
namespace {

// Makes the kit's sound data in memory and writes it out: an instrument bank with its list of
// names, songs in two formats, and effects computed sample by sample. The bank and the names come
// from the same function, so entry k means the same instrument in both. Songs are kept as note
// texts, which make_song_rol turns into ROL data; write_sound_files then has songcnv convert that
// to MML with the table read back from the name list. So the names must exist before the first
// song is converted. The first failure ends the run with a message, and files already written
// stay.
struct Patch {
    const char* name;
    uint8_t bytes[10];  // kind, waves and C0h, modulator 20h-80h, carrier 20h-80h
};

// The kit's own voices. Single-operator percussion (snare, tom, cymbal, hi-hat) takes
// bytes 2-5.
constexpr Patch kPatches[] = {
    {"PIANO1", {0, 0x06, 0x01, 0x1A, 0xF2, 0x53, 0x01, 0x00, 0xF2, 0x74}},
    {"ORGAN1", {0, 0x01, 0x22, 0x0A, 0xF0, 0x0F, 0x21, 0x00, 0xF0, 0x0F}},
    {"BASS1", {0, 0x0A, 0x01, 0x14, 0xF5, 0x24, 0x01, 0x00, 0xF4, 0x36}},
    {"STRINGS1", {0, 0x0C, 0x61, 0x1C, 0x71, 0x13, 0x61, 0x00, 0x62, 0x15}},
    {"FLUTE1", {0, 0x08, 0x61, 0x28, 0x75, 0x05, 0x21, 0x00, 0x75, 0x07}},
    {"BRASS1", {0, 0x0C, 0x21, 0x18, 0x53, 0x15, 0x21, 0x00, 0x74, 0x17}},
    {"BELL1", {0, 0x04, 0x07, 0x1E, 0xF3, 0x35, 0x01, 0x00, 0xF3, 0x34}},
    {"HARP1", {0, 0x46, 0x02, 0x1C, 0xF4, 0x44, 0x01, 0x00, 0xF3, 0x45}},
    {"BDRUM1", {0, 0x08, 0x00, 0x0B, 0xA8, 0x4C, 0x00, 0x00, 0xD6, 0x4F}},
    {"SNARE1", {1, 0x00, 0x0C, 0x00, 0xF8, 0xB5, 0x0C, 0x00, 0xF8, 0xB5}},
    {"TOM1", {1, 0x00, 0x04, 0x00, 0xF7, 0xB5, 0x04, 0x00, 0xF7, 0xB5}},
    {"CYMBAL1", {1, 0x00, 0x01, 0x00, 0xF5, 0xB5, 0x01, 0x00, 0xF5, 0xB5}},
    {"HIHAT1", {1, 0x00, 0x01, 0x00, 0xF7, 0xB7, 0x01, 0x00, 0xF7, 0xB7}},
};
// Now 13. A further voice in kPatches also moves the variations, since both their base voice and
// their step are worked out from this count.
constexpr int kPatchCount = int(sizeof kPatches / sizeof kPatches[0]);

// Instrument k of the bank: the named voices first, then variations of them (other frequency
// multiples and modulation depths); the fallback the converter uses is the piano.
void instrument(int k, uint8_t out[10], std::string& name) {
    // Tested before the fallback index, so kMissingInstrument has to be 13 or more to get its own
    // entry.
    if (k < kPatchCount) {
        std::memcpy(out, kPatches[k].bytes, 10);
        name = kPatches[k].name;
        return;
    }
    if (k == songcnv::kMissingInstrument) {
        std::memcpy(out, kPatches[0].bytes, 10);
        name = "DEFAULT";
        return;
    }
    // The bank runs through the voices again and again, one variant higher each round. Index 30
    // gives 30 % 13 = 4, FLUTE1, as variant 30 / 13 = 2: byte 2 goes from 0x61 to 0x63 and byte 3
    // from 0x28 to 0x2E.
    const Patch& p = kPatches[k % kPatchCount];
    std::memcpy(out, p.bytes, 10);
    int variant = k / kPatchCount;
    // The sum wraps within the low four bits, so the flags in the upper half of the byte stay as
    // the base voice has them. The next line does the same with six bits and keeps the top two.
    out[2] = uint8_t((out[2] & 0xF0) | ((out[2] + variant) & 0x0F));        // modulator multiple
    out[3] = uint8_t((out[3] & 0xC0) | ((out[3] + variant * 3) & 0x3F));    // modulation depth
    // Room for eight characters and the end zero, the same nine bytes a ROL timbre name gets in
    // make_song_rol.
    char buf[9];
    std::snprintf(buf, sizeof buf, "FM%04d", k);
    name = buf;
}

// Songs: voices written as "C4:4 E4:4 R:8" (note, octave, ticks; R a rest).
struct Voice {
    // Null for a silent voice, which then gets no timbre event and volume 0. Otherwise a name from
    // the bank, at most eight characters long.
    const char* instrument;
    float volume;
    const char* notes;
};

struct SongDef {
    const char* name;
    uint8_t mode;  // 0 percussive
    // Stored in a single byte of the ROL header, so it must stay below 256.
    uint16_t ticks;
    float tempo;
    std::vector<Voice> voices;  // by voice number; missing ones are silent
};

// A voice's position is its number, so BATTLE needs the null entries to put BDRUM1 on voice 6,
// SNARE1 on 7 and HIHAT1 on 10. The sounding voices of a song add up to the same length, 64 ticks
// in BATTLE and 128 in the others; keep that when editing notes.
const SongDef kSongDefs[] = {
    {"TOWN", 1, 4, 96.0f,
     {{"PIANO1", 1.0f,
       "E5:4 G5:4 C6:4 G5:4 A5:6 G5:2 E5:8 F5:4 A5:4 C6:4 A5:4 G5:8 D5:4 B4:4 "
       "C5:4 E5:4 G5:4 E5:4 A5:4 C6:4 B5:4 A5:4 F5:4 E5:4 D5:4 F5:4 E5:8 C5:8"},
      {"BASS1", 0.9f,
       "C3:8 G3:8 A2:8 E3:8 F2:8 C3:8 G2:8 D3:8 C3:8 G3:8 A2:8 E3:8 F2:8 C3:8 G2:8 G2:8"},
      {"STRINGS1", 0.6f, "E4:16 E4:16 F4:16 D4:16 E4:16 E4:16 F4:16 D4:16"},
      {"STRINGS1", 0.6f, "G4:16 A4:16 A4:16 G4:16 G4:16 A4:16 A4:16 G4:16"}}},
    {"DUNGEON", 1, 4, 66.0f,
     {{"BELL1", 0.9f,
       "A4:8 C5:8 B4:8 E4:8 A4:8 G4:4 F4:4 E4:16 F4:8 A4:8 G4:8 E4:8 D4:8 F4:4 E4:4 A3:16"},
      {"BASS1", 0.9f, "A2:16 E2:16 F2:16 E2:16 D2:16 C2:16 D2:16 E2:16"},
      {"ORGAN1", 0.5f, "A3:16 G#3:16 A3:16 G#3:16 A3:16 G3:16 F3:16 E3:16"},
      {"ORGAN1", 0.5f, "E4:16 E4:16 C4:16 B3:16 F4:16 E4:16 D4:16 G#3:16"}}},
    {"BATTLE", 0, 4, 140.0f,
     {{"BRASS1", 1.0f,
       "E5:2 E5:2 R:2 E5:2 G5:4 E5:4 D5:2 D5:2 R:2 D5:2 F5:4 D5:4 "
       "C5:2 C5:2 R:2 C5:2 E5:4 C5:4 B4:4 D5:4 G5:8"},
      {"BASS1", 0.9f,
       "E2:2 E3:2 E2:2 E3:2 E2:2 E3:2 E2:2 E3:2 D2:2 D3:2 D2:2 D3:2 D2:2 D3:2 D2:2 D3:2 "
       "C2:2 C3:2 C2:2 C3:2 C2:2 C3:2 C2:2 C3:2 G2:2 G3:2 G2:2 G3:2 G2:2 G3:2 G2:2 G3:2"},
      {nullptr, 0, ""}, {nullptr, 0, ""}, {nullptr, 0, ""}, {nullptr, 0, ""},
      {"BDRUM1", 1.0f, "C3:4 R:4 C3:4 R:4 C3:4 R:4 C3:4 R:4 C3:4 R:4 C3:4 R:4 C3:4 R:4 C3:4 C3:4"},
      {"SNARE1", 0.9f, "R:4 C4:4 R:4 C4:4 R:4 C4:4 R:4 C4:4 R:4 C4:4 R:4 C4:4 R:4 C4:4 C4:2 C4:2 C4:4"},
      {nullptr, 0, ""}, {nullptr, 0, ""},
      {"HIHAT1", 0.7f,
       "C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 "
       "C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2 C5:2"}}},
    {"SELECT", 1, 4, 84.0f,
     {{"STRINGS1", 0.9f,
       "D5:6 E5:2 F5:4 A5:4 G5:8 E5:8 F5:6 G5:2 A5:4 D6:4 C6:12 R:4 "
       "A5:6 G5:2 F5:4 E5:4 D5:8 F5:8 E5:4 D5:4 C#5:4 E5:4 D5:16"},
      {"BASS1", 0.8f, "D3:16 C3:16 A2:16 A2:16 D3:16 A2:16 A2:16 D3:16"},
      {"PIANO1", 0.5f,
       "F4:4 A4:4 F4:4 A4:4 E4:4 G4:4 E4:4 G4:4 F4:4 A4:4 F4:4 A4:4 E4:4 A4:4 E4:4 A4:4 "
       "F4:4 A4:4 F4:4 A4:4 F4:4 A4:4 F4:4 A4:4 E4:4 G4:4 E4:4 A4:4 F4:4 A4:4 F4:4 A4:4"}}},
};

// Low byte first, whatever the machine: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies the float's bytes as they lie in memory, so they match the order of put16 on a
// little-endian machine.
void putf(std::vector<uint8_t>& b, float f) {
    uint8_t x[4];
    std::memcpy(x, &f, 4);
    b.insert(b.end(), x, x + 4);
}
// Adds exactly n bytes, which keeps the fields after it in place: "Voix" with n = 15 gives four
// letters and eleven zeros. A text of n or more characters is cut and has no end zero.
void put_name(std::vector<uint8_t>& b, const char* s, size_t n) {
    size_t len = std::strlen(s);
    for (size_t i = 0; i < n; ++i) b.push_back(i < len ? uint8_t(s[i]) : 0);
}

// "G#3:16" -> ROL note number and ticks; a rest is note 0.
std::vector<std::pair<uint16_t, uint16_t>> parse_notes(const char* text) {
    // The table starts at A because it is indexed by letter, while octaves start at C: hence A is
    // 9 and C is 0.
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    std::vector<std::pair<uint16_t, uint16_t>> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        size_t colon = tok.find(':');
        // The text must have exactly the form shown above; a token without a tick number makes
        // std::stoi throw.
        uint16_t ticks = uint16_t(std::stoi(tok.substr(colon + 1)));
        if (tok[0] == 'R') {
            out.push_back({0, ticks});
            continue;
        }
        int semi = semis[tok[0] - 'A'];
        size_t i = 1;
        if (tok[i] == '#') {
            ++semi;
            ++i;
        }
        int octave = tok[i] - '0';
        // G#3 gives 12 + 3 * 12 + 8 = 56 and C4 gives 60. The added 12 puts C0 at 12, so no note
        // can be mistaken for the rest, 0. The octave is a single digit.
        out.push_back({uint16_t(12 + octave * 12 + semi), ticks});
    }
    return out;
}

// Writes a track that holds one value for the whole song: a 15-byte name, the event count 1, the
// time 0 and the value.
void put_values(std::vector<uint8_t>& b, const char* track, float value) {
    put_name(b, track, 15);
    put16(b, 1);
    put16(b, 0);
    putf(b, value);
}

bool write_bytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes,
                 std::string& error) {
    FILE* f = std::fopen(p.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here first. The
    // file is closed even after a short write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + p.string();
    return ok;
}

}  // namespace

// Ten bytes for each of the kBankNames entries, without a header, so entry k starts at byte 10 *
// k.
std::vector<uint8_t> make_instrument_bank() {
    std::vector<uint8_t> bank;
    std::string name;
    for (int k = 0; k < songcnv::kBankNames; ++k) {
        uint8_t ins[10];
        instrument(k, ins, name);
        bank.insert(bank.end(), ins, ins + 10);
    }
    return bank;
}

// Line k names entry k of the bank, so both loops must cover the same range in the same order.
std::string make_instrument_names() {
    std::string text, name;
    for (int k = 0; k < songcnv::kBankNames; ++k) {
        uint8_t ins[10];
        instrument(k, ins, name);
        text += name + "\r\n";
    }
    return text;
}

std::vector<uint8_t> make_song_rol(const std::string& song) {
    const SongDef* def = nullptr;
    for (const SongDef& s : kSongDefs)
        if (song == s.name) def = &s;
    // An unknown name gives an empty vector, not an error message.
    if (!def) return {};
    // The fixed header, zero where nothing is set below: the 15-byte name field at 182 ends at
    // 197, and the four bytes of the basic tempo end at 201. The tempo events are appended right
    // after it.
    std::vector<uint8_t> b(201, 0);
    b[2] = 4;  // version 0.4
    b[44] = uint8_t(def->ticks);
    b[53] = def->mode;
    std::memcpy(&b[182], "Tempo", 5);
    std::memcpy(&b[197], &def->tempo, 4);
    put16(b, 1);  // one tempo event: the basic tempo throughout
    put16(b, 0);
    putf(b, 1.0f);
    // Mode 1 has nine melodic voices; percussive mode 0 has eleven. All of them are written,
    // whether or not the song defines them.
    size_t voices = def->mode ? 9 : 11;
    for (size_t v = 0; v < voices; ++v) {
        // A voice beyond the song's list becomes a silent one with no notes and length 0, but it
        // still gets its four tracks, so the order of the data stays the same.
        Voice voice = v < def->voices.size() ? def->voices[v] : Voice{nullptr, 0, ""};
        auto notes = parse_notes(voice.notes);
        put_name(b, "Voix", 15);
        uint32_t total = 0;
        for (auto& n : notes) total += n.second;
        // What precedes the notes is their total length in ticks, not their number: 128 for the
        // first voice of TOWN. It has to fit in 16 bits.
        put16(b, uint16_t(total));
        for (auto& n : notes) {
            put16(b, n.first);
            put16(b, n.second);
        }
        put_name(b, "Timbre", 15);
        put16(b, voice.instrument ? 1 : 0);
        if (voice.instrument) {
            put16(b, 0);
            put_name(b, voice.instrument, 9);
            b.insert(b.end(), {0, 0, 0});
        }
        put_values(b, "Volume", voice.instrument ? voice.volume : 0.0f);
        put_values(b, "Pitch", 1.0f);
    }
    return b;
}

// 8-bit unsigned mono at the DSP rate for 11250 Hz (about 11364 Hz), after a 32-byte header.
std::vector<uint8_t> make_effect(char letter) {
    // One sample every 88 microseconds, which makes about 11363.6 a second.
    constexpr double kRate = 1000000.0 / 88;
    std::vector<uint8_t> f(32, 0);
    std::memcpy(f.data(), "kit effect, 8-bit mono 11364 Hz", 31);
    // The noise starts from a seed fixed by the letter, so an effect comes out the same on every
    // run. The lambda maps 15 bits to the range from -1 to just below 1.
    uint32_t seed = 0x1234u + uint32_t(letter);
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double(int((seed >> 16) & 0x7FFF) - 16384) / 16384.0;
    };
    // A letter without a case keeps these 0.2 seconds and, as v stays 0, gives silence. phase and
    // low carry over from sample to sample: phase adds up the frequency so that a changing pitch
    // makes no jumps, and low is smoothed noise.
    double seconds = 0.2, phase = 0, low = 0;
    switch (letter) {
    case 'a': seconds = 0.06; break;  // a switch or keyhole
    case 'b': seconds = 0.6; break;   // the game starts
    case 'o': seconds = 0.1; break;   // accepted
    case 'c': seconds = 0.25; break;  // a throw
    case 'g': case 'h': case 'i': seconds = 0.3; break;  // a potion breaking, near to far
    case 'p': seconds = 0.2; break;   // refused
    case 'f': seconds = 0.4; break;   // falling
    case 'm': seconds = 0.5; break;   // warp
    case 'q': case 'r': case 's': seconds = 0.35; break;  // water, fire, poison
    case 'x': seconds = 0.15; break;  // bump
    case 'z': seconds = 0.08; break;  // footstep
    }
    size_t n = size_t(seconds * kRate);
    for (size_t i = 0; i < n; ++i) {
        // x falls in a straight line from 1 to almost 0 over the effect; multiplying by it fades
        // the sound out, and its square or cube fades it faster.
        double t = double(i) / kRate, x = 1.0 - t / seconds, v = 0;
        switch (letter) {
        case 'a': v = (std::fmod(t * 1800, 1.0) < 0.5 ? 0.8 : -0.8) * x * x; break;
        case 'b': {  // three rising notes, the last held
            const double f = t < 0.12 ? 523 : t < 0.24 ? 659 : 784;
            phase += f / kRate;
            // The last note begins at 0.24 of 0.6 seconds, where x is 0.6, so x / 0.6 starts at 1
            // and fades without a step in volume.
            v = (std::fmod(phase, 1.0) < 0.5 ? 0.5 : -0.5) * (t < 0.24 ? 1.0 : x / 0.6);
            break;
        }
        case 'o': phase += (1200 + 4000 * t) / kRate; v = std::sin(6.2832 * phase) * 0.7 * x; break;
        case 'c': low += 0.5 * (noise() - low); v = low * 2 * std::sin(3.1416 * t / seconds); break;
        case 'g': case 'h': case 'i':
            phase += (2600 + 900 * std::sin(t * 140)) / kRate;
            // The last factor sets the distance: 1.0 for g, 0.7 for h and 0.4 for i.
            v = (std::sin(6.2832 * phase) * 0.5 + noise() * 0.5) * x * x * x * (1.0 - 0.3 * (letter - 'g'));
            break;
        // The gap from 0.08 to 0.12 seconds splits the tone into two short buzzes.
        case 'p': v = (std::fmod(t * 140, 1.0) < 0.5 ? 0.6 : -0.6) * (t < 0.08 || t > 0.12 ? 1 : 0); break;
        case 'f': phase += (900 - 700 * t / seconds) / kRate; v = std::sin(6.2832 * phase) * x; break;
        case 'm': phase += (300 + 900 * t / seconds + 80 * std::sin(t * 60)) / kRate;
                  v = std::sin(6.2832 * phase) * std::sin(3.1416 * t / seconds); break;
        // The smaller the factor on the difference, the duller the noise: 0.08 here against 0.3
        // for r. Smoothing also makes it quieter, which the gain of 3 offsets.
        case 'q': low += 0.08 * (noise() - low); v = low * 3 * x; break;
        case 'r': low += 0.3 * (noise() - low); v = low * 1.5 * x * (0.6 + 0.4 * std::sin(t * 90)); break;
        case 's': phase += (200 + 40 * std::sin(t * 25)) / kRate; v = (std::sin(6.2832 * phase) * 0.6 + noise() * 0.2) * x; break;
        case 'x': phase += 90 / kRate; v = (std::sin(6.2832 * phase) * 0.9 + noise() * 0.3) * x * x; break;
        case 'z': low += 0.2 * (noise() - low); v = low * 2.5 * x * x; break;
        }
        // Some mixes can pass 1, such as x with 0.9 + 0.3. Unlimited, 1.2 would give 128 + 144 =
        // 272, which wraps to 16 in a byte; limited, the samples stay between 8 and 248, with 128
        // as silence.
        if (v > 1) v = 1;
        if (v < -1) v = -1;
        f.push_back(uint8_t(128 + int(v * 120)));
    }
    return f;
}

bool write_sound_files(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    fs::path root(dir);
    // Folders that exist already are no error. The code is not looked at, so a folder that could
    // not be made shows up as a failed write below.
    std::error_code ec;
    fs::create_directories(root / "BGM", ec);
    fs::create_directories(root / "EFFECT", ec);
    if (!write_bytes(root / "RUZBANK.BIN", make_instrument_bank(), error)) return false;
    std::string names = make_instrument_names();
    if (!write_bytes(root / "INSTR.NAM", std::vector<uint8_t>(names.begin(), names.end()), error))
        return false;
    const std::string cfg = "I/O = 220\r\nIRQ = 5\r\nDMA = 1\r\n";
    if (!write_bytes(root / "KELVO.CFG", std::vector<uint8_t>(cfg.begin(), cfg.end()), error))
        return false;
    std::vector<songcnv::BankName> table;
    // Reads back the very text just written to INSTR.NAM, so the songs are converted against the
    // names the kit ships.
    if (!songcnv::parse_bank_names(names, table)) {
        error = "the instrument names do not read back";
        return false;
    }
    for (const char* song : KIT_SONGS) {
        // Each name in KIT_SONGS needs an entry in kSongDefs; without one the converter is given
        // an empty ROL.
        std::vector<uint8_t> rol = make_song_rol(song), mml;
        std::string console;
        if (songcnv::convert(rol, table, mml, console) != songcnv::Result::Ok) {
            error = std::string("song ") + song + " does not convert:" + console;
            return false;
        }
        if (!write_bytes(root / "BGM" / (std::string(song) + ".ROL"), rol, error) ||
            !write_bytes(root / "BGM" / (std::string(song) + ".MML"), mml, error))
            return false;
    }
    for (const char* c = KIT_EFFECTS; *c; ++c) {
        // Letter a becomes A1.XEV. The sum only works for lower-case letters, which are also what
        // make_effect tests for.
        std::string file = std::string(1, char(*c - 'a' + 'A')) + "1.XEV";
        if (!write_bytes(root / "EFFECT" / file, make_effect(*c), error)) return false;
    }
    return true;
}

}  // namespace starter
