#include "utils/gui/TextLabel.h"

#include "utils/gui/ColorNumber.h"

#include <algorithm>

namespace utils {

void DrawTextLabel(Canvas& canvas, const FONT_ATTRIB& font, uint32_t background,
                   const QRect& limits, int x, int y, const QString& text)
{
    // The painter's own save keeps pen, brush and font exactly (records would lose pen
    // caps and font details); the canvas adds its font colour and pen position.
    canvas.painter().save();
    const QColor savedFontColor = canvas.fontColor();
    const QPoint savedPos = canvas.penPos();

    canvas.painter().setBrush(QBrush(ColorFromNumber(background), Qt::SolidPattern));
    RestoreFontAttributes(canvas, font);
    const int w = canvas.TextWidth(text) + 6;
    const int h = canvas.TextHeight(text) + 6;

    int left = std::max(x, limits.left());
    if (left + w > limits.right())
        left = limits.right() - w;
    int top = std::max(y, limits.top());
    if (top + h > limits.bottom())
        top = limits.bottom() - h;

    canvas.FillRect(left, top, left + w, top + h);
    QPen pen(ColorFromNumber(0xC0C0C0));
    pen.setWidth(1);
    canvas.painter().setPen(pen);
    canvas.MoveTo(left, top + h);
    canvas.LineTo(left, top);
    canvas.LineTo(left + w, top);
    pen.setColor(ColorFromNumber(0x808080));
    canvas.painter().setPen(pen);
    canvas.LineTo(left + w, top + h);
    canvas.LineTo(left, top + h);
    canvas.TextOut(left + 3, top + 3, text);

    canvas.painter().restore();
    canvas.setFontColor(savedFontColor);
    canvas.MoveTo(savedPos.x(), savedPos.y());
}

} // namespace utils
