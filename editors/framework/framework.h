// The editor framework: the skeleton every data editor (and the picture-help page) is built on.
// Start-up and shut-down (SYSINIT, SYSRESET), the function-key bar on text row 25 with its
// keyboard-interrupt hook and its Shift row, the guide line on row 24, pop-up menus and yes/no
// boxes, in-place text fields, the critical-error handler, the COMMON.DAT opener, the palette
// check and the hand-over to the pixel editor, and the DOS command through COMMAND.COM.
//
// Every screen is the 640 x 400 graphics page with the 80 x 25 text console on it; the editors
// take no mouse input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "dungeon/world/records.h"
#include "editors/formats/common_dat.h"
#include "lib/filer.h"
#include "lib/key.h"
#include "lib/text_field.h"

class BgmPlayer;

// ---- Globals ---------------------------------------------------------------------------------

// A label table: 20 labels of 7 characters (the command key, then the text beside it); 0-9 are
// shown normally, 10-19 while a Shift key is held.
using LabelTable = const char* const*;
extern LabelTable FPT;  // the labels now shown; null: no bar (row 25 cleared)
extern const char* const BLANK_LABELS[20];  // a bar of empty labels
extern int funcrev1, funcrev2;  // the labels marked as the running command, -1 none
extern int PAL[3][16][3];  // the three palette sets of PALET.DAT: set, colour, red/green/blue
extern ZKENV SETTINGS;     // the settings record of ZK.ENV; its pmode picks the set of PAL
extern uint8_t DISKERRMODE;  // 1: the critical-error handler offers only Retry
extern const char* const errmes[16];  // DOS's critical-error texts by error code
extern TextLine TEXTLINE;
extern Filer FL;
// The game state of the editors' static construction (party order 0-3, leader 0): the sound
// front end keeps the current song's file name in its bgmstr.
extern ETC_DATA EDITOR_ETC;

// What a program adds to the skeleton. Its three catalogue loads run in order in SYSINIT,
// each given the open COMMON.DAT; the three frees in SYSRESET. A program with sound points
// SOUND at its front end. Unset entries do nothing.
struct EditorProgram {
    void (*load[3])(int common_handle);
    void (*free[3])();
    BgmPlayer* sound;
    // The item editor's build: COMMON.DAT opened at start-up through OPENCOMMON (asking again
    // until it opens), and its own texts for a missing ZK.ENV and PALET.DAT.
    bool common_retrying = false;
    const char* no_settings = nullptr;
    const char* no_palette = nullptr;
    const char* no_common = nullptr;  // the game-disk builder's text for a COMMON.DAT that does not open
    // The monster editor's build: its loads open their own files (they are given no handle), so
    // SYSINIT opens no COMMON.DAT; the demo-script editor's too, which loads nothing.
    bool own_files = false;
    // The area the palette check keeps under its question: 224 x 56 at (208, 64), or narrower
    // and cleared to colour 0 before the question (the monster editor's 216).
    int palette_area_width = 224;
    bool palette_area_cleared = false;
};
extern EditorProgram PROGRAM;

// The yes/no box's frame: its top row (the box has seven) and its corner, edge and side glyphs.
struct BoxFrame {
    int top;
    uint8_t top_left, across, top_right, side, bottom_left, bottom_right;
};
extern BoxFrame YESNO_FRAME;  // row 9 in the glyphs 9Ch 95h 9Dh 96h 9Eh 9Fh unless a build sets it

// ---- Start-up and shut-down ------------------------------------------------------------------

// reload 1: only the catalogue data (around a child program).
void SYSINIT(int reload);
void SYSRESET(int reload);

// The pieces of the start-up, for a program whose start-up differs (the help page): the
// locator and the critical-error handler; ZK.ENV and PALET.DAT read (a missing or damaged one
// ends the program with its message and exit code 1); the graphics screen, the palette set of
// the settings, the fonts, the empty key bar and the keyboard hook, Ctrl-Break ignored.
void framework_locate();
void framework_read_settings();
void framework_screen_on();
// The screen off again: the keyboard vector back, text mode, the fonts freed, normal cursor.
void framework_screen_off();
// Whether the graphics screen with its fonts is up (before it, messages go to the text screen).
bool framework_screen_is_up();

// A program ends: the screen is put back first when it is up, then msg (when given) goes to
// standard output and the program exits with code.
[[noreturn]] void framework_exit(const char* msg, int code);
// The same, waiting for a key between the message and the end.
[[noreturn]] void framework_exit_after_key(const char* msg, int code);

