// The starter kit's sound: the instrument bank RUZBANK.BIN with its names in INSTR.NAM, songs in
// BGM\ (each written as a ROL file and converted as SONGCNV does), digital effects in
// EFFECT\ and KELVO.CFG for a Sound Blaster at 220h, IRQ 5, DMA 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace starter {

// The songs, by file name without extension; SELECT plays while the party is chosen.
inline constexpr const char* KIT_SONGS[] = {"TOWN", "DUNGEON", "BATTLE", "SELECT"};
// The song of the first level, where the party starts: its level record and the party's
// song playing name it (the hall's event changes to DUNGEON.MML).
inline constexpr char KIT_FIRST_LEVEL_SONG[] = "TOWN.MML";
static_assert(sizeof KIT_FIRST_LEVEL_SONG <= 13, "a song name field holds 13 bytes");
// The effect letters written (effect\<letter>1.xev).
inline constexpr char KIT_EFFECTS[] = "abcfghimopqrsxz";

std::vector<uint8_t> make_instrument_bank();
std::string make_instrument_names();  // CR LF lines
std::vector<uint8_t> make_song_rol(const std::string& name);
std::vector<uint8_t> make_effect(char letter);

// Writes every sound file into the host directory dir (BGM and EFFECT below it). False with a
// message on failure.
bool write_sound_files(const std::string& dir, std::string& error);

}  // namespace starter
