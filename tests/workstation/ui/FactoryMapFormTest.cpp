// The main form in the test process: selecting an object, and its close, on a copy of the demo
// plant: the question after the first log-in, a "no" that leaves everything running, and the
// orderly stop.

#include "DemoPlantFormFixture.h"
#include "workstation/support/EventRows.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/WidgetProbes.h"
#include "utils/ApplicationTitle.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/Notice.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/FrameTabs.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/TSBMapForm.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using FactoryMapFormClose = wstest::DemoPlantFormFixture;

TEST_F(FactoryMapFormClose, NoKeepsItRunningYesStopsInOrder)
{
    platform::WindowPresence presence(ws::kWorkstationTitle);
    ws::TFactoryMapForm form;
    form.LinkProgram.clear(); // no link program in this test
    form.SetPresence(&presence);
    ASSERT_TRUE(form.FormCreate());

    // Before the log-in the close asks nothing; it is not tried here. Log in.
    ASSERT_TRUE(form.Session()->LogIn(QStringLiteral("Петров"), 2, 15));
    EXPECT_TRUE(form.Core()->DataBusTimer().isActive());

    answer_ = utils::mrNo;
    EXPECT_FALSE(form.FormClose());
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(form.Core()->DataBusTimer().isActive());
    EXPECT_EQ(utils::ApplicationTitle(), ws::kWorkstationTitle);
    EXPECT_TRUE(platform::WindowExists(ws::kWorkstationTitle));
    EXPECT_TRUE(form.EventsLog()->IsOpen());

    answer_ = utils::mrYes;
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(form.Core()->DataBusTimer().isActive());
    EXPECT_FALSE(form.EventsLog()->IsOpen());
    const QString closing = ws::kWorkstationTitle + QStringLiteral(" - завершение");
    EXPECT_EQ(utils::ApplicationTitle(), closing);
    // A new workstation may start beside one that is closing.
    EXPECT_FALSE(platform::WindowExists(ws::kWorkstationTitle));
    EXPECT_TRUE(platform::WindowExists(closing));

    const auto rows = wstest::ReadEventRows(QDir(work_).filePath("CommonDB/EventLog.rbf"));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front().message, QStringLiteral("Запуск программы \"Зерноскоп\"."));
    EXPECT_EQ(rows.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
    EXPECT_TRUE(QFile::exists(QDir(work_).filePath("DeviceStates.dat")));
    EXPECT_TRUE(QFile::exists(QDir(work_).filePath("TSBStates.dat")));
}

TEST_F(FactoryMapFormClose, ACloseDuringAPollIsDoneWhenThePollHasEnded)
{
    platform::WindowPresence presence(ws::kWorkstationTitle);
    ws::TFactoryMapForm form;
    form.LinkProgram.clear();
    form.SetPresence(&presence);
    ASSERT_TRUE(form.FormCreate());
    ASSERT_TRUE(form.Session()->LogIn(QStringLiteral("Петров"), 2, 15));

    // Every controller of the demo plant has lost its link.
    QByteArray header(512, '\0');
    for (int address = 0; address < 256; ++address) {
        const int16_t word = address >= 1 && address <= 4 ? -1 : -3;
        header[2 * address] = char(word & 0xFF);
        header[2 * address + 1] = char((word >> 8) & 0xFF);
    }
    QFile data(form.DataFileName());
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(header);
    data.close();

    // The close arrives while the first alarm lets pending messages run (a WM_CLOSE from
    // outside, or the window's close and "Да").
    answer_ = utils::mrYes;
    int closes = 0;
    form.Core()->Alarms.ProcessPendingMessages = [&] {
        if (closes++ == 0)
            form.close();
        EXPECT_FALSE(form.Closing()) << "nothing of the stop runs inside the poll";
    };
    EXPECT_NO_THROW(form.Core()->DataBusTimerTimer());
    EXPECT_TRUE(form.Closing()) << "done once the poll has ended";

    const auto rows = wstest::ReadEventRows(QDir(work_).filePath("CommonDB/EventLog.rbf"));
    ASSERT_FALSE(rows.empty());
    for (int address = 1; address <= 4; ++address) {
        const QString loss = QStringLiteral("Нет связи с устройством №%1").arg(address);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const wstest::EventRow& r) { return r.message == loss; }),
                  1)
            << loss.toStdString();
    }
    EXPECT_EQ(rows.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
}

