// Shared use of the driver connection and of the ports, and the search of the line.

#include "TouchMemoryTestSupport.h"

namespace touchmemory::test {
namespace {

using TouchMemoryConnexion = TouchMemoryLine;

TEST_F(TouchMemoryConnexion, ReadersOfOnePortShareOneConnection)
{
    {
        TTouchMemory first;
        // Two readers on tcDalCOM1 open the bus once and share the port, as PortUseCount shows.
        first.SetConnexion(tcDalCOM1);
        EXPECT_EQ(first.Error(), tmeNone);
        TTouchMemory second;
        second.SetConnexion(tcDalCOM1);
        EXPECT_EQ(bus.OpenCount(), 1);
        EXPECT_EQ(PortUseCount(1), 2);
        // Dropping one reader's connexion lowers the count but keeps the bus open for the other.
        first.SetConnexion(tcNone);
        EXPECT_EQ(PortUseCount(1), 1);
        EXPECT_TRUE(bus.IsOpen());
    }
    // Leaving the scope destroys both readers; the last release closes the bus, exactly once.
    EXPECT_EQ(PortUseCount(1), 0);
    EXPECT_FALSE(bus.IsOpen());
    EXPECT_EQ(bus.CloseCount(), 1);
}

TEST_F(TouchMemoryConnexion, MissingAdapterIsErrorTwoAndFallsBackWhileLoading)
{
    TTouchMemory reader;
    // PortOf gives tcDalCOM2 port 2, which the bus built as {4, 1} refuses, so the reader keeps
    // its connexion but reports tmeNoAdapter and holds no port.
    reader.SetConnexion(tcDalCOM2);
    EXPECT_EQ(reader.Error(), tmeNoAdapter);
    EXPECT_EQ(reader.Connexion(), tcDalCOM2);
    EXPECT_EQ(PortUseCount(2), 0);

    TTouchMemory loaded;
    // While loading, a failed open sets the connexion back to tcNone instead of keeping it.
    loaded.Loading = true;
    loaded.SetConnexion(tcDalCOM2);
    EXPECT_EQ(loaded.Connexion(), tcNone);
}

TEST_F(TouchMemoryConnexion, PortHeldElsewhereIsNoErrorWhenShared)
{
    // Every open now answers tmeBusy; in shared mode the same answer is no error and still counts
    // as one use of the port.
    bus.OpenAnswer = tmeBusy;
    TTouchMemory reader;
    reader.SetConnexion(tcDalCOM1);
    EXPECT_EQ(reader.Error(), tmeBusy);
    EXPECT_EQ(reader.ErrorText(), "Устройство занято другим приложением");
    reader.SetShared(true);
    EXPECT_EQ(reader.Error(), tmeNone);
    EXPECT_EQ(PortUseCount(1), 1);
}

TEST_F(TouchMemoryConnexion, RegisterDevicesFindsTheLineAndChecksOnlineNo)
{
    bus.AddDevice(0x0C, 0x112233445566);
    bus.AddDevice(0x04, 0x0A0B0C);
    TTouchMemory reader;
    reader.SetConnexion(tcDalCOM1);
    reader.SetOnlineNo(1);
    EXPECT_EQ(reader.RegisterDevices(), 2);
    EXPECT_EQ(reader.Error(), tmeNone);
    // Online number 1 is the second device in search order, here family 0x04: the low byte of
    // SerialNo is the family, and the six bytes above it are the serial.
    EXPECT_EQ(reader.SerialNo(), 0xA5'0000000A0B0C'04ull);
    EXPECT_EQ(reader.DeviceType(), 1994);
    EXPECT_EQ(reader.RAMSize(), 542);

    reader.SetOnlineNo(2);
    EXPECT_EQ(reader.RegisterDevices(), 2);
    // Online number 2 is past both devices, so the search still counts them but the reader reports
    // tmeNoDevice and clears its device data.
    EXPECT_EQ(reader.Error(), tmeNoDevice);
    EXPECT_EQ(reader.SerialNo(), 0u);
    EXPECT_EQ(reader.DeviceType(), 0);
    char byte = 0;
    EXPECT_EQ(reader.ReadDeviceRAM(&byte, 0, 1), tmeNoDevice);

    // After an error the connection is opened afresh before the search.
    reader.SetOnlineNo(0);
    // After the tmeNoDevice error, the next RegisterDevices opens the bus again, and OpenCount
    // rises by one.
    const int opens = bus.OpenCount();
    EXPECT_EQ(reader.RegisterDevices(), 2);
    EXPECT_EQ(bus.OpenCount(), opens + 1);
    EXPECT_EQ(reader.Error(), tmeNone);
    EXPECT_EQ(reader.DeviceType(), 1996);
}

TEST_F(TouchMemoryConnexion, ReaderWithoutConnexionFindsNothing)
{
    bus.AddDevice(0x0C, 1);
    TTouchMemory reader;
    // Without SetConnexion nothing is opened, and the search reports tmeNoAdapter.
    EXPECT_EQ(reader.RegisterDevices(), 0);
    EXPECT_EQ(reader.Error(), tmeNoAdapter);
    EXPECT_EQ(bus.OpenCount(), 0);
}

} // namespace
} // namespace touchmemory::test
