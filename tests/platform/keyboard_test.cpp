// The keyboard chain: host key events become scan codes on port 60h, the BIOS int 09h handler
// turns them into buffer words and shift flags, and the console input reads them back.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t kHead = 0x1A, kTail = 0x1C;

struct Key {
    uint8_t scan;
    bool extended;
};

Key key(const std::string& name) {
    Key k{};
    EXPECT_TRUE(pc::detail::key_by_name(name.c_str(), &k.scan, &k.extended)) << name;
    return k;
}

void down(const std::string& name) {
    Key k = key(name);
    pc::detail::key_event(k.scan, k.extended, true);
}
void up(const std::string& name) {
    Key k = key(name);
    pc::detail::key_event(k.scan, k.extended, false);
}

// The keyboard sends a byte about every millisecond; this lets every queued byte arrive.
void settle() { pc::delay(100); }

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "LShift Ctrl A": the keys before the last are held while the last is tapped.
void chord(const std::string& spec) {
    std::vector<std::string> keys = words(spec);
    for (const std::string& k : keys) down(k);
    for (size_t i = keys.size(); i-- > 0;) up(keys[i]);
    settle();
}

// "+LShift -LShift": make and break codes in that order.
void events(const std::string& spec) {
    for (const std::string& e : words(spec)) {
        if (e[0] == '+')
            down(e.substr(1));
        else
            up(e.substr(1));
    }
    settle();
}

std::vector<uint16_t> buffered() {
    std::vector<uint16_t> out;
    for (uint16_t off = pc::peek(0x40, kHead); off != pc::peek(0x40, kTail);) {
        out.push_back(pc::peek(0x40, off));
        off = uint16_t(off + 2);
        if (off >= pc::peek(0x40, 0x82)) off = pc::peek(0x40, 0x80);
        if (out.size() > 32) break;
    }
    return out;
}

// The key code as the kit's key reader builds it from the console input.
int read_code() {
    int c = pc::getch();
    return c == 0 ? 0x100 | pc::getch() : c;
}

// What the console input holds, read without waiting (a broken ring must not loop for ever).
std::string typed() {
    std::string s;
    for (int i = 0; i < 40 && pc::kbhit(); ++i) s += char(pc::getch());
    return s;
}

std::string hex(const std::vector<uint16_t>& v) {
    std::string s;
    char b[8];
    for (uint16_t w : v) {
        std::snprintf(b, sizeof b, " %04X", w);
        s += b;
    }
    return s;
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        settle();
        typed();
        pc::poke(0x40, kHead, pc::peek(0x40, 0x80));
        pc::poke(0x40, kTail, pc::peek(0x40, 0x80));
        pc::pokeb(0x40, 0x17, 0);
        pc::pokeb(0x40, 0x18, 0);
        pc::pokeb(0x40, 0x96, pc::peekb(0x40, 0x96) & 0x10);
        pc::pokeb(0, 0x53A, 0);
    }
    void TearDown() override { SetUp(); }
};

struct WordCase {
    const char* keys;
    uint16_t word;  // what the BIOS puts into the buffer; 0: nothing
    int code;       // what the kit's key reader makes of it
};

