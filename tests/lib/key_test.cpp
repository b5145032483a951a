// Keyboard input, the 2-set keyboard map, the Hangul automaton and the input cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "tests/support/screen.h"

namespace {

// Pushes keys in and checks the results, the library's global state and the VGA planes. Keys enter
// either as scan codes through the emulated keyboard or through PUTKEY, which skips the jamo map,
// so scripted sequences go through CONVERTKEY first. GETHANCH then turns them into pairs of a
// result and a code, and one key can yield two such pairs. The cursor tests compare snapshots of
// the planes taken before, during and after drawing. Mode, Shift flags, fonts and composition are
// globals, so the fixture resets them around each test.
uint8_t g_han_font[HAN_FONT_SIZE];
uint8_t g_eng_font[ENG_FONT_SIZE];

constexpr int J(char32_t c) { return johab_code(c); }

// Writes the BIOS keyboard flag byte directly, so the map can be tested without pressing anything:
// 01h is the right Shift, 02h the left Shift and 40h Caps Lock.
void set_shift_flags(uint8_t flags) { pc::pokeb(0x40, 0x17, flags); }

// Press and release a key by its script name.
void type(const char* name) {
    uint8_t scan = 0;
    bool extended = false;
    // ASSERT_TRUE returns from this helper only. With an unknown name no event is sent, and the
    // calling test carries on with its next line.
    ASSERT_TRUE(pc::detail::key_by_name(name, &scan, &extended)) << name;
    pc::detail::key_event(scan, extended, true);
    pc::detail::key_event(scan, extended, false);
}

// Sends one edge of the key, so a caller that presses a modifier must also release it, or it stays
// down for the keys that follow.
void hold(const char* name, bool down) {
    uint8_t scan = 0;
    bool extended = false;
    ASSERT_TRUE(pc::detail::key_by_name(name, &scan, &extended)) << name;
    pc::detail::key_event(scan, extended, down);
}

// Lets the keyboard controller deliver what was typed.
void settle() {
    for (int i = 0; i < 20; ++i) pc::idle();
}

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::graphics_mode_once();
        // Fonts with a recognisable pattern, so the cursor's glyph can be checked on screen.
        for (int i = 0; i < HAN_FONT_SIZE; ++i) g_han_font[i] = uint8_t(i * 7 + 1);
        for (int i = 0; i < ENG_FONT_SIZE; ++i) g_eng_font[i] = uint8_t(i * 13 + 5);
        HANGUL = g_han_font;
        ENGLISH = g_eng_font;
        YUL_TEXT_COLOR = 0x0F;
        // Keys still on their way have to arrive before ERASEKEYBUF, or they would turn up in the
        // middle of the test.
        settle();
        ERASEKEYBUF();
        HANKBDSTATE = 0;
        INSERTMODE = 1;
        set_shift_flags(0);
    }
    void TearDown() override {
        // This also takes away a cursor that a test has left on the screen.
        ERASEKEYBUF();
        set_shift_flags(0);
        // The pointers refer to static arrays, so nothing is freed here.
        HANGUL = nullptr;
        ENGLISH = nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// CONVERTKEY

struct ConvertCase {
    int key;
    uint8_t shift;  // 0040:0017
    // Goes into HANKBDSTATE: 0 maps letters to jamo, 1 leaves them as typed.
    int16_t english;
    int want;
};

// Joins the fixture with the parameters, so every row of the table starts from the same keyboard
// state.
class ConvertKey : public KeyTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertKey, MapsByModeAndShiftFlags) {
    const ConvertCase& c = GetParam();
    set_shift_flags(c.shift);
    HANKBDSTATE = c.english;
    EXPECT_EQ(CONVERTKEY(c.key), c.want) << std::hex << "key " << c.key << " shift " << int(c.shift);
}

