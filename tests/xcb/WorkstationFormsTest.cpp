// Every form and dialog of the workstation NorvellDemo on a real X server, on a copy of the
// demo plant: the identification panel, the close question, the object menu. Each is
// opened through its real control, closed each way a user can, and the program lives on.

#include "xcb/DemoPlantCopy.h"
#include "xcb/ModalDriver.h"
#include "xcb/ScreenWindows.h"
#include "xcb/UserInput.h"
#include "xcb/WindowManager.h"
#include "xcb/WorkstationFixture.h"

#include "components/display/ReportGraph.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "support/WidgetProbes.h"
#include "utils/ApplicationTitle.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/LevelStrip.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ObjectMapView.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/ReportTrendPanels.h"
#include "workstation/ui/ReportTrendReadouts.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/TSBMapForm.h"
#include "workstation/ui/TSBPropertyPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace xcbtest;
using testing_support::WaitUntil;

namespace {

// Counts the presses of one key that reach a widget (before its own handling).
class KeyPressCounter : public QObject
{
public:
    KeyPressCounter(QWidget& widget, int key) : key_(key) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_)
            ++count;
        return false;
    }

private:
    int key_;
};

// A window of this process as the X server knows it, for real keys through xdotool.
ScreenWindow OnScreen(QWidget& window)
{
    ScreenWindow shown;
    shown.id = window.winId();
    shown.title = window.windowTitle();
    return shown;
}

class WorkstationForms : public WorkstationFixture
{
protected:
    // Selects the object on the plant map and opens its object map.
    void selectAndShow(ws::TSilage& silage)
    {
        QTest::mouseClick(&silage, Qt::LeftButton, Qt::NoModifier, silage.rect().center());
        Click(*form_->ObjectMapBtn());
        ASSERT_TRUE(WaitUntil([this] { return form_->TSBMapForm()->isVisible(); }));
    }

    // Selects the object on the plant map and opens the report form on it.
    void selectAndOpenReports(ws::TSilage& silage)
    {
        QTest::mouseClick(&silage, Qt::LeftButton, Qt::NoModifier, silage.rect().center());
        Click(*form_->ReportsBtn());
        ASSERT_TRUE(WaitUntil([this] { return form_->ReportForm()->isVisible(); }));
    }
};

TEST_F(WorkstationForms, TheCloseQuestionKeepsItRunningUnlessAnsweredYes)
{
    LogIn(QStringLiteral("Петров"));
    for (const CloseWay& way : CloseWays(QStringLiteral("Нет"))) {
        SCOPED_TRACE(way.name);
        ModalDriver driver;
        driver.Expect(ws::kWorkstationTitle, {way.action});
        driver.Run([this] { RequestWindowClose(*form_); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        ExpectAlive();
    }
    ModalDriver yes;
    yes.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Да"))});
    yes.Run([this] { RequestWindowClose(*form_); });
    EXPECT_TRUE(yes.Done()) << yes.Report().toStdString();
    EXPECT_TRUE(WaitUntil([this] { return !form_->isVisible(); }));
    EXPECT_TRUE(form_->Closing());
    EXPECT_FALSE(form_->EventsLog()->IsOpen());
}

TEST_F(WorkstationForms, EscInTheSurnameBeforeTheLogInClosesWithoutAQuestion)
{
    Click(*Panel().NameInput());
    PressKey(*form_, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([this] { return !form_->isVisible(); }));
    EXPECT_TRUE(form_->Closing());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Real Esc in the surname of "Новая смена" asks whether to end the program; a real Enter
// on that question answers "Нет", and the program runs on.
TEST_F(WorkstationForms, EnterOnTheCloseQuestionAnswersNo)
{
    LogIn(QStringLiteral("Петров"));
    Click(*form_->findChild<QPushButton*>(QStringLiteral("NewReliefBtn")));
    ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
    Click(*Panel().NameInput());
    ModalDriver driver;
    driver.Expect(ws::kWorkstationTitle, {[](QWidget& question) {
                      EXPECT_TRUE(SendKeys(OnScreen(question), {QStringLiteral("Return")}));
                      QPointer<QWidget> shown(&question);
                      WaitUntil([shown] { return !shown || !shown->isVisible(); });
                  }});
    driver.Run([this] { ASSERT_TRUE(SendKeys(OnScreen(*form_), {QStringLiteral("Escape")})); });
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    ExpectAlive();
    EXPECT_TRUE(Panel().isVisible());
}

TEST_F(WorkstationForms, TheNewShiftPanelOpensFromItsButtonAndClosesEveryWay)
{
    LogIn(QStringLiteral("Петров"));
    auto* newShift = form_->findChild<QPushButton*>(QStringLiteral("NewReliefBtn"));
    ASSERT_NE(newShift, nullptr);

    // "Отмена" hides it.
    Click(*newShift);
    ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
    Click(*Panel().IdentifyCancelBtn());
    EXPECT_TRUE(WaitUntil([this] { return !Panel().isVisible(); }));
    ExpectAlive();

    // Esc in the surname asks to close the program; "Нет" keeps it running.
    Click(*newShift);
    ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
    ModalDriver driver;
    driver.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Нет"))});
    driver.Run([this] {
        Click(*Panel().NameInput());
        PressKey(*form_, Qt::Key_Escape);
    });
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    ExpectAlive();

    // A new dispatcher takes the shift.
    LogIn(QStringLiteral("Сидоров"));
    EXPECT_EQ(form_->Session()->Current().Dispatcher, QStringLiteral("Сидоров"));
    ExpectAlive();
}

TEST_F(WorkstationForms, TheObjectMenuShowsTheTrendAndTheReadout)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = nullptr;
    for (ws::PlantObject* object : form_->Model()->SilageSlots) {
        auto* candidate = dynamic_cast<ws::TSilage*>(object);
        if (!silage && candidate && candidate->isVisible())
            silage = candidate;
    }
    ASSERT_NE(silage, nullptr);
    QMenu* menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, QStringLiteral("Показать график")));
    EXPECT_TRUE(WaitUntil([this] { return form_->Trend()->isVisible(); }));

    menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, QStringLiteral("Показать график")));
    EXPECT_TRUE(WaitUntil([this] { return !form_->Trend()->isVisible(); }));

    // Esc closes the menu without choosing.
    menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    PressKey(*menu, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([menu] { return !menu->isVisible(); }));
    ExpectAlive();
}

