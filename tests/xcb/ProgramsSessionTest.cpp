// A dispatcher's session with both programs as real processes on a copy of the demo plant,
// on the test's X server, driven with real X input (xdotool): the log-in, a poll, the
// simulator switched off through the link program's administrator mode, "Пуск", the
// link-loss alarms, their acknowledgement, and the workstation's close while the polls
// raise the alarms of a second loss. The line is a pseudo-terminal nobody answers.

#include "xcb/DemoPlantCopy.h"
#include "xcb/ScreenWindows.h"
#include "xcb/UserInput.h"

#include "peers/PseudoTerminal.h"
#include "platform/IniFile.h"
#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "support/ProgramProcesses.h"
#include "workstation/support/EventRows.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace xcbtest;
using testing_support::kProgramWaitMs;
using testing_support::WaitUntil;

namespace {

const QString kWorkstationTitle = QStringLiteral("Зерноскоп");
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
const QString kMapCaption = QStringLiteral("Общая план-схема - Предприятие: Элеватор");
const QString kPasswordTitle = QStringLiteral("Интерфейс с ЗУК : Администратор");
const QString kLossPrefix = QStringLiteral("Нет связи с устройством №");
const QString kRestorePrefix = QStringLiteral("Восстановлена связь с устройством №");
const QString kEventsLogTitle = QStringLiteral("Журнал событий");

// The addresses of the events that start with `prefix`, with how often each came.
std::map<int, int> EventAddresses(const std::vector<wstest::EventRow>& rows, const QString& prefix)
{
    std::map<int, int> count;
    for (const auto& r : rows)
        if (r.message.startsWith(prefix))
            ++count[r.message.mid(prefix.size()).toInt()];
    return count;
}

// The controllers latched as lost in DeviceStates.dat (word 0xFFFF), by address.
std::set<int> LatchedLosses(const QString& path)
{
    std::set<int> lost;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lost;
    const QByteArray data = file.readAll();
    for (int d = 0; d < 256 && 2 * d + 1 < data.size(); ++d)
        if (uint8_t(data[2 * d]) == 0xFF && uint8_t(data[2 * d + 1]) == 0xFF)
            lost.insert(d);
    return lost;
}

class ProgramsSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plant_.Make()) << plant_.Error().toStdString();
        ASSERT_TRUE(line_.isOpen());
        platform::IniFile ini(plant_.Path("Norvell.ini"));
        const QString general = QStringLiteral("General");
        // Short polls of the workstation, the shortest waits of the link program, a line
        // where nobody answers, and a loss as soon as a controller is silent once.
        ASSERT_TRUE(ini.WriteInteger(general, QStringLiteral("RequPeriod"), 250));
        ASSERT_TRUE(ini.WriteInteger(general, QStringLiteral("FilterCount"), 0));
        ASSERT_TRUE(ini.WriteString(general, QStringLiteral("PortDevice"),
                                    QString::fromStdString(line_.slaveName())));
    }

    void TearDown() override { programs_.KillAll(); }

    QProcess* Start(const QString& program)
    {
        // DISPLAY: the test's own server.
        QProcessEnvironment env = testing_support::ProgramEnvironment(
            plant_.RuntimeFolder(), testing_support::ProgramScreen::OnScreen);
        env.insert("ZUK_LOGO_MS", "0");
        testing_support::KeepUserFoldersIn(env, plant_.TempPath(QString()));
        return programs_.Start(program, plant_.Folder(), env);
    }

    std::vector<wstest::EventRow> Events() const
    {
        return wstest::ReadEventRows(plant_.Path("CommonDB/EventLog.rbf"));
    }

    // Waits for an event whose message satisfies `match`, draining the line meanwhile.
    bool WaitForEvents(const std::function<bool(const std::vector<wstest::EventRow>&)>& done,
                       int timeoutMs = testing_support::kPatientWaitMs)
    {
        return WaitUntil(
            [&] {
                line_.readExactly(4096, 0); // the requests nobody answers
                return done(Events());
            },
            timeoutMs);
    }

    // Right click on the link program's form, then the menu's items by keys. Done once the
    // menu has closed: until then it holds the pointer, and a click meant for the form
    // would only close it.
    bool LinkMenu(const ScreenWindow& link, const QStringList& keys)
    {
        return ClickAt(link, QPoint(700, 100), 3) && WaitForPopup() && SendKeys(keys) &&
               WaitForPopupsGone();
    }

    bool EnterAdministration(const ScreenWindow& link)
    {
        // The menu's first item: "Режим администратора".
        if (!LinkMenu(link, {QStringLiteral("Down"), QStringLiteral("Return")}))
            return false;
        const ScreenWindow password = WaitForWindow(kPasswordTitle);
        return password.id != 0 && TypeInto(password, QStringLiteral("demo")) &&
               SendKeys(password, {QStringLiteral("Return")}) &&
               WaitUntil([] { return FindWindows(kPasswordTitle).empty(); });
    }

    DemoPlantCopy plant_;
    peers::PseudoTerminal line_;
    testing_support::ProgramProcesses programs_;
};

