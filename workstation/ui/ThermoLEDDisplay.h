#pragma once
// The workstation's LED read-out of one temperature of a data bus. A missing temperature
// (-128, an input out of range, no input) darkens the digits and writes "Нет данных" over
// them; a present one lights them. An associated shape, when given, is filled with the
// colour legend's colour of the temperature (grey without data).

#include "components/scada/ui/AnalogLEDDisplay.h"
#include "workstation/ui/Shape.h"

#include <QFont>
#include <QPointer>
#include <cstdint>
#include <functional>

namespace ws {

class TThermoLEDDisplay : public scada::TAnalogLEDDisplay
{
    Q_OBJECT

public:
    using TTemperatureColorFunc = std::function<uint32_t(double temperature)>;

    explicit TThermoLEDDisplay(QWidget* parent = nullptr);

    // Binds to input `index` of the bus and shows its value, or -128 (no data) for a
    // negative index, a missing or out-of-range input, or when no bus is set. The same
    // index again changes nothing.
    void SetParameterIndex(int index) override;

    // The shape coloured after the temperature; not owned (forgotten when it is deleted).
    TShape* LegendShape() const { return legendShape_; }
    void SetLegendShape(TShape* shape) { legendShape_ = shape; }

    // The colour of a temperature; by default TemperatureColor with the program's legend.
    void SetTemperatureColorFunc(TTemperatureColorFunc func);

    // The font of the "Нет данных" text: the canvas font, bold.
    QFont CanvasFont() const { return canvasFont_; }

    // Whether a value counts as no data: it rounds (halves away from zero) to -128.
    static bool IsNoData(double value);

protected:
    void PaintDigits(QPainter& canvas) override;
    void Change() override;
    // An input's value, or -128 for a missing or out-of-range one.
    double InputValue(scada::TDataBus& bus, int index) const override;

private:
    // Digits lit or dark with "Нет данных", the shape in the legend colour or grey.
    void ShowDataState();

    QPointer<TShape> legendShape_;
    TTemperatureColorFunc temperatureColor_;
    QFont canvasFont_;
};

} // namespace ws
