// TEAMPICK, the party selection of a produced game: the 20 candidates of COMMON.DAT on a grid, a
// party of exactly four chosen with the mouse, a candidate's status page, and then the new game:
// USER.DAT and LMAP.DAT prepared from the masters before the program replaces itself with the
// game program ZK.EXE. Quitting writes nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/teampick/new_game.h"
#include "companions/teampick/selection.h"
#include "dungeon/editor/dialog.h"
#include "dungeon/world/files.h"
#include "dungeon/world/menus.h"
#include "dungeon/world/palette_state.h"
#include "dungeon/world/system.h"
#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "lib/mouse.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "sound/bgm.h"
#include "sound/fade.h"

namespace {

using namespace teampick;
using formats::Charctor;

const FileLocEntry TEAMPICK_FILE_TABLE[] = {
    {"ZK.ENV", 1, 0},       {"PALET.DAT", 1, 1},    {"COMMON.DAT", 2, 1},   {"*.MML", 2, 1},
    {"LMAP.$$$", 6, 1},     {"USER.$$$", 6, 1},     {"*.SCP", 6, 1},        {"COMMAND.COM", 1, 0},
    {"PIXPAINT.OVL", 1, 0}, {"S01.DAT", 3, 1},      {"S02.DAT", 4, 1},      {"USER.ORG", 5, 1},
    {"LMAP.ORG", 5, 1},     {"USER.DAT", 5, 1},     {"LMAP.DAT", 5, 1},     {"TALEVIEW.EXE", 6, 1},
    {"TALECTL.EXE", 1, 1},  {nullptr, 0, 0},
};

// Holds the whole USER.DAT image first and a single level record at a time later, never both at
// once; the assertion below keeps either from outgrowing it.
constexpr unsigned WORK_BUFFER = 60000;
static_assert(UserFile::SIZE <= WORK_BUFFER && LevelRecord::SIZE <= WORK_BUFFER);

const MenuButton MAIN_MENU[] = {
    {JOHAB("  파티에 참가한다.  "), 57, 14, 1, 1},
    {JOHAB("    상태를 본다.    "), 57, 16, 1, 1},
    {JOHAB("  참가를 취소한다.  "), 57, 18, 1, 1},
    {JOHAB("  게임을 시작한다.  "), 57, 20, 1, 1},
    {JOHAB("       끝낸다.      "), 57, 23, 1, 1},
    {"", 0, 0, 0, 0},
};
// The values are the row numbers of MAIN_MENU, which choose() compares with the result of
// menu_hit. A button added or moved there has to be added or moved here as well.
enum { JOIN, STATUS, CANCEL, START, QUIT };
const MenuButton BACK_MENU[] = {
    {JOHAB("  선택화면으로....  "), 57, 16, 1, 1},
    {"", 0, 0, 0, 0},
};

uint8_t* item_table = nullptr;       // the 200 ItemRecords
uint8_t* candidate_table = nullptr;  // the 20 candidates, freed when the choosing ends
uint8_t* work_buffer = nullptr;      // USER.DAT, then the level records of the copy
Selection selection;
ZKENV settings;
PaletteTable palettes;
// True from the moment the fonts are loaded until shut_down. It decides where messages appear and
// whether shut_down has a screen to leave.
bool screen_up = false;

// ---- Messages, disk prompts and critical errors --------------------------------------------

void console(const char* text) { pc::dos_write(1, text, unsigned(std::strlen(text))); }

// Text row 24 from column 3 in colour 10, where the disk prompt and the critical errors stand.
void show_on_message_row(const char* text) {
    // The text state is saved and put back, so a message can come up in the middle of other
    // drawing without moving that drawing's window, position or colour.
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    // The window is narrowed to row 24 so that the clearing touches only that row, and widened
    // again so that (3, 24) counts from the corner of the screen.
    _X_WINDOW(1, 24, 80, 24);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 25);
    _X_GOTOXY(3, 24);
    _X_TEXTATTR(10);
    _X_CPUTS(text);
    _X_RESTORETEXT(&saved);
}

void clear_message_row() {
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 24, 80, 24);
    _X_CLRSCR();
    _X_RESTORETEXT(&saved);
}

// A message with a bell that waits for a key: on row 24 once the screen has its fonts, on the
// text screen before.
void message_and_key(const char* text) {
    console("\a");
    if (screen_up) {
        show_on_message_row(text);
    } else {
        console(text);
        console("\r\n");
    }
    pc::getch();
    if (screen_up) clear_message_row();
}

