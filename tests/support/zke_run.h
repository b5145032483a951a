// Tests that run zke as a user has it: a scratch directory with a copy of the built starter kit
// in KIT and the program beside its files, a script of the run, and the run's screenshots held
// against reference images.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "platform/host.h"
#include "tests/support/files.h"
#include "tests/support/kit.h"
#include "tests/support/run.h"

namespace testsupport {

// Where the pointer stands, in the logical 640 x 200 plane.
struct Pointer {
    int x, y;
};
// Where zke puts it at start: the move pad's centre.
constexpr Pointer kStartPointer{526, 150};

// A run's script: keys, and the pointer moved to logical points and clicked there. It keeps
// where the pointer is, for the screen around it.
struct Script {
    std::string text;
    int x = kStartPointer.x, y = kStartPointer.y;
    Script& keys(std::initializer_list<const char*> names) {
        for (const char* n : names) text += std::string("key ") + n + "\n";
        return *this;
    }
    Script& move(int to_x, int to_y) {
        text += "mouse " + std::to_string(to_x) + " " + std::to_string(to_y) + "\n";
        x = to_x, y = to_y;
        return *this;
    }
    Pointer pointer() const { return {x, y}; }
    Script& click(int to_x, int to_y) {
        move(to_x, to_y);
        text += "click left\n";
        return *this;
    }
    // A text button at 1-based text column c, row r (its first cell).
    Script& click_text(int column, int row) { return click((column - 1) * 8 + 4, (row - 1) * 8 + 3); }
    // Cell c of zke's item and spell pickers: ten cells of 32 x 16 a row, the first centred at
    // (48, 28).
    Script& move_to_picker_cell(int c) { return move(48 + 32 * (c % 10), 28 + 16 * (c / 10)); }
    Script& click_picker_cell(int c) {
        move_to_picker_cell(c);
        text += "click left\n";
        return *this;
    }
    Script& right_click() {
        text += "click right\n";
        return *this;
    }
    Script& wait(int ms) {
        text += "wait " + std::to_string(ms) + "\n";
        return *this;
    }
    Script& shot(const std::filesystem::path& png) {
        text += "screenshot " + png.string() + "\n";
        return *this;
    }
};

// A stop of a route through zke: the script's steps to it, then the screenshot `name`.
struct RouteStop {
    const char* name;
    void (*steps)(Script&);
};

// A scratch directory (drive C: of a run) with a copy of the built starter kit in KIT, for
// tests that run a kit program as a user has it, and the run's screenshots. `tag` begins the
// directory's name.
class ScratchKitRun : public ::testing::Test {
protected:
    explicit ScratchKitRun(const char* tag) : tag_(tag) {}
    void SetUp() override {
        root = make_temp_dir(tag_);
        ASSERT_FALSE(root.empty()) << "no temporary directory";
        kit = root / "KIT";
        ASSERT_TRUE(copy_starter_kit(kit)) << "the starter kit is not built";
    }
    // A failed test's run stays for a look, as does every run with KIT_KEEP_RUNS set.
    void TearDown() override {
        if (!HasFailure() && !std::getenv("KIT_KEEP_RUNS")) std::filesystem::remove_all(root);
    }

    std::filesystem::path shot_path(const std::string& name) const { return root / (name + ".png"); }
    // The script line that takes the screenshot `name`.
    std::string shot(const std::string& name) const {
        return "screenshot " + shot_path(name).string() + "\n";
    }

    // Screenshots taken in a script, then each held against its reference in `refs` (the whole
    // screen).
    void take(Script& s, const std::string& name) {
        taken.push_back(name);
        s.text += shot(name);
    }
    void expect_taken(const std::filesystem::path& refs);

    std::filesystem::path root, kit;
    std::vector<std::string> taken;

private:
    const char* tag_;
};

class ZkeRun : public ScratchKitRun {
protected:
    ZkeRun() : ScratchKitRun("zr") {}
    void SetUp() override {
        ScratchKitRun::SetUp();
        if (HasFatalFailure()) return;
        place_program(kit, "zke");
    }

