#pragma once
// Conversion of raw controller measurements (register values, chain resistances,
// thermocouple millivolts) into whole degrees and 1/256-degree fractions.

#include <array>
#include <cstdint>

namespace zuk {

// Gradation of resistive sensors and its nominal resistance in ohms.
enum GradType : uint8_t
{
    GradType23 = 0,
    Grad50M = 1,
    Grad100M = 2
};
double NominalResistance(int gradation); // 53, 50, 100; 53 for an unknown gradation

// Suspension types of the device map.
enum SuspensionType : uint8_t
{
    Type5K = 0,
    Type05K = 1,
    Type5V = 2,
    TypeSingle = 3,
    TypeCopper = 4,       // ТС-Ж
    TypeThermocouple = 5, // ТС-Л
    TypeDigital = 6,      // ТС-Н
};

// Types and gradations a device-map channel may name; any other value converts nothing.
constexpr bool IsKnownMapType(int type)
{
    return type >= Type5K && type <= TypeThermocouple;
}
constexpr bool IsKnownGradation(int gradation)
{
    return gradation >= GradType23 && gradation <= Grad100M;
}

// Whole degrees byte and fraction byte of one sensor.
struct WholeFraction
{
    int8_t whole = 0;
    uint8_t fraction = 0;
};

// Bytes 1..3 as unsigned 24-bit big-endian times 0.001 (byte 0 ignored).
double Value24(const uint8_t* bytes);
// Bytes 0..3 as signed 32-bit big-endian times 0.001.
double Value32(const uint8_t* bytes);

// Whole degrees (floor) and fraction in 1/256: v = floor(T * 256), whole = v >> 8,
// fraction = v & 0xFF, so T = whole + fraction / 256 to within 1/256 for every sign
// (-0.001 gives -1 and 255). Saturates at -128.0 and 127 + 255/256; NaN gives -128, 0.
WholeFraction SplitTemperature(double t);
// The range a grain-temperature sensor can plausibly read, in degrees: a reading below it
// means a shorted sensor, above it an open (broken) one.
constexpr int kLowestPlausible = -55;
constexpr int kHighestPlausible = 125;
enum class Plausibility : uint8_t
{
    Short,     // below the range, or not a number
    Plausible, // within -55..125
    Open,      // above the range
};
Plausibility PlausibilityOf(double t);

// Range rule: below -55 or NaN gives whole 200 (-56 as a signed byte), above 125 gives
// 126, both with fraction 0; otherwise SplitTemperature.
WholeFraction SplitWithRange(double t);

// R holds R1..R11 at indexes 1..11 (index 0 unused).
using Resistances = std::array<double, 12>;

// Sensors 0..count-1 of a resistive chain (count clamped to 0..6). Types 0, 1 and 2
// compute six sensor resistances, type 3 one; a sensor whose value (offset + i) is not
// among the computed ones is set to whole 126, fraction 0 (open). Any other type
// type, or an unknown gradation, computes nothing and leaves `out` as it was.
void CalcResistiveChain(int type, int gradation, const Resistances& r, int offset, int count,
                        WholeFraction* out);
// Copper chain of type 4 (count clamped to 0..6): sensors 0..count-1 start open (126);
// returns false when the chain cannot be solved, true when solved, broken (a measurement
// of 500 ohm or more), of another type or of an unknown gradation (nothing solved).
bool CalcCopperChain(int type, int gradation, const Resistances& r, int count, double c,
                     WholeFraction* out);

// Type T thermocouple (ITS-90) for suspension type 5; other types give 400.0 and -128.0.
double ThermocoupleTToCelsius(int type, double millivolts);
double ThermocoupleTToMillivolts(int type, double celsius);

} // namespace zuk
