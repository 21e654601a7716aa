// Port device names, line settings in termios form, line error texts and the debug log.
#include "link/serial/CommLine.h"
#include "link/serial/CommLog.h"
#include "platform/IniFile.h"
#include "support/FileBytes.h"
#include "support/NamedPipe.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <termios.h>

using namespace zuk;

namespace {

// Port numbers count from one: number n fills the pattern's %1 with n − 1, so 9 gives /dev/ttyS8.
// A pattern without %1 is used as it stands, an empty pattern falls back to the default, and zero
// or a negative number gives an empty path.
TEST(PortDevicePathTest, PortNumbersBecomeDevicesThroughThePattern)
{
    const struct
    {
        int n;
        QString pattern;
        QString path;
    } cases[] = {
        {1, kDefaultPortDevicePattern, "/dev/ttyS0"},
        {9, kDefaultPortDevicePattern, "/dev/ttyS8"},
        {1, kUsbPortDevicePattern, "/dev/ttyUSB0"},
        {4, kUsbPortDevicePattern, "/dev/ttyUSB3"},
        {2, QString(), "/dev/ttyS1"},        // no pattern set: the default
        {3, "/dev/ttyACM0", "/dev/ttyACM0"}, // one device for every number
        {12, "/dev/serial/port%1", "/dev/serial/port11"},
        {0, kDefaultPortDevicePattern, QString()},
        {-1, kUsbPortDevicePattern, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortDevicePath(c.n, c.pattern), c.path) << c.n << " " << c.pattern.toStdString();
}

TEST(PortDevicePathTest, PortNamesAreResolvedAndPathsKept)
{
    // A COM name matches in either case, and its number goes through the pattern.
    EXPECT_EQ(ResolvePortDevice("COM1", kDefaultPortDevicePattern), "/dev/ttyS0");
    EXPECT_EQ(ResolvePortDevice("com3", kUsbPortDevicePattern), "/dev/ttyUSB2");
    // A string that is already a device path comes back unchanged, and so does "COM" with no
    // number.
    EXPECT_EQ(ResolvePortDevice("/dev/pts/7", kUsbPortDevicePattern), "/dev/pts/7");
    EXPECT_EQ(ResolvePortDevice("COM", kDefaultPortDevicePattern), "COM");
}

TEST(PortDevicePathTest, ThePatternComesFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Norvell.ini");
    platform::IniFile ini(path);
    // The file is not there yet. After the write below it holds a General section but no
    // PortDevice key, and both times the default pattern is expected.
    EXPECT_EQ(PortDevicePattern(ini), kDefaultPortDevicePattern); // no file
    ASSERT_TRUE(ini.WriteInteger("General", "COM", 2));
    EXPECT_EQ(PortDevicePattern(ini), kDefaultPortDevicePattern); // no key
    ASSERT_TRUE(ini.WriteString("General", "PortDevice", "/dev/ttyUSB%1"));
    // COM=2 with /dev/ttyUSB%1 gives /dev/ttyUSB1, the same one-based shift as above.
    EXPECT_EQ(PortDevicePath(ini.ReadInteger("General", "COM", 1), PortDevicePattern(ini)),
              "/dev/ttyUSB1");
}

// From the cases: 0x01 is RXOVER, 0x02 OVERRUN, 0x04 RXPARITY, 0x08 FRAME and 0x10 BREAK, named in
// bit order. In 0x2C the 0x20 bit has no name and adds the unknown-mask phrase, and the mask is
// printed as four upper-case hex digits followed by h.
TEST(CommErrorTextTest, NamesTheFlagsAndShowsTheMask)
{
    const struct
    {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {0x04, "Событие COMM: CE_RXPARITY, Маска = 0004h"},
        {0x00, "Событие COMM: NULL Error, Маска = 0000h"},
        {0x03, "Событие COMM: CE_RXOVER, CE_OVERRUN, Маска = 0003h"},
        {0x18, "Событие COMM: CE_FRAME, CE_BREAK, Маска = 0018h"},
        {0x2C, "Событие COMM: CE_RXPARITY, CE_FRAME, Неизвестная маска события, Маска = 002Ch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommErrorText(c.flags), QString::fromUtf8(c.text)) << c.flags;
}

TEST(LineSettingsTest, TheFrameAndSpeedGoIntoTermios)
{
    const struct
    {
        LineSettings line;
        tcflag_t size, parity, stop;
        speed_t speed;
    } cases[] = {
        {{9600, 8, prNO, stb1}, CS8, 0, 0, B9600},
        {{19200, 7, prEVEN, stb2}, CS7, PARENB, CSTOPB, B19200},
        {{1200, 8, prODD, stb1}, CS8, PARENB | PARODD, 0, B1200},
        {{115200, 8, prMARK, stb1}, CS8, PARENB | PARODD | CMSPAR, 0, B115200},
        {{4800, 6, prSPACE, stb1}, CS6, PARENB | CMSPAR, 0, B4800},
        {{300, 5, prNO, stb1_5}, CS5, 0, CSTOPB, B300},
    };
    // Mark parity is expected as PARENB|PARODD|CMSPAR and space parity as PARENB|CMSPAR. 1.5 stop
    // bits is expected to set CSTOPB.
    for (const auto& c : cases) {
        // The EXPECTs in the loop carry no message, so the trace tags each failure with the case's
        // baud rate.
        SCOPED_TRACE(c.line.baudRate);
        termios tio{};
        // What a terminal has before: line editing, echo, two stop bits, odd parity.
        tio.c_lflag = ICANON | ECHO | ISIG;
        tio.c_iflag = ICRNL | IXON;
        tio.c_oflag = OPOST | ONLCR;
        tio.c_cflag = CS7 | PARENB | PARODD | CSTOPB;
        // Against this preset, the checks below show that size, parity and stop bits are replaced
        // rather than OR-ed in. They also show that canonical mode, echo, signals, CR mapping, XON
        // flow control and output processing are all cleared.
        ASSERT_TRUE(ApplyLineSettings(tio, c.line));
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_EQ(tio.c_cflag & CSTOPB, c.stop);
        // CLOCAL and CREAD must both be set: modem control lines are ignored and the receiver is
        // enabled.
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
    }
}

TEST(LineSettingsTest, SettingsWithoutATermiosFormAreRefused)
{
    // The refused cases are a speed with no B constant, a byte size of 9 or 4, and a parity or
    // stop-bit value outside the enums. Each makes ApplyLineSettings return false.
    const LineSettings bad[] = {
        {12345, 8, prNO, stb1},      {9600, 9, prNO, stb1},         {9600, 4, prNO, stb1},
        {9600, 8, TParity(5), stb1}, {9600, 8, prNO, TStopBits(3)},
    };
    for (const LineSettings& line : bad) {
        termios tio{};
        EXPECT_FALSE(ApplyLineSettings(tio, line)) << line.baudRate << " " << int(line.byteSize);
    }
}

class CommLogTest : public ::testing::Test
{
protected:
    // The log file is set outside the fixture, so it is unset here. Otherwise a later test would
    // keep writing into this test's removed temporary directory.
    void TearDown() override { SetCommsLogFile(QString()); }
    QStringList Lines()
    {
        // Empty parts are skipped, so a trailing newline adds no entry.
        return QString::fromUtf8(testsupport::ReadFileBytes(path)).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before filePath is called on it.
    QString path = dir.filePath("comm.log");
};

TEST_F(CommLogTest, LinesAreAppendedOnlyWhileAFileIsSet)
{
    LogDebugInfo("до");
    EXPECT_FALSE(QFile::exists(path));
    SetCommsLogFile(path);
    LogDebugInfo("Запись в порт");
    // The error's system text is quoted after the message and the GetLastError phrase, with no
    // space before that phrase.
    LogDebugLastError(ENOENT, "Ошибка записи в CommFile");
    EXPECT_EQ(Lines(), (QStringList{"Запись в порт", "Ошибка записи в CommFileGetLastError "
                                                     "возвратил: \"No such file or directory\""}));
    // Clearing empties the file, and the following lines expect no further writes once the file is
    // unset.
    ClearCommsLog();
    EXPECT_TRUE(Lines().isEmpty());
    SetCommsLogFile(QString());
    LogDebugInfo("после");
    EXPECT_TRUE(Lines().isEmpty());
}

// A named pipe in the log's place: nothing waits for a reader, and the pipe stays.
TEST_F(CommLogTest, APipeInTheLogsPlaceHoldsNothingUp)
{
    // A FIFO with no reader blocks a blocking open for writing, so ReturnsWithin checks that
    // clearing and logging finish in time.
    ASSERT_TRUE(testsupport::MakeNamedPipe(path));
    SetCommsLogFile(path);
    EXPECT_TRUE(testsupport::ReturnsWithin(path, [] {
        ClearCommsLog();
        LogDebugInfo("Запись в порт");
    }));
    // Clearing the log must leave the pipe in place rather than replace it with a regular file.
    EXPECT_FALSE(QFileInfo(path).isFile());
}

} // namespace
