// The pictures of the magic editor: the spell's symbol (from the pixel editor, a picture file or
// a cell of page 1) and the item pictures its light bullet and potion are drawn with.
#include <cstring>

#include "editors/formats/common_dat.h"
#include "editors/framework/view_pictures.h"
#include "editors/magic/magiced.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/screen_area.h"
#include "lib/text.h"

namespace magiced {

using formats::MagicRecord;

namespace {

// Turns a picture into the spell record's symbol, one bit a pixel with a single colour, draws that
// symbol, and lets the user choose the items a spell is drawn with. The pixels come either from
// the edit screen after the pixel editor has run, or from a cell of page 1, which a picture file
// may have filled just before. Both ways end in take_symbol, where the bits are packed. Changes go
// into the record passed in, and saving it is left to the caller.
constexpr int SYMBOL_X = 484, SYMBOL_Y = 33;
constexpr int W = MagicRecord::SYMBOL_W, H = MagicRecord::SYMBOL_H;

const char* const kItemLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝 "),
    JOHAB("^\x19찾기 "), JOHAB("\\\x18찾기 "), "       ", "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), JOHAB("L\x19다음 "), JOHAB("O\x18다음 "), JOHAB("Q 취소 "),
};

void edit_with_pixpaint(MagicRecord& r, const MagicRecord& kept) {
    const bool back = pixpaint_handover(SYMBOL_X, SYMBOL_Y, W, H, true);
    // The catalogue was read again from the file: the spell on the screen is the one kept.
    r = kept;
    // The pixels have to be read before redraw_edit_screen draws over them, and stored after the
    // kept record was put back, which would otherwise wipe out the new symbol.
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
    // The bits are ORed in below, so the old symbol must be cleared first.
    std::memset(r.symbol, 0, sizeof r.symbol);
    r.symbol_colour = 0;
    bool coloured = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Only the low four bits count: a value of 16 becomes 0 and leaves its pixel unset.
            const uint8_t c = pixels[y][x] & 15;
            if (!c) continue;
            // Three bytes a row, the leftmost pixel in the top bit: x = 10, y = 2 sets 0x80 >> 2 =
            // 0x20 in byte 2 * 3 + 1 = 7.
            r.symbol[y * 3 + x / 8] |= uint8_t(0x80 >> (x % 8));
            if (!coloured) r.symbol_colour = c;
            coloured = true;
        }
}

void draw_magic_symbol(const MagicRecord& r) {
    // Only set bits are plotted, so the old symbol would show through without this.
    BOXFILL(SYMBOL_X, SYMBOL_Y, W - 1, H - 1, 0, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (r.symbol[y * 3 + x / 8] & (0x80 >> (x % 8))) PSET(SYMBOL_X + x, SYMBOL_Y + y, r.symbol_colour & 15);
}

// The slot is checked before its offset is worked out, and a failed read clears the whole static
// buffer, so nothing of the picture drawn before remains. The :: is needed because this function
// hides the global one of the same name.
void draw_item_picture(int x, int y, int slot) {
    static uint8_t graphic[formats::ITEM_GRAPHIC_SIZE];
    // A picture that cannot be read is drawn as none.
    if (slot < 0 || slot >= formats::ITEM_SLOTS ||
        !read_common(formats::ITEM_GRAPHICS, formats::item_graphic_offset(slot), graphic, sizeof graphic))
        std::memset(graphic, 0, sizeof graphic);
    ::draw_item_picture(x, y, graphic);
}

int pick_symbol_cell(MagicRecord& r) {
    const int n = pick_page1_cell({20, 220, 32, 16, W, H, true}, JOHAB("커서키로 선택해 주십시오."));
    // The cell's 24 x 12 pixels, each logical row from its first physical row, bits of the four
    // planes together.
    uint8_t block[4][2 * H][3];
    // A cell is 4 bytes wide and 32 physical rows high: n = 47 is column 7, row 2, so the copy
    // starts at byte 28, row 64.
    if (n >= 0) GETSCREENB(4 * (n % 20), 32 * (n / 20), 3, 2 * H, block);
    leave_page1();
    if (n < 0) return -1;
    uint8_t pixels[H][W];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int c = 0;
            // Plane p gives bit p of the colour: a pixel set in planes 0 and 2 has colour 5.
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
        // A file that was not loaded leaves the record as it was; a loaded one goes on to the cell
        // choice below.
        if (!load_picture_file(choice == 3, 44, JOHAB("파일을 선택해 주십시오."), JOHAB("파일을 읽고 있습니다..."))) {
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
    // The field must be 13 to 16, as it indexes this array: 15 gives entry 2, fragment1. What is
    // stored is the item slot from the map, not the list row.
    uint8_t* slots[4] = {&r.bullet_item, &r.potion_item, &r.fragment1, &r.fragment2};
    *slots[field - 13] = L.map[row];
}

}  // namespace magiced
