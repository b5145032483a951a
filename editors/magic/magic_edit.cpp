// The magic editor's edit screen: one spell's 17 fields, moved between with the arrow keys,
// edited in place, with paging to the neighbouring rows.
#include <cstdio>
#include <cstring>

#include "editors/magic/magiced.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "sound/bgm.h"

namespace magiced {

using formats::MagicRecord;

namespace {

// A label's position is the number that edit_magic passes to FKEYREV: 5 for T, 9 for E, 19 for Q.
// Moving a label means changing that number too.
const char* const kEditLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝  "),
    "       ", "       ", JOHAB("E 마침 "), "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), "       ", "       ", JOHAB("Q끝내기"),
};

// Indexed by field number, the numbering shared by kMoves, edit_field and field_applies. A new
// field must take the same place in all of them.
const char* const kHelp[FIELDS] = {
    JOHAB("리턴 키를 누르면 바뀐 곳을 세이브하고 선택 화면으로 돌아갑니다."),
    JOHAB("마법의 이름. (12바이트 이내)"),
    JOHAB("마법의 설명. 첫째줄. (40바이트 이내)"),
    JOHAB("마법의 설명. 두째줄. (40바이트 이내)"),
    JOHAB("이 마법을 사용한 경우에 소비하는 MP. (0 ~ 3000)"),
    JOHAB("이 마법을 습득하는 데에 필요한 마법지식. (0 ~ 3000)"),
    JOHAB("마법의 종류. (리턴으로 메뉴 표시)"),
    JOHAB("바꾸는 수치의 양. (-32767 ~ 32767)"),
    JOHAB("마법 효과의 지속 시간. 255로 영구히 지속. (1 ~ 255)"),
    JOHAB("빈그릇에 넣을 수 있는 가를 정한다."),
    JOHAB("마법을 광탄화 할 경우에 광탄의 숫자. 0이면 광탄화 불가. (0 ~ 2)"),
    JOHAB("마법을 걸 때의 효과음. ('@', 'A' ~ 'Z') '@'이면 효과음 없음."),
    JOHAB("마법의 상징"),
    JOHAB("광탄의 그래픽 데이터. 아이템 그래픽에서 선택한다."),
    JOHAB("비약으로 했을 경우에 그래픽 데이터. 아이템 그래픽에서 선택한다."),
    JOHAB("광탄의 파편 패턴 1. 아이템 그래픽에서 선택한다."),
    JOHAB("광탄의 파편 패턴 2. 아이템 그래픽에서 선택한다."),
};

// Kinds as their menus show them: 0-19 and the entry that opens the second menu, then 21-27.
const char* const kKinds[28] = {
    JOHAB("A:방어력 변경"),    JOHAB("B:내열력 변경"),    JOHAB("C:공격력 변경"),
    JOHAB("D:원투력 변경"),    JOHAB("E:운반력 변경"),    JOHAB("F:민첩함 변경"),
    JOHAB("G:폐활량 변경"),    JOHAB("H:감정력 변경"),    JOHAB("I:마법지식 변경"),
    JOHAB("J:집중력 변경"),    JOHAB("K:도둑질 능력 변경"), JOHAB("L:내독성 변경"),
    JOHAB("M:치아의 강도 변경"), JOHAB("N:영양가(HP)변경"), JOHAB("O:MP 변경"),
    JOHAB("P:날카로움 변경"),  JOHAB("Q:단단함 변경"),    JOHAB("R:온도 변경"),
    JOHAB("S:무게 변경"),      JOHAB("T:엔트로피 변경"),  JOHAB("U:그외의 마법"),
    JOHAB("A:부활마법(100%)"), JOHAB("B:부활마법( 50%)"), JOHAB("C:부활마법( 33%)"),
    JOHAB("D:조명마법(강)"),   JOHAB("E:조명마법(중)"),   JOHAB("F:조명마법(약)"),
    JOHAB("G:마법 효과 없음"),
};
// It is also a threshold: field_applies and next_field treat kinds from 20 up as having no amount,
// liquid flag or bullet count.
constexpr int KIND_OTHER = 20;  // the menu entry of the second menu, never stored

// The text cells of fields 0-11; the logical-pixel boxes of fields 12-16.
struct Cell {
    int x, y;
};
// Fields 4 to 11 stand on the even rows 8 to 22, which leaves the odd rows between them for the
// separators of draw_form_frame.
constexpr Cell kTextAt[12] = {{3, 2},  {11, 2}, {4, 5},  {4, 6},  {4, 8},  {4, 10},
                              {4, 12}, {4, 14}, {4, 16}, {4, 18}, {4, 20}, {4, 22}};
struct Box {
    int x, y, w, h;
};
// Indexed by field minus 12. The picture positions below lie 2 pixels right of and 1 below the
// corners of boxes 1 to 4, so a box and its picture must be moved together.
constexpr Box kBoxes[5] = {{482, 32, 28, 14}, {374, 79, 116, 44}, {502, 79, 116, 44},
                           {374, 127, 116, 44}, {502, 127, 116, 44}};
// Where the item pictures of fields 13-16 are drawn, inside their boxes.
constexpr Cell kPictureAt[4] = {{376, 80}, {504, 80}, {376, 128}, {504, 128}};
constexpr int FORM_LEFT = 3, FORM_RIGHT = 45;

// Valid for fields 13 to 16 alone, as the array is indexed by field minus 13: field 14 gives entry
// 1, the potion's item.
uint8_t picture_slot(const MagicRecord& r, int field) {
    const uint8_t slots[4] = {r.bullet_item, r.potion_item, r.fragment1, r.fragment2};
    return slots[field - 13];
}

// The 41 cells of a numeric field: its words, blanks and the value.
void number_text(char* out, size_t n, int field, const MagicRecord& r) {
    // Fields 4 to 11 have a case here; for another number the buffer is left unwritten, so
    // draw_magic_field handles the rest before it calls.
    switch (field) {
    case 4: std::snprintf(out, n, JOHAB("사용 M P                          %7d"), int(r.mp)); break;
    case 5: std::snprintf(out, n, JOHAB("난이도                            %7d"), int(r.difficulty)); break;
    case 6: std::snprintf(out, n, JOHAB("마법 종류                %16s"), kind_text(r.kind)); break;
    case 7: std::snprintf(out, n, JOHAB("변경값                            %7d"), int(r.amount)); break;
    case 8: std::snprintf(out, n, JOHAB("지속 시간                         %7d"), int(r.duration)); break;
    // Bit 0 is a refusal: set, it reads 불가 (not possible); clear, it reads 가능 (possible).
    case 9:
        std::snprintf(out, n, JOHAB("액체화                               %s"),
                      r.flags & 1 ? JOHAB("불가") : JOHAB("가능"));
        break;
    case 10: std::snprintf(out, n, JOHAB("광탄 숫자                         %7d"), int(r.bullets)); break;
    // The stored number counts from '@': 0 shows as @, 1 as A and 26 as Z.
    case 11:
        // A value beyond Z names no effect letter.
        std::snprintf(out, n, JOHAB("효과음                                [%c]"), r.sound <= 26 ? 64 + r.sound : '?');
        break;
    }
}

void draw_box(int field, bool current) {
    const Box& b = kBoxes[field - 12];
    picture_frame(b.x, b.y, b.w, b.h, current);
}

void draw_form_frame() {
    // 45 - 3 - 1 gives 41 columns between the two sides, the width of the description and number
    // lines.
    const int across = FORM_RIGHT - FORM_LEFT - 1;
    glyph_line(FORM_LEFT, 4, 0x9C, 0x95, across, 0x9D);
    // Rows 5, 6 and 8 get sides, row 7 a separator; from row 9 on, odd rows are separators and
    // even rows have sides.
    for (int row = 5; row <= 22; ++row) {
        // Separators under the descriptions and between the numbers, the fields' sides elsewhere.
        if (row == 7 || (row >= 9 && row % 2 == 1)) {
            glyph_line(FORM_LEFT, row, 0x93, 0x95, across, 0x92);
        } else {
            glyph_line(FORM_LEFT, row, 0x96, 0, 0, 0);
            glyph_line(FORM_RIGHT, row, 0x96, 0, 0, 0);
        }
    }
    glyph_line(FORM_LEFT, 23, 0x9E, 0x95, across, 0x9F);
    _X_WINDOW(1, 1, 80, 24);
}

// One spell on the edit screen: the record, its row and the field now current.
struct EditState {
    MagicRecord rec, kept;  // kept: the record as the screen found it, for Esc
    // The list row, not the slot: loading and saving both go through MagicList.map.
    int row;
    // Set when an edit begins, even if the value ends up the same. It decides whether Esc asks
    // first and whether the record is written on leaving.
    bool modified = false;
};

// For fields 12 to 16 this redraws the frame alone, which is enough when the cursor moves. A
// changed picture needs draw_magic_screen.
void draw_magic_field(const EditState& s, int field, bool current) {
    if (field >= 12) {
        draw_box(field, current);
        return;
    }
    char text[64];
    const MagicRecord& r = s.rec;
    switch (field) {
    case 0: std::snprintf(text, sizeof text, "No.%3d", s.row); break;
    case 1: std::snprintf(text, sizeof text, "%s", PADSTR(r.name, 13)); break;
    case 2: std::snprintf(text, sizeof text, "%s", PADSTR(r.line1, 41)); break;
    case 3: std::snprintf(text, sizeof text, "%s", PADSTR(r.line2, 41)); break;
    default: number_text(text, sizeof text, field, r); break;
    }
    _X_WINDOW(1, 1, 80, 24);
    TEXTKANJI(1);
    // Being current is tested first, so the current field is lit even when the spell's kind does
    // not use it.
    _X_TEXTATTR(current ? 0x20B : field_applies(field, r.kind) ? 3 : 4);
    _X_GOTOXY(kTextAt[field].x, kTextAt[field].y);
    _X_CPUTS(text);
}

void show_help(int field) { GUIDEMESS(kHelp[field], 0x203); }

// Puts back fields 13 and 14, the two boxes that edit_magic blanks before it asks about unsaved
// changes.
void draw_upper_pictures(const EditState& s, int current) {
    for (int f : {13, 14}) {
        draw_item_picture(kPictureAt[f - 13].x, kPictureAt[f - 13].y, picture_slot(s.rec, f));
        draw_box(f, f == current);
    }
}

void draw_magic_screen(const EditState& s, int current) {
    // The window is narrowed for the clearing, so that what lies outside columns 3 to 78 and rows
    // 2 to 23 stays. It is widened again before the form is drawn, whose coordinates count from
    // the whole screen.
    _X_WINDOW(3, 2, 78, 23);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 24);
    draw_form_frame();
    draw_magic_symbol(s.rec);
    for (int f = 13; f <= 16; ++f)
        draw_item_picture(kPictureAt[f - 13].x, kPictureAt[f - 13].y, picture_slot(s.rec, f));
    // This runs over fields 12 to 16 as well, so their frames are drawn after the pictures inside
    // them.
    for (int f = 0; f < FIELDS; ++f) draw_magic_field(s, f, f == current);
    show_help(current);
}

