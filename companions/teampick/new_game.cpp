/*
 * Builds the first saved state of a game in memory and then puts it on disk. make_new_game_user
 * works in place on the master's bytes: each party record is decoded, reset and encoded into its
 * slot, then the items and the game state follow. write_new_game takes that finished image and
 * hands save_whole_files one writer callback per file, so an error in either callback stops the
 * pair. No state is kept between the calls.
 */
#include "companions/teampick/new_game.h"

#include <cstring>

#include "dungeon/world/files.h"
#include "lib/file_save.h"

namespace teampick {

using namespace formats;

void reset_for_new_game(Charctor& c) {
    std::memset(c.s, 0, sizeof c.s);
    std::memset(c.it, 0, sizeof c.it);
    std::memset(c.mg, 0, sizeof c.mg);
    std::memset(c.it2, 0, sizeof c.it2);
    c.it2mode = c.fmode = 0;
    c.count = 0;
    c.allw = 0;
    c.amode = c.mwmode = c.mdp = c.vmdp = c.mdpcount = c.rf = c.mrf = c.hpcount = c.mpcount = 0;
    c.cscp = 0;
    reset_runtime_values(c);
    // Set before the loop, which copies nw into n: this entry therefore starts with both at 365.
    c.prm[PRM_T].nw = 365;
    for (Prm& p : c.prm) {
        p.n = p.nw;
        p.t = 0;
        p.ex = 0;
    }
}

void reset_game_state(ETC_DATA& e) {
    for (int k = 0; k < 4; ++k) e.st[k] = int8_t(k);
    e.ld = 0;
    e.count = 0;
    e._3dmode = 0;
    e.ymode = 0;
    e.xmode = 0;
    e.movef = 1;
    e.mwmode = e.mwmodebk = 0;
    e.boxbk_f = e.boxbk_s = 0;
    e.mode0 = 0;
    e.cscp = 0;
    std::memset(e.bstat, 0, sizeof e.bstat);
    e.amode_sub = 0;
    e.slp = 0;
    e.bgm = 1;
    e.se = 1;
    e.gspeed = 4;
    e.mspeed = 4;
    e.tmode = 0;
    e.klock = e.xyzmode = e.lkmode = 0;
    e.lvmode = 0;
    e.light = 1999;
    e.acmode = e.wpmode = 0;
}

bool refreshed_item(const uint8_t* instance) { return instance[28] == 255 && instance[29] == 0; }

void make_new_game_user(uint8_t* user, const uint8_t (*party)[3072], const uint8_t* item_records) {
    for (int k = 0; k < 4; ++k) {
        Charctor c;
        read_charctor(party[k], c);
        reset_for_new_game(c);
        write_charctor(c, user + UserFile::PARTY + k * Charctor::SIZE);
    }
    refresh_item_values(user + UserFile::ITEMS, item_records, user + UserFile::CHESTS, refreshed_item);
    // Decoded, changed and encoded back, so the fields reset_game_state leaves alone keep the
    // master's values.
    ETC_DATA e;
    e.decode(user + UserFile::ETC);
    reset_game_state(e);
    e.encode(user + UserFile::ETC);
}

bool write_new_game(const uint8_t* user, int lmap_org, const char* user_dat, const char* lmap_dat,
                    uint8_t* work, std::string& error) {
    const FileToSave files[] = {
        {user_dat,
         [&](int h, std::string& why) {
             if (write_exact(h, user, UserFile::SIZE)) return true;
             why = std::string(user_dat) + " cannot be written: the disk is full";
             return false;
         }},
        {lmap_dat,
         [&](int h, std::string& why) {
             // Reads on from the handle's current position, so lmap_org must stand at the start of
             // the file. One level at a time goes through work.
             for (int n = 0; n < LEVEL_COUNT; ++n) {
                 // A short master would make a game with levels missing.
                 if (!read_exact(lmap_org, work, LevelRecord::SIZE)) {
                     why = "LMAP.ORG is damaged: it holds fewer than the 14 levels of " +
                           std::to_string(LMAP_FILE_SIZE) + " bytes";
                     return false;
                 }
                 if (!write_exact(h, work, LevelRecord::SIZE)) {
                     why = std::string(lmap_dat) + " cannot be written: the disk is full";
                     return false;
                 }
             }
             return true;
         }},
    };
    return save_whole_files(files, 2, error);
}

std::string beside(const std::string& master, const char* name) {
    // The colon counts as a separator too: "B:USER.ORG" gives "B:USER.DAT", and a bare name gives
    // just the new name.
    const size_t sep = master.find_last_of("\\:");
    return (sep == std::string::npos ? std::string() : master.substr(0, sep + 1)) + name;
}

}  // namespace teampick
