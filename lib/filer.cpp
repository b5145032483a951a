// The file chooser.
#include "lib/filer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "platform/vga.h"

namespace {

// A full 8.3 name takes 12 cells (8, the dot, 3); the thirteenth leaves room for a directory's
// backslash.
constexpr int kNameCells = 13;
constexpr int kPathSize = 80;

const char* const kNewFileName = JOHAB("신규         ");

// The attribute counts only for entries that came from a directory search; drive and new-file
// entries carry their own df value.
bool is_dir(const DirData& d) { return d.df == DF_FILE && (d.attr & pc::FA_DIREC); }

// Does not return: the program ends with exit code 1, so the constructor needs no handling after
// the call.
void no_memory(long bytes) {
    // Built with the program's static objects, before any screen is up: the text screen can
    // show only English; the graphics console gets the Korean text.
    if (HANGUL) {
        _x_cprintf("%s", JOHAB("파일러를 시작할 때 디렉토리 보존 영역으로"));
        _x_cprintf(JOHAB("%5ld바이트의 메모리 확보를 요구했으나,\n\r"), bytes);
        _x_cprintf("%s", JOHAB("확보할 수 없었습니다."));
    } else {
        char text[128];
        const int n = std::snprintf(text, sizeof text,
                                    "The file chooser asked for %5ld bytes of memory for its "
                                    "directory table,\r\nbut they could not be had.\r\n",
                                    bytes);
        pc::dos_write(1, text, unsigned(n));
    }
    std::exit(1);
}

// The drive letter and directory of a path ("C:", "\X\"), the drive the current one when none.
int drive_of(const char* spec) {
    char drive[pc::MAXDRIVE];
    pc::fnsplit(spec, drive, nullptr, nullptr, nullptr);
    // Clearing bit 0x20 turns a lower-case letter into upper case: 'c' (0x63) becomes 'C' (0x43),
    // which gives drive 2. Drives count from 0 here, while dos_getcurdir counts from 1, hence the
    // + 1 in its calls.
    if (drive[0]) return (drive[0] & ~0x20) - 'A';
    return pc::dos_getdisk();
}

// "D:\DIR" of the drive's current directory.
void current_path(int drive, char* out) {
    char cur[68] = "";
    pc::dos_getcurdir(drive + 1, cur);
    std::snprintf(out, kPathSize, "%c:\\%s", 'A' + drive, cur);
}

// True for "C:\" and the like. Callers use it to decide whether a backslash is needed before a
// name, since only the root path already ends in one.
bool is_root(const char* path) { return std::strlen(path) == 3 && path[1] == ':'; }

// Touches the drive the way a directory read does, so a drive that cannot be read raises the
// critical error (and its handler's answer) here.
void read_drive(int drive) {
    char probe[8];
    std::snprintf(probe, sizeof probe, "%c:*.*", 'A' + drive);
    pc::DosFind f;
    pc::dos_findfirst(probe, &f, pc::FA_DIREC);
}

void hide_text_cursor() { pc::int10_set_cursor_shape(0x20, 0x00); }
void show_text_cursor() { pc::int10_set_cursor_shape(0x06, 0x07); }

}  // namespace

// Lets DOS resolve the path: it changes to the directory, reads back the drive's current directory
// and then returns to the earlier one. The file name in spec is dropped. On failure the result is
// null and out is left untouched.
char* FULLPATH(char* out, const char* spec) {
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR];
    pc::fnsplit(spec, drive, dir, nullptr, nullptr);
    const int d = drive_of(spec);
    char before[68] = "";
    if (pc::dos_getcurdir(d + 1, before) != 0) return nullptr;
    if (dir[0]) {
        const size_t n = std::strlen(dir);
        // A trailing backslash is cut before the change of directory, so "\KIT\" becomes "\KIT";
        // the length test keeps the root's lone "\".
        if (n > 1 && dir[n - 1] == '\\') dir[n - 1] = 0;
        char target[kPathSize];
        std::snprintf(target, sizeof target, "%c:%s", 'A' + d, dir);
        if (pc::dos_chdir(target) != 0) return nullptr;
    }
    current_path(d, out);
    char back[kPathSize];
    std::snprintf(back, sizeof back, "%c:\\%s", 'A' + d, before);
    pc::dos_chdir(back);
    return out;
}

Filer::Filer(int n) {
    // The table has room for at least 32 entries and never grows; entries beyond maxent are left
    // out of the list.
    if (n < 32) n = 32;
    dirpt = static_cast<DirData*>(pc::farmalloc(static_cast<unsigned long>(n) * sizeof(DirData)));
    if (!dirpt) no_memory(long(n) * 24);
    setmode(0, 1, 1, 1, 1);
    maxent = int16_t(n);
    nowent = 0;
}

