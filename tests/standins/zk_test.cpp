// The game program's stand-in: it tells which party and level it was started with, from the new
// game's USER.DAT or, resumed with -$, from the work file USER.$$$, and ends on a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/formats/charctor.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"

namespace fs = std::filesystem;

TEST(ZkStandIn, ShowsThePartyAndTheLevelItWasStartedWith) {
    const fs::path dir = testsupport::make_temp_dir("zk");
    ASSERT_FALSE(dir.empty());
    const fs::path zk = testsupport::place_program(dir, "zk");
    const fs::path kit = testsupport::built_starter_kit();
    testsupport::spit(dir / "keys.txt", std::string("key Enter\n"));
    const struct Case {
        const char* what;
        const char* user_dat;  // the file USER.DAT (or USER.$$$) is copied from, "" none
        const char* args;
        int code;
        std::vector<const char*> said;
        const char* ename = nullptr;  // the first member's English name put in, null: as it is
    } cases[] = {
        {"a new game", "USER.ORG", "", 0, {"A new game.", "USER.DAT", "Kyle Rovan", "Mira Ellen", "Level 1, x 6"}},
        {"after a story scene", "USER.$$$", "-$", 0, {"Resuming", "USER.$$$", "Serin Adel"}},
        {"no new game written", "", "", 1, {"USER.DAT cannot be read."}},
        {"a damaged file", "ZK.ENV", "", 1, {"USER.DAT: "}},
        // Control bytes of a damaged name would move the text screen's cursor.
        {"a name with control bytes", "USER.ORG", "", 0, {"  1. Ky?l?e? Rovan"}, "Ky\rl\ne\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"USER.DAT", "USER.$$$"}) fs::remove(dir / name);
        const fs::path user = dir / (std::string(c.args).empty() ? "USER.DAT" : "USER.$$$");
        if (*c.user_dat) fs::copy_file(kit / c.user_dat, user);
        if (c.ename) {
            std::vector<uint8_t> bytes = testsupport::slurp(user);
            std::copy(c.ename, c.ename + std::strlen(c.ename) + 1, bytes.begin() + formats::Charctor::ENAME);
            testsupport::spit(user, bytes);
        }
        const testsupport::ShellRun r = testsupport::run_shell(
            "cd '" + dir.string() + "' && " + testsupport::headless_env() + " KIT_MAX_SECONDS=20 KIT_SCRIPT=keys.txt ./ZK.EXE " +
            c.args + " 2>&1");
        EXPECT_EQ(r.code, c.code) << r.output;
        for (const char* text : c.said) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        EXPECT_NE(r.output.find("Press a key."), std::string::npos) << r.output;
        // The text screen has 80 columns; a line that fills them all breaks once more.
        for (size_t start = 0; start < r.output.size();) {
            const size_t end = std::min(r.output.find('\n', start), r.output.size());
            EXPECT_LE(end - start, 80u) << r.output.substr(start, end - start);
            start = end + 1;
        }
    }
    fs::remove_all(dir);
}
