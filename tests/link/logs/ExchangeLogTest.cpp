// The exchange logs of real exchanges: the local log file's text and the remote log's
// packets as a log server receives them, byte for byte.

#include "link/engine/ZukExchange.h"
#include "link/logs/ExchangeLogText.h"
#include "link/logs/ZukLocalLog.h"
#include "link/logs/ZukRemoteLog.h"
#include "link/support/LinkTestSupport.h"
#include "platform/Cp1251.h"
#include "platform/DateTime.h"
#include "platform/Registry.h"
#include "support/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;

namespace {

// 5 March 2024, 14:07:09.045.
const double kStart = platform::EncodeDate(2024, 3, 5) + platform::EncodeTime(14, 7, 9, 45);

// Each int becomes one char, so the values are meant to lie in 0..255: Bytes({0xA5, 0xA5}) is two
// bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Always eight bytes in little-endian order, whatever the host's byte order, as the packet carries
// the time.
QByteArray Double(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<double>(v, b.data());
    return b;
}

// The packet as the log server must see it, spelled out field by field.
QByteArray ExpectedPacket(char kind, char letter, double time, int status, const QByteArray& frame)
{
    // Layout: two 0xA5 bytes, four zero bytes, kind at byte 6, letter at 7, time at 8..15, status
    // at 16, frame length at 17 and the frame from byte 18.
    QByteArray p = Bytes({0xA5, 0xA5, 0, 0, 0, 0}) + QByteArray(1, kind) + QByteArray(1, letter) +
                   Double(time) + Bytes({status, int(frame.size())}) + frame;
    // Pads with zeros to 96 bytes, which leaves room for 78 frame bytes: an 8-byte request leaves
    // 70 zeros.
    return p + QByteArray(96 - p.size(), '\0');
}

// Each test gets a fresh temporary directory, a manual clock standing at kStart, one device at
// address 5 on a scripted line with a 30 ms answer time-out, and a local TCP server for the remote
// log.
class ExchangeLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The stored switches of both logs go to a file in the temporary directory, so no test
        // sees another's state. TearDown undoes this.
        platform::Registry::SetStorageFile(dir.filePath("registry.ini"));
        ctx.view = &view;
        // Times come only from the manual clock, so every stamp stays at 14:07:09.045 until a test
        // or responder advances it.
        ctx.now = [this] { return clock.now(); };
        ctx.settings.requestCount = 1;
        ctx.devices.add(5, 1);
        ctx.devices.devices[0].model = 160;
        ex.SetTransport(&line);
        ex.SetAnswerTimeout(30);
        // Any free port on the local host. The remote log is pointed at it, so its packets can be
        // read back from the accepted socket.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        remote.SetPort(server.serverPort());
    }
    void TearDown() override { platform::Registry::SetStorageFile(QString()); }

    // A channel read of the old frame, channel 1 of address 5. Each read goes through an
    // exchange of its own: what one read leaves owed or out of step is not this test's.
    ExchangeRecord ReadChannel()
    {
        // The request is built in the context's buffer, which Request later copies.
        MakeOldRequest(ctx.frames.oldRequest.data(), kOldFrameStart, 5, kOldCmdReadChannel, 1);
        // Cleared so that the check below sees only this read's record.
        view.exchanges.clear();
        // A fresh exchange on the same line and context, apart from the fixture's ex.
        ZukExchange exchange{ctx};
        exchange.SetTransport(&line);
        exchange.SetAnswerTimeout(30);
        exchange.RequestDevice(0, OpReadingsA);
        EXPECT_EQ(view.exchanges.size(), 1u);
        return view.exchanges.back();
    }
    QByteArray Request() const
    {
        // The old request frame is 8 bytes, read from the buffer as the last MakeOldRequest left
        // it.
        return QByteArray(reinterpret_cast<const char*>(ctx.frames.oldRequest.data()), 8);
    }

    QTemporaryDir dir;
    platform::ManualClock clock{kStart};
    LinkContext ctx;
    RecordingView view;
    ScriptedTransport line;
    ZukExchange ex{ctx};
    QTcpServer server;
    ZukRemoteLog remote;
};

} // namespace

