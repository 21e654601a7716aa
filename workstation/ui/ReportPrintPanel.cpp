/*
 * Builds the print settings panel: date and time pickers for the moment, a building box, and
 * preview, print and cancel buttons. Open resets choice_ from the given record times and the
 * current time, shows the result in the pickers, and centres the panel in its parent. User edits
 * of the pickers go through choice_, and showMoment writes the chosen moment back, with
 * showingMoment_ set while it does. Preview and print report mode 1 or 2 through OnPrint, and
 * NowChosen and ChosenBuildings give the caller the rest of the choice.
 */
#include "workstation/ui/ReportPrintPanel.h"

#include "platform/DateTime.h"
#include "workstation/model/ReportTable.h"
#include "workstation/model/WorkstationSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace ws {

namespace {

// The first item of the box, with data 0, standing for all buildings.
const QString kAllBuildings = QStringLiteral("ВО ВСЕХ");

} // namespace

TReportPrintPanel::TReportPrintPanel(PlantModel* model, const WorkstationSettings* settings,
                                     QWidget* parent)
    : QGroupBox(QStringLiteral("Параметры печати"), parent)
{
    setObjectName(QStringLiteral("PrintSettingPanel"));
    setAutoFillBackground(true);
    auto* grid = new QVBoxLayout(this);
    buildPickers(*grid);
    buildButtons(*grid);
    // Filled once at construction, so the box lists the buildings that had levels then.
    fillBuildings(model, settings);
    adjustSize();
}

void TReportPrintPanel::buildPickers(QVBoxLayout& grid)
{
    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(QStringLiteral("ReportDatePicker"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    timePicker_ = new QTimeEdit(this);
    timePicker_->setObjectName(QStringLiteral("ReportTimePicker"));
    timePicker_->setDisplayFormat(QStringLiteral("HH:mm"));
    // The arrows go round the clock: from 00 an hour back is 23 of the day before, which
    // is where the newest rows are in the first hour of a day.
    timePicker_->setWrapping(true);
    buildBox_ = new QComboBox(this);
    buildBox_->setObjectName(QStringLiteral("SelectBuildBox"));
    grid.addWidget(new QLabel(QStringLiteral("дата:"), this));
    grid.addWidget(datePicker_);
    grid.addWidget(new QLabel(QStringLiteral("время:"), this));
    grid.addWidget(timePicker_);
    grid.addWidget(new QLabel(QStringLiteral("Для какого строения (силкорпуса):"), this));
    grid.addWidget(buildBox_);
}

void TReportPrintPanel::buildButtons(QVBoxLayout& grid)
{
    auto* row = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("Просмотр"), this);
    preview->setObjectName(QStringLiteral("PreviewBtn"));
    auto* print = new QPushButton(QStringLiteral("Печать"), this);
    print->setObjectName(QStringLiteral("PrintBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(preview);
    row->addWidget(print);
    row->addWidget(cancel);
    grid.addLayout(row);
    // Preview gives mode 1 and print gives mode 2.
    for (auto [button, mode] : {std::pair{preview, 1}, std::pair{print, 2}})
        // Captured by a copy of its own: a structured binding is no variable to capture
        // for every compiler the project supports.
        connect(button, &QPushButton::clicked, this, [this, printMode = mode] {
            if (OnPrint)
                OnPrint(printMode);
        });
    // Cancel only hides the panel; nothing is reset until the next Open.
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    // The pickers choose a record of the level base (ReportMomentChoice); "now" (tag 0)
    // means the current values.
    connect(timePicker_, &QTimeEdit::userTimeChanged, this, [this](const QTime& time) {
        if (!showingMoment_)
            TimePickerChange(time);
    });
    connect(datePicker_, &QDateEdit::userDateChanged, this, [this](const QDate& date) {
        if (!showingMoment_)
            DatePickerCloseUp(date);
    });
}

void TReportPrintPanel::fillBuildings(PlantModel* model, const WorkstationSettings* settings)
{
    // Always added, even without a model or settings, so the box is never empty.
    buildBox_->addItem(kAllBuildings, 0);
    if (!model || !settings)
        return;
    for (int b = 1; b <= WorkstationSettings::kBuildCount; ++b) {
        SilageReports rows;
        // Buildings with nothing to report are left out: build 3 with LevelCount 0 gets no item.
        if (FillSilageReports(*model, b, rows).LevelCount == 0)
            continue;
        const QString title = settings->BuildTitle[b - 1];
        // An untitled building is named by its number, as in Строение 2; the item data is the
        // number either way.
        buildBox_->addItem(title.isEmpty() ? QStringLiteral("Строение %1").arg(b) : title, b);
    }
}

void TReportPrintPanel::Open(std::vector<double> times)
{
    choice_.Reset(std::move(times), platform::Now());
    showMoment();
    buildBox_->setCurrentIndex(0);
    adjustSize();
    const QWidget* host = parentWidget();
    // Centred in the parent widget: a 300-wide panel in a 1000-wide parent sits at x 350.
    move((host->width() - width()) / 2, (host->height() - height()) / 2);
    show();
    raise();
}

void TReportPrintPanel::DatePickerCloseUp(const QDate& date)
{
    // The chosen date is turned into midnight of that day as a platform time value.
    const double day = platform::FromQDateTime(QDateTime(date, QTime(0, 0)));
    // Choosing by date may take a while, so a wait cursor is shown around it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    choice_.ChooseDate(day, platform::Now());
    QApplication::restoreOverrideCursor();
    showMoment();
}

void TReportPrintPanel::TimePickerChange(const QTime& time)
{
    // The time is passed as a fraction of a day: 06:00 gives 0.25.
    choice_.StepTime(time.msecsSinceStartOfDay() / 86400000.0, platform::Now());
    showMoment();
}

// The pickers show the chosen moment; the time picker's tag tells a record (1) from the
// current values (0).
void TReportPrintPanel::showMoment()
{
    // Set while the pickers are written, so the user-change handlers skip these writes.
    showingMoment_ = true;
    datePicker_->setDate(platform::ToQDateTime(choice_.Date()).date());
    // Rounded to milliseconds and wrapped into one day: a time of day of 0.25 gives 06:00, and a
    // value that rounds to 86400000 gives 00:00.
    timePicker_->setTime(QTime::fromMSecsSinceStartOfDay(
        int(std::lround(choice_.TimeOfDay() * 86400000.0)) % 86400000));
    timePicker_->setProperty("Tag", choice_.RecordChosen() ? 1 : 0);
    showingMoment_ = false;
}

bool TReportPrintPanel::NowChosen() const
{
    // With no tag set, the property reads as 0, which counts as now.
    return timePicker_->property("Tag").toInt() == 0;
}

std::vector<int> TReportPrintPanel::ChosenBuildings() const
{
    // Data 0 is ВО ВСЕХ, which returns every building listed after it, in box order; any other
    // item gives just its own number.
    const int chosen = buildBox_->currentData().toInt();
    if (chosen > 0)
        return {chosen};
    std::vector<int> all;
    for (int i = 1; i < buildBox_->count(); ++i)
        all.push_back(buildBox_->itemData(i).toInt());
    return all;
}

} // namespace ws
