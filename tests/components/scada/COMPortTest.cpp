// TCOMPort over a real pseudo-terminal: the test holds the far end of the line.

#include "components/scada/COMPort.h"
#include "components/scada/ComLineRate.h"
#include "components/scada/ComLineSettings.h"
#include "peers/PseudoTerminal.h"
#include "support/EventWait.h"

#include <QTimer>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace scada {
namespace {

using testing_support::RunEventsFor;
using testing_support::WaitUntil;

// The far end of the line (the pseudo-terminal's master), in raw mode.
class FarEnd
{
public:
    // Returns the near end's device path, which the fixture gives to the port under test.
    QString SlaveName() const { return QString::fromStdString(pty_.slaveName()); }
    int LineBitRate() const { return pty_.lineBitRate(); }
    void Write(const QByteArray& bytes)
    {
        // ASSERT_TRUE can only stop the test from a function that returns void, which is why Write
        // returns nothing.
        ASSERT_TRUE(
            pty_.write(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size())));
    }
    QByteArray Read(int length, int timeoutMs = 3000)
    {
        // Waits up to timeoutMs for exactly length bytes from the port; the default of 3 seconds
        // bounds a hung test.
        const std::vector<uint8_t> bytes = pty_.readExactly(length, timeoutMs);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

private:
    peers::PseudoTerminal pty_; // its near end is kept open: the line never hangs up
};

class COMPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty name means no pseudo-terminal was created, and every TEST_F here would then
        // fail for an unrelated reason.
        ASSERT_FALSE(line.SlaveName().isEmpty());
        // PortDevice holds the slave path as it is, so SetPortA's port number has no effect on the
        // device opened here.
        port.PortDevice = line.SlaveName();
    }

    FarEnd line;
    TCOMPort port;
};

TEST(COMPortNames, PortsMapToNamesAndDevices)
{
    TCOMPort port;
    EXPECT_EQ(port.GetPortName(), "COM1");
    EXPECT_EQ(port.DeviceName(), "/dev/ttyS0");
    // The addresses are the standard PC COM base addresses. COM1 comes last to show that switching
    // back restores the defaults.
    const std::vector<std::tuple<TCOMAPort, int, QString, QString>> cases = {
        {apCOM2, 0x2F8, "COM2", "/dev/ttyS1"},
        {apCOM3, 0x3E8, "COM3", "/dev/ttyS2"},
        {apCOM4, 0x2E8, "COM4", "/dev/ttyS3"},
        {apCOM1, 0x3F8, "COM1", "/dev/ttyS0"},
    };
    for (const auto& [p, address, name, device] : cases) {
        port.SetPortA(p);
        EXPECT_EQ(port.BaseAddress(), address);
        EXPECT_EQ(port.GetPortName(), name);
        EXPECT_EQ(port.DeviceName(), device);
    }
    // A %1 in PortDevice takes the zero-based port number, so COM2 opens /dev/ttyUSB1.
    port.PortDevice = QStringLiteral("/dev/ttyUSB%1");
    port.SetPortA(apCOM2);
    EXPECT_EQ(port.DeviceName(), "/dev/ttyUSB1");
}

TEST(COMPortNames, Defaults)
{
    TCOMPort port;
    EXPECT_EQ(port.BaudRate(), br9600);
    EXPECT_EQ(port.DataBits(), dbCHR8);
    EXPECT_EQ(port.Parity(), paNoParity);
    EXPECT_EQ(port.StopBits(), sbOneStop);
    EXPECT_EQ(port.BegMarker(), -1);
    EXPECT_EQ(port.EndMarker1(), -1);
    EXPECT_EQ(port.EndMarker2(), -1);
    EXPECT_FALSE(port.Active());
}

TEST(COMPortNames, PortThatDoesNotExistStaysInactive)
{
    TCOMPort port;
    for (const QString& device :
         {QStringLiteral("/nonexistent/ttyS9"), QStringLiteral("/dev/null")}) {
        port.PortDevice = device;
        port.SetActive(true);
        EXPECT_FALSE(port.Active()) << device.toStdString();
        EXPECT_FALSE(port.GetComSetting());
    }
}

