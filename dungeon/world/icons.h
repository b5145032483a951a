// The pictures of the dungeon screen kept in video memory that is not displayed (the second page
// and the first page's spare bytes): tool buttons, mode icons, the sheet of 220 hand icons and
// the mouse cursor icon, drawn from there; and the four party members' records.
//
//   A800:0000 plane 3  31680  hand icons, 144 bytes each (24 x 12, planes 0-3 of 12 rows x 3)
//   A800:4000 plane 1   9216  tool buttons, normal      (plane 2: pressed)
//   A800:7000 plane 1   2560  mode icons, 5 x 2 variants of 256 bytes
//   A800:7A00 plane 1   1400  visited bits of the running level
//   A800:7BC0 plane 3   1024  a 64 x 32 picture (loaded, not drawn)
//   A000:F900 plane 2    144  the mouse cursor icon
#pragma once
#include <cstdint>

#include "editors/formats/common_dat.h"

constexpr uint16_t ICON_SHEET_SEG = 0xA800, ICON_SHEET_OFF = 0x0000;
constexpr uint16_t TOOL_BUTTONS_OFF = 0x4000, MODE_ICONS_OFF = 0x7000, SPARE_PICTURE_OFF = 0x7BC0;
constexpr uint16_t CURSOR_ICON_SEG = 0xA000, CURSOR_ICON_OFF = 0xF900;
constexpr int HAND_ICONS = formats::HAND_CELLS, HAND_ICON_BYTES = int(formats::HAND_GRAPHIC_SIZE);
constexpr int CURSOR_ICON = 220;     // draw_hand_icon's number for the mouse cursor icon
constexpr int SPELL_ICON_BASE = 256;  // 256 + spell: the spell's symbol as an icon

// The loaders are called at the offsets of their COMMON.DAT regions (editors/formats/common_dat.h):
// interface pictures, hand pictures, mouse cursor.

// The party object: the four Charctor records (3072 bytes each) and a mode word.
struct CharCtrl {
    uint8_t* ch = nullptr;
    int16_t mode01 = 0;
};
extern CharCtrl char_ctrl;

// The sheet's segment (set by load_icon_sheet); the drawing routines read the sheet there.
extern uint16_t icon_sheet_segment;

// The loaders read from the open file at its position.
void load_interface_pictures(int file, uint8_t button_states[20]);
void load_icon_sheet(int file, uint16_t* sheet);
void load_cursor_icon(int file);

void draw_mode_icon(int icon, int variant, int greyed);
// n 0..219 an icon of the sheet, 220 the mouse cursor icon, 256..335 the symbol of spell n - 256;
// other numbers name no icon and change nothing.
// The sheet argument is the sheet's segment (icon_sheet_segment).
void set_hand_cursor(int n, uint16_t sheet);
void draw_icon(const uint8_t* icon, int x, int row);
void draw_hand_icon(int n, int x, int row, uint16_t sheet);
void draw_item_icon(int n, int x, int row, int colour, uint16_t sheet);
// The 144 bytes of hand icon n; false for a number that names no icon.
bool read_hand_icon(int n, uint16_t sheet, uint8_t out[HAND_ICON_BYTES]);

// False when the file gives fewer than 4 x 3072 bytes (the records then hold what was read).
bool read_party(CharCtrl& party, int file, uint8_t* buffer);
bool write_party(const CharCtrl& party, int file);
