// The monster editor's edit screen: the 45 fields of one monster (its numbers, name and profile,
// the attack method, the items, the behaviour in the four environments and the pictures) with
// their help lines, the moves between fields and between monsters, and the saving on the way
// out.
#include <cstdio>
#include <cstring>

#include "editors/formats/le.h"
#include "editors/formats/monster_record.h"
#include "editors/framework/framework.h"
#include "editors/monster/monsted.h"
#include "lib/johab.h"
#include "lib/key.h"
#include "lib/text.h"
#include "lib/text_field.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace monsted {

using namespace formats;

namespace {

enum Kind : uint8_t { LABEL, NAME, PICTURE, NUMBER, METHOD, ITEMS_FIELD, PROFILE, MOVEMENT, LADDER, PASSAGE };
enum Type : uint8_t { S16, U8 };

struct Field {
    int kind;
    int col, row;   // where the field is drawn
    int edit_col;   // where its number is edited
    int offset;     // in the record
    int type;
    int min, max;
    const char* text;   // the drawn text: a format for the value
    const char* help;
};

#define F(kind, col, row, off, text, help) Field{kind, col, row, 0, int(off), U8, 0, 0, JOHAB(text), JOHAB(help)}
#define N(col, row, ecol, off, type, min, max, text, help) \
    Field{NUMBER, col, row, ecol, int(off), type, min, max, JOHAB(text), JOHAB(help)}
#define ENV(k, col)                                                                                          \
    Field{MOVEMENT, col, 17, 0, int(environment_offset(k) + ENV_MOVEMENT), U8, 0, 2, JOHAB("이동     %s"), \
          k == 0 ? JOHAB("이동 방법. '공중'으로 설정하면, 바닥이 없는 곳도 이동 가능.")                    \
                 : JOHAB("이동 방법. '공중'으로 설정하면, 바닥이 없는 곳에도 이동 가능.")},                \
        Field{LADDER, col, 18, 0, int(environment_offset(k) + ENV_FLAGS), U8, 0, 1, JOHAB("사다리   %s"),  \
              k == 0 ? JOHAB("사다리를 이용할 수 있는 가를 정한다.")                                       \
                     : JOHAB("사다리를 사용할 수 있는 가를 정한다.")},                                     \
        Field{PASSAGE, col, 19, 0, int(environment_offset(k) + ENV_FLAGS), U8, 0, 2, JOHAB("통로     %s"), \
              JOHAB("폭 1의 통로를 이동할 수 있는 가를 정한다.")},                                         \
        N(col, 20, col + 9, int(environment_offset(k) + ENV_SIGHT), U8, 0, 40, "시계     %7d",          \
          "플레이어를 인식할 수 있는 거리. 0이면 플레이어를 인식할 수 없다. (0 ~ 40)"),                     \
        N(col, 21, col + 9, int(environment_offset(k) + ENV_SPEED), U8, 1, 255, "행동단위 %7d",         \
          "이동의 빠르기. 1이 가장 빠르다. 255이면, 전혀 움직이지 않게 된다. (1 ~ 255)"),                   \
        N(col, 22, col + 9, int(environment_offset(k) + ENV_FLEE_HP), S16, 0, 32767, "도피 H P %7d",    \
          "HP가 이 이하가 되면, 공격을 그만두고 도망친다. (0 ~ 32767)")

const Field kFields[FIELDS] = {
    F(LABEL, 3, 2, 0, "No.%2d-%1d", "리턴 키를 누르면 바뀐 곳을 세이브하고 선택 화면으로 돌아갑니다."),
    F(NAME, 11, 2, MR_NAME, "", "몬스터의 이름. (22바이트 이내)"),
    F(PICTURE, 58, 14, 0, "패턴      %s", "그래픽 데이터. 리턴으로 변경, [1],[2],[3]에서 패턴을 바꿈."),
    N(5, 4, 18, MR_MAX_HP, S16, 1, 32767, "최대 H P      %7d", "몬스터의 최대 HP, 및 초기 HP. (1 ~ 32767)"),
    N(5, 5, 18, MR_ANIMATION, S16, 0, 255, "패턴 변경    %7d", "애니메이션의 빠르기. 0이 가장 빠르다. (0 ~ 255)"),
    N(5, 6, 18, MR_ATTACK, S16, 0, 32767, "공격력       %7d", "벨 때나, 물건을 던질 때의 강함. (0 ~ 32767)"),
    N(5, 7, 18, MR_MAGIC, U8, 0, 255, "대 마법력    %7d", "마법에 대한 저항력. (0 ~ 255)"),
    N(5, 8, 18, MR_DEFENCE, S16, 0, 32767, "방어력       %7d", "방어력. (0 ~ 32767)"),
    N(5, 9, 18, MR_ATTACK_RATE, U8, 3, 255, "공격 빈도    %7d",
      "공격의 빈도. 3이 가장 높다. 255라면 공격하지 않는다. (3 ~ 255)"),
    N(5, 10, 18, MR_AGILITY, S16, 0, 32767, "민첩함       %7d",
      "공격의 성공률, 적의 공격의 회피율등을 결정한다. (0 ~ 32767)"),
    N(5, 11, 18, MR_TEMPERATURE, S16, -32767, 32767, "체온         %7d", "몬스터의 체온. (-32767 ~ 32767)"),
    N(27, 4, 40, MR_AIR, U8, 0, 255, "내공기력     %7d",
      "공기에 대한 저항력. 128이상이면 공기 속에서 피해를 입지 않는다. (0 ~ 255)"),
    N(27, 5, 40, MR_WATER, S16, 0, 255, "내수력       %7d",
      "물에 대한 저항력. 128이상이면 물 속에서 피해를 입지 않는다. (0 ~ 255)"),
    N(27, 6, 40, MR_HEAT, U8, 0, 255, "내열력       %7d",
      "불에 대한 저항력. 128이상이면 불 속에서 피해를 입지 않는다. (0 ~ 255)"),
    N(27, 7, 40, MR_POISON, S16, 0, 255, "내독력       %7d",
      "독에 대한 저항력. 128이상이면 독 속에서 피해를 입지 않는다. (0 ~ 255)"),
    N(27, 8, 40, MR_THEFT, S16, 0, 32767, "주의깊음     %7d", "도둑질에 대한 저항력. (0 ~ 32767)"),
    N(27, 9, 40, MR_REVIVAL, S16, 0, 32767, "재생속도     %7d",
      "죽고나서 부활하기까지의 시간. 0이면 부활하지 않는다. (0 ~ 32767)"),
    F(METHOD, 27, 10, MR_ATTACK_METHOD, "공격방법      %s", "공격의 방법. '던진다' 혹은 '벤다'에서 선택한다."),
    F(ITEMS_FIELD, 27, 11, MR_CARRIED, "아이템 설정          ", "공격용 아이템, 혹은 소지품의 설정."),
    F(PROFILE, 5, 13, MR_PROFILE1, "", "프로필 첫째줄. 게임 중에 표시되지 않는다."),
    F(PROFILE, 5, 14, MR_PROFILE2, "", "프로필 두째줄. 게임 중에 표시되지 않는다."),
    ENV(0, 4), ENV(1, 23), ENV(2, 42), ENV(3, 61),
};
#undef F
#undef N
#undef ENV

const char* const kEditLabels[20] = {
    "       ", "       ", "       ", "       ", "       ", JOHAB("T 처음 "), JOHAB("B  끝  "),
    "       ", "       ", JOHAB("E 마침 "), "       ", "       ", "       ", "       ",
    "       ", JOHAB("R 뒷쪽 "), JOHAB("F 앞쪽 "), "       ", "       ", JOHAB("Q끝내기"),
};

constexpr int PROFILE_WIDTH = 43;  // the profile fields' cells: 42 bytes and the cursor

int g_m = 0;                  // the monster on the screen
uint8_t* g_rec = nullptr;     // its record
uint8_t g_kept[RECORD];       // the record as the screen found it
int8_t g_kept_code = 0;
bool g_pictures = false;      // buffer 0 holds the monster's pictures (read whole, or made)

int value_of(const Field& f) {
    const uint8_t* p = g_rec + f.offset;
    return f.type == S16 ? get_s16(p) : *p;
}

void store(const Field& f, int v) {
    uint8_t* p = g_rec + f.offset;
    if (f.type == S16)
        put_s16(p, int16_t(v));
    else
        *p = uint8_t(v);
}

// The text of a record field of `size` bytes, stopping at its end when it has no terminator.
const char* field_text(size_t offset, size_t size) {
    static char text[MR_PROFILE_SIZE + 1];
    std::snprintf(text, sizeof text, "%.*s", int(size - 1), reinterpret_cast<const char*>(g_rec + offset));
    return text;
}

void draw_field(int n, bool lit) {
    const Field& f = kFields[n];
    const int attr = lit ? 0x20B : 3;
    TEXTKANJI(1);
    text_at(f.col, f.row, attr);
    switch (f.kind) {
    case LABEL: _x_cprintf(f.text, level_of(g_m) + 1, slot_of(g_m) + 1); break;
    case NAME: _X_CPUTS(PADSTR(field_text(MR_NAME, MR_NAME_SIZE), 23)); break;
    case PROFILE: {
        // The record holds up to 79 bytes, the field 42: a longer profile (a record the editor
        // did not write) is shown cut to the field, as its edit cuts it, not drawn on over the
        // frame and the picture.
        char text[MR_PROFILE_SIZE + 1];
        std::snprintf(text, sizeof text, "%s", field_text(f.offset, MR_PROFILE_SIZE));
        const int most = PROFILE_WIDTH - 1;
        if (int(std::strlen(text)) > most) text[STRCHKIND(text, most) == 2 ? most - 1 : most] = 0;
        _X_CPUTS(PADSTR(text, PROFILE_WIDTH));
        break;
    }
    case PICTURE: {
        static const char* const digits[] = {"1", "2", "3"};
        _x_cprintf(f.text, digits[MonsterList.pattern]);
        draw_picture_frame(CODES[g_m], lit);
        break;
    }
    case NUMBER: _x_cprintf(f.text, value_of(f)); break;
    case METHOD: _x_cprintf(f.text, g_rec[f.offset] == 0 ? JOHAB("  베다") : JOHAB("던지다")); break;
    case ITEMS_FIELD: _X_CPUTS(f.text); break;
    case MOVEMENT: {
        const int v = g_rec[f.offset];
        _x_cprintf(f.text, v == 0 ? JOHAB("   지상") : v == 1 ? JOHAB("   공중") : JOHAB("   없음"));
        break;
    }
    case LADDER: case PASSAGE: {
        const bool barred = g_rec[f.offset] & (f.kind == LADDER ? 1 : 2);
        _x_cprintf(f.text, barred ? JOHAB("   불가") : JOHAB("   가능"));
        break;
    }
    }
}

void show_help(int n) {
    text_at(3, 24, 0x203);
    for (int i = 0; i < 76; ++i) _X_PUTCH(' ');
    text_at(3, 24, 0x203);
    CPUTSLEN(kFields[n].help, 77);
}

void draw_screen() {
    _X_WINDOW(3, 2, 78, 23);
    _X_TEXTATTR(3);
    _X_CLRSCR();
    frame_box(3, 3, 48, 15);
    glyph_line(3, 12, 0x93, 0x95, 44, 0x92);
    static const char* const heads[] = {JOHAB(" 공기중 "), JOHAB(" 물  속 "), JOHAB(" 불  속 "), JOHAB(" 독  속 ")};
    for (int k = 0; k < 4; ++k) {
        frame_box(19 * k + 3, 16, 19 * k + 20, 23);
        text_at(19 * k + 5, 16, 3);
        _X_CPUTS(heads[k]);
    }
    text_at(3, 1, 10);
    _X_CPUTS(JOHAB(" 몬스터 작성 "));
    for (int n = 0; n < FIELDS; ++n) draw_field(n, false);
    draw_pattern(PICTURES[0], CODES[g_m], MonsterList.pattern);
}


void bell() { _X_PUTCH(7); }

void edit_text(const Field& f, size_t size, int width) {
    char text[MR_PROFILE_SIZE + 1];
    std::snprintf(text, sizeof text, "%s", field_text(f.offset, size));
    FIELDEDIT(text, f.col, f.row, width, 0);
    // The bytes behind the terminator keep what they held.
    std::memcpy(g_rec + f.offset, text, std::strlen(text) + 1);
}

void edit_field(int n) {
    const Field& f = kFields[n];
    MonsterList.changed = 1;
    switch (f.kind) {
    case NAME: edit_text(f, MR_NAME_SIZE, 23); break;
    case PROFILE: edit_text(f, MR_PROFILE_SIZE, PROFILE_WIDTH); break;
    case NUMBER: store(f, SET1(f.edit_col, f.row, f.min, f.max, value_of(f))); break;
    case PICTURE:
        if (picture_menu(g_m)) g_pictures = true;
        g_rec = monster_record(g_m);  // the pixel editor's run read the records again
        break;
    case METHOD: g_rec[f.offset] = g_rec[f.offset] == 0 ? 1 : 0; break;
    case ITEMS_FIELD: item_dialog(g_m); break;
    case MOVEMENT: g_rec[f.offset] = uint8_t(g_rec[f.offset] >= 2 ? 0 : g_rec[f.offset] + 1); break;
    case LADDER: g_rec[f.offset] ^= 1; break;
    case PASSAGE: g_rec[f.offset] ^= 2; break;
    default: break;
    }
}

// Whether the key typed starts an edit of the field (and is its first key).
bool starts_edit(int n, int raw) {
    const Field& f = kFields[n];
    if (f.kind == NAME || f.kind == PROFILE) return raw >= 0x20 && raw <= 0xFF;
    if (f.kind == NUMBER) return (raw >= '0' && raw <= '9') || raw == '-';
    return false;
}

bool used(int i) { return (CODES[i] == MONSTER_LARGE || CODES[i] == MONSTER_SMALL) && !(i == g_m && !g_rec[MR_NAME]); }

// The used monster from `from` on in the direction step; -1 when there is none.
int used_from(int from, int step) {
    for (int i = from; i >= 0 && i < MONSTERS; i += step)
        if (used(i)) return i;
    return -1;
}

// Leaving the screen: a monster left without a name is deleted, and what changed is written.
// A monster left without a name is deleted even when nothing else changed, so that the file
// says what the list shows (an unnamed monster in use would hold its picture units for good).
// When the file does not take the record the code goes back to what the file holds; the edit
// stays in memory for the next visit to write.
void leave() {
    int8_t& code = CODES[g_m];
    const int8_t was = code;
    if (!g_rec[MR_NAME] && (code == MONSTER_LARGE || code == MONSTER_SMALL)) code = int8_t(code - 3);
    if (!MonsterList.changed && code == was) return;
    GUIDEMESS(JOHAB("파일을 쓰고 있습니다..."), 10);
    const bool ok = !(MonsterList.changed && code >= 0 && g_pictures) || write_monster_graphics(g_m, PICTURES[0], code);
    if (!ok || !write_monster(g_m)) code = was;
}

}  // namespace

