/*
 * Runs the report form. The constructor builds the trend pair, the band of controls between the
 * trends, the hidden print panel and the object lists, and wires their callbacks back into the
 * form. A choice of object or group goes through SetReportObject into items_, reportSilage_ and
 * the trend panels. followTrend and SelectLevel then set up the lower trend before the two
 * refreshes reread the shown bases. Refreshes happen only while the form is visible, has been
 * marked shown by ShowReports and has an object. hideEvent clears that mark and stops the trends.
 */
#include "workstation/ui/ReportForm.h"

#include "components/display/ReportGraph.h"
#include "platform/DateTime.h"
#include "utils/ui/ColorChoice.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/TrendRange.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/ui/ReportObjectLists.h"
#include "workstation/ui/ReportPrintJob.h"
#include "workstation/ui/ReportPrintPanel.h"
#include "workstation/ui/ReportTrendPair.h"
#include "workstation/ui/ReportTrendPanels.h"
#include "workstation/ui/SettingsFiles.h"
#include "workstation/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ws {

TReportForm::TReportForm(const ReportFormContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(kReportFormCaption);
    setMinimumSize(1024, 740);
    resize(1024, 740);
    shownObjects_ = context_.ObjectTable;
    shownLevels_ = context_.LevelTable;

    // The top and bottom widgets get stretch 1 and the control band gets 0, so the two trends
    // split the spare height evenly and the controls keep their natural height.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* bottom = new QWidget(this);
    buildParts(top, bottom);
    layout->addWidget(top, 1);
    layout->addWidget(buildControls());
    layout->addWidget(bottom, 1);
    printPanel_ = new TReportPrintPanel(context_.Model, context_.Settings, this);
    // The panel's preview and print buttons reach PrintBtnClick with mode 1 or 2.
    printPanel_->OnPrint = [this](int mode) { PrintBtnClick(mode); };
    printPanel_->hide();
    lists_ = std::make_unique<TReportObjectLists>(*this, context_.Model, context_.FriendsFileName);
    // When the main form has set SelectSilage, the choice is routed through it instead of being
    // applied here. In both cases the level trend is reread afterwards.
    lists_->OnObject = [this](PlantObject* object) {
        if (SelectSilage)
            SelectSilage(object);
        else
            SetReportObject(object);
        RefreshLevelTrend();
    };
    // SetReportObject copies the group into group_, so the list's group object need not outlive
    // this call.
    lists_->OnGroup = [this](PlantObject* first, const TSilageGroup& group) {
        SetReportObject(first, &group);
        RefreshLevelTrend();
    };

    // The file's presence is checked once, here. The group button is not re-enabled later by this
    // code.
    groupBtn_->setEnabled(QFile::exists(context_.FriendsFileName));
    // setTables applies the axis of the stored range_, which starts at 0. SetReportObject(nullptr)
    // then opens the form on the no-object view.
    setTables(context_.ObjectTable, context_.LevelTable);
    SetReportObject(nullptr);
    // Defaults to the top-left corner at the minimum size of 1024 by 740.
    if (!context_.SettingsPath.isEmpty())
        LoadFormPosition(*this, 0, 0, 1024, 740, context_.SettingsPath);
}

TReportForm::~TReportForm()
{
    if (!context_.SettingsPath.isEmpty())
        SaveFormPosition(*this, context_.SettingsPath);
    // The trends are stopped before the parts are destroyed.
    trends_->SetActive(false);
    // The panel may be lent to another form that outlives this one.
    printPanel_->OnPrint = nullptr;
}

void TReportForm::buildParts(QWidget* top, QWidget* bottom)
{
    trends_ = std::make_unique<TReportTrendPair>(*top, *bottom, context_.Settings);
    // The colour labels and the trend selection buttons report back into the form. Out-of-range
    // indices are rejected there.
    trends_->ColorsPanel()->OnLabelClick = [this](int trend) { TrendColorClick(trend); };
    trends_->SelectPanel()->OnSelect = [this](int index) { SelectTrendBtnsClick(index); };
}

display::TReportMultiGraph* TReportForm::Trend1() const
{
    return trends_->Upper();
}

display::TReportGraph* TReportForm::Trend2() const
{
    return trends_->Lower();
}

QLabel* TReportForm::Title1() const
{
    return trends_->Title1();
}

QLabel* TReportForm::Title2() const
{
    return trends_->Title2();
}

TTrendColorsPanel* TReportForm::TrendColorsPanel() const
{
    return trends_->ColorsPanel();
}

TSelectTrendPanel* TReportForm::SelectTrendPanel() const
{
    return trends_->SelectPanel();
}

TReportTrendReadouts* TReportForm::Readouts1() const
{
    return trends_->Readouts1();
}

