#include "link/engine/BlockFrames.h"

#include "link/engine/Frames.h"

namespace zuk {

namespace {

constexpr int kModbusEchoLength = 8;      // functions 6 and 16 echo address and count
constexpr int kModbusExceptionLength = 5; // address, function | 0x80, code, CRC
constexpr int kModbusCountedOverhead = 5; // address, function, byte count, CRC

bool Whole(const QByteArray& block, int at, int length)
{
    return length >= 4 && at + length <= block.size() &&
           CheckModbusCRC(reinterpret_cast<const uint8_t*>(block.constData()) + at, length);
}

// The length of the frame that starts at `at`, when its header and CRC make one; else 0.
int FrameLengthAt(const QByteArray& block, int at)
{
    if (uint8_t(block[at]) == kOldFrameStart && Whole(block, at, kOldAnswerLength))
        return kOldAnswerLength;
    if (at + 2 >= block.size())
        return 0;
    const uint8_t function = uint8_t(block[at + 1]);
    int length = 0;
    if (function & 0x80)
        length = kModbusExceptionLength;
    else if (function == kFunctionWriteRegister || function == kFunctionWriteRegisters)
        length = kModbusEchoLength;
    else
        length = kModbusCountedOverhead + uint8_t(block[at + 2]);
    return Whole(block, at, length) ? length : 0;
}

} // namespace

QList<QByteArray> SplitBlock(const QByteArray& block)
{
    if (Whole(block, 0, int(block.size())))
        return {block};
    QList<QByteArray> frames;
    int at = 0;
    while (at < block.size()) {
        const int length = FrameLengthAt(block, at);
        // Bytes that make no frame: the block is judged whole, as one damaged or too long.
        if (length == 0)
            return {block};
        frames.push_back(block.mid(at, length));
        at += length;
    }
    return frames;
}

} // namespace zuk
