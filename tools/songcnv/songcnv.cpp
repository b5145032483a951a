// SONGCNV: converts an AdLib ROL song into the kit's song file, written beside it as .MML.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/file_save.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/rtl.h"
#include "tools/songcnv/rolconv.h"

namespace {

// Keys typed while the conversion runs; Esc stops it.
bool esc_pressed() {
    while (pc::peek(0x40, 0x1A) != pc::peek(0x40, 0x1C)) {
        uint16_t k = pc::int16_read_key();
        int key = (k & 0xFF) ? (k & 0xFF) : 0x100 + (k >> 8);
        if (key == 27) return true;
    }
    return false;
}

// Progress is shown as it is made: a long conversion is seen going on, and Esc has something to stop.
void show(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Larger than any ROL file can be (eleven voices of 8192 notes and 65535-event tracks are under
// 20 MB): a file beyond it is not read into memory.
constexpr long kMaxRolBytes = 32L << 20;

enum class Read { Ok, Failed, TooLarge };

Read read_whole(const char* path, std::vector<uint8_t>& out) {
    int h = pc::dos_open(path, 0);
    if (h < 0) return Read::Failed;
    long n = pc::dos_filelength(h);
    if (n > kMaxRolBytes) {
        pc::dos_close(h);
        return Read::TooLarge;
    }
    bool ok = n >= 0;
    if (ok) {
        out.resize(size_t(n));
        ok = n == 0 || pc::dos_read(h, out.data(), unsigned(n)) == int(n);
    }
    pc::dos_close(h);
    return ok ? Read::Ok : Read::Failed;
}

int convert(const char* input, const char* output) {
    std::printf("%s  ->  %s\n\n", input, output);
    std::vector<songcnv::BankName> names;
    if (!songcnv::read_bank_names("instr.nam", names)) {
        std::printf("Bank file ERROR!!!\n");
        return -1;
    }
    std::vector<uint8_t> rol;
    switch (read_whole(input, rol)) {
    case Read::Ok: break;
    case Read::TooLarge: std::printf("Not enough memory.\n"); return -1;
    case Read::Failed: std::printf("Source file ERROR!!!\n"); return -1;
    }
    // The song is made in memory and the file written only when it is whole, through a
    // temporary name: a failed conversion leaves no file that the player would take for a song,
    // and an older song of the same name stays as it was.
    std::vector<uint8_t> mml;
    std::string console;
    songcnv::Result r = songcnv::convert(rol, names, mml, console, esc_pressed, show);
    if (r != songcnv::Result::Ok) return -1;
    std::string error;
    if (!save_whole_file(output, mml.data(), mml.size(), error)) {
        std::printf("Target file ERROR!!!\n");
        return -1;
    }
    return 0;
}

}  // namespace

int dos_main(int argc, char** argv) {
    std::printf("SONGCNV  ROL song to MML converter\n");
    if (argc != 2) {
        std::printf("   Usage : SONGCNV ROL_name\n");
        return 1;
    }
    const char* input = argv[1];
    int h = pc::dos_open(input, 0);
    uint8_t head[100] = {};
    int got = h >= 0 ? pc::dos_read(h, head, sizeof head) : -1;
    if (h >= 0) pc::dos_close(h);
    if (got < 0) {
        std::printf("ERROR in %s\n", input);
        return 1;
    }
    if (got < 4 || head[0] != 0 || head[1] != 0 || head[2] != 4 || head[3] != 0) {
        std::printf("%s : I can't support this format.\n", input);
        return 1;
    }
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR], name[pc::MAXFILE], ext[pc::MAXEXT];
    pc::fnsplit(input, drive, dir, name, ext);
    std::string output = std::string(drive) + dir + name + ".MML";
    return convert(input, output.c_str()) == 0 ? 0 : 255;
}