TEST(COMLineSettings, EachSettingMapsToTheTerminalAndBack)
{
    const ComLineSettings cases[] = {
        {br1200, dbCHR8, paNoParity, sbOneStop},  {br2400, dbCHR7, paEvenParity, sbTwoStops},
        {br4800, dbCHR6, paOddParity, sbOneStop}, {br9600, dbCHR8, paMark, sbOneStop},
        {br19200, dbCHR8, paSpace, sbTwoStops},   {br38400, dbCHR5, paNoParity, sbOneAndHalf},
        {br57600, dbCHR8, paNoParity, sbOneStop}, {br115200, dbCHR7, paOddParity, sbTwoStops},
    };
    for (const ComLineSettings& line : cases) {
        termios tio{};
        ASSERT_TRUE(ApplyComLineSettings(tio, line));
        // INPCK, the input parity check, must be set exactly when a parity mode other than none is
        // chosen.
        EXPECT_EQ(bool(tio.c_iflag & INPCK), line.Parity != paNoParity);
        const ComLineSettings back = ReadComLineSettings(tio);
        EXPECT_EQ(back.BaudRate, line.BaudRate);
        EXPECT_EQ(back.DataBits, line.DataBits);
        EXPECT_EQ(back.Parity, line.Parity);
        EXPECT_EQ(back.StopBits, line.StopBits);
    }
    // B4800 is set first, so the next check can show that a rate without a speed code leaves the
    // speed code untouched.
    termios tio{};
    ::cfsetospeed(&tio, B4800);
    // 28 800 bit/s has no speed code: it is set as a number (ComLineRate.h).
    EXPECT_FALSE(HasSpeedCode(br28800));
    EXPECT_TRUE(ApplyComLineSettings(tio, {br28800, dbCHR8, paNoParity, sbOneStop}));
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B4800));
    // Four data bits have no terminal setting, so applying them fails.
    EXPECT_FALSE(ApplyComLineSettings(tio, {br9600, dbCHR4, paNoParity, sbOneStop}));
    ::cfsetospeed(&tio, B300); // not one of the port's rates
    // A speed code the port has no rate for reads back as br1200.
    EXPECT_EQ(ReadComLineSettings(tio).BaudRate, br1200);
}

// A pseudo-terminal keeps bit rate and stop bits (it forces 8 bits without parity).
TEST_F(COMPortTest, SettingsReachTheLine)
{
    // The settings are changed while the port is open and then the port is closed, so they must
    // have reached the line and not just the object.
    port.SetActive(true);
    ASSERT_TRUE(port.Active());
    port.SetBaudRate(br19200);
    port.SetStopBits(sbTwoStops);
    port.SetActive(false);

    TCOMPort reader;
    reader.PortDevice = line.SlaveName();
    reader.SetBaudRate(br115200);
    // GetComSetting on a closed port opens the device only while it reads, and overwrites the
    // br115200 set just before with what the line has.
    ASSERT_TRUE(reader.GetComSetting()); // opened for the moment
    EXPECT_FALSE(reader.Active());
    EXPECT_EQ(reader.BaudRate(), br19200);
    EXPECT_EQ(reader.StopBits(), sbTwoStops);

    reader.SetActive(true);
    // On an open port the rate is applied at once, so reading the line back gives the new rate.
    reader.SetBaudRate(br57600);
    ASSERT_TRUE(reader.GetComSetting());
    EXPECT_EQ(reader.BaudRate(), br57600);
}

TEST_F(COMPortTest, PortIsNotShared)
{
    port.SetActive(true);
    ASSERT_TRUE(port.Active());
    TCOMPort second;
    second.PortDevice = line.SlaveName();
    // The first port holds the device exclusively, so the second one can only open it after the
    // first closes.
    second.SetActive(true);
    EXPECT_FALSE(second.Active());
    port.SetActive(false);
    second.SetActive(true);
    EXPECT_TRUE(second.Active());
}