const WordCase kWordCases[] = {
    {"A", 0x1E61, 'a'},
    {"LShift A", 0x1E41, 'A'},
    {"RShift A", 0x1E41, 'A'},
    {"Ctrl A", 0x1E01, 0x01},
    {"RCtrl A", 0x1E01, 0x01},
    {"Alt A", 0x1E00, 0x11E},
    {"CapsLock A", 0x1E41, 'A'},
    {"CapsLock LShift A", 0x1E61, 'a'},
    {"CapsLock 1", 0x0231, '1'},
    {"1", 0x0231, '1'},
    {"LShift 1", 0x0221, '!'},
    {"Alt 1", 0x7800, 0x178},
    {"Ctrl 2", 0x0300, 0x103},
    {"LShift =", 0x0D2B, '+'},
    {"LShift /", 0x353F, '?'},
    {"`", 0x2960, '`'},
    {"Enter", 0x1C0D, 13},
    {"Ctrl Enter", 0x1C0A, 10},
    {"Esc", 0x011B, 27},
    {"Backspace", 0x0E08, 8},
    {"Tab", 0x0F09, 9},
    {"LShift Tab", 0x0F00, 0x10F},
    {"Space", 0x3920, ' '},
    {"LShift Space", 0x3920, ' '},
    {"F1", 0x3B00, 0x13B},
    {"F10", 0x4400, 0x144},
    {"LShift F1", 0x5400, 0x154},
    {"Ctrl F1", 0x5E00, 0x15E},
    {"Alt F1", 0x6800, 0x168},
    {"F11", 0x8500, 0x185},
    {"Up", 0x4800, 0x148},
    {"Down", 0x5000, 0x150},
    {"Left", 0x4B00, 0x14B},
    {"Right", 0x4D00, 0x14D},
    {"Home", 0x4700, 0x147},
    {"End", 0x4F00, 0x14F},
    {"PgUp", 0x4900, 0x149},
    {"PgDn", 0x5100, 0x151},
    {"Ins", 0x5200, 0x152},
    {"Del", 0x5300, 0x153},
    {"LShift Up", 0x4800, 0x148},  // the grey arrows ignore Shift
    {"NumLock Up", 0x4800, 0x148},  // and Num Lock
    {"Ctrl Right", 0x7400, 0x174},
    {"Alt Up", 0x9800, 0x198},
    {"Alt Down", 0xA000, 0x1A0},
    {"Alt Left", 0x9B00, 0x19B},
    {"Alt Right", 0x9D00, 0x19D},
    {"RAlt Up", 0x9800, 0x198},
    {"Kp8", 0x4800, 0x148},
    {"NumLock Kp8", 0x4838, '8'},
    {"NumLock LShift Kp8", 0x4800, 0x148},
    {"NumLock KpDot", 0x532E, '.'},
    {"KpEnter", 0x1C0D, 13},
    {"KpSlash", 0x352F, '/'},
    {"KpStar", 0x372A, '*'},
    {"KpMinus", 0x4A2D, '-'},
    {"KpPlus", 0x4E2B, '+'},
    // Keys that put nothing into the buffer.
    {"LShift", 0, 0},
    {"Ctrl", 0, 0},
    {"Alt", 0, 0},
    {"CapsLock", 0, 0},
    {"NumLock", 0, 0},
    {"Alt Kp8", 0, 0},
    {"Ctrl Alt Del", 0, 0},
    {"Kp5", 0, 0},
};

TEST_F(Keyboard, KeysGiveTheirBufferWordsAndKeyCodes) {
    for (const WordCase& c : kWordCases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        chord(c.keys);
        std::vector<uint16_t> got = buffered();
        std::vector<uint16_t> want;
        if (c.word) want.push_back(c.word);
        EXPECT_EQ(got, want) << "buffer:" << hex(got);
        if (got.size() == 1) {
            uint16_t ready = 0;
            EXPECT_TRUE(pc::int16_key_ready(&ready));
            EXPECT_EQ(ready, c.word);
            EXPECT_EQ(read_code(), c.code);
        }
        EXPECT_FALSE(pc::kbhit());
    }
}

// Left Shift + Space is the Hangul toggle: the reader looks at the shift flags when it takes the
// Space, so they must still show which Shift was held while the key waits.
TEST_F(Keyboard, ShiftFlagsTellLeftFromRightShiftWhileSpaceWaits) {
    events("+LShift +Space -Space");
    EXPECT_EQ(buffered(), (std::vector<uint16_t>{0x3920}));
    EXPECT_EQ(pc::int16_shift_flags() & 0x03, 0x02);
    EXPECT_EQ(pc::getch(), ' ');
    events("-LShift +RShift +Space -Space");
    EXPECT_EQ(pc::int16_shift_flags() & 0x03, 0x01);
    EXPECT_EQ(pc::getch(), ' ');
    events("-RShift");
}

struct FlagCase {
    const char* events;
    uint8_t flags;  // 0040:0017
    uint8_t kit;    // 0000:053A
};

const FlagCase kFlagCases[] = {
    {"+LShift", 0x02, 0x01},
    {"+LShift -LShift", 0x00, 0x00},
    {"+RShift", 0x01, 0x01},
    {"+LShift +RShift -LShift", 0x01, 0x01},
    {"+LShift +RShift -LShift -RShift", 0x00, 0x00},
    {"+Ctrl", 0x04, 0x08},
    {"+RCtrl", 0x04, 0x08},
    {"+Ctrl +RCtrl -Ctrl", 0x04, 0x08},
    {"+Ctrl +RCtrl -RCtrl -Ctrl", 0x00, 0x00},
    {"+Alt", 0x08, 0x10},
    {"+RAlt", 0x08, 0x10},
    {"+Alt +RAlt -RAlt", 0x08, 0x10},
    {"+Alt -Alt", 0x00, 0x00},
    {"+Ctrl +Alt", 0x0C, 0x18},
    {"+RCtrl +RAlt", 0x0C, 0x18},
    {"+LShift +Ctrl +Alt", 0x0E, 0x19},
    {"+Ctrl +Alt -Ctrl", 0x08, 0x10},
    {"+CapsLock -CapsLock", 0x40, 0x00},
    {"+CapsLock +CapsLock -CapsLock", 0x40, 0x00},  // a typematic repeat
    {"+CapsLock -CapsLock +CapsLock -CapsLock", 0x00, 0x00},
    {"+NumLock -NumLock", 0x20, 0x00},
    {"+ScrollLock -ScrollLock", 0x10, 0x00},
    {"+Ins -Ins", 0x80, 0x00},
    {"+Ins +Ins -Ins", 0x80, 0x00},
    {"+Kp0 -Kp0", 0x80, 0x00},
    {"+NumLock -NumLock +Kp0 -Kp0", 0x20, 0x00},  // a digit, not Ins
    {"+LShift +A -A -LShift", 0x00, 0x00},
};

