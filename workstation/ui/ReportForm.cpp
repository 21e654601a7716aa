#include "workstation/ui/ReportForm.h"
#include "workstation/ui/ReportPreviewDialog.h"

#include "components/display/ReportGraph.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "utils/ApplicationTitle.h"
#include "utils/ui/ColorChoice.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/Notice.h"
#include "utils/ui/SystemIcons.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/ReportCopies.h"
#include "workstation/model/ReportMoment.h"
#include "workstation/model/TrendRange.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/LEDClock.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ReportTrendPanels.h"
#include "workstation/ui/ReportTrendReadouts.h"
#include "workstation/ui/SettingsFiles.h"
#include "workstation/ui/TrendLook.h"
#include "workstation/ui/WindowHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ws {

namespace {

const QString AllBuildings = QStringLiteral("ВО ВСЕХ");
const QString ReportFileFilter = QStringLiteral("Файлы отчётов (*.rbf)");
constexpr int kLevelButtons = 10;

QString Title()
{
    const QString title = utils::ApplicationTitle();
    return title.isEmpty() ? WorkstationTitle : title;
}

void Message(const QString& text, int kind)
{
    utils::MsgDlgCaption(Title(), text, kind, utils::mbOK);
}

display::TExtFloatFormat FormatOf(ArgFormat format)
{
    switch (format) {
    case ArgFormat::Time:
        return display::efTime;
    case ArgFormat::DateTime:
        return display::efDateTime;
    case ArgFormat::Date:
        return display::efDate;
    }
    return display::efTime;
}

display::TTimeUnit UnitOf(ArgUnit unit)
{
    switch (unit) {
    case ArgUnit::Minutes:
        return display::tuMIN;
    case ArgUnit::Hours:
        return display::tuHOUR;
    case ArgUnit::Days:
        return display::tuDAY;
    }
    return display::tuMIN;
}

void ApplyAxis(display::TReportGraphBase& graph, const TrendRangeAxis& axis)
{
    graph.SetTimeUnit(UnitOf(axis.Unit));
    graph.SetCalibrX(axis.Calibration);
    SetTrendTimeAxis(graph, FormatOf(axis.Format), axis.Step);
}

// The shared trend look with the object's limit lines and the unit in the corner.
void ApplyReportTrendLook(display::TReportGraphBase& graph)
{
    ApplyTrendLook(graph);
    graph.SetShowLimitLines(true);
    AddTrendUnit(graph, QStringLiteral("°C"));
}

// Whether the view ends at the newest row (or shows the whole base): such a view goes on
// showing the newest rows as the base grows.
bool ShowsNewest(const display::TCustomGraph& graph)
{
    const QScrollBar& bar = *graph.HorzScrollBar();
    return graph.GetMaxArg() - graph.GetMinArg() <= graph.GetArgViewRange() ||
           bar.value() >= bar.maximum();
}

void ScrollToNewest(display::TCustomGraph& graph)
{
    graph.SetScrollArg(graph.GetMaxArg() - graph.GetArgViewRange());
}

// Without an object the trends are scaled to the usual grain temperatures.
constexpr double kNoObjectTmax = 35;
constexpr double kNoObjectTmin = -15;

// A trend without rows shows the hours up to now, so that its time labels tell the
// present rather than the start of the calendar.
void EndEmptyViewNow(display::TReportGraphBase& graph)
{
    if (graph.PointCount() > 0)
        return;
    const double now = platform::Now() * graph.ArgAxis()->CalibrScale();
    graph.SetParmArg(now - graph.GetArgViewRange(), now, graph.Step());
}

QString RbfBaseName(const QString& path)
{
    return path.endsWith(QStringLiteral(".rbf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

} // namespace

TReportForm::TReportForm(const ReportFormContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(ReportFormCaption);
    setMinimumSize(1024, 740);
    resize(1024, 740);
    shownObjects_ = context_.ObjectTable;
    shownLevels_ = context_.LevelTable;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* bottom = new QWidget(this);
    buildTrends(top, bottom);
    layout->addWidget(top, 1);
    layout->addWidget(buildControls());
    layout->addWidget(bottom, 1);
    printPanel_ = buildPrintPanel();
    printPanel_->hide();

    silagesList_ = new QTableWidget(this);
    silagesList_->setObjectName(QStringLiteral("SilagesList"));
    silagesList_->setColumnCount(6);
    silagesList_->setHorizontalHeaderLabels(
        {QStringLiteral("Группа"), QStringLiteral("№"), QStringLiteral("Культура"),
         QStringLiteral("Класс"), QStringLiteral("Описание"), QStringLiteral("Емкость (т)")});
    silagesList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    silagesList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    silagesList_->hide();
    connect(silagesList_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { SilagesListDblClick(row); });
    groupList_ = new QTableWidget(this);
    groupList_->setObjectName(QStringLiteral("GroupList"));
    groupList_->setColumnCount(5);
    groupList_->setHorizontalHeaderLabels(
        {QStringLiteral("№ п/п"), QStringLiteral("Описание группы"), QStringLiteral("Об. №"),
         QStringLiteral("Об. №"), QStringLiteral("Об. №")});
    groupList_->setColumnWidth(1, 220);
    // The first column numbers the groups already.
    groupList_->verticalHeader()->hide();
    groupList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    groupList_->hide();
    connect(groupList_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { GroupListDblClick(row); });

    groupBtn_->setEnabled(QFile::exists(context_.FriendsFileName));
    setTables(context_.ObjectTable, context_.LevelTable);
    SetReportObject(nullptr);
    if (!context_.SettingsPath.isEmpty())
        LoadFormPosition(*this, 0, 0, 1024, 740, context_.SettingsPath);
}

TReportForm::~TReportForm()
{
    if (!context_.SettingsPath.isEmpty())
        SaveFormPosition(*this, context_.SettingsPath);
    trend1_->SetActive(false);
    trend2_->SetActive(false);
}

void TReportForm::buildTrends(QWidget* top, QWidget* bottom)
{
    auto* upper = new QVBoxLayout(top);
    upper->setContentsMargins(0, 0, 0, 0);
    // The band over the upper trend: the main form's clock (lent) at its left end, 2 pixels
    // above the trend, the title, and the lent warning panel at its right end.
    upper->setSpacing(2);
    auto* band = new QHBoxLayout;
    clockSlot_ = new QWidget(top);
    clockSlot_->setObjectName(QStringLiteral("ClockPlace"));
    clockSlot_->setFixedSize(LEDClockWidth, LEDClockHeight);
    warningSlot_ = new QWidget(top);
    warningSlot_->setObjectName(QStringLiteral("WarningPlace"));
    warningSlot_->setFixedSize(0, LEDClockHeight);
    title1_ = new QLabel(top);
    title1_->setObjectName(QStringLiteral("TrendTitle1"));
    title1_->setAlignment(Qt::AlignCenter);
    band->addWidget(clockSlot_, 0, Qt::AlignBottom);
    band->addWidget(title1_, 1);
    band->addWidget(warningSlot_, 0, Qt::AlignBottom);
    trend1_ = new display::TReportMultiGraph(top);
    trend1_->setObjectName(QStringLiteral("ReportTrend1"));
    upper->addLayout(band);
    upper->addWidget(trend1_, 1);
    auto* lower = new QVBoxLayout(bottom);
    lower->setContentsMargins(0, 0, 0, 0);
    title2_ = new QLabel(bottom);
    title2_->setObjectName(QStringLiteral("TrendTitle2"));
    title2_->setAlignment(Qt::AlignCenter);
    trend2_ = new display::TReportGraph(bottom);
    trend2_->setObjectName(QStringLiteral("ReportTrend2"));
    lower->addWidget(title2_);
    lower->addWidget(trend2_, 1);

    ApplyReportTrendLook(*trend1_);
    ApplyReportTrendLook(*trend2_);
    // The upper trend's bar scrolls back through the base; the lower one has a bar of its
    // own only in the detail view.
    trend2_->SetArgScroll(false);
    const WorkstationSettings defaults;
    const WorkstationSettings& settings = context_.Settings ? *context_.Settings : defaults;
    static_assert(WorkstationSettings::TrendCount == GroupTrendCount);
    colorsPanel_ = new TTrendColorsPanel(trend1_);
    colorsPanel_->OnLabelClick = [this](int trend) { TrendColorClick(trend); };
    selectPanel_ = new TSelectTrendPanel(trend2_);
    selectPanel_->OnSelect = [this](int index) { SelectTrendBtnsClick(index); };
    for (int i = 0; i < GroupTrendCount; ++i) {
        trendColors_[i] = settings.TrendColor[i];
        trend1_->SetTrendColor(i, int(trendColors_[i]));
        colorsPanel_->SetColor(i, trendColors_[i]);
    }
    trend2_->SetDrawColor(int(trendColors_[0]));
    // The marker with its read-outs on the left button; the right button takes it off
    // again, or opens the trend's panel when there is none.
    readouts1_ = new TReportTrendReadouts(trend1_, 1);
    readouts2_ = new TReportTrendReadouts(trend2_, 2);
    trend1_->OnMouseUp = [this](display::TCustomGraph*, Qt::MouseButton button,
                                Qt::KeyboardModifiers, int x,
                                int y) { TrendMouseUp(0, button, QPoint(x, y)); };
    trend2_->OnMouseUp = [this](display::TCustomGraph*, Qt::MouseButton button,
                                Qt::KeyboardModifiers, int x,
                                int y) { TrendMouseUp(1, button, QPoint(x, y)); };
    // Each trend scrolls the other along, so both show the same hours.
    trend2_->OnArgScroll = [this](display::TCustomGraph*, double arg) {
        followScroll(*trend1_, arg);
    };
    trend1_->OnArgScroll = [this](display::TCustomGraph*, double arg) {
        if (!detail_)
            followScroll(*trend2_, arg);
    };
}

std::array<display::TReportGraphBase*, 2> TReportForm::trends() const
{
    return {trend1_, trend2_};
}

void TReportForm::followScroll(display::TCustomGraph& graph, double arg)
{
    if (scrolling_)
        return;
    scrolling_ = true;
    graph.SetScrollArg(arg);
    scrolling_ = false;
}

QWidget* TReportForm::buildControls()
{
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* levelRow = new QHBoxLayout;
    auto* row = new QHBoxLayout;
    rows->addLayout(levelRow);
    rows->addLayout(row);
    levels_ = new QButtonGroup(box);
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(g == 0 ? QStringLiteral("  Уровни  ") : QString(), box);
        group->setObjectName(QStringLiteral("LevelRadioGroup%1").arg(g + 1));
        auto* buttons = new QHBoxLayout(group);
        for (int k = 0; k < kLevelButtons; ++k) {
            const int level = g * kLevelButtons + k;
            auto* button = new QRadioButton(QString::number(level + 1), group);
            levels_->addButton(button, level);
            buttons->addWidget(button);
        }
        levelRow->addWidget(group);
        (g == 0 ? levelBox1_ : levelBox2_) = group;
    }
    connect(levels_, &QButtonGroup::idClicked, this, [this](int id) { LevelRadioGroupClick(id); });

    auto* rangeBox = new QGroupBox(QStringLiteral("Промежуток времени, отображаемый в кадре"), box);
    rangeBox->setObjectName(QStringLiteral("TimeRangeRadioGroup"));
    rangeBox_ = rangeBox;
    auto* rangeRow = new QHBoxLayout(rangeBox);
    ranges_ = new QButtonGroup(rangeBox);
    const QStringList names{QStringLiteral("Смена"), QStringLiteral("Сутки"),
                            QStringLiteral("Неделя"), QStringLiteral("Месяц")};
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(names[i], rangeBox);
        ranges_->addButton(button, i);
        rangeRow->addWidget(button);
    }
    ranges_->button(0)->setChecked(true);
    connect(ranges_, &QButtonGroup::idClicked, this, &TReportForm::SelectTimeRange);
    row->addWidget(rangeBox, 1);

    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const QString& name, const QString& caption, auto handler) {
        auto* button = new QPushButton(caption, box);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("FactoryMapBtn"), QStringLiteral("Общая план-схема"), [this] {
        hide();
        if (ShowFactoryMap)
            ShowFactoryMap();
    });
    objectMapBtn_ =
        addButton(QStringLiteral("ObjectMapBtn"), QStringLiteral("Карта объекта"), [this] {
            if (!ShowObjectMap)
                return;
            ShowObjectMap();
            hide();
        });
    addButton(QStringLiteral("SelectObjectBtn"), QStringLiteral("Выбор объекта"),
              &TReportForm::SelectObjectBtnClick);
    groupBtn_ = addButton(QStringLiteral("SelectGroupBtn"), QStringLiteral("Выбор группы"),
                          &TReportForm::SelectGroupBtnClick);
    addButton(QStringLiteral("PrintReportBtn"), QStringLiteral("Журнал температур"),
              &TReportForm::PrintReportBtnClick);
    row->addLayout(buttons);

