// The character editor's routines: the records and the order table in COMMON.DAT, the list,
// the stat roll, the height and weight field, the edit screen and its portrait menu.
#include "editors/gamedisk/character_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/framework/framework.h"
#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/picture_load.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/rtl.h"
#include "platform/vga.h"

namespace chared {

using namespace formats;

// Allocated by load_characters and released by free_characters; pointers from character_record are
// good only in between.
uint8_t* CHARACTER_RECORDS = nullptr;
// Entry r is the record shown on list row r. Routines here take rows and go through this table to
// reach a record.
uint8_t CharacterOrderTable[CHARACTER_ROWS];
CharacterList CHARLIST;

namespace {

const char* const kGuide = JOHAB("편집할 캐릭터를 선택하십시오.");

// The stats as the edit screen shows them: the left column, then the right one.
struct StatRow {
    int stat;
    const char* label;
};
// The order fixes the screen: entries 0-7 are the left column, 8-14 the right, and entry k owns
// edit fields 14 + 2k (level) and 15 + 2k (type).
const StatRow kStats[15] = {
    {PRM_MHP, JOHAB("MHP")},      {PRM_ST, JOHAB("공격력")},   {PRM_DX, JOHAB("민첩함")},
    {PRM_WX, JOHAB("운반력")},    {PRM_RMP, JOHAB("내열력")},  {PRM_IN, JOHAB("마법지식")},
    {PRM_LK, JOHAB("감정력")},    {PRM_ET, JOHAB("치아 강도")}, {PRM_MMP, JOHAB("M M P")},
    {PRM_RHP, JOHAB("방어력")},   {PRM_PT, JOHAB("원투력")},   {PRM_AR, JOHAB("폐활량")},
    {PRM_DD, JOHAB("내독성")},    {PRM_MI, JOHAB("집중력")},   {PRM_SH, JOHAB("도둑질실력")},
};
// The index is the growth type stored in the record; the empty string ends the list for MENUBOX.
const char* const kTypes[GROWTH_TYPES + 1] = {
    JOHAB("0:평균형    "), JOHAB("1:조기발전형"), JOHAB("2:대기만성형"), JOHAB("3:천재형    "),
    JOHAB("4:무능력형  "), "",
};

// 14 single fields, then level and type for each of 15 stats: 14 + 30 = 44.
constexpr int FIELDS = 44, FIRST_STAT_FIELD = 14;

// Gives a decoded copy. A change to it reaches the record only through write_charctor.
Charctor read_row(int row) {
    Charctor c;
    read_charctor(character_record(row), c);
    return c;
}

void stat_place(int k, int& x, int& y) {
    x = k < 8 ? 4 : 42;
    // Both columns start at row 15. The right one has seven stats and ends at row 21, which leaves
    // row 22 for the average.
    y = 15 + (k < 8 ? k : k - 8);
}

// A text field of the record as a terminated text of its size.
const char* text_of(const char* field, int size) {
    // One static buffer serves all calls, so a result must be used before the next call. The
    // precision keeps the read inside a field that lacks its terminator.
    static char out[96];
    std::snprintf(out, sizeof out, "%.*s", size - 1, field);
    return out;
}

}  // namespace

uint8_t* character_record(int row) { return CHARACTER_RECORDS + CharacterOrderTable[row] * CHARACTER_SIZE; }

void load_characters(int handle) {
    CHARACTER_RECORDS = load_common_region(handle, CHARACTERS);
    // The table is read from where load_common_region leaves the file, so it must come second.
    if (!read_exact(handle, CharacterOrderTable, sizeof CharacterOrderTable))
        framework_exit("\aCOMMON.DAT is too short or cannot be read.", 1);
    // The table's bytes index the records: one beyond them is no order a program wrote.
    for (uint8_t k : CharacterOrderTable)
        if (k >= CHARACTER_SLOTS) framework_exit("\aCOMMON.DAT: the character order table is damaged.", 1);
}

void free_characters() {
    pc::farfree(CHARACTER_RECORDS);
    CHARACTER_RECORDS = nullptr;
}

// Writes the record in memory to its place in the file, found by record number and not by row.
// Changes held in a Charctor must be encoded into the record beforehand.
bool write_character(int row) {
    return write_common(CHARACTERS, character_offset(CharacterOrderTable[row]), character_record(row), CHARACTER_SIZE,
                        kGuide, 0x203);
}

bool write_character_order() {
    return write_common(CHARACTER_ORDER, CHARACTER_ORDER.offset, CharacterOrderTable, CHARACTER_ORDER.size, kGuide, 0x203);
}

bool copy_character(int a, int b) {
    // Nothing would change, and memcpy must not be given overlapping areas.
    if (a == b) return true;
    std::memcpy(character_record(a), character_record(b), CHARACTER_SIZE);
    return write_character(a);
}

bool reset_character(int row) {
    Charctor c = read_row(row);
    reset_runtime_values(c);
    write_charctor(c, character_record(row));
    return write_character(row);
}

bool roll_character_stat(int row, int stat) {
    Charctor c = read_row(row);
    roll_stat(c.prm[stat], pc::random);
    write_charctor(c, character_record(row));
    return write_character(row);
}

void draw_character_list() {
    for (int r = 0; r < CHARACTER_ROWS; ++r) {
        const Charctor c = read_row(r);
        draw_catalogue_row(3 + r, r, c.name, int(sizeof c.name), r == CHARLIST.cursor, CHARLIST.mark[r] != 0);
    }
}

void move_character_cursor(int key) {
    const int was = CHARLIST.cursor;
    if (key == KEY_UP && CHARLIST.cursor > 0) --CHARLIST.cursor;
    if (key == KEY_DOWN && CHARLIST.cursor < CHARACTER_ROWS - 1) ++CHARLIST.cursor;
    // At either end of the list the cursor stops, and the rows are not redrawn.
    if (was != CHARLIST.cursor) draw_character_list();
}

// The value is in tenths: 1755 gives "  175.5" and -42 gives "-   4.2". The whole part is cut to
// three digits, so the text is always 7 characters and fits the 8 bytes with its terminator.
void decimal_text(int value, char out[8]) {
    const int v = value < 0 ? -value : value;
    std::snprintf(out, 8, "%c %3d.%d", value < 0 ? '-' : ' ', (v / 10) % 1000, v % 10);
}

// The old value is shown until the first editing key, which starts an empty entry in its place.
// Esc, or Enter before any such key, returns the old value.
int decimal_field(int x, int y, int value) {
    char typed[8] = "";  // the digits and point typed, shifted in from the right
    bool negative = value < 0, first = true;
    char shown[8];
    decimal_text(value, shown);
    for (;;) {
        text_at(x, y, 0x203);
        if (first) {
            _X_CPUTS(shown);
        } else {
            char line[8];
            // A sign and six places, the same 7 cells as decimal_text, so each redraw covers the
            // one before.
            std::snprintf(line, sizeof line, "%c%6s", negative ? '-' : ' ', typed);
            _X_CPUTS(line);
        }
        const int k = GETUKEY();
        const size_t n = std::strlen(typed);
        if ((k >= '0' && k <= '9') || k == '.') {
            if (first) typed[0] = 0, first = false;
            const size_t m = std::strlen(typed);
            // Further characters are dropped once six are in.
            if (m < 6) typed[m] = char(k), typed[m + 1] = 0;
        } else if (k == '-' || k == '+') {
            if (first) typed[0] = 0, first = false;
            negative = k == '-';
        } else if (k == KEY_BACKSPACE) {
            if (first) typed[0] = 0, first = false;
            // n was taken before the entry was cleared, but typed is empty until the first key, so
            // Backspace as the first key just blanks the field.
            if (n) typed[n - 1] = 0;
        } else if (k == KEY_ESC) {
            break;
        } else if (k == KEY_ENTER) {
            if (first) break;
            // The value in tenths: the whole part and the first decimal.
            long whole = 0;
            // digits_after is -1 until the point is met, then counts the decimals.
            int tenths = 0, digits_after = -1;
            bool ok = true;
            for (const char* p = typed; *p; ++p) {
                if (*p == '.') {
                    // A second point spoils the entry.
                    ok = ok && digits_after < 0;
                    digits_after = 0;
                } else if (digits_after < 0) {
                    whole = whole * 10 + (*p - '0');
                } else if (digits_after++ == 0) {
                    // Later decimals are counted but not used, with no rounding: "17.25" gives 17
                    // and 2, that is 172.
                    tenths = *p - '0';
                }
            }
            const long v = (negative ? -1 : 1) * (whole * 10 + tenths);
            // An empty entry counts as 0. One that is malformed or outside 0 to 9999 tenths beeps,
            // and the old value stays.
            if (ok && v >= 0 && v <= 9999) {
                value = int(v);
            } else {
                _X_PUTCH(7);
            }
            // Enter leaves the field even after a refused entry; it is not asked again.
            break;
        }
    }
    decimal_text(value, shown);
    text_at(x, y, 0x20B);
    _X_CPUTS(shown);
    return value;
}

namespace {

// Decoded working copy of the record. The edit routines change this and call store, so anything
// that alters the record behind it must decode it again.
Charctor g_char;  // the record on the edit screen
int g_row = 0;

void store() {
    // The encoding comes first, because write_character sends the record's bytes and knows nothing
    // of g_char.
    write_charctor(g_char, character_record(g_row));
    write_character(g_row);
}

void draw_portrait() {
    // 64 x 32, planes 0-3 of 32 rows of 8 bytes, each row on both physical rows.
    uint8_t block[4 * 64 * 8];
    // The face keeps 256 bytes a plane, one row per logical row, while the screen block has 64
    // rows a plane. Row 3 of plane 1 lies at face byte 280 and goes to block rows 70 and 71.
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 32; ++r)
            for (int dup = 0; dup < 2; ++dup)
                std::memcpy(block + (p * 64 + 2 * r + dup) * 8, g_char.face + p * 256 + r * 8, 8);
    PUTSCREENB(544 / 8, 2 * 12, 8, 64, block);
}

// The portrait from the 64 x 32 pixels at byte column xb, logical row y of the drawn page.
void take_portrait(int xb, int y) {
    uint8_t block[4 * 64 * 8];
    GETSCREENB(xb, 2 * y, 8, 64, block);
    // The reverse of draw_portrait: the first of each pair of physical rows is kept. Only g_char
    // changes; the caller draws and stores.
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 32; ++r) std::memcpy(g_char.face + p * 256 + r * 8, block + (p * 64 + 2 * r) * 8, 8);
}

