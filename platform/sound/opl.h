// The OPL2 FM chip at ports 388h (index / status) and 389h (data). The register file, the
// index latch and the two timers are machine hardware; the sound itself is rendered per program
// by an emulator fed with the writes stamped with virtual time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pc::detail {

constexpr uint16_t kOplIndexPort = 0x388;
constexpr uint16_t kOplDataPort = 0x389;

// Status register bits.
constexpr uint8_t kOplIrq = 0x80;
constexpr uint8_t kOplTimer1 = 0x40;
constexpr uint8_t kOplTimer2 = 0x20;

void opl_attach();

// Puts the chip in or takes it out (KIT_OPL=0 starts the machine without one).
void opl_present(bool on);

// Tests: sees every register write with its time.
using OplWriteHook = void (*)(uint64_t t_us, uint8_t reg, uint8_t value);
void opl_set_write_hook(OplWriteHook hook);

// The chip's registers as last written (the chip itself cannot be read back).
const uint8_t* opl_registers();

// The emulators that can sound the chip: Woody's (AdPlug's CWemuopl, the default) and the Nuked
// core, chosen by KIT_OPL=woody / KIT_OPL=nuked (KIT_OPL=0 leaves the chip out).
enum class OplCore : uint8_t { Woody, Nuked };
OplCore opl_configured_core();

// The emulated chip, rendering at the mix rate.
class OplSynth {
public:
    explicit OplSynth(uint32_t rate, OplCore core = opl_configured_core());
    ~OplSynth();
    void write(uint8_t reg, uint8_t value);
    // Resets the emulator and replays a register file, so it sounds as the chip does.
    void load(const uint8_t regs[256]);
    int16_t sample();
    void render(int16_t* out, size_t count);  // the next count samples

    struct Core;

private:
    void apply(uint8_t reg);

    std::unique_ptr<Core> core_;
    uint8_t regs_[256];
};

}  // namespace pc::detail