// A number field edited in its 7 cells with the bar hidden.
long edit_number(int field, long min, long max, long value) {
    // The caller's label table is kept and put back, rather than a fixed one, and PUTFUNC has to
    // follow each change of FPT for the bar to show it.
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    // Column 38 is where the value begins: the line starts at column 4 and has 34 cells of words
    // and blanks before its 7 digits.
    const long v = SET1(38, kTextAt[field].y, min, max, value);
    FPT = kept;
    PUTFUNC();
    return v;
}

// Changes the kind at most and leaves the area blanked for the menu as it is, so the caller must
// redraw the whole screen.
void choose_kind(EditState& s) {
    // The menu stands over the pictures.
    BOXFILL(374, 0, 263, 201, 0, 0);
    static const char* entries1[KIND_OTHER + 2];
    static const char* entries2[8];
    for (int k = 0; k <= KIND_OTHER; ++k) entries1[k] = kKinds[k];
    entries1[KIND_OTHER + 1] = "";
    for (int k = 0; k < 7; ++k) entries2[k] = kKinds[KIND_OTHER + 1 + k];
    entries2[7] = "";
    const char* title = JOHAB("마법의 종류를 선택해 주십시오.");
    const char* foot = JOHAB("ESC:취소");
    const int e = MENUBOX(47, 1, entries1, title, foot);
    // The menu counts from 1 and the kinds from 0: entry 1 stores kind 0 and entry 20 stores kind
    // 19. Entry 21 stores nothing itself but opens the second menu. A result below 1 keeps the old
    // kind.
    if (e >= 1 && e <= KIND_OTHER) {
        s.rec.kind = uint8_t(e - 1);
    } else if (e == KIND_OTHER + 1) {
        const int h = MENUBOX(47, 1, entries2, title, foot);
        // Entries 1 to 7 of the second menu become kinds 21 to 27.
        if (h >= 1) s.rec.kind = uint8_t(KIND_OTHER + h);
    }
}

