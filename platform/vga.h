// The VGA at register level: attribute controller (3C0h/3C1h), misc output (3C2h/3CCh),
// sequencer (3C4h/3C5h), DAC (3C7h-3C9h), graphics controller (3CEh/3CFh), CRTC (3D4h/3D5h,
// 3B4h/3B5h), input status 1 (3DAh, retrace bit from the virtual clock). Four planes of 64 KB;
// every byte of every plane is readable, shown or not.
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// CPU accesses to A000:0000-AFFF:FFFF; off is the offset from A0000h (0..FFFFh).
uint8_t vga_read(uint32_t off);             // loads the four latches, result per read mode
void vga_write(uint32_t off, uint8_t value);// through the write mode, set/reset, rotate, ALU, masks
uint8_t vga_rmw(uint32_t off, uint8_t value);// read (latches loaded) then write

// Bulk access to off, off + 1, ... (wrapping at 64 KB): the same planes, latches and change
// count as that many single-byte calls in turn, taken in one step when the registers make it
// equivalent (writes: write mode 0, no rotate, function replace, bit mask FFh, set/reset off;
// reads: read mode 0), byte by byte otherwise.
void vga_write_span(uint32_t off, const uint8_t* bytes, uint32_t count);
void vga_rmw_span(uint32_t off, const uint8_t* bytes, uint32_t count);
void vga_read_span(uint32_t off, uint8_t* bytes, uint32_t count);

// The planes as stored, for the display and for tests (64 KB each).
const uint8_t* vga_plane(int plane);

// The frame a user sees: the displayed page from the CRTC start address through the attribute
// palette and the 6-bit DAC, as 0x00RRGGBB pixels. 640 x 400 in the kit's mode, 640 x 200 modes
// doubled to 400 rows, text mode 03h drawn with the ROM font (640 x 400); the height follows the
// CRTC vertical display end (480 rows in plain mode 12h).
void vga_render(std::vector<uint32_t>& pixels, int& width, int& height);

// Bumped on every change of what the display shows (memory, DAC, CRTC start, attribute palette).
uint32_t vga_change_count();

// BIOS video services (int 10h).
// AH=00h: modes 03h (80 x 25 text), 0Eh (640 x 200 x 16), 12h (640 x 480 x 16). A mode set
// clears the video memory of the mode (graphics: all four planes of A000-AFFF; text: the B800
// buffer to blanks on attribute 07h) unless bit 7 of mode is set, loads the mode's registers, the
// default attribute palette and DAC, homes the cursor and fills the BIOS data area (0040:0049
// mode, 004A columns, 004C regen size, 004E page offset 0, 0050-005F cursors, 0060 cursor shape
// 0607h, 0062 page 0, 0063 CRTC port 3D4h, 0084 rows - 1, 0085 character height, 0087 bit 7 the
// keep-memory flag). Other modes are ignored.
void int10_set_mode(uint8_t mode);
uint8_t int10_get_mode();  // AH=0Fh
// AX=1124h: the ROM 8 x 16 font for graphics modes; bl = 0 takes dl rows (1: 14, 2: 25, 3: 43).
void int10_1124(uint8_t bl, uint8_t dl);
void int10_set_cursor_shape(uint8_t start, uint8_t end);  // AH=01h (start bit 5: hidden)
void int10_set_cursor(uint8_t row, uint8_t col);          // AH=02h, page 0
void int10_get_cursor(uint8_t* row, uint8_t* col);        // AH=03h
// AH=0Eh teletype: text mode into the B800 buffer with scrolling; graphics modes draw the ROM
// font glyph in colour at the cursor cell (8 x 16 cells), scrolling the page when needed.
void int10_teletype(char c, uint8_t colour);

// The ROM 8 x 16 font (code page 437): 256 glyphs of 16 bytes, bit 7 leftmost.
const uint8_t* rom_font_8x16();

}  // namespace pc

namespace pc::detail {
// The core carries weak stand-ins for the VGA entry points; this reference from every file that
// includes the header (the address space among them) makes sure the real model is linked.
extern const char vga_model;
[[gnu::used]] static const char* const vga_model_anchor = &vga_model;
}  // namespace pc::detail