// Shows the error, waits for a key and retries whatever the cause, so the user can put the right
// disk in; there is no way to give up here. Drive 0 is shown as A, 1 as B.
int critical_error(int code, int drive, bool) {
    char text[64];
    std::snprintf(text, sizeof text, " <Drive %c> %s ", 'A' + (drive & 0xFF), critical_error_text(code));
    message_and_key(text);
    return pc::CE_RETRY;
}

// As with the C library's ctrlbrk, a non-zero result lets the program go on, so Ctrl-Break cannot
// leave the graphics mode and the mouse handler behind.
int ignore_break() { return 1; }

void shut_down() {
    // Both fail() and the normal end come through here. Without a screen there is nothing to undo,
    // and a second call does nothing because the flag is cleared below.
    if (!screen_up) return;
    MOUSE::stop();
    pc::int10_set_mode(3);
    RESETFONT();
    BGM.stop();
    screen_up = false;
}

// Ends the program with code 1: the message on the graphics screen (without its bell and line
// end) and, since the text mode clears that, again on the DOS console after the shut-down, in
// the console's own words where the message is Korean: the text screen shows no Hangul.
[[noreturn]] void fail(const std::string& message, const char* on_console = nullptr) {
    if (screen_up) {
        std::string shown = message;
        while (!shown.empty() && (shown[0] == '\a')) shown.erase(0, 1);
        while (!shown.empty() && (shown.back() == '\n')) shown.pop_back();
        show_on_message_row(shown.c_str());
    }
    shut_down();
    // The text goes out unstripped, so the bell removed for the graphics screen sounds here. A
    // message that already ends in a line end gets no second one.
    const std::string said = on_console ? on_console : message;
    console(said.c_str());
    if (said.empty() || said.back() != '\n') console("\r\n");
    std::exit(1);
}

// ---- Drawing -------------------------------------------------------------------------------

void set_map_mask(int planes) { pc::outport(0x3C4, uint16_t((planes & 0x0F) << 8 | 0x02)); }

// A 64 x 32 portrait (planes 0-3 of 32 rows x 8 bytes) at logical (x, y), x a multiple of 8,
// straight into video memory plane by plane, each row on both physical rows.
void put_portrait(const uint8_t* face, int x, int y) {
    // Held until the function returns: an interrupt handler that drew in between could change the
    // map mask and send the rest of a plane's rows to the wrong plane.
    pc::InterruptGuard guard;
    vram::default_state();
    for (int plane = 0; plane < 4; ++plane) {
        set_map_mask(1 << plane);
        for (int row = 0; row < 32; ++row) {
            // A plane is 32 rows of 8 bytes, 256 in all, and the four planes follow one another.
            const uint8_t* src = face + plane * 256 + row * 8;
            // A physical row is 80 bytes and a logical row is two of them. Cell 6 at (104, 64)
            // starts at 2 * 64 * 80 + 13 = 10253, and its second physical row at 10333.
            const uint16_t off = uint16_t(2 * (y + row) * 80 + x / 8);
            vram::write_span(off, src, 8);
            vram::write_span(uint16_t(off + 80), src, 8);
        }
    }
    // The loop ends with only plane 3 selected; without this, later writes would reach that plane
    // alone.
    set_map_mask(0x0F);
    vram::default_state();
}

// A portrait's frame: the box with its left and right sides two pixels thick.
void frame(int x, int y, int colour) {
    BOX(x, y, 63, 31, colour, 0);
    YLINE(x + 1, y + 1, 30, colour, 0);
    YLINE(x + 62, y + 1, 30, colour, 0);
}

void frame_cell(int i, int colour) {
    // A cursor of -1 draws nothing, so callers pass the cursor without testing it.
    if (i >= 0) frame(cell_x(i), cell_y(i), colour);
}

void draw_grid() {
    for (int i = 0; i < CELLS; ++i) {
        if (selection.drawn(i)) {
            put_portrait(selection.candidate(i) + Charctor::FACE, cell_x(i), cell_y(i));
            frame_cell(i, 4);
        } else {
            // A cell whose candidate has joined, or that names no usable record, is blacked out,
            // so a redraw also removes portraits that are no longer on offer.
            BOXFILL(cell_x(i), cell_y(i), 63, 31, 0, 0);
        }
    }
    // Comes last because the loop has just given every drawn cell the ordinary frame, the selected
    // one included.
    frame_cell(selection.cursor, 15);
}