// The effect letter chosen with the letter keys, heard as it is chosen; any key but a letter,
// @ or a sign ends the choice.
void choose_sound(EditState& s) {
    for (;;) {
        const int k = GETUKEY();
        if (k >= '@' && k <= 'Z') {
            // 'C' is 67, so 3 is stored; '@' gives 0, which means no effect, and nothing is played
            // for it below.
            s.rec.sound = uint8_t(k - 64);
            draw_magic_field(s, 11, true);
            if (k != '@') BGM.effect(char(k), 0);
        } else if (!((k >= '!' && k <= '?') || (k >= '[' && k <= 0xFF))) {
            return;
        }
    }
}

// Field 0 must not be passed in: it would fall to the default case and be taken for a picture
// field. edit_magic keeps it out by leaving the screen on Enter there. Cases that redraw the whole
// screen return early; the others end by redrawing their own field.
void edit_field(EditState& s, int field) {
    MagicRecord& r = s.rec;
    switch (field) {
    case 1: FIELDEDIT(r.name, kTextAt[1].x, kTextAt[1].y, 13, 0); break;
    case 2: FIELDEDIT(r.line1, kTextAt[2].x, kTextAt[2].y, 41, 0); break;
    case 3: FIELDEDIT(r.line2, kTextAt[3].x, kTextAt[3].y, 41, 0); break;
    case 4: r.mp = int16_t(edit_number(field, 0, 3000, r.mp)); break;
    case 5: r.difficulty = int16_t(edit_number(field, 0, 3000, r.difficulty)); break;
    case 6:
        // A full redraw is needed, both because the menu blanked the picture side and because a
        // new kind can change which fields are shown as unused.
        choose_kind(s);
        draw_magic_screen(s, field);
        return;
    case 7: r.amount = int16_t(edit_number(field, -32767, 32767, r.amount)); break;
    case 8: r.duration = int16_t(edit_number(field, 1, 255, r.duration)); break;
    // There is nothing to type: Enter flips bit 0 and the other flag bits stay as they were.
    case 9: r.flags ^= 1; break;
    case 10: r.bullets = int8_t(edit_number(field, 0, 2, r.bullets)); break;
    case 11: choose_sound(s); break;
    case 12: symbol_menu(r); return;  // it draws the screen again
    default:
        choose_item_picture(field, r);
        FPT = kEditLabels;
        PUTFUNC();
        draw_magic_screen(s, field);
        return;
    }
    draw_magic_field(s, field, true);
}

