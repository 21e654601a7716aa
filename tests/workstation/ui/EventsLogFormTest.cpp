// The events-log viewer offscreen: rows shown per class filter, colours by class, blank
// value cells, the writer's table left unfiltered, new events taken incrementally (the
// ring's new records only) and the whole log read in the background.

#include "workstation/ui/EventsLogForm.h"

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "support/EventWait.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/poll/EventLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

using ws::EventFilter;
using ws::EventsLogModel;

struct Event
{
    char tag;
    const char* message;
    double value;
};

// One row of each class, with values that exercise the blank-value rule.
const Event Events[] = {
    {'S', "Запуск программы", ws::kNoEventValue},
    {'T', "Превышение Tmax", 0.0},
    {'A', "Потеря связи", 3.0},
    {'I', "Связь восстановлена", 0.0},
    {'O', "Квитирование", 1.0},
    {'T', "Быстрый рост", 28.5},
    {'I', "Авария снята", 27.0},
};

class EventsLogFormTest : public ::testing::Test
{
protected:
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 5, 3, 0)};
    QTemporaryDir dir;
    ws::EventLog log;
    QStringList messages; // dialogs answered without a user

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SetDefaultClock(&clock);
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { messages << text; });
        log.Open(dir.path());
    }
    void TearDown() override
    {
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
        platform::SetDefaultClock(nullptr);
    }
    void WriteAll(const Event* begin, const Event* end)
    {
        for (const Event* e = begin; e != end; ++e) {
            log.WriteEvent(e->tag, QString::fromUtf8(e->message), e->value);
            clock.advanceMs(1000);
        }
    }
    void WriteAll() { WriteAll(std::begin(Events), std::end(Events)); }

    static QString Tags(const EventsLogModel& model)
    {
        QString tags;
        for (int r = 0; r < model.rowCount(); ++r)
            tags += model.index(r, 0).data(EventsLogModel::kTagRole).toString();
        return tags;
    }
    // Waits until the viewer has read what it started to read.
    static void Settle(ws::TEventsLogForm& form)
    {
        ASSERT_TRUE(testing_support::WaitUntil([&form] { return !form.Loading(); }));
    }
    // The viewer's rows as they stand, read whole (at once, while it is not shown).
    static void Read(ws::TEventsLogForm& form)
    {
        form.RecordSync();
        Settle(form);
    }
    static void Click(ws::TEventsLogForm& form, EventFilter filter)
    {
        form.FilterButton(filter)->trigger();
        Settle(form);
    }
};

TEST_F(EventsLogFormTest, EachFilterShowsOnlyItsClasses)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    Read(form);
    EXPECT_EQ(Tags(*form.Model()), "STAIOTI");

    struct Case
    {
        EventFilter filter;
        const char* tags;
    };
    const Case cases[] = {{EventFilter::AllAlarms, "TAT"},
                          {EventFilter::TemperatureAlarms, "TT"},
                          {EventFilter::EquipmentAlarms, "A"},
                          {EventFilter::OperatorActions, "O"}};
    for (const Case& c : cases) {
        Click(form, c.filter);
        EXPECT_EQ(form.Filter(), c.filter);
        EXPECT_EQ(Tags(*form.Model()), c.tags) << int(c.filter);
        // The newest shown row is the current one.
        EXPECT_EQ(form.Grid()->currentIndex().row(), form.Model()->rowCount() - 1);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EventsLogFormTest, ButtonsFormOneGroupThatMayBeAllUp)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    Read(form);
    Click(form, EventFilter::AllAlarms);
    Click(form, EventFilter::TemperatureAlarms);
    EXPECT_FALSE(form.FilterButton(EventFilter::AllAlarms)->isChecked());
    EXPECT_EQ(Tags(*form.Model()), "TT");

    // Releasing the only pressed button shows every row again.
    Click(form, EventFilter::TemperatureAlarms);
    EXPECT_EQ(form.Filter(), EventFilter::None);
    EXPECT_EQ(Tags(*form.Model()), "STAIOTI");
}

TEST_F(EventsLogFormTest, FilterWithoutRowsIsSwitchedOffWithAMessage)
{
    WriteAll(std::begin(Events), std::begin(Events) + 2); // 'S' and 'T' only
    ws::TEventsLogForm form(&log.Table());
    Read(form);
    Click(form, EventFilter::OperatorActions);
    EXPECT_EQ(form.Filter(), EventFilter::None);
    EXPECT_FALSE(form.FilterButton(EventFilter::OperatorActions)->isChecked());
    EXPECT_EQ(Tags(*form.Model()), "ST");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Фильтр отключен, так как в журнале"))
        << messages[0].toStdString();
}

