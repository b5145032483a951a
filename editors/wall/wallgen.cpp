// WALLGEN's start-up, menu, picture edits and conversions.
#include "editors/wall/wallgen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editors/formats/common_file.h"
#include "editors/framework/framework.h"
#include "editors/walls/walls.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "lib/screen_area.h"
#include "lib/text.h"

namespace wallgen {

const SourcePicture SOURCES[4] = {
    {"YZ.SCP", 304, 44, walls::WALL_PICTURE_W, walls::WALL_PICTURE_H},
    {"X1.SCP", 304, 44, walls::WALL_PICTURE_W, walls::WALL_PICTURE_H},
    {"X2.SCP", 304, 44, walls::WALL_PICTURE_W, walls::WALL_PICTURE_H},
    {"LADDER.SCP", 390, 20, walls::LADDER_PICTURE_W, walls::LADDER_PICTURE_H},
};

namespace {

const int* active_set() { return &PAL[SETTINGS.pmode][0][0]; }

const char* const kMenu[] = {
    JOHAB("1:벽 작성"),    JOHAB("2:천정 작성"), JOHAB("3:바닥 작성"), JOHAB("4:사다리 작성"),
    JOHAB("5:벽, 천정, 바닥 컨버트"), JOHAB("6:사디리 컨버트"), "",
};

// The progress of a conversion in the text window: headings in attribute 9.
void show_progress(const char* text, int kind, void*) {
    if (kind == walls::PROGRESS_HEADING) {
        _X_TEXTATTR(9);
        _X_CPUTS(text);
        _X_TEXTATTR(15);
    } else {
        _X_CPUTS(text);
    }
}

void start_progress() {
    GUIDEMESS(JOHAB("데이터 컨버트 중..."), 0x8A);
    _X_WINDOW(2, 2, 79, 23);
    _X_TEXTATTR(15);
    TEXTKANJI(1);
}

// The end of a conversion: its last line (with the bell) in the window, the guide line cleared,
// a key, and the window cleared.
void end_progress(const char* text, int attr) {
    _X_PUTCH(7);
    _X_TEXTATTR(attr);
    _X_CPUTS(text);
    _X_TEXTATTR(15);
    GUIDEMESS("", 0x20F);
    GETKEY();
    _X_CLRSCR();
    _X_WINDOW(1, 1, 80, 25);
}

// What a failed conversion says; COMMON.DAT is as it was unless the undo failed too.
void tell_failure(const walls::ConvertOutcome& o, const char* const names[]) {
    char text[160];
    switch (o.result) {
    case walls::CONVERT_NOT_OPEN:
        std::snprintf(text, sizeof text, JOHAB("%s 가 오픈되지 않습니다. 아무 키나 눌러주세요."), names[o.source]);
        break;
    case walls::CONVERT_DAMAGED:
        std::snprintf(text, sizeof text, JOHAB("%s 가 손상되었습니다. 아무 키나 눌러주세요."), names[o.source]);
        break;
    case walls::CONVERT_NO_COMMON:
        std::snprintf(text, sizeof text, "%s %s", formats::COMMON_NOT_OPEN, JOHAB("아무 키나 눌러주세요."));
        break;
    case walls::CONVERT_NOT_THE_KITS:
        std::snprintf(text, sizeof text, "%s",
                      JOHAB("COMMON.DAT 가 짧아 데이터가 들어가지 않습니다. 그대로 두었습니다. 아무 키나 눌러주세요."));
        break;
    case walls::CONVERT_WRITE_DAMAGED:
        std::snprintf(text, sizeof text, "%s",
                      JOHAB("COMMON.DAT 에 기록하지 못했습니다. 디스크를 확인해 주십시오. 아무 키나 눌러주세요."));
        break;
    default:  // a write that failed and was undone, a block too large for its bank
        std::snprintf(text, sizeof text, "%s",
                      JOHAB("COMMON.DAT 에 기록하지 못해 그대로 두었습니다. 아무 키나 눌러주세요."));
        break;
    }
    end_progress(text, 10);
}

}  // namespace

void SYSINIT() {
    framework_locate();
    framework_read_settings();
    framework_screen_on();
}

void SYSRESET() {
    framework_screen_off();
    FLFN("ZK.ENV");
}

void edit_source(const SourcePicture& pic) {
    if (load_scp_to_screen(FLFN(pic.name), pic.x, pic.y) != 0) return;
    if (!pixpaint_handover(pic.x, pic.y, pic.w, pic.h, false, false)) {
        redraw_text_rows();  // the picture shown for it goes with its rows
        return;
    }
    // The picture is taken from the screen: a pixel editor that did not end through its exit
    // button left its own screen there, which would overwrite the file.
    const bool back = pixpaint_exit_code() == 0;
    if (back) save_screen_to_scp(FLFN(pic.name), pic.x, pic.y, pic.w, pic.h);
    redraw_text_rows();
    FPT = BLANK_LABELS;
    PUTFUNC();
    if (!back) {
        char text[160];
        std::snprintf(text, sizeof text, JOHAB("PIXPAINT 가 그림을 돌려주지 않아 파일은 그대로 두었습니다. -%s"),
                      pic.name);
        ERRMESS("", 0x20F, text);
    }
}

void convert_walls() {
    static const char* const names[3] = {"YZ.SCP", "X1.SCP", "X2.SCP"};
    std::string paths[3];
    for (int i = 0; i < 3; ++i) paths[i] = FLFN(names[i]);
    const std::string common = FLFN("COMMON.DAT");
    const char* const sources[3] = {paths[0].c_str(), paths[1].c_str(), paths[2].c_str()};
    start_progress();
    const walls::ConvertOutcome o = walls::convert_walls(sources, common.c_str(), show_progress, nullptr);
    if (o.result == walls::CONVERT_NOT_OPEN && o.source == 0) {
        // The conversion cannot start without the walls, and the program ends with it.
        _X_PUTCH(7);
        _X_TEXTATTR(10);
        _X_CPUTS(JOHAB("YZ.SCP 가 오픈되지 않습니다."));
        GETKEY();
        framework_exit("\aYZ.SCP cannot be opened.", 1);
    }
    if (o.result != walls::CONVERT_OK) return tell_failure(o, names);
    end_progress(JOHAB("완료했읍니다. 아무키나 눌러주세요."), 15);
}

void convert_ladder() {
    static const char* const names[1] = {"LADDER.SCP"};
    const std::string ladder = FLFN(names[0]), common = FLFN("COMMON.DAT");
    start_progress();
    const walls::ConvertOutcome o = walls::convert_ladder(ladder.c_str(), common.c_str(), show_progress, nullptr);
    if (o.result != walls::CONVERT_OK) return tell_failure(o, names);
    end_progress(JOHAB("완료했습니다. 아무 키나 눌러주세요."), 15);
}

void menu() {
    clear_to_screen_frame(0x9C, 0x95, 0x9D, JOHAB(" 벽, 사다리 작성 "));
    GUIDEMESS("", 0x20F);  // the frame's foot, as a conversion leaves it
    FPT = BLANK_LABELS;
    PUTFUNC();
    for (;;) {
        const int choice = MENUBOX(7, 3, kMenu, JOHAB("선택하세요.    "), JOHAB("ESC:종료"));
        SAVEPALET(active_set());
        if (choice >= 1 && choice <= 4) edit_source(SOURCES[choice - 1]);
        if (choice == 5 && YESNOBOX(JOHAB("벽, 천정, 바닥 데이터를 컨버트합니다."), JOHAB("Y:시작"), JOHAB("N:취소"), 0) == 0)
            convert_walls();
        if (choice == 6 && YESNOBOX(JOHAB("사다리 데이터를 컨버트합니다."), JOHAB("Y:시작"), JOHAB("N:취소"), 0) == 0)
            convert_ladder();
        PALETCHECK();
        if (choice == -1) return;
    }
}

}  // namespace wallgen

int dos_main(int, char**) {
    wallgen::SYSINIT();
    wallgen::menu();
    wallgen::SYSRESET();
    return 0;
}
