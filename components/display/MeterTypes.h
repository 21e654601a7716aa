#pragma once
// Enumerations of the meters (value read-outs and scale instruments).

namespace display {

// Where a caption stands in the meter: at coordinates of its own (caNone) or aligned.
enum TCaptionAlignment
{
    caNone,
    caCenter,
    caLeftTop,
    caLeftCenter,
    caLeftBottom,
    caCenterTop,
    caCenterBottom,
    caRightTop,
    caRightCenter,
    caRightBottom
};

// Where a pointer stands across the scale band: on the cut side, through the middle,
// on the far side.
enum TArrowType
{
    atInner,
    atCenter,
    atOuter
};

// Horizontal text alignment of a digital meter's value.
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

// The band of a rectangular scale and the edge that carries its cuts.
enum TScalePosition
{
    spHorzBottom,
    spHorzTop,
    spVertLeft,
    spVertRight
};

inline bool IsVerticalScale(TScalePosition position)
{
    return position == spVertLeft || position == spVertRight;
}

} // namespace display
