// The workstation as a real process on a plant, a data file and state files the test
// writes: the test stands in for the link program (its window title and its data-ready
// message), reads back the events log, the report bases, the state files and the tone
// log of the alarm beeper, and closes the program with the close message.

#include "workstation/support/EventRows.h"
#include "workstation/support/PlantFixtures.h"
#include "workstation/support/PollFixtures.h"

#include "components/scada/TRBTable.h"
#include "platform/IniFile.h"
#include "platform/WindowPresence.h"
#include "workstation/model/ColorLegend.h"

#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ProgramProcesses.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testing_support::RunEventsFor;
using testing_support::WaitUntil;
using wstest::EventRow;

namespace {

const QString kWorkstationTitle = QStringLiteral("Зерноскоп");
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
const QString kStart = QStringLiteral("Запуск программы \"Зерноскоп\".");
const QString kShift = QStringLiteral("--- Начало смены ---");
const QString kDispatcher = QStringLiteral("Работает диспетчер <...>.");
const QString kEnd = QStringLiteral("Завершение программы \"Зерноскоп\".");
const QString kTSB = QStringLiteral("Термоподвеска вн.№12");
const QString kOpen3 = QStringLiteral("Обрыв 3-го датчика термоподвески в силосе №1");

EventRow Row(const QString& tag, const QString& message, const QString& comment = {})
{
    return {tag, message, std::nullopt, comment};
}

// The rows of a report base: the value of one field per row (empty when null).
std::vector<std::optional<double>> ReportColumn(const QString& path, const QString& field)
{
    std::vector<std::optional<double>> values;
    scada::TRBTable t;
    t.SetFileName(path);
    t.Open();
    const int f = t.RBFieldDefs().GetFieldNo(field);
    for (t.First(); !t.Eof(); t.Next())
        values.push_back(t.FieldIsNull(f) ? std::nullopt : std::optional(t.GetFloatValue(f)));
    return values;
}

// Silo "1" (slot 0) with suspension 12 of four sensors on controller 3; the poll timer
// slow, so that only the test's data-ready messages poll.
class AlarmStatesProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.filePath("runtime");
        work_ = dir_.filePath("plant");
        ASSERT_TRUE(QDir().mkpath(Path("CommonDB")));
        ASSERT_TRUE(testsupport::UsePrivateRuntimeFolder(runtime_));
        wstest::SilageRow silo;
        silo.ID = 0;
        silo.NO = "1";
        wstest::WriteSilages(Path("CommonDB"), {silo});
        wstest::TSBRow tsb;
        tsb.ID = 0;
        tsb.NO = 12;
        tsb.LEVELCOUNT = 4;
        wstest::WriteLavalier(Path("CommonDB"), {tsb});
        Setting("General", "RequPeriod", 3600000);
        data_.header[3] = 0;
        data_.Reading(12, 3, 4, 20.0);
        WriteData();
        // The link program runs: the workstation does not start its own.
        link_ = std::make_unique<platform::WindowPresence>(kLinkTitle);
        ASSERT_TRUE(link_->isListening());
    }

    void TearDown() override
    {
        link_.reset();
        platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE);
        programs_.KillAll();
        WaitUntil([] { return !platform::WindowExists(kLinkTitle); }, 5000);
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    QString Path(const QString& name) const { return QDir(work_).filePath(name); }
    QString TonesPath() const { return dir_.filePath("tones.log"); }

    void Setting(const QString& section, const QString& key, int value)
    {
        ASSERT_TRUE(platform::IniFile(Path("Norvell.ini")).WriteInteger(section, key, value));
    }
    void WriteData() { data_.Write(Path("CommonDB/zuk_data.dat")); }

    void Start()
    {
        QProcessEnvironment env = testing_support::ProgramEnvironment(runtime_);
        env.insert("ZUK_LOGO_MS", "0");
        env.insert("ZUK_LOGIN_TIMEOUT_MS", "300");
        env.insert("ZUK_TONE_LOG", TonesPath());
        testing_support::KeepUserFoldersIn(env, dir_.path());
        ws_ = programs_.Start(QStringLiteral(NORVELLDEMO_PATH), work_, env);
        ASSERT_NE(ws_->state(), QProcess::NotRunning);
        ASSERT_TRUE(
            WaitUntil([this] { return HasEvent(kDispatcher); }, testing_support::kProgramWaitMs))
            << Errors().toStdString();
    }

    std::vector<EventRow> Events() const
    {
        try {
            return wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
        } catch (const std::exception&) {
            return {}; // not there yet, or being made
        }
    }
    bool HasEvent(const QString& message) const
    {
        for (const EventRow& r : Events())
            if (r.message == message)
                return true;
        return false;
    }

    // One poll of the data file as it is now; the message is handled when this returns.
    void Poll()
    {
        EXPECT_TRUE(platform::SendWindowMessage(kWorkstationTitle, platform::WM_ZUKDATA));
    }
    // Polls until `done` (the first polls may still meet the log-in).
    bool PollUntil(const std::function<bool()>& done)
    {
        return WaitUntil(
            [&] {
                Poll();
                return done();
            },
            testing_support::kProgramWaitMs);
    }

    // The close message; the question is answered yes. The event loop runs meanwhile, so
    // that the link program's close reaches the test's window.
    void Close()
    {
        platform::PostWindowMessage(kWorkstationTitle, platform::WM_CLOSE);
        ASSERT_TRUE(WaitUntil([this] { return ws_->state() == QProcess::NotRunning; },
                              testing_support::kProgramWaitMs))
            << Errors().toStdString();
        EXPECT_EQ(ws_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ws_->exitCode(), 0) << Errors().toStdString();
    }

    QString Errors() const { return QString::fromUtf8(ws_->readAllStandardError()); }

    QTemporaryDir dir_;
    QString runtime_;
    QString work_;
    wstest::DataFileScene data_;
    std::unique_ptr<platform::WindowPresence> link_;
    testing_support::ProgramProcesses programs_;
    QProcess* ws_ = nullptr;
};

