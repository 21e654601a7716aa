#pragma once
// The arithmetic of a straight scale band: where a value stands, which values carry cuts
// and labels, and where the cuts, labels and pointer go. Lines are given by their two
// ends, drawn as the library's lines (the end point left out).

#include "components/display/MeterTypes.h"

#include <QLine>
#include <QPoint>
#include <QSize>
#include <optional>
#include <vector>

namespace display {

// No scale draws more cuts or labels of one kind than this, whatever its step.
constexpr int kMaxScaleCuts = 10000;

struct RectScale
{
    double MinValue = 0.0;
    double MaxValue = 100.0;
    int Left = 0;
    int Top = 0;
    int Width = 400;
    int Height = 37;
    TScalePosition Position = spHorzBottom;
};

// Offset of a value from the scale's start, RoundToInt((v - Min) / (Max - Min) x length);
// none for a scale without range (Max equal to Min, or not finite).
std::optional<int> RectValToOffset(const RectScale& scale, double v);
// Pixel column (horizontal) or row (vertical; values grow upwards) of an offset.
int RectOffsetToPos(const RectScale& scale, int offset);

// The values min, min + step, ... of the scale that are multiples of step, from the
// least multiple not below min up to max, each computed as first + k x step; none for a
// step of 0 or less or a scale without range; at most kMaxScaleCuts.
std::vector<double> ScaleStepValues(double min, double max, double step);

// A cut at position p, length pixels from the cut edge into the band.
QLine RectCutLine(const RectScale& scale, int p, int length);
// Top-left corner of a label of size text at position p; with markAlign it is kept
// inside the band.
QPoint RectLabelPlace(const RectScale& scale, int p, QSize text, int markCutLength, bool markAlign);
// The pointer at offset o.
QLine RectArrowLine(const RectScale& scale, TArrowType type, int offset, int arrowLength);

} // namespace display
