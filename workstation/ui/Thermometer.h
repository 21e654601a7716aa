#pragma once
// The object map's thermometer ("Tmax,°C"): a vertical scale from -22 to 92 degrees
// beside a column of 110 LED cells (one per degree from -20 to 90) in a glass body, blue
// below the object's TMIN, lime up to its TMAX, red above.

#include <QLabel>
#include <QWidget>

namespace display {
class TLEDMeter;
class TRectScaleMeter;
class TShape3D;
} // namespace display

namespace ws {

class TThermometer : public QWidget
{
    Q_OBJECT
public:
    explicit TThermometer(QWidget* parent = nullptr);

    // The zone bounds (the object's TMIN and TMAX), kept within -20..90.
    void SetZones(int startColor2, int startColor3);
    int StartColor2() const;
    int StartColor3() const;
    // The column's height in degrees, clamped to -20..90.
    void SetPosition(int position);
    int Position() const;

    display::TLEDMeter* Meter() const { return meter_; }
    display::TRectScaleMeter* Scale() const { return scale_; }

    static constexpr int kMeterMin = -20;
    static constexpr int kMeterMax = 90;
    static constexpr int kScaleMin = -22;
    static constexpr int kScaleMax = 92;

private:
    QLabel* label_;
    display::TRectScaleMeter* scale_;
    display::TShape3D* body_;
    display::TLEDMeter* meter_;
};

} // namespace ws
