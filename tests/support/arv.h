// ArvPicture files for tests: four planes of 32000 bytes coded as the loader reads them.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// The run-length code of the loader: a pair of equal bytes and a count for a run; a byte on the
// last offset of a plane always alone.
inline std::vector<uint8_t> arv_stream(const std::vector<uint8_t>& planes) {
    constexpr size_t kPlane = 32000;
    std::vector<uint8_t> out;
    for (size_t o = 0; o < planes.size();) {
        const uint8_t b = planes[o];
        if (o % kPlane == kPlane - 1) {
            out.push_back(b);
            ++o;
            continue;
        }
        size_t run = 1;
        while (o + run < planes.size() && planes[o + run] == b && run < 256) ++run;
        if (run >= 2) {
            out.insert(out.end(), {b, b, uint8_t(run & 0xFF)});
        } else {
            out.push_back(b);
        }
        o += run;
    }
    return out;
}

// A whole file without information block, palette or extra block: the picture keeps the
// colours on the screen.
inline std::vector<uint8_t> arv_file(const std::vector<uint8_t>& planes) {
    std::vector<uint8_t> f(40, ' ');
    const std::vector<uint8_t> stream = arv_stream(planes);
    f.insert(f.end(), stream.begin(), stream.end());
    return f;
}

}  // namespace testsupport
