// Start-up and shut-down of the editors, the keyboard hook, the Ctrl-Break and critical-error
// handlers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/world/system.h"
#include "editors/framework/framework.h"
#include "lib/file_save.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/locator.h"
#include "lib/text.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "sound/bgm.h"

// Takes an editor from the DOS text screen to its graphics screen and back, and answers interrupts
// and disk errors in between. SYSINIT installs the critical-error handler, runs the loaders in
// PROGRAM, then reads settings and palette and turns the screen on; SYSRESET frees the data and
// undoes the screen. With reload set, both leave the screen alone and deal with the data.
// g_screen_up links the parts: it tells the exit routines whether there is a screen to take down
// and ehandler where to show its question. FPT is shared with the rest of the editor: while it is
// null, the keyboard hook draws no bar.
LabelTable FPT = nullptr;
int funcrev1 = -1, funcrev2 = -1;
int PAL[3][16][3];
ZKENV SETTINGS;
// 1 allows a disk error to be answered with a retry alone; 0 also allows an abort. Code that can
// cope with a failed file call sets 0 around it and puts 1 back.
uint8_t DISKERRMODE = 1;
const char* const errmes[16] = {
    "Write Protected.",  "Unknown Unit.",       "Drive Not Ready.", "Unknown Command.",
    "Data Error [CRC].", "Bad Request.",        "Seek Error.",      "Unknown Media Type.",
    "Sector Not Found.", "Printer Out of Paper.", "Write Fault.",   "Read Fault.",
    "General Failure.",  "Reserved.",           "Reserved.",        "Invalid Disk Change.",
};
TextLine TEXTLINE;
Filer FL(1024);
ETC_DATA EDITOR_ETC;
EditorProgram PROGRAM{};

namespace {

// The keyboard vector (09h) found at start-up, which setfunc calls on; null while the hook is not
// installed.
pc::InterruptHandler HANDL28OLD = nullptr;
bool g_screen_up = false;  // the graphics screen with its fonts and the keyboard hook

void write_stdout(const char* s) { pc::dos_write(1, s, unsigned(std::strlen(s))); }

// The codecs' message for a damaged file, which an editor does not start with: what is wrong,
// without the codec's words on how a program that goes on would read it.
[[noreturn]] void damaged(const std::string& error) {
    framework_exit(("\a" + refusal_of(error)).c_str(), 1);
}

int critical_entry(int code, int drive, bool) {
    // Any answer but 1 fails the DOS call, so the program gets an error back from it and goes on
    // running.
    return ehandler(code, drive & 0xFF, 0, 0) == 1 ? pc::CE_RETRY : pc::CE_FAIL;
}

// The VGA registers that the interrupted code may be using, kept around the hook's drawing.
struct VgaRegisters {
    uint8_t seq_index, map_mask, gc_index, gc[9];
    void save() {
        // The index registers are read before this routine writes its own indexes into them.
        seq_index = pc::inportb(0x3C4);
        pc::outportb(0x3C4, 2);
        map_mask = pc::inportb(0x3C5);
        gc_index = pc::inportb(0x3CE);
        for (int i = 0; i < 9; ++i) {
            pc::outportb(0x3CE, uint8_t(i));
            gc[i] = pc::inportb(0x3CF);
        }
    }
    void restore() const {
        // A word written to the port carries the index in its low byte and the value in its high
        // byte.
        for (int i = 0; i < 9; ++i) pc::outport(0x3CE, uint16_t(i | gc[i] << 8));
        // The saved indexes go back last, because the writes above change them.
        pc::outportb(0x3CE, gc_index);
        pc::outport(0x3C4, uint16_t(0x02 | map_mask << 8));
        pc::outportb(0x3C4, seq_index);
    }
};

}  // namespace

[[noreturn]] void framework_exit(const char* msg, int code) {
    // The screen is taken down first so that the message appears in text mode and the keyboard
    // vector no longer points into a program that has ended.
    if (g_screen_up) framework_screen_off();
    if (msg) {
        write_stdout(msg);
        write_stdout("\r\n");
    }
    std::exit(code);
}

