/*
 * Each test gets a fresh plant copy whose registry file and settings file are prepared before any
 * of the program's forms exist. SetUp then makes the main form and the synoptic view, hands the
 * view to the form before FormCreate, and waits for the first poll cycle to end. TearDown undoes
 * this in reverse order: view, form, then the registry's storage file. The helpers drive the live
 * form as a user would, through a right-click menu, buttons found by caption and the administrator
 * password.
 */
#include "xcb/LinkFixture.h"

#include "xcb/ModalDriver.h"
#include "xcb/UserInput.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/EventWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>

namespace xcbtest {

using testing_support::WaitUntil;

void LinkFixture::SetUp()
{
    ASSERT_TRUE(plant_.Make()) << plant_.Error().toStdString();
    platform::Registry::SetStorageFile(plant_.TempPath("registry.ini"));
    // The port device is written before the form is made, so opening the port fails and says why.
    ASSERT_TRUE(platform::IniFile(plant_.Path("Norvell.ini"))
                    .WriteString(QStringLiteral("General"), QStringLiteral("PortDevice"),
                                 QStringLiteral("/dev/null")));
    BeforeCreate();
    // An ASSERT in BeforeCreate returns only from that function, so its fatal failure must be
    // checked here to stop SetUp.
    if (HasFatalFailure())
        return;
    form_ = std::make_unique<zuk::TZUKInterfaceForm>(plant_.Folder());
    synoptic_ = std::make_unique<zuk::TSynopticForm>(*form_);
    form_->SetSynopticForm(synoptic_.get());
    form_->FormCreate();
    ASSERT_TRUE(ShowAndWaitExposed(*form_));
    // The first activation shows the synoptic view and runs a cycle.
    ASSERT_TRUE(WaitUntil([this] { return synoptic_->isVisible(); }));
    ASSERT_TRUE(WaitUntil([this] { return !form_->poll().polling(); }));
}

void LinkFixture::TearDown()
{
    synoptic_.reset();
    form_.reset();
    platform::Registry::SetStorageFile(QString());
}

void LinkFixture::ChooseItem(const QString& item)
{
    // The right click must land on the form itself, not on a child widget, or the form's own menu
    // would not open.
    const QPoint spot(700, 100);
    ASSERT_EQ(form_->childAt(spot), nullptr);
    QMenu* menu = OpenContextMenu(*form_, spot);
    ASSERT_NE(menu, nullptr)
        << "no menu on a right click"
        << (QApplication::activeModalWidget()
                ? QApplication::activeModalWidget()->windowTitle().toStdString()
                : std::string("no modal"))
        << " active " << form_->isActiveWindow() << " popup "
        << (QApplication::activePopupWidget() != nullptr);
    ASSERT_TRUE(ChooseMenuItem(*menu, item)) << "no enabled item " << item.toStdString();
}

QAbstractButton* LinkFixture::Button(const QString& caption)
{
    QAbstractButton* button = nullptr;
    WaitUntil([&] {
        button = FindButton(*form_, caption);
        return button != nullptr;
    });
    return button;
}

void LinkFixture::EnterAdminMode()
{
    ModalDriver driver;
    driver.Expect(kPasswordTitle, {Type(QStringLiteral("demo")), Press(kOk)});
    driver.Run([this] { ChooseItem(QStringLiteral("Режим администратора")); });
    ASSERT_TRUE(driver.Done()) << driver.Report().toStdString();
    ASSERT_TRUE(form_->adminMode());
}

void LinkFixture::ExpectAlive(bool cycle)
{
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (!cycle)
        return;
    form_->RequestPoll();
    EXPECT_TRUE(WaitUntil([this] { return !form_->poll().polling(); }));
}

int LinkFixture::IniInteger(const QString& key)
{
    return platform::IniFile(plant_.Path("Norvell.ini"))
        .ReadInteger(QStringLiteral("General"), key, -1);
}

} // namespace xcbtest