Filer::~Filer() { pc::farfree(dirpt); }

void Filer::setmode(int m1, int m2, int m3, int m4, int m5) {
    mode1 = uint8_t(m1);
    mode2 = uint8_t(m2);
    mode3 = uint8_t(m3);
    mode4 = uint8_t(m4);
    mode5 = uint8_t(m5);
}

bool Filer::add(const DirData& d) {
    if (nowent >= maxent) return false;
    dirpt[nowent++] = d;
    return true;
}

// Lays the name out in fixed columns so that extensions line up: "README.TXT" becomes "README",
// two blanks, ".TXT" and one blank. fncnv turns this form back into a plain name.
void Filer::ffblk2dirdata(DirData* d, const void* ffblk) {
    const auto* f = static_cast<const pc::DosFind*>(ffblk);
    d->attr = f->attrib;
    d->time = f->time;
    d->date = f->date;
    d->size = f->size;
    d->df = DF_FILE;
    char shown[kNameCells + 1];
    std::memset(shown, ' ', kNameCells);
    shown[kNameCells] = 0;
    const char* dot = std::strchr(f->name, '.');
    // "." and ".." are copied whole; split at their first dot they would land in the extension's
    // columns.
    if (std::strcmp(f->name, ".") == 0 || std::strcmp(f->name, "..") == 0 || !dot) {
        std::memcpy(shown, f->name, strnlen(f->name, kNameCells));
    } else {
        const size_t base = std::min<size_t>(size_t(dot - f->name), 8);
        std::memcpy(shown, f->name, base);
        std::memcpy(shown + 8, dot, strnlen(dot, 4));
    }
    if ((f->attrib & pc::FA_DIREC) && mode3 == 1) {
        // The backslash takes the first blank after the whole name, extension included.
        int end = kNameCells;
        while (end > 0 && shown[end - 1] == ' ') --end;
        if (end < kNameCells) shown[end] = '\\';
    }
    std::memcpy(d->name, shown, sizeof d->name);
}

// Rebuilds the table from the start, in display order: the new-file entry, the other drives,
// directories, then files matching the pattern. Earlier indices and references into dirpt no
// longer describe the same entries afterwards.
int Filer::search(const char* pattern, int flags) {
    nowent = 0;
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR];
    pc::fnsplit(pattern, drive, dir, nullptr, nullptr);
    const int current = drive[0] ? (drive[0] & ~0x20) - 'A' : pc::dos_getdisk();
    if (mode5) {
        DirData d{};
        d.df = DF_NEWFILE;
        std::snprintf(d.name, sizeof d.name, "%s", kNewFileName);
        add(d);
    }
    if (mode2) {
        for (int k = 0; k < 26 && nowent < maxent; ++k) {
            if (k == current || pc::dos_ioctl_removable(k + 1) < 0) continue;
            DirData d{};
            d.df = DF_DRIVE;
            // The letter must stay at index 6 of the name: select reads the chosen drive back from
            // there.
            std::snprintf(d.name, sizeof d.name, "Drive %c      ", 'A' + k);
            add(d);
        }
    }
    pc::DosFind f;
    if ((flags & pc::FA_DIREC) && mode3 != 2 && nowent < maxent) {
        char all[kPathSize];
        // Directories are looked for with *.* instead of the pattern, so a pattern such as *.DAT
        // still lets the user move between directories.
        std::snprintf(all, sizeof all, "%s%s*.*", drive, dir);
        bool first = true;
        for (int r = pc::dos_findfirst(all, &f, 0x3F); r == 0 && nowent < maxent; r = pc::dos_findnext(&f)) {
            const bool directory = f.attrib & pc::FA_DIREC;
            const bool dot = std::strcmp(f.name, ".") == 0;
            // Skips only a "." that is the very first entry found, and only when mode1 is not 1.
            if (directory && (!first || !dot || mode1 == 1)) {
                DirData d;
                ffblk2dirdata(&d, &f);
                add(d);
            }
            first = false;
        }
    }
    // Attribute 0 leaves directories out of this search, so none is listed twice.
    for (int r = pc::dos_findfirst(pattern, &f, 0); r == 0 && nowent < maxent; r = pc::dos_findnext(&f)) {
        DirData d;
        ffblk2dirdata(&d, &f);
        add(d);
    }
    return nowent;
}

