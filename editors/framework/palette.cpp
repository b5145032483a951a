// PALET.DAT, the palette check and the editor's side of a pixel-editor run.
#include <cstdio>
#include <string>

#include "editors/framework/framework.h"
#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "lib/screen_area.h"
#include "platform/dos.h"

namespace {

LabelTable g_pixpaint_fpt = nullptr;  // the bar of the screen that started the pixel editor
int g_pixpaint_exit = 0;

int* active_set() { return &PAL[SETTINGS.pmode][0][0]; }

void load_active_set() {
    const int* p = active_set();
    for (int i = 0; i < 16; ++i) GRPPALET(i, p[3 * i], p[3 * i + 1], p[3 * i + 2]);
}

}  // namespace

bool PALETWRITE(const char* name) {
    PaletteTable table;
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) table.rgb[16 * s + c][k] = int16_t(PAL[s][c][k]);
    const std::string text = table.encode();
    std::string error;
    return save_whole_file(FLFN(name), text.data(), text.size(), error);
}

void PALETCHECK() {
    int mailbox[48];
    LOADPALET(mailbox);
    const int* set = active_set();
    bool same = true, palette = true;
    for (int i = 0; i < 48; ++i) {
        same = same && mailbox[i] == set[i];
        palette = palette && mailbox[i] >= 0 && mailbox[i] <= 15;
    }
    if (same) return;
    // Bytes that are no colour values mean something else drew over the mailbox: there is no
    // new palette to offer.
    int answer = -1;
    if (palette) {
        const int w = PROGRAM.palette_area_width;
        GRPCOPY2(208, 64, w, 56, 0, 210);
        if (PROGRAM.palette_area_cleared) BOXFILL(208, 64, w - 1, 55, 0, 0);
        answer = YESNOBOX(JOHAB("파레트를 갱신할까요?"), JOHAB("Y:갱신"), JOHAB("N:취소"), 0);
        GRPCOPY2(0, 210, w, 56, 208, 64);
        if (answer == 0)
            for (int i = 0; i < 48; ++i) active_set()[i] = mailbox[i];
    }
    load_active_set();
    if (answer == 0 && !PALETWRITE("PALET.DAT")) {
        ERRMESS("", 3, JOHAB("PALET.DAT 를 기록하지 못했습니다. 새 색은 이번에만 쓰입니다."));
        restore_text_rows();  // the guide line as it was before the question
    }
}

bool pixpaint_handover(int x, int y, int w, int h, bool reload_catalogue, bool keep_page1) {
    SAVEPALET(active_set());
    g_pixpaint_fpt = FPT;
    save_text_rows();
    // Page 1 is the child's work area: without its copy on disk the child is not started.
    if (keep_page1 && !PAGE1SAVE()) {
        ERRMESS("", 3, JOHAB("pagesave 를 기록하지 못해 PIXPAINT 를 실행하지 않습니다."));
        restore_text_rows();
        return false;
    }
    if (reload_catalogue) SYSRESET(1);
    FPT = nullptr;
    PUTFUNC();
    char args[4][8];
    std::snprintf(args[0], sizeof args[0], "%d", x);
    std::snprintf(args[1], sizeof args[1], "%d", y);
    std::snprintf(args[2], sizeof args[2], "%d", w);
    std::snprintf(args[3], sizeof args[3], "%d", h);
    const char* argv[] = {"PIXPAINT.EXE", args[0], args[1], args[2], args[3], nullptr};
    const int code = pc::dos_spawn(FLFN("PIXPAINT.EXE"), argv);
    g_pixpaint_exit = code;
    if (reload_catalogue) SYSINIT(1);
    if (code < 0) {
        // Nothing ran and nothing came back: the screen is as it was, and the rectangle behind
        // the page holds no picture to take.
        restore_text_rows();
        ERRMESS("", 3, JOHAB("PIXPAINT.EXE 를 실행할 수 없습니다."));
        restore_text_rows();
        FPT = g_pixpaint_fpt;
        PUTFUNC();
        if (keep_page1) PAGE1LOAD();
        return false;
    }
    if (keep_page1) {
        redraw_text_rows();
        GRPCOPY(0, 200, w, h, x, y);
    }
    return true;
}

int pixpaint_exit_code() { return g_pixpaint_exit; }

void pixpaint_finish(bool check_palette) {
    if (check_palette) PALETCHECK();
    FPT = g_pixpaint_fpt;
    PUTFUNC();
    PAGE1LOAD();
}
