// COMMON.DAT for the editors: one open, seek, read or write, close for every access.
#include <cstdint>

#include "editors/framework/framework.h"
#include "lib/file_save.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "platform/dos.h"
#include "platform/rtl.h"

int COMMON_HANDLE = -1;

int OPENCOMMON() {
    for (;;) {
        COMMON_HANDLE = pc::dos_open(FLFN("COMMON.DAT"), 2);
        if (COMMON_HANDLE >= 0) return 1;
        ERRMESS("", 3, JOHAB("COMMON.DAT 가 오픈되지 않습니다."));
    }
}

uint8_t* load_common_region(int handle, uint32_t offset, uint32_t size) {
    auto* buf = static_cast<uint8_t*>(pc::farmalloc(size));
    if (!buf) framework_exit("\aNot Enough Memory.", 1);
    if (pc::dos_lseek(handle, long(offset), 0) != long(offset) || !read_exact(handle, buf, size))
        framework_exit("\aCOMMON.DAT is too short or cannot be read.", 1);
    return buf;
}

bool write_common_region(uint32_t offset, const void* bytes, uint32_t size, const char* guide, int attr) {
    OPENCOMMON();
    const auto* p = static_cast<const uint8_t*>(bytes);
    // A region never reaches past the end: no editor extends the file.
    bool ok = pc::dos_filelength(COMMON_HANDLE) >= long(offset) + long(size) &&
              pc::dos_lseek(COMMON_HANDLE, long(offset), 0) == long(offset);
    for (uint32_t done = 0; ok && done < size;) {
        const unsigned chunk = size - done < 32768 ? unsigned(size - done) : 32768u;
        ok = pc::dos_write(COMMON_HANDLE, p + done, chunk) == int(chunk);
        done += chunk;
    }
    ok = pc::dos_close(COMMON_HANDLE) == 0 && ok;
    COMMON_HANDLE = -1;
    // Not passed over as done: the editor's data stays in memory and the user is told.
    if (!ok) ERRMESS(guide, attr, JOHAB("COMMON.DAT 에 기록하지 못했습니다. 디스크를 확인해 주십시오."));
    return ok;
}
