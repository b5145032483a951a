// A small editor on the framework, for the framework's tests: a screen with its key bar (and
// Shift row) and guide line, whose command keys open the framework's dialogs and hand-overs.
// Its catalogue is the spell records of COMMON.DAT. What each command gave is appended to
// RESULT.TXT in the program's directory.
//   M menu   Y yes/no box   F field   L file chooser on PICS   P pixel editor on (484, 33, 24, 12)
//   A load PIC.ARV   B load PIC.B1   E error message   C open A:X.DAT (critical error)
//   W write spell 0 back to COMMON.DAT   X DOS command (Shift row)   Esc end
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editors/formats/common_dat.h"
#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "lib/picture_load.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"

namespace {

uint8_t* g_spells = nullptr;
int g_loads = 0;

void load_spells(int handle) {
    g_spells = load_common_region(handle, formats::MAGIC_RECORDS);
    ++g_loads;
}
void free_spells() {
    pc::farfree(g_spells);
    g_spells = nullptr;
}

void result(const char* format, ...) {
    char line[200];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    std::strcat(line, "\r\n");
    int h = pc::dos_open("RESULT.TXT", 2);
    if (h < 0) h = pc::dos_creat("RESULT.TXT");
    pc::dos_lseek(h, 0, 2);
    pc::dos_write(h, line, unsigned(std::strlen(line)));
    pc::dos_close(h);
}

const char* const kLabels[20] = {
    JOHAB("M메뉴  "), "Y Yes/N", JOHAB("F이름  "), "L Load ", "P Paint", "A Arv  ",
    "B B1   ", "E Error", "C Crit ", "W Write", JOHAB("X명령  "), "       ", "       ",
    "       ", "       ", "       ", "       ", "       ", "       ", JOHAB("\x1B끝    "),
};
const char* const kGuide = JOHAB("명령 키를 누르십시오.");

// The screen with a swatch of every colour, and the picture handed to the pixel editor (left
// as it is when the editor has just put it back).
void draw_screen(bool picture = true) {
    clear_to_screen_frame(0x9C, 0x95, 0x9D, JOHAB(" 시험 편집기 "));
    _X_TEXTATTR(3);
    _X_GOTOXY(4, 3);
    _X_CPUTS(JOHAB("이름 :"));
    for (int i = 0; i < 16; ++i) BOXFILL(40 + 24 * i, 150, 15, 7, i, 0);
    if (picture) {
        for (int i = 0; i < 12; ++i) BOXFILL(484 + 2 * i, 33, 1, 11, i + 1, 0);
        BOX(484, 33, 23, 11, 15, 0);
    }
    GUIDEMESS(kGuide, 3);
}

// A pattern on page 1 that must survive the pixel editor.
void page1_pattern() {
    GRPPAGE(0, 1);
    for (int i = 0; i < 16; ++i) BOXFILL(i * 40, 0, 39, 199, i, 0);
    LINE(0, 0, 639, 199, 15, 0);
    GRPPAGE(0, 0);
}

char g_name[32];

// Page 1 as the page file keeps it: physical rows 0-397 of the four planes.
std::vector<uint8_t> page1() {
    std::vector<uint8_t> bytes(4 * 80 * 398);
    GRPPAGE(0, 1);
    GETSCREENB(0, 0, 80, 398, bytes.data());
    GRPPAGE(0, 0);
    return bytes;
}

void run(int key) {
    switch (key) {
    case 'M': {
        static const char* const entries[] = {JOHAB("1:첫째"), JOHAB("2:둘째 항목"), "3:Third", ""};
        FKEYREV(0);
        result("menu %d", MENUBOX(20, 5, entries, JOHAB("메뉴"), "ESC"));
        break;
    }
    case 'Y':
        FKEYREV(1);
        result("yesno %d", YESNOBOX(JOHAB("이 항목을 정말 지울까요?"), JOHAB("Y:예"), JOHAB("N:아니오"), 1));
        break;
    case 'F':
        FKEYREV(2);
        FIELDEDIT(g_name, 11, 3, 20, 0);
        result("field %s", g_name);
        break;
    case 'L': {
        FKEYREV(3);
        save_text_rows();
        char out[80];
        FL.setmode(0, 1, 1, 1, 1);
        DISKERRMODE = 0;
        const char* got = FL.select(2, 3, 44, 20, "PICS", "*.*", JOHAB("파일을 선택해 주십시오."), out);
        DISKERRMODE = 1;
        restore_text_rows();
        char dir[80];
        result("chose %s in %s", got ? got : "-", pc::dos_getcwd(dir, sizeof dir));
        break;
    }
    case 'P': {
        FKEYREV(4);
        const std::vector<uint8_t> before = page1();
        const bool back = pixpaint_handover(484, 33, 24, 12, true);
        if (back) {
            draw_screen(false);
            GRPCOPY(0, 200, 24, 12, 484, 33);  // the edited picture, from where it came back
            pixpaint_finish();
        }
        result("pixpaint %d loads %d page1 %s", back ? 1 : 0, g_loads, page1() == before ? "kept" : "changed");
        break;
    }
    case 'A':
    case 'B': {
        FKEYREV(key == 'A' ? 5 : 6);
        DISKERRMODE = 0;
        char path[16];
        std::strcpy(path, key == 'A' ? "PIC.ARV" : "PIC.B1");
        const int r = key == 'A' ? ARVLOAD(path) : B1LOAD(path);
        DISKERRMODE = 1;
        if (r == 0) {
            GRPPAGE(1, 0);
            GETKEY();
            GRPPAGE(0, 0);
            PALETCHECK();
        } else {
            ERRMESS(kGuide, 3, GLOAD_ERROR);
        }
        result("load %d", r);
        break;
    }
    case 'E':
        FKEYREV(7);
        ERRMESS(kGuide, 3, JOHAB("시험 오류입니다."));
        result("error");
        break;
    case 'C': {
        FKEYREV(8);
        const int h = pc::dos_open("A:X.DAT", 0);
        if (h >= 0) pc::dos_close(h);
        result("crit %d", h >= 0 ? 1 : 0);
        break;
    }
    case 'W':
        FKEYREV(9);
        result("write %d", write_common(formats::MAGIC_RECORDS, formats::magic_record_offset(0), g_spells, 160, kGuide, 3) ? 1 : 0);
        break;
    case 'X':
        FKEYREV(10);
        dos_command();
        draw_screen();
        result("dos");
        break;
    }
}

}  // namespace

int dos_main(int, char**) {
    PROGRAM.load[0] = load_spells;
    PROGRAM.free[0] = free_spells;
    SYSINIT(0);
    std::strcpy(g_name, JOHAB("마법사"));
    draw_screen();
    page1_pattern();
    FPT = kLabels;
    PUTFUNC();
    for (;;) {
        const int key = GETUKEY();
        if (key == KEY_ESC) break;
        run(key);
        funcrev1 = funcrev2 = -1;
        FPT = kLabels;
        PUTFUNC();
        CLEARKEY();
    }
    SYSRESET(0);
    result("end loads %d", g_loads);
    return 0;
}
