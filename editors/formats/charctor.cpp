/*
 * Converts a character record between its 3072 stored bytes and the struct, rolls single stats and
 * refills the values taken from them. Reading and writing share one field list, so both directions
 * use the same offsets and widths. A new roll reaches hp, mp and wtold only when
 * reset_runtime_values runs after it.
 */
#include "editors/formats/charctor.h"

#include "editors/formats/record_walk.h"

namespace formats {

namespace {

// Rec becomes const Charctor on a write, so one list serves both directions; a field left out here
// would be neither loaded nor stored.
template <bool Write, typename Rec>
void walk(Rec& c, Walk<Write> w) {
    using C = Charctor;
    w.bytes(C::FACE, c.face);
    w.bytes(C::NAME, c.name);
    w.bytes(C::ENAME, c.ename);
    w.bytes(C::FNAME, c.fname);
    w.bytes(C::EFNAME, c.efname);
    w.bytes(C::XNAME, c.xname);
    w.bytes(C::EXNAME, c.exname);
    w.bytes(C::OBJ1, c.obj1);
    w.bytes(C::EOBJ1, c.eobj1);
    w.bytes(C::OBJ2, c.obj2);
    w.bytes(C::EOBJ2, c.eobj2);
    w.bytes(C::PROF, c.prof);
    w.bytes(C::EPROF, c.eprof);
    w.s8(C::SEX, c.sex);
    w.s16(C::HIGH, c.high);
    w.s16(C::B, c.b);
    w.s16(C::W, c.w);
    w.s16(C::H, c.h);
    w.s16(C::Y, c.y);
    w.s8(C::M, c.m);
    w.s8(C::D, c.d);
    w.s8(C::RES1, c.res1);
    // Moved member by member, so struct padding never reaches the record: block 16 starts at 2264
    // + 160 = 2424 and ends at 2434, where HP begins.
    for (int i = 0; i < PRM_COUNT; i++) {
        const size_t o = C::PRM + i * PRM_SIZE;
        w.s16(o, c.prm[i].nw);
        w.s16(o + 2, c.prm[i].n);
        w.s16(o + 4, c.prm[i].t);
        w.u16(o + 6, c.prm[i].ex);
        w.u8(o + 8, c.prm[i].lv);
        w.s8(o + 9, c.prm[i].tp);
    }
    w.s16(C::HP, c.hp);
    w.s16(C::MP, c.mp);
    w.s16(C::TI, c.ti);
    w.s16(C::TIX, c.tix);
    for (int i = 0; i < 9; i++) w.s16(C::S1 + 2 * i, c.s[i]);
    for (int i = 0; i < 24; i++) w.s16(C::IT + 2 * i, c.it[i]);
    for (int i = 0; i < 24; i++) w.s16(C::MG + 2 * i, c.mg[i]);
    for (int i = 0; i < 6; i++) w.s16(C::IT2 + 2 * i, c.it2[i]);
    w.s8(C::IT2MODE, c.it2mode);
    w.s8(C::FMODE, c.fmode);
    w.s16(C::COUNT, c.count);
    w.s16(C::ALLW_OLD, c.allw_old);
    w.s16(C::OLD, c.old);
    w.s16(C::WTOLD, c.wtold);
    w.s16(C::DM, c.dm);
    w.s16(C::AMODE, c.amode);
    w.s16(C::MWMODE, c.mwmode);
    w.s16(C::MDP, c.mdp);
    w.s16(C::RF, c.rf);
    w.s16(C::HPCOUNT, c.hpcount);
    w.s16(C::MPCOUNT, c.mpcount);
    w.s16(C::MRF, c.mrf);
    w.s32(C::ALLW, c.allw);
    w.s16(C::VMDP, c.vmdp);
    w.s16(C::MDPCOUNT, c.mdpcount);
    w.s16(C::CSCP, c.cscp);
    w.bytes(C::BUF, c.buf);
}

}  // namespace

void read_charctor(const uint8_t* p, Charctor& c) { walk(c, Walk<false>{p}); }
void write_charctor(const Charctor& c, uint8_t* p) { walk(c, Walk<true>{p}); }

void roll_stat(Prm& s, int (*random)(int)) {
    const uint8_t* draws = GROWTH_DRAWS[s.tp >= 0 && s.tp < GROWTH_TYPES ? s.tp : 0];
    int v = 3 + random(4);
    for (int i = 0; i < s.lv; i++) {
        // Type 1 at lv 12 makes 8 draws for each of levels 0-9 and 3 for levels 10-11, giving 15
        // to 178.
        const int band = i <= 9 ? 0 : i <= 19 ? 1 : 2;
        int sum = 0;
        for (int k = 0; k < draws[band]; k++) sum += random(3);
        v += sum ? sum : 1;
    }
    // Type 3 at lv 255 gives at most 6 + 160 + 160 + 2820 = 3146, so the cast loses nothing.
    s.nw = s.n = int16_t(v);
}

void reset_runtime_values(Charctor& c) {
    c.wtold = c.prm[PRM_WT].nw;
    c.hp = c.prm[PRM_MHP].nw;
    c.mp = c.prm[PRM_MMP].nw;
}

}  // namespace formats
