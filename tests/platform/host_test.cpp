// The host front end: the script's lines, PNG files, and runs of pagedemo headless and in a
// window under a virtual X server.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

// Types and macros only; the functions are looked up at run time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None  // a name of the script's commands

// Checks the host front end at three levels: single script lines through the parser, PNG files
// written and read back, and whole programs run as child processes. A headless run gets its input
// from a script file in the test's directory, while a window run gets it from a script or from X
// events sent to a window under a virtual server. Both kinds are judged by exit code, by stderr
// text and by pictures compared pixel for pixel with stored references or with shots from the same
// test. The window tests share one server and one connection per suite and are skipped when these
// cannot be had.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using pc::detail::ScriptCommand;
using pc::detail::ScriptKey;

// Puts the events into one comparable line, in the notation KeyLine describes: an extended key 48
// pressed and released becomes "e48 e48^". The separator depends on the text so far being empty,
// so an empty event list gives "" with no stray blank.
std::string keys_text(const std::vector<ScriptKey>& keys) {
    std::string out;
    char buf[16];
    for (const ScriptKey& k : keys) {
        std::snprintf(buf, sizeof buf, "%s%s%02X%s", out.empty() ? "" : " ", k.extended ? "e" : "",
                      k.scan, k.down ? "" : "^");
        out += buf;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Script lines.

struct KeyLine {
    const char* line;
    const char* keys;  // scan codes in order, "e" before extended ones, "^" after releases
};

// Checks the exact order of presses and releases. Modifiers go down in the order written and come
// up in reverse around the key, so "C-A-Del" is 1D, 38, e53, e53^, 38^, 1D^.
TEST(ScriptParse, KeyCommands) {
    // In the text rows each character brings its own Shift pair: "Hi 1" wraps only the H in 2A and
    // 2A^. The row with backslashes reaches the parser as "a\"b\\" in quotes, which types a, a
    // quote (Shift with 28), b and a backslash (2B without Shift).
    const KeyLine cases[] = {
        {"key Enter", "1C 1C^"},
        {"key Esc Space", "01 01^ 39 39^"},
        {"key Up", "e48 e48^"},
        {"key S-Tab", "2A 0F 0F^ 2A^"},
        {"key C-x", "1D 2D 2D^ 1D^"},
        {"key A-F1", "38 3B 3B^ 38^"},
        {"key C-A-Del", "1D 38 e53 e53^ 38^ 1D^"},
        {"key A", "1E 1E^"},  // a letter names its key: no Shift
        {"key ?", "2A 35 35^ 2A^"},
        {"key 1", "02 02^"},
        {"  key   F10  ", "44 44^"},
        {"down LShift", "2A"},
        {"up LShift", "2A^"},
        {"text \"Hi 1\"", "2A 23 23^ 2A^ 17 17^ 39 39^ 02 02^"},
        {"text \"a\\\"b\\\\\"", "1E 1E^ 2A 28 28^ 2A^ 30 30^ 2B 2B^"},
        {"text \"\"", ""},
    };
    for (const KeyLine& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        std::string error;
        // An ASSERT here ends the whole test at the first refused line, so the rows after it are
        // not tried. A wrong result below lets the loop go on.
        ASSERT_TRUE(pc::detail::parse_script_line(c.line, cmd, error)) << error;
        EXPECT_EQ(cmd.op, ScriptCommand::Keys);
        EXPECT_EQ(keys_text(cmd.keys), c.keys);
    }
}

// The key names the script format's description lists, with "A1 ... A3" read as A1 A2 A3.
std::vector<std::string> listed_key_names() {
    // The list is read from the comment in the source tree's header, which makes that comment's
    // layout part of the test. A line beginning "// Key names" opens the list, lines beginning
    // with "//" and three blanks carry it on, and the first other line closes it. If the heading
    // is reworded the result is empty, and the caller reports that.
    std::ifstream in(std::string(KIT_SOURCE_DIR) + "/platform/host.h");
    std::vector<std::string> names;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("// Key names", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("//   ", 0) != 0) break;
        // Cuts off the two slashes, so that the stream yields nothing but words.
        std::istringstream words(line.substr(2));
        std::string w;
        while (words >> w) {
            // A word opening with a parenthesis drops the rest of its own line; the lines after it
            // are still read.
            if (w.front() == '(') break;
            if (w != "...") {
                names.push_back(w);
                continue;
            }
            std::string last;
            // A range needs a name before the dots and one after them. Without either, the whole
            // list is given up as empty instead of returned in part.
            if (names.empty() || !(words >> last)) return {};
            const std::string first = names.back();
            // For "F1 ... F10" the digits start at 1 and the stem is "F". F1 is already in the
            // list, so the loop below adds F2 up to F10, the word after the dots included.
            const size_t digits = first.find_first_of("0123456789");
            const std::string stem = first.substr(0, digits);
            // This test has to come before the number is cut out: substr with npos as its start
            // would throw. It also turns down a range whose two ends have different stems.
            if (digits == std::string::npos || last.compare(0, stem.size(), stem) != 0) return {};
            for (int n = std::stoi(first.substr(digits)) + 1; n <= std::stoi(last.substr(stem.size())); ++n)
                names.push_back(stem + std::to_string(n));
        }
    }
    return names;
}

// Compares the documented names with the parser's own in both directions. The two lists are sorted
// because their order is free, but they are compared as vectors, so a name that stands twice in
// one of them also fails. A key added to the parser must therefore be added to the header's
// comment too.
TEST(ScriptParse, TheDescriptionListsEveryKeyNameAndEachIsTaken) {
    std::vector<std::string> listed = listed_key_names(), known = pc::detail::key_names();
    ASSERT_FALSE(listed.empty()) << "no list of key names in platform/host.h";
    std::sort(listed.begin(), listed.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(listed, known);
    for (const std::string& name : listed) {
        std::string lower = name;
        // The cast matters because tolower is undefined for negative values other than EOF, and a
        // plain char may be negative. The lower-case form goes into the "up" line, which checks
        // that key names are taken without regard to case.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& line : {"key " + name, "down " + name, "up " + lower}) {
            ScriptCommand cmd;
            std::string error;
            EXPECT_TRUE(pc::detail::parse_script_line(line, cmd, error)) << line << ": " << error;
        }
    }
    // Likely guesses that are not names: the script says Esc and Enter, not Escape and Return.
    // They must fail as unknown keys and not for some other reason.
    for (const char* line : {"key Escape", "down Escape", "key Return", "key F13"}) {
        ScriptCommand cmd;
        std::string error;
        EXPECT_FALSE(pc::detail::parse_script_line(line, cmd, error)) << line;
        EXPECT_NE(error.find("unknown key"), std::string::npos) << line << ": " << error;
    }
}

// Each row states all the fields of the parsed command, those its command does not use included. A
// value left in a foreign field, such as a button number after "wait", fails as well.
TEST(ScriptParse, OtherCommands) {
    struct Case {
        const char* line;
        ScriptCommand::Op op;
        int x, y;
        // Tells "click" from "click 10 20", since x and y of 0 would also be a valid position. It
        // stays false for "mouse", whose coordinates cannot be left out.
        bool has_position;
        // 1 is left and 2 is right; a bare "click" counts as left. Commands without a button leave
        // 0.
        uint16_t button;
        uint32_t ms;
        // The rest of the line after the earlier arguments, so a name with a blank in it needs no
        // quotes. For a drive, "none" becomes the empty path.
        const char* path;
        // Drives count from 0, so "b:" is 1; letter case and the colon make no difference. The
        // code and the number of times are set by "criterr" alone.
        int drive, code, times;
    };
    const Case cases[] = {
        {"", ScriptCommand::None, 0, 0, false, 0, 0, "", 0, 0, 0},
        {"   # a comment", ScriptCommand::None, 0, 0, false, 0, 0, "", 0, 0, 0},
        {"mouse 639 199", ScriptCommand::Mouse, 639, 199, false, 0, 0, "", 0, 0, 0},
        {"mouse 0 0", ScriptCommand::Mouse, 0, 0, false, 0, 0, "", 0, 0, 0},
        {"move -5 3", ScriptCommand::Move, -5, 3, false, 0, 0, "", 0, 0, 0},
        {"click", ScriptCommand::Click, 0, 0, false, 1, 0, "", 0, 0, 0},
        {"click right", ScriptCommand::Click, 0, 0, false, 2, 0, "", 0, 0, 0},
        {"click 10 20", ScriptCommand::Click, 10, 20, true, 1, 0, "", 0, 0, 0},
        {"click right 10 20", ScriptCommand::Click, 10, 20, true, 2, 0, "", 0, 0, 0},
        {"press left", ScriptCommand::Press, 0, 0, false, 1, 0, "", 0, 0, 0},
        {"release right", ScriptCommand::Release, 0, 0, false, 2, 0, "", 0, 0, 0},
        {"wait 250", ScriptCommand::Wait, 0, 0, false, 0, 250, "", 0, 0, 0},
        {"wait 0", ScriptCommand::Wait, 0, 0, false, 0, 0, "", 0, 0, 0},
        {"screenshot out/a b.png", ScriptCommand::Screenshot, 0, 0, false, 0, 0, "out/a b.png", 0,
         0, 0},
        {"screenshot-after 350 out/a b.png", ScriptCommand::ScreenshotAfter, 0, 0, false, 0, 350,
         "out/a b.png", 0, 0, 0},
        {"screenshot-after 0 a.png", ScriptCommand::ScreenshotAfter, 0, 0, false, 0, 0, "a.png", 0,
         0, 0},
        {"drive A /tmp/disk", ScriptCommand::Drive, 0, 0, false, 0, 0, "/tmp/disk", 0, 0, 0},
        {"drive b: none", ScriptCommand::Drive, 0, 0, false, 0, 0, "", 1, 0, 0},
        {"criterr A 2 3", ScriptCommand::CritErr, 0, 0, false, 0, 0, "", 0, 2, 3},
        {"quit", ScriptCommand::Quit, 0, 0, false, 0, 0, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        std::string error;
        ASSERT_TRUE(pc::detail::parse_script_line(c.line, cmd, error)) << error;
        EXPECT_EQ(cmd.op, c.op);
        EXPECT_EQ(cmd.x, c.x);
        EXPECT_EQ(cmd.y, c.y);
        EXPECT_EQ(cmd.has_position, c.has_position);
        EXPECT_EQ(cmd.button, c.button);
        EXPECT_EQ(cmd.ms, c.ms);
        EXPECT_EQ(cmd.path, c.path);
        EXPECT_EQ(cmd.drive, c.drive);
        EXPECT_EQ(cmd.code, c.code);
        EXPECT_EQ(cmd.times, c.times);
    }
}

// A refused line must also say why. Only a part of each message is compared, so its wording may
// change around that part.
TEST(ScriptParse, BadLinesAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The mouse rows sit right at the edge: 639 and 199 are the last column and row, so 640 and
    // 200 are out. Command words are case sensitive, as "Key Enter" shows, though key names are
    // not. A character that no key types is an error and is not left out of the text.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Key Enter", "unknown command"},
        {"key", "key needs a key name"},
        {"key Foo", "unknown key \"Foo\""},
        {"key Enter Bar", "unknown key \"Bar\""},
        {"key S-", "unknown key \"S-\""},
        {"down", "down needs one key name"},
        {"up Nope", "unknown key \"Nope\""},
        {"text Hi", "quoted string"},
        {"text \"Hi", "quoted string"},
        {"text \"a\"b\"", "needs a backslash"},
        {"text \"a\\n\"", "backslash"},
        {"text \"\xC3\xA9\"", "no key types"},
        {"mouse 640 0", "640 x 200"},
        {"mouse 0 200", "640 x 200"},
        {"mouse -1 0", "640 x 200"},
        {"mouse 1", "640 x 200"},
        {"mouse 1 2 3", "640 x 200"},
        {"move a b", "move needs DX DY"},
        {"move 1", "move needs DX DY"},
        {"click middle", "click takes"},
        {"click 10", "click takes"},
        {"click left 10 20 30", "click takes"},
        {"press", "press needs left or right"},
        {"release middle", "release needs left or right"},
        {"wait", "wait needs milliseconds"},
        {"wait -1", "wait needs milliseconds"},
        {"wait 10ms", "wait needs milliseconds"},
        {"screenshot", "screenshot needs a file name"},
        {"screenshot-after", "screenshot-after needs milliseconds and a file name"},
        {"screenshot-after 100", "screenshot-after needs"},
        {"screenshot-after a.png", "screenshot-after needs"},
        {"screenshot-after -5 a.png", "screenshot-after needs"},
        {"screenshot-after 5ms a.png", "screenshot-after needs"},
        {"drive 1 /tmp", "drive needs a drive letter"},
        {"drive A", "drive needs a drive letter"},
        {"criterr A x 1", "criterr needs"},
        {"criterr A 2 0", "criterr needs"},
        {"criterr AB 2 1", "criterr needs"},
        {"criterr A 2", "criterr needs"},
        {"quit now", "quit takes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        std::string error;
        EXPECT_FALSE(pc::detail::parse_script_line(c.line, cmd, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------------------------------------
// PNG files.

using testsupport::TempDir;

std::string file_bytes(const std::string& path) { return testsupport::slurp_text(path); }

void write_file(const std::string& path, const std::string& bytes) { testsupport::spit(path, bytes); }

using PngFiles = TempDir;

// Writes the same pixels twice and reads one file back. Equal bytes mean that nothing in the file
// depends on when or under what name it was written; the headless tests that compare two runs byte
// by byte rely on this.
TEST_F(PngFiles, RoundTripKeepsEveryPixelAndTheBytesAreStable) {
    const int w = 37, h = 11;  // odd sizes: no row padding hides a fault
    std::vector<uint32_t> px(w * h);
    uint32_t v = 12345;
    // A fixed seed gives the same noise in every run, and unsigned arithmetic wraps without
    // undefined behaviour. The mask leaves the top byte zero, as the comparison with the pixels
    // read back requires.
    for (uint32_t& p : px) p = (v = v * 1103515245 + 12345) & 0xFFFFFF;
    ASSERT_TRUE(pc::write_png(path("a.png").c_str(), px, w, h));
    ASSERT_TRUE(pc::write_png(path("b.png").c_str(), px, w, h));
    EXPECT_EQ(file_bytes(path("a.png")), file_bytes(path("b.png")));

    std::vector<uint32_t> back;
    int bw = 0, bh = 0;
    ASSERT_TRUE(pc::read_png(path("a.png").c_str(), back, bw, bh));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_EQ(back, px);
    // Nothing is left beside the file: the temporary was renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);
}

TEST_F(PngFiles, BadArgumentsAndBadFilesAreRefused) {
    std::vector<uint32_t> px(4 * 4, 0xFF0000);
    // The vector holds 16 pixels and a 4 by 5 picture needs 20.
    EXPECT_FALSE(pc::write_png(path("x.png").c_str(), px, 4, 5));  // too few pixels
    EXPECT_FALSE(pc::write_png(path("x.png").c_str(), px, 0, 0));
    // The product of -4 and -4 is 16, which matches the pixel count, so the sign of the sizes has
    // to be checked by itself.
    EXPECT_FALSE(pc::write_png(path("x.png").c_str(), px, -4, -4));
    EXPECT_FALSE(pc::write_png(path("no/such/dir/x.png").c_str(), px, 4, 4));
    EXPECT_FALSE(fs::exists(path("x.png")));

    std::vector<uint32_t> back;
    int w = 0, h = 0;
    EXPECT_FALSE(pc::read_png(path("missing.png").c_str(), back, w, h));
    write_file(path("junk.png"), "not a picture at all");
    EXPECT_FALSE(pc::read_png(path("junk.png").c_str(), back, w, h));
    ASSERT_TRUE(pc::write_png(path("good.png").c_str(), px, 4, 4));
    std::string bytes = file_bytes(path("good.png"));
    // Half a file starts like a good picture, so it tests the reader past the opening bytes that
    // already give junk.png away.
    write_file(path("cut.png"), bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(pc::read_png(path("cut.png").c_str(), back, w, h));
}

TEST_F(PngFiles, ReplacingAFileKeepsTheOldOneUntilTheNewOneIsComplete) {
    std::vector<uint32_t> red(2 * 2, 0xFF0000), blue(3 * 1, 0x0000FF);
    ASSERT_TRUE(pc::write_png(path("p.png").c_str(), red, 2, 2));
    // Blue holds 3 pixels, and 3 by 2 asks for 6. The call must fail without having touched p.png,
    // which the next read proves by still finding red.
    EXPECT_FALSE(pc::write_png(path("p.png").c_str(), blue, 3, 2));  // refused: old file stays
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::read_png(path("p.png").c_str(), back, w, h));
    EXPECT_EQ(back, red);
    ASSERT_TRUE(pc::write_png(path("p.png").c_str(), blue, 3, 1));
    ASSERT_TRUE(pc::read_png(path("p.png").c_str(), back, w, h));
    EXPECT_EQ(back, blue);
}

// Runs of pagedemo, headless and in a window.

using testsupport::Outcome;

// pagedemo (or prog) as a child in dir, stderr into dir/stderr.txt. The build directory is drive
// C: (its name need not be a DOS name).
struct Program : testsupport::Program {
    // Starts the child at construction and leaves the waiting to finish(), so a window test can
    // work with the running program in between. The settings pass through with_defaults first.
    Program(const std::string& dir, const std::vector<std::string>& settings,
            std::string prog = std::string(KIT_BIN_DIR) + "/pagedemo", std::vector<std::string> args = {})
        : testsupport::Program(dir, with_defaults(settings), std::move(prog), dir + "/stderr.txt",
                               std::move(args)) {}

    // The defaults come first and the caller's settings after them, so a name may occur twice.
    // Callers count on the later entry taking effect: HowARunEnds cuts the limit of 120 seconds to
    // 2, and install_pair moves drive C: to the test's directory.
    static std::vector<std::string> with_defaults(const std::vector<std::string>& settings) {
        std::vector<std::string> all = {"KIT_MAX_SECONDS=120",
                                        std::string("KIT_DRIVE_C=") + KIT_BIN_DIR};
        all.insert(all.end(), settings.begin(), settings.end());
        return all;
    }
};

std::string reference(const char* name) {
    return std::string(KIT_SOURCE_DIR) + "/tests/screens/platform/" + name;
}

// Compares sizes first and then pixels, and stops at the first difference. The comma in each
// return fills in the reason and then yields false; on success the reason is left as it was.
bool same_picture(const std::string& a_path, const std::string& b_path, std::string& why) {
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (!pc::read_png(a_path.c_str(), a, aw, ah)) return why = "cannot read " + a_path, false;
    if (!pc::read_png(b_path.c_str(), b, bw, bh)) return why = "cannot read " + b_path, false;
    if (aw != bw || ah != bh) return why = a_path + " and " + b_path + " differ in size", false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char buf[96];
            // Turns the index into column and row: in a picture 640 wide, index 1290 is column 10
            // of row 2.
            std::snprintf(buf, sizeof buf, " first differ at (%zu, %zu): %06X, %06X", i % aw,
                          i / aw, a[i], b[i]);
            return why = a_path + " and " + b_path + buf, false;
        }
    return true;
}

// The do-while gives every use its own reason string and lets the macro stand as one statement. It
// is an EXPECT, so a wrong picture does not keep the later ones of the same test from being
// compared.
#define EXPECT_SAME_PICTURE(a, b)                     \
    do {                                              \
        std::string why_;                             \
        EXPECT_TRUE(same_picture((a), (b), why_)) << why_; \
    } while (0)

// The steps of pagedemo as a user sees them: page 0 at the start, page 1 after the first key,
// three DAC colours changed after the second. Keys and the mouse show in the two bottom lines.
const char kSteps[] =
    "# the three steps\n"
    "screenshot step0.png\n"
    "key A\n"
    "screenshot step1.png\n"
    "text \"b?\"\n"
    "mouse 200 50\n"
    "press left\n"
    "screenshot step2.png\n"
    "key Esc\n";

// pagedemo and its child under another name in dir/BIN, drive C: at dir. Returns the settings
// that go with them.
std::vector<std::string> install_pair(const std::string& dir) {
    // The directory must exist already and have no BIN with these files in it, since copy_file
    // throws when its target is there. Each test therefore calls this once for its directory.
    fs::create_directory(dir + "/BIN");
    fs::copy_file(std::string(KIT_BIN_DIR) + "/pagedemo", dir + "/BIN/pagedemo");
    fs::copy_file(std::string(KIT_BIN_DIR) + "/pagedemo", dir + "/BIN/pagekid");
    return {"KIT_DRIVE_C=" + dir};
}

class HeadlessRun : public TempDir {
protected:
    // Takes the settings by value because it adds its own to them. It may be called again within a
    // test: the script is written anew, and screenshots of the same name replace the earlier ones.
    Outcome run(const std::string& script, std::vector<std::string> settings = {}) {
        write_file(path("script.txt"), script);
        settings.push_back("KIT_HEADLESS=1");
        settings.push_back("KIT_SCRIPT=script.txt");
        return Program(dir_, settings).finish(60);
    }
};

TEST_F(HeadlessRun, TheStepsMatchTheReferencesAndASecondRunGivesTheSameBytes) {
    Outcome r = run(kSteps);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("step0.png"), reference("pagedemo_page0.png"));
    EXPECT_SAME_PICTURE(path("step1.png"), reference("pagedemo_page1.png"));
    EXPECT_SAME_PICTURE(path("step2.png"), reference("pagedemo_palette.png"));

    // The bytes must be in memory before the second run, which writes over the same three files.
    std::string first[3] = {file_bytes(path("step0.png")), file_bytes(path("step1.png")),
                            file_bytes(path("step2.png"))};
    r = run(kSteps);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(file_bytes(path("step0.png")), first[0]);
    EXPECT_EQ(file_bytes(path("step1.png")), first[1]);
    EXPECT_EQ(file_bytes(path("step2.png")), first[2]);
}

TEST_F(HeadlessRun, TheScriptGoesOnInAChildProgramAndBack) {
    // F2 starts the child, the first Esc ends it and the second ends the parent. The child has to
    // take up the script at the line after F2, and the parent at the line after the first Esc; a
    // script begun anew in either would give other pictures.
    write_file(path("script.txt"),
               "key F2\nscreenshot child.png\nkey Esc\nscreenshot back.png\nkey Esc\n");
    std::vector<std::string> settings = install_pair(dir_);
    settings.push_back("KIT_HEADLESS=1");
    settings.push_back("KIT_SCRIPT=script.txt");
    // Runs the copy in BIN, because pagekid exists only beside that one.
    Outcome r = Program(dir_, settings, path("BIN/pagedemo")).finish(60);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The child's box on the parent's screen, then the parent showing the child's exit code.
    std::string why;
    // Asks only that the child changed the screen; there is no reference for its box here.
    EXPECT_FALSE(same_picture(path("child.png"), reference("pagedemo_page0.png"), why));
    EXPECT_SAME_PICTURE(path("back.png"), reference("pagedemo_child.png"));
}

TEST_F(HeadlessRun, TheScriptChangesDisksAndRaisesCriticalErrors) {
    // F3 reads A:\DISK.TXT: drive A empty (not ready), then the disk from the start directory,
    // one injected write-protect error, the disk again, and out again.
    fs::create_directory(path("disk"));
    // The host's name is in lower case while the program opens DISK.TXT, so the run also covers
    // finding a file without regard to case.
    write_file(path("disk/disk.txt"), "HELLO world\r\n");
    // The five F3 keys in order: no disk gives CE2, the disk gives HELLO, the injected code 0
    // gives CE0, the next read gives HELLO again because the error was set for one time, and after
    // "drive A none" comes CE2 once more.
    Outcome r = run("key F3\ndrive A disk\nkey F3\ncriterr A 0 1\nkey F3\nkey F3\n"
                    "drive A none\nkey F3\nscreenshot drives.png\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The typed line reads "CE2 HELLO CE0 HELLO CE2".
    EXPECT_SAME_PICTURE(path("drives.png"), reference("pagedemo_drives.png"));
}

// The exit code tells how a run ended: 0 for the program's own end or "quit", 2 for a script
// error, 124 for the time limit and 125 for a script that ran out while the program went on.
TEST_F(HeadlessRun, HowARunEnds) {
    struct Case {
        const char* script;
        const char* setting;  // one more environment setting, or ""
        int exit_code;
        const char* says;  // on stderr
    };
    const Case cases[] = {
        {"key 1\n", "", 125, "headless: end of script"},
        {"", "", 125, "headless: end of script"},
        {"wait 500\nquit\n", "", 0, ""},
        {"quit\nkey 1\n", "", 0, ""},
        {"key Esc\nkey 1\n", "", 0, ""},  // the program ends before the script
        {"mouse 10 20\nclick right\nmove 5 -5\npress left\nrelease left\nkey Esc\n", "", 0, ""},
        {"key 1\n\nkey Blah\n", "", 2, "line 3: unknown key \"Blah\""},
        {"screenshot no/such/dir/x.png\n", "", 2, "cannot write the screenshot"},
        {"screenshot-after 10 no/such/dir/x.png\n", "", 2, "line 1: cannot write the screenshot"},
        {"wait 5000\nquit\n", "KIT_MAX_SECONDS=2", 124, "time limit"},
        {"screenshot-after 5000 late.png\nquit\n", "KIT_MAX_SECONDS=2", 124, "time limit"},
        {"key 1\nscreenshot-after 100 last.png\n", "", 125, "headless: end of script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> settings;
        if (*c.setting) settings.push_back(c.setting);
        Outcome r = run(c.script, settings);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        // An empty text is found at position 0, so rows without a message check just the exit
        // code.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// F4 fades page 0 out and in, 15 pauses of 50 ms each way, from about 2 ms after the key. The
// timed shots fall mid-step: level 8 of 15 going out, 325 ms after the key; level 12 coming
// back, 1000 ms after that shot. The plain screenshot after them waits for the program to wait
// again, the fade over.
TEST_F(HeadlessRun, ScreenshotAfterCatchesTheProgramsOwnPauseOrItsWait) {
    // With the first step about 2 ms after the key, 325 ms lie 323 ms into the fade. Six pauses
    // take 300, so the shot falls in the seventh, at level 15 - 7 = 8. The next shot is 1323 ms
    // in, during the 27th pause, which is the 12th on the way back. Each shot has some 25 ms to
    // spare on either side; a change to the pauses or the step count needs new times here.
    Outcome r = run("screenshot-after 200 start.png\n"
                    "key F4\n"
                    "screenshot-after 325 out.png\n"
                    "screenshot-after 1000 in.png\n"
                    "screenshot back.png\n"
                    "key A\n"
                    "screenshot page1.png\n"
                    "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("start.png"), reference("pagedemo_page0.png"));
    EXPECT_SAME_PICTURE(path("out.png"), reference("pagedemo_fade_out.png"));
    EXPECT_SAME_PICTURE(path("in.png"), reference("pagedemo_fade_in.png"));
    EXPECT_SAME_PICTURE(path("back.png"), reference("pagedemo_page0.png"));
    // The key after the shots reaches the program as the first key of the run does.
    EXPECT_SAME_PICTURE(path("page1.png"), reference("pagedemo_page1.png"));
}

// A shot armed by the parent falls due while its child program waits: the child serves it.
TEST_F(HeadlessRun, ScreenshotAfterIsTakenInAChildProgram) {
    // The timed shot is armed while F2 is starting the child, and the plain one follows once the
    // child waits. Both should show the same box, so they are compared with each other.
    write_file(path("script.txt"), "key F2\nscreenshot-after 300 timed.png\nscreenshot child.png\n"
                                   "key Esc\nscreenshot back.png\nkey Esc\n");
    std::vector<std::string> settings = install_pair(dir_);
    settings.push_back("KIT_HEADLESS=1");
    settings.push_back("KIT_SCRIPT=script.txt");
    Outcome r = Program(dir_, settings, path("BIN/pagedemo")).finish(60);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("timed.png"), path("child.png"));
    EXPECT_SAME_PICTURE(path("back.png"), reference("pagedemo_child.png"));
}

// A line of 60 characters, some with Shift, to a program that reads slower than the keyboard
// sends: the keys wait for room in the BIOS buffer, none is lost, none comes twice, in order.
// One that throws its type-ahead away after each key loses what came meanwhile, the same keys
// as when they all went to the keyboard at once.
TEST_F(HeadlessRun, AKeyWaitsForRoomInTheBufferAndTypeAheadStaysAsTyped) {
    const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 ABCDE";
    // Guards the length the test is about: the line must be longer than the buffer holds, or no
    // key would have to wait.
    ASSERT_EQ(line.size(), 60u);
    struct Case {
        std::vector<std::string> args;
        const char* read;
    };
    // The pointers in the first two rows lead into the string above, which outlives the table. In
    // the flush rows the slower reader keeps 7 of the 60 characters and the faster one 33. The
    // closing Enter of the script is not part of what the program writes.
    const Case cases[] = {
        {{"typed", "20", "D:\\OUT.TXT"}, line.c_str()},
        {{"typed", "0", "D:\\OUT.TXT"}, line.c_str()},
        {{"typed", "20", "D:\\OUT.TXT", "flush"}, "Tbj d6D"},
        {{"typed", "3", "D:\\OUT.TXT", "flush"}, "Th uc rw o up vrtelz o 13579ABCDE"},
    };
    write_file(path("script.txt"), "text \"" + line + "\"\nkey Enter\n");
    // Drive D: is the test's directory, so D:\OUT.TXT turns up there as OUT.TXT.
    const std::vector<std::string> settings = {"KIT_HEADLESS=1", "KIT_SCRIPT=script.txt",
                                               "KIT_DRIVE_D=" + dir_};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + (c.args.size() > 3 ? " flush" : ""));
        // Without this, a run that writes nothing would pass on the file of the run before it. A
        // missing file is no error for remove.
        fs::remove(path("OUT.TXT"));
        Outcome r = Program(dir_, settings, std::string(KIT_BIN_DIR) + "/doschild", c.args)
                        .finish(60);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(file_bytes(path("OUT.TXT")), c.read);
    }
}

TEST_F(HeadlessRun, ABadLineStopsTheRunBeforeAnythingHappens) {
    // The whole script is checked first: the screenshot before the bad line is not taken.
    Outcome r = run("screenshot early.png\nkey A\nclick middle\n");
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("early.png")));
}

TEST_F(HeadlessRun, AMissingScriptIsAnError) {
    Outcome r = Program(dir_, {"KIT_HEADLESS=1", "KIT_SCRIPT=missing.txt"}).finish(60);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, NoDisplayMeansHeadlessEvenWithoutBeingAsked) {
    write_file(path("script.txt"), "screenshot s.png\nquit\n");
    // No DISPLAY is passed on; KIT_HEADLESS is not set.
    Outcome r = Program(dir_, {"KIT_SCRIPT=script.txt"}).finish(60);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("s.png"), reference("pagedemo_page0.png"));
}

TEST_F(HeadlessRun, AWindowThatCannotOpenEndsARunThatAskedForIt) {
    // Asking for a window with KIT_WINDOW=1 turns the failed display into exit code 1. The same
    // display without that setting falls back to a headless run, as a test below checks.
    Outcome r = Program(dir_, {"KIT_WINDOW=1", "DISPLAY=:9999"}).finish(20);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, ADisplayThatCannotBeUsedMeansHeadless) {
    write_file(path("script.txt"), "screenshot s.png\nquit\n");
    // A display is named but no server answers; nobody asked for a window.
    Outcome r = Program(dir_, {"DISPLAY=:9999", "KIT_SCRIPT=script.txt"}).finish(20);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("s.png"), reference("pagedemo_page0.png"));
}

// ---------------------------------------------------------------------------------------------
// Window runs under a virtual X server. libX11 and libXtst are opened at run time, so the test
// program needs neither to link.

struct XApi {
    // The function pointers have no values of their own; they may be called only after load() has
    // returned true.
    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* (*OpenDisplay)(const char*);
    int (*CloseDisplay)(Display*);
    Window (*RootWindowOf)(Display*);
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*);
    Status (*FetchName)(Display*, Window, char**);
    int (*Free)(void*);
    XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*);
    Bool (*TranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*);
    KeyCode (*KeysymToKeycode)(Display*, KeySym);
    Atom (*InternAtom)(Display*, const char*, Bool);
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*);
    int (*SetInputFocus)(Display*, Window, int, Time);
    int (*Sync)(Display*, Bool);
    XErrorHandler (*SetErrorHandler)(XErrorHandler);
    int (*FakeKeyEvent)(Display*, unsigned, Bool, unsigned long);
    int (*FakeMotionEvent)(Display*, int, int, int, unsigned long);
    int (*FakeButtonEvent)(Display*, unsigned, Bool, unsigned long);

    // The pointer type comes from the member passed in, so the cast follows the declaration above.
    // Nothing compares that declaration with the library, so a wrong signature would show up only
    // when called.
    template <class F>
    bool sym(void* lib, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(lib, name));
        return f != nullptr;
    }
    // Stops at the first library or symbol that is missing and leaves the remaining members unset.
    // start_server then opens no connection, and the window tests are skipped instead of failing.
    bool load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        return sym(x11, OpenDisplay, "XOpenDisplay") && sym(x11, CloseDisplay, "XCloseDisplay") &&
               sym(x11, RootWindowOf, "XDefaultRootWindow") &&
               sym(x11, QueryTree, "XQueryTree") && sym(x11, FetchName, "XFetchName") &&
               sym(x11, Free, "XFree") && sym(x11, GetImage, "XGetImage") &&
               sym(x11, GetWindowAttributes, "XGetWindowAttributes") &&
               sym(x11, TranslateCoordinates, "XTranslateCoordinates") &&
               sym(x11, KeysymToKeycode, "XKeysymToKeycode") &&
               sym(x11, InternAtom, "XInternAtom") && sym(x11, SendEvent, "XSendEvent") &&
               sym(x11, SetInputFocus, "XSetInputFocus") && sym(x11, Sync, "XSync") &&
               sym(x11, SetErrorHandler, "XSetErrorHandler") &&
               sym(xtst, FakeKeyEvent, "XTestFakeKeyEvent") &&
               sym(xtst, FakeMotionEvent, "XTestFakeMotionEvent") &&
               sym(xtst, FakeButtonEvent, "XTestFakeButtonEvent");
    }
};