TEST_F(Keyboard, MakeAndBreakCodesSetTheShiftFlags) {
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.events);
        SetUp();
        events(c.events);
        EXPECT_EQ(pc::peekb(0x40, 0x17), c.flags);
        EXPECT_EQ(pc::int16_shift_flags(), c.flags);
        EXPECT_EQ(pc::peekb(0, 0x53A), c.kit);
        // Release whatever the case left held.
        events("-LShift -RShift -Ctrl -RCtrl -Alt -RAlt");
    }
}

TEST_F(Keyboard, KitShiftByteKeepsItsOtherBits) {
    pc::pokeb(0, 0x53A, 0xE6);
    events("+LShift");
    EXPECT_EQ(pc::peekb(0, 0x53A), 0xE7);
    events("+Ctrl +Alt");
    EXPECT_EQ(pc::peekb(0, 0x53A), 0xFF);
    events("-Alt -Ctrl -LShift");
    EXPECT_EQ(pc::peekb(0, 0x53A), 0xE6);
}

// The kit's code (editor clicks, party selection) polls these bits without any key being read,
// so they must follow the keys as soon as the codes arrive.
TEST_F(Keyboard, KitShiftByteFollowsTheKeysWithoutReading) {
    down("Ctrl");
    down("Alt");
    settle();
    EXPECT_EQ(pc::peekb(0, 0x53A) & 0x18, 0x18);
    up("Alt");
    settle();
    EXPECT_EQ(pc::peekb(0, 0x53A) & 0x18, 0x08);
    up("Ctrl");
    settle();
    EXPECT_EQ(pc::peekb(0, 0x53A) & 0x19, 0x00);
}

TEST_F(Keyboard, BufferHoldsFifteenKeysAndDropsTheRest) {
    chord("A");
    chord("B");
    ASSERT_EQ(buffered().size(), 2u);
    pc::poke(0x40, kHead, pc::peek(0x40, kTail));  // emptied as the kit does it
    EXPECT_FALSE(pc::kbhit());

    const char* letters = "QWERTYUIOPASDFGH";  // 16 keys
    for (const char* p = letters; *p; ++p) chord(std::string(1, *p));
    std::vector<uint16_t> got = buffered();
    ASSERT_EQ(got.size(), 15u) << hex(got);
    // Taking one key makes room for one more.
    EXPECT_EQ(pc::getch(), 'q');
    chord("Z");
    EXPECT_EQ(typed(), "wertyuiopasdfgz");
}

struct WrapCase {
    uint16_t start;  // head and tail before typing
    const char* keys;
    uint16_t tail_after;
    const char* read;
};

const WrapCase kWrapCases[] = {
    {0x1E, "ABC", 0x24, "abc"},
    {0x3A, "ABCD", 0x22, "abcd"},
    {0x3C, "AB", 0x20, "ab"},
    {0x30, "QWERTYUIOPASDFGH", 0x2E, "qwertyuiopasdfg"},  // full across the end
};

TEST_F(Keyboard, RingWrapsAtTheEndOfTheBuffer) {
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        pc::poke(0x40, kHead, c.start);
        pc::poke(0x40, kTail, c.start);
        for (const char* p = c.keys; *p; ++p) chord(std::string(1, *p));
        EXPECT_EQ(pc::peek(0x40, kTail), c.tail_after);
        EXPECT_EQ(typed(), c.read);
        EXPECT_EQ(pc::peek(0x40, kHead), c.tail_after);
    }
}

TEST_F(Keyboard, KeyReadyLooksWithoutTakingAndReadTakes) {
    chord("X");
    uint16_t k = 0;
    EXPECT_TRUE(pc::int16_key_ready(&k));
    EXPECT_TRUE(pc::int16_key_ready(&k));
    EXPECT_EQ(k, 0x2D78);
    EXPECT_EQ(pc::int16_read_key(), 0x2D78);
    EXPECT_FALSE(pc::int16_key_ready(&k));
}

