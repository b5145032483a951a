// Charctor: the 3072-byte character record (portrait, names, profile, body data, 17 stat
// blocks, carried items and spells). 20 candidates live in COMMON.DAT, the party of four in the
// user files.
#pragma once
#include <cstddef>
#include <cstdint>

namespace formats {

// One stat block, 10 bytes.
struct Prm {
    int16_t nw = 0;  // current value
    int16_t n = 0;   // base value
    int16_t t = 0;
    uint16_t ex = 0;  // experience
    uint8_t lv = 0;   // level 0-255
    int8_t tp = 0;    // growth type 0-4
};
constexpr size_t PRM_SIZE = 10;

// The stat blocks in record order.
enum PrmIndex {
    PRM_MHP, PRM_MMP, PRM_RHP, PRM_RMP, PRM_ST, PRM_PT, PRM_WX, PRM_DX, PRM_AR,
    PRM_LK, PRM_IN, PRM_MI, PRM_SH, PRM_DD, PRM_ET, PRM_T, PRM_WT, PRM_COUNT
};

struct Charctor {
    static constexpr size_t SIZE = 3072;

    // Byte offsets; the world reads a few members in place (body weight, load, hand mode).
    static constexpr size_t FACE = 0, NAME = 1024, ENAME = 1037, FNAME = 1050, EFNAME = 1063,
                            XNAME = 1076, EXNAME = 1101, OBJ1 = 1126, EOBJ1 = 1151, OBJ2 = 1176,
                            EOBJ2 = 1201, PROF = 1226, EPROF = 1738, SEX = 2250, HIGH = 2251,
                            B = 2253, W = 2255, H = 2257, Y = 2259, M = 2261, D = 2262,
                            RES1 = 2263, PRM = 2264, HP = 2434, MP = 2436, TI = 2438, TIX = 2440,
                            S1 = 2442, IT = 2460, MG = 2508, IT2 = 2556, IT2MODE = 2568,
                            FMODE = 2569, COUNT = 2570, ALLW_OLD = 2572, OLD = 2574,
                            WTOLD = 2576, DM = 2578, AMODE = 2580, MWMODE = 2582, MDP = 2584,
                            RF = 2586, HPCOUNT = 2588, MPCOUNT = 2590, MRF = 2592, ALLW = 2594,
                            VMDP = 2598, MDPCOUNT = 2600, CSCP = 2602, BUF = 2604;
    static constexpr size_t PROF_LINE = 80;  // the editor's three profile lines

    uint8_t face[1024] = {};  // 64 x 32, planes 0-3 of 32 rows x 8 bytes
    char name[13] = {}, ename[13] = {}, fname[13] = {}, efname[13] = {};
    char xname[25] = {}, exname[25] = {};
    char obj1[25] = {}, eobj1[25] = {}, obj2[25] = {}, eobj2[25] = {};
    char prof[512] = {}, eprof[512] = {};
    int8_t sex = 0;  // 0 male, 1 female
    int16_t high = 0, b = 0, w = 0, h = 0, y = 0;
    int8_t m = 0, d = 0, res1 = 0;
    Prm prm[PRM_COUNT];
    int16_t hp = 0, mp = 0, ti = 0, tix = 0;
    int16_t s[9] = {};  // s1-s9
    int16_t it[24] = {}, mg[24] = {}, it2[6] = {};
    int8_t it2mode = 0, fmode = 0;
    int16_t count = 0, allw_old = 0, old = 0, wtold = 0, dm = 0, amode = 0, mwmode = 0, mdp = 0,
            rf = 0, hpcount = 0, mpcount = 0, mrf = 0;
    int32_t allw = 0;
    int16_t vmdp = 0, mdpcount = 0, cscp = 0;
    uint8_t buf[468] = {};
};

static_assert(Charctor::PRM + PRM_COUNT * PRM_SIZE == Charctor::HP);
static_assert(Charctor::S1 + 9 * 2 == Charctor::IT && Charctor::IT + 48 == Charctor::MG);
static_assert(Charctor::MG + 48 == Charctor::IT2 && Charctor::IT2 + 12 == Charctor::IT2MODE);
static_assert(Charctor::COUNT + 12 * 2 == Charctor::ALLW && Charctor::ALLW + 4 == Charctor::VMDP);
static_assert(Charctor::BUF + sizeof(Charctor{}.buf) == Charctor::SIZE);

void read_charctor(const uint8_t* p, Charctor& c);
void write_charctor(const Charctor& c, uint8_t* p);

// Growth types (Prm::tp) and the random numbers 0-2 that each level of the bands 0-9, 10-19
// and 20 and above adds to a rolled stat.
constexpr int GROWTH_TYPES = 5;
constexpr uint8_t GROWTH_DRAWS[GROWTH_TYPES][3] = {
    {4, 4, 4},  // 0 average
    {8, 3, 3},  // 1 early developer
    {3, 8, 5},  // 2 late bloomer
    {8, 8, 6},  // 3 genius
    {2, 2, 2},  // 4 hopeless
};

// A stat rolled anew after its level or type changed: 3 to 6, then for every level below lv
// the sum of its band's draws, at least 1; the base value follows. random(n) gives 0..n-1. A
// type outside 0-4 (a damaged record) rolls as type 0.
void roll_stat(Prm& s, int (*random)(int));

// The run-time values that follow the stats: the weight at the last reset, HP and MP full.
void reset_runtime_values(Charctor& c);

}  // namespace formats
