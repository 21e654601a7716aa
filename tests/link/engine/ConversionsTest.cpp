// Register decoders, the whole-and-fraction rule, the chain solvers and the type T
// thermocouple functions.
#include "link/engine/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zuk;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Bytes of one sensor; 'O' and 'S' in tables stand for open (126, 0) and short (200, 0).
struct Bytes2
{
    int whole;
    int fraction;
};
constexpr Bytes2 O{126, 0};
constexpr Bytes2 S{-56, 0}; // byte 200 as a signed byte
constexpr Bytes2 kUntouched{99, 99};

void ExpectSensors(const WholeFraction* out, const std::vector<Bytes2>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out[i].whole, expected[i].whole) << "sensor " << i;
        EXPECT_EQ(out[i].fraction, expected[i].fraction) << "sensor " << i;
    }
}

std::vector<WholeFraction> Untouched(int n)
{
    return std::vector<WholeFraction>(
        n, WholeFraction{int8_t(kUntouched.whole), uint8_t(kUntouched.fraction)});
}

// ---- register values

TEST(RegisterValueTest, Value24IgnoresTheFirstByte)
{
    const struct
    {
        uint8_t bytes[4];
        double value;
    } cases[] = {
        {{0xFF, 0x00, 0xC3, 0x50}, 50.0},      {{0x00, 0x00, 0xC3, 0x50}, 50.0},
        {{0xAB, 0x00, 0x00, 0x01}, 0.001},     {{0x00, 0x01, 0x00, 0x00}, 65.536},
        {{0x00, 0xFF, 0xFF, 0xFF}, 16777.215}, {{0x00, 0x00, 0x00, 0x00}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Value24(c.bytes), c.value, 1e-9) << c.value;
}

TEST(RegisterValueTest, Value32IsSigned)
{
    const struct
    {
        uint8_t bytes[4];
        double value;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0x9C}, -0.1},         {{0x00, 0x00, 0xC3, 0x50}, 50.0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -0.001},       {{0x7F, 0xFF, 0xFF, 0xFF}, 2147483.647},
        {{0x80, 0x00, 0x00, 0x00}, -2147483.648}, {{0x00, 0x00, 0x00, 0x00}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Value32(c.bytes), c.value, 1e-9) << c.value;
}

// ---- whole degrees and fractions

TEST(SplitTemperatureTest, Table)
{
    const struct
    {
        double t;
        Bytes2 expected;
    } cases[] = {
        {20.5, {20, 128}},
        {-5.25, {-6, 192}},
        {-5.0, {-5, 0}},
        {0.0, {0, 0}},
        {-0.001, {-1, 255}}, // -1 + 255/256, not -1.0
        {0.001, {0, 0}},
        {1.0 / 256, {0, 1}},
        {-1.0 / 256, {-1, 255}},
        {-5.3, {-6, 179}},
        {-55.0, {-55, 0}},
        {125.0, {125, 0}},
        {127.999, {127, 255}},
        {-128.0, {-128, 0}},
        // Saturation at the signed byte's range.
        {200.0, {127, 255}},
        {-300.0, {-128, 0}},
        {kInf, {127, 255}},
        {-kInf, {-128, 0}},
        {kNaN, {-128, 0}},
    };
    for (const auto& c : cases) {
        const WholeFraction wf = SplitTemperature(c.t);
        EXPECT_EQ(wf.whole, c.expected.whole) << c.t;
        EXPECT_EQ(wf.fraction, c.expected.fraction) << c.t;
    }
}

TEST(SplitTemperatureTest, WholeAndFractionGiveTheTemperatureFromBelow)
{
    for (int k = -12700; k <= 12700; k += 13) {
        const double t = k / 100.0;
        const WholeFraction wf = SplitTemperature(t);
        const double back = wf.whole + wf.fraction / 256.0;
        EXPECT_LE(back, t) << t;
        EXPECT_LT(t - back, 1.0 / 256) << t;
    }
}

