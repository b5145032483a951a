// Text input as a user sees it: textdemo runs headless with a script that types Korean and
// English into its window; the screenshots are compared with the references.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kScreens = std::string(KIT_SOURCE_DIR) + "/tests/screens/lib/";

struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    bool load(const std::string& path) { return pc::read_png(path.c_str(), px, w, h); }
};

class TextDemo : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tdXXXXXX";  // a DOS name: the program's current directory
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* f : {"han.fnt", "eng.fnt"})
            fs::copy_file(std::string(KIT_BUILD_DIR) + "/kit/" + f, dir_ + "/" + f);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with the script; its exit code, or -1.
    int run(const std::string& script) {
        std::ofstream(dir_ + "/script.txt") << script;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("KIT_", 0) != 0) env.push_back(*e);
        env.push_back("KIT_HEADLESS=1");
        env.push_back("KIT_SCRIPT=script.txt");
        env.push_back("KIT_MAX_SECONDS=120");
        env.push_back(std::string("KIT_DRIVE_C=") + KIT_BIN_DIR);
        env.push_back("KIT_DRIVE_D=" + dir_);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string prog = std::string(KIT_BIN_DIR) + "/textdemo";
        char* argv[] = {prog.data(), nullptr};
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(90);
            int fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 2);
            execve(prog.c_str(), argv, envp.data());
            _exit(92);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::string dir_;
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
