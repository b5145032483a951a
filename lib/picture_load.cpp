// The picture loaders.
#include "lib/picture_load.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/fcache.h"
#include "lib/grp.h"
#include "lib/johab.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/rtl.h"

// Stays null until ARVLOAD runs. B1LOAD never allocates it, so code on the shared path may touch
// it only when the picture has a palette.
uint8_t* GLOAD_BUF = nullptr;
char GLOAD_ERROR[128];

namespace {

// Must hold the palette and the reader's buffer together: 48 + 16000 = 16048 bytes.
constexpr unsigned kGloadSize = 16384;
constexpr unsigned kPaletteBytes = 48;
constexpr uint16_t kReaderSize = 16000;
constexpr unsigned kPlane = 32000;  // 400 rows of 80 bytes
constexpr unsigned kPicture = 4 * kPlane;

// A decoded picture: four planes of 400 rows, and its palette when it has one.
struct Picture {
    std::vector<uint8_t> planes = std::vector<uint8_t>(kPicture);
    bool has_palette = false;
    uint8_t palette[kPaletteBytes] = {};
};

// Gives -1 in every case so that a loader can return the call directly. A message longer than 127
// bytes is cut to fit.
int fail(const char* what, const char* path) {
    std::snprintf(GLOAD_ERROR, sizeof GLOAD_ERROR, "%s : %s", what, path);
    return -1;
}

// Index 2 goes in the low byte and the plane bits in the high byte, so plane 2 (mask 4) is sent as
// 0x0402.
inline void map_mask(uint8_t planes) { pc::outport(0x3C4, uint16_t(0x02 | planes << 8)); }

// The decoded planes into page 1 and the palette into the DAC: each plane in one run.
void show_on_page1(const Picture& p) {
    GRPPAGE(0, 1);
    {
        // No interrupt handler can run between choosing a plane and writing it, where a changed
        // map mask would send the bytes to other planes.
        pc::InterruptGuard guard;
        vram::default_state();
        for (int plane = 0; plane < 4; ++plane) {
            map_mask(uint8_t(1 << plane));
            vram::write_span(0, p.planes.data() + plane * kPlane, kPlane);
        }
        map_mask(0x0F);
    }
    if (p.has_palette) {
        std::memcpy(GLOAD_BUF, p.palette, kPaletteBytes);
        for (int i = 0; i < 16; ++i) GRPPALET(i, p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]);
    }
    GRPPAGE(0, 0);
}

// Low byte first: 34 12 gives 0x1234. The result is 0-65535, or -1 when the input ends in either
// byte.
int word(FCache& in) {
    const int lo = in.getch(), hi = in.getch();
    return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
}

// Skips a block that starts with its own 16-bit length; false when the length cannot be one.
bool skip_block(FCache& in) {
    const int length = word(in);
    // The length counts its own two bytes, so 10 skips 8 more. This test also catches the -1 of a
    // failed read.
    if (length < 2) return false;
    in.seekcur(uint16_t(length - 2));
    return !in.eof();
}

bool read_palette(FCache& in, bool hsb, uint8_t out[kPaletteBytes]) {
    in.seekcur(2);
    for (int i = 0; i < 16; ++i) {
        int v[3];
        for (int& x : v) x = word(in);
        if (v[0] < 0 || v[1] < 0 || v[2] < 0) return false;
        if (hsb) {
            // HSB2RGB takes off 3600 only once, so a hue of 7200 or more would index past its
            // table of six sectors.
            if (v[0] >= 7200 || v[1] > 10000 || v[2] > 10000) return false;
            const int rgb = HSB2RGB(v[0], v[1], v[2]);
            v[0] = rgb >> 8 & 15;
            v[1] = rgb >> 4 & 15;
            v[2] = rgb & 15;
        } else if (v[0] > 15 || v[1] > 15 || v[2] > 15) {
            return false;
        }
        for (int c = 0; c < 3; ++c) out[3 * i + c] = uint8_t(v[c]);
    }
    return true;
}

// The run-length stream of the four planes. A byte on the last offset of a plane is taken
// literally; a run goes on across the end of a plane; decoding stops when plane 3 is full.
bool decode(FCache& in, uint8_t* out) {
    unsigned o = 0;
    // Two equal bytes and a count make a run: 41 41 05 gives five 41s, and a count of 0 means 256.
    while (o < kPicture) {
        const int b = in.getch();
        if (b < 0) return false;
        if (o % kPlane == kPlane - 1) {
            out[o++] = uint8_t(b);
            continue;
        }
        const int c = in.getch();
        if (c != b) {
            out[o++] = uint8_t(b);
            // The byte read ahead may itself start a run: 41 42 42 03 is one 41, then three 42s.
            if (c >= 0) in.ungetch(c);
            continue;
        }
        int n = in.getch();
        if (n < 0) return false;
        if (n == 0) n = 256;
        // The second test cuts a run that would go past the end of plane 3.
        for (; n > 0 && o < kPicture; --n) out[o++] = uint8_t(b);
    }
    return true;
}

}  // namespace

