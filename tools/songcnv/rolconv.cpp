// ROL to song file conversion.
#include "tools/songcnv/rolconv.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace songcnv {
namespace {

// Reading the ROL file; any read past its end makes the conversion fail.
struct Reader {
    const std::vector<uint8_t>& data;
    size_t pos;
    // Never cleared once set. Failed reads return 0 and leave pos alone, so a caller can read
    // several fields and test this once before using them.
    bool short_read = false;

    bool need(size_t n) {
        if (pos + n > data.size()) {
            short_read = true;
            return false;
        }
        return true;
    }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return v;
    }
    float f32() {
        if (!need(4)) return 0;
        float f;
        // Copied bytewise because pos need not be aligned for a float; the file's byte order is
        // taken as the machine's own.
        std::memcpy(&f, &data[pos], 4);
        pos += 4;
        return f;
    }
    void skip(size_t n) {
        if (need(n)) pos += n;
    }
    void bytes(char* out, size_t n) {
        if (!need(n)) return;
        std::memcpy(out, &data[pos], n);
        pos += n;
    }
};

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A timed value of the tempo list. A length of 0 (two events on one tick) is left out: the
// player would read it as 256 steps and everything after would come late.
void put_timed_word(std::vector<uint8_t>& b, uint16_t value, uint32_t n) {
    if (n == 0) return;
    // The short form has one length byte, in which 256 is stored as 0. Longer spans set the
    // value's top bit and use a 16-bit length, so the value itself must stay below 0x8000.
    if (n <= 256) {
        put16(b, value);
        b.push_back(uint8_t(n));
    } else {
        put16(b, uint16_t(value | 0x8000));
        put16(b, uint16_t(n));
    }
}

void put_timed_byte(std::vector<uint8_t>& b, uint8_t value, uint32_t n) {
    if (n == 0) return;
    if (n <= 256) {
        b.push_back(value);
        b.push_back(uint8_t(n));
    } else {
        // Here bit 7 marks the long form: value 50 for 300 ticks becomes B2 2C 01.
        b.push_back(uint8_t(value | 0x80));
        put16(b, uint16_t(n));
    }
}

// Closes a byte list with its last value in the long form and length 0xFFFF. A track without
// events consists of this entry alone.
void put_end_byte(std::vector<uint8_t>& b, uint8_t value) {
    b.push_back(uint8_t(value | 0x80));
    put16(b, 0xFFFF);
}

// A value of the file into a field of lo..hi: the sum taken in double, since in float a
// product just under k.5 rounds up (1.005f x 100 is 100.4999...); values beyond the field,
// and NaN, clamped before the conversion, which is undefined for them.
int to_field(double x, int lo, int hi) {
    // Written as a negation because NaN fails every comparison and so lands on lo.
    if (!(x >= lo)) return lo;
    if (x >= hi) return hi;
    return int(x);
}

// The player's values are 0-100; bit 7 would change the event's form and break the list.
uint8_t list_value(float f, double scale) { return uint8_t(to_field(double(f) * scale + 0.5, 0, 100)); }

void upper9(char* s) {
    for (int i = 0; i < 9; ++i) s[i] = char(std::toupper(static_cast<unsigned char>(s[i])));
}

}  // namespace

// Leaves out the two 0xFF end marks that convert adds; they are the same for each pattern length
// and cannot change which one wins.
size_t Encoding::cost() const {
    size_t c = sequence.size();
    for (const auto& p : patterns) c += p.size();
    return c;
}

