#pragma once
// An image that grows and shrinks about its centre between MinRatio and MaxRatio of its
// resting size; Speed is in pulsations per minute.

#include "components/display/AnimateImage.h"

namespace display {

enum TPulsState
{
    psCompressed,
    psExtended
};

class TPulsImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TPulsImage(QWidget* parent = nullptr);

    double MaxRatio() const { return maxRatio_; }
    void SetMaxRatio(double v); // below 1.0 taken as 1.0
    double MinRatio() const { return minRatio_; }
    void SetMinRatio(double v); // above 1.0 taken as 1.0
    TPulsState State() const { return state_; }
    void SetState(TPulsState state) { state_ = state; }
    double Ratio() const { return ratio_; }
    double RatioStep() const { return ratioStep_; }

    TAnimateNotify OnMaxSize;
    TAnimateNotify OnMinSize;
    TAnimateNotify OnOriginSize;
    TAnimateNotify OnStateChange;

protected:
    void SpeedChanges(double newSpeed, double oldSpeed) override;
    void RecalcBounds(TBounds& bounds) override;
    void AfterRedraw() override;

private:
    void updateRatioStep();

    double ratio_ = 1.0;
    double previousRatio_ = 1.0; // before the last frame, to see 1.0 being passed
    double ratioStep_ = 0.0;
    double maxRatio_ = 1.0;
    double minRatio_ = 0.0;
    TPulsState state_ = psCompressed;
};

} // namespace display
