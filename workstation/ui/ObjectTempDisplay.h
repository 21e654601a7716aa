#pragma once
// A read-out of one of the object's temperatures on the object map (highest, mean,
// lowest). A value that does not round into the sensors' range -55..125 darkens the
// digits and writes "Нет данных" over them.

#include "components/display/LEDDisplay.h"

namespace ws {

class TObjectTempDisplay : public display::TLEDDisplay
{
    Q_OBJECT
public:
    explicit TObjectTempDisplay(QWidget* parent = nullptr);

    // Whether a value is shown as a temperature.
    static bool IsShownValue(double value);

protected:
    void Change() override;
    void PaintDigits(QPainter& canvas) override;
};

} // namespace ws
