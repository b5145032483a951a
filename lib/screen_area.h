// Saving and restoring screen areas: text areas from the console's screen shadow, 4-plane pixel
// blocks, rectangle copies inside video memory, page 1 to and from the file "pagesave", and the
// 48-byte palette mailbox at A000:FF00 (plane 0) that a started program can read back.
#pragma once
#include <cstdint>

// Text areas in 1-based screen cells (columns 1-80, rows 1-25); the buffer holds the 4-byte
// shadow cells of the rectangle row after row, (right - left + 1) * 4 bytes a row.
void _X_GETTEXT(int left, int top, int right, int bottom, void* buf);
void _X_PUTTEXT(int left, int top, int right, int bottom, const void* buf);   // changed cells
void _X_PUTTEXT2(int left, int top, int right, int bottom, const void* buf);  // every cell

// Plane-major blocks of the drawn page: plane 0's h rows of w bytes, then planes 1, 2, 3; x and w
// in bytes, y and h in physical rows.
void GETSCREENB(int x, int y, int w, int h, void* buf);
void PUTSCREENB(int x, int y, int w, int h, const void* buf);

// Rectangle copies of w pixels at any bit alignment: GRPCOPY over h logical rows (each written
// to both physical rows), GRPCOPY2 over 2h + 1 physical rows from 2sy to 2dy.
void GRPCOPY(int sx, int sy, int w, int h, int dx, int dy);
void GRPCOPY2(int sx, int sy, int w, int h, int dx, int dy);

// Page 1 to and from "pagesave" in the current directory (even rows 0-396 of each plane). Both
// leave page 0 drawn. PAGE1SAVE writes the file whole or leaves none (false); PAGE1LOAD loads
// only a whole page file (false: page 1 is left as it was).
bool PAGE1SAVE();
bool PAGE1LOAD();

void SAVEPALET(const int* pal);  // low bytes of pal[0..47] into the mailbox
void LOADPALET(int* pal);        // the mailbox back, one sign-extended byte per int
