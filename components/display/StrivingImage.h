#pragma once
// An image that runs from its origin towards an aim point at Speed pixels per second.
// On reaching the aim it runs on, jumps home or turns back (MoveInAim); running back it
// turns again at its origin.

#include "components/display/AnimateImage.h"

namespace display {

enum TMoveInAim
{
    maContinue,
    maHome,
    maBack
};

class TStrivingImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TStrivingImage(QWidget* parent = nullptr);

    int AimHorz() const { return aimHorz_; }
    void SetAimHorz(int v);
    int AimVert() const { return aimVert_; }
    void SetAimVert(int v);
    TMoveInAim MoveInAim() const { return moveInAim_; }
    void SetMoveInAim(TMoveInAim mode) { moveInAim_ = mode; }

    double VelocityX() const { return velocityX_; }
    double VelocityY() const { return velocityY_; }
    double StepX() const { return stepX_; }
    double StepY() const { return stepY_; }

    TAnimateNotify OnAimReached;
    TAnimateNotify OnHomeReached;

protected:
    void SpeedChanges(double newSpeed, double oldSpeed) override;
    void RecalcBounds(TBounds& bounds) override;
    void AfterRedraw() override;

private:
    bool containsPoint(double px, double py) const;

    int aimHorz_ = 0;
    int aimVert_ = 0;
    double velocityX_ = 0.0;
    double stepX_ = 0.0;
    double velocityY_ = 0.0;
    double stepY_ = 0.0;
    TMoveInAim moveInAim_ = maContinue;
};

} // namespace display