// Consonants map to 80h plus their initial field and vowels to A0h plus their medial field: g
// gives 94h (20) and k gives A3h (3), which with the final fill 1 make D061h. Caps Lock acts
// before the map, so R turns into r and gives 82h instead of 83h.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertKey,
    ::testing::Values(
        ConvertCase{'g', 0, 0, 0x94}, ConvertCase{'k', 0, 0, 0xA3}, ConvertCase{'s', 0, 0, 0x84},
        ConvertCase{'R', 0, 0, 0x83}, ConvertCase{'E', 0, 0, 0x86}, ConvertCase{'P', 0, 0, 0xAC},
        ConvertCase{'l', 0, 0, 0xBD}, ConvertCase{'m', 0, 0, 0xBB},
        // Letters without a jamo of their own in upper case, and non-letters, stay.
        ConvertCase{'A', 0, 0, 'A'}, ConvertCase{'1', 0, 0, '1'}, ConvertCase{'~', 0, 0, '~'},
        ConvertCase{0x7F, 0, 0, 0x7F}, ConvertCase{KEY_LEFT, 0, 0, KEY_LEFT},
        ConvertCase{13, 0, 0, 13},
        // Caps Lock: the case of letters is inverted before the map.
        ConvertCase{'R', 0x40, 0, 0x82}, ConvertCase{'r', 0x40, 0, 0x83},
        ConvertCase{'M', 0x40, 0, 0xBB}, ConvertCase{'1', 0x40, 0, '1'},
        // English mode: everything as typed.
        ConvertCase{'g', 0, 1, 'g'}, ConvertCase{'R', 0x40, 1, 'R'},
        // Space with the left Shift toggles in either mode; with the right Shift it is a Space.
        ConvertCase{' ', 0x02, 0, KEY_HANTOGGLE}, ConvertCase{' ', 0x02, 1, KEY_HANTOGGLE},
        ConvertCase{' ', 0x03, 0, KEY_HANTOGGLE}, ConvertCase{' ', 0x01, 0, ' '},
        ConvertCase{' ', 0x01, 1, ' '}, ConvertCase{' ', 0, 0, ' '}));

// ---------------------------------------------------------------------------------------------
// The automaton through GETHANCH

struct Step {
    // As the cases below show: 1 is a plain key, 2 a syllable started, 3 one that grew, 4 one
    // completed, 5 one shortened by Backspace and 6 one that Backspace emptied.
    int result;
    // The Johab code of the syllable, or the key itself for results 1 and 6.
    int code;
    bool operator==(const Step& o) const { return result == o.result && code == o.code; }
};

// GoogleTest prints failed comparisons through this. Hex is sticky on a stream, so std::dec is
// needed to keep the next result number decimal.
std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "{" << s.result << ", 0x" << std::hex << s.code << std::dec << "}";
}

// Letters of a Hangul-mode key sequence as CONVERTKEY gives them; '<' Backspace, 'L' Left arrow,
// 'T' the toggle, 'N' Enter, '#' a byte 80h-FFh that is no jamo.
std::vector<int> keys(const char* s) {
    // The letters are converted here and not when they are fed, so the mode and Shift flags at the
    // time of this call decide the jamo. A 'T' in the string does not change the letters after it.
    std::vector<int> out;
    for (; *s; ++s) {
        switch (*s) {
        case '<': out.push_back(KEY_BACKSPACE); break;
        case 'L': out.push_back(KEY_LEFT); break;
        case 'T': out.push_back(KEY_HANTOGGLE); break;
        case 'N': out.push_back(KEY_ENTER); break;
        case '#': out.push_back(0xC5); break;
        default: out.push_back(CONVERTKEY(*s)); break;
        }
    }
    return out;
}

// Feeds the keys one at a time whenever GETHANCH has none, and records every result.
std::vector<Step> run(const std::vector<int>& in) {
    std::vector<Step> steps;
    size_t next = 0;
    // Bounds the loop in case GETHANCH never reports that it has run out of keys.
    for (int guard = 0; guard < 200; ++guard) {
        int code = -1;
        int r = GETHANCH(10, 64, 1 | 2, &code, ' ');
        // A new key goes in only when GETHANCH has nothing left to give. The second result of a
        // split syllable is therefore recorded before the next key, and also after the last one.
        if (r == HAN_NOKEY) {
            if (next == in.size()) break;
            PUTKEY(in[next++]);
            continue;
        }
        steps.push_back({r, code});
    }
    return steps;
}

struct AutomatonCase {
    const char* name;
    const char* typed;
    std::vector<Step> want;
};

class Automaton : public KeyTest, public ::testing::WithParamInterface<AutomatonCase> {};

TEST_P(Automaton, GivesTheJohabCodes) {
    const AutomatonCase& c = GetParam();
    EXPECT_EQ(run(keys(c.typed)), c.want) << c.name << ": " << c.typed;
}

