// The report form over real report bases, its copies, and the printed report written to
// PDF and read back with pdftotext.

#include "workstation/ui/ReportForm.h"
#include "components/display/LEDTimeDisplay.h"
#include "components/display/ReportGraph.h"
#include "components/display/data/GraphNoValue.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "platform/IniFile.h"
#include "support/WidgetProbes.h"
#include "utils/DbfWriter.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/DialogMode.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/ReportCopies.h"
#include "workstation/model/ReportTable.h"
#include "workstation/model/ReportTrends.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/model/WorkstationSettingsFile.h"
#include "workstation/poll/ReportBases.h"
#include "workstation/support/PollFixtures.h"
#include "workstation/ui/ReportTrendPanels.h"
#include "workstation/ui/ReportTrendReadouts.h"
#include "workstation/ui/TemperatureReportPrint.h"
#include "workstation/ui/TrendLook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace ws;
using wstest::ObjectSpec;
using wstest::PlantScene;

namespace {

QString PdfText(const QString& path)
{
    QProcess p;
    // With -layout, each page keeps its columns on one text line, and pages are separated by form
    // feeds. The multi-building test splits the pages at those form feeds. A failure adds a
    // non-fatal error and returns an empty string.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::vector<ObjectSpec> Objects()
{
    // The fixture's tests treat the second object as having 14 levels. The third has an empty list
    // and so no suspension. The fourth sits in slot 5, the slot the constructor makes the ambient
    // one.
    ObjectSpec a(0, {6}, 0);
    a.number = QStringLiteral("101");
    ObjectSpec b(1, {14}, 1);
    b.number = QStringLiteral("102");
    ObjectSpec c(2, {}, 0); // no suspension
    ObjectSpec air(5, {1}, 2);
    return {a, b, c, air};
}

class ReportFormTest : public ::testing::Test
{
protected:
    // A manual clock is installed as the default one, so the form's "now" and the hours that
    // AppendHour steps agree. Message dialogs become non-interactive, and their text goes to
    // messages, which the tests read through messages.last().
    ReportFormTest() : scene(Objects())
    {
        platform::SetDefaultClock(&clock);
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { messages << text; });
        scene.Model().AmbientSlot = 5;
        settings.BuildTitle[0] = QStringLiteral("Силкорпус №1");
        settings.FactoryTitle = QStringLiteral("ООО Тестовый элеватор");
        objects.SetFileName(QDir(scene.Folder()).filePath("Tmax"));
        levels.SetFileName(QDir(scene.Folder()).filePath("TLmax"));
        // The object base gets a temperature field and a culture field for each of slots 0, 1 and
        // 5. The level base gets a field for each of 14 levels in each of those slots. The tests
        // see these fields under names such as "S001L12".
        for (int slot : {0, 1, 5})
            objects.RBFieldDefs().AddField(SilageParamName(slot), scada::rfDouble, 0);
        for (int slot : {0, 1, 5})
            objects.RBFieldDefs().AddField(CultureFieldName(slot), scada::rfString,
                                           kCultureFieldLength);
        for (int level = 0; level < 14; ++level)
            for (int slot : {0, 1, 5})
                levels.RBFieldDefs().AddField(LevelParamName(slot, level), scada::rfDouble, 0);
        // Both bases must be created and open before the form is built, because the context hands
        // the form pointers to these two tables.
        EXPECT_TRUE(objects.CreateTable(100, 0));
        EXPECT_TRUE(levels.CreateTable(100, 0));
        objects.Open();
        levels.Open();
        // Printing writes its temporary QRBuild tables into this tmp folder. Several tests check
        // that the tables are gone again after a print.
        QDir(scene.Folder()).mkdir(QStringLiteral("tmp"));
        context.Model = &scene.Model();
        context.Settings = &settings;
        context.ObjectTable = &objects;
        context.LevelTable = &levels;
        context.ReportBuilding = &building;
        context.DataDirectory = scene.Folder();
        context.FriendsFileName = QDir(scene.Folder()).filePath("Friends.dat");
        context.TempFolder = QDir(scene.Folder()).filePath("tmp");
        // The form is built last, once every context field is set. Tests that change settings or
        // the context after this point build a new form so that it reads them.
        form = std::make_unique<TReportForm>(context);
    }
    ~ReportFormTest() override
    {
        // The form goes first. Anything it does while closing, such as writing its position or
        // showing a message, still finds the sink and the clock before they are cleared.
        form.reset();
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
        platform::SetDefaultClock(nullptr);
    }

    // One hourly row in both bases.
    void AppendHour(double value)
    {
        // Each call writes one row to each base and then moves the clock an hour on, so rows are
        // an hour apart and the newest row is one hour older than clock.now(). The fixed level
        // values are what the printed report shows: 37.4 at level 1, −5.2 at the second object's
        // level 13, and 12.0 in the ambient slot. The printed-report test expects these as "!37",
        // "-5" and "+12°C".
        objects.Edit();
        objects.FieldByName(SilageParamName(0))->SetValue(value);
        objects.FieldByName(CultureFieldName(0))->SetValue(QStringLiteral("Пшеница        3"));
        objects.Post();
        levels.Edit();
        levels.FieldByName(LevelParamName(0, 0))->SetValue(value);
        levels.FieldByName(LevelParamName(0, 1))->SetValue(37.4);
        levels.FieldByName(LevelParamName(1, 13))->SetValue(-5.2);
        levels.FieldByName(LevelParamName(5, 0))->SetValue(12.0);
        levels.Post();
        clock.advanceMs(3600'000);
    }

    // "Печать" chooses a PDF file as its printer.
    void PrintInto(const QString& pdf)
    {
        // The form asks ChoosePrinter instead of showing a print dialog. Returning true goes on to
        // print into the PDF file this sets.
        form->ChoosePrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    }
    // Prints with "Печать" into a PDF file; returns its text.
    QString PrintToPdf(int build)
    {
        const QString pdf = QDir(scene.Folder()).filePath(QStringLiteral("report.pdf"));
        // The old file is removed first, so a missing file afterwards means nothing was printed,
        // and the caller gets an empty string.
        QFile::remove(pdf);
        PrintInto(pdf);
        // The print settings are opened first. Only then is the building chosen, by its item data,
        // and the print started.
        form->PrintReportBtnClick();
        form->SelectBuildBox()->setCurrentIndex(form->SelectBuildBox()->findData(build));
        form->PrintBtnClick(2);
        return QFile::exists(pdf) ? PdfText(pdf) : QString();
    }

    platform::ManualClock clock{
        platform::FromQDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30)))};
    PlantScene scene;
    WorkstationSettings settings;
    scada::TRBTable objects;
    scada::TRBTable levels;
    bool building = false;
    QStringList messages;
    ReportFormContext context;
    std::unique_ptr<TReportForm> form;
};

} // namespace

