// How a block the line delivered whole is cut into frames: each by the length its own header
// gives and its CRC; a block that makes no whole frames stays as it is.
#include "link/engine/BlockFrames.h"
#include "link/engine/Frames.h"
#include "link/support/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;

namespace {

// A Modbus exception: address, function | 0x80, code, CRC.
QByteArray Exception(uint8_t address, uint8_t function, uint8_t code)
{
    const char frame[] = {char(address), char(function | 0x80), char(code)};
    return WithCrc(QByteArray(frame, sizeof frame));
}

// A write's echo (function 6): address, function, register and value, CRC.
QByteArray Echo(uint8_t address)
{
    const char frame[] = {char(address), 6, char(0x80), 0x7F, 12, char(~12)};
    return WithCrc(QByteArray(frame, sizeof frame));
}

} // namespace

TEST(BlockFrames, SplitsABlockIntoItsFramesByTheirOwnLengths)
{
    const QByteArray read = ReadAnswer(5, {0x1100, 0x1140});
    const QByteArray old = OldAnswer(5, kOldCmdReadChannel, {20, 21}, 0x10);
    const QByteArray exception = Exception(6, 3, 2);
    const QByteArray echo = Echo(7);
    struct Case
    {
        const char* name;
        QList<QByteArray> frames;
    };
    const Case cases[] = {
        {"one frame", {read}},
        {"a read's answer and an exception", {read, exception}},
        {"an exception and a read's answer", {exception, read}},
        {"an old frame and a read's answer", {old, read}},
        {"a write's echo between two", {read, echo, old}},
        {"two exceptions", {exception, Exception(5, 17, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitBlock(c.frames.join()), c.frames);
    }
}

TEST(BlockFrames, ABlockThatIsNotMadeOfWholeFramesStaysWhole)
{
    const QByteArray read = ReadAnswer(5, {0x1100, 0x1140});
    QByteArray damaged = read;
    damaged[4] = char(damaged[4] ^ 0x10);
    const QByteArray cases[] = {
        read + QByteArray(1, 0x55),            // a byte too many
        read + damaged,                        // a whole frame, then a damaged one
        read.left(read.size() - 1),            // cut short
        Exception(6, 3, 2) + QByteArray(2, 0), // noise behind an exception
    };
    for (const QByteArray& block : cases) {
        SCOPED_TRACE(FrameToHex(block).toStdString());
        EXPECT_EQ(SplitBlock(block), QList<QByteArray>{block});
    }
}
