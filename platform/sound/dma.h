// The 8237 DMA controller, channels 0-3 (ports 00h-0Fh, page registers 87h, 83h, 81h, 82h),
// transferring to and from the program's conventional memory.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::detail {

void dma_attach();

// A device's side of a transfer on `channel`, as many bytes as the controller gives: none while
// the channel is masked; it stops at terminal count (the channel masks itself unless it
// auto-initialises). Memory-to-device (read) transfers fill `data`, device-to-memory (write)
// transfers store it, verify transfers only count. Returns the bytes transferred.
size_t dma_transfer(int channel, uint8_t* data, size_t count);

}  // namespace pc::detail