// A vowel after a final takes that final along as its initial: in "gksk" the syllable D065h is
// completed as D061h and 9061h starts. Of a compound final only the second half moves, so 닭
// becomes 달 and 가, while ㄲ counts as one consonant and moves whole.
INSTANTIATE_TEST_SUITE_P(
    Table, Automaton,
    ::testing::Values(
        AutomatonCase{"syllable then a split final", "gksk",
                      {{2, 0xD041}, {3, 0xD061}, {3, 0xD065}, {4, 0xD061}, {2, 0x9061}}},
        AutomatonCase{"compound final", "rkfr", {{2, J(U'ㄱ')}, {3, J(U'가')}, {3, J(U'갈')}, {3, J(U'갉')}}},
        AutomatonCase{"compound final splits off its second half", "ekfrk",
                      {{2, J(U'ㄷ')}, {3, J(U'다')}, {3, J(U'달')}, {3, J(U'닭')}, {4, J(U'달')},
                       {2, J(U'가')}}},
        AutomatonCase{"ㅄ", "qkqt", {{2, J(U'ㅂ')}, {3, J(U'바')}, {3, J(U'밥')}, {3, J(U'밦')}}},
        AutomatonCase{"compound vowel", "dhk", {{2, J(U'ㅇ')}, {3, J(U'오')}, {3, J(U'와')}}},
        AutomatonCase{"compound vowel and final", "dnjs",
                      {{2, J(U'ㅇ')}, {3, J(U'우')}, {3, J(U'워')}, {3, J(U'원')}}},
        AutomatonCase{"ㅢ", "dml", {{2, J(U'ㅇ')}, {3, J(U'으')}, {3, J(U'의')}}},
        AutomatonCase{"ㄸ is never a final", "dkE", {{2, J(U'ㅇ')}, {3, J(U'아')}, {4, J(U'아')}, {2, J(U'ㄸ')}}},
        AutomatonCase{"ㅃ is never a final", "dkQk",
                      {{2, J(U'ㅇ')}, {3, J(U'아')}, {4, J(U'아')}, {2, J(U'ㅃ')}, {3, J(U'빠')}}},
        AutomatonCase{"ㅉ is never a final", "dkW", {{2, J(U'ㅇ')}, {3, J(U'아')}, {4, J(U'아')}, {2, J(U'ㅉ')}}},
        AutomatonCase{"ㄲ is a final and moves on whole", "dkRk",
                      {{2, J(U'ㅇ')}, {3, J(U'아')}, {3, J(U'앆')}, {4, J(U'아')}, {2, J(U'까')}}},
        AutomatonCase{"a final without a pair commits", "gksr",
                      {{2, J(U'ㅎ')}, {3, J(U'하')}, {3, J(U'한')}, {4, J(U'한')}, {2, J(U'ㄱ')}}},
        AutomatonCase{"two initials", "rr", {{2, J(U'ㄱ')}, {4, J(U'ㄱ')}, {2, J(U'ㄱ')}}},
        AutomatonCase{"a vowel first takes the fill initial", "kk", {{2, J(U'ㅏ')}, {4, J(U'ㅏ')}, {2, J(U'ㅏ')}}},
        AutomatonCase{"a compound vowel alone", "hk", {{2, J(U'ㅗ')}, {3, J(U'ㅘ')}}},
        AutomatonCase{"a compound vowel takes no third vowel", "hkl",
                      {{2, J(U'ㅗ')}, {3, J(U'ㅘ')}, {4, J(U'ㅘ')}, {2, J(U'ㅣ')}}},
        AutomatonCase{"Backspace steps back through the syllable", "gks<<<<",
                      {{2, J(U'ㅎ')}, {3, J(U'하')}, {3, J(U'한')}, {5, J(U'하')}, {5, J(U'ㅎ')},
                       {6, KEY_BACKSPACE}, {1, KEY_BACKSPACE}}},
        AutomatonCase{"Backspace takes the compound apart", "rkfr<", {{2, J(U'ㄱ')}, {3, J(U'가')}, {3, J(U'갈')}, {3, J(U'갉')}, {5, J(U'갈')}}},
        AutomatonCase{"Backspace after a split", "gksk<",
                      {{2, J(U'ㅎ')}, {3, J(U'하')}, {3, J(U'한')}, {4, J(U'하')}, {2, J(U'나')},
                       {5, J(U'ㄴ')}}},
        AutomatonCase{"an arrow completes the syllable", "gkL", {{2, J(U'ㅎ')}, {3, J(U'하')}, {4, J(U'하')}, {1, KEY_LEFT}}},
        AutomatonCase{"toggling mid-syllable", "gkTk",
                      {{2, J(U'ㅎ')}, {3, J(U'하')}, {4, J(U'하')}, {1, KEY_HANTOGGLE}, {2, J(U'ㅏ')}}},
        AutomatonCase{"Enter completes", "gksN", {{2, J(U'ㅎ')}, {3, J(U'하')}, {3, J(U'한')}, {4, J(U'한')}, {1, KEY_ENTER}}},
        AutomatonCase{"plain keys outside a syllable", "A1N", {{1, 'A'}, {1, '1'}, {1, KEY_ENTER}}},
        AutomatonCase{"a high byte that is no jamo is a plain key", "#gk#",
                      {{1, 0xC5}, {2, J(U'ㅎ')}, {3, J(U'하')}, {4, J(U'하')}, {1, 0xC5}}}));

