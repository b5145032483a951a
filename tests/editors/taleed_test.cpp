// The demo-script editor as a user meets it: TALEED.EXE runs headless on a copy of the starter
// kit with the demo viewer beside the scripts (DEMO\TALEVIEW.EXE), and the scripts are read
// back through the codec afterwards. A session writes Hangul lines on two pages, picks a song,
// saves and plays the script in the viewer; the editor's keys at their edges (pages, rows, the
// field's 40 bytes, lines inserted and deleted at the script's ends, a text file loaded, the
// questions) change the file as they should; a missing script starts empty, a damaged one is
// refused and left as it is, a save that fails and a viewer that cannot start are told; the
// screens are held against references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "editors/demo/taleed.h"
#include "editors/formats/demo_script.h"
#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/wav.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using formats::DemoScript;
using testsupport::slurp;
using testsupport::spit;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/editors/taleed";

std::string keys(std::initializer_list<const char*> names) { return testsupport::script_keys(names); }
std::string text(const char* t) { return std::string("text \"") + t + "\"\n"; }
std::string wait(int ms) { return "wait " + std::to_string(ms) + "\n"; }

// From the menu into the editor of demo n (0-8): its entry's key.
std::string open_demo(int n) {
    const char key[2] = {char('1' + n), 0};
    return keys({key});
}

std::string script_path(int n) { return "DEMO/DEMO_0" + std::to_string(n) + ".DAT"; }

class DemoEditor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("taleed", "TALEED.EXE");
        install("taleview", "TALEVIEW.EXE", kit / "DEMO");
        starter = read(1);
    }
    DemoScript read(int n) const {
        const std::vector<uint8_t> stored = slurp(kit / script_path(n));
        EXPECT_EQ(stored.size(), formats::DEMO_SCRIPT_SIZE) << script_path(n);
        if (stored.size() != formats::DEMO_SCRIPT_SIZE) return DemoScript{};
        return formats::decode_demo_script(stored.data());
    }
    // The script, then Esc out of the menu: exit code 0.
    void session(const std::string& script, const std::vector<std::string>& settings = {}) {
        ASSERT_EQ(run("TALEED.EXE", script + keys({"Esc"}), settings), 0) << output();
    }
    // The stored bytes of demo n are those of `want`.
    void expect_script(int n, const DemoScript& want) {
        EXPECT_EQ(slurp(kit / script_path(n)), formats::encode_demo_script(want)) << script_path(n);
    }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    DemoScript starter;  // the starter kit's DEMO_01, the first ending
};

// The session of the issue: on the first ending's script, line 1 of page 1 and line 17 (the
// first of page 2) written in Hangul, the song changed to TOWN.MML through the chooser, then a
// test run: the script saved, the viewer shows its two pages and the picture, and the editor is
// back. The stored file holds exactly those changes.
TEST_F(DemoEditor, ASessionWritesHangulOnTwoPagesPicksASongAndPlaysItInTheViewer) {
    const std::string script =
        open_demo(1) + keys({"Down", "Enter", "2", "Down", "Enter"}) + keys({"Down", "Enter"}) + text("gksrmf xptmxm") +
        keys({"Enter", "F", "Enter"}) + text("ekdma vpdlwl") + keys({"Enter"}) + shot("session_page2") +
        keys({"T", "Y"}) + wait(3500) + shot("viewer_page1") + keys({"Space"}) + wait(3500) + shot("viewer_page2") +
        keys({"Space"}) + wait(4000) + shot("viewer_picture") + keys({"Space"}) + wait(3000) + shot("after_test") +
        keys({"E"});
    session(script, {"ZORVIKDIR=C:\\KIT"});
    DemoScript want = starter;
    std::strcpy(want.line[0], JOHAB("한글 테스트"));
    std::strcpy(want.line[16], JOHAB("다음 페이지"));
    std::strcpy(want.song, "TOWN.MML");
    expect_script(1, want);
    for (const char* s : {"session_page2", "viewer_page1", "viewer_page2", "viewer_picture", "after_test"}) {
        SCOPED_TRACE(s);
        expect_shot(s);
    }
}


// ---- Screens ---------------------------------------------------------------------------------

struct ScreenCase {
    const char* name;
    std::function<void(const fs::path& kit)> prepare;  // null: the starter kit as it is
    std::string script;                                 // from the start to the screen
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class DemoEditorScreens : public DemoEditor, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DemoEditorScreens, AsTheUserSeesThem) {
    const ScreenCase& c = GetParam();
    if (c.prepare) c.prepare(kit);
    ASSERT_EQ(run("TALEED.EXE", c.script + shot(c.name) + "quit\n"), 0) << output();
    expect_shot(c.name);
}

