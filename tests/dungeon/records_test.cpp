// The stored records: every byte survives a decode and encode, and the named fields sit where
// the files keep them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "dungeon/world/records.h"

namespace {

// The caller gives the seed, and the standard fixes the sequence of mt19937, so a seed yields the
// same bytes on every run and a failure can be repeated. Each byte is the low 8 bits of one draw.
std::vector<uint8_t> noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(gen());
    return v;
}

TEST(Records, LevelRecordRoundTripsEveryByte) {
    auto bytes = noise(LevelRecord::SIZE, 1);
    // Held on the heap because the stored record alone is 41019 bytes, a lot for a stack frame.
    auto rec = std::make_unique<LevelRecord>();
    rec->decode(bytes.data());
    // The 0xEE filling makes a byte that encode never writes differ from the noise; zeros left by
    // chance in a fresh buffer could hide it.
    std::vector<uint8_t> out(LevelRecord::SIZE, 0xEE);
    rec->encode(out.data());
    EXPECT_EQ(out, bytes);
}

TEST(Records, LevelRecordFieldsAtTheirOffsets) {
    // All bytes start at zero and only chosen ones are marked, so a field read from a wrong offset
    // gives 0 or another field's marker.
    std::vector<uint8_t> bytes(LevelRecord::SIZE, 0);
    // Chain head of (x 3, layer 2, z 5), cell (7, 6, 39), visited bit of x 9 in layer 1, z 2.
    const int head = (2 - 1) * 1600 + 5 * 40 + 3;
    // Layers of the chain heads count from 1, those of the cells and visited bits from 0. Here
    // head is 1600 + 200 + 3 = 1803, and its word, low byte first, starts at 1536 + 3606 = 5142.
    bytes[1536 + 2 * head] = 0x34;
    bytes[1536 + 2 * head + 1] = 0x12;
    // One byte per cell, x running fastest, then z, then layer: 7 + 1560 + 9600 gives byte 28703,
    // in the last row of the last layer, just before the visited bits at 28736.
    bytes[17536 + 7 + 39 * 40 + 6 * 1600] = 0x43;
    // A layer takes 200 bytes and a row of 40 cells takes 5, lowest bit first. So x 9 is bit 1 of
    // the row's second byte, which is the value 0x02.
    bytes[28736 + 1 * 200 + 2 * 5 + 1] = 0x02;
    bytes[30136 + 47 * 64 + 63] = 0x5A;          // last monster's last byte
    bytes[33208 + 6400] = 0x11;                  // first queued event number
    // The 256 countdowns follow the 256 event numbers, so a queue entry's two bytes lie 256 apart.
    bytes[33208 + 6400 + 256] = 0x22;            // its countdown
    bytes[33208 + 6912 + 3] = 0x33;              // last level flag byte
    // Twelve bytes are the 11 letters and the closing NUL. The field is 13 bytes long and ends
    // where the text walls begin, at 40389.
    std::memcpy(&bytes[40376], "LEVEL01.MML", 12);
    // 40389 + 629 = 41018 is the last byte of the record, so a field of a wrong width further up
    // would shift this one.
    bytes[40389 + 629] = 0x77;

    auto rec = std::make_unique<LevelRecord>();
    rec->decode(bytes.data());
    EXPECT_EQ(rec->head(3, 2, 5), 0x1234);
    EXPECT_EQ(rec->cell(7, 6, 39), 0x43);
    EXPECT_TRUE(rec->visited_bit(9, 1, 2));
    // x 8 and x 9 share a byte, so this fails if the whole byte is tested instead of its one bit.
    EXPECT_FALSE(rec->visited_bit(8, 1, 2));
    EXPECT_EQ(rec->monsters[47][63], 0x5A);
    EXPECT_EQ(rec->queue[0], 0x11);
    EXPECT_EQ(rec->countdown[0], 0x22);
    EXPECT_EQ(rec->level_flags[3], 0x33);
    EXPECT_EQ(rec->song_name(), "LEVEL01.MML");
    EXPECT_EQ(rec->text_walls[629], 0x77);

    // Clears the bit that decode set and sets one in the last row of the last layer: 6 * 200 + 39
    // * 5 = 1395. That byte must become exactly 1, and the row's last byte, 1399, must stay 0.
    rec->set_visited(9, 1, 2, false);
    rec->set_visited(0, 6, 39, true);
    EXPECT_FALSE(rec->visited_bit(9, 1, 2));
    EXPECT_TRUE(rec->visited_bit(0, 6, 39));
    EXPECT_EQ(rec->visited[1399], 0);
    EXPECT_EQ(rec->visited[6 * 200 + 39 * 5], 1);
}

