// The built starter kit and programs for tests that run the kit as a user has it.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace testsupport {

// The starter kit as the build wrote it.
inline std::filesystem::path built_starter_kit() { return std::filesystem::path(KIT_BUILD_DIR) / "kit"; }

// A copy of the starter kit (the built one unless `starter` names another) at `kit`, without
// the work files a run leaves; false when the kit is not built or the copy failed.
inline bool copy_starter_kit(const std::filesystem::path& kit,
                             const std::filesystem::path& starter = built_starter_kit()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(starter / "LMAP.ORG", ec)) return false;
    fs::copy(starter, kit, fs::copy_options::recursive, ec);
    if (ec) return false;
    fs::remove(kit / "USER.$$$", ec);
    fs::remove(kit / "LMAP.$$$", ec);
    return true;
}

// The DOS name under which a kit directory holds the built program `name`: zke is ZKE.EXE.
inline std::string dos_program_name(const char* name) {
    std::string s = name;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s + ".EXE";
}

// The built program `name` installed into `dir` as `as` as a hard link (so /proc/self/exe names
// that directory), or as a copy where no link can be made; its path there. A program already
// there (a copied kit that had it installed) goes first: copied over, a hard link would write
// into the build's program.
inline std::filesystem::path place_program(const std::filesystem::path& dir, const char* name,
                                           const std::string& as) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const fs::path from = fs::path(KIT_BIN_DIR) / name, to = dir / as;
    std::error_code ec;
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to);
    return to;
}

// The same under its DOS name: zke as ZKE.EXE.
inline std::filesystem::path place_program(const std::filesystem::path& dir, const char* name) {
    return place_program(dir, name, dos_program_name(name));
}

// The kit's subdirectory that holds the built program `name` ("DEMO" for the demo viewer), as
// bin/kit-programs lists it; empty for the kit's own directory.
inline std::string kit_program_dir(const char* name) {
    std::ifstream list(std::filesystem::path(KIT_BIN_DIR) / "kit-programs");
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string program, dir;
        fields >> program >> dir;
        if (program == name) return dir;
    }
    return "";
}

// The built program `name` installed into the kit at `kit` where the kit keeps it; its path.
inline std::filesystem::path install_program(const std::filesystem::path& kit, const char* name) {
    return place_program(kit / kit_program_dir(name), name);
}

}  // namespace testsupport