// Draws the whole line of stat k; lit_field highlights its level or its type, and -1 neither.
void draw_stat(int k, int lit_field) {
    int x, y;
    stat_place(k, x, y);
    const Prm& s = g_char.prm[kStats[k].stat];
    text_at(x, y, 0x20A);
    _X_CPUTS(PADSTR(kStats[k].label, 11));
    text_at(x + 11, y, lit_field == FIRST_STAT_FIELD + 2 * k ? 0x20B : 0x20A);
    _x_cprintf("%7d", s.lv);
    text_at(x + 19, y, lit_field == FIRST_STAT_FIELD + 2 * k + 1 ? 0x20B : 3);
    // A type out of range is shown as type 0, without changing the record.
    _X_CPUTS(kTypes[s.tp >= 0 && s.tp < GROWTH_TYPES ? s.tp : 0]);
    text_at(x + 31, y, 0x20A);
    _x_cprintf("%6d", s.nw);
}

void draw_average() {
    int sum = 0;
    for (const StatRow& s : kStats) sum += g_char.prm[s.stat].lv;
    text_at(42, 22, 3);
    _X_CPUTS(JOHAB("종합  레벨 "));
    // Integer division, so the mean is cut down to a whole level.
    _x_cprintf("%7d", sum / 15);
}