// A text file in a directory of its own, A, which the chooser lists first of the kit's
// directories (after the two floppy drives and ".."): Down, Enter goes into it, where the file is
// the entry after "..".
void tale_text(const fs::path& kit) {
    fs::create_directories(kit / "A");
    spit(kit / "A" / "TALE.TXT", std::string(JOHAB("첫째 줄\r\n둘째 줄\r\n")) + "third\r\n");
}
const std::string kIntoTheTextDir = keys({"L", "Down", "Enter"});
const std::string kTheTextFile = keys({"Down", "Enter"});

void short_script(const fs::path& kit) { spit(kit / script_path(2), std::string(3000, 'x')); }
void read_only_script(const fs::path& kit) { fs::permissions(kit / script_path(1), fs::perms::owner_read); }
void no_viewer(const fs::path& kit) { fs::remove(kit / "DEMO" / "TALEVIEW.EXE"); }

const std::string kFirstLine = keys({"Down", "Down"});  // from the title row
const std::string kLineChanged = kFirstLine + keys({"Enter"}) + text("a") + keys({"Enter"});

INSTANTIATE_TEST_SUITE_P(
    Screens, DemoEditorScreens,
    ::testing::Values(
        ScreenCase{"menu", nullptr, ""}, ScreenCase{"editor", nullptr, open_demo(1)},
        ScreenCase{"shift_row", nullptr, open_demo(1) + "down LShift\n" + wait(100)},
        ScreenCase{"last_page", nullptr, open_demo(1) + keys({"F", "F", "F", "F", "F", "F", "F", "F", "F", "F", "Up"})},
        ScreenCase{"song_menu", nullptr, open_demo(1) + keys({"Down", "Enter"})},
        ScreenCase{"song_chooser", nullptr, open_demo(1) + keys({"Down", "Enter", "2"})},
        ScreenCase{"no_song", nullptr, open_demo(1) + keys({"Down", "Enter", "1"})},
        ScreenCase{"field", nullptr, open_demo(1) + kFirstLine + keys({"Enter", "End"}) + text(" dhk")},
        ScreenCase{"text_chooser", tale_text, open_demo(1) + kIntoTheTextDir},
        ScreenCase{"text_loaded", tale_text, open_demo(1) + kIntoTheTextDir + kTheTextFile},
        ScreenCase{"test_question", nullptr, open_demo(1) + keys({"T"})},
        ScreenCase{"discard_question", nullptr, open_demo(1) + kLineChanged + keys({"Esc"})},
        ScreenCase{"missing_script", nullptr, open_demo(0)},
        ScreenCase{"new_script", nullptr, open_demo(0) + keys({"Space"})},
        ScreenCase{"damaged_script", short_script, open_demo(2)},
        ScreenCase{"save_failed", read_only_script, open_demo(1) + kLineChanged + keys({"E"})},
        ScreenCase{"no_viewer", no_viewer, open_demo(1) + keys({"T", "Y"}) + wait(500)}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- The keys against the file -----------------------------------------------------------------

// Demo 3 as a script whose line i reads "line i", with a song.
DemoScript numbered() {
    DemoScript s;
    for (int i = 0; i < formats::DEMO_LINES; ++i) std::snprintf(s.line[i], sizeof s.line[i], "line %d", i);
    std::strcpy(s.song, "TOWN.MML");
    s.number = 3;
    return s;
}
void numbered_script(const fs::path& kit) { spit(kit / script_path(3), formats::encode_demo_script(numbered())); }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
std::string pages(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys({"F"});
    return s;
}

struct EditCase {
    const char* name;
    std::string script;                      // in the editor of demo 3 (numbered), which is left after
    std::function<void(DemoScript&)> change;  // what the file should show; null: the file untouched
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class DemoEditorKeys : public DemoEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DemoEditorKeys, ChangeTheFileAsTheyShould) {
    const EditCase& c = GetParam();
    numbered_script(kit);
    const fs::file_time_type before = fs::last_write_time(kit / script_path(3));
    session(open_demo(3) + c.script);
    DemoScript want = numbered();
    if (c.change) {
        c.change(want);
    } else {
        EXPECT_EQ(fs::last_write_time(kit / script_path(3)), before) << "written";
    }
    expect_script(3, want);
}

const std::string kEnglish = keys({"S-Space"});  // Hangul input off (the editor starts with it on)

INSTANTIATE_TEST_SUITE_P(
    Keys, DemoEditorKeys,
    ::testing::Values(
        EditCase{"LeavingWithoutChangesWritesNothing", keys({"E"}), nullptr},
        EditCase{"EnterOnTheTitleSavesAndLeaves",
                 kFirstLine + keys({"Enter"}) + text("gks") + keys({"Enter", "Up", "Up", "Enter"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], JOHAB("한")); }},
        EditCase{"PagesStopAtTheLast",
                 pages(12) + kFirstLine + keys({"Enter"}) + text("rms") + keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[144], JOHAB("근")); }},
        EditCase{"PagesStopAtTheFirst",
                 keys({"F", "R", "R", "PgUp"}) + kFirstLine + keys({"Enter"}) + text("cjt") + keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], JOHAB("첫")); }},
        EditCase{"PgDnAndPgUpPageToo",
                 keys({"PgDn", "PgDn", "PgUp"}) + kFirstLine + keys({"Enter"}) + text("dl") + keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[16], JOHAB("이")); }},
        EditCase{"UpFromTheTitleIsTheLastRowAndDownFromItTheTitle",
                 keys({"Up", "Enter"}) + text("ak") + keys({"Enter", "Down", "Enter"}),
                 [](DemoScript& s) { std::strcpy(s.line[15], JOHAB("마")); }},
        EditCase{"UpFromTheFirstLineIsTheSong", kFirstLine + keys({"Up", "Enter", "1", "E"}),
                 [](DemoScript& s) { s.song[0] = 0; }},
        EditCase{"LeftAndRightMoveAsUpAndDown",
                 keys({"Right", "Right", "Right", "Left", "Enter"}) + text("sk") + keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], JOHAB("나")); }},
        // The input toggled first keeps the line's text ("line 0") and the typing goes after it.
        EditCase{"AFieldHoldsFortyBytes",
                 kFirstLine + keys({"Enter"}) + kEnglish + text(repeat("w", 40).c_str()) + keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], ("line 0" + repeat("w", 34)).c_str()); }},
        // "line 0w" and 16 syllables make 39 bytes: the 17th does not fit.
        EditCase{"ASyllableThatDoesNotFitIsRefused",
                 kFirstLine + keys({"Enter"}) + kEnglish + text("w") + kEnglish + text(repeat("rk", 18).c_str()) +
                     keys({"Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], ("line 0w" + repeat(JOHAB("가"), 16)).c_str()); }},
        EditCase{"EscInAFieldKeepsTheLine",
                 kFirstLine + keys({"Enter"}) + text("rk") + keys({"Esc", "E"}),
                 [](DemoScript&) {}},  // written (the row was entered), unchanged
        EditCase{"InsertOnTheLastLineEmptiesIt", pages(9) + keys({"Up", "I", "E"}),
                 [](DemoScript& s) { s.line[159][0] = 0; }},
        EditCase{"InsertMovesTheLinesDown", keys({"F"}) + kFirstLine + keys({"Down", "I", "E"}),
                 [](DemoScript& s) { taleed::insert_line(s, 17); }},
        EditCase{"DeleteOnTheFirstLineMovesAllUp", kFirstLine + keys({"Y", "E"}),
                 [](DemoScript& s) { taleed::delete_line(s, 0); }},
        EditCase{"InsertAndDeleteDoNothingOnTheTitleAndSong", keys({"I", "Y", "Down", "I", "Y", "E"}), nullptr},
        EditCase{"EscAnsweredNoStays",
                 kFirstLine + keys({"Enter"}) + text("rk") + keys({"Enter", "Esc", "N", "E"}),
                 [](DemoScript& s) { std::strcpy(s.line[0], JOHAB("가")); }},
        EditCase{"EscAnsweredYesDropsTheChanges",
                 kFirstLine + keys({"Enter"}) + text("rk") + keys({"Enter", "Esc", "Y"}), nullptr},
        EditCase{"QAsksAsEscDoes", kFirstLine + keys({"Y", "Q", "Y"}), nullptr},
        EditCase{"ATestRunAnsweredNoSavesNothing",
                 kFirstLine + keys({"Y", "T", "N", "Esc", "Y"}), nullptr},
        EditCase{"ATestRunSavesAndTheChangesAreOnDisk",
                 kFirstLine + keys({"Y", "T", "Y"}) + wait(2500) + keys({"Esc"}) + wait(2500) + keys({"Esc"}),
                 [](DemoScript& s) { taleed::delete_line(s, 0); }},
        EditCase{"TheSongChosen", keys({"Down", "Enter", "2", "Right", "Enter", "E"}),
                 [](DemoScript& s) { std::strcpy(s.song, "DUNGEON.MML"); }},
        EditCase{"NoSong", keys({"Down", "Enter", "1", "E"}), [](DemoScript& s) { s.song[0] = 0; }},
        EditCase{"TheSongMenuLeftWithEsc", keys({"Down", "Enter", "Esc", "E"}), [](DemoScript&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text file's lines replace the script's first lines, the rest stay; the chooser then starts
// in the file's directory.
TEST_F(DemoEditor, ATextFileFillsTheFirstLines) {
    numbered_script(kit);
    tale_text(kit);
    session(open_demo(3) + kIntoTheTextDir + kTheTextFile + keys({"L"}) + shot("text_chooser_again") + keys({"Esc", "E"}));
    DemoScript want = numbered();
    std::strcpy(want.line[0], JOHAB("첫째 줄 "));
    std::strcpy(want.line[1], JOHAB("둘째 줄 "));
    std::strcpy(want.line[2], "third ");
    expect_script(3, want);
    // In the same directory as the first time, where the chooser went with Down, Enter.
    expect_shot("text_chooser_again");
}

// A script that is missing starts empty and is made by the first save, with its own number.
TEST_F(DemoEditor, AMissingScriptIsMadeByTheSave) {
    session(open_demo(6) + keys({"Space"}) + kFirstLine + keys({"Enter"}) + text("tofh") + keys({"Enter", "E"}));
    DemoScript want;
    std::strcpy(want.line[0], JOHAB("새로"));
    want.number = 6;
    expect_script(6, want);
}

// A file that is not a script is told and left as it is; the menu goes on.
TEST_F(DemoEditor, ADamagedScriptIsRefusedAndLeftAsItIs) {
    for (size_t size : {size_t(0), size_t(1), size_t(6574), size_t(6576), size_t(20000)}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes(size, 0xA7);
        ASSERT_TRUE(spit(kit / script_path(2), bytes));
        session(open_demo(2) + keys({"Space"}) + open_demo(2) + keys({"Space"}) + open_demo(1) + keys({"E"}));
        EXPECT_EQ(slurp(kit / script_path(2)), bytes);
        EXPECT_FALSE(fs::exists(kit / "DEMO" / "DEMO_02.~DA"));
    }
}

// A save that fails (the script is read-only) is told, and the editor stays with the changes;
// Esc drops them and leaves.
TEST_F(DemoEditor, ASaveThatFailsKeepsTheEditorOpen) {
    numbered_script(kit);
    fs::permissions(kit / script_path(3), fs::perms::owner_read);
    session(open_demo(3) + kFirstLine + keys({"Y", "E", "Space"}) + shot("after_failed_save") + keys({"Esc", "Y"}));
    expect_script(3, numbered());
    EXPECT_FALSE(fs::exists(kit / "DEMO" / "DEMO_03.~DA"));
    expect_shot("after_failed_save");
}

// The song menu's test play is heard, and its stop silences it.
TEST_F(DemoEditor, TheSongIsHeardAndStopped) {
    const fs::path wav = root / "song.wav";
    session(open_demo(1) + keys({"Down", "Enter", "3"}) + wait(2000) + keys({"Enter", "4"}) + wait(2000) + keys({"E"}),
            {"KIT_WAV=" + wav.string()});
    testsupport::Wav mix;
    ASSERT_TRUE(testsupport::parse_wav(slurp(wav), mix)) << wav;
    const double length = double(mix.samples.size()) / mix.rate;
    ASSERT_GT(length, 4.0);
    EXPECT_GT(testsupport::rms(mix, length - 3.8, length - 2.2), 100.0);
    // Stopped, the chip gives a level that does not move (not always 0).
    const auto tail = mix.samples.end() - long(1.5 * mix.rate);
    EXPECT_EQ(*std::min_element(tail, mix.samples.end()), *std::max_element(tail, mix.samples.end()));
}

// The DOS command shuts the editor down around the command and comes back to the same screen.
TEST_F(DemoEditor, TheDosCommandComesBackToTheEditor) {
    session(open_demo(1) + keys({"X", "S-Space"}) + text("echo done") + keys({"Enter"}) + wait(300) + keys({"Space"}) +
            wait(300) + shot("after_dos") + keys({"E"}));
    EXPECT_NE(output().find("done"), std::string::npos) << output();
    testsupport::expect_screen(shot_path("after_dos"), kScreens / "editor.png");
    expect_script(1, starter);
}

// The start-up refuses a missing settings or palette file with its message and exit code 1.
TEST_F(DemoEditor, StartUpFailures) {
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"ZK.ENV", "File Not Found : ZK.ENV"}, Case{"PALET.DAT", "File Not Found : PALET.DAT"}}) {
        SCOPED_TRACE(c.file);
        const fs::path kept = root / "kept";
        fs::rename(kit / c.file, kept);
        EXPECT_EQ(run("TALEED.EXE", ""), 1);
        EXPECT_NE(output().find(c.message), std::string::npos) << output();
        fs::rename(kept, kit / c.file);
    }
    // A damaged settings file is refused too.
    spit(kit / "ZK.ENV", std::string("short"));
    EXPECT_EQ(run("TALEED.EXE", ""), 1);
    EXPECT_NE(output().find("ZK.ENV"), std::string::npos) << output();
}

}  // namespace
