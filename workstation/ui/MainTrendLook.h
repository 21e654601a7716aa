#pragma once
// The look of the main form's trend of the selected object's highest temperature: a
// time axis in hours and minutes, a temperature axis with its unit, the curve as a
// line on a dark plot with the limit lines, and no scroll bar (the trend follows the
// newest reading; its scale comes from the object's limits).

namespace scada {
class TAnalogTrend;
}

namespace ws {

constexpr double MainTrendSecondsPerPixel = 30; // 900 pixels: seven and a half hours
constexpr double MainTrendTimeStep = 1800;      // a time mark every half hour
constexpr double MainTrendSampleStep = 15;      // a point every 15 seconds

void ApplyMainTrendLook(scada::TAnalogTrend& trend);

} // namespace ws
