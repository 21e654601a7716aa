#pragma once
// A scale instrument whose scale is a ring sector between two radii, from a begin angle to
// an end angle, with the cuts standing on the inner radius.

#include "components/display/ArcScaleGeometry.h"
#include "components/display/ScaleMeter.h"

namespace display {

class TArcScaleMeter : public TScaleMeter
{
    Q_OBJECT

public:
    explicit TArcScaleMeter(QWidget* parent = nullptr);

    TArrowType ArrowType() const { return arrowType_; }
    void SetArrowType(TArrowType value);
    // The colour inside the inner radius.
    int InsideColor() const { return insideColor_; }
    void SetInsideColor(int value);
    int ScaleCenterX() const { return centerX_; }
    void SetScaleCenterX(int value); // turns ScaleAnchor off
    int ScaleCenterY() const { return centerY_; }
    void SetScaleCenterY(int value);
    int ScaleBegin() const { return begin_; }
    void SetScaleBegin(int value);
    int ScaleEnd() const { return end_; }
    void SetScaleEnd(int value);
    int ScaleExtRad() const { return extRad_; }
    void SetScaleExtRad(int value); // the inner radius follows at ScaleWidth
    int ScaleIntRad() const { return intRad_; }
    void SetScaleIntRad(int value); // the outer radius follows at ScaleWidth
    int ScaleWidth() const { return scaleWidth_; }
    void SetScaleWidth(int value);

    ArcScale Scale() const;
    // The angle of a value from ScaleBegin; none without a range.
    std::optional<double> ValToAngle(double v) const { return ArcValToAngle(Scale(), v); }

protected:
    void RepaintScale(utils::Canvas& canvas) override;
    void RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector) override;
    void RepaintCut(utils::Canvas& canvas, int color, int length, double step) override;
    void RepaintScaleValues(utils::Canvas& canvas) override;
    void RepaintArrow(utils::Canvas& canvas) override;

private:
    template <typename T> void SetAndInvalidate(T& field, T value);

    TArrowType arrowType_ = atInner;
    int insideColor_;
    int centerX_ = 0;
    int centerY_ = 0;
    int begin_ = 0;
    int end_ = 360;
    int extRad_ = 0;
    int intRad_ = 0;
    int scaleWidth_ = 60;
};

} // namespace display