// The field numbers here must agree with those in edit_field: 0 the row number, 1-13 the personal
// data, 14 and up the stats in pairs.
void draw_field(int n, bool lit) {
    const int attr = lit ? 0x20B : 3;
    char date[24], text[96];
    switch (n) {
    case 0: text_at(3, 2, attr); _x_cprintf("No.%2d", g_row); break;
    case 1: case 2:
        text_at(n == 1 ? 10 : 25, 2, attr);
        _X_CPUTS(PADSTR(text_of(n == 1 ? g_char.name : g_char.fname, 13), 12));
        if (n == 1) {
            text_at(23, 2, 3);
            _X_CPUTS(": ");
        }
        break;
    case 3: case 4:
        text_at(3, n, attr);
        _x_cprintf(n == 3 ? JOHAB("좋은 것:  %s") : JOHAB("싫은 것:  %s"),
                   PADSTR(text_of(n == 3 ? g_char.obj1 : g_char.obj2, 25), 24));
        break;
    case 5:
        text_at(3, 5, attr);
        _X_CPUTS(JOHAB("성별  "));
        text_at(9, 5, lit ? 0x20B : (g_char.sex & 1) ? 5 : 9);
        // Bit 0 alone decides; edit_field flips just that bit.
        _X_CPUTS((g_char.sex & 1) ? JOHAB("여") : JOHAB("남"));
        break;
    case 6: case 7:
        decimal_text(n == 6 ? g_char.high : g_char.prm[PRM_WT].nw, text);
        text_at(n == 6 ? 13 : 26, 5, attr);
        _x_cprintf(n == 6 ? JOHAB("신장%s") : JOHAB("체중%s"), text);
        break;
    case 8:
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", g_char.y, g_char.m, g_char.d);
        text_at(3, 6, attr);
        _x_cprintf(JOHAB("생년월일   %s "), date);
        break;
    case 9: text_at(26, 6, attr); _x_cprintf(JOHAB("나이%7d"), g_char.old); break;
    case 10: picture_frame(542, 11, 68, 34, lit); break;
    case 11: case 12: case 13:
        text_at(4, 8 + n - 11, attr);
        _X_CPUTS(PADSTR(text_of(g_char.prof + Charctor::PROF_LINE * (n - 11), int(Charctor::PROF_LINE)), 74));
        break;
    // Field 17 gives stat 1 and, being odd, its type.
    default: draw_stat((n - FIRST_STAT_FIELD) / 2, lit ? n : -1); break;
    }
}

