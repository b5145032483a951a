// WALLGEN: the wall, ceiling, floor and ladder picture builder. The four source pictures
// (DAT\YZ.SCP walls, X1.SCP ceilings, X2.SCP floors, LADDER.SCP) are edited in the pixel editor
// and converted, through the wall-picture conversion of editors/walls/, into the patches and
// ladder pictures of COMMON.DAT that the dungeon program's view is drawn from.
#pragma once

namespace wallgen {

// A source picture and where it is shown for the pixel editor.
struct SourcePicture {
    const char* name;
    int x, y, w, h;
};
extern const SourcePicture SOURCES[4];  // YZ.SCP, X1.SCP, X2.SCP, LADDER.SCP

// Start-up without catalogue data and sound; shut-down.
void SYSINIT();
void SYSRESET();

// A picture file drawn at logical (x, y), every stored row pair as one logical row: 0, or -1
// when it cannot be opened or is not a whole picture (told on the guide line).
int load_scp_to_screen(const char* path, int x, int y);
// The screen rectangle written as a picture file (w rounded up to even, taking one more column
// from the screen): 0, or -1 when it cannot be written (told; the old file is kept).
int save_screen_to_scp(const char* path, int x, int y, int w, int h);

// The menu entries 1-4: the picture shown, edited in PIXPAINT and saved back.
void edit_source(const SourcePicture& pic);
// The menu entries 5 and 6, with the progress in the text window. A missing YZ.SCP ends the
// program with exit code 1; any other failure is told and leaves COMMON.DAT as it was.
void convert_walls();
void convert_ladder();

// The menu loop, until Esc.
void menu();

}  // namespace wallgen
