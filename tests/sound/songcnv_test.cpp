// The ROL song converter: byte-exact output over small ROL files built here, its limits and
// messages, and the program around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sound/fm.h"
#include "sound_fixture.h"
#include "tools/songcnv/rolconv.h"

using namespace sndtest;
using Bytes = std::vector<uint8_t>;

namespace {

// Number 60 is C of octave 4, as number / 12 - 1 gives the octave and the remainder the note.
// Durations are in ticks.
struct RolNote {
    uint16_t number, duration;
};
// The name is looked up in the bank list without regard to case; the event holds until the tick of
// the next one.
struct RolInstrument {
    uint16_t tick;
    std::string name;
};
struct RolValue {
    uint16_t tick;
    float value;
};
// The events are written in the order given, so a test must list them by rising tick. Two on one
// tick are allowed and are used on purpose.
struct RolVoice {
    std::vector<RolNote> notes;
    std::vector<RolInstrument> instruments;
    std::vector<RolValue> volumes, pitches;
};

// Builds a ROL file in memory. The defaults make a valid melodic song of nine silent voices, and a
// test changes just the fields it is about.
struct Rol {
    uint16_t major = 0, minor = 4;
    uint16_t ticks = 4;
    // Nonzero gives nine melodic voices, 0 gives eleven with percussion.
    uint8_t mode = 1;
    float tempo = 120.0f;
    std::vector<RolValue> tempo_events;
    std::vector<RolVoice> voices;  // filled up with empty voices

    static void put16(Bytes& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    // Copies the float as the host stores it, so the file comes out right on a little-endian host
    // with 32-bit IEEE floats.
    static void putf(Bytes& b, float f) {
        uint8_t x[4];
        std::memcpy(x, &f, 4);
        b.insert(b.end(), x, x + 4);
    }
    // Writes a field of exactly n bytes: shorter text is filled up with zeros, longer text is cut
    // and then has no ending zero.
    static void name(Bytes& b, const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) b.push_back(i < std::strlen(s) ? uint8_t(s[i]) : 0);
    }
    // One event track: a 15-byte label, the number of events, then six bytes for each (tick and
    // float).
    static void values(Bytes& b, const std::vector<RolValue>& v) {
        name(b, "Voix", 15);
        put16(b, uint16_t(v.size()));
        for (const auto& e : v) {
            put16(b, e.tick);
            putf(b, e.value);
        }
    }
    Bytes bytes() const {
        // The fixed header. The tempo label takes bytes 182 to 196 and the float 197 to 200, so
        // the event count follows at 201.
        Bytes b(201, 0);
        b[0] = uint8_t(major);
        b[2] = uint8_t(minor);
        b[44] = uint8_t(ticks);
        b[45] = uint8_t(ticks >> 8);
        b[53] = mode;
        std::memcpy(&b[182], "Tempo", 5);
        std::memcpy(&b[197], &tempo, 4);
        put16(b, uint16_t(tempo_events.size()));
        for (const auto& e : tempo_events) {
            put16(b, e.tick);
            putf(b, e.value);
        }
        // The number of voices follows from the mode, not from the vector: missing voices are
        // written empty and any beyond the count are left out.
        size_t count = mode ? 9 : 11;
        for (size_t i = 0; i < count; ++i) {
            RolVoice v = i < voices.size() ? voices[i] : RolVoice{};
            name(b, "Voix", 15);
            uint32_t total = 0;
            for (const auto& n : v.notes) total += n.duration;
            // The file gives the sum of the durations, not the number of notes, so a reader must
            // add up durations to find the end. Two notes of 8 ticks are announced as 16. The
            // field holds 16 bits, which the tests' voices stay within.
            put16(b, uint16_t(total));
            for (const auto& n : v.notes) {
                put16(b, n.number);
                put16(b, n.duration);
            }
            name(b, "Timbre", 15);
            // Each instrument event is 14 bytes: the tick, a 9-byte name and three bytes that stay
            // zero.
            put16(b, uint16_t(v.instruments.size()));
            for (const auto& e : v.instruments) {
                put16(b, e.tick);
                name(b, e.name.c_str(), 9);
                b.push_back(0);
                b.push_back(0);
                b.push_back(0);
            }
            values(b, v.volumes);
            values(b, v.pitches);
        }
        return b;
    }
};

// instr.nam for the tests: line k is "INS<k>", with a few real-looking names.
std::string names_text() {
    std::string t;
    for (int k = 0; k < songcnv::kBankNames; ++k) {
        // The line index is the bank number, so piano1 is 7 and BASS is 12. They differ in case
        // and line ending to exercise both in the parser.
        if (k == 7)
            t += "piano1\r\n";
        else if (k == 12)
            t += "BASS\n";
        else
            t += "INS" + std::to_string(k) + "\n";
    }
    return t;
}

std::vector<songcnv::BankName> test_names() {
    std::vector<songcnv::BankName> n;
    EXPECT_TRUE(songcnv::parse_bank_names(names_text(), n));
    return n;
}

// The 16 bytes every converted song starts with; the mode, the ticks and the tempo follow.
const Bytes kMagic = {'R', 'U', 'Z', ' ', '3', '8', '1', '2', ' ', 'V', 'e', 'r', '1', '.', '0', 0x1A};
// The first two FFh end an empty sequence and an empty pattern list. Then come instrument 0,
// volume 0 and pitch 50 (32h), each with bit 80h set, which announces a 16-bit length, and the
// length FFFFh, which holds the value to the end.
const Bytes kEmptyVoice = {0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xB2, 0xFF, 0xFF};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes empty_voices(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), kEmptyVoice.begin(), kEmptyVoice.end());
    return out;
}