// Whether the typed key starts an edit of the field (and is its first key).
bool starts_edit(int field, int raw, int key) {
    // Text fields test the key as typed, so letters such as E or Q are text there and not
    // commands; codes below 0x20 still reach the commands. The sound field takes its letters in
    // the same way, while number fields take digits and the minus sign. The remaining fields are
    // opened with Enter.
    if (field >= 1 && field <= 3) return raw >= 0x20 && raw <= 0xFF;
    if (field == 11) return key >= '@' && key <= 'Z';
    if (field == 4 || field == 5 || field == 7 || field == 8 || field == 10)
        return raw == '-' || (raw >= '0' && raw <= '9');
    return false;
}

// Both are negative so that they cannot be confused with a row number, which edit_magic returns to
// open that row next.
constexpr int STAY = -2, TO_LIST = -1;

const EditState* g_open = nullptr;  // the spell on the screen, for redraw_edit_screen

}  // namespace

void redraw_edit_screen() {
    // Does nothing while no spell is open, so it may be called at other times too.
    if (g_open) draw_magic_screen(*g_open, last_field);
}

const char* kind_text(int kind) {
    // Skips the menu's key and colon, so "A:방어력 변경" gives "방어력 변경". Kind 20 and numbers outside 0
    // to 27 give an empty text, which matters because a kind read from the file may be any byte.
    return kind >= 0 && kind < 28 && kind != KIND_OTHER ? kKinds[kind] + 2 : "";
}

