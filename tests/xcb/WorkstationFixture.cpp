/*
 * Builds each test's workstation on a fresh plant copy and takes it down again, with helpers that
 * drive it as a user does. SetUp makes the plant copy, points the registry at a file inside it and
 * enters its folder. It then runs the BeforeCreate hook, so subclasses can prepare the registry or
 * a window manager before the main form exists. TearDown undoes these steps in reverse, and the
 * other helpers work on the form SetUp shows.
 */
#include "xcb/WorkstationFixture.h"

#include "xcb/UserInput.h"

#include "platform/Registry.h"
#include "support/EventWait.h"
#include "utils/ApplicationTitle.h"
#include "workstation/model/PlantModel.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/Silage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace xcbtest {

using testing_support::WaitUntil;

void WorkstationFixture::SetUp()
{
    ASSERT_TRUE(plant_.Make()) << plant_.Error().toStdString();
    platform::Registry::SetStorageFile(plant_.TempPath("registry.ini"));
    saved_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(plant_.Folder()));
    // An ASSERT inside the hook only returns from the hook, so SetUp must check for a fatal
    // failure itself and stop before creating the form.
    BeforeCreate();
    if (HasFatalFailure())
        return;
    utils::SetApplicationTitle(ws::kWorkstationTitle);
    presence_ = std::make_unique<platform::WindowPresence>(ws::kWorkstationTitle);
    form_ = std::make_unique<ws::TFactoryMapForm>();
    form_->LinkProgram.clear(); // the link program is not started here
    form_->SetPresence(presence_.get());
    ASSERT_TRUE(form_->FormCreate());
    ASSERT_TRUE(ShowAndWaitExposed(*form_));
    ASSERT_TRUE(WaitUntil([this] { return Panel().isVisible(); }));
}

void WorkstationFixture::TearDown()
{
    // The form holds a raw pointer to the presence, so it goes first and never outlives it.
    form_.reset();
    presence_.reset();
    QDir::setCurrent(saved_);
    utils::SetApplicationTitle(QString());
    platform::Registry::SetStorageFile(QString());
}

ws::TIdentifyPanel& WorkstationFixture::Panel()
{
    return *form_->IdentifyPanel();
}

void WorkstationFixture::LogIn(const QString& surname)
{
    Click(*Panel().NameInput());
    // Selecting all makes the typed surname replace an earlier one, as in a second log-in.
    Panel().NameInput()->selectAll();
    TypeText(*form_, surname);
    Click(*Panel().IdentifyOkBtn());
    ASSERT_TRUE(WaitUntil([this] { return !Panel().isVisible(); }));
    // The log-in counts as done only once the panel hides and the data bus timer runs.
    ASSERT_TRUE(form_->Core()->DataBusTimer().isActive());
}

void WorkstationFixture::ExpectAlive()
{
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->Closing());
    EXPECT_TRUE(form_->Core()->DataBusTimer().isActive());
    EXPECT_TRUE(form_->EventsLog()->IsOpen());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

ws::TSilage* FirstShownObject(ws::TFactoryMapForm& form)
{
    for (ws::PlantObject* object : form.Model()->SilageSlots) {
        auto* silage = dynamic_cast<ws::TSilage*>(object);
        // Returns the first such object in slot order, skipping empty slots and hidden objects.
        if (silage && silage->isVisible() && silage->TSBCount() > 0)
            return silage;
    }
    return nullptr;
}

ws::TEventsLogForm& OpenEventsLog(ws::TFactoryMapForm& form)
{
    ws::TEventsLogForm* log = form.Controls()->EventsLogForm();
    // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a
    // reference.
    EXPECT_NE(log, nullptr);
    Click(*form.findChild<QPushButton*>(QStringLiteral("ViewEventsLogBtn")));
    EXPECT_TRUE(WaitUntil([log] {
        return log->isVisible() && log->windowHandle() && log->windowHandle()->isExposed() &&
               !log->Loading();
    }));
    return *log;
}

} // namespace xcbtest
