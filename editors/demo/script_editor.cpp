// The demo menu and the editor of one script: its title, its song and its lines, 16 to a page,
// with the commands that insert and delete lines, page, fill the lines from a text file, test
// the script in the demo viewer and run a DOS command.
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/demo/taleed.h"
#include "editors/framework/framework.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "lib/text.h"

namespace taleed {

// Lets the user pick a demo script and edits it in memory, a page of 16 lines at a time. demo_menu
// passes the choice to edit_demo_script, which reads the file into SCRIPT and feeds keys to
// editor_key until that returns true. SCRIPT, changed, page and row are shared with the song,
// text-file and test commands. A command that alters SCRIPT has to set changed, or leaving skips
// the save.
const char* const DEMO_TITLES[formats::DEMO_SCRIPTS + 1] = {
    JOHAB("1:오프닝        "), JOHAB("2:엔딩 1        "), JOHAB("3:엔딩 2        "),
    JOHAB("4:엔딩 3        "), JOHAB("5:엔딩 4        "), JOHAB("6:중간 데모 1   "),
    JOHAB("7:중간 데모 2   "), JOHAB("8:중간 데모 3   "), JOHAB("9:중간 데모 4   "),
    "",
};

formats::DemoScript SCRIPT;
bool changed = false;
int page = 0, row = 0;

namespace {

void bell() { _X_PUTCH(7); }

// The script of the editor, DEMO\DEMO_0N.DAT, as the viewer is given it.
std::string g_path;

// What the editor's leaving asks of the file: true when it may be left.
bool save_on_leaving() {
    if (!changed) return true;
    return save_script(g_path.c_str());
}

void redraw_page() {
    for (int c = FIRST_TEXT_ROW; c <= LAST_ROW; ++c) draw_row(c, c == row);
    draw_line_counter();
    show_guide();
}

// One key of the editor: true when the editor is left.
bool editor_key(int key) {
    switch (key) {
    case KEY_UP:
    case KEY_LEFT:
        // Row 2 is a gap, so the step up from text row 3 goes to row 1, and row 0 wraps to row 18
        // of the same page.
        move_to(row == FIRST_TEXT_ROW ? SONG_ROW : row == TITLE_ROW ? LAST_ROW : row - 1);
        return false;
    case KEY_DOWN:
    case KEY_RIGHT:
        move_to(row == SONG_ROW ? FIRST_TEXT_ROW : row == LAST_ROW ? TITLE_ROW : row + 1);
        return false;
    case KEY_ENTER:
        if (row == TITLE_ROW) {
            FKEYREV(9);
            return save_on_leaving();
        }
        // Set before the edit, so a cancelled menu or an untouched line counts as a change too.
        changed = true;
        if (row == SONG_ROW) {
            song_menu();
        } else {
            FIELDEDIT(SCRIPT.line[line_at(row)], 4, row + 4, int(formats::DEMO_LINE_BYTES), 1);
        }
        return false;
    case 'F':
    case KEY_PGDN:
        FKEYREV(6);
        if (page < PAGES - 1) {
            ++page;
            redraw_page();
        }
        return false;
    case 'R':
    case KEY_PGUP:
        FKEYREV(5);
        if (page > 0) {
            --page;
            redraw_page();
        }
        return false;
    case 'I':
    case 'Y':
        // On the title or song row line_at gives no line of this page: row 0 on page 1 gives 13, a
        // valid line of page 0 that insert_line would accept.
        if (row < FIRST_TEXT_ROW) return false;
        FKEYREV(key == 'I' ? 3 : 4);
        if (key == 'I')
            insert_line(SCRIPT, line_at(row));
        else
            delete_line(SCRIPT, line_at(row));
        redraw_page();
        changed = true;
        return false;
    case 'L':
        load_text_file();
        return false;
    case 'T':
        test_run(g_path.c_str());
        return false;
    case 'E':
        FKEYREV(9);
        return save_on_leaving();
    case KEY_ESC:
    case 'Q':
        FKEYREV(19);
        if (!changed) return true;
        bell();
        // 0 is the answer yes, here to dropping the edits. SCRIPT still holds them until
        // edit_demo_script reads over it.
        if (YESNOBOX(JOHAB("변경된 내용을 무시하고 돌아갑니다."), JOHAB("Y:무시"), JOHAB("N:취소"), 1) != 0)
            return false;
        changed = false;
        return true;
    case 'X':
        dos_command();
        // The editor was shut down and started again around the command: a new screen.
        draw_menu_screen();
        draw_editor();
        return false;
    default:
        return false;
    }
}

}  // namespace

const char* const EDIT_LABELS[20] = {
    "       ",          "       ",          "       ",          JOHAB("I행삽입"), JOHAB("Y행삭제"),
    JOHAB("R 뒷쪽 "),   JOHAB("F 앞쪽 "),   JOHAB("T테스트"),   JOHAB("L 로드 "), JOHAB("E 마침 "),
    JOHAB("X 도스 "),   "       ",          "       ",          "       ",        "       ",
    "       ",          "       ",          "       ",          "       ",        JOHAB("Q끝내기"),
};

// Holds for text rows alone: page 2, row 5 gives 32 + 5 - 3 = 34, counted from 0.
int line_at(int c) { return page * PAGE_LINES + c - FIRST_TEXT_ROW; }

void draw_menu_screen() {
    clear_to_screen_frame(0x9C, 0x95, 0x9D, JOHAB(" 데모 작성 "));
    FPT = BLANK_LABELS;
    PUTFUNC();
    GUIDEMESS(JOHAB("편집항 데모를 선택해 주십시오."), 0x20F);
}

// Row 2 matches no branch and draws nothing, which lets draw_editor loop straight from the title
// to the last row.
void draw_row(int c, bool lit) {
    const int attr = lit ? 0x20B : 3;
    if (c == TITLE_ROW) {
        text_at(3, 2, attr);
        // The + 2 skips the menu key and colon, and the remainder keeps the index off the empty
        // entry that ends the table.
        _X_CPUTS(DEMO_TITLES[SCRIPT.number % formats::DEMO_SCRIPTS] + 2);
    } else if (c == SONG_ROW) {
        text_at(3, 4, attr);
        _X_CPUTS("B G M   ");
        text_at(11, 4, attr);
        _X_CPUTS(SCRIPT.song[0] ? PADSTR(SCRIPT.song, 12) : JOHAB("없음        "));
    } else if (c >= FIRST_TEXT_ROW && c <= LAST_ROW) {
        text_at(4, c + 4, attr);
        _X_CPUTS(PADSTR(SCRIPT.line[line_at(c)], int(formats::DEMO_LINE_BYTES)));
    }
}

void draw_line_counter() {
    text_at(5, 6, 10);
    _x_cprintf(" %3d/%d ", page * PAGE_LINES, formats::DEMO_LINES);
}

std::string guide_text(int c) {
    if (c == TITLE_ROW) return JOHAB("리턴키를 누르면 변경된 내용을 세이브하고 돌아갑니다.");
    if (c == SONG_ROW) return JOHAB("사용하는 BGM 파일.");
    char text[40];
    std::snprintf(text, sizeof text, JOHAB("텍스트 %2d째 줄"), line_at(c) + 1);
    return text;
}

void show_guide() { GUIDEMESS(guide_text(row).c_str(), 0x203); }

void move_to(int c) {
    if (c == row) return;
    draw_row(row, false);
    draw_row(c, true);
    row = c;
    show_guide();
}

void draw_editor() {
    _X_WINDOW(2, 2, 79, 23);
    _X_CLRSCR();
    frame_box(3, 6, 45, 23);
    for (int c = TITLE_ROW; c <= LAST_ROW; ++c) draw_row(c, c == row);
    draw_line_counter();
    FPT = EDIT_LABELS;
    PUTFUNC();
    show_guide();
}

// changed is cleared on success alone. On false save_on_leaving keeps the editor open and test_run
// does not start the viewer, with the edits still in SCRIPT.
bool save_script(const char* path) {
    std::string error;
    if (write_script(FLFN(path), SCRIPT, error)) {
        changed = false;
        return true;
    }
    char text[96];
    std::snprintf(text, sizeof text, JOHAB("%s 를 저장하지 못했습니다. 디스크를 확인해 주십시오."), path);
    ERRMESS(guide_text(row).c_str(), 0x203, text);
    return false;
}

// n is 0 to 8. The caller's labels are put back at the end; the early return for a bad file comes
// before draw_editor has replaced them.
void edit_demo_script(int n) {
    const LabelTable kept = FPT;
    g_path = formats::demo_script_path(n);
    long size = 0;
    char text[96];
    switch (read_script(FLFN(g_path.c_str()), SCRIPT, size)) {
    case ScriptRead::READ:
        break;
    case ScriptRead::MISSING:
        // read_script has already emptied SCRIPT, so editing starts from blank lines.
        std::snprintf(text, sizeof text, JOHAB("%s 가 없습니다. 빈 스크립트로 시작합니다."), g_path.c_str());
        ERRMESS("", 0x203, text);
        break;
    case ScriptRead::DAMAGED:
    case ScriptRead::UNREADABLE:
        // Edited and saved, it would replace what the file holds: it is left as it is.
        if (size != long(formats::DEMO_SCRIPT_SIZE))
            std::snprintf(text, sizeof text, JOHAB("%s 는 데모 스크립트가 아닙니다 (%ld 바이트)."), g_path.c_str(), size);
        else
            std::snprintf(text, sizeof text, JOHAB("%s 를 읽을 수 없습니다."), g_path.c_str());
        ERRMESS("", 0x20F, text);
        return;
    }
    page = 0;
    row = TITLE_ROW;
    // Set after the read, which replaces all of SCRIPT; draw_row picks the title by this number.
    SCRIPT.number = uint8_t(n);
    changed = false;
    draw_editor();
    for (;;) {
        if (editor_key(GETUKEY())) break;
        funcrev1 = funcrev2 = -1;
        FPT = EDIT_LABELS;
        PUTFUNC();
        CLEARKEY();
    }
    funcrev1 = funcrev2 = -1;
    FPT = kept;
    PUTFUNC();
}

void demo_menu() {
    for (;;) {
        draw_menu_screen();
        const int k = MENUBOX(5, 3, DEMO_TITLES, "                             ", JOHAB("ESC:종료"));
        // Entry 1 is script 0, and a result below 1 ends the menu. The screen is drawn anew on
        // each pass because the editor has covered it.
        if (k < 1) return;
        edit_demo_script(k - 1);
    }
}

}  // namespace taleed
