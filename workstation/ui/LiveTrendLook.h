#pragma once
// The look of the trends of live readings: the main form's trend of the selected
// object's highest temperature and the object map's trend of a level or suspension
// maximum. The shared trend look (TrendLook.h) with a time axis in hours and minutes, a
// mark every half hour over a window as wide as the plot at half a minute per pixel, and
// no scroll bar: the trend follows the newest reading.

namespace scada {
class TAnalogTrend;
}

namespace ws {

constexpr double kMainTrendSecondsPerPixel = 30; // 900 pixels: seven and a half hours
constexpr double kMainTrendTimeStep = 1800;      // a time mark every half hour
constexpr double kMainTrendSampleStep = 15;      // a point every 15 seconds
constexpr double kObjectTrendSampleStep = 30;    // the object map: a point every 30 seconds

// The live look with a point every `sampleStep` seconds; the unit is left to the caller.
void ApplyLiveTrendLook(scada::TAnalogTrend& trend, double sampleStep);
// The main form's trend: the live look with the unit in the corner.
void ApplyMainTrendLook(scada::TAnalogTrend& trend);

} // namespace ws
