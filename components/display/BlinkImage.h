#pragma once
// An image that blinks: lit (bsImpulse) for 1 / PulseRelation of each period, then
// paused. What blinks is chosen by BlinkType: the whole control, only its background
// (the picture's transparent colour) or nothing of the control itself (the owner
// listens to OnStateChange). Speed is in blinks per minute; Period is seconds per blink.

#include "components/display/AnimateImage.h"

namespace display {

enum TBlinkImageType
{
    btAll,
    btBackground,
    btPicture
};

enum TBlinkImageState
{
    bsPause,
    bsImpulse
};

class TBlinkImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TBlinkImage(QWidget* parent = nullptr);

    TBlinkImageType BlinkType() const { return blinkType_; }
    // Takes effect at the next change of State.
    void SetBlinkType(TBlinkImageType type) { blinkType_ = type; }
    double Period() const { return Speed() != 0.0 ? 60.0 / Speed() : 0.0; }
    void SetPeriod(double seconds) { SetSpeed(seconds != 0.0 ? 60.0 / seconds : 0.0); }
    double PulseRelation() const { return pulseRelation_; }
    void SetPulseRelation(double relation) { pulseRelation_ = relation; }
    TBlinkImageState State() const { return state_; }
    void SetState(TBlinkImageState state);
    double Phase() const { return phase_; }

    TAnimateNotify OnStateChange;

protected:
    void BeforeRecalcBounds() override;
    void RecalcBounds(TBounds&) override {}
    void AfterRedraw() override;

private:
    TBlinkImageType blinkType_ = btAll;
    double phase_ = 0.0;
    double pulseRelation_ = 2.0;
    TBlinkImageState state_ = bsImpulse;
    bool statePending_ = false;
};

} // namespace display
