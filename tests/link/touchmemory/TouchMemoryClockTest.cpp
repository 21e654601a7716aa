// The clock button's registers: oscillator, interval timer, date and time, resets.

#include "TouchMemoryTestSupport.h"

#include <QDateTime>
#include <QtEndian>

namespace touchmemory::test {
namespace {

class TouchMemoryClock : public TouchMemoryLine
{
protected:
    void SetUp() override
    {
        TouchMemoryLine::SetUp();
        bus.AddDevice(0x04, 0x77);
        Attach(reader, 0);
    }

    // Reads the four little-endian seconds bytes that follow the fraction byte at address; for
    // 0x202 that is bytes 0x203 to 0x206.
    quint32 RegisterSeconds(int address)
    {
        return qFromLittleEndian<quint32>(
            reinterpret_cast<const uchar*>(bus.DeviceAt(0).Memory.constData()) + address + 1);
    }

    TTouchMemory reader;
};

TEST_F(TouchMemoryClock, DateTimeRoundTripsThroughTheClockRegisters)
{
    // 2026-03-01 12:30:15 local time as a day count.
    const QDateTime local(QDate(2026, 3, 1), QTime(12, 30, 15));
    // Whole days since 1899-12-30 plus the fraction of the day, where 12:30:15 is 45015 of 86400
    // seconds.
    const double dayCount =
        QDate(1899, 12, 30).daysTo(local.date()) + (12 * 3600 + 30 * 60 + 15) / 86400.0;
    EXPECT_EQ(reader.SetDateTime(dayCount, true), tmeNone);
    // The register holds seconds since the Unix epoch for this local time, as QDateTime converts
    // it.
    EXPECT_EQ(RegisterSeconds(0x202), quint32(local.toSecsSinceEpoch()));
    EXPECT_EQ(quint8(bus.DeviceAt(0).Memory[0x202]), 0); // fraction
    EXPECT_TRUE(reader.Active(1));
    // The tolerance is half a second, written in days.
    EXPECT_NEAR(reader.DateTime(), dayCount, 0.5 / 86400);

    // Sixty seconds on the bus clock move the day count and the seconds on while the oscillator
    // runs.
    bus.AdvanceClock(60);
    EXPECT_NEAR(reader.DateTime(), dayCount + 60 / 86400.0, 0.5 / 86400);
    EXPECT_EQ(reader.tTime(), quint32(local.toSecsSinceEpoch()) + 60);

    // Setting the time with false stops the oscillator, so the seconds no longer advance.
    EXPECT_EQ(reader.SetDateTime(dayCount, false), tmeNone);
    EXPECT_FALSE(reader.Active(1));
    bus.AdvanceClock(60);
    EXPECT_EQ(reader.tTime(), quint32(local.toSecsSinceEpoch())); // stopped
}

TEST_F(TouchMemoryClock, IntervalTimerRunsWhileNotStopped)
{
    EXPECT_EQ(reader.SettTime(1000), tmeNone);
    EXPECT_EQ(reader.SetActive(1, true), tmeNone);
    EXPECT_EQ(reader.SetActive(2, false), tmeNone);
    EXPECT_FALSE(reader.Active(2));
    // The stopped interval timer shows as bit 0x40 of the byte at 0x201.
    EXPECT_EQ(quint8(bus.DeviceAt(0).Memory[0x201]) & 0x40, 0x40);
    bus.AdvanceClock(5);
    EXPECT_EQ(reader.Timer(), 0u);
    EXPECT_EQ(reader.SetActive(2, true), tmeNone);
    EXPECT_TRUE(reader.Active(2));
    bus.AdvanceClock(7);
    EXPECT_EQ(reader.Timer(), 7u);
    // The seconds register ran through all 12 seconds, 1000 + 5 + 7, while the timer counted only
    // the last 7.
    EXPECT_EQ(reader.tTime(), 1012u);

    // ResetTimer clears the count and leaves the timer stopped.
    EXPECT_EQ(reader.ResetTimer(), tmeNone);
    EXPECT_EQ(reader.Timer(), 0u);
    EXPECT_FALSE(reader.Active(2));
}

TEST_F(TouchMemoryClock, ResetAllClearsTheRegisterPage)
{
    bus.DeviceAt(0).Memory.replace(0x200, 30, QByteArray(30, '\x5A'));
    EXPECT_EQ(reader.ResetAll(), tmeNone);
    QByteArray expected(30, '\0');
    // After ResetAll the page is zero except its first two bytes; 0x40 matches the bit a stopped
    // interval timer sets.
    expected[0] = char(0xF8);
    expected[1] = char(0x40);
    EXPECT_EQ(bus.DeviceAt(0).Memory.mid(0x200, 30), expected);
}

TEST_F(TouchMemoryClock, OtherDevicesHaveNoClock)
{
    bus.AddDevice(0x0C, 0x99);
    // The test expects the second device found to be the one without clock registers, so clock
    // reads give zero with tmeReadWrite and clock writes are refused.
    reader.SetOnlineNo(1);
    ASSERT_EQ(reader.RegisterDevices(), 2);
    EXPECT_EQ(reader.tTime(), 0u);
    EXPECT_EQ(reader.Error(), tmeReadWrite);
    EXPECT_EQ(reader.DateTime(), 0.0);
    EXPECT_FALSE(reader.Active(1));
    EXPECT_EQ(reader.SetActive(1, true), tmeReadWrite);
    EXPECT_EQ(reader.ResetAll(), tmeReadWrite);
    EXPECT_EQ(reader.ResetTimer(), tmeReadWrite);
}

} // namespace
} // namespace touchmemory::test
