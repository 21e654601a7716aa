// Every form and dialog of the link program ZUKDemo on a real X server: opened through its
// real button or menu item, run by its own exec(), closed each way a user can, and the
// program lives on.

#include "xcb/LinkFixture.h"
#include "xcb/ModalDriver.h"
#include "xcb/UserInput.h"

#include "platform/Registry.h"
#include "support/EventWait.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace xcbtest;
using testing_support::WaitUntil;

namespace {

// An empty subclass, so these tests report under a name of their own while sharing LinkFixture's
// setup.
class LinkForms : public LinkFixture
{
};

TEST_F(LinkForms, ThePasswordDialogClosesEveryWayAndOnlyTheRightPasswordGrantsAdministration)
{
    // Even with the right password typed, closing by Cancel, Esc or the window's close must leave
    // the form in user mode.
    for (const CloseWay& way : CloseWays(kCancel)) {
        SCOPED_TRACE(way.name);
        ModalDriver driver;
        driver.Expect(kPasswordTitle, {Type(QStringLiteral("demo")), way.action});
        driver.Run([this] { ChooseItem(QStringLiteral("Режим администратора")); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        EXPECT_FALSE(form_->adminMode());
        ExpectAlive();
    }

    // A wrong password is refused without a word.
    ModalDriver wrong;
    wrong.Expect(kPasswordTitle, {Type(QStringLiteral("wrong")), Press(kOk)});
    wrong.Run([this] { ChooseItem(QStringLiteral("Режим администратора")); });
    EXPECT_TRUE(wrong.Done()) << wrong.Report().toStdString();
    EXPECT_FALSE(form_->adminMode());

    // The demo password with Enter.
    ModalDriver right;
    right.Expect(kPasswordTitle, {Type(QStringLiteral("demo")), Key(Qt::Key_Return)});
    right.Run([this] { ChooseItem(QStringLiteral("Режим администратора")); });
    EXPECT_TRUE(right.Done()) << right.Report().toStdString();
    EXPECT_TRUE(form_->adminMode());
    ExpectAlive();
}

TEST_F(LinkForms, LeavingAdministrationSwitchesTheSimulatorOffAndSaysWhyThePortIsShut)
{
    EnterAdminMode();
    // The port's error message has only "ОК": Esc leaves it open, the window's close
    // closes it.
    ModalDriver driver;
    // The first step is marked to stay open, so the driver checks that Esc left the message
    // visible and keeps it for the second step, which closes it from the window.
    driver.Expect(kLinkTitle, {Key(Qt::Key_Escape)}, true).Expect(kLinkTitle, {CloseWindow()});
    driver.Run([this] { ChooseItem(QStringLiteral("Режим пользователя")); });
    EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
    EXPECT_FALSE(form_->adminMode());
    EXPECT_FALSE(form_->context().simulator.enabled);
    ExpectAlive();
}

// One number dialog of the settings menu: its menu caption, where its value is stored, the value
// typed and the value expected in storage.
struct NumberItem
{
    const char* item;
    const char* key; // in [General] of the settings file; null: kept elsewhere
    int typed;
    int stored;
    int scale; // stored = typed × scale
};

TEST_F(LinkForms, EveryNumberDialogOfTheSettingsMenuStoresOnlyOnOkOrEnter)
{
    EnterAdminMode();
    // The poll interval is typed in seconds and stored in milliseconds: 45 typed gives 45000
    // stored with scale 1000. The TCP port has no key because it is read from the registry.
    const NumberItem items[] = {
        {"Интервал \"тишины\"", "ReadTimeout", 55, 55, 1},
        {"Таймаут ожидания ответа", "WaitTimeout", 400, 400, 1},
        {"Количество повторов посылки", "RequestCount", 7, 7, 1},
        {"Интервал опроса ЗУК", "RequPeriod", 45, 45000, 1000},
        {"Фильтрация состояния", "FilterCount", 4, 4, 1},
        {"TCP журнал: Port", nullptr, 5021, 5021, 1},
    };
    // Reads a stored value from the settings file, or, for an empty key, the port from the
    // registry's RemoteLog section; -1 when absent.
    auto stored = [this](const QString& key) {
        return key.isEmpty() ? platform::Registry().ReadInteger(QStringLiteral("RemoteLog"),
                                                                QStringLiteral("Port"), -1)
                             : IniInteger(key);
    };
    for (const NumberItem& n : items) {
        SCOPED_TRACE(n.item);
        const QString item = QString::fromUtf8(n.item);
        const QString key = n.key ? QString::fromUtf8(n.key) : QString();
        // No value is taken before for the registry item, so its closings are not checked against
        // one.
        const int before = key.isEmpty() ? -1 : IniInteger(key);
        for (const CloseWay& way : CloseWays(kCancel)) {
            SCOPED_TRACE(way.name);
            ModalDriver driver;
            // Retype selects all of the field first, so the typed number replaces the shown one
            // rather than being appended.
            driver.Expect(kLinkTitle, {Retype(QString::number(n.typed)), way.action});
            driver.Run([&] { ChooseItem(item); });
            EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
            if (!key.isEmpty()) {
                EXPECT_EQ(IniInteger(key), before);
            }
            ExpectAlive();
        }
        ModalDriver ok;
        // These dialogs' button is the Latin "OK", not the program's own kOk.
        ok.Expect(kLinkTitle, {Retype(QString::number(n.typed)), Press(QStringLiteral("OK"))});
        ok.Run([&] { ChooseItem(item); });
        EXPECT_TRUE(ok.Done()) << ok.Report().toStdString();
        EXPECT_EQ(stored(key), n.stored);
        ExpectAlive();

        // Enter in the number field is "OK" too, for a typed value and for the value shown.
        for (const int typed : {n.typed + 1, -1}) {
            SCOPED_TRACE(typed < 0 ? "Enter on the value shown" : "Enter on a typed value");
            ModalDriver enter;
            if (typed < 0)
                enter.Expect(kLinkTitle, {Key(Qt::Key_Return)});
            else
                enter.Expect(kLinkTitle, {Retype(QString::number(typed)), Key(Qt::Key_Return)});
            enter.Run([&] { ChooseItem(item); });
            EXPECT_TRUE(enter.Done()) << enter.Report().toStdString();
            EXPECT_EQ(stored(key), n.stored + n.scale);
            ExpectAlive();
        }
    }
}

TEST_F(LinkForms, TheLogServerDialogClosesEveryWay)
{
    EnterAdminMode();
    const QString item = QStringLiteral("TCP журнал: Host");
    // This dialog's cancel button also has a Latin caption.
    for (const CloseWay& way : CloseWays(QStringLiteral("Cancel"))) {
        SCOPED_TRACE(way.name);
        ModalDriver driver;
        // Only that the program lives on is checked; the host typed before each closing is not
        // read back.
        driver.Expect(kLinkTitle, {Retype(QStringLiteral("ignored.example")), way.action});
        driver.Run([&] { ChooseItem(item); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        ExpectAlive();
    }
    ModalDriver ok;
    ok.Expect(kLinkTitle, {Retype(QStringLiteral("127.0.0.1")), Press(QStringLiteral("OK"))});
    ok.Run([&] { ChooseItem(item); });
    EXPECT_TRUE(ok.Done()) << ok.Report().toStdString();
    ExpectAlive();
}

TEST_F(LinkForms, TheSuspensionMapFormClosesEveryWayAndPollingGoesOn)
{
    EnterAdminMode();
    // The map form is left through its "Выход" button, Esc or the window's close.
    for (const CloseWay& way : CloseWays(QStringLiteral("Выход"))) {
        SCOPED_TRACE(way.name);
        // Looked up anew each round: Button waits until it is shown and enabled again after the
        // previous map form closed.
        QAbstractButton* button = Button(QStringLiteral("Подвески ЗУК-H1"));
        ASSERT_NE(button, nullptr);
        ModalDriver driver;
        driver.Expect(QStringLiteral("Карта подвесок ЗУК-H1"), {way.action});
        driver.Run([&] { Click(*button); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        // "Пуск" was pressed again on the way out: the poll timer runs.
        EXPECT_TRUE(form_->poll().PollTimerActive());
        ExpectAlive();
    }
}

TEST_F(LinkForms, TheAddressChangeAsksFirstAndANoChangesNothing)
{
    EnterAdminMode();
    // Step mode is entered first, through the tuning box; in that mode ExpectAlive below is not
    // asked for a cycle.
    QAbstractButton* tuningBox = Button(QStringLiteral("Наладка"));
    ASSERT_NE(tuningBox, nullptr);
    Click(*tuningBox);
    QAbstractButton* steps = Button(QStringLiteral("По шагам"));
    ASSERT_NE(steps, nullptr);
    Click(*steps);
    const auto before = form_->context().devices.devices;
    // "Нет" is the confirmation's no-button; Esc and the window's close must refuse the change as
    // well.
    for (const CloseWay& way : CloseWays(QStringLiteral("Нет"))) {
        SCOPED_TRACE(way.name);
        QAbstractButton* set = Button(QStringLiteral("Установить"));
        ASSERT_NE(set, nullptr);
        ModalDriver driver;
        // An empty title matches whatever confirmation comes up.
        driver.Expect(QString(), {way.action});
        driver.Run([&] { Click(*set); });
        EXPECT_TRUE(driver.Done()) << driver.Report().toStdString();
        for (int i = 0; i < form_->context().devices.count; ++i)
            EXPECT_EQ(form_->context().devices.devices[i].address, before[i].address);
        ExpectAlive(false);
    }
}

TEST_F(LinkForms, ClosingTheSynopticViewEndsTheStandaloneProgramInOrder)
{
    // The close request goes through the X server, so the test waits until both windows have
    // hidden.
    RequestWindowClose(*synoptic_);
    EXPECT_TRUE(WaitUntil([this] { return !synoptic_->isVisible() && !form_->isVisible(); }));
}

TEST_F(LinkForms, ClosingTheMainFormEndsTheStandaloneProgramInOrder)
{
    RequestWindowClose(*form_);
    EXPECT_TRUE(WaitUntil([this] { return !synoptic_->isVisible() && !form_->isVisible(); }));
}

} // namespace
