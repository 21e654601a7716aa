// The events-log viewer window.

#include "workstation/ui/EventsLogForm.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/TRBTable.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/poll/EventLog.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ws {
namespace {

constexpr uint32_t GridColor = 13693168;
constexpr int ButtonImageSize = 19;

struct FilterButtonInfo
{
    EventFilter filter;
    const char* name;
    const char* hint; // UTF-8
    QChar letter;
    uint32_t color;
};

const FilterButtonInfo FilterButtons[] = {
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
    QPixmap pixmap(ButtonImageSize, ButtonImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(utils::ColorFromNumber(color));
    p.drawEllipse(1, 1, ButtonImageSize - 2, ButtonImageSize - 2);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

} // namespace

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

    table_->FilterProc = [this](scada::TRBTable* sender, const uint8_t*, bool& accept) {
        const int tagField = sender->RBFieldDefs().GetFieldNo(EventField::Tag);
        const QString tag = tagField >= 0 ? sender->GetStringValue(tagField) : QString();
        // Without a filter button down nothing is accepted; filtering is on only then.
        accept = filter_ != EventFilter::None && !tag.isEmpty() &&
                 EventFilterAccepts(filter_, tag.front());
    };
    if (writer_)
        connect(writer_, &scada::TDataSet::DataSetReset, this, &TEventsLogForm::writerPosted);
    RecordSync();
}

TEventsLogForm::~TEventsLogForm()
{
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
    toolBar_->setIconSize(QSize(ButtonImageSize, ButtonImageSize));
    toolBar_->addSeparator()->setObjectName(QStringLiteral("tbSep1"));
    filterGroup_ = new QActionGroup(this);
    // One group in which every button may be up.
    filterGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FilterButtonInfo& b : FilterButtons) {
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
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("EventsLog"));
    model_ = new EventsLogModel(this);
    grid_->setModel(model_);
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Base, utils::ColorFromNumber(GridColor));
    grid_->setPalette(palette);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setShowGrid(true);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The row indicator column.
    grid_->verticalHeader()->setFixedWidth(11);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The designed widths, widened where this font needs more for a whole date, time or
    // title; the window then holds every column.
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
    table_->Filtered = filter_ != EventFilter::None;
    try {
        table_->Open();
    } catch (const scada::EDatabaseError&) {
        // No log yet: the viewer stays empty until the next re-read finds one.
        return false;
    }
    return true;
}

void TEventsLogForm::reopen(bool filtered)
{
    if (table_->Active())
        table_->Close();
    table_->Filtered = filtered;
    ensureOpen();
}

void TEventsLogForm::showRows()
{
    model_->SetRows(ReadEventRows(*table_));
    if (model_->rowCount() > 0) {
        const QModelIndex last = model_->index(model_->rowCount() - 1, 0);
        grid_->setCurrentIndex(last);
        grid_->scrollTo(last);
    }
}

void TEventsLogForm::RecordSync()
{
    if (table_->Active()) {
        try {
            table_->RecordSync();
        } catch (const scada::EDatabaseError&) {
            // The file changed under the table (rebuilt or replaced): open it afresh.
            reopen(table_->Filtered);
        }
    } else {
        ensureOpen();
    }
    showRows();
}

void TEventsLogForm::tbFilterClick(QAction* sender)
{
    filter_ =
        sender && sender->isChecked() ? EventFilter(sender->data().toInt()) : EventFilter::None;
    reopen(filter_ != EventFilter::None);
    showRows();
    if (filter_ != EventFilter::None && model_->rowCount() == 0) {
        if (QAction* pressed = FilterButton(filter_))
            pressed->setChecked(false);
        filter_ = EventFilter::None;
        reopen(false);
        showRows();
        utils::MsgDlg(EmptyFilterText, utils::mtCustom, utils::mbOK);
    }
}

void TEventsLogForm::writerPosted()
{
    if (isVisible())
        RecordSync();
}

void TEventsLogForm::showEvent(QShowEvent* event)
{
    if (!placed_ && parentWidget()) {
        // Centred on the main form the first time it is shown.
        placed_ = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
    RecordSync();
}

void TEventsLogForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        RecordSync();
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
