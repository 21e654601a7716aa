// The events-log viewer offscreen: rows shown per class filter, colours by class, blank
// value cells, and the writer's table left unfiltered.

#include "workstation/ui/EventsLogForm.h"

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/DialogMode.h"
#include "workstation/poll/EventLog.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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
    {'S', "Запуск программы", ws::NoEventValue},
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
            tags += model.index(r, 0).data(EventsLogModel::TagRole).toString();
        return tags;
    }
    static void Click(ws::TEventsLogForm& form, EventFilter filter)
    {
        form.FilterButton(filter)->trigger();
    }
};

TEST_F(EventsLogFormTest, EachFilterShowsOnlyItsClasses)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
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
    Click(form, EventFilter::EquipmentAlarms);

    scada::TRBTable& writer = log.Table();
    EXPECT_FALSE(writer.Filtered);
    EXPECT_EQ(writer.BrowseBookmarks().size(), std::size(Events));
    // The writer keeps appending and stays on its newest row; the visible viewer follows
    // with its filter.
    log.WriteEvent('A', "Неисправность ЗУК", ws::NoEventValue);
    EXPECT_EQ(writer.FieldByName("MESSAGE")->AsString(), "Неисправность ЗУК");
    EXPECT_EQ(writer.BrowseBookmarks().size(), std::size(Events) + 1);
    EXPECT_EQ(Tags(*form.Model()), "AA");
}

TEST_F(EventsLogFormTest, MessagesAreColouredByClassAndValuesBlankedByClass)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    const EventsLogModel& model = *form.Model();
    struct Case
    {
        int row;
        uint32_t color;
        QString value;
    };
    const Case cases[] = {
        {0, 0x808000, ""},                          // 'S' teal, no value
        {1, 0x0000FF, "0"},                         // 'T' red, a value of 0 is shown
        {2, 0x000080, ""},                          // 'A' maroon, value blanked
        {3, 0x800000, ""},                          // 'I' navy, value 0 blanked
        {4, 0xFF0000, ""},                          // 'O' blue, value blanked
        {5, 0x0000FF, "28.5"}, {6, 0x800000, "27"}, // 'I' with a value other than 0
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
    EXPECT_EQ(form.Model()->rowCount(), 0);
    log.WriteEvent('S', "Запуск");
    form.RecordSync();
    EXPECT_EQ(Tags(*form.Model()), "S");
}

// Dates, times and the value title are shown whole, and the window holds every column.
TEST_F(EventsLogFormTest, DatesTimesAndTitlesAreShownWhole)
{
    WriteAll();
    ws::TEventsLogForm form(&log.Table());
    form.RecordSync();
    form.show();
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

} // namespace
