// Text input as a user sees it: textdemo runs headless with a script that types Korean and
// English into its window; the screenshots are compared with the references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kScreens = std::string(KIT_SOURCE_DIR) + "/tests/screens/lib/";

struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    bool load(const std::string& path) { return pc::read_png(path.c_str(), px, w, h); }
};

// The scratch directory (a DOS name) is the program's current directory and drive D:.
class TextDemo : public testsupport::TempDir {
protected:
    void SetUp() override {
        TempDir::SetUp();
        for (const char* f : {"han.fnt", "eng.fnt"})
            fs::copy_file(std::string(KIT_BUILD_DIR) + "/kit/" + f, dir_ + "/" + f);
    }

    // Runs the program with the script; its exit code.
    int run(const std::string& script) {
        testsupport::spit(dir_ + "/script.txt", script);
        return testsupport::Program(dir_,
                                    {"KIT_HEADLESS=1", "KIT_SCRIPT=script.txt", "KIT_MAX_SECONDS=120",
                                     std::string("KIT_DRIVE_C=") + KIT_BIN_DIR, "KIT_DRIVE_D=" + dir_},
                                    std::string(KIT_BIN_DIR) + "/textdemo", dir_ + "/stderr.txt")
            .finish(300)
            .exit_code;
    }
    Picture shot(const char* name) {
        Picture p;
        EXPECT_TRUE(p.load(dir_ + "/" + name)) << name;
        return p;
    }
    void expect_reference(const char* shot_name, const char* reference) {
        Picture got = shot(shot_name), want;
        ASSERT_TRUE(want.load(kScreens + reference))
            << "no reference; look at " << dir_ << "/" << shot_name;
        EXPECT_TRUE(got.w == want.w && got.h == want.h && got.px == want.px)
            << shot_name << " differs from " << reference;
    }
};

const char* kTyping =
    "text \"gksrmf dlqfurdms wkf ehlsek.\"\n"  // 한글 입력은 잘 된다.
    "key Enter\n"
    "key S-Space\n"
    "text \"English, too: 123 ABC!\"\n"
    "key S-Space\n"
    "text \" dhkswjsgks\"\n"  // 완전한
    "key Backspace\n"
    "key Backspace\n"          // 한 -> 하 -> ㅎ
    "text \"qks\"\n"           // ㅎ is left alone, 반 follows
    "screenshot typed.png\n"
    "key F2\n"
    "screenshot nocursor.png\n"
    "key Esc\n";

TEST_F(TextDemo, TypedKoreanAndEnglishAppearComposed) {
    ASSERT_EQ(run(kTyping), 0);
    expect_reference("typed.png", "text_typed.png");
    expect_reference("nocursor.png", "text_nocursor.png");
}

TEST_F(TextDemo, TheCursorChangesOnlyItsCellAndLeavesNothingBehind) {
    ASSERT_EQ(run(kTyping), 0);
    Picture typed = shot("typed.png"), plain = shot("nocursor.png");
    ASSERT_EQ(typed.px.size(), plain.px.size());
    // The cursor sits on 반, in columns 33-34 of text row 5: pixels 256..271, rows 64..79.
    int changed = 0;
    for (int y = 0; y < typed.h; y++)
        for (int x = 0; x < typed.w; x++) {
            size_t i = size_t(y) * typed.w + x;
            if (typed.px[i] == plain.px[i]) continue;
            changed++;
            EXPECT_TRUE(x >= 256 && x < 272 && y >= 64 && y < 80) << x << "," << y;
        }
    EXPECT_GT(changed, 0);
    // Shots a tick apart over two blinks: both phases show, and the plain one is the screen
    // without the cursor.
    std::string script = "text \"gks\"\n";
    for (int i = 0; i < 8; i++) script += "wait 55\nscreenshot s" + std::to_string(i) + ".png\n";
    ASSERT_EQ(run(script + "key F2\nscreenshot c.png\nkey Esc\n"), 0);
    Picture c = shot("c.png");
    int plain_phase = 0, block_phase = 0;
    for (int i = 0; i < 8; i++) {
        Picture s = shot(("s" + std::to_string(i) + ".png").c_str());
        (s.px == c.px ? plain_phase : block_phase)++;
    }
    EXPECT_GT(plain_phase, 0);
    EXPECT_GT(block_phase, 0);
}

TEST_F(TextDemo, MissingFontsEndWithAMessage) {
    fs::remove(dir_ + "/han.fnt");
    EXPECT_EQ(run("key Esc\n"), 1);
}

}  // namespace
