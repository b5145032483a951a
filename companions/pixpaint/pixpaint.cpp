// PIXPAINT: started by a data editor with the rectangle x y width height of its screen, or alone.
#include "companions/pixpaint/paint.h"

int dos_main(int argc, char** argv) { return pixpaint_main(argc, argv); }