TEST(COMLineSettings, RatesOfTheLineWithinTwoPercent)
{
    // A rate matches when it is within 2% of a port rate. For 28800 that is 28224 to 29376, so
    // 28223 and 29377 fall outside. 0, negative values and the largest int give no rate.
    const std::vector<std::pair<int, std::optional<TCOMBaudRate>>> cases = {
        {1200, br1200}, {28800, br28800}, {28224, br28800},   {29376, br28800},
        {28223, {}},    {29377, {}},      {115200, br115200}, {300, {}},
        {0, {}},        {-9600, {}},      {2147483647, {}},
    };
    for (const auto& [bits, rate] : cases)
        EXPECT_EQ(BaudRateOfBits(bits), rate) << bits;
}

// The rate as a number goes through the kernel's own terminal requests: a descriptor that
// is not a terminal refuses them with an error, never a success.
TEST(COMLineSettings, RateOfWhatIsNotATerminalIsAnError)
{
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // errno is cleared first, so a non-zero value afterwards shows that the failing call set it.
    errno = 0;
    EXPECT_EQ(WriteLineBitRate(pipe[1], 28800), -1);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(ReadLineBitRate(pipe[0]), -1);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST_F(COMPortTest, RateWithoutASpeedCodeIsSetOnTheLine)
{
    // br28800 has no speed code, so this rate is written to the line as a number, and the far end
    // reports the exact bit rate.
    port.SetBaudRate(br28800);
    port.SetActive(true);
    ASSERT_TRUE(port.Active()) << port.LastError().toStdString();
    EXPECT_TRUE(port.LastError().isEmpty());
    EXPECT_EQ(line.LineBitRate(), 28800);
    port.SetBaudRate(br9600);
    EXPECT_EQ(line.LineBitRate(), 9600);
    port.SetBaudRate(br28800); // on the open port
    EXPECT_EQ(line.LineBitRate(), 28800);
    port.SetActive(false);

    TCOMPort reader;
    reader.PortDevice = line.SlaveName();
    // A fresh reader gets br28800 back from the numeric rate read off the line.
    ASSERT_TRUE(reader.GetComSetting());
    EXPECT_EQ(reader.BaudRate(), br28800);
}

// What the line refuses leaves a clear error, and the properties show what the line has.
TEST_F(COMPortTest, SettingsTheLineRefusesKeepWhatTheLineHas)
{
    // Four data bits are refused when the port opens. The port stays closed, and LastError names
    // the device and the refused bit count.
    port.SetDataBits(dbCHR4);
    port.SetActive(true);
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(port.LastError().contains(line.SlaveName())) << port.LastError().toStdString();
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("4 бит")))
        << port.LastError().toStdString();
    // The property shows the 8 bits the pseudo-terminal keeps, not the 4 that were asked for.
    EXPECT_EQ(port.DataBits(), dbCHR8);

    // DataBits is back to dbCHR8 after the refusal, so this activation succeeds and clears
    // LastError.
    port.SetActive(true);
    ASSERT_TRUE(port.Active());
    EXPECT_TRUE(port.LastError().isEmpty());
    // On an open port a refused setting leaves the port open and only sets LastError.
    port.SetDataBits(dbCHR4); // refused by the open line
    EXPECT_TRUE(port.Active());
    EXPECT_FALSE(port.LastError().isEmpty());
    EXPECT_EQ(port.DataBits(), dbCHR8);
}

TEST_F(COMPortTest, ChangingThePortOrAMarkerClosesIt)
{
    port.SetActive(true);
    ASSERT_TRUE(port.Active());
    // Setting the port it already has does not close it. Another port closes it, because the
    // device changes.
    port.SetPortA(apCOM1); // unchanged
    EXPECT_TRUE(port.Active());
    port.SetPortA(apCOM2);
    EXPECT_FALSE(port.Active());

    port.SetPortA(apCOM1);
    port.PortDevice = line.SlaveName();
    port.SetActive(true);
    // Changing a marker on an open port closes it, and the new value is kept.
    port.SetEndMarker1(0x0D);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.EndMarker1(), 0x0D);
}

