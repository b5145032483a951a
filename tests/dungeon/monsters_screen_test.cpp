// The monsters of the starter kit's side room as a user meets them in zke, headless: the slime
// the entrance plate brings (its appearing effect), then that slime and the stone giant seen
// from three cells, two cells and one cell away; their two idle pictures; the two slimes of
// the south-west cell coming back to life; and a damaged S01.DAT refused at the level load with
// a message.
//
// The runs go at game speed 0, where a frame lasts 17 BIOS ticks (934 ms): every screenshot is
// taken in the middle of the frame it shows, so nothing depends on where inside a frame the
// script's commands fall.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/le.h"
#include "editors/formats/level_graphics.h"
#include "editors/formats/monster_record.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;

constexpr int kFrame = 934;  // ms
// A key is taken at the start of a frame and the script goes on about a tick later; the frame
// that shows its move starts one frame after it.
constexpr int kSettle = 55;
// The wait after a key, or after a screenshot taken mid-frame, to the middle of the k-th frame
// after it.
int after_key(int k) { return k * kFrame + kFrame / 2 - kSettle; }
int after_shot(int k) { return k * kFrame; }

using Stop = testsupport::RouteStop;  // named after its reference in tests/screens/dungeon/monsters/

// Keys one a frame; the screenshot after them shows the frame after the last.
void walk(Script& s, std::initializer_list<const char*> keys) {
    for (const char* k : keys) s.keys({k});
    s.wait(after_key(1));
}

