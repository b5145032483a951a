// TALEED, the demo-script editor: one of the nine story scripts (the opening, four endings and
// four intermediate scenes) picked from a menu, its 160 lines edited page by page with Hangul
// input, its song chosen among the song files, lines filled from a text file, and the script
// saved and played in the demo viewer at once. The script's file format and its scramble are
// the formats' DemoScript; here the script is held plain while it is edited.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/formats/demo_script.h"

namespace taleed {

constexpr int PAGE_LINES = 16, PAGES = formats::DEMO_LINES / PAGE_LINES;
constexpr int LAST_LINE = formats::DEMO_LINES - 1;

// The demo menu's entries, demo number n at n: its key, a colon and the title; an empty entry
// ends the menu.
extern const char* const DEMO_TITLES[formats::DEMO_SCRIPTS + 1];

// The script being edited (plain) and whether it differs from its file.
extern formats::DemoScript SCRIPT;
extern bool changed;

// ---- The script file ---------------------------------------------------------------------------

enum class ScriptRead { READ, MISSING, DAMAGED, UNREADABLE };
// The script at the DOS path into s (empty unless READ): MISSING when the file does not open,
// DAMAGED when it does not hold a script's 6575 bytes (size: what it holds), UNREADABLE when
// its bytes cannot be read.
ScriptRead read_script(const char* path, formats::DemoScript& s, long& size);
// The script written whole to the DOS path through a temporary file; false (the old file as it
// was) with the reason in error.
bool write_script(const char* path, const formats::DemoScript& s, std::string& error);

// ---- Lines ----------------------------------------------------------------------------------

// An empty line at `line`: the lines from there move one down and the last one is lost.
void insert_line(formats::DemoScript& s, int line);
// `line` removed: the lines below move one up and the last one becomes empty.
void delete_line(formats::DemoScript& s, int line);

// The lines 0-159 in turn from a text file's bytes, as a line read of 40 bytes takes them: up to
// and including a line feed, which ends the line; other control bytes become blanks. A read
// that fills the 40 bytes with a two-byte character's first byte last leaves that character to
// the next line. Lines past the end of the text keep what they held.
void fill_from_text(formats::DemoScript& s, const uint8_t* text, size_t size);
// The most of a text file that the lines can take.
constexpr size_t TEXT_TAKEN = size_t(formats::DEMO_LINES) * formats::DEMO_LINE_TEXT;

// ---- Screens --------------------------------------------------------------------------------

// The demo menu until Esc.
void demo_menu();
// The editor of demo n (0-8).
void edit_demo_script(int n);

// The editor's rows: the title, the song, a gap, then the 16 lines of the page shown.
enum { TITLE_ROW = 0, SONG_ROW = 1, FIRST_TEXT_ROW = 3, LAST_ROW = FIRST_TEXT_ROW + PAGE_LINES - 1 };
extern int page, row;  // the page shown (0-9) and the cursor row
extern const char* const EDIT_LABELS[20];
// The script line on text row c of the page shown.
int line_at(int c);

// The screen of the menu: the page cleared, the frame, the blank bar and the menu's guide.
void draw_menu_screen();
// The editor inside the menu's frame: rows, line counter, bar and the cursor row's guide.
void draw_editor();
void draw_row(int c, bool lit);
void draw_line_counter();
std::string guide_text(int c);
void show_guide();
// The cursor to row c, with its guide.
void move_to(int c);
// The script saved under its DOS path (located); a failure is told on the guide line and
// gives false, the file as it was.
bool save_script(const char* path);

// The song menu of the editor's song row.
void song_menu();
// Key L: the lines filled from a text file that the user picks.
void load_text_file();
// Key T: the script saved and played in the demo viewer. False when the user said no or the
// script could not be saved.
bool test_run(const char* path);

}  // namespace taleed