TEST_F(ReportFormTest, LevelButtonsFollowTheObject)
{
    // The second object has 14 levels, so buttons 0 to 13 are enabled and button 14 is not. The
    // lower trend starts at slot 1, level 0.
    form->ShowReports(scene.Model().ObjectAt(1)); // 14 levels
    EXPECT_TRUE(form->Levels()->button(13)->isEnabled());
    EXPECT_FALSE(form->Levels()->button(14)->isEnabled());
    EXPECT_EQ(form->Trend2()->ValueField(), QStringLiteral("S001L00"));
    // Levels count from 0 in field names and from 1 in titles. Level 12 therefore reads "S001L12",
    // and the title ends with "на уровне 13".
    form->SelectLevel(12);
    EXPECT_EQ(form->Trend2()->ValueField(), QStringLiteral("S001L12"));
    EXPECT_TRUE(form->Title2()->text().endsWith(QStringLiteral("на уровне 13")));

    form->SetReportObject(scene.Model().ObjectAt(2)); // without suspensions
    EXPECT_EQ(form->ReportSilage(), nullptr);
    EXPECT_TRUE(form->Title1()->text().isEmpty());
    // With no suspension, level button 0 must be unusable in at least one way: disabled, hidden,
    // or inside a disabled parent.
    EXPECT_FALSE(form->Levels()->button(0)->isEnabled() &&
                 form->Levels()->button(0)->isVisibleTo(form.get()) &&
                 form->Levels()->button(0)->parentWidget()->isEnabled());
    EXPECT_EQ(form->Trend1()->GetValueField(0), QString());
}

TEST_F(ReportFormTest, AGroupShowsItsObjectsTrends)
{
    // The group's slots are objects 1, none and 0. Its second trend therefore has an empty value
    // field. The group button is off because no Friends.dat exists in the folder.
    TSilageGroup group{QStringLiteral("Пара"), {1, -1, 0}};
    form->ShowReports(nullptr);
    form->SetReportObject(scene.Model().ObjectAt(1), &group);
    EXPECT_EQ(form->Title1()->text(), QStringLiteral("Пара"));
    EXPECT_EQ(form->Trend1()->GetValueField(0), QStringLiteral("S001"));
    EXPECT_EQ(form->Trend1()->GetValueField(1), QString());
    EXPECT_EQ(form->Trend1()->GetValueField(2), QStringLiteral("S000"));
    EXPECT_FALSE(form->SelectGroupBtn()->isEnabled()); // no Friends.dat
}

TEST_F(ReportFormTest, TimeRangesReadTheBase)
{
    // There are 48 hourly rows, and each of the four ranges still reads every one of them into
    // both trends.
    for (int h = 0; h < 48; ++h)
        AppendHour(10 + h % 5);
    form->ShowReports(scene.Model().ObjectAt(0));
    for (int range = 0; range < 4; ++range) {
        form->SelectTimeRange(range);
        EXPECT_EQ(form->Trend1()->PointCount(), 48) << range;
        EXPECT_EQ(form->Trend2()->PointCount(), 48) << range;
    }
}

// Every range draws both trends with labelled time and temperature axes, time marks a
// sensible step apart (hours for a shift and a day, days for a week and a month), and
// the newest row where its time and value put it.
TEST_F(ReportFormTest, EachRangeDrawsLabelledAxesAndTheNewestRowInPlace)
{
    for (int h = 0; h < 99; ++h)
        AppendHour(10 + h % 5);
    AppendHour(20);
    // The newest row was written an hour before the clock now reads, since AppendHour advances
    // after writing. The first row was written 99 hours before the newest.
    const double newest = clock.now() - 1.0 / 24;
    const double first = newest - 99.0 / 24;
    form->resize(1024, 740);
    form->ShowReports(scene.Model().ObjectAt(0));

    // From here to the end of the test, the name clock is this pattern and not the fixture's
    // clock. Shift and day labels must read hh:00 or hh:30, and week and month labels dd.mm.
    const QRegularExpression clock(QStringLiteral("^\\d\\d:[03]0$"));
    const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d$"));
    // Marks are expected every 30 minutes for a shift, every hour for a day, and every day for a
    // week or a month, with steps given in days.
    const struct
    {
        int range;
        double stepDays;
        const QRegularExpression& label;
    } cases[] = {
        {0, 30.0 / 1440, clock},
        {1, 1.0 / 24, clock},
        {2, 1.0, date},
        {3, 1.0, date},
    };
    for (const auto& c : cases) {
        form->SelectTimeRange(c.range);
        for (display::TReportGraphBase* trend :
             {static_cast<display::TReportGraphBase*>(form->Trend1()),
              static_cast<display::TReportGraphBase*>(form->Trend2())}) {
            SCOPED_TRACE(trend->objectName().toStdString() + " range " + std::to_string(c.range));
            const display::TAxis& time = *trend->ArgAxis();
            const double scale = time.CalibrScale();
            // CalibrScale turns days into axis units, so Step divided by it is the step in days.
            // For a shift that is 30/1440 ≈ 0.0208.
            EXPECT_NEAR(time.Step() / scale, c.stepDays, 1e-12);
            // The first mark at or after the view's left edge: for example, a position of 7.3
            // steps rounds up to mark 8.
            const double mark = std::ceil(trend->ScrollPosToArg() / time.Step()) * time.Step();
            EXPECT_TRUE(c.label.match(time.Label(mark)).hasMatch())
                << time.Label(mark).toStdString();

            const QImage shot = trend->grab().toImage();
            const display::GraphRect plot = trend->DrawingRect();
            const int margin = trend->FrameMargin();
            EXPECT_GT(plot.Left, margin + 10);
            // The band under the plot, minus 2 dots at each edge, must hold pixels of the time
            // axis's colour. The strip left of the plot must hold the temperature axis's colour,
            // so both sets of labels were drawn.
            EXPECT_TRUE(testsupport::AreaDrawn(
                shot, QRect(plot.Left, plot.Bottom + 2, plot.Right - plot.Left, kTrendTimeBand - 4),
                utils::ColorFromNumber(time.ScaleBarColor())));
            EXPECT_TRUE(testsupport::AreaDrawn(
                shot, QRect(margin, plot.Top, plot.Left - margin - 1, plot.Bottom - plot.Top),
                utils::ColorFromNumber(trend->FuncAxis()->ScaleBarColor())));
            EXPECT_FALSE(trend->VertScrollBar()->isVisibleTo(form.get()));
            auto* unit = trend->findChild<QLabel*>(QStringLiteral("TrendFuncUnits"));
            ASSERT_NE(unit, nullptr);
            EXPECT_LE(unit->geometry().right(), plot.Left);
            EXPECT_GT(unit->y(), plot.Bottom);

            // The newest row: at the right edge when the base is longer than the view,
            // else as far from the left edge as its time from the first row's.
            const double view = trend->GetArgViewRange();
            // If the 99 hours of base, in axis units, exceed the view, the trend shows its newest
            // row at the right edge. Otherwise the row sits that span divided by CalibrX dots from
            // the left.
            const int x =
                (newest - first) * scale > view
                    ? plot.Right
                    : plot.Left + int(std::lround((newest - first) * scale / trend->CalibrX()));
            // The value 20 is drawn (20 − BaseValue) / CalibrY dots above the plot's bottom. It
            // must land inside the plot.
            const int y =
                plot.Bottom - int(std::lround((20 - trend->BaseValue()) / trend->CalibrY()));
            EXPECT_GT(y, plot.Top);
            EXPECT_TRUE(testsupport::ColorNear(shot, QPoint(x - 1, y), 2,
                                               utils::ColorFromNumber(trend->DrawColor())))
                << x << "," << y;
        }
    }
}