void PUTFUNC();
void setfunc();  // the keyboard interrupt hook
int dummy2();    // the Ctrl-Break handler: ignored
int ehandler(int errval, int ax, int bp, int si);  // 1 retry, -1 the DOS call fails
void GCLS();

// ---- Guide line and messages -----------------------------------------------------------------

void LINE3(int attr);
void GUIDEMESS(const char* msg, int attr);
// error on the guide line in attribute 10 with a bell, a key, then guide in attr.
void ERRMESS(const char* guide, int attr, const char* error);
void FKEYREV(int n);

// ---- Dialogs ---------------------------------------------------------------------------------

// Entries "K:text", ending with an empty string. The 1-based entry chosen, -1 for Esc. The
// entry lit at the start is the 0-based initial (-1: the first, the item editor's variant).
int MENUBOX(int x, int y, const char* const* entries, const char* title, const char* foot, int initial = -1);
// 0 the left button, 1 the right one, -1 Esc.
int YESNOBOX(const char* msg, const char* left, const char* right, int initial);
const char* PADSTR(const char* s, int width);
// Console output from screen cell (col, row) in attr, the window set to the whole screen.
void text_at(int col, int row, int attr);
// One-byte-font glyphs from screen cell (col, row) in attribute 9: first, n times across, then
// last (left out when 0).
void glyph_line(int col, int row, int first, int across, int n, int last);
// The frame of a whole screen: row 1 the left corner, 78 times across and the right corner, the
// side glyph B3h in columns 1 and 80 of rows 2-23, the title at (3, 1) in attribute 10.
void screen_frame(int left, int across, int right, const char* title);
// A box of frame glyphs in attribute 9 from cell (left, top) to (right, bottom): the corners 9Ch
// 9Dh 9Eh 9Fh, the rows 95h, the sides 96h, and a divider 96h down each column of splits,
// meeting the top and bottom in 90h and 91h.
void frame_box(int left, int top, int right, int bottom, std::initializer_list<int> splits = {});
// The frame round a picture on an edit screen: a w x h box at logical (x, y) with its left and
// right sides doubled, in colour 15 while its field is current, else 4.
void picture_frame(int x, int y, int w, int h, bool lit);
// The same frame in any colour, drawn over what is there.
void doubled_frame(int x, int y, int w, int h, int colour);
// A level's file of level-graphics blocks (S01.DAT or S02.DAT) opened for reading and writing,
// asked for with its message (then guide back in attr) until it opens.
int open_level_file(int level, const char* guide, int attr);
// A list screen begun: the page cleared (GCLS), text rows 1-24 blank, then screen_frame.
void clear_to_screen_frame(int left, int across, int right, const char* title);
// A row of a catalogue list on screen row screen_row: frame glyph and blank, the row number
// "%4d", the name (a field of name_size bytes) padded to 71 cells or "[[미사용]]" when empty,
// a blank and the frame glyph, in the attributes of the cursor row and of a marked row.
void draw_catalogue_row(int screen_row, int number, const char* name, int name_size, bool at_cursor, bool marked);
// A row of a list screen: frame glyph and blank, the label, a blank, text padded to width cells,
// a blank and the frame glyph, in the attributes of the cursor row and of a marked row (the
// catalogue rows are these with the row number as label and 71 cells of name).
void draw_list_row(int screen_row, const char* label, const char* text, int width, bool at_cursor, bool marked);
// The rows 2-23 of a list scrolled by one text row: up (step -1) or down (+1).
void scroll_list_rows(int step);
// A list of 22 rows on text rows 2-23 moved by one row (step -1 up, +1 down): the cursor moves
// inside the window, or at its edge the rows scroll as far as top may go (first_top to
// last_top); draw_row draws the screen rows (0-21) that changed.
template <class N>
void list_step(int step, N& cursor, N& top, int first_top, int last_top, void (*draw_row)(int)) {
    const int c = cursor + step, t = top + step;
    if (c >= 0 && c < 22) {
        cursor = N(c);
        draw_row(c - step);
        draw_row(c);
    } else if (t >= first_top && t <= last_top) {
        top = N(t);
        scroll_list_rows(step);
        draw_row(cursor - step);
        draw_row(cursor);
    }
}
// The paging keys of a list, their labels marked: T or Home the first page, B or End the last
// (cursor on its last row), R or PgUp a page back (before first_top: the first row), F or PgDn
// a page on (a top beyond page_end: the last page, cursor on its last row). False for another
// key; the caller draws the rows.
template <class N>
bool list_page_key(int key, N& cursor, N& top, int first_top, int last_top, int page_end) {
    switch (key) {
    case 'T': case KEY_HOME:
        FKEYREV(5);
        top = N(first_top), cursor = 0;
        return true;
    case 'B': case KEY_END:
        FKEYREV(6);
        top = N(last_top), cursor = 21;
        return true;
    case 'R': case KEY_PGUP:
        FKEYREV(15);
        top = N(top - 22);
        if (top < first_top) top = N(first_top), cursor = 0;
        return true;
    case 'F': case KEY_PGDN:
        FKEYREV(16);
        top = N(top + 22);
        if (top > page_end) top = N(last_top), cursor = 21;
        return true;
    default: return false;
    }
}
void FIELDEDIT(char* s, int x, int y, int width, int mode);
int GRPPIXEL(int x, int y);
// Frames cell n (0-219) of the pickers' 20 x 11 grid of 32 x 16 cells on the drawn page in XOR:
// drawn twice, it is gone.
void __cellbox(int n, int colour);
// The frame of a picker's cell: a w x h box at logical (x, y) of the drawn page with its left and
// right sides doubled, in XOR, every pixel once.
void cell_frame(int x, int y, int w, int h, int colour);
// Text rows 1-24 saved, and put back: the cells that changed, or every cell (after a program
// that drew over the whole screen).
void save_text_rows();
void restore_text_rows();
void redraw_text_rows();

