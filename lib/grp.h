// The planar drawing layer: the 640 x 400 16-colour mode with two pages, palette, clears, pixels,
// lines, rectangles and 1-bit images, all written through VSEG_ by programming the VGA.
// Physical coordinates (640 x 400) in the _O_ routines; logical coordinates (640 x 200, logical
// row y on physical rows 2y and 2y+1) in the others.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

// Page shown (0 or 1), page drawn into, and the segment of the page drawn into (A000h / A800h).
extern uint8_t GDISP;
extern uint8_t GACTI;
extern uint16_t VSEG_;

// Console colour (foreground bits 0-3, background bits 4-7) and attribute flags (400h underline,
// 800h vertical bar, 1000h top line); the text console sets them, PUTBIT and PUTIMAGEB use them.
extern uint16_t YUL_TEXT_ATTR;
extern uint16_t YUL_TEXT_COLOR;

// A 1-bit image: rows of width/8 bytes, bit 7 leftmost; an image 8 pixels wide has a row pitch
// of 2 bytes (only the first of each pair is used). `unused` is read by no routine.
struct BOB {
    uint16_t width;   // pixels, a multiple of 8
    uint16_t height;  // rows
    const void* bits;
    uint32_t unused;
};

int CHANGEMODE();
void GRPMODE(int page);
void GRPMODE200(int page);
void GRPPAGE(int disp, int act);
void WAIT_GDC();
void GRPPALET(int index, int r, int g, int b);
void GRPCLS(int colour);

// Modes of the line and fill routines: 0 replace, 1 XOR, 2 AND (where a routine knows only two,
// any non-zero mode is XOR).
void _O_PSET(int x, int y, int colour);
void _O_YLINE(int x, int y, int len, int colour, int mode);
void _O_XLINE(int x, int y, int len, int colour, int mode);
void _O_LINE(int x, int y, int dx, int dy, int colour, int mode);
void _O_TLINE(int x, int y, int dx, int dy, int colour, int mode);
void _O_BOX(int x, int y, int w, int h, int colour, int mode);
void __O_BOXFILL(int x, int y, int w, int h, int colour);
void _O_BOXFILL(int x, int y, int w, int h, int colour, int mode);

void PSET(int x, int y, int colour);
void YLINE(int x, int y, int len, int colour, int mode);
void XLINE(int x, int y, int len, int colour, int mode);
void LINE(int x, int y, int dx, int dy, int colour, int mode);
void TLINE(int x, int y, int dx, int dy, int colour, int mode);
void BOX(int x, int y, int w, int h, int colour, int mode);
void _BOXFILL(int x, int y, int w, int h, int colour);
void BOXFILL(int x, int y, int w, int h, int colour, int mode);

// x in pixels (the image lands on byte column x / 8), y a physical row; foreground colour & 15,
// background colour >> 4 (PUTBIT2: transparent background).
void PUTBIT(const BOB* bob, int x, int y, int colour);
void PUTBIT2(const BOB* bob, int x, int y, int colour);
void PUTIMAGEB(int xbyte, int y, int wbytes, int h, const void* bits);

void TEXTON();
void TEXTOFF();
void GRPON();
void GRPOFF();

// The library's word peek and poke are the machine's; abs is the standard one.
using pc::peek;
using pc::poke;
using std::abs;

// Helpers shared by the library's drawing files.
namespace vram {

// Graphics-controller defaults every routine leaves behind: write mode 0, set/reset 0, enable
// set/reset 0, function select 0, bit mask FFh.
void default_state();

// Byte access to VSEG_:off. The offset wraps at 64 KB as in real mode; an address that falls
// beyond AFFF:000F (page 1 offsets from 8000h on) reaches no video memory and is dropped (reads
// give 0), so stray coordinates never write into the text buffer behind it.
uint8_t read(uint16_t off);
void write(uint16_t off, uint8_t value);
uint8_t rmw(uint16_t off, uint8_t value);  // read (latches loaded) then write

// Runs of n bytes from VSEG_:off on, as n single accesses would do them (through the map mask
// and write state, or the read map), for the picture, page and rectangle transfers; one bulk
// access to the VGA. The run stays inside the 64 KB window: bytes past its end are not written,
// and read as 0, as are bytes beyond AFFF:000F.
void write_span(uint16_t off, const uint8_t* bytes, unsigned n);
void rmw_span(uint16_t off, const uint8_t* bytes, unsigned n);  // each read loads the latches
void read_span(uint16_t off, uint8_t* out, unsigned n);

}  // namespace vram
