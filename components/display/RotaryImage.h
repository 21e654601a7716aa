#pragma once
// An image that turns about a horizontal or vertical axle, shown by foreshortening: the
// picture narrows to an edge, widens again and shows its mirror image during the back
// half of each turn. Speed is in turns per minute; Period is seconds per turn.

#include "components/display/AnimateImage.h"

namespace display {

enum TAxleOrient
{
    aoHorizontal,
    aoVertical
};

class TRotaryImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TRotaryImage(QWidget* parent = nullptr);

    TAxleOrient AxleOrient() const { return axleOrient_; }
    void SetAxleOrient(TAxleOrient orient);
    double Period() const { return period_; }
    void SetPeriod(double seconds);
    // Degrees turned from the picture's own face; shown at once when changed.
    double TurnCorner() const { return turnCorner_; }
    void SetTurnCorner(double degrees);
    double Angle() const { return angle_; }
    bool FlippedVert() const { return flippedVert_; }
    bool FlippedHorz() const { return flippedHorz_; }

    TAnimateNotify OnTurnover;

protected:
    void SpeedChanges(double newSpeed, double oldSpeed) override;
    void BeforeRecalcBounds() override;
    void RecalcBounds(TBounds& bounds) override;
    void AfterRedraw() override;

private:
    TAxleOrient axleOrient_ = aoHorizontal;
    bool flippedVert_ = false;
    bool flippedHorz_ = false;
    double period_ = 0.0;
    double angle_ = 0.0;
    double turnCorner_ = 0.0;
};

} // namespace display