TEST_F(WorkstationForms, TheSettingsPanelOpensOnlyWithTheAdministratorPassword)
{
    LogIn(QStringLiteral("Петров"));
    auto* settings = form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"));
    auto* panel = form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(panel, nullptr);
    const QString passwordTitle = QStringLiteral("Вызов панели установок");

    // A wrong password, and a cancelled dialog each way: the refusal, no panel.
    ModalDriver wrong;
    wrong.Expect(passwordTitle, {Type(QStringLiteral("wrong")), Press(QStringLiteral("ОК"))});
    wrong.Expect(ws::kWorkstationTitle, {Key(Qt::Key_Return)});
    wrong.Run([&] { Click(*settings); });
    EXPECT_TRUE(wrong.Done()) << wrong.Report().toStdString();
    for (const CloseWay& way : CloseWays(QStringLiteral("Отменить"))) {
        SCOPED_TRACE(way.name);
        ModalDriver cancelled;
        cancelled.Expect(passwordTitle, {way.action});
        cancelled.Expect(ws::kWorkstationTitle, {Key(Qt::Key_Return)});
        cancelled.Run([&] { Click(*settings); });
        EXPECT_TRUE(cancelled.Done()) << cancelled.Report().toStdString();
    }
    EXPECT_FALSE(panel->isVisible());

    // The right one opens it; a change and "X" asks "Сохранить изменения ?", "Нет" keeps
    // the settings as they were.
    ModalDriver right;
    right.Expect(passwordTitle, {Type(QStringLiteral("demo")), Key(Qt::Key_Return)});
    right.Run([&] { Click(*settings); });
    EXPECT_TRUE(right.Done()) << right.Report().toStdString();
    ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }));
    auto* speaker = panel->findChild<QWidget*>(QStringLiteral("Speaker_TA"));
    ASSERT_NE(speaker, nullptr);
    Click(*speaker);
    ModalDriver save;
    save.Expect(QString(), {Press(QStringLiteral("Нет"))});
    save.Run([&] { Click(*panel->findChild<QWidget*>(QStringLiteral("SettingsPanelClose"))); });
    EXPECT_TRUE(save.Done()) << save.Report().toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(form_->Settings().Speaker_TA);
    ExpectAlive();
}

TEST_F(WorkstationForms, TheSetpointsPanelRefusesBadValuesFromTheObjectMenu)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = FirstShownObject(*form_);
    ASSERT_NE(silage, nullptr);
    const int tmax = silage->TMAX();
    QMenu* menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, QStringLiteral("Уставки")));
    auto* panel = form_->findChild<QWidget*>(QStringLiteral("SilageSettings"));
    ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }));
    auto* tmin = panel->findChild<QLineEdit*>(QStringLiteral("Tmin"));
    ASSERT_NE(tmin, nullptr);
    tmin->setText(QString::number(tmax + 5));
    ModalDriver refusal;
    refusal.Expect(ws::kWorkstationTitle, {Key(Qt::Key_Return)});
    refusal.Run([&] { Click(*panel->findChild<QWidget*>(QStringLiteral("SilageSettingsOK"))); });
    EXPECT_TRUE(refusal.Done()) << refusal.Report().toStdString();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(silage->TMAX(), tmax);
    Click(*panel->findChild<QWidget*>(QStringLiteral("SilageSettingsClose")));
    EXPECT_TRUE(WaitUntil([panel] { return !panel->isVisible(); }));
    ExpectAlive();
}

TEST_F(WorkstationForms, TheEventsLogOpensFromItsButtonAndTheWarning)
{
    LogIn(QStringLiteral("Петров"));
    auto* button = form_->findChild<QPushButton*>(QStringLiteral("ViewEventsLogBtn"));
    ASSERT_NE(button, nullptr);
    Click(*button);
    QWidget* log = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("EventsLogForm") && w->isVisible())
                log = w;
        }
        return log != nullptr;
    }));
    EXPECT_FALSE(button->isEnabled());
    RequestWindowClose(*log);
    EXPECT_TRUE(WaitUntil([&] { return !log->isVisible() && button->isEnabled(); }));
    ExpectAlive();
}

// A filter that finds nothing: its message belongs to the events log (the window manager
// keeps it above the log, which stays on top of the rest) and is answered with a click.
TEST_F(WorkstationForms, TheEventsLogsEmptyFilterMessageShowsAboveItAndTakesAClick)
{
    LogIn(QStringLiteral("Петров"));
    ws::TEventsLogForm& log = OpenEventsLog(*form_);
    QAction* temperature = log.FilterButton(ws::EventFilter::TemperatureAlarms);
    ASSERT_NE(temperature, nullptr);
    QWidget* button =
        log.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->widgetForAction(temperature);
    ASSERT_NE(button, nullptr);

    QWidget* owner = nullptr;
    QWindow* transientFor = nullptr;
    ModalDriver driver;
    driver.Expect(ws::kWorkstationTitle, {[&](QWidget& dialog) {
                                              owner = dialog.parentWidget();
                                              transientFor =
                                                  dialog.windowHandle()->transientParent();
                                          },
                                          Press(QStringLiteral("ОК"))});
    driver.Run([&] { Click(*button); });
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    EXPECT_EQ(owner, static_cast<QWidget*>(&log));
    EXPECT_EQ(transientFor, log.windowHandle());
    // The filter is off again and the log shows every row.
    EXPECT_TRUE(WaitUntil([&] { return !log.Loading(); }));
    EXPECT_EQ(log.Filter(), ws::EventFilter::None);
    EXPECT_FALSE(temperature->isChecked());
    EXPECT_GT(log.Model()->rowCount(), 0);
    EXPECT_TRUE(log.isVisible());
    ExpectAlive();
}

// The events log opens centred on the main form and inside the screen, whatever the main
// form's size and place; its message column takes the width the other columns leave.
TEST_F(WorkstationForms, TheEventsLogOpensCentredOnTheMainFormInsideTheScreen)
{
    LogIn(QStringLiteral("Петров"));
    const QRect available = form_->screen()->availableGeometry();
    const QRect places[] = {
        {available.topLeft(), QSize(1600, 1000).boundedTo(available.size())},
        {available.topLeft(), QSize(1024, 768)},
        // Reaching beyond the screen's right and bottom edges.
        {available.right() - 500, available.bottom() - 300, 1024, 768},
    };
    bool first = true;
    for (const QRect& place : places) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y() << " " << place.width()
                                        << "x" << place.height());
        form_->setGeometry(place);
        ASSERT_TRUE(WaitUntil([&] { return form_->geometry() == place; }));
        // The program's own viewer first; then viewers shown for the first time.
        std::unique_ptr<ws::TEventsLogForm> own;
        ws::TEventsLogForm* log = nullptr;
        if (first) {
            log = &OpenEventsLog(*form_);
        } else {
            own = std::make_unique<ws::TEventsLogForm>(&form_->EventsLog()->Table(), form_.get());
            ASSERT_TRUE(ShowAndWaitExposed(*own));
            ASSERT_TRUE(WaitUntil([&own] { return !own->Loading(); }));
            log = own.get();
        }
        first = false;
        const QRect frame = log->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
        QRect centred = frame;
        centred.moveCenter(form_->frameGeometry().center());
        if (available.contains(centred)) {
            EXPECT_LE((frame.center() - centred.center()).manhattanLength(), 2);
        }
        QTableView* grid = log->Grid();
        int columns = 0;
        for (int column = 0; column < ws::EventsLogModel::ColumnCount; ++column)
            columns += grid->columnWidth(column);
        EXPECT_EQ(columns, grid->viewport()->width()) << "window width " << log->width();
        EXPECT_GE(grid->columnWidth(ws::EventsLogModel::MessageColumn), 250);
        log->close();
        ASSERT_TRUE(WaitUntil([log] { return !log->isVisible(); }));
    }
    ExpectAlive();
}