// The BIOS waits for a key with interrupts enabled, whatever the caller's flag.
TEST_F(Keyboard, ReadKeyWaitsWithInterruptsEnabledAndRestoresTheFlag) {
    down("Y");
    up("Y");
    pc::disable();
    uint16_t k = pc::int16_read_key();
    bool enabled_after = pc::interrupts_enabled();
    pc::enable();
    EXPECT_EQ(k, 0x1579);
    EXPECT_FALSE(enabled_after);
}

TEST_F(Keyboard, UngetchPushesOneCharacterBack) {
    EXPECT_EQ(pc::ungetch('7'), '7');
    EXPECT_TRUE(pc::kbhit());
    EXPECT_EQ(pc::ungetch('8'), EOF);  // only one fits
    chord("A");
    EXPECT_EQ(pc::getch(), '7');
    EXPECT_EQ(pc::getch(), 'a');
    EXPECT_FALSE(pc::kbhit());

    EXPECT_EQ(pc::ungetch(EOF), EOF);
    EXPECT_FALSE(pc::kbhit());

    // A byte above 7Fh (a Hangul code the editors push back) comes back whole.
    EXPECT_EQ(pc::ungetch(0xB4), 0xB4);
    EXPECT_EQ(pc::getch(), 0xB4);

    // Between the zero and the scan code of an extended key, the pushed-back one comes first.
    chord("Down");
    EXPECT_EQ(pc::getch(), 0);
    EXPECT_TRUE(pc::kbhit());
    pc::ungetch('5');
    EXPECT_EQ(pc::getch(), '5');
    EXPECT_EQ(pc::getch(), 0x50);
    EXPECT_FALSE(pc::kbhit());
}

// A program's keyboard hook in the style of the editors: it reads port 60h, then calls the
// previous handler as an interrupt, which reads the same byte, fills the buffer and
// acknowledges the interrupt controller.
std::vector<uint8_t> g_hook_codes;
pc::InterruptHandler g_old09 = nullptr;
bool g_hook_flag_clear = true;

std::vector<uint8_t> g_hook_shift;  // the Shift bits the hook finds after chaining

void hook09() {
    g_hook_codes.push_back(pc::inportb(0x60));
    g_hook_flag_clear = g_hook_flag_clear && !pc::interrupts_enabled();
    g_old09();
    g_hook_shift.push_back(pc::peekb(0x40, 0x17) & 0x03);
}

