/*
 * Reads the spell catalogue into the two bank 0 buffers and serves it by spell number.
 * read_magic_records has to fill them first; lookups then go through magic_record_bytes, whose
 * null result the copy, the icon and the page each handle. Padding is done on a copy, so the
 * buffers stay as read.
 */
#include "dungeon/world/spells.h"

#include <cstdio>
#include <cstring>

#include "dungeon/world/hand.h"
#include "dungeon/world/icons.h"
#include "dungeon/world/system.h"
#include "lib/grp.h"
#include "lib/text.h"
#include "platform/dos.h"

using formats::MagicRecord;

static_assert(BANK0_MAGIC2 - BANK0_MAGIC1 == SPELL_BUFFER1_SIZE);
static_assert(BANK0_MAGIC2 + SPELL_BUFFER2_SIZE <= 0x10000, "the second buffer ends inside bank 0");
static_assert(SPELL_BUFFER1_SIZE + SPELL_BUFFER2_SIZE == formats::MAGIC_RECORDS.size);

SpellWork spell_work = [] {
    SpellWork w{};
    for (int r = 0; r < SPELLS; ++r) w.order[r] = uint8_t(r);
    return w;
}();

namespace {

bool read_exact(int h, void* buf, unsigned n) { return pc::dos_read(h, buf, n) == int(n); }

void pad_line(uint8_t* line) {
    // The field holds at most 40 bytes; a line that fills it has no NUL of its own.
    size_t n = strnlen(reinterpret_cast<const char*>(line), 40);
    // Writes up to byte 40, so the field needs 41 bytes of room.
    std::memset(line + n, ' ', 40 - n);
    line[40] = 0;
}

}  // namespace

// The reads run in file order and stop at the first short one, so a false return can leave the
// buffers partly replaced.
bool read_magic_records(int file, SpellWork& work) {
    if (!bank0.magic1 || !bank0.magic2) return false;
    return read_exact(file, bank0.magic1, SPELL_BUFFER1_SIZE) &&
           read_exact(file, bank0.magic2, SPELL_BUFFER2_SIZE) &&
           read_exact(file, work.order, sizeof work.order);
}

const uint8_t* magic_record_bytes(int n) {
    if (n < 0 || n >= SPELLS || !bank0.magic1 || !bank0.magic2) return nullptr;
    // Record 40 ends the first buffer; record 41 lies at offset 0 of the second.
    return n < SPELLS_IN_FIRST_BUFFER ? bank0.magic1 + n * MagicRecord::SIZE
                                      : bank0.magic2 + (n - SPELLS_IN_FIRST_BUFFER) * MagicRecord::SIZE;
}

bool get_magic_record(int n, uint8_t* destination) {
    const uint8_t* rec = magic_record_bytes(n);
    if (!rec) return false;
    std::memcpy(destination, rec, MagicRecord::SIZE);
    pad_line(destination + MagicRecord::LINE1);
    pad_line(destination + MagicRecord::LINE2);
    return true;
}

void spell_icon(int n, uint8_t* destination) {
    const uint8_t* rec = magic_record_bytes(n);
    const int colour = rec ? rec[MagicRecord::SYMBOL_COLOUR] : 7;
    for (int i = 0; i < int(MagicRecord::SYMBOL_SIZE); ++i) {
        const uint8_t s = rec ? rec[MagicRecord::SYMBOL + i] : 0;
        // Clear symbol bits give 1 in planes 0 to 2 and 0 in plane 3, which is colour 7. With
        // colour 12 a set bit gives 0, 0, 1, 1 across the planes.
        for (int p = 0; p < 3; ++p)
            destination[p * 36 + i] = uint8_t(((colour >> p & 1) ? s : 0) | uint8_t(~s));
        destination[3 * 36 + i] = (colour & 8) ? s : 0;
    }
}

void draw_spell_page(int n) {
    uint8_t rec[MagicRecord::SIZE];
    if (!get_magic_record(n, rec)) return;
    draw_view_window();
    TEXT_INFO saved;
    _X_GETTEXTINFO(&saved);
    // Text positions count from the window's corner, so the full screen is set first.
    _X_WINDOW(1, 1, 80, 25);
    draw_icon_frame(60, 42, 7);
    draw_hand_icon(SPELL_ICON_BASE + n, 64, 44, icon_sheet_segment);
    _X_TEXTCOLOR(15);
    _X_GOTOXY(13, 7);
    // The length limit covers a name that has no NUL within its field.
    _x_cprintf("%.*s", int(strnlen(reinterpret_cast<const char*>(rec), MagicRecord::NAME_SIZE - 1)),
               reinterpret_cast<const char*>(rec));
    _X_TEXTCOLOR(11);
    _X_GOTOXY(8, 10);
    _X_CPUTS(reinterpret_cast<const char*>(rec + MagicRecord::LINE1));
    _X_GOTOXY(8, 12);
    _X_CPUTS(reinterpret_cast<const char*>(rec + MagicRecord::LINE2));
    _X_RESTORETEXT(&saved);
}