// Cuts a voice into patterns of about h ticks and stores equal ones once, with a sequence of
// indexes to replay them. False means a size limit was hit, and out is then incomplete. No notes
// give an empty, successful result.
bool encode_voice(const std::vector<Note>& notes, int h, Encoding& out) {
    out = Encoding{};
    if (notes.empty()) return true;
    std::vector<uint8_t> pat;
    // t is the position within the current pattern, e the tick where it should end.
    uint32_t t = 0, e = uint32_t(h);
    int o = -1;
    size_t next = 0;
    bool carry = false;
    Note cur{};
    for (;;) {
        if (carry) {
            carry = false;  // cur holds the part of a cut rest
        } else {
            cur = notes[next++];
        }
        // The octave is written only when a sounding note changes it; rests need none. Octave
        // codes are 0xE0 to 0xE7 for the notes convert builds, clear of the note codes and of
        // 0xFF.
        if (cur.note != 0 && cur.octave != o) {
            o = cur.octave;
            pat.push_back(uint8_t(0xE0 | cur.octave));
        }
        uint32_t d = cur.duration;
        t += d;
        if (t > e) {
            if (cur.note != 0) {
                while (e < t) e += uint32_t(h);
            } else {
                uint32_t beyond = t - e;
                // A rest is cut at the boundary: in the same place, 4 ticks are written here and
                // the other 6 are carried into the next pattern.
                d -= beyond;
                t = e;
                cur.duration = uint16_t(beyond);
                carry = true;
            }
        }
        // Lengths over 16 use a code byte and a length byte, where 256 is stored as 0. A duration
        // of 270 goes out as 256, then 14 in the short form below.
        while (d > 16) {
            uint32_t k = d < 256 ? d : 256;
            pat.push_back(uint8_t(0xD0 | cur.note));
            pat.push_back(uint8_t(k & 0xFF));
            d -= k;
        }
        // The short form packs note and length into one byte, with 16 stored as nibble 0. Notes
        // reach 12, so these codes end at 0xCF, below the 0xD0 of the long form.
        if (d > 0) pat.push_back(uint8_t(cur.note << 4 | (d & 0x0F)));
        if (pat.size() >= kPatternLimit) return false;
        // A carried rest still has to be written even when the note list is used up.
        bool last = next >= notes.size() && !carry;
        if (t < e && !last) continue;
        pat.push_back(0xFF);
        size_t index = 0;
        while (index < out.patterns.size() && out.patterns[index] != pat) ++index;
        // Checked before the push, so neither list can outgrow its limit. convert ends the
        // sequence with 0xFF, so kMaxPatterns must keep an index from reaching that value.
        if (out.sequence.size() >= kMaxSequence) return false;
        if (index == out.patterns.size()) {
            if (out.patterns.size() >= kMaxPatterns) return false;
            out.patterns.push_back(pat);
        }
        out.sequence.push_back(uint8_t(index));
        if (last) return true;
        pat.clear();
        t = 0;
        e = uint32_t(h);
        // Forgetting the octave makes the next pattern state its own, so it does not depend on
        // what was played before it. Shared patterns rely on this.
        o = -1;
    }
}

// Succeeds only with a full set of kBankNames entries; text after the last one is ignored.
bool parse_bank_names(const std::string& text, std::vector<BankName>& names) {
    names.clear();
    size_t pos = 0;
    while (int(names.size()) < kBankNames && pos < text.size()) {
        // fgets with a 10-byte buffer: at most 9 characters, up to and with the newline.
        char buf[10] = {};
        size_t n = 0;
        while (n < 9 && pos < text.size()) {
            char c = text[pos++];
            // The CR of a CR LF pair is dropped without counting, so an 8-character name and its
            // LF fill the nine places exactly.
            if (c == '\r' && pos < text.size() && text[pos] == '\n') continue;
            buf[n++] = c;
            if (c == '\n') break;
        }
        buf[n] = 0;
        char* nl = std::strchr(buf, '\n');
        if (nl) *nl = 0;
        BankName b{};
        // The buffer began as zeros, so short names are padded with zeros, as the comparison in
        // convert expects.
        std::memcpy(b.text, buf, 9);
        upper9(b.text);
        names.push_back(b);
    }
    return int(names.size()) == kBankNames;
}

bool read_bank_names(const char* dos_path, std::vector<BankName>& names) {
    FILE* f = pc::dos_fopen(dos_path, "rt");
    if (!f) return false;
    std::string text;
    int c;
    while ((c = std::fgetc(f)) != EOF) text.push_back(char(c));
    pc::dos_fclose(f);
    return parse_bank_names(text, names);
}

