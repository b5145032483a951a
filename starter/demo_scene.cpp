// The starter kit's story scene DEMO\DEMO_01.DAT, the scene that the push switch on the first
// level's hall plays: a page of text, a picture with its own palette (a tower under the moon,
// four plane files and a palette file as PLANECUT writes them) and a song.
#include <cmath>

#include "editors/formats/demo_script.h"
#include "editors/formats/plane_picture.h"
#include "lib/johab.h"
#include "starter/draw.h"
#include "starter/kit.h"

namespace starter {

namespace {

// Night blues, stone greys, the moon's yellows and the window's light.
constexpr uint8_t kPalette[48] = {
    0, 0, 0,    1, 1, 4,    2, 2, 6,    3, 3, 8,    4, 5, 10,   6, 7, 11,   1, 2, 1,    2, 3, 2,
    3, 3, 4,    5, 5, 6,    7, 7, 8,    10, 10, 11, 15, 14, 9,  15, 15, 12, 14, 9, 3,   15, 15, 15,
};

PixelBox scene_picture() {
    PixelBox b(640, 400);
    // The sky in bands, darkest at the top.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 640; ++x) {
            const int band = 1 + (y + ((x * 13 + y * 7) % 9)) / 62;
            b.set(x, y, band > 5 ? 5 : band);
        }
    uint32_t seed = 11;
    for (int i = 0; i < 90; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 16) % 640, y = int(seed >> 8) % 180;
        b.set(x, y, i % 3 ? 11 : 15);
    }
    disc(b, 500, 80, 34, 34, 12);
    disc(b, 488, 72, 9, 9, 13);
    disc(b, 512, 96, 6, 6, 13);
    // Two ranges of hills, the far one lighter.
    for (int x = 0; x < 640; ++x) {
        const int far = 250 + int(18 * std::sin(x / 47.0) + 10 * std::sin(x / 13.0 + 1));
        const int near = 300 + int(22 * std::sin(x / 71.0 + 2) + 6 * std::sin(x / 9.0));
        for (int y = far; y < 400; ++y) b.set(x, y, 7);
        for (int y = near; y < 400; ++y) b.set(x, y, 6);
    }
    // The tower: stone courses, battlements, a lit window and a door.
    const int left = 250, right = 330, top = 110;
    for (int y = top; y < 330; ++y)
        for (int x = left; x < right; ++x) {
            const int course = (y - top) / 10, joint = (x - left + (course % 2 ? 10 : 0)) % 20;
            b.set(x, y, (y - top) % 10 == 9 || joint == 0 ? 8 : x < left + 12 ? 9 : 10);
        }
    for (int x = left - 8; x < right + 8; ++x)
        for (int y = top - 6; y < top; ++y) b.set(x, y, 9);
    for (int k = 0; k < 6; ++k) fill(b, left - 8 + 16 * k, top - 20, 10, 14, 10);
    fill(b, 282, 160, 16, 26, 0);
    fill(b, 284, 162, 12, 22, 14);
    fill(b, 289, 162, 2, 22, 0);
    fill(b, 276, 290, 28, 40, 0);
    disc(b, 290, 290, 14, 10, 0);
    return b;
}

}  // namespace

bool write_demo_scene(const std::string& dir, std::string& error) {
    formats::DemoScript s;
    static const char* const kText[] = {
        JOHAB("돌 스위치를 누르자 홀 깊은 곳에서"),
        JOHAB("낮은 울림이 퍼져 나갔다."),
        "",
        JOHAB("벽에 새겨진 오래된 그림이 빛나며"),
        JOHAB("멀리 언덕 위의 탑을 비춘다."),
        "",
        JOHAB("탑의 창에는 아직 불이 켜져 있다."),
        JOHAB("누군가 일행을 기다리고 있다."),
    };
    for (size_t i = 0; i < std::size(kText); ++i) std::snprintf(s.line[i], sizeof s.line[i], "%s", kText[i]);
    std::snprintf(s.song, sizeof s.song, "%s", KIT_SCENE_SONG);
    s.number = KIT_SCENE_DEMO;
    const std::string base = "DEMO/DEMO_0" + std::to_string(KIT_SCENE_DEMO);
    if (!write_file(dir, base + ".DAT", formats::encode_demo_script(s), error)) return false;
    const PixelBox picture = scene_picture();
    for (int k = 0; k < 4; ++k)
        if (!write_file(dir, base + "." + formats::PLANE_LETTER[k] + "1", plane_bytes(picture, k, 1), error))
            return false;
    formats::PicturePalette p;
    std::copy(std::begin(kPalette), std::end(kPalette), p.rgb);
    // A text file as DOS writes one.
    std::string text;
    for (char c : formats::palette_text(p)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return write_file(dir, base + ".RGB", std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace starter
