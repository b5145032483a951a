// The script file read and written, and what the editor does to its lines.
#include <cstring>
#include <vector>

#include "editors/demo/taleed.h"
#include "lib/file_save.h"
#include "lib/text_field.h"
#include "platform/dos.h"

namespace taleed {

using formats::DEMO_LINE_BYTES;
using formats::DEMO_LINE_TEXT;
using formats::DEMO_LINES;
using formats::DEMO_SCRIPT_SIZE;
using formats::DemoScript;

ScriptRead read_script(const char* path, DemoScript& s, long& size) {
    s = DemoScript{};
    const int h = pc::dos_open(path, 0);
    if (h < 0) return ScriptRead::MISSING;
    uint8_t stored[DEMO_SCRIPT_SIZE];
    size = pc::dos_filelength(h);
    const bool right_size = size == long(DEMO_SCRIPT_SIZE);
    const bool read = right_size && read_exact(h, stored, sizeof stored);
    pc::dos_close(h);
    // A shorter file would leave the rest of the script to the unscramble, a longer one is some
    // other file: either, saved over, would lose what it holds.
    if (!right_size) return ScriptRead::DAMAGED;
    if (!read) return ScriptRead::UNREADABLE;
    s = formats::decode_demo_script(stored);
    return ScriptRead::READ;
}

bool write_script(const char* path, const DemoScript& s, std::string& error) {
    const std::vector<uint8_t> stored = formats::encode_demo_script(s);
    return save_whole_file(path, stored.data(), stored.size(), error);
}

void insert_line(DemoScript& s, int line) {
    if (line < 0 || line >= DEMO_LINES) return;
    std::memmove(s.line[line + 1], s.line[line], sizeof s.line[0] * size_t(DEMO_LINES - 1 - line));
    std::memset(s.line[line], 0, sizeof s.line[0]);
}

void delete_line(DemoScript& s, int line) {
    if (line < 0 || line >= DEMO_LINES) return;
    std::memmove(s.line[line], s.line[line + 1], sizeof s.line[0] * size_t(DEMO_LINES - 1 - line));
    std::memset(s.line[DEMO_LINES - 1], 0, sizeof s.line[0]);
}

void fill_from_text(DemoScript& s, const uint8_t* text, size_t size) {
    size_t at = 0;
    for (int i = 0; i < DEMO_LINES && at < size; ++i) {
        char line[DEMO_LINE_BYTES] = {};
        size_t n = 0;
        bool ended = false;
        while (n < DEMO_LINE_TEXT && at < size && !ended) {
            line[n] = char(text[at++]);
            ended = line[n++] == '\n';
        }
        for (size_t k = 0; k < n; ++k) {
            const uint8_t c = uint8_t(line[k]);
            if (c == '\n')
                line[k] = 0;
            else if (c >= 0x01 && c <= 0x1F)
                line[k] = ' ';
        }
        // A syllable whose first byte is the read's last starts the next line whole.
        const int last = int(DEMO_LINE_TEXT) - 1;
        if (n == DEMO_LINE_TEXT && !ended && (uint8_t(line[last]) & 0x80) && STRCHKIND(line, last) != 2) {
            --at;
            line[DEMO_LINE_TEXT - 1] = 0;
        }
        std::memset(s.line[i], 0, sizeof s.line[i]);
        std::memcpy(s.line[i], line, sizeof line);
    }
}

}  // namespace taleed
