/*
 * Converts a demo script between its scrambled file bytes and a DemoScript, using one exclusive-or
 * for both directions.
 */
#include "editors/formats/demo_script.h"

#include <cstring>

namespace formats {

void scramble_demo_script(uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes[i] ^= DEMO_SCRAMBLE;
}

DemoScript decode_demo_script(const uint8_t stored[DEMO_SCRIPT_SIZE]) {
    uint8_t plain[DEMO_SCRIPT_SIZE];
    std::memcpy(plain, stored, sizeof plain);
    scramble_demo_script(plain, sizeof plain);
    // The new struct is all zeros and only the characters before a NUL are copied, so each text
    // ends up terminated even when the stored one is not.
    DemoScript s;
    for (int i = 0; i < DEMO_LINES; ++i)
        std::memcpy(s.line[i], plain + i * DEMO_LINE_BYTES, strnlen(reinterpret_cast<const char*>(plain) + i * DEMO_LINE_BYTES, DEMO_LINE_TEXT));
    std::memcpy(s.song, plain + DEMO_SONG_AT, strnlen(reinterpret_cast<const char*>(plain) + DEMO_SONG_AT, DEMO_SONG_BYTES - 1));
    s.number = plain[DEMO_NUMBER_AT];
    return s;
}

std::vector<uint8_t> encode_demo_script(const DemoScript& s) {
    std::vector<uint8_t> b(DEMO_SCRIPT_SIZE, 0);
    for (int i = 0; i < DEMO_LINES; ++i)
        std::memcpy(&b[i * DEMO_LINE_BYTES], s.line[i], strnlen(s.line[i], DEMO_LINE_TEXT));
    std::memcpy(&b[DEMO_SONG_AT], s.song, strnlen(s.song, DEMO_SONG_BYTES - 1));
    b[DEMO_NUMBER_AT] = s.number;
    // Scrambling comes last because it must cover the zero padding and the number as well as the
    // texts.
    scramble_demo_script(b.data(), b.size());
    return b;
}

std::string demo_script_path(int n) { return "DEMO\\DEMO_0" + std::to_string(n) + ".DAT"; }

}  // namespace formats
