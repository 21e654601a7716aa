// The report form's controls between its trends: the level choice above, then the time
// range, the buttons that switch screens and open the lists and the print settings, and
// the buttons of the report copies.

#include "workstation/model/PlantObject.h"
#include "workstation/ui/ReportForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ws {

namespace {

// Buttons per level row. The two rows give level ids 0 to 19, which EnableLevelButtons checks
// against the object's level count.
constexpr int kLevelButtons = 10;

// Creates a push button owned by box, gives it an object name so it can be found by name, and
// appends it to column.
QPushButton* AddButton(QWidget& box, QVBoxLayout& column, const QString& name,
                       const QString& caption)
{
    auto* button = new QPushButton(caption, &box);
    button->setObjectName(name);
    column.addWidget(button);
    return button;
}

} // namespace

// Stacks the level row above a second row. That row holds the time range box, which takes the
// spare width (stretch 1), then the screen buttons, then the copy buttons. Everything is a child
// of one margin-free widget that is returned to the caller.
QWidget* TReportForm::buildControls()
{
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* levelRow = new QHBoxLayout;
    auto* row = new QHBoxLayout;
    rows->addLayout(levelRow);
    rows->addLayout(row);
    buildLevelGroups(*box, *levelRow);
    row->addWidget(buildRangeBox(*box), 1);
    row->addLayout(buildScreenButtons(*box));
    row->addLayout(buildCopyButtons(*box));
    return box;
}

// "Уровни": two rows of ten, the second for objects of more than ten levels.
void TReportForm::buildLevelGroups(QWidget& box, QHBoxLayout& row)
{
    // One button group spans both group boxes, so all twenty radio buttons are exclusive together
    // and a click reports the level id rather than the box.
    levels_ = new QButtonGroup(&box);
    for (int g = 0; g < 2; ++g) {
        // Only the first box has a title; the second reads as its continuation.
        auto* group = new QGroupBox(g == 0 ? QStringLiteral("  Уровни  ") : QString(), &box);
        group->setObjectName(QStringLiteral("LevelRadioGroup%1").arg(g + 1));
        auto* buttons = new QHBoxLayout(group);
        for (int k = 0; k < kLevelButtons; ++k) {
            // The id is zero-based and the label one-based: in the second box, k = 3 gives level
            // 13, labelled 14.
            const int level = g * kLevelButtons + k;
            auto* button = new QRadioButton(QString::number(level + 1), group);
            levels_->addButton(button, level);
            buttons->addWidget(button);
        }
        row.addWidget(group);
        (g == 0 ? levelBox1_ : levelBox2_) = group;
    }
    connect(levels_, &QButtonGroup::idClicked, this, [this](int id) { LevelRadioGroupClick(id); });
}

QGroupBox* TReportForm::buildRangeBox(QWidget& box)
{
    rangeBox_ = new QGroupBox(QStringLiteral("Промежуток времени, отображаемый в кадре"), &box);
    rangeBox_->setObjectName(QStringLiteral("TimeRangeRadioGroup"));
    auto* rangeRow = new QHBoxLayout(rangeBox_);
    ranges_ = new QButtonGroup(rangeBox_);
    const QStringList names{QStringLiteral("Смена"), QStringLiteral("Сутки"),
                            QStringLiteral("Неделя"), QStringLiteral("Месяц")};
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(names[i], rangeBox_);
        ranges_->addButton(button, i);
        rangeRow->addWidget(button);
    }
    // Смена is checked at the start. Ids 1 to 3 follow the order of names and reach
    // SelectTimeRange through idClicked.
    ranges_->button(0)->setChecked(true);
    connect(ranges_, &QButtonGroup::idClicked, this, &TReportForm::SelectTimeRange);
    return rangeBox_;
}

QVBoxLayout* TReportForm::buildScreenButtons(QWidget& box)
{
    auto* buttons = new QVBoxLayout;
    auto* factoryMap = AddButton(box, *buttons, QStringLiteral("FactoryMapBtn"),
                                 QStringLiteral("Общая план-схема"));
    // The form hides before the factory map is shown, and it hides even when no handler is set.
    connect(factoryMap, &QPushButton::clicked, this, [this] {
        hide();
        if (ShowFactoryMap)
            ShowFactoryMap();
    });
    objectMapBtn_ =
        AddButton(box, *buttons, QStringLiteral("ObjectMapBtn"), QStringLiteral("Карта объекта"));
    // The order is reversed here, and nothing happens without a handler, so the form stays on
    // screen when no object map can be shown.
    connect(objectMapBtn_, &QPushButton::clicked, this, [this] {
        if (!ShowObjectMap)
            return;
        ShowObjectMap();
        hide();
    });
    connect(AddButton(box, *buttons, QStringLiteral("SelectObjectBtn"),
                      QStringLiteral("Выбор объекта")),
            &QPushButton::clicked, this, &TReportForm::SelectObjectBtnClick);
    groupBtn_ =
        AddButton(box, *buttons, QStringLiteral("SelectGroupBtn"), QStringLiteral("Выбор группы"));
    connect(groupBtn_, &QPushButton::clicked, this, &TReportForm::SelectGroupBtnClick);
    connect(AddButton(box, *buttons, QStringLiteral("PrintReportBtn"),
                      QStringLiteral("Журнал температур")),
            &QPushButton::clicked, this, &TReportForm::PrintReportBtnClick);
    return buttons;
}

QVBoxLayout* TReportForm::buildCopyButtons(QWidget& box)
{
    auto* copies = new QVBoxLayout;
    saveBtn_ =
        AddButton(box, *copies, QStringLiteral("SaveReportBtn"), QStringLiteral("Сохранить"));
    saveBtn_->setToolTip(QStringLiteral("Сохранить отчёт"));
    connect(saveBtn_, &QPushButton::clicked, this, &TReportForm::SaveReportBtnClick);
    openBtn_ = AddButton(box, *copies, QStringLiteral("OpenReportBtn"), QStringLiteral("Открыть"));
    openBtn_->setToolTip(QStringLiteral("Открыть копию"));
    connect(openBtn_, &QPushButton::clicked, this, &TReportForm::OpenReportBtnClick);
    actualBtn_ =
        AddButton(box, *copies, QStringLiteral("ActualReportBtn"), QStringLiteral("Текущий"));
    actualBtn_->setToolTip(QStringLiteral("Текущий отчёт"));
    // Disabled at the start: the live bases are shown, so there is nothing to return to until a
    // copy is opened.
    actualBtn_->setEnabled(false);
    connect(actualBtn_, &QPushButton::clicked, this, &TReportForm::ActualReportBtnClick);
    return copies;
}

void TReportForm::EnableLevelButtons()
{
    // No object counts as zero levels. With n = 5, box one is enabled, box two is not, and only
    // buttons 0 to 4 are enabled. With n = 1 both boxes are disabled, although button 0 itself is
    // enabled.
    const int n = reportSilage_ ? reportSilage_->GetLevelCount() : 0;
    levelBox1_->setEnabled(n >= 2);
    levelBox2_->setEnabled(n >= 11);
    for (int level = 0; level < 2 * kLevelButtons; ++level)
        levels_->button(level)->setEnabled(level < n);
}

// No object: no level to choose, none chosen.
void TReportForm::clearLevelChoice()
{
    levelBox1_->setEnabled(false);
    levelBox2_->setEnabled(false);
    // An exclusive group keeps one button checked, so exclusivity is dropped while every button is
    // unchecked and restored afterwards.
    levels_->setExclusive(false);
    for (QAbstractButton* b : levels_->buttons())
        b->setChecked(false);
    levels_->setExclusive(true);
}

} // namespace ws
