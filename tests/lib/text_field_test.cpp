// Line editors and text fields: EDITSTR with Hangul at the field's end and in overwrite mode,
// GETSTR, SET1 and the TextLine layouts. Keys are typed as the headless script types them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/clock.h"
#include "tests/support/fonts.h"
#include "tests/support/screen.h"
#include "tests/support/typing.h"

namespace {

using testsupport::shadow_colour;
using testsupport::shadow_text;

// Keys go in through type() before the editor is called, so each test first queues its whole
// script and then makes one blocking call that works through it. A script therefore has to end
// with a key that ends the edit, Enter or Esc. The insert mode, the keyboard state and the Hangul
// switch are globals that outlive a call, which is why the fixture sets them for each test.
class Field : public ::testing::Test {
protected:
    testsupport::TestFonts fonts_;
    void SetUp() override {
        testsupport::graphics_mode();
        GRPCLS(0);
        // A zeroed shadow makes untouched cells read back as NUL, not as blanks. Tests that expect
        // '\0' after a text rely on this to show that nothing was drawn there.
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);
        // The idle rounds come before the two clears, so input that turns up during them is
        // dropped too and cannot reach the test's editor call.
        for (int i = 0; i < 20; ++i) pc::idle();
        ERASEKEYBUF();
        CLEARKEY();
        INSERTMODE = 1;
        // 0 is Hangul mode: the letters g and k typed now compose to one syllable. Tests that want
        // plain letters set 1 first or type S-Space.
        HANKBDSTATE = 0;
        FIELD_HANGUL = 1;
    }
    void TearDown() override {
        ERASEKEYBUF();
        CLEARKEY();
        INSERTMODE = 1;
        HANKBDSTATE = 0;
    }
    void type(const std::vector<std::string>& lines) { typist_.type(lines); }
    testsupport::Typist typist_;
};

// ---------------------------------------------------------------------------------------------
// EDITSTR

struct EditCase {
    const char* name;
    const char* preset;
    // Counts the closing NUL, so the text holds at most max - 1 bytes: with 4, "abcde" ends as
    // "abc". A syllable takes two of those bytes.
    int max;
    bool english;  // the keyboard in English mode (else Hangul, the start state)
    std::vector<std::string> keys;
    const char* want;
    // The code EDITSTR returns for the key that ended the edit: 13 for Enter, 27 for Esc.
    int ends = 13;
};

class EditStr : public Field, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditStr, Edits) {
    const EditCase& c = GetParam();
    HANKBDSTATE = c.english ? 1 : 0;
    char buf[64] = {};
    std::strcpy(buf, c.preset);
    type(c.keys);
    // The column is a 0-based cell but the row is in pixels: 48 is text row 3, counted from 0, at
    // 16 pixels a row.
    EXPECT_EQ(EDITSTR(10, 48, buf, c.max, 1, 3), c.ends);
    EXPECT_STREQ(buf, c.want);
    EXPECT_LE(std::strlen(buf), size_t(c.max - 1));
}