TEST(Records, SongNameWithoutNulStaysInsideItsField) {
    auto rec = std::make_unique<LevelRecord>();
    // Fills all 13 bytes and leaves no terminator, so song_name has to stop at the width of the
    // field. The B in the text walls, the next field in the stored layout, would show up in a name
    // read too far.
    std::memset(rec->song, 'A', sizeof rec->song);
    rec->text_walls[0] = 'B';
    EXPECT_EQ(rec->song_name(), std::string(13, 'A'));
}

TEST(Records, LmapOffsets) {
    // 14 records of 41019 bytes with nothing before or between them: 14 * 41019 = 574266. The
    // index of level_record_offset counts from 0.
    EXPECT_EQ(LMAP_FILE_SIZE, 574266u);
    EXPECT_EQ(level_record_offset(0), 0u);
    EXPECT_EQ(level_record_offset(13), 13u * 41019);
}

TEST(Records, EtcDataRoundTripsEveryByte) {
    // Several seeds put different values in each position, so a member that loses a bit or a sign
    // for some values only is more likely to be caught.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        auto bytes = noise(ETC_DATA::SIZE, seed);
        ETC_DATA e;
        e.decode(bytes.data());
        std::vector<uint8_t> out(ETC_DATA::SIZE, 0xEE);
        e.encode(out.data());
        EXPECT_EQ(out, bytes) << "seed " << seed;
    }
}