TEST_F(EventsLogFormTest, WritersTableIsNeverFiltered)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    form.show();
    Settle(form);
    Click(form, EventFilter::EquipmentAlarms);

    scada::TRBTable& writer = log.Table();
    EXPECT_FALSE(writer.Filtered);
    EXPECT_EQ(writer.BrowseBookmarks().size(), std::size(Events));
    // The writer keeps appending and stays on its newest row; the visible viewer follows
    // with its filter.
    log.WriteEvent('A', "Неисправность ЗУК", ws::kNoEventValue);
    EXPECT_EQ(writer.FieldByName("MESSAGE")->AsString(), "Неисправность ЗУК");
    EXPECT_EQ(writer.BrowseBookmarks().size(), std::size(Events) + 1);
    EXPECT_EQ(Tags(*form.Model()), "AA");
}

TEST_F(EventsLogFormTest, MessagesAreColouredByClassAndValuesBlankedByClass)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    Read(form);
    const EventsLogModel& model = *form.Model();
    struct Case
    {
        int row;
        uint32_t color;
        QString value;
    };
    const Case cases[] = {
        {0, 0x808000, ""},  // 'S' teal, no value
        {1, 0x0000FF, "0"}, // 'T' red, a value of 0 is shown
        {2, 0x000080, ""},  // 'A' maroon, value blanked
        {3, 0x800000, ""},  // 'I' navy, value 0 blanked
        {4, 0xFF0000, ""},  // 'O' blue, value blanked
        // The decimal comma; an 'I' row with a value other than 0 shows it.
        {5, 0x0000FF, "28,5"},
        {6, 0x800000, "27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QModelIndex message = model.index(c.row, EventsLogModel::MessageColumn);
        EXPECT_EQ(message.data(Qt::ForegroundRole).value<QColor>(),
                  utils::ColorFromNumber(c.color));
        EXPECT_TRUE(message.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(model.index(c.row, EventsLogModel::ValueColumn).data().toString(), c.value);
    }
    EXPECT_EQ(model.index(0, EventsLogModel::DateColumn).data().toString(), "01.02.24");
    EXPECT_EQ(model.index(0, EventsLogModel::TimeColumn).data().toString(), "09:05:03");
    EXPECT_FALSE(model.index(0, EventsLogModel::DateColumn).data(Qt::ForegroundRole).isValid());
}

// Counts the pixels of a colour (within a small tolerance for smoothing) in a rectangle.
int CountColor(const QImage& image, const QRect& rect, const QColor& color)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <
                40)
                ++count;
        }
    return count;
}

TEST_F(EventsLogFormTest, RenderedMessageTextTakesTheClassColourExceptOnTheCurrentRow)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    form.show();
    Settle(form);
    QTableView* grid = form.Grid();
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&image);

    const QColor red = utils::ColorFromNumber(0x0000FF);
    const QRect tRow = grid->visualRect(form.Model()->index(1, EventsLogModel::MessageColumn));
    const QRect sRow = grid->visualRect(form.Model()->index(0, EventsLogModel::MessageColumn));
    EXPECT_GT(CountColor(image, tRow, red), 5);
    EXPECT_EQ(CountColor(image, sRow, red), 0);
    EXPECT_GT(CountColor(image, sRow, utils::ColorFromNumber(0x808000)), 5);
    // The current (newest) row, an 'I' row, keeps the view's highlight text colours.
    const QRect current = grid->visualRect(form.Model()->index(6, EventsLogModel::MessageColumn));
    EXPECT_EQ(CountColor(image, current, utils::ColorFromNumber(0x800000)), 0);
}

TEST_F(EventsLogFormTest, ClosingEnablesTheRememberedViewButtons)
{
    QWidget mainForm, reportForm, mapForm;
    auto* mainButton = new QPushButton(&mainForm);
    mainButton->setObjectName("ViewEventsLogBtn");
    auto* reportButton = new QPushButton(&reportForm);
    reportButton->setObjectName("ViewEventsLogBtn");
    mainButton->setEnabled(false);
    reportButton->setEnabled(false);

    ws::TEventsLogForm form(&log.Table());
    form.RememberViewButtons({&mainForm, &mapForm, &reportForm}); // the map has none
    form.show();
    form.close();
    EXPECT_TRUE(mainButton->isEnabled());
    EXPECT_TRUE(reportButton->isEnabled());
}

TEST_F(EventsLogFormTest, ViewerOfALogNotYetWrittenIsEmpty)
{
    ws::TEventsLogForm form(&log.Table());
    Read(form);
    EXPECT_EQ(form.Model()->rowCount(), 0);
    log.WriteEvent('S', "Запуск");
    Read(form);
    EXPECT_EQ(Tags(*form.Model()), "S");
}