    auto* copies = new QVBoxLayout;
    buttons = copies;
    saveBtn_ = addButton(QStringLiteral("SaveReportBtn"), QStringLiteral("Сохранить"),
                         &TReportForm::SaveReportBtnClick);
    saveBtn_->setToolTip(QStringLiteral("Сохранить отчёт"));
    openBtn_ = addButton(QStringLiteral("OpenReportBtn"), QStringLiteral("Открыть"),
                         &TReportForm::OpenReportBtnClick);
    openBtn_->setToolTip(QStringLiteral("Открыть копию"));
    actualBtn_ = addButton(QStringLiteral("ActualReportBtn"), QStringLiteral("Текущий"),
                           &TReportForm::ActualReportBtnClick);
    actualBtn_->setToolTip(QStringLiteral("Текущий отчёт"));
    actualBtn_->setEnabled(false);
    row->addLayout(copies);
    return box;
}

QWidget* TReportForm::buildPrintPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("Параметры печати"), this);
    panel->setObjectName(QStringLiteral("PrintSettingPanel"));
    panel->setAutoFillBackground(true);
    auto* grid = new QVBoxLayout(panel);
    datePicker_ = new QDateEdit(panel);
    datePicker_->setObjectName(QStringLiteral("ReportDatePicker"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    timePicker_ = new QTimeEdit(panel);
    timePicker_->setObjectName(QStringLiteral("ReportTimePicker"));
    timePicker_->setDisplayFormat(QStringLiteral("HH:mm"));
    // The arrows go round the clock: from 00 an hour back is 23 of the day before, which
    // is where the newest rows are in the first hour of a day.
    timePicker_->setWrapping(true);
    buildBox_ = new QComboBox(panel);
    buildBox_->setObjectName(QStringLiteral("SelectBuildBox"));
    grid->addWidget(new QLabel(QStringLiteral("дата:"), panel));
    grid->addWidget(datePicker_);
    grid->addWidget(new QLabel(QStringLiteral("время:"), panel));
    grid->addWidget(timePicker_);
    grid->addWidget(new QLabel(QStringLiteral("Для какого строения (силкорпуса):"), panel));
    grid->addWidget(buildBox_);
    auto* row = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("Просмотр"), panel);
    preview->setObjectName(QStringLiteral("PreviewBtn"));
    auto* print = new QPushButton(QStringLiteral("Печать"), panel);
    print->setObjectName(QStringLiteral("PrintBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), panel);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(preview);
    row->addWidget(print);
    row->addWidget(cancel);
    grid->addLayout(row);
    connect(preview, &QPushButton::clicked, this, [this] { PrintBtnClick(1); });
    connect(print, &QPushButton::clicked, this, [this] { PrintBtnClick(2); });
    connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
    // The pickers choose a record of the level base (ReportMomentChoice); "now" (tag 0)
    // means the current values.
    connect(timePicker_, &QTimeEdit::userTimeChanged, this, [this](const QTime& time) {
        if (!showingMoment_)
            ReportTimePickerChange(time);
    });
    connect(datePicker_, &QDateEdit::userDateChanged, this, [this](const QDate& date) {
        if (!showingMoment_)
            ReportDatePickerCloseUp(date);
    });

    buildBox_->addItem(AllBuildings, 0);
    if (context_.Model && context_.Settings) {
        for (int b = 1; b <= WorkstationSettings::BuildCount; ++b) {
            SilageReports rows;
            if (FillSilageReports(*context_.Model, b, rows).LevelCount == 0)
                continue;
            const QString title = context_.Settings->BuildTitle[b - 1];
            buildBox_->addItem(title.isEmpty() ? QStringLiteral("Строение %1").arg(b) : title, b);
        }
    }
    panel->adjustSize();
    return panel;
}

void TReportForm::setTables(scada::TRBTable* objects, scada::TRBTable* levels)
{
    // Another pair of bases leaves the detail view.
    detail_ = false;
    rangeBox_->setEnabled(true);
    trend1_->SetActive(false);
    trend2_->SetActive(false);
    shownObjects_ = objects;
    shownLevels_ = levels;
    source1_.SetDataSet(objects);
    source2_.SetDataSet(levels);
    trend1_->SetReport(objects ? &source1_ : nullptr);
    trend2_->SetReport(levels ? &source2_ : nullptr);
    applyRange(range_);
}

void TReportForm::ShowReports(PlantObject* object)
{
    show();
    raise();
    activateWindow();
    BorrowControls();
    shown_ = true;
    if (object != reportSilage_ || !object)
        SetReportObject(object);
    RefreshSilageTrend();
    RefreshLevelTrend();
    scrollToNewest();
}

void TReportForm::SetReportObject(PlantObject* object, const TSilageGroup* group)
{
    trend1_->SetActive(false);
    trend2_->SetActive(false);
    group_ = group ? std::optional<TSilageGroup>(*group) : std::nullopt;
    items_ =
        context_.Model ? MakeReportTrendItems(*context_.Model, object, group) : ReportTrendItems{};
    // The level trend follows the first trend that has levels (an object without
    // suspensions has none).
    const int first = FirstSelectableItem(items_);
    reportSilage_ = first >= 0 ? context_.Model->ObjectAt(items_[first].Slot) : nullptr;
    for (int t = 0; t < display::TReportMultiGraph::TrendCount; ++t)
        trend1_->SetValueField(t, QString());
    colorsPanel_->SetCaptions(items_);
    selectPanel_->SetItems(items_);
    selectPanel_->Select(first);
    // The panels spoke of the trends of the object before: they close with it.
    colorsPanel_->hide();
    selectPanel_->hide();
    updateObjectMapBtn();
    if (!reportSilage_ && !group_) {
        trend2_->SetValueField(QString());
        for (display::TReportGraphBase* graph : trends()) {
            graph->SetShowLimitLines(false);
            SetTrendScale(*graph, kNoObjectTmax, kNoObjectTmin);
            EndEmptyViewNow(*graph);
        }
        title1_->clear();
        title2_->clear();
        levelBox1_->setEnabled(false);
        levelBox2_->setEnabled(false);
        levels_->setExclusive(false);
        for (QAbstractButton* b : levels_->buttons())
            b->setChecked(false);
        levels_->setExclusive(true);
        return;
    }
    if (group_) {
        title1_->setText(group_->Description);
    } else {
        QString title = reportSilage_->HintText();
        if (reportSilage_->GetLevelCount() > 1)
            title += QStringLiteral(": максимальная температура");
        title1_->setText(title);
    }
    for (int t = 0; t < GroupTrendCount; ++t)
        if (items_[t].Slot >= 0)
            trend1_->SetValueField(t, SilageParamName(items_[t].Slot));
    followTrend(first);
    RefreshSilageTrend();
}

void TReportForm::SelectTrendBtnsClick(int index)
{
    if (index < 0 || index >= GroupTrendCount || !items_[index].Selectable || !context_.Model)
        return;
    selectPanel_->Select(index);
    reportSilage_ = context_.Model->ObjectAt(items_[index].Slot);
    updateObjectMapBtn();
    followTrend(index);
    // The upper trend's scale and limits are those of the object followed.
    RefreshSilageTrend();
}

// The lower trend shows the levels of trend `index`'s object (ReportSilage), in its colour.
void TReportForm::followTrend(int index)
{
    trend2_->SetDrawColor(int(trendColors_[std::max(index, 0)]));
    EnableLevelButtons();
    SelectLevel(0);
}

void TReportForm::updateObjectMapBtn()
{
    objectMapBtn_->setEnabled(
        reportSilage_ && (reportSilage_->GetLevelCount() > 1 || reportSilage_->TSBCount() > 1));
}

void TReportForm::TrendMouseUp(int trend, Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::RightButton)
        return;
    TReportTrendReadouts* readouts = trend == 0 ? readouts1_ : readouts2_;
    if (readouts->Shown()) {
        readouts->Hide();
        return;
    }
    if (trend == 0)
        showPanelAt(colorsPanel_, trend1_, pos);
    else if (group_)
        showPanelAt(selectPanel_, trend2_, pos);
}

// Shows a panel of the trend at the click, kept inside the trend.
void TReportForm::showPanelAt(QWidget* panel, QWidget* trend, QPoint pos)
{
    panel->adjustSize();
    const int x = std::clamp(pos.x(), 0, std::max(0, trend->width() - panel->width()));
    const int y = std::clamp(pos.y(), 0, std::max(0, trend->height() - panel->height()));
    panel->move(x, y);
    panel->show();
    panel->raise();
}

void TReportForm::TrendColorClick(int trend)
{
    if (trend < 0 || trend >= GroupTrendCount)
        return;
    const std::optional<uint32_t> color = utils::ChooseColorNumber(
        this, trendColors_[trend], QStringLiteral("Цвет тренда %1").arg(trend + 1));
    if (color)
        SetTrendColor(trend, *color);
}

void TReportForm::SetTrendColor(int trend, uint32_t color)
{
    if (trend < 0 || trend >= GroupTrendCount)
        return;
    trendColors_[trend] = color;
    trend1_->SetTrendColor(trend, int(color));
    colorsPanel_->SetColor(trend, color);
    if (selectPanel_->Selected() == trend)
        trend2_->SetDrawColor(int(color));
    trend1_->Paint();
    if (!context_.SettingsPath.isEmpty() && !WriteTrendColor(context_.SettingsPath, trend, color))
        Message(QStringLiteral("Не удалось записать цвет тренда в файл настроек ") +
                    context_.SettingsPath,
                utils::mtWarning);
}

void TReportForm::ReportRowWritten(const scada::TDataSet* table)
{
    if (!table)
        return;
    // Each trend keeps following the newest rows when it showed them (the refreshes).
    if (table == shownObjects_)
        RefreshSilageTrend();
    if (table == (detail_ ? context_.DetalTable : shownLevels_))
        RefreshLevelTrend();
}

void TReportForm::EnableLevelButtons()
{
    const int n = reportSilage_ ? reportSilage_->GetLevelCount() : 0;
    levelBox1_->setEnabled(n >= 2);
    levelBox2_->setEnabled(n >= 11);
    for (int level = 0; level < 2 * kLevelButtons; ++level)
        levels_->button(level)->setEnabled(level < n);
}

void TReportForm::SelectLevel(int level)
{
    if (QAbstractButton* button = levels_->button(level))
        button->setChecked(true);
    LevelRadioGroupClick(level);
}

void TReportForm::LevelRadioGroupClick(int level)
{
    if (!reportSilage_) {
        trend2_->SetValueField(QString());
        title2_->clear();
        return;
    }
    trend2_->SetActive(false);
    trend2_->SetValueField(LevelParamName(reportSilage_->Slot, level));
    QString title = reportSilage_->HintText();
    if (reportSilage_->GetLevelCount() >= 2)
        title += (reportSilage_->TSBCount() < 2
                      ? QStringLiteral(": температура на уровне ")
                      : QStringLiteral(": максимальная температура на уровне ")) +
                 QString::number(level + 1);
    title2_->setText(title);
    RefreshLevelTrend();
}

void TReportForm::RefreshSilageTrend()
{
    if (!isVisible() || !shown_ || !reportSilage_ || !shownObjects_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool newest = ShowsNewest(*trend1_);
    trend1_->SetActive(true);
    trend1_->Refresh();
    trend1_->SetShowLimitLines(true);
    SetTrendScale(*trend1_, reportSilage_->TMAX, reportSilage_->TMIN);
    if (newest)
        ScrollToNewest(*trend1_);
    EndEmptyViewNow(*trend1_);
    QApplication::restoreOverrideCursor();
}

void TReportForm::RefreshLevelTrend()
{
    if (!isVisible() || !shown_ || !reportSilage_ || !shownLevels_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool newest = ShowsNewest(*trend2_);
    trend2_->SetActive(true);
    trend2_->Refresh();
    trend2_->SetShowLimitLines(true);
    SetTrendScale(*trend2_, reportSilage_->TMAX, reportSilage_->TMIN);
    if (newest)
        ScrollToNewest(*trend2_);
    EndEmptyViewNow(*trend2_);
    QApplication::restoreOverrideCursor();
}

void TReportForm::applyRange(int index)
{
    range_ = index;
    const TrendRangeAxis axis = RangeAxis(RangeOfIndex(index));
    ApplyAxis(*trend1_, axis);
    ApplyAxis(*trend2_, axis);
}

void TReportForm::SelectTimeRange(int index)
{
    if (QAbstractButton* button = ranges_->button(index))
        button->setChecked(true);
    trend1_->SetActive(false);
    trend2_->SetActive(false);
    applyRange(index);
    RefreshSilageTrend();
    RefreshLevelTrend();
    scrollToNewest();
}

void TReportForm::scrollToNewest()
{
    for (display::TReportGraphBase* graph : trends()) {
        if (graph->RecordArgs().empty()) {
            EndEmptyViewNow(*graph);
            continue;
        }
        ScrollToNewest(*graph);
    }
}

void TReportForm::BorrowControls()
{
    if (!Lender || !isVisible())
        return;
    const LentControls fresh = Lender();
    lent_.Clock = borrowed_.Kept(fresh.Clock, lent_.Clock);
    lent_.Warning = borrowed_.Kept(fresh.Warning, lent_.Warning);
    lent_.Window = fresh.Window;
    WatchLenderWindow(this, lenderWindow_, lent_.Window);
    // The warning's place is kept while it is away too, so that nothing moves when it
    // comes and goes.
    if (lent_.Warning)
        warningSlot_->setFixedSize(lent_.Warning->sizeHint());
    borrowed_.Borrow(lent_.Clock, clockSlot_, QPoint(0, 0));
    borrowed_.Borrow(lent_.Warning, warningSlot_, QPoint(0, 0));
}

void TReportForm::ReturnControls()
{
    borrowed_.ReturnAll();
}

bool TReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lenderWindow_ && watched != this && event->type() == QEvent::WindowActivate)
        ReturnControls();
    return QWidget::eventFilter(watched, event);
}

void TReportForm::hideEvent(QHideEvent* event)
{
    ReturnControls();
    shown_ = false;
    trend1_->SetActive(false);
    trend2_->SetActive(false);
    QWidget::hideEvent(event);
}

void TReportForm::changeEvent(QEvent* event)
{
    // Minimising or restoring this form minimises or restores the whole program.
    FollowProgramWindowState(*this, *event);
    // The dispatcher came back to this form: the lent controls come with him.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        BorrowControls();
    QWidget::changeEvent(event);
}

void TReportForm::closeEvent(QCloseEvent* event)
{
    // One of the program's main screens: its close box closes the program, after the
    // main form's question; the screen switch hides it instead.
    if (CloseRequested) {
        event->ignore();
        CloseRequested(event->spontaneous());
        return;
    }
    QWidget::closeEvent(event);
}

void TReportForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (silagesList_->isVisible() || groupList_->isVisible())) {
        hideLists();
        return;
    }
    if (DetailKey(event->key(), event->modifiers()))
        return;
    QWidget::keyPressEvent(event);
}