TEST(Records, EtcDataFieldOffsets) {
    // The getters widen to long, which keeps the sign of each member and lets one table hold
    // members of different types.
    struct Case { const char* name; int offset; int width; std::function<long(const ETC_DATA&)> get; };
    const Case cases[] = {
        {"ld", 4, 1, [](const ETC_DATA& e) { return long(e.ld); }},
        {"count", 5, 2, [](const ETC_DATA& e) { return long(e.count); }},
        {"x", 7, 2, [](const ETC_DATA& e) { return long(e.x); }},
        {"y", 9, 2, [](const ETC_DATA& e) { return long(e.y); }},
        {"z", 11, 2, [](const ETC_DATA& e) { return long(e.z); }},
        {"v", 13, 2, [](const ETC_DATA& e) { return long(e.v); }},
        {"fl", 15, 2, [](const ETC_DATA& e) { return long(e.fl); }},
        {"_3dmode", 17, 2, [](const ETC_DATA& e) { return long(e._3dmode); }},
        {"ymode", 19, 1, [](const ETC_DATA& e) { return long(e.ymode); }},
        {"mwmodebk", 24, 1, [](const ETC_DATA& e) { return long(e.mwmodebk); }},
        {"boxbk_f", 25, 2, [](const ETC_DATA& e) { return long(e.boxbk_f); }},
        {"boxbk_s", 27, 2, [](const ETC_DATA& e) { return long(e.boxbk_s); }},
        {"mode0", 29, 1, [](const ETC_DATA& e) { return long(e.mode0); }},
        {"cscp", 30, 2, [](const ETC_DATA& e) { return long(e.cscp); }},
        {"amode_sub", 44, 2, [](const ETC_DATA& e) { return long(e.amode_sub); }},
        {"bgm", 47, 1, [](const ETC_DATA& e) { return long(e.bgm); }},
        {"gspeed", 49, 1, [](const ETC_DATA& e) { return long(e.gspeed); }},
        {"tmode", 51, 1, [](const ETC_DATA& e) { return long(e.tmode); }},
        {"klock", 65, 1, [](const ETC_DATA& e) { return long(e.klock); }},
        {"pmode", 69, 1, [](const ETC_DATA& e) { return long(e.pmode); }},
        {"lvmode", 70, 2, [](const ETC_DATA& e) { return long(e.lvmode); }},
        {"light", 72, 2, [](const ETC_DATA& e) { return long(e.light); }},
        {"acmode", 74, 1, [](const ETC_DATA& e) { return long(e.acmode); }},
        {"wpmode", 75, 1, [](const ETC_DATA& e) { return long(e.wpmode); }},
    };
    // Each field is tested alone in a zeroed record. A two-byte field holds 05 01 and must read
    // 0x105; swapped bytes would give 0x501, and an offset one too high would give 1.
    for (const auto& c : cases) {
        uint8_t bytes[ETC_DATA::SIZE] = {};
        bytes[c.offset] = 0x05;
        if (c.width == 2) bytes[c.offset + 1] = 0x01;
        ETC_DATA e;
        e.decode(bytes);
        EXPECT_EQ(c.get(e), c.width == 2 ? 0x105 : 5) << c.name;
    }
    // Signed members read negative, unsigned ones do not.
    uint8_t bytes[ETC_DATA::SIZE] = {};
    bytes[7] = bytes[8] = 0xFF;    // x
    bytes[5] = bytes[6] = 0xFF;    // count
    bytes[69] = 0xFF;              // pmode
    // Nine bytes, so the NUL is copied with the name and bgmstr can be compared as a C string.
    std::memcpy(bytes + 52, "SONG.MML", 9);
    ETC_DATA e;
    e.decode(bytes);
    EXPECT_EQ(e.x, -1);
    EXPECT_EQ(e.count, 0xFFFF);
    EXPECT_EQ(e.pmode, -1);
    EXPECT_STREQ(e.bgmstr, "SONG.MML");
}

TEST(Records, EtcDataStartsWithThePartyInOrder) {
    // Nothing is decoded here: these values come from the construction of ETC_DATA itself.
    ETC_DATA e;
    EXPECT_EQ(e.st[0], 0);
    EXPECT_EQ(e.st[3], 3);
    EXPECT_EQ(e.ld, 0);
}

TEST(Records, ZkenvRoundTripAndLayout) {
    auto bytes = noise(ZKENV::SIZE, 9);
    ZKENV env;
    std::string error;
    ASSERT_TRUE(env.decode(bytes.data(), bytes.size(), error)) << error;
    uint8_t out[ZKENV::SIZE];
    env.encode(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + ZKENV::SIZE), bytes);

    // Bytes 0 and 2 to 6 are the settings in the order checked below, and the path starts at byte
    // 7. Byte 1 is 0 and is not checked.
    const uint8_t fixed[ZKENV::SIZE] = {1, 0, 8, 3, 1, 2, 3, 'P', 'A', 'T', 'H'};
    env.decode(fixed);
    EXPECT_EQ(env.bgm, 1);
    EXPECT_EQ(env.gspeed, 8);
    EXPECT_EQ(env.mspeed, 3);
    EXPECT_EQ(env.imode, 1);
    EXPECT_EQ(env.pmode, 2);
    EXPECT_EQ(env.acmode, 3);
    EXPECT_EQ(env.pathwd[0], 'P');
}

