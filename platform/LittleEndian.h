#pragma once
// Reading and writing the little-endian numbers of the binary file and packet formats,
// at any alignment: integers of 1 to 8 bytes and IEEE doubles and floats by their bits.

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <type_traits>

namespace platform {

namespace detail {
template <class T>
using LEBits =
    std::conditional_t<sizeof(T) == 8, uint64_t,
                       std::conditional_t<sizeof(T) == 4, uint32_t,
                                          std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
} // namespace detail

template <class T> T ReadLE(const void* at)
{
    static_assert(std::is_arithmetic_v<T>);
    using Bits = detail::LEBits<T>;
    return std::bit_cast<T>(qFromLittleEndian<Bits>(at));
}

template <class T> void WriteLE(void* at, T value)
{
    static_assert(std::is_arithmetic_v<T>);
    using Bits = detail::LEBits<T>;
    qToLittleEndian<Bits>(std::bit_cast<Bits>(value), at);
}

template <class T> void AppendLE(QByteArray& out, T value)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(sizeof(T)));
    WriteLE<T>(out.data() + at, value);
}

} // namespace platform
