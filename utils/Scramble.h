#pragma once
// The scrambling the administrator password gets before it is hashed or compared.

#include <QByteArray>

namespace utils {

// Bytes at even positions (0-based) bit-inverted, bytes at odd positions with their two
// halves exchanged: 0x41 gives 0xBE at an even position, 0x14 at an odd one. Every byte
// of the array is transformed and the result has the same length, so applying it twice
// gives the source back.
QByteArray ScrambleText(const QByteArray& source);

} // namespace utils
