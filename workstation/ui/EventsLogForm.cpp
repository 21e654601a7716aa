// The events-log viewer window.

#include "workstation/ui/EventsLogForm.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/TRBTable.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/poll/EventLog.h"
#include "workstation/ui/WindowHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace ws {
namespace {

constexpr uint32_t kGridColor = 13693168;
constexpr int kButtonImageSize = 19;
// More new records than this at once (the viewer was hidden through an alarm storm) are
// taken by a whole read in the background instead.
constexpr int64_t kMaxRecordsAtOnce = 2000;
// The message column never gets narrower than this, whatever the window's width.
constexpr int kMinMessageWidth = 120;
constexpr int kIndicatorWidth = 11;

struct FilterButtonInfo
{
    EventFilter filter;
    const char* name;
    const char* hint; // UTF-8
    QChar letter;
    uint32_t color;
};

const FilterButtonInfo kFilterButtons[] = {
    {EventFilter::AllAlarms, "tbOnlyAlarm", "Все аварии", QLatin1Char('!'), 0x0000FF},
    {EventFilter::TemperatureAlarms, "tbOnlyTAlarm", "Температурные аварии", QLatin1Char('T'),
     0x0000FF},
    {EventFilter::EquipmentAlarms, "tbOnlyHAlarm", "Неисправности аппаратуры", QLatin1Char('A'),
     0x000080},
    {EventFilter::OperatorActions, "tbDispAction", "Действия диспетчера", QLatin1Char('O'),
     0xFF0000},
};

// A small picture for a filter button: the class letter on a disc of the class colour.
QIcon FilterIcon(QChar letter, uint32_t color)
{
    QPixmap pixmap(kButtonImageSize, kButtonImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(utils::ColorFromNumber(color));
    p.drawEllipse(1, 1, kButtonImageSize - 2, kButtonImageSize - 2);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

// The row indicator column: as wide as designed. The view asks its header for its size
// after every change of rows, and a plain header measures a hundred rows at each end for
// it.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override { return {kIndicatorWidth, defaultSectionSize()}; }
};

// The grid, telling when it has laid out its headers, scroll bars and viewport anew.
class EventsGrid : public QTableView
{
public:
    using QTableView::QTableView;
    std::function<void()> GeometriesUpdated;

protected:
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (GeometriesUpdated)
            GeometriesUpdated();
    }
};

// The message cell's tip: the whole message, only where the column cuts it.
class MessageTipDelegate : public QStyledItemDelegate
{
public:
    explicit MessageTipDelegate(TEventsLogForm& form) : QStyledItemDelegate(&form), form_(form) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.column() == EventsLogModel::MessageColumn &&
            !form_.MessageCut(index.row())) {
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    TEventsLogForm& form_;
};

} // namespace

// A whole read's outcome, handed from the worker thread.
struct TEventsLogForm::WholeRead
{
    bool ok = false;
    EventRowsRead rows;
};

TEventsLogForm::TEventsLogForm(scada::TRBTable* writerTable, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      writer_(writerTable), table_(std::make_unique<scada::TRBTable>())
{
    setObjectName(QStringLiteral("EventsLogForm"));
    setWindowTitle(QStringLiteral("Журнал событий"));
    resize(832, 437);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildGrid();
    layout->addWidget(toolBar_);
    layout->addWidget(grid_, 1);

    if (writer_)
        connect(writer_, &scada::TDataSet::DataSetReset, this, &TEventsLogForm::writerPosted);
}

TEventsLogForm::~TEventsLogForm()
{
    // The grid lays itself out again while the widgets are torn down, after this part of
    // the form is gone: it must not call back into it.
    static_cast<EventsGrid*>(grid_)->GeometriesUpdated = nullptr;
    disconnect(grid_->horizontalHeader(), nullptr, this, nullptr);
    stopWholeRead();
    try {
        if (table_->Active())
            table_->Close();
    } catch (...) {
        // Destruction must not throw.
    }
}

void TEventsLogForm::buildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setFixedHeight(25);
    toolBar_->setIconSize(QSize(kButtonImageSize, kButtonImageSize));
    toolBar_->addSeparator()->setObjectName(QStringLiteral("tbSep1"));
    filterGroup_ = new QActionGroup(this);
    // One group in which every button may be up.
    filterGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FilterButtonInfo& b : kFilterButtons) {
        QAction* action = toolBar_->addAction(FilterIcon(b.letter, b.color), QString());
        action->setObjectName(QString::fromLatin1(b.name));
        action->setToolTip(QString::fromUtf8(b.hint));
        action->setCheckable(true);
        action->setData(int(b.filter));
        filterGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { tbFilterClick(action); });
    }
    toolBar_->addSeparator()->setObjectName(QStringLiteral("tbSep2"));
}

