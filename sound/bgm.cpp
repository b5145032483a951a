// The sound front end.
#include "sound/bgm.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/mouse.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "sound/fm.h"
#include "sound/sb.h"

BgmPlayer BGM;

int sound_port_from_digits(int v) {
    // Three hexadecimal digits, each written as a decimal one; anything else names no port
    // (and a large value would overflow the sum).
    if (v < 0 || v > 999) return -1;
    // 220 gives 2 * 256 + 2 * 16 + 0 = 544, which is 220h.
    return (v / 100) * 256 + ((v / 10) % 10) * 16 + v % 10;
}

bool read_sound_config(const char* path, SoundConfig& cfg, const char** why) {
    if (why) *why = nullptr;
    FILE* f = pc::dos_fopen(path, "rt");
    if (!f) return false;
    int io = 0, irq = 0, dma = 0;
    // The lines must come in this order, since && stops at the first one that does not read.
    bool ok = std::fscanf(f, "I/O = %d\n", &io) == 1 && std::fscanf(f, "IRQ = %d\n", &irq) == 1 &&
              std::fscanf(f, "DMA = %d\n", &dma) == 1;
    pc::dos_fclose(f);
    const int port = sound_port_from_digits(io);
    if (!ok || port < 0) {
        if (why) *why = ok ? "the I/O value is not a port" : "a line does not read";
        return false;
    }
    // cfg is written only here, so a failed read leaves the caller's values alone.
    cfg = {port, irq, dma};
    return true;
}

BgmPlayer::BgmPlayer() { name[0] = 0; }

// Music and effects start independently: a failed FMINIT shows only in enabled, while the result
// tells about the effects alone.
int BgmPlayer::init() {
    enabled = FMINIT() == 0 ? 1 : 0;
    // Without a readable kelvo.cfg there is no card to talk to: effects stay off.
    SoundConfig cfg;
    const char* why = nullptr;
    if (!read_sound_config("kelvo.cfg", cfg, &why)) {
        if (why) std::fprintf(stderr, "kelvo.cfg: %s; the effects are off\n", why);
        return -1;
    }
    return SBINIT(cfg.port, cfg.irq, cfg.dma);
}

void BgmPlayer::remember(const char* path) {
    // A pointer comparison: when the caller passes name itself, strncpy would copy the buffer onto
    // itself.
    if (path != name) {
        std::strncpy(name, path ? path : "", sizeof name - 1);
        // strncpy writes no terminator when path fills the space it is given.
        name[sizeof name - 1] = 0;
    }
    if (bgmstr) {
        bgmstr[0] = 0;
        if (name[0]) {
            char file[pc::MAXFILE] = "", ext[pc::MAXEXT] = "";
            pc::fnsplit(name, nullptr, nullptr, file, ext);
            // 13 bytes hold an 8.3 name: 8 + 1 + 3 characters and the terminator.
            std::snprintf(bgmstr, 13, "%s%s", file, ext);
        }
    }
}

void BgmPlayer::play(const char* path) {
    bool cursor_removed = false;
    if (MOUSE::tracking()) {
        MOUSE::off();
        MOUSE::del();
        cursor_removed = true;
    }
    // Done even when music is disabled, so name and bgmstr still follow the request. A null or
    // empty path leaves name empty, which stops the music below.
    remember(path);
    if (enabled) {
        if (name[0])
            MUSICPLAY(name);
        else
            MUSICSTOP();
    }
    if (cursor_removed) {
        MOUSE::put();
        MOUSE::on();
    }
}

void BgmPlayer::replay() {
    if (!enabled) return;
    // MUSICPLAY loads the file again, so the song restarts from its beginning.
    if (name[0])
        MUSICPLAY(name);
    else
        MUSICSTOP();
}

void BgmPlayer::stop() {
    // name is kept, so replay() can start the same song again.
    if (enabled) MUSICSTOP();
}

void BgmPlayer::effect(char letter, int) {
    // '@' is the character before 'A' and would give -1 below; 'A' and 'a' both give effect 0.
    if (letter == '@')
        EFFECTSTOP();
    else
        EFFECTPLAY(std::toupper(static_cast<unsigned char>(letter)) - 'A');
}

void BgmPlayer::fade(int) {}