// From the start (facing the first room's north wall) round and down the corridor south, to
// the last cell before the side room's entrance plate.
void to_the_side_room(Script& s) {
    s.wait(400);
    walk(s, {"Right", "Right", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"});
}

// The step onto the entrance plate; the plate stops the party, so the key of the next frame
// is not taken.
void on_the_plate(Script& s) { walk(s, {"Up"}); }

// The slime appears two cells ahead while the party stands on the plate (the plate's event
// runs in the frame after the step, the effect shows in the two frames after that); it is seen
// from three, two and one cell away, then the giant by the south wall likewise.
const Stop kRoute[] = {
    {"appearing_96", [](Script& s) { to_the_side_room(s); s.keys({"Up"}).wait(after_key(2)); }},
    {"appearing_80", [](Script& s) { s.wait(after_shot(1)); }},
    {"appeared", [](Script& s) { s.wait(after_shot(1)); }},
    {"small_far", [](Script& s) { walk(s, {"Down"}); }},
    {"small_middle", [](Script& s) { walk(s, {"Up"}); }},
    {"small_near", [](Script& s) { walk(s, {"Up"}); }},
    {"large_far", [](Script& s) { walk(s, {"Down", "Left", "Up", "Up", "Up", "Right"}); }},
    {"large_middle", [](Script& s) { walk(s, {"Up"}); }},
    {"large_near", [](Script& s) { walk(s, {"Up"}); }},
};

// The idle pictures: the slime straight ahead once its appearing effect is over, and three
// frames later (its period) the other picture; the giant, and six frames later.
const Stop kPictures[] = {
    {"small_picture_a", [](Script& s) {
         to_the_side_room(s);
         on_the_plate(s);
         walk(s, {"Up"});
         s.wait(after_shot(2));
     }},
    {"small_picture_b", [](Script& s) { s.wait(after_shot(3)); }},
    {"large_picture_a", [](Script& s) { walk(s, {"Down", "Left", "Up", "Up", "Up", "Right", "Up", "Up"}); }},
    {"large_picture_b", [](Script& s) { s.wait(after_shot(6)); }},
};

const fs::path kRefs = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/monsters";

std::vector<uint32_t> pixels(const fs::path& png) {
    std::vector<uint32_t> p;
    int w = 0, h = 0;
    pc::read_png(png.c_str(), p, w, h);
    return p;
}

size_t view_differs(const fs::path& a, const fs::path& b) {
    return testsupport::pixels_differing(pixels(a), pixels(b), {testsupport::kViewArea});
}

struct MonstersFixture : testsupport::ZkeRun {
    void SetUp() override {
        ZkeRun::SetUp();
        // ZK.ENV byte 2: the game speed.
        std::fstream env(kit / "ZK.ENV", std::ios::in | std::ios::out | std::ios::binary);
        env.seekp(2);
        env.put(0);
    }

    // The records of the first level's monster kinds in S01.DAT: the animation period of each.
    void set_periods(int large, int small) {
        std::vector<uint8_t> s01 = testsupport::slurp(kit / "S01.DAT");
        formats::put_s16(&s01[formats::monster_record_offset(0) + formats::MR_ANIMATION], int16_t(large));
        formats::put_s16(&s01[formats::monster_record_offset(1) + formats::MR_ANIMATION], int16_t(small));
        testsupport::spit(kit / "S01.DAT", s01);
    }
    // Changes the first level's record in LMAP.ORG.
    template <class F>
    void change_level(F f) {
        std::vector<uint8_t> lmap = testsupport::slurp(kit / "LMAP.ORG");
        LevelRecord r = testsupport::level_of(lmap, 0);
        f(r);
        r.encode(lmap.data() + level_record_offset(0));
        testsupport::spit(kit / "LMAP.ORG", lmap);
    }
    // The two slimes of the south-west cell out of it: gone (-1) or dead (-3).
    void take_out_the_two_slimes(int link) {
        change_level([&](LevelRecord& r) {
            ASSERT_EQ(r.head(4, 1, 18), 0x2001) << "the starter kit's slimes moved";
            r.head(4, 1, 18) = 0;
            for (int m : {1, 2}) formats::put_s16(r.monsters[m] + 58, int16_t(link));
        });
    }

    // zke through the stops; the screenshots, with the pointer's place for each.
    std::vector<testsupport::Pointer> run_stops(std::span<const Stop> stops, std::string tail = "") {
        std::vector<testsupport::Pointer> pointers;
        Script script = route_script(stops, pointers);
        script.text += tail + "quit\n";
        EXPECT_EQ(run(script.text, 600), 0);
        return pointers;
    }
};

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(MonstersFixture, AppearingThenSeenAtEachDistance) {
    // The idle pictures stay put here, and the slimes of the corner cell stay out of the way.
    set_periods(30000, 30000);
    take_out_the_two_slimes(-1);
    expect_route(kRoute, run_stops(kRoute), kRefs);
    // The steps of the effect are different pictures.
    EXPECT_NE(view_differs(shot_path("appearing_96"), shot_path("appearing_80")), 0u);
    EXPECT_NE(view_differs(shot_path("appearing_80"), shot_path("appeared")), 0u);
}

TEST_F(MonstersFixture, TheTwoIdlePicturesTakeTurns) {
    take_out_the_two_slimes(-1);
    const std::vector<testsupport::Pointer> pointers = run_stops(kPictures);
    // One period apart, a monster shows its other picture. The giant's count began at the level
    // load, so which of its two comes first may differ by a frame of the start-up: either order
    // matches.
    for (int k = 0; k < 2; ++k) {
        const Stop& a = kPictures[2 * k];
        const Stop& b = kPictures[2 * k + 1];
        SCOPED_TRACE(a.name);
        EXPECT_NE(view_differs(shot_path(a.name), shot_path(b.name)), 0u);
        if (std::getenv("KIT_UPDATE_SCREENS")) {
            expect_route(kPictures, pointers, kRefs);
            continue;
        }
        const fs::path ra = kRefs / (std::string(a.name) + ".png"), rb = kRefs / (std::string(b.name) + ".png");
        const bool in_order = view_differs(shot_path(a.name), ra) == 0 && view_differs(shot_path(b.name), rb) == 0;
        const bool swapped = view_differs(shot_path(a.name), rb) == 0 && view_differs(shot_path(b.name), ra) == 0;
        EXPECT_TRUE(in_order || swapped) << "see " << shot_path(a.name) << " and " << shot_path(b.name);
    }
}

// Both slimes of the corner cell dead at the start; 40 frames after the level load they come
// back in one frame and share the cell, each with the appearing effect. A screenshot a frame:
// the first that shows them and the three after it.
TEST_F(MonstersFixture, TwoDeadSlimesComeBackToLife) {
    take_out_the_two_slimes(-3);
    const Stop to_the_corner[] = {{"revival_watch", [](Script& s) {
                                       to_the_side_room(s);
                                       on_the_plate(s);
                                       walk(s, {"Right", "Up", "Up", "Left", "Up"});
                                   }}};
    std::string tail;
    constexpr int kShots = 30;
    for (int i = 0; i < kShots; ++i) tail += "wait " + std::to_string(kFrame) + "\n" + shot("revival_" + std::to_string(i));
    const std::vector<testsupport::Pointer> pointers = run_stops(to_the_corner, tail);
    int first = -1;
    for (int i = 0; i < kShots && first < 0; ++i)
        if (view_differs(shot_path("revival_watch"), shot_path("revival_" + std::to_string(i)))) first = i;
    ASSERT_GT(first, 0) << "no revival seen";
    ASSERT_LT(first + 3, kShots);
    const char* names[] = {"revival_112", "revival_96", "revival_80", "revived"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        const fs::path got = shot_path("revival_" + std::to_string(first + k));
        testsupport::expect_screen(got, kRefs / (std::string(names[k]) + ".png"),
                                   {testsupport::kViewArea, testsupport::kMessageArea}, pointers[0]);
        if (k) {
            EXPECT_NE(view_differs(shot_path("revival_" + std::to_string(first + k - 1)), got), 0u);
        }
    }
}

// S01.DAT damaged in the first level's monster part: the program says what is wrong with the
// level and ends with exit code 1 before it draws anything from the block.
TEST_F(MonstersFixture, ADamagedLevelBlockIsRefusedAtTheLevelLoad) {
    using namespace formats;
    const std::vector<uint8_t> good = testsupport::slurp(kit / "S01.DAT");
    const int8_t* codes = reinterpret_cast<const int8_t*>(&good[MONSTER_SIZE_CODES]);
    const size_t giant = monster_pictures_offset(codes, 0), slime = monster_pictures_offset(codes, 1);
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& s, size_t giant, size_t slime);
        const char* message;
    };
    const Case cases[] = {
        {"unknown size code", [](std::vector<uint8_t>& s, size_t, size_t) { s[MONSTER_SIZE_CODES + 2] = 3; },
         "monster slot 3 has the unknown size code 3"},
        {"five picture units",
         [](std::vector<uint8_t>& s, size_t, size_t) { s[MONSTER_SIZE_CODES + 2] = s[MONSTER_SIZE_CODES + 3] = 1; },
         "the monsters need 5 picture units"},
        {"a near picture wider than its box",
         [](std::vector<uint8_t>& s, size_t g, size_t) {
             // 30 bytes x 70 rows: the length agrees, the 28-byte box does not hold it.
             s[g + 4] = 30, s[g + 5] = 70;
             put_u16(&s[g], uint16_t(6 + 4 * 30 * 70));
         },
         "monster slot 1 pattern 1: picture 1 reaches outside"},
        {"a far picture running past its pattern",
         [](std::vector<uint8_t>& s, size_t, size_t sl) {
             const size_t p = sl + 2 * SMALL_MONSTER_PATTERN;  // the third pattern
             const size_t mid = p + get_u16(&s[p]), far = mid + get_u16(&s[mid]);
             s[far + 4] = 40, s[far + 5] = 33;
             put_u16(&s[far], uint16_t(6 + 4 * 40 * 33));
         },
         "monster slot 2 pattern 3: picture runs past the end of its buffer"},
        {"the file cut short in the first block",
         [](std::vector<uint8_t>& s, size_t, size_t) { s.resize(MONSTER_PICTURES + 1000); },
         "S01.DAT does not hold the block of level 1 whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> s01 = good;
        c.damage(s01, giant, slime);
        testsupport::spit(kit / "S01.DAT", s01);
        const std::vector<uint8_t> master = testsupport::slurp(kit / "LMAP.ORG");
        EXPECT_EQ(run("quit\n"), 1);
        const std::string out = testsupport::slurp_text(root / "out.txt");
        EXPECT_NE(out.find("S01.DAT, level 1: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(testsupport::slurp(kit / "LMAP.ORG"), master) << "nothing written over the master";
    }
}
