// TALEVIEW as the demo controller or the script editor starts it, in the starter kit, on
// scripts and pictures the test writes through the kit's codecs: the pages with their fades,
// the picture with its palette, the choice and its exit codes, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/formats/demo_script.h"
#include "editors/formats/plane_picture.h"
#include "lib/johab.h"
#include "platform/host.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kScreens = fs::path(KIT_SOURCE_DIR) / "tests/screens/companions/taleview";

// A script of `lines` lines: "Line n" with a word of Hangul, the song given.
formats::DemoScript script_of(int lines, const char* song = "TOWN.MML") {
    formats::DemoScript s;
    for (int i = 0; i < lines; ++i) std::snprintf(s.line[i], sizeof s.line[i], "%s %d", JOHAB("이야기 줄"), i + 1);
    std::snprintf(s.song, sizeof s.song, "%s", song);
    s.number = 5;
    return s;
}

// Stripes of all 16 colours, and a palette of greens and reds of its own.
void write_picture(const fs::path& demo, const std::string& base, bool palette = true) {
    for (int k = 0; k < 4; ++k) {
        Bytes plane(formats::PLANE_FILE_SIZE);
        for (int y = 0; y < 400; ++y)
            for (int xb = 0; xb < 80; ++xb) plane[size_t(y) * 80 + xb] = ((xb / 5 + y / 50) >> k & 1) ? 0xFF : 0x00;
        testsupport::spit(demo / (base + "." + formats::PLANE_LETTER[k] + "1"), plane);
    }
    if (!palette) return;
    formats::PicturePalette p;
    for (int j = 0; j < 16; ++j) p.rgb[3 * j] = uint8_t(j), p.rgb[3 * j + 1] = uint8_t(15 - j), p.rgb[3 * j + 2] = 4;
    testsupport::spit(demo / (base + ".RGB"), formats::palette_text(p));
}

class TaleView : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("taleview", "TALEVIEW.EXE");
        demo = kit / "DEMO";
    }
    void write_script(const formats::DemoScript& s, const std::string& base = "TEST") {
        testsupport::spit(demo / (base + ".DAT"), formats::encode_demo_script(s));
    }
    // TALEVIEW DEMO\<base>.DAT with the further arguments (shell words).
    int view(const std::string& script, const std::string& args = "", const std::string& base = "TEST") {
        return run(("TALEVIEW.EXE 'DEMO\\" + base + ".DAT' " + args).c_str(), script);
    }
    // The script line that takes the screenshot `name` ms after the line before it, in a fade too.
    std::string shot_after(unsigned ms, const std::string& name) const {
        return "screenshot-after " + std::to_string(ms) + " " + shot_path(name).string() + "\n";
    }
    void expect(const char* shot_name, const char* reference) {
        SCOPED_TRACE(shot_name);
        testsupport::expect_screen(shot_path(shot_name), kScreens / (std::string(reference) + ".png"));
    }
    fs::path demo;
};

// Two pages and a picture: each page faded in, a key, faded out; the picture in its colours.
TEST_F(TaleView, PagesFadeAndThePictureComesWithItsPalette) {
    write_script(script_of(20));
    write_picture(demo, "TEST");
    const std::string script = shot("page1") + "key Space\nwait 900\n" + shot("faded") + "wait 1200\n" +
                               shot("page2") + "click left\nwait 4000\n" + shot("picture") + "key Enter\n";
    EXPECT_EQ(view(script), 255) << output();
    expect("page1", "page1");
    expect("faded", "black");
    expect("page2", "page2");
    expect("picture", "picture");
}

// Every pixel of the shot is black where the page is, and strictly between black and the page's
// colour elsewhere, in each of red, green and blue.
void expect_between_black_and(const fs::path& shot, const fs::path& page) {
    std::vector<uint32_t> got, full;
    int gw = 0, gh = 0, fw = 0, fh = 0;
    ASSERT_TRUE(pc::read_png(shot.c_str(), got, gw, gh)) << shot;
    ASSERT_TRUE(pc::read_png(page.c_str(), full, fw, fh)) << page;
    ASSERT_EQ(got.size(), full.size());
    size_t lit = 0, wrong = 0;
    for (size_t i = 0; i < got.size(); ++i)
        for (int sh = 0; sh < 24; sh += 8) {
            const uint32_t g = got[i] >> sh & 0xFF, f = full[i] >> sh & 0xFF;
            lit += f != 0;
            wrong += f == 0 ? g != 0 : g == 0 || g >= f;
        }
    EXPECT_GT(lit, 0u) << page;
    EXPECT_EQ(wrong, 0u) << shot << " against " << page;
}

