/*
 * Builds the two panels that the report trends open with the right button: a colour legend with
 * one clickable label per trend, and a radio-button choice of the group's trend. Both derive from
 * TTrendPanel, which starts hidden and swallows mouse events so that clicks on a panel never reach
 * the trend underneath. Each panel's close button only hides it, so its owner can show it again.
 * Clicks come out through callbacks that carry the trend index: OnLabelClick for a colour label,
 * OnSelect for a radio button.
 */
#include "workstation/ui/ReportTrendPanels.h"

#include "utils/gui/ColorNumber.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ws {

namespace {

QString DefaultCaption(int trend)
{
    // Captions are numbered from one, so trend 0 reads "Тренд 1".
    return QStringLiteral("Тренд %1").arg(trend + 1);
}

QPushButton* CloseButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("×"), parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Закрыть"));
    button->setFixedSize(20, 20);
    // Clicking only hides the panel; it is not deleted, so the trend can show it again.
    QObject::connect(button, &QPushButton::clicked, parent, &QWidget::hide);
    return button;
}

// A title row with the close button at its right.
QHBoxLayout* TitleRow(QWidget* panel, const QString& title, QPushButton* close)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(title, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label, 1);
    row->addWidget(close);
    return row;
}

} // namespace

TTrendPanel::TTrendPanel(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    // The panel stays hidden until its owner moves and shows it.
    hide();
}

void TTrendPanel::mousePressEvent(QMouseEvent* event)
{
    // Accepting press, release and double-click keeps them from passing on to the parent trend,
    // which would otherwise set a marker under the panel.
    event->accept();
}

void TTrendPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TTrendPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The click fires only for a left-button release inside the label, so pressing and then
    // dragging off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

TTrendColorsPanel::TTrendColorsPanel(QWidget* parent)
    : TTrendPanel(parent, QStringLiteral("TrendColorsPanel")),
      closeBtn_(CloseButton(this, QStringLiteral("ClosePanelBtn1")))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 6);
    rows->addLayout(TitleRow(this, QStringLiteral("Цвет трендов"), closeBtn_));
    for (int t = 0; t < kGroupTrendCount; ++t) {
        auto* label = new TClickLabel(DefaultCaption(t), this);
        label->setObjectName(QStringLiteral("Trend%1ColorPanel").arg(t + 1));
        label->setProperty("Tag", t);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(220, 22);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("Изменить цвет тренда"));
        // Each lambda captures its own t, and OnLabelClick is looked up at click time, so the
        // handler may be set after construction.
        label->OnClick = [this, t] {
            if (OnLabelClick)
                OnLabelClick(t);
        };
        rows->addWidget(label);
        labels_[t] = label;
    }
    adjustSize();
}

void TTrendColorsPanel::SetCaptions(const ReportTrendItems& items)
{
    for (int t = 0; t < kGroupTrendCount; ++t)
        labels_[t]->setText(items[t].Caption);
}

void TTrendColorsPanel::SetColor(int trend, uint32_t color)
{
    // An index outside 0..kGroupTrendCount-1 is ignored.
    if (trend < 0 || trend >= kGroupTrendCount)
        return;
    const QColor background = utils::ColorFromNumber(color);
    QPalette palette = labels_[trend]->palette();
    palette.setColor(QPalette::Window, background);
    // The caption stays readable on dark and light colours alike.
    palette.setColor(QPalette::WindowText, background.lightness() < 128 ? Qt::white : Qt::black);
    labels_[trend]->setPalette(palette);
}

TSelectTrendPanel::TSelectTrendPanel(QWidget* parent)
    : TTrendPanel(parent, QStringLiteral("SelectTrendPanel")), group_(new QButtonGroup(this)),
      closeBtn_(CloseButton(this, QStringLiteral("ClosePanelBtn2")))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 4);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(closeBtn_);
    rows->addLayout(top);
    auto* box = new QGroupBox(QStringLiteral(" Выбрать тренд "), this);
    box->setObjectName(QStringLiteral("SelectTrendBtns"));
    auto* items = new QVBoxLayout(box);
    for (int t = 0; t < kGroupTrendCount; ++t) {
        auto* button = new QRadioButton(DefaultCaption(t), box);
        button->setMinimumWidth(220);
        // The button id is the trend index, so idClicked and checkedId report indices directly.
        group_->addButton(button, t);
        items->addWidget(button);
        buttons_[t] = button;
    }
    rows->addWidget(box);
    // idClicked fires only on user clicks, not on setChecked, which is why Select does not run
    // OnSelect.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (OnSelect)
            OnSelect(index);
    });
    adjustSize();
}

void TSelectTrendPanel::SetItems(const ReportTrendItems& items)
{
    for (int t = 0; t < kGroupTrendCount; ++t) {
        buttons_[t]->setText(items[t].Caption);
        buttons_[t]->setEnabled(items[t].Selectable);
        slots_[t] = items[t].Slot;
    }
}

int TSelectTrendPanel::SlotOf(int index) const
{
    // Any index out of range, including -1 for no choice, yields slot -1.
    return index >= 0 && index < kGroupTrendCount ? slots_[index] : -1;
}

int TSelectTrendPanel::Selected() const
{
    // Returns -1 while no button is checked.
    return group_->checkedId();
}

void TSelectTrendPanel::Select(int index)
{
    if (index >= 0 && index < kGroupTrendCount) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be cleared, so exclusivity is switched
    // off to clear every button, then restored.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_)
        button->setChecked(false);
    group_->setExclusive(true);
}

} // namespace ws
