// The item editor's edit screen: the 59 fields of one item, their editors (numbers, the name,
// the kind menu, the toggles, the collision sound, the transformation dialog, the pictures) and
// the moves between fields and items.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "editors/formats/le.h"
#include "editors/framework/framework.h"
#include "editors/framework/view_pictures.h"
#include "editors/itemed/itemed.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/screen_area.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "sound/bgm.h"

namespace itemed {

using namespace formats;

namespace {

using I = ItemRecord;

// The kind picks the branch in draw_field and in edit_field, so a new kind needs a case in both,
// and one in starts_edit if a typed key should open it.
enum Kind : uint8_t {
    NUMBER,    // a value edited in place with SET1
    LABEL,     // field 0: the row number; Enter leaves
    NAME, PICTURE, HAND, ITEM_KIND, IMPORTANT, SOUND, RULES, WEAR,
};
// Width and sign of the stored number: value_of widens by it and store narrows by it.
enum Type : uint8_t { S8, U8, S16, U16 };

// A field's index in kFields is its number everywhere else: kMoves is indexed by it,
// ItemList.field holds it, and the picture fields are drawn by the fixed numbers 40 and 41.
struct Field {
    uint8_t kind;
    uint8_t col, row;     // where it is drawn
    uint8_t edit_col;     // where its number is edited (on the drawn row)
    uint8_t offset;       // in the record (WEAR: the bit number of the word at 62)
    uint8_t type;
    int min, max;
    const char* text;     // the drawn text: a format for the value
    const char* help;     // the guide line's text while the field is current
};

// The help text is converted here, but the drawn text is passed through as it is, so an entry with
// Korean in it has to wrap its own text in JOHAB.
#define F(kind, col, row, ecol, off, type, min, max, text, help) \
    Field{kind, col, row, ecol, off, type, min, max, text, JOHAB(help)}
// The number has no label, so the column it is drawn at is also the column it is edited at.
#define N7(col, row, off, type, min, max, help) F(NUMBER, col, row, col, off, type, min, max, "%7d", help)
// The label literal is joined to "%7d" before the conversion. The edit column must equal the drawn
// column plus the label's bytes, two for a Korean letter: a 16-byte label at column 4 gives 20, a
// 15-byte one at 56 gives 71. A label of another length would put the editor beside the number.
#define NL(col, row, ecol, off, type, min, max, label, help) \
    F(NUMBER, col, row, ecol, off, type, min, max, JOHAB(label "%7d"), help)

// Inserting or moving an entry renumbers the fields after it, so the rows and targets of kMoves
// and the literal 40, 41 and 59 elsewhere must change with it. A number's limits are handed to
// SET1; for the toggles, the kind and the sound, the code of their own editors decides the values.
const Field kFields[59] = {
    F(LABEL, 3, 2, 0, 0, U8, 0, 0, "No.%3d", "리턴 키를 누르면 바뀐 곳을 세이브하고 선택 화면으로 돌아간다."),
    F(NAME, 11, 2, 11, I::NAME, U8, 0, 0, "", "아이템의 이름(31바이트 이내)"),
    N7(18, 7, I::SHARPNESS, S16, 0, 32767, "무기로써 사용한 경우 잘 베어지는 정도. 수치가 크면 잘 베어진다. (0 ~ 32767)"),
    N7(27, 7, I::MIN_SHARPNESS, S16, 0, 32767, "최소의 날카로움.이 수치 보다 날카로움이 떨어지면 변형해 버린다. (0 ~ 32767)"),
    N7(36, 7, I::MAX_SHARPNESS, S16, 0, 32767, "최대의 날카로움.이 수치 보다 날카로움이 올라가면 변형해 버린다. (0 ~ 32767)"),
    N7(45, 7, I::SHARPNESS_CHANGE, S8, -128, 127, "엔트로피가 1 줄어든 경우에 함께하는, 날카로움의 증가량 (-128 ~ 127)"),
    N7(18, 8, I::HARDNESS, S16, 0, 32767, "아이템의 단단함. 방어구로써의 방어력. 수치가 클 수록 단단함. (0 ~ 32767)"),
    N7(27, 8, I::MIN_HARDNESS, S16, 0, 32767, "최소의 단단함. 이 수치보다 부드럽게 되면 변형해 버린다. (0 ~ 32767)"),
    N7(36, 8, I::MAX_HARDNESS, S16, 0, 32767, "최대의 단단함. 이 수치보다 단단하게 되면 변형해 버린다. (0 ~ 32767)"),
    N7(45, 8, I::HARDNESS_CHANGE, S8, -128, 127, "엔트로피가 1 줄어든 경우에 함께하는, 단단함의 증가량 (-128 ~ 127)"),
    N7(18, 9, I::WEIGHT, U16, 0, 32767, "아이템의 무게. 설정치 * 100g(그램)이 된다 (0 ~ 32767)"),
    N7(27, 9, I::MIN_WEIGHT, U16, 0, 32767, "최소 무게. 이 수치보다 가볍게 되면 변형해 버린다. (0 ~ 32767)"),
    N7(36, 9, I::MAX_WEIGHT, U16, 0, 32767, "최대 무게. 이 수치보다 무겁게 되면 변형해 버린다. (0 ~ 32767)"),
    N7(45, 9, I::WEIGHT_CHANGE, S8, -128, 127, "엔트로피가 1 줄어든 경우에 함께하는 무게의 증가량 (-128 ~ 127)"),
    N7(18, 10, I::TEMPERATURE, S16, -32767, 32767, "아이템의 보존온도. 단위는 섭씨. (-32767 ~ 32767)"),
    N7(27, 10, I::MIN_TEMPERATURE, S16, -32767, 32767, "최소 온도. 이 수치보다 차갑게 되면 변형해 버린다. (-32767 ~ 32767)"),
    N7(36, 10, I::MAX_TEMPERATURE, S16, -32767, 32767, "최대 온도. 이 수치보다 뜨겁게 되면 변형해 버린다. (-32767 ~ 32767)"),
    N7(45, 10, I::TEMPERATURE_CHANGE, S8, -128, 127, "엔트로피가 1 줄어든 경우에 함께하는 온도의 증가량. (-128 ~ 127)"),
    N7(18, 11, I::NUTRITION, S16, -32767, 32767, "아이템의 영양가. 수치가 클 수록 영양가가 높다. (-32767 ~ 32767)"),
    N7(27, 11, I::MIN_NUTRITION, S16, -32767, 32767, "최소 영양가. 이 수치보다 영양이 줄어들면 변형해 버린다. (-32767 ~ 32767)"),
    N7(36, 11, I::MAX_NUTRITION, S16, -32767, 32767, "최대 영양가. 이 수치보다 영양이 늘어나면 변형해 버린다. (-32767 ~ 32767)"),
    N7(45, 11, I::NUTRITION_CHANGE, S8, -128, 127, "엔트로피가 1 줄어든 경우에 함께하는 영양가의 증가량. (-128 ~ 127)"),
    N7(18, 12, I::ENTROPY, U8, 0, 255, "아이템의 엔트로피. 수치가 작을 수록 새로운 것. (0 ~ 255)"),
    N7(36, 12, I::MAX_ENTROPY, U8, 0, 255, "최대 엔트로피. 이 수치보다 낡게 되면 변형해 버린다. (0 ~ 255)"),
    NL(4, 15, 20, 43, S8, -128, 127, "M H P 증감      ", "먹은 경우, 혹은 장착한 경우의 MHP의 증가량. (-128 ~ 127)"),
    NL(4, 16, 20, 47, S8, -128, 127, "공격력 증감     ", "먹은 경우, 혹은 장착한 경우의 공격력의 증가량. (-128 ~ 127)"),
    NL(4, 17, 20, 50, S8, -128, 127, "민첩함 증감     ", "먹은 경우, 혹은 장착한 경우의 민첩함의 증가량. (-128 ~ 127)"),
    NL(4, 18, 20, 49, S8, -128, 127, "운반력 증감     ", "먹은 경우, 혹은 장착한 경우의 운반력의 증가량. (-128 ~ 127)"),
    NL(4, 19, 20, 46, S8, -128, 127, "내열력 증감     ", "먹은 경우, 혹은 장착한 경우의 내열력의 증가량. (-128 ~ 127)"),
    NL(4, 20, 20, 53, S8, -128, 127, "마법지식 증강   ", "먹은 경우, 혹은 장착한 경우의 마법지식의 증가량. (-128 ~ 127)"),
    NL(4, 21, 20, 52, S8, -128, 127, "감정력 증감     ", "먹은 경우, 혹은 장착한 경우의 감정력의 증가량. (-128 ~ 127)"),
    NL(4, 22, 20, 57, S8, -128, 127, "치아 강도 증감  ", "먹은 경우, 혹은 장착한 경우의 위장 강도의 증가량. (-128 ~ 127)"),
    NL(29, 15, 45, 44, S8, -128, 127, "M M P 증감      ", "먹은 경우, 혹은 장착한 경우의 MMP의 증가량. (-128 ~ 127)"),
    NL(29, 16, 45, 45, S8, -128, 127, "방어력 증감     ", "먹은 경우, 혹은 장착한 경우의 방어력의 증가량. (-128 ~ 127)"),
    NL(29, 17, 45, 48, S8, -128, 127, "원투력 증감     ", "먹은 경우, 혹은 장착한 경우의 원투력의 증가량. (-128 ~ 127)"),
    NL(29, 18, 45, 51, S8, -128, 127, "폐활량 증감     ", "먹은 경우, 혹은 장착한 경우의 폐활량의 증가량. (-128 ~ 127)"),
    NL(29, 19, 45, 56, S8, -128, 127, "내독성 증감     ", "먹은 경우, 혹은 장착한 경우의 내독성의 증가량. (-128 ~ 127)"),
    NL(29, 20, 45, 54, S8, -128, 127, "집중력 증감     ", "먹은 경우, 혹은 장착한 경우의 집중력의 증가량. (-128 ~ 127)"),
    NL(29, 21, 45, 55, S8, -128, 127, "도둑질실력 증감 ", "먹은 경우, 혹은 장착한 경우의 도둑질 솜씨의 증가량. (-128 ~ 127)"),
    NL(29, 22, 45, I::DURATION, U8, 0, 255, "지속시간(장비:0)", "먹은 경우에 효과의 지속시간. 255는 영원히 지속. 장비는 0으로 한다. (0~255)"),
    F(PICTURE, 0, 0, 0, 0, U8, 0, 0, "", "3D 윈도우에 표시하는 아이템의 그래픽 데이터"),
    F(HAND, 0, 0, 0, 0, U8, 0, 0, "", "손에 가진 경우에 표시하는 아이템의 그래픽 데이터"),
    F(ITEM_KIND, 56, 9, 0, I::KIND, U8, 0, 12, "", "아이템의 특성등을 설정한다. 리턴 키로 메뉴 표시."),
    NL(56, 10, 71, I::ITEM_SIZE, S8, 0, 16, "크기           ", "크기에 의해 상자, 가방등에 수납할 수 있는 지가 정해진다. (0 ~ 16)"),
    NL(56, 11, 71, I::MAGIC_RESISTANCE, U8, 0, 255, "대 마법력      ", "마법에 대한 저항력. 수치가 클 수록 마법에 잘 안걸린다. (0 ~ 255)"),
    NL(56, 12, 71, I::IDENT_RESISTANCE, U8, 0, 255, "대 감정력      ", "감정하기 힘든 정도. 수치가 클 수록 정체를 알기 힘들게 된다. (0 ~ 255)"),
    NL(56, 13, 71, I::SHOCK_RESISTANCE, U8, 0, 255, "대 충격력      ", "플레이어의 공격에 대한 저항력. 수치가 클 수록 잘 안부서진다. (0 ~ 255)"),
    F(IMPORTANT, 56, 14, 0, I::IMPORTANT, U8, 0, 1, JOHAB("중요 아이템 속성  %s"), "'있다'라고 해놓으면 먹을 수 없게 된다. 열쇠등에 설정한다."),
    NL(56, 15, 71, I::THROW_EASE, U8, 0, 255, "투척 용이도    ", "던지는 무기로 사용할 때의 투척 용이도.수치가 클 수록 던지기 쉽다. (0 ~ 255)"),
    NL(56, 16, 71, I::HOLD_EASE, U8, 0, 255, "소지 용이도    ", "무기로 사용한 경우에 소지 용이도. 수치가 클 수록 던지기 쉽다. (0 ~ 255)"),
    NL(56, 17, 71, I::CAPACITY, U8, 0, 24, "수납 숫자      ", "안에 넣을 수 있는 아이템의 수. 상자 아이템에 사용한다. (0 ~ 24)"),
    F(SOUND, 56, 18, 0, I::SOUND, U8, 0, 26, JOHAB("충돌시 효과음      [%c]"), "아이템이 플레이어에 충돌한 경우에 발생하는 효과음. ('@' ~ 'Z')"),
    F(RULES, 56, 19, 0, I::RULES, U8, 0, 0, JOHAB("변형 조건 설정        "), "아이템의 변형 조건을 설정한다. 리턴으로 메뉴 표시."),
    F(WEAR, 56, 21, 0, 15, U8, 0, 1, JOHAB("두"), "머리에 장착할 수 있는 가를 결정한다."),
    F(WEAR, 60, 21, 0, 14, U8, 0, 1, JOHAB("목"), "목에 장착할 수 있는 가를 결정한다."),
    F(WEAR, 64, 21, 0, 13, U8, 0, 1, JOHAB("몸"), "몸통에 장착할 수 있는 가를 결정한다."),
    F(WEAR, 68, 21, 0, 12, U8, 0, 1, JOHAB("팔"), "팔에 장착할 수 있는 가를 결정한다."),
    F(WEAR, 72, 21, 0, 11, U8, 0, 1, JOHAB("요"), "허리에 장착할 수 있는 가를 결정한다."),
    F(WEAR, 76, 21, 0, 10, U8, 0, 1, JOHAB("발"), "다리에 장착할 수 있는 가를 결정한다."),
};
#undef F
#undef N7
#undef NL

// The field each arrow key reaches: Up, Down, Left, Right.
const uint8_t kMoves[59][4] = {
    {58, 2, 58, 1},   {58, 2, 0, 40},   {0, 6, 1, 3},     {1, 7, 2, 4},     {1, 8, 3, 5},
    {1, 9, 4, 40},    {2, 10, 5, 7},    {3, 11, 6, 8},    {4, 12, 7, 9},    {5, 13, 8, 40},
    {6, 14, 9, 11},   {7, 15, 10, 12},  {8, 16, 11, 13},  {9, 17, 12, 42},  {10, 18, 13, 15},
    {11, 19, 14, 16}, {12, 20, 15, 17}, {13, 21, 16, 43}, {14, 22, 17, 19}, {15, 22, 18, 20},
    {16, 23, 19, 21}, {17, 23, 20, 44}, {18, 24, 21, 23}, {20, 32, 22, 45}, {22, 25, 24, 32},
    {24, 26, 25, 33}, {25, 27, 26, 34}, {26, 28, 27, 35}, {27, 29, 28, 36}, {28, 30, 29, 37},
    {29, 31, 30, 38}, {30, 32, 31, 39}, {23, 33, 24, 48}, {32, 34, 25, 49}, {33, 35, 26, 50},
    {34, 36, 27, 51}, {35, 37, 28, 52}, {36, 38, 29, 52}, {37, 39, 30, 53}, {38, 40, 31, 53},
    {39, 42, 1, 41},  {40, 42, 40, 41}, {40, 43, 13, 42}, {42, 44, 17, 43}, {43, 45, 21, 44},
    {44, 46, 21, 45}, {45, 47, 21, 46}, {46, 48, 32, 47}, {47, 49, 32, 48}, {48, 50, 33, 49},
    {49, 51, 34, 50}, {50, 52, 35, 51}, {51, 53, 36, 52}, {52, 54, 38, 54}, {52, 55, 53, 55},
    {52, 56, 54, 56}, {52, 57, 55, 57}, {52, 58, 56, 58}, {52, 0, 57, 0},
};

// A label's position is the number given to FKEYREV when its key is pressed: 5 for T, 6 for B, 9
// for E, 15 for R, 16 for F and 19 for Q.
const char* const kEditLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝  "),
    "       ", "       ", JOHAB("E 마침 "), "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), "       ", "       ", JOHAB("Q끝내기"),
};

// The position is the value kept in the record's kind byte, so the order cannot change without
// changing what saved items mean. Each text starts with a letter and a colon, two bytes that
// draw_field skips.
const char* const kKinds[14] = {
    JOHAB("A:일반 아이템"), JOHAB("B:두루마리"), JOHAB("C:빈그릇"),    JOHAB("D:액체"),
    JOHAB("E:조명"),        JOHAB("F:지도"),     JOHAB("G:나침반"),    JOHAB("H:잠망경"),
    JOHAB("I:연필"),        JOHAB("J:빨간 색연필"), JOHAB("K:파란 색연필"), JOHAB("L:장식품"),
    JOHAB("M:발광석"),      "",
};

// The rules' menu texts up to their targets, 30 bytes each.
const char* const kRules[ITEM_RULE_COUNT] = {
    JOHAB("A:최대 날카로움에 의한 변형   "), JOHAB("B:최소 날카로움에 의한 변형   "),
    JOHAB("C:최대 단단함에 의한 변형     "), JOHAB("D:최소 단단함에 의한 변형     "),
    JOHAB("E:최대 무게에 의한 변형       "), JOHAB("F:최소 무게에 의한 변형       "),
    JOHAB("G:최대 온도에 의한 변형       "), JOHAB("H:최소 온도에 의한 변형       "),
    JOHAB("I:최대 엔트로피에 의한 변형   "), JOHAB("J:외소 엔트로피에 의한 변형   "),
    JOHAB("K:던져질 때의 변형            "), JOHAB("L:충돌에 의한 변형            "),
};
// An entry is the 30-byte rule text followed by the target padded to 32 bytes, 62 together; the
// buffers in rules_dialog add one byte for the terminator.
constexpr int RULE_TEXT = 30, RULE_ENTRY = 62;

// Copied back when the user confirms leaving without the changes.
uint8_t g_discard[RECORD];  // the record as it was when the screen opened
// Points into the loaded catalogue, not to a copy: each edit changes the record in memory at once,
// and the file follows when edit_screen ends. It must be fetched again after anything that reloads
// the catalogue.
uint8_t* g_rec = nullptr;   // the record on screen
int g_row = 0;              // its list row

// The same byte reads differently by type: 0xFF is -1 as S8 and 255 as U8. Edits and drawing both
// go through here, so they agree on the sign.
long value_of(const Field& f) {
    const uint8_t* p = g_rec + f.offset;
    switch (f.type) {
    case S8: return int8_t(*p);
    case S16: return get_s16(p);
    case U16: return get_u16(p);
    default: return *p;
    }
}

// Narrowing keeps the low bits, which serves signed and unsigned types alike: -1 is stored as 0xFF
// in a byte and as 0xFFFF in a word, and value_of brings the sign back.
void store(const Field& f, long v) {
    uint8_t* p = g_rec + f.offset;
    if (f.type == S16 || f.type == U16)
        put_u16(p, uint16_t(v));
    else
        *p = uint8_t(v);
}

uint16_t equip() { return get_u16(g_rec + I::EQUIP); }

// A text of the record, at most its field, in a buffer of its own.
const char* item_name(const uint8_t* record) {
    // The buffer is shared by all calls, so a result must be used or copied before the next call.
    static char name[I::NAME_SIZE];
    // The precision stops the read inside the name field even when the record has no terminating
    // zero there.
    std::snprintf(name, sizeof name, "%.*s", int(sizeof name - 1), reinterpret_cast<const char*>(record));
    return name;
}

// TEXTKANJI is put to 0 while the line glyphs go out as single codes and back to 1 afterwards, the
// mode in which the Korean texts are written.
void glyphs(int col, int row, int attr, std::initializer_list<int> codes) {
    text_at(col, row, attr);
    TEXTKANJI(0);
    for (int c : codes) _X_PUTCH(unsigned(c));
    TEXTKANJI(1);
}

void glyph_run(int col, int row, int code, int n) {
    text_at(col, row, 9);
    TEXTKANJI(0);
    for (int i = 0; i < n; ++i) _X_PUTCH(unsigned(code));
    TEXTKANJI(1);
}

// Draws field n from the record's present contents, so it serves for the first drawing, for moving
// the highlight and for showing an edited value.
void draw_field(int n, bool lit) {
    const Field& f = kFields[n];
    const int attr = lit ? 0x20B : 3;
    TEXTKANJI(1);
    switch (f.kind) {
    case LABEL: text_at(f.col, f.row, attr); _x_cprintf("No.%3d", g_row); break;
    case NAME: text_at(f.col, f.row, attr); _X_CPUTS(PADSTR(item_name(g_rec), 32)); break;
    // value_of gives a long while the format takes an int, so the cast is needed for the variable
    // argument; the value passes through 16 bits on the way.
    case NUMBER: text_at(f.col, f.row, attr); _x_cprintf(f.text, int(int16_t(value_of(f)))); break;
    case PICTURE: picture_frame(438, 11, 116, 44, lit); break;
    case HAND: picture_frame(574, 11, 28, 14, lit); break;
    case ITEM_KIND: {
        const int k = g_rec[I::KIND];
        text_at(f.col, f.row, attr);
        // The kind is checked against the table before it is used as an index, and a byte outside
        // it shows as "?". The + 2 steps over the letter and colon, so "A:" is not drawn.
        _x_cprintf(JOHAB("종류      %12s"), k < ITEM_KIND_COUNT ? kKinds[k] + 2 : "?");
        break;
    }
    case IMPORTANT:
        text_at(f.col, f.row, attr);
        _x_cprintf(f.text, g_rec[I::IMPORTANT] == 1 ? JOHAB("있음") : JOHAB("없음"));
        break;
    // The stored number counts from '@': 0 shows as '@' (64), 1 as 'A' and 26 as 'Z' (90).
    case SOUND: text_at(f.col, f.row, attr); _x_cprintf(f.text, (g_rec[I::SOUND] + 64) & 0xFF); break;
    case RULES: text_at(f.col, f.row, attr); _X_CPUTS(f.text); break;
    case WEAR: {
        // The shift binds tighter than the &, so this takes the single bit numbered by offset: 15
        // for the head tests 0x8000, 10 for the feet tests 0x0400.
        const bool set = equip() >> f.offset & 1;
        // The box is two glyphs wide, like the two-byte letter written under it, and the pair of
        // codes shows whether the bit is set.
        glyphs(f.col, f.row, attr, {set ? 0x12 : 0x10, set ? 0x13 : 0x11});
        text_at(f.col, f.row + 1, attr);
        _X_CPUTS(f.text);
        break;
    }
    }
}

// The guide line is blanked first so that a shorter text leaves nothing of the longer one before
// it. The window is then narrowed to that one line, which makes position 1,1 its column 3, and is
// opened to the full screen again at the end because other drawing counts from the screen's
// corner.
void show_help(int n) {
    text_at(3, 24, 0x203);
    for (int i = 0; i < 76; ++i) _X_PUTCH(' ');
    _X_WINDOW(3, 24, 78, 24);
    _X_GOTOXY(1, 1);
    CPUTSLEN(kFields[n].help, 77);
    _X_WINDOW(1, 1, 80, 25);
}

// Draws what ITEM_PICTURES holds at the moment; read_item_pictures must have filled it for the
// item on screen.
void draw_pictures() {
    draw_item_picture(NEAR_X, NEAR_Y, ITEM_PICTURES);
    draw_hand_picture(HAND_X, HAND_Y, ITEM_PICTURES);
}

// The boxes of line glyphs round the property grid, the bonus block and the right-hand column.
void draw_frame() {
    // The dividers stand one column to the left of the number columns 18, 27, 36 and 45.
    frame_box(3, 6, 53, 13, {17, 26, 35, 44});
    frame_box(3, 14, 53, 23, {28});
    frame_box(55, 8, 78, 23);
    glyphs(55, 20, 9, {0x93});
    // The 22 glyphs fill columns 56 to 77 between the joints at 55 and 78, parting the values
    // above from the wear toggles on rows 21 and 22.
    glyph_run(56, 20, 0x95, 22);
    glyphs(78, 20, 9, {0x92});
    static const char* const heads[] = {JOHAB("초기치"), JOHAB("최소치"), JOHAB("최대치"), JOHAB("변화량")};
    for (int i = 0; i < 4; ++i) {
        text_at(19 + 9 * i, 5, 3);
        _X_CPUTS(heads[i]);
    }
    static const char* const rows[] = {JOHAB("민첩함  "), JOHAB("단단함"), JOHAB("무게  "),
                                       JOHAB("온도"),     JOHAB("영양가"), JOHAB("엔트로피    ")};
    for (int i = 0; i < 6; ++i) {
        text_at(4, 7 + i, 3);
        _X_CPUTS(rows[i]);
    }
    // Entropy has no minimum field and no change field in kFields, so these two cells of its row
    // are filled here with fixed contents.
    text_at(28, 12, 3);
    _X_CPUTS(JOHAB("0 고정"));
    glyph_run(46, 12, 0x95, 5);
}

void draw_screen() {
    _X_WINDOW(3, 2, 78, 23);
    _X_TEXTATTR(3);
    _X_CLRSCR();
    // Pictures belong to the item's slot, not to its list row, hence the map. The read comes
    // before draw_pictures, which draws from the buffer it fills.
    read_item_pictures(ItemList.map[g_row]);
    draw_pictures();
    draw_frame();
    for (int n = 0; n < 59; ++n) draw_field(n, false);
}

void bell() { _X_PUTCH(7); }

void edit_name() {
    // The picture area is blanked while the name is typed; the picture and its frame are drawn
    // again at the end.
    BOXFILL(438, 16, 59, 40, 0, 0);
    // The line editor works on a copy, so that Esc leaves the record's name as it was.
    char buf[I::NAME_SIZE];
    std::snprintf(buf, sizeof buf, "%s", item_name(g_rec));
    text_at(11, 2, 3);
    TEXTLINE.chgattr(0x203);
    const LabelTable kept = FPT;
    // The key labels are taken away while letters are text and not commands, then the kept table
    // is put back.
    FPT = nullptr;
    PUTFUNC();
    TEXTLINE.edit(buf, int(sizeof buf));
    FPT = kept;
    PUTFUNC();
    TEXTLINE.chgattr(3);
    if (TEXTLINE.rscode() != KEY_ESC) {
        // Clearing the whole field first removes the tail of a longer old name and leaves zeros
        // after the new one: "AB" over "ABCDEF" must not keep "CDEF" in the record.
        std::memset(g_rec, 0, I::NAME_SIZE);
        std::memcpy(g_rec, buf, std::strlen(buf));
    }
    // Bit 5 of the start line, 0x20, tells the BIOS to hide the text cursor.
    pc::int10_set_cursor_shape(0x20, 0x00);
    text_at(11, 2, 0x20B);
    _X_CPUTS(PADSTR(item_name(g_rec), 32));
    draw_item_picture(NEAR_X, NEAR_Y, ITEM_PICTURES);
    draw_field(40, false);
}

// The one empty vessel is the item on screen when its record says so, and no longer it when
// the record says otherwise; kept in step after the kind menu, a discarded edit and the
// catalogue read again around the pixel editor (which knows only the file's kinds).
void vessel_follows_record() {
    // The vessel is remembered by slot, which stays the same when rows are swapped or moved. Zero
    // stands for no vessel.
    const int slot = ItemList.map[g_row];
    if (g_rec[I::KIND] == KIND_VESSEL)
        ItemList.vessel = int16_t(slot);
    else if (ItemList.vessel == slot)
        ItemList.vessel = 0;
}

void edit_kind() {
    const int choice = MENUBOX(3, 4, kKinds, JOHAB("아이템의 종류를 선택해 주십시오."), JOHAB("ESC:취소"));
    // Menu choices count from 1, so anything lower means that nothing was chosen.
    if (choice < 1) return;
    const int slot = ItemList.map[g_row];
    // A second vessel is refused, but choosing the kind again for the item that already is the
    // vessel passes.
    if (choice - 1 == KIND_VESSEL && ItemList.vessel != 0 && ItemList.vessel != slot) {
        // The message must name a list row while the vessel is known by slot, so the map is
        // searched backwards for the row that holds it.
        int q = 1;
        while (q < LIST_ROWS && ItemList.map[q] != ItemList.vessel) ++q;
        char text[160];
        std::snprintf(text, sizeof text,
                      JOHAB("빈그릇은 하나밖에 설정할 수 없습니다.No.%3d을 빈그릇이 아닌 것으로 설정해 주십시오."), q);
        ERRMESS("", 0x20F, text);
        return;
    }
    g_rec[I::KIND] = uint8_t(choice - 1);
    vessel_follows_record();
}

// Stays in the loop so that several sounds can be tried in a row; each letter is stored, played
// and drawn before the next key is read.
void edit_sound(int n) {
    for (;;) {
        const int k = GETUKEY();
        if (k < '@' || k > 'Z') {
            // The key that ended the input is the screen's next; an extended one is dropped.
            if (k < 0x100) pc::ungetch(k);
            return;
        }
        g_rec[I::SOUND] = uint8_t(k - '@');
        // '@' stores 0 and plays nothing; 'A' to 'Z' store 1 to 26 and are played at once.
        if (k != '@') BGM.effect(char(k), 0);
        draw_field(n, true);
    }
}

// The rule's title for the second menu: its text after the letter, cut to at most 22 bytes
// without splitting a two-byte code, and a blank.
void rule_title(int rule, char* out) {
    const char* text = kRules[rule] + 2;
    int n = 0;
    while (text[n]) {
        // A set high bit marks the first byte of a two-byte code, so both bytes are counted
        // together.
        const int w = (uint8_t(text[n]) & 0x80) ? 2 : 1;
        // Tested before the width is added: at 21 bytes a two-byte letter would reach 23, so the
        // text ends at 21 and not in the middle of the letter.
        if (n + w > 22) break;
        n += w;
    }
    std::snprintf(out, 32, "%.*s ", n, text);  // n <= 22
}

// The target item chosen on the list for row r; its row, 0 after Esc.
int choose_target() {
    const LabelTable kept = FPT;
    // list_screen sets the current field to 0, so it is kept here and put back before the edit
    // screen goes on.
    const int field = ItemList.field;
    // With full at 0 the list accepts movement, jump, search, Enter and Esc, but none of the
    // commands that change the catalogue.
    ItemList.full = 0;
    // The edit screen's rows kept here, not in the framework's one save buffer, which the list's
    // number and search boxes use again while the target is chosen.
    static uint8_t rows[80 * 24 * 4];
    _X_GETTEXT(1, 1, 80, 24, rows);
    BOXFILL(428, 8, 180, 50, 0, 0);
    // The list opens with the edited item at its top. Near the end, where that would run past the
    // last row, it opens on the last page with the cursor moved down to the item.
    if (g_row < LAST_TOP + 1)
        ItemList.top = int16_t(g_row), ItemList.cursor = 0;
    else
        ItemList.top = LAST_TOP, ItemList.cursor = int16_t(g_row - LAST_TOP);
    ItemList.mark[g_row] = 1;
    const int end = list_screen(JOHAB("변형후의 아이템을 선택하십시오. (ESC:취소)"), 0x20B);
    ItemList.mark[g_row] = 0;
    FPT = kept;
    PUTFUNC();
    ItemList.full = 1;
    // The rows put back first: the pictures lie under text cells that the list wrote on.
    _X_PUTTEXT(1, 1, 80, 24, rows);
    draw_pictures();
    draw_field(40, false);
    draw_field(41, false);
    ItemList.field = int16_t(field);
    // The list leaves its cursor on the chosen row, so current() is still that row here.
    return end == KEY_ENTER ? ItemList.current() : 0;
}

void rules_dialog() {
    static char entries[ITEM_RULE_COUNT][RULE_ENTRY + 1];
    const char* list[ITEM_RULE_COUNT + 1];
    int last = 0;
    // The entries are built again on every round because the last choice may have changed a
    // target; last brings the menu back to the rule just edited.
    for (;;) {
        for (int i = 0; i < ITEM_RULE_COUNT; ++i) {
            // The byte is either one of the two special values or a slot number. The special
            // values are tested first, and the range check keeps any other byte from indexing past
            // the records.
            const int target = g_rec[I::RULES + i];
            const char* text = target == RULE_NONE ? JOHAB("없음")
                               : target == RULE_VANISH ? JOHAB("소멸")
                               : target < ITEM_SLOTS ? item_name(item_record(target))
                                                     : "?";
            // item_name's shared buffer is copied into the entry here, before the next round
            // overwrites it.
            std::snprintf(entries[i], sizeof entries[i], "%s%-32s", kRules[i], text);
            list[i] = entries[i];
        }
        list[ITEM_RULE_COUNT] = "";
        char title[72];
        std::snprintf(title, sizeof title, "%s%47s", JOHAB("선택하여 주십시오"), "");
        // Taking 1 from the choice gives the rule's index, and a menu left without a choice
        // becomes negative and ends the dialog.
        const int rule = MENUBOX(3, 9, list, title, JOHAB("ESC:종료"), last) - 1;
        if (rule < 0) return;
        last = rule;
        static const char* const what[] = {JOHAB("1:변형 없음"), JOHAB("2:소멸"), JOHAB("3:변형후의 아이템 선택"), ""};
        char rule_head[32];
        rule_title(rule, rule_head);
        const int choice = MENUBOX(3, 4, what, rule_head, JOHAB("ESC:취소"));
        if (choice == 1) g_rec[I::RULES + rule] = RULE_NONE;
        if (choice == 2) g_rec[I::RULES + rule] = RULE_VANISH;
        if (choice == 3) {
            const int q = choose_target();
            // Rows start at 1, so the 0 of a cancelled choice is neither this row nor above 0, and
            // the rule stays unchanged.
            if (q == g_row)
                ERRMESS("", 10, JOHAB("자기자신으로 변형할 수 없습니다."));
            else if (q > 0)
                g_rec[I::RULES + rule] = ItemList.map[q];
        }
    }
}

void edit_number(const Field& f) {
    store(f, SET1(f.edit_col, f.row, f.min, f.max, value_of(f)));
}

// Whether key k starts an edit on field n without Enter.
bool starts_edit(int n, int k) {
    const Field& f = kFields[n];
    if (f.kind == NAME) return k >= 0x20 && k <= 0xFF;
    if (f.kind == SOUND) return k >= '@' && k <= 'Z';
    if (f.kind == NUMBER) return (k >= '0' && k <= '9') || k == '-';
    return false;
}

void edit_field(int n) {
    const Field& f = kFields[n];
    // Set before the editor runs and not taken back when it is cancelled, so opening an editor is
    // enough to bring the question on Esc and the write on leaving.
    ItemList.changed = 1;
    switch (f.kind) {
    case NAME: edit_name(); break;
    case NUMBER: edit_number(f); break;
    case PICTURE: case HAND: {
        // A child program reloads every record from the file, which would lose the edit.
        uint8_t aside[RECORD];
        std::memcpy(aside, g_rec, RECORD);
        if (f.kind == PICTURE) edit_item_picture(); else edit_hand_picture();
        // The edited record is put over the reloaded one. The address is worked out anew here and
        // for g_rec, because the reload may have placed the records elsewhere.
        std::memcpy(item_record(ItemList.map[g_row]), aside, RECORD);
        g_rec = item_record(ItemList.map[g_row]);
        vessel_follows_record();
        break;
    }
    case ITEM_KIND: edit_kind(); break;
    // Any value other than 0 turns into 0, so the byte is 0 or 1 after the first toggle.
    case IMPORTANT: g_rec[I::IMPORTANT] = g_rec[I::IMPORTANT] == 0 ? 1 : 0; break;
    case SOUND: edit_sound(n); break;
    case RULES: rules_dialog(); break;
    // The shift is done before the ^, so exactly one bit of the word flips and the others keep
    // their state.
    case WEAR: put_u16(g_rec + I::EQUIP, uint16_t(equip() ^ 1u << f.offset)); break;
    }
}

}  // namespace

