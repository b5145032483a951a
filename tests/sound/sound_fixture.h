// Shared pieces of the sound tests: a scratch directory that is the DOS current directory, an
// instrument bank, a song file builder and a log of the chip's register writes.
#pragma once
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/sound/opl.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/wav.h"

namespace sndtest {

inline std::string scratch_dir() {
    const std::string d = testsupport::make_temp_dir("s");
    return d.empty() ? "/tmp" : d;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(testsupport::spit(path, bytes)) << path;
}

inline void write_text(const std::string& path, const std::string& text) {
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> read_file(const std::string& path) { return testsupport::slurp(path); }

// Instrument k of the test bank: kind alternates, every byte tells k and its position.
inline std::vector<uint8_t> test_instrument(int k) {
    std::vector<uint8_t> v(10);
    v[0] = uint8_t(k & 1);
    v[1] = uint8_t(0x90 | (k & 0x0F));  // carrier wave 2, modulator wave 1, C0h value
    for (int i = 2; i < 10; ++i) v[i] = uint8_t((k * 3 + i * 5) & 0x3F);
    return v;
}

inline std::vector<uint8_t> test_bank(size_t count = 1574) {
    std::vector<uint8_t> b;
    for (size_t k = 0; k < count; ++k) {
        auto i = test_instrument(int(k));
        b.insert(b.end(), i.begin(), i.end());
    }
    return b;
}

using Events = std::vector<std::pair<uint8_t, uint16_t>>;  // value, length; the last is the end

struct Channel {
    std::vector<uint8_t> sequence;
    std::vector<std::vector<uint8_t>> patterns;  // note bytes without the closing FFh
    Events instrument{{0, 0xFFFF}}, volume{{100, 0xFFFF}}, pitch{{50, 0xFFFF}};
};

struct Song {
    uint8_t mode = 1, ticks = 4;
    uint16_t tempo = 120;
    std::vector<std::pair<uint16_t, uint16_t>> tempo_events{{100, 0xFFFF}};
    std::vector<Channel> channels;  // filled up to 9 or 11 with empty ones
    std::vector<uint16_t> instruments{0};

    static void put16(std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static void put_events(std::vector<uint8_t>& b, const Events& ev) {
        for (auto [v, n] : ev) {
            if (n > 256) {
                b.push_back(uint8_t(v | 0x80));
                put16(b, n);
            } else {
                b.push_back(v);
                b.push_back(uint8_t(n));
            }
        }
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b = {'R', 'U', 'Z', ' ', '3', '8', '1', '2', ' ',
                                  'V', 'e', 'r', '1', '.', '0', 0x1A};
        b.push_back(mode);
        b.push_back(ticks);
        put16(b, tempo);
        for (auto [v, n] : tempo_events) {
            if (n > 256) {
                put16(b, uint16_t(v | 0x8000));
                put16(b, n);
            } else {
                put16(b, v);
                b.push_back(uint8_t(n));
            }
        }
        size_t count = mode == 0 ? 11 : 9;
        for (size_t i = 0; i < count; ++i) {
            Channel c = i < channels.size() ? channels[i] : Channel{};
            b.insert(b.end(), c.sequence.begin(), c.sequence.end());
            b.push_back(0xFF);
            for (const auto& p : c.patterns) {
                b.insert(b.end(), p.begin(), p.end());
                b.push_back(0xFF);
            }
            b.push_back(0xFF);
            put_events(b, c.instrument);
            put_events(b, c.volume);
            put_events(b, c.pitch);
        }
        for (uint16_t i : instruments) put16(b, i);
        return b;
    }
};

struct Write {
    uint64_t t;
    uint8_t reg, value;
};

inline std::vector<Write>& chip_log() {
    static std::vector<Write> log;
    return log;
}

inline void log_write(uint64_t t, uint8_t reg, uint8_t value) {
    chip_log().push_back({t, reg, value});
}

// The writes to one register, in order.
inline std::vector<Write> writes_to(uint8_t reg) {
    std::vector<Write> out;
    for (const Write& w : chip_log())
        if (w.reg == reg) out.push_back(w);
    return out;
}

using testsupport::Wav;
using testsupport::parse_wav;
using testsupport::rms;

// Each test runs in a fresh scratch directory that is DOS's current directory.
class SoundDir : public testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir();
        bool ok = false;
        std::string dos = pc::host_to_dos(dir, &ok);
        ASSERT_TRUE(ok) << dir;
        ASSERT_EQ(pc::dos_chdir(dos.c_str()), 0) << dos;
        if (dos.size() > 1 && dos[1] == ':') pc::dos_setdisk(dos[0] - 'A');
        chip_log().clear();
        pc::detail::opl_set_write_hook(log_write);
    }
    void TearDown() override {
        pc::detail::opl_set_write_hook(nullptr);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // A shell command line that runs the kit program `prog` headless in the scratch directory,
    // with drives for the programs' directory and the scratch one, whatever their host names.
    std::string kit_command(const std::string& prog, const std::string& args,
                            const std::string& settings = "") const {
        return "cd '" + dir + "' && " + testsupport::headless_env() + " KIT_DRIVE_C=" KIT_BIN_DIR
               " KIT_DRIVE_D='" + dir + "' " + settings + " " KIT_BIN_DIR "/" + prog + " " + args;
    }

    std::string dir;
};

}  // namespace sndtest