TEST_F(ExchangeLogTest, LocalTextAndRemotePacketsOfASession)
{
    // The log names its file by the clock's date, so this one writes ZUKInterface_20240305.log.
    ZukLocalLog local(dir.path(), [this] { return clock.now(); });
    ASSERT_TRUE(local.Open());
    ASSERT_TRUE(remote.Activate());
    // Activate connects to the fixture's server, and peer is the server's end of that connection.
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();

    // 1. The simulator answers: nothing was received from the line.
    ctx.simulator.enabled = true;
    const ExchangeRecord simulated = ReadChannel();
    const QByteArray request = Request();
    // The simulator's answer is read from the context's answer buffer, 22 bytes of it.
    const QByteArray simAnswer(reinterpret_cast<const char*>(ctx.frames.oldAnswer.data()), 22);
    EXPECT_EQ(simulated.result, 0);

    // 2. The line stays silent; the wait ends 30 ms later.
    ctx.simulator.enabled = false;
    // The responder moves the clock by the 30 ms time-out before reporting nothing, so the
    // no-answer line is stamped 09.045 + 0.030 = 09.075.
    line.setResponder([this](const QByteArray&) -> std::optional<QByteArray> {
        clock.advanceMs(30);
        return std::nullopt;
    });
    const ExchangeRecord silent = ReadChannel();
    EXPECT_EQ(silent.result, -1);

    // 3. An answer with a broken CRC, received 12 ms after the request.
    QByteArray bad = OldAnswer(5, kOldCmdReadChannel, {20, 21, 22}, 16);
    // Inverting every bit of the last of the 22 bytes breaks the CRC.
    bad[21] = char(bad[21] ^ 0xFF);
    // 12 ms after the previous stamp: 09.075 + 0.012 = 09.087.
    line.setResponder([&](const QByteArray&) -> std::optional<QByteArray> {
        clock.advanceMs(12);
        return bad;
    });
    const ExchangeRecord crc = ReadChannel();
    EXPECT_EQ(crc.result, -2);

    // The records are written only after all three reads, with the clock at 09.087. The stamps in
    // the expected text still differ per exchange, so they come from each record.
    for (const ExchangeRecord* r : {&simulated, &silent, &crc}) {
        local.Write(*r);
        remote.Send(*r);
    }
    // The 1000 ms shows in the closing line: 09.087 + 1.000 = 10.087.
    clock.advanceMs(1000);
    local.SwitchOff();
    EXPECT_FALSE(local.IsOpen());

    const QString hexRequest = FrameToHex(ctx.frames.oldRequest.data(), 8);
    // Each exchange is a request line and an answer line, then a blank line. The simulated answer
    // shows no frame, so only " Error: 0" follows the two spaces after its stamp.
    const QString expected =
        ">>>--05.03.2024 14:07:09.045  " + hexRequest + "\r\n" +
        "<<<--05.03.2024 14:07:09.045   Error: 0\r\n\r\n" + ">>>--05.03.2024 14:07:09.045  " +
        hexRequest + "\r\n" + "<<<--05.03.2024 14:07:09.075  !!! Нет ответа !!! Error: -1\r\n\r\n" +
        ">>>--05.03.2024 14:07:09.075  " + hexRequest + "\r\n" + "<<<--05.03.2024 14:07:09.087  " +
        FrameToHex(reinterpret_cast<const uint8_t*>(bad.constData()), 22) +
        " !!! Ошибка CRC !!! Error: -2\r\n\r\n" +
        "!!!--05.03.2024 14:07:10.087  Снят флажок записи в журнал !!!\r\n\r\n";
    QFile file(dir.filePath("ZUKInterface_20240305.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are the CP1251 encoding of the text.
    EXPECT_EQ(file.readAll(), platform::ToCp1251(expected));

    QByteArray received;
    // Six packets are due, a request and an answer for each of the three records. Reading stops
    // early only if 2 s pass with nothing new.
    while (received.size() < 6 * 96 && peer->waitForReadyRead(2000))
        received += peer->readAll();
    const double t0 = kStart;
    // Times count days, so 30 ms is 30 / 86400000 of a day; t42 adds the further 12 ms of the CRC
    // exchange.
    const double t30 = kStart + 30 / 86400000.0;
    const double t42 = kStart + 42 / 86400000.0;
    // The simulated answer is sent as a frame, although the local text shows none. Results -1 and
    // -2 become statuses 1 and 2.
    const QByteArray expectedPackets =
        ExpectedPacket('Q', 'T', t0, 0, request) + ExpectedPacket('R', 'T', t0, 0, simAnswer) +
        ExpectedPacket('Q', 'T', t0, 0, request) +
        // After no answer: status 1, no frame, and nothing of the frame sent before.
        ExpectedPacket('R', 'T', t30, 1, {}) + ExpectedPacket('Q', 'T', t30, 0, request) +
        ExpectedPacket('R', 'T', t42, 2, bad);
    ASSERT_EQ(received.size(), expectedPackets.size());
    // Compared packet by packet in hex, so a failure names the packet and the bytes.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(received.mid(96 * k, 96).toHex(' '), expectedPackets.mid(96 * k, 96).toHex(' '))
            << "packet " << k;
}

TEST_F(ExchangeLogTest, AGoodModbusReadLogsItsSevenBytes)
{
    ctx.devices.devices[0].model = 161;
    // A read answer with one register: address, function, byte count, two data bytes and two CRC
    // bytes make 7.
    const QByteArray answer = ReadAnswer(5, {0x0000});
    line.setResponder([&](const QByteArray&) { return answer; });
    // The Modbus read request is 8 bytes, as FrameToHex takes it below.
    MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x00, 0x49, 0, 1);
    ex.RequestDevice(0, OpState);
    ASSERT_EQ(view.exchanges.size(), 1u);
    const ExchangeRecord& r = view.exchanges.back();
    // The responder leaves the clock alone, so request and answer are both stamped 09.045.
    EXPECT_EQ(ExchangeLogText(r),
              ">>>--05.03.2024 14:07:09.045  " + FrameToHex(ctx.frames.modbusRequest.data(), 8) +
                  "\r\n" + "<<<--05.03.2024 14:07:09.045  " +
                  FrameToHex(reinterpret_cast<const uint8_t*>(answer.constData()), 7) +
                  " Error: 0\r\n\r\n");
    EXPECT_EQ(RemoteLogAnswerPacket(r), ExpectedPacket('R', 'D', kStart, 0, answer));
}

TEST(RemoteLogPacketTest, LettersAndAFrameLongerThanThePacket)
{
    // Operations 0, 11, 12 and 14 all give a blank letter.
    const std::pair<int, char> letters[] = {{1, 'I'},  {2, 'D'},  {3, 'S'},  {4, 'S'},  {5, 'T'},
                                            {6, 'T'},  {7, 'R'},  {8, 'R'},  {9, 'E'},  {10, 'T'},
                                            {11, ' '}, {14, ' '}, {16, 'F'}, {17, 'A'}, {18, 'N'},
                                            {0, ' '},  {12, ' '}};
    for (auto [op, letter] : letters)
        EXPECT_EQ(OperationLetter(op), letter) << op;

    // A function-16 request of 249 bytes fills the packet's 78 frame bytes and no more.
    ExchangeRecord r;
    r.operation = OpWriteMultiA;
    // 249 bytes is far more than the 78 frame bytes a packet holds.
    r.request = QByteArray(249, char(0x33));
    const QByteArray q = RemoteLogRequestPacket(r);
    ASSERT_EQ(q.size(), 96);
    // The length byte holds the bytes carried, 78, not the request's 249.
    EXPECT_EQ(uint8_t(q[17]), 78);
    EXPECT_EQ(q.mid(18), QByteArray(78, char(0x33)));
    // ResultPort is sent as status 6, and its answer packet carries no frame although answerBuffer
    // holds 8 bytes.
    r.result = ResultPort;
    r.answerBuffer = QByteArray(8, char(0x44));
    const QByteArray a = RemoteLogAnswerPacket(r);
    EXPECT_EQ(uint8_t(a[16]), 6);
    EXPECT_EQ(uint8_t(a[17]), 0);
    EXPECT_EQ(a.mid(18), QByteArray(78, '\0'));
}

TEST_F(ExchangeLogTest, RemoteLogSwitchesItselfOffWhenTheServerGoes)
{
    ctx.simulator.enabled = true;
    const ExchangeRecord r = ReadChannel();
    // Switching on both stores Use in the registry and connects.
    remote.cbRemoteLogClick(true);
    ASSERT_TRUE(remote.IsActive());
    ASSERT_TRUE(server.waitForNewConnection(2000));
    // Deleting the server's socket closes the connection, and closing the server leaves nothing to
    // reconnect to.
    delete server.nextPendingConnection();
    server.close();
    // The loss shows once a send meets the closed connection, however late a loaded
    // machine lets the reset arrive.
    const QDeadlineTimer deadline(testing_support::kPatientWaitMs);
    // Sends repeat until one meets the closed connection, within a patient deadline.
    while (remote.IsActive() && !deadline.hasExpired()) {
        remote.Send(r);
        QThread::msleep(20);
    }
    EXPECT_FALSE(remote.IsActive());
    // Losing the server turns the log off but keeps the stored choice to use it.
    EXPECT_TRUE(platform::Registry().ReadBool("RemoteLog", "Use", false));

    // Nobody listens: switching on fails silently and leaves it off.
    EXPECT_FALSE(remote.Activate());
    EXPECT_FALSE(remote.IsActive());
    remote.cbRemoteLogClick(false);
    EXPECT_FALSE(platform::Registry().ReadBool("RemoteLog", "Use", true));
}

TEST_F(ExchangeLogTest, LocalLogSwitchesAndStoresItsState)
{
    ZukLocalLog local(dir.path(), [this] { return clock.now(); });
    const QString path = dir.filePath("ZUKInterface_20240305.log");

    // Switching off with no file: nothing is created.
    local.cbLocalLogClick(false);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(ZukLocalLog::StoredState());

    local.cbLocalLogClick(true);
    EXPECT_TRUE(ZukLocalLog::StoredState());
    EXPECT_TRUE(local.IsOpen());
    EXPECT_EQ(local.FilePath(), path);

    // An exchange of the next day goes to that day's file.
    ctx.simulator.enabled = true;
    // One day later at the same time, so the next write goes to the 6 March file.
    clock.set(kStart + 1);
    const ExchangeRecord r = ReadChannel();
    // The file is chosen by the record's date at write time, switching to 20240306.
    local.Write(r);
    EXPECT_EQ(local.FilePath(), dir.filePath("ZUKInterface_20240306.log"));
    local.cbLocalLogClick(false);
    QFile next(dir.filePath("ZUKInterface_20240306.log"));
    ASSERT_TRUE(next.open(QIODevice::ReadOnly));
    EXPECT_EQ(next.readAll(),
              platform::ToCp1251(ExchangeLogText(r) + LocalLogClosingText(clock.now())));
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The first day's file was created on switching on, but nothing was written to it.
    EXPECT_EQ(first.size(), 0);
}

TEST_F(ExchangeLogTest, TheProgramsEndClosesTheLogWithoutTheSwitchedOffLine)
{
    ZukLocalLog local(dir.path(), [this] { return clock.now(); });
    local.cbLocalLogClick(true);
    ctx.simulator.enabled = true;
    const ExchangeRecord r = ReadChannel();
    local.Write(r);
    // Close, unlike switching off, appends no closing line and leaves the stored state on.
    local.Close();
    EXPECT_FALSE(local.IsOpen());
    EXPECT_TRUE(ZukLocalLog::StoredState()) << "logging was never switched off";
    QFile file(dir.filePath("ZUKInterface_20240305.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), platform::ToCp1251(ExchangeLogText(r)));
}

TEST_F(ExchangeLogTest, ANoticeIsWrittenOnceWhenLoggingIsOn)
{
    ZukLocalLog local(dir.path(), [this] { return clock.now(); });
    const QString path = dir.filePath("ZUKInterface_20240305.log");
    // The line break in a notice is written as a space, as the expected text shows.
    local.Notice(QStringLiteral("Нет таблицы\nподвесок"));
    EXPECT_FALSE(QFile::exists(path)) << "logging is off: the notice waits";

    // The waiting notice is written now, stamped with the switch-on time 09.045.
    local.cbLocalLogClick(true);
    clock.advanceMs(1000);
    local.cbLocalLogClick(false);
    // A second switch-on writes no earlier notice again, only the closing line of the switch-off
    // just before.
    local.cbLocalLogClick(true); // switched on again: the notice is not repeated
    local.Notice(QStringLiteral("Вторая"));
    local.Close();

    const QString expected =
        QStringLiteral("!!!--05.03.2024 14:07:09.045  Нет таблицы подвесок\r\n\r\n") +
        LocalLogClosingText(clock.now()) +
        QStringLiteral("!!!--05.03.2024 14:07:10.045  Вторая\r\n\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), platform::ToCp1251(expected));
}

namespace {

// The program's view as far as the log goes: events of the line go to the local log.
class LoggingView : public RecordingView
{
public:
    // The log is held by reference, so it must outlive the view. In the test, local is declared
    // before logging for that reason.
    explicit LoggingView(ZukLocalLog& log) : log_(log) {}
    void LineEvent(double time, const QString& text) override { log_.WriteEvent(time, text); }

private:
    ZukLocalLog& log_;
};

} // namespace

TEST_F(ExchangeLogTest, AnAnswerAfterItsTimeOutIsLoggedAsDropped)
{
    ZukLocalLog local(dir.path(), [this] { return clock.now(); });
    local.cbLocalLogClick(true);
    LoggingView logging(local);
    ctx.view = &logging;
    const QByteArray answer = OldAnswer(5, kOldCmdReadChannel, {20, 21}, 0x10);
    line.setResponder([&](const QByteArray&) { return answer; });
    // The answer arrives long after the exchange has given up, and is then logged as a notice.
    line.delayMs = 200; // the exchange waits 30 ms

    MakeOldRequest(ctx.frames.oldRequest.data(), kOldFrameStart, 5, kOldCmdReadChannel, 1);
    EXPECT_FALSE(ex.RequestDevice(0, OpReadingsA));
    QFile file(local.FilePath());
    const QByteArray expected = platform::ToCp1251(LocalLogNoticeText(
        clock.now(), FrameToHex(reinterpret_cast<const uint8_t*>(answer.constData()), 22) +
                         QStringLiteral(" !!! Запоздавший ответ на прежний запрос отброшен !!!")));
    // The dropped answer is logged after RequestDevice has returned, so the test waits for the
    // file to grow.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return file.size() >= expected.size(); }));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text, expected);
    // These repeat parts of the equality check with the text printed, for a readable failure.
    EXPECT_TRUE(text.startsWith("!!!--")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" !!!\r\n\r\n")) << text.toStdString();
}