TEST_F(AlarmStatesProcess, ALinkLossWritesOnlyItsEventNotTheEndOfTheLatchedFaults)
{
    data_.header[3] = 0x0011; // ROM fault and supply low
    WriteData();
    Start();
    ASSERT_TRUE(
        PollUntil([this] { return HasEvent("Занижено напряжение питания на устройстве №3"); }));
    data_.header[3] = -1;
    data_.Find(12)->state = -1;
    WriteData();
    Poll();
    Poll();
    Close();
    EXPECT_EQ(Events(), (std::vector<EventRow>{
                            Row("S", kStart),
                            Row("S", kShift),
                            {"O", kDispatcher, 0.0, "Смена 0;  Бригада 0"},
                            Row("A", "Неисправно ПЗУ на устройстве №3"),
                            Row("A", "Занижено напряжение питания на устройстве №3"),
                            Row("A", "Нет связи с устройством №3"),
                            Row("S", kEnd),
                        }));
}

TEST_F(AlarmStatesProcess, ASensorFlippingBetweenOpenAndNoSuchSensorWritesOneEvent)
{
    data_.Find(12)->state = 0x0008;
    data_.SetSensor(12, 2, 0.0, 8);
    WriteData();
    Start();
    ASSERT_TRUE(PollUntil([this] { return HasEvent(kOpen3); }));
    for (int flip = 0; flip < 4; ++flip) {
        const bool absent = flip % 2 == 0;
        data_.Find(12)->state = absent ? 0 : 0x0008;
        data_.SetSensor(12, 2, 0.0, absent ? 0xFE : 8);
        WriteData();
        Poll();
    }
    Close();
    EXPECT_EQ(Events(), (std::vector<EventRow>{
                            Row("S", kStart),
                            Row("S", kShift),
                            {"O", kDispatcher, 0.0, "Смена 0;  Бригада 0"},
                            Row("A", kOpen3, kTSB),
                            Row("S", kEnd),
                        }));
    // The condition is still latched for the next start.
    const QByteArray states = testsupport::ReadFileBytes(Path("TSBStates.dat"));
    ASSERT_EQ(states.size(), 46);
    EXPECT_EQ(uint8_t(states[2]), 0x08);
    EXPECT_EQ(uint8_t(states[6 + 2]), 8);
}

