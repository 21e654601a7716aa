// The passive serial adapter's driver on a pseudo-terminal whose far end echoes the
// slots as a 1-Wire line with in-memory devices would.

#include "link/touchmemory/PassiveSerialDriver.h"
#include "OneWireLinePeer.h"
#include "link/touchmemory/TouchMemory.h"
#include "support/EventWait.h"

#include <QSet>
#include <gtest/gtest.h>

namespace touchmemory::test {
namespace {

class PassiveSerial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(peer.DeviceName().isEmpty());
        driver.PortDevice = peer.DeviceName();
        // The echoes come from the peer's thread: a busy machine may hold them back far
        // longer than the adapter's real time-out, which only tests of silence shorten.
        driver.EchoTimeoutMs = testing_support::kPatientWaitMs;
    }

    InMemoryOneWireBus bus{2, 1};
    OneWireLinePeer peer{bus};
    PassiveSerialDriver driver;
};

TEST(PassiveSerialSlots, BytesGoLeastSignificantBitFirst)
{
    EXPECT_EQ(ByteSlots(0x55), QByteArray("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8));
    EXPECT_EQ(ByteOfEchoes(QByteArray("\xFF\xFE\x00\xFF\x00\x00\x00\x00", 8), 0), 0x09);
}

TEST_F(PassiveSerial, OnlyThePassiveSerialAdapterOpens)
{
    for (int adapter : {1, 3, 4, 5})
        EXPECT_EQ(driver.Open(adapter, 1), tmeNoAdapter) << adapter;
    PassiveSerialDriver missing;
    missing.PortDevice = QStringLiteral("/nonexistent/tty%1");
    EXPECT_EQ(missing.Open(2, 1), tmePortInit);
    peer.Silent = true; // nothing ever comes: a short time-out decides at once
    driver.EchoTimeoutMs = 50;
    EXPECT_EQ(driver.Open(2, 1), tmeNoAdapter);
    peer.Silent = false;
    driver.EchoTimeoutMs = testing_support::kPatientWaitMs;
    EXPECT_EQ(driver.Open(2, 1), tmeNone);
}

TEST_F(PassiveSerial, SearchFindsEveryDeviceOnTheLine)
{
    const quint64 serials[] = {0x000000000001, 0x000000000003, 0x800000000001, 0x123456789ABC};
    QSet<QByteArray> expected;
    for (quint64 serial : serials)
        expected.insert(bus.DeviceAt(bus.AddDevice(0x0C, serial)).Rom);
    expected.insert(bus.DeviceAt(bus.AddDevice(0x04, 0x000000000001)).Rom);
    // The first echoes come late, as they may on a loaded machine.
    peer.LateEchoes = 3;
    ASSERT_EQ(driver.Open(2, 1), tmeNone);
    QByteArray roms;
    ASSERT_EQ(driver.Search(roms), tmeNone);
    ASSERT_EQ(roms.size(), 8 * 5);
    QSet<QByteArray> found;
    for (int i = 0; i < 5; ++i)
        found.insert(roms.mid(8 * i, 8));
    EXPECT_EQ(found, expected);
}

TEST_F(PassiveSerial, EmptyLineHasNoDevicesAndNoTransactions)
{
    ASSERT_EQ(driver.Open(2, 1), tmeNone);
    QByteArray roms("x");
    EXPECT_EQ(driver.Search(roms), tmeNone);
    EXPECT_TRUE(roms.isEmpty());
    QByteArray received(2, '\0');
    EXPECT_EQ(driver.Transaction(QByteArray("\xCC", 1), received), tmeReadWrite);
}

TEST_F(PassiveSerial, ReaderWritesAndReadsAButtonThroughTheAdapter)
{
    bus.AddDevice(0x08, 0x4242);
    bus.AddDevice(0x04, 0x77);
    SetTouchMemoryDriver(&driver);
    {
        TTouchMemory reader;
        reader.SetConnexion(tcTspCOM1);
        ASSERT_EQ(reader.Error(), tmeNone);
        ASSERT_EQ(reader.RegisterDevices(), 2);
        // The search finds the devices in the order of their ROM codes' bits.
        const auto select = [&reader](int type) {
            for (int i = 0; i < 2; ++i) {
                reader.SetOnlineNo(i);
                if (reader.DeviceType() == type)
                    return;
            }
        };
        select(1992);
        ASSERT_EQ(reader.DeviceType(), 1992);
        const QByteArray data("grain temperature log");
        ASSERT_EQ(reader.WriteDeviceRAM(data.constData(), 20, int(data.size())), tmeNone);
        char back[21] = {};
        ASSERT_EQ(reader.ReadDeviceRAM(back, 20, 21), tmeNone);
        EXPECT_EQ(QByteArray(back, 21), data);
        EXPECT_EQ(bus.DeviceAt(0).Memory.mid(20, 21), data);

        select(1994);
        ASSERT_EQ(reader.DeviceType(), 1994);
        EXPECT_EQ(reader.SettTime(123456), tmeNone);
        EXPECT_EQ(reader.tTime(), 123456u);
    }
    SetTouchMemoryDriver(nullptr);
}

} // namespace
} // namespace touchmemory::test