bool TReportForm::DetailKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    if ((modifiers & (chord | Qt::ShiftModifier)) != chord ||
        (key != Qt::Key_P && key != Qt::Key_O))
        return false;
    if (!context_.Settings || !context_.Settings->DetalReport ||
        RangeOfIndex(range_) != TimeRange::Shift)
        return false;
    if (key == Qt::Key_P && !context_.DetalTable)
        return false;
    showDetail(key == Qt::Key_P);
    return true;
}

void TReportForm::showDetail(bool on)
{
    detail_ = on;
    rangeBox_->setEnabled(!on);
    trend2_->SetActive(false);
    scada::TRBTable* table = on ? context_.DetalTable : shownLevels_;
    source2_.SetDataSet(table);
    trend2_->SetReport(table ? &source2_ : nullptr);
    // A row every 90 s: date and time on the axis, five minutes a step, and a scroll bar
    // of its own through the month of rows.
    ApplyAxis(*trend2_, on ? TrendRangeAxis{ArgFormat::DateTime, ArgUnit::Minutes, 0.1, 5}
                           : RangeAxis(TimeRange::Shift));
    trend2_->SetArgScroll(on);
    RefreshLevelTrend();
    scrollToNewest();
}

// --- object and group selection -------------------------------------------------------

void TReportForm::SelectObjectBtnClick()
{
    if (!context_.Model)
        return;
    silagesList_->setRowCount(0);
    int current = -1;
    for (PlantObject* object : context_.Model->SilageSlots) {
        if (!object)
            continue;
        const int row = silagesList_->rowCount();
        silagesList_->insertRow(row);
        const QStringList cells{object->Group,     object->Number,
                                object->Culture,   object->GrainClass,
                                object->LabelText, QString::number(double(object->Capacity))};
        for (int c = 0; c < cells.size(); ++c)
            silagesList_->setItem(row, c, new QTableWidgetItem(cells[c]));
        silagesList_->item(row, 0)->setData(Qt::UserRole, object->Slot);
        if (object == reportSilage_)
            current = row;
    }
    silagesList_->setGeometry(20, 60, 640, silagesList_->parentWidget()->height() - 120);
    if (current >= 0)
        silagesList_->selectRow(current);
    groupList_->hide();
    silagesList_->show();
    silagesList_->raise();
    silagesList_->setFocus();
}