void draw_screen() {
    _X_WINDOW(1, 1, 80, 24);
    _X_TEXTATTR(3);
    _X_CLRSCR();
    // One corner, 75 across and one corner span columns 3 to 79, in line with the sides below.
    glyph_line(3, 14, 0xDA, 0xC4, 75, 0xBF);
    for (int row = 15; row <= 22; ++row) {
        glyph_line(3, row, 0xB3, ' ', 0, 0);
        glyph_line(41, row, 0xB3, ' ', 0, 0);
        glyph_line(79, row, 0xB3, ' ', 0, 0);
    }
    glyph_line(3, 23, 0xC0, 0xC4, 75, 0xD9);
    for (int x : {4, 42}) {
        text_at(x + 14, 13, 3);
        _X_CPUTS(JOHAB("레벨"));
        text_at(x + 22, 13, 3);
        _X_CPUTS(JOHAB("타입"));
        text_at(x + 33, 13, 3);
        _X_CPUTS(JOHAB("수치"));
    }
    draw_portrait();
    for (int n = 0; n < FIELDS; ++n) draw_field(n, false);
    draw_average();
}

// A text field edited in place; written when it changed.
void edit_text(char* field, int size, int x, int y, int width) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s", text_of(field, size));
    FIELDEDIT(buf, x, y, width, 0);
    // An unchanged text is neither stored nor written to the file.
    if (std::strncmp(buf, field, size_t(size)) != 0) {
        // The field is cleared first so that a shorter text leaves no tail of the old one.
        std::memset(field, 0, size_t(size));
        // A text that would fill the field is cut by one byte, which keeps a zero at the end: at
        // most 12 bytes go into a 13-byte name.
        std::memcpy(field, buf, std::strlen(buf) < size_t(size) ? std::strlen(buf) : size_t(size - 1));
        store();
    }
}

// Page 1 is treated as a sheet of 60 cells, 10 across and 6 down, 64 x 32 pixels each. Enter takes
// the cell as the portrait; Esc changes nothing in the record.
void pick_cell() {
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    save_text_rows();
    GRPPAGE(1, 1);
    text_at(1, 25, 0x209);
    for (int i = 0; i < 79; ++i) _X_PUTCH(' ');
    text_at(1, 25, 0x209);
    _X_CPUTS(JOHAB("커서키로 선택하십시오."));
    int n = 0;
    auto frame = [&](int cell) {
        const int x = 64 * (cell % 10), y = 32 * (cell / 10);
        // Drawn in XOR, so drawing the same cell again removes the frame and brings the picture
        // back.
        BOX(x, y, 63, 31, 5, 1);
    };
    frame(n);
    int k;
    while ((k = GETUKEY()) != KEY_ENTER && k != KEY_ESC) {
        int next = n;
        // Moves stop at the sheet's edges: from cell 9, Right does nothing and Down goes to 19.
        if (k == KEY_UP && n >= 10) next = n - 10;
        if (k == KEY_DOWN && n < 50) next = n + 10;
        if (k == KEY_LEFT && n % 10) next = n - 1;
        if (k == KEY_RIGHT && n % 10 < 9) next = n + 1;
        // Old frame off, new frame on; if the cell has not changed, the two calls cancel out and
        // the frame stays.
        frame(n);
        n = next;
        frame(n);
    }
    // The frame must be off before the pixels are read, or it would become part of the portrait.
    frame(n);
    // Must come before GRPPAGE(0, 0), while page 1 is still the page being read. Cell 23 is read
    // from byte column 24, row 64.
    if (k == KEY_ENTER) take_portrait(64 * (n % 10) / 8, 32 * (n / 10));
    GRPPAGE(0, 0);
    FPT = kept;
    PUTFUNC();
    restore_text_rows();
    if (k == KEY_ENTER) {
        // Drawn only now that page 0 is back, so it lands on the edit screen.
        draw_portrait();
        store();
    }
}