TEST_F(ProgramsSession, LinkLossAlarmsAreLoggedOnceAndTheCloseDuringThemEndsCleanly)
{
    // The link program first, so that its end is ours to see; the workstation finds it
    // running and does not start another. The link program's form on the screen, not only
    // its title taken: the form looks for the workstation once, before it shows, and
    // would take it for its starter (no administrator mode first in its menu) if the
    // workstation came in between.
    QProcess* zuk = Start(QStringLiteral(ZUKDEMO_PATH));
    ASSERT_NE(WaitForWindow(kLinkTitle, kProgramWaitMs).id, 0u)
        << zuk->readAllStandardError().toStdString();
    QProcess* ws = Start(QStringLiteral(NORVELLDEMO_PATH));
    ASSERT_TRUE(WaitUntil([] { return platform::WindowExists(kWorkstationTitle); }, kProgramWaitMs))
        << ws->readAllStandardError().toStdString();

    // Log in: the surname field has the keyboard; Enter moves to the shift, the crew, OK.
    const ScreenWindow map = WaitForWindow(kMapCaption, kProgramWaitMs);
    ASSERT_NE(map.id, 0u);
    ASSERT_TRUE(TypeInto(map, QStringLiteral("Ivanov")));
    ASSERT_TRUE(SendKeys(
        map, {QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")}));
    ASSERT_TRUE(WaitForEvents([](const auto& rows) {
        for (const auto& r : rows)
            if (r.message == QStringLiteral("Работает диспетчер Ivanov."))
                return true;
        return false;
    }));

    // A poll of the simulator's readings passes without a loss.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(plant_.Path("CommonDB/zuk_data.dat")); }));
    testing_support::RunEventsFor(1500);
    EXPECT_TRUE(EventAddresses(Events(), kLossPrefix).empty());

    // The link program: administrator mode with the demo password, then back to the
    // user's mode, which switches the simulator off; "Пуск".
    const ScreenWindow link = WaitForWindow(kLinkTitle);
    ASSERT_NE(link.id, 0u);
    ASSERT_TRUE(EnterAdministration(link));
    ASSERT_TRUE(LinkMenu(link, {QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(ClickAt(link, QPoint(537, 235))); // "Пуск"

    // Every controller of the plant loses its link, once.
    const std::set<int> controllers{1, 2, 3, 4};
    ASSERT_TRUE(WaitForEvents(
        [&](const auto& rows) {
            return EventAddresses(rows, kLossPrefix).size() >= controllers.size();
        },
        // A cycle of time-outs for every controller, then the workstation's poll.
        2 * kProgramWaitMs))
        << ws->readAllStandardError().toStdString();
    // The workstation lives on through the alarms' polls.
    testing_support::RunEventsFor(4000);
    ASSERT_EQ(ws->state(), QProcess::Running)
        << "exit " << ws->exitCode() << " " << ws->readAllStandardError().toStdString();

    // The dispatcher clicks the warning panel (top right): the first click opens the events
    // log, the next one (once the log is up, which may not cover the panel) acknowledges.
    ASSERT_TRUE(ClickAt(map, QPoint(map.geometry.width() - 20, 12)));
    ASSERT_NE(WaitForWindow(kEventsLogTitle).id, 0u);
    ASSERT_TRUE(ClickAt(map, QPoint(map.geometry.width() - 20, 12)));
    ASSERT_TRUE(WaitForEvents([](const auto& rows) {
        for (const auto& r : rows)
            if (r.message.contains(QStringLiteral("подтвердил принятие аварийного сигнала")))
                return true;
        return false;
    }));

    // The close question is up while the polls go on and raise the alarms; "Да" (the
    // question opens on "Нет": Shift+Tab goes back to "Да").
    ASSERT_TRUE(RequestWindowClose(map.id));
    const ScreenWindow question = WaitForWindow(kWorkstationTitle);
    ASSERT_NE(question.id, 0u);
    testing_support::RunEventsFor(1500);
    ASSERT_TRUE(SendKeys(question, {QStringLiteral("shift+Tab"), QStringLiteral("Return")}));

    ASSERT_TRUE(ws->waitForFinished(kProgramWaitMs));
    EXPECT_EQ(ws->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ws->exitCode(), 0) << ws->readAllStandardError().toStdString();
    // The workstation closes the link program on its way out.
    ASSERT_TRUE(zuk->waitForFinished(kProgramWaitMs));
    EXPECT_EQ(zuk->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zuk->exitCode(), 0) << zuk->readAllStandardError().toStdString();

    const auto rows = Events();
    const std::map<int, int> losses = EventAddresses(rows, kLossPrefix);
    for (const auto& [address, count] : losses)
        EXPECT_EQ(count, 1) << "device " << address;
    std::set<int> lostAddresses;
    for (const auto& [address, count] : losses)
        lostAddresses.insert(address);
    EXPECT_EQ(lostAddresses, controllers);
    EXPECT_TRUE(EventAddresses(rows, kRestorePrefix).empty());
    EXPECT_EQ(LatchedLosses(plant_.Path("DeviceStates.dat")), lostAddresses);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
}

} // namespace