TEST_F(COMPortTest, ReadCompletesWhenTheWholeBufferHasCome)
{
    char buffer[5] = {};
    port.InpBuffer = buffer;
    port.InpBufferSize = 5;
    int received = 0;
    port.OnReceived = [&](TCOMPort*) { ++received; };
    port.SetActive(true);
    // Receive waits for InpBufferSize bytes. While it waits, EventMask holds kComReceiveEvent and
    // the polling timer runs.
    port.Receive();
    EXPECT_TRUE(port.Receiving());
    EXPECT_EQ(port.EventMask(), kComReceiveEvent);
    EXPECT_TRUE(port.PollingTimer()->isActive());

    line.Write("abc");
    RunEventsFor(50);
    // Three of the five bytes do not complete the read.
    EXPECT_EQ(received, 0);
    line.Write("de");
    ASSERT_TRUE(WaitUntil([&] { return received > 0; }));
    // Running events a little longer checks that the completion is reported once and not on every
    // later poll.
    RunEventsFor(20);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(QByteArray(buffer, 5), "abcde");
    EXPECT_EQ(port.LastReadCount(), 5);
    EXPECT_FALSE(port.Receiving());
    EXPECT_EQ(port.EventMask(), 0);
    // After completion nothing is pending, so the mask is cleared and polling stops.
    EXPECT_FALSE(port.PollingTimer()->isActive());
}

TEST_F(COMPortTest, WriteSendsTheWholeBuffer)
{
    // The length is given because the frame holds zero bytes, which a plain C string would cut at
    // the first one.
    const QByteArray frame("\x01\x03\x00\x10\x00\x02", 6);
    port.OutBuffer = frame.constData();
    port.OutBufferSize = int(frame.size());
    int sent = 0;
    port.OnSended = [&](TCOMPort*) { ++sent; };
    port.SetActive(true);
    port.Send();
    // The far end reads all six bytes before OnSended is awaited, so the write itself is checked
    // apart from its report.
    EXPECT_EQ(line.Read(6), frame);
    ASSERT_TRUE(WaitUntil([&] { return sent > 0; }));
    EXPECT_EQ(port.LastWriteCount(), 6);
    EXPECT_FALSE(port.Sending());
}

TEST_F(COMPortTest, ReadStillPendingKeepsPollingAfterTheWrite)
{
    char buffer[4] = {};
    port.InpBuffer = buffer;
    port.InpBufferSize = 4;
    const QByteArray frame("ping");
    port.OutBuffer = frame.constData();
    port.OutBufferSize = 4;
    int sent = 0;
    port.OnSended = [&](TCOMPort*) { ++sent; };
    port.SetActive(true);
    port.Receive();
    port.Send();
    ASSERT_TRUE(WaitUntil([&] { return sent > 0; }));
    // The read started before the write is still pending, so finishing the write must keep the
    // timer and the receive bit.
    EXPECT_TRUE(port.PollingTimer()->isActive());
    EXPECT_EQ(port.EventMask(), kComReceiveEvent);
}

TEST_F(COMPortTest, BreakCancelsThePendingReadBeforeDroppingIt)
{
    char buffer[8];
    // The dots show whether a cut read wrote anything into the buffer.
    std::fill(std::begin(buffer), std::end(buffer), '.');
    port.InpBuffer = buffer;
    port.InpBufferSize = 8;
    int received = 0;
    port.OnReceived = [&](TCOMPort*) { ++received; };
    port.SetActive(true);
    port.Receive();
    line.Write("1234");
    RunEventsFor(30);
    // Break is called with four of the eight bytes already on the line. It must drop the read at
    // once, with nothing reported and no count kept.
    port.Break();
    EXPECT_FALSE(port.Receiving());
    EXPECT_FALSE(port.PollingTimer()->isActive());
    EXPECT_EQ(port.PortEventMask(), 0);
    EXPECT_EQ(port.EventMask(), 0); // the cut read is no longer pending
    EXPECT_EQ(port.LastReadCount(), 0);

    line.Write("5678");
    // Data arriving after Break is neither copied into the buffer nor reported.
    RunEventsFor(50);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(QByteArray(buffer, 8), "........");

    // The port is still open: a new read takes what waits on the line, and more (the
    // cancelled read may or may not have taken "1234" off the line before it stopped).
    port.Receive();
    line.Write("ABCD");
    ASSERT_TRUE(WaitUntil([&] { return received > 0; }));
    const QByteArray got(buffer, 8);
    // The first bytes depend on whether the cancelled read took "1234" off the line; both ways,
    // the new read fills all 8 bytes.
    EXPECT_TRUE(got == "5678ABCD" || got == "12345678") << got.toStdString();
}

