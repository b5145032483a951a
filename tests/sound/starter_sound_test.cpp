// The starter kit's sound files as the generator wrote them into the build's kit directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/clock.h"
#include "sound/bgm.h"
#include "sound/fm.h"
#include "sound/sb.h"
#include "sound_fixture.h"
#include "tools/songcnv/rolconv.h"

using namespace sndtest;

namespace {

// The songs test reads the kit from here directly, while StarterPlay copies from here and plays
// the copies.
const std::string kKit = KIT_BUILD_DIR "/kit";

std::string text_of(const std::string& path) {
    auto b = read_file(path);
    return std::string(b.begin(), b.end());
}

TEST(StarterSound, BankAndNamesGoTogether) {
    // 1574 instruments of 10 bytes each, matching the 1574 name lines counted below.
    EXPECT_EQ(read_file(kKit + "/RUZBANK.BIN").size(), 15740u);
    std::string text = text_of(kKit + "/INSTR.NAM");
    std::vector<songcnv::BankName> names;
    ASSERT_TRUE(songcnv::parse_bank_names(text, names));
    // No line longer than the converter's buffer takes, so no name shifts into the next.
    size_t lines = 0, start = 0;
    std::set<std::string> seen;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line counts only at its newline, so the last name needs one too. The CR is dropped
        // first, which leaves the 8 characters for the name alone.
        if (text[i] != '\n') continue;
        std::string line = text.substr(start, i - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LE(line.size(), 8u) << line;
        // insert() reports false for a name already in the set, so a second blank line fails here
        // as well.
        EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
        start = i + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 1574u);
}

TEST(StarterSound, SongsAreTheirRolFilesConverted) {
    std::vector<songcnv::BankName> names;
    ASSERT_TRUE(songcnv::parse_bank_names(text_of(kKit + "/INSTR.NAM"), names));
    for (const char* song : {"TOWN", "DUNGEON", "BATTLE", "SELECT"}) {
        SCOPED_TRACE(song);
        auto rol = read_file(kKit + "/BGM/" + song + ".ROL");
        auto mml = read_file(kKit + "/BGM/" + song + ".MML");
        ASSERT_FALSE(rol.empty());
        std::vector<uint8_t> out;
        std::string console;
        ASSERT_EQ(songcnv::convert(rol, names, out, console), songcnv::Result::Ok);
        // A missing instrument is looked for in the console text, apart from the result code.
        EXPECT_EQ(console.find("not found"), std::string::npos) << console;
        EXPECT_EQ(out, mml);
        EXPECT_LE(mml.size(), size_t(FM_SONG_MAX));
    }
}

// The kit's sound files copied into a scratch directory (the build directory's own name need
// not be a DOS path).
class StarterPlay : public SoundDir {
protected:
    // The base class goes first: it makes dir, the target of the copies, and sets it as the DOS
    // current directory that the relative BGM paths start from.
    void SetUp() override {
        SoundDir::SetUp();
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* f : {"RUZBANK.BIN", "KELVO.CFG", "BGM", "EFFECT"})
            fs::copy(kKit + "/" + f, dir + "/" + f, fs::copy_options::recursive, ec);
    }
};

TEST_F(StarterPlay, SongsPlayOnSeveralChannelsAndEffectsLoad) {
    BgmPlayer p;
    EXPECT_EQ(p.init(), 0);  // KELVO.CFG: 220h, IRQ 5, DMA 1
    ASSERT_EQ(p.enabled, 1);
    for (const char* song : {"BGM\\TOWN.MML", "BGM\\DUNGEON.MML", "BGM\\BATTLE.MML", "BGM\\SELECT.MML"}) {
        SCOPED_TRACE(song);
        // Without this, channels keyed by the song before would count for this one.
        chip_log().clear();
        p.play(song);
        ASSERT_EQ(FM.playing, 1);
        pc::wait_us(3000000);
        // Distinct voices keyed on: B0h to B8h with bit 20h set give 0 to 8, so B3h gives 3. Any
        // drum bit in BDh adds the single entry BDh, so five drums count as one voice.
        std::set<int> keyed;
        for (const Write& w : chip_log())
            if ((w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) || (w.reg == 0xBD && (w.value & 0x1F)))
                keyed.insert(w.reg == 0xBD ? 0xBD : w.reg - 0xB0);
        EXPECT_GE(keyed.size(), 3u);
    }
    p.stop();
    for (char c : std::string("abfmopqrsxz")) {
        SCOPED_TRACE(c);
        auto f = read_file(kKit + "/EFFECT/" + char(c - 'a' + 'A') + "1.XEV");
        // More than the 32 bytes ahead of the samples, so at least one sample, and at most 32768
        // of them.
        EXPECT_GT(f.size(), 32u);
        EXPECT_LE(f.size(), 32u + 32768u);
        p.effect(c, 0);
        EXPECT_TRUE(SB.playing);
        p.effect('@', 0);
    }
}

}  // namespace
