#pragma once
// Pictures of the demo plant, drawn rather than shipped: the start-up logo, the map
// screens' backgrounds, the rate pictograms and the link program's connection icons.

#include "tools/demo/DemoPlant.h"

#include <QImage>

namespace demo {

constexpr int kLogoWidth = 707;
constexpr int kLogoHeight = 445;
constexpr int kPictogramSize = 18;
constexpr int kIconSize = 32;

// The yard's railway siding and road on every screen, in map pixels.
constexpr int kRailTop = 40;
constexpr int kRailEnd = kMapWidth - 120;
constexpr int kRoadTop = kMapHeight - 90;
constexpr int kRoadHeight = 46;

QImage DrawLogo();
// Background of map screen `frame`: ground, roads and the outline of the building that
// holds the screen's objects.
QImage DrawFramePicture(int frame, const QList<DemoObject>& objects);
// Arrow up (rise) or down (fall) for objects whose temperature changes too fast.
QImage DrawRatePictogram(bool rise);
// The link program's icon while polling normally (green) or after a failed exchange (red).
QImage DrawConnectionIcon(bool alarm);

// Bounds in map pixels of an object as the workstation sizes it.
QRect ObjectPixelBounds(const DemoObject& object);
// The outline of the building drawn around the objects of a screen; empty when the
// screen has no objects of its own.
QRect BuildingBounds(int frame, const QList<DemoObject>& objects);

} // namespace demo
