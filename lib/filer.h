// The file chooser: the entries of a directory in columns in a framed text window, with the
// other drives, the subdirectories and an entry for a new file, moved over with the arrow keys.
// It changes drive and directory while browsing and puts the starting drive and directory back
// before it returns, whatever ended it.
#pragma once
#include <cstdint>

struct DirData {
    uint8_t attr;   // DOS attribute; 10h directory
    uint16_t time, date;
    uint32_t size;
    uint8_t df;     // 0 file or directory, 1 drive, 2 the new-file entry
    char name[14];  // the 13-character display name
};

enum { DF_FILE = 0, DF_DRIVE = 1, DF_NEWFILE = 2 };

class Filer {
public:
    // Room for max(n, 32) entries; without memory for them the program ends (exit code 1).
    explicit Filer(int n);
    ~Filer();
    Filer(const Filer&) = delete;
    Filer& operator=(const Filer&) = delete;

    // m1: list "."; m2: list the other drives; m3: 2 no directories, 1 directories marked with
    // a backslash; m4: the pattern shown after the path; m5: the new-file entry.
    void setmode(int m1, int m2, int m3, int m4, int m5);
    void seterr(int v) { _diskerror = int16_t(v); }  // the critical-error handler's "given up"
    // The window at cell (x, y) (0-based, w x h cells) on the directory dir with the files
    // matching pattern; out (80 bytes) gets the chosen path. Returns out, or null for Esc or a
    // directory that cannot be entered.
    char* select(int x, int y, int w, int h, const char* dir, const char* pattern, const char* title,
                 char* out);
    int search(const char* pattern, int flags);
    void setxy(int w, int h);
    void setscreen(int x, int y, int w, int h, const char* dir, const char* title);
    void dirview();
    void putfn(int index, int attr);
    int csrmv();  // the chosen index, or FFFFh for Esc
    static void fncnv(char* out, const char* name);
    void ffblk2dirdata(DirData* d, const void* ffblk);

    int entries() const { return nowent; }
    int capacity() const { return maxent; }
    const DirData& entry(int i) const { return dirpt[i]; }
    int columns() const { return wx; }
    int column_width() const { return wvx; }
    int left_margin() const { return wxoffset; }

private:
    bool add(const DirData& d);

    uint8_t mode1 = 0, mode2 = 1, mode3 = 1, mode4 = 1, mode5 = 1;
    int16_t barcol = 0x209, drvcol = 11, dircol = 10, filecol = 3, newcol = 8;
    char wcdfn[30] = {};
    int16_t _diskerror = 0;
    int16_t wx = 1, wy = 1, wvx = 14, scy = 0, wxoffset = 0, wyoffset = 2;
    int16_t maxent = 0, nowent = 0;
    DirData* dirpt = nullptr;
};

// The full path (drive letter, colon, backslash, directories) of spec's directory, or of the
// drive's current directory when spec names none; null when it cannot be entered. The drive's
// current directory is left as it was. out holds 80 bytes.
char* FULLPATH(char* out, const char* spec);
