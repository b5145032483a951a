// COMMON.DAT for the editors: one open, seek, read or write, close for every access, through the
// region map's opener and region write.
#include <cstdint>

#include "editors/formats/common_file.h"
#include "editors/framework/framework.h"
#include "lib/file_save.h"
#include "lib/johab.h"
#include "lib/locator.h"
#include "platform/dos.h"
#include "platform/rtl.h"

int COMMON_HANDLE = -1;

namespace {
// Before the graphics screen is up (the item editor's start-up) only the text screen, without
// the Hangul font, can tell it.
void tell(const char* message) {
    ERRMESS("", 3, framework_screen_is_up() ? message : "COMMON.DAT cannot be opened; press a key to try again.");
}
}  // namespace

int OPENCOMMON() {
    COMMON_HANDLE = formats::open_common_retrying(FLFN("COMMON.DAT"), tell);
    return 1;
}

uint8_t* load_common_region(int handle, const formats::CommonRegion& region) {
    auto* buf = static_cast<uint8_t*>(pc::farmalloc(region.size));
    if (!buf) framework_exit("\aNot Enough Memory.", 1);
    if (pc::dos_lseek(handle, long(region.offset), 0) != long(region.offset) || !read_exact(handle, buf, region.size))
        framework_exit("\aCOMMON.DAT is too short or cannot be read.", 1);
    return buf;
}

bool write_common(const formats::CommonRegion& region, uint32_t offset, const void* bytes, uint32_t size,
                  const char* guide, int attr) {
    // The file opens (in floppy mode its disk is in) before the write.
    OPENCOMMON();
    pc::dos_close(COMMON_HANDLE);
    COMMON_HANDLE = -1;
    const bool ok = formats::write_common_region(FLFN("COMMON.DAT"), region, offset, bytes, size);
    // Not passed over as done: the editor's data stays in memory and the user is told.
    if (!ok) ERRMESS(guide, attr, JOHAB("COMMON.DAT 에 기록하지 못했습니다. 디스크를 확인해 주십시오."));
    return ok;
}

bool read_common(const formats::CommonRegion& region, uint32_t offset, void* bytes, uint32_t size) {
    if (offset < region.offset || offset > region.end() || size > region.end() - offset) return false;
    OPENCOMMON();
    const bool ok = pc::dos_lseek(COMMON_HANDLE, long(offset), 0) == long(offset) && read_exact(COMMON_HANDLE, bytes, size);
    pc::dos_close(COMMON_HANDLE);
    COMMON_HANDLE = -1;
    return ok;
}
