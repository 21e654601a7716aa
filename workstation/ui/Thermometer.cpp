/*
 * Builds a thermometer from child widgets at fixed pixel positions: a label, a scale on the left,
 * a cylinder body and an LED column inside it. The LED column holds the state. SetPosition moves
 * it and copies the column's resulting position to the scale, so the two always show the same
 * value. The zone getters and setters pass straight through to the column's second and third
 * colour starts.
 */
#include "workstation/ui/Thermometer.h"

#include "components/display/LEDMeter.h"
#include "components/display/RectScaleMeter.h"
#include "components/display/Shape3D.h"

#include <algorithm>

namespace ws {

namespace {

// The column: 110 cells of 3 pixels, one per degree; the scale beside it has the same
// 3 pixels per degree and reaches 2 degrees beyond the column at each end.
constexpr int kMeterLeft = 54;
constexpr int kMeterTop = 30;
// The scale widget starts 6 pixels, two degrees of 3 pixels, above the column, which is why it
// reaches -22 and 92.
constexpr int kScaleTop = kMeterTop - 6;
// Colours are stored with blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red.
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;

} // namespace

TThermometer::TThermometer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Thermometer"));
    label_ = new QLabel(QStringLiteral("Tmax,°C"), this);
    label_->setObjectName(QStringLiteral("ThermometerLabel"));
    label_->setGeometry(4, 2, 65, 16);
    label_->setAlignment(Qt::AlignCenter);

    scale_ = new display::TRectScaleMeter(this);
    scale_->setObjectName(QStringLiteral("ThermometerScale"));
    scale_->SetScalePosition(display::spVertLeft);
    scale_->setGeometry(0, kScaleTop, 46, 346);
    // The scale spans 3 * (92 - (-22)) = 342 pixels, 3 per degree like the column's cells.
    scale_->SetScaleBounds(0, 2, 44, 3 * (kScaleMax - kScaleMin));
    scale_->SetMinValue(kScaleMin);
    scale_->SetMaxValue(kScaleMax);
    scale_->SetShortCutValue(1);
    scale_->SetLongCutValue(5);
    scale_->SetMarkCutValue(10);

    body_ = new display::TShape3D(this);
    body_->setObjectName(QStringLiteral("ThermometerBody"));
    body_->SetShape(display::stVertCylinder);
    body_->setGeometry(kMeterLeft - 7, kMeterTop - 12, 26, 334 + 24);

    meter_ = new display::TLEDMeter(this);
    meter_->setObjectName(QStringLiteral("ThermoLEDMeter"));
    meter_->setGeometry(kMeterLeft, kMeterTop, 12, 334);
    meter_->SetDirection(display::mdUp);
    meter_->SetMin(kMeterMin);
    meter_->SetMax(kMeterMax);
    // Here there is one LED cell per degree: 90 - (-20) = 110 cells.
    meter_->SetNumDigits(kMeterMax - kMeterMin);
    meter_->SetColorLED1(kBlue);
    meter_->SetColorLED2(kLime);
    meter_->SetColorLED3(kRed);
    // These are the default zone bounds until the caller sets the object's TMIN and TMAX.
    SetZones(-15, 35);
    // The column and the scale both start at the bottom, -20.
    meter_->SetPosition(kMeterMin);
    scale_->SetValue(kMeterMin);
}

void TThermometer::SetZones(int startColor2, int startColor3)
{
    meter_->SetStartColor2(startColor2);
    meter_->SetStartColor3(startColor3);
}

int TThermometer::StartColor2() const
{
    return meter_->StartColor2();
}

int TThermometer::StartColor3() const
{
    return meter_->StartColor3();
}

void TThermometer::SetPosition(int position)
{
    meter_->SetPosition(position);
    // The scale takes the meter's position after the meter has applied its own limits, so a
    // request of 120 shows the same on both.
    scale_->SetValue(meter_->Position());
}

int TThermometer::Position() const
{
    return meter_->Position();
}

} // namespace ws
