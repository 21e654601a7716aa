/*
 * Shows a clock reading or any set value on the LED row as a time or a date. SetShowCurrentTime
 * starts or stops a one-second timer whose tick takes the current date-time and passes it to
 * SetValue. Painting turns Value into time or date text, maps that text onto the row's cells and
 * looks up each cell's glyph bitmap. It then draws the separators at the mark positions.
 * PaintDigits and DigitRowRect both take the row from TimeRowLayout, so the rectangle reported and
 * the rectangle painted agree.
 */
#include "components/display/LEDTimeDisplay.h"

#include "components/display/LEDText.h"
#include "platform/DateTime.h"

#include <QPainter>
#include <QTimer>

namespace display {

TLEDTimeDisplay::TLEDTimeDisplay(QWidget* parent) : TLEDDisplay(parent), timer_(new QTimer(this))
{
    // One tick per 1000 ms keeps the seconds cells current.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TLEDTimeDisplay::OnTimerTick);
    SetDecSeparator(dsDoublePoint);
    // Six cells hold the hh nn ss or dd mm yy pairs, with colon separators between them.
    SetNumDigits(6);
}

TLEDTimeDisplay::~TLEDTimeDisplay()
{
    timer_->stop();
}

void TLEDTimeDisplay::SetShowCurrentTime(bool value)
{
    // An unchanged value returns early, so a running timer is not restarted and its next tick is
    // not pushed back.
    if (showCurrentTime_ == value)
        return;
    showCurrentTime_ = value;
    if (value)
        timer_->start();
    else
        timer_->stop();
}

void TLEDTimeDisplay::SetTimePart(TTimePart value)
{
    if (timePart_ == value)
        return;
    timePart_ = value;
    // Time and date give different text for the same Value, so the row is repainted at once.
    repaint();
}

void TLEDTimeDisplay::OnTimerTick()
{
    clock_ = platform::Now();
    SetValue(clock_);
}

QRect TLEDTimeDisplay::DigitRowRect() const
{
    return TimeRowLayout(Metrics(), NumDigits()).digitsRect;
}

void TLEDTimeDisplay::PaintDigits(QPainter& canvas)
{
    const QString text = TimeText(Value(), TimePart() == tpDate, NumDigits());
    const QString cells = TimeCells(text, NumDigits(), LeadingZeros(), Active());
    const LEDRowLayout layout = TimeRowLayout(Metrics(), NumDigits());
    // Records the row taken from the same layout that DigitRowRect reports.
    SetDigitsRect(layout.digitsRect);

    const auto& glyphs = GenerateBitMaps();
    const int top = layout.digitsRect.top();
    for (int i = 0; i < layout.cellX.size(); ++i)
        canvas.drawImage(layout.cellX[i], top, glyphs[GlyphOfChar(cells.at(i))]);
    // The marks stand two pixels into the space after the cell; the dash ends 8 pixels
    // after its mark less the line width.
    for (int mark : layout.markX)
        DrawSeparator(canvas, mark + 2, mark + 8 - DigitLineWidth(), top);
}

} // namespace display
