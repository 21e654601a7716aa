#include "workstation/ui/ThermoLEDDisplay.h"

#include "components/scada/DataBus.h"
#include "utils/Numeric.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"
#include "workstation/model/BusHelpers.h"
#include "workstation/model/ColorLegend.h"

#include <QPainter>

namespace ws {

namespace {

constexpr int kNoDataTextColor = 0x0080FF; // orange
constexpr int kNoDataTextX = 6;
constexpr int kNoDataTextY = 15;

// The control's own Visible flag: set unless it was hidden explicitly (a control that
// was never shown yet still counts as visible).
bool VisibleFlag(const QWidget& widget)
{
    return !(widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide));
}

} // namespace

TThermoLEDDisplay::TThermoLEDDisplay(QWidget* parent)
    : scada::TAnalogLEDDisplay(parent),
      temperatureColor_([](double t) { return TemperatureColor(t); }),
      canvasFont_(utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true))
{}

bool TThermoLEDDisplay::IsNoData(double value)
{
    return utils::RoundToInt(value) == int(kNoDataTemperature);
}

void TThermoLEDDisplay::SetTemperatureColorFunc(TTemperatureColorFunc func)
{
    temperatureColor_ = std::move(func);
}

void TThermoLEDDisplay::SetParameterIndex(int index)
{
    if (index == ParameterIndex())
        return;
    const double before = Value();
    // Bound, the inherited setter shows InputValue, which is -128 for a negative index.
    scada::TAnalogLEDDisplay::SetParameterIndex(index);
    if (!DataBus())
        SetValue(kNoDataTemperature);
    // The state depends on the index too: a new input that happens to hold the value
    // already shown fires no Change, yet may turn no data into data or back.
    if (Value() == before)
        ShowDataState();
}

double TThermoLEDDisplay::InputValue(scada::TDataBus& bus, int index) const
{
    return AnalogValueOrNone(bus, index);
}

void TThermoLEDDisplay::Change()
{
    scada::TAnalogLEDDisplay::Change();
    ShowDataState();
}

void TThermoLEDDisplay::ShowDataState()
{
    if (ParameterIndex() < 0 || IsNoData(Value())) {
        SetActive(false);
        if (legendShape_)
            legendShape_->SetBrushColor(kNoDataColor);
        return;
    }
    if (!Active()) {
        update();
        SetActive(true);
    }
    if (legendShape_)
        legendShape_->SetBrushColor(temperatureColor_ ? temperatureColor_(Value())
                                                      : TemperatureColor(Value()));
}

void TThermoLEDDisplay::PaintDigits(QPainter& canvas)
{
    scada::TAnalogLEDDisplay::PaintDigits(canvas);
    if (!VisibleFlag(*this) || !IsNoData(Value()))
        return;
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(canvasFont_);
    canvas.setPen(display::ColorOfNumber(kNoDataTextColor));
    canvas.drawText(QRect(kNoDataTextX, kNoDataTextY, width(), height()),
                    Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Нет данных"));
    canvas.restore();
}

} // namespace ws