// The upper trend's bar scrolls back through the base and takes the lower trend along;
// the lower trend has no bar of its own outside the detail view.
TEST_F(ReportFormTest, TheUpperBarScrollsBothTrends)
{
    for (int h = 0; h < 100; ++h)
        AppendHour(10 + h % 5);
    form->resize(1024, 740);
    form->ShowReports(scene.Model().ObjectAt(0));
    display::TReportMultiGraph& upper = *form->Trend1();
    display::TReportGraph& lower = *form->Trend2();
    // Only the upper trend carries a scroll bar. Its bar starts at the maximum, and the lower
    // trend's view ends within one axis unit of its newest row.
    EXPECT_TRUE(upper.HorzScrollBar()->isVisibleTo(form.get()));
    EXPECT_FALSE(lower.HorzScrollBar()->isVisibleTo(form.get()));
    // Opened at the newest rows.
    EXPECT_EQ(upper.HorzScrollBar()->value(), upper.HorzScrollBar()->maximum());
    EXPECT_NEAR(lower.ScrollPosToArg() + lower.GetArgViewRange(), lower.GetMaxArg(), 1.0);

    // Scrolling the upper trend to its first row sets its bar to 0 and pulls the lower trend to
    // the same position.
    upper.SetScrollArg(upper.GetMinArg());
    EXPECT_EQ(upper.HorzScrollBar()->value(), 0);
    EXPECT_NEAR(upper.ScrollPosToArg(), upper.GetMinArg(), 1e-6);
    EXPECT_NEAR(lower.ScrollPosToArg(), upper.ScrollPosToArg(), 1.0);
    // Scrolled back, a new row leaves the view where it is.
    AppendHour(20);
    form->RefreshSilageTrend();
    EXPECT_NEAR(upper.ScrollPosToArg(), upper.GetMinArg(), 1e-6);
}

// A view that shows the newest rows goes on showing them as hourly rows come, also
// when the base outgrows the view.
TEST_F(ReportFormTest, TheNewestRowsStayInViewAsTheBaseGrows)
{
    AppendHour(10);
    AppendHour(11);
    form->resize(1024, 740);
    // Two rows fit well inside a shift's view. The 20 rows that follow, each refreshed as it
    // comes, make the base longer than the view.
    form->ShowReports(scene.Model().ObjectAt(0)); // a shift: 2 rows of 9 hours
    for (int h = 0; h < 20; ++h) {
        AppendHour(12);
        form->RefreshSilageTrend();
        form->RefreshLevelTrend();
    }
    for (display::TReportGraphBase* trend :
         {static_cast<display::TReportGraphBase*>(form->Trend1()),
          static_cast<display::TReportGraphBase*>(form->Trend2())}) {
        // Without this, a base still shorter than the view would pass the check below trivially.
        ASSERT_GT(trend->GetMaxArg() - trend->GetMinArg(), trend->GetArgViewRange());
        // The view's end must stay within two dots' worth of axis units of the newest row.
        EXPECT_NEAR(trend->ScrollPosToArg() + trend->GetArgViewRange(), trend->GetMaxArg(),
                    trend->CalibrX() * 2)
            << trend->objectName().toStdString();
    }
}

// Without an object, or over an empty base, the trends show the hours up to now and a
// usual temperature scale; limit lines only for an object.
TEST_F(ReportFormTest, EmptyTrendsShowTheHoursUpToNow)
{
    form->resize(1024, 740);
    // The loop runs once with no object and once with the first object over its still empty base.
    for (PlantObject* object : {static_cast<PlantObject*>(nullptr), scene.Model().ObjectAt(0)}) {
        form->ShowReports(object);
        for (int range = 0; range < 4; ++range) {
            form->SelectTimeRange(range);
            for (display::TReportGraphBase* trend :
                 {static_cast<display::TReportGraphBase*>(form->Trend1()),
                  static_cast<display::TReportGraphBase*>(form->Trend2())}) {
                SCOPED_TRACE(trend->objectName().toStdString() + " range " + std::to_string(range) +
                             (object ? " object" : ""));
                EXPECT_EQ(trend->PointCount(), 0);
                const double scale = trend->ArgAxis()->CalibrScale();
                // With no rows, the view ends at the current time, within one dot.
                EXPECT_NEAR(trend->ScrollPosToArg() + trend->GetArgViewRange(), clock.now() * scale,
                            trend->CalibrX());
                EXPECT_EQ(trend->ShowLimitLines(), object != nullptr);
                const int top = trend->DrawingRect().Top;
                // The temperature at the plot's top is BaseValue plus the plot's height in dots
                // times CalibrY. The scale must start at or below 0 and reach somewhere between 35
                // and 130.
                const double topValue =
                    trend->BaseValue() + (trend->DrawingRect().Bottom - top) * trend->CalibrY();
                EXPECT_LE(trend->BaseValue(), 0);
                EXPECT_GE(topValue, 35);
                EXPECT_LE(topValue, 130);
            }
        }
    }
}