void Filer::setxy(int w, int h) {
    const int inner = w - 2 > 0 ? w - 2 : 1;
    // A window narrower than one 14-cell column gets one column of its own width.
    const int columns = inner / 14 > 0 ? inner / 14 : 1;
    // The width is shared out among columns of at least 14 cells where it allows. For w = 80,
    // inner is 78: 5 columns of 15 cells, with 3 cells over, so r = 5 and wxoffset = 2 + 1 = 3.
    wvx = int16_t(inner / columns);
    wx = int16_t(inner / wvx);
    const int r = inner % wvx + 2;
    wxoffset = int16_t(r / 2 + r % 2);
    // Three rows are taken by the title, the path and the bottom edge; wyoffset skips the two at
    // the top.
    wy = int16_t(h - 3 > 0 ? h - 3 : 1);
    wyoffset = 2;
}

void Filer::setscreen(int x, int y, int w, int h, const char* dir, const char* title) {
    _X_WINDOW(x + 1, y + 1, x + w, y + h);
    _X_CLRSCR();
    _X_TEXTATTR(barcol);
    for (int row = 1; row <= h; ++row) {
        if (row == 1 || row == 2 || row == h) {
            _X_GOTOXY(1, row);
            for (int i = 0; i < w; ++i) _X_PUTCH(' ');
        } else {
            _X_GOTOXY(1, row);
            _X_PUTCH(' ');
            _X_GOTOXY(w, row);
            _X_PUTCH(' ');
        }
    }
    _X_GOTOXY(2, 1);
    CPUTSLEN(title, w - 2);
    char path[kPathSize + 32];
    // Starts empty because FULLPATH leaves it untouched when it fails; the path line is then still
    // a valid string.
    char full[kPathSize] = "";
    FULLPATH(full, dir);
    if (mode4)
        std::snprintf(path, sizeof path, "%s%s%s", full, is_root(full) ? "" : "\\", wcdfn);
    else
        std::snprintf(path, sizeof path, "%s", full);
    _X_GOTOXY(2, 2);
    _X_CPUTS("PATH = ");
    CPUTSLEN(path, w - 10);
}

void Filer::putfn(int i, int attr) {
    // With wx = 5, wvx = 15, wxoffset = 3, wyoffset = 2 and scy = 1, entry 12 goes to column 3 +
    // 30 + 2 = 35 and row 2 + 2 - 1 + 1 = 4. The caller must pass an entry within the visible
    // rows.
    _X_GOTOXY(wxoffset + (i % wx) * wvx + 2, i / wx + wyoffset - scy + 1);
    if (attr == -1) {
        _X_TEXTATTR(3);
        for (int k = 0; k < kNameCells; ++k) _X_PUTCH(' ');
        return;
    }
    const DirData& d = dirpt[i];
    int colour = filecol;
    if (d.df == DF_DRIVE) colour = drvcol;
    else if (d.df == DF_NEWFILE) colour = newcol;
    else if (is_dir(d)) colour = dircol;
    _X_TEXTATTR(attr | colour);
    _X_CPUTS(d.name);
}

void Filer::dirview() {
    for (int row = scy; row < scy + wy; ++row)
        for (int c = 0; c < wx; ++c) {
            const int i = row * wx + c;
            if (i >= nowent) {
                // Blanks the rest of the last, partly filled row, where a scroll would otherwise
                // leave old names showing.
                for (int k = i; k < (row + 1) * wx; ++k) putfn(k, -1);
                return;
            }
            putfn(i, 0);
        }
}

// The cursor is held as window row n and column c, with scy the first table row on show, so the
// entry is (n + scy) * wx + c. Returns that index on Enter and 0xFFFF on Esc.
int Filer::csrmv() {
    int n = 0, c = 0, prev = -1;
    for (;;) {
        const int index = (n + scy) * wx + c;
        // Takes the highlight off the previous entry only after the cursor has moved, and skips
        // the first pass, where prev is -1.
        if (prev >= 0 && prev != index && prev < nowent) putfn(prev, 0);
        if (index < nowent) putfn(index, 0x200);
        prev = index;
        const int key = GETUKEY();
        const int last = nowent - 1;
        switch (key) {
        case KEY_ENTER:
            // An empty list has nothing to choose.
            if (index < nowent) return index;
            break;
        case KEY_ESC:
            return 0xFFFF;
        case KEY_UP:
            if (n > 0) {
                --n;
            } else if (scy > 0) {
                --scy;
                dirview();
            }
            break;
        case KEY_LEFT:
            if (c > 0) {
                --c;
            } else if (n > 0) {
                --n;
                c = wx - 1;
            } else if (scy > 0) {
                --scy;
                dirview();
                c = wx - 1;
            }
            break;
        case KEY_RIGHT:
            if (index >= last) break;
            if (c + 1 < wx) {
                ++c;
            } else {
                c = 0;
                if (n + 1 < wy) {
                    ++n;
                } else {
                    ++scy;
                    dirview();
                }
            }
            break;
        case KEY_DOWN: {
            const int below = index + wx;
            const int row_below_start = (n + scy + 1) * wx;
            if (below <= last) {
                if (n + 1 < wy) {
                    ++n;
                } else {
                    ++scy;
                    dirview();
                }
            } else if (row_below_start <= last && n + 1 >= wy) {
                ++scy;
                dirview();
                // The row below is shorter than the cursor's column, so the cursor goes to the
                // last entry. With 5 columns and 12 entries, from index 9 the next row starts at
                // 10 and last is 11, so c becomes 1.
                c = last - row_below_start;
            }
            break;
        }
        default:
            break;
        }
    }
}