void redraw_edit_screen() {
    draw_screen();
    draw_field(last_field, true);
    show_help(last_field);
}

void draw_picture_field() { draw_field(2, last_field == 2); }

int next_field(int f, int key) {
    switch (key) {
    case KEY_UP:
        if (f == 0 || f == 1) return 44;
        if (f == 2) return 2;
        if (f == 3) return 0;
        if (f == 11) return 1;
        if (f == 19) return 10;
        if (f == 27) return 20;
        if (f == 33 || f == 39) return 2;
        return f - 1;
    case KEY_DOWN:
        if (f == 0 || f == 1) return 3;
        if (f == 2) return 33;
        if (f == 10 || f == 18) return 19;
        if (f == 44) return 0;
        return f + 1;
    case KEY_LEFT:
        if (f == 0) return 44;
        if (f == 1 || f == 2) return f - 1;
        if (f >= 11 && f <= 18) return f - 8;
        if (f >= 27 && f <= 44) return f - 6;
        return f;
    case KEY_RIGHT:
        if (f == 0 || f == 1) return f + 1;
        if (f >= 3 && f <= 10) return f + 8;
        if ((f >= 11 && f <= 18) || f == 19 || f == 20) return 2;
        if (f >= 21 && f <= 38) return f + 6;
        return f;
    default: return f;
    }
}

