/*
 * Paints the whole widget in the brush colour with a one-pixel pen-colour outline, and schedules a
 * repaint only when a setter changes a colour.
 */
#include "workstation/ui/Shape.h"

#include "utils/gui/ColorNumber.h"

#include <QPainter>

namespace ws {

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    resize(65, 65);
}

void TShape::SetBrushColor(uint32_t color)
{
    // Setting the same colour again does not schedule a repaint.
    if (color == brushColor_)
        return;
    brushColor_ = color;
    update();
}

void TShape::SetPenColor(uint32_t color)
{
    if (color == penColor_)
        return;
    penColor_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), utils::ColorFromNumber(brushColor_));
    canvas.setPen(utils::ColorFromNumber(penColor_));
    canvas.setBrush(Qt::NoBrush);
    // Shrunk by one on the right and bottom so the outline stays inside the widget: a
    // 65-pixel-wide shape draws columns 0 to 64.
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace ws
