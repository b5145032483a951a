// DemoScript: one story scene's text and song, the file DEMO\DEMO_0N.DAT (N = 0-8), 6575 bytes:
//
//   offset  size      content
//   0       160 x 41  text lines: line i at 41 i, NUL-terminated, at most 40 bytes of Johab and
//                     one-byte text (the bytes behind the NUL mean nothing)
//   6560    14        the song: name and extension of a song file in BGM\, NUL-terminated;
//                     empty, no music
//   6574    1         the demo number N, the script's own
//
// On disk every one of the 6575 bytes is stored exclusive-ored with DEMO_SCRAMBLE, so that the
// story does not show in the distributed files; the demo-script editor and the demo viewer take
// the value from here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr int DEMO_LINES = 160, DEMO_SCRIPTS = 9;
constexpr size_t DEMO_LINE_BYTES = 41, DEMO_LINE_TEXT = 40;
constexpr size_t DEMO_SONG_AT = DEMO_LINES * DEMO_LINE_BYTES, DEMO_SONG_BYTES = 14;
constexpr size_t DEMO_NUMBER_AT = DEMO_SONG_AT + DEMO_SONG_BYTES;
constexpr size_t DEMO_SCRIPT_SIZE = DEMO_NUMBER_AT + 1;
static_assert(DEMO_SONG_AT == 6560 && DEMO_SCRIPT_SIZE == 6575);

constexpr uint8_t DEMO_SCRAMBLE = 0xA7;

// Turns stored bytes into plain ones and back.
void scramble_demo_script(uint8_t* bytes, size_t n);

struct DemoScript {
    char line[DEMO_LINES][DEMO_LINE_BYTES + 1] = {};  // each NUL-terminated within its 41 bytes
    char song[DEMO_SONG_BYTES] = {};
    uint8_t number = 0;
};

// From the stored (scrambled) bytes. A line without its NUL ends after 40 bytes, a song name
// after 13: a damaged file never makes a text run into the next field.
DemoScript decode_demo_script(const uint8_t stored[DEMO_SCRIPT_SIZE]);
// The stored bytes; a line longer than 40 bytes or a song name longer than 13 is cut there.
std::vector<uint8_t> encode_demo_script(const DemoScript& s);

// "DEMO\DEMO_0N.DAT", the script of demo n (0-8): the name the demo controller, the editor and
// the viewer use.
std::string demo_script_path(int n);

}  // namespace formats
