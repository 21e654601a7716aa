// The reader's fixed tables: error texts, families, connexions and driver requests.

#include "link/touchmemory/InMemoryOneWireBus.h"
#include "link/touchmemory/TouchMemory.h"
#include "link/touchmemory/TouchMemoryDriver.h"
#include "link/touchmemory/TouchMemoryFamily.h"

#include <gtest/gtest.h>

namespace touchmemory {
namespace {

TEST(TouchMemoryTables, ErrorTextsByCode)
{
    // Codes outside 0 to 5, such as 6 and -1, give an empty text.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Нет ошибок"},
        {1, "Ошибка инициализации порта"},
        {2, "Отсутсвует адаптер"},
        {3, "Ошибка чтения / записи"},
        {4, "На линии нет указанного устройства"},
        {5, "Устройство занято другим приложением"},
        {6, ""},
        {-1, ""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ErrorMsg(code), text) << code;
}

TEST(TouchMemoryTables, FamilyIsMatchedOnTheWholeByte)
{
    struct Case
    {
        unsigned char family;
        int type;
        int size;
    };
    // Unknown families, including 0x00 and 0x03 that lie between known ones, give type 0 and no
    // memory.
    const Case cases[] = {
        {0x01, 1990, 0},
        {0x02, 1991, 0},
        {0x04, 1994, 542},
        {0x06, 1993, 512},
        {0x08, 1992, 128},
        {0x0A, 1995, 2048},
        {0x0C, 1996, 8192},
        // Low four bits of a known family, but other devices altogether.
        {0x14, 0, 0},
        {0x2C, 0, 0},
        {0x81, 0, 0},
        {0x00, 0, 0},
        {0x03, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FamilyOf(c.family).DeviceType, c.type) << int(c.family);
        EXPECT_EQ(FamilyOf(c.family).RAMSize, c.size) << int(c.family);
    }
}

TEST(TouchMemoryTables, ConnexionSelectsPortAndAdapter)
{
    // Each connexion gives a port number and an adapter type; tcNone and tcINT have port 0.
    const std::vector<std::tuple<_TTMConnexion, int, int>> cases = {
        {tcNone, 0, 0},    {tcTspLPT, 1, 1},  {tcTspCOM1, 1, 2}, {tcTspCOM2, 2, 2},
        {tcINT, 0, 3},     {tcDalCOM1, 1, 4}, {tcDalCOM2, 2, 4}, {tcDalLPT, 1, 5},
        {tcDalCOM3, 3, 4}, {tcDalCOM4, 4, 4},
    };
    for (const auto& [connexion, port, adapter] : cases) {
        EXPECT_EQ(PortOf(connexion).Port, port) << connexion;
        EXPECT_EQ(PortOf(connexion).AdapterType, adapter) << connexion;
    }
}

TEST(TouchMemoryTables, DriverRequestsByCode)
{
    InMemoryOneWireBus bus(4, 3);
    QByteArray out;
    // The four bytes mirror the bus's constructor values: 4, 0, 3, 0 opens the bus made as (4, 3),
    // while 4, 0, 1, 0 is refused with tmeNoAdapter.
    const QByteArray wrongAdapter("\x04\x00\x01\x00", 4);
    EXPECT_EQ(TMDriverCall(bus, kDriverOpen, wrongAdapter, out), tmeNoAdapter);
    const QByteArray rightAdapter("\x04\x00\x03\x00", 4);
    EXPECT_EQ(TMDriverCall(bus, kDriverOpen, rightAdapter, out), tmeNone);
    EXPECT_TRUE(bus.IsOpen());
    // Request code 0xA04 is not one the driver answers, and an open with only two bytes of data is
    // too short; both give tmeReadWrite.
    EXPECT_EQ(TMDriverCall(bus, 0xA04, {}, out), tmeReadWrite);
    EXPECT_EQ(TMDriverCall(bus, kDriverOpen, QByteArray(2, '\0'), out), tmeReadWrite);
    EXPECT_EQ(TMDriverCall(bus, kDriverClose, {}, out), tmeNone);
    EXPECT_FALSE(bus.IsOpen());
}

TEST(TouchMemoryTables, SearchGivesAtMost32Devices)
{
    InMemoryOneWireBus bus(4, 1);
    // Forty devices of family 0x0C, with serials 1 to 40.
    for (int i = 0; i < 40; ++i)
        bus.AddDevice(0x0C, quint64(i + 1));
    SetTouchMemoryDriver(&bus);
    {
        TTouchMemory reader;
        reader.SetConnexion(tcDalCOM1);
        // Online number 31 is the last of 32 places; the search stops at 32 devices although 40
        // are on the line.
        reader.SetOnlineNo(31);
        EXPECT_EQ(reader.RegisterDevices(), 32);
        EXPECT_EQ(reader.Error(), tmeNone);
        // Bits 8 to 15 of SerialNo hold the lowest byte of the serial, just above the family byte.
        EXPECT_EQ(reader.SerialNo() >> 8 & 0xFF, 32u); // the 32nd device's serial
    }
    SetTouchMemoryDriver(nullptr);
}

// On Linux only the passive serial adapter is reachable: the parallel-port readers, the
// ISA card and the tcDal serial adapter report that none was found.
TEST(TouchMemoryTables, LinuxDriverFindsNoOtherAdapter)
{
    // With no in-memory driver set, the Linux driver answers. Each of these connexions fails to
    // open, finds no devices, keeps its error and holds no port.
    SetTouchMemoryDriver(nullptr);
    for (auto connexion : {tcTspLPT, tcINT, tcDalCOM1, tcDalLPT, tcDalCOM4}) {
        TTouchMemory reader;
        reader.SetConnexion(connexion);
        EXPECT_EQ(reader.Error(), tmeNoAdapter) << connexion;
        EXPECT_EQ(reader.RegisterDevices(), 0);
        EXPECT_EQ(reader.Error(), tmeNoAdapter);
        EXPECT_EQ(PortUseCount(PortOf(connexion).Port), 0);
    }
}

} // namespace
} // namespace touchmemory