// An empty slot keeps its name field, in red; a member's is green under its name.
void draw_slot(int k) {
    const int x = slot_x(k), y = slot_y(k);
    const uint8_t* member = selection.party[k];
    const bool held = member[Charctor::NAME] != 0;
    if (!held) BOXFILL(x, y, 95, 39, 0, 0);
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(held ? 0x20A : 0x204);
    // The text position matches the slot's pixels at 8 per column and 8 logical lines per row.
    // Slot 3 lies at (528, 48), which is column 67, row 7. The name takes the slot's top 8 lines,
    // and the portrait begins below it at y + 8.
    const int column = 55 + (k % 2) * 12, row = 2 + (k / 2) * 5;
    _X_GOTOXY(column, row);
    // Twelve blanks, the full width of a name, wipe the previous text before a shorter name is
    // written over it.
    _X_CPUTS("            ");
    if (held) {
        char name[13];
        name_of(member, name);
        _X_GOTOXY(column, row);
        _X_CPUTS(name);
        put_portrait(member + Charctor::FACE, x, y + 8);
        frame(x, y + 8, 4);
        BOXFILL(x + 72, y + 8, 7, 31, 4, 0);
        BOXFILL(x + 80, y + 8, 7, 31, 5, 0);
    }
    _X_RESTORETEXT(&saved);
}

void prompt() {
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(9);
    _X_GOTOXY(3, 24);
    _X_CPUTS(JOHAB("  캐릭터를 선택하여 주십시오."));
}

// The fades run over the chosen set as the palette object holds it.
struct ChosenSet {
    // Copied from the palette object each time a fade begins, so a fade uses the colours set most
    // recently. The temporary passed to the fade lives until the fade returns.
    int16_t rgb[16][3];
    ChosenSet() {
        const PaletteState& p = palette_state;
        for (int j = 0; j < 16; ++j) {
            rgb[j][0] = p.red[0][j];
            rgb[j][1] = p.green[0][j];
            rgb[j][2] = p.blue[0][j];
        }
    }
};

void fade_in(unsigned step_ms) { palette_fade_in(ChosenSet().rgb, step_ms); }
void fade_out(unsigned step_ms) { palette_fade_out(ChosenSet().rgb, step_ms); }

// The pointer: a white arrow pointing up and to the left, 24 x 12.
void set_arrow_cursor() {
    static const char* const rows[12] = {
        "##......................", "####....................", "######..................",
        "########................", "##########..............", "############............",
        "##############..........", "########################", "########................",
        "####..####..............", "##......####............", "..........####..........",
    };
    uint8_t bits[36] = {};
    // Packs 24 pixels into 3 bytes a row with the leftmost pixel in the top bit. The last mark of
    // row 4 is at x = 9: byte 4 * 3 + 1 = 13, bit 0x40.
    for (int r = 0; r < 12; ++r)
        for (int x = 0; x < 24; ++x)
            if (rows[r][x] == '#') bits[r * 3 + x / 8] |= uint8_t(0x80 >> (x % 8));
    ZKMOUSE::image_mono(bits, 0x0F);
}

void play(Effect e) {
    // A setting of 0 means that effects are played. The value of the Effect is itself the letter
    // handed to the sound driver.
    if (e != SILENT && settings.se == 0) BGM.effect(char(e), 0);
}

// ---- The status page -----------------------------------------------------------------------