TEST_F(KeyTest, ReplayIsPendingAfterASplit) {
    // Result 4 leaves the next syllable composed already: the caller gets it without a key.
    for (int k : keys("gks")) {
        int code;
        PUTKEY(k);
        GETHANCH(10, 64, 3, &code, ' ');
    }
    int code = 0;
    PUTKEY(CONVERTKEY('k'));
    EXPECT_EQ(GETHANCH(10, 64, 3, &code, ' '), HAN_COMPLETED);
    // No key is waiting, yet the next call returns a syllable. A caller that waits for INKEYBUF
    // before calling GETHANCH would not see it until another key came.
    EXPECT_EQ(INKEYBUF(), 0);
    EXPECT_EQ(CURHANSTATE, 2);
    EXPECT_EQ(GETHANCH(10, 64, 3, &code, ' '), HAN_STARTED);
    EXPECT_EQ(code, J(U'나'));
}

TEST_F(KeyTest, EraseKeyBufResetsTheComposition) {
    for (int k : keys("gks")) {
        int code;
        PUTKEY(k);
        GETHANCH(10, 64, 3, &code, ' ');
    }
    // Now both a half-built syllable and an unread key are there to be cleared.
    PUTKEY('x');
    ERASEKEYBUF();
    EXPECT_EQ(CURHANSTATE, 0);
    EXPECT_EQ(INPSP, 0);
    EXPECT_EQ(INKEYBUF(), 0);
    // A lone ㅏ with result 2 shows that nothing was kept; with 한 still in place the vowel would
    // have split it and given result 4.
    EXPECT_EQ(run(keys("k")), (std::vector<Step>{{2, J(U'ㅏ')}}));
}