TEST_F(Keyboard, HookChainedToTheBiosSeesTheSameCodes) {
    g_hook_codes.clear();
    g_hook_shift.clear();
    g_old09 = pc::getvect(0x09);
    pc::setvect(0x09, hook09);
    chord("LShift A");
    chord("Up");
    chord("B");  // keys keep coming: the BIOS handler sent the EOI
    pc::setvect(0x09, g_old09);
    EXPECT_EQ(g_hook_codes, (std::vector<uint8_t>{0x2A, 0x1E, 0x9E, 0xAA, 0xE0, 0x48, 0xE0, 0xC8,
                                                  0x30, 0xB0}));
    EXPECT_TRUE(g_hook_flag_clear);
    // A hook that redraws on a Shift key reads the flags as the BIOS has just set them.
    EXPECT_EQ(g_hook_shift, (std::vector<uint8_t>{2, 2, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(buffered(), (std::vector<uint16_t>{0x1E41, 0x4800, 0x3062}));
    EXPECT_EQ(pc::peekb(0x40, 0x17) & 0x03, 0);

    // Restored: the hook is no longer called.
    g_hook_codes.clear();
    chord("C");
    EXPECT_TRUE(g_hook_codes.empty());
    EXPECT_EQ(buffered().back(), 0x2E63);
}

// A hook that takes the byte itself and does not chain must acknowledge the controller; until
// it does, no further keyboard interrupt comes.
int g_own_calls = 0;
bool g_own_eoi = true;
void own09() {
    pc::inportb(0x60);
    ++g_own_calls;
    if (g_own_eoi) pc::outportb(0x20, 0x20);
}

TEST_F(Keyboard, HookThatDoesNotChainGetsEveryByteAndTheBufferStaysEmpty) {
    pc::InterruptHandler old = pc::getvect(0x09);
    g_own_calls = 0;
    g_own_eoi = true;
    pc::setvect(0x09, own09);
    chord("A");
    EXPECT_EQ(g_own_calls, 2);
    g_own_eoi = false;
    chord("B");
    EXPECT_EQ(g_own_calls, 3);  // in service until the EOI
    pc::outportb(0x20, 0x20);
    settle();
    EXPECT_EQ(g_own_calls, 4);
    pc::outportb(0x20, 0x20);
    pc::setvect(0x09, old);
    EXPECT_TRUE(buffered().empty());
    chord("C");
    EXPECT_EQ(buffered(), (std::vector<uint16_t>{0x2E63}));
}

int g_breaks = 0;
void on_break() { ++g_breaks; }

TEST_F(Keyboard, CtrlBreakCallsItsVectorAndPutsNoKey) {
    pc::InterruptHandler old = pc::getvect(0x1B);
    pc::setvect(0x1B, on_break);
    g_breaks = 0;
    pc::pokeb(0x40, 0x71, 0);
    // The Break key sends E0 46 while Ctrl is held.
    down("Ctrl");
    pc::detail::key_event(0x46, true, true);
    pc::detail::key_event(0x46, true, false);
    up("Ctrl");
    settle();
    pc::setvect(0x1B, old);
    EXPECT_EQ(g_breaks, 1);
    EXPECT_EQ(pc::peekb(0x40, 0x71) & 0x80, 0x80);
    EXPECT_TRUE(buffered().empty());
    EXPECT_EQ(pc::peekb(0x40, 0x17) & 0x10, 0);  // Scroll Lock did not toggle
}

struct NameCase {
    const char* name;
    bool known;
    uint8_t scan;
    bool extended;
};

const NameCase kNameCases[] = {
    {"Up", true, 0x48, true},      {"up", true, 0x48, true},        {"Kp8", true, 0x48, false},
    {"Enter", true, 0x1C, false},  {"KpEnter", true, 0x1C, true},   {"Esc", true, 0x01, false},
    {"F1", true, 0x3B, false},     {"F10", true, 0x44, false},      {"F12", true, 0x58, false},
    {"LShift", true, 0x2A, false}, {"RShift", true, 0x36, false},   {"RCtrl", true, 0x1D, true},
    {"RAlt", true, 0x38, true},    {"Del", true, 0x53, true},       {"KpDot", true, 0x53, false},
    {"a", true, 0x1E, false},      {"Z", true, 0x2C, false},        {"0", true, 0x0B, false},
    {"/", true, 0x35, false},      {"F13", false, 0, false},        {"", false, 0, false},
    {"Up2", false, 0, false},      {"AB", false, 0, false},
};

TEST(KeyNames, NamesGiveTheirScanCodes) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        uint8_t scan = 0;
        bool ext = false;
        ASSERT_EQ(pc::detail::key_by_name(c.name, &scan, &ext), c.known);
        if (!c.known) continue;
        EXPECT_EQ(scan, c.scan);
        EXPECT_EQ(ext, c.extended);
    }
    uint8_t scan;
    bool ext;
    EXPECT_FALSE(pc::detail::key_by_name(nullptr, &scan, &ext));
}

// Every printable character typed through the key key_for_char names arrives as itself.
TEST_F(Keyboard, EveryPrintableCharacterTypesItself) {
    for (int c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, char(c)));
        uint8_t scan = 0;
        bool shift = false;
        ASSERT_TRUE(pc::detail::key_for_char(char(c), &scan, &shift));
        if (shift) pc::detail::key_event(0x2A, false, true);
        pc::detail::key_event(scan, false, true);
        pc::detail::key_event(scan, false, false);
        if (shift) pc::detail::key_event(0x2A, false, false);
        settle();
        std::vector<uint16_t> got = buffered();
        ASSERT_EQ(got.size(), 1u) << hex(got);
        EXPECT_EQ(got[0] >> 8, scan);
        EXPECT_EQ(pc::getch(), c);
    }
    struct Control {
        char c;
        int got;
    } controls[] = {{'\r', 13}, {'\n', 13}, {'\t', 9}, {'\b', 8}, {27, 27}};
    for (const Control& k : controls) {
        uint8_t scan = 0;
        bool shift = true;
        ASSERT_TRUE(pc::detail::key_for_char(k.c, &scan, &shift));
        EXPECT_FALSE(shift);
        pc::detail::key_event(scan, false, true);
        pc::detail::key_event(scan, false, false);
        settle();
        EXPECT_EQ(pc::getch(), k.got);
    }
    uint8_t scan;
    bool shift;
    EXPECT_FALSE(pc::detail::key_for_char('\x01', &scan, &shift));
    EXPECT_FALSE(pc::detail::key_for_char('\x7F', &scan, &shift));
    EXPECT_FALSE(pc::detail::key_for_char(char(0xB0), &scan, &shift));
}

}  // namespace
