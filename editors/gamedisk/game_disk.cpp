// The builder's screen: the source shown, the target path asked for and checked, missing
// directories made on request, the copy, and the end in the target directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/framework/framework.h"
#include "editors/gamedisk/game_disk.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "platform/vga.h"

namespace {

void draw_box(int top) {
    glyph_line(3, top, 0xDA, 0xC4, 74, 0xBF);
    glyph_line(3, top + 1, 0xB3, ' ', 74, 0xB3);
    glyph_line(3, top + 2, 0xC0, 0xC4, 74, 0xD9);
}

void draw_screen(const char* source) {
    GCLS();
    _X_WINDOW(1, 1, 80, 24);
    _X_CLRSCR();
    FPT = BLANK_LABELS;
    PUTFUNC();
    screen_frame(0xDA, 0xC4, 0xBF, JOHAB(" KORVEL ### 게임 디스크 만들기 ### "));
    draw_box(4);
    draw_box(8);
    text_at(3, 3, 0x20F);
    _X_CPUTS(" FROM ");
    text_at(3, 7, 0x20F);
    _X_CPUTS(" TO ");
    text_at(4, 5, 8);
    _X_CPUTS(source);
}

void show_target(const char* path) {
    text_at(4, 9, 0x20B);
    for (int i = 0; i < 74; ++i) _X_PUTCH(' ');
    text_at(4, 9, 0x20B);
    _X_CPUTS(path);
}

void enter(const char* dir) {
    pc::dos_setdisk(dir[0] - 'A');
    pc::dos_chdir(dir);
}

// The directory components of a path after its drive ("\A\B" or "A\B"), each checked; a
// message for the first bad one, else null.
const char* split_components(const char* dir, std::string parts[], int& n, int max) {
    n = 0;
    while (*dir == '\\') ++dir;
    while (*dir) {
        const char* end = std::strchr(dir, '\\');
        const size_t len = end ? size_t(end - dir) : std::strlen(dir);
        const std::string c(dir, len);
        // An empty component (a doubled backslash) names no directory either.
        if (c.empty()) return JOHAB("디렉토리명이 올바르지 않습니다.");
        for (char ch : c)
            if (uint8_t(ch) < '0') return JOHAB("디렉토리명이 올바르지 않습니다.");
        if (c.size() > 8) return JOHAB("디렉토리명이 너무 깁니다.");
        if (n == max) return JOHAB("디렉토리명이 너무 깁니다.");
        parts[n++] = c;
        dir += len;
        while (*dir == '\\') ++dir;
    }
    return nullptr;
}

// Whether the target is the directory the game is copied from: its files would be cut to
// nothing by their own copies.
bool same_directory(const char* a, const char* b) {
    if (std::strcmp(a, b) == 0) return true;
    bool ok_a = false, ok_b = false;
    const std::string ha = pc::dos_to_host(a, &ok_a), hb = pc::dos_to_host(b, &ok_b);
    if (!ok_a || !ok_b) return false;
    char ra[4096], rb[4096];
    return realpath(ha.c_str(), ra) && realpath(hb.c_str(), rb) && std::strcmp(ra, rb) == 0;
}

}  // namespace