// The directory a file chooser starts in next, from the path of the file chosen in it: up to
// its last "\" (a drive's root keeps it) or through its ":"; "." when it has neither. out holds
// size bytes.
void keep_directory(const char* path, char* out, size_t size);

// ---- COMMON.DAT ------------------------------------------------------------------------------

// Opens COMMON.DAT for reading and writing, asking again until it opens; returns 1.
int OPENCOMMON();
extern int COMMON_HANDLE;
// A catalogue load's region of COMMON.DAT into a new far buffer (the program ends with "\aNot
// Enough Memory." when none can be had, or with a message when the file is too short).
uint8_t* load_common_region(int handle, const formats::CommonRegion& region);
// An editor's write of size bytes at offset inside region: opened (asked for until it opens),
// sought, written, closed, every count checked, never past the region. A failure is told on the
// guide line (then guide comes back in attr) and gives false.
bool write_common(const formats::CommonRegion& region, uint32_t offset, const void* bytes, uint32_t size,
                  const char* guide, int attr);
// An editor's read of size bytes at offset inside region: opened (asked for until it opens),
// sought, read, closed; false when the bytes are not all there (nothing is told).
bool read_common(const formats::CommonRegion& region, uint32_t offset, void* bytes, uint32_t size);

// ---- Palette check and the pixel editor ------------------------------------------------------

// The active set (PAL[pmode]) against the palette mailbox; a difference is settled with the user.
void PALETCHECK();
// The three sets of PAL into FLFN(name), whole through a temporary file; false (the old file
// kept) when it cannot be written.
bool PALETWRITE(const char* name);

// The editor's side of a PIXPAINT run on the rectangle x, y, w, h (logical coordinates of the
// shown page): the palette to the mailbox, the text rows kept, the catalogue data freed (when
// reload_catalogue), the bar hidden, page 1 to "pagesave", PIXPAINT started and waited for,
// the catalogue read again, the text rows redrawn and the picture copied back from (0, 200) to
// (x, y). False, with nothing started, when page 1 cannot be saved (told on the guide line).
// The editor then takes the picture into its record, redraws its screen and calls
// pixpaint_finish. Without keep_page1 (the wall builder, which keeps nothing there) page 1 is
// neither saved nor loaded again, and the picture stays where the pixel editor left it on the
// otherwise cleared page: the editor takes it from there, then draws its text rows again
// (redraw_text_rows) and puts its bar back.
bool pixpaint_handover(int x, int y, int w, int h, bool reload_catalogue, bool keep_page1 = true);
// The exit code of the last PIXPAINT run. Anything but 0 means it did not end through its exit
// button (killed, or its script ran out): what it left on the page is its own screen, not the
// picture handed back.
int pixpaint_exit_code();
// The palette check (unless the editor ran it already), the bar back and page 1 loaded again
// from "pagesave".
void pixpaint_finish(bool check_palette = true);

// ---- DOS command -----------------------------------------------------------------------------

// The X key of the list screens: a command line typed in a box and run through COMMAND.COM.
struct DosCommandBox {
    const char* prompt = nullptr;   // the magic editor's when none
    int x = 7, y = 10, width = 66;  // the box's cell and width
    bool locate_shell = true;       // COMMAND.COM found through the locator first (floppy: its disk)
};
void dos_command(const DosCommandBox& box);
inline void dos_command(const char* prompt = nullptr) {
    DosCommandBox box;
    box.prompt = prompt;
    dos_command(box);
}
