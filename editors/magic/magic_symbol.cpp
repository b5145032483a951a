// The pictures of the magic editor: the spell's symbol (from the pixel editor, a picture file or
// a cell of page 1) and the item pictures its light bullet and potion are drawn with.
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/magic/magiced.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/picture_load.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "platform/vga.h"

namespace magiced {

using formats::MagicRecord;

namespace {

constexpr int SYMBOL_X = 484, SYMBOL_Y = 33;
constexpr int W = MagicRecord::SYMBOL_W, H = MagicRecord::SYMBOL_H;

const char* const kItemLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝 "),
    JOHAB("^\x19찾기 "), JOHAB("\\\x18찾기 "), "       ", "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), JOHAB("L\x19다음 "), JOHAB("O\x18다음 "), JOHAB("Q 취소 "),
};

char g_picture_dir[80] = ".";  // where the picture chooser starts: the last picture's directory

// The directory part of a chosen path: up to its last "\" (a drive's root keeps it) or ":".
void keep_directory(const char* path) {
    const char* cut = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':') cut = p;
    if (!cut) {
        std::strcpy(g_picture_dir, ".");
        return;
    }
    size_t n = size_t(cut - path);
    if (*cut == ':' || (n > 0 && cut[-1] == ':')) ++n;
    if (n >= sizeof g_picture_dir) n = sizeof g_picture_dir - 1;
    std::memcpy(g_picture_dir, path, n);
    g_picture_dir[n] = 0;
}

// A B1 or ARV picture chosen and loaded into page 1; false when none was chosen.
bool load_picture(bool arv) {
    save_text_rows();
    FL.setmode(0, 1, 1, 1, 0);
    DISKERRMODE = 0;
    char path[80];
    const char* got = FL.select(2, 3, 44, 20, g_picture_dir, arv ? "*.ARV" : "*.B1",
                                JOHAB("파일을 선택해 주십시오."), path);
    DISKERRMODE = 1;
    restore_text_rows();
    _X_WINDOW(1, 1, 80, 24);
    pc::int10_set_cursor_shape(0x20, 0x00);
    if (!got) return false;
    keep_directory(path);
    GUIDEMESS(JOHAB("파일을 읽고 있습니다..."), 0x8A);
    DISKERRMODE = 0;
    char name[80];
    std::strcpy(name, path);
    const int loaded = arv ? ARVLOAD(name) : B1LOAD(name);
    DISKERRMODE = 1;
    GUIDEMESS("", 0x203);
    // Page 1 keeps what it held; the cells are offered all the same.
    if (loaded != 0) ERRMESS("", 0x203, GLOAD_ERROR);
    return true;
}

void edit_with_pixpaint(MagicRecord& r, const MagicRecord& kept) {
    const bool back = pixpaint_handover(SYMBOL_X, SYMBOL_Y, W, H, true);
    // The catalogue was read again from the file: the spell on the screen is the one kept.
    r = kept;
    if (back) {
        uint8_t pixels[H][W];
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels[y][x] = uint8_t(GRPPIXEL(SYMBOL_X + x, SYMBOL_Y + y));
        take_symbol(pixels, r);
    }
    redraw_edit_screen();
    if (back)
        pixpaint_finish();
    else
        PALETCHECK();
}

}  // namespace

void take_symbol(const uint8_t pixels[H][W], MagicRecord& r) {
    std::memset(r.symbol, 0, sizeof r.symbol);
    r.symbol_colour = 0;
    bool coloured = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t c = pixels[y][x] & 15;
            if (!c) continue;
            r.symbol[y * 3 + x / 8] |= uint8_t(0x80 >> (x % 8));
            if (!coloured) r.symbol_colour = c;
            coloured = true;
        }
}

