// The party selection's rules called directly: choosing, joining and cancelling with their
// refusals, the cells a press hits, the reset of the chosen characters and of the game state,
// which item instances the catalogue refreshes, and the new game's two files written together.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "companions/teampick/new_game.h"
#include "companions/teampick/selection.h"
#include "editors/formats/le.h"
#include "lib/file_save.h"
#include "platform/dos.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace teampick;
using formats::Charctor;
using formats::Prm;

// 20 candidate records named "C0".."C19" (their first face byte the record number), those in
// `unnamed` without a name.
std::vector<uint8_t> candidates(std::initializer_list<int> unnamed = {}) {
    // The zero fill ends every name: the text goes into zeroed bytes, and whatever a test does not
    // set reads as 0.
    std::vector<uint8_t> t(CELLS * RECORD, 0);
    for (int k = 0; k < CELLS; ++k) {
        uint8_t* r = &t[k * RECORD];
        r[0] = uint8_t(k);
        // The limit of 13 counts the closing zero; the longest name, "C19", needs 4 bytes.
        std::snprintf(reinterpret_cast<char*>(r + Charctor::NAME), 13, "C%d", k);
    }
    // Clearing the first byte makes the name an empty string; the digits after it stay in the
    // record but are no longer reached.
    for (int k : unnamed) t[k * RECORD + Charctor::NAME] = 0;
    return t;
}

// The Selection points into the caller's table instead of owning a copy, so the table must outlive
// it. Cell k shows record k at first. start() is left to the test, which may damage the order
// table before calling it.
Selection selection_of(const std::vector<uint8_t>& table) {
    Selection s;
    s.candidates = table.data();
    for (int i = 0; i < CELLS; ++i) s.order[i] = uint8_t(i);
    return s;
}

// One step of choosing: a join, a cancel, a click on a cell (with Shift held or not) or the
// start, what it gives (the effect, or 1 / 0) and the state after it.
struct Step {
    const char* what;
    char op;  // j join, c cancel, s select, S select with Shift, k complete
    // Read only by the two select operations; the rows for j, c and k carry a 0 that nothing looks
    // at.
    int cell;
    int result;
    int members, cursor;
};

// The steps run on one Selection, so each row starts from the state the row before it left; a row
// put in or taken out changes what the later ones must expect.
void run_steps(Selection& s, const std::vector<Step>& steps) {
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        int got = 0;
        // The bool results and the effects of join and cancel both land in an int, so one column
        // can hold either. An unknown letter leaves got at 0.
        switch (st.op) {
        case 'j': got = s.join(); break;
        case 'c': got = s.cancel(); break;
        case 's': got = s.select(st.cell, false); break;
        case 'S': got = s.select(st.cell, true); break;
        case 'k': got = s.complete(); break;
        }
        EXPECT_EQ(got, st.result);
        EXPECT_EQ(s.member_count, st.members);
        EXPECT_EQ(s.cursor, st.cursor);
    }
}

TEST(TeamPickChoosing, AFifthMemberAnEmptyPartyAndAnIncompleteOneAreRefused) {
    const std::vector<uint8_t> table = candidates();
    Selection s = selection_of(table);
    s.start();
    // After a join the cursor goes to the first free cell, not to the one after the cell joined:
    // with C0 in the party, joining cell 5 puts it on 1, not 6. The party fills as C0, C0, C5, C1.
    // Cancelling takes C1 first (cursor 1), then C5 (still 1, the lower free cell), then the
    // second C0 (cursor 0).
    run_steps(s, {
        {"cancel with nobody in the party", 'c', 0, REFUSE, 0, 0},
        {"start with nobody", 'k', 0, 0, 0, 0},
        {"join the first cell", 'j', 0, ACCEPT, 1, 1},
        {"a member's cell without Shift", 's', 0, 0, 1, 1},
        {"a member's cell with Shift", 'S', 0, 1, 1, 0},
        {"the same candidate joins again", 'j', 0, ACCEPT, 2, 1},
        {"another cell", 's', 5, 1, 2, 5},
        {"join it", 'j', 0, ACCEPT, 3, 1},
        {"start with three", 'k', 0, 0, 3, 1},
        {"the fourth", 'j', 0, ACCEPT, 4, 2},
        {"start with four", 'k', 0, 1, 4, 2},
        {"a fifth", 'j', 0, REFUSE, 4, 2},
        {"cancel gives back the last joined", 'c', 0, ACCEPT, 3, 1},
        {"and the one before", 'c', 0, ACCEPT, 2, 1},
        {"the one taken again frees its cell", 'c', 0, ACCEPT, 1, 0},
    });
    char name[13];
    name_of(s.party[0], name);
    EXPECT_STREQ(name, "C0");
    EXPECT_EQ(s.party[1][Charctor::NAME], 0) << "a cancelled slot is empty";
    // Cell 0 is free again although the first slot still holds C0: giving back one copy frees the
    // cell, whatever other copies remain.
    EXPECT_EQ(s.available[0], 1);
    EXPECT_EQ(s.available[5], 1);
}