// Dates, times and the value title are shown whole, and the window holds every column.
TEST_F(EventsLogFormTest, DatesTimesAndTitlesAreShownWhole)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    form.show();
    Settle(form);
    auto* grid = form.findChild<QTableView*>("EventsLog");
    ASSERT_NE(grid, nullptr);
    const QFontMetrics cells(grid->font());
    for (int row = 0; row < form.Model()->rowCount(); ++row) {
        for (int column : {int(EventsLogModel::DateColumn), int(EventsLogModel::TimeColumn)}) {
            const QString text = form.Model()->index(row, column).data().toString();
            ASSERT_FALSE(text.isEmpty());
            EXPECT_GT(grid->columnWidth(column), cells.horizontalAdvance(text) + 6)
                << text.toStdString();
        }
    }
    const QFontMetrics titles(grid->horizontalHeader()->font());
    for (int column = 0; column < form.Model()->columnCount(); ++column) {
        const QString title = form.Model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GT(grid->columnWidth(column), titles.horizontalAdvance(title) + 6)
            << title.toStdString();
    }
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // A message the column may cut is whole in its tip.
    const QModelIndex message = form.Model()->index(0, EventsLogModel::MessageColumn);
    EXPECT_EQ(message.data(Qt::ToolTipRole), message.data());
}

// What a row shows, without the reader's serial.
std::vector<QString> Shown(const std::deque<ws::EventRow>& rows)
{
    std::vector<QString> shown;
    for (const ws::EventRow& r : rows)
        shown.push_back(QStringList{r.date, r.time, QString(r.tag), r.message,
                                    r.value ? QString::number(*r.value) : QStringLiteral("-"),
                                    r.comment}
                            .join(QLatin1Char('|')));
    return shown;
}

// The rows a fresh table of the log reads whole, with a filter.
std::vector<QString> FreshRead(const QString& fileName, EventFilter filter)
{
    scada::TRBTable table;
    table.SetFileName(fileName);
    table.Open();
    std::vector<ws::EventRow> rows = ws::ReadAllEvents(table, filter).rows;
    return Shown(std::deque<ws::EventRow>(rows.begin(), rows.end()));
}

// A small ring that turns several times: after each burst of events the shown viewer's
// rows are those a fresh read of the log gives. Bursts shorter than the ring are taken as
// its new records only (rows inserted and the overwritten ones removed, never a reset of
// all rows); a longer one, which overwrote every record the viewer knew, is read whole.
TEST(EventsLogViewer, NewEventsAreTakenIncrementallyAndEqualAFreshRead)
{
    platform::ManualClock clock{platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 0, 0, 0)};
    platform::SetDefaultClock(&clock);
    const auto restoreClock = qScopeGuard([] { platform::SetDefaultClock(nullptr); });
    constexpr int capacity = 7;
    const int bursts[] = {1, 2, 4, 6, 1, 3, 9, 2, 5, 1};
    for (const EventFilter filter :
         {EventFilter::None, EventFilter::AllAlarms, EventFilter::OperatorActions}) {
        SCOPED_TRACE(int(filter));
        QTemporaryDir dir;
        ws::EventLog log(capacity);
        log.Open(dir.path());
        int written = 0;
        const auto write = [&](int count) {
            for (int i = 0; i < count; ++i, ++written) {
                log.WriteEvent("STAIO"[written % 5], QStringLiteral("Событие %1").arg(written),
                               written % 2 ? 20.0 + written / 4.0 : ws::kNoEventValue,
                               QStringLiteral("№ %1").arg(written));
                clock.advanceMs(1000);
            }
        };
        write(5); // one of each class
        ws::TEventsLogForm form(&log.Table());
        form.show();
        if (filter != EventFilter::None) {
            form.FilterButton(filter)->setChecked(true);
            form.tbFilterClick(form.FilterButton(filter));
        }
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !form.Loading(); }));
        ASSERT_EQ(form.Filter(), filter);
        for (const int burst : bursts) {
            SCOPED_TRACE(testing::Message() << "burst of " << burst << " after " << written);
            int resets = 0;
            const QMetaObject::Connection counting = QObject::connect(
                form.Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
            const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
            {
                // The whole burst lands before the viewer looks.
                const QSignalBlocker quiet(&log.Table());
                write(burst);
            }
            form.RecordSync();
            if (burst < capacity) {
                EXPECT_FALSE(form.Loading());
                EXPECT_EQ(resets, 0);
            }
            ASSERT_TRUE(testing_support::WaitUntil([&] { return !form.Loading(); }));
            EXPECT_EQ(Shown(form.Model()->Rows()), FreshRead(log.FileName(), filter));
            // And one more posted the usual way, which the shown viewer follows at once.
            write(1);
            EXPECT_FALSE(form.Loading());
            EXPECT_EQ(Shown(form.Model()->Rows()), FreshRead(log.FileName(), filter));
        }
        EXPECT_GT(written, 4 * capacity);
    }
}

