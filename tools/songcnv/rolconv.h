// Conversion of an AdLib ROL song (version 0.4) into the player's song file (.MML): tempo,
// instrument, volume and pitch tracks as timed value lists, each voice's notes packed into the
// patterns of whichever of twelve lengths gives the smallest file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace songcnv {

constexpr int kBankNames = 1574;
constexpr int kMissingInstrument = 1065;  // used for a name instr.nam does not have
constexpr size_t kMaxNotes = 8192;
constexpr size_t kMaxPatterns = 80;
constexpr size_t kMaxSequence = 255;
constexpr size_t kPatternLimit = 507;
constexpr size_t kMaxInstruments = 100;
constexpr size_t kSongLimit = 4096;  // the player's buffer
constexpr int kPatternLengths[12] = {8, 9, 12, 16, 18, 24, 32, 36, 48, 54, 64, 72};

// One bank name as instr.nam gives it: 9 bytes, upper case, NUL-padded.
struct BankName {
    char text[9];
};

// Reads instr.nam's lines the way the converter always has: a 10-byte line buffer, so a line
// of more than 8 characters runs into the next name. False when fewer than 1574 lines.
bool read_bank_names(const char* dos_path, std::vector<BankName>& names);
// The same from text already in memory (a line per name, LF or CR LF).
bool parse_bank_names(const std::string& text, std::vector<BankName>& names);

struct Note {
    uint8_t octave, note;  // note 1-12, 0 a rest
    uint16_t duration;
};

struct Encoding {
    std::vector<uint8_t> sequence;
    std::vector<std::vector<uint8_t>> patterns;  // each ends with FFh
    size_t cost() const;
};

// Encodes a voice with pattern length h; false when a limit is passed.
bool encode_voice(const std::vector<Note>& notes, int h, Encoding& out);

enum class Result {
    Ok,
    SourceError,      // "Source file ERROR!!!"
    BufferOverflow,   // "ROL buffer overflow."
    CannotConvert,    // "I can't convert this file."
    TooManyInstruments,
    UserBreak,
    TooLong,          // more than the player takes
};

// The whole conversion. `console` receives the progress and the messages as the program prints
// them, and `show` (may be null) each piece as it is made, so the progress is seen while the
// conversion runs; `user_break` is asked before each voice (may be null).
Result convert(const std::vector<uint8_t>& rol, const std::vector<BankName>& names,
               std::vector<uint8_t>& mml, std::string& console, bool (*user_break)() = nullptr,
               void (*show)(const char*) = nullptr);

}  // namespace songcnv