void TEventsLogForm::buildGrid()
{
    auto* grid = new EventsGrid(this);
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("EventsLog"));
    model_ = new EventsLogModel(this);
    grid_->setModel(model_);
    grid_->setItemDelegate(new MessageTipDelegate(*this));
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Base, utils::ColorFromNumber(kGridColor));
    grid_->setPalette(palette);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setShowGrid(true);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setStretchLastSection(false);
    // The row indicator column.
    grid_->setVerticalHeader(new IndicatorHeader(grid_));
    grid_->verticalHeader()->setFixedWidth(kIndicatorWidth);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows as high as a line of text needs, as a data grid's are.
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 6);
    // The designed widths, widened where this font needs more for a whole date, time or
    // title; the message column takes what the window has left.
    const QFontMetrics cells(grid_->font());
    const QFontMetrics titles(grid_->horizontalHeader()->font());
    const auto fit = [](int designed, int text) { return std::max(designed, text + 12); };
    grid_->setColumnWidth(EventsLogModel::DateColumn,
                          fit(51, cells.horizontalAdvance(QStringLiteral("88.88.8888"))));
    grid_->setColumnWidth(EventsLogModel::TimeColumn,
                          fit(51, cells.horizontalAdvance(QStringLiteral("88:88:88"))));
    grid_->setColumnWidth(EventsLogModel::MessageColumn, 300);
    grid_->setColumnWidth(EventsLogModel::ValueColumn,
                          fit(64, titles.horizontalAdvance(QStringLiteral("Значение"))));
    grid_->setColumnWidth(EventsLogModel::CommentColumn, 326);
    const int needed = grid_->verticalHeader()->width() + grid_->horizontalHeader()->length() +
                       grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth();
    resize(std::max(width(), needed), height());
    // The free width goes to the message column: when the grid's room changes (the
    // window is resized, a scroll bar comes or goes), and when another column is resized.
    grid->GeometriesUpdated = [this] { fitMessageColumn(); };
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column != EventsLogModel::MessageColumn)
            fitMessageColumn();
    });
}

void TEventsLogForm::fitMessageColumn()
{
    if (fitting_) {
        // The fit itself changed the grid's room (a scroll bar came or went): once more.
        refit_ = true;
        return;
    }
    fitting_ = true;
    // A few rounds at most: a scroll bar that comes with one width and goes with the next
    // must not keep it turning.
    for (int round = 0; round < 3; ++round) {
        refit_ = false;
        int others = 0;
        for (int column = 0; column < EventsLogModel::ColumnCount; ++column)
            if (column != EventsLogModel::MessageColumn)
                others += grid_->columnWidth(column);
        grid_->setColumnWidth(EventsLogModel::MessageColumn,
                              std::max(kMinMessageWidth, grid_->viewport()->width() - others));
        if (!refit_)
            break;
    }
    fitting_ = false;
}

