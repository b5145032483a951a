// The framework's routines one by one, in this process: menus and yes/no boxes by their keys,
// the key bar's halves and marks, fields left with Esc, the critical-error handler's answers,
// the pickers' cell frame and pixel reader, PALET.DAT and COMMON.DAT writes that fail.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/screen.h"
#include "tests/support/typing.h"

namespace {

namespace fs = std::filesystem;

using testsupport::shadow_colour;
using testsupport::shadow_text;
// A copy by value, so a snapshot taken before a call stays as it was while the call writes to the
// live shadow.
std::vector<uint8_t> shadow() { return std::vector<uint8_t>(YUL_SCR_BUF, YUL_SCR_BUF + TEXT_SHADOW_SIZE); }

// Labels are numbered from 0: 0 to 9 form the plain row, 10 to 19 the Shift row. The entries are
// seven characters wide, which the column numbers checked in the key bar test depend on, and start
// with the key letter.
const char* const kLabels[20] = {
    "Aapple ", "Bbanana", "C      ", "D      ", "E      ", "F      ", "G      ", "H      ", "I      ",
    "Jjuice ", "Kkiwi  ", "L      ", "M      ", "N      ", "O      ", "P      ", "Q      ", "R      ",
    "S      ", "Tthyme ",
};

// The framework keeps its state in globals shared by the whole process, so SetUp gives a test a
// known start and TearDown keeps its changes from the next one.
class Framework : public ::testing::Test {
protected:
    testsupport::TestFonts fonts_;
    void SetUp() override {
        testsupport::graphics_mode();
        GRPCLS(0);
        // Zero bytes, not blanks: a cell that a routine never wrote can then be told from one
        // where it wrote a space.
        std::memset(YUL_SCR_BUF, 0, TEXT_SHADOW_SIZE);
        TEXTKANJI(1);
        _X_WINDOW(1, 1, 80, 25);
        // The BIOS shift flags; a Shift bit left set here would make PUTFUNC show the second row.
        pc::pokeb(0x40, 0x17, 0);
        FPT = nullptr;
        // -1 means no mark, since 0 is a valid label number.
        funcrev1 = funcrev2 = -1;
        DISKERRMODE = 1;
        HANKBDSTATE = 1;
    }
    void TearDown() override {
        FPT = nullptr;
        funcrev1 = funcrev2 = -1;
        DISKERRMODE = 1;
        HANKBDSTATE = 0;
        pc::pokeb(0x40, 0x17, 0);
    }
    testsupport::Typist typist_;
};

// One run of a key-driven box: the keys are queued before the call, and want is its return value.
// A menu counts its entries from 1, a yes/no box gives 0 for left and 1 for right, and both give
// -1 for Esc.
struct KeysCase {
    const char* name;
    std::vector<std::string> keys;
    int want;
};

class Menu : public Framework, public ::testing::WithParamInterface<KeysCase> {};

// The entry chosen, and the text rows as they were afterwards.
TEST_P(Menu, ChoosesByKey) {
    // Gives the shadow something to lose: over zeroed rows, a menu that merely cleared its area on
    // leaving would pass as well.
    _X_GOTOXY(1, 6);
    _X_CPUTS("under the menu");
    const std::vector<uint8_t> before = shadow();
    // No count is passed to MENUBOX; the empty string ends the list.
    static const char* const entries[] = {"1:one", "2:two", "3:three", ""};
    typist_.type(GetParam().keys);
    EXPECT_EQ(MENUBOX(3, 4, entries, "Title", "ESC"), GetParam().want);
    // An empty queue shows that the box read its keys to the last one, while the hot key case,
    // with no Enter queued, shows that the digit alone ends the menu.
    EXPECT_EQ(typist_.pending(), 0u);
    EXPECT_TRUE(shadow() == before);
}

// Three times Down goes 1, 2, 3 and back to 1. Esc gives -1 even after the bar has moved to entry
// 2.
INSTANTIATE_TEST_SUITE_P(Keys, Menu,
                         ::testing::Values(KeysCase{"EnterTakesTheFirst", {"key Enter"}, 1},
                                           KeysCase{"UpOnTheFirstGoesToTheLast", {"key Up Enter"}, 3},
                                           KeysCase{"DownWrapsToTheFirst", {"key Down Down Down Enter"}, 1},
                                           KeysCase{"AHotKeyAtOnce", {"key 3"}, 3},
                                           KeysCase{"OtherKeysChangeNothing", {"key Q Z Right", "key Enter"}, 1},
                                           KeysCase{"Esc", {"key Down Esc"}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

class YesNo : public Framework, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(YesNo, AnswersByKey) {
    const std::vector<uint8_t> before = shadow();
    typist_.type(GetParam().keys);
    // The last argument is the initial choice, here 0 for the left answer, which a bare Enter
    // returns.
    EXPECT_EQ(YESNOBOX(JOHAB("파레트를 갱신할까요?"), "Y:yes", "N:no", 0), GetParam().want);
    EXPECT_EQ(typist_.pending(), 0u);
    EXPECT_TRUE(shadow() == before);
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNo,
                         ::testing::Values(KeysCase{"TheLeftLetter", {"key Y"}, 0},
                                           KeysCase{"TheRightLetter", {"key N"}, 1},
                                           KeysCase{"EnterTakesTheInitialChoice", {"key Enter"}, 0},
                                           KeysCase{"ArrowsToggle", {"key Right Enter"}, 1},
                                           KeysCase{"ArrowsToggleBack", {"key Right Left Enter"}, 0},
                                           KeysCase{"Esc", {"key Right Esc"}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Framework, KeyBarHalvesAndMarks) {
    PUTFUNC();  // no table: row 25 cleared, nothing written to the shadow
    EXPECT_EQ(shadow_text(0, 24, 3), std::string(3, '\0'));
    FPT = kLabels;
    PUTFUNC();
    EXPECT_EQ(shadow_text(0, 24, 16), "Aapple  Bbanana ");
    // Ten labels of 7, nine blanks between them and the extra one make exactly 80 columns. E fills
    // columns 32 to 38, the two blanks are 39 and 40, and F starts at 41.
    EXPECT_EQ(shadow_text(38, 24, 4), "   F");  // a second blank after the fifth label
    EXPECT_EQ(shadow_text(72, 24, 8), " Jjuice ");
    // The high half of the shadow's colour byte is the last digit of the text colour: 0xA0 for
    // 20Ah.
    EXPECT_EQ(shadow_colour(0, 24), 0xA0);   // the key letter in 20Ah
    EXPECT_EQ(shadow_colour(1, 24), 0x90);   // the text in 209h
    FKEYREV(12);  // a label of the hidden half: nothing marked
    EXPECT_EQ(funcrev1, -1);
    // The first label marked goes to funcrev1, the next to funcrev2, so the order of these two
    // calls decides the colours below.
    FKEYREV(1);
    FKEYREV(9);
    EXPECT_EQ(funcrev1, 1);
    EXPECT_EQ(funcrev2, 9);
    // Column 9 is the second letter of label 1, which is 0x90 when unmarked. The key letter in
    // column 8 is 0xA0 either way and would prove nothing.
    EXPECT_EQ(shadow_colour(9, 24), 0xA0);   // the running command in 20Ah
    EXPECT_EQ(shadow_colour(74, 24), 0xB0);  // the second mark in 20Bh
    // Without this funcrev1 would still hold 1, and the check that label 3 is refused would fail.
    funcrev1 = funcrev2 = -1;
    pc::pokeb(0x40, 0x17, 0x02);  // left Shift held: the second row
    PUTFUNC();
    EXPECT_EQ(shadow_text(0, 24, 16), "Kkiwi   L       ");
    // With Shift held the halves change places: 3 is now hidden and 19 is in view.
    FKEYREV(3);
    EXPECT_EQ(funcrev1, -1);
    FKEYREV(19);
    EXPECT_EQ(funcrev1, 19);
    // The console's state is the caller's again.
    _X_WINDOW(5, 5, 20, 10);
    _X_GOTOXY(2, 3);
    PUTFUNC();
    EXPECT_EQ(_X_WHEREX(), 2);
    EXPECT_EQ(_X_WHEREY(), 3);
    // The window's left edge in pixels: column 5 gives (5 - 1) * 8 = 32.
    EXPECT_EQ(YUL_WIN_SX, 32);
}

// The width is a minimum: shorter text is filled with blanks on the right, longer text comes back
// uncut.
TEST_F(Framework, PadStr) {
    EXPECT_STREQ(PADSTR("ab", 5), "ab   ");
    EXPECT_STREQ(PADSTR("abcdef", 3), "abcdef");
    EXPECT_STREQ(PADSTR("", 0), "");
}

TEST_F(Framework, FieldLeftWithEscKeepsTheTextAndIsStillRedrawnHighlighted) {
    char name[24] = "old";
    typist_.type({"text \"new\"", "key Esc"});
    // The field's position counts from 1, the shadow's from 0, so column 5, row 3 is read back at
    // (4, 2).
    FIELDEDIT(name, 5, 3, 10, 0);
    EXPECT_STREQ(name, "old");
    EXPECT_EQ(shadow_text(4, 2, 10), "old       ");
    EXPECT_EQ(shadow_colour(4, 2), 0xB0);
    typist_.type({"text \"new\"", "key Enter"});
    FIELDEDIT(name, 5, 3, 10, 1);
    // Typing replaces the old text instead of adding to it.
    EXPECT_STREQ(name, "new");
}

TEST_F(Framework, CriticalErrorsOfferAbortOnlyWhenAllowed) {
    typist_.type({"key A", "key Q", "key R"});
    // The handler returns 1 for retry and -1 for abort. A and Q are read and ignored here, so the
    // queue is empty only after R.
    EXPECT_EQ(ehandler(2, 0, 0, 0), 1);  // only R ends it while DISKERRMODE is 1
    EXPECT_EQ(typist_.pending(), 0u);
    DISKERRMODE = 0;
    typist_.type({"key A"});
    EXPECT_EQ(ehandler(2, 1, 0, 0), -1);
    typist_.type({"key R"});
    EXPECT_EQ(ehandler(15, 0, 0, 0), 1);
}

using testsupport::vga_pixel;

TEST_F(Framework, CellFrameIsXorAndGoneWhenDrawnTwice) {
    // Cells are numbered along rows of 20, so 21 is row 1 * 20 + column 1. A logical row fills two
    // VGA rows: the frame's logical rows 16 to 27 are VGA rows 32 to 55, and its columns run from
    // 32 to 55.
    __cellbox(21, 5);  // cell (1, 1): x 32, logical row 16
    EXPECT_EQ(vga_pixel(32, 32), 5);
    EXPECT_EQ(vga_pixel(55, 33), 5);
    EXPECT_EQ(vga_pixel(33, 40), 5);   // the sides are two pixels wide
    EXPECT_EQ(vga_pixel(34, 40), 0);
    EXPECT_EQ(vga_pixel(54, 40), 5);
    EXPECT_EQ(vga_pixel(56, 40), 0);
    EXPECT_EQ(vga_pixel(40, 54), 5);   // the bottom row, logical 27
    EXPECT_EQ(vga_pixel(40, 56), 0);
    // 5 XOR 5 is 0, so a second call with the same cell and colour removes the frame without a
    // saved background. The scan reaches a few pixels beyond the frame to catch strays.
    __cellbox(21, 5);
    for (int row = 30; row < 60; ++row)
        for (int x = 28; x < 60; ++x) ASSERT_EQ(vga_pixel(x, row), 0) << x << "," << row;
    // A negative cell number draws nothing.
    __cellbox(-1, 5);
    EXPECT_EQ(vga_pixel(0, 0), 0);
}

TEST_F(Framework, PixelsOfBothPagesAndOutside) {
    PSET(100, 50, 9);
    PSET(7, 250, 12);  // behind page 0: logical row 250
    EXPECT_EQ(GRPPIXEL(100, 50), 9);
    EXPECT_EQ(GRPPIXEL(101, 50), 0);
    EXPECT_EQ(GRPPIXEL(7, 250), 12);
    // 640 and 400 are the first column and row outside. Such points read as 0, the same as a black
    // pixel.
    EXPECT_EQ(GRPPIXEL(640, 10), 0);
    EXPECT_EQ(GRPPIXEL(10, 400), 0);
    EXPECT_EQ(GRPPIXEL(-1, 0), 0);
}

class FrameworkFiles : public Framework {
protected:
    void SetUp() override {
        Framework::SetUp();
        // A value inherited from the shell that runs the tests must not reach the file routines.
        unsetenv("ZORVIKDIR");
    }
    testsupport::DosScratchDir dir_;
};

TEST_F(FrameworkFiles, PaletteFileIsWrittenWholeOrNotAtAll) {
    // The remainder keeps the values within 0 to 15 and makes neighbouring lines differ, so a
    // wrong order shows. Set 0, colour 15 gives 15, 16 % 16 = 0 and 17 % 16 = 1.
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) PAL[s][c][k] = (s + c + k) % 16;
    ASSERT_TRUE(PALETWRITE("PALET.DAT"));
    const std::string text = testsupport::slurp_text(dir_.path("PALET.DAT"));
    // Three numbers of three characters plus CR LF are 11 bytes, for 3 sets of 16 colours.
    EXPECT_EQ(text.size(), 48u * 11);
    EXPECT_EQ(text.substr(0, 22), "  0  1  2\r\n  1  2  3\r\n");
    EXPECT_EQ(text.substr(15 * 11, 11), " 15  0  1\r\n");
    // The temporary file cannot be made: the old file stays as it was.
    fs::create_directory(dir_.path("PALET.~DA"));
    // Memory now differs from the file, so a write that got through in spite of the failure would
    // show in the first line.
    PAL[0][0][0] = 9;
    EXPECT_FALSE(PALETWRITE("PALET.DAT"));
    EXPECT_EQ(testsupport::slurp_text(dir_.path("PALET.DAT")), text);
}

TEST_F(FrameworkFiles, CommonDataWritesStayInTheirRegionAndFailuresAreTold) {
    // The region covers offsets 100 to 149. Five bytes at 110 fit; twenty at 140 would end at 159
    // and are refused as a whole.
    const formats::CommonRegion region{100, 50, "a region"};
    std::vector<uint8_t> common(1000, 7);
    testsupport::spit(dir_.path("COMMON.DAT"), common);
    const uint8_t bytes[20] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(write_common(region, 110, bytes, 5, "", 3));
    typist_.type({"key Enter"});  // the user reads the message
    EXPECT_FALSE(write_common(region, 140, bytes, 20, "", 3));  // past the region's end
    EXPECT_EQ(typist_.pending(), 0u);
    // The expected file takes in the first write only. Comparing it whole also shows that the
    // refused write did not store the part that would have fitted, 140 to 149.
    std::memcpy(common.data() + 110, bytes, 5);
    EXPECT_EQ(testsupport::slurp(dir_.path("COMMON.DAT")), common);
}

TEST_F(Framework, PaletteCheckAsksNothingWhenTheMailboxHoldsTheActiveSet) {
    SETTINGS.pmode = 1;
    int mailbox[48];
    // The mailbox is flat, three values to a colour: index 7 is colour 2, component 1. Both sides
    // get the same value, within 0 to 15.
    for (int i = 0; i < 48; ++i) mailbox[i] = PAL[1][i / 3][i % 3] = (i * 5) % 16;
    SAVEPALET(mailbox);
    const std::vector<uint8_t> before = shadow();
    // Queued as bait: a question would take Y, and the GETUKEY after the check would not find it.
    typist_.type({"key Y", "key N"});
    PALETCHECK();
    EXPECT_TRUE(shadow() == before);
    EXPECT_EQ(GETUKEY(), 'Y');  // no question took it
    // Bytes that are no colour values are no palette either.
    mailbox[7] = 99;
    SAVEPALET(mailbox);
    PALETCHECK();
    EXPECT_EQ(GETUKEY(), 'N');
    // The active set keeps 35 % 16 = 3 where the mailbox held 99.
    EXPECT_EQ(PAL[1][2][1], 7 * 5 % 16);
    // The fixture's TearDown does not reset pmode, so the test does it itself.
    SETTINGS.pmode = 0;
}

}  // namespace