// Cells whose record has no name, or whose order entry names no record (a damaged table), are
// neither drawn nor chosen; with fewer candidates than free slots nothing is left to join.
TEST(TeamPickChoosing, EmptyAndDamagedCellsAreNeverChosen) {
    // Records 3 and 19 keep their names. With the two changes to the order table below, record 19
    // is shown by no cell and record 3 only by cell 19, so that cell is the one possible choice.
    const std::vector<uint8_t> table = candidates({0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    Selection s = selection_of(table);
    // The table holds records 0 to 19, so 200 names none; candidate() must answer null for it and
    // not point past the table.
    s.order[3] = 200;
    s.order[19] = 3;  // the last cell shows record 3
    s.start();
    EXPECT_EQ(s.first_drawn(), 19);
    EXPECT_EQ(s.candidate(3), nullptr);
    EXPECT_EQ(s.candidate(19), &table[3 * RECORD]);
    // A cursor of -1 means that no cell is selected. It appears once the only candidate has
    // joined, and a join is then refused although three slots are free. Selecting a member's cell
    // with Shift leads out of that state.
    run_steps(s, {
        {"a cell without a name", 's', 0, 0, 0, 19},
        {"with Shift neither", 'S', 1, 0, 0, 19},
        {"a cell the order table does not name", 'S', 3, 0, 0, 19},
        {"the one candidate joins", 'j', 0, ACCEPT, 1, -1},
        {"nothing left to join", 'j', 0, REFUSE, 1, -1},
        {"nothing selected", 's', -1, 0, 1, -1},
        {"its cell again with Shift", 'S', 19, 1, 1, 19},
        {"a second time", 'j', 0, ACCEPT, 2, -1},
    });
    // The first byte holds the record number, so 3 here and not 19 shows that the join went
    // through the order table.
    EXPECT_EQ(s.party[1][0], 3) << "the record the order table names";
}

TEST(TeamPickChoosing, APressHitsACellOnlyOnItsPortrait) {
    // The portraits are 64 by 32 pixels, start at (24, 24) and repeat every 80 across and 40 down,
    // five to a row. Cell 19 is column 4, row 3: it starts at 24 + 4 * 80 = 344 and 24 + 3 * 40 =
    // 144, and its last pixel is (407, 175). One pixel further is already the gap, which belongs
    // to no cell.
    const struct {
        int x, y, cell;
    } cases[] = {
        {24, 24, 0},  {87, 55, 0},    {88, 24, -1},   {104, 24, 1},   {24, 56, -1}, {24, 64, 5},
        {407, 175, 19}, {408, 175, -1}, {23, 24, -1}, {415, 183, -1}, {344, 144, 19}, {0, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Selection::cell_at(c.x, c.y), c.cell) << c.x << ", " << c.y;
}

// A character with every field set, to see which ones the reset changes.
Charctor filled_character() {
    Charctor c;
    std::strcpy(c.name, "Kyle");
    c.old = 24;
    c.hp = 3;
    c.mp = 4;
    c.ti = 5;
    c.tix = 6;
    // Values that follow the index, none of them 0, make an element the reset skipped stand out.
    for (int i = 0; i < 9; ++i) c.s[i] = int16_t(10 + i);
    for (int i = 0; i < 24; ++i) c.it[i] = c.mg[i] = int16_t(30 + i);
    for (int i = 0; i < 6; ++i) c.it2[i] = int16_t(60 + i);
    c.it2mode = c.fmode = 1;
    c.count = 7;
    c.allw_old = 8;
    c.wtold = 9;
    c.dm = 11;
    c.amode = c.mwmode = c.mdp = c.rf = c.hpcount = c.mpcount = c.mrf = 12;
    c.allw = 70000;
    c.vmdp = c.mdpcount = c.cscp = 13;
    // The first value differs from one parameter to the next, so HP, MP or weight taken from the
    // wrong entry would not match.
    for (int i = 0; i < formats::PRM_COUNT; ++i) c.prm[i] = Prm{int16_t(40 + i), 2, 3, 4, uint8_t(5 + i), 2};
    return c;
}

TEST(TeamPickNewGame, TheChosenCharactersRunTimeValuesAreReset) {
    // The reset works in place, so an untouched copy supplies the expected values for what is kept
    // or copied.
    const Charctor before = filled_character();
    Charctor c = before;
    reset_for_new_game(c);
    using formats::PRM_MHP;
    using formats::PRM_MMP;
    using formats::PRM_T;
    using formats::PRM_WT;
    // The values are read when the table is built, so it has to come after the reset. long takes
    // the fields of different widths in one column.
    const struct {
        const char* field;
        long got, want;
    } cases[] = {
        {"s1", c.s[0], 0}, {"s9", c.s[8], 0}, {"it[0]", c.it[0], 0}, {"it[23]", c.it[23], 0},
        {"mg[0]", c.mg[0], 0}, {"mg[23]", c.mg[23], 0}, {"it2[5]", c.it2[5], 0}, {"it2mode", c.it2mode, 0},
        {"fmode", c.fmode, 0}, {"count", c.count, 0}, {"allw", c.allw, 0}, {"amode", c.amode, 0},
        {"mwmode", c.mwmode, 0}, {"mdp", c.mdp, 0}, {"vmdp", c.vmdp, 0}, {"mdpcount", c.mdpcount, 0},
        {"rf", c.rf, 0}, {"mrf", c.mrf, 0}, {"hpcount", c.hpcount, 0}, {"mpcount", c.mpcount, 0},
        {"cscp", c.cscp, 0},
        {"wtold is the weight", c.wtold, before.prm[PRM_WT].nw},
        {"hp is the maximum HP", c.hp, before.prm[PRM_MHP].nw},
        {"mp is the maximum MP", c.mp, before.prm[PRM_MMP].nw},
        {"t.nw", c.prm[PRM_T].nw, 365}, {"t.n follows", c.prm[PRM_T].n, 365},
        {"mhp.n is its nw", c.prm[PRM_MHP].n, before.prm[PRM_MHP].nw},
        {"wt.n is its nw", c.prm[PRM_WT].n, before.prm[PRM_WT].nw},
        {"mhp.t", c.prm[PRM_MHP].t, 0}, {"wt.ex", c.prm[PRM_WT].ex, 0},
        // Kept as the candidate has them.
        {"ti", c.ti, before.ti}, {"tix", c.tix, before.tix}, {"allw_old", c.allw_old, before.allw_old},
        {"old", c.old, before.old}, {"dm", c.dm, before.dm},
        {"mhp.lv", c.prm[PRM_MHP].lv, before.prm[PRM_MHP].lv}, {"wt.tp", c.prm[PRM_WT].tp, before.prm[PRM_WT].tp},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.field;
    EXPECT_STREQ(c.name, "Kyle");
}

TEST(TeamPickNewGame, TheGameStateIsResetAndThePlaceKept) {
    ETC_DATA e;
    std::vector<uint8_t> bytes(ETC_DATA::SIZE);
    // Counting bytes give neighbouring fields different contents, so a field that should be kept
    // but was cleared, or written from its neighbour, is noticed. The count starts at 0x30 and
    // wraps to 0 at byte 208.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x30 + i);
    e.decode(bytes.data());
    const ETC_DATA before = e;
    reset_game_state(e);
    // Zero is not the start value everywhere: st[3] becomes 3, movef, bgm and se become 1, the two
    // speeds 4 and light 1999.
    const struct {
        const char* field;
        long got, want;
    } cases[] = {
        {"st[0]", e.st[0], 0}, {"st[3]", e.st[3], 3}, {"ld", e.ld, 0}, {"count", e.count, 0},
        {"_3dmode", e._3dmode, 0}, {"ymode", e.ymode, 0}, {"xmode", e.xmode, 0}, {"movef", e.movef, 1},
        {"mwmode", e.mwmode, 0}, {"mwmodebk", e.mwmodebk, 0}, {"boxbk_f", e.boxbk_f, 0},
        {"boxbk_s", e.boxbk_s, 0}, {"mode0", e.mode0, 0}, {"cscp", e.cscp, 0}, {"bstat[11]", e.bstat[11], 0},
        {"amode_sub", e.amode_sub, 0}, {"slp", e.slp, 0}, {"bgm", e.bgm, 1}, {"se", e.se, 1},
        {"gspeed", e.gspeed, 4}, {"mspeed", e.mspeed, 4}, {"tmode", e.tmode, 0}, {"klock", e.klock, 0},
        {"xyzmode", e.xyzmode, 0}, {"lkmode", e.lkmode, 0}, {"lvmode", e.lvmode, 0},
        {"light", e.light, 1999}, {"acmode", e.acmode, 0}, {"wpmode", e.wpmode, 0},
        {"x kept", e.x, before.x}, {"y kept", e.y, before.y}, {"z kept", e.z, before.z},
        {"v kept", e.v, before.v}, {"fl kept", e.fl, before.fl}, {"ymode_sub kept", e.ymode_sub, before.ymode_sub},
        {"imode kept", e.imode, before.imode}, {"pmode kept", e.pmode, before.pmode},
        {"buf[3] kept", e.buf[3], before.buf[3]},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.field;
    // The filler is no terminated text, so the whole array is compared by its size and not as a
    // string.
    EXPECT_EQ(std::memcmp(e.bgmstr, before.bgmstr, sizeof e.bgmstr), 0);
}

// Item instances: a plain one, one with a spell bound, one marked at +29, a container holding
// two of them and a container inside it that comes later.
TEST(TeamPickNewGame, TheCatalogueRefreshesPlainItemsAndContainersAddTheirContents) {
    std::vector<uint8_t> user(UserFile::SIZE, 0), records(200 * 112, 0);
    // All five instances below are of definition 5, so this one record of 112 bytes supplies every
    // refreshed value. The values differ from each other, which shows up two fields swapped in the
    // copy.
    uint8_t* rec = &records[5 * 112];
    le::put16(rec + 69, 11);   // sharpness
    le::put16(rec + 75, 12);   // hardness
    le::put16(rec + 33, 13);   // nutrition
    le::put16(rec + 87, 14);   // temperature
    rec[111] = 15;             // entropy
    le::put16(rec + 81, 100);  // weight
    // Instances are 32 bytes long and counted from 1 in this test, so instance n is described by
    // instances[n - 1].
    auto item = [&](int n) { return &user[UserFile::ITEMS + n * 32]; };
    struct Instance {
        const char* what;
        int spell, mark, chest;
        int weight;  // expected afterwards
    } instances[] = {
        {"plain", 255, 0, 0, 100},           // 1
        {"a spell bound", 3, 0, 0, 7},       // 2
        {"marked", 255, 1, 0, 7},            // 3
        {"a container", 255, 0, 25, 307},    // 4: 1 + 2 + 5 (5 is counted before its own contents)
        {"a container inside", 255, 0, 50, 200},  // 5: holds 1
    };
    for (int n = 1; n <= 5; ++n) {
        uint8_t* it = item(n);
        le::put16(it, 5);
        // The old weight of 7 marks an instance that was not refreshed: 7 afterwards means left
        // alone, 100 or more means taken from the record.
        le::put16(it + 9, 7);
        it[28] = uint8_t(instances[n - 1].spell);
        it[29] = uint8_t(instances[n - 1].mark);
        le::put16(it + 23, uint16_t(instances[n - 1].chest));
    }
    uint8_t* chests = &user[UserFile::CHESTS];
    // The contents start one word after the number stored in the container: 25 leads to words 26,
    // 27 and 28, and 50 to word 51. The words around them stay 0.
    le::put16(chests + 2 * 26, 1);
    le::put16(chests + 2 * 27, 2);
    le::put16(chests + 2 * 28, 5);
    le::put16(chests + 2 * 51, 1);
    const uint8_t party[4][3072] = {};
    make_new_game_user(user.data(), party, records.data());
    // Instance 4 gives 100 of its own + 100 + 7 + 100 = 307. Instance 5 is added with its bare
    // 100, because its own contents come only later and make it 200; handled the other way round,
    // instance 4 would reach 407.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(instances[n - 1].what);
        EXPECT_EQ(le::get16(item(n) + 9), instances[n - 1].weight);
        const bool refreshed = instances[n - 1].spell == 255 && instances[n - 1].mark == 0;
        EXPECT_EQ(le::get16(item(n) + 2), refreshed ? 11 : 0);
        EXPECT_EQ(le::get16(item(n) + 4), refreshed ? 12 : 0);
        EXPECT_EQ(le::get16(item(n) + 6), refreshed ? 13 : 0);
        EXPECT_EQ(le::get16(item(n) + 11), refreshed ? 14 : 0);
        EXPECT_EQ(item(n)[8], refreshed ? 15 : 0);
    }
}

// The two files go in together or not at all: a master that ends early leaves an earlier game's
// USER.DAT and LMAP.DAT as they were and no temporary file behind.
TEST(TeamPickNewGame, BothFilesOrNeither) {
    testsupport::DosScratchDir dir;
    const std::vector<uint8_t> user(UserFile::SIZE, 0x11), old_user(UserFile::SIZE, 0x22),
        old_lmap(LMAP_FILE_SIZE, 0x33);
    std::vector<uint8_t> work(LevelRecord::SIZE);
    // Writes a master of the given length, opens it and runs the whole operation on it. The handle
    // is opened and closed here, around the call.
    auto attempt = [&](size_t master_size) {
        std::vector<uint8_t> master(master_size);
        for (size_t i = 0; i < master.size(); ++i) master[i] = uint8_t(i * 7);
        testsupport::spit(dir.path("LMAP.ORG"), master);
        const int h = pc::dos_open("LMAP.ORG", 0);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this lambda
        // has to return a pair.
        EXPECT_GE(h, 0);
        std::string error;
        const bool ok = write_new_game(user.data(), h, "USER.DAT", "LMAP.DAT", work.data(), error);
        pc::dos_close(h);
        return std::make_pair(ok, error);
    };
    testsupport::spit(dir.path("USER.DAT"), old_user);
    testsupport::spit(dir.path("LMAP.DAT"), old_lmap);
    // One byte short is the smallest possible damage, found only if the master is checked to its
    // very end.
    auto [ok, error] = attempt(LMAP_FILE_SIZE - 1);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("LMAP.ORG is damaged"), std::string::npos) << error;
    EXPECT_EQ(testsupport::slurp(dir.path("USER.DAT")), old_user);
    EXPECT_EQ(testsupport::slurp(dir.path("LMAP.DAT")), old_lmap);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.host())) names.push_back(e.path().filename().string());
    // The three are LMAP.ORG, USER.DAT and LMAP.DAT.
    EXPECT_EQ(names.size(), 3u) << "temporary files left";

    // The earlier game's files are still in place, so this run also shows that existing files are
    // replaced.
    std::tie(ok, error) = attempt(LMAP_FILE_SIZE);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(testsupport::slurp(dir.path("USER.DAT")), user);
    EXPECT_EQ(testsupport::slurp(dir.path("LMAP.DAT")), testsupport::slurp(dir.path("LMAP.ORG")));
}

TEST(TeamPickNewGame, AGameFileLiesBesideItsMaster) {
    // The folder part ends at the last backslash or, without one, at the drive's colon; a bare
    // name gives a bare name.
    EXPECT_EQ(beside("C:\\KIT\\USER.ORG", "USER.DAT"), "C:\\KIT\\USER.DAT");
    EXPECT_EQ(beside("USER.ORG", "USER.DAT"), "USER.DAT");
    EXPECT_EQ(beside("A:LMAP.ORG", "LMAP.DAT"), "A:LMAP.DAT");
}

}  // namespace
