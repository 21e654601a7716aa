// The link program's windows under a window manager (openbox), as a user meets them: a
// dialog of its settings menu (the menu of its notification-area icon and of a right click
// on the form) closed after the user went to another program and back leaves the main
// form active above that program.

#include "xcb/LinkFixture.h"
#include "xcb/ModalDriver.h"
#include "xcb/OtherProgram.h"
#include "xcb/WindowManager.h"

#include "utils/ui/ModalStacking.h"

#include <gtest/gtest.h>

using namespace xcbtest;

namespace {

class LinkWindows : public LinkFixture
{
protected:
    void BeforeCreate() override
    {
        ASSERT_TRUE(manager_.Start());
        // As the program sets it: the workstation's events log may stay on top of every
        // window of the link program.
        utils::KeepModalsAlwaysOnTop();
    }
    void TearDown() override
    {
        LinkFixture::TearDown();
        utils::KeepModalsAlwaysOnTop(false);
        manager_.Stop();
    }

    // The dialog the menu's item opens goes to the other program and back, then `close`
    // closes it: the main form is active again, above the other program.
    void ExpectFormActiveAfterMenuDialog(const QString& item, const QString& title,
                                         const DialogAction& close)
    {
        ExpectOwnerActiveAfterDialogs(
            *form_, [this, &item] { ChooseItem(item); },
            [&](ModalDriver& driver, const DialogAction& visit) {
                driver.Expect(title, {visit, close});
            });
    }

    WindowManager manager_;
};

// The menu's dialogs have no owner, and the menu they are chosen from has gone as they
// show: the administrator's password prompt and a number dialog, each closed every way.
TEST_F(LinkWindows, TheMenusDialogsGiveTheFocusBackToTheMainForm)
{
    for (const CloseWay& way : CloseWays(kCancel)) {
        SCOPED_TRACE(way.name);
        ExpectFormActiveAfterMenuDialog(QStringLiteral("Режим администратора"),
                                        kLinkTitle + QStringLiteral(" : Администратор"),
                                        way.action);
        EXPECT_FALSE(form_->adminMode());
    }
    EnterAdminMode();
    for (const CloseWay& way : CloseWays(kCancel)) {
        SCOPED_TRACE(way.name);
        ExpectFormActiveAfterMenuDialog(QStringLiteral("Интервал опроса ЗУК"), kLinkTitle,
                                        way.action);
    }
    ExpectAlive();
}

} // namespace