void TReportForm::SilagesListDblClick(int row)
{
    QTableWidgetItem* item = silagesList_->item(row, 0);
    if (!item)
        return;
    PlantObject* object = context_.Model->ObjectAt(item->data(Qt::UserRole).toInt());
    silagesList_->hide();
    if (SelectSilage)
        SelectSilage(object);
    else
        SetReportObject(object);
    RefreshLevelTrend();
}

void TReportForm::SelectGroupBtnClick()
{
    reportGroups_ = ReadFriendsFile(context_.FriendsFileName);
    groupList_->setRowCount(int(reportGroups_.size()));
    for (int r = 0; r < int(reportGroups_.size()); ++r) {
        const TSilageGroup& group = reportGroups_[r];
        groupList_->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        groupList_->setItem(r, 1, new QTableWidgetItem(group.Description));
        for (int t = 0; t < GroupTrendCount; ++t) {
            const PlantObject* object =
                context_.Model ? context_.Model->ObjectAt(group.Slots[t]) : nullptr;
            groupList_->setItem(r, 2 + t,
                                new QTableWidgetItem(object ? object->Number : QString()));
        }
    }
    groupList_->setGeometry(20, 60, 640, height() - 120);
    silagesList_->hide();
    groupList_->show();
    groupList_->raise();
    groupList_->setFocus();
}

