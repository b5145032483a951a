// TALEVIEW script [choice-text-1 choice-text-2]: plays one story scene. The script's text in
// pages of 16 lines, each faded in and out; then the scene's picture (the four plane files and
// a palette file named after the script) with its own palette; the script's song throughout;
// with choice texts, a choice between the two whose number is the exit code (255 otherwise).
//
// Built with the viewer's reduced screen library (VIEWER_BUILD), its mouse and the sound front
// end that keeps no song name. Waits that are pauses (the fades) take no input; the waits for
// input are the program waiting, so a window or a script is served while they run.
//
// Damaged files: a script shorter than a script is not played (the reason goes to the text
// screen after the end); a line or a song name without its NUL ends at its field; a plane file
// that is short, or a palette file that does not read as 16 colours, drops the picture; a song
// that does not load plays nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/formats/demo_script.h"
#include "editors/formats/plane_picture.h"
#include "lib/demo_palette.h"
#include "lib/grp.h"
#include "lib/mouse.h"
#include "lib/picture_load.h"
#include "lib/text.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "sound/bgm.h"
#include "sound/fade.h"
#include "sound/fm.h"

namespace taleview {

constexpr int kEsc = 27;
constexpr int kNoChoice = 255;

uint8_t* PLANE[4];     // the picture's planes 0..3, 32000 bytes each
uint8_t* READ_BUF;     // one plane file as read
int16_t PALETTE[16][3];  // the palette table: red, green, blue 0..15
bool picture_present = false;
bool choice_mode = false;
bool text_skipped = false;
const char* choice_text[2] = {"", ""};

formats::DemoScript script;
const char* line_table[193];  // 16..175 the script's lines, the others empty

namespace {

// The start palette: the 16 colours of the VGA's text mode, on the 0-15 scale.
constexpr int16_t kStartPalette[16][3] = {
    {0, 0, 0},    {0, 0, 10},  {0, 10, 0},  {0, 10, 10},  {10, 0, 0},  {10, 0, 10},
    {10, 5, 0},   {10, 10, 10}, {5, 5, 5},  {5, 5, 15},   {5, 15, 5},  {5, 15, 15},
    {15, 5, 5},   {15, 5, 15}, {15, 15, 5}, {15, 15, 15},
};

// An arrow, plane 3 and plane 0 set (colour 9); the viewer never shows it, but its cursor
// object holds a picture as every mouse of the kit does.
constexpr uint8_t kArrow[36] = {0x80, 0, 0, 0xC0, 0, 0, 0xE0, 0, 0, 0xF0, 0, 0, 0xF8, 0, 0, 0xFC, 0, 0,
                                0xFE, 0, 0, 0xF8, 0, 0, 0xD8, 0, 0, 0x8C, 0, 0, 0x0C, 0, 0, 0x06, 0, 0};

char g_message[160];  // said on the text screen after the shut-down

int ignore_break() { return 1; }

// A wait for input: the program waits as a program does, so the script or the window is served.
void input_wait(unsigned ms) {
    const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
    while (pc::now_us() < until) pc::idle();
}

void set_colour(int j, int r, int g, int b) { GRPPALET(j, r, g, b); }

// The fades over the palette table.
void fade_in(unsigned step_ms) { palette_fade_in(PALETTE, step_ms); }
void fade_out(unsigned step_ms) { palette_fade_out(PALETTE, step_ms); }

void text_fade(bool in, unsigned step_ms) {
    for (int k = 0; k <= 15; ++k) {
        const int i = in ? k : 15 - k;
        set_colour(15, i, i, i);
        MSWAIT(step_ms);
    }
}

void shut_down() {
    BGM.stop();
    MOUSE::stop();
    GRPMODE(0);
    pc::int10_set_mode(3);
    RESETFONT();
    pc::int10_set_cursor_shape(6, 7);
    if (g_message[0]) std::fprintf(pc::dos_stdout(), "%s\n", g_message);
}

[[noreturn]] void end(int code) {
    shut_down();
    std::exit(code);
}

// 0 nothing, 1 go on (a key or a left press), 2 skip the text (a right press in choice mode).
int poll_input() {
    if (pc::kbhit()) {
        const int c = pc::getch();
        if (c == 0) pc::getch();  // the scan code of an extended key
        if (c == kEsc) {
            fade_out(100);
            end(kNoChoice);
        }
        return 1;
    }
    if (MOUSE::r_on() && choice_mode) return 2;
    return MOUSE::l_on() ? 1 : 0;
}

void clear_presses() {
    MOUSE::l_on();
    MOUSE::r_on();
}

// Path of the file beside the script with the extension ext (".B1").
std::string beside_script(const char* path, const char* ext) {
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR], name[pc::MAXFILE];
    pc::fnsplit(path, drive, dir, name, nullptr);
    return std::string(drive) + dir + name + ext;
}

bool read_plane(const std::string& path, uint8_t* plane) {
    const int h = pc::dos_open(path.c_str(), 0);
    if (h < 0) return false;
    const int n = pc::dos_read(h, READ_BUF, formats::PLANE_FILE_SIZE);
    pc::dos_close(h);
    if (n != int(formats::PLANE_FILE_SIZE)) return false;
    std::memcpy(plane, READ_BUF, formats::PLANE_FILE_SIZE);
    return true;
}

void take_palette(const formats::PicturePalette& p) {
    for (int j = 0; j < 16; ++j)
        for (int c = 0; c < 3; ++c) PALETTE[j][c] = p.rgb[3 * j + c];
}

// 1 read, 0 the file does not open, -1 it opens but holds no palette.
int read_text_palette(const std::string& path) {
    FILE* f = pc::dos_fopen(path.c_str(), "rt");
    if (!f) return 0;
    formats::PicturePalette p;
    const bool ok = formats::read_palette_text(f, p);
    pc::dos_fclose(f);
    if (ok) take_palette(p);
    return ok ? 1 : -1;
}

// An AlgPalette: 48 little-endian words in two banks of 24, each 8 hues (degrees), 8
// saturations and 8 values (0-100); colour 0 is bank 0's entry 0, 1-7 bank 1's entries 1-7,
// 8 bank 1's entry 0, 9-15 bank 0's entries 1-7. A value out of its range is damage.
int read_alg_palette(const std::string& path) {
    const int h = pc::dos_open(path.c_str(), 0);
    if (h < 0) return 0;
    uint8_t bytes[96];
    const int n = pc::dos_read(h, bytes, sizeof bytes);
    pc::dos_close(h);
    if (n != int(sizeof bytes)) return -1;
    auto word = [&](int w) { return int(bytes[2 * w] | bytes[2 * w + 1] << 8); };
    formats::PicturePalette p;
    for (int j = 0; j < 16; ++j) {
        const int bank = j >= 1 && j <= 8 ? 1 : 0, entry = j & 7;
        const int hue = word(24 * bank + entry), sat = word(24 * bank + 8 + entry), val = word(24 * bank + 16 + entry);
        if (hue >= 720 || sat > 100 || val > 100) return -1;
        const int rgb = HSB2RGB(10 * hue, 100 * sat, 100 * val);
        p.rgb[3 * j] = uint8_t(rgb >> 8 & 15);
        p.rgb[3 * j + 1] = uint8_t(rgb >> 4 & 15);
        p.rgb[3 * j + 2] = uint8_t(rgb & 15);
    }
    take_palette(p);
    return 1;
}

void load_scene(const char* path) {
    bool planes = true;
    for (int k = 0; k < 4; ++k) {
        const char ext[4] = {'.', formats::PLANE_LETTER[k], '1', 0};
        planes = read_plane(beside_script(path, ext), PLANE[k]) && planes;
    }
    int palette = read_text_palette(beside_script(path, ".P1"));
    if (palette == 0) palette = read_alg_palette(beside_script(path, ".ALG"));
    if (palette == 0) palette = read_text_palette(beside_script(path, ".RGB"));
    picture_present = planes && palette == 1;
}

void play_song() {
    const char* song = script.song;
    if (!song[0]) return;
    char letter = char('A' + pc::dos_getdisk());
    // On a game disk the viewer runs in DEMO\ beside the scripts, the songs one drive before.
    if (!pc::dos_exists("COMMON.DAT")) --letter;
    char path[64];
    std::snprintf(path, sizeof path, "%c:BGM\\%s", letter, song);
    BGM.play(path);
}

void draw_page(int first) {
    for (int k = 0; k < 16; ++k) {
        char padded[48];
        std::snprintf(padded, sizeof padded, "%-41s", line_table[first + k]);
        PUTKANJI(padded, 164, 20 + 20 * k, 15, 1);
    }
}

// The text pages; the last one stays up when there is no picture.
void text_pages(int last) {
    if (MOUSE::r()) return;  // the right button held as the text begins skips it all
    int p = 0;
    for (int first = 16; first <= last; first += 16) {
        GRPPAGE(p, 1 - p);
        GRPCLS(0);
        draw_page(first);
        GRPPAGE(1 - p, 1 - p);
        text_fade(true, 70);
        if (!picture_present && first + 15 >= last) return;
        clear_presses();
        for (int n = 0; n < 10; ++n) {
            const int in = poll_input();
            if (in == 1) break;
            if (in == 2) {
                text_fade(false, 30);
                text_skipped = true;
                return;
            }
            input_wait(1000);
        }
        text_fade(false, 50);
        input_wait(1000);
        p = 1 - p;
    }
}

void show_picture() {
    pc::InterruptGuard guard;
    vram::default_state();
    for (int k = 0; k < 4; ++k) {
        pc::outport(0x3C4, uint16_t(0x02 | (1 << k) << 8));
        vram::write_span(0, PLANE[k], formats::PLANE_FILE_SIZE);
    }
    pc::outport(0x3C4, 0x0F02);
    vram::default_state();
}

void invert_fields(int h) { _O_BOXFILL(216, 336, 207, h, 15, 1); }

int choose() {
    invert_fields(15);
    MOUSE::r_on();
    int selection = 0;
    for (;;) {
        input_wait(30);
        if (MOUSE::l_on()) break;
        const int vy = MOUSE::vy();
        if ((vy > 0 && selection == 0) || (vy < 0 && selection == 1)) {
            BGM.effect('O', 0);
            invert_fields(31);
            selection = 1 - selection;
        }
        while (pc::kbhit()) {
            const int c = pc::getch();
            if (c == 0) pc::getch();
            if (c == kEsc) {
                fade_out(100);
                end(kNoChoice);
            }
        }
    }
    BGM.effect('B', 0);
    return selection;
}

int show() {
    int last = 175;
    while (last > 0 && !line_table[last][0]) --last;
    GRPPAGE(0, 0);
    GRPCLS(0);
    GRPPAGE(0, 1);
    GRPCLS(0);
    for (int j = 0; j < 16; ++j) set_colour(j, 0, 0, 0);
    text_pages(last);
    GRPPAGE(GDISP, GDISP);
    if (picture_present) {
        show_picture();
        fade_in(100);
    } else {
        for (int j = 0; j <= 13; ++j) PALETTE[j][0] = PALETTE[j][1] = PALETTE[j][2] = 0;
        PALETTE[15][0] = PALETTE[15][1] = PALETTE[15][2] = 15;
        input_wait(1000);
    }
    clear_presses();
    int result = kNoChoice;
    if (!choice_mode) {
        if (!(text_skipped && !picture_present))
            while (poll_input() == 0) input_wait(30);
    } else {
        if (!picture_present) {
            GRPCLS(0);
            set_colour(15, 15, 15, 15);
        }
        _O_BOXFILL(216, 336, 207, 31, 0, 0);
        PUTKANJI(choice_text[0], 216, 336, 15, 1);
        PUTKANJI(choice_text[1], 216, 352, 15, 1);
        result = choose();
    }
    if (text_skipped && !picture_present) {
        for (int s = 15; s >= 0; --s) {
            BGM.fade(s / 2 + 8);
            MSWAIT(80);
        }
        BGM.stop();
    } else {
        fade_out(100);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    for (uint8_t** b : {&PLANE[0], &PLANE[1], &PLANE[2], &PLANE[3], &READ_BUF}) {
        *b = static_cast<uint8_t*>(pc::farmalloc(formats::PLANE_FILE_SIZE));
        if (!*b) {
            std::fprintf(pc::dos_stdout(), "Not Enough Memory!!!\n");
            return kNoChoice;
        }
    }
    {
        uint8_t slot[48];
        get_demo_palette(slot);
        for (int i = 0; i < 48; ++i) PALETTE[i / 3][i % 3] = int8_t(slot[i]);
    }
    pc::dos_ctrlbrk(ignore_break);
    VIEWER_BUILD = 1;
    CHANGEMODE();
    GRPMODE(0);
    if (SETFONT() != 0) {
        std::snprintf(g_message, sizeof g_message, "TALEVIEW: han.fnt and eng.fnt are needed in the current directory");
        end(kNoChoice);
    }
    for (int j = 0; j < 16; ++j) set_colour(j, kStartPalette[j][0], kStartPalette[j][1], kStartPalette[j][2]);
    _O_BOXFILL(0, 0, 639, 399, 0, 0);
    MOUSE::init();
    ZKMOUSE::image_mono(kArrow, 0x09);
    MOUSE::area(0, 0, 639, 199);
    MOUSE::off();
    MOUSE::setxy(526, 150);
    MOUSE::sense(8, 8);
    BGM.init();

    // The palette the caller left behind colours the first fade, on the cleared screen.
    fade_out(100);

    const char* path = argc > 1 ? argv[1] : "";
    const int h = argc > 1 ? pc::dos_open(path, 0) : -1;
    if (h < 0) {
        if (argc > 1)
            std::snprintf(g_message, sizeof g_message, "TALEVIEW: %s cannot be opened", path);
        else
            std::snprintf(g_message, sizeof g_message, "usage: TALEVIEW script [text-1 text-2]");
        end(kNoChoice);
    }
    uint8_t stored[formats::DEMO_SCRIPT_SIZE];
    const long size = pc::dos_filelength(h);
    const int got = pc::dos_read(h, stored, sizeof stored);
    pc::dos_close(h);
    if (got != int(sizeof stored)) {
        std::snprintf(g_message, sizeof g_message, "TALEVIEW: %s holds %ld bytes; a script holds %u", path, size,
                      unsigned(formats::DEMO_SCRIPT_SIZE));
        end(kNoChoice);
    }
    script = formats::decode_demo_script(stored);
    for (int i = 0; i < 193; ++i) line_table[i] = "";
    for (int i = 0; i < formats::DEMO_LINES; ++i) line_table[16 + i] = script.line[i];

    load_scene(path);
    if (argc > 2) {
        choice_mode = true;
        choice_text[0] = argv[2];
        // With one text given the second field stays empty and can still be chosen.
        choice_text[1] = argc > 3 ? argv[3] : "";
    }
    play_song();
    const int result = show();
    shut_down();
    return result;
}

}  // namespace taleview

int dos_main(int argc, char** argv) { return taleview::main(argc, argv); }
