// The main form's clock and warning panel handed between the forms that borrow them, on a
// copy of the demo plant, offscreen: the report form and the object map take them in
// turn, a form that steps back gives them back, a warning raised while they are lent shows
// where they are and comes home shown, an object chosen on the report form while they are
// lent is followed by the main form; and the report form's band over its upper trend
// holds them clear of everything at two window sizes.

#include "DemoPlantFormFixture.h"
#include "support/WidgetProbes.h"

#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/FrameTabs.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/TSBMapForm.h"

#include "components/display/ReportGraph.h"
#include "workstation/model/WorkSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::ChildrenOutside;
using testsupport::OverlappingChildren;

class LentControlsHandOverTest : public wstest::ShownDemoFormFixture
{
protected:
    void SetUp() override
    {
        wstest::ShownDemoFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        clock_ = form_->findChild<QWidget*>(QStringLiteral("LEDTimeDisplay"));
        warning_ = form_->findChild<QWidget*>(QStringLiteral("WarningPanel"));
        ASSERT_TRUE(clock_ && warning_);
        clockHome_ = clock_->geometry();
        // The report form is reached from the first log-in on.
        ASSERT_TRUE(form_->Session()->LogIn(QStringLiteral("Петров"), 1, 1));
    }

    static QPushButton* ButtonOn(const QWidget& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // Each control is on `window` once and nowhere else, and neither borrower holds
    // what the other holds.
    void ExpectControlsOn(const QWidget* window)
    {
        for (QWidget* control : {clock_.data(), warning_.data()}) {
            ASSERT_NE(control, nullptr);
            const QString name = control->objectName();
            EXPECT_EQ(control->window(), window) << name.toStdString();
            int copies = 0;
            for (const QWidget* w : {static_cast<QWidget*>(form_.get()),
                                     static_cast<QWidget*>(map_), static_cast<QWidget*>(reports_)})
                copies += int(w->findChildren<QWidget*>(name).size());
            EXPECT_EQ(copies, 1) << name.toStdString();
            EXPECT_FALSE(map_->Borrowed().Holds(control) && reports_->Borrowed().Holds(control));
        }
        EXPECT_FALSE(clock_->isHidden());
        if (window == form_.get()) {
            QCoreApplication::processEvents(); // the main form's layout places it again
            EXPECT_EQ(clock_->geometry(), clockHome_);
        }
    }
    // The dispatcher turns to the main form (the window system activates it).
    void ActivateMainForm()
    {
        form_->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), form_.get());
    }
    void RaiseWarning()
    {
        form_->Core()->Alarms.ProcessPendingMessages = nullptr;
        form_->Core()->Alarms.RaiseAlarm(ws::TemperatureAlarm, true, true);
    }

    QPointer<QWidget> clock_;
    QPointer<QWidget> warning_;
    QRect clockHome_;
};

// Main form → report form → object map → report form → main form by the forms' own
// buttons, then once more with the main form activated while the report form stays open.
TEST_F(LentControlsHandOverTest, TheControlsFollowTheDispatcherBetweenTheForms)
{
    form_->Selection()->SelectSilage(Silo(0));
    ButtonOn(*form_, "ReportsBtn")->click();
    ASSERT_TRUE(reports_->isVisible());
    ExpectControlsOn(reports_);

    ButtonOn(*reports_, "ObjectMapBtn")->click();
    ASSERT_TRUE(map_->isVisible());
    EXPECT_FALSE(reports_->isVisible());
    ExpectControlsOn(map_);

    map_->Button(QStringLiteral("ViewReportBtn"))->click();
    ASSERT_TRUE(reports_->isVisible());
    EXPECT_FALSE(map_->isVisible());
    ExpectControlsOn(reports_);

    ButtonOn(*reports_, "FactoryMapBtn")->click();
    EXPECT_FALSE(reports_->isVisible());
    ExpectControlsOn(form_.get());

    // Both borrowers open at once: whichever the dispatcher turns to holds them.
    form_->ShowObjectMap();
    form_->ShowReports();
    ASSERT_TRUE(map_->isVisible() && reports_->isVisible());
    ExpectControlsOn(reports_);
    map_->BorrowControls(); // the object map activated again
    ExpectControlsOn(map_);
    reports_->BorrowControls();
    ExpectControlsOn(reports_);
    map_->hide(); // the other form stepping back takes nothing away
    ExpectControlsOn(reports_);
    ActivateMainForm();
    EXPECT_TRUE(reports_->isVisible());
    ExpectControlsOn(form_.get());
    reports_->hide();
    ExpectControlsOn(form_.get());
}

