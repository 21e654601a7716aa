#pragma once
// The arithmetic of a ring-sector scale: points in polar coordinates around the scale's
// centre, the angle of a value, the angles that carry cuts and labels, the place of a
// label and the pointer. Angles are degrees counted counterclockwise from the positive x
// direction, with y pointing up on the screen.

#include "components/display/MeterTypes.h"

#include <QLine>
#include <QPoint>
#include <QSize>
#include <optional>
#include <vector>

namespace display {

struct ArcScale
{
    double MinValue = 0.0;
    double MaxValue = 360.0;
    int CenterX = 92;
    int CenterY = 92;
    int Begin = 0; // degrees
    int End = 360;
    int ExtRad = 92;
    int IntRad = 31;
};

// The screen point at angle (degrees) and radius from the centre; none where it lies
// beyond kMaxScaleCoordinate (RectScaleGeometry.h).
std::optional<QPoint> MeterXY(const ArcScale& scale, double angle, double radius);

// The angle of a value counted from Begin, (End - Begin) x (v - Min) / (Max - Min); none
// for a scale without range or a value too large for an angle.
std::optional<double> ArcValToAngle(const ArcScale& scale, double v);

// One step of a scale: its value and angle.
struct ArcStep
{
    double Value = 0.0;
    double Angle = 0.0;
};
// Begin, Begin + dA, ... while within End (dA the angle of one step, either sign), the
// value growing by step alongside; each computed as first + k x step. None when one step
// spans less than one degree, for a step that is not positive, or without a range; at
// most kMaxScaleCuts.
std::vector<ArcStep> ArcSteps(const ArcScale& scale, double step);

// The turn of an end label into the scale, atan(e) in degrees, e = half the label's
// extent across the radius over the label radius IR + markCutLength + 2.
double ArcLabelTurn(double angle, QSize text, int intRad, int markCutLength);
// Top-left corner of a label of size text for the scale angle a, centred on the radius
// IR + markCutLength + d at the label angle b (d: half its extent along the radius + 2).
std::optional<QPoint> ArcLabelPlace(const ArcScale& scale, double a, double b, QSize text,
                                    int markCutLength);

// The labels of a scale: values and angles as ArcSteps, each end label turned into the
// scale with markAlign; textSize measures a value's label.
struct ArcLabel
{
    double Value = 0.0;
    QPoint Place;
};
template <typename Measure>
std::vector<ArcLabel> ArcLabels(const ArcScale& scale, double step, int markCutLength,
                                bool markAlign, Measure textSize);

// The pointer at angle a (from the positive x axis) as a radial line.
std::optional<QLine> ArcArrowLine(const ArcScale& scale, TArrowType type, double angle,
                                  int arrowLength, int arrowWidth);

// A pie or arc from angle S counterclockwise to E, for Begin and End in either order:
// its start and its span (0 < span <= 360; equal directions make a full circle).
struct ArcSpan
{
    double Start = 0.0;
    double Span = 360.0;
};
ArcSpan ScaleSpan(double begin, double end);

// --- implementation of the template ---------------------------------------------------

bool IsLastArcStep(const ArcScale& scale, double value, double step);

template <typename Measure>
std::vector<ArcLabel> ArcLabels(const ArcScale& scale, double step, int markCutLength,
                                bool markAlign, Measure textSize)
{
    std::vector<ArcLabel> labels;
    const std::vector<ArcStep> steps = ArcSteps(scale, step);
    if (steps.empty())
        return labels;
    const bool rising =
        steps.size() < 2 ? scale.End >= scale.Begin : steps[1].Angle > steps[0].Angle;
    for (size_t k = 0; k < steps.size(); ++k) {
        const ArcStep& s = steps[k];
        const QSize text = textSize(s.Value);
        double b = s.Angle;
        if (markAlign) {
            const double turn = ArcLabelTurn(s.Angle, text, scale.IntRad, markCutLength);
            if (k == 0)
                b += rising ? turn : -turn;
            else if (IsLastArcStep(scale, s.Value, step))
                b -= rising ? turn : -turn;
        }
        if (const auto place = ArcLabelPlace(scale, s.Angle, b, text, markCutLength))
            labels.push_back({s.Value, *place});
    }
    return labels;
}

} // namespace display
