/*
 * Draws the meter's value as text. UpdateMeter paints the caption on the prepared bitmap, then the
 * value as the numeric font formats it, centred vertically and placed by ValueLeft according to
 * the alignment. A change of font or alignment only invalidates, so the text is redrawn on the
 * next repaint.
 */
#include "components/display/DigitalMeter.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"

#include <QPainter>

namespace display {

TDigitalMeter::TDigitalMeter(QWidget* parent) : TMeter(parent), numericFont_(new TNumericFont)
{
    // Any change made through NumericFont() repaints the meter, not only changes made through
    // SetNumericFont.
    connect(numericFont_.get(), &TNumericFont::Changed, this, &TDigitalMeter::Invalidate);
    SetBevelInner(bvLowered);
}

TDigitalMeter::~TDigitalMeter() = default;

void TDigitalMeter::SetAlignment(TAlignment value)
{
    if (alignment_ == value)
        return;
    alignment_ = value;
    Invalidate();
}

void TDigitalMeter::SetNumericFont(const TNumericFont& font)
{
    numericFont_->Assign(font);
    Invalidate();
}

int TDigitalMeter::ValueLeft(TAlignment alignment, int clientWidth, int textWidth)
{
    switch (alignment) {
    case taLeftJustify:
        return 4;
    case taRightJustify:
        return clientWidth - 4 - textWidth;
    case taCenter:
        // Centred: (clientWidth - textWidth) halved, e.g. (100 - 30) >> 1 = 35; a text wider than
        // the meter gets a negative left edge.
        return (clientWidth - textWidth) >> 1;
    }
    return 4;
}

void TDigitalMeter::UpdateMeter()
{
    QImage& bitmap = PrepareBitmap();
    if (bitmap.isNull())
        return;
    QPainter painter(&bitmap);
    utils::Canvas canvas(painter);
    RepaintCaption(canvas);
    painter.setFont(numericFont_->Font());
    canvas.setFontColor(utils::ColorFromNumber(numericFont_->Color()));
    const QString text = numericFont_->String(Value());
    // Centres the height of a "0" in the meter: height 40 and text height 14 give y = 13.
    const int y = (height() - canvas.TextHeight(QStringLiteral("0"))) >> 1;
    canvas.TextOut(ValueLeft(alignment_, width(), canvas.TextWidth(text)), y, text);
}

void TDigitalMeter::UpdateValue()
{
    RefreshContent();
}

} // namespace display
