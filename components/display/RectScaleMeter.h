#pragma once
// A scale instrument whose scale is a straight band, horizontal or vertical, with its
// cuts and labels along one edge; values grow to the right or upwards.

#include "components/display/RectScaleGeometry.h"
#include "components/display/ScaleMeter.h"

namespace display {

class TRectScaleMeter : public TScaleMeter
{
    Q_OBJECT

public:
    explicit TRectScaleMeter(QWidget* parent = nullptr);

    TArrowType ArrowType() const { return arrowType_; }
    void SetArrowType(TArrowType value);
    TScalePosition ScalePosition() const { return scalePosition_; }
    // A change of orientation turns the scale and the control by 90 degrees.
    void SetScalePosition(TScalePosition value);
    int ScaleLeft() const { return scaleLeft_; }
    int ScaleTop() const { return scaleTop_; }
    int ScaleWidth() const { return scaleWidth_; }
    int ScaleHeight() const { return scaleHeight_; }
    // Each setter turns ScaleAnchor off.
    void SetScaleLeft(int value);
    void SetScaleTop(int value);
    void SetScaleWidth(int value);
    void SetScaleHeight(int value);
    void SetScaleBounds(int left, int top, int width, int height);

    // The scale as the drawing sees it now.
    RectScale Scale() const;
    // Offset of a value from the scale's start; none without a range.
    std::optional<int> ValToOffset(double v) const;

protected:
    void RepaintScale(utils::Canvas& canvas) override;
    void RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector) override;
    void RepaintCut(utils::Canvas& canvas, int color, int length, double step) override;
    void RepaintScaleValues(utils::Canvas& canvas) override;
    void RepaintArrow(utils::Canvas& canvas) override;

private:
    void SetScaleBound(int& field, int value);

    TArrowType arrowType_ = atInner;
    TScalePosition scalePosition_ = spHorzBottom;
    int scaleLeft_ = 0;
    int scaleTop_ = 0;
    int scaleWidth_ = 400;
    int scaleHeight_ = 37;
};

} // namespace display