// Goes through the whole converter with the standard test names, so the expected bytes depend on
// the Rol alone.
songcnv::Result run(const Rol& r, Bytes& mml, std::string& console) {
    return songcnv::convert(r.bytes(), test_names(), mml, console);
}

TEST(SongConvert, EmptySongHasOnlyEndMarks) {
    Rol r;
    Bytes mml;
    std::string console;
    ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
    // Tempo 120 is written as 119 (basic tempo - 0.5, truncated); value 100 with the end mark.
    EXPECT_EQ(mml, cat({kMagic, {1, 4, 119, 0, 0x64, 0x80, 0xFF, 0xFF}, empty_voices(9)}));
    EXPECT_NE(console.find("CH#8 - Beats  8 Processing..."), std::string::npos);
    EXPECT_NE(console.find("\nConversion completed.\n"), std::string::npos);

    r.mode = 0;  // percussive: 11 voices
    // Uses the same mml again: the exact comparison also shows that convert replaces old output
    // and does not append to it.
    ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
    EXPECT_EQ(mml, cat({kMagic, {0, 4, 119, 0, 0x64, 0x80, 0xFF, 0xFF}, empty_voices(11)}));
}

TEST(SongConvert, TempoEvents) {
    Rol r;
    r.tempo = 90.7f;
    // A length is the distance to the next event's tick: 48 - 0, then 400 - 48 = 352, which is
    // 160h and needs two bytes.
    r.tempo_events = {{0, 1.0f}, {48, 2.0f}, {400, 0.5f}, {400, 0.75f}};
    Bytes mml;
    std::string console;
    ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
    const Bytes tempo = {
        90, 0,                   // 90.7 - 0.5 truncated
        0x64, 0x00, 48,          // 100 for 48 ticks
        0xC8, 0x80, 0x60, 0x01,  // 200 for 352 ticks: the long form
        // 50 on the same tick as the next event: left out, not 256 ticks
        0x4B, 0x80, 0xFF, 0xFF,  // 75 held
    };
    EXPECT_EQ(mml, cat({kMagic, {1, 4}, tempo, empty_voices(9)}));
}