int edit_screen(int m) {
    g_m = m;
    g_rec = monster_record(m);
    std::memcpy(g_kept, g_rec, RECORD);
    g_kept_code = CODES[m];
    MonsterList.pattern = 0;
    MonsterList.size_changed = 0;
    MonsterList.changed = 0;
    g_pictures = read_monster_graphics(m, PICTURES[0], CODES[m]);
    if (!g_pictures) std::memset(PICTURES[0], 0, PICTURE_BUFFER);
    FPT = kEditLabels;
    PUTFUNC();
    set_guide("", 0x203);
    draw_screen();
    int field = last_field, lit = -1, next = -1;
    bool done = false;
    while (!done) {
        if (field != lit) {
            if (lit >= 0) draw_field(lit, false);
            draw_field(field, true);
            show_help(field);
            lit = field;
        }
        const int raw = GETKEY();
        const int k = raw >= 'a' && raw <= 'z' ? raw - 'a' + 'A' : raw;
        int to = field;
        if (field == 2 && k >= '1' && k <= '3') {
            MonsterList.pattern = k - '1';
            draw_pattern(PICTURES[0], CODES[m], MonsterList.pattern);
            lit = -1;
        } else if (starts_edit(field, raw)) {
            pc::ungetch(raw);
            edit_field(field);
            lit = -1;
        } else {
            switch (k) {
            case KEY_ENTER:
                if (field == 0) {
                    done = true;
                } else {
                    edit_field(field);
                    lit = -1;
                }
                break;
            case KEY_UP: case KEY_DOWN: case KEY_LEFT: case KEY_RIGHT: to = next_field(field, k); break;
            case 'E': FKEYREV(9); done = true; break;
            case 'T': case 'R': case 'F': case 'B': {
                FKEYREV(k == 'T' ? 5 : k == 'B' ? 6 : k == 'R' ? 15 : 16);
                const int i = k == 'T' ? used_from(0, 1)
                              : k == 'R' ? used_from(m - 1, -1)
                              : k == 'F' ? used_from(m + 1, 1)
                                         : used_from(MONSTERS - 1, -1);
                if (i >= 0) next = i, done = true;
                break;
            }
            case KEY_ESC: case 'Q':
                FKEYREV(19);
                if (MonsterList.size_changed) {
                    ERRMESS("", 0x203, JOHAB("그래픽 데이터의 사이즈가 변경되어서, 변경된 내용을 무효화 할 수 없습니다."));
                } else if (!MonsterList.changed) {
                    done = true;
                    break;
                } else {
                    bell();
                    if (YESNOBOX(JOHAB("변경된 내용을 무시하고 돌아갑니다."), JOHAB("Y:무시"), JOHAB("N:취소"), 1) == 0) {
                        std::memcpy(g_rec, g_kept, RECORD);
                        CODES[m] = g_kept_code;
                        MonsterList.changed = 0;
                        done = true;
                    }
                }
                // The box or the message stood over the picture and its frame.
                draw_pattern(PICTURES[0], CODES[m], MonsterList.pattern);
                draw_field(2, field == 2);
                lit = -1;
                break;
            }
        }
        field = to;
        last_field = field;
        funcrev1 = -1;
        FPT = kEditLabels;
        PUTFUNC();
    }
    CLEARKEY();
    leave();
    if (next >= 0) return next;
    return m == 0 ? -99 : -m;
}

}  // namespace monsted