TEST_F(FactoryMapFormClose, BeforeTheLogInItClosesWithoutAQuestion)
{
    ws::TFactoryMapForm form;
    form.LinkProgram.clear();
    ASSERT_TRUE(form.FormCreate());
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(questions_, 0);
    const auto rows = wstest::ReadEventRows(QDir(work_).filePath("CommonDB/EventLog.rbf"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
    EXPECT_TRUE(QFile::exists(QDir(work_).filePath("DeviceStates.dat")));
}

// Records the text of every notice window shown.
class NoticeWatch : public QObject
{
public:
    NoticeWatch() { qApp->installEventFilter(this); }
    QStringList texts;   // as each notice was shown
    QStringList painted; // each line painted, once

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* notice = qobject_cast<utils::NoticeWindow*>(watched);
        if (notice && event->type() == QEvent::Show)
            texts << notice->Text();
        if (notice && event->type() == QEvent::Paint && !painted.contains(notice->Text()))
            painted << notice->Text();
        return false;
    }
};

// The report bases are made, or checked when they exist, each under its notice, which is
// gone once the form is made.
TEST_F(FactoryMapFormClose, TheReportBasesAreMadeAndCheckedUnderNotices)
{
    for (const char* name : {"CommonDB/Tmax.rbf", "CommonDB/TLmax.rbf"})
        QFile::remove(QDir(work_).filePath(QString::fromLatin1(name)));
    for (const char* start : {"Создаётся файл базы отчёта по ", "Проверка файла базы отчёта по "}) {
        SCOPED_TRACE(start);
        NoticeWatch watch;
        {
            ws::TFactoryMapForm form;
            form.LinkProgram.clear();
            ASSERT_TRUE(form.FormCreate());
        }
        const QString text = QString::fromUtf8(start);
        const QString expected =
            text + QStringLiteral("объектам|") + text + QStringLiteral("уровням");
        EXPECT_EQ(watch.texts.join(u'|').toStdString(), expected.toStdString());
        // A base being made shows how far it is written, up to the whole.
        if (text.startsWith(QStringLiteral("Создаётся"))) {
            for (const char* base : {"объектам", "уровням"}) {
                EXPECT_TRUE(watch.painted.contains(text + QString::fromUtf8(base) +
                                                   QStringLiteral(" 100 %")))
                    << base << ": " << watch.painted.join(u'|').toStdString();
            }
        }
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(windows.cbegin(), windows.cend(), [](QWidget* w) {
            return qobject_cast<utils::NoticeWindow*>(w) != nullptr;
        }));
    }
}

using FactoryMapFormLogIn = wstest::DemoPlantFormFixture;

