/*
 * The tests cover reading the startup settings from an ini file, where numbers out of range are
 * clamped and texts that are not numbers fall back to defaults. They also cover splitting and
 * rewriting the semicolon lists of device addresses and base numbers, and filling the device table
 * from them. WriteIni puts each case's text in a temporary directory; it is then either loaded
 * with LoadLinkSettings or rewritten by a store or menu function and read back. RunningValues
 * holds the live values, so ChangeMenuNumber can be checked without a form. The menu table test
 * ties each entry's key and range to what loading reads.
 */
#include "link/engine/LinkSettingsFile.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace zuk;

namespace {

QString WriteIni(const QTemporaryDir& dir, const QByteArray& text)
{
    // Every case uses the same file name inside its own temporary directory.
    const QString path = dir.filePath("Norvell.ini");
    QFile f(path);
    // The QFile is closed when it leaves scope, which flushes the text before the caller reads the
    // path. An empty text leaves an empty file, which loads as all defaults.
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Each row pairs an ini text with the values expected after loading. startupPeriod is what
// startupPollPeriod returns, not the stored period.
struct NumberCase
{
    const char* name;
    const char* ini;
    int com, readTimeout, requPeriod, filterCount, waitTimeout, requestCount, count, align;
    int startupPeriod;
};

class SettingsRanges : public ::testing::TestWithParam<NumberCase>
{
};

// The rows show that ReadTimeout is kept within 20 to 80, FilterCount within 0 to 10, and
// SensorAlign within 0 to 1. WaitTimeout rises to 250 and is capped at 3600000. RequestCount rises
// to 3 and is capped at 1000. Count runs from 0 to 56, and RequPeriod has a floor of 10000. COM
// outside its range reads as 0, while a COM that is not a number reads as the default 1. The start
// period never goes below 90000: a RequPeriod of 0 loads as 10000 yet starts at 90000.
TEST_P(SettingsRanges, EveryNumberIsBroughtIntoTheMenusRange)
{
    const NumberCase& c = GetParam();
    QTemporaryDir dir;
    const LinkStartupSettings s = LoadLinkSettings(WriteIni(dir, c.ini));
    EXPECT_EQ(s.com, c.com);
    EXPECT_EQ(s.readTimeout, c.readTimeout);
    EXPECT_EQ(s.requPeriod, c.requPeriod);
    EXPECT_EQ(s.engine.filterCount, c.filterCount);
    EXPECT_EQ(s.engine.waitTimeout, c.waitTimeout);
    EXPECT_EQ(s.engine.requestCount, c.requestCount);
    EXPECT_EQ(s.deviceCount, c.count);
    // One device entry is created per counted device, even when the lists are missing.
    EXPECT_EQ(int(s.devices.size()), c.count);
    EXPECT_EQ(s.engine.sensorAlign, c.align);
    EXPECT_EQ(s.startupPollPeriod(), c.startupPeriod);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRanges,
    ::testing::Values(
        // No file at all: the defaults.
        NumberCase{"NoFile", "", 1, 40, 15000, 3, 250, 3, 0, 0, 90000},
        NumberCase{"WithinTheRanges",
                   "[General]\nCOM=4\nReadTimeout=60\nRequPeriod=120000\nFilterCount=5\n"
                   "WaitTimeout=1000\nRequestCount=7\n[Devices]\nCount=3\nSensorAlign=1\n",
                   4, 60, 120000, 5, 1000, 7, 3, 1, 120000},
        // Below the ranges.
        NumberCase{"BelowTheRanges",
                   "[General]\nCOM=0\nReadTimeout=1\nRequPeriod=0\nFilterCount=-4\n"
                   "WaitTimeout=-1\nRequestCount=0\n[Devices]\nCount=-2\nSensorAlign=-1\n",
                   0, 20, 10000, 0, 250, 3, 0, 0, 90000},
        // Above them (the poll period has no upper limit).
        NumberCase{"AboveTheRanges",
                   "[General]\nCOM=12\nReadTimeout=999\nRequPeriod=9999999\nFilterCount=99\n"
                   "WaitTimeout=99999999\nRequestCount=100000\n[Devices]\nCount=300\n"
                   "SensorAlign=7\n",
                   0, 80, 9999999, 10, 3600000, 1000, 56, 1, 9999999},
        // Texts that are not numbers read as the defaults.
        NumberCase{"TextsNotNumbers",
                   "[General]\nCOM=two\nReadTimeout=x\nRequPeriod=fast\nFilterCount=?\n"
                   "WaitTimeout=1s\nRequestCount=many\n[Devices]\nCount=a few\n",
                   1, 40, 15000, 3, 250, 3, 0, 0, 90000}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// Fields are numbered from 1. An empty field, a field past the end, or the empty field after a
// trailing separator all give an empty string.
TEST(ExtractField, FieldsOfASemicolonList)
{
    struct Case
    {
        const char* text;
        int n;
        const char* field;
    };
    const Case cases[] = {{"5;7;12", 1, "5"}, {"5;7;12", 3, "12"},  {"5;7;12", 4, ""},
                          {"5;;300", 2, ""},  {"5;;300", 3, "300"}, {"", 1, ""},
                          {"100", 1, "100"},  {"100", 2, ""},       {"1;2;", 3, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ExtractField(c.text, ";", c.n), QString::fromUtf8(c.field))
            << c.text << " field " << c.n;
}

TEST(ExtractField, TheRestIsCutTo255CharactersAtEveryStep)
{
    // After "1;" is removed, the remaining 303 characters are cut to 255, which are all nines. The
    // ";3" is therefore lost before field 3 is looked for, and field 3 comes back empty.
    const QString text = "1;" + QString(300, QLatin1Char('9')) + ";3";
    EXPECT_EQ(ExtractField(text, ";", 2).size(), 255);
    EXPECT_EQ(ExtractField(text, ";", 3), QString());
}

struct DeviceCase
{
    const char* name;
    int count;
    const char* no;
    const char* base;
    std::vector<int> addresses;
    std::vector<int> bases;
    std::vector<bool> refused;
};

// The rows show that an address must be a number that fits the bus: 0, 248, 300 and "x7" are
// refused. A refused address becomes 0 and keeps its text, while an empty field gives 0 without
// being refused. With no base list every base is 1. A base that is empty, not a number or outside
// 0 to 1023 repeats the previous one, which is 0 for the second device when the first is 0. Blanks
// around numbers are ignored.
TEST(ParseDeviceList, AddressesAndBaseNumbers)
{
    const DeviceCase cases[] = {
        {"an empty field leaves 0, 300 is refused",
         3,
         "5;;300",
         "",
         {5, 0, 0},
         {1, 1, 1},
         {false, false, true}},
        {"one base number serves every device",
         3,
         "1;2;3",
         "100",
         {1, 2, 3},
         {100, 100, 100},
         {false, false, false}},
        {"later empty base numbers repeat the previous",
         4,
         "1;2;3;4",
         "10;;30",
         {1, 2, 3, 4},
         {10, 10, 30, 30},
         {false, false, false, false}},
        {"an address that is not a number is refused",
         2,
         "x7;8",
         "",
         {0, 8},
         {1, 1},
         {true, false}},
        {"a base number that is not a number counts as an empty field",
         3,
         "7;8;9",
         "5;abc;12",
         {7, 8, 9},
         {5, 5, 12},
         {false, false, false}},
        {"a base number outside 0..1023 counts as an empty field",
         5,
         "1;2;3;4;5",
         "0;2147483647;1023;1024;-1",
         {1, 2, 3, 4, 5},
         {0, 0, 1023, 1023, 1023},
         {false, false, false, false, false}},
        {"0 and 248 are outside the bus", 2, "0;248", "", {0, 0}, {1, 1}, {true, true}},
        {"fewer fields than devices", 3, "9", "", {9, 0, 0}, {1, 1, 1}, {false, false, false}},
        {"blanks around a number are allowed", 1, " 12 ", " 40", {12}, {40}, {false}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto devices = ParseDeviceList(c.count, c.no, c.base);
        ASSERT_EQ(int(devices.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(devices[i].address, c.addresses[i]) << "device " << i;
            EXPECT_EQ(devices[i].baseNumber, c.bases[i]) << "device " << i;
            EXPECT_EQ(!devices[i].invalidText.isEmpty(), c.refused[i]) << "device " << i;
        }
    }
}

TEST(ParseDeviceList, TheDialogNamesTheRefusedText)
{
    // The third device's refused text "300" is the one placed in the warning.
    const auto devices = ParseDeviceList(3, "5;;300", "");
    EXPECT_EQ(InvalidAddressText(devices[2].invalidText),
              QStringLiteral("В .ini файле обнаружен неверный адрес ЗУК: 300\n"
                             "Он будет проигнорирован !"));
}

TEST(DeviceList, TheTableIndexesValidAddressesOnly)
{
    // The channel number planted beforehand shows that applying the list resets existing entries
    // instead of keeping them.
    DeviceTable table;
    table.devices[0].channels[3].number = 55;
    // Device 1 has an empty address and device 2 a refused one; both stay in the count with
    // address 0 and get no index entry.
    ApplyDeviceList(table, ParseDeviceList(3, "5;;300", "7"));
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.addressIndex[5], 0);
    EXPECT_EQ(table.devices[1].address, 0);
    EXPECT_EQ(table.devices[2].address, 0);
    EXPECT_EQ(table.devices[0].state, StateUnchanged);
    EXPECT_EQ(table.devices[0].channels[3].number, -1);
    for (int a = 1; a <= kMaxAddress; ++a) {
        if (a != 5) {
            EXPECT_EQ(table.addressIndex[a], -1) << a;
        }
    }
}

TEST(DeviceList, ANewBusAddressMovesTheIndexAndForgetsEveryModel)
{
    DeviceTable table;
    ApplyDeviceList(table, ParseDeviceList(2, "5;9", ""));
    table.devices[0].model = 225;
    table.devices[1].model = 160;
    // The old index entry 5 is cleared and the new one 17 points at device 0. Every device's model
    // is reset to 0, including device 1, whose address did not change.
    ASSERT_TRUE(ChangeDeviceAddress(table, 0, 17));
    EXPECT_EQ(table.devices[0].address, 17);
    EXPECT_EQ(table.addressIndex[17], 0);
    EXPECT_EQ(table.addressIndex[5], -1);
    EXPECT_EQ(table.addressIndex[9], 1);
    EXPECT_EQ(table.devices[0].model, 0);
    EXPECT_EQ(table.devices[1].model, 0);
    // Address 0 is refused, and so is index 5, which is beyond the two devices.
    EXPECT_FALSE(ChangeDeviceAddress(table, 0, 0));
    EXPECT_FALSE(ChangeDeviceAddress(table, 5, 3));
}

// The other fields are kept character for character, blanks and non-numbers included. A list that
// is too short is padded with empty fields, so "5" with field 3 becomes "5;;9".
TEST(DeviceList, ReplacingOneFieldKeepsEveryOtherAsItWas)
{
    const struct
    {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"5;7;12", 2, "5;9;12"}, {"5; 7 ;x12;", 1, "9; 7 ;x12;"}, {"5", 3, "5;;9"}, {"", 1, "9"},
        {"5;;12", 2, "5;9;12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceField(c.text, ";", c.n, "9"), c.expected) << c.text << " field " << c.n;
}

TEST(DeviceList, AStoredNewAddressIsWhatTheNextStartReads)
{
    QTemporaryDir dir;
    const QString path = WriteIni(dir, "[General]\r\nCOM=2\r\n[Devices]\r\nCount=3\r\n"
                                       "No=5; 7;12\r\nBaseTSBNo=1;13;25\r\nSensorAlign=1\r\n");
    // Index 1 is the second device, so its field " 7", blank included, becomes "17". The base list
    // and the other keys stay untouched in the CRLF file.
    ASSERT_TRUE(StoreDeviceAddress(path, 1, 17));
    const LinkStartupSettings s = LoadLinkSettings(path);
    ASSERT_EQ(s.devices.size(), 3u);
    EXPECT_EQ(s.devices[0].address, 5);
    EXPECT_EQ(s.devices[1].address, 17);
    EXPECT_EQ(s.devices[2].address, 12);
    EXPECT_EQ(s.devices[1].baseNumber, 13);
    EXPECT_EQ(s.com, 2);
    EXPECT_EQ(s.engine.sensorAlign, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("No=5;17;12")) << text.toStdString();
    EXPECT_TRUE(text.contains("BaseTSBNo=1;13;25")) << text.toStdString();
}

// The running program's values, as the main form keeps them in the port, the poll timer and
// the engine's settings.
class RunningValues : public RunningLinkSettings
{
public:
    // The loaded values are copied in. The fields are public, so a test can set the running poll
    // period directly before a change.
    explicit RunningValues(const LinkStartupSettings& s)
        : readTimeout(s.readTimeout), pollPeriod(s.requPeriod), engine(s.engine)
    {}
    int ReadTimeout() const override { return readTimeout; }
    void SetReadTimeout(int ms) override { readTimeout = ms; }
    int PollPeriod() const override { return pollPeriod; }
    void SetPollPeriod(int ms) override { pollPeriod = ms; }
    LinkSettings& Engine() override { return engine; }

    int readTimeout;
    int pollPeriod;
    LinkSettings engine;
};

QString IniText(const MenuNumberSetting& s, int value)
{
    // The file holds one section with one key, written with CRLF line ends; the value is in the
    // file's unit.
    return QStringLiteral("[%1]\r\n%2=%3\r\n").arg(s.section, s.key).arg(value);
}

TEST(MenuNumberTable, EveryDialogWritesTheKeyTheStartReadsIntoWhatItChanges)
{
    int position = 0;
    for (const MenuNumberSetting& s : MenuNumberSettings()) {
        SCOPED_TRACE(s.key.toStdString());
        // Ids must match table positions, and the lookup by id must return that very element, not
        // a copy.
        EXPECT_EQ(static_cast<int>(s.id), position++);
        EXPECT_EQ(&MenuNumberSettingOf(s.id), &s);
        // The largest value the dialog accepts is read back as it is, and one below the
        // smallest is brought up to it: the start knows the key and the range.
        for (const auto& [written, read] :
             {std::pair{s.range.max * s.scale, s.range.max * s.scale},
              std::pair{s.range.min * s.scale - 1, s.range.min * s.scale}}) {
            QTemporaryDir dir;
            RunningValues running(LoadLinkSettings(WriteIni(dir, IniText(s, written).toUtf8())));
            EXPECT_EQ(s.current(running), read) << written;
        }
    }
}

struct MenuNumberCase
{
    const char* name;
    MenuNumber id;
    std::optional<int> entered; // none: the dialog is cancelled
    int shown;                  // what the dialog is given
    int applied;                // in the file's unit
    std::optional<int> stored;  // none: the key is not written
    int running = 90000;        // the poll period before (the floor at start)
};

class MenuNumberChange : public ::testing::TestWithParam<MenuNumberCase>
{
};

TEST_P(MenuNumberChange, TheValueIsAppliedAndStoredInTheFileUnit)
{
    const MenuNumberCase& c = GetParam();
    const MenuNumberSetting& s = MenuNumberSettingOf(c.id);
    QTemporaryDir dir;
    const QString path = WriteIni(dir, "[General]\r\nCOM=2\r\n");
    RunningValues running(LoadLinkSettings(path));
    running.pollPeriod = c.running;
    // The -1 starting value makes a dialog that is never called show up as a mismatch.
    int shown = -1;
    // The lambda stands in for the dialog. It checks the prompt and range it is given, records the
    // value shown, and returns either the entered value or, when cancelled, the value shown.
    ChangeMenuNumber(s, running, path, [&](const QString& prompt, int value, SettingRange range) {
        EXPECT_EQ(prompt, s.prompt);
        EXPECT_EQ(range.min, s.range.min);
        EXPECT_EQ(range.max, s.range.max);
        shown = value;
        return c.entered.value_or(value);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(s.current(running), c.applied);
    const platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(s.section, s.key, -1), c.stored.value_or(-1));
    // COM must survive the write, so storing one key keeps the rest of the file.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("COM"), -1), 2);
}

// For example, entering 45 seconds for the period applies and stores 45000 ms. In the last row, a
// running 95500 is shown as 95, and cancelling keeps 95500 and writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuNumberChange,
    ::testing::Values(
        MenuNumberCase{"ReadTimeoutEntered", MenuNumber::ReadTimeout, 55, 40, 55, 55},
        // A cancelled dialog writes the running value back, as the menu always did.
        MenuNumberCase{"ReadTimeoutCancelled", MenuNumber::ReadTimeout, {}, 40, 40, 40},
        MenuNumberCase{"WaitTimeoutEntered", MenuNumber::WaitTimeout, 400, 250, 400, 400},
        MenuNumberCase{"RequestCountEntered", MenuNumber::RequestCount, 7, 3, 7, 7},
        MenuNumberCase{"FilterCountCancelled", MenuNumber::FilterCount, {}, 3, 3, 3},
        // The period is shown in seconds and stored in milliseconds; a cancelled dialog, or
        // the value shown entered again, leaves the stored one as it is.
        MenuNumberCase{"RequPeriodEntered", MenuNumber::RequPeriod, 45, 90, 45000, 45000},
        MenuNumberCase{"RequPeriodCancelled", MenuNumber::RequPeriod, {}, 90, 90000, {}},
        MenuNumberCase{"RequPeriodShownAgain", MenuNumber::RequPeriod, 90, 90, 90000, {}},
        // A stored period of no whole seconds is shown rounded down: cancelling keeps it.
        MenuNumberCase{
            "RequPeriodOfPartSecondsCancelled", MenuNumber::RequPeriod, {}, 95, 95500, {}, 95500}),
    [](const ::testing::TestParamInfo<MenuNumberCase>& info) { return info.param.name; });

} // namespace