TEST(Records, ZkenvReadsWhatAShortImageHolds) {
    uint8_t bytes[30];
    // The image holds 0x40 to 0x5D and the kept settings 0x10 to 0x27. The ranges do not overlap,
    // so each byte of the result tells where it came from.
    for (int i = 0; i < 30; ++i) bytes[i] = uint8_t(0x40 + i);
    uint8_t kept[ZKENV::SIZE];
    for (int i = 0; i < int(ZKENV::SIZE); ++i) kept[i] = uint8_t(0x10 + i);
    // Sizes on both sides of the right 24. Those above it are refused as well, though their first
    // 24 bytes are taken.
    for (size_t size : {0u, 3u, 10u, 23u, 25u, 30u}) {
        ZKENV env;
        env.decode(kept);
        std::string error;
        EXPECT_FALSE(env.decode(bytes, size, error)) << size;
        EXPECT_NE(error.find("ZK.ENV holds " + std::to_string(size) + " bytes, not 24"), std::string::npos)
            << error;
        // The bytes there are read; the settings behind a short end keep what they held.
        uint8_t out[ZKENV::SIZE];
        env.encode(out);
        // With size 10, bytes 0 to 9 come out as 0x40 to 0x49 and bytes 10 to 23 keep 0x1A to
        // 0x27. With 25 or 30 all 24 come from the image.
        for (size_t i = 0; i < ZKENV::SIZE; ++i)
            EXPECT_EQ(out[i], i < size ? bytes[i] : kept[i]) << "size " << size << " byte " << i;
    }
}

TEST(Records, UserFileRoundTripsBothForms) {
    for (bool work : {false, true}) {
        const size_t size = work ? UserFile::WORK_SIZE : UserFile::SIZE;
        auto bytes = noise(size, work ? 3 : 4);
        auto user = std::make_unique<UserFile>();
        std::string error;
        // decode tells the two forms apart by the size alone, while encode has to be told which
        // one to write.
        ASSERT_TRUE(user->decode(bytes.data(), size, error)) << error;
        std::vector<uint8_t> out(size, 0xEE);
        user->encode(out.data(), work);
        EXPECT_EQ(out, bytes) << (work ? "work form" : "master form");
    }
}