TEST_F(COMPortTest, CompletionRoutineReportsInsteadOfPolling)
{
    char buffer[3] = {};
    port.InpBuffer = buffer;
    port.InpBufferSize = 3;
    std::vector<std::pair<int, int>> completions;
    // With a CompletionRoutine set, the port reports (error, bytes, event) through it and does not
    // start the polling timer.
    port.CompletionRoutine = [&](int error, int bytes, int event) {
        completions.push_back({bytes, event});
        EXPECT_EQ(error, 0);
    };
    port.SetActive(true);
    port.Receive();
    EXPECT_FALSE(port.PollingTimer()->isActive());
    line.Write("xyz");
    ASSERT_TRUE(WaitUntil([&] { return !completions.empty(); }));
    EXPECT_EQ(completions.front(), std::make_pair(3, kComReceiveEvent));
    EXPECT_EQ(QByteArray(buffer, 3), "xyz");
}

TEST_F(COMPortTest, DestroyingAnActivePortStopsItsTransfers)
{
    auto* owned = new TCOMPort;
    owned->PortDevice = line.SlaveName();
    char buffer[16];
    owned->InpBuffer = buffer;
    owned->InpBufferSize = 16;
    owned->SetActive(true);
    owned->Receive();
    // The device must be released on deletion, because the next port can open it only then.
    delete owned; // must not hang or leave a thread behind
    TCOMPort again;
    again.PortDevice = line.SlaveName();
    again.SetActive(true);
    EXPECT_TRUE(again.Active());
}

// A transfer cut by Break or by closing the port is no longer pending: the next
// transfer's polling stops when that transfer is done.
TEST_F(COMPortTest, CutTransferLeavesNoPollingBehind)
{
    // Each way of cutting a read runs the same sequence on the same port, so what one cut leaves
    // behind shows up in the checks.
    const std::vector<std::pair<const char*, std::function<void()>>> cuts = {
        {"Break", [this] { port.Break(); }},
        {"deactivation", [this] { port.SetActive(false); }},
    };
    char buffer[4] = {};
    const QByteArray frame("ping");
    port.InpBuffer = buffer;
    port.InpBufferSize = 4;
    port.OutBuffer = frame.constData();
    port.OutBufferSize = 4;
    int sent = 0;
    port.OnSended = [&](TCOMPort*) { ++sent; };
    int ticks = 0;
    // `counting` is the context of the connection and is declared after `ticks`, so the lambda is
    // disconnected before `ticks` goes away.
    QObject counting;
    QObject::connect(port.PollingTimer(), &QTimer::timeout, &counting, [&] { ++ticks; });
    for (const auto& [name, cut] : cuts) {
        SCOPED_TRACE(name);
        port.SetActive(true);
        ASSERT_TRUE(port.Active());
        port.Receive();
        cut();
        // Break leaves the port open while deactivation closes it; activating again brings both
        // cases to an open port.
        port.SetActive(true);
        sent = 0;
        port.Send();
        EXPECT_EQ(line.Read(4), frame);
        ASSERT_TRUE(WaitUntil([&] { return sent > 0; }));
        EXPECT_EQ(port.EventMask(), 0);
        ticks = 0;
        // For 100 ms no timer tick may come, which shows that no poll is left from the cut read.
        RunEventsFor(100);
        EXPECT_EQ(ticks, 0);
        EXPECT_FALSE(port.PollingTimer()->isActive());
    }
}

} // namespace
} // namespace scada
