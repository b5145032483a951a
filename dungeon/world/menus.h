// Mouse button menus: tables of text buttons on the 80 x 25 cell grid, one current menu drawn
// boxed and highlighted under the pointer from the mouse handler, a modal choice, the two panel
// title bars of the dungeon screen, and the rectangle test the programs share.
//
// A button at 1-based column c, row r with a text of n bytes covers logical x (c-1)*8 ..
// (c-1)*8 + n*8 - 1 and y (r-1)*8 .. (r-1)*8 + 7 of the 640 x 200 plane.
#pragma once
#include <cstdint>

struct MenuButton {
    const char* text;  // NUL-terminated; an empty text ends the table
    uint8_t column;    // 1-based text column of the first character
    uint8_t row;       // 1-based text row
    uint8_t enabled;   // 0: neither drawn nor hit
    uint8_t shadow;    // non-zero: a shadow box in colour 2 under the button
};

struct MenuState {
    const MenuButton* entries = nullptr;
    void (*draw_hook)() = nullptr;
    void (*redraw_hook)() = nullptr;
    int16_t highlight_text = 15;
    int16_t highlight_box = 0;
    int16_t normal_text = 0x407;
    int16_t normal_box = 15;
    int16_t highlighted = -1;
};

extern MenuState current_menu;
extern MenuState saved_menu;
extern int16_t menu_hover_suspended;
extern uint8_t menu_hover_busy;

// The panel title: at most 50 bytes, and the side that holds it (1 left, 0 right, -1 neither).
extern char panel_title[51];
extern int16_t panel_title_side;

void set_menu(const MenuButton* entries, void (*draw_hook)(), void (*redraw_hook)(),
              int highlight_text, int highlight_box, int normal_text, int normal_box);
void draw_menu(int flag);
void draw_menu_button(const MenuButton* entries, int index, int highlight);
void menu_button_normal();
int menu_hit(const MenuButton* entries, int x, int y);
int menu_choose(int default_result, const MenuButton* entries);
void run_menu_redraw_hook();
void menu_hover_suspend();
void menu_hover_resume();
void menu_save();
void menu_restore();
void menu_hover();
void print_at_cell(const char* text, int cell, int attribute);
void draw_right_title(const char* text, int box_colour, int attribute);
void draw_left_title(const char* text, int box_colour, int attribute);
void set_panel_title(const char* text, int side);
void get_panel_title(char* buffer);
int point_in_rect(int x, int y, int x1, int y1, int x2, int y2);
