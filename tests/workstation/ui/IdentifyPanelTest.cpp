// The log-in panel over a work session: the Enter chain, a new shift cancelled, Esc.

#include "workstation/ui/IdentifyPanel.h"
#include "components/display/SpinEdit.h"
#include "support/FileBytes.h"
#include "workstation/support/WorkSessionFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ws;
using wstest::WorkSessionTest;

namespace {

// Press sends the key straight to the widget with sendEvent, so the panel's key handling has
// finished before the next line runs, with no event loop.
void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST_F(WorkSessionTest, PanelEnterChainLogsInWithTheTypedValues)
{
    TIdentifyPanel panel(session);
    QPushButton relief("Новая смена");
    relief.setEnabled(false);
    panel.SetNewReliefBtn(&relief);
    panel.show();
    // Before any log-in the cancel button is off and both spin inputs start at 1; the successful
    // log-in below turns cancel on.
    EXPECT_FALSE(panel.IdentifyCancelBtn()->isEnabled());
    EXPECT_EQ(panel.ZminaInput()->Value(), 1);
    EXPECT_EQ(panel.BrigadaInput()->Value(), 1);

    panel.NameInput()->setText("Сидоров");
    // Each Enter moves the chain on; only the last one, in the crew field, logs in with all three
    // typed values, and this is seen as a hidden panel, an enabled relief button and exactly one
    // polling start.
    Press(panel.NameInput(), Qt::Key_Return);
    panel.ZminaInput()->setText("2");
    Press(panel.ZminaInput(), Qt::Key_Return);
    panel.BrigadaInput()->setText("150"); // beyond 0..99: clamped
    Press(panel.BrigadaInput(), Qt::Key_Return);

    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(relief.isEnabled());
    EXPECT_TRUE(panel.IdentifyCancelBtn()->isEnabled());
    EXPECT_EQ(session.Current().Dispatcher, "Сидоров");
    EXPECT_EQ(session.Current().Shift, 2);
    EXPECT_EQ(session.Current().Crew, 99);
    EXPECT_EQ(pollingStarts, 1);
}

TEST_F(WorkSessionTest, NewShiftThenCancelLeavesSessionAndFileUntouched)
{
    TIdentifyPanel panel(session);
    QPushButton relief;
    panel.SetNewReliefBtn(&relief);
    ASSERT_TRUE(session.LogIn("Иванов", 1, 2));
    const QByteArray before = testsupport::ReadFileBytes(path());
    const size_t eventsBefore = events.size();

    // A minute passes so that anything a new shift wrote would differ; the byte compare of the
    // file below would catch it.
    clock.advanceMs(60000);
    panel.NewReliefBtnClick();
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(relief.isEnabled());
    // The shift is changed to 3 before the cancel so the check that the session still holds 1
    // shows the typed value was dropped.
    panel.ZminaInput()->SetValue(3);
    panel.IdentifyCancelBtnClick();

    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(relief.isEnabled());
    EXPECT_EQ(testsupport::ReadFileBytes(path()), before);
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_EQ(session.Current().Shift, 1);
}

TEST_F(WorkSessionTest, EscapeInTheSurnameAsksToClose)
{
    TIdentifyPanel panel(session);
    int closes = 0;
    QObject::connect(&panel, &TIdentifyPanel::CloseRequested, [&] { ++closes; });
    // Escape only raises CloseRequested, once; it logs nobody in, so polling stays unstarted.
    Press(panel.NameInput(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(session.IsPollingStarted());
}

} // namespace
