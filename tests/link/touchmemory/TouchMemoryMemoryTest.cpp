// Reading and writing a button's memory, with the scratchpad checked before each copy.

#include "TouchMemoryTestSupport.h"

namespace touchmemory::test {
namespace {

class TouchMemoryMemory : public TouchMemoryLine
{
protected:
    void SetUp() override
    {
        TouchMemoryLine::SetUp();
        bus.AddDevice(0x08, 0x42); // 1992, 128 bytes
        Attach(reader, 0);
    }

    static QByteArray Pattern(int length)
    {
        // The bytes rise from 0x30 ('0', '1', ...), so each position holds a different value.
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes += char(0x30 + i);
        return bytes;
    }

    TTouchMemory reader;
};

TEST_F(TouchMemoryMemory, ReadIsOneMatchRomTransaction)
{
    bus.DeviceAt(0).Memory.replace(0x45, 3, "abc");
    char buffer[3] = {};
    EXPECT_EQ(reader.ReadDeviceRAM(buffer, 0x45, 3), tmeNone);
    EXPECT_EQ(QByteArray(buffer, 3), "abc");
    // A single transaction: match ROM 0x55, the eight ROM bytes, read memory 0xF0, then address
    // 0x45 as a low and a high byte.
    const QByteArray expected = "\x55" + bus.DeviceAt(0).Rom + QByteArray("\xF0\x45\x00", 3);
    EXPECT_EQ(bus.Sent().last(), expected);
}

TEST_F(TouchMemoryMemory, WriteGoesInPartsThatEndOnPageBounds)
{
    const QByteArray data = Pattern(40);
    // Forty bytes from address 30 cross 32-byte page bounds at 32 and 64, giving parts of 2, 32
    // and 6.
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 30, 40), tmeNone);
    EXPECT_EQ(bus.DeviceAt(0).Memory.mid(30, 40), data);
    EXPECT_EQ(bus.DeviceAt(0).Memory.left(30), QByteArray(30, '\0'));
    // Parts of 2, 32 and 6 bytes, each written, read back, copied and checked.
    QList<int> writes;
    // Byte 9 is the function byte after 0x55 and the eight ROM bytes; for 0x0F the data length is
    // the size less 12, the ten leading bytes plus two address bytes.
    for (const QByteArray& sent : bus.Sent())
        if (quint8(sent[9]) == 0x0F)
            writes << int(sent.size()) - 12;
    EXPECT_EQ(writes, QList<int>({2, 32, 6}));
    // Three parts, with four transactions each.
    EXPECT_EQ(bus.Sent().size(), 3 * 4);
}

TEST_F(TouchMemoryMemory, WriteBeyondTheMemoryIsRefusedWhole)
{
    const QByteArray data = Pattern(10);
    const int sentBefore = int(bus.Sent().size());
    struct Case
    {
        int address;
        int length;
    };
    // 120 + 9 ends at 129, one past the 128 bytes; 128 starts at the end; 129 bytes is too long; a
    // negative address or length is refused. None of them sends anything.
    for (const Case c : {Case{120, 9}, Case{128, 1}, Case{0, 129}, Case{-1, 2}, Case{0, -1}}) {
        EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), c.address, c.length), tmeReadWrite)
            << c.address << " " << c.length;
    }
    EXPECT_EQ(bus.Sent().size(), sentBefore);
    EXPECT_EQ(bus.DeviceAt(0).Memory, QByteArray(128, '\0'));
    // 120 + 8 = 128 reaches exactly the end of the memory and is accepted.
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 120, 8), tmeNone); // up to the end
}

TEST_F(TouchMemoryMemory, ScratchpadIsReadUpToFourTimes)
{
    const QByteArray data = Pattern(4);
    // Three garbled read-backs still leave a fourth good one; with four garbled, every read-back
    // fails and the copy is never sent.
    bus.GarbleScratchpadReads = 3;
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 8, 4), tmeNone);
    EXPECT_EQ(bus.DeviceAt(0).Memory.mid(8, 4), data);

    bus.GarbleScratchpadReads = 4;
    const QByteArray other = Pattern(4).toLower() + "!";
    EXPECT_EQ(reader.WriteDeviceRAM(other.constData(), 16, 4), tmeReadWrite);
    EXPECT_EQ(bus.DeviceAt(0).Memory.mid(16, 4), QByteArray(4, '\0')); // never copied
}

TEST_F(TouchMemoryMemory, FailedCopyOrTransactionIsErrorThree)
{
    const QByteArray data = Pattern(4);
    // The bus ignores the copy command, and the write ends with tmeReadWrite.
    bus.IgnoreCopy = true;
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 0, 4), tmeReadWrite);
    EXPECT_EQ(reader.ErrorText(), "Ошибка чтения / записи");

    bus.IgnoreCopy = false;
    // One failed transaction is enough to fail a whole write or read; once it is spent, the next
    // write succeeds.
    bus.FailTransactions = 1;
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 0, 4), tmeReadWrite);
    char buffer[4];
    bus.FailTransactions = 1;
    EXPECT_EQ(reader.ReadDeviceRAM(buffer, 0, 4), tmeReadWrite);
    EXPECT_EQ(reader.WriteDeviceRAM(data.constData(), 0, 4), tmeNone);
}

} // namespace
} // namespace touchmemory::test