int make_game_disk(const char* guide, int attr) {
    char source[80];
    if (!pc::dos_getcwd(source, sizeof source)) std::snprintf(source, sizeof source, "C:\\");
    draw_screen(source);
    GUIDEMESS(guide, attr);
    DISKERRMODE = 0;
    auto* buffer = static_cast<uint8_t*>(pc::farmalloc(GAMEDISK_BUFFER));
    if (!buffer) {
        GUIDEMESS("\aNot Enough Memory.", 0x20F);
        GETKEY();
        DISKERRMODE = 1;
        return GAMEDISK_ESC;
    }
    int result = GAMEDISK_ESC;
    char target[96] = "";
    for (bool first = true;; first = false) {
        if (!first) {
            enter(source);
            GETKEY();
            GUIDEMESS(guide, attr);
        }
        char path[80];
        std::snprintf(path, sizeof path, "C:\\3D_TEST");
        show_target(path);
        text_at(4, 9, 0x203);
        TEXTLINE.chgattr(0x203);
        TEXTLINE.edit(path, 74);
        TEXTLINE.chgattr(3);
        pc::int10_set_cursor_shape(0x20, 0x00);
        if (TEXTLINE.rscode() == KEY_ESC) break;
        for (char* c = path; *c; ++c)
            if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
        show_target(path);
        const char* wrong = nullptr;
        std::string parts[32];
        int n = 0;
        if (path[0] == 0 || path[1] != ':') {
            wrong = JOHAB("드라이브가 지정되지 않았습니다.");
        } else {
            const int drive = path[0] - 'A';
            pc::dos_setdisk(drive);
            if (pc::dos_getdisk() != drive) wrong = JOHAB("드라이브가 올바르지 않습니다.");
        }
        if (!wrong) {
            size_t len = std::strlen(path);
            if (len > 3 && path[len - 1] == '\\') {
                path[--len] = 0;
                show_target(path);
            }
            if (std::strcmp(path + 2, "\\") == 0) wrong = JOHAB("루트에는 만들 수 없습니다.");
        }
        // Every component is checked before any is looked for or made, so that a bad one
        // after a missing one is not made as a directory.
        if (!wrong) wrong = split_components(path + 2, parts, n, 32);
        // The target as a full path from the root: a path without its leading backslash would
        // otherwise name a directory below whatever directory is current on its drive.
        std::snprintf(target, sizeof target, "%c:", path[0]);
        for (int i = 0; !wrong && i < n; ++i) {
            std::strncat(target, "\\", sizeof target - std::strlen(target) - 1);
            std::strncat(target, parts[i].c_str(), sizeof target - std::strlen(target) - 1);
        }
        int answer = -1;
        if (!wrong) {
            char root[4] = {path[0], ':', '\\', 0};
            pc::dos_chdir(root);
            bool missing = false;
            for (int i = 0; i < n && !missing; ++i) {
                pc::DosFind f;
                if (pc::dos_findfirst(parts[i].c_str(), &f, pc::FA_DIREC) == 0 && (f.attrib & pc::FA_DIREC))
                    pc::dos_chdir(parts[i].c_str());
                else
                    missing = true;
            }
            char whole[96];
            std::snprintf(whole, sizeof whole, "%s%s", target, n ? "" : "\\");
            if (missing) {
                answer = YESNOBOX(JOHAB(" 디렉토리를 생성할까요? "), JOHAB("Y:생성"), JOHAB("N:취소"), 1);
                if (answer == 0 && !make_target_directories(target)) {
                    enter(source);
                    GUIDEMESS(JOHAB("디렉토리를 만들 수 없습니다."), 0x20F);
                    GETKEY();
                    result = GAMEDISK_NO_DIRECTORY;
                    break;
                }
            } else if (same_directory(whole, source)) {
                wrong = JOHAB("키트 자신의 디렉토리에는 게임 디스크를 만들 수 없습니다.");
            } else {
                answer = YESNOBOX(JOHAB(" 디렉토리가 맞습니까? "), JOHAB("Y:예"), JOHAB("N:아니오"), 1);
            }
            if (!wrong && answer != 0) wrong = JOHAB("디렉토리명을 다시 입력하여 주십시오.");
        }
        if (wrong) {
            GUIDEMESS(wrong, 0x20F);
            continue;
        }
        _X_WINDOW(2, 12, 79, 22);
        _X_TEXTATTR(15);
        _X_GOTOXY(1, 1);
        const GameDiskCopy copy = copy_game_files(source, target, buffer);
        _X_WINDOW(1, 1, 80, 25);
        result = copy.code;
        if (copy.code == GAMEDISK_MADE) {
            char whole[96];
            std::snprintf(whole, sizeof whole, "%s%s", target, n ? "" : "\\");
            enter(whole);
            GUIDEMESS(JOHAB("게임 디스크가 만들어졌습니다. ZKG.BAT 를 실행하십시오."), 0x20F);
        } else {
            char text[128];
            std::snprintf(text, sizeof text,
                          copy.code == GAMEDISK_SOURCE_ERROR ? "Source File %s ERROR!!!" : "Target File %s ERROR!!!",
                          copy.file);
            GUIDEMESS(text, 0x20F);
        }
        GETKEY();
        break;
    }
    pc::farfree(buffer);
    DISKERRMODE = 1;
    return result;
}
