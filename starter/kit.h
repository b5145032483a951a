// The starter kit: every data file a fresh kit needs, written into one host directory. Each
// writer returns false with a message on failure; a file is written whole or not at all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/world/records.h"
#include "editors/formats/charctor.h"
#include "editors/formats/common_dat.h"
#include "editors/formats/cut_sprite.h"

namespace starter {

// Writes bytes to dir/name through a temporary file beside it.
bool write_file(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes,
                std::string& error);

// The subdirectories the programs look in: songs, source pictures, story scenes, effects.
inline constexpr const char* KIT_DIRECTORIES[] = {"BGM", "DAT", "DEMO", "EFFECT"};
bool make_directories(const std::string& dir, std::string& error);

// PALET.DAT and ZK.ENV.
PaletteTable kit_palette();
ZKENV kit_settings();
bool write_palette_and_settings(const std::string& dir, std::string& error);

// The 640 x 200 system picture (main screen with the buttons, icons, cursor and compass
// pictures in the parts the programs clear) and its line-doubled planes.
formats::PixelBox system_picture();
formats::SystemPlanes system_planes(const formats::PixelBox& picture);

// COMMON.DAT up to the patch area (empty catalogues, identity slot maps, the characters, the
// system pictures) and DAT/SYSGRP.B1-.E1; then the wall pictures converted into it.
std::vector<uint8_t> common_data();
bool write_common(const std::string& dir, std::string& error);

// The prepared characters of COMMON.DAT, the party of four first.
std::vector<formats::Charctor> kit_characters();

// LMAP.ORG: level 1 built by hand, levels 2-14 plain, all pools free.
std::vector<LevelRecord> kit_levels();
bool write_levels(const std::string& dir, std::string& error);

// USER.ORG and USER.$$$: the party on level 1, no items.
UserFile kit_user();
bool write_user(const std::string& dir, std::string& error);

// S01.DAT and S02.DAT: switch and door pictures for every level, the monster kinds of level 1.
bool level_graphics_bytes(int file_index, std::vector<uint8_t>& file, std::string& error);  // 0: S01, 1: S02
bool write_level_graphics(const std::string& dir, std::string& error);

// The story scene that the first level's hall plays (scene digit 1): DEMO\DEMO_01.DAT with its
// picture (DEMO_01.B1 ... .E1 and DEMO_01.RGB) and song.
inline constexpr int KIT_SCENE_DEMO = 1;
inline constexpr char KIT_SCENE_SONG[] = "BATTLE.MML";
bool write_demo_scene(const std::string& dir, std::string& error);

// Everything above, in the order the files depend on each other.
bool write_kit(const std::string& dir, std::string& error);

}  // namespace starter
