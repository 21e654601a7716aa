#pragma once
// The arithmetic of a straight scale band: where a value stands, which values carry cuts
// and labels, and where the cuts, labels and pointer go. Lines are given by their two
// ends, drawn as the library's lines (the end point left out). A place that lies beyond
// kMaxScaleCoordinate (a value or a bound far outside any picture) has no coordinates and
// is not drawn.

#include "components/display/MeterTypes.h"

#include <QLine>
#include <QPoint>
#include <QSize>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace display {

// No scale draws more labels, nor an arc scale more cuts, than this, whatever the step.
constexpr int kMaxScaleCuts = 10000;

// The largest distance from the picture's origin at which a scale still draws.
constexpr qint64 kMaxScaleCoordinate = qint64(1) << 24;
// v as a coordinate, when it lies within kMaxScaleCoordinate.
std::optional<int> ScaleCoordinate(qint64 v);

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
// none for a scale without range (Max equal to Min, or not finite) or an offset beyond
// kMaxScaleCoordinate.
std::optional<int> RectValToOffset(const RectScale& scale, double v);
// Pixel column (horizontal) or row (vertical; values grow upwards) of an offset.
std::optional<int> RectOffsetToPos(const RectScale& scale, qint64 offset);
// Both at once: the column or row of a value.
std::optional<int> RectValToPos(const RectScale& scale, double v);

// The values min, min + step, ... of the scale that are multiples of step, from the
// least multiple not below min up to max, each computed as first + k x step; none for a
// step of 0 or less or a scale without range; at most kMaxScaleCuts.
std::vector<double> ScaleStepValues(double min, double max, double step);

// The columns (rows) of the cuts every step whose place lies from visibleFrom to
// visibleTo, at most one a pixel: where cuts stand closer than a pixel, every pixel from
// the first cut to the last carries one, over the whole band.
std::vector<int> RectCutPositions(const RectScale& scale, double step, int visibleFrom,
                                  int visibleTo);

// A cut at position p, length pixels from the cut edge into the band.
std::optional<QLine> RectCutLine(const RectScale& scale, int p, int length);
// Top-left corner of a label of size text at position p; with markAlign it is kept
// inside the band.
std::optional<QPoint> RectLabelPlace(const RectScale& scale, int p, QSize text, int markCutLength,
                                     bool markAlign);
// The pointer at offset o.
std::optional<QLine> RectArrowLine(const RectScale& scale, TArrowType type, int offset,
                                   int arrowLength);

} // namespace display