// The cursor starts behind the preset: Left and then d turn "abc" into "abdc". Only a character as
// the very first key replaces the preset; an editing key first keeps it. Room is counted in bytes:
// with max 4, a syllable over the b of "abc" fills bytes 1 and 2 and fits, while one over the c
// would need byte 3, which the NUL takes, and is refused. Overwriting half of a two-byte code
// blanks its other half, so no stray byte is left to pair with its neighbour.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditStr,
    ::testing::Values(
        EditCase{"TypingReplacesThePreset", "abc", 10, true, {"text \"x\"", "key Enter"}, "x"},
        EditCase{"EndKeepsThePreset", "abc", 10, true, {"key End", "text \"d\"", "key Enter"}, "abcd"},
        EditCase{"AnArrowKeepsThePreset", "abc", 10, true, {"key Left", "text \"d\"", "key Enter"}, "abdc"},
        EditCase{"BackspaceFirstKeepsThePreset", "abc", 10, true, {"key Backspace", "key Enter"}, "ab"},
        EditCase{"InsertIntoAFullFieldIsRefused", "", 4, true, {"text \"abcde\"", "key Enter"}, "abc"},
        EditCase{"InsertInTheMiddleOfAFullField", "abc", 4, true,
                 {"key Home", "text \"x\"", "key Enter"}, "abc"},
        EditCase{"OverwriteUpToTheLastPosition", "abc", 5, true,
                 {"key Home Ins", "text \"wxyzq\"", "key Enter"}, "wxyz"},
        EditCase{"EscEndsTheEdit", "abc", 10, true, {"key End", "text \"d\"", "key Esc"}, "abcd", 27},
        EditCase{"DelAndBackspaceAtTheEnds", "ab", 10, true,
                 {"key End Del Home Backspace Right Del", "key Enter"}, "a"},
        EditCase{"BackspaceTakesAWholeSyllable", JOHAB("a한b"), 10, true,
                 {"key End Left Backspace", "key Enter"}, "ab"},
        EditCase{"LeftAndRightStepOverACode", JOHAB("가나다"), 10, true,
                 {"key Home Right Right Del", "key Left Backspace", "key Enter"}, JOHAB("나")},
        EditCase{"OverwriteOnALeadByteLeavesTheLetterAndABlank", JOHAB("가나"), 10, true,
                 {"key Home Ins", "text \"x\"", "key Enter"}, JOHAB("x 나")},
        EditCase{"ASyllableComposedInTheField", "", 10, false, {"text \"gksrmf\"", "key Enter"},
                 JOHAB("한글")},
        EditCase{"BackspaceStepsBackInsideTheSyllable", "", 10, false,
                 {"text \"gks\"", "key Backspace", "key Enter"}, JOHAB("하")},
        EditCase{"TheSecondSyllableDoesNotFitAtTheEnd", "", 4, false, {"text \"gksrmf\"", "key Enter"},
                 JOHAB("한")},
        EditCase{"ASyllableDoesNotFitInTheLastByte", "ab", 4, false,
                 {"key End", "text \"gk\"", "key Enter"}, "ab"},
        EditCase{"ASyllableSplitsWhenTheFinalTakesAVowel", "", 10, false, {"text \"gksk\"", "key Enter"},
                 JOHAB("하나")},
        EditCase{"OverwriteWithASyllableThatDoesNotFit", "abc", 4, false,
                 {"key End Left Ins", "text \"gk\"", "key Enter"}, "abc"},
        EditCase{"OverwriteWithASyllableAtTheEnd", "abc", 4, false,
                 {"key Home Right Ins", "text \"gk\"", "key Enter"}, JOHAB("a하")},
        EditCase{"OverwriteHalfACodeBlanksItsOtherByte", JOHAB("a가b"), 10, false,
                 {"key Home Ins", "text \"gk\"", "key Enter"}, JOHAB("하 b")},
        EditCase{"ShiftSpaceTogglesTheKeyboard", "", 10, false,
                 {"key End", "text \"gk\"", "key S-Space", "text \"gk\"", "key Enter"}, JOHAB("하gk")},
        EditCase{"ALongPresetIsCutAtACharacter", JOHAB("abc가"), 5, true, {"key End Enter"}, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Field, InsKeyTogglesTheSharedInsertMode) {
    char buf[8] = "ab";
    type({"key Ins", "key Enter"});
    EDITSTR(0, 0, buf, 8, 1, 3);
    EXPECT_EQ(INSERTMODE, 0);
}

// Either switch alone is enough to turn composing off: the first round clears FIELD_HANGUL and
// passes 1, the second sets it and passes 0. The keyboard stays in Hangul mode throughout, so with
// both on "gk" would become a syllable.
TEST_F(Field, WithoutHangulTheLettersStayLetters) {
    for (int build : {0, 1}) {
        FIELD_HANGUL = int16_t(build);
        char buf[8] = "";
        type({"text \"gk\"", "key Enter"});
        EDITSTR(0, 0, buf, 8, build ? 0 : 1, 3);
        EXPECT_STREQ(buf, "gk") << build;
    }
}

TEST_F(Field, TheFieldIsDrawnAndBlankedToItsSize) {
    char buf[16] = "abcdef";
    type({"key End Backspace Backspace Backspace", "key Enter"});
    EDITSTR(4, 16, buf, 8, 1, 0x0E);
    // The length 9 is given because the literal holds a NUL that would otherwise end the string.
    // The ninth cell must still be NUL: the field blanks max cells, here 8, and no more.
    EXPECT_EQ(shadow_text(4, 1, 9), std::string("abc     \0", 9));  // 8 cells: text and blanks
    EXPECT_EQ(shadow_colour(4, 1), 0x0E);
}

// ---------------------------------------------------------------------------------------------
// Byte kinds and bounded output

TEST_F(Field, ByteKindsAreFoundFromTheStart) {
    // The kinds are 0 for a single byte, 1 for the first and 2 for the second byte of a code; the
    // closing NUL at index 6 counts as 0. In Johab a second byte can have the value of a letter or
    // of a first byte, so the kind follows only from a scan from the start.
    const char* s = JOHAB("a가b나");
    const int kinds[] = {0, 1, 2, 0, 1, 2, 0};
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(STRCHKIND(s, n), kinds[n]) << n;
        EXPECT_EQ(CHKKANJI(s, n), kinds[n]) << n;
    }
}

