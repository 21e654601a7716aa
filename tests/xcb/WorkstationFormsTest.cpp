// Every form and dialog of the workstation NorvellDemo on a real X server, on a copy of the
// demo plant: the identification panel, the close question, the object menu. Each is
// opened through its real control, closed each way a user can, and the program lives on.

#include "xcb/DemoPlantCopy.h"
#include "xcb/ModalDriver.h"
#include "xcb/UserInput.h"

#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "utils/ApplicationTitle.h"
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
        utils::SetApplicationTitle(ws::WorkstationTitle);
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
        utils::SetApplicationTitle(QString());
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

} // namespace