bool TEventsLogForm::MessageCut(int row) const
{
    const QModelIndex index = model_->index(row, EventsLogModel::MessageColumn);
    if (!index.isValid())
        return false;
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    // The text's room: the cell less the margins the view draws it within.
    const int margin =
        grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    const int room = grid_->columnWidth(EventsLogModel::MessageColumn) - 2 * margin;
    return QFontMetrics(font).horizontalAdvance(index.data().toString()) > room;
}

void TEventsLogForm::RememberViewButtons(const QList<QWidget*>& forms)
{
    viewButtons_.clear();
    for (QWidget* form : forms) {
        if (!form)
            continue;
        if (auto* button = form->findChild<QWidget*>(QStringLiteral("ViewEventsLogBtn")))
            viewButtons_.append(button);
    }
}

QAction* TEventsLogForm::FilterButton(EventFilter filter) const
{
    for (QAction* action : filterGroup_->actions()) {
        if (action->data().toInt() == int(filter))
            return action;
    }
    return nullptr;
}

bool TEventsLogForm::ensureOpen()
{
    if (table_->Active())
        return true;
    if (!writer_ || writer_->FileName().isEmpty())
        return false;
    table_->SetFileName(writer_->FileName());
    table_->SetFileServer(writer_->FileServer());
    try {
        table_->Open();
    } catch (const scada::EDatabaseError&) {
        // No log yet: the viewer stays empty until the next read finds one.
        return false;
    }
    return true;
}

