// PICHELP: the help page on turning a self-made 640 x 400, 16-colour title or demo picture into
// the kit's plane files with PLANECUT, and where to put them. Built on the editor framework,
// with a start-up and shut-down of its own that load no catalogue data. Any key ends it.
#include <cstdio>

#include "editors/framework/framework.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "platform/rtl.h"

namespace pichelp {

void SYSINIT(int flag) {
    framework_locate();
    if (flag) return;
    framework_read_settings();
    framework_screen_on();
}

void SYSRESET(int flag) {
    if (!flag) framework_screen_off();
}

int __SEL(const char* guide, int attr) {
    clear_to_screen_frame(0xDA, 0xC4, 0xBF, JOHAB(" KORVEL ### 그래픽 변환 도움말 ### "));
    FPT = BLANK_LABELS;
    PUTFUNC();
    GUIDEMESS(guide, attr);

    _X_WINDOW(3, 4, 77, 20);
    _X_TEXTATTR(15);
    _X_CPUTS(JOHAB("데모 그래픽 변환 유틸리티 사용법\n\n\n"));
    _X_CPUTS(JOHAB("자체적으로 제작한 게임 타이틀 용 그래픽을 사용할 수 있는 그래픽 규격으로 맞추어줍니다.\n\n"));
    _X_TEXTATTR(11);
    _X_CPUTS(JOHAB("사용방법\n\n"));
    _X_CPUTS(JOHAB(" * 640x400 16색으로 작성된 PCX 그래픽 파일을 준비한다\n"));
    _X_CPUTS(JOHAB(" * 도스에서 'PLANECUT 파일이름' 으로 실행한다 (예: PLANECUT TITLE.PCX)\n"));
    _X_CPUTS(JOHAB(" * 확장자가 .B1 .G1 .R1 .E1 .RGB 인 5개의 파일이 만들어진다\n"));
    _X_CPUTS(JOHAB(" * 5개의 파일 이름을 확장자는 그대로 두고 DEMO_00 으로 바꾼다\n"));
    _X_CPUTS(JOHAB(" * 5개의 파일을 DEMO 디렉토리 안에 카피한다\n"));
    GETKEY();
    return 0;
}

void __MAIN() {
    void* work = pc::farmalloc(16384);
    if (!work) framework_exit("\aNot Enough Memory.", 1);
    __SEL(JOHAB("아무 키나 누르세요."), 0x203);
    pc::farfree(work);
}

}  // namespace pichelp

int dos_main(int, char**) {
    FIELD_HANGUL = 0;  // this program's fields take no Hangul input
    pichelp::SYSINIT(0);
    pichelp::__MAIN();
    pichelp::SYSRESET(0);
    return 0;
}