// Volume is scaled by 100 and pitch by 50, then rounded to the nearest. 0.285f is stored slightly
// below 0.285, so the exact product is just under 28.5 and gives 28, where a product rounded to
// float first could reach 28.5 and give 29.
TEST(SongConvert, ValuesRoundAsExactArithmeticDoesAndStayInTheirFields) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float tempo, multiplier, volume, pitch;
        // The tempo has all 16 bits. The multiplier has 15, because its top bit marks the long
        // form, hence the limit 7FFFh.
        uint16_t tempo_out, multiplier_out;
        // Seven bits would hold 127, but both values stop at 100, the top of the player's scale.
        uint8_t volume_out, pitch_out;
    };
    const Case cases[] = {
        {"ordinary values", 90.7f, 2.0f, 0.5f, 1.0f, 90, 200, 50, 50},
        {"products just under k.5 round down", 120.0f, 1.005f, 0.285f, 1.31f, 119, 100, 28, 65},
        {"beyond the fields", 1e30f, 1e30f, 1e30f, 1e30f, 0xFFFF, 0x7FFF, 100, 100},
        {"below the fields", -1e30f, -1e30f, -1e30f, -1e30f, 0, 0, 0, 0},
        {"negative", -5.0f, -1.0f, -0.5f, -0.5f, 0, 0, 0, 0},
        {"not a number", nan, nan, nan, nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rol r;
        r.tempo = c.tempo;
        r.tempo_events = {{0, c.multiplier}};
        RolVoice v;
        v.volumes = {{0, c.volume}};
        v.pitches = {{0, c.pitch}};
        r.voices = {v};
        Bytes mml;
        std::string console;
        ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
        // The only event is held to the end, so it takes the long form and carries the flag.
        const uint16_t m = uint16_t(c.multiplier_out | 0x8000);
        const Bytes head = {1, 4, uint8_t(c.tempo_out), uint8_t(c.tempo_out >> 8), uint8_t(m),
                            uint8_t(m >> 8), 0xFF, 0xFF};
        const Bytes voice0 = {0xFF, 0xFF, 0x80, 0xFF, 0xFF, uint8_t(c.volume_out | 0x80), 0xFF, 0xFF,
                              uint8_t(c.pitch_out | 0x80), 0xFF, 0xFF};
        EXPECT_EQ(mml, cat({kMagic, head, voice0, empty_voices(8)}));
    }
}

struct VoiceCase {
    const char* what;
    std::vector<RolNote> notes;
    Bytes notes_out;  // sequence, FFh, patterns, FFh
};

// E0h + n sets the octave. A short note has its number in the high nibble (C is 1, D is 3, 0 is a
// rest) and its length in the low one, with 0 for 16. D0h + number takes the length from the next
// byte, with 0 for 256. So 300 ticks come out as 256 and then 2Ch = 44.
TEST(SongConvert, NotesIntoPatterns) {
    const VoiceCase cases[] = {
        {"a note of 300 ticks", {{48, 300}}, {0x00, 0xFF, 0xE3, 0xD1, 0x00, 0xD1, 0x2C, 0xFF, 0xFF}},
        {"repeated bars stored once",
         {{60, 4}, {62, 4}, {60, 4}, {62, 4}, {60, 4}, {62, 4}, {60, 4}, {62, 4}},
         {0x00, 0x00, 0x00, 0x00, 0xFF, 0xE4, 0x14, 0x34, 0xFF, 0xFF}},
        {"notes outside 12-107 are rests", {{11, 8}, {108, 8}},
         {0x00, 0x00, 0xFF, 0x08, 0xFF, 0xFF}},
        {"octaves change inside a pattern", {{24, 4}, {36, 4}},
         {0x00, 0xFF, 0xE1, 0x14, 0xE2, 0x14, 0xFF, 0xFF}},
        {"16 ticks in the short form", {{60, 16}}, {0x00, 0xFF, 0xE4, 0x10, 0xFF, 0xFF}},
        {"17 ticks in the long form", {{60, 17}}, {0x00, 0xFF, 0xE4, 0xD1, 0x11, 0xFF, 0xFF}},
        {"256 ticks as 0", {{60, 256}}, {0x00, 0xFF, 0xE4, 0xD1, 0x00, 0xFF, 0xFF}},
    };
    for (const VoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rol r;
        // Only the notes are set; the three other tracks stay empty and give the fixed nine-byte
        // tail below.
        r.voices = {RolVoice{c.notes, {}, {}, {}}};
        Bytes mml;
        std::string console;
        ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
        Bytes voice0 = cat({c.notes_out, {0x80, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xB2, 0xFF, 0xFF}});
        EXPECT_EQ(mml, cat({kMagic, {1, 4, 119, 0, 0x64, 0x80, 0xFF, 0xFF}, voice0, empty_voices(8)}));
    }
}

