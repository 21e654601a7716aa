#pragma once
// A coloured value range on a scale meter (up to five per meter). A change of a visible
// sector redraws its meter's content at once.

#include "components/display/MeterTypes.h"

#include <QPointer>

namespace display {

class TScaleMeter;

class TCheckSector
{
public:
    TCheckSector();

    int Color() const { return color_; }
    void SetColor(int value);
    double Maximum() const { return maximum_; }
    void SetMaximum(double value);
    double Minimum() const { return minimum_; }
    void SetMinimum(double value);
    // Kept with the sector; no drawing uses it.
    TArrowType Position() const { return position_; }
    void SetPosition(TArrowType value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // How far beyond the inner radius an arc meter draws the sector.
    int Width() const { return width_; }
    void SetWidth(int value);

    TScaleMeter* Meter() const { return meter_; }
    // Moves a visible sector's picture from the old meter to the new one.
    void SetParent(TScaleMeter* meter);

private:
    template <typename T> void SetAndRedraw(T& field, T value);

    int color_;
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    TArrowType position_ = atInner;
    bool visible_ = false;
    int width_ = 10;
    QPointer<TScaleMeter> meter_;
};

} // namespace display
