// The monsters of the starter kit's side room as a user meets them in zke, headless: the slime
// the entrance plate brings (its appearing effect), then that slime and the stone giant seen
// from three cells, two cells and one cell away, each with its two idle pictures; the two
// slimes of the south-west cell coming back to life; and a damaged S01.DAT refused at the
// level load with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/level_graphics.h"
#include "tests/support/zke_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Script;

struct Stop {
    const char* name;  // reference image in tests/screens/dungeon/monsters/
    void (*steps)(Script&);
};

// From the start (facing the first room's north wall) round and down the corridor south, to
// the last cell before the side room's entrance plate.
void to_the_side_room(Script& s) {
    s.wait(800).keys({"Right", "Right"});
    for (int i = 0; i < 11; ++i) s.keys({"Up"});
    s.wait(300);
}

// The slime appears two cells ahead while the party stands on the plate; it is seen from three,
// two and one cell away, then the giant by the south wall likewise.
const Stop kRoute[] = {
    {"appearing_96", [](Script& s) { to_the_side_room(s); s.keys({"Up"}).wait(560); }},
    {"appearing_80", [](Script& s) { s.wait(210); }},
    {"appeared", [](Script& s) { s.wait(280); }},
    {"small_far", [](Script& s) { s.wait(500).keys({"Down"}).wait(300); }},
    {"small_middle", [](Script& s) { s.keys({"Up"}).wait(300); }},
    {"small_near", [](Script& s) { s.keys({"Up"}).wait(300); }},
    {"small_near_second", [](Script& s) { s.wait(550); }},
    {"large_far", [](Script& s) { s.keys({"Down", "Left", "Up", "Up", "Up", "Right"}).wait(300); }},
    {"large_middle", [](Script& s) { s.keys({"Up"}).wait(300); }},
    {"large_near", [](Script& s) { s.keys({"Up"}).wait(300); }},
    {"large_near_second", [](Script& s) { s.wait(1650); }},
};

const fs::path kRefs = fs::path(KIT_SOURCE_DIR) / "tests/screens/dungeon/monsters";

using MonstersFixture = testsupport::ZkeRun;

std::vector<uint32_t> pixels(const fs::path& png) {
    std::vector<uint32_t> p;
    int w = 0, h = 0;
    pc::read_png(png.c_str(), p, w, h);
    return p;
}

}  // namespace

// KIT_UPDATE_SCREENS=1 writes the references instead (look at them before committing).
TEST_F(MonstersFixture, AppearingThenSeenAtEachDistanceWithTheirTwoPictures) {
    Script script;
    for (const Stop& s : kRoute) {
        s.steps(script);
        script.text += shot(s.name);
    }
    script.text += "quit\n";
    ASSERT_EQ(run(script.text), 0);
    for (const Stop& s : kRoute) {
        SCOPED_TRACE(s.name);
        testsupport::expect_screen(shot_path(s.name), kRefs / (std::string(s.name) + ".png"),
                                   {testsupport::kViewArea, testsupport::kMessageArea});
    }
    // The steps of the effect and the idle pictures are different pictures.
    const char* const pairs[][2] = {{"appearing_96", "appearing_80"}, {"appearing_80", "appeared"},
                                    {"small_near", "small_near_second"},
                                    {"large_near", "large_near_second"}};
    for (const auto& pair : pairs) {
        EXPECT_NE(testsupport::pixels_differing(pixels(shot_path(pair[0])), pixels(shot_path(pair[1])),
                                                {testsupport::kViewArea}),
                  0u)
            << pair[0] << " " << pair[1];
    }
}

namespace {

// The two slimes of the side room's south-west cell, dead: out of their cell, waiting for
// their revival time (40 frames) from the level load.
void kill_the_two_slimes(const fs::path& kit) {
    std::vector<uint8_t> lmap = testsupport::slurp(kit / "LMAP.ORG");
    LevelRecord r = testsupport::level_of(lmap, 0);
    ASSERT_EQ(r.head(4, 1, 18), 0x2001) << "the starter kit's slimes moved";
    r.head(4, 1, 18) = 0;
    for (int m : {1, 2}) le::put16(r.monsters[m] + 58, uint16_t(-3));
    r.encode(lmap.data() + level_record_offset(0));
    testsupport::spit(kit / "LMAP.ORG", lmap);
}

const Stop kRevival[] = {
    // Into the side room and to its west wall, facing south: the dead slimes' cell two cells
    // ahead. Both come back in one frame and share the cell, each with the appearing effect.
    {"revival_112", [](Script& s) {
         to_the_side_room(s);
         for (const char* k : {"Up", "Right", "Up", "Up", "Left", "Up"}) s.keys({k}).wait(300);
         s.wait(2975);
     }},
    {"revival_96", [](Script& s) { s.wait(175); }},
    {"revival_80", [](Script& s) { s.wait(250); }},
    {"revived", [](Script& s) { s.wait(300); }},
};

}  // namespace

TEST_F(MonstersFixture, TwoDeadSlimesComeBackToLife) {
    kill_the_two_slimes(kit);
    Script script;
    for (const Stop& s : kRevival) {
        s.steps(script);
        script.text += shot(s.name);
    }
    script.text += "quit\n";
    ASSERT_EQ(run(script.text), 0);
    for (const Stop& s : kRevival) {
        SCOPED_TRACE(s.name);
        testsupport::expect_screen(shot_path(s.name), kRefs / (std::string(s.name) + ".png"),
                                   {testsupport::kViewArea, testsupport::kMessageArea});
    }
    for (size_t i = 0; i + 1 < std::size(kRevival); ++i)
        EXPECT_NE(testsupport::pixels_differing(pixels(shot_path(kRevival[i].name)),
                                                pixels(shot_path(kRevival[i + 1].name)), {testsupport::kViewArea}),
                  0u)
            << kRevival[i].name;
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
             le::put16(&s[g], uint16_t(6 + 4 * 30 * 70));
         },
         "monster slot 1 pattern 1: picture 1 reaches outside"},
        {"a far picture running past its pattern",
         [](std::vector<uint8_t>& s, size_t, size_t sl) {
             const size_t p = sl + 2 * SMALL_MONSTER_PATTERN;  // the third pattern
             const size_t mid = p + le::get16(&s[p]), far = mid + le::get16(&s[mid]);
             s[far + 4] = 40, s[far + 5] = 33;
             le::put16(&s[far], uint16_t(6 + 4 * 40 * 33));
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