TEST(SplitWithRangeTest, Table)
{
    const struct
    {
        double t;
        Bytes2 expected;
    } cases[] = {
        {-55.0, {-55, 0}}, {-55.001, S}, {-300.0, S}, {kNaN, S}, {-kInf, S},
        {125.0, {125, 0}}, {125.001, O}, {400.0, O},  {kInf, O}, {24.75, {24, 192}},
    };
    for (const auto& c : cases) {
        const WholeFraction wf = SplitWithRange(c.t);
        EXPECT_EQ(wf.whole, c.expected.whole) << c.t;
        EXPECT_EQ(wf.fraction, c.expected.fraction) << c.t;
    }
    EXPECT_EQ(uint8_t(SplitWithRange(-60.0).whole), 200);
}

TEST(PlausibilityTest, TheRangeEndsBelongToIt)
{
    const struct
    {
        double t;
        Plausibility expected;
    } cases[] = {
        {-55.0, Plausibility::Plausible}, {125.0, Plausibility::Plausible},
        {0.0, Plausibility::Plausible},   {-55.001, Plausibility::Short},
        {-56.0, Plausibility::Short},     {kNaN, Plausibility::Short},
        {-kInf, Plausibility::Short},     {125.001, Plausibility::Open},
        {126.0, Plausibility::Open},      {kInf, Plausibility::Open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlausibilityOf(c.t), c.expected) << c.t;
}

TEST(NominalResistanceTest, ByGradation)
{
    EXPECT_EQ(NominalResistance(GradType23), 53.0);
    EXPECT_EQ(NominalResistance(Grad50M), 50.0);
    EXPECT_EQ(NominalResistance(Grad100M), 100.0);
    EXPECT_EQ(NominalResistance(7), 53.0);
}

// ---- resistive chains

Resistances Chain(std::initializer_list<double> r1to11)
{
    Resistances r{};
    int i = 1;
    for (double v : r1to11)
        r[i++] = v;
    return r;
}

// Every pair qualifies and falls by 1 ohm: lead estimate W = 1, leads 11, 10, 9, 8, 7, 6.
const Resistances kChainW1 = Chain({75, 10, 72, 9, 70, 8, 68, 7, 66, 6, 64});
// R2 broken, sensor 3 open (R7 >= 126): only the pair (8, 10) qualifies, W = 1; sensor 0
// and sensor 1 take their lead from R4 (7 and 6), sensors 2..5 from their own (5, 4, 3, 2).
const Resistances kChainFallback = Chain({66, 0, 60, 5, 70, 4, 130, 3, 60, 2, 58});
// R3 and R7 open: W = 0 from the pair (8, 10) alone; sensor 0 cannot use R2 (its sensor
// is open) and takes R4 = 4; sensors 1 and 3 use their own R2 = 3 and R6 = 15 untested.
const Resistances kChainOwnLeads = Chain({110, 3, 130, 4, 108, 15, 130, 3, 106, 3, 106});
// R6 = 40 is not below half its sensor (35), so only the pairs (2, 4) and (8, 10) count:
// W = (1 + 2) / 2 = 1.5 (all four pairs would give 1.25).
const Resistances kChainHalfRule = Chain({75, 10, 72, 9, 70, 40, 70, 7, 66, 5, 64});
// All even measurements 0: W = 0, leads 0, every V equals its odd measurement.
const Resistances kChainNoLeads = Chain({53, 0, 55, 0, 51, 0, 53, 0, 60, 0, 40});

struct ChainCase
{
    const char* name;
    int type;
    int gradation;
    Resistances r;
    int offset;
    int count;
    std::vector<Bytes2> expected;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResistiveChainTest : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(ResistiveChainTest, Sensors)
{
    const ChainCase& c = GetParam();
    std::vector<WholeFraction> out = Untouched(8);
    CalcResistiveChain(c.type, c.gradation, c.r, c.offset, c.count, out.data());
    ExpectSensors(out.data(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResistiveChainTest,
    ::testing::Values(
        // V0 = 110 - 2 * 5 = 100 ohm on a 100-ohm sensor: 0 degrees.
        ChainCase{"SingleLeadType1", Type05K, Grad100M, Chain({110, 5, 50}), 0, 1, {{0, 0}}},
        // V = 53, 55, 51, 53, 60, 40 on 53 ohm.
        ChainCase{"NoLeads",
                  Type5K,
                  GradType23,
                  kChainNoLeads,
                  0,
                  6,
                  {{0, 0}, {8, 219}, {-9, 36}, {0, 0}, {31, 0}, S}},
        // V0..V4 = R(2k+1) - 2 lead - W (5 - k) 1.0084, V5 = 64 - 12:
        // 47.958, 47.9664, 48.9748, 49.9832, 50.9916, 52 on 50 ohm, alpha 0.00426:
        // -9.587, -9.547, -4.813, -0.079, 4.655, 9.390 degrees.
        ChainCase{"LeadEstimateType0",
                  Type5K,
                  Grad50M,
                  kChainW1,
                  0,
                  6,
                  {{-10, 105}, {-10, 115}, {-5, 47}, {-1, 235}, {4, 167}, {9, 99}}},
        // The same resistances with alpha 0.00385.
        ChainCase{"LeadEstimateType2",
                  Type5V,
                  Grad50M,
                  kChainW1,
                  0,
                  6,
                  {{-11, 100}, {-11, 111}, {-6, 172}, {-1, 233}, {5, 38}, {10, 99}}},
        // Type 1 has no correction for the leads further down: V = 53, 52, 52, 52, 52, 52.
        ChainCase{"LeadEstimateType1",
                  Type05K,
                  Grad50M,
                  kChainW1,
                  0,
                  6,
                  {{14, 21}, {9, 99}, {9, 99}, {9, 99}, {9, 99}, {9, 99}}},
        // V = 66 - 14, 60 - 12, 70 - 10, 130 - 8, 60 - 6, 58 - 4 on 53 ohm; 122 ohm is open.
        ChainCase{"LeadFallbacks",
                  Type05K,
                  GradType23,
                  kChainFallback,
                  0,
                  6,
                  {{-5, 146}, {-23, 218}, {31, 0}, O, {4, 109}, {4, 109}}},
        // V = 110 - 8, 130 - 6, 108 - 8, 130 - 30, 106 - 6, 106 - 6 on 100 ohm.
        ChainCase{"OwnLeadsUntested",
                  Type05K,
                  Grad100M,
                  kChainOwnLeads,
                  0,
                  6,
                  {{4, 177}, {56, 86}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Leads 11.5, 10, 9, 40, 7, 5: V = 52, 52, 52, -10 (short), 52, 54 on 50 ohm.
        ChainCase{"PairsBelowHalfTheirSensor",
                  Type05K,
                  Grad50M,
                  kChainHalfRule,
                  0,
                  6,
                  {{9, 99}, {9, 99}, {9, 99}, S, {9, 99}, {18, 199}}},
        // Count 4 changes the correction: V3 = 52, V4 = 52 + 1.0084, V5 = 52; V6 does not exist.
        ChainCase{"OffsetBeyondSixValues",
                  Type5K,
                  Grad50M,
                  kChainW1,
                  3,
                  4,
                  {{9, 99}, {14, 31}, {9, 99}, O}},
        // A single sensor: V0 = R11 - 2 R10 = 60 - 10 on 50 ohm; there is no V1.
        ChainCase{"SingleSensor",
                  TypeSingle,
                  Grad50M,
                  Chain({0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 60}),
                  0,
                  2,
                  {{0, 0}, O}},
        ChainCase{"SingleSensorOffset",
                  TypeSingle,
                  Grad50M,
                  Chain({0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 60}),
                  1,
                  1,
                  {O, kUntouched}},
        // Other types compute nothing and leave the readings as they were.
        ChainCase{"CopperType",
                  TypeCopper,
                  Grad50M,
                  kChainW1,
                  0,
                  6,
                  {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}},
        ChainCase{"ThermocoupleType",
                  TypeThermocouple,
                  Grad50M,
                  kChainW1,
                  0,
                  2,
                  {kUntouched, kUntouched}},
        // The count is clamped to 0..6.
        ChainCase{"CountAboveSix",
                  Type05K,
                  Grad50M,
                  kChainW1,
                  0,
                  8,
                  {{14, 21}, {9, 99}, {9, 99}, {9, 99}, {9, 99}, {9, 99}, kUntouched, kUntouched}},
        ChainCase{"NegativeCount", Type05K, Grad50M, kChainW1, 0, -3, {kUntouched}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// ---- copper chain

// Solved by hand with c = 0.5 ohm on 50 ohm, alpha 0.00426 (e = the latest residual):
//   sensor 5: e = 53 - 52 - 0.5 = 0.5,            S5 = 52 - 0.5 - 0.5 = 51
//   sensor 4: e = 107.5 - 106 - 1 = 0.5,          S4 = 106 - 51 - 1 - 0.5 = 53.5
//   sensor 3: R6 = 30 <= 40,                      S3 = 160 - 107.5 - 1 = 51.5
//   sensor 2: e = 203 - 200 - 2 = 1,              S2 = 200 - 156 - 2 - 1 = 41
//   sensor 1: R2 = 10 <= 40,                      S1 = 250 - 203 - 1 = 46
//   sensor 0:                                     S0 = 300 - 243 - 6 - 2 = 49
// giving -4.695, -18.779, -42.254, 7.042, 16.432, 4.695 degrees.
const Resistances kCopper = Chain({300, 10, 250, 200, 203, 30, 160, 106, 107.5, 52, 53});
const std::vector<Bytes2> kCopperSensors = {{-5, 78}, {-19, 56}, {-43, 191},
                                            {7, 10},  {16, 110}, {4, 177}};

Resistances With(Resistances r, int index, double value)
{
    r[index] = value;
    return r;
}

struct CopperCase
{
    const char* name;
    int type;
    Resistances r;
    int count;
    bool solved;
    std::vector<Bytes2> expected;
};

void PrintTo(const CopperCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopperChainTest : public ::testing::TestWithParam<CopperCase>
{
};

TEST_P(CopperChainTest, Sensors)
{
    const CopperCase& c = GetParam();
    std::vector<WholeFraction> out = Untouched(8);
    EXPECT_EQ(CalcCopperChain(c.type, Grad50M, c.r, c.count, 0.5, out.data()), c.solved);
    ExpectSensors(out.data(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopperChainTest,
    ::testing::Values(
        CopperCase{"Solved", TypeCopper, kCopper, 6, true, kCopperSensors},
        // S4 = 80 - 51 - 1 - 0.5 = 27.5 is a short; S3 = 160 - 81.5 - 1 = 77.5 reads 129 degrees.
        CopperCase{"ShortAndAboveRange",
                   TypeCopper,
                   With(With(kCopper, 8, 80), 9, 81.5),
                   6,
                   true,
                   {{-5, 78}, {-19, 56}, {-43, 191}, O, S, {4, 177}}},
        CopperCase{"FarEndBroken", TypeCopper, With(kCopper, 11, 500), 6, true, {O, O, O, O, O, O}},
        CopperCase{"BrokenAtSensor3",
                   TypeCopper,
                   With(kCopper, 7, 612),
                   6,
                   true,
                   {O, O, O, O, {16, 110}, {4, 177}}},
        CopperCase{"BrokenAtSensor0",
                   TypeCopper,
                   With(kCopper, 1, 500),
                   6,
                   true,
                   {O, {-19, 56}, {-43, 191}, {7, 10}, {16, 110}, {4, 177}}},
        // R11 - c is not above R10.
        CopperCase{
            "FarEndUnsolvable", TypeCopper, With(kCopper, 11, 52.5), 6, false, {O, O, O, O, O, O}},
        CopperCase{"FarEndShortR10",
                   TypeCopper,
                   With(With(kCopper, 10, 40), 11, 41),
                   6,
                   false,
                   {O, O, O, O, O, O}},
        // R7 - 3c = 158.5 is not above R6.
        CopperCase{"UnsolvableAtSensor3",
                   TypeCopper,
                   With(kCopper, 6, 158.5),
                   6,
                   false,
                   {O, O, O, O, {16, 110}, {4, 177}}},
        // Only the sensors of the suspension are written.
        CopperCase{"TwoSensors",
                   TypeCopper,
                   kCopper,
                   2,
                   true,
                   {{-5, 78}, {-19, 56}, kUntouched, kUntouched, kUntouched, kUntouched}},
        CopperCase{"CountAboveSix",
                   TypeCopper,
                   kCopper,
                   9,
                   true,
                   {{-5, 78}, {-19, 56}, {-43, 191}, {7, 10}, {16, 110}, {4, 177}, kUntouched}},
        // Another type is not solved here: its sensors read open.
        CopperCase{"OtherType", Type5K, kCopper, 3, true, {O, O, O, kUntouched}}),
    [](const ::testing::TestParamInfo<CopperCase>& info) { return std::string(info.param.name); });

// ---- type T thermocouple

// Points of the published type T table (°C, mV, rounded to 1 µV).
const struct
{
    double celsius;
    double millivolts;
} kTypeTTable[] = {
    {-200, -5.603}, {-100, -3.379}, {-50, -1.819}, {-10, -0.383}, {10, 0.391},
    {50, 2.036},    {100, 4.279},   {200, 9.288},  {300, 14.862}, {400, 20.872},
};

TEST(ThermocoupleTest, ReferenceFunctionMatchesTheTable)
{
    for (const auto& p : kTypeTTable)
        EXPECT_NEAR(ThermocoupleTToMillivolts(TypeThermocouple, p.celsius), p.millivolts, 0.0005)
            << p.celsius;
    EXPECT_EQ(ThermocoupleTToMillivolts(TypeThermocouple, 0.0), 0.0);
}

TEST(ThermocoupleTest, InverseMatchesTheTable)
{
    // The inverse's own error is within 0.04 °C; the table's rounding adds up to 0.5 µV,
    // which is 0.035 °C at -200 °C where the sensitivity is lowest.
    for (const auto& p : kTypeTTable)
        EXPECT_NEAR(ThermocoupleTToCelsius(TypeThermocouple, p.millivolts), p.celsius, 0.075)
            << p.millivolts;
}

TEST(ThermocoupleTest, InverseUndoesTheReferenceWithinItsTolerance)
{
    for (int tenth = -2000; tenth <= 4000; tenth += 7) {
        const double t = tenth / 10.0;
        const double e = ThermocoupleTToMillivolts(TypeThermocouple, t);
        EXPECT_NEAR(ThermocoupleTToCelsius(TypeThermocouple, e), t, 0.04) << t;
    }
}

TEST(ThermocoupleTest, EdgesAndOtherTypes)
{
    const struct
    {
        int type;
        double millivolts;
        double celsius;
    } cases[] = {
        {TypeThermocouple, 0.0, 0.0},      {TypeThermocouple, 25.0, 400.0},
        {TypeThermocouple, 20.873, 400.0}, {TypeThermocouple, -5.604, -200.0},
        {TypeThermocouple, -9.0, -200.0},  {Type5K, 4.279, 400.0},
        {TypeCopper, 0.0, 400.0},          {TypeDigital, -3.0, 400.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThermocoupleTToCelsius(c.type, c.millivolts), c.celsius)
            << c.type << " " << c.millivolts;
    // The range ends themselves still go through the polynomials.
    EXPECT_NEAR(ThermocoupleTToCelsius(TypeThermocouple, -5.603), -200.0, 0.075);
    EXPECT_NEAR(ThermocoupleTToCelsius(TypeThermocouple, 20.872), 400.0, 0.04);
    // 25 mV is beyond the range: the range rule makes it open.
    const WholeFraction open = SplitWithRange(ThermocoupleTToCelsius(TypeThermocouple, 25.0));
    EXPECT_EQ(open.whole, 126);
    EXPECT_EQ(ThermocoupleTToMillivolts(Type5K, 20.0), -128.0);
    EXPECT_EQ(ThermocoupleTToMillivolts(TypeCopper, -20.0), -128.0);
}

} // namespace
