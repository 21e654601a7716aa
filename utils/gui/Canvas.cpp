/*
 * Draws through a borrowed QPainter following the component library's conventions: rectangle ends
 * are exclusive, and straight lines stop one pixel short of their end. Text takes a separate font
 * colour, which is put on the pen only while the text is drawn.
 */
#include "utils/gui/Canvas.h"

#include <QFontMetrics>

namespace utils {

Canvas::Canvas(QPainter& painter) : painter_(&painter), fontColor_(painter.pen().color()) {}

void Canvas::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    const QPoint to(x, y);
    penPos_ = to;
    if (from == to)
        return;
    if (from.x() == to.x() || from.y() == to.y()) {
        // The step is the unit direction, -1, 0 or 1 per axis; for example, from (0,0) to (5,0)
        // the line covers (0,0) through (4,0).
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                          (to.y() > from.y()) - (to.y() < from.y()));
        const QPoint last = to - step;
        // A one-pixel move, such as (3,3) to (4,3), leaves only the start pixel to draw.
        if (last == from)
            painter_->drawPoint(from);
        else
            painter_->drawLine(from, last);
        return;
    }
    painter_->drawLine(from, to);
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    painter_->fillRect(QRect(left, top, right - left, bottom - top), painter_->brush());
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    TextOut(x, y, text,
            painter_->brush().style() != Qt::NoBrush
                ? painter_->fontMetrics().horizontalAdvance(text)
                : 0);
}

void Canvas::TextOut(int x, int y, const QString& text, int width)
{
    const QFontMetrics metrics = painter_->fontMetrics();
    if (painter_->brush().style() != Qt::NoBrush)
        painter_->fillRect(QRect(x, y, width, metrics.height()), painter_->brush().color());
    // The pen is saved and restored around the text, so later lines keep their own colour.
    const QPen pen = painter_->pen();
    painter_->setPen(fontColor_);
    // drawText puts the baseline at the given y, so adding the ascent places the top of the text
    // at y.
    painter_->drawText(QPoint(x, y + metrics.ascent()), text);
    painter_->setPen(pen);
}

int Canvas::TextWidth(const QString& text) const
{
    return painter_->fontMetrics().horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& /*text*/) const
{
    return painter_->fontMetrics().height();
}

} // namespace utils