void TEventsLogForm::startWholeRead()
{
    stopWholeRead();
    const int generation = ++generation_;
    loading_ = true;
    grid_->viewport()->setCursor(Qt::BusyCursor);
    const EventFilter filter = filter_;
    auto read = std::make_shared<WholeRead>();
    if (!writer_ || writer_->FileName().isEmpty()) {
        wholeReadDone(generation, *read);
        return;
    }
    if (writer_->FileServer()) {
        // A log behind a file server is read through the server's connection, which
        // belongs to this thread.
        if (ensureOpen()) {
            try {
                read->rows = ReadAllEvents(*table_, filter);
                read->ok = true;
            } catch (const scada::EDatabaseError&) {
                table_->Close();
            }
        }
        wholeReadDone(generation, *read);
        return;
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    reader_ = std::thread([this, fileName = writer_->FileName(), filter, generation, cancel, read] {
        try {
            scada::TRBTable table;
            table.SetFileName(fileName);
            table.Open();
            read->rows = ReadAllEvents(table, filter, cancel.get());
            read->ok = true;
        } catch (...) {
            // A log that cannot be read shows no rows; a later read tries again.
            read->ok = false;
        }
        if (cancel->load())
            return;
        // The viewer waits for this thread before it goes, so it is there to receive.
        QMetaObject::invokeMethod(
            this, [this, generation, read] { wholeReadDone(generation, *read); },
            Qt::QueuedConnection);
    });
}

void TEventsLogForm::stopWholeRead()
{
    if (cancel_)
        cancel_->store(true);
    if (reader_.joinable())
        reader_.join();
    cancel_.reset();
}

void TEventsLogForm::wholeReadDone(int generation, WholeRead& read)
{
    if (generation != generation_)
        return; // a later read took its place
    if (reader_.joinable())
        reader_.join();
    cancel_.reset();
    loading_ = false;
    grid_->viewport()->unsetCursor();
    if (read.ok) {
        model_->SetRows(std::move(read.rows.rows));
        mark_ = read.rows.mark;
        // The events posted while it read.
        catchUp(false);
    } else {
        model_->SetRows({});
        mark_.reset();
        if (std::exchange(postedWhileLoading_, false)) {
            startWholeRead();
            return;
        }
    }
    postedWhileLoading_ = false;
    showNewest();
    if (std::exchange(checkEmpty_, false))
        switchFilterOffWhenEmpty();
}

void TEventsLogForm::catchUp(bool allowWhole)
{
    if (loading_) {
        postedWhileLoading_ = true;
        return; // the read under way takes them
    }
    if (!mark_) {
        if (allowWhole)
            startWholeRead();
        return;
    }
    if (!ensureOpen()) {
        model_->SetRows({});
        mark_.reset();
        return;
    }
    EventRowsUpdate update;
    update.kind = EventRowsUpdate::FullRead;
    if (table_->FileReplaced()) {
        // Another file was moved onto the log's name, and the writer follows the name.
        table_->Close();
    } else {
        try {
            update = ReadNewEvents(*table_, *mark_, filter_, kMaxRecordsAtOnce);
        } catch (const scada::EDatabaseError&) {
            // The file changed under the table (made anew or replaced): open it afresh.
            table_->Close();
            update.kind = EventRowsUpdate::FullRead;
        }
    }
    switch (update.kind) {
    case EventRowsUpdate::NoChange:
        return;
    case EventRowsUpdate::Appended:
        model_->Append(std::move(update.rows), update.mark.OldestSerial());
        mark_ = std::move(update.mark);
        showNewest();
        return;
    case EventRowsUpdate::FullRead:
        mark_.reset();
        if (allowWhole)
            startWholeRead();
        return;
    }
}

void TEventsLogForm::showNewest()
{
    if (model_->rowCount() > 0) {
        const QModelIndex last = model_->index(model_->rowCount() - 1, 0);
        grid_->setCurrentIndex(last);
        grid_->scrollTo(last);
    }
}

void TEventsLogForm::RecordSync()
{
    catchUp(true);
}

void TEventsLogForm::tbFilterClick(QAction* sender)
{
    filter_ =
        sender && sender->isChecked() ? EventFilter(sender->data().toInt()) : EventFilter::None;
    // The rows shown are of the old filter: none until the new ones are read.
    model_->SetRows({});
    mark_.reset();
    checkEmpty_ = filter_ != EventFilter::None;
    startWholeRead();
}

void TEventsLogForm::switchFilterOffWhenEmpty()
{
    if (filter_ == EventFilter::None || model_->rowCount() > 0)
        return;
    if (QAction* pressed = FilterButton(filter_))
        pressed->setChecked(false);
    filter_ = EventFilter::None;
    mark_.reset();
    startWholeRead();
    utils::MsgDlgOwned(this, kEmptyFilterText, utils::mtCustom, utils::mbOK);
}

void TEventsLogForm::writerPosted()
{
    if (isVisible())
        catchUp(true);
}

void TEventsLogForm::showEvent(QShowEvent* event)
{
    if (!placed_) {
        // Centred on the main form the first time it is shown.
        placed_ = true;
        CentreOnOwner(*this);
    } else {
        KeepOnScreen(*this);
    }
    QWidget::showEvent(event);
    RecordSync();
    // It opens on its newest row every time, whatever was looked at when it was closed;
    // a whole read under way shows its newest row when it is done.
    if (!loading_)
        keepNewestInView();
}

void TEventsLogForm::resizeEvent(QResizeEvent* event)
{
    const bool onNewest =
        model_->rowCount() > 0 && grid_->currentIndex().row() == model_->rowCount() - 1;
    QWidget::resizeEvent(event);
    if (isVisible())
        RecordSync();
    // Maximised, restored, or sized by the window manager as it shows: the newest row
    // stays in view when it was the current one.
    if (onNewest && !loading_)
        keepNewestInView();
}

void TEventsLogForm::keepNewestInView()
{
    showNewest();
    // The grid lays out its rows and scroll bars for the new size only after this event:
    // once more then.
    QTimer::singleShot(0, this, [this] {
        if (!loading_)
            showNewest();
    });
}

void TEventsLogForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RecordSync();
}

void TEventsLogForm::closeEvent(QCloseEvent* event)
{
    for (const QPointer<QWidget>& button : viewButtons_) {
        if (button)
            button->setEnabled(true);
    }
    QWidget::closeEvent(event);
}

} // namespace ws