// Xlib's default handler ends the process on an error, so a window closed between being listed and
// being queried would take the whole test program down. With this handler such a call just reports
// failure through its return value.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }  // a window may vanish while we look

// Looks for an executable file of that name in each directory of PATH, skipping empty entries.
// When PATH is unset, /usr/bin and /bin are tried.
bool on_path(const char* name) {
    const char* p = std::getenv("PATH");
    std::istringstream dirs(p ? p : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Holds the virtual server and one X connection for a whole suite and gives its tests the tools to
// find a window, read its pixels and send it input. The static members are shared with the derived
// fixture, so each suite has to start and stop them for itself.
class WindowRun : public TempDir {
protected:
    // 800 x 600: room for the window at scale 1 only, so its pixels are the frame's.
    static void SetUpTestSuite() { start_server("800x600x24"); }
    // Every early return leaves dpy_ null, and SetUp reads that as a reason to skip. The error
    // handler is installed once a connection exists, before any window is looked at.
    static void start_server(const char* screen) {
        if (!on_path("Xvfb") || !x_.load()) return;
        if (!server_.start(screen)) return;
        display_name_ = server_.display();
        dpy_ = x_.OpenDisplay(display_name_.c_str());
        if (dpy_) x_.SetErrorHandler(ignore_x_errors);
    }
    static void TearDownTestSuite() {
        // The connection is closed while its server still runs. The pointer is then cleared, so
        // that a later suite whose server fails to start skips its tests and does not use a closed
        // display.
        if (dpy_) x_.CloseDisplay(dpy_);
        dpy_ = nullptr;
        server_.stop();
    }
    void SetUp() override {
        if (!dpy_) GTEST_SKIP() << "no virtual X server (Xvfb, libX11, libXtst)";
        TempDir::SetUp();
        // The pointer outside where the window will be: entering it would move the mouse.
        x_.FakeMotionEvent(dpy_, 0, 0, 0, 0);
        x_.Sync(dpy_, False);
    }

    std::vector<std::string> window_settings() const {
        return {"KIT_WINDOW=1", "DISPLAY=" + display_name_};
    }

    // The top-level window titled `title`, waiting for it to appear.
    Window find_window(const char* title, double seconds = 10) {
        // Looks at least once and then every 20 ms until the time is up, and returns 0 if nothing
        // matched. Only direct children of the root window are examined. A window counts once it
        // is viewable, since its pixels cannot be read before that.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            Window root_ret, parent, *children = nullptr;
            unsigned n = 0;
            Window found = 0;
            if (x_.QueryTree(dpy_, x_.RootWindowOf(dpy_), &root_ret, &parent, &children, &n)) {
                for (unsigned i = 0; i < n && !found; ++i) {
                    char* name = nullptr;
                    XWindowAttributes a;
                    // Both the name and the list of children are allocated by Xlib. A match ends
                    // the loop through its condition and not through a break or return, so both
                    // are still freed.
                    if (x_.FetchName(dpy_, children[i], &name) && name) {
                        if (std::strcmp(name, title) == 0 &&
                            x_.GetWindowAttributes(dpy_, children[i], &a) &&
                            a.map_state == IsViewable)
                            found = children[i];
                        x_.Free(name);
                    }
                }
                if (children) x_.Free(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return 0;
    }

    // What the window shows, one pixel per frame pixel (the window is an integer multiple).
    bool capture(Window w, std::vector<uint32_t>& px, int& width, int& height) {
        XWindowAttributes a;
        if (!x_.GetWindowAttributes(dpy_, w, &a)) return false;
        // A window 1280 wide has scale 2. One 700 wide gives 1 by integer division but is not 640
        // wide, so it is refused, as is anything narrower than 640.
        int scale = a.width / 640;
        if (scale < 1 || a.width != 640 * scale || a.height % scale != 0) return false;
        XImage* img = x_.GetImage(dpy_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes,
                                  ZPixmap);
        // XGetImage fails when the window is not viewable or lies partly off the screen. The error
        // goes to ignore_x_errors, and the null image is all that is seen here.
        if (!img) return false;
        width = 640;
        height = a.height / scale;
        px.assign(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Takes the top left pixel of each block: at scale 2, frame pixel (3, 5) is read
                // at (6, 10). XGetPixel and XDestroyImage are macros that call through the image's
                // own function pointers, so they need no entry in XApi.
                unsigned long v = XGetPixel(img, x * scale, y * scale);
                px[size_t(y) * width + x] = uint32_t(v & 0xFFFFFF);
            }
        XDestroyImage(img);
        return true;
    }

    // Waits until the window shows the picture of the PNG file.
    bool window_shows(Window w, const std::string& png, std::string& why, double seconds = 30) {
        std::vector<uint32_t> want, got;
        int ww = 0, wh = 0, gw = 0, gh = 0;
        if (!pc::read_png(png.c_str(), want, ww, wh)) return why = "cannot read " + png, false;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The window follows its input with a delay, so it is captured again until it matches. A
        // mismatch is not an error until the time runs out, which makes a failing picture cost the
        // full wait.
        do {
            if (capture(w, got, gw, gh) && gw == ww && gh == wh && got == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        // The sizes agree only if some capture succeeded at the wanted size. The last such picture
        // is then saved as window.png for a look at the difference.
        if (gw == ww && gh == wh && pc::write_png(path("window.png").c_str(), got, gw, gh))
            why = "the window shows " + path("window.png") + ", not " + png;
        else
            why = "no capture of the window in its size";
        return false;
    }

    // Keys go to the focus window; focus is given again before every key, since a focus set
    // while the window was still being mapped can be lost.
    void focus(Window w) {
        focus_ = w;
        x_.SetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
        x_.Sync(dpy_, False);
    }
    void key(KeySym sym, bool down) {
        // Before focus() has been called focus_ is 0 and the key goes wherever the server's focus
        // happens to be.
        if (focus_) x_.SetInputFocus(dpy_, focus_, RevertToPointerRoot, CurrentTime);
        // A keysym is turned into the key that carries it, without the Shift it may need, so
        // callers press Shift themselves. The Sync after it makes sure that the server has handled
        // this event before the next one is sent.
        x_.FakeKeyEvent(dpy_, x_.KeysymToKeycode(dpy_, sym), down, 0);
        x_.Sync(dpy_, False);
    }
    void tap(KeySym sym) {
        key(sym, true);
        key(sym, false);
    }

    // Sends the message a window manager sends when the user closes a window. X does not destroy
    // the window for it; the program has to react and end by itself, which is what the callers
    // check with its exit code.
    void close_window(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = x_.InternAtom(dpy_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(x_.InternAtom(dpy_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window, whatever
        // events that client has selected.
        x_.SendEvent(dpy_, w, False, NoEventMask, &e);
        x_.Sync(dpy_, False);
    }

    Window focus_ = 0;
    static XApi x_;
    static testsupport::XServer server_;
    static std::string display_name_;
    static Display* dpy_;
};

XApi WindowRun::x_;
testsupport::XServer WindowRun::server_;
std::string WindowRun::display_name_;
Display* WindowRun::dpy_ = nullptr;

TEST_F(WindowRun, AScriptedWindowShowsWhatTheHeadlessRunShows) {
    // The steps of kSteps with a pause after each, while the window is looked at.
    write_file(path("script.txt"),
               "screenshot step0.png\nscreenshot-after 300 timed.png\nwait 2500\n"
               "key A\nscreenshot step1.png\nwait 2500\n"
               "text \"b?\"\nmouse 200 50\npress left\nscreenshot step2.png\nwait 2500\n"
               "quit\n");
    // The pauses of 2500 ms in the script hold each picture long enough for window_shows, which
    // looks every 20 ms. They must stay well above the time one capture takes, or a step could
    // pass unseen.
    std::vector<std::string> settings = window_settings();
    settings.push_back("KIT_SCRIPT=script.txt");
    Program prog(dir_, settings);
    Window w = find_window("pagedemo");
    ASSERT_NE(w, 0u) << "no window titled after the program";
    const char* refs[] = {"pagedemo_page0.png", "pagedemo_page1.png", "pagedemo_palette.png"};
    for (const char* ref : refs) {
        SCOPED_TRACE(ref);
        std::string why;
        EXPECT_TRUE(window_shows(w, reference(ref), why)) << why;
    }
    Outcome r = prog.finish(30);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_SAME_PICTURE(path("step0.png"), reference("pagedemo_page0.png"));
    EXPECT_SAME_PICTURE(path("timed.png"), reference("pagedemo_page0.png"));
    EXPECT_SAME_PICTURE(path("step1.png"), reference("pagedemo_page1.png"));
    EXPECT_SAME_PICTURE(path("step2.png"), reference("pagedemo_palette.png"));
}

TEST_F(WindowRun, KeysAndTheMouseOfTheWindowReachTheProgramAndClosingEndsIt) {
    Program prog(dir_, window_settings());
    Window w = find_window("pagedemo");
    ASSERT_NE(w, 0u) << "no window titled after the program";
    std::string why;
    // Waits for the first picture before sending anything, so that the keys meet a program that
    // has drawn its screen.
    ASSERT_TRUE(window_shows(w, reference("pagedemo_page0.png"), why)) << why;

    int wx = 0, wy = 0;
    Window child;
    // Fake pointer motion is given in screen coordinates, so the window's origin on the root
    // window is needed to aim at a place inside it.
    ASSERT_TRUE(x_.TranslateCoordinates(dpy_, w, x_.RootWindowOf(dpy_), 0, 0, &wx, &wy,
                                        &child));
    focus(w);
    // The same input as kSteps: a, b, ?, the pointer to logical (200, 50), the left button held.
    tap(XK_a);
    EXPECT_TRUE(window_shows(w, reference("pagedemo_page1.png"), why)) << why;
    tap(XK_b);
    // The slash key gives "?" only while Shift is held, hence the separate press and release
    // around it.
    key(XK_Shift_L, true);
    tap(XK_slash);
    key(XK_Shift_L, false);
    x_.FakeMotionEvent(dpy_, 0, wx + 200, wy + 100, 0);  // frame row 100 is logical row 50
    x_.FakeButtonEvent(dpy_, 1, True, 0);
    x_.Sync(dpy_, False);
    // The button is still down here, because kSteps takes its picture after "press left" without a
    // release.
    EXPECT_TRUE(window_shows(w, reference("pagedemo_palette.png"), why)) << why;
    x_.FakeButtonEvent(dpy_, 1, False, 0);

    close_window(w);
    Outcome r = prog.finish(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(WindowRun, TheTitleNamesTheChildWhileItRuns) {
    std::vector<std::string> settings = install_pair(dir_);
    for (const std::string& s : window_settings()) settings.push_back(s);
    Program prog(dir_, settings, path("BIN/pagedemo"));
    Window w = find_window("pagedemo");
    ASSERT_NE(w, 0u) << "no window titled after the program";
    focus(w);
    tap(XK_F2);
    // The same window must carry the new title: the child takes over its parent's window and does
    // not open another.
    EXPECT_EQ(find_window("pagekid"), w);
    tap(XK_Escape);  // the child ends
    EXPECT_EQ(find_window("pagedemo"), w);
    std::string why;
    EXPECT_TRUE(window_shows(w, reference("pagedemo_child.png"), why)) << why;
    // Closing the window while the child runs ends both.
    tap(XK_F2);
    EXPECT_EQ(find_window("pagekid"), w);
    close_window(w);
    Outcome r = prog.finish(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// A desktop with room for the window at twice the frame's size: a window pixel is not a frame
// pixel.
class LargeWindowRun : public WindowRun {
protected:
    // Replaces the base fixture's start-up with a larger screen; the matching shutdown is
    // inherited. A frame is 640 by 400, two frame rows to a logical one, so twice its size is 1280
    // by 800 and fits.
    static void SetUpTestSuite() { start_server("1280x1024x24"); }
};

// The window's pointer is absolute. "pagedemo pointer" keeps a pointer of its own, started away
// from the driver's and summing the motion at half speed: wherever the window's pointer enters
// and goes, the program's pointer is there, as a script's "mouse" puts it in a headless run.
TEST_F(LargeWindowRun, TheProgramsOwnPointerGoesWhereTheWindowsPointerIs) {
    const struct Place {
        int x, y;  // logical
    } places[] = {{600, 40}, {20, 190}, {321, 101}, {639, 0}};
    std::string script = "screenshot start.png\n";
    for (size_t i = 0; i < std::size(places); ++i)
        script += "mouse " + std::to_string(places[i].x) + " " + std::to_string(places[i].y) +
                  "\nscreenshot at" + std::to_string(i) + ".png\n";
    write_file(path("script.txt"), script + "quit\n");
    const std::string pagedemo = std::string(KIT_BIN_DIR) + "/pagedemo";
    // The headless run comes first, since its shots start.png and at0.png to at3.png are what the
    // window is compared with. The window run gets no script, so its pointer moves by X events
    // alone.
    Outcome headless = Program(dir_, {"KIT_HEADLESS=1", "KIT_SCRIPT=script.txt"}, pagedemo, {"pointer"}).finish(60);
    ASSERT_EQ(headless.exit_code, 0) << headless.err;

    Program prog(dir_, window_settings(), pagedemo, {"pointer"});
    Window w = find_window("pagedemo");
    ASSERT_NE(w, 0u) << "no window titled after the program";
    XWindowAttributes a;
    ASSERT_TRUE(x_.GetWindowAttributes(dpy_, w, &a));
    // The factors 2 and 4 used below hold at this scale and no other, so another width ends the
    // test here.
    ASSERT_EQ(a.width, 1280) << "the window is not twice the frame's size";
    int wx = 0, wy = 0;
    Window child;
    ASSERT_TRUE(x_.TranslateCoordinates(dpy_, w, x_.RootWindowOf(dpy_), 0, 0, &wx, &wy, &child));
    std::string why;
    ASSERT_TRUE(window_shows(w, path("start.png"), why)) << "the pointer's start: " << why;
    // For (600, 40) the pointer goes to 1201 and 161 from the window's corner. The added 1 keeps
    // it inside the block of that logical pixel, which spans 1200 to 1201 and 160 to 163. For
    // column 639 it gives 1279, the last column of the window.
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(i);
        // Window pixels: two a frame pixel across, four a logical row down.
        x_.FakeMotionEvent(dpy_, 0, wx + 2 * places[i].x + 1, wy + 4 * places[i].y + 1, 0);
        x_.Sync(dpy_, False);
        EXPECT_TRUE(window_shows(w, path("at" + std::to_string(i) + ".png"), why, 10)) << why;
    }
    close_window(w);
    Outcome r = prog.finish(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