void Filer::fncnv(char* out, const char* name) {
    int k = 0;
    for (int i = 0; name[i] && i < kNameCells; ++i)
        if (name[i] != ' ') out[k++] = name[i];
    // Removes the backslash that ffblk2dirdata adds to directories, so the name can be passed to
    // dos_chdir.
    if (k > 0 && out[k - 1] == '\\') --k;
    out[k] = 0;
}

// Browses by really changing DOS's current drive and directory, so each pass lists the current
// one. Returns out with the full path, or null after Esc or when the starting directory cannot be
// reached; out is then not written. It must hold kPathSize bytes.
char* Filer::select(int x, int y, int w, int h, const char* dir, const char* pattern, const char* title,
                    char* out) {
    TextLine line;
    TEXT_INFO console;
    _X_GETTEXTINFO(&console);
    hide_text_cursor();
    const int start_drive = pc::dos_getdisk();
    char start_dir[kPathSize];
    current_path(start_drive, start_dir);

    char result[kPathSize] = "";
    bool chosen = false;
    std::snprintf(wcdfn, sizeof wcdfn, "%s", pattern);
    char spec[kPathSize + 32];
    std::snprintf(spec, sizeof spec, "%s\\%s", dir, pattern);
    char full[kPathSize];
    if (FULLPATH(full, spec)) {
        pc::dos_setdisk(full[0] - 'A');
        // Cleared before the probe, so that the value tested afterwards belongs to this drive.
        _diskerror = 0;
        read_drive(full[0] - 'A');
        bool ok = !_diskerror && pc::dos_chdir(full) == 0;
        while (ok) {
            search(wcdfn, 0x3F);
            setxy(w, h);
            setscreen(x, y, w, h, ".", title);
            scy = 0;
            dirview();
            const int i = csrmv();
            if (i == 0xFFFF) break;
            const DirData& d = dirpt[i];
            char here[kPathSize];
            current_path(pc::dos_getdisk(), here);
            if (d.df == DF_DRIVE) {
                const int previous = pc::dos_getdisk();
                const int target = d.name[6] - 'A';
                pc::dos_setdisk(target);
                _diskerror = 0;
                read_drive(target);
                // A drive that cannot be read is given up for the previous one, and the loop lists
                // that again.
                if (_diskerror) pc::dos_setdisk(previous);
            } else if (d.df == DF_NEWFILE) {
                char typed[65];
                std::snprintf(typed, sizeof typed, "%s%s", here, is_root(here) ? "" : "\\");
                line.wedit(JOHAB("파일명을 입력하여 주십시오."), typed, 64, 1, 5, w, 0x203);
                // The field starts with the current path already filled in. Only Enter accepts the
                // name; any other way out of the field goes back to the list.
                if (line.rscode() == KEY_ENTER) {
                    std::snprintf(result, sizeof result, "%s", typed);
                    chosen = true;
                    break;
                }
            } else if (is_dir(d)) {
                char name[kNameCells + 1];
                fncnv(name, d.name);
                // Choosing ".." goes up one level. If the change fails, the current directory
                // stays and is simply listed again.
                pc::dos_chdir(name);
            } else {
                char name[kNameCells + 1];
                fncnv(name, d.name);
                std::snprintf(result, sizeof result, "%s%s%s", here, is_root(here) ? "" : "\\", name);
                chosen = true;
                break;
            }
        }
    }
    // Back to where the caller was, also after an Esc or a disk error: the starting drive is
    // selected until it answers, and its directory restored.
    do {
        _diskerror = 0;
        pc::dos_setdisk(start_drive);
        read_drive(start_drive);
    } while (_diskerror);
    // Follows the drive loop because the directory can only be restored once the starting drive
    // answers.
    pc::dos_chdir(start_dir);
    show_text_cursor();
    _X_RESTORETEXT(&console);
    if (!chosen) return nullptr;
    std::snprintf(out, kPathSize, "%s", result);
    return out;
}
