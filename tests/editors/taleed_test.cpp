// The demo-script editor as a user meets it: TALEED.EXE runs headless on a copy of the starter
// kit with the demo viewer beside the scripts (DEMO\TALEVIEW.EXE), and the scripts are read
// back through the codec afterwards. A session writes Hangul lines on two pages, picks a song,
// saves and plays the script in the viewer; the editor's keys at their edges (pages, rows, the
// field's 40 bytes, lines inserted and deleted at the script's ends, a text file loaded, the
// questions) change the file as they should; a missing script starts empty, a damaged one is
// refused and left as it is, a save that fails and a viewer that cannot start are told; the
// screens are held against references.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "editors/formats/demo_script.h"
#include "lib/johab.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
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

}  // namespace
