// The prepared characters (the party of four and sixteen more candidates for the party
// selection) and the user files.
#include <cstring>

#include "lib/johab.h"
#include "starter/draw.h"
#include "starter/kit.h"
#include "starter/level_showcase.h"
#include "starter/sound_files.h"

namespace starter {

using namespace formats;

namespace {

// Holds the rows the prepared characters are made from and turns them into character records and
// user files. make_character draws a row's portrait, copies its texts, and either takes its stats
// as written or rolls them from a table of levels; kit_characters does this for the whole list in
// order. kit_user puts the first four into the party, then adds the item entries and the starting
// state, and write_user stores that one result in two forms. The rolls share one seed, set anew
// for each character from its place in the list, so the order of the rows matters.
struct Person {
    // The texts come in pairs, a Johab one and then its English counterpart. All are plain char
    // pointers, so the compiler cannot notice two swapped entries in a row.
    const char *name, *ename, *fname, *efname, *likes, *elikes, *dislikes, *edislikes;
    // A row may give fewer than three lines; the rest are then null pointers, which copy_text
    // stores as empty text.
    const char* prof[3];
    int sex, height, weight, year, month, day, age;
    int hair, robe;  // portrait colours
    // For a row without a calling these are the stat values themselves, not levels: make_character
    // puts them in nw and n and sets the level to 1. Rows with a calling give {}, which makes them
    // all 0.
    int levels[PRM_COUNT], type;
    int calling = -1;  // a CALLINGS row: the stats are rolled for its levels (levels unused)
    int look = 0;      // what the portrait adds: 1 beard, 2 helmet, 3 hood, 4 headband
};

// The levels of the 15 stats for each calling in record order (MHP, MMP, defence, heat
// resistance, attack, throwing, carrying, agility, lung, appraisal, magic, concentration,
// thieving, poison resistance, teeth): the rolled characters' strengths.
enum { FIGHTER, MAGE, THIEF, PRIEST, RANGER };
// Each row belongs to the enum name at the same position, so the two must change together. A
// FIGHTER has level 9 for MHP and 1 for MMP, a MAGE 5 and 9; roll_stat works from these levels.
constexpr uint8_t CALLINGS[][PRM_T] = {
    {9, 1, 4, 3, 5, 3, 5, 3, 3, 1, 1, 2, 1, 3, 3},
    {5, 9, 2, 3, 1, 2, 2, 3, 2, 4, 6, 5, 1, 2, 2},
    {7, 2, 3, 2, 3, 5, 3, 6, 4, 4, 1, 3, 6, 3, 2},
    {6, 7, 3, 3, 2, 2, 2, 3, 3, 4, 4, 6, 1, 5, 2},
    {8, 2, 3, 3, 3, 6, 3, 4, 4, 3, 1, 4, 2, 3, 3},
};

// Stats in record order: MHP MMP defence heat-resistance attack throwing carrying agility lung
// appraisal magic concentration thieving poison-resistance teeth (t) (weight is separate).
const Person PEOPLE[] = {
    {JOHAB("카일"), "Kyle", JOHAB("로반"), "Rovan", JOHAB("검과 방패"), "sword and shield",
     JOHAB("거짓말"), "lies",
     {JOHAB("북쪽 마을의 대장장이 아들. 힘이 세고 정직하다."),
      JOHAB("아버지가 만든 검을 들고 미궁에 들어왔다."), ""},
     0, 1820, 780, 1970, 3, 14, 24, 0, 4,
     {40, 6, 12, 8, 14, 9, 14, 8, 10, 5, 3, 6, 4, 8, 9, 0, 0}, 0},
    {JOHAB("세린"), "Serin", JOHAB("아델"), "Adel", JOHAB("오래된 책"), "old books",
     JOHAB("시끄러운 곳"), "noisy places",
     {JOHAB("마법 학원을 수석으로 졸업한 마법사."), JOHAB("잃어버린 주문서를 찾고 있다."), ""},
     1, 1640, 510, 1973, 9, 2, 21, 10, 9,
     {24, 30, 6, 10, 5, 7, 6, 10, 8, 12, 16, 14, 5, 7, 6, 0, 0}, 3},
    {JOHAB("도윤"), "Doyun", JOHAB("바크"), "Bark", JOHAB("반짝이는 것"), "shiny things",
     JOHAB("경비병"), "guards",
     {JOHAB("골목에서 자란 날쌘 도둑. 자물쇠는 그의 친구다."), "", ""},
     0, 1710, 620, 1972, 11, 30, 22, 2, 6,
     {30, 8, 8, 7, 9, 13, 9, 15, 11, 10, 5, 9, 16, 9, 7, 0, 0}, 1},
    {JOHAB("미라"), "Mira", JOHAB("엘렌"), "Ellen", JOHAB("꽃과 노래"), "flowers and songs",
     JOHAB("어둠"), "darkness",
     {JOHAB("신전에서 자란 사제. 동료의 상처를 치료한다."), "", ""},
     1, 1600, 480, 1974, 5, 21, 20, 5, 15,
     {28, 24, 9, 9, 6, 6, 7, 9, 9, 11, 12, 15, 4, 14, 6, 0, 0}, 2},
    {JOHAB("한솔"), "Hansol", JOHAB("그레이"), "Grey", JOHAB("사냥"), "hunting",
     JOHAB("성벽 안"), "city walls",
     {JOHAB("숲에서 사는 사냥꾼. 활을 잘 쏜다."), "", ""},
     0, 1760, 700, 1968, 7, 7, 26, 8, 6,
     {34, 8, 10, 8, 10, 16, 10, 12, 12, 9, 4, 11, 7, 10, 8, 0, 0}, 0},
    {JOHAB("유나"), "Yuna", JOHAB("벨"), "Bell", JOHAB("별"), "stars", JOHAB("거미"), "spiders",
     {JOHAB("별을 읽는 점성술사. 앞날을 내다본다고 한다."), "", ""},
     1, 1580, 450, 1975, 12, 24, 19, 0, 13,
     {22, 28, 5, 8, 4, 6, 5, 9, 7, 14, 15, 16, 6, 8, 5, 0, 0}, 4},
    {JOHAB("강철"), "Gangcheol", JOHAB("브론"), "Bron", JOHAB("무기 손질"), "weapon care",
     JOHAB("겁쟁이"), "cowards", {JOHAB("성벽을 지키던 병사."), JOHAB("방패 하나로 문을 막았다."), ""},
     0, 1850, 860, 1966, 2, 9, 28, 1, 7, {}, 0, FIGHTER, 2},
    {JOHAB("하늘"), "Haneul", JOHAB("미르"), "Mir", JOHAB("구름 구경"), "watching clouds",
     JOHAB("거짓 예언"), "false prophecy", {JOHAB("바람의 마법을 쓴다."), JOHAB("탑에서 홀로 자랐다."), ""},
     1, 1620, 470, 1975, 4, 18, 19, 9, 11, {}, 3, MAGE, 0},
    {JOHAB("태오"), "Tao", JOHAB("라스"), "Rath", JOHAB("주사위"), "dice", JOHAB("빚쟁이"), "creditors",
     {JOHAB("항구의 노름꾼."), JOHAB("손이 눈보다 빠르다."), ""},
     0, 1690, 600, 1971, 8, 3, 23, 8, 13, {}, 1, THIEF, 4},
    {JOHAB("소라"), "Sora", JOHAB("린"), "Lin", JOHAB("아침 기도"), "morning prayer",
     JOHAB("피 냄새"), "the smell of blood", {JOHAB("작은 절의 수녀."), JOHAB("아픈 이를 두고 못 간다."), ""},
     1, 1570, 460, 1974, 10, 10, 20, 1, 15, {}, 2, PRIEST, 3},
    {JOHAB("민준"), "Minjun", JOHAB("카르"), "Kar", JOHAB("말 타기"), "riding", JOHAB("좁은 방"), "small rooms",
     {JOHAB("초원의 기마 궁수."), JOHAB("별을 보고 길을 찾는다."), ""},
     0, 1780, 720, 1969, 6, 27, 25, 2, 6, {}, 0, RANGER, 4},
    {JOHAB("예린"), "Yerin", JOHAB("솔"), "Sol", JOHAB("불꽃"), "flames", JOHAB("차가운 물"), "cold water",
     {JOHAB("불의 주문을 연구한다."), JOHAB("성미가 급하다."), ""},
     1, 1650, 500, 1973, 1, 5, 21, 5, 5, {}, 3, MAGE, 4},
    {JOHAB("우진"), "Woojin", JOHAB("데일"), "Dale", JOHAB("고기 요리"), "roast meat",
     JOHAB("마법사"), "wizards", {JOHAB("떠돌이 용병."), JOHAB("도끼를 쓴다."), JOHAB("돈만 주면 싸운다.")},
     0, 1880, 900, 1965, 12, 1, 29, 1, 12, {}, 2, FIGHTER, 1},
    {JOHAB("다은"), "Daeun", JOHAB("마레"), "Mare", JOHAB("고양이"), "cats", JOHAB("개"), "dogs",
     {JOHAB("지붕 위를 달리는 소녀."), JOHAB("열쇠를 모은다."), ""},
     1, 1550, 420, 1976, 3, 3, 18, 8, 13, {}, 1, THIEF, 3},
    {JOHAB("현"), "Hyeon", JOHAB("오르"), "Orr", JOHAB("조용한 밤"), "quiet nights",
     JOHAB("언데드"), "the undead", {JOHAB("언덕 수도원의 수도승."), JOHAB("말이 적다."), ""},
     0, 1740, 680, 1967, 9, 9, 27, 3, 7, {}, 0, PRIEST, 3},
    {JOHAB("지아"), "Jia", JOHAB("엘"), "Elle", JOHAB("새소리"), "birdsong", JOHAB("연기"), "smoke",
     {JOHAB("숲의 요정에게 활을 배웠다."), ""}, 1, 1680, 530, 1972, 5, 12, 22, 10, 6, {}, 2, RANGER, 4},
    {JOHAB("석"), "Seok", JOHAB("그룬"), "Grun", JOHAB("맥주"), "ale", JOHAB("높은 곳"), "heights",
     {JOHAB("광산에서 온 장사."), JOHAB("돌도 주먹으로 깬다."), ""},
     0, 1560, 880, 1960, 11, 11, 34, 5, 2, {}, 4, FIGHTER, 1},
    {JOHAB("나래"), "Narae", JOHAB("피아"), "Pia", JOHAB("달빛"), "moonlight", JOHAB("천둥"), "thunder",
     {JOHAB("꿈에서 주문을 배운다."), ""}, 1, 1600, 450, 1977, 7, 7, 17, 15, 13, {}, 3, MAGE, 3},
    {JOHAB("준호"), "Junho", JOHAB("벤"), "Ben", JOHAB("지도"), "maps", JOHAB("함정"), "traps",
     {JOHAB("옛 무덤을 뒤지는 도굴꾼."), JOHAB("함정을 잘 찾는다."), ""},
     0, 1720, 640, 1970, 2, 28, 24, 1, 2, {}, 2, THIEF, 2},
    {JOHAB("보라"), "Bora", JOHAB("이브"), "Eve", JOHAB("약초"), "herbs", JOHAB("독버섯"), "toadstools",
     {JOHAB("마을의 약초꾼."), JOHAB("상처를 잘 꿰맨다."), ""},
     1, 1610, 490, 1973, 4, 4, 21, 13, 6, {}, 4, PRIEST, 4},
};

// Fills the whole field: strncpy pads a short text with zeros, and the last byte is set to 0
// because strncpy leaves a text of size - 1 bytes or more without an end. Such a text is cut at
// size - 1 bytes, and size must be at least 1.
void copy_text(char* field, size_t size, const char* text) {
    if (!text) text = "";
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

// A 64 x 32 portrait: a head with hair over a robe, on a dark ground.
PixelBox portrait(const Person& p) {
    // Later shapes cover earlier ones, so the order of the calls below is the order of the layers
    // from back to front.
    PixelBox b(64, 32);
    fill(b, 0, 0, 64, 32, 1);
    for (int y = 0; y < 32; y += 4) fill(b, 0, y, 64, 1, 8);
    disc(b, 32, 32, 22, 9, p.robe);                  // shoulders
    fill(b, 28, 19, 8, 5, 14);                       // neck
    disc(b, 32, 13, 11, 8, p.hair);                  // hair behind
    // Smaller than the hair disc (radii 9 x 7 against 11 x 8) and one row lower, so a rim of hair
    // stays visible at the top and sides.
    disc(b, 32, 14, 9, 7, 14);                       // face
    fill(b, 23, 6, 18, 3, p.hair);                   // fringe
    if (p.sex) {                                     // long hair
        fill(b, 21, 9, 3, 14, p.hair);
        fill(b, 40, 9, 3, 14, p.hair);
    }
    fill(b, 27, 13, 3, 1, 0);                        // eyes
    fill(b, 35, 13, 3, 1, 0);
    fill(b, 28, 12, 1, 1, 15);
    fill(b, 36, 12, 1, 1, 15);
    fill(b, 31, 15, 2, 2, 2);                        // nose
    fill(b, 29, 18, 6, 1, 12);                       // mouth
    switch (p.look) {
    case 1:  // beard
        fill(b, 26, 18, 12, 3, p.hair);
        fill(b, 28, 21, 8, 2, p.hair);
        // The beard has just covered the mouth row 18, so the mouth is drawn again on top.
        fill(b, 29, 18, 6, 1, 12);
        break;
    case 2:  // helmet with a nose guard
        disc(b, 32, 10, 11, 6, 7);
        fill(b, 21, 9, 22, 2, 2);
        fill(b, 31, 11, 2, 5, 7);
        break;
    case 3:  // hood
        // The hood's disc hides the head drawn so far, so the face, eyes, nose and mouth follow
        // once more. The light dots above the eyes are not repeated.
        disc(b, 32, 12, 13, 10, p.robe);
        disc(b, 32, 15, 8, 7, 14);
        fill(b, 27, 13, 3, 1, 0);
        fill(b, 35, 13, 3, 1, 0);
        fill(b, 31, 15, 2, 2, 2);
        fill(b, 29, 18, 6, 1, 12);
        break;
    case 4:  // headband
        fill(b, 23, 8, 18, 2, 12);
        fill(b, 41, 9, 4, 1, 12);
        break;
    }
    // The border comes last so that the robe and the background lines cannot run over it.
    frame(b, 0, 0, 64, 32, 3);
    return b;
}

// The rolled stats' random numbers: the same characters on every build.
uint32_t g_roll_seed = 1;
// Gives 0 to n - 1; n must not be 0. It takes the upper 16 bits because the low bits of such a
// generator repeat after a short cycle. It has this signature so that roll_stat can be handed it
// as its source of numbers.
int roll(int n) {
    g_roll_seed = g_roll_seed * 1103515245u + 12345u;
    return int((g_roll_seed >> 16) % unsigned(n));
}

// The seed depends on the number alone, so a character's rolls do not depend on how many were
// drawn for the ones before. Moving a row, or inserting one above it, changes its number and so
// its rolled stats; appending at the end leaves the others as they are.
Charctor make_character(const Person& p, int number) {
    g_roll_seed = 0x5EEDu + uint32_t(number) * 7919u;
    Charctor c;
    PixelBox face = portrait(p);
    for (int pl = 0; pl < 4; pl++) {
        // One colour plane of 64 x 32 pixels at 8 pixels a byte is 256 bytes, so the four planes
        // fill 1024 bytes of c.face, one after the other.
        std::vector<uint8_t> bytes = plane_bytes(face, pl, 1);
        std::memcpy(c.face + pl * 256, bytes.data(), 256);
    }
    copy_text(c.name, sizeof c.name, p.name);
    copy_text(c.ename, sizeof c.ename, p.ename);
    copy_text(c.fname, sizeof c.fname, p.fname);
    copy_text(c.efname, sizeof c.efname, p.efname);
    copy_text(c.obj1, sizeof c.obj1, p.likes);
    copy_text(c.eobj1, sizeof c.eobj1, p.elikes);
    copy_text(c.obj2, sizeof c.obj2, p.dislikes);
    copy_text(c.eobj2, sizeof c.eobj2, p.edislikes);
    for (int i = 0; i < 3; i++)
        copy_text(c.prof + i * Charctor::PROF_LINE, Charctor::PROF_LINE, p.prof[i]);
    c.sex = int8_t(p.sex);
    c.high = int16_t(p.height);
    c.y = int16_t(p.year);
    c.m = int8_t(p.month);
    c.d = int8_t(p.day);
    // The age is stored as given, not worked out from the birth year. Year plus age gives the same
    // sum in every row (1970 + 24, 1973 + 21), so change both together.
    c.old = int16_t(p.age);
    for (int i = 0; i < PRM_COUNT; i++) {
        Prm& s = c.prm[i];
        s.tp = int8_t(p.type);
        // Only the first PRM_T stats can be rolled, as CALLINGS has no columns beyond them. The
        // level is set before roll_stat gets the stat; the remaining entries take the plain values
        // even in a rolled row.
        if (p.calling >= 0 && i < PRM_T) {
            s.lv = CALLINGS[p.calling][i];
            roll_stat(s, roll);
        } else {
            s.nw = s.n = int16_t(p.levels[i]);
            s.lv = i < PRM_T ? 1 : 0;
        }
    }
    // Must follow the loop, which has just given this entry the value from levels.
    c.prm[PRM_WT].nw = c.prm[PRM_WT].n = int16_t(p.weight);
    reset_runtime_values(c);
    return c;
}

}  // namespace

// The number passed on is the count of characters made so far, so the first row gets 0. The result
// keeps the row order, which kit_user relies on for the party.
std::vector<Charctor> kit_characters() {
    std::vector<Charctor> v;
    for (const Person& p : PEOPLE) v.push_back(make_character(p, int(v.size())));
    return v;
}

// Builds everything in memory and writes no file. It needs at least four rows in PEOPLE, since the
// first four are taken without a check.
UserFile kit_user() {
    UserFile u;
    std::vector<Charctor> chars = kit_characters();
    for (int k = 0; k < 4; k++) write_charctor(chars[k], u.party[k]);
    // Free item entries: definition 0, not placed, no spell.
    for (auto& it : u.items) {
        // These marks are set before add_level_showcase receives u, so the loop cannot overwrite
        // entries changed there.
        it[19] = it[20] = 0xFF;
        it[28] = 0xFF;
    }
    // A throwaway record: the call needs a level to work on, but here only its changes to u are
    // kept.
    LevelRecord level1;  // the showcase's chains go to LMAP.ORG through kit_levels
    add_level_showcase(level1, u);
    ETC_DATA& e = u.etc;
    e.x = 6;
    e.y = 1;
    e.z = 3;
    e.v = 0;  // facing the text wall of the first room
    e.fl = 1;
    // The sizeof gives the length of the text with its end zero only while the constant is a char
    // array; a pointer would give the pointer's size. The array must also fit in bgmstr.
    std::memcpy(e.bgmstr, KIT_FIRST_LEVEL_SONG, sizeof KIT_FIRST_LEVEL_SONG);
    e._3dmode = 1;
    e.movef = 1;
    e.tmode = 1;
    // Takes the settings from the same function that fills ZK.ENV, so the saved state and that
    // file start out in agreement.
    kit_settings().to_state(e);
    return u;
}

// Encodes one UserFile twice, with the flag false for the master and true for the working file,
// each into a buffer of its own size. If the first write fails the second is not tried, and error
// keeps the first message.
bool write_user(const std::string& dir, std::string& error) {
    UserFile u = kit_user();
    std::vector<uint8_t> master(UserFile::SIZE), work(UserFile::WORK_SIZE);
    u.encode(master.data(), false);
    u.encode(work.data(), true);
    return write_file(dir, "USER.ORG", master, error) && write_file(dir, "USER.$$$", work, error);
}

}  // namespace starter