TEST_F(AlarmStatesProcess, ShortStateFilesSurviveARestart)
{
    // Controller 3's link lost (latched and unacknowledged) in a file cut after 600
    // bytes; suspension 12 with sensor 2 open, then a partial record.
    QByteArray device(600, '\0');
    for (int at : {6, 512 + 6}) {
        device[at] = char(0xFF);
        device[at + 1] = char(0xFF);
    }
    testsupport::WriteFileBytes(Path("DeviceStates.dat"), device);
    QByteArray tsb(46, '\0');
    tsb[0] = 12;
    tsb[2] = 0x08;
    tsb[6 + 1] = 8;
    testsupport::WriteFileBytes(Path("TSBStates.dat"), tsb + tsb.left(20));
    data_.header[3] = -1; // still silent
    data_.Find(12)->state = -1;
    WriteData();

    Start();
    ASSERT_TRUE(WaitUntil([this] { return QFile::exists(Path("Session.dat")); },
                          testing_support::kProgramWaitMs));
    RunEventsFor(500);
    Poll();
    Close();
    // Nothing was thrown away, nothing claimed: the loss is known, no event is new.
    EXPECT_EQ(Events(), (std::vector<EventRow>{
                            Row("S", kStart),
                            Row("S", kShift),
                            {"O", kDispatcher, 0.0, "Смена 0;  Бригада 0"},
                            Row("S", kEnd),
                        }));
    const QByteArray deviceAfter = testsupport::ReadFileBytes(Path("DeviceStates.dat"));
    ASSERT_EQ(deviceAfter.size(), 1536);
    EXPECT_EQ(deviceAfter.mid(6, 2), QByteArray("\xFF\xFF", 2)) << "still lost";
    EXPECT_EQ(deviceAfter.mid(512 + 6, 2), QByteArray("\xFF\xFF", 2)) << "still unacknowledged";
    const QByteArray tsbAfter = testsupport::ReadFileBytes(Path("TSBStates.dat"));
    ASSERT_EQ(tsbAfter.size(), 46);
    EXPECT_EQ(uint8_t(tsbAfter[2]), 0x08);
    EXPECT_EQ(uint8_t(tsbAfter[6 + 1]), 8);
    // The alarm was shown again at the log-in and sounds until acknowledged.
    EXPECT_TRUE(testsupport::ReadFileBytes(TonesPath()).contains("start 900"));
}

TEST_F(AlarmStatesProcess, TheLegendFileIsUnchangedAfterARun)
{
    // The user's legend, cut short; no installation legend.
    const QByteArray legend = ws::EncodeColorLegend(ws::InstallationColorLegend()).left(100);
    testsupport::WriteFileBytes(Path("ColorLegend.dat"), legend);
    Start();
    Poll();
    Close();
    EXPECT_EQ(testsupport::ReadFileBytes(Path("ColorLegend.dat")), legend);
    EXPECT_FALSE(QFile::exists(Path("ColorLegend.def")));
}

TEST_F(AlarmStatesProcess, TheFirstLogInWritesADetailRow)
{
    Setting("General", "DetalReport", 1);
    Start();
    ASSERT_TRUE(WaitUntil([this] { return QFile::exists(Path("CommonDB/TDetal.rbf")); },
                          testing_support::kProgramWaitMs));
    RunEventsFor(500);
    Poll();
    Close();
    EXPECT_EQ(ReportColumn(Path("CommonDB/TDetal.rbf"), "S000L00").size(), 1u);
}

TEST_F(AlarmStatesProcess, AKilledLinkProgramLosesEveryControllerSoundsAndIsStartedAgain)
{
    Start();
    ASSERT_TRUE(PollUntil([this] { return QFile::exists(Path("Session.dat")); }));
    Poll();
    EXPECT_FALSE(HasEvent("Нет связи с устройством №3"));
    EXPECT_FALSE(testsupport::ReadFileBytes(TonesPath()).contains("start"))
        << "quiet while all is well";

    // The link program is gone; its data file stays with the last readings.
    link_.reset();
    ASSERT_TRUE(PollUntil([this] { return HasEvent("Нет связи с устройством №3"); }));
    // The alarm sounds, and the link program is started again.
    EXPECT_TRUE(
        WaitUntil([this] { return testsupport::ReadFileBytes(TonesPath()).contains("start 900"); },
                  testing_support::kProgramWaitMs));
    EXPECT_TRUE(
        WaitUntil([this] { return testsupport::ReadFileBytes(TonesPath()).contains("start 700"); },
                  testing_support::kProgramWaitMs));
    EXPECT_TRUE(WaitUntil([] { return platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs));
    Close();
    // The last report row at the close: the object shows no data (grey), not the stale
    // reading.
    const auto tmax = ReportColumn(Path("CommonDB/Tmax.rbf"), "S000");
    ASSERT_FALSE(tmax.empty());
    EXPECT_FALSE(tmax.back().has_value());
    const std::vector<EventRow> events = Events();
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[3], Row("A", "Нет связи с устройством №3"));
}

} // namespace