[[noreturn]] void framework_exit_after_key(const char* msg, int code) {
    if (g_screen_up) framework_screen_off();
    if (msg) {
        write_stdout(msg);
        write_stdout("\r\n");
    }
    GETKEY();
    std::exit(code);
}

void framework_locate() {
    SETDISKMODE();
    pc::dos_set_critical_handler(critical_entry);
}

void framework_read_settings() {
    const int env = pc::dos_open(FLFN("ZK.ENV"), 0);
    if (env < 0) framework_exit(PROGRAM.no_settings ? PROGRAM.no_settings : "\aFile Not Found : ZK.ENV", 1);
    uint8_t record[ZKENV::SIZE];
    const int n = pc::dos_read(env, record, sizeof record);
    pc::dos_close(env);
    std::string error;
    // A failed read is handed to the decoder as zero bytes.
    if (!SETTINGS.decode(record, n < 0 ? 0 : size_t(n), error)) damaged(error);
    // The settings index the palette sets: a value beyond them takes the first, as in the
    // dungeon program.
    if (SETTINGS.pmode < 0 || SETTINGS.pmode > 2) SETTINGS.pmode = 0;

    std::vector<uint8_t> text;
    if (!read_whole_file(FLFN("palet.dat"), text))
        framework_exit(PROGRAM.no_palette ? PROGRAM.no_palette : "\aFile Not Found : PALET.DAT", 1);
    PaletteTable table;
    if (!table.decode(reinterpret_cast<const char*>(text.data()), text.size(), error)) damaged(error);
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) PAL[s][c][k] = table.rgb[16 * s + c][k];
}

void framework_screen_on() {
    pc::int10_set_mode(3);
    _X_WINDOW(1, 1, 80, 25);
    CHANGEMODE();
    GRPMODE(0);
    for (int i = 0; i < 16; ++i)
        GRPPALET(i, PAL[SETTINGS.pmode][i][0], PAL[SETTINGS.pmode][i][1], PAL[SETTINGS.pmode][i][2]);
    // g_screen_up is still false here, so framework_exit would not restore the screen; the font
    // and mode are put back by hand before it is called.
    if (SETFONT() != 0) {
        RESETFONT();
        pc::int10_set_mode(3);
        // Which font, and whether it is missing or cut short, as the dungeon program says it.
        framework_exit(font_failure_text().c_str(), 1);
    }
    _X_CLRSCR();
    GRPPAGE(0, 0);
    GRPON();
    BOXFILL(0, 0, 639, 399, 0, 0);
    FPT = nullptr;
    PUTFUNC();
    // The old vector must be stored before setfunc is installed, since setfunc calls it without a
    // test.
    HANDL28OLD = pc::getvect(0x09);
    pc::setvect(0x09, setfunc);
    // dummy2 returns 1, which tells the Ctrl-Break handler to let the program continue.
    pc::dos_ctrlbrk(dummy2);
    pc::int10_set_cursor_shape(0x20, 0x00);
    g_screen_up = true;
    if (PROGRAM.sound) {
        PROGRAM.sound->bgmstr = EDITOR_ETC.bgmstr;
        PROGRAM.sound->init();
    }
}

void framework_screen_off() {
    // The hook goes before the mode changes, so a Shift key cannot draw the bar into the text
    // screen. The null test makes a second call harmless to the vector.
    if (HANDL28OLD) pc::setvect(0x09, HANDL28OLD);
    HANDL28OLD = nullptr;
    pc::int10_set_mode(3);
    RESETFONT();
    pc::int10_set_cursor_shape(0x06, 0x07);
    g_screen_up = false;
}

bool framework_screen_is_up() { return g_screen_up; }

