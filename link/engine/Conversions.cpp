// Conversion of raw controller measurements into whole degrees and fractions.
#include "link/engine/Conversions.h"

#include <algorithm>
#include <cmath>

namespace zuk {

namespace {

constexpr double kAlphaCopper = 0.00426;   // types 0, 1, 3 and the copper chain
constexpr double kAlphaPlatinum = 0.00385; // type 2
constexpr double kOpenMeasurement = 500.0; // a copper-chain measurement this high is a break
constexpr double kShortSensor = 40.0;      // a copper-chain sensor this low is a short

// ITS-90 type T, reference function E(t) in mV: -270..0 °C and 0..400 °C.
constexpr double kTypeTEmfBelowZero[] = {
    0.000000000000E+00, 0.387481063640E-01, 0.441944343470E-04, 0.118443231050E-06,
    0.200329735540E-07, 0.901380195590E-09, 0.226511565930E-10, 0.360711542050E-12,
    0.384939398830E-14, 0.282135219250E-16, 0.142515947790E-18, 0.487686622860E-21,
    0.107955392700E-23, 0.139450270620E-26, 0.797951539270E-30,
};
constexpr double kTypeTEmfAboveZero[] = {
    0.000000000000E+00,  0.387481063640E-01,  0.332922278800E-04,
    0.206182434040E-06,  -0.218822568460E-08, 0.109968809280E-10,
    -0.308157587720E-13, 0.454791352900E-16,  -0.275129016730E-19,
};
// ITS-90 type T, inverse function t(E) in °C: -5.603..0 mV and 0..20.872 mV.
constexpr double kTypeTInverseBelowZero[] = {
    0.0,           2.5949192E+01, -2.1316967E-01, 7.9018692E-01,
    4.2527777E-01, 1.3304473E-01, 2.0241446E-02,  1.2668171E-03,
};
constexpr double kTypeTInverseAboveZero[] = {
    0.0, 2.592800E+01, -7.602961E-01, 4.637791E-02, -2.165394E-03, 6.048144E-05, -7.293422E-07,
};
constexpr double kTypeTMinMillivolts = -5.603;
constexpr double kTypeTMaxMillivolts = 20.872;

template <size_t N> double Polynomial(const double (&c)[N], double x)
{
    double sum = 0.0;
    for (size_t i = N; i-- > 0;)
        sum = sum * x + c[i];
    return sum;
}

double AlphaOf(int type)
{
    return type == Type5V ? kAlphaPlatinum : kAlphaCopper;
}

constexpr WholeFraction kOpen{126, 0};
constexpr WholeFraction kShort{static_cast<int8_t>(-56), 0}; // byte 200

// Index of the even measurement that gives the lead of sensor k (see CalcResistiveChain).
int LeadIndex(const Resistances& r, int k)
{
    auto usable = [&r](int j) { return r[j] > 0.01 && r[j + 1] < 126.0; };
    if (k == 0) {
        for (int j : {2, 4, 6, 8})
            if (usable(j))
                return j;
        return 10;
    }
    if (r[2 * k] > 0.01)
        return 2 * k;
    // The other even measurements in increasing order; the last one is taken untested.
    int others[4];
    int n = 0;
    for (int j = 2; j <= 10; j += 2)
        if (j != 2 * k)
            others[n++] = j;
    for (int i = 0; i < n - 1; ++i)
        if (usable(others[i]))
            return others[i];
    return others[n - 1];
}

// Mean fall of the lead measurement from one even measurement to the next, over the
// pairs where both look like leads (well below their sensor, sensor not open).
double LeadEstimate(const Resistances& r)
{
    auto lead = [&r](int a) { return r[a] > 0.01 && r[a] < r[a + 1] / 2 && r[a + 1] < 126.0; };
    double sum = 0.0;
    int pairs = 0;
    for (int a = 2; a <= 8; a += 2) {
        if (lead(a) && lead(a + 2)) {
            sum += r[a] - r[a + 2];
            ++pairs;
        }
    }
    return pairs > 0 ? sum / pairs : 0.0;
}

WholeFraction FromResistance(double v, double r0, double alpha)
{
    return SplitWithRange((v / r0 - 1.0) / alpha);
}

} // namespace

double NominalResistance(int gradation)
{
    switch (gradation) {
    case Grad50M:
        return 50.0;
    case Grad100M:
        return 100.0;
    default:
        return 53.0;
    }
}

double Value24(const uint8_t* bytes)
{
    const uint32_t raw = (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return raw * 0.001;
}

double Value32(const uint8_t* bytes)
{
    const uint32_t raw = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                         (uint32_t(bytes[2]) << 8) | bytes[3];
    return static_cast<int32_t>(raw) * 0.001;
}

WholeFraction SplitTemperature(double t)
{
    constexpr double kLowest = -128.0 * 256;
    constexpr double kHighest = 127.0 * 256 + 255;
    if (std::isnan(t))
        return {-128, 0};
    const double v = std::clamp(std::floor(t * 256.0), kLowest, kHighest);
    const int32_t scaled = static_cast<int32_t>(v);
    return {static_cast<int8_t>(scaled >> 8), static_cast<uint8_t>(scaled & 0xFF)};
}

Plausibility PlausibilityOf(double t)
{
    if (std::isnan(t) || t < kLowestPlausible)
        return Plausibility::Short;
    if (t > kHighestPlausible)
        return Plausibility::Open;
    return Plausibility::Plausible;
}

WholeFraction SplitWithRange(double t)
{
    switch (PlausibilityOf(t)) {
    case Plausibility::Short:
        return kShort;
    case Plausibility::Open:
        return kOpen;
    case Plausibility::Plausible:
        break;
    }
    return SplitTemperature(t);
}

void CalcResistiveChain(int type, int gradation, const Resistances& r, int offset, int count,
                        WholeFraction* out)
{
    count = std::clamp(count, 0, 6);
    if (!IsKnownGradation(gradation))
        return;
    double v[6] = {};
    int computed = 0; // values v[0..computed-1] hold a sensor resistance

    if (type == Type5K || type == Type5V || type == Type05K) {
        const double w = LeadEstimate(r);
        double lead[6];
        for (int k = 0; k < 6; ++k) {
            const int j = LeadIndex(r, k);
            lead[k] = r[j] + w * (j / 2 - k);
        }
        for (int k = 0; k < 6; ++k)
            v[k] = r[2 * k + 1] - 2 * lead[k];
        if (type != Type05K) {
            // The lead fall of the sensors still further down the chain, k = 0..4.
            for (int k = 0; k < 5; ++k)
                v[k] -= w * (count - 1 - k) * 1.0084;
        }
        computed = 6;
    } else if (type == TypeSingle) {
        v[0] = r[11] - 2 * r[10];
        computed = 1;
    } else {
        return;
    }

    const double r0 = NominalResistance(gradation);
    const double alpha = AlphaOf(type);
    for (int i = 0; i < count; ++i) {
        const int index = offset + i;
        // A sensor beyond the computed values has no reading: it shows as open.
        out[i] = (index >= 0 && index < computed) ? FromResistance(v[index], r0, alpha) : kOpen;
    }
}

bool CalcCopperChain(int type, int gradation, const Resistances& r, int count, double c,
                     WholeFraction* out)
{
    count = std::clamp(count, 0, 6);
    for (int i = 0; i < count; ++i)
        out[i] = kOpen;
    if (type != TypeCopper || !IsKnownGradation(gradation))
        return true;

    const double r0 = NominalResistance(gradation);
    auto store = [&](int sensor, double s) {
        if (sensor < count)
            out[sensor] = s > kShortSensor ? FromResistance(s, r0, kAlphaCopper) : kShort;
    };

    // Solved from the far end: sensor 5 first, each step using the sensors already solved.
    double s[6] = {};
    double e = 0.0;
    if (r[11] >= kOpenMeasurement)
        return true;
    if (!(r[11] - c > r[10] && r[10] > kShortSensor))
        return false;
    e = r[11] - r[10] - c;
    s[5] = r[10] - c - e;
    store(5, s[5]);

    double solved = s[5]; // sum of the sensors solved so far
    for (int sensor = 4; sensor >= 1; --sensor) {
        const int odd = 2 * sensor + 1;
        const int even = 2 * sensor;
        const double steps = (6 - sensor) * c; // 2c, 3c, 4c, 5c for sensors 4..1
        if (r[odd] >= kOpenMeasurement)
            return true;
        if (!(r[odd] - steps > r[even]))
            return false;
        if (r[even] > kShortSensor) {
            e = r[odd] - r[even] - steps;
            s[sensor] = r[even] - solved - steps - e;
        } else {
            s[sensor] = r[odd] - r[odd + 2] - 2 * c;
        }
        store(sensor, s[sensor]);
        solved += s[sensor];
    }

    if (r[1] >= kOpenMeasurement)
        return true;
    s[0] = r[1] - solved - 12 * c - 2 * e;
    store(0, s[0]);
    return true;
}

double ThermocoupleTToCelsius(int type, double millivolts)
{
    if (type != TypeThermocouple)
        return 400.0;
    if (millivolts < kTypeTMinMillivolts)
        return -200.0;
    if (millivolts > kTypeTMaxMillivolts)
        return 400.0;
    if (millivolts == 0.0)
        return 0.0;
    return millivolts < 0.0 ? Polynomial(kTypeTInverseBelowZero, millivolts)
                            : Polynomial(kTypeTInverseAboveZero, millivolts);
}

double ThermocoupleTToMillivolts(int type, double celsius)
{
    if (type != TypeThermocouple)
        return -128.0;
    return celsius < 0.0 ? Polynomial(kTypeTEmfBelowZero, celsius)
                         : Polynomial(kTypeTEmfAboveZero, celsius);
}

} // namespace zuk
