#include "editors/formats/common_file.h"

#include <algorithm>

#include "lib/johab.h"
#include "platform/dos.h"

namespace formats {

const char* const COMMON_NOT_OPEN = JOHAB("COMMON.DAT 가 오픈되지 않습니다.");

int open_common_retrying(const char* path, void (*tell)(const char* message)) {
    for (;;) {
        const int h = pc::dos_open(path, 2);
        if (h >= 0) return h;
        if (tell) tell(COMMON_NOT_OPEN);
    }
}

bool write_common_region(const char* path, const CommonRegion& region, uint32_t offset,
                         const void* bytes, size_t size) {
    if (offset < region.offset || offset > region.end() || size > region.end() - offset) return false;
    const int h = pc::dos_open(path, 2);
    if (h < 0) return false;
    bool ok = pc::dos_lseek(h, long(offset), 0) == long(offset);
    // DOS moves at most 64 KB less one byte a call.
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t at = 0; ok && at < size;) {
        const unsigned n = unsigned(std::min<size_t>(size - at, 32768));
        ok = pc::dos_write(h, p + at, n) == int(n);
        at += n;
    }
    return pc::dos_close(h) == 0 && ok;
}

}  // namespace formats