// ---- the object map ------------------------------------------------------------------

// A shown object with several suspensions.
ws::TSilage* ObjectWithSuspensions(ws::TFactoryMapForm& form)
{
    for (ws::PlantObject* object : form.Model()->SilageSlots) {
        auto* silage = dynamic_cast<ws::TSilage*>(object);
        if (silage && silage->isVisible() && silage->TSBCount() > 1)
            return silage;
    }
    return nullptr;
}

void BackToThePlantMap(ws::TFactoryMapForm& form)
{
    ws::TTSBMapForm& map = *form.TSBMapForm();
    Click(*map.Button(QStringLiteral("FactoryMapBtn")));
    EXPECT_TRUE(WaitUntil([&map] { return !map.isVisible(); }));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WorkstationForms, TheObjectMapOpensByDoubleClickMenuItemAndButton)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    ws::TTSBMapForm& map = *form_->TSBMapForm();

    QTest::mouseDClick(silage, Qt::LeftButton, Qt::NoModifier, silage->rect().center());
    ASSERT_TRUE(WaitUntil([&map] { return map.isVisible(); }));
    EXPECT_EQ(map.Silage(), silage);
    EXPECT_EQ(map.ShowMode(), 3);
    BackToThePlantMap(*form_);

    QMenu* menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, QStringLiteral("Карта объекта")));
    ASSERT_TRUE(WaitUntil([&map] { return map.isVisible(); }));
    BackToThePlantMap(*form_);

    ASSERT_TRUE(form_->ObjectMapBtn()->isEnabled());
    Click(*form_->ObjectMapBtn());
    ASSERT_TRUE(WaitUntil([&map] { return map.isVisible(); }));

    // Its close box asks whether to leave the program; "Нет" keeps both.
    ModalDriver driver;
    driver.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Нет"))});
    driver.Run([&map] { RequestWindowClose(map); });
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    EXPECT_TRUE(map.isVisible());
    ExpectAlive();
}

TEST_F(WorkstationForms, TheSuspensionPanelOpensChangesAndCancels)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    selectAndShow(*silage);
    ws::TTSBMapForm& map = *form_->TSBMapForm();
    ws::TTSBPropertyPanel& panel = *map.TSBPropertys();
    const QPoint second = map.TSBPointsShown()[1];
    auto open = [&] {
        QTest::mouseClick(map.Map(), Qt::RightButton, Qt::NoModifier, second);
        return WaitUntil([&panel] { return panel.isVisible(); });
    };

    // "Отмена" and "X" close it without asking anything.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(panel.CancelButton()),
                                    static_cast<QAbstractButton*>(panel.CloseButton())}) {
        ASSERT_TRUE(open());
        EXPECT_EQ(map.SelTSB(), 1);
        panel.TSB_Online()->setChecked(false);
        Click(*button);
        EXPECT_TRUE(WaitUntil([&panel] { return !panel.isVisible(); }));
    }
    ws::TTSBRecord* record = silage->GetTSB(1);
    EXPECT_EQ(record->Enabled[0], 1);

    // A wrong password is told and changes nothing.
    ASSERT_TRUE(open());
    Click(*panel.TSB_Online());
    ModalDriver wrong;
    wrong.Expect(QStringLiteral("Изменены свойства подвески"),
                 {Type(QStringLiteral("bad")), Press(QStringLiteral("ОК"))});
    wrong.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("ОК"))});
    wrong.Run([&panel] { Click(*panel.OkButton()); });
    EXPECT_TRUE(wrong.Done()) << wrong.Report().toStdString();
    EXPECT_EQ(record->Enabled[0], 1);

    // The administrator switches the suspension off.
    ASSERT_TRUE(open());
    Click(*panel.TSB_Online());
    ModalDriver right;
    right.Expect(QStringLiteral("Изменены свойства подвески"),
                 {Type(QStringLiteral("demo")), Press(QStringLiteral("ОК"))});
    right.Run([&panel] { Click(*panel.OkButton()); });
    EXPECT_TRUE(right.Done()) << right.Report().toStdString();
    EXPECT_FALSE(panel.isVisible());
    for (int j = 0; j < record->Count; ++j)
        EXPECT_EQ(record->Enabled[size_t(j)], 0) << j;
    ExpectAlive();
}

TEST_F(WorkstationForms, TheSensorPanelOpensChangesAndCancels)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    selectAndShow(*silage);
    ws::TTSBMapForm& map = *form_->TSBMapForm();
    QWidget* row = map.Strip()->Rows()[2].Display;
    ASSERT_TRUE(row->isVisible());
    auto open = [row] { QTest::mouseClick(row, Qt::RightButton); };

    for (const CloseWay& way : CloseWays(QStringLiteral("Отмена"))) {
        SCOPED_TRACE(way.name);
        ModalDriver driver;
        driver.Expect(QStringLiteral("Свойства датчика"), {way.action});
        driver.Run(open);
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    }
    const ws::TTSBRecord* record = silage->GetTSB(0);
    EXPECT_DOUBLE_EQ(record->MT[2], 0.0);

    auto typeCorrection = [](QWidget& dialog) {
        auto* mt = dialog.findChild<QLineEdit*>(QStringLiteral("MT"));
        mt->setFocus();
        mt->selectAll();
    };
    ModalDriver driver;
    driver.Expect(QStringLiteral("Свойства датчика"),
                  {typeCorrection, Type(QStringLiteral("1,5")), Press(QStringLiteral("OK"))});
    driver.Expect(QStringLiteral("Изменить свойства датчика"),
                  {Type(QStringLiteral("demo")), Press(QStringLiteral("ОК"))});
    driver.Run(open);
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    EXPECT_DOUBLE_EQ(record->MT[2], 1.5);
    EXPECT_DOUBLE_EQ(form_->Core()->Buses.DataBus1.GetAnalogInput(record->Input[2])->Shift, 1.5);
    ExpectAlive();
}

