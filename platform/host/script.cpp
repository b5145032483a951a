// The script of a headless (or scripted window) run: one command whenever the program waits,
// a timed screenshot when its moment comes.
#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/mouse.h"

namespace pc::detail {

void host_request_quit();  // host.cpp

namespace {

constexpr uint8_t kLeftShift = 0x2A, kCtrl = 0x1D, kAlt = 0x38;

// The position in the script belongs to the machine, so that a program started next goes on
// with the same script. Each program parses the file itself.
struct ScriptState {
    uint8_t active;
    uint8_t settling;      // the last command was input: wait for the program to take it
    uint16_t buttons;      // mouse buttons the script holds
    uint32_t index;        // the next command
    uint32_t input_tick;   // the BIOS tick count when the input was given
    uint64_t wait_until;   // virtual time the next command waits for (wait MS)
    uint8_t shot_armed;    // the next command is a screenshot-after, due at shot_due
    uint64_t shot_due;
    uint32_t typing;       // 1 + the index of the command whose keys are still going out, or 0
    uint32_t typed;        // how many of its keys went out
    uint64_t type_at;      // the next key goes out no sooner (the BIOS buffer was full)
    char start_dir[PATH_MAX];
    char script_path[PATH_MAX];
};

ScriptState& script_state() { return shared<ScriptState>("script"); }

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The text after the first `words` words of the line.
std::string rest_after(const std::string& line, int words) {
    size_t p = 0;
    for (int i = 0; i < words; ++i) {
        p = line.find_first_not_of(" \t", p);
        if (p == std::string::npos) return "";
        p = line.find_first_of(" \t", p);
        if (p == std::string::npos) return "";
    }
    return trim(line.substr(p));
}

bool number(const std::string& s, long lo, long hi, long& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

bool drive_letter(const std::string& s, int& drive) {
    std::string d = s;
    if (d.size() == 2 && d[1] == ':') d.resize(1);
    if (d.size() != 1 || !std::isalpha(static_cast<unsigned char>(d[0]))) return false;
    drive = std::toupper(static_cast<unsigned char>(d[0])) - 'A';
    return true;
}

bool button_name(const std::string& s, uint16_t& b) {
    if (s == "left") b = 1;
    else if (s == "right") b = 2;
    else return false;
    return true;
}

void stroke(std::vector<ScriptKey>& keys, uint8_t scan, bool extended) {
    keys.push_back({scan, extended, true});
    keys.push_back({scan, extended, false});
}

// A key of the script: a name of the keyboard ("Enter", "F1", "A") or one character ("x", "?"),
// with S-, C-, A- in front for Shift, Ctrl, Alt held around it.
bool key_press(const std::string& word, std::vector<ScriptKey>& keys, std::string& error) {
    std::string name = word;
    bool shift = false, ctrl = false, alt = false;
    while (name.size() > 2 && name[1] == '-' && std::strchr("SCA", name[0])) {
        (name[0] == 'S' ? shift : name[0] == 'C' ? ctrl : alt) = true;
        name.erase(0, 2);
    }
    uint8_t scan = 0;
    bool extended = false, needs_shift = false;
    // A letter names its key; another character is typed, with Shift where it needs it ("?").
    bool typed = name.size() == 1 && !std::isalpha(static_cast<unsigned char>(name[0]));
    bool found = typed ? key_for_char(name[0], &scan, &needs_shift)
                       : key_by_name(name.c_str(), &scan, &extended);
    if (!found) {
        error = "unknown key \"" + word + "\"";
        return false;
    }
    shift = shift || needs_shift;
    if (ctrl) keys.push_back({kCtrl, false, true});
    if (alt) keys.push_back({kAlt, false, true});
    if (shift) keys.push_back({kLeftShift, false, true});
    stroke(keys, scan, extended);
    if (shift) keys.push_back({kLeftShift, false, false});
    if (alt) keys.push_back({kAlt, false, false});
    if (ctrl) keys.push_back({kCtrl, false, false});
    return true;
}

bool text_keys(const std::string& arg, std::vector<ScriptKey>& keys, std::string& error) {
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') {
        error = "text needs a quoted string";
        return false;
    }
    for (size_t i = 1; i + 1 < arg.size(); ++i) {
        char c = arg[i];
        if (c == '\\') {
            if (i + 2 >= arg.size() || (arg[i + 1] != '"' && arg[i + 1] != '\\')) {
                error = "text: only \\\" and \\\\ may follow a backslash";
                return false;
            }
            c = arg[++i];
        } else if (c == '"') {
            error = "text: a quote inside the string needs a backslash";
            return false;
        }
        uint8_t scan = 0;
        bool shift = false;
        if (static_cast<unsigned char>(c) >= 0x80 || !key_for_char(c, &scan, &shift)) {
            error = std::string("text: no key types '") + c + "'";
            return false;
        }
        if (shift) keys.push_back({kLeftShift, false, true});
        stroke(keys, scan, false);
        if (shift) keys.push_back({kLeftShift, false, false});
    }
    return true;
}

bool position(const std::string& xs, const std::string& ys, int& x, int& y) {
    long lx, ly;
    if (!number(xs, 0, 639, lx) || !number(ys, 0, 199, ly)) return false;
    x = int(lx);
    y = int(ly);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Running it.

std::vector<ScriptCommand> g_commands;
std::vector<int> g_lines;  // the file's line number of each command
bool g_loaded = false;

[[noreturn]] void script_fail(const std::string& what) {
    std::fprintf(stderr, "headless: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(2);
}

void load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) script_fail(std::string("cannot read the script ") + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptCommand cmd;
        std::string error;
        if (!parse_script_line(line, cmd, error))
            script_fail(std::string(path) + " line " + std::to_string(number) + ": " + error);
        if (cmd.op == ScriptCommand::None) continue;
        g_commands.push_back(std::move(cmd));
        g_lines.push_back(number);
    }
    if (in.bad()) script_fail(std::string("cannot read the script ") + path);
    g_loaded = true;
}

std::string from_start_dir(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return std::string(script_state().start_dir) + "/" + path;
}

uint32_t bios_tick_count() { return uint32_t(peek(0x40, 0x6C)) | uint32_t(peek(0x40, 0x6E)) << 16; }

bool key_buffer_empty() { return peek(0x40, 0x1A) == peek(0x40, 0x1C); }

// A command's keys go to the keyboard one press or release at a time, each once the controller
// has passed on the one before, a press only while the BIOS buffer has room, as a person types:
// sent all at once, a long line overran the buffer of a program reading slower than that. Taking
// a word from the buffer touches no device, so a full one is looked at again each millisecond.
// Type-ahead stays as typed: a program that flushes it loses what came meanwhile.
uint64_t typing_next_due() {
    const ScriptState& s = script_state();
    if (!s.typing || keyboard_pending()) return UINT64_MAX;  // the byte's reading wakes it
    return s.type_at;
}

void typing_service(uint64_t now) {
    ScriptState& s = script_state();
    if (!s.typing || keyboard_pending() || now < s.type_at) return;
    if (!g_loaded) load(s.script_path);
    const std::vector<ScriptKey>& keys = g_commands[s.typing - 1].keys;
    const ScriptKey& k = keys[s.typed];
    if (k.down && key_buffer_full()) {
        s.type_at = now + 1000;
        return;
    }
    s.type_at = 0;
    key_event(k.scan, k.extended, k.down);
    if (++s.typed == keys.size()) s.typing = 0;
}

// Registered as the program loads, before the keyboard, so that a key fed at a safe point is
// passed on in the same one when its time has come. A child program feeds them on too.
const bool g_typing_device = (add_timed_device(typing_next_due, typing_service), true);

// Carries out command i. True when it was input, after which the program must settle.
bool run(uint32_t i) {
    ScriptState& s = script_state();
    const ScriptCommand& c = g_commands[i];
    const int line = g_lines[i];
    switch (c.op) {
    case ScriptCommand::Keys:
        if (!c.keys.empty()) {
            s.typing = i + 1;
            s.typed = 0;
            s.type_at = 0;
            typing_service(now_us());
        }
        return true;
    case ScriptCommand::Mouse:
        mouse_move_to(c.x, c.y);
        return true;
    case ScriptCommand::Move:
        mouse_move(c.x, c.y);
        return true;
    case ScriptCommand::Click:
        if (c.has_position) mouse_move_to(c.x, c.y);
        mouse_buttons(uint16_t(s.buttons | c.button));
        mouse_buttons(s.buttons);
        return true;
    case ScriptCommand::Press:
        s.buttons = uint16_t(s.buttons | c.button);
        mouse_buttons(s.buttons);
        return true;
    case ScriptCommand::Release:
        s.buttons = uint16_t(s.buttons & ~c.button);
        mouse_buttons(s.buttons);
        return true;
    case ScriptCommand::Wait:
        s.wait_until = now_us() + uint64_t(c.ms) * 1000;
        return false;
    case ScriptCommand::Screenshot:
    case ScriptCommand::ScreenshotAfter: {
        std::string path = from_start_dir(c.path);
        if (!pc::screenshot(path.c_str()))
            script_fail("line " + std::to_string(line) + ": cannot write the screenshot " + path);
        return false;
    }
    case ScriptCommand::Drive:
        dos_set_drive(c.drive, c.path.empty() ? nullptr : from_start_dir(c.path).c_str());
        return false;
    case ScriptCommand::CritErr:
        dos_inject_critical_error(c.drive, c.code, c.times);
        return false;
    case ScriptCommand::Quit:
        host_request_quit();
        return false;
    case ScriptCommand::None:
        break;
    }
    return false;
}

// A screenshot-after counts from `from`, the moment the command before it was done. It is armed
// then rather than when the program next waits: the program may be in a pause of its own by then.
bool arm_timed_shot(ScriptState& s, uint64_t from) {
    if (s.index >= g_commands.size() || g_commands[s.index].op != ScriptCommand::ScreenshotAfter)
        return false;
    s.shot_due = from + uint64_t(g_commands[s.index].ms) * 1000;
    s.shot_armed = 1;
    devices_touched();
    return true;
}

uint64_t shot_next_due() {
    const ScriptState& s = script_state();
    return s.shot_armed ? s.shot_due : UINT64_MAX;
}

// Served in whatever wait the program is in, its own pauses (delay, wait_us) included; a shot
// takes no input, and the settling of an input before it is left to the command after it.
void shot_service(uint64_t) {
    ScriptState& s = script_state();
    if (!s.shot_armed) return;
    if (!g_loaded) load(s.script_path);
    s.shot_armed = 0;
    const uint32_t i = s.index++;
    run(i);
    arm_timed_shot(s, s.shot_due);
}

// Every program of the machine serves the shot, a child one too: the shot armed before it
// started may fall due in it. Registered as the program loads: the list of devices needs no machine.
const bool g_shot_device = (add_timed_device(shot_next_due, shot_service), true);

}  // namespace

bool parse_script_line(const std::string& line, ScriptCommand& cmd, std::string& error) {
    cmd = ScriptCommand{};
    std::vector<std::string> w = split(line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& op = w[0];
    size_t n = w.size();
    auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };
    if (op == "key") {
        if (n < 2) return fail("key needs a key name");
        cmd.op = ScriptCommand::Keys;
        for (size_t i = 1; i < n; ++i)
            if (!key_press(w[i], cmd.keys, error)) return false;
        return true;
    }
    if (op == "down" || op == "up") {
        if (n != 2) return fail(op + " needs one key name");
        uint8_t scan = 0;
        bool extended = false;
        if (!key_by_name(w[1].c_str(), &scan, &extended)) return fail("unknown key \"" + w[1] + "\"");
        cmd.op = ScriptCommand::Keys;
        cmd.keys.push_back({scan, extended, op == "down"});
        return true;
    }
    if (op == "text") {
        cmd.op = ScriptCommand::Keys;
        return text_keys(rest_after(line, 1), cmd.keys, error);
    }
    if (op == "mouse") {
        if (n != 3 || !position(w[1], w[2], cmd.x, cmd.y))
            return fail("mouse needs X Y inside the 640 x 200 plane");
        cmd.op = ScriptCommand::Mouse;
        return true;
    }
    if (op == "move") {
        long dx, dy;
        if (n != 3 || !number(w[1], -10000, 10000, dx) || !number(w[2], -10000, 10000, dy))
            return fail("move needs DX DY in mickeys");
        cmd.op = ScriptCommand::Move;
        cmd.x = int(dx);
        cmd.y = int(dy);
        return true;
    }
    if (op == "click") {
        cmd.op = ScriptCommand::Click;
        cmd.button = 1;
        size_t i = 1;
        if (i < n && button_name(w[i], cmd.button)) ++i;
        if (i == n) return true;
        if (n - i != 2 || !position(w[i], w[i + 1], cmd.x, cmd.y))
            return fail("click takes left or right and X Y inside the 640 x 200 plane");
        cmd.has_position = true;
        return true;
    }
    if (op == "press" || op == "release") {
        if (n != 2 || !button_name(w[1], cmd.button)) return fail(op + " needs left or right");
        cmd.op = op == "press" ? ScriptCommand::Press : ScriptCommand::Release;
        return true;
    }
    if (op == "wait") {
        long ms;
        if (n != 2 || !number(w[1], 0, 86400000, ms)) return fail("wait needs milliseconds");
        cmd.op = ScriptCommand::Wait;
        cmd.ms = uint32_t(ms);
        return true;
    }
    if (op == "screenshot") {
        if (n < 2) return fail("screenshot needs a file name");
        cmd.op = ScriptCommand::Screenshot;
        cmd.path = rest_after(line, 1);
        return true;
    }
    if (op == "screenshot-after") {
        long ms;
        if (n < 3 || !number(w[1], 0, 86400000, ms))
            return fail("screenshot-after needs milliseconds and a file name");
        cmd.op = ScriptCommand::ScreenshotAfter;
        cmd.ms = uint32_t(ms);
        cmd.path = rest_after(line, 2);
        return true;
    }
    if (op == "drive") {
        if (n < 3 || !drive_letter(w[1], cmd.drive))
            return fail("drive needs a drive letter and a directory or none");
        cmd.op = ScriptCommand::Drive;
        cmd.path = rest_after(line, 2);
        if (cmd.path == "none") cmd.path.clear();
        return true;
    }
    if (op == "criterr") {
        long code, times;
        if (n != 4 || !drive_letter(w[1], cmd.drive) || !number(w[2], 0, 255, code) ||
            !number(w[3], 1, 65535, times))
            return fail("criterr needs a drive letter, an error code and a count");
        cmd.op = ScriptCommand::CritErr;
        cmd.code = int(code);
        cmd.times = int(times);
        return true;
    }
    if (op == "quit") {
        if (n != 1) return fail("quit takes nothing after it");
        cmd.op = ScriptCommand::Quit;
        return true;
    }
    return fail("unknown command \"" + op + "\"");
}

// The top-level program, before anything runs: where relative names start, and a check of the
// whole script so that a bad line stops the run at once.
void script_start() {
    ScriptState& s = script_state();
    if (!getcwd(s.start_dir, sizeof s.start_dir)) s.start_dir[0] = 0;
    const char* path = std::getenv("KIT_SCRIPT");
    if (!path || !*path) return;
    std::string full = from_start_dir(path);
    if (full.size() >= sizeof s.script_path) script_fail("the script's path is too long");
    std::memcpy(s.script_path, full.c_str(), full.size() + 1);
    load(s.script_path);
    s.active = 1;
    arm_timed_shot(s, now_us());
}

void script_poll() {
    ScriptState& s = script_state();
    if (!s.active || quit_requested()) return;
    if (!g_loaded) load(s.script_path);
    if (s.shot_armed) return;
    if (s.wait_until) {
        if (now_us() < s.wait_until) return;
        s.wait_until = 0;
    }
    if (s.settling) {
        // Input is taken once its last key has gone out, the controller has passed on all its
        // bytes (an extended key's second byte follows a millisecond later) and the BIOS buffer
        // is empty again.
        if (s.typing || keyboard_pending() || !key_buffer_empty() ||
            bios_tick_count() == s.input_tick)
            return;
        s.settling = 0;
    }
    // Screenshots and drive changes take no time: the commands after them follow at once.
    for (;;) {
        if (s.index >= g_commands.size()) {
            std::fprintf(stderr, "headless: end of script\n");
            std::fflush(stderr);
            std::exit(125);
        }
        if (arm_timed_shot(s, now_us())) return;
        uint32_t i = s.index++;
        const ScriptCommand& c = g_commands[i];
        if (run(i)) {
            s.settling = 1;
            s.input_tick = bios_tick_count();
            arm_timed_shot(s, now_us());
            return;
        }
        if (c.op == ScriptCommand::Wait) {
            arm_timed_shot(s, s.wait_until);
            return;
        }
        if (c.op == ScriptCommand::Quit) return;
    }
}

}  // namespace pc::detail