void TReportForm::GroupListDblClick(int row)
{
    if (row < 0 || row >= int(reportGroups_.size()))
        return;
    const TSilageGroup group = reportGroups_[row];
    PlantObject* first = context_.Model ? context_.Model->ObjectAt(FirstGroupSlot(group)) : nullptr;
    hideLists();
    if (!first) {
        Message(QStringLiteral("В группе \"%1\" нет ни одного объекта.").arg(group.Description),
                utils::mtWarning);
        return;
    }
    SetReportObject(first, &group);
    RefreshLevelTrend();
}

void TReportForm::hideLists()
{
    silagesList_->hide();
    groupList_->hide();
    reportGroups_.clear();
    update();
}

// --- report copies --------------------------------------------------------------------

void TReportForm::SaveReportBtnClick()
{
    const double t = platform::Now();
    const QString folder = QDir(context_.DataDirectory).filePath(ReportsFolderName);
    QDir().mkpath(folder);
    const ReportCopyPair proposed = MakeReportCopyNames(folder, t);
    QFileDialog dialog(this, QStringLiteral("Сохранить отчёт"), folder, ReportFileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QFileInfo(proposed.TmaxPath()).fileName());
    if (utils::RunModalDialog(dialog, QDialog::Rejected, dialog.windowTitle()) !=
            QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return;
    SaveReportCopy(QFileInfo(dialog.selectedFiles().first()).path(), t);
}

bool TReportForm::SaveReportCopy(const QString& folder, double dateTime)
{
    if (!shownObjects_ || !shownLevels_)
        return false;
    const ReportCopyPair names = MakeReportCopyNames(folder, dateTime);
    utils::NoticeWindow* notice =
        utils::ShowNotice(QStringLiteral("ОЖИДАЙТЕ !"),
                          QStringLiteral("Идёт сохранение отчёта ..."), utils::IDI_ASTERISK);
    const QString error =
        CopyReportPair(shownObjects_->FileName(), shownLevels_->FileName(), names);
    utils::HideNotice(notice);
    if (!error.isEmpty()) {
        Message(error, utils::mtError);
        return false;
    }
    Message(QStringLiteral("Созданы файлы отчётов:\n") + names.TmaxPath() + QStringLiteral(";\n") +
                names.TLmaxPath(),
            utils::mtInformation);
    return true;
}

void TReportForm::OpenReportBtnClick()
{
    const QString folder = QDir(context_.DataDirectory).filePath(ReportsFolderName);
    QFileDialog dialog(this, QStringLiteral("Открыть копию"), folder, ReportFileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (utils::RunModalDialog(dialog, QDialog::Rejected, dialog.windowTitle()) !=
            QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return;
    OpenReportCopy(dialog.selectedFiles().first());
}

bool TReportForm::OpenReportCopy(const QString& path)
{
    const std::optional<ReportCopyPair> pair = ParseReportCopyName(path);
    if (!pair) {
        Message(
            QStringLiteral("Файл %1 не является копией отчёта.\nКопия отчёта - это пара файлов "
                           "Tmax_XXXXXXXX_дд-мм-гг_чч-мм.rbf и TLmax_XXXXXXXX_дд-мм-гг_чч-мм.rbf.")
                .arg(QFileInfo(path).fileName()),
            utils::mtWarning);
        return false;
    }
    for (const QString& file : {pair->TmaxPath(), pair->TLmaxPath()}) {
        if (!QFileInfo(file).isFile()) {
            Message(QStringLiteral("Нет файла копии отчёта:\n") + file, utils::mtWarning);
            return false;
        }
    }
    trend1_->SetActive(false);
    trend2_->SetActive(false);
    copyTable1_.Close();
    copyTable2_.Close();
    copyTable1_.SetFileName(RbfBaseName(pair->TmaxPath()));
    copyTable2_.SetFileName(RbfBaseName(pair->TLmaxPath()));
    setTables(&copyTable1_, &copyTable2_);
    saveBtn_->setEnabled(false);
    actualBtn_->setEnabled(true);
    setWindowTitle(ReportFormCaption + QStringLiteral(" (копия отчёта от ") + pair->TimeText() +
                   QStringLiteral(")"));
    RefreshSilageTrend();
    RefreshLevelTrend();
    return true;
}

void TReportForm::ActualReportBtnClick()
{
    setWindowTitle(ReportFormCaption + QStringLiteral(" (текущий отчёт)"));
    setTables(context_.ObjectTable, context_.LevelTable);
    copyTable1_.Close();
    copyTable2_.Close();
    RefreshSilageTrend();
    RefreshLevelTrend();
    saveBtn_->setEnabled(true);
    actualBtn_->setEnabled(false);
}

// --- the printed report ---------------------------------------------------------------

void TReportForm::ReportDatePickerCloseUp(const QDate& date)
{
    const double day = platform::FromQDateTime(QDateTime(date, QTime(0, 0)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    momentChoice_.ChooseDate(day, platform::Now());
    QApplication::restoreOverrideCursor();
    showMoment();
}

void TReportForm::ReportTimePickerChange(const QTime& time)
{
    momentChoice_.StepTime(time.msecsSinceStartOfDay() / 86400000.0, platform::Now());
    showMoment();
}

// The pickers show the chosen moment; the time picker's tag tells a record (1) from the
// current values (0).
void TReportForm::showMoment()
{
    showingMoment_ = true;
    datePicker_->setDate(platform::ToQDateTime(momentChoice_.Date()).date());
    timePicker_->setTime(QTime::fromMSecsSinceStartOfDay(
        int(std::lround(momentChoice_.TimeOfDay() * 86400000.0)) % 86400000));
    timePicker_->setProperty("Tag", momentChoice_.RecordChosen() ? 1 : 0);
    showingMoment_ = false;
}

void TReportForm::PrintReportBtnClick()
{
    // The level base brought up to date: its record times, newest last.
    std::vector<double> times;
    if (shownLevels_) {
        try {
            times = shownLevels_->ReadSeries({}, 0.0).Times;
        } catch (const std::exception&) {
            // A base that cannot be read offers no records; printing reports its error.
        }
    }
    momentChoice_.Reset(std::move(times), platform::Now());
    showMoment();
    buildBox_->setCurrentIndex(0);
    printPanel_->adjustSize();
    const QWidget* host = printPanel_->parentWidget();
    printPanel_->move((host->width() - printPanel_->width()) / 2,
                      (host->height() - printPanel_->height()) / 2);
    printPanel_->show();
    printPanel_->raise();
}

std::vector<int> TReportForm::chosenBuildings() const
{
    const int chosen = buildBox_->currentData().toInt();
    if (chosen > 0)
        return {chosen};
    std::vector<int> all;
    for (int i = 1; i < buildBox_->count(); ++i)
        all.push_back(buildBox_->itemData(i).toInt());
    return all;
}

PrintedReportTitles TReportForm::titlesOf(int build) const
{
    PrintedReportTitles titles;
    titles.Build = build;
    if (context_.Settings && build >= 1 && build <= WorkstationSettings::BuildCount) {
        const WorkstationSettings& s = *context_.Settings;
        titles.DeptTitle = s.DeptTitle[build - 1];
        titles.BuildTitle = s.BuildTitle[build - 1];
        titles.Chief = s.Chief[build - 1];
        titles.FirstColHeader = s.FirstColHeader[build - 1];
        titles.FactoryTitle = s.FactoryTitle;
    }
    const QDateTime t = platform::ToQDateTime(moment_.Time);
    titles.Date = t.toString(QStringLiteral("dd.MM.yyyy"));
    titles.Time = t.toString(QStringLiteral("HH:mm"));
    titles.Ambient = AmbientText(moment_.Ambient);
    return titles;
}

void TReportForm::ShowBuildNotice()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    notice_ = utils::ShowNotice(QStringLiteral("ОЖИДАЙТЕ !"),
                                QStringLiteral("Идёт формирование отчёта"), utils::IDI_ASTERISK);
}

void TReportForm::HideBuildNotice()
{
    utils::HideNotice(qobject_cast<utils::NoticeWindow*>(notice_.data()));
    QApplication::restoreOverrideCursor();
}

void TReportForm::PrintBtnClick(int mode)
{
    if (!context_.Model || !shownObjects_ || !shownLevels_)
        return;
    const bool now = timePicker_->property("Tag").toInt() == 0;
    // "Now": the data buses first write a report row each, and the newest rows are read
    // (nothing lies at or after the present moment).
    if (now && context_.WriteReportRows)
        context_.WriteReportRows();
    const double dt = now ? platform::Now() : momentChoice_.Moment();
    printPanel_->hide();

    QPrinter printer(QPrinter::HighResolution);
    const WorkstationSettings defaults;
    const WorkstationSettings& s = context_.Settings ? *context_.Settings : defaults;
    SetupReportPage(printer, QMarginsF(s.LeftMargin, s.TopMargin, s.RightMargin, s.BottomMargin));
    // The dialogs belong to the window the panel was on (this form or the object map).
    QWidget* owner = printPanel_->window();
    if (mode == 2) {
        const bool chosen = ChoosePrinter ? ChoosePrinter(printer) : [&] {
            QPrintDialog dialog(&printer, owner);
            return utils::RunModalDialog(dialog, QDialog::Rejected, dialog.windowTitle()) ==
                   QDialog::Accepted;
        }();
        if (!chosen)
            return;
    }

    bool flag = false;
    bool& building = context_.ReportBuilding ? *context_.ReportBuilding : flag;
    const QString folder =
        context_.TempFolder.isEmpty() ? QDir::currentPath() : context_.TempFolder;
    try {
        ReportTableBuilder builder(*context_.Model, *shownObjects_, *shownLevels_, building, this);
        moment_ = builder.Build(dt, chosenBuildings(), folder);
    } catch (const EReportError& e) {
        Message(e.Text(), utils::mtWarning);
        return;
    } catch (const std::exception& e) {
        Message(PrintFailureText + QStringLiteral("\n") + QString::fromUtf8(e.what()),
                utils::mtError);
        return;
    }
    RefreshSilageTrend();
    RefreshLevelTrend();

    std::vector<BuildingReport> reports;
    for (const BuildReport& report : moment_.Builds) {
        if (report.LeftOut > 0)
            Message(QStringLiteral("В строении %1 больше %2 объектов: %3 из них не вошли в отчёт.")
                        .arg(report.Build)
                        .arg(SilageReportCount)
                        .arg(report.LeftOut),
                    utils::mtWarning);
        reports.push_back({QDir(folder).filePath(QRBuildFileName(report.Build)), report.LevelCount,
                           titlesOf(report.Build)});
    }
    const auto removeTables = [&reports] {
        for (const BuildingReport& report : reports)
            QFile::remove(report.TablePath);
    };
    try {
        if (mode == 2) {
            // Every building in one document: a file output keeps them all, in order.
            PaintTemperatureReports(printer, reports, s.ColoredPrint);
        } else {
            for (const BuildingReport& report : reports) {
                TReportPreviewDialog preview(&printer, owner);
                preview.setWindowTitle(QStringLiteral("Просмотр отчёта"));
                connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                        [&](QPrinter* p) { PaintTemperatureReports(*p, {report}, true); });
                utils::RunModalDialog(preview, QDialog::Rejected, preview.windowTitle());
            }
        }
    } catch (const std::exception& e) {
        removeTables();
        Message(PrintFailureText + QStringLiteral("\n") + QString::fromUtf8(e.what()),
                utils::mtError);
        return;
    }
    removeTables();
}

} // namespace ws