// ---- closing disabled -----------------------------------------------------------------

// The workstation started with closing disabled in the registry (Settings\CloseDisabled).
class WorkstationCloseDisabled : public WorkstationForms
{
protected:
    void BeforeCreate() override
    {
        ASSERT_TRUE(platform::Registry().Write(QStringLiteral("Settings"),
                                               QStringLiteral("CloseDisabled"), 1));
    }
};

// Counts the close events a window receives (the program's handler runs right after).
class CloseEventCounter : public QObject
{
public:
    explicit CloseEventCounter(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        return false;
    }
};

// Sends the window manager's close to `window` and waits until the window has handled it;
// no dialog is to open (one that does is closed after the time-out and fails the run).
void ExpectWindowCloseRefused(QWidget& window)
{
    CloseEventCounter closes(window);
    ModalDriver noDialog;
    noDialog.Run(
        [&] {
            RequestWindowClose(window);
            WaitUntil([&closes] { return closes.count > 0; });
        },
        8000);
    EXPECT_EQ(closes.count, 1);
    EXPECT_TRUE(noDialog.Done()) << noDialog.Report().toStdString();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WorkstationCloseDisabled, TheWindowSystemCloseIsRefusedUntilTheAdministratorAllowsIt)
{
    LogIn(QStringLiteral("Петров"));
    EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // The main form's close from the window manager: no question, nothing stopped.
    ExpectWindowCloseRefused(*form_);
    ExpectAlive();

    // The object map's close would end the program too: refused as well.
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    selectAndShow(*silage);
    ws::TTSBMapForm& map = *form_->TSBMapForm();
    ExpectWindowCloseRefused(map);
    ExpectAlive();
    BackToThePlantMap(*form_);

    // The administrator allows closing in the settings panel; from then on the window
    // manager's close takes the usual way: the question, and "Да" ends the program.
    auto* panel = form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"));
    ASSERT_NE(panel, nullptr);
    ModalDriver password;
    password.Expect(QStringLiteral("Вызов панели установок"),
                    {Type(QStringLiteral("demo")), Key(Qt::Key_Return)});
    password.Run([this] { Click(*form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"))); });
    EXPECT_TRUE(password.Done()) << password.Report().toStdString();
    ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }));
    auto* closeDisabled = panel->findChild<QAbstractButton*>(QStringLiteral("cbCloseDisabled"));
    ASSERT_NE(closeDisabled, nullptr);
    EXPECT_TRUE(closeDisabled->isChecked());
    Click(*closeDisabled);
    Click(*panel->findChild<QAbstractButton*>(QStringLiteral("SettingsOK")));
    ASSERT_TRUE(WaitUntil([panel] { return !panel->isVisible(); }));
    EXPECT_FALSE(form_->Settings().CloseDisabled);
    EXPECT_EQ(platform::Registry().ReadInteger(QStringLiteral("Settings"),
                                               QStringLiteral("CloseDisabled"), 1),
              0);
    ASSERT_TRUE(
        WaitUntil([this] { return form_->windowFlags().testFlag(Qt::WindowCloseButtonHint); }));
    ASSERT_TRUE(WaitUntil([this] { return form_->isVisible(); }));

    ModalDriver yes;
    yes.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Да"))});
    yes.Run([this] { RequestWindowClose(*form_); });
    EXPECT_TRUE(yes.Done()) << yes.Report().toStdString();
    EXPECT_TRUE(WaitUntil([this] { return !form_->isVisible(); }));
    EXPECT_TRUE(form_->Closing());
    EXPECT_FALSE(form_->EventsLog()->IsOpen());
}

// The workstation with closing forbidden under a window manager: Debian's openbox, started
// on the test's display before the program and ended after it.
class WorkstationUnderWindowManager : public WorkstationCloseDisabled
{
protected:
    void BeforeCreate() override
    {
        WorkstationCloseDisabled::BeforeCreate();
        ASSERT_TRUE(manager_.Start());
    }
    void TearDown() override
    {
        WorkstationCloseDisabled::TearDown();
        manager_.Stop();
    }

    WindowManager manager_;
};

// The administrator switches closing on and off again: the window stays where it is, its
// title bar on the screen, each time.
TEST_F(WorkstationUnderWindowManager, SwitchingTheCloseSettingKeepsTheWindowInPlace)
{
    LogIn(QStringLiteral("Петров"));
    // Managed: the window has a frame with a title bar, on the screen.
    ASSERT_TRUE(
        WaitUntil([this] { return form_->frameGeometry().top() < form_->geometry().top(); }));
    EXPECT_GE(form_->frameGeometry().top(), 0);
    form_->move(60, 40);
    ASSERT_TRUE(WaitUntil([this] { return form_->frameGeometry().topLeft() == QPoint(60, 40); }));
    const QRect before = form_->frameGeometry();

    auto* panel = form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"));
    ASSERT_NE(panel, nullptr);
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "closing forbidden again" : "closing allowed");
        ModalDriver password;
        password.Expect(QStringLiteral("Вызов панели установок"),
                        {Type(QStringLiteral("demo")), Key(Qt::Key_Return)});
        password.Run(
            [this] { Click(*form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"))); });
        EXPECT_TRUE(password.Done()) << password.Report().toStdString();
        ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }));
        Click(*panel->findChild<QAbstractButton*>(QStringLiteral("cbCloseDisabled")));
        Click(*panel->findChild<QAbstractButton*>(QStringLiteral("SettingsOK")));
        ASSERT_TRUE(WaitUntil([panel] { return !panel->isVisible(); }));
        EXPECT_EQ(form_->Settings().CloseDisabled, disabled);
        EXPECT_TRUE(WaitUntil([this, disabled] {
            return form_->windowFlags().testFlag(Qt::WindowCloseButtonHint) != disabled;
        }));
        // The window manager has had its say once the frame is there again.
        EXPECT_TRUE(WaitUntil([this, before] {
            return form_->isVisible() && form_->frameGeometry() == before;
        })) << "now at "
            << form_->frameGeometry().x() << "," << form_->frameGeometry().y();
    }
    ExpectAlive();
}