// Whatever moved while the dispatcher was on the report form (the clock away from the button
// row, another screen chosen there), the map's title and tabs stand in their band over the map
// again on every return, clear of the button row.
TEST_F(LentControlsHandOverTest, TheMapHeaderIsLaidOutAgainOnEveryReturn)
{
    form_->resize(1024, 740);
    QCoreApplication::processEvents();
    QWidget* band = form_->findChild<QWidget*>(QStringLiteral("MapTitleBevel"));
    ASSERT_NE(band, nullptr);
    QList<QWidget*> row{clock_, warning_};
    for (QPushButton* button : form_->findChildren<QPushButton*>())
        if (button->parentWidget() == form_.get() && button->y() < band->y())
            row << button;
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        form_->Selection()->SelectSilage(Silo(trip));
        ButtonOn(*form_, "ReportsBtn")->click();
        ASSERT_TRUE(reports_->isVisible());
        QCoreApplication::processEvents();
        // Another screen is chosen while the clock is away.
        form_->FrameTabs()->setCurrentIndex((trip + 1) % form_->FrameTabs()->count());
        QCoreApplication::processEvents();
        ButtonOn(*reports_, "FactoryMapBtn")->click();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect tabs = form_->FrameTabs()->geometry();
        const QRect title = form_->MapTitle()->geometry();
        EXPECT_EQ(tabs.bottom(), band->geometry().bottom());
        EXPECT_GE(title.top(), band->geometry().top());
        EXPECT_LE(title.bottom(), band->geometry().bottom());
        for (QWidget* w : row) {
            const QRect at(w->mapTo(form_.get(), QPoint()), w->size());
            EXPECT_FALSE(at.intersects(tabs)) << w->objectName().toStdString();
            EXPECT_FALSE(at.intersects(title)) << w->objectName().toStdString();
        }
    }
}

// A warning raised while the report form holds the panel shows there; it follows to the
// object map and comes home still shown.
TEST_F(LentControlsHandOverTest, AWarningRaisedWhileLentShowsAndComesHomeShown)
{
    form_->Selection()->SelectSilage(Silo(0));
    form_->ShowReports();
    ASSERT_TRUE(warning_->isHidden());
    RaiseWarning();
    EXPECT_FALSE(warning_->isHidden());
    EXPECT_TRUE(warning_->isVisible());
    ExpectControlsOn(reports_);

    ButtonOn(*reports_, "ObjectMapBtn")->click();
    ExpectControlsOn(map_);
    EXPECT_TRUE(warning_->isVisible());

    map_->Button(QStringLiteral("FactoryMapBtn"))->click();
    ExpectControlsOn(form_.get());
    EXPECT_TRUE(warning_->isVisible());
}

// Choosing an object in the report form's list while the clock and the warning are lent:
// the main form follows the choice (its map title too) without its warning panel.
TEST_F(LentControlsHandOverTest, ChoosingAnObjectWhileTheControlsAreLentIsFollowed)
{
    ws::PlantObject* second = Silo(1);
    ASSERT_NE(second, nullptr);
    form_->Selection()->SelectSilage(Silo(0));
    form_->ShowReports();
    RaiseWarning();
    reports_->SelectObjectBtnClick();
    QTableWidget* list = reports_->SilagesList();
    ASSERT_TRUE(list->isVisible());
    int row = -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0)->data(Qt::UserRole).toInt() == second->Slot())
            row = r;
    ASSERT_GE(row, 0);
    Q_EMIT list->cellDoubleClicked(row, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->Selection()->SelectedSilage(), second);
    EXPECT_EQ(reports_->ReportSilage(), second);
    ExpectControlsOn(reports_);
    ButtonOn(*reports_, "FactoryMapBtn")->click();
    QCoreApplication::processEvents();
    ExpectControlsOn(form_.get());
    EXPECT_TRUE(warning_->isVisible());
}

// The band over the upper trend: the clock at its left end 2 pixels above the trend, the
// warning panel at its right end, the title between them; nothing overlaps, nothing moves
// when a warning comes, at two window sizes.
TEST_F(LentControlsHandOverTest, TheReportFormsBandHoldsTheControlsClearOfEverything)
{
    form_->Selection()->SelectSilage(Silo(0));
    form_->ShowReports();
    QWidget* trend = reports_->Trend1();
    QWidget* top = trend->parentWidget();
    reports_->Title1()->setText(QStringLiteral("Силос 101 с очень длинным описанием: "
                                               "максимальная температура"));
    const QList<QSize> sizes{QSize(1024, 768), QSize(1600, 1000)};
    testsupport::ForEachSizeWithAndWithoutAWarning(*reports_, *warning_, *trend, sizes, [&] {
        const QRect clock(clock_->mapTo(top, QPoint(0, 0)), clock_->size());
        const QRect warning(warning_->mapTo(top, QPoint(0, 0)), warning_->size());
        EXPECT_EQ(clock.left(), trend->x());
        EXPECT_EQ(clock.bottom() + 1, trend->y() - 2);
        EXPECT_EQ(warning.right(), trend->geometry().right());
        EXPECT_FALSE(warning.intersects(trend->geometry()));
        EXPECT_EQ(OverlappingChildren(*top), QStringList());
        EXPECT_EQ(OverlappingChildren(*reports_), QStringList());
        EXPECT_EQ(ChildrenOutside(*top), QStringList());
        EXPECT_EQ(ChildrenOutside(*clock_->parentWidget()), QStringList());
        EXPECT_EQ(ChildrenOutside(*warning_->parentWidget()), QStringList());
        EXPECT_TRUE(testsupport::LabelShowsAllText(*reports_->Title1()));
    });
}

} // namespace