// A page caught part-way through its fades, the text grey between black and its white: going in,
// at step 8 of 15 (2295 ms from the start, after the start palette's fade); going out, at step 7,
// 1425 ms after the key that the page sees at its next look, a second after the key.
TEST_F(TaleView, APageShotPartWayThroughItsFadeInAndOut) {
    write_script(script_of(20));
    const std::string script = shot_after(2295, "fading_in") + "key Space\n" + shot_after(1425, "fading_out") +
                               "wait 1200\n" + shot("page2") + "key Esc\nwait 3000\n";
    EXPECT_EQ(view(script), 255) << output();
    expect("fading_in", "page1_fading_in");
    expect("fading_out", "page1_fading_out");
    expect("page2", "page2");
    for (const char* name : {"fading_in", "fading_out"}) {
        SCOPED_TRACE(name);
        expect_between_black_and(shot_path(name), kScreens / "page1.png");
    }
}

// Without a picture the last page stays up, unfaded, until a key.
TEST_F(TaleView, WithoutAPictureTheLastPageStays) {
    write_script(script_of(20));
    const std::string script = "key Space\nwait 3000\n" + shot("last") + "wait 5000\n" + shot("still") + "key a\n";
    EXPECT_EQ(view(script), 255) << output();
    expect("last", "page2");
    expect("still", "page2");
}

// The choice: the first text marked; the mouse moved down marks the second, up the first; a
// left press ends it with the marked one's number; Esc ends with 255.
struct Choice {
    const char* name;
    const char* moves;  // script lines after the choice comes up
    int code;
};

const Choice kChoices[] = {
    {"Stay", "click left\n", 0},
    {"Down", "move 0 6\nwait 100\nclick left\n", 1},
    {"DownTwice", "move 0 6\nwait 100\nmove 0 6\nwait 100\nclick left\n", 1},
    {"DownAndUp", "move 0 6\nwait 100\nmove 0 -6\nwait 100\nclick left\n", 0},
    {"Esc", "move 0 6\nwait 100\nkey Esc\n", 255},
};

class TaleViewChoice : public TaleView, public ::testing::WithParamInterface<Choice> {};

TEST_P(TaleViewChoice, ExitsWithTheChosenText) {
    write_script(script_of(3));
    const std::string texts = std::string("'") + JOHAB("싸운다") + "' '" + JOHAB("도망친다") + "'";
    const std::string script = "wait 4500\n" + shot("choice") + GetParam().moves + "wait 300\n";
    EXPECT_EQ(view(script, texts), GetParam().code) << output();
    expect("choice", "choice");
}

INSTANTIATE_TEST_SUITE_P(Moves, TaleViewChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaleView, TheChoiceMarkMovesDown) {
    write_script(script_of(3));
    const std::string texts = std::string("'") + JOHAB("싸운다") + "' '" + JOHAB("도망친다") + "'";
    EXPECT_EQ(view("wait 4500\nmove 0 6\nwait 100\n" + shot("second") + "click left\nwait 300\n", texts), 1) << output();
    expect("second", "choice_second");
}

// A right press in choice mode skips the rest of the text: the choice comes at once.
TEST_F(TaleView, ARightPressSkipsTheText) {
    write_script(script_of(40));
    const std::string texts = std::string("'") + JOHAB("싸운다") + "' '" + JOHAB("도망친다") + "'";
    EXPECT_EQ(view("wait 3000\nclick right\nwait 3000\n" + shot("skipped") + "click left\nwait 300\n", texts), 0)
        << output();
    expect("skipped", "choice");
}

// Damaged or missing files: never a crash; the script is refused or the picture dropped.
struct Damage {
    const char* name;
    void (*make)(const fs::path& demo);
    int code;
    const char* reference;  // the screen after the text part, null: none to look at
    const char* said;       // on the text screen after the end, null: nothing
};

// The script of a run: with a picture the page waits for its key, the picture for another.
const char* const kWithPicture = "wait 3000\nkey Space\nwait 4000\n";

void good_scene(const fs::path& demo) {
    testsupport::spit(demo / "TEST.DAT", formats::encode_demo_script(script_of(3)));
    write_picture(demo, "TEST");
}