// Real Esc, then real Enter, in the surname of the identification panel: before the first
// log-in and in "Новая смена". With closing forbidden the Esc asks nothing and ends
// nothing, and the Enter goes on to the shift as usual.
TEST_F(WorkstationCloseDisabled, EscThenEnterInTheSurnameEndsNothing)
{
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "new shift" : "before the first log-in");
        if (loggedIn) {
            LogIn(QStringLiteral("Петров"));
            Click(*form_->findChild<QPushButton*>(QStringLiteral("NewReliefBtn")));
            ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
        }
        Click(*Panel().NameInput());
        KeyPressCounter escapes(*Panel().NameInput(), Qt::Key_Escape);
        ModalDriver noDialog;
        noDialog.Run(
            [&] {
                ASSERT_TRUE(SendKeys(OnScreen(*form_), {QStringLiteral("Escape")}));
                ASSERT_TRUE(WaitUntil([&escapes] { return escapes.count == 1; }));
                ASSERT_TRUE(SendKeys(OnScreen(*form_), {QStringLiteral("Return")}));
                ASSERT_TRUE(WaitUntil(
                    [this] { return QApplication::focusWidget() == Panel().ZminaInput(); }));
            },
            8000);
        EXPECT_TRUE(noDialog.Done()) << noDialog.Report().toStdString();
        EXPECT_TRUE(form_->isVisible());
        EXPECT_FALSE(form_->Closing());
        EXPECT_TRUE(Panel().isVisible());
    }
}

} // namespace

TEST_F(WorkstationForms, TheReportFormShowsRangesCopiesAndThePreview)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectAndOpenReports(*silage));
    ws::TReportForm& reports = *form_->ReportForm();
    EXPECT_EQ(reports.ReportSilage(), silage);
    auto button = [&reports](const char* name) {
        return reports.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto radio = [&reports](const QString& caption) {
        for (QRadioButton* b : reports.findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        return static_cast<QRadioButton*>(nullptr);
    };
    QRadioButton* week = radio(QStringLiteral("Неделя"));
    QTest::mouseClick(week, Qt::LeftButton, Qt::NoModifier, QPoint(8, week->height() / 2));
    EXPECT_TRUE(radio(QStringLiteral("Неделя"))->isChecked());

    // A copy: the proposed name is taken with Enter, the message confirmed.
    ModalDriver save;
    save.Expect(QStringLiteral("Сохранить отчёт"), {Key(Qt::Key_Return)});
    save.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("ОК"))});
    save.Run([&] { Click(*button("SaveReportBtn")); });
    EXPECT_TRUE(save.Done()) << save.Report().toStdString();
    const QStringList copies =
        QDir(form_->DataDirectory() + "/Reports").entryList({QStringLiteral("TLmax_*.rbf")});
    ASSERT_EQ(copies.size(), 1) << QDir(plant_.Folder()).entryList().join(' ').toStdString();

    ModalDriver open;
    open.Expect(QStringLiteral("Открыть копию"), {Type(copies.first()), Key(Qt::Key_Return)});
    open.Run([&] { Click(*button("OpenReportBtn")); });
    EXPECT_TRUE(open.Done()) << open.Report().toStdString();
    EXPECT_TRUE(reports.windowTitle().contains(QStringLiteral("копия отчёта от")));
    EXPECT_TRUE(button("ActualReportBtn")->isEnabled());
    Click(*button("ActualReportBtn"));
    EXPECT_TRUE(button("SaveReportBtn")->isEnabled());

    // The preview of one building opens and closes with Esc.
    Click(*button("PrintReportBtn"));
    ASSERT_TRUE(reports.PrintSettingPanel()->isVisible());
    reports.SelectBuildBox()->setCurrentIndex(1);
    ModalDriver preview;
    preview.Expect(QStringLiteral("Просмотр отчёта"), {Key(Qt::Key_Escape)});
    preview.Run([&] { Click(*button("PreviewBtn")); });
    EXPECT_TRUE(preview.Done()) << preview.Report().toStdString();
    EXPECT_TRUE(QDir(plant_.Folder()).entryList({QStringLiteral("QRBuild*")}).isEmpty());

    Click(*button("FactoryMapBtn"));
    EXPECT_TRUE(WaitUntil([&reports] { return !reports.isVisible(); }));
    ExpectAlive();
}

// The preview's own "Печать" prints the journal and leaves the preview open; it closes
// only when the dispatcher closes it.
TEST_F(WorkstationForms, PrintingFromThePreviewKeepsItOpen)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectAndOpenReports(*silage));
    ws::TReportForm& reports = *form_->ReportForm();
    auto button = [&reports](const char* name) {
        return reports.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    Click(*button("PrintReportBtn"));
    ASSERT_TRUE(reports.PrintSettingPanel()->isVisible());
    reports.SelectBuildBox()->setCurrentIndex(1);

    const QString pdf = plant_.TempPath(QStringLiteral("journal.pdf"));
    const auto printFromToolBar = [](QWidget& preview) {
        for (QAction* action : preview.findChildren<QAction*>()) {
            const QString text = action->text().remove(u'&');
            if (text == QStringLiteral("Печать") || text == QStringLiteral("Print")) {
                // Later: the print dialog it opens is the next step's.
                QTimer::singleShot(0, action, &QAction::trigger);
                return;
            }
        }
        ADD_FAILURE() << "no print action on the preview";
    };
    bool openAfterPrint = false;
    // Without a window manager nothing gives the preview the keyboard back when the print
    // dialog has gone: done here, as a window manager would.
    QPointer<QWidget> shownPreview;
    QTimer refocus;
    QObject::connect(&refocus, &QTimer::timeout, &refocus, [&shownPreview] {
        if (shownPreview && QApplication::activeModalWidget() == shownPreview &&
            !shownPreview->isActiveWindow())
            shownPreview->activateWindow();
    });
    refocus.start(50);
    ModalDriver preview;
    preview.Expect(QStringLiteral("Просмотр отчёта"),
                   {[&shownPreview](QWidget& shown) { shownPreview = &shown; }, printFromToolBar},
                   true);
    // The print dialog: to a PDF file (a file dialog asks for its name where the printer
    // is one already).
    const auto toFile = [&pdf](QWidget& dialog) {
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(pdf);
        else
            TypeText(dialog, pdf);
    };
    preview.Expect(QString(), {toFile, Key(Qt::Key_Return)});
    preview.Expect(QStringLiteral("Просмотр отчёта"),
                   {[&openAfterPrint](QWidget& shown) { openAfterPrint = shown.isVisible(); },
                    Key(Qt::Key_Escape)});
    preview.Run([&] { Click(*button("PreviewBtn")); });
    EXPECT_TRUE(preview.Done()) << preview.Report().toStdString();
    EXPECT_TRUE(openAfterPrint);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(QDir(plant_.Folder()).entryList({QStringLiteral("QRBuild*")}).isEmpty());
    ExpectAlive();
}