// The left button sets the marker: its line shows on the dark plot.
TEST_F(ReportFormTest, TheMarkerLineShowsOnTheDarkPlot)
{
    for (int h = 0; h < 20; ++h)
        AppendHour(10 + h % 5);
    form->resize(1024, 740);
    form->ShowReports(scene.Model().ObjectAt(0));
    display::TReportMultiGraph& trend = *form->Trend1();
    const display::GraphRect plot = trend.DrawingRect();
    const QPointF at((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2);
    // A left-button press in the middle of the plot places the marker there.
    QMouseEvent down(QEvent::MouseButtonPress, at, trend.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&trend, &down);
    ASSERT_TRUE(trend.MarkerShown());
    const QImage shot = trend.grab().toImage();
    const QColor line = utils::ColorFromNumber(trend.MarkerColor());
    EXPECT_NE(line, utils::ColorFromNumber(trend.BackColor()));
    // The marker's colour must differ from the background, and the exact pixel on the marker's
    // column just inside the top and bottom of the plot must have that colour.
    EXPECT_TRUE(testsupport::ColorNear(shot, QPoint(trend.MarkX(), plot.Top + 3), 0, line));
    EXPECT_TRUE(testsupport::ColorNear(shot, QPoint(trend.MarkX(), plot.Bottom - 3), 0, line));
}

TEST_F(ReportFormTest, ACopyIsSavedOpenedAndLeft)
{
    AppendHour(20);
    form->ShowReports(scene.Model().ObjectAt(0));
    const QString folder = QDir(scene.Folder()).filePath(kReportsFolderName);
    QDir().mkpath(folder);
    // The copy is saved at the clock's time, an hour after the start because AppendHour advanced
    // it. The form's message names the copy's TLmax file, and the window title later shows that
    // 10:30.
    ASSERT_TRUE(form->SaveReportCopy(folder, clock.now()));
    const ReportCopyPair pair = MakeReportCopyNames(folder, clock.now());
    EXPECT_TRUE(messages.last().contains(pair.TLmaxPath())) << messages.join("|").toStdString();
    AppendHour(21); // the live base moves on, the copy does not

    // An opened copy shows only its one row even though the live base has two. Saving is disabled
    // while a copy is shown.
    ASSERT_TRUE(form->OpenReportCopy(pair.TLmaxPath()));
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("копия отчёта от 13/12/26 10:30")));
    EXPECT_FALSE(form->SaveReportBtn()->isEnabled());
    EXPECT_EQ(form->Trend1()->PointCount(), 1);

    // A foreign file and a lone half change nothing.
    QFile::copy(pair.TmaxPath(), QDir(folder).filePath("Other.rbf"));
    EXPECT_FALSE(form->OpenReportCopy(QDir(folder).filePath("Other.rbf")));
    const ReportCopyPair lone = MakeReportCopyNames(folder, clock.now() + 1);
    QFile::copy(pair.TmaxPath(), lone.TmaxPath());
    EXPECT_FALSE(form->OpenReportCopy(lone.TmaxPath()));
    EXPECT_TRUE(messages.last().contains(lone.TLmaxPath()));
    EXPECT_EQ(form->Trend1()->PointCount(), 1);

    // Back on the live base, the trend sees both rows, saving is possible again, and the button
    // that returns to the live base turns off.
    form->ActualReportBtnClick();
    EXPECT_TRUE(form->SaveReportBtn()->isEnabled());
    EXPECT_FALSE(form->ActualReportBtn()->isEnabled());
    EXPECT_EQ(form->Trend1()->PointCount(), 2);
}