// A text field of a record cut at its NUL or its end.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void status_page(const uint8_t* record) {
    // Works on a decoded copy, so the record shown is not changed. The page replaces the grid on
    // the left and the menu on the right, and is still on the screen when the function returns:
    // the caller has to redraw both sides and install its own menu again.
    Charctor c;
    formats::read_charctor(record, c);
    BOXFILL(16, 8, 399, 183, 0, 0);
    _X_WINDOW(3, 3, 52, 23);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 25);
    std::string title = field(c.name, sizeof c.name);
    // The dash and the second part are added only when that field holds something, so a single
    // name stands without a trailing dash.
    if (c.fname[0]) title += std::string(" ") + JOHAB("ㅡ") + " " + field(c.fname, sizeof c.fname);
    set_panel_title(title.c_str(), 1);

    _X_TEXTATTR(3);
    _X_GOTOXY(5, 4);
    _X_CPUTS(JOHAB("성별 "));
    _X_TEXTATTR(c.sex == 0 ? 9 : 5);
    _X_CPUTS(c.sex == 0 ? JOHAB("남") : JOHAB("여"));
    _X_TEXTATTR(15);
    const formats::Prm& wt = c.prm[formats::PRM_WT];
    // Height and weight are kept in tenths: a height of 1725 is printed as 172.5.
    _x_cprintf(JOHAB("   신장%4d.%1dCm 체중%4d.%1dKg 나이%4d세"), c.high / 10, c.high % 10, wt.n / 10,
               wt.n % 10, c.old);
    using namespace formats;
    auto nw = [&c](int i) { return int(c.prm[i].nw); };
    _X_GOTOXY(5, 6);
    _x_cprintf("M H P             %4d  M M P             %4d", nw(PRM_MHP), nw(PRM_MMP));
    _X_GOTOXY(5, 7);
    _x_cprintf(JOHAB("공격력            %4d  방어력            %4d"), nw(PRM_ST), nw(PRM_RHP));
    _X_GOTOXY(5, 8);
    _x_cprintf(JOHAB("민첩함            %4d  원투력            %4d"), nw(PRM_DX), nw(PRM_PT));
    // A negative value is shown as 0, since the remainder below would otherwise carry a minus sign
    // of its own. The value is scaled to tenths for the format: 35 becomes 350 and is printed as
    // 35.0.
    const int load = nw(PRM_WX) < 0 ? 0 : nw(PRM_WX) * 10;
    _X_GOTOXY(5, 9);
    _x_cprintf(JOHAB("운반력          %4d.%1d  폐활량            %4d"), load / 10, load % 10, nw(PRM_AR));
    _X_GOTOXY(5, 10);
    _x_cprintf(JOHAB("내열력            %4d  내독성            %4d"), nw(PRM_RMP), nw(PRM_DD));
    _X_GOTOXY(5, 11);
    _x_cprintf(JOHAB("마법지식          %4d  집중력            %4d"), nw(PRM_IN), nw(PRM_MI));
    _X_GOTOXY(5, 12);
    _x_cprintf(JOHAB("감정력            %4d  도둑질솜씨        %4d"), nw(PRM_LK), nw(PRM_SH));
    _X_GOTOXY(5, 13);
    _x_cprintf(JOHAB("차아의 강도       %4d"), nw(PRM_ET));

    const std::string likes = field(c.obj1, sizeof c.obj1), dislikes = field(c.obj2, sizeof c.obj2);
    _X_GOTOXY(5, 15);
    _X_CPUTS(JOHAB("좋아하는 것 "));
    _X_CPUTS(likes.empty() ? JOHAB("없음.") : likes.c_str());
    _X_GOTOXY(5, 16);
    _X_CPUTS(JOHAB("싫어하는 것 "));
    _X_CPUTS(dislikes.empty() ? JOHAB("없음.") : dislikes.c_str());

    _X_WINDOW(5, 18, 41, 23);
    _X_GOTOXY(1, 1);
    // The first byte alone decides whether there is a text; a record with an empty first line gets
    // the stock sentence even if later lines are filled.
    if (c.prof[0]) {
        for (int line = 0; line < 3; ++line) {
            // The line end goes before the second and third lines, not after each, so the cursor
            // stays on the last line written.
            if (line) _X_CPUTS("\n\r");
            // The lines have a fixed length and need not end in a NUL, so each is cut separately
            // at its own end.
            const char* text = c.prof + line * Charctor::PROF_LINE;
            _X_CPUTS(field(text, Charctor::PROF_LINE).c_str());
        }
    } else {
        _X_CPUTS(JOHAB("경력이 베일에 쌓여있음."));
    }
    _X_WINDOW(1, 1, 80, 25);

    BOXFILL(432, 96, 191, 95, 0, 0);
    _X_WINDOW(57, 14, 80, 25);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 25);
    set_menu(BACK_MENU, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    // There is only one button, so the result is of no interest; the call serves to hold the page
    // until it is left.
    menu_choose(-1, BACK_MENU);
    play(ACCEPT);
}

// ---- Start-up ------------------------------------------------------------------------------

uint8_t* allocate(unsigned long size) { return static_cast<uint8_t*>(pc::farmalloc(size)); }