TEST_F(KeyTest, HanAutomataIgnoresBytesThatAreNoJamo) {
    // Such a byte would spill into the neighbouring fields of the syllable.
    for (int k : {0x80, 0x81, 0x95, 0x9F, 0xA0, 0xA2, 0xA8, 0xB0, 0xBE, 0xC5, 0xFF}) {
        ERASEKEYBUF();
        EXPECT_EQ(HANAUTOMATA2(k), 1) << std::hex << k;
        EXPECT_EQ(INPSP, 0);
        EXPECT_EQ(OUTSP, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Plain key reading

TEST_F(KeyTest, GetKeyReadsCharactersAndExtendedKeys) {
    type("A");
    type("Left");
    type("F1");
    type("Enter");
    // The script names a key, not a character, so A without Shift reads as a lower-case letter.
    EXPECT_EQ(GETKEY(), 'a');
    EXPECT_EQ(GETKEY(), KEY_LEFT);
    EXPECT_EQ(GETKEY(), KEY_F1);
    EXPECT_EQ(GETKEY(), KEY_ENTER);
}

TEST_F(KeyTest, GetUKeyUpperCasesOnlyPlainLetters) {
    type("Q");
    type("1");
    type("Home");
    EXPECT_EQ(GETUKEY(), 'Q');
    EXPECT_EQ(GETUKEY(), '1');
    EXPECT_EQ(GETUKEY(), KEY_HOME);
}

TEST_F(KeyTest, AKeyPushedBackIntoTheConsoleComesFirst) {
    type("B");
    // The typed key must already be in the BIOS buffer, otherwise the test would not show that the
    // pushed-back one overtakes it.
    settle();
    pc::ungetch('x');
    EXPECT_NE(INKEYBUF(), 0);
    EXPECT_EQ(GETKEY(), 'x');
    EXPECT_EQ(GETKEY(), 'b');
    EXPECT_EQ(INKEYBUF(), 0);
}

TEST_F(KeyTest, PutKeyComesBeforeTypedKeysAndUnconverted) {
    type("G");
    settle();
    PUTKEY('g');
    EXPECT_EQ(INKEYBUF(), 'g');
    EXPECT_EQ(GETHKEY(1), 'g');      // pushed back: as it was
    EXPECT_EQ(GETHKEY(1), 0x94);     // typed: through the map
    EXPECT_EQ(INKEYBUF(), 0);
    type("G");
    // With argument 0 even a typed key skips the map, although the keyboard is in Hangul mode.
    EXPECT_EQ(GETHKEY(0), 'g');
}

TEST_F(KeyTest, ClearKeyEmptiesTheBiosBuffer) {
    type("A");
    type("B");
    type("C");
    settle();
    EXPECT_NE(INKEYBUF(), 0);
    CLEARKEY();
    // These words are the head and tail pointers of the BIOS key buffer, a ring that is empty when
    // they are equal.
    EXPECT_EQ(pc::peek(0x40, 0x1A), pc::peek(0x40, 0x1C));
    EXPECT_EQ(INKEYBUF(), 0);
    type("D");
    EXPECT_EQ(GETKEY(), 'd');
}

TEST_F(KeyTest, TypedKeysComposeThroughTheKeyboard) {
    type("G");
    type("K");
    type("S");
    type("K");
    std::vector<Step> steps;
    // Four keys need five calls, because the last vowel both completes one syllable and starts the
    // next.
    for (int i = 0; i < 5; ++i) {
        int code = 0;
        int r = GETHANCH(10, 64, 0, &code, ' ');
        steps.push_back({r, code});
    }
    EXPECT_EQ(steps, (std::vector<Step>{{2, 0xD041}, {3, 0xD061}, {3, 0xD065}, {4, 0xD061}, {2, 0x9061}}));
}

TEST_F(KeyTest, ShiftSpaceThroughTheKeyboard) {
    int code = 0;
    hold("LShift", true);
    type("Space");
    // Shift is let go only after this call, because the map looks at the flags when the key is
    // read, not when it was pressed.
    EXPECT_EQ(GETHANCH(10, 64, 0, &code, ' '), HAN_PLAIN);
    EXPECT_EQ(code, KEY_HANTOGGLE);
    hold("LShift", false);
    hold("RShift", true);
    type("Space");
    EXPECT_EQ(GETHANCH(10, 64, 0, &code, ' '), HAN_PLAIN);
    EXPECT_EQ(code, ' ');
    hold("RShift", false);
    // With Caps Lock on, the key r types R, which is ㄱ again.
    type("CapsLock");
    type("R");
    EXPECT_EQ(GETHANCH(10, 64, 0, &code, ' '), HAN_STARTED);
    EXPECT_EQ(code, J(U'ㄱ'));
    // The second press turns the lock off again. It has to be delivered before TearDown clears the
    // flags, since a toggle arriving later would switch the lock back on.
    type("CapsLock");
    settle();
}

// ---------------------------------------------------------------------------------------------
// The input cursor

struct Planes {
    // The four planes one after the other, 65536 bytes each.
    std::vector<uint8_t> bytes;
    static Planes take() {
        Planes p;
        for (int i = 0; i < 4; ++i) {
            const uint8_t* q = pc::vga_plane(i);
            p.bytes.insert(p.bytes.end(), q, q + 65536);
        }
        return p;
    }
    // The offset is row * 80 + byte column, as a line of 640 pixels takes 80 bytes in each plane:
    // row 80, column 12 is 6412.
    uint8_t at(int plane, int off) const { return bytes[size_t(plane) * 65536 + size_t(off)]; }
};

void fill_screen_pattern() {
    GRPCLS(0);
    // Sixteen bars, 40 pixels apart and one for each colour, put known bits under the cursor. Byte
    // column 12 is pixel 96, in the bar of colour 2, so a cursor that put back plain black would
    // be noticed.
    for (int i = 0; i < 16; ++i) BOXFILL(i * 40, 0, 39, 199, i, 0);
}

TEST_F(KeyTest, CursorBlinksAsABlockInInsertModeAndErasesCleanly) {
    fill_screen_pattern();
    Planes before = Planes::take();
    const int x = 12, y = 80;
    DISPLAYCURSOR(x, y, 'A');
    Planes shown = Planes::take();
    // Colour 0Fh on a black background: every plane holds the inverted glyph.
    for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(shown.at(p, (y + r) * 80 + x), uint8_t(~g_eng_font['A' * 16 + r])) << r;
    // No new blink before three ticks, the plain glyph after them.
    DISPLAYCURSOR(x, y, 'A');
    EXPECT_EQ(Planes::take().bytes, shown.bytes);
    // Three timer ticks of about 55 ms make 165 ms, so this wait is long enough for the blink.
    pc::delay(200);
    DISPLAYCURSOR(x, y, 'A');
    Planes plain = Planes::take();
    for (int r = 0; r < 16; ++r) EXPECT_EQ(plain.at(0, (y + r) * 80 + x), g_eng_font['A' * 16 + r]);
    ERASECURSOR();
    EXPECT_EQ(Planes::take().bytes, before.bytes);
    ERASECURSOR();  // hidden: nothing to put back
    EXPECT_EQ(Planes::take().bytes, before.bytes);
}

TEST_F(KeyTest, CursorIsAnUnderlineInOverwriteModeOverASyllable) {
    fill_screen_pattern();
    Planes before = Planes::take();
    INSERTMODE = 0;
    const int x = 30, y = 160, code = J(U'한');
    DISPLAYCURSOR(x, y, code);
    uint8_t glyph[32];
    // A syllable has 16 rows of two bytes, so byte b of row r is at r * 2 + b.
    std::memcpy(glyph, GETHANIMAGE(code), 32);
    Planes shown = Planes::take();
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 2; ++b) {
            uint8_t want = glyph[r * 2 + b];
            // In overwrite mode only row 14 is inverted, across both bytes; the other rows show
            // the plain glyph.
            if (r == 14) want = uint8_t(~want);
            EXPECT_EQ(shown.at(3, (y + r) * 80 + x + b), want) << r << " " << b;
        }
    ERASECURSOR();
    EXPECT_EQ(Planes::take().bytes, before.bytes);
}

TEST_F(KeyTest, CursorShowsTheSyllableBeingComposed) {
    fill_screen_pattern();
    Planes before = Planes::take();
    int code = 0;
    PUTKEY(CONVERTKEY('g'));
    ASSERT_EQ(GETHANCH(20, 32, 3, &code, 'z'), HAN_STARTED);
    EXPECT_EQ(Planes::take().bytes, before.bytes);  // every result takes the cursor away
    // With no key waiting the call draws the cursor, and it shows the unfinished ㅎ in place of the
    // 'z' passed in.
    ASSERT_EQ(GETHANCH(20, 32, 3, &code, 'z'), HAN_NOKEY);
    uint8_t glyph[32];
    std::memcpy(glyph, GETHANIMAGE(J(U'ㅎ')), 32);
    Planes shown = Planes::take();
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ(shown.at(1, (32 + r) * 80 + 20 + b), uint8_t(~glyph[r * 2 + b]));
    // Dropping the composition must also restore the pixels under its cursor.
    ERASEKEYBUF();
    EXPECT_EQ(Planes::take().bytes, before.bytes);
}

TEST_F(KeyTest, CursorWithoutGlyphImagesLeavesTheScreenAsItWas) {
    // The dungeon build's library has no glyph images (and may not draw at all).
    fill_screen_pattern();
    Planes before = Planes::take();
    DUNGEON_BUILD = 1;
    DISPLAYCURSOR(5, 100, 'A');
    DISPLAYCURSOR(5, 100, 'A');
    ERASECURSOR();
    // SetUp and TearDown do not touch this flag, so left on it would carry over into the next
    // test.
    DUNGEON_BUILD = 0;
    EXPECT_EQ(Planes::take().bytes, before.bytes);
}

}  // namespace
