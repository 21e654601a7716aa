/*
 * Paints the bitmap of the present position at the top-left corner. On each DataBusUpdate it
 * writes true to that position's output and false to the other two, skipping negative indices.
 */
#include "components/scada/ui/Switch3P.h"

#include "components/scada/DataBus.h"

#include <QPainter>

namespace scada {

TSwitch3P::TSwitch3P(QWidget* parent) : QWidget(parent)
{
    resize(32, 32);
}

void TSwitch3P::SetPosition(TSwitchPosition position)
{
    if (position == position_)
        return;
    position_ = position;
    update();
}

void TSwitch3P::setPicture(TSwitchPosition position, const QImage& bitmap)
{
    pictures_[position] = bitmap;
    // The widget takes the widest and the tallest of the three bitmaps separately: a 40×20 and a
    // 30×30 picture give 40×30.
    int w = 0;
    int h = 0;
    for (const QImage& picture : pictures_) {
        w = qMax(w, picture.width());
        h = qMax(h, picture.height());
    }
    resize(w, h);
    if (position == position_)
        update();
}

void TSwitch3P::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), pictures_[position_]);
}

void TSwitch3P::DataBusUpdate(TDataBus& bus)
{
    for (int p = spLeft; p <= spRight; ++p) {
        if (outputs_[p] < 0)
            continue;
        if (TDiscreteParameter* output = bus.FindDiscreteOutput(outputs_[p]))
            output->SetValue(p == position_);
    }
}

} // namespace scada