const Damage kDamages[] = {
    {"NoScript", [](const fs::path&) {}, 255, nullptr, "TALEVIEW: DEMO\\TEST.DAT cannot be opened"},
    {"ShortScript",
     [](const fs::path& d) { testsupport::spit(d / "TEST.DAT", Bytes(100, formats::DEMO_SCRAMBLE)); }, 255, nullptr,
     "TALEVIEW: DEMO\\TEST.DAT holds 100 bytes; a script holds 6575"},
    {"LinesWithoutEnd",
     [](const fs::path& d) {
         // The first line and the song name without their NUL: 41 and 14 bytes of 'A'.
         Bytes b = formats::encode_demo_script(script_of(3));
         for (size_t i = 0; i < formats::DEMO_LINE_BYTES; ++i) b[i] = uint8_t('A' ^ formats::DEMO_SCRAMBLE);
         for (size_t i = 0; i < formats::DEMO_SONG_BYTES; ++i)
             b[formats::DEMO_SONG_AT + i] = uint8_t('A' ^ formats::DEMO_SCRAMBLE);
         testsupport::spit(d / "TEST.DAT", b);
     },
     255, "unended", nullptr},
    {"PlaneMissing", [](const fs::path& d) { good_scene(d), fs::remove(d / "TEST.G1"); }, 255, "short_page", nullptr},
    {"PlaneShort", [](const fs::path& d) { good_scene(d), fs::resize_file(d / "TEST.E1", 1000); }, 255, "short_page", nullptr},
    {"NoPalette", [](const fs::path& d) { good_scene(d), fs::remove(d / "TEST.RGB"); }, 255, "short_page", nullptr},
    {"PaletteNotNumbers",
     [](const fs::path& d) { good_scene(d), testsupport::spit(d / "TEST.RGB", std::string("1 2 x\n")); }, 255,
     "short_page", nullptr},
    {"PaletteOutOfRange",
     [](const fs::path& d) {
         good_scene(d);
         std::string t;
         for (int i = 0; i < 47; ++i) t += "7 ";
         testsupport::spit(d / "TEST.P1", t + "16\n"); },
     255, "short_page", nullptr},
    {"SongMissing",
     [](const fs::path& d) {
         testsupport::spit(d / "TEST.DAT", formats::encode_demo_script(script_of(3, "NONE.MML")));
         write_picture(d, "TEST");
     },
     255, "picture", nullptr},
};

class TaleViewDamage : public TaleView, public ::testing::WithParamInterface<Damage> {};

TEST_P(TaleViewDamage, RefusedOrDroppedCleanly) {
    const Damage& d = GetParam();
    d.make(demo);
    const bool picture = d.reference && std::string(d.reference) == "picture";
    const std::string script = (picture ? kWithPicture : "wait 6000\n") + shot("after") + "key Space\nwait 2000\n";
    EXPECT_EQ(view(script), d.code) << output();
    if (d.reference) expect("after", d.reference);
    if (d.said) EXPECT_NE(output().find(d.said), std::string::npos) << output();
}

// Started without a script it says how it is started, rather than ending with nothing said.
TEST_F(TaleView, WithoutAScriptItSaysHowItIsStarted) {
    EXPECT_EQ(run("TALEVIEW.EXE", "wait 3000\n"), 255) << output();
    EXPECT_NE(output().find("usage: TALEVIEW script [text-1 text-2]"), std::string::npos) << output();
}

INSTANTIATE_TEST_SUITE_P(Files, TaleViewDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// An AlgPalette (hue, saturation, value in two banks) colours the picture as its text form does.
TEST_F(TaleView, AnAlgPaletteColoursThePicture) {
    write_script(script_of(3));
    write_picture(demo, "TEST", false);
    Bytes alg(96, 0);
    auto put = [&](int w, int v) { alg[2 * w] = uint8_t(v), alg[2 * w + 1] = uint8_t(v >> 8); };
    for (int e = 0; e < 8; ++e)
        for (int bank = 0; bank < 2; ++bank) {
            put(24 * bank + e, 45 * e + 180 * bank);  // hue
            put(24 * bank + 8 + e, 100);              // saturation
            put(24 * bank + 16 + e, 40 + 8 * e);      // value
        }
    testsupport::spit(demo / "TEST.ALG", alg);
    EXPECT_EQ(view(kWithPicture + shot("alg") + "key Space\nwait 2000\n"), 255) << output();
    expect("alg", "alg_picture");
}

}  // namespace