// The limit is n - 1 bytes, but a code that starts inside it is drawn whole. With n = 4 the
// syllable in "ab가" starts at byte 2, below 3, so all four bytes appear; with n = 2 the one in
// "a가b" starts at byte 1, at the limit, and is left out. The result is n - 1 whatever was drawn, 9
// for "ab" with n = 10.
TEST_F(Field, CputslenNeverSplitsACode) {
    struct Case { const char* s; int n; const char* want; };
    const Case cases[] = {{"abcdef", 4, "abc"}, {JOHAB("ab가"), 4, JOHAB("ab가")},
                          {JOHAB("a가b"), 2, "a"}, {"ab", 10, "ab"}};
    for (const Case& c : cases) {
        // Cells left from the previous, longer case would otherwise stand where the NUL after the
        // text is expected.
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        _X_GOTOXY(1, 1);
        EXPECT_EQ(CPUTSLEN(c.s, c.n), c.n - 1);
        EXPECT_EQ(shadow_text(0, 0, int(std::strlen(c.want)) + 1), std::string(c.want) + '\0') << c.s;
    }
}

// ---------------------------------------------------------------------------------------------
// GETSTR

TEST_F(Field, GetstrStoresKeysAndSyllablesThatFit) {
    char buf[8];
    type({"text \"gks\"", "key S-Space", "text \"ab\"", "key Backspace", "text \"cdef\"", "key Enter"});
    // Size 6 leaves 5 bytes: the syllable takes 2, a, c and d the rest, and e and f are refused.
    // The b was taken back before c came. The buffer has no preset, so its content comes from the
    // keys alone.
    GETSTR(2, 32, buf, 6);
    EXPECT_STREQ(buf, JOHAB("한acd"));
    EXPECT_EQ(shadow_text(2, 2, 5), JOHAB("한acd"));
}

// ---------------------------------------------------------------------------------------------
// SET1

struct NumberCase {
    const char* name;
    long min, max, def;
    std::vector<std::string> keys;
    long want;
    // All seven cells of the field after the call, right-aligned with leading blanks.
    const char* shown;
};

class NumberField : public Field, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberField, Edits) {
    const NumberCase& c = GetParam();
    type(c.keys);
    // SET1 takes a 1-based column and row, the shadow helpers 0-based ones, hence 20 and 4 below.
    EXPECT_EQ(SET1(21, 5, c.min, c.max, c.def), c.want);
    EXPECT_EQ(shadow_text(20, 4, 7), c.shown);
    EXPECT_EQ(shadow_colour(20, 4), 0xB0);  // 20Bh: colour 11 reversed
}

// The first digit replaces the default and its sign, and later ones append. Esc or a value outside
// min..max brings back the default, in the result and on the screen. A seventh digit pushes out
// the first: 1234567 gives 234567. The result keeps that value, while the display shows its low 16
// bits as signed: 234567 - 3 * 65536 = 37959, and less 65536 that is -27577.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberField,
    ::testing::Values(
        NumberCase{"DigitsAfterZero", 0, 999, 0, {"text \"12\"", "key Enter"}, 12, "     12"},
        NumberCase{"TheFirstDigitReplaces", 0, 999, 345, {"text \"6\"", "key Enter"}, 6, "      6"},
        NumberCase{"ThenDigitsAppend", 0, 999, 345, {"text \"67\"", "key Enter"}, 67, "     67"},
        NumberCase{"BackspaceDropsTheLastDigit", 0, 999, 345, {"text \"67\"", "key Backspace Enter"}, 6,
                   "      6"},
        NumberCase{"BackspaceToNothingGivesZero", 0, 999, 345,
                   {"text \"67\"", "key Backspace Backspace Enter"}, 0, "      0"},
        NumberCase{"AfterZeroADigitReplaces", 0, 999, 345,
                   {"text \"6\"", "key Backspace", "text \"8\"", "key Enter"}, 8, "      8"},
        NumberCase{"EscKeepsTheOldValue", 0, 999, 345, {"text \"67\"", "key Esc"}, 345, "    345"},
        NumberCase{"OutOfRangeKeepsTheOldValue", 0, 99, 5, {"text \"150\"", "key Enter"}, 5, "      5"},
        NumberCase{"MinusBeforeTheDigits", -100, 100, 7, {"text \"-42\"", "key Enter"}, -42, "    -42"},
        NumberCase{"TheFirstDigitBlanksTheSign", -100, 100, -7, {"text \"9\"", "key Enter"}, 9,
                   "      9"},
        NumberCase{"PlusClearsTheSign", -100, 100, -7, {"text \"+\"", "key Enter"}, 7, "      7"},
        NumberCase{"SixDigitsAtMost", 0, 999999, 0, {"text \"1234567\"", "key Enter"}, 234567,
                   " -27577"}),  // shown as a 16-bit number, as the field's format prints it
    [](const auto& info) { return std::string(info.param.name); });