bool field_applies(int field, int kind) {
    // Kinds 0 to 12 use all the fields, 13 to 19 have no duration, and from 20 up the amount,
    // liquid flag and bullet count go too. next_field holds the limits 13 and 20 separately, so a
    // change here has to be made there as well.
    if (field == 8) return kind < 13;
    if (field == 7 || field == 9 || field == 10) return kind < KIND_OTHER;
    return true;
}

int next_field(int field, int key, int kind) {
    // Up, Down, Left, Right from each field; -1 keeps the field.
    static constexpr int kMoves[FIELDS][4] = {
        {16, 2, 16, 1}, {-1, 2, 0, 12}, {0, 3, -1, 12},  {2, 4, -1, 12},  {3, 5, -1, 13},  {4, 6, -1, 13},
        {5, 7, -1, 13}, {6, 8, -1, 15}, {7, 9, -1, 15},  {8, 10, -1, 15}, {9, 11, -1, 15}, {10, -1, -1, 15},
        {-1, 13, 2, -1}, {12, 15, 4, 14}, {12, 16, 13, -1}, {13, -1, 7, 16}, {14, 0, 15, 0},
    };
    const int dir = key == KEY_UP ? 0 : key == KEY_DOWN ? 1 : key == KEY_LEFT ? 2 : key == KEY_RIGHT ? 3 : -1;
    // Tested before the table is read: another key, or a field out of range, gives the field back
    // unchanged.
    if (field < 0 || field >= FIELDS || dir < 0) return field;
    // Past the fields that the kind does not use.
    const bool other = kind >= KIND_OTHER, timeless = kind >= 13 && kind <= 19;
    // The table knows nothing of kinds; the lines below correct it. Down from field 7 gives 8, but
    // 9 for kind 15, which has no duration. Down from field 6 gives 7, but 11 for kind 22, which
    // skips the whole group.
    int to = kMoves[field][dir];
    if (field == 6 && dir == 1 && other) to = 11;
    if (field == 7 && dir == 1 && timeless) to = 9;
    if (field == 9 && dir == 0 && timeless) to = 7;
    if (field == 11 && dir == 0 && other) to = 6;
    if (field == 15 && dir == 2 && kind >= 19) to = 6;
    return to < 0 ? field : to;
}

