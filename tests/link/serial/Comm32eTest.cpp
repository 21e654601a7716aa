// The serial port component against the far end of a pseudo-terminal pair: blocks end at
// pauses, frames go out whole, failed starts leave nothing open, the line's end is noticed.
#include "link/serial/Comm32e.h"
#include "link/serial/CommDevice.h"
#include "link/serial/CommLog.h"

#include "peers/PseudoTerminal.h"
#include "support/EventWait.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

using namespace zuk;
using peers::PseudoTerminal;

using testing_support::WaitUntil;

namespace {

// How long the tests wait at most for what is to come (a ceiling, never a measurement: a
// loaded machine or a sanitizer build may be slow).
constexpr int kCeilingMs = 10000;

// A read time-out that two parts sent one after the other stay inside even when a loaded
// machine holds the sending thread back between them.
constexpr uint32_t kGenerousReadTimeoutMs = 3000;

// Processes events until done() or the time is up.
void Pump(int ms)
{
    WaitUntil([] { return false; }, ms);
}

// How many descriptors of this process are open on the device.
int OpenDescriptorsOn(const std::string& device)
{
    int n = 0;
    const QDir fds("/proc/self/fd");
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == QString::fromStdString(device))
            ++n;
    return n;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

bool Send(PseudoTerminal& pty, const QByteArray& bytes)
{
    return pty.write(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
}

class CommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        Configure(comm);
    }
    void Configure(TComm32e& c)
    {
        c.SetCommPort(QString::fromStdString(pty.slaveName()));
        QObject::connect(&c, &TComm32e::OnReceiveData,
                         [this](const QByteArray& b) { blocks.push_back(b); });
    }
    QString StartError(TComm32e& c)
    {
        try {
            c.StartComm();
        } catch (const ECommsError& e) {
            return e.message();
        }
        return QString();
    }

    PseudoTerminal pty;
    TComm32e comm;
    QList<QByteArray> blocks;
};

TEST_F(CommTest, ConstructorDefaults)
{
    TComm32e c;
    EXPECT_EQ(c.CommPort(), "COM1");
    EXPECT_EQ(c.PortDevice(), "/dev/ttyS0");
    EXPECT_EQ(c.BaudRate(), 9600u);
    EXPECT_EQ(c.ByteSize(), 8);
    EXPECT_EQ(c.Parity(), prNO);
    EXPECT_EQ(c.StopBits(), stb1);
    EXPECT_EQ(c.ReadTimeout(), 40u);
    EXPECT_FALSE(c.ErrorsAsText());
    EXPECT_FALSE(c.IsOpen());
}

struct PauseCase
{
    const char* name;
    uint32_t readTimeout;
    // Between the two parts: a short sleep, well inside a generous read time-out; or,
    // when `afterFirstBlock`, until the first part has been posted as a block.
    int pauseMs;
    bool afterFirstBlock;
    int blocks;
};

class BlockPause : public CommTest, public ::testing::WithParamInterface<PauseCase>
{
};

TEST_P(BlockPause, ABlockEndsAtAPauseLongerThanTheReadTimeout)
{
    const PauseCase c = GetParam();
    comm.SetReadTimeout(c.readTimeout);
    ASSERT_TRUE(comm.StartComm());
    const QByteArray first = Bytes({0x04, 0x03, 0x02, 0x80, 0x00, 0xC4, 0x3D});
    const QByteArray second = Bytes({0x11, 0x22, 0x33});
    ASSERT_TRUE(Send(pty, first));
    if (c.afterFirstBlock) {
        ASSERT_TRUE(WaitUntil([&] { return !blocks.isEmpty(); }, kCeilingMs));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
    }
    ASSERT_TRUE(Send(pty, second));
    WaitUntil([&] { return blocks.size() >= c.blocks; }, kCeilingMs);
    Pump(int(c.readTimeout) + 50); // nothing more comes

    const QList<QByteArray> expected =
        c.blocks == 1 ? QList<QByteArray>{first + second} : QList<QByteArray>{first, second};
    EXPECT_EQ(blocks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockPause,
    ::testing::Values(PauseCase{"NoPause", kGenerousReadTimeoutMs, 0, false, 1},
                      PauseCase{"ShortPause", kGenerousReadTimeoutMs, 15, false, 1},
                      PauseCase{"BlockPostedAt40ms", 40, 0, true, 2},
                      PauseCase{"BlockPostedAt20ms", 20, 0, true, 2}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(CommTest, ReadTimeoutTakesEffectWhileOpen)
{
    // Opened with 20 ms, a 60 ms pause would end the block; the longer time-out set while
    // open keeps both parts in one.
    comm.SetReadTimeout(20);
    ASSERT_TRUE(comm.StartComm());
    comm.SetReadTimeout(kGenerousReadTimeoutMs);
    ASSERT_TRUE(Send(pty, Bytes({1, 2})));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_TRUE(Send(pty, Bytes({3})));
    WaitUntil([&] { return !blocks.isEmpty(); }, kCeilingMs);
    EXPECT_EQ(blocks, QList<QByteArray>{Bytes({1, 2, 3})});
}

TEST_F(CommTest, FramesAreWrittenWholeAndInOrder)
{
    ASSERT_TRUE(comm.StartComm());
    QByteArray all;
    for (int k = 0; k < 3; ++k) {
        const QByteArray frame = Bytes({k + 1, 3, 0, 0x49, 0, 1, 0xAA, 0x55});
        ASSERT_TRUE(comm.WriteCommData(frame));
        all += frame;
    }
    const QByteArray big(1500, 'x'); // more than one write of the terminal may take
    ASSERT_TRUE(comm.WriteCommData(big.constData(), int(big.size())));
    all += big;
    const std::vector<uint8_t> got = pty.readExactly(int(all.size()), kCeilingMs);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), int(got.size())), all);
}

