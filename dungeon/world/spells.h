// The spell catalogue: the 80 spell definitions held for the whole run in two buffers of
// expanded-memory bank 0 (records 0..40 in the first, 41..79 in the second), the spell work
// area (a record copy and the order map), the hand icon made from a spell's
// symbol, and the spell page that shows a spell's name and its two description lines.
#pragma once
#include <cstdint>

#include "editors/formats/common_dat.h"
#include "editors/formats/magic_record.h"

constexpr int SPELLS = formats::MAGIC_SLOTS;
// The first buffer holds records 0..40, the second 41..79.
constexpr int SPELLS_IN_FIRST_BUFFER = 41;
constexpr unsigned SPELL_BUFFER1_SIZE = SPELLS_IN_FIRST_BUFFER * formats::MagicRecord::SIZE;  // 6560
constexpr unsigned SPELL_BUFFER2_SIZE = (SPELLS - SPELLS_IN_FIRST_BUFFER) * formats::MagicRecord::SIZE;

struct SpellWork {
    uint8_t record[formats::MagicRecord::SIZE];  // the last record taken by get_magic_record
    uint8_t order[SPELLS];                       // list row -> spell
};
// The order map is 0, 1, ..., 79 until the catalogue is read.
extern SpellWork spell_work;

// From the file's position (COMMON.DAT at the spell catalogue): the two buffers of records, then
// the order map. False when the file ends early.
bool read_magic_records(int file, SpellWork& work);
// Record n as it lies in its buffer, null for n outside 0..79 or no catalogue.
const uint8_t* magic_record_bytes(int n);
// Record n into the 160 bytes of `destination`, each description line padded with blanks to 40
// characters and ended at its 41st byte; false (destination untouched) for no such record.
bool get_magic_record(int n, uint8_t* destination);
// Spell n's symbol as a 24 x 12 four-plane hand icon: the symbol colour on colour 7. An
// unknown spell gives a plain colour-7 block.
void spell_icon(int n, uint8_t* destination);
// Over the view: the spell's icon, name and two lines, until the caller takes it away.
void draw_spell_page(int n);
