/*
 * Binds an LED read-out to one analog input of a data bus and draws a caption beside its digit
 * row. Binding a bus or changing the index shows the input's value at once through ShowBoundValue
 * and the virtual InputValue, and each bus update shows it again. The caption setters repaint only
 * on a real change, except SetFont, which always repaints.
 */
#include "AnalogLEDDisplay.h"

#include "components/scada/DataBus.h"
#include "utils/gui/FontMap.h"

#include <QFontMetrics>
#include <QPainter>

namespace scada {

TAnalogLEDDisplay::TAnalogLEDDisplay(QWidget* parent)
    : display::TLEDDisplay(parent), textFont_(utils::MakeFont(QStringLiteral("MS Sans Serif"), 8))
{
    resize(width(), 45);
}

// The base class leaves every bus this read-out is registered with.
TAnalogLEDDisplay::~TAnalogLEDDisplay() = default;

void TAnalogLEDDisplay::SetDataBus(TDataBus* bus)
{
    // The same bus is neither left nor joined again, and its value is not shown again.
    if (bus == DataBus())
        return;
    TDataBusControl::SetDataBus(bus);
    ShowBoundValue();
}

void TAnalogLEDDisplay::SetParameterIndex(int index)
{
    if (index == parameterIndex_)
        return;
    parameterIndex_ = index;
    ShowBoundValue();
}

double TAnalogLEDDisplay::InputValue(TDataBus& bus, int index) const
{
    TAnalogParameter* input = bus.FindAnalogInput(index);
    return input ? input->GetValue() : 0.0;
}

void TAnalogLEDDisplay::ShowBoundValue()
{
    // Only an existing input is read: the bus answers a bad index with an error message.
    if (TDataBus* bus = DataBus())
        SetValue(InputValue(*bus, parameterIndex_));
}

void TAnalogLEDDisplay::DataBusUpdate(TDataBus& bus)
{
    TAnalogParameter* input = bus.FindAnalogInput(parameterIndex_);
    // Unlike ShowBoundValue, an update for an index the bus lacks leaves the shown value as it is
    // instead of showing 0.
    if (!input)
        return;
    SetValue(InputValue(bus, parameterIndex_));
    if (autoHint_)
        setToolTip(input->Name);
}

void TAnalogLEDDisplay::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TAnalogLEDDisplay::SetFont(const QFont& font)
{
    textFont_ = font;
    update();
}

void TAnalogLEDDisplay::SetFontColor(int color)
{
    if (color == textColor_)
        return;
    textColor_ = color;
    update();
}

void TAnalogLEDDisplay::SetTextAlignment(TAlignment value)
{
    if (value == textAlignment_)
        return;
    textAlignment_ = value;
    update();
}

void TAnalogLEDDisplay::SetTextLayout(TTextLayout value)
{
    if (value == textLayout_)
        return;
    textLayout_ = value;
    update();
}

QSize TAnalogLEDDisplay::TextSize() const
{
    if (text_.isEmpty())
        return {};
    return QFontMetrics(textFont_).size(0, text_);
}

QPoint TAnalogLEDDisplay::TextPosition() const
{
    return CaptionPosition(DigitRowRect(), width(), TextSize(), textAlignment_, textLayout_);
}

void TAnalogLEDDisplay::Paint(QPainter& canvas)
{
    // The base paint comes first so that DigitRowRect, used by TextPosition, matches the digits
    // just drawn.
    display::TLEDDisplay::Paint(canvas); // also lays out DigitsRect
    if (text_.isEmpty() || !parentWidget())
        return;
    // Saving and restoring the painter keeps the caption's font and pen out of any later painting.
    canvas.save();
    canvas.setFont(textFont_);
    canvas.setPen(display::ColorOfNumber(textColor_));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(QRect(TextPosition(), TextSize()), Qt::AlignLeft | Qt::AlignTop, text_);
    canvas.restore();
}

} // namespace scada