// Until the first log-in the map is grey and the ways to the log, the settings and the
// reports are shut; the panel says why. The log-in shows the first screen with an object
// selected and named in the caption, the other forms on it, and opens those ways.
TEST_F(FactoryMapFormLogIn, TheFirstLogInSelectsTheFirstObjectAndOpensTheWaysToTheOtherForms)
{
    ws::TFactoryMapForm form;
    form.LinkProgram.clear();
    ASSERT_TRUE(form.FormCreate());
    form.show();
    form.FormActivate(); // the first activation shows the panel
    ws::TIdentifyPanel* panel = form.IdentifyPanel();
    ASSERT_TRUE(panel->isVisible());
    const char* const afterLogIn[] = {"ViewEventsLogBtn", "SettingsBtn", "ReportsBtn",
                                      "PrintReportBtn"};
    const auto button = [&form](const char* name) {
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    for (const char* name : afterLogIn) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_EQ(form.windowTitle(), ws::kFactoryMapCaption);
    EXPECT_EQ(form.Selection()->SelectedSilage(), nullptr);
    ASSERT_NE(panel->PollingNote(), nullptr);
    EXPECT_TRUE(panel->PollingNote()->isVisible());
    EXPECT_TRUE(testsupport::LabelShowsAllText(*panel->PollingNote()));

    panel->IdentifyOkBtn()->click();
    for (const char* name : afterLogIn)
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    ws::PlantObject* selected = form.Selection()->SelectedSilage();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->Frame() == 0 || selected->Frame() == -1);
    EXPECT_EQ(form.windowTitle(),
              ws::FrameCaption(form.Settings().FactoryTitle, form.FrameTabs()->tabText(0)));
    EXPECT_NE(form.windowTitle(), ws::kFactoryMapCaption);
    EXPECT_EQ(form.TSBMapForm()->Silage(), selected);
    EXPECT_NE(form.ReportForm()->ReportSilage(), nullptr);
    EXPECT_FALSE(panel->PollingNote()->isVisible());

    // A later log-in keeps the selection; the note stays away.
    panel->NewReliefBtnClick();
    EXPECT_FALSE(panel->PollingNote()->isVisible());
    panel->IdentifyOkBtnClick();
    EXPECT_EQ(form.Selection()->SelectedSilage(), selected);
}

// "Журнал температур" on the main form opens the report form's print settings on it.
TEST_F(FactoryMapFormLogIn, TheTemperatureJournalButtonShowsThePrintSettingsHere)
{
    ws::TFactoryMapForm form;
    form.LinkProgram.clear();
    ASSERT_TRUE(form.FormCreate());
    form.resize(1024, 740);
    form.show();
    ASSERT_TRUE(form.Session()->LogIn(QStringLiteral("Петров"), 1, 1));
    QWidget* print = form.ReportForm()->PrintSettingPanel();
    ASSERT_NE(print, nullptr);
    form.PrintReportBtn()->click();
    EXPECT_EQ(print->window(), &form);
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(form.rect().contains(QRect(print->mapTo(&form, QPoint()), print->size())));

    // The report form takes it home when it is shown.
    form.ReportsBtn()->click();
    EXPECT_EQ(print->window(), form.ReportForm());
}

} // namespace

TEST_F(FactoryMapFormClose, TheTrendShowsTheSelectedObjectsMaximum)
{
    platform::WindowPresence presence(ws::kWorkstationTitle);
    ws::TFactoryMapForm form;
    form.LinkProgram.clear();
    form.SetPresence(&presence);
    ASSERT_TRUE(form.FormCreate());
    ASSERT_NE(form.Trend(), nullptr);
    ASSERT_NE(form.ShowTrendItem(), nullptr);

    // An object with suspensions other than the first slot's.
    ws::TSilage* silage = nullptr;
    for (ws::PlantObject* object : form.Model()->SilageSlots) {
        auto* candidate = dynamic_cast<ws::TSilage*>(object);
        if (candidate && candidate->TSBCount() > 0 && candidate->Slot() > 0)
            silage = candidate;
    }
    ASSERT_NE(silage, nullptr);
    const QPoint centre(silage->width() / 2, silage->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, centre, silage->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(silage, &press);
    EXPECT_TRUE(form.ShowTrendItem()->isEnabled());
    EXPECT_TRUE(form.Trend()->isHidden());

    form.ShowTrendItem()->trigger(); // "Показать график"
    EXPECT_FALSE(form.Trend()->isHidden());
    EXPECT_EQ(form.Trend()->ParameterIndex(), silage->Slot());
    ASSERT_NE(form.Trend()->ExternalHistory(), nullptr);
    EXPECT_EQ(form.Trend()->ExternalHistory(),
              form.Core()->Buses.DataBus2.GetAnalogHistory(silage->Slot()));

    form.ShowTrendItem()->trigger(); // and hidden again
    EXPECT_TRUE(form.Trend()->isHidden());
}
