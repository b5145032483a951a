// The picture loaders: an ArvPicture (.ARV, a run-length-coded 16-colour picture with its own
// palette) or a set of four PlaneFiles (.B1, .R1, .G1, .E1, one bit plane each) into graphics
// page 1, with page 0 shown and drawn before and after.
//
// A picture is read and checked whole before anything is drawn: a missing, short or damaged
// file leaves page 1 and the palette as they were, and the loader gives -1 with the reason in
// GLOAD_ERROR (Johab, with the file's name) for the caller to show.
#pragma once
#include <cstdint>

// 16384 bytes, allocated by the first ARVLOAD and kept: bytes 0-47 the last picture's palette
// (colour 0 red, green, blue, colour 1 ..., each 0-15), 48-16047 the reader's buffer.
extern uint8_t* GLOAD_BUF;
extern char GLOAD_ERROR[128];

int ARVLOAD(const char* path);
// path names one file of the set; the first character of its extension is replaced by B, R, G
// and E in turn (it is left with E).
int B1LOAD(char* path);
// Every even physical row of the drawn page copied onto the odd row below it.
void LINEDOUBLE();
// An HSB colour (hue in tenths of a degree 0-3599, saturation and brightness 0-10000) as
// (red << 8) | (green << 4) | blue, components 0-15.
int HSB2RGB(int hue, int saturation, int brightness);
