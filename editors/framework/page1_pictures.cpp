// Page 1 as the source of the editors' pictures: a picture file loaded into it, and a cell of it
// chosen with the cursor keys.
#include <cstdio>
#include <cstring>

#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "lib/grp.h"
#include "lib/key.h"
#include "lib/picture_load.h"
#include "lib/text.h"
#include "platform/vga.h"

namespace {

char g_picture_dir[80] = ".";  // where the picture chooser starts: the last picture's directory

LabelTable g_cell_fpt = nullptr;  // the bar of the screen the cell picker was started from
TEXT_INFO g_cell_console;

}  // namespace

void keep_directory(const char* path, char* out, size_t size) {
    const char* cut = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':') cut = p;
    if (!cut) {
        std::snprintf(out, size, ".");
        return;
    }
    size_t n = size_t(cut - path);
    if (*cut == ':' || (n > 0 && cut[-1] == ':')) ++n;
    if (n >= size) n = size - 1;
    std::memcpy(out, path, n);
    out[n] = 0;
}

bool load_picture_file(bool arv, int width, const char* title, const char* reading, int column) {
    save_text_rows();
    FL.setmode(0, 1, 1, 1, 0);
    DISKERRMODE = 0;
    char path[80];
    const char* got = FL.select(column, 3, width, 20, g_picture_dir, arv ? "*.ARV" : "*.B1", title, path);
    DISKERRMODE = 1;
    restore_text_rows();
    _X_WINDOW(1, 1, 80, 24);
    pc::int10_set_cursor_shape(0x20, 0x00);
    if (!got) return false;
    keep_directory(path, g_picture_dir, sizeof g_picture_dir);
    GUIDEMESS(reading, 0x8A);
    DISKERRMODE = 0;
    char name[80];
    std::strcpy(name, path);
    const int loaded = arv ? ARVLOAD(name) : B1LOAD(name);
    DISKERRMODE = 1;
    GUIDEMESS("", 0x203);
    // Page 1 keeps what it held; its cells are offered all the same.
    if (loaded != 0) ERRMESS("", 0x203, GLOAD_ERROR);
    return true;
}

int pick_page1_cell(const CellGrid& g, const char* prompt) {
    g_cell_fpt = FPT;
    FPT = nullptr;
    PUTFUNC();
    _X_GETTEXTINFO(&g_cell_console);
    GRPPAGE(1, 1);
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(0x209);
    _X_GOTOXY(1, 25);
    for (int i = 0; i < 80; ++i) _X_PUTCH(' ');
    _X_GOTOXY(1, 25);
    _X_CPUTS(prompt);
    // A frame moved in XOR, or drawn into the picture in the colour given (framed grids).
    auto frame = [&g](int n, int colour) {
        const int x = (n % g.across) * g.cell_w, y = (n / g.across) * g.cell_h;
        if (g.framed)
            doubled_frame(x, y, g.frame_w, g.frame_h, colour);
        else
            cell_frame(x, y, g.frame_w, g.frame_h, 5);
    };
    if (g.framed)
        for (int c = 0; c < g.cells; ++c) frame(c, 4);
    int n = 0, key;
    frame(n, 5);
    for (;;) {
        key = GETUKEY();
        if (key == KEY_ENTER || key == KEY_ESC) break;
        int to = n;
        if (key == KEY_UP && n >= g.across) to = n - g.across;
        if (key == KEY_DOWN && n + g.across < g.cells) to = n + g.across;
        if (key == KEY_LEFT && (g.wrap || n % g.across != 0)) to = (n + g.cells - 1) % g.cells;
        if (key == KEY_RIGHT && (g.wrap || n % g.across != g.across - 1)) to = (n + 1) % g.cells;
        if (to != n) {
            frame(n, 4);
            frame(to, 5);
            n = to;
        }
    }
    frame(n, 0);
    BOXFILL(0, 192, 639, 7, 0, 0);
    return key == KEY_ENTER ? n : -1;
}

void leave_page1() {
    GRPPAGE(0, 0);
    _X_RESTORETEXT(&g_cell_console);
    FPT = g_cell_fpt;
    PUTFUNC();
}