// Reads size bytes at offset; a short COMMON.DAT would leave the tables half filled.
void read_common(int h, uint32_t offset, void* out, unsigned long size, const char* what) {
    // The position reached is compared as well as the bytes read. The handle is closed first
    // because fail() does not return.
    if (pc::dos_lseek(h, long(offset), 0) != long(offset) || !read_exact(h, out, size)) {
        pc::dos_close(h);
        fail(std::string("\aCOMMON.DAT is damaged: it ends before ") + what);
    }
}

void start_up() {
    item_table = allocate(formats::ITEM_RECORDS.size);
    candidate_table = allocate(formats::CHARACTERS.size);
    work_buffer = allocate(WORK_BUFFER);
    // Checked while the text screen is still up, so the plain console is enough and no mode has to
    // be restored.
    if (!item_table || !candidate_table || !work_buffer) {
        console("\aNot Enough Memory!!!");
        std::exit(1);
    }

    // Installed before any file is looked for, so that a drive that is not ready leads to a prompt
    // from the first access on.
    pc::dos_set_critical_handler(critical_error);
    // The table and the rules have to stand before the disk mode is set and before the first FLFN
    // call, which looks names up by them.
    FILE_TABLE = TEAMPICK_FILE_TABLE;
    LOCATOR_RULES = {false, true, true};
    SETDISKMODE();
    DUNGEON_BUILD = 1;
    CHANGEMODE();
    GRPMODE(0);
    if (SETFONT() != 0) {
        const std::string why = font_failure_text();
        // The text mode is restored by hand here: screen_up is still false, so shut_down would
        // return without doing anything.
        pc::int10_set_mode(3);
        console(why.c_str());
        console("\r\n");
        std::exit(1);
    }
    // From here on messages go to row 24 and any exit has to pass through shut_down.
    screen_up = true;
    TEXTKANJI(1);
    _X_WINDOW(1, 1, 80, 25);
    _X_CLRSCR();
    BOXFILL(0, 0, 639, 199, 0, 0);
    pc::dos_ctrlbrk(ignore_break);

    mouse_startup();
    MOUSE::add_trap(MS_MOVE, menu_hover);

    BGM.init();

    int h = pc::dos_open(FLFN("COMMON.DAT"), 0);
    if (h < 0) fail("\aFile Not Open -COMMON.DAT\n");
    read_common(h, formats::ITEM_RECORDS.offset, item_table, formats::ITEM_RECORDS.size, "the items");
    read_common(h, formats::CHARACTERS.offset, candidate_table, formats::CHARACTERS.size,
                "the characters");
    // The entries are taken as they are; candidate() turns away any of 20 or more when the cell is
    // used.
    read_common(h, formats::CHARACTER_ORDER.offset, selection.order, sizeof selection.order,
                "the character order");
    pc::dos_close(h);
    // Until this is set, candidate() answers null for every cell and nothing can be drawn or
    // chosen.
    selection.candidates = candidate_table;

    _X_CLRSCR();
    h = pc::dos_open(FLFN("ZK.ENV"), 0);
    if (h < 0) fail("\aFile Not Open : ZK.ENV");
    uint8_t env[ZKENV::SIZE];
    const int got = pc::dos_read(h, env, sizeof env);
    pc::dos_close(h);
    std::string error;
    // A failed read is passed on as zero bytes, so decode() judges a read error and a short file
    // in the same way.
    if (!settings.decode(env, got < 0 ? 0 : size_t(got), error)) fail("\a" + refusal_of(error));
    std::vector<uint8_t> text;
    if (!read_whole_file(FLFN("PALET.DAT"), text)) fail("\aFile Not Open : PALET.DAT");
    if (!palettes.decode(reinterpret_cast<const char*>(text.data()), text.size(), error))
        fail("\a" + refusal_of(error));

    // As with the effects, 0 means that the music is on.
    if (settings.bgm == 0) BGM.play(FLFN("BGM\\SELECT.MML"));

    // The palette object forces colour 0 by the palette mode.
    etc_data.pmode = settings.pmode;
    // A mode outside 0 to 2 uses the first set. The sets lie one after another, 16 colours each,
    // so mode 2 takes entries 32 to 47.
    const int set = settings.pmode >= 0 && settings.pmode <= 2 ? settings.pmode : 0;
    for (int j = 0; j < 16; ++j) {
        const int16_t* c = palettes.rgb[set * 16 + j];
        palette_set_colour(j, c[0], c[1], c[2]);
    }

    h = pc::dos_open(FLFN("COMMON.DAT"), 0);
    if (h < 0) fail("\aFile Not Open : COMMON.DAT\n");
    const long at = long(formats::MAIN_SCREEN.offset);
    // Seeking to the end gives the file's length. It is compared with the end of the picture
    // beforehand because FLOADSCREEN's outcome is not looked at here.
    const bool whole = pc::dos_lseek(h, 0, 2) >= long(formats::MAIN_SCREEN.end());
    if (!whole || pc::dos_lseek(h, at, 0) != at) {
        pc::dos_close(h);
        fail("\aCOMMON.DAT is damaged: it ends before the selection screen");
    }
    FLOADSCREEN(h);
    pc::dos_close(h);
    BOXFILL(16, 8, 399, 137, 0, 0);
    BOXFILL(16, 160, 399, 31, 0, 0);
    BOXFILL(16, 146, 399, 19, 0, 0);
    BOXFILL(432, 8, 191, 79, 0, 0);
    BOXFILL(432, 96, 191, 95, 0, 0);
}