void portrait_menu() {
    static const char* const entries[] = {
        JOHAB("E:편집"), JOHAB("B:B1 형태의 파일을 읽는다."), JOHAB("A:ARV형태의 파일을 읽는다."),
        JOHAB("Z:ZIM형태의 파일을 읽는다."), JOHAB("M:MAG형태의 파일을 읽는다."), JOHAB("V:VRAM에서 복사."), "",
    };
    // Choices count from 1 in the order of entries, so B1 is 2 and the copy from video memory is
    // 6.
    const int choice = MENUBOX(40, 4, entries, JOHAB("선택하십시오."), JOHAB("ESC:취소"));
    if (choice < 0) return;
    if (choice == 1) {
        // The reload replaces the records: this one's bytes from the names on are kept aside.
        uint8_t aside[CHARACTER_SIZE];
        write_charctor(g_char, aside);
        if (pixpaint_handover(544, 12, 64, 32, true)) {
            // The bytes before NAME stay as reloaded; those from NAME on come from the copy, which
            // holds the edits made on this screen.
            std::memcpy(character_record(g_row) + Charctor::NAME, aside + Charctor::NAME,
                        CHARACTER_SIZE - Charctor::NAME);
            read_charctor(character_record(g_row), g_char);
            // After the decoding, since read_charctor fills g_char anew and would replace a
            // portrait taken earlier.
            take_portrait(544 / 8, 12);
            store();
            draw_screen();
            pixpaint_finish();
        }
        return;
    }
    if (choice <= 5) {
        // Indexed by the menu choice, hence the two empty entries in front.
        static const char* const patterns[] = {"", "", "*.B1", "*.ARV", "*.ZIM", "*.MAG"};
        char path[80];
        save_text_rows();
        FL.setmode(0, 1, 1, 1, 0);
        // The user may abort a disk error while choosing or loading a file; mode 1 is put back
        // straight after, before any return.
        DISKERRMODE = 0;
        const char* got = FL.select(2, 3, 48, 20, ".", patterns[choice], JOHAB("파일을 선택하여 주십시오."), path);
        DISKERRMODE = 1;
        restore_text_rows();
        if (!got) return;
        if (choice <= 3) {
            GUIDEMESS(JOHAB("파일을 읽는 중입니다 ..."), 0x8A);
            DISKERRMODE = 0;
            const int r = choice == 2 ? B1LOAD(path) : ARVLOAD(path);
            DISKERRMODE = 1;
            GUIDEMESS("", 0x20F);
            if (r != 0) {
                ERRMESS(kGuide, 0x203, GLOAD_ERROR);
                PALETCHECK();
                return;
            }
        }
    }
    // Choice 6 comes here directly and picks from whatever page 1 already holds.
    pick_cell();
    PALETCHECK();
}

