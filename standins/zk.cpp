// The game program as the party selection and the demo controller start it: ZK.EXE after a new
// game's USER.DAT and LMAP.DAT are written, "ZK.EXE -$" to resume from the work files USER.$$$
// and LMAP.$$$ after a story scene. The game itself is not part of the kit: this shows on the
// text screen which party and which level it was started with, and ends on a key.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/charctor.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

void say(const std::string& text) { pc::dos_write(1, text.data(), unsigned(text.size())); }

// The whole file, or false when it cannot be read.
bool read_file(const char* name, std::vector<uint8_t>& bytes) {
    const int h = pc::dos_open(name, 0);
    if (h < 0) return false;
    const long n = pc::dos_filelength(h);
    bool ok = n >= 0 && n <= 65535;
    if (ok) {
        bytes.resize(size_t(n));
        ok = pc::dos_read(h, bytes.data(), unsigned(n)) == int(n);
    }
    pc::dos_close(h);
    return ok;
}

// A text field of a record, cut at its terminator or its end, in the letters the text screen
// shows: a byte of a two-byte code becomes '?', and so does a control byte of a damaged record,
// which would move the cursor.
std::string shown(const char* field, size_t size) {
    std::string s;
    for (size_t i = 0; i < size && field[i]; i++) {
        const uint8_t c = uint8_t(field[i]);
        s += c >= 0x20 && c < 0x80 ? field[i] : '?';
    }
    return s;
}

int end_on_key(int code) {
    say("Press a key.\r\n");
    pc::getch();
    return code;
}

}  // namespace

int dos_main(int argc, char** argv) {
    pc::int10_set_mode(3);
    const bool resume = argc > 1 && std::strcmp(argv[1], "-$") == 0;
    const char* user_name = resume ? "USER.$$$" : "USER.DAT";
    // Lines of at most 80 columns: a longer one breaks in the middle of a word on the screen.
    say("ZK.EXE stands in for the game program, which is not part of the kit:\r\n"
        "it shows how it was started.\r\n");
    say(resume ? "Resuming after a story scene (-$).\r\n" : "A new game.\r\n");
    std::vector<uint8_t> bytes;
    UserFile user;
    std::string error;
    if (!read_file(user_name, bytes)) {
        say(std::string(user_name) + " cannot be read.\r\n");
        return end_on_key(1);
    }
    if (!user.decode(bytes.data(), bytes.size(), error)) {
        say(std::string(user_name) + ": " + error + "\r\n");
        return end_on_key(1);
    }
    const ETC_DATA& e = user.etc;
    say("Party (from " + std::string(user_name) + "):\r\n");
    for (int k = 0; k < 4; k++) {
        formats::Charctor c;
        formats::read_charctor(user.party[k], c);
        say("  " + std::to_string(k + 1) + ". " + shown(c.ename, sizeof c.ename) + " " +
            shown(c.efname, sizeof c.efname) + "\r\n");
    }
    char where[96];
    std::snprintf(where, sizeof where, "Level %d, x %d, layer %d, z %d, facing %c.\r\n", e.fl, e.x,
                  e.y, e.z, "NESW"[e.v & 3]);
    say(where);
    return end_on_key(0);
}
