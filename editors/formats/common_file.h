// COMMON.DAT on disk: every access of an editor is one complete sequence (open for reading and
// writing, never created; seek to the region's offset; move its bytes; close), so the file on
// disk is the only state the programs share. The file keeps its installed size: no access
// writes past the end of the region it names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"

namespace formats {

// The message the editors' opener repeats while the file cannot be opened.
extern const char* const COMMON_NOT_OPEN;

// Opens the file at `path` for reading and writing (no creation); while that fails, `tell`
// gets COMMON_NOT_OPEN (the editors show it and wait for a key, so the user can put the disk
// in) and the open is tried again. The handle.
int open_common_retrying(const char* path, void (*tell)(const char* message));

// One write of `size` bytes at `offset` inside `region` of the file at `path`; false when the
// bytes would leave the region (nothing is written then), the file does not open, or a seek,
// write or close fails.
bool write_common_region(const char* path, const CommonRegion& region, uint32_t offset,
                         const void* bytes, size_t size);

// Runs of bytes written into the open file at `handle`, each after one seek, every write
// checked. A run may cover neighbouring regions, as long as all of them are among `regions`;
// the file must already reach the end of every run (it is never made longer). Before the first
// write the bytes there are read, and a write that fails puts them back: false with the reason
// in `error`, the file then as it was (unless putting back failed too, which `error` says).
// What a failed write leaves, for a caller that tells the user.
enum CommonRunsFailure {
    RUNS_NOTHING_WRITTEN,  // refused before the first write
    RUNS_PUT_BACK,         // a write failed; the file is as it was
    RUNS_NOT_PUT_BACK,     // a write failed and so did putting the old bytes back
};
bool write_common_runs(int handle, const std::vector<RegionWrite>& runs,
                       std::initializer_list<CommonRegion> regions, std::string& error,
                       CommonRunsFailure* failure = nullptr);

}  // namespace formats
