// A child program for the DOS tests. The first argument says what to do:
//   exit N           end with exit code N
//   video            check the bytes the parent left in planes 0-3 at A000:0100, write others
//   exec ARGS...     replace itself with doschild ARGS...
//   whoami FILE      write argv[0], the program path and the current directory into FILE
//   chdir DIR        change the current directory (the parent sees it)
//   abort            open a file on drive A with a handler that answers Abort
//   break N          print through DOS after a Ctrl-Break, with a handler returning N
//   args FILE ...    write the arguments after FILE into FILE, one a line
//   wait MS FILE     wait MS milliseconds and write how far the BIOS tick count moved meanwhile
//   floppy           open A:\F.DAT, wait for a key, open G.DAT, with a critical-error handler
//                    that waits for a key (r: retry, a: abort, else fail); the handler calls and
//                    results go into RESULT.TXT
//   typed MS FILE [flush]   read keys up to Enter, each followed by MS milliseconds of work (and
//                    with flush, the type-ahead then thrown away); the characters go into FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

void select_plane_write(int plane) {
    pc::outportb(0x3C4, 2);
    pc::outportb(0x3C5, uint8_t(1 << plane));
}

void select_plane_read(int plane) {
    pc::outportb(0x3CE, 4);
    pc::outportb(0x3CF, uint8_t(plane));
}

int video() {
    for (int plane = 0; plane < 4; ++plane) {
        select_plane_read(plane);
        for (int i = 0; i < 16; ++i)
            if (pc::peekb(0xA000, uint16_t(0x100 + i)) != uint8_t(0x10 * plane + i)) return 1;
    }
    for (int plane = 0; plane < 4; ++plane) {
        select_plane_write(plane);
        for (int i = 0; i < 16; ++i) pc::pokeb(0xA000, uint16_t(0x200 + i), uint8_t(0xF0 - plane - i));
    }
    select_plane_write(0);
    return 0;
}

bool write_text(const char* path, const std::string& text) {
    int h = pc::dos_creat(path);
    if (h < 0) return false;
    bool ok = pc::dos_write(h, text.data(), unsigned(text.size())) == int(text.size());
    return pc::dos_close(h) == 0 && ok;
}

int abort_handler(int, int, bool) { return pc::CE_ABORT; }

int g_calls = 0;
int key_handler(int, int, bool) {
    ++g_calls;
    int c = pc::getch();
    return c == 'r' ? pc::CE_RETRY : c == 'a' ? pc::CE_ABORT : pc::CE_FAIL;
}

// Opens the file and tells how many times the handler was asked and what was read.
std::string attempt(const char* path) {
    g_calls = 0;
    int h = pc::dos_open(path, 0);
    std::string line = std::string(path) + " " + std::to_string(g_calls);
    if (h < 0) return line + " failed\n";
    char buf[32] = {};
    int n = pc::dos_read(h, buf, sizeof buf - 1);
    pc::dos_close(h);
    return line + " " + std::string(buf, n > 0 ? size_t(n) : 0) + "\n";
}

int g_break_answer = 0;
int break_handler() { return g_break_answer; }

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc < 2) return 100;
    std::string op = argv[1];
    if (op == "exit" && argc == 3) return std::atoi(argv[2]);
    if (op == "video") return video();
    if (op == "exec" && argc >= 3) {
        const char* args[16] = {"DOSCHILD.EXE"};
        for (int i = 2; i < argc && i < 16; ++i) args[i - 1] = argv[i];
        args[argc - 1 < 16 ? argc - 1 : 15] = nullptr;
        pc::dos_exec("DOSCHILD.EXE", args);
        return 101;  // exec failed
    }
    if (op == "whoami" && argc == 3) {
        char cwd[80];
        if (!pc::dos_getcwd(cwd, sizeof cwd)) return 102;
        std::string text = std::string(argv[0]) + "\n" + pc::dos_program_path() + "\n" + cwd + "\n";
        return write_text(argv[2], text) ? 0 : 103;
    }
    if (op == "chdir" && argc == 3) return pc::dos_chdir(argv[2]) == 0 ? 0 : 104;
    if (op == "abort") {
        pc::dos_set_critical_handler(abort_handler);
        pc::dos_open("A:\\X.DAT", 0);
        return 105;  // Abort did not end the program
    }
    if (op == "break" && argc == 3) {
        g_break_answer = std::atoi(argv[2]);
        pc::dos_ctrlbrk(break_handler);
        pc::detail::key_event(0x1D, false, true);  // Ctrl down, Break, Ctrl up
        pc::detail::key_event(0x46, true, true);
        pc::detail::key_event(0x46, true, false);
        pc::detail::key_event(0x1D, false, false);
        pc::delay(100);  // the keyboard interrupt comes
        pc::dos_write(1, "after\r\n", 7);
        return 0;
    }
    if (op == "floppy") {
        pc::dos_set_critical_handler(key_handler);
        std::string text = attempt("A:\\F.DAT");
        pc::getch();
        text += attempt("G.DAT");
        pc::dos_set_critical_handler(nullptr);
        return write_text("RESULT.TXT", text) ? 0 : 107;
    }
    if (op == "wait" && argc == 4) {
        const uint16_t before = pc::peek(0x40, 0x6C);
        pc::delay(unsigned(std::atoi(argv[2])));
        return write_text(argv[3], std::to_string(uint16_t(pc::peek(0x40, 0x6C) - before)) + "\n") ? 0 : 108;
    }
    if (op == "typed" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "flush") == 0))) {
        std::string text;
        for (int c; (c = pc::getch()) != '\r';) {
            text += char(c);
            pc::delay(unsigned(std::atoi(argv[2])));
            if (argc == 5) pc::poke(0x40, 0x1A, pc::peek(0x40, 0x1C));
        }
        return write_text(argv[3], text) ? 0 : 109;
    }
    if (op == "args" && argc >= 3) {
        std::string text;
        for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + "\n";
        return write_text(argv[2], text) ? 0 : 106;
    }
    return 100;
}
