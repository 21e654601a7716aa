#pragma once
// Checks of what the dispatcher types into the object panels, before anything is changed:
// temperature limits within what the object table holds, rates, culture and class texts.
// Each check gives the message to show, empty when the value is good.

#include <QString>

namespace ws {

constexpr double kMaxRate = 100.0; // degrees per hour, the rate edits' range
// The temperature limits are whole degrees in four-character columns of SILAGES.DBF
// (and 16-bit numbers in memory): every value a column can hold is a valid limit.
constexpr int kLowestSetpoint = -999;
constexpr int kHighestSetpoint = 9999;
// Decimals of the SILAGES.DBF columns the object panels write: the limits and the
// capacity are whole numbers, the rates have two decimals. A typed value with more is
// refused, so that the table holds what the panel showed.
constexpr int kLimitDecimals = 0;      // TMIN, TMAX
constexpr int kRateDecimals = 2;       // TINC, TDEC
constexpr int kCapacityDecimals = 0;   // CAPACITY
constexpr int kCultureNameLength = 13; // characters of one culture list entry
constexpr int kGrainClassLength = 2;   // characters of a culture's class

struct Setpoints
{
    int TMIN = 0;
    int TMAX = 0;
    double TINC = 0.0;
    double TDEC = 0.0;
    bool operator==(const Setpoints&) const = default;
};

// TMIN < TMAX, both within kLowestSetpoint..kHighestSetpoint; TINC and TDEC finite and
// within 0..100 (0: that rate is not checked).
QString CheckSetpoints(const Setpoints& s);
QString CheckCultureName(const QString& culture);
QString CheckGrainClass(const QString& grainClass);
// A label: only characters the tables can hold.
QString CheckLabelText(const QString& label);

} // namespace ws