TEST_F(EventsLogFormTest, TheWholeLogIsReadInTheBackgroundAndEventsPostedMeanwhileFollow)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    form.show();
    // The read's result comes through the event loop, never within the show.
    EXPECT_TRUE(form.Loading());
    EXPECT_EQ(form.Model()->rowCount(), 0);
    log.WriteEvent('A', "Потеря связи", ws::kNoEventValue);
    log.WriteEvent('O', "Квитирование", ws::kNoEventValue);
    Settle(form);
    EXPECT_EQ(Tags(*form.Model()), "STAIOTIAO");
    EXPECT_EQ(Shown(form.Model()->Rows()), FreshRead(log.FileName(), EventFilter::None));
}

// Another file moved onto the log's name while the viewer shows it (a restore, an editor's
// save): the viewer follows the name as the writer does, also when its read of the file
// meets the damaged one before the writer has made it anew.
TEST_F(EventsLogFormTest, AViewerOfALogReplacedByAnotherFileFollowsTheName)
{
    struct Case
    {
        const char* name;
        bool damaged;
        int rows; // after one event more
    } cases[] = {{"identical copy", false, 9}, {"damaged copy", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log.FileName());
        log.Open(dir.path());
        WriteAll();
        ws::TEventsLogForm form(&log.Table());
        form.show();
        Settle(form);
        ASSERT_EQ(form.Model()->rowCount(), 7);

        const QString copy = dir.filePath("copy.rbf");
        ASSERT_TRUE(QFile::copy(log.FileName(), copy));
        if (c.damaged) {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write("XY", 2), 2);
        }
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(),
                              QFile::encodeName(log.FileName()).constData()),
                  0);
        form.RecordSync(); // the viewer is activated: it reads what the name holds
        log.WriteEvent('O', "Квитирование", ws::kNoEventValue);
        Settle(form);
        EXPECT_EQ(form.Model()->rowCount(), c.rows);
        EXPECT_EQ(Shown(form.Model()->Rows()), FreshRead(log.FileName(), EventFilter::None));
    }
}

// The message of a filter that finds nothing belongs to the viewer (so it shows above it,
// the viewer staying on top of every other window).
TEST_F(EventsLogFormTest, TheEmptyFilterMessageBelongsToTheViewer)
{
    WriteAll(std::begin(Events), std::begin(Events) + 2);
    QWidget mainForm;
    ws::TEventsLogForm form(&log.Table(), &mainForm);
    form.show();
    Settle(form);
    QWidget* owner = nullptr;
    bool onTop = false;
    utils::SetModalDialogHook([&](QDialog& dialog) {
        owner = dialog.parentWidget();
        onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return int(utils::mrOk);
    });
    const auto unhook = qScopeGuard([] { utils::SetModalDialogHook({}); });
    Click(form, EventFilter::OperatorActions);
    EXPECT_EQ(owner, &form);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(form.Filter(), EventFilter::None);
    EXPECT_EQ(Tags(*form.Model()), "ST");
}

// The message column takes the width the other columns leave; a message it still cuts is
// whole in its tip, one it shows whole has no tip.
TEST_F(EventsLogFormTest, TheMessageColumnTakesTheFreeWidth)
{
    const QString alarm =
        QStringLiteral("Силос 12 - Температура выше допустимой !  Max. на уровне 5");
    log.WriteEvent('T', alarm, 36.5, QStringLiteral("Tmax = 35 °C"));
    log.WriteEvent('S', QStringLiteral("Запуск"));
    ws::TEventsLogForm form(&log.Table());
    QTableView* grid = form.Grid();
    struct Case
    {
        int width;
        bool cut; // the alarm text, in bold, needs about 450 pixels
    };
    for (const Case c : {Case{900, true}, Case{1400, false}, Case{1580, false}}) {
        SCOPED_TRACE(c.width);
        form.resize(c.width, 437);
        form.show();
        Settle(form);
        QCoreApplication::processEvents();
        int others = 0;
        for (int column = 0; column < EventsLogModel::ColumnCount; ++column)
            if (column != EventsLogModel::MessageColumn)
                others += grid->columnWidth(column);
        EXPECT_EQ(grid->columnWidth(EventsLogModel::MessageColumn),
                  grid->viewport()->width() - others);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(form.MessageCut(0), c.cut);
        EXPECT_FALSE(form.MessageCut(1));
        EXPECT_EQ(form.Model()->index(0, EventsLogModel::ValueColumn).data().toString(), "36,5");
    }
    // Narrowing another column gives its width to the message.
    const int message = grid->columnWidth(EventsLogModel::MessageColumn);
    grid->setColumnWidth(EventsLogModel::CommentColumn, grid->columnWidth(4) - 50);
    EXPECT_EQ(grid->columnWidth(EventsLogModel::MessageColumn), message + 50);
}

} // namespace
