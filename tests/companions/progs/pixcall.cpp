// A caller of the pixel editor for its tests, doing what a data editor does around a PIXPAINT
// run: the 640 x 400 screen with a palette and a background, a picture at the rectangle, page 1
// filled with a pattern and saved to "pagesave", the palette put into the mailbox, PIXPAINT
// started and waited for, the picture copied back from (0, 200) and page 1 loaded again.
//   pixcall X Y W H            PIXPAINT gets X Y W H
//   pixcall X Y W H : ARGS...  PIXPAINT gets ARGS (none after the colon: it runs alone)
// What it found goes to CALLER.TXT: PIXPAINT's exit code, whether video memory is as it was
// before the start (the mailbox left out), whether the shown page outside the rectangle was
// cleared, the palette in the mailbox, the picture (a hex digit a pixel, a line a row) and
// whether page 1 came back. Then it waits for a key, so a script can take a screenshot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/grp.h"
#include "lib/screen_area.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

// Sixteen distinct colours, a palette of the kit's kind.
constexpr int kPalette[16][3] = {
    {0, 0, 0},  {4, 3, 3},   {7, 6, 5},   {11, 10, 8}, {3, 6, 14},  {14, 5, 2},
    {5, 12, 3}, {9, 9, 9},   {5, 5, 6},   {7, 9, 15},  {15, 13, 5}, {6, 14, 14},
    {15, 8, 7}, {13, 7, 14}, {13, 10, 5}, {15, 15, 15}};

int pixel(int x, int y) {
    int c = 0;
    for (int p = 0; p < 4; ++p) {
        pc::outport(0x3CE, uint16_t(4 | p << 8));
        c |= (pc::peekb(VSEG_, uint16_t(2 * y * 80 + x / 8)) >> (7 - x % 8) & 1) << p;
    }
    pc::outport(0x3CE, 4);
    return c;
}

// Every plane's 64 KB but the mailbox.
std::vector<uint8_t> video_memory() {
    std::vector<uint8_t> v;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 0x10000; ++i)
            if (p != 0 || i < 0xFF00 || i >= 0xFF30) v.push_back(pc::vga_plane(p)[i]);
    return v;
}

// The picture the caller hands over: blocks of 7 x 6 pixels in all 16 colours.
int picture_colour(int i, int j) { return (i / 7 + j / 6 * 5) % 16; }

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc < 5) return 9;
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    std::vector<const char*> child = {"PIXPAINT.EXE"};
    if (argc > 5 && std::strcmp(argv[5], ":") == 0)
        for (int i = 6; i < argc; ++i) child.push_back(argv[i]);
    else
        for (int i = 1; i <= 4; ++i) child.push_back(argv[i]);
    child.push_back(nullptr);

    CHANGEMODE();
    GRPMODE(0);
    int pal[48];
    for (int i = 0; i < 16; ++i) {
        GRPPALET(i, kPalette[i][0], kPalette[i][1], kPalette[i][2]);
        for (int k = 0; k < 3; ++k) pal[3 * i + k] = kPalette[i][k];
    }
    GRPPAGE(0, 1);
    BOXFILL(0, 0, 639, 199, 13, 0);
    GRPPAGE(0, 0);
    BOXFILL(0, 0, 639, 199, 1, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) PSET(x + i, y + j, picture_colour(i, j));
    SAVEPALET(pal);
    PAGE1SAVE();
    const std::vector<uint8_t> before = video_memory();

    const int code = pc::dos_spawn("PIXPAINT.EXE", child.data());

    std::string report = "exit " + std::to_string(code) + "\r\n";
    report += std::string("memory ") + (video_memory() == before ? "same" : "changed") + "\r\n";
    bool cleared = true;
    for (int j = 0; j < 200; ++j)
        for (int i = 0; i < 640; ++i)
            if ((i < x || i >= x + w || j < y || j >= y + h) && pixel(i, j) != 0) cleared = false;
    report += std::string("cleared ") + (cleared ? "yes" : "no") + "\r\npalette";
    LOADPALET(pal);
    for (int v : pal) report += " " + std::to_string(v);
    report += "\r\n";
    GRPCOPY(0, 200, w, h, x, y);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) report += "0123456789ABCDEF"[pixel(x + i, y + j) & 15];
        report += "\r\n";
    }
    for (int i = 0; i < 16; ++i) GRPPALET(i, pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
    const bool loaded = PAGE1LOAD();
    bool page1 = loaded;
    GRPPAGE(0, 1);
    for (int j = 0; j < 199 && page1; ++j)
        for (int i = 0; i < 640; i += 7)
            if (pixel(i, j) != 13) page1 = false;
    GRPPAGE(0, 0);
    report += std::string("page1 ") + (page1 ? "back" : "lost") + "\r\n";
    const int out = pc::dos_creat("CALLER.TXT");
    pc::dos_write(out, report.data(), unsigned(report.size()));
    pc::dos_close(out);

    while (!pc::int16_key_ready(nullptr)) pc::idle();
    pc::int16_read_key();
    return 0;
}
