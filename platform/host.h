// The host front end. A window (SDL2) when a display is there and neither KIT_HEADLESS nor
// KIT_SCRIPT is set, or when KIT_WINDOW=1; headless otherwise, and also when the display cannot
// be opened (with KIT_WINDOW=1 that ends the program with exit code 1 instead). The window is
// 640 x 400 times the largest whole factor the desktop has room for, its title the name of the
// program running (a child's while it runs); closing it ends the program as "quit" does.
// KIT_SCRIPT names a script of input and screenshot commands, taken one at a time whenever the
// program waits (idle), except screenshot-after, which is taken when its time comes:
//   key NAME [NAME...]   press and release keys; "key S-Tab", "C-x", "A-x" hold Shift/Ctrl/Alt
//   down NAME / up NAME  hold or release a key
//   text "..."           type ASCII text. The keys of a key or text line go out as fast as
//                        the keyboard sends them, a press waiting while the BIOS key buffer
//                        is full: none is lost however slowly the program reads
//   mouse X Y            move the pointer to logical (X, Y) of the 640 x 200 plane: the running
//                        program's own pointer where it keeps one (the screen library's mouse,
//                        whatever its place and sensitivity), else the driver's position
//   move DX DY           move it by mickeys
//   click [left|right] [X Y]   press and release (after moving)
//   press left|right / release left|right
//   wait MS              let the program run MS of virtual time before the next command
//   screenshot FILE.png  the screen as a user sees it
//   screenshot-after MS FILE.png   the screen once MS of virtual time has passed since the
//                        command before it (an input given, a screenshot taken, a wait ended;
//                        the start for the first line), wherever the program is then: waiting,
//                        or in a pause of its own (delay, wait_us), so a fade is caught part-way.
//                        It takes no input. The commands after it come no sooner, another
//                        screenshot-after counting on from its moment, and an input before it
//                        still settles before any other command is taken
//   drive A DIR|none     put a disk (a host directory) in a drive or take it out
//   criterr A CODE N     the next N accesses to the drive raise critical error CODE
//   quit                 as closing the window: the program ends (exit code 0)
// Key names, case not mattering (no others: "Escape" is refused):
//   Esc Backspace Tab Enter Space Shift LShift RShift Ctrl LCtrl RCtrl Alt LAlt RAlt CapsLock
//   NumLock ScrollLock Up Down Left Right Home End PgUp PgDn Ins Del F1 ... F12
//   Kp0 ... Kp9 KpDot KpPlus KpMinus KpStar KpSlash KpEnter (the keypad)
// and one letter, digit or punctuation character for its key ("key" types a punctuation
// character with Shift where it needs it, "?"; a letter is its key alone, "S-a" adds Shift).
// After an input command the next command waits until its last key has gone out, the key buffer
// is empty and a timer tick has passed, so screenshots show settled screens. A script that runs
// out while the program still waits ends it with exit code 125. Relative file names are taken
// from the directory the top-level program was started in. KIT_MAX_SECONDS bounds a headless
// run's virtual time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

bool headless();

// Writes the displayed screen as a PNG (640 x 400, the DAC colours). False on failure.
bool screenshot(const char* path);

// PNG files, for tests and tools.
bool write_png(const char* path, const std::vector<uint32_t>& pixels, int width, int height);
bool read_png(const char* path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace pc

namespace pc::detail {

// Called once by machine_init in the top-level program: decides window or headless; in window
// mode forks the window process, which shows the shared screen and feeds input until the
// program ends.
void host_start();

// Called by idle(): the next script command when one is due; true when the script is active.
void script_poll();

// Delivers input that the window process queued to the keyboard and mouse devices
// (detail::key_event, detail::mouse_move, detail::mouse_buttons). Called at safe points.
void host_drain();

// Window mode: sleeps until input arrives or timeout_us passes.
void host_wait(uint64_t timeout_us);

// The window was closed (or a script said quit): the program ends at its next safe point.
bool quit_requested();

// One line of the script, parsed. Exposed for tests.
struct ScriptKey {
    uint8_t scan;
    bool extended;
    bool down;
};
struct ScriptCommand {
    enum Op : uint8_t {
        None,  // blank line or # comment
        Keys, Mouse, Move, Click, Press, Release,  // input: the program settles after them
        Wait, Screenshot, ScreenshotAfter, Drive, CritErr, Quit,
    };
    Op op = None;
    std::vector<ScriptKey> keys;  // Keys: the make and break codes in order
    int x = 0, y = 0;             // Mouse, Click: position; Move: mickeys
    bool has_position = false;    // Click
    uint16_t button = 0;          // Click, Press, Release: 1 left, 2 right
    uint32_t ms = 0;              // Wait, ScreenshotAfter
    std::string path;             // Screenshot, ScreenshotAfter; Drive (empty: no disk)
    int drive = 0;                // Drive, CritErr: 0 = A
    int code = 0, times = 0;      // CritErr
};
// False with a message (without the line number) when the line is not a command.
bool parse_script_line(const std::string& line, ScriptCommand& cmd, std::string& error);

}  // namespace pc::detail