// The type of the default must carry its value unharmed: an unsigned char 200 must not come back
// as -56, and an unsigned int must take 70000, which 16 bits cannot hold. Each call uses up its
// keys as far as Enter, so each needs a script of its own.
TEST_F(Field, NarrowNumberFieldsWidenByTheirType) {
    type({"key Enter"});
    EXPECT_EQ(SET1(1, 1, 0, 255, static_cast<unsigned char>(200)), 200);
    type({"key Enter"});
    EXPECT_EQ(SET1(1, 1, -128, 127, static_cast<signed char>(-3)), -3);
    type({"text \"70000\"", "key Enter"});
    EXPECT_EQ(SET1(1, 1, 0, 99999, 0u), 70000u);
    type({"text \"-9\"", "key Enter"});
    EXPECT_EQ(SET1(1, 1, -10, 10, 4), -9);
}

// ---------------------------------------------------------------------------------------------
// TextLine

TEST_F(Field, EditOfWidthTwentyHoldsNineteenBytesAtTheConsoleCursor) {
    TextLine line;
    char buf[64] = "0123456789abcdefgh";  // 18
    HANKBDSTATE = 1;
    _X_WINDOW(11, 3, 70, 20);
    // Window-relative: column 11 + 5 - 1 = 15 and row 3 + 2 - 1 = 4 on the screen, which are cell
    // 14 and row 3 in the shadow.
    _X_GOTOXY(5, 2);
    type({"key End", "text \"xyz\"", "key Enter"});
    line.edit(buf, 20);
    EXPECT_STREQ(buf, "0123456789abcdefghx");
    EXPECT_EQ(line.rscode(), 13);
    EXPECT_EQ(shadow_text(14, 3, 19), "0123456789abcdefghx");  // window column 5 is screen column 15
    // The console comes back as it was: the window and the cursor.
    EXPECT_EQ(YUL_WIN_SX, 80);
    // The cursor is back where the edit began, not behind the typed text.
    EXPECT_EQ(_X_WHEREX(), 5);
    EXPECT_EQ(_X_WHEREY(), 2);
}

TEST_F(Field, WeditDrawsTheBoxAndEditsInsideTheMarkColumns) {
    TextLine line;
    char buf[65] = "C:\\KIT\\";
    HANKBDSTATE = 1;
    type({"key End", "text \"new.dat\"", "key Enter"});
    // The box starts at the 1-based cell (3, 5) and is three rows high: title, field, blank row.
    // In the field row, shadow cells 2 and 21 keep the box colour; a blank follows inside each,
    // which leaves 20 - 4 = 16 cells for the text.
    line.wedit("Name?", buf, 64, 3, 5, 20, 0x203);
    EXPECT_STREQ(buf, "C:\\KIT\\new.dat");
    EXPECT_EQ(shadow_text(2, 4, 20), " Name?              ");
    EXPECT_EQ(shadow_colour(2, 4), 0x30);  // 203h: colour 3 reversed
    EXPECT_EQ(shadow_text(2, 6, 20), std::string(20, ' '));
    EXPECT_EQ(shadow_colour(2, 5), 0x30);
    EXPECT_EQ(shadow_colour(21, 5), 0x30);
    // A field of 16 cells between the mark columns: 15 bytes, the rest beyond it is refused.
    EXPECT_EQ(shadow_text(3, 5, 18), " C:\\KIT\\new.dat   ");
    EXPECT_EQ(shadow_colour(3, 5), 0x03);
}

TEST_F(Field, WeditFieldRefusesWhatPassesItsVisibleLength) {
    TextLine line;
    char buf[65] = "";
    HANKBDSTATE = 1;
    type({"text \"abcdefghijklmno\"", "key Enter"});
    line.wedit("", buf, 64, 1, 1, 12, 3);
    EXPECT_STREQ(buf, "abcdefg");  // width 12: 8 visible cells, 7 bytes
    // A box wider than the buffer: the buffer's size holds.
    char small[11] = "";
    type({"text \"abcdefghijklmno\"", "key Enter"});
    line.wedit("", small, 10, 1, 1, 40, 3);
    EXPECT_STREQ(small, "abcdefghij");
}

}  // namespace