// c holds blue, red, green. In each sixth of the hue circle one component is full, one is low and
// one slides between them. Hue 300 at full saturation and brightness: red 255, blue 0, green
// (10000 * 300 * 255 + 3000000) / 6000000 = 128, which become 15, 0 and 8, or 0xF80.
int HSB2RGB(int hue, int saturation, int brightness) {
    long h = hue >= 3600 ? hue - 3600 : hue;
    long c[3] = {255, 255, 255};
    const long sector = h / 600;
    const long s = saturation;
    const long low = ((10000 - s) * 255 + 5000) / 10000;
    c[sector / 2] = low;
    const long t[6] = {h, 1200 - h, h - 1200, 2400 - h, h - 2400, 3600 - h};
    c[2 - sector % 3] = (s * t[sector] * 255 + 3000000) / 6000000 + low;
    for (long& k : c) k = ((k * brightness + 5000) / 10000) / 16;
    return int((c[1] << 8) + (c[2] << 4) + c[0]);
}

int ARVLOAD(const char* path) {
    if (!GLOAD_BUF) GLOAD_BUF = static_cast<uint8_t*>(pc::farmalloc(kGloadSize));
    if (!GLOAD_BUF) return fail(JOHAB("메모리가 부족합니다"), path);
    const int fd = pc::dos_open(path, 0);
    if (fd < 0) return fail(JOHAB("그림 파일을 열 수 없습니다"), path);
    FCache in;
    in.set(fd, GLOAD_BUF + kPaletteBytes, kReaderSize, 16);
    const int info = in.getch(), palette = in.getch(), extra = in.getch();
    in.seekcur(21);  // to offset 40
    Picture p;
    // The optional blocks follow one another with no index, so each must be consumed in this order
    // before the stream can be decoded. Once ok is false, nothing more is read.
    bool ok = !in.eof() && (info != 'I' || skip_block(in));
    if (ok && palette != ' ') {
        p.has_palette = true;
        ok = read_palette(in, palette == 'H', p.palette);
    }
    if (ok && extra != ' ') ok = skip_block(in);
    ok = ok && decode(in, p.planes.data());
    // Closed before the result is tested, so a damaged file does not leave its handle open.
    pc::dos_close(fd);
    if (!ok) return fail(JOHAB("그림 파일이 짧거나 손상되었습니다"), path);
    show_on_page1(p);
    return 0;
}

// Writes into path, which must be modifiable. On a failure inside the loop the name keeps the
// letter of the plane that failed, and the message shows that file.
int B1LOAD(char* path) {
    // The extension's dot, not one in a directory's name.
    char* slash = std::strrchr(path, '\\');
    char* dot = std::strrchr(slash ? slash : path, '.');
    if (!dot) return fail(JOHAB("그림 파일의 이름에 확장자가 없습니다"), path);
    // has_palette stays false here, so the colours in the DAC are left alone.
    Picture p;
    static const char kPlaneLetter[4] = {'B', 'R', 'G', 'E'};
    std::vector<uint8_t> file(kPlane);
    for (int plane = 0; plane < 4; ++plane) {
        dot[1] = kPlaneLetter[plane];
        const int fd = pc::dos_open(path, 0);
        if (fd < 0) return fail(JOHAB("그림 파일을 열 수 없습니다"), path);
        // The length is compared as well because a read of 32000 bytes would also succeed on a
        // longer file.
        const bool whole = pc::dos_filelength(fd) == long(kPlane) &&
                           pc::dos_read(fd, file.data(), kPlane) == int(kPlane);
        pc::dos_close(fd);
        if (!whole) return fail(JOHAB("그림 파일의 길이가 32000 바이트가 아닙니다"), path);
        // Only the even rows show once the page is line-doubled: they go to both rows here.
        uint8_t* out = p.planes.data() + plane * kPlane;
        for (int j = 0; j < 200; ++j) {
            std::memcpy(out + (2 * j) * 80, file.data() + (2 * j) * 80, 80);
            std::memcpy(out + (2 * j + 1) * 80, file.data() + (2 * j) * 80, 80);
        }
    }
    show_on_page1(p);
    return 0;
}

void LINEDOUBLE() {
    pc::InterruptGuard guard;
    vram::default_state();
    uint8_t row[80];
    for (int plane = 0; plane < 4; ++plane) {
        map_mask(uint8_t(1 << plane));
        // Reads come from the plane in the read map and writes go to those in the map mask, so
        // both must name the same plane for each copy.
        pc::outport(0x3CE, uint16_t(0x04 | plane << 8));
        for (int j = 0; j < 200; ++j) {
            // Row 0 goes to row 1 and so on up to 398 to 399. The highest offset, 399 * 80 =
            // 31920, fits in 16 bits.
            vram::read_span(uint16_t(2 * j * 80), row, 80);
            vram::write_span(uint16_t((2 * j + 1) * 80), row, 80);
        }
    }
    map_mask(0x0F);
    // Puts the read map back to plane 0, as the line above reopens all four planes for writing.
    pc::outport(0x3CE, 0x0004);
}
