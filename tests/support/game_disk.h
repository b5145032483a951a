// What a game disk holds: the builder's file table applied to a kit's directory, as DOS's
// search would apply it, and the tree of files found under a directory, both as upper-case
// DOS paths relative to their top with the files' bytes.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

using FileTree = std::map<std::string, std::vector<uint8_t>>;

inline std::string dos_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Every file under dir (recursively), by its upper-case relative path with backslashes.
inline FileTree tree_of(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    FileTree t;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string rel = dos_upper(fs::relative(e.path(), dir).string());
        for (char& c : rel)
            if (c == '/') c = '\\';
        t[rel] = slurp(e.path());
    }
    return t;
}

// The game disk's files from the kit at `kit`: for each row of the builder's table (pattern,
// subdirectory), the normal files of that directory whose 8.3 name the pattern matches.
inline FileTree expected_game_disk(const std::filesystem::path& kit) {
    namespace fs = std::filesystem;
    static const struct {
        const char* name;  // "*" any
        const char* ext;
        const char* subdir;
    } table[] = {
        {"TALECTL", "EXE", ""}, {"ZK", "EXE", ""},  {"TEAMPICK", "EXE", ""}, {"*", "DAT", ""},
        {"*", "BIN", ""},       {"*", "$$$", ""},   {"ZKG", "BAT", ""},      {"*", "CFG", ""},
        {"*", "COM", ""},       {"*", "ENV", ""},   {"*", "FNT", ""},        {"*", "IDX", ""},
        {"*", "INS", ""},       {"*", "MAP", ""},   {"*", "MML", ""},        {"*", "TXT", ""},
        {"*", "ORG", ""},       {"README", "", ""}, {"*", "*", "BGM"},       {"*", "*", "DAT"},
        {"*", "*", "DEMO"},     {"*", "XEV", "EFFECT"},
    };
    FileTree t;
    for (const auto& row : table) {
        fs::path dir = kit;
        if (*row.subdir) {
            bool found = false;
            for (const auto& e : fs::directory_iterator(kit))
                if (e.is_directory() && dos_upper(e.path().filename().string()) == row.subdir)
                    dir = e.path(), found = true;
            if (!found) continue;
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            const std::string n = dos_upper(e.path().filename().string());
            const size_t dot = n.find('.');
            const std::string base = n.substr(0, dot), ext = dot == std::string::npos ? "" : n.substr(dot + 1);
            if (base.empty() || base.size() > 8 || ext.size() > 3) continue;  // no DOS name
            if ((std::string(row.name) == "*" || base == row.name) &&
                (std::string(row.ext) == "*" || ext == row.ext))
                t[*row.subdir ? std::string(row.subdir) + "\\" + n : n] = slurp(e.path());
        }
    }
    return t;
}

// How two trees differ, "" when they do not: the names missing from got, those it has over
// want, and those whose bytes differ.
inline std::string tree_difference(const FileTree& got, const FileTree& want) {
    std::string missing, extra, differ;
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it == got.end()) missing += " " + name;
        else if (it->second != bytes) differ += " " + name;
    }
    for (const auto& [name, bytes] : got)
        if (!want.count(name)) extra += " " + name;
    std::string s;
    if (!missing.empty()) s += "missing:" + missing + "\n";
    if (!extra.empty()) s += "not wanted:" + extra + "\n";
    if (!differ.empty()) s += "other bytes:" + differ + "\n";
    return s;
}

}  // namespace testsupport