    // zke run headless in the kit with the script, the arguments and the settings (NAME=value
    // ...); its exit code, -1 when it did not exit. What it printed is in out.txt.
    int run(const std::string& script, int max_seconds = 120, const std::string& args = "",
            const std::string& settings = "") {
        const std::filesystem::path script_file = root / "script.txt";
        spit(script_file, script);
        const std::string cmd = "cd '" + kit.string() + "' && " +
                                headless_env({"ZORVIKDIR", "KIT_DRIVE_C"}) +
                                " KIT_MAX_SECONDS=" + std::to_string(max_seconds) +
                                " KIT_SCRIPT='" + script_file.string() + "' " + settings + " ./ZKE.EXE " + args +
                                " >'" + (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A route's script: each stop's steps, then its screenshot; `pointers` gets where the
    // pointer stands at each shot. The caller ends the script and runs it.
    Script route_script(std::span<const RouteStop> stops, std::vector<Pointer>& pointers) const {
        Script script;
        for (const RouteStop& s : stops) {
            s.steps(script);
            script.text += shot(s.name);
            pointers.push_back(script.pointer());
        }
        return script;
    }
    // Each stop's screenshot held against its reference in `refs` in the view, the message
    // window and around the pointer.
    void expect_route(std::span<const RouteStop> stops, const std::vector<Pointer>& pointers,
                      const std::filesystem::path& refs) const;
};

// The party of USER.ORG in kit put at (x, layer, z) facing v, for a zke run that starts there;
// false when the file cannot be read.
inline bool place_party(const std::filesystem::path& kit, int x, int layer, int z, int v) {
    const std::vector<uint8_t> bytes = slurp(kit / "USER.ORG");
    UserFile u;
    std::string error;
    if (!u.decode(bytes.data(), bytes.size(), error)) return false;
    u.etc.x = int16_t(x), u.etc.y = int16_t(layer), u.etc.z = int16_t(z), u.etc.v = int16_t(v);
    std::vector<uint8_t> out(UserFile::SIZE);
    u.encode(out.data(), false);
    return spit(kit / "USER.ORG", out);
}

// Level n of an LMAP file's bytes.
inline LevelRecord level_of(const std::vector<uint8_t>& lmap, int n) {
    LevelRecord r;
    r.decode(lmap.data() + level_record_offset(n));
    return r;
}

// A screen rectangle in physical pixels, corners included.
struct Area {
    int x0, y0, x1, y1;
};

// Parts of zke's main screen.
constexpr Area kViewArea{16, 16, 415, 291}, kMessageArea{16, 320, 415, 383},
    kPadArea{432, 256, 623, 383}, kPanelArea{432, 16, 623, 175};

constexpr Area kWholeScreen{0, 0, 639, 399};

// The screen around the pointer: the cursor's 24 x 12 box and 8 pixels beside it, where a
// cursor cut off or a piece of one left behind shows.
inline Area pointer_area(Pointer p) {
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return {clamp(p.x - 8, 639), clamp(2 * p.y - 8, 399), clamp(p.x + 31, 639), clamp(2 * p.y + 31, 399)};
}

// The pixels of 640-wide screens that differ inside the areas.
inline size_t pixels_differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                               const std::vector<Area>& areas) {
    size_t n = 0;
    for (const Area& r : areas)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) n += a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x];
    return n;
}

namespace detail {

// The screenshot at `shot` against the reference `ref` inside the areas: no pixel may differ.
// With KIT_UPDATE_SCREENS set the shot becomes the reference instead (look at it before
// committing it).
inline void expect_screen_in(const std::filesystem::path& shot, const std::filesystem::path& ref,
                                const std::vector<Area>& areas) {
    namespace fs = std::filesystem;
    std::vector<uint32_t> got, want;
    int gw = 0, gh = 0, ww = 0, wh = 0;
    if (!pc::read_png(shot.c_str(), got, gw, gh)) {
        ADD_FAILURE() << "no screenshot " << shot;
        return;
    }
    if (std::getenv("KIT_UPDATE_SCREENS")) {
        fs::create_directories(ref.parent_path());
        fs::copy_file(shot, ref, fs::copy_options::overwrite_existing);
        return;
    }
    if (!pc::read_png(ref.c_str(), want, ww, wh)) {
        ADD_FAILURE() << "no reference " << ref;
        return;
    }
    if (gw != 640 || gh != 400 || ww != 640 || wh != 400) {
        ADD_FAILURE() << "screens of " << gw << "x" << gh << " and " << ww << "x" << wh
                      << ", not 640x400: " << shot << ", " << ref;
        return;
    }
    EXPECT_EQ(pixels_differing(got, want, areas), 0u) << "pixels differ from " << ref << "; see " << shot;
}

}  // namespace detail

// The areas a step changes and the screen around the pointer where the shot was taken.
inline void expect_screen(const std::filesystem::path& shot, const std::filesystem::path& ref,
                          std::initializer_list<Area> areas, Pointer at) {
    std::vector<Area> all(areas);
    all.push_back(pointer_area(at));
    detail::expect_screen_in(shot, ref, all);
}

// The whole screen.
inline void expect_screen(const std::filesystem::path& shot, const std::filesystem::path& ref) {
    detail::expect_screen_in(shot, ref, {kWholeScreen});
}

inline void ScratchKitRun::expect_taken(const std::filesystem::path& refs) {
    for (const std::string& name : taken) {
        SCOPED_TRACE(name);
        expect_screen(shot_path(name), refs / (name + ".png"));
    }
    taken.clear();
}

inline void ZkeRun::expect_route(std::span<const RouteStop> stops, const std::vector<Pointer>& pointers,
                                 const std::filesystem::path& refs) const {
    for (size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(stops[i].name);
        expect_screen(shot_path(stops[i].name), refs / (std::string(stops[i].name) + ".png"),
                      {kViewArea, kMessageArea}, pointers[i]);
    }
}

}  // namespace testsupport