void SYSINIT(int reload) {
    framework_locate();
    // Stays -1 for a program with its own files; the loaders are then called with that handle.
    int h = -1;
    if (PROGRAM.common_retrying) {
        OPENCOMMON();
        h = COMMON_HANDLE;
    } else if (!PROGRAM.own_files && (h = pc::dos_open(FLFN("COMMON.DAT"), 2)) < 0) {
        framework_exit(PROGRAM.no_common ? PROGRAM.no_common : "File Not open : COMMON.DAT", 1);
    }
    for (auto load : PROGRAM.load)
        if (load) load(h);
    if (h >= 0) pc::dos_close(h);
    COMMON_HANDLE = -1;
    // A reload ends here, with settings, fonts, hook and screen as they were.
    if (reload) return;
    framework_read_settings();
    framework_screen_on();
}

void SYSRESET(int reload) {
    for (auto free : PROGRAM.free)
        if (free) free();
    if (reload) return;
    framework_screen_off();
    if (PROGRAM.sound) PROGRAM.sound->stop();
    FLFN("ZK.ENV");
}

void setfunc() {
    // Masking the top bit makes press and release of a key look alike, so the bar is redrawn when
    // Shift goes down and when it comes up (2Ah is left Shift, 36h right). The port is read before
    // the old handler takes the key.
    const int scan = pc::inportb(0x60) & 0x7F;
    // The old handler runs first, so the Shift state is up to date when PUTFUNC draws.
    HANDL28OLD();
    if (FPT && (scan == 0x2A || scan == 0x36)) {
        // The interrupt may fall in the middle of other drawing, whose VGA registers must be found
        // unchanged afterwards.
        VgaRegisters regs;
        regs.save();
        PUTFUNC();
        regs.restore();
    }
}

int dummy2() { return 1; }

// Returns 1 for a retry and -1 for an abort, which is also recorded in FL. The low byte of ax is
// the drive, 0 for A. A code outside 0 to 15 takes the text of entry 13.
int ehandler(int errval, int ax, int, int) {
    const char drive = char('A' + (ax & 0xFF));
    const char* what = errmes[errval >= 0 && errval < 16 ? errval : 13];
    const bool may_abort = DISKERRMODE == 0;
    char text[96];
    if (g_screen_up) {
        std::snprintf(text, sizeof text, "<Drive %c> %s %s", drive, what,
                      may_abort ? JOHAB("A:중지 R:재시행") : JOHAB("R:재시행"));
        TEXT_INFO saved;
        _X_GETTEXTINFO(&saved);
        _X_WINDOW(1, 1, 80, 25);
        GUIDEMESS(text, 10);
        int k;
        // Other keys are ignored; A counts only if may_abort is set.
        do k = GETUKEY();
        while (k != 'R' && !(k == 'A' && may_abort));
        GUIDEMESS("", 0x20F);
        _X_RESTORETEXT(&saved);
        if (k == 'R') return 1;
    } else {
        // Before the graphics screen is up (a start-up on a floppy): the text screen, in English.
        std::snprintf(text, sizeof text, "<Drive %c> %s %s\r\n", drive, what,
                      may_abort ? "A:Abort R:Retry" : "R:Retry");
        write_stdout(text);
        int k;
        do k = GETUKEY();
        while (k != 'R' && !(k == 'A' && may_abort));
        if (k == 'R') return 1;
    }
    FL.seterr(1);
    return -1;
}

void GCLS() {
    pc::InterruptGuard guard;
    const uint16_t drawn = VSEG_;
    // Clears the page on display, which may not be the one being drawn; VSEG_ is pointed at it and
    // put back at the end.
    VSEG_ = GDISP ? 0xA800 : 0xA000;
    pc::outport(0x3CE, 0x0305);  // write mode 3
    pc::outport(0x3CE, 0x0000);  // set/reset 0
    // In write mode 3 the byte written, ANDed with this bit mask, selects the pixels, and the
    // colour comes from set/reset. Bytes of FFh therefore set eight pixels at a time to colour 0.
    pc::outport(0x3CE, 0xFF08);
    uint8_t ones[80];
    std::memset(ones, 0xFF, sizeof ones);
    for (int row = 0; row < 400; ++row) vram::write_span(uint16_t(row * 80), ones, 80);
    vram::default_state();
    VSEG_ = drawn;
}
