/*
 * Transforms each byte according to whether its position is even or odd.
 */
#include "utils/Scramble.h"

namespace utils {

QByteArray ScrambleText(const QByteArray& source)
{
    QByteArray result(source.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const auto byte = quint8(source[i]);
        // Inverting flips every bit, and the two shifts swap the nibbles, so 0x3C becomes 0xC3.
        result[i] = char(i % 2 == 0 ? quint8(~byte) : quint8((byte << 4) | (byte >> 4)));
    }
    return result;
}

} // namespace utils