TReportTrendReadouts* TReportForm::Readouts2() const
{
    return trends_->Readouts2();
}

uint32_t TReportForm::TrendColor(int trend) const
{
    return trends_->Color(trend);
}

bool TReportForm::DetailShown() const
{
    return trends_->Detail();
}

QWidget* TReportForm::PrintSettingPanel() const
{
    return printPanel_;
}

QDateEdit* TReportForm::ReportDatePicker() const
{
    return printPanel_->DatePicker();
}

QTimeEdit* TReportForm::ReportTimePicker() const
{
    return printPanel_->TimePicker();
}

QComboBox* TReportForm::SelectBuildBox() const
{
    return printPanel_->BuildBox();
}

QTableWidget* TReportForm::GroupList() const
{
    return lists_->Groups();
}

QTableWidget* TReportForm::SilagesList() const
{
    return lists_->Objects();
}

void TReportForm::setTables(scada::TRBTable* objects, scada::TRBTable* levels)
{
    // Another pair of bases leaves the detail view.
    rangeBox_->setEnabled(true);
    shownObjects_ = objects;
    shownLevels_ = levels;
    trends_->SetTables(objects, levels);
    // The current time range is reapplied to the axis for the new tables.
    applyRange(range_);
}

void TReportForm::ShowReports(PlantObject* object)
{
    show();
    raise();
    activateWindow();
    // BorrowControls does nothing while the form is invisible, so it must run after show().
    BorrowControls();
    // Set before the refreshes below, because refreshable() requires it.
    shown_ = true;
    // Showing the same object again keeps its group, chosen trend and level. A null object always
    // resets to the no-object view.
    if (object != reportSilage_ || !object)
        SetReportObject(object);
    RefreshSilageTrend();
    RefreshLevelTrend();
    trends_->ScrollToNewest();
}

void TReportForm::SetReportObject(PlantObject* object, const TSilageGroup* group)
{
    // The trends are stopped before their items and fields change under them.
    trends_->SetActive(false);
    group_ = group ? std::optional<TSilageGroup>(*group) : std::nullopt;
    items_ =
        context_.Model ? MakeReportTrendItems(*context_.Model, object, group) : ReportTrendItems{};
    // The level trend follows the first trend that has levels (an object without
    // suspensions has none).
    const int first = FirstSelectableItem(items_);
    reportSilage_ = first >= 0 ? context_.Model->ObjectAt(items_[first].Slot) : nullptr;
    // All kTrendCount fields are cleared here, but only the first kGroupTrendCount items with a
    // slot (Slot >= 0) get a field again below.
    for (int t = 0; t < display::TReportMultiGraph::kTrendCount; ++t)
        Trend1()->SetValueField(t, QString());
    TrendColorsPanel()->SetCaptions(items_);
    SelectTrendPanel()->SetItems(items_);
    SelectTrendPanel()->Select(first);
    // The panels spoke of the trends of the object before: they close with it.
    TrendColorsPanel()->hide();
    SelectTrendPanel()->hide();
    trends_->SetGroupShown(group_.has_value());
    updateObjectMapBtn();
    // With neither an object nor a group, the no-object view is shown and the level choice is
    // cleared. The function returns before any title is set.
    if (!reportSilage_ && !group_) {
        trends_->ShowNoObject();
        clearLevelChoice();
        return;
    }
    if (group_) {
        Title1()->setText(group_->Description);
    } else {
        // An object with two or more levels gets a caption saying the upper trend is its maximum
        // temperature.
        QString title = reportSilage_->HintText();
        if (reportSilage_->GetLevelCount() > 1)
            title += QStringLiteral(": максимальная температура");
        Title1()->setText(title);
    }
    for (int t = 0; t < kGroupTrendCount; ++t)
        if (items_[t].Slot >= 0)
            Trend1()->SetValueField(t, SilageParamName(items_[t].Slot));
    followTrend(first);
    RefreshSilageTrend();
}

void TReportForm::SelectTrendBtnsClick(int index)
{
    if (index < 0 || index >= kGroupTrendCount || !items_[index].Selectable || !context_.Model)
        return;
    SelectTrendPanel()->Select(index);
    // Only the followed object changes. group_ and the upper trend's three items stay as they are.
    reportSilage_ = context_.Model->ObjectAt(items_[index].Slot);
    updateObjectMapBtn();
    followTrend(index);
    // The upper trend's scale and limits are those of the object followed.
    RefreshSilageTrend();
}

// The lower trend shows the levels of trend `index`'s object (ReportSilage), in its colour.
void TReportForm::followTrend(int index)
{
    trends_->FollowColorOf(index);
    EnableLevelButtons();
    SelectLevel(0);
}

