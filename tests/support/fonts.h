// Stand-in font images for in-process tests that draw console text: every byte set from its
// place, so glyphs differ from each other and from blanks. They are the console's fonts while the
// object lives.
#pragma once
#include <cstdint>

#include "lib/text.h"

namespace testsupport {

class TestFonts {
public:
    TestFonts() {
        for (int i = 0; i < HAN_FONT_SIZE; ++i) han_[i] = uint8_t(i * 5 + 3);
        for (int i = 0; i < ENG_FONT_SIZE; ++i) eng_[i] = uint8_t(i * 11 + 1);
        HANGUL = han_;
        ENGLISH = eng_;
    }
    ~TestFonts() {
        HANGUL = nullptr;
        ENGLISH = nullptr;
    }
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;

private:
    uint8_t han_[HAN_FONT_SIZE];
    uint8_t eng_[ENG_FONT_SIZE];
};

}  // namespace testsupport
