/*
 * Shows one object temperature as a four-digit LED read-out with one decimal place and no leading
 * zeros. Values outside the shown range darken the digits through SetActive and get the "Нет
 * данных" caption painted over them.
 */
#include "workstation/ui/ObjectTempDisplay.h"

#include "utils/Numeric.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QPainter>

namespace ws {

namespace {

constexpr int kNoDataTextColor = 0x0080FF; // orange
constexpr int kShownLow = -55;
constexpr int kShownHigh = 125;

} // namespace

TObjectTempDisplay::TObjectTempDisplay(QWidget* parent) : display::TLEDDisplay(parent)
{
    SetNumDigits(4);
    SetFractionDigits(1);
    SetLeadingZeros(false);
    // The display starts at -128, which lies outside -55..125, so it shows the no-data caption
    // until a real value arrives.
    SetValue(-128);
    SetActive(false);
}

bool TObjectTempDisplay::IsShownValue(double value)
{
    // The value is passed through utils::RoundToInt before the range test, and the test includes
    // both ends.
    const int v = utils::RoundToInt(value);
    return v >= kShownLow && v <= kShownHigh;
}

void TObjectTempDisplay::Change()
{
    display::TLEDDisplay::Change();
    // The base Change runs first, so Value() already holds the new value when activity is decided.
    SetActive(IsShownValue(Value()));
    update();
}

void TObjectTempDisplay::PaintDigits(QPainter& canvas)
{
    display::TLEDDisplay::PaintDigits(canvas);
    if (IsShownValue(Value()))
        return;
    // save and restore keep the font, pen and brush set here from leaking into the painter state
    // used by the base class.
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true));
    canvas.setPen(utils::ColorFromNumber(kNoDataTextColor));
    const QFontMetrics fm(canvas.font());
    // drawText takes a baseline, so adding the ascent puts the caption's top 20 pixels down.
    canvas.drawText(12, 20 + fm.ascent(), QStringLiteral("Нет данных"));
    canvas.restore();
}

} // namespace ws