TEST_F(ReportFormTest, ThePrintedReportInPdf)
{
    AppendHour(36.6);
    form->ShowReports(scene.Model().ObjectAt(0));
    // Prints building 1. The expected pieces come from the fixture's settings and from
    // AppendHour's row, which was written at 09:30 before the clock moved on.
    const QString text = PrintToPdf(1);
    // The building flag the form received through the context must be false again once printing is
    // over.
    EXPECT_FALSE(building);
    for (const QString& part :
         {QStringLiteral("КАРТА ТЕМПЕРАТУРНОГО РЕЖИМА"), QStringLiteral("Силкорпус №1"),
          QStringLiteral("ООО Тестовый элеватор"), QStringLiteral("13.12.2026"),
          QStringLiteral("09:30"), QStringLiteral("+12°C"), QStringLiteral("101"),
          QStringLiteral("102"), QStringLiteral("!37"), QStringLiteral("-5"),
          QStringLiteral("Пшеница кл.3"), QStringLiteral("Д14"), QStringLiteral("ОП"),
          QStringLiteral("Условные обозначения:"), QStringLiteral("Инженер-технолог"),
          QStringLiteral("Начальник ПТЛ")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // The temporary table is gone once printed.
    EXPECT_FALSE(QFile::exists(QDir(scene.Folder()).filePath("tmp/QRBuild1.dbf")));
}

TEST_F(ReportFormTest, EveryBuildingPrintedToAFileGoesIntoOneDocumentInOrder)
{
    scene.Model().ObjectAt(1)->SetBuild(2); // "102" stands in a second building
    settings.BuildTitle[1] = QStringLiteral("Силкорпус №2");
    // The form is rebuilt so that it reads the new building title and the object's new building.
    form = std::make_unique<TReportForm>(context);
    AppendHour(36.6);
    form->ShowReports(scene.Model().ObjectAt(0));
    const QString pdf = QDir(scene.Folder()).filePath(QStringLiteral("all.pdf"));
    PrintInto(pdf);
    form->PrintReportBtnClick();
    // The box lists "ВО ВСЕХ" first and then the two buildings: three items.
    ASSERT_EQ(form->SelectBuildBox()->itemText(0), QStringLiteral("ВО ВСЕХ"));
    ASSERT_EQ(form->SelectBuildBox()->count(), 3);
    form->SelectBuildBox()->setCurrentIndex(0);
    form->PrintBtnClick(2);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    // Building 1 first, then building 2 from a page of its own.
    const qsizetype second =
        pages.indexOf(*std::find_if(pages.begin(), pages.end(), [](const QString& p) {
            return p.contains(QStringLiteral("Силкорпус №2"));
        }));
    ASSERT_GT(second, 0) << text.toStdString();
    const QString first = pages.mid(0, second).join(QString());
    const QString last = pages.mid(second).join(QString());
    EXPECT_TRUE(first.contains(QStringLiteral("Силкорпус №1")));
    EXPECT_TRUE(first.contains(QStringLiteral("101")));
    EXPECT_FALSE(first.contains(QStringLiteral("102")));
    EXPECT_TRUE(last.contains(QStringLiteral("102")));
    EXPECT_FALSE(last.contains(QStringLiteral("Силкорпус №1")));
    // The report's heading appears once per building, so exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("КАРТА ТЕМПЕРАТУРНОГО РЕЖИМА")), 2);
    for (const char* table : {"tmp/QRBuild1.dbf", "tmp/QRBuild2.dbf"})
        EXPECT_FALSE(QFile::exists(QDir(scene.Folder()).filePath(table))) << table;
}

TEST_F(ReportFormTest, AnEmptyBasePrintsNothing)
{
    form->ShowReports(scene.Model().ObjectAt(0));
    // An empty base writes no PDF, so PrintToPdf returns an empty string, and the message says the
    // base is empty.
    EXPECT_EQ(PrintToPdf(1), QString());
    EXPECT_TRUE(messages.last().contains(kEmptyReportBaseText));
    EXPECT_FALSE(building);
}

TEST_F(ReportFormTest, APrintFailureKeepsTheFirstLineAndTheCause)
{
    AppendHour(20);
    form->ShowReports(scene.Model().ObjectAt(0));
    form->ChoosePrinter = [this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so writing the PDF must fail.
        printer.setOutputFileName(QDir(scene.Folder()).filePath("no/such/folder/r.pdf"));
        return true;
    };
    form->PrintReportBtnClick();
    form->PrintBtnClick(2);
    ASSERT_FALSE(messages.isEmpty());
    // The message must hold both the failure text and the file's name. The temporary table and the
    // building flag are cleared on failure just as on success.
    EXPECT_TRUE(messages.last().contains(kPrintFailureText)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("r.pdf"))) << messages.last().toStdString();
    EXPECT_FALSE(QFile::exists(QDir(scene.Folder()).filePath("tmp/QRBuild1.dbf")));
    EXPECT_FALSE(building);
}

// The form's place and size come from the settings file and go back to it at the end.
TEST_F(ReportFormTest, ThePositionIsKeptInTheSettingsFile)
{
    const QString ini = QDir(scene.Folder()).filePath(QStringLiteral("Norvell.ini"));
    {
        // The block scope closes this handle before the form reads the file. Height is left
        // unwritten so the form's default of 740 shows.
        platform::IniFile file(ini);
        file.WriteInteger(QStringLiteral("ReportForm"), QStringLiteral("Left"), 30);
        file.WriteInteger(QStringLiteral("ReportForm"), QStringLiteral("Top"), 40);
        file.WriteInteger(QStringLiteral("ReportForm"), QStringLiteral("Width"), 1100);
    }
    context.SettingsPath = ini;
    auto placed = std::make_unique<TReportForm>(context);
    EXPECT_EQ(placed->pos(), QPoint(30, 40));
    EXPECT_EQ(placed->size(), QSize(1100, 740)); // the height by default
    placed->move(50, 60);
    placed->resize(1200, 800);
    // Destroying the form writes its place and size back, including the height, which was never in
    // the file.
    placed.reset();
    const platform::IniFile file(ini);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Left"), 0), 50);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Top"), 0), 60);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Width"), 0), 1200);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("ReportForm"), QStringLiteral("Height"), 0), 800);
}

static void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Only a key press is sent, with no release. The form must act on the press.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&widget, &press);
}