void TReportForm::updateObjectMapBtn()
{
    // Example: an object with one level and a TSBCount of 1 leaves the button disabled. Two
    // levels, or two or more of either count, enable it.
    objectMapBtn_->setEnabled(
        reportSilage_ && (reportSilage_->GetLevelCount() > 1 || reportSilage_->TSBCount() > 1));
}

void TReportForm::TrendColorClick(int trend)
{
    if (trend < 0 || trend >= kGroupTrendCount)
        return;
    // The dialog title numbers the trends from 1. A cancelled dialog returns no colour and changes
    // nothing.
    const std::optional<uint32_t> color = utils::ChooseColorNumber(
        this, TrendColor(trend), QStringLiteral("Цвет тренда %1").arg(trend + 1));
    if (color)
        SetTrendColor(trend, *color);
}

void TReportForm::SetTrendColor(int trend, uint32_t color)
{
    if (trend < 0 || trend >= kGroupTrendCount)
        return;
    // The colour is applied even when saving it to the file fails. The warning is only about the
    // file.
    trends_->SetColor(trend, color);
    if (!context_.SettingsPath.isEmpty() && !WriteTrendColor(context_.SettingsPath, trend, color))
        ReportFormMessage(QStringLiteral("Не удалось записать цвет тренда в файл настроек ") +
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
    // The lower trend reads the detail table while the detail view is shown, and shownLevels_
    // otherwise. A row written to any other table rereads nothing.
    if (table == (trends_->Detail() ? context_.DetalTable : shownLevels_))
        RefreshLevelTrend();
}

void TReportForm::SelectLevel(int level)
{
    // If no button exists for the level, nothing is checked, but the click handler still runs.
    if (QAbstractButton* button = levels_->button(level))
        button->setChecked(true);
    LevelRadioGroupClick(level);
}

void TReportForm::LevelRadioGroupClick(int level)
{
    // Without an object, the lower trend's field and title are emptied and nothing is reread.
    if (!reportSilage_) {
        Trend2()->SetValueField(QString());
        Title2()->clear();
        return;
    }
    Trend2()->SetActive(false);
    Trend2()->SetValueField(LevelParamName(reportSilage_->Slot(), level));
    QString title = reportSilage_->HintText();
    // Example: level 0 of a two-level object with TSBCount 1 appends ": температура на уровне 1".
    // With TSBCount 2 or more the "максимальная" wording is used. A single-level object keeps the
    // bare hint.
    if (reportSilage_->GetLevelCount() >= 2)
        title += (reportSilage_->TSBCount() < 2
                      ? QStringLiteral(": температура на уровне ")
                      : QStringLiteral(": максимальная температура на уровне ")) +
                 QString::number(level + 1);
    Title2()->setText(title);
    RefreshLevelTrend();
}

bool TReportForm::refreshable(const scada::TRBTable* table) const
{
    return isVisible() && shown_ && reportSilage_ && table;
}

void TReportForm::RefreshSilageTrend()
{
    if (refreshable(shownObjects_))
        TReportTrendPair::Refresh(*Trend1(), reportSilage_->TMAX(), reportSilage_->TMIN());
}

void TReportForm::RefreshLevelTrend()
{
    if (refreshable(shownLevels_))
        TReportTrendPair::Refresh(*Trend2(), reportSilage_->TMAX(), reportSilage_->TMIN());
}

void TReportForm::applyRange(int index)
{
    // range_ is stored first because DetailKey reads it to allow the detail view only for the
    // Shift range.
    range_ = index;
    trends_->ApplyAxis(RangeAxis(RangeOfIndex(index)));
}

void TReportForm::SelectTimeRange(int index)
{
    if (QAbstractButton* button = ranges_->button(index))
        button->setChecked(true);
    // The trends are stopped before the axis changes. Both are then reread and scrolled to the
    // newest rows.
    trends_->SetActive(false);
    applyRange(index);
    RefreshSilageTrend();
    RefreshLevelTrend();
    trends_->ScrollToNewest();
}

void TReportForm::BorrowControls()
{
    // Controls are borrowed only while the form is visible and a lender is set.
    if (!Lender || !isVisible())
        return;
    const LentControls fresh = Lender();
    lent_.Clock = borrowed_.Kept(fresh.Clock, lent_.Clock);
    lent_.Warning = borrowed_.Kept(fresh.Warning, lent_.Warning);
    lent_.Window = fresh.Window;
    // lenderWindow_ is what eventFilter compares against to give the controls back.
    WatchLenderWindow(this, lenderWindow_, lent_.Window);
    // The warning's place is kept while it is away too, so that nothing moves when it
    // comes and goes.
    if (lent_.Warning)
        trends_->WarningSlot()->setFixedSize(lent_.Warning->sizeHint());
    borrowed_.Borrow(lent_.Clock, trends_->ClockSlot(), QPoint(0, 0));
    borrowed_.Borrow(lent_.Warning, trends_->WarningSlot(), QPoint(0, 0));
}

void TReportForm::ReturnControls()
{
    borrowed_.ReturnAll();
}

bool TReportForm::eventFilter(QObject* watched, QEvent* event)
{
    // The watched != this test keeps the form from returning the controls when it is itself the
    // lender's window. The event is always passed on to the base class.
    if (watched == lenderWindow_ && watched != this && event->type() == QEvent::WindowActivate)
        ReturnControls();
    return QWidget::eventFilter(watched, event);
}

void TReportForm::hideEvent(QHideEvent* event)
{
    // The controls are returned and shown_ cleared, so no refresh runs until ShowReports marks the
    // form shown again.
    ReturnControls();
    shown_ = false;
    trends_->SetActive(false);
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
    // Escape first closes an open object or group list. Only after that does it reach the base
    // class.
    if (event->key() == Qt::Key_Escape && lists_->Shown()) {
        lists_->Hide();
        return;
    }
    if (DetailKey(event->key(), event->modifiers()))
        return;
    QWidget::keyPressEvent(event);
}

bool TReportForm::DetailKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    // Both Ctrl and Alt are needed and Shift must be absent. Other modifiers are masked out, so
    // for example Ctrl+Alt+Shift+P is rejected.
    if ((modifiers & (chord | Qt::ShiftModifier)) != chord ||
        (key != Qt::Key_P && key != Qt::Key_O))
        return false;
    if (!context_.Settings || !context_.Settings->DetalReport ||
        RangeOfIndex(range_) != TimeRange::Shift)
        return false;
    // P also needs the detail table. O only needs DetalReport and the Shift range.
    if (key == Qt::Key_P && !context_.DetalTable)
        return false;
    showDetail(key == Qt::Key_P);
    return true;
}