void draw_picture_frames(bool hand_lit) {
    draw_field(40, !hand_lit);
    draw_field(41, hand_lit);
}

// Returns the row to open next, or -r when the user goes back to the list from row r; 0 is kept
// for "stay here" and drives the loop.
int edit_screen(int r) {
    g_row = r;
    g_rec = item_record(ItemList.map[r]);
    std::memcpy(g_discard, g_rec, RECORD);
    FPT = kEditLabels;
    PUTFUNC();
    draw_screen();
    ItemList.changed = 0;
    // The field comes from ItemList, so paging to another item opens it on the same field. A lit
    // of -1 means that no field is drawn as current and forces the drawing below.
    int field = ItemList.field, lit = -1, next = 0;
    while (next == 0) {
        if (field != lit) {
            if (lit >= 0) draw_field(lit, false);
            draw_field(field, true);
            show_help(field);
            lit = field;
        }
        const int k = GETUKEY();
        int to = field;
        if (starts_edit(field, k)) {
            // The key is put back so that the editor reads it as its first input: pressing 7 on a
            // number starts the edit with that 7.
            pc::ungetch(k);
            edit_field(field);
            // The edit may have changed the value or drawn over the field, so it is drawn again on
            // the next round.
            lit = -1;
        } else {
            switch (k) {
            case KEY_ENTER:
                if (kFields[field].kind == LABEL) {
                    next = -r;
                } else {
                    edit_field(field);
                    lit = -1;
                }
                break;
            case KEY_UP: to = kMoves[field][0]; break;
            case KEY_DOWN: to = kMoves[field][1]; break;
            case KEY_LEFT: to = kMoves[field][2]; break;
            case KEY_RIGHT: to = kMoves[field][3]; break;
            case 'E': FKEYREV(9); next = -r; break;
            case KEY_ESC: case 'Q':
                FKEYREV(19);
                if (!ItemList.changed) {
                    next = -r;
                    break;
                }
                bell();
                if (YESNOBOX(JOHAB("변경된 내용을 무시하고 돌아갈까요?"), JOHAB("Y:무시"), JOHAB("N:취소"), 1) == 0) {
                    // The record in memory is what the edits changed, so the old bytes go back
                    // there. Clearing changed then keeps the code after the loop from writing to
                    // the file.
                    std::memcpy(g_rec, g_discard, RECORD);
                    vessel_follows_record();
                    ItemList.changed = 0;
                    next = -r;
                }
                break;
            case 'T': case KEY_HOME: FKEYREV(5); next = 1; break;
            case 'B': case KEY_END: FKEYREV(6); next = LIST_ROWS; break;
            // On the first row next stays 0 and the screen simply goes on; the next case does the
            // same on the last row.
            case 'R': case KEY_PGUP: FKEYREV(15); if (r > 1) next = r - 1; break;
            case 'F': case KEY_PGDN: FKEYREV(16); if (r < LIST_ROWS) next = r + 1; break;
            }
        }
        field = to;
        ItemList.field = int16_t(field);
        funcrev1 = -1;
        FPT = kEditLabels;
        PUTFUNC();
    }
    CLEARKEY();
    // Reached by every way out, so moving to another item saves just as leaving does. Only a
    // confirmed discard or an untouched item skips the write.
    if (ItemList.changed) {
        write_record(r);
        write_item_pictures(r);
        GUIDEMESS(JOHAB("파일 갱신중..."), 10);
    }
    return next;
}

}  // namespace itemed