// A block the terminal cannot take at once is finished by the writer thread; what is
// written after it waits its turn, and each block is logged once.
TEST_F(CommTest, ABlockLargerThanTheTerminalTakesKeepsTheOrderAndOneLogLineEach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comm.log");
    comm.SetCommsLogFileName(path);
    ASSERT_TRUE(comm.StartComm());
    QByteArray big(1 << 20, '\0'); // far more than a terminal's output buffer
    for (qsizetype k = 0; k < big.size(); ++k)
        big[k] = char(k * 7 + k / 251);
    QList<QByteArray> frames{Bytes({1, 3, 0, 0x49, 0, 1, 0xAA, 0x55}), big};
    for (int k = 0; k < 3; ++k)
        frames.append(Bytes({k + 2, 3, 0, 0x4A, 0, 1, 0x55, 0xAA}));
    QByteArray all;
    for (const QByteArray& frame : frames) {
        ASSERT_TRUE(comm.WriteCommData(frame));
        all += frame;
    }
    const std::vector<uint8_t> got = pty.readExactly(int(all.size()), kCeilingMs);
    ASSERT_EQ(int(got.size()), int(all.size()));
    EXPECT_TRUE(
        std::equal(got.begin(), got.end(), reinterpret_cast<const uint8_t*>(all.constData())));
    comm.StopComm();
    comm.SetCommsLogFileName(QString());

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count(QStringLiteral("Запись в порт")), frames.size());
}

