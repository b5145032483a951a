// The editor's commands that reach outside the script: the song menu over the song files, the
// lines filled from a text file, and the test run in the demo viewer.
#include <cstdio>
#include <cstring>

#include "editors/demo/taleed.h"
#include "editors/framework/framework.h"
#include "lib/demo_palette.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "lib/text.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "sound/bgm.h"

namespace taleed {

namespace {

char g_text_dir[80] = ".";  // where the text-file chooser starts: the last text file's directory

void bell() { _X_PUTCH(7); }

// The song files' directory, "%s\BGM" under ZORVIKDIR, else BGM.
void songs_directory(char* out, size_t size) {
    const char* root = pc::dos_getenv("ZORVIKDIR");
    if (root)
        std::snprintf(out, size, "%s\\BGM", root);
    else
        std::snprintf(out, size, "BGM");
}

// The chooser leaves the hardware cursor on and the window its own.
void after_chooser() {
    restore_text_rows();
    _X_WINDOW(1, 1, 80, 24);
    pc::int10_set_cursor_shape(0x20, 0x00);
}

void choose_song() {
    save_text_rows();
    FL.setmode(0, 0, 2, 0, 0);
    char dir[80], chosen[80];
    songs_directory(dir, sizeof dir);
    const char* got = FL.select(27, 3, 48, 20, dir, "*.MML", JOHAB("M M L 파일을 선택하심시오."), chosen);
    after_chooser();
    if (!got) return;
    char name[pc::MAXFILE], ext[pc::MAXEXT];
    pc::fnsplit(chosen, nullptr, nullptr, name, ext);
    std::snprintf(SCRIPT.song, sizeof SCRIPT.song, "%s%s", name, ext);
}

void play_song() {
    if (!SCRIPT.song[0]) {
        BGM.stop();
        return;
    }
    char dir[80], path[96];
    songs_directory(dir, sizeof dir);
    std::snprintf(path, sizeof path, "%s\\%s", dir, SCRIPT.song);
    BGM.play(path);
}

}  // namespace

void song_menu() {
    FLFN("COMMON.DAT");
    static const char* const entries[] = {JOHAB("1:없음"), JOHAB("2:파일 선택"), JOHAB("3:테스트 연주"),
                                          JOHAB("4:테스트 연주 중지"), ""};
    switch (MENUBOX(4, 6, entries, JOHAB("선택하십시오."), JOHAB("[ESC]취소"))) {
    case 1:
        BGM.play("");
        SCRIPT.song[0] = 0;
        break;
    case 2:
        choose_song();
        break;
    case 3:
        play_song();
        break;
    case 4:
        BGM.stop();
        break;
    default:
        break;
    }
    draw_row(SONG_ROW, true);
}

void load_text_file() {
    save_text_rows();
    DISKERRMODE = 0;
    FL.setmode(0, 1, 1, 1, 0);
    char chosen[80];
    const char* got = FL.select(2, 3, 48, 20, g_text_dir, "*.*", JOHAB("로드할 텍스트 파일을 선택해 주십시오."), chosen);
    DISKERRMODE = 1;
    after_chooser();
    if (!got) return;
    keep_directory(chosen, g_text_dir, sizeof g_text_dir);
    DISKERRMODE = 0;
    const int h = pc::dos_open(chosen, 0);
    if (h < 0) {
        // The message stands on the guide line only after the key, as the editor has it.
        ERRMESS(JOHAB("파일을 오픈할 수 않습니다."), 0x20F, "");
        DISKERRMODE = 1;
        return;
    }
    static uint8_t text[TEXT_TAKEN];
    const int n = pc::dos_read(h, text, unsigned(sizeof text));
    pc::dos_close(h);
    fill_from_text(SCRIPT, text, n > 0 ? size_t(n) : 0);
    draw_editor();
    changed = true;
    DISKERRMODE = 1;
}

bool test_run(const char* path) {
    FKEYREV(7);
    bell();
    if (YESNOBOX(JOHAB("일단 저장합니다."), JOHAB("Y:저장"), JOHAB("N:취소"), 0) != 0) return false;
    // A script the viewer would not find as it is on the screen is not played.
    if (!save_script(path)) return false;
    save_text_rows();
    const LabelTable kept = FPT;
    FPT = nullptr;
    PUTFUNC();
    // The slot is cleared while the graphics mode still maps video memory: the viewer's first
    // fade starts from black, not from what an earlier program left there.
    GRPPAGE(0, 0);
    const uint8_t black[48] = {};
    put_demo_palette(black);
    SYSRESET(0);

    const int drive = pc::dos_getdisk();
    char dir[80];
    pc::dos_getcwd(dir, sizeof dir);
    FLFN("COMMON.DAT");
    FLFN("LMAP.$$$");
    if (DISKMODE) pc::dos_setdisk(DRIVE2);
    if (const char* root = pc::dos_getenv("ZORVIKDIR")) {
        // The viewer is found and finds the script from the kit's directory, on its drive.
        if (root[0] && root[1] == ':') pc::dos_setdisk(root[0] - 'A');
        pc::dos_chdir(root);
    }
    const char* const argv[] = {"TALEVIEW.EXE", path, nullptr};
    const int code = pc::dos_spawn("DEMO\\TALEVIEW.EXE", argv);
    // Back where the editor stood before (it does not follow the kit's directory up).
    pc::dos_setdisk(drive);
    pc::dos_chdir(dir);

    SYSINIT(0);
    GRPPAGE(0, 0);
    redraw_text_rows();
    FPT = kept;
    PUTFUNC();
    if (code < 0) ERRMESS(guide_text(row).c_str(), 0x203, JOHAB("DEMO\\TALEVIEW.EXE 를 실행할 수 없습니다."));
    return true;
}

}  // namespace taleed
