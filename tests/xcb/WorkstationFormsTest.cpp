// Every form and dialog of the workstation NorvellDemo on a real X server, on a copy of the
// demo plant: the identification panel, the close question, the object menu. Each is
// opened through its real control, closed each way a user can, and the program lives on.

#include "xcb/DemoPlantCopy.h"
#include "xcb/ModalDriver.h"
#include "xcb/UserInput.h"

#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/EventLog.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/Silage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

using namespace xcbtest;
using testing_support::WaitUntil;

namespace {

class WorkstationForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plant_.Make()) << plant_.Error().toStdString();
        platform::Registry::SetStorageFile(plant_.TempPath("registry.ini"));
        saved_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(plant_.Folder()));
        QGuiApplication::setApplicationDisplayName(ws::WorkstationTitle);
        presence_ = std::make_unique<platform::WindowPresence>(ws::WorkstationTitle);
        form_ = std::make_unique<ws::TFactoryMapForm>();
        form_->LinkProgram.clear(); // the link program is not started here
        form_->SetPresence(presence_.get());
        ASSERT_TRUE(form_->FormCreate());
        ASSERT_TRUE(ShowAndWaitExposed(*form_));
        ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
    }

    void TearDown() override
    {
        form_.reset();
        presence_.reset();
        QDir::setCurrent(saved_);
        QGuiApplication::setApplicationDisplayName(QString());
        platform::Registry::SetStorageFile(QString());
    }

    ws::TIdentifyPanel& Panel() { return *form_->IdentifyPanel(); }

    void LogIn(const QString& surname)
    {
        Click(*Panel().NameInput());
        Panel().NameInput()->selectAll();
        TypeText(*form_, surname);
        Click(*Panel().IdentifyOkBtn());
        ASSERT_TRUE(WaitUntil([this] { return !Panel().isVisible(); }));
        ASSERT_TRUE(form_->DataBusTimer().isActive());
    }

    // The program lives on: shown, polling, its events log open.
    void ExpectAlive()
    {
        EXPECT_TRUE(form_->isVisible());
        EXPECT_FALSE(form_->Closing());
        EXPECT_TRUE(form_->DataBusTimer().isActive());
        EXPECT_TRUE(form_->EventsLog()->IsOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    DemoPlantCopy plant_;
    QString saved_;
    std::unique_ptr<platform::WindowPresence> presence_;
    std::unique_ptr<ws::TFactoryMapForm> form_;
};

TEST_F(WorkstationForms, TheCloseQuestionKeepsItRunningUnlessAnsweredYes)
{
    LogIn(QStringLiteral("Петров"));
    for (const CloseWay& way : CloseWays(QStringLiteral("Нет"))) {
        SCOPED_TRACE(way.name);
        ModalDriver driver;
        driver.Expect(ws::WorkstationTitle, {way.action});
        driver.Run([this] { RequestWindowClose(*form_); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        ExpectAlive();
    }
    ModalDriver yes;
    yes.Expect(ws::WorkstationTitle, {Press(QStringLiteral("Да"))});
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
    driver.Expect(ws::WorkstationTitle, {Press(QStringLiteral("Нет"))});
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
    wrong.Expect(ws::WorkstationTitle, {Key(Qt::Key_Return)});
    wrong.Run([&] { Click(*settings); });
    EXPECT_TRUE(wrong.Done()) << wrong.Report().toStdString();
    for (const CloseWay& way : CloseWays(QStringLiteral("Отменить"))) {
        SCOPED_TRACE(way.name);
        ModalDriver cancelled;
        cancelled.Expect(passwordTitle, {way.action});
        cancelled.Expect(ws::WorkstationTitle, {Key(Qt::Key_Return)});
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
    ws::TSilage* silage = nullptr;
    for (ws::PlantObject* object : form_->Model()->SilageSlots) {
        auto* candidate = dynamic_cast<ws::TSilage*>(object);
        if (!silage && candidate && candidate->isVisible() && candidate->TSBCount() > 0)
            silage = candidate;
    }
    ASSERT_NE(silage, nullptr);
    const int tmax = silage->TMAX;
    QMenu* menu = OpenContextMenu(*silage, silage->rect().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, QStringLiteral("Уставки")));
    auto* panel = form_->findChild<QWidget*>(QStringLiteral("SilageSettings"));
    ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }));
    auto* tmin = panel->findChild<QSpinBox*>(QStringLiteral("Tmin"));
    tmin->setValue(tmax + 5);
    ModalDriver refusal;
    refusal.Expect(ws::WorkstationTitle, {Key(Qt::Key_Return)});
    refusal.Run([&] { Click(*panel->findChild<QWidget*>(QStringLiteral("SilageSettingsOK"))); });
    EXPECT_TRUE(refusal.Done()) << refusal.Report().toStdString();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(silage->TMAX, tmax);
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

} // namespace
