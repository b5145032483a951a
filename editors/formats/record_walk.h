// The one walk over a record's fields that serves both directions of its codec, so that a reader
// and its writer cannot drift apart: Walk<true> stores the members into the bytes, Walk<false>
// takes them out. Multi-byte fields are little-endian, moved byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "editors/formats/le.h"

namespace formats {

template <bool Write>
struct Walk {
    using Bytes = std::conditional_t<Write, uint8_t*, const uint8_t*>;
    Bytes p;

    // A member stored as its own bytes (texts, pictures, reserved blocks).
    template <typename T>
    void bytes(size_t off, T& field) const {
        if constexpr (Write) std::memcpy(p + off, &field, sizeof field);
        else std::memcpy(&field, p + off, sizeof field);
    }
    template <typename T>
    void s8(size_t off, T& v) const {
        if constexpr (Write) p[off] = uint8_t(v);
        else v = T(int8_t(p[off]));
    }
    template <typename T>
    void u8(size_t off, T& v) const {
        if constexpr (Write) p[off] = uint8_t(v);
        else v = T(p[off]);
    }
    template <typename T>
    void s16(size_t off, T& v) const {
        if constexpr (Write) put_s16(p + off, int16_t(v));
        else v = T(get_s16(p + off));
    }
    template <typename T>
    void u16(size_t off, T& v) const {
        if constexpr (Write) put_u16(p + off, uint16_t(v));
        else v = T(get_u16(p + off));
    }
    template <typename T>
    void s32(size_t off, T& v) const {
        if constexpr (Write) put_s32(p + off, int32_t(v));
        else v = T(get_s32(p + off));
    }
};

}  // namespace formats