TEST_F(CommTest, WritingBeforeStartFailsAndIsLogged)
{
    QTemporaryDir dir;
    comm.SetCommsLogFileName(dir.filePath("comm.log"));
    EXPECT_FALSE(comm.WriteCommData(Bytes({1, 2, 3})));
    QFile log(dir.filePath("comm.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), "Очередь записи не создана\n");
    comm.SetCommsLogFileName(QString());
}

TEST_F(CommTest, TheLogStartsEmptyAtEachStartAndRecordsTheSession)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comm.log");
    comm.SetCommsLogFileName(path);
    LogDebugInfo("старое");
    ASSERT_TRUE(comm.StartComm());
    ASSERT_TRUE(Send(pty, Bytes({0x0A, 0xFF})));
    WaitUntil([&] { return !blocks.isEmpty(); }, kCeilingMs);
    comm.StopComm();
    comm.SetCommsLogFileName(QString());

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "COMM стартует ...");
    EXPECT_TRUE(lines.contains("Получены данные из порта 0A FF"));
    for (const char* line : {"Остановка COMM ...", "Закрытие очереди чтения ",
                             "Очередь чтения закрывается...", "Очередь записи закрывается"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST_F(CommTest, OnlyATerminalIsOpened)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("ttyS0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {dir.filePath("missing"), kPortOpenError},
        {QString(), kPortOpenError},
        {dir.filePath("ttyS0"), kNotCommHandleError}, // a regular file
        {dir.path(), kNotCommHandleError},            // a directory
        {"/dev/null", kNotCommHandleError},           // a character device, not a terminal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TComm32e port;
        port.SetCommPort(c.path);
        EXPECT_EQ(StartError(port), c.error);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.WriteCommData(Bytes({1})));
    }
}

TEST_F(CommTest, AnOpenPortIsNeitherOpenedTwiceNorShared)
{
    ASSERT_TRUE(comm.StartComm());
    EXPECT_EQ(StartError(comm), "Порт уже открыт!");
    TComm32e second;
    Configure(second);
    EXPECT_EQ(StartError(second), kPortOpenError);
    EXPECT_FALSE(second.IsOpen());

    comm.StopComm();
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_TRUE(second.StartComm()); // free again once closed
}

// Fails to start the chosen thread, as the system does when it has no more threads.
class ThreadlessComm : public TComm32e
{
public:
    explicit ThreadlessComm(CommThreadKind failing) : failing_(failing) {}

protected:
    std::thread StartThread(CommThreadKind kind, std::function<void()> body) override
    {
        if (kind == failing_)
            throw std::system_error(EAGAIN, std::generic_category(), "thread");
        return TComm32e::StartThread(kind, std::move(body));
    }

private:
    CommThreadKind failing_;
};

TEST_F(CommTest, AFailedStartLeavesThePortClosedAndNoThreadRunning)
{
    const int before = OpenDescriptorsOn(pty.slaveName());
    const struct
    {
        TComm32e::CommThreadKind failing;
        const char* error;
    } cases[] = {
        {TComm32e::CommThreadKind::Reader, "Невозможно создать очередь чтения"},
        {TComm32e::CommThreadKind::Writer, "Невозможно создать очередь записи"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        blocks.clear();
        {
            ThreadlessComm port(c.failing);
            Configure(port);
            EXPECT_EQ(StartError(port), QString::fromUtf8(c.error));
            EXPECT_FALSE(port.IsOpen());
            EXPECT_EQ(OpenDescriptorsOn(pty.slaveName()), before);
            // No reader is left behind to take what comes.
            ASSERT_TRUE(Send(pty, Bytes({1, 2, 3})));
            Pump(150);
            EXPECT_TRUE(blocks.isEmpty());
            EXPECT_FALSE(port.WriteCommData(Bytes({1})));
        }
        // The port can be opened again, and what came meanwhile is not delivered to it.
        ASSERT_TRUE(comm.StartComm());
        ASSERT_TRUE(Send(pty, Bytes({4, 5})));
        WaitUntil([&] { return !blocks.isEmpty(); }, kCeilingMs);
        EXPECT_EQ(blocks.value(blocks.size() - 1), Bytes({4, 5}));
        comm.StopComm();
    }
}

TEST_F(CommTest, SettingsThePortCannotTakeLeaveItClosed)
{
    const int before = OpenDescriptorsOn(pty.slaveName());
    comm.SetBaudRate(12345);
    EXPECT_EQ(StartError(comm), kPortSettingsError);
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(OpenDescriptorsOn(pty.slaveName()), before);
    comm.SetBaudRate(19200);
    EXPECT_TRUE(comm.StartComm());
}

TEST_F(CommTest, DestroyingAnOpenPortStopsAndClosesIt)
{
    const int before = OpenDescriptorsOn(pty.slaveName());
    auto port = std::make_unique<TComm32e>();
    Configure(*port);
    ASSERT_TRUE(port->StartComm());
    EXPECT_EQ(OpenDescriptorsOn(pty.slaveName()), before + 1);
    ASSERT_TRUE(Send(pty, Bytes({7, 7})));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a block is posted
    port.reset();
    EXPECT_EQ(OpenDescriptorsOn(pty.slaveName()), before);
    Pump(50); // the posted block went with its port
    EXPECT_TRUE(blocks.isEmpty());
}

TEST_F(CommTest, ReceivedBlocksBelongToTheirReceiver)
{
    comm.SetReadTimeout(20);
    ASSERT_TRUE(comm.StartComm());
    ASSERT_TRUE(Send(pty, Bytes({1, 2, 3, 4})));
    ASSERT_TRUE(WaitUntil([&] { return blocks.size() == 1; }, kCeilingMs));
    const QByteArray kept = blocks.first();
    const char* keptData = kept.constData();
    ASSERT_TRUE(Send(pty, Bytes({9, 8, 7, 6})));
    ASSERT_TRUE(WaitUntil([&] { return blocks.size() == 2; }, kCeilingMs));
    EXPECT_EQ(kept, Bytes({1, 2, 3, 4}));
    EXPECT_EQ(QByteArray(keptData, 4), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(blocks[1], Bytes({9, 8, 7, 6}));
}

TEST_F(CommTest, APurgeDropsEverythingReadBeforeIt)
{
    comm.SetReadTimeout(80);
    ASSERT_TRUE(comm.StartComm());
    const struct
    {
        const char* name;
        int waitBeforePurgeMs; // 10: a block being gathered; 150: a block posted
    } cases[] = {{"gathered", 10}, {"posted", 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        blocks.clear();
        ASSERT_TRUE(Send(pty, Bytes({0xEE, 0xEE, 0xEE})));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.waitBeforePurgeMs));
        comm.PurgeInput();
        ASSERT_TRUE(Send(pty, Bytes({1, 3, 2})));
        WaitUntil([&] { return !blocks.isEmpty(); }, kCeilingMs);
        Pump(120);
        EXPECT_EQ(blocks, QList<QByteArray>{Bytes({1, 3, 2})});
    }
}

TEST_F(CommTest, ALineThatGoesAwayAsksForAHangUp)
{
    auto far = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(far->isOpen());
    TComm32e port;
    port.SetCommPort(QString::fromStdString(far->slaveName()));
    int hangups = 0;
    QObject::connect(&port, &TComm32e::OnRequestHangup, [&] { ++hangups; });
    ASSERT_TRUE(port.StartComm());
    far.reset(); // both ends of the pair closed by their holder: ours has lost its line
    EXPECT_TRUE(WaitUntil([&] { return hangups >= 1; }, kCeilingMs));
    EXPECT_TRUE(port.IsOpen()); // until stopped
    port.StopComm();
    EXPECT_FALSE(port.IsOpen());
}

} // namespace
