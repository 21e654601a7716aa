// The object map's buttons on a copy of the demo plant, offscreen: the report form's object
// list and print settings panel shown on the object map, a chosen object followed by the
// map, the report form and the events log opened from it; the map's layout at two window
// sizes with and without a warning; and minimising and restoring the program's windows
// together.

#include "DemoPlantFormFixture.h"
#include "support/WidgetProbes.h"

#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ObjectMapView.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/TSBMapForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::ChildrenOutside;
using testsupport::OverlappingChildren;

class ObjectMapButtonsTest : public wstest::ShownDemoFormFixture
{
protected:
    void OpenMapOn(ws::PlantObject* object)
    {
        form_->Selection()->SelectSilage(object);
        form_->ShowObjectMap();
        ASSERT_TRUE(map_->isVisible());
        ASSERT_EQ(map_->Silage(), object);
    }
    QPushButton* MapButton(const char* name)
    {
        QPushButton* button = map_->Button(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void PressEsc(QWidget* target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
};

TEST_F(ObjectMapButtonsTest, EveryButtonIsEnabled)
{
    for (const char* name : {"FactoryMapBtn", "ViewReportBtn", "SelectObjectBtn", "PrintReportBtn",
                             "ViewEventsLogBtn"})
        EXPECT_TRUE(MapButton(name)->isEnabled()) << name;
}

TEST_F(ObjectMapButtonsTest, TheObjectListOnTheMapChangesTheMapsObject)
{
    ws::PlantObject* first = Silo(0);
    ws::PlantObject* second = Silo(1);
    ASSERT_TRUE(first && second);
    OpenMapOn(first);
    QTableWidget* list = reports_->SilagesList();

    MapButton("SelectObjectBtn")->click();
    EXPECT_EQ(list->window(), static_cast<QWidget*>(map_));
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(map_->rect().contains(list->geometry()));
    // It opens on the map's object; Esc closes it and changes nothing.
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->item(list->currentRow(), 0)->data(Qt::UserRole).toInt(), first->Slot());
    PressEsc(list);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(map_->Silage(), first);

    MapButton("SelectObjectBtn")->click();
    int row = -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0)->data(Qt::UserRole).toInt() == second->Slot())
            row = r;
    ASSERT_GE(row, 0);
    Q_EMIT list->cellDoubleClicked(row, 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(map_->Silage(), second);
    EXPECT_EQ(form_->Selection()->SelectedSilage(), second);
    EXPECT_EQ(reports_->ReportSilage(), second);
    EXPECT_TRUE(map_->isVisible());
}

TEST_F(ObjectMapButtonsTest, ThePrintPanelShowsOnTheMapAndGoesHomeWithTheReportForm)
{
    ws::PlantObject* silo = Silo(0);
    ASSERT_NE(silo, nullptr);
    OpenMapOn(silo);
    map_->SelectLevel(2);
    QWidget* panel = reports_->PrintSettingPanel();

    MapButton("PrintReportBtn")->click();
    EXPECT_EQ(panel->window(), static_cast<QWidget*>(map_));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(map_->rect().contains(panel->geometry()));
    EXPECT_NEAR(panel->geometry().center().x(), map_->width() / 2, 1);
    panel->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    EXPECT_FALSE(panel->isVisible());
    // Left open when the dispatcher turns to the report form, the panel and the list
    // close rather than pop up there.
    MapButton("PrintReportBtn")->click();
    MapButton("SelectObjectBtn")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(reports_->SilagesList()->isVisible());

    // "Работа с отчетами": the map steps back, the report form opens on the map's object
    // and level, and takes its list and panel home.
    MapButton("ViewReportBtn")->click();
    EXPECT_FALSE(map_->isVisible());
    EXPECT_TRUE(reports_->isVisible());
    EXPECT_EQ(reports_->ReportSilage(), silo);
    EXPECT_EQ(reports_->Levels()->checkedId(), 2);
    EXPECT_EQ(panel->window(), static_cast<QWidget*>(reports_));
    EXPECT_EQ(reports_->SilagesList()->window(), static_cast<QWidget*>(reports_));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(reports_->SilagesList()->isVisible());
}

TEST_F(ObjectMapButtonsTest, TheEventsLogOpensFromTheMapAndFreesBothButtonsWhenClosed)
{
    OpenMapOn(Silo(0));
    ws::TEventsLogForm* log = form_->Controls()->EventsLogForm();
    ASSERT_NE(log, nullptr);
    auto* mainButton = form_->findChild<QPushButton*>(QStringLiteral("ViewEventsLogBtn"));
    ASSERT_NE(mainButton, nullptr);

    MapButton("ViewEventsLogBtn")->click();
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(MapButton("ViewEventsLogBtn")->isEnabled());
    EXPECT_FALSE(mainButton->isEnabled());
    log->close();
    EXPECT_TRUE(MapButton("ViewEventsLogBtn")->isEnabled());
    EXPECT_TRUE(mainButton->isEnabled());
    EXPECT_TRUE(map_->isVisible());
}

// Two window sizes, each without and with a warning: the map's parts, its buttons and
// the borrowed clock, legend and warning panel keep clear of each other, stay inside the
// window and show their captions whole; a warning that comes moves nothing.
TEST_F(ObjectMapButtonsTest, TheMapsPartsFitTheWindowWithoutOverlapping)
{
    OpenMapOn(Silo(0));
    QWidget* warning = map_->findChild<QWidget*>(QStringLiteral("WarningPanel"));
    ASSERT_NE(warning, nullptr);
    ASSERT_EQ(warning->parentWidget(), static_cast<QWidget*>(map_));
    const QList<QSize> sizes{QSize(1024, 768), QSize(1600, 1000)};
    testsupport::ForEachSizeWithAndWithoutAWarning(*map_, *warning, *map_->Map(), sizes, [&] {
        EXPECT_EQ(OverlappingChildren(*map_), QStringList());
        EXPECT_EQ(ChildrenOutside(*map_), QStringList());
        for (QPushButton* button : map_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
        }
        EXPECT_TRUE(testsupport::LabelShowsAllText(*map_->MapTitle()));
    });
}

TEST_F(ObjectMapButtonsTest, MinimisingAndRestoringOneWindowDoesSoForAll)
{
    OpenMapOn(Silo(0));
    struct Case
    {
        const char* name;
        QWidget* minimised;
        QWidget* restored;
    };
    for (const Case& c :
         {Case{"map, then main form", map_, form_.get()},
          Case{"main form, then map", form_.get(), map_}, Case{"map, then map", map_, map_}}) {
        SCOPED_TRACE(c.name);
        c.minimised->showMinimized();
        EXPECT_TRUE(form_->isMinimized());
        EXPECT_TRUE(map_->isMinimized());
        c.restored->showNormal();
        EXPECT_FALSE(form_->isMinimized());
        EXPECT_FALSE(map_->isMinimized());
        EXPECT_TRUE(form_->isVisible());
        EXPECT_TRUE(map_->isVisible());
    }
    EXPECT_FALSE(reports_->isVisible()) << "a hidden form stays hidden";

    // The report form does the same.
    form_->ShowReports();
    ASSERT_TRUE(reports_->isVisible());
    reports_->showMinimized();
    EXPECT_TRUE(form_->isMinimized());
    form_->showNormal();
    EXPECT_FALSE(reports_->isMinimized());
    EXPECT_TRUE(reports_->isVisible());
}

} // namespace
