// The demo-script editor's rules, in-process: the lines filled from a text file as a 40-byte
// line read takes them (short lines, long ones, Hangul at the 40th byte, control bytes, more
// text than the script holds), the insertion and deletion of lines at the script's ends, the
// directory the text chooser starts in next, and the script file read back whole or refused
// when it is not a script.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "editors/demo/taleed.h"
#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"

namespace {

using formats::DemoScript;

// A script whose line i reads "line i".
DemoScript numbered() {
    DemoScript s;
    for (int i = 0; i < formats::DEMO_LINES; ++i) std::snprintf(s.line[i], sizeof s.line[i], "line %d", i);
    std::strcpy(s.song, "TOWN.MML");
    s.number = 4;
    return s;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kHan = JOHAB("한");  // one syllable, two bytes
const std::string kGae = JOHAB("개");  // its second byte 81h
const std::string k39 = repeat("x", 39), k40 = repeat("x", 40);

struct FillCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // lines 0.. as they should read afterwards
    int kept_from;                   // the first line that keeps "line i"
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillFromText : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillFromText, TakesTheLinesAsALineReadDoes) {
    const FillCase& c = GetParam();
    ASSERT_TRUE(uint8_t(kGae[1]) & 0x80);
    DemoScript s = numbered();
    taleed::fill_from_text(s, reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(std::string(s.line[i]), c.lines[i]) << "line " << i;
    for (int i = c.kept_from; i < formats::DEMO_LINES; ++i)
        EXPECT_EQ(std::string(s.line[i]), "line " + std::to_string(i)) << "line " << i;
    for (int i = 0; i < formats::DEMO_LINES; ++i) EXPECT_LE(std::strlen(s.line[i]), 40u) << "line " << i;
    EXPECT_STREQ(s.song, "TOWN.MML");
    EXPECT_EQ(s.number, 4);
}


INSTANTIATE_TEST_SUITE_P(
    Texts, FillFromText,
    ::testing::Values(
        FillCase{"ThreeShortLinesReplaceTheFirstThree", "one\ntwo\nthree\n", {"one", "two", "three"}, 3},
        FillCase{"AnEmptyTextChangesNothing", "", {}, 0},
        FillCase{"TheLastLineNeedsNoLineFeed", "one\ntwo", {"one", "two"}, 2},
        FillCase{"FiftyLettersFillALineAndTenOfTheNext", repeat("a", 50) + "\nnext\n",
                 {repeat("a", 40), repeat("a", 10), "next"}, 3},
        FillCase{"ASyllableAtThe40thByteOpensTheNextLine", k39 + kHan + "b\n", {k39, kHan + "b"}, 2},
        FillCase{"ASyllableEndingAtThe40thByteStays", repeat("x", 38) + kHan + "b\n", {repeat("x", 38) + kHan, "b"}, 2},
        FillCase{"TwentySyllablesFillALine", repeat(kHan, 21) + "\n", {repeat(kHan, 20), kHan}, 2},
        // The second byte of this syllable has its high bit set, as a first byte has.
        FillCase{"ASecondByteAtThe40thByteStays", repeat("x", 38) + kGae + "b\n", {repeat("x", 38) + kGae, "b"}, 2},
        FillCase{"CrLfLeavesATrailingBlank", "abc\r\ndef\r\n", {"abc ", "def "}, 2},
        FillCase{"ControlBytesBecomeBlanks", "a\tb\x01" "c\x1f" "d\n", {"a b c d"}, 1},
        FillCase{"FortyLettersThenTheLineFeedGiveAnEmptyLine", k40 + "\nz\n", {k40, "", "z"}, 3},
        FillCase{"AnEmptyTextLineEmptiesItsLine", "a\n\nb\n", {"a", "", "b"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A text longer than the script: its first 160 lines, nothing read past the last.
TEST(FillFromText, ALongerTextFillsTheScriptAndStops) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "text " + std::to_string(i) + "\n";
    DemoScript s = numbered();
    taleed::fill_from_text(s, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (int i = 0; i < formats::DEMO_LINES; ++i) EXPECT_EQ(std::string(s.line[i]), "text " + std::to_string(i));
    // Lines of 40 bytes and more take all that the editor reads of a file.
    const std::string wide = repeat(k40, 170);
    s = numbered();
    taleed::fill_from_text(s, reinterpret_cast<const uint8_t*>(wide.data()), taleed::TEXT_TAKEN);
    for (int i = 0; i < formats::DEMO_LINES; ++i) EXPECT_EQ(std::string(s.line[i]), k40) << i;
}

TEST(ScriptLines, InsertAndDeleteAtTheEnds) {
    DemoScript s = numbered();
    taleed::insert_line(s, taleed::LAST_LINE);
    EXPECT_STREQ(s.line[159], "");
    EXPECT_STREQ(s.line[158], "line 158");

    s = numbered();
    taleed::insert_line(s, 0);
    EXPECT_STREQ(s.line[0], "");
    EXPECT_STREQ(s.line[1], "line 0");
    EXPECT_STREQ(s.line[159], "line 158");

    s = numbered();
    taleed::delete_line(s, 0);
    EXPECT_STREQ(s.line[0], "line 1");
    EXPECT_STREQ(s.line[158], "line 159");
    EXPECT_STREQ(s.line[159], "");

    s = numbered();
    taleed::delete_line(s, taleed::LAST_LINE);
    EXPECT_STREQ(s.line[158], "line 158");
    EXPECT_STREQ(s.line[159], "");
    EXPECT_STREQ(s.song, "TOWN.MML");
    EXPECT_EQ(s.number, 4);
}

TEST(ScriptLines, TheTextChooserStartsWhereTheLastFileWas) {
    struct Case {
        const char* chosen;
        const char* dir;
    };
    for (const Case& c : {Case{"C:\\KIT\\TEXT\\A.TXT", "C:\\KIT\\TEXT"}, Case{"C:\\A.TXT", "C:\\"},
                          Case{"C:A.TXT", "C:"}, Case{"A.TXT", "."}}) {
        char dir[80];
        keep_directory(c.chosen, dir, sizeof dir);
        EXPECT_STREQ(dir, c.dir) << c.chosen;
    }
}

// The script file: written and read back the same, and refused unless it is a script's bytes.
class ScriptFile : public ::testing::Test {
protected:
    testsupport::DosScratchDir dir;
};

TEST_F(ScriptFile, ASavedScriptReadsBackTheSame) {
    const DemoScript s = numbered();
    std::string error;
    ASSERT_TRUE(taleed::write_script("DEMO_04.DAT", s, error)) << error;
    const std::vector<uint8_t> stored = testsupport::slurp(dir.path("DEMO_04.DAT"));
    EXPECT_EQ(stored, formats::encode_demo_script(s));
    DemoScript back;
    long size = 0;
    ASSERT_EQ(taleed::read_script("DEMO_04.DAT", back, size), taleed::ScriptRead::READ);
    EXPECT_EQ(formats::encode_demo_script(back), stored);
    EXPECT_FALSE(std::filesystem::exists(dir.path("DEMO_04.~DA")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("DEMO_04.!DA")));
}

TEST_F(ScriptFile, WhatIsNoScriptIsRefused) {
    const std::vector<uint8_t> whole = formats::encode_demo_script(numbered());
    struct Case {
        const char* name;
        size_t size;
        taleed::ScriptRead read;
    };
    for (const Case& c : {Case{"empty", 0, taleed::ScriptRead::DAMAGED}, Case{"short", 6574, taleed::ScriptRead::DAMAGED},
                          Case{"long", 6576, taleed::ScriptRead::DAMAGED}, Case{"whole", 6575, taleed::ScriptRead::READ}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(c.size, 0x41);
        std::copy(whole.begin(), whole.begin() + long(std::min(c.size, whole.size())), bytes.begin());
        ASSERT_TRUE(testsupport::spit(dir.path("DEMO_02.DAT"), bytes));
        DemoScript s = numbered();
        long size = -1;
        EXPECT_EQ(taleed::read_script("DEMO_02.DAT", s, size), c.read);
        EXPECT_EQ(size, long(c.size));
        if (c.read != taleed::ScriptRead::READ) {
            EXPECT_STREQ(s.line[0], "");  // nothing half-taken
        }
    }
    DemoScript s;
    long size = 0;
    EXPECT_EQ(taleed::read_script("DEMO_09.DAT", s, size), taleed::ScriptRead::MISSING);
}

// A line or a song name without its terminator ends at its field.
TEST_F(ScriptFile, LinesWithoutTheirEndStopAtTheirField) {
    std::vector<uint8_t> plain(formats::DEMO_SCRIPT_SIZE, 'q');
    std::vector<uint8_t> stored = plain;
    formats::scramble_demo_script(stored.data(), stored.size());
    ASSERT_TRUE(testsupport::spit(dir.path("DEMO_03.DAT"), stored));
    DemoScript s;
    long size = 0;
    ASSERT_EQ(taleed::read_script("DEMO_03.DAT", s, size), taleed::ScriptRead::READ);
    for (int i = 0; i < formats::DEMO_LINES; ++i) EXPECT_EQ(std::string(s.line[i]), repeat("q", 40)) << i;
    EXPECT_EQ(std::string(s.song), repeat("q", 13));
}

}  // namespace