TEST(Records, UserFileFieldsAtTheirOffsets) {
    std::vector<uint8_t> bytes(UserFile::WORK_SIZE, 0);
    // The sections follow one another: 4 members of 3072 bytes end at 12288, 1024 items of 32 at
    // 45056, 2000 chest words at 49056. Marking last elements shows that each section has its full
    // length.
    bytes[3 * 3072 + 3071] = 0x61;            // last byte of the fourth member
    bytes[12288 + 1023 * 32] = 0x62;          // first byte of item 1023
    bytes[45056 + 2 * 1999] = 0x34;           // last chest word
    bytes[45056 + 2 * 1999 + 1] = 0x12;
    bytes[49056 + 15] = 14;                   // ETC_DATA fl
    bytes[49136] = 0x80;                      // event flag 0
    bytes[49140] = 1;                         // level 1 changed
    // Level numbers count from 1 and the array from 0, so level 14 is changed[13].
    bytes[49153] = 1;                         // level 14 changed
    auto user = std::make_unique<UserFile>();
    std::string error;
    ASSERT_TRUE(user->decode(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(user->party[3][3071], 0x61);
    EXPECT_EQ(user->items[1023][0], 0x62);
    EXPECT_EQ(user->chests[1999], 0x1234);
    EXPECT_EQ(user->etc.fl, 14);
    EXPECT_EQ(user->event_flags[0], 0x80);
    EXPECT_EQ(user->changed[0], 1);
    EXPECT_EQ(user->changed[13], 1);

    // The master form carries no changed flags.
    ASSERT_TRUE(user->decode(bytes.data(), UserFile::SIZE, error));
    // The same object still held 1 here from the work form, so decode must clear the flags and not
    // just skip them. Byte 49140, a changed flag in the work form, is the first tail byte in the
    // master form.
    EXPECT_EQ(user->changed[0], 0);
    EXPECT_EQ(user->tail[0], 1);
}

TEST(Records, UserFileRefusesOtherSizes) {
    std::vector<uint8_t> bytes(UserFile::WORK_SIZE + 1, 0);
    auto user = std::make_unique<UserFile>();
    std::string error;
    // The buffer is as long as the largest size tried, so no call claims more bytes than there
    // are.
    for (size_t size : {size_t(0), UserFile::SIZE - 1, UserFile::SIZE + 1, UserFile::WORK_SIZE + 1})
        EXPECT_FALSE(user->decode(bytes.data(), size, error)) << size;
}

TEST(Records, PaletteEncodesAsDosText) {
    PaletteTable pal;
    pal.rgb[0][0] = 0; pal.rgb[0][1] = 10; pal.rgb[0][2] = 15;
    pal.rgb[47][0] = 1; pal.rgb[47][1] = 2; pal.rgb[47][2] = 3;
    const std::string text = pal.encode();
    // A line is three numbers, each right-aligned in 3 columns, and CR LF: 9 + 2 = 11 characters
    // for each of the 48 entries.
    EXPECT_EQ(text.size(), 48u * 11);
    EXPECT_EQ(text.substr(0, 11), "  0 10 15\r\n");
    EXPECT_EQ(text.substr(text.size() - 11), "  1  2  3\r\n");
    EXPECT_EQ(text.substr(11, 11), "  0  0  0\r\n");

    PaletteTable back;
    std::string error;
    ASSERT_TRUE(back.decode(text.data(), text.size(), error)) << error;
    EXPECT_EQ(back.encode(), text);
}

TEST(Records, PaletteReadsAnyWhiteSpace) {
    std::string text;
    // Tab, line feed and blanks separate the values, and an entry spreads over two lines, so
    // values must be taken by their order and not by line or column. Entry i holds i % 16, 1 and
    // 2; index 17 thus starts with 1.
    for (int i = 0; i < 48; ++i) text += std::to_string(i % 16) + "\t" + "1\n 2   ";
    PaletteTable pal;
    std::string error;
    ASSERT_TRUE(pal.decode(text.data(), text.size(), error)) << error;
    EXPECT_EQ(pal.rgb[17][0], 1);
    EXPECT_EQ(pal.rgb[17][1], 1);
    EXPECT_EQ(pal.rgb[17][2], 2);
    EXPECT_EQ(pal.rgb[47][0], 15);
}

TEST(Records, PaletteKeepsWhatADamagedTextHolds) {
    PaletteTable good;
    // Neighbouring values differ, so one read into the wrong place is noticed. Entry 1 is 0, 1, 2
    // and entry 48 is 15, 0, 1.
    for (int i = 0; i < PaletteTable::ENTRIES; ++i)
        for (int c = 0; c < 3; ++c) good.rgb[i][c] = int16_t((i + c) % 16);
    const std::string full = good.encode();
    // Every encoded entry is 11 characters, so this drops the first and lets a case put its own
    // line before the other 47.
    const std::string rest = full.substr(11);  // entries 2..48
    struct Case {
        const char* what;
        std::string text;
        int entries;          // entries read whole; the ones after them stay as they were
        int values;           // values read of the next entry
        int16_t first[3];     // entry 1 as read (when read)
        const char* message;
    };
    // A missing value or a word ends the reading there. A number outside 0..15 does not: its low
    // four bits are stored and reading goes on, so 16 gives 0, -1 gives 15, 300 gives 12 and
    // 1234567 gives 7. The call still fails, and the message names the first bad value. Cutting 4
    // characters takes the last digit with its CR LF and leaves entry 48 with two values.
    const Case cases[] = {
        {"empty", "", 0, 0, {}, "entry 1 is missing"},
        {"one line short", full.substr(0, full.size() - 11), 47, 0, {0, 1, 2}, "entry 48 is missing"},
        {"last value missing", full.substr(0, full.size() - 4), 47, 2, {0, 1, 2}, "entry 48 is missing"},
        {"a word", "  0  1  x\r\n" + rest, 0, 2, {}, "entry 1 is not a number"},
        {"too large", " 16  1  2\r\n" + rest, 48, 0, {0, 1, 2}, "entry 1 holds 16, outside 0..15"},
        {"negative", " -1  1  2\r\n" + rest, 48, 0, {15, 1, 2}, "entry 1 holds -1, outside 0..15"},
        {"far too large", "300 1234567 2\r\n" + rest, 48, 0, {12, 7, 2}, "entry 1 holds 300, outside 0..15"},
    };
    for (const auto& c : cases) {
        PaletteTable pal;
        // Presets every value to 9, so those that decode did not reach can be checked as
        // untouched.
        for (auto& e : pal.rgb) e[0] = e[1] = e[2] = 9;
        std::string error;
        EXPECT_FALSE(pal.decode(c.text.data(), c.text.size(), error)) << c.what;
        EXPECT_NE(error.find(std::string("PALET.DAT: ") + c.message), std::string::npos) << c.what << ": " << error;
        for (int i = 0; i < PaletteTable::ENTRIES; ++i)
            for (int k = 0; k < 3; ++k) {
                // For the case with its last value missing, entries is 47 and values is 2: the
                // first two values of index 47 are read and the third stays 9.
                const bool read = i < c.entries || (i == c.entries && k < c.values);
                // Entry 1 is compared with the case's own first values only when it was read
                // whole. In the case with a word, its two values are those of the good table, 0
                // and 1.
                const int16_t want = !read ? 9 : i == 0 && c.entries > 0 ? c.first[k] : good.rgb[i][k];
                ASSERT_EQ(pal.rgb[i][k], want) << c.what << ": entry " << i + 1 << " value " << k;
            }
    }
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty vector; the caller then fails on the size check or
// on decode, which refuses empty input. Binary mode matters because text mode on Windows would
// change the CR LF pairs of the palette.
std::vector<uint8_t> kit_file(const char* name) {
    std::FILE* f = std::fopen((std::string(KIT_BUILD_DIR) + "/kit/" + name).c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (!f) return bytes;
    // An int, since EOF has to stay distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

// The starter kit's files pass through the codecs unchanged.
TEST(Records, StarterFilesRoundTrip) {
    const auto lmap = kit_file("LMAP.ORG");
    // Must stop the test on a wrong size, because the loop below reads at the offset of every
    // level.
    ASSERT_EQ(lmap.size(), LMAP_FILE_SIZE);
    // One record serves all levels, so anything decode failed to overwrite would carry over from
    // the level before and show in the comparison.
    auto rec = std::make_unique<LevelRecord>();
    std::vector<uint8_t> out(LevelRecord::SIZE);
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        rec->decode(lmap.data() + level_record_offset(i));
        rec->encode(out.data());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), lmap.begin() + level_record_offset(i))) << i;
    }

    const auto user = kit_file("USER.ORG");
    auto u = std::make_unique<UserFile>();
    std::string error;
    ASSERT_TRUE(u->decode(user.data(), user.size(), error)) << error;
    std::vector<uint8_t> uout(UserFile::SIZE);
    u->encode(uout.data(), false);
    // Comparing vectors compares their lengths too, so the file must be in the master form.
    EXPECT_EQ(uout, user);

    const auto env = kit_file("ZK.ENV");
    ZKENV z;
    ASSERT_TRUE(z.decode(env.data(), env.size(), error)) << error;
    uint8_t eout[ZKENV::SIZE];
    z.encode(eout);
    EXPECT_EQ(std::vector<uint8_t>(eout, eout + ZKENV::SIZE), env);

    const auto pal = kit_file("PALET.DAT");
    PaletteTable p;
    ASSERT_TRUE(p.decode(reinterpret_cast<const char*>(pal.data()), pal.size(), error)) << error;
    const std::string text = p.encode();
    // Stricter than reading the same colours: the file must have the exact column widths and line
    // ends that encode writes, though decode would accept other white space.
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), pal);
}

}  // namespace
