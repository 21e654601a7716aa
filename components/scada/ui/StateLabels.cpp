/*
 * Shows or hides each held label by its discrete input and keeps the labels placed on the control.
 * AddLabel, SetLabelsAlignment, SetBounds and every move or resize run align, which copies the
 * control's left edge, its top edge or its whole geometry to a label, by the alignment.
 */
#include "components/scada/ui/StateLabels.h"

#include "components/scada/DataBus.h"

#include <QLabel>

namespace scada {

TStateLabels::TStateLabels(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through and no background is filled, so the invisible control does not
    // cover what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(185, 25);
}

bool TStateLabels::AddLabel(QLabel* label, int parameterIndex)
{
    if (!label || int(labels_.size()) >= kMaxLabels)
        return false;
    label->hide();
    align(*label);
    labels_.push_back({label, parameterIndex});
    return true;
}

QLabel* TStateLabels::GetLabel(int i) const
{
    return i >= 0 && i < int(labels_.size()) ? labels_[size_t(i)].Label.data() : nullptr;
}

int TStateLabels::GetParameterIndex(int i) const
{
    return i >= 0 && i < int(labels_.size()) ? labels_[size_t(i)].ParameterIndex : 0;
}

void TStateLabels::SetLabelsAlignment(TLabelsAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    alignAll();
}

void TStateLabels::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    alignAll();
}

void TStateLabels::align(QLabel& label) const
{
    switch (alignment_) {
    case laLeftBound:
        label.move(x(), label.y());
        break;
    case laTopBound:
        label.move(label.x(), y());
        break;
    case laAllBounds:
        label.setGeometry(geometry());
        break;
    case laNone:
        break;
    }
}

void TStateLabels::alignAll()
{
    // A label destroyed elsewhere reads as null through its QPointer and is skipped.
    for (const Entry& entry : labels_)
        if (entry.Label)
            align(*entry.Label);
}

void TStateLabels::moveEvent(QMoveEvent* event)
{
    alignAll();
    QWidget::moveEvent(event);
}

void TStateLabels::resizeEvent(QResizeEvent* event)
{
    alignAll();
    QWidget::resizeEvent(event);
}

void TStateLabels::DataBusUpdate(TDataBus& bus)
{
    // A label whose input index is not found on the bus keeps its present visibility.
    for (const Entry& entry : labels_)
        if (TDiscreteParameter* input = bus.FindDiscreteInput(entry.ParameterIndex);
            input && entry.Label)
            entry.Label->setVisible(input->GetValue());
}

} // namespace scada