// ---- Choosing ------------------------------------------------------------------------------

void selection_screen() {
    BOXFILL(16, 8, 399, 183, 0, 0);
    set_panel_title(JOHAB("파티 편성"), 1);
    set_arrow_cursor();
    set_menu(MAIN_MENU, nullptr, nullptr, 4, 15, 15, 4);
    draw_menu(1);
    // Has to come before the grid and the slots are drawn, since both show what it resets: which
    // cells are available, the cursor and the empty names.
    selection.start();
    draw_grid();
    MOUSE::put();
    MOUSE::on();
    for (int k = 0; k < PARTY_SIZE; ++k) draw_slot(k);
    fade_in(50);
    prompt();
}

// Drawing runs with the pointer off and its tracking stopped.
struct Drawing {
    // Tied to a scope, so the pointer comes back however a case is left, whether at its end or by
    // a break.
    Drawing() { hide_cursor(); }
    ~Drawing() { show_cursor(); }
};

bool shift_held() { return pc::peekb(0, 0x053A) & 1; }

// Returns true to start the game, false to quit.
bool choose() {
    for (;;) {
        // Paces the polling: the mouse is looked at about every 30 milliseconds.
        wait_ms(30);
        if (MOUSE::l_on()) {
            const int x = MOUSE::x_l_on(), y = MOUSE::y_l_on();
            // Kept because select() moves the cursor, and the frame of the cell it leaves must be
            // repainted.
            const int old = selection.cursor;
            if (selection.select(Selection::cell_at(x, y), shift_held())) {
                Drawing d;
                play(ACCEPT);
                frame_cell(old, 4);
                // The white frame is drawn second, so pressing the cell that is already selected
                // leaves it white.
                frame_cell(selection.cursor, 15);
            }
            // The same press is also tried on the menu. The buttons begin at column 57, to the
            // right of the grid, so one press cannot serve both.
            switch (menu_hit(MAIN_MENU, x, y)) {
            case JOIN: {
                Drawing d;
                // Taken before joining: the old count is the number of the slot the new member
                // gets.
                const int n = selection.member_count;
                const Effect e = selection.join();
                play(e);
                if (e == ACCEPT) {
                    draw_slot(n);
                    // The whole grid is redrawn, since joining empties one cell and moves the
                    // cursor to another.
                    draw_grid();
                }
                break;
            }
            case STATUS: {
                const uint8_t* shown = selection.candidate(selection.cursor);
                play(shown ? ACCEPT : REFUSE);
                // Leaves before the pointer is hidden, as nothing is going to be drawn.
                if (!shown) break;
                Drawing d;
                status_page(shown);
                // Removes what status_page left standing: its button panel on the right and its
                // text in both windows.
                BOXFILL(432, 96, 191, 95, 0, 0);
                _X_WINDOW(3, 3, 52, 23);
                _X_CLRSCR();
                _X_WINDOW(57, 14, 80, 25);
                _X_CLRSCR();
                _X_WINDOW(1, 1, 80, 25);
                draw_left_title(JOHAB("           파티의 편성            "), 4, 15);
                prompt();
                // status_page installed its own menu, so the main one must be set again before it
                // is drawn and used.
                set_menu(MAIN_MENU, nullptr, nullptr, 4, 15, 15, 4);
                draw_menu(1);
                draw_grid();
                break;
            }
            case CANCEL: {
                Drawing d;
                const Effect e = selection.cancel();
                play(e);
                if (e == ACCEPT) {
                    // After cancelling, the count is the number of the slot just emptied: going
                    // from 3 members to 2 clears slot 2.
                    draw_slot(selection.member_count);
                    draw_grid();
                }
                break;
            }
            case START:
                // With fewer than four members the button only sounds the refusal and the choosing
                // goes on.
                if (selection.complete()) return true;
                play(REFUSE);
                break;
            case QUIT:
                return false;
            default:
                break;
            }
        }
        menu_hover_resume();
    }
}