void edit_field(int n) {
    switch (n) {
    case 1: edit_text(g_char.name, 13, 10, 2, 13); break;
    case 2: edit_text(g_char.fname, 13, 25, 2, 13); break;
    case 3: edit_text(g_char.obj1, 25, 13, 3, 25); break;
    case 4: edit_text(g_char.obj2, 25, 13, 4, 25); break;
    case 5: g_char.sex = int8_t(g_char.sex ^ 1); store(); break;
    case 6: g_char.high = int16_t(decimal_field(17, 5, g_char.high)); store(); break;
    case 7:
        // Both n and nw take the new weight, so they stay equal after an edit.
        g_char.prm[PRM_WT].nw = g_char.prm[PRM_WT].n = int16_t(decimal_field(30, 5, g_char.prm[PRM_WT].nw));
        store();
        break;
    case 8: {
        char date[24];
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", g_char.y, g_char.m, g_char.d);
        FIELDEDIT(date, 14, 6, 11, 0);
        // The parts are taken by position: year at 0-3, month at 5-6, day at 8-9. What stands
        // between them is not looked at, and a part missing from a shortened text becomes 0:
        // "1975" gives month 0 and day 0.
        char part[5] = {};
        std::memcpy(part, date, 4);
        g_char.y = int16_t(std::atoi(part));
        std::memset(part, 0, sizeof part);
        if (std::strlen(date) > 5) std::memcpy(part, date + 5, 2);
        g_char.m = int8_t(std::atoi(part));
        std::memset(part, 0, sizeof part);
        if (std::strlen(date) > 8) std::memcpy(part, date + 8, 2);
        g_char.d = int8_t(std::atoi(part));
        store();
        break;
    }
    case 9: g_char.old = int16_t(SET1(30, 6, 0, 9999, long(g_char.old))); store(); break;
    case 10: portrait_menu(); break;
    case 11: case 12: case 13:
        edit_text(g_char.prof + Charctor::PROF_LINE * (n - 11), int(Charctor::PROF_LINE), 4, 8 + n - 11, 74);
        break;
    default: {
        const int k = (n - FIRST_STAT_FIELD) / 2;
        Prm& s = g_char.prm[kStats[k].stat];
        int x, y;
        stat_place(k, x, y);
        bool changed;
        // Even offsets are levels, odd ones types.
        if ((n - FIRST_STAT_FIELD) % 2 == 0) {
            const uint8_t level = uint8_t(SET1(x + 11, y, 0, 255, long(s.lv)));
            changed = level != s.lv;
            s.lv = level;
        } else {
            const int type = MENUBOX(42, 6, kTypes, JOHAB("타입을 선택하십시오."), JOHAB("ESC:취소"));
            // Menu choices count from 1 and types from 0. Choosing the type the stat already has
            // still counts as a change and rolls it again, unlike a level left the same.
            changed = type > 0;
            if (changed) s.tp = int8_t(type - 1);
        }
        // A level edited to the same value keeps the stat as it was.
        if (changed) roll_stat(s, pc::random);
        store();
        // The mean depends on the levels and is not part of any field, so it is redrawn here.
        draw_average();
        break;
    }
    }
}

}  // namespace

void character_edit_screen(int row) {
    g_row = row;
    read_charctor(character_record(row), g_char);
    draw_screen();
    // lit is the field now drawn highlighted, -1 for none. Setting it to -1 after an edit makes
    // the next pass draw the field again with its new value.
    int field = 0, lit = -1;
    for (;;) {
        if (field != lit) {
            // The old field is drawn plain before the new one is lit. The level and type of one
            // stat share a line, and the reverse order would wipe the highlight.
            if (lit >= 0) draw_field(lit, false);
            draw_field(field, true);
            lit = field;
        }
        const int k = GETUKEY();
        if (k == KEY_ESC || (k == KEY_ENTER && field == 0)) break;
        if (k == KEY_ENTER) {
            edit_field(field);
            lit = -1;
        } else if (k == KEY_DOWN || k == KEY_RIGHT) {
            field = (field + 1) % FIELDS;
        } else if (k == KEY_UP || k == KEY_LEFT) {
            // FIELDS - 1 is added instead of subtracting 1, so field 0 goes to 43 and not below
            // zero.
            field = (field + FIELDS - 1) % FIELDS;
        }
        CLEARKEY();
    }
}

void character_editor() {
    // Up and Down stay in the inner loop and redraw just the rows. Any other key but Esc comes
    // round to here, and the whole screen is built again, as it must be after the edit screen has
    // drawn over it.
    for (;;) {
        GCLS();
        _X_WINDOW(1, 1, 80, 24);
        _X_CLRSCR();
        GUIDEMESS(kGuide, 0x203);
        draw_character_list();
        int k;
        while ((k = GETUKEY()) == KEY_UP || k == KEY_DOWN) move_character_cursor(k);
        if (k == KEY_ESC) return;
        if (k == KEY_ENTER) character_edit_screen(CHARLIST.cursor);
    }
}

}  // namespace chared