void TReportForm::showDetail(bool on)
{
    // The range box stays disabled while the detail view is shown, so the range cannot leave
    // Shift. setTables enables it again.
    rangeBox_->setEnabled(!on);
    // On, the lower trend shows the detail table. Off, it switches back to shownLevels_.
    trends_->ShowDetail(on ? context_.DetalTable : shownLevels_, on);
    RefreshLevelTrend();
    trends_->ScrollToNewest();
}

// --- object and group selection -------------------------------------------------------

void TReportForm::SelectObjectBtnClick()
{
    lists_->ShowObjects(reportSilage_);
}

void TReportForm::SelectGroupBtnClick()
{
    lists_->ShowGroups();
}

// --- the printed report ---------------------------------------------------------------

void TReportForm::ReportDatePickerCloseUp(const QDate& date)
{
    printPanel_->DatePickerCloseUp(date);
}

void TReportForm::ReportTimePickerChange(const QTime& time)
{
    printPanel_->TimePickerChange(time);
}

void TReportForm::PrintReportBtnClick()
{
    // The level base brought up to date: its record times, newest last.
    std::vector<double> times;
    // Without a level base, or when reading it throws, the panel opens with an empty list of
    // times.
    if (shownLevels_) {
        try {
            times = shownLevels_->ReadSeries({}, 0.0).Times;
        } catch (const std::exception&) {
            // A base that cannot be read offers no records; printing reports its error.
        }
    }
    printPanel_->Open(std::move(times));
}

void TReportForm::PrintBtnClick(int mode)
{
    // Printing needs a model and both shown bases. Otherwise the click does nothing.
    if (!context_.Model || !shownObjects_ || !shownLevels_)
        return;
    const bool now = printPanel_->NowChosen();
    // "Now": the data buses first write a report row each, and the newest rows are read
    // (nothing lies at or after the present moment).
    if (now && context_.WriteReportRows)
        context_.WriteReportRows();
    const double dt = now ? platform::Now() : printPanel_->ChosenMoment();
    // The panel is hidden before any printer dialog or preview appears.
    printPanel_->hide();
    // The dialogs belong to the window the panel was on (this form or the object map).
    TReportPrintJob job(context_, *shownObjects_, *shownLevels_, printPanel_->window());
    // Only mode 2 asks for a printer. Cancelling stops the run before any report is built.
    if (mode == 2 && !job.ChoosePrinter(ChoosePrinter))
        return;
    // If the build fails, the run stops and moment_ keeps the previous report.
    if (!job.Build(dt, printPanel_->ChosenBuildings()))
        return;
    moment_ = job.Moment();
    // The trends are reread when refreshable allows, so they include any rows written for "now".
    RefreshSilageTrend();
    RefreshLevelTrend();
    job.Output(mode);
}

} // namespace ws