// Builds the song in mml in file order: signature, mode, ticks, tempo, tempo list, then for each
// voice its sequence, patterns, instrument, volume and pitch lists, and finally the instrument
// table. On any result but Ok, mml holds an unfinished or oversized song. Messages are appended to
// console; user_break and show may be null.
Result convert(const std::vector<uint8_t>& rol, const std::vector<BankName>& names,
               std::vector<uint8_t>& mml, std::string& console, bool (*user_break)(),
               void (*show)(const char*)) {
    char line[96];
    auto say = [&](const char* text) {
        console += text;
        if (show) show(text);
    };
    mml.assign({'R', 'U', 'Z', ' ', '3', '8', '1', '2', ' ', 'V', 'e', 'r', '1', '.', '0', 0x1A});
    // The fixed header fields below are read without further checks, the last of them at bytes 197
    // to 200; the Reader starts right after.
    if (rol.size() < 201) {
        say("Source file ERROR!!!\n");
        return Result::SourceError;
    }
    const uint16_t ticks = uint16_t(rol[44] | rol[45] << 8);
    const uint8_t mode = rol[53];
    const int voices = mode ? 9 : 11;
    float basic_tempo;
    std::memcpy(&basic_tempo, &rol[197], 4);
    mml.push_back(mode);
    mml.push_back(uint8_t(ticks));
    // Subtracting 0.5 before truncation stores a whole tempo as one less: 120.0 becomes 119.
    put16(mml, uint16_t(to_field(double(basic_tempo) - 0.5, 0, 0xFFFF)));

    Reader in{rol, 201};
    auto source_error = [&] {
        say("Source file ERROR!!!\n");
        return Result::SourceError;
    };

    // Tempo track.
    uint16_t count = in.u16();
    uint16_t value = 100;
    uint16_t prev_tick = 0;
    for (uint16_t i = 0; i < count && !in.short_read; ++i) {
        uint16_t tick = in.u16();
        float f = in.f32();
        // A value lasts until the next event, so it can be written only once that event's tick is
        // known. Events at ticks 0 and 48 give the first value a length of 48.
        if (i > 0) put_timed_word(mml, value, uint16_t(tick - prev_tick));
        // Multipliers are kept in hundredths, 1.25 as 125; the upper limit leaves bit 15 free for
        // the long form.
        value = uint16_t(to_field(double(f) * 100 + 0.5, 0, 0x7FFF));
        prev_tick = tick;
    }
    if (in.short_read) return source_error();
    put16(mml, uint16_t(value | 0x8000));
    put16(mml, 0xFFFF);

    std::vector<uint16_t> instruments;
    std::vector<Note> notes;
    for (int v = 0; v < voices; ++v) {
        if (user_break && user_break()) {
            say("\nUser break.\n");
            return Result::UserBreak;
        }
        // Notes.
        in.skip(15);
        uint16_t total = in.u16();
        notes.clear();
        uint32_t sum = 0;
        // Notes follow until their durations add up to the track's total. Zero-length notes do not
        // advance the sum, but kMaxNotes and the end of the data still stop the loop.
        while (sum < total && !in.short_read) {
            uint16_t n = in.u16();
            uint16_t d = in.u16();
            if (in.short_read) break;
            if (notes.size() >= kMaxNotes) {
                say("ROL buffer overflow.\n");
                return Result::BufferOverflow;
            }
            Note note{0, 0, d};
            // Eight octaves of twelve notes: 60 becomes octave 4, note 1. Numbers outside the
            // range stay note 0, a rest.
            if (n >= 12 && n <= 107) {
                note.octave = uint8_t((n - 12) / 12);
                note.note = uint8_t((n - 12) % 12 + 1);
            }
            notes.push_back(note);
            sum += d;
        }
        if (in.short_read) return source_error();

        // Pattern length: the smallest result, the earlier length on ties.
        int best = -1;
        size_t best_cost = 0;
        Encoding enc;
        for (int h : kPatternLengths) {
            if (encode_voice(notes, h, enc) && (best < 0 || enc.cost() < best_cost)) {
                best = h;
                best_cost = enc.cost();
            }
        }
        if (best < 0) {
            say("\n\nI can't convert this file.\n");
            return Result::CannotConvert;
        }
        std::snprintf(line, sizeof line, "\rCH#%X - Beats %2d Processing...", v, best);
        say(line);
        // enc holds whatever length was tried last, so the winner is encoded again.
        encode_voice(notes, best, enc);
        mml.insert(mml.end(), enc.sequence.begin(), enc.sequence.end());
        mml.push_back(0xFF);
        for (const auto& p : enc.patterns) mml.insert(mml.end(), p.begin(), p.end());
        mml.push_back(0xFF);

        // Instrument track.
        say("\b\b\b\b\b\b\b\b\b\b\b\b\bInstrument ");
        in.skip(15);
        count = in.u16();
        uint8_t bvalue = 0;
        prev_tick = 0;
        for (uint16_t i = 0; i < count && !in.short_read; ++i) {
            uint16_t tick = in.u16();
            char name[10] = {};
            in.bytes(name, 9);
            // An event takes 14 bytes: tick, nine name bytes and three that are not used here.
            in.skip(3);
            if (in.short_read) break;
            if (i > 0) put_timed_byte(mml, bvalue, uint16_t(tick - prev_tick));
            prev_tick = tick;
            upper9(name);
            int bank = -1;
            // Both sides are upper-cased, so case does not matter; among equal names the first one
            // wins.
            for (int k = 0; k < int(names.size()) && bank < 0; ++k)
                if (std::strncmp(names[size_t(k)].text, name, 9) == 0) bank = k;
            if (bank < 0) {
                std::snprintf(line, sizeof line, "\nInstrument %s not found.\n", name);
                say(line);
                // An unknown name is reported but does not stop the conversion; this number stands
                // in its place.
                bank = kMissingInstrument;
            }
            // The instrument list stores a place in the song's own table, not the bank number. The
            // table is shared by the voices, so an instrument met again reuses its place.
            size_t place = 0;
            while (place < instruments.size() && instruments[place] != bank) ++place;
            if (place == instruments.size()) {
                if (instruments.size() >= kMaxInstruments) {
                    say("\n\nToo many instrument.\n");
                    return Result::TooManyInstruments;
                }
                instruments.push_back(uint16_t(bank));
            }
            bvalue = uint8_t(place);
        }
        if (in.short_read) return source_error();
        put_end_byte(mml, bvalue);

        // Volume and pitch tracks.
        for (int track = 0; track < 2; ++track) {
            say(track == 0 ? "Volume " : "Pitch ");
            in.skip(15);
            count = in.u16();
            // These values stand for the whole track when it has no events. Pitch is scaled by 50,
            // so 1.0 gives the same 50, and volume by 100.
            bvalue = track == 0 ? 0 : 50;
            prev_tick = 0;
            for (uint16_t i = 0; i < count && !in.short_read; ++i) {
                uint16_t tick = in.u16();
                float f = in.f32();
                if (in.short_read) break;
                if (i > 0) put_timed_byte(mml, bvalue, uint16_t(tick - prev_tick));
                prev_tick = tick;
                bvalue = list_value(f, track == 0 ? 100.0 : 50.0);
            }
            if (in.short_read) return source_error();
            put_end_byte(mml, bvalue);
        }
        say("Completed. \n");
    }
    // Written last because the table is complete only after the final voice.
    for (uint16_t i : instruments) put16(mml, i);
    if (mml.size() > kSongLimit) {
        std::snprintf(line, sizeof line, "\n\nThe song is too long (%u bytes, at most %u).\n",
                      unsigned(mml.size()), unsigned(kSongLimit));
        say(line);
        return Result::TooLong;
    }
    say("\nConversion completed.\n");
    return Result::Ok;
}

}  // namespace songcnv