// Runs one spell from loading to saving. The result is TO_LIST or the row to open next, which can
// be the same row again, as with Home on row 0. Paging and E leave through the same save at the
// end, so a changed spell is written without a question; Esc and Q alone offer to drop the
// changes.
int edit_magic(int row) {
    EditState s;
    s.row = row;
    // Two copies are taken: rec is edited, and kept is what Esc restores.
    s.rec = s.kept = magic_record(MagicList.map[row]);
    // The fields are edited as NUL-terminated texts of their size.
    s.rec.name[MagicRecord::NAME_SIZE - 1] = 0;
    s.rec.line1[MagicRecord::LINE_SIZE - 1] = s.rec.line2[MagicRecord::LINE_SIZE - 1] = 0;
    int& f = last_field;
    // This points at a local variable, so it has to be cleared before the function returns;
    // otherwise redraw_edit_screen would read a dead record.
    g_open = &s;
    FPT = kEditLabels;
    PUTFUNC();
    draw_magic_screen(s, f);
    int result = STAY;
    while (result == STAY) {
        const int raw = GETKEY();
        // Commands are compared in upper case, so 'e' and 'E' do the same.
        const int key = raw >= 'a' && raw <= 'z' ? raw - 'a' + 'A' : raw;
        int to = f;
        if (starts_edit(f, raw, key)) {
            // The key as typed (not upper-cased) is the edit's first key: a lower-case letter
            // stays one, and in Hangul input it stays the jamo of its key.
            pc::ungetch(raw);
            s.modified = true;
            edit_field(s, f);
        } else {
            switch (key) {
            case KEY_ENTER:
                if (f == 0) {
                    result = TO_LIST;
                } else {
                    s.modified = true;
                    edit_field(s, f);
                }
                break;
            case KEY_UP:
            case KEY_DOWN:
            case KEY_LEFT:
            case KEY_RIGHT:
                to = next_field(f, key, s.rec.kind);
                break;
            case 'E':
                FKEYREV(9);
                result = TO_LIST;
                break;
            case 'T':
            case KEY_HOME:
                FKEYREV(5);
                result = 0;
                break;
            case 'R':
            case KEY_PGUP:
                FKEYREV(15);
                // On row 0 the result stays STAY and the screen remains as it is; Page Down does
                // the same on the last row.
                if (row > 0) result = row - 1;
                break;
            case 'F':
            case KEY_PGDN:
                FKEYREV(16);
                if (row < LAST_MAGIC_ROW) result = row + 1;
                break;
            case 'B':
            case KEY_END:
                FKEYREV(6);
                result = LAST_MAGIC_ROW;
                break;
            case KEY_ESC:
            case 'Q':
                if (key == 'Q') FKEYREV(19);
                // With nothing edited there is nothing to lose, so the screen closes without
                // asking.
                if (!s.modified) {
                    result = TO_LIST;
                    break;
                }
                _X_PUTCH(7);
                // Clears the place of the two upper pictures for the question. After a No they are
                // drawn again; after a Yes the screen is left anyway.
                BOXFILL(374, 79, 243, 43, 0, 0);
                if (YESNOBOX(JOHAB("변경된 내용을 무시하고 셀렉트 화면으로 돌어갑니다."), JOHAB("Y:무시"),
                             JOHAB("N:취소"), 1) == 0) {
                    // Clearing the flag is what prevents the write below.
                    s.rec = s.kept;
                    s.modified = false;
                    result = TO_LIST;
                } else {
                    draw_upper_pictures(s, f);
                }
                break;
            }
        }
        // Done after each key, whichever branch ran, so the bar shows this screen's labels again
        // after an edit or a highlighted command.
        funcrev1 = funcrev2 = -1;
        FPT = kEditLabels;
        PUTFUNC();
        CLEARKEY();
        if (to != f) {
            // The old field is drawn unlit before the new one is lit, and f changes afterwards,
            // since it is a reference to last_field.
            draw_magic_field(s, f, false);
            draw_magic_field(s, to, true);
            f = to;
            show_help(f);
        }
    }
    g_open = nullptr;
    if (s.modified) {
        GUIDEMESS(JOHAB("파일을 쓰고 있습니다..."), 10);
        // The record must be encoded into MAGIC first, because write_magic_record writes from
        // there and not from s.rec.
        put_magic_record(MagicList.map[row], s.rec);
        write_magic_record(row, kHelp[f], 0x203);
    }
    return result;
}

}  // namespace magiced