// Calls the encoder with a given pattern length, where convert would choose one itself, so that
// each edge rule can be seen alone.
TEST(SongConvert, PatternEdges) {
    struct Case {
        const char* what;
        // Given as octave, note and length, already split up from the ROL number; note 0 is a
        // rest.
        std::vector<songcnv::Note> notes;
        // The pattern length in ticks. At 8, a rest from tick 6 to 12 is split into 2 and 4. A
        // note of 20 is not split: its pattern grows to 24, three whole lengths, and the next note
        // fills the last 4 ticks.
        int h;
        std::vector<uint8_t> sequence;
        std::vector<Bytes> patterns;
    };
    const Case cases[] = {
        {"a rest is cut at the edge and carried", {{4, 1, 6}, {0, 0, 6}, {4, 1, 4}}, 8, {0, 1},
         {{0xE4, 0x16, 0x02, 0xFF}, {0x04, 0xE4, 0x14, 0xFF}}},
        {"a long note makes its pattern longer by whole lengths", {{4, 1, 20}, {4, 3, 4}, {4, 1, 8}},
         8, {0, 1}, {{0xE4, 0xD1, 0x14, 0x34, 0xFF}, {0xE4, 0x18, 0xFF}}},
        {"a rest over several patterns", {{0, 0, 20}, {4, 1, 4}}, 8, {0, 0, 1},
         {{0x08, 0xFF}, {0x04, 0xE4, 0x14, 0xFF}}},
        {"the last note closes a short pattern", {{4, 1, 3}}, 16, {0}, {{0xE4, 0x13, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        songcnv::Encoding e;
        ASSERT_TRUE(songcnv::encode_voice(c.notes, c.h, e));
        // Indexes into the patterns below. Equal patterns share an index, so a rest of 20 at
        // length 8 gives 0, 0, 1: two full rests, then 4 ticks of rest and the note.
        EXPECT_EQ(e.sequence, c.sequence);
        EXPECT_EQ(e.patterns, c.patterns);
    }
}

TEST(SongConvert, TheSmallestLengthWinsAndTheEarlierOnTies) {
    // Six bars of 12 ticks (C for 4, E for 8). Costs: 8: 14, 9: 10, 12: 10, 24: 9 (three
    // entries of a two-bar pattern), the longer lengths more.
    RolVoice bars;
    // 72 ticks in all. At 12 the voice takes six sequence entries and a 4-byte pattern, 10 bytes;
    // at 24 it takes three entries and a 6-byte pattern, 9 bytes, and wins.
    for (int i = 0; i < 6; ++i) {
        bars.notes.push_back({60, 4});
        bars.notes.push_back({64, 8});
    }
    // One note: every length gives the same 4 bytes, and 8 comes first.
    RolVoice one{{{60, 8}}, {}, {}, {}};
    struct Case {
        RolVoice voice;
        const char* beats;
        Bytes voice0;
    };
    const Case cases[] = {
        {bars, "CH#0 - Beats 24 Processing...", {0, 0, 0, 0xFF, 0xE4, 0x14, 0x58, 0x14, 0x58, 0xFF, 0xFF}},
        {one, "CH#0 - Beats  8 Processing...", {0, 0xFF, 0xE4, 0x18, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beats);
        Rol r;
        r.voices = {c.voice};
        Bytes mml;
        std::string console;
        ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
        EXPECT_NE(console.find(c.beats), std::string::npos);
        Bytes head = cat({kMagic, {1, 4, 119, 0, 0x64, 0x80, 0xFF, 0xFF}, c.voice0});
        // Guards the slice below, which would run past the end of a shorter output.
        ASSERT_GE(mml.size(), head.size());
        // Compares just the start, up to the end of voice 0's patterns; the tracks and voices
        // after it are not this test's subject.
        EXPECT_EQ(Bytes(mml.begin(), mml.begin() + long(head.size())), head);
    }
}

TEST(SongConvert, InstrumentVolumeAndPitchTracks) {
    Rol r;
    RolVoice v0;
    // Song instruments are numbered by first use: Piano1 is 0, bass 1 and NOSUCH 2, and PIANO1 at
    // tick 310 finds 0 again. From 32 to 300 are 268 ticks, 010Ch, so bass needs the long form.
    v0.instruments = {{0, "Piano1"}, {32, "bass"}, {300, "NOSUCH"}, {310, "PIANO1"}};
    v0.volumes = {{0, 1.0f}, {16, 0.5f}, {16, 0.25f}, {40, 1.5f}};
    // Pitch 1.0 is in tune and becomes 50 (32h), 0.0 becomes 0 and 2.0 becomes 100, which with the
    // flag is E4h.
    v0.pitches = {{0, 1.0f}, {8, 0.0f}, {20, 2.0f}};
    RolVoice v1;
    // The instrument list belongs to the whole song, so voice 1 must reuse number 1 and add no
    // second entry for bank 12.
    v1.instruments = {{0, "BASS"}};
    r.voices = {v0, v1};
    Bytes mml;
    std::string console;
    ASSERT_EQ(run(r, mml, console), songcnv::Result::Ok);
    EXPECT_NE(console.find("\nInstrument NOSUCH not found.\n"), std::string::npos);
    const Bytes voice0 = {
        0xFF, 0xFF,
        0x00, 32, 0x81, 0x0C, 0x01, 0x02, 10, 0x80, 0xFF, 0xFF,  // piano1, bass, 1065, piano1
        0x64, 16, 0x19, 24, 0xE4, 0xFF, 0xFF,  // 50 on the same tick left out; 150 capped at 100
        0x32, 8, 0x00, 12, 0xE4, 0xFF, 0xFF,
    };
    // Voice 1's BASS is already the song's instrument 1.
    const Bytes voice1 = {0xFF, 0xFF, 0x81, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xB2, 0xFF, 0xFF};
    // The list closes the file as 16-bit bank numbers: 7, 12 and 0429h = 1065. The unknown name
    // keeps a place there, so the song still converts.
    EXPECT_EQ(mml, cat({kMagic, {1, 4, 119, 0, 0x64, 0x80, 0xFF, 0xFF}, voice0, voice1,
                        empty_voices(7), {7, 0, 12, 0, 0x29, 0x04}}));
}

TEST(SongConvert, Limits) {
    struct Case {
        const char* what;
        Rol rol;
        songcnv::Result result;
        const char* message;
    };
    std::vector<Case> cases;
    {
        Rol r;
        RolVoice v;
        for (int i = 0; i < 101; ++i) v.instruments.push_back({uint16_t(i), "INS" + std::to_string(i + 20)});
        r.voices = {v};
        cases.push_back({"101 instruments", r, songcnv::Result::TooManyInstruments,
                         "\n\nToo many instrument.\n"});
    }
    {
        Rol r;
        RolVoice v;
        // The last count that is still accepted, to fix the limit from both sides.
        for (int i = 0; i < 100; ++i) v.instruments.push_back({uint16_t(i), "INS" + std::to_string(i + 20)});
        r.voices = {v};
        cases.push_back({"100 instruments", r, songcnv::Result::Ok, "\nConversion completed.\n"});
    }
    {
        Rol r;
        RolVoice v;
        // The notes last one tick each, so it is their number that is too large and not the song's
        // duration.
        v.notes.assign(8193, RolNote{60, 1});
        r.voices = {v};
        cases.push_back({"8193 notes", r, songcnv::Result::BufferOverflow, "ROL buffer overflow.\n"});
    }
    {
        Rol r;
        RolVoice v;
        // 8000 notes stay below the count refused above, and 64000 ticks still fit the file's
        // 16-bit total, so the voice is read in whole and fails only when it is encoded.
        v.notes.assign(8000, RolNote{60, 8});  // more than 255 patterns at every length
        r.voices = {v};
        cases.push_back({"too many patterns", r, songcnv::Result::CannotConvert,
                         "\n\nI can't convert this file.\n"});
    }
    {
        Rol r;
        // A fixed seed makes the same song on every run; the unsigned arithmetic wraps by
        // definition.
        uint32_t seed = 1;
        for (int ch = 0; ch < 9; ++ch) {
            RolVoice v;
            for (int i = 0; i < 400; ++i) {
                seed = seed * 1103515245 + 12345;
                // Numbers from 24 to 83 and lengths from 1 to 16 are all playable. With so little
                // repetition patterns can hardly be shared, so each voice converts but the song as
                // a whole is too large.
                v.notes.push_back({uint16_t(24 + (seed >> 16) % 60), uint16_t(1 + (seed >> 8) % 16)});
            }
            r.voices.push_back(v);
        }
        cases.push_back({"more than the player takes", r, songcnv::Result::TooLong, "too long"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes mml;
        std::string console;
        EXPECT_EQ(run(c.rol, mml, console), c.result);
        // Looks for a part of the console, as the progress lines come before the message.
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

TEST(SongConvert, TruncatedFilesAreSourceErrors) {
    Rol r;
    r.tempo_events = {{0, 1.0f}};
    r.voices = {RolVoice{{{60, 8}, {62, 8}}, {{0, "BASS"}}, {{0, 1.0f}}, {{0, 1.0f}}}};
    Bytes full = r.bytes();
    // The cuts fall at different places: an empty file, one byte short of the 201-byte header,
    // inside the tempo event after its tick, after the first of voice 0's two notes, and one byte
    // short of the last voice's pitch count.
    for (size_t n : {size_t(0), size_t(200), size_t(205), size_t(230), full.size() - 1}) {
        SCOPED_TRACE(n);
        Bytes part(full.begin(), full.begin() + long(n));
        Bytes mml;
        std::string console;
        EXPECT_EQ(songcnv::convert(part, test_names(), mml, console), songcnv::Result::SourceError);
        EXPECT_NE(console.find("Source file ERROR!!!\n"), std::string::npos);
    }
}

// The progress is handed out piece by piece as it is made: by the time the user is asked about
// Esc before the third voice, the first two voices' lines are out; the pieces make the console.
TEST(SongConvert, ProgressIsShownAsItIsMade) {
    Rol r;
    r.tempo_events = {{0, 1.0f}};
    const RolVoice v{{{60, 8}, {62, 8}}, {{0, "BASS"}}, {{0, 1.0f}}, {{0, 1.0f}}};
    r.voices = {v, v, v};
    // The two callbacks capture nothing, so what they share with the test has to be static. It is
    // reset below because statics keep their values when the test is run again in the same
    // process.
    static std::string shown, shown_at_third_voice;
    static int asked;
    shown.clear();
    shown_at_third_voice.clear();
    asked = 0;
    Bytes mml;
    std::string console;
    const auto result = songcnv::convert(
        r.bytes(), test_names(), mml, console,
        [] {
            // convert asks once before each voice. The third question takes a copy of what has
            // been shown so far and then answers yes, which ends the conversion with two voices
            // done.
            if (++asked == 3) shown_at_third_voice = shown;
            return asked == 3;
        },
        [](const char* text) { shown += text; });
    EXPECT_EQ(result, songcnv::Result::UserBreak);
    EXPECT_NE(shown_at_third_voice.find("CH#0"), std::string::npos) << shown_at_third_voice;
    EXPECT_NE(shown_at_third_voice.find("CH#1"), std::string::npos) << shown_at_third_voice;
    // Holds for the message of the break too: whatever goes to the console text must also go
    // through the callback, in the same order.
    EXPECT_EQ(shown, console);
    EXPECT_NE(console.find("\nUser break.\n"), std::string::npos);
}

TEST(SongConvert, BankNamesReadAsThroughATenByteBuffer) {
    std::vector<songcnv::BankName> n;
    // Two lines are fewer than kBankNames, and a list that ends early is refused.
    EXPECT_FALSE(songcnv::parse_bank_names("A\nB\n", n));
    // Ten bytes hold nine characters and a zero. The second line has eleven, so it is read as
    // abcdefghi and jk, and each later line moves one place down.
    std::string t = "abcdefgh\nabcdefghijk\nnext\n";
    for (int i = 3; i < songcnv::kBankNames; ++i) t += "X\n";
    ASSERT_TRUE(songcnv::parse_bank_names(t, n));
    EXPECT_EQ(std::string(n[0].text, 8), "ABCDEFGH");
    // This name uses all nine characters, so its length is given and the check does not rely on an
    // ending zero.
    EXPECT_EQ(std::string(n[1].text, 9), "ABCDEFGHI");  // the rest of the line is the next name
    EXPECT_STREQ(std::string(n[2].text, 9).c_str(), "JK");
    EXPECT_STREQ(std::string(n[3].text, 9).c_str(), "NEXT");
}

class SongcnvProgram : public SoundDir {
protected:
    int run_program(const std::string& args, std::string& out) {
        // Error output is joined to normal output, so the tests find a message whichever of the
        // two it went to.
        testsupport::ShellRun r = testsupport::run_shell(kit_command("songcnv", args + " 2>&1"));
        out = r.output;
        return r.code;
    }
};

// The steps build on each other: the TUNE.MML made by the good run is the older song that a later
// failure must leave alone. Status 1 stands for a call or file refused before conversion starts,
// 255 for a failure after that.
TEST_F(SongcnvProgram, ConvertsBesideTheInputAndFailsCleanly) {
    std::string out;
    EXPECT_EQ(run_program("", out), 1);
    EXPECT_NE(out.find("   Usage : SONGCNV ROL_name"), std::string::npos);
    EXPECT_EQ(run_program("NONE.ROL", out), 1);
    EXPECT_NE(out.find("ERROR in NONE.ROL\n"), std::string::npos);

    Rol r;
    r.voices = {RolVoice{{{60, 4}, {62, 4}}, {{0, "BASS"}}, {{0, 1.0f}}, {{0, 1.0f}}}};
    // The version alone is wrong; the rest of the file is valid, so nothing else can be the reason
    // for the refusal.
    r.minor = 5;
    write_file(path("NEW.ROL"), r.bytes());
    EXPECT_EQ(run_program("NEW.ROL", out), 1);
    EXPECT_NE(out.find("NEW.ROL : I can't support this format.\n"), std::string::npos);

    r.minor = 4;
    write_file(path("TUNE.ROL"), r.bytes());
    EXPECT_EQ(run_program("TUNE.ROL", out), 255);  // no instr.nam
    EXPECT_NE(out.find("TUNE.ROL  ->  TUNE.MML\n\n"), std::string::npos);
    EXPECT_NE(out.find("Bank file ERROR!!!\n"), std::string::npos);
    EXPECT_TRUE(read_file(path("TUNE.MML")).empty());

    write_text(path("instr.nam"), names_text());
    EXPECT_EQ(run_program("TUNE.ROL", out), 0) << out;
    EXPECT_NE(out.find("\nConversion completed.\n"), std::string::npos);
    Bytes expect, mml = read_file(path("TUNE.MML"));
    std::string console;
    // The expected song comes from the library with the same input and names, so this checks the
    // program's reading and writing, not the encoding.
    ASSERT_EQ(songcnv::convert(r.bytes(), test_names(), expect, console), songcnv::Result::Ok);
    EXPECT_EQ(mml, expect);

    // A file larger than any song could be is not read in.
    {
        std::FILE* f = std::fopen(path("HUGE.ROL").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const Bytes head = r.bytes();
        std::fwrite(head.data(), 1, head.size(), f);
        std::fclose(f);
        // Extends the valid file to 40 MB without using the disk space. Its start is a correct
        // song, so only the size can be what stops it.
        ASSERT_EQ(truncate(path("HUGE.ROL").c_str(), 40L << 20), 0);  // sparse
        EXPECT_EQ(run_program("HUGE.ROL", out), 255);
        EXPECT_NE(out.find("Not enough memory.\n"), std::string::npos) << out;
        EXPECT_NE(access(path("HUGE.MML").c_str(), F_OK), 0);
    }
    // A failure leaves no song file behind, and an older one as it was.
    Bytes cut = r.bytes();
    // Drops the last voice's pitch count and one byte of the label before it, so the error appears
    // only after nearly everything has been read.
    cut.resize(cut.size() - 3);
    write_file(path("TUNE.ROL"), cut);
    EXPECT_EQ(run_program("TUNE.ROL", out), 255);
    EXPECT_NE(out.find("Source file ERROR!!!\n"), std::string::npos);
    // Still the song from the successful run, byte for byte: a failed run must not open the target
    // for writing first.
    EXPECT_EQ(read_file(path("TUNE.MML")), expect);
    // The same broken input under a name with no older song, where a failure must not create one.
    write_file(path("CUT.ROL"), cut);
    EXPECT_EQ(run_program("CUT.ROL", out), 255);
    EXPECT_NE(access(path("CUT.MML").c_str(), F_OK), 0);
    // A song that cannot take its name (a read-only file has it) is told, and nothing is left.
    write_file(path("CUT.ROL"), r.bytes());
    write_file(path("CUT.MML"), Bytes{1, 2, 3});
    ASSERT_EQ(chmod(path("CUT.MML").c_str(), 0444), 0);
    EXPECT_EQ(run_program("CUT.ROL", out), 255);
    EXPECT_NE(out.find("Target file ERROR!!!\n"), std::string::npos) << out;
    EXPECT_EQ(read_file(path("CUT.MML")), (Bytes{1, 2, 3}));
    for (const char* left : {"TUNE.~MM", "CUT.~MM"}) EXPECT_NE(access(path(left).c_str(), F_OK), 0) << left;
}

// Joins both halves: what the converter writes is given to the real player, and the chip's
// register writes show whether it was understood.
TEST_F(SongcnvProgram, TheConvertedSongPlays) {
    Rol r;
    r.voices = {RolVoice{{{60, 4}, {62, 4}}, {{0, "BASS"}}, {{0, 1.0f}}, {{0, 1.0f}}}};
    Bytes mml;
    std::string console;
    ASSERT_EQ(songcnv::convert(r.bytes(), test_names(), mml, console), songcnv::Result::Ok);
    write_file(path("RUZBANK.BIN"), test_bank());
    write_file(path("TUNE.MML"), mml);
    // The bank file has to be there before this call, which loads it.
    ASSERT_EQ(FMINIT(), 0);
    ASSERT_EQ(MUSICPLAY("TUNE.MML"), 0);
    // Eight ticks at about 8 a second take one second, so both notes have been played by then.
    pc::wait_us(1500000);
    MUSICSTOP();
    // Bank instrument 12 on channel 0, C4 then D4 (363 = 16Bh) keyed on.
    const auto ins = test_instrument(12);
    bool c4 = false, d4 = false, programmed = false;
    // A frequency is split over two registers. C4 is 143h and D4 is 16Bh; with key-on (20h),
    // octave 4 (10h) and the high bit 1, both write 31h to B0h. Only the A0h byte written before
    // it, 43h or 6Bh, tells them apart.
    uint8_t last_a0 = 0;
    for (const Write& w : chip_log()) {
        // Register 20h belongs to the first operator of channel 0 and takes byte 2 of the
        // instrument, which shows that bank number 12 survived conversion and loading.
        if (w.reg == 0x20 && w.value == ins[2]) programmed = true;
        if (w.reg == 0xA0) last_a0 = w.value;
        if (w.reg == 0xB0 && w.value == 0x31 && last_a0 == 0x43) c4 = true;
        if (w.reg == 0xB0 && w.value == 0x31 && last_a0 == 0x6B) d4 = true;
    }
    EXPECT_TRUE(programmed);
    EXPECT_TRUE(c4);
    EXPECT_TRUE(d4);
}

}  // namespace
