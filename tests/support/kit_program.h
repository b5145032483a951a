// Tests that run a kit program as a user has it installed: a scratch directory (drive C:) with a
// copy of the built starter kit in KIT, the program beside its files, a headless run with a
// script, and its screenshots held against reference images (expect_screen).
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"
#include "tests/support/zke_run.h"

namespace testsupport {

// Script lines pressing the keys one a line: an editor empties the key buffer after a command,
// as a user's typing ahead is dropped there.
inline std::string script_keys(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names) s += std::string("key ") + n + "\n";
    return s;
}

// Script lines pressing one key n times.
inline std::string script_key_times(int n, const char* name) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string("key ") + name + "\n";
    return s;
}

class KitProgramRun : public ScratchKitRun {
protected:
    KitProgramRun() : ScratchKitRun("kp") {}

    // The built program `prog` installed in dir (the kit by default) under the name `as`.
    void install(const char* prog, const char* as = nullptr, const std::filesystem::path& dir = {}) {
        place_program(dir.empty() ? kit : dir, prog, as ? as : prog);
    }

    // prog run headless in dir (the kit by default) with the script, ZORVIKDIR unset and drive
    // C: the scratch directory, plus the settings (NAME=value); its exit code, -1 when it did
    // not exit. What it printed is in output().
    int run(const char* prog, const std::string& script, const std::vector<std::string>& settings = {},
            int max_seconds = 60, std::filesystem::path dir = {}) {
        if (dir.empty()) dir = kit;
        const std::filesystem::path script_file = root / "script.txt";
        spit(script_file, script);
        std::string env;
        for (const std::string& s : settings) env += " '" + s + "'";
        const std::string cmd = "cd '" + dir.string() + "' && " + shell_prefix + headless_env({"ZORVIKDIR"}) +
                                " KIT_DRIVE_C='" + root.string() + "' KIT_MAX_SECONDS=" +
                                std::to_string(max_seconds) + " KIT_SCRIPT='" + script_file.string() +
                                "'" + env + " ./" + prog + " >'" + (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return slurp_text(root / "out.txt"); }

    // Shell commands run before the program in the same shell (limits, traps), ending in "; ".
    std::string shell_prefix;
};

}  // namespace testsupport
