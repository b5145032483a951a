/*
 * Opens COMMON.DAT and writes byte ranges into it after checking that they lie inside regions the
 * caller names. write_common_region is one whole sequence from open to close, while
 * write_common_runs works on a handle the caller opened and leaves it open. Runs pass through two
 * stages: each range is checked and its old bytes are read, then put_bytes writes the new bytes
 * or, after a failure, the old ones.
 */
#include "editors/formats/common_file.h"

#include <algorithm>
#include <cstdint>

#include "lib/file_save.h"
#include "lib/johab.h"
#include "platform/dos.h"

namespace formats {

const char* const COMMON_NOT_OPEN = JOHAB("COMMON.DAT 가 오픈되지 않습니다.");

// Returns only once an open succeeds, so the result is never negative, and the caller has to close
// it. Nothing but tell paces the loop.
int open_common_retrying(const char* path, void (*tell)(const char* message)) {
    for (;;) {
        const int h = pc::dos_open(path, 2);
        if (h >= 0) return h;
        if (tell) tell(COMMON_NOT_OPEN);
    }
}

bool write_common_region(const char* path, const CommonRegion& region, uint32_t offset,
                         const void* bytes, size_t size) {
    // The order matters: size is compared with the room left only after offset is known to be at
    // most end(), so the unsigned subtraction cannot wrap. In a region from 100 to 150, 20 bytes
    // at 140 are refused because 10 remain.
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
    // The close stands before && so that the handle is released after a failed seek or write too.
    return pc::dos_close(h) == 0 && ok;
}

namespace {

// Whether [from, to) lies in the union of the regions.
bool covered(uint32_t from, uint32_t to, std::initializer_list<CommonRegion> regions) {
    // Each step jumps to the end of a region that holds from, and the outer loop starts over, so
    // the regions may come in any order. With regions 10-30 and 0-10, the range 5-25 moves to 10,
    // then to 30. An empty range counts as covered.
    while (from < to) {
        bool moved = false;
        for (const CommonRegion& r : regions)
            if (r.offset <= from && from < r.end()) {
                from = r.end();
                moved = true;
            }
        if (!moved) return false;
    }
    return true;
}

// The first n bytes (all when n is past them) written at offset; the count that reached the file
// in *done, which a short write leaves below n.
bool put_bytes(int handle, uint32_t offset, const std::vector<uint8_t>& bytes, size_t n = SIZE_MAX,
               size_t* done = nullptr) {
    n = std::min(n, bytes.size());
    size_t at = 0;
    bool ok = pc::dos_lseek(handle, long(offset), 0) == long(offset);
    while (ok && at < n) {
        const unsigned chunk = unsigned(std::min<size_t>(n - at, 32768));
        const int put = pc::dos_write(handle, bytes.data() + at, chunk);
        // A short write still counts here, since those bytes have changed and must be put back.
        if (put > 0) at += size_t(put);
        ok = put == int(chunk);
    }
    if (done) *done = at;
    return ok;
}

}  // namespace

bool write_common_runs(int handle, const std::vector<RegionWrite>& runs,
                       std::initializer_list<CommonRegion> regions, std::string& error,
                       CommonRunsFailure* failure) {
    if (failure) *failure = RUNS_NOTHING_WRITTEN;
    const long length = pc::dos_filelength(handle);
    std::vector<RegionWrite> before;
    for (const RegionWrite& w : runs) {
        const uint32_t end = w.offset + uint32_t(w.bytes.size());
        if (!covered(w.offset, end, regions)) {
            error = "the bytes at " + std::to_string(w.offset) + " are not the program's to write";
            return false;
        }
        if (length < long(end)) {
            error = "COMMON.DAT holds " + std::to_string(length) + " bytes, too few to reach " +
                    std::to_string(end) + ": it is not the kit's";
            return false;
        }
        RegionWrite old{w.offset, std::vector<uint8_t>(w.bytes.size())};
        if (pc::dos_lseek(handle, long(w.offset), 0) != long(w.offset) ||
            !read_exact(handle, old.bytes.data(), unsigned(old.bytes.size()))) {
            error = "COMMON.DAT cannot be read";
            return false;
        }
        // All old bytes are collected before the first write, so even overlapping runs each keep
        // the original contents.
        before.push_back(std::move(old));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        size_t reached = 0;
        if (put_bytes(handle, runs[i].offset, runs[i].bytes, SIZE_MAX, &reached)) continue;
        error = "a write into COMMON.DAT failed (the disk is full or cannot be written)";
        // Back goes what the writes reached, no more: putting back needs no byte that the
        // failed write could not have.
        bool restored = put_bytes(handle, before[i].offset, before[i].bytes, reached);
        // put_bytes comes before && so that every earlier run is put back even when another could
        // not be.
        for (size_t k = 0; k < i; ++k) restored = put_bytes(handle, before[k].offset, before[k].bytes) && restored;
        error += restored ? "; what it held is put back" : "; what it held could not all be put back";
        if (failure) *failure = restored ? RUNS_PUT_BACK : RUNS_NOT_PUT_BACK;
        return false;
    }
    return true;
}

}  // namespace formats