namespace {

// Types a colour into the colour dialog's "#rrggbb" field, as a user does.
DialogAction TypeHtmlColor(const QString& html)
{
    return [html](QWidget& dialog) {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (!edit->text().startsWith(u'#'))
                continue;
            Click(*edit);
            edit->setFocus();
            PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
            TypeText(dialog, html);
            PressKey(dialog, Qt::Key_Tab);
            return;
        }
        ADD_FAILURE() << "no colour field in " << dialog.windowTitle().toStdString();
    };
}

} // namespace

// The trends of the report form: the marker with its read-outs, the colour panel and its
// dialog (changed, cancelled, closed), a group from Friends.dat and the object whose
// levels the lower trend shows.
TEST_F(WorkstationForms, TheReportFormsTrendsMarkersColoursAndGroups)
{
    LogIn(QStringLiteral("Петров"));
    ws::TSilage* silage = ObjectWithSuspensions(*form_);
    ASSERT_NE(silage, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectAndOpenReports(*silage));
    ws::TReportForm& reports = *form_->ReportForm();
    ASSERT_TRUE(WaitUntil([&reports] { return reports.Trend1()->PointCount() > 0; }));

    // The marker: the left button sets it with its read-outs, the right one takes it off.
    display::TReportMultiGraph& upper = *reports.Trend1();
    const QPoint middle = upper.rect().center();
    QTest::mouseClick(&upper, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(WaitUntil([&reports] { return reports.Readouts1()->Shown(); }));
    EXPECT_TRUE(reports.Readouts1()->TimePanel()->isVisible());
    EXPECT_TRUE(upper.MarkerShown());
    QTest::mouseClick(&upper, Qt::RightButton, Qt::NoModifier, middle);
    EXPECT_FALSE(reports.Readouts1()->Shown());
    EXPECT_FALSE(reports.TrendColorsPanel()->isVisible());
    // Without a marker the right button opens the colour panel.
    QTest::mouseClick(&upper, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
    ASSERT_TRUE(WaitUntil([&reports] { return reports.TrendColorsPanel()->isVisible(); }));

    // The colour dialog: a colour typed and taken, then cancelled by its button and Esc.
    ws::TClickLabel& label = *reports.TrendColorsPanel()->ColorLabel(0);
    EXPECT_EQ(label.text(), silage->HintText());
    ModalDriver change;
    change.Expect(QStringLiteral("Цвет тренда 1"), {TypeHtmlColor("#ff8000"), Press("ОК")});
    change.Run([&] { Click(label); });
    EXPECT_TRUE(change.Done()) << change.Report().toStdString();
    EXPECT_EQ(reports.TrendColor(0), 0x0080FFu);
    EXPECT_EQ(uint32_t(reports.Trend2()->DrawColor()), 0x0080FFu);
    EXPECT_FALSE(reports.Readouts1()->Shown()); // the click on the panel set no marker
    EXPECT_EQ(platform::IniFile(plant_.Path("Norvell.ini"))
                  .ReadString(QStringLiteral("Reports"), QStringLiteral("Trend1Color"), {}),
              QStringLiteral("0x000080FF"));
    for (const DialogAction& cancel : {Press("Отмена"), Key(Qt::Key_Escape)}) {
        ModalDriver keep;
        keep.Expect(QStringLiteral("Цвет тренда 1"), {TypeHtmlColor("#0000ff"), cancel});
        keep.Run([&] { Click(label); });
        EXPECT_TRUE(keep.Done()) << keep.Report().toStdString();
        EXPECT_EQ(reports.TrendColor(0), 0x0080FFu);
    }
    Click(*reports.TrendColorsPanel()->CloseBtn());
    EXPECT_FALSE(reports.TrendColorsPanel()->isVisible());

    // One object: the lower trend offers no choice.
    display::TReportGraph& lower = *reports.Trend2();
    QTest::mouseClick(&lower, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
    EXPECT_FALSE(reports.SelectTrendPanel()->isVisible());

    // A group from Friends.dat, chosen by a double click in the group list.
    ASSERT_TRUE(reports.SelectGroupBtn()->isEnabled());
    Click(*reports.SelectGroupBtn());
    QTableWidget& groups = *reports.GroupList();
    ASSERT_TRUE(WaitUntil([&groups] { return groups.isVisible(); }));
    ASSERT_EQ(groups.rowCount(), 3);
    const QRect row = groups.visualRect(groups.model()->index(2, 1));
    QTest::mouseClick(groups.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(groups.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(WaitUntil([&groups] { return !groups.isVisible(); }));
    EXPECT_EQ(reports.Title1()->text(), QStringLiteral("Горох: звёздочки 213 и 214"));
    ws::PlantObject* first = form_->Model()->ObjectAt(24);
    ws::PlantObject* third = form_->Model()->ObjectAt(25);
    EXPECT_EQ(reports.ReportSilage(), first);

    // The lower trend's panel: the group's empty trend cannot be chosen; the third can.
    QTest::mouseClick(&lower, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
    ws::TSelectTrendPanel& choice = *reports.SelectTrendPanel();
    ASSERT_TRUE(WaitUntil([&choice] { return choice.isVisible(); }));
    EXPECT_FALSE(choice.Button(1)->isEnabled());
    EXPECT_EQ(choice.Button(2)->text(), third->HintText());
    QRadioButton& pick = *choice.Button(2);
    QTest::mouseClick(&pick, Qt::LeftButton, Qt::NoModifier, QPoint(8, pick.height() / 2));
    EXPECT_EQ(reports.ReportSilage(), third);
    EXPECT_EQ(reports.Trend2()->ValueField(), ws::LevelParamName(25, 0));
    EXPECT_EQ(uint32_t(reports.Trend2()->DrawColor()), reports.TrendColor(2));
    Click(*choice.CloseBtn());
    EXPECT_FALSE(choice.isVisible());

    // The marker on the lower trend.
    QTest::mouseClick(&lower, Qt::LeftButton, Qt::NoModifier, lower.rect().center());
    EXPECT_TRUE(reports.Readouts2()->Shown());
    QTest::mouseClick(&lower, Qt::RightButton, Qt::NoModifier, lower.rect().center());
    EXPECT_FALSE(reports.Readouts2()->Shown());

    // "Журнал температур": a step down of the time picker from the current values takes
    // the newest report row; "Отмена" closes the panel.
    Click(*reports.findChild<QPushButton*>(QStringLiteral("PrintReportBtn")));
    ASSERT_TRUE(WaitUntil([&reports] { return reports.PrintSettingPanel()->isVisible(); }));
    QTimeEdit& time = *reports.ReportTimePicker();
    EXPECT_EQ(time.property("Tag").toInt(), 0);
    QTest::mouseClick(&time, Qt::LeftButton, Qt::NoModifier, QPoint(8, time.height() / 2));
    QTest::keyClick(&time, Qt::Key_Down);
    EXPECT_EQ(time.property("Tag").toInt(), 1);
    const double newest = reports.Trend2()->GetLastDateTime();
    EXPECT_EQ(time.time().toString(QStringLiteral("HH:mm")),
              platform::ToQDateTime(newest).time().toString(QStringLiteral("HH:mm")));
    Click(*reports.PrintSettingPanel()->findChild<QPushButton*>(QStringLiteral("CancelBtn")));
    EXPECT_FALSE(reports.PrintSettingPanel()->isVisible());

    // Its close box asks whether to leave the program; "Нет" keeps it open.
    ModalDriver closing;
    closing.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Нет"))});
    closing.Run([&reports] { RequestWindowClose(reports); });
    EXPECT_TRUE(closing.Done()) << closing.Report().toStdString();
    EXPECT_TRUE(reports.isVisible());

    Click(*reports.findChild<QPushButton*>(QStringLiteral("FactoryMapBtn")));
    EXPECT_TRUE(WaitUntil([&reports] { return !reports.isVisible(); }));
    ExpectAlive();
}

// ---- the object map's buttons ----------------------------------------------------------

namespace {

class ObjectMapButtons : public WorkstationForms
{
protected:
    void SetUp() override
    {
        WorkstationForms::SetUp();
        if (HasFatalFailure())
            return;
        LogIn(QStringLiteral("Петров"));
        silage_ = ObjectWithSuspensions(*form_);
        ASSERT_NE(silage_, nullptr);
        OpenMap();
    }
    ws::TTSBMapForm& Map() { return *form_->TSBMapForm(); }
    ws::TReportForm& Reports() { return *form_->ReportForm(); }
    QPushButton& MapButton(const char* name)
    {
        QPushButton* button = Map().Button(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }
    // Back on the plant map (shown), the object map opened again for the object.
    void OpenMap()
    {
        if (!Map().isVisible()) {
            ASSERT_TRUE(WaitUntil([this] { return form_->isVisible(); }));
            selectAndShow(*silage_);
        }
        ASSERT_TRUE(WaitUntil([this] { return Map().isVisible(); }));
    }
    // The row of the object list that shows the object in `slot`.
    int ListRow(int slot)
    {
        QTableWidget* list = Reports().SilagesList();
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0)->data(Qt::UserRole).toInt() == slot)
                return r;
        return -1;
    }

    ws::TSilage* silage_ = nullptr;
};

} // namespace

// "Работа с отчетами": the map steps back for the report form, which leaves by its
// "Общая план-схема" button or by its window's close; the program lives on either way.
TEST_F(ObjectMapButtons, TheReportsButtonOpensTheReportFormThatClosesEachWay)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"its plant map button",
         [this] { Click(*Reports().findChild<QPushButton*>(QStringLiteral("FactoryMapBtn"))); }},
        // The close box means leaving the program: "Нет" keeps the form, whose object map
        // button then leaves it for the map.
        {"its object map button after a refused close",
         [this] {
             ModalDriver driver;
             driver.Expect(ws::kWorkstationTitle, {Press(QStringLiteral("Нет"))});
             driver.Run([this] { RequestWindowClose(Reports()); });
             EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
             EXPECT_TRUE(Reports().isVisible());
             ASSERT_TRUE(Reports().ObjectMapBtn()->isEnabled());
             Click(*Reports().ObjectMapBtn());
             EXPECT_TRUE(WaitUntil([this] { return Map().isVisible(); }));
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        OpenMap();
        Click(MapButton("ViewReportBtn"));
        ASSERT_TRUE(WaitUntil([this] { return Reports().isVisible() && !Map().isVisible(); }));
        EXPECT_EQ(Reports().ReportSilage(), silage_);
        // The list and the print panel are home again.
        EXPECT_EQ(Reports().SilagesList()->window(), static_cast<QWidget*>(&Reports()));
        EXPECT_EQ(Reports().PrintSettingPanel()->window(), static_cast<QWidget*>(&Reports()));
        close();
        ASSERT_TRUE(WaitUntil([this] { return !Reports().isVisible(); }));
        ExpectAlive();
    }
}

// "Выбор объекта": the report form's object list on the map; Esc closes it, a double
// click on a row makes that object the map's (and the plant map's) object.
TEST_F(ObjectMapButtons, TheObjectChoiceChangesTheMapsObject)
{
    QTableWidget* list = Reports().SilagesList();
    Click(MapButton("SelectObjectBtn"));
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    EXPECT_EQ(list->window(), static_cast<QWidget*>(&Map()));
    PressKey(Map(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !list->isVisible(); }));
    EXPECT_EQ(Map().Silage(), silage_);

    ws::PlantObject* other = nullptr;
    for (ws::PlantObject* object : form_->Model()->SilageSlots)
        if (object && object != silage_ && object->TSBCount() > 0 && !other)
            other = object;
    ASSERT_NE(other, nullptr);
    Click(MapButton("SelectObjectBtn"));
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    const int row = ListRow(other->Slot());
    ASSERT_GE(row, 0);
    list->scrollToItem(list->item(row, 1));
    const QRect cell = list->visualItemRect(list->item(row, 1));
    // A real double click through the X server (the list's own double click handling).
    const QPoint at = list->viewport()->mapToGlobal(cell.center());
    ASSERT_TRUE(
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                 QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
    ASSERT_TRUE(WaitUntil([&] { return !list->isVisible(); }));
    EXPECT_EQ(Map().Silage(), other);
    EXPECT_EQ(form_->Selection()->SelectedSilage(), other);
    EXPECT_TRUE(Map().MapTitle()->text().contains(other->Number()));
    EXPECT_TRUE(Map().isVisible());
    ExpectAlive();
}

// "Журнал температур": the print settings panel on the map, left by "Отмена", by the
// preview (closed by Esc and by its window's close) and by a cancelled print dialog.
TEST_F(ObjectMapButtons, TheTemperatureJournalPreviewsAndPrintsFromTheMap)
{
    QWidget* panel = Reports().PrintSettingPanel();
    auto panelButton = [panel](const char* name) {
        return panel->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto openPanel = [&] {
        Click(MapButton("PrintReportBtn"));
        EXPECT_TRUE(WaitUntil([&] { return panel->isVisible(); }));
        EXPECT_EQ(panel->window(), static_cast<QWidget*>(&Map()));
        // One building: one preview.
        Reports().SelectBuildBox()->setCurrentIndex(1);
    };
    openPanel();
    Click(*panelButton("CancelBtn"));
    EXPECT_TRUE(WaitUntil([&] { return !panel->isVisible(); }));

    // The preview has no close button of its own: Esc or the window's close.
    for (const CloseWay& way :
         {CloseWay{"Esc", Key(Qt::Key_Escape)}, CloseWay{"window", CloseWindow()}}) {
        SCOPED_TRACE(way.name);
        openPanel();
        ModalDriver preview;
        preview.Expect(QStringLiteral("Просмотр отчёта"), {way.action});
        preview.Run([&] { Click(*panelButton("PreviewBtn")); });
        EXPECT_TRUE(preview.Done()) << preview.Report().toStdString();
        EXPECT_EQ(preview.Titles().size(), 1);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(Map().isVisible());
        EXPECT_TRUE(QDir(plant_.Folder()).entryList({QStringLiteral("QRBuild*")}).isEmpty());
        ExpectAlive();
    }

    openPanel();
    ModalDriver print;
    print.Expect(QString(), {Key(Qt::Key_Escape)});
    print.Run([&] { Click(*panelButton("PrintBtn")); });
    EXPECT_TRUE(print.Done()) << print.Report().toStdString();
    EXPECT_TRUE(Map().isVisible());
    ExpectAlive();
}

// "Журнал событий": the events log over the map; both buttons wait until it closes.
TEST_F(ObjectMapButtons, TheEventsLogOpensFromTheMap)
{
    QWidget* log = form_->Controls()->EventsLogForm();
    ASSERT_NE(log, nullptr);
    auto* mainButton = form_->findChild<QPushButton*>(QStringLiteral("ViewEventsLogBtn"));
    ASSERT_NE(mainButton, nullptr);
    Click(MapButton("ViewEventsLogBtn"));
    ASSERT_TRUE(WaitUntil([&] { return log->isVisible(); }));
    EXPECT_FALSE(MapButton("ViewEventsLogBtn").isEnabled());
    EXPECT_FALSE(mainButton->isEnabled());
    RequestWindowClose(*log);
    ASSERT_TRUE(WaitUntil([&] { return !log->isVisible(); }));
    EXPECT_TRUE(MapButton("ViewEventsLogBtn").isEnabled());
    EXPECT_TRUE(mainButton->isEnabled());
    EXPECT_TRUE(Map().isVisible());
    ExpectAlive();
}

// Minimising either window minimises both; restoring either restores both.
TEST_F(ObjectMapButtons, MinimisingAndRestoringEitherWindowDoesSoForBoth)
{
    ws::TTSBMapForm& map = Map();
    ws::TFactoryMapForm& main = *form_;
    const std::vector<std::pair<QWidget*, QWidget*>> cases{
        {&map, &main}, {&main, &map}, {&map, &map}, {&main, &main}};
    for (const auto& [minimised, restored] : cases) {
        SCOPED_TRACE(minimised->objectName().toStdString() + " then " +
                     restored->objectName().toStdString());
        minimised->showMinimized();
        EXPECT_TRUE(WaitUntil([&] { return map.isMinimized() && main.isMinimized(); }));
        restored->showNormal();
        EXPECT_TRUE(WaitUntil([&] { return !map.isMinimized() && !main.isMinimized(); }));
        EXPECT_TRUE(map.isVisible());
        ExpectAlive();
    }
}

// On the real X server, at two window sizes and with a warning shown: nothing of the map
// overlaps, nothing reaches beyond the window, every button shows its caption whole.
TEST_F(ObjectMapButtons, TheMapsPartsFitAtBothSizes)
{
    ws::TTSBMapForm& map = Map();
    QWidget* warning = map.findChild<QWidget*>(QStringLiteral("WarningPanel"));
    ASSERT_NE(warning, nullptr);
    warning->show();
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 768)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        map.resize(size);
        ASSERT_TRUE(WaitUntil([&] { return map.size() == size; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::OverlappingChildren(map), QStringList());
        EXPECT_EQ(testsupport::ChildrenOutside(map), QStringList());
        for (QPushButton* button : map.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
    }
    warning->hide();
}

// The main form's clock and warning panel go with the dispatcher: on the report form when
// it is opened from the object map or from the main form, on the object map when the
// report form turns to it, and home on the main form when the report form closes.
TEST_F(ObjectMapButtons, TheClockAndTheWarningFollowTheReportForm)
{
    // The map opened by the fixture holds them already.
    QWidget* clock = Map().findChild<QWidget*>(QStringLiteral("LEDTimeDisplay"));
    QWidget* warning = Map().findChild<QWidget*>(QStringLiteral("WarningPanel"));
    ASSERT_TRUE(clock && warning);
    form_->Core()->Alarms.ProcessPendingMessages = nullptr;
    form_->Core()->Alarms.RaiseAlarm(ws::TemperatureAlarm, true, true);
    QWidget* reports = &Reports();
    QWidget* map = &Map();
    QWidget* main = form_.get();
    const auto on = [&](QWidget* window) {
        return WaitUntil([&] {
            return clock->window() == window && warning->window() == window &&
                   clock->isVisible() == window->isVisible() &&
                   warning->isVisible() == window->isVisible();
        });
    };
    ASSERT_TRUE(on(map));

    Click(MapButton("ViewReportBtn"));
    ASSERT_TRUE(WaitUntil([&] { return reports->isVisible() && !map->isVisible(); }));
    EXPECT_TRUE(on(reports));
    Click(*Reports().findChild<QPushButton*>(QStringLiteral("FactoryMapBtn")));
    ASSERT_TRUE(WaitUntil([&] { return !reports->isVisible(); }));
    EXPECT_TRUE(on(main));

    Click(*form_->ReportsBtn());
    ASSERT_TRUE(WaitUntil([&] { return reports->isVisible(); }));
    EXPECT_TRUE(on(reports));
    Click(*Reports().ObjectMapBtn());
    ASSERT_TRUE(WaitUntil([&] { return map->isVisible() && !reports->isVisible(); }));
    EXPECT_TRUE(on(map));
    Click(MapButton("FactoryMapBtn"));
    ASSERT_TRUE(WaitUntil([&] { return !map->isVisible(); }));
    EXPECT_TRUE(on(main));
    EXPECT_EQ(main->findChildren<QWidget*>(QStringLiteral("LEDTimeDisplay")).size(), 1);
    ExpectAlive();
}