// Ctrl+Alt+P shows the detail base below, Ctrl+Alt+O the level maxima again; only with
// DetalReport on and the shift range.
TEST_F(ReportFormTest, DetailKeysSwitchTheLowerTrend)
{
    scada::TRBTable detal;
    // The detail base has one field, slot 0 level 0. Its five rows are written 90 s apart, and one
    // AppendHour follows, so the lower trend shows 5 points in detail and 1 otherwise.
    detal.SetFileName(QDir(scene.Folder()).filePath("TDetal"));
    detal.RBFieldDefs().AddField(LevelParamName(0, 0), scada::rfDouble, 0);
    ASSERT_TRUE(detal.CreateTable(100, 0));
    detal.Open();
    for (int i = 0; i < 5; ++i) {
        detal.Edit();
        detal.SetFloatValue(0, 20 + i);
        detal.Post();
        clock.advanceMs(90'000);
    }
    AppendHour(20);
    context.DetalTable = &detal;
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    // Only DetalReport on, the shift range and exactly Ctrl+Alt switch the view. Ctrl alone, the
    // day range, or an added Shift leave it alone.
    const struct
    {
        bool detalReport;
        int range;
        Qt::KeyboardModifiers modifiers;
        bool switched;
    } cases[] = {
        {true, 0, chord, true},
        {false, 0, chord, false},
        {true, 1, chord, false},
        {true, 0, Qt::ControlModifier, false},
        {true, 0, chord | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        settings.DetalReport = c.detalReport;
        // A fresh form per case makes it read settings.DetalReport anew and carry over no earlier
        // switch.
        TReportForm detail(context);
        detail.ShowReports(scene.Model().ObjectAt(0));
        detail.SelectTimeRange(c.range);
        PressKey(detail, Qt::Key_P, c.modifiers);
        EXPECT_EQ(detail.DetailShown(), c.switched) << c.range << " " << c.detalReport;
        EXPECT_EQ(detail.Trend2()->PointCount(), c.switched ? 5 : 1);
        auto* ranges = detail.findChild<QWidget*>(QStringLiteral("TimeRangeRadioGroup"));
        // While the detail base is shown, the time ranges are disabled.
        EXPECT_EQ(ranges->isEnabled(), !c.switched);
        if (!c.switched)
            continue;
        // The detail view spaces its points with CalibrX 0.1 and scrolls. Ctrl+Alt+O returns the
        // level maxima, without scrolling, at CalibrX 0.6.
        EXPECT_DOUBLE_EQ(detail.Trend2()->CalibrX(), 0.1);
        EXPECT_TRUE(detail.Trend2()->ArgScroll());
        PressKey(detail, Qt::Key_O, chord);
        EXPECT_FALSE(detail.Trend2()->ArgScroll());
        EXPECT_FALSE(detail.DetailShown());
        EXPECT_TRUE(ranges->isEnabled());
        EXPECT_EQ(detail.Trend2()->PointCount(), 1);
        EXPECT_DOUBLE_EQ(detail.Trend2()->CalibrX(), 0.6);
    }
    detal.Close();
}

// The lower trend follows one object of the group; a trend without an object (or one
// without suspensions, so without levels) cannot be chosen.
TEST_F(ReportFormTest, TheGroupsObjectIsChosenForTheLevelTrend)
{
    form->ShowReports(nullptr);
    // Object 2 has no levels and slot 9 has no object, so the level trend falls to object 1, the
    // second button. The other two buttons are disabled.
    TSilageGroup group{QStringLiteral("Тройка"), {2, 1, 9}}; // bare, 14 levels, empty slot
    form->SetReportObject(scene.Model().ObjectAt(2), &group);
    TSelectTrendPanel& panel = *form->SelectTrendPanel();
    EXPECT_EQ(form->ReportSilage(), scene.Model().ObjectAt(1));
    EXPECT_EQ(panel.Selected(), 1);
    EXPECT_FALSE(panel.Button(0)->isEnabled());
    EXPECT_TRUE(panel.Button(1)->isEnabled());
    EXPECT_FALSE(panel.Button(2)->isEnabled());
    EXPECT_EQ(panel.Button(1)->text(), scene.Model().ObjectAt(1)->HintText());
    EXPECT_EQ(panel.Button(2)->text(), QString());
    EXPECT_EQ(form->Trend1()->GetValueField(0), QStringLiteral("S002"));
    EXPECT_EQ(form->Trend1()->GetValueField(2), QString());
    EXPECT_EQ(form->Trend2()->ValueField(), QStringLiteral("S001L00"));
    EXPECT_EQ(form->Trend2()->DrawColor(), int(form->TrendColor(1)));
    // A disabled button's click changes nothing.
    form->SelectTrendBtnsClick(0); // disabled: nothing changes
    EXPECT_EQ(form->ReportSilage(), scene.Model().ObjectAt(1));

    // The first object has fewer than seven levels, so button 6 is off. Choosing object 1 gives
    // its 14 levels, its field and its trend colour to the lower trend.
    TSilageGroup pair{QStringLiteral("Пара"), {0, 1, -1}};
    form->SetReportObject(scene.Model().ObjectAt(0), &pair);
    EXPECT_EQ(panel.Selected(), 0);
    EXPECT_EQ(form->Trend2()->ValueField(), QStringLiteral("S000L00"));
    EXPECT_FALSE(form->Levels()->button(6)->isEnabled());
    form->SelectTrendBtnsClick(1);
    EXPECT_EQ(form->ReportSilage(), scene.Model().ObjectAt(1));
    EXPECT_EQ(form->Trend2()->ValueField(), QStringLiteral("S001L00"));
    EXPECT_TRUE(form->Levels()->button(13)->isEnabled());
    EXPECT_EQ(form->Trend2()->DrawColor(), int(form->TrendColor(1)));
    EXPECT_TRUE(form->Title2()->text().startsWith(scene.Model().ObjectAt(1)->HintText()));
}

// A colour label opens the colour dialog; the chosen colour goes to the trend, the label
// and the settings file; a cancelled dialog changes nothing.
TEST_F(ReportFormTest, TrendColoursAreChosenAndKept)
{
    const QString ini = QDir(scene.Folder()).filePath(QStringLiteral("Norvell.ini"));
    context.SettingsPath = ini;
    // Colour numbers keep red in the low byte. QColor(255, 128, 0) therefore becomes 0x0080FF: red
    // 0xFF low, green 0x80, blue 0x00 high.
    settings.TrendColor = {0x00FF00, 0xFF0000, 0xFF00FF};
    form = std::make_unique<TReportForm>(context);
    TSilageGroup pair{QStringLiteral("Пара"), {0, 1, -1}};
    form->ShowReports(nullptr);
    form->SetReportObject(scene.Model().ObjectAt(0), &pair);
    form->SelectTrendBtnsClick(1);

    struct Case
    {
        int trend;
        bool accept;
        QColor chosen;
        uint32_t expected;
    } cases[] = {
        {1, true, QColor(255, 128, 0), 0x0080FF},
        {0, false, QColor(1, 2, 3), 0x00FF00},
        {2, true, QColor(0, 0, 0), 0x000000},
    };
    for (const Case& c : cases) {
        QString title;
        QString okCaption;
        // The hook replaces the modal run of a dialog. It records the title and the OK caption,
        // sets the colour, and accepts or rejects as the case says. Any dialog that is not a
        // colour dialog is rejected.
        utils::SetModalDialogHook([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* colors = qobject_cast<QColorDialog*>(&dialog);
            if (!colors)
                return int(QDialog::Rejected);
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("ОК"))
                    okCaption = b->text();
            colors->setCurrentColor(c.chosen);
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        });
        form->TrendColorsPanel()->ColorLabel(c.trend)->OnClick();
        // The hook is cleared after each click so it cannot answer another case's dialog.
        utils::SetModalDialogHook({});
        EXPECT_EQ(title, QStringLiteral("Цвет тренда %1").arg(c.trend + 1));
        EXPECT_EQ(okCaption, QStringLiteral("ОК"));
        EXPECT_EQ(form->TrendColor(c.trend), c.expected) << c.trend;
        EXPECT_EQ(uint32_t(form->Trend1()->GetTrendColor(c.trend)), c.expected) << c.trend;
        const QColor shown =
            form->TrendColorsPanel()->ColorLabel(c.trend)->palette().color(QPalette::Window);
        EXPECT_EQ(utils::ColorToNumber(shown), c.expected) << c.trend;
        // Only an accepted colour is written to the settings file. The cancelled case leaves its
        // key unset.
        EXPECT_EQ(platform::IniFile(ini).ReadString("Reports", TrendColorKey(c.trend), {}),
                  c.accept ? TrendColorText(c.expected) : QString());
    }
    // The lower trend follows trend 2 (the second object) and took its new colour.
    EXPECT_EQ(uint32_t(form->Trend2()->DrawColor()), 0x0080FFu);
    // A new form starts with the kept colours.
    settings = ReadWorkstationSettings(platform::IniFile(ini));
    TReportForm again(context);
    EXPECT_EQ(again.TrendColor(1), 0x0080FFu);
    EXPECT_EQ(again.TrendColor(2), 0x000000u);
    EXPECT_EQ(uint32_t(again.Trend1()->GetTrendColor(1)), 0x0080FFu);
}

TEST(ReportTrendReadout, ValueAndDateTimeOfTheMarker)
{
    const double noValue = display::kGraphNoValue;
    struct Case
    {
        double arg;
        double func;
        display::TTimeUnit unit;
        MarkerReadout readout;
    } cases[] = {
        {1440.0 * 46000.5, 21.5, display::tuMIN, {true, 21.5, 46000.5}},
        {24.0 * 46000.25, -3.0, display::tuHOUR, {true, -3.0, 46000.25}},
        {46000.75, noValue, display::tuDAY, {false, 0.0, 46000.75}},
    };
    for (const Case& c : cases) {
        const MarkerReadout r = ReadoutOf(c.arg, c.func, c.unit);
        EXPECT_EQ(r.HasValue, c.readout.HasValue) << c.unit;
        EXPECT_DOUBLE_EQ(r.Value, c.readout.Value) << c.unit;
        EXPECT_DOUBLE_EQ(r.DateTime, c.readout.DateTime) << c.unit;
    }
}

// The left button sets the marker with its read-outs; the right button takes them off,
// and, with none, opens the trend's panel (the lower trend's only for a group).
TEST_F(ReportFormTest, TheMarkerAndThePanelsOfTheTrends)
{
    for (int h = 0; h < 5; ++h)
        AppendHour(10 + h);
    form->resize(1024, 740);
    form->ShowReports(scene.Model().ObjectAt(0));
    TReportTrendReadouts& upper = *form->Readouts1();
    const QPoint middle = form->Trend1()->rect().center();
    // A left press and release in the middle of the upper trend set the marker and show its
    // read-outs.
    form->Trend1()->MouseDown(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
    form->Trend1()->MouseUp(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
    EXPECT_TRUE(upper.Shown());
    EXPECT_TRUE(upper.TimePanel()->isVisible());
    EXPECT_TRUE(form->Trend1()->MarkerShown());

    const double at = 46000.0 + 10.5 / 24; // 10:30
    // The position is given in minutes, at * 1440. The date and the time displays both hold the
    // same day number, at.
    upper.Location(at * 1440.0, 23.4, 100, 50);
    EXPECT_TRUE(upper.ValueDisplay()->Active());
    EXPECT_DOUBLE_EQ(upper.ValueDisplay()->Value(), 23.4);
    EXPECT_DOUBLE_EQ(upper.DateDisplay()->Value(), at);
    EXPECT_DOUBLE_EQ(upper.TimeDisplay()->Value(), at);
    upper.Location(at * 1440.0, display::kGraphNoValue, 100, 50);
    EXPECT_FALSE(upper.ValueDisplay()->Active());
    EXPECT_DOUBLE_EQ(upper.ValueDisplay()->Value(), 0.0);

    // The first right click takes the marker and its read-outs off and opens nothing. The second,
    // with no marker, opens the colour panel inside the trend.
    form->Trend1()->MouseUp(Qt::RightButton, Qt::NoModifier, middle.x(), middle.y());
    EXPECT_FALSE(upper.Shown());
    EXPECT_FALSE(upper.TimePanel()->isVisible());
    EXPECT_FALSE(form->Trend1()->MarkerShown());
    EXPECT_FALSE(form->TrendColorsPanel()->isVisible());
    form->Trend1()->MouseUp(Qt::RightButton, Qt::NoModifier, middle.x(), middle.y());
    EXPECT_TRUE(form->TrendColorsPanel()->isVisible());
    EXPECT_TRUE(form->Trend1()->rect().contains(form->TrendColorsPanel()->geometry()));
    form->TrendColorsPanel()->CloseBtn()->click();
    EXPECT_FALSE(form->TrendColorsPanel()->isVisible());

    // One object: the lower trend has nothing to choose.
    form->Trend2()->MouseUp(Qt::RightButton, Qt::NoModifier, 10, 10);
    EXPECT_FALSE(form->SelectTrendPanel()->isVisible());
    TSilageGroup pair{QStringLiteral("Пара"), {0, 1, -1}};
    form->SetReportObject(scene.Model().ObjectAt(0), &pair);
    form->Trend2()->MouseUp(Qt::RightButton, Qt::NoModifier, 10, 10);
    EXPECT_TRUE(form->SelectTrendPanel()->isVisible());
    form->SelectTrendPanel()->CloseBtn()->click();
    EXPECT_FALSE(form->SelectTrendPanel()->isVisible());
}

// The unit of each trend's temperatures stands whole in the corner under the axis, clear
// of the upper trend's scroll bar, at both window sizes and after a resize.
TEST_F(ReportFormTest, TheTrendUnitsStandClearOfTheScrollBar)
{
    form->ShowReports(scene.Model().ObjectAt(0));
    for (const QSize size : {QSize(1024, 740), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QCoreApplication::processEvents();
        for (display::TCustomGraph* graph : {static_cast<display::TCustomGraph*>(form->Trend1()),
                                             static_cast<display::TCustomGraph*>(form->Trend2())}) {
            auto* unit = graph->findChild<QLabel*>(QStringLiteral("TrendFuncUnits"));
            ASSERT_NE(unit, nullptr);
            EXPECT_TRUE(testsupport::LabelShowsAllText(*unit));
            EXPECT_TRUE(graph->rect().contains(unit->geometry()));
            // In the corner under the temperature axis, whatever size the form has.
            EXPECT_GT(unit->geometry().top(), graph->DrawingRect().Bottom);
            EXPECT_LT(unit->geometry().right(), graph->DrawingRect().Left);
            const QScrollBar* bar = graph->HorzScrollBar();
            // Only a visible bar can overlap the label.
            if (!bar->isHidden()) {
                EXPECT_FALSE(bar->geometry().intersects(unit->geometry()))
                    << graph->objectName().toStdString();
            }
        }
    }
}

// The trends' panels name the trends of the object shown: another object closes them.
TEST_F(ReportFormTest, AnotherObjectClosesTheTrendsPanels)
{
    form->resize(1024, 740);
    TSilageGroup pair{QStringLiteral("Пара"), {0, 1, -1}};
    form->ShowReports(scene.Model().ObjectAt(0));
    form->SetReportObject(scene.Model().ObjectAt(0), &pair);
    form->Trend1()->MouseUp(Qt::RightButton, Qt::NoModifier, 10, 10);
    form->Trend2()->MouseUp(Qt::RightButton, Qt::NoModifier, 10, 10);
    ASSERT_TRUE(form->TrendColorsPanel()->isVisible());
    ASSERT_TRUE(form->SelectTrendPanel()->isVisible());
    form->SetReportObject(scene.Model().ObjectAt(1));
    EXPECT_FALSE(form->TrendColorsPanel()->isVisible());
    EXPECT_FALSE(form->SelectTrendPanel()->isVisible());
}

// New report rows show while the form is open; a hidden form and an opened copy do not
// read them.
TEST_F(ReportFormTest, NewRowsShowWhileTheFormIsOpen)
{
    for (int h = 0; h < 3; ++h)
        AppendHour(10 + h);
    form->ShowReports(scene.Model().ObjectAt(0));
    EXPECT_EQ(form->Trend1()->PointCount(), 3);
    AppendHour(20);
    // A row reported for the object base refreshes only the upper trend. The level base's report
    // refreshes the lower one.
    form->ReportRowWritten(&objects);
    EXPECT_EQ(form->Trend1()->PointCount(), 4);
    EXPECT_EQ(form->Trend2()->PointCount(), 3);
    form->ReportRowWritten(&levels);
    EXPECT_EQ(form->Trend2()->PointCount(), 4);
    // A row another writer appended to the same base shows at the next refresh too.
    {
        scada::TRBTable other;
        // This opens the same base through a second table. chopped(4) drops the file's extension,
        // since the table's name is given without one.
        other.SetFileName(objects.FileName().chopped(4));
        other.Open();
        other.Edit();
        other.FieldByName(SilageParamName(0))->SetValue(30.0);
        other.Post();
        other.Close();
    }
    form->RefreshSilageTrend();
    ASSERT_EQ(form->Trend1()->PointCount(), 5);
    // The refresh picked up the other writer's row, so the newest value is 30.
    EXPECT_DOUBLE_EQ(form->Trend1()->RecordValues(0).back(), 30.0);
    AppendHour(20);
    form->ReportRowWritten(&objects);
    EXPECT_EQ(form->Trend1()->PointCount(), 6);

    const QString folder = QDir(scene.Folder()).filePath(kReportsFolderName);
    QDir().mkpath(folder);
    ASSERT_TRUE(form->SaveReportCopy(folder, clock.now()));
    ASSERT_TRUE(form->OpenReportCopy(MakeReportCopyNames(folder, clock.now()).TmaxPath()));
    // While a copy is open, the live rows go unread: 6 and 5 points stay. Back on the live base,
    // the upper trend reads all 7.
    AppendHour(21);
    form->ReportRowWritten(&objects);
    form->ReportRowWritten(&levels);
    EXPECT_EQ(form->Trend1()->PointCount(), 6);
    EXPECT_EQ(form->Trend2()->PointCount(), 5);
    form->ActualReportBtnClick();
    EXPECT_EQ(form->Trend1()->PointCount(), 7);

    // Hidden, the trends are off and read nothing; shown again, they read everything.
    // A trend at its newest row follows the new rows; one scrolled back stays.
    for (int h = 0; h < 30; ++h)
        AppendHour(10 + h % 7);
    form->ReportRowWritten(&objects);
    QScrollBar& bar = *form->Trend1()->HorzScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());
    const double newest = form->Trend1()->GetMaxArg();
    AppendHour(30);
    form->ReportRowWritten(&objects);
    EXPECT_GT(form->Trend1()->GetMaxArg(), newest);
    EXPECT_EQ(bar.value(), bar.maximum());
    // Scrolled back to the first row, the view keeps its bar value when another row comes.
    form->Trend1()->SetScrollArg(form->Trend1()->GetMinArg());
    const int back = bar.value();
    ASSERT_LT(back, bar.maximum());
    AppendHour(31);
    form->ReportRowWritten(&objects);
    EXPECT_EQ(bar.value(), back);

    // While hidden, the form reads nothing and its trends hold no points. Shown again, it reads
    // all 40 rows: 37, plus the rows of 30, 31 and 22.
    form->hide();
    AppendHour(22);
    form->ReportRowWritten(&objects);
    EXPECT_EQ(form->Trend1()->PointCount(), 0);
    form->ShowReports(scene.Model().ObjectAt(0));
    EXPECT_EQ(form->Trend1()->PointCount(), 40);
}

// The print settings: a date picked takes the last row of that day, a step of the time
// picker the row before; the report is printed for that row.
TEST_F(ReportFormTest, ThePickersChooseTheRowPrinted)
{
    // The rows are written from 09:30, one an hour, and the last is written at 14:30 on the
    // following day.
    for (int h = 0; h < 30; ++h) // 13.12 09:30 .. 14.12 14:30
        AppendHour(20 + h % 3);
    form->ShowReports(scene.Model().ObjectAt(0));
    const QString pdf = QDir(scene.Folder()).filePath(QStringLiteral("chosen.pdf"));
    form->ChoosePrinter = [pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    form->PrintReportBtnClick();
    // Tag is 0 before a date is picked and 1 after. Picking the first day gives that day's last
    // row, at 23:30. Changing the time to 22:30 steps to the row before.
    EXPECT_EQ(form->ReportTimePicker()->property("Tag").toInt(), 0);
    form->ReportDatePickerCloseUp(QDate(2026, 12, 13));
    EXPECT_EQ(form->ReportTimePicker()->time().toString("HH:mm"), QStringLiteral("23:30"));
    EXPECT_EQ(form->ReportTimePicker()->property("Tag").toInt(), 1);
    form->ReportTimePickerChange(QTime(22, 30));
    EXPECT_EQ(form->ReportTimePicker()->time().toString("HH:mm"), QStringLiteral("22:30"));
    // A date after the current one is ignored and leaves both pickers as they were.
    form->ReportDatePickerCloseUp(QDate(2027, 1, 1)); // after today: ignored
    EXPECT_EQ(form->ReportDatePicker()->date(), QDate(2026, 12, 13));
    EXPECT_EQ(form->ReportTimePicker()->time().toString("HH:mm"), QStringLiteral("22:30"));
    form->SelectBuildBox()->setCurrentIndex(form->SelectBuildBox()->findData(1));
    form->PrintBtnClick(2);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("13.12.2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("22:30"))) << text.toStdString();
}
