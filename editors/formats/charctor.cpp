#include "editors/formats/charctor.h"

#include <cstring>

#include "editors/formats/le.h"

namespace formats {

namespace {

// One walk over the record serves both directions, so reader and writer cannot drift apart.
template <bool Write, typename Rec, typename Bytes>
void walk(Rec& c, Bytes p) {
    auto bytes = [&](size_t off, auto& field) {
        if constexpr (Write) std::memcpy(p + off, &field, sizeof field);
        else std::memcpy(&field, p + off, sizeof field);
    };
    auto s8 = [&](size_t off, auto& v) {
        if constexpr (Write) p[off] = uint8_t(v);
        else v = int8_t(p[off]);
    };
    auto u8 = [&](size_t off, auto& v) {
        if constexpr (Write) p[off] = uint8_t(v);
        else v = uint8_t(p[off]);
    };
    auto s16 = [&](size_t off, auto& v) {
        if constexpr (Write) put_s16(p + off, v);
        else v = get_s16(p + off);
    };
    auto u16 = [&](size_t off, auto& v) {
        if constexpr (Write) put_u16(p + off, v);
        else v = get_u16(p + off);
    };
    using C = Charctor;
    bytes(C::FACE, c.face);
    bytes(C::NAME, c.name);
    bytes(C::ENAME, c.ename);
    bytes(C::FNAME, c.fname);
    bytes(C::EFNAME, c.efname);
    bytes(C::XNAME, c.xname);
    bytes(C::EXNAME, c.exname);
    bytes(C::OBJ1, c.obj1);
    bytes(C::EOBJ1, c.eobj1);
    bytes(C::OBJ2, c.obj2);
    bytes(C::EOBJ2, c.eobj2);
    bytes(C::PROF, c.prof);
    bytes(C::EPROF, c.eprof);
    s8(C::SEX, c.sex);
    s16(C::HIGH, c.high);
    s16(C::B, c.b);
    s16(C::W, c.w);
    s16(C::H, c.h);
    s16(C::Y, c.y);
    s8(C::M, c.m);
    s8(C::D, c.d);
    s8(C::RES1, c.res1);
    for (int i = 0; i < PRM_COUNT; i++) {
        size_t o = C::PRM + i * PRM_SIZE;
        s16(o, c.prm[i].nw);
        s16(o + 2, c.prm[i].n);
        s16(o + 4, c.prm[i].t);
        u16(o + 6, c.prm[i].ex);
        u8(o + 8, c.prm[i].lv);
        s8(o + 9, c.prm[i].tp);
    }
    s16(C::HP, c.hp);
    s16(C::MP, c.mp);
    s16(C::TI, c.ti);
    s16(C::TIX, c.tix);
    for (int i = 0; i < 9; i++) s16(C::S1 + 2 * i, c.s[i]);
    for (int i = 0; i < 24; i++) s16(C::IT + 2 * i, c.it[i]);
    for (int i = 0; i < 24; i++) s16(C::MG + 2 * i, c.mg[i]);
    for (int i = 0; i < 6; i++) s16(C::IT2 + 2 * i, c.it2[i]);
    s8(C::IT2MODE, c.it2mode);
    s8(C::FMODE, c.fmode);
    s16(C::COUNT, c.count);
    s16(C::ALLW_OLD, c.allw_old);
    s16(C::OLD, c.old);
    s16(C::WTOLD, c.wtold);
    s16(C::DM, c.dm);
    s16(C::AMODE, c.amode);
    s16(C::MWMODE, c.mwmode);
    s16(C::MDP, c.mdp);
    s16(C::RF, c.rf);
    s16(C::HPCOUNT, c.hpcount);
    s16(C::MPCOUNT, c.mpcount);
    s16(C::MRF, c.mrf);
    if constexpr (Write) put_s32(p + C::ALLW, c.allw);
    else c.allw = get_s32(p + C::ALLW);
    s16(C::VMDP, c.vmdp);
    s16(C::MDPCOUNT, c.mdpcount);
    s16(C::CSCP, c.cscp);
    bytes(C::BUF, c.buf);
}

}  // namespace

void read_charctor(const uint8_t* p, Charctor& c) { walk<false>(c, p); }
void write_charctor(const Charctor& c, uint8_t* p) { walk<true>(c, p); }

}  // namespace formats