// ---- The new game --------------------------------------------------------------------------

void prepare_new_game() {
    BGM.effect('B', 0);
    // The full path is kept because beside() later derives the place of USER.DAT from it.
    const std::string user_org = FLFN("USER.ORG");
    const int user = pc::dos_open(user_org.c_str(), 0);
    if (user < 0)
        fail(JOHAB("\a파일이 오픈되지 않습니다. -USER.ORG\n"),
             "\aUSER.ORG cannot be opened: no new game was prepared.");
    const long size = pc::dos_filelength(user);
    // A longer file is accepted and only its first UserFile::SIZE bytes are used; a shorter one is
    // refused without being read.
    const bool read = size >= long(UserFile::SIZE) && read_exact(user, work_buffer, UserFile::SIZE);
    pc::dos_close(user);
    if (!read)
        fail("\aUSER.ORG is damaged: it holds " + std::to_string(size) + " bytes, not " +
             std::to_string(UserFile::SIZE));
    // The game starts where the master puts the party; a place off the dungeon would reach the
    // game program.
    ETC_DATA master;
    // The place is checked on the master's own bytes, before anything is changed and before any
    // file is written.
    master.decode(work_buffer + UserFile::ETC);
    std::string why;
    if (!master.place_valid(why)) fail("\aUSER.ORG is damaged: " + why);
    // Turns the master in the buffer into the new USER.DAT. From here until it is written, the
    // buffer must not be used for anything else.
    make_new_game_user(work_buffer, selection.party, item_table);

    const std::string lmap_org = FLFN("LMAP.ORG");
    const int lmap = pc::dos_open(lmap_org.c_str(), 0);
    if (lmap < 0) fail("\aLMAP.ORG cannot be opened: no new game was prepared.");
    const std::string user_dat = beside(user_org, "USER.DAT"), lmap_dat = beside(lmap_org, "LMAP.DAT");
    std::string error;
    // The buffer is passed both as the USER.DAT image and as the copying space. The level copy
    // overwrites the image, so it no longer holds USER.DAT afterwards.
    const bool written = write_new_game(work_buffer, lmap, user_dat.c_str(), lmap_dat.c_str(),
                                        work_buffer, error);
    // Closed before the result is looked at, because fail() would not come back to do it.
    pc::dos_close(lmap);
    if (!written)
        fail("\aNo new game was prepared: " + error + ".\r\nUSER.DAT and LMAP.DAT are as they were.");
}

}  // namespace

// The disk prompt of the locator, on row 24 of the screen.
void ERRMESS(const char*, int, const char* error) { message_and_key(error); }

int dos_main(int argc, char** argv) {
    start_up();
    selection_screen();
    const bool start = choose();
    MOUSE::off();
    MOUSE::del();
    // The party holds full copies of the chosen records, so the candidates can go before the new
    // game is made. The item table and the work buffer are still needed for it.
    pc::farfree(candidate_table);
    candidate_table = nullptr;
    selection.candidates = nullptr;
    // An error in here ends the program inside fail(), so going past this line with start set
    // means that both game files have been written.
    if (start) prepare_new_game();
    fade_out(40);
    shut_down();
    pc::int10_set_cursor_shape(6, 7);
    // Quitting gives the same exit code 1 as an error; a caller cannot tell the two apart by it.
    if (!start) return 1;
    const char* const args[] = {"ZK.EXE", nullptr};
    // Returns only if the game could not be started. The files are complete by then, so the
    // message tells the user that the new game exists.
    pc::dos_exec(FLFN("ZK.EXE"), args);
    console("ZK.EXE cannot be started; the new game is prepared in USER.DAT and LMAP.DAT.\r\n");
    return 0;
}
