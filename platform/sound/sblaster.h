// The Sound Blaster's DSP (reset, read data, write command/data, read status at base + 6, Ah,
// Ch, Eh) and its mixer (base + 4 / base + 5). 8-bit single-cycle output takes its samples
// from a DMA channel at the time each would play and raises the card's IRQ when the block has
// played. The card is machine hardware at 220h, IRQ 5, DMA 1 unless configured otherwise.
#pragma once
#include <cstdint>

namespace pc::detail {

void sb_attach();

// Moves the card (its jumpers): base port 2x0h, IRQ 2-7, DMA channel 0-3. False, and nothing
// changes, when a setting is out of range.
bool sb_configure(uint16_t base, int irq, int dma);

// Puts the card in or takes it out.
void sb_present(bool on);

// Takes the samples whose time has come from the DMA controller and raises the IRQ when the
// block has played. Called by the DMA ports too, so a count read mid-block is current.
void sb_catch_up(uint64_t now);

}  // namespace pc::detail