void draw_magic_symbol(const MagicRecord& r) {
    BOXFILL(SYMBOL_X, SYMBOL_Y, W - 1, H - 1, 0, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (r.symbol[y * 3 + x / 8] & (0x80 >> (x % 8))) PSET(SYMBOL_X + x, SYMBOL_Y + y, r.symbol_colour & 15);
}

void draw_item_picture(int x, int y, int slot) {
    static uint8_t graphic[formats::ITEM_GRAPHIC_SIZE];
    // A picture that cannot be read is drawn as none.
    if (slot < 0 || slot >= formats::ITEM_SLOTS ||
        !read_common(formats::ITEM_GRAPHICS, formats::item_graphic_offset(slot), graphic, sizeof graphic))
        std::memset(graphic, 0, sizeof graphic);
    ::draw_item_picture(x, y, graphic);
}

int pick_symbol_cell(MagicRecord& r) {
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    TEXT_INFO console;
    _X_GETTEXTINFO(&console);
    GRPPAGE(1, 1);
    _X_WINDOW(1, 1, 80, 25);
    _X_TEXTATTR(0x209);
    _X_GOTOXY(1, 25);
    for (int i = 0; i < 80; ++i) _X_PUTCH(' ');
    _X_GOTOXY(1, 25);
    _X_CPUTS(JOHAB("커서키로 선택해 주십시오."));
    int n = 0;
    __cellbox(n, 5);
    int key;
    for (;;) {
        key = GETUKEY();
        if (key == KEY_ENTER || key == KEY_ESC) break;
        int to = n;
        if (key == KEY_UP && n >= 20) to = n - 20;
        if (key == KEY_DOWN && n + 20 < 220) to = n + 20;
        if (key == KEY_LEFT) to = n == 0 ? 219 : n - 1;
        if (key == KEY_RIGHT) to = n == 219 ? 0 : n + 1;
        if (to != n) {
            __cellbox(n, 5);
            __cellbox(to, 5);
            n = to;
        }
    }
    __cellbox(n, 5);
    BOXFILL(0, 192, 639, 7, 0, 0);
    // The cell's 24 x 12 pixels, each logical row from its first physical row, bits of the four
    // planes together.
    uint8_t block[4][2 * H][3];
    if (key == KEY_ENTER) GETSCREENB(4 * (n % 20), 32 * (n / 20), 3, 2 * H, block);
    GRPPAGE(0, 0);
    _X_RESTORETEXT(&console);
    FPT = kept;
    PUTFUNC();
    if (key != KEY_ENTER) return -1;
    uint8_t pixels[H][W];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int c = 0;
            for (int p = 0; p < 4; ++p)
                if (block[p][2 * y][x / 8] & (0x80 >> (x % 8))) c |= 1 << p;
            pixels[y][x] = uint8_t(c);
        }
    take_symbol(pixels, r);
    return n;
}

void symbol_menu(MagicRecord& r) {
    const MagicRecord kept = r;
    BOXFILL(400, 56, 219, 67, 0, 0);
    static const char* const entries[] = {JOHAB("E:편집"), JOHAB("B:B1  형식의 파일을 읽는다."),
                                          JOHAB("A:ARV 형식의 파일을 읽는다."), JOHAB("V:VRAM 에서 복사"), ""};
    const int choice = MENUBOX(52, 8, entries, JOHAB("선택해 주십시오."), JOHAB("ESC:취소"));
    redraw_edit_screen();
    SAVEPALET(&PAL[SETTINGS.pmode][0][0]);
    switch (choice) {
    case 1:
        edit_with_pixpaint(r, kept);
        return;
    case 2:
    case 3:
        if (!load_picture(choice == 3)) {
            redraw_edit_screen();
            return;
        }
        [[fallthrough]];
    case 4:
        pick_symbol_cell(r);
        redraw_edit_screen();
        PALETCHECK();
        return;
    default:
        return;
    }
}

void choose_item_picture(int field, MagicRecord& r) {
    SlotList& L = ItemChooser;
    L.top = L.first;
    L.cursor = 0;
    _X_WINDOW(3, 2, 78, 23);
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 24);
    FPT = kItemLabels;
    PUTFUNC();
    const int row = L.choose(-1, JOHAB("사용할 아이템을 선택하여 주십시오."), kItemLabels, true);
    if (row < 0) return;
    uint8_t* slots[4] = {&r.bullet_item, &r.potion_item, &r.fragment1, &r.fragment2};
    *slots[field - 13] = L.map[row];
}

}  // namespace magiced
