// The workstation's settings table read from real settings files: every key set, every
// key absent, and the values no plant can run with.

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "workstation/model/WorkstationSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ws::WorkstationSettings;

// The path is joined at compile time from the ZUK_FIXTURES_DIR macro and a literal, so the build
// sets the fixture folder, not the working directory.
QString Fixture()
{
    return QStringLiteral(ZUK_FIXTURES_DIR "/workstation/NorvellAllKeys.ini");
}

TEST(WorkstationSettingsFile, EveryKeySetIsRead)
{
    // This is an assertion rather than an expectation: without the file every key would take its
    // default, and the checks below would fail for the wrong reason.
    ASSERT_TRUE(QFile::exists(Fixture()));
    const WorkstationSettings s = ws::ReadWorkstationSettings(platform::IniFile(Fixture()));
    EXPECT_FALSE(s.Speaker_HA);
    EXPECT_FALSE(s.Speaker_TA);
    EXPECT_EQ(s.RequPeriod, 60000);
    // HistoryDepth is derived, not read. 480 rows at a 60000 ms period and the default 1920 rows
    // at 15000 ms both span 28,800,000 ms.
    EXPECT_EQ(s.HistoryDepth(), 480);
    EXPECT_TRUE(s.DetalReport);
    EXPECT_FALSE(s.InterfaceAlarm);
    EXPECT_FALSE(s.DeviceAlarm);
    EXPECT_TRUE(s.OverPaint);
    for (int n = 1; n <= 16; ++n)
        EXPECT_DOUBLE_EQ(s.MapScaleOfFrame(n - 1), 10 + n + 0.5) << n; // decimal comma
    for (int n = 1; n <= 32; ++n) {
        // The build accessors take a number counted from 1, while the title arrays are indexed
        // from 0. For build 7 the fixture expects form 3, layout 1 and header 1.
        EXPECT_EQ(s.SilagesFormOfBuild(n), n % 4) << n;
        EXPECT_EQ(s.TagLayoutOfBuild(n), n % 3) << n;
        EXPECT_EQ(s.DeptTitle[n - 1], QStringLiteral("Цех %1").arg(n));
        EXPECT_EQ(s.BuildTitle[n - 1], QStringLiteral("Корпус %1").arg(n));
        EXPECT_EQ(s.Chief[n - 1], QStringLiteral("Начальник %1").arg(n));
        EXPECT_EQ(s.FirstColHeader[n - 1], n % 2);
    }
    EXPECT_EQ(s.EventsCapacity, 2000);
    EXPECT_EQ(s.TmaxInterval, 30);
    // Intervals are kept in minutes, and the millisecond form multiplies by 60000, so 30 gives
    // 1,800,000.
    EXPECT_EQ(s.TmaxIntervalMs(), 1'800'000);
    EXPECT_EQ(s.TmaxCapacity, 100);
    EXPECT_EQ(s.TlmaxInterval, 15);
    EXPECT_EQ(s.TlmaxIntervalMs(), 900'000);
    EXPECT_EQ(s.TlmaxCapacity, 200);
    EXPECT_EQ(s.TrendColor[0], 0x0000FFu);
    EXPECT_EQ(s.TrendColor[1], 0x00FF00u);
    EXPECT_EQ(s.TrendColor[2], 0xFF0000u);
    EXPECT_EQ(s.FactoryTitle, QStringLiteral("ОАО \"Северный элеватор\""));
    EXPECT_TRUE(s.ColoredPrint);
    EXPECT_EQ(s.LeftMargin, 20);
    EXPECT_EQ(s.RightMargin, 7);
    EXPECT_EQ(s.TopMargin, 8);
    EXPECT_EQ(s.BottomMargin, 12);
    EXPECT_EQ(s.HardAlarm, QStringLiteral("Sounds\\Авария.wav"));
    EXPECT_EQ(s.ThermoAlarm, QStringLiteral("Sounds\\Тревога.wav"));
    EXPECT_TRUE(s.TminDisplay);
    EXPECT_TRUE(s.TaveDisplay);
}

// The defaults of the table, for a file without keys and for a default-made struct alike.
void ExpectDefaults(const WorkstationSettings& s)
{
    EXPECT_TRUE(s.Speaker_HA);
    EXPECT_TRUE(s.Speaker_TA);
    EXPECT_EQ(s.RequPeriod, 15000);
    EXPECT_EQ(s.HistoryDepth(), 1920);
    EXPECT_FALSE(s.DetalReport);
    EXPECT_TRUE(s.InterfaceAlarm);
    EXPECT_TRUE(s.DeviceAlarm);
    EXPECT_FALSE(s.OverPaint);
    for (int n = 0; n < 16; ++n)
        EXPECT_DOUBLE_EQ(s.MapScaleOfFrame(n), 18.0);
    for (int n = 1; n <= 32; ++n) {
        EXPECT_EQ(s.SilagesFormOfBuild(n), 1);
        EXPECT_EQ(s.TagLayoutOfBuild(n), 0);
        EXPECT_EQ(s.DeptTitle[n - 1], QStringLiteral("ЭЛЕВАТОР"));
        EXPECT_EQ(s.BuildTitle[n - 1], QString());
        EXPECT_EQ(s.Chief[n - 1], QStringLiteral("Начальник элеватора"));
        EXPECT_EQ(s.FirstColHeader[n - 1], 0);
    }
    EXPECT_EQ(s.EventsCapacity, 500);
    // Both intervals default to 60 minutes, which is 3,600,000 ms.
    EXPECT_EQ(s.TmaxIntervalMs(), 3'600'000);
    EXPECT_EQ(s.TlmaxIntervalMs(), 3'600'000);
    // 8784 is 366 days of 24 hourly rows, the year that the default 60-minute interval fills.
    EXPECT_EQ(s.TmaxCapacity, 8784);
    EXPECT_EQ(s.TlmaxCapacity, 8784);
    EXPECT_EQ(s.TrendColor[0], 0x00FF00u); // lime
    EXPECT_EQ(s.TrendColor[1], 0xFF0000u); // blue
    EXPECT_EQ(s.TrendColor[2], 0xFF00FFu); // fuchsia
    EXPECT_EQ(s.FactoryTitle, QString());
    EXPECT_FALSE(s.ColoredPrint);
    EXPECT_EQ(s.LeftMargin, 15);
    EXPECT_EQ(s.RightMargin, 5);
    EXPECT_EQ(s.TopMargin, 5);
    EXPECT_EQ(s.BottomMargin, 10);
    EXPECT_EQ(s.HardAlarm, QString());
    EXPECT_EQ(s.ThermoAlarm, QString());
    EXPECT_FALSE(s.TminDisplay);
    EXPECT_FALSE(s.TaveDisplay);
    // These two come from the registry, not from the settings file, so a file read leaves them at
    // the struct's defaults.
    EXPECT_EQ(s.Interface, 0);
    EXPECT_FALSE(s.CloseDisabled);
}

TEST(WorkstationSettingsFile, EveryKeyAbsentGivesTheDefaults)
{
    // The directory and the file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("Norvell.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sections without the workstation's keys, and the link program's own keys.
    f.write("[General]\r\nWaitTimeout=300\r\n[Devices]\r\nCount=1\r\nNo=1\r\n[Reports]\r\n");
    f.close();
    ExpectDefaults(ws::ReadWorkstationSettings(platform::IniFile(path)));
    // none.ini is never created, so a missing file must read the same as a file without the keys.
    ExpectDefaults(ws::ReadWorkstationSettings(platform::IniFile(dir.filePath("none.ini"))));
    // The struct's own initialisers must match the reader's fallbacks.
    ExpectDefaults(WorkstationSettings{});
}

// The settings read from a file that holds exactly `text`.
WorkstationSettings SettingsFrom(const QByteArray& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Norvell.ini");
    QFile f(path);
    // EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
    // value. A failed open leaves no file, which reads as the defaults.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The temporary directory is removed on return, after the settings are already read into the
    // returned struct.
    return ws::ReadWorkstationSettings(platform::IniFile(path));
}

TEST(WorkstationSettingsFile, PeriodsAndCapacitiesOfZeroOrLessTakeTheirDefaults)
{
    struct Case
    {
        const char* value;
        int expected; // for every key of the case table below
    };
    // An expected value of -1 means each key keeps its own default. Text that is not a number is
    // treated like zero.
    const Case cases[] = {{"0", -1}, {"-5", -1}, {"abc", -1}, {"7", 7}};
    for (const Case& c : cases) {
        const QByteArray v(c.value);
        const WorkstationSettings s =
            SettingsFrom("[General]\r\nRequPeriod=" + v + "\r\n[EventsLog]\r\nCapacity=" + v +
                         "\r\n[Reports]\r\nTmaxCapacity=" + v + "\r\nTlmaxCapacity=" + v + "\r\n");
        const auto expect = [&](int def) { return c.expected < 0 ? def : c.expected; };
        EXPECT_EQ(s.RequPeriod, expect(15000)) << c.value;
        EXPECT_EQ(s.EventsCapacity, expect(500)) << c.value;
        EXPECT_EQ(s.TmaxCapacity, expect(8784)) << c.value;
        EXPECT_EQ(s.TlmaxCapacity, expect(8784)) << c.value;
    }
}

TEST(WorkstationSettingsFile, CapacitiesAreCutToAYearOfRows)
{
    // Report capacities are capped at the rows a 366-day year holds at the interval, which is
    // 527040 minutes divided by it: 60 gives 8784, 30 gives 17568, and 527040 gives 1, which cuts
    // 5 down to 1. In every case the events capacity is capped at 527040 alone. The last case
    // writes the maximum in $ hex with an interval of 0, which falls back to 60.
    struct Case
    {
        const char* interval;
        const char* capacity;
        int reportRows;
        int events;
    } cases[] = {
        {"60", "2147483647", 8784, 527040}, {"60", "8785", 8784, 8785},
        {"60", "8784", 8784, 8784},         {"30", "20000", 17568, 20000},
        {"1", "1000000", 527040, 527040},   {"527040", "5", 1, 5},
        {"0", "$7FFFFFFF", 8784, 527040}, // the default interval's year
    };
    for (const Case& c : cases) {
        const QByteArray v(c.capacity);
        const QByteArray i(c.interval);
        // One value goes to all three capacity keys and one interval to both report intervals, so
        // each case checks both report bases alike.
        const WorkstationSettings s = SettingsFrom(
            "[EventsLog]\r\nCapacity=" + v + "\r\n[Reports]\r\nTmaxInterval=" + i +
            "\r\nTmaxCapacity=" + v + "\r\nTlmaxInterval=" + i + "\r\nTlmaxCapacity=" + v + "\r\n");
        EXPECT_EQ(s.TmaxCapacity, c.reportRows) << c.interval << " " << c.capacity;
        EXPECT_EQ(s.TlmaxCapacity, c.reportRows) << c.interval << " " << c.capacity;
        EXPECT_EQ(s.EventsCapacity, c.events) << c.interval << " " << c.capacity;
    }
}

TEST(WorkstationSettingsFile, ReportIntervalsOfZeroOrLessOrBeyondAYearTakeTheDefault)
{
    struct Case
    {
        const char* value;
        int minutes;
        // This is int64_t because the largest accepted interval overflows 32 bits: 35792 minutes
        // is 2,147,520,000 ms, just above 2,147,483,647.
        int64_t ms;
    } cases[] = {{"0", 60, 3'600'000},
                 {"-30", 60, 3'600'000},
                 {"35792", 35792, 2'147'520'000},
                 {"527040", 527040, 31'622'400'000},
                 {"527041", 60, 3'600'000},
                 {"30", 30, 1'800'000}};
    for (const Case& c : cases) {
        const QByteArray v(c.value);
        const WorkstationSettings s =
            SettingsFrom("[Reports]\r\nTmaxInterval=" + v + "\r\nTlmaxInterval=" + v + "\r\n");
        EXPECT_EQ(s.TmaxInterval, c.minutes) << c.value;
        EXPECT_EQ(s.TlmaxInterval, c.minutes) << c.value;
        EXPECT_EQ(s.TmaxIntervalMs(), c.ms) << c.value;
        EXPECT_EQ(s.TlmaxIntervalMs(), c.ms) << c.value;
    }
}

TEST(WorkstationSettingsFile, RegistryValues)
{
    QTemporaryDir dir;
    // Registry storage is pointed at a temporary file, so the test neither reads nor changes the
    // usual store. It is reset to an empty path at the end so that later tests get the usual
    // storage.
    platform::Registry::SetStorageFile(dir.filePath("registry.ini"));
    {
        WorkstationSettings s;
        // With nothing stored yet, the read keeps the struct's zero and false.
        ws::ReadWorkstationRegistry(s, platform::Registry());
        EXPECT_EQ(s.Interface, 0);
        EXPECT_FALSE(s.CloseDisabled);
    }
    {
        // The values are written through one Registry object in its own scope and read through a
        // new one, so they must come back from the storage file.
        platform::Registry r;
        r.Write(QStringLiteral("ClientServer"), QStringLiteral("Interface"), 1);
        // A stored 2 is expected to read as true.
        r.Write(QStringLiteral("Settings"), QStringLiteral("CloseDisabled"), 2);
    }
    WorkstationSettings s;
    ws::ReadWorkstationRegistry(s, platform::Registry());
    EXPECT_EQ(s.Interface, 1);
    EXPECT_TRUE(s.CloseDisabled);
    platform::Registry::SetStorageFile(QString());
}

} // namespace
