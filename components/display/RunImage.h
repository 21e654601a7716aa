#pragma once
// An image that runs in a straight line at Speed pixels per second, split into a
// horizontal and a vertical part; OnCrossBound comes on every frame while it touches or
// crosses an edge of its parent.

#include "components/display/AnimateImage.h"

namespace display {

class TRunImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TRunImage(QWidget* parent = nullptr);

    double HorzSpeed() const { return horzSpeed_; }
    void SetHorzSpeed(double v);
    double VertSpeed() const { return vertSpeed_; }
    void SetVertSpeed(double v);

    TAnimateNotify OnCrossBound;

protected:
    void SpeedChanges(double newSpeed, double oldSpeed) override;
    void RecalcBounds(TBounds& bounds) override;
    void AfterRedraw() override;

private:
    void componentsChanged();

    double horzSpeed_ = 0.0;
    double vertSpeed_ = 0.0;
    bool inComponentSet_ = false;
};

} // namespace display
