// The sensors of one suspension channel for each controller model: which registers are
// read, how the answer becomes whole degrees, fractions and statuses, and which bits the
// channel state gets.

#include "link/support/FakeControllers.h"

#include <cmath>
#include <vector>

using namespace zuk;
using namespace zuktest;

namespace {

// Written both into the device channel and into the map record, and used as the index into the
// level count and level offset tables, so the read finds its levels through this one number.
constexpr int kNumber = 5; // the suspension on the channel under test

// Each TEST loops over its cases inside one fixture, so AddChannel must rebuild the whole context
// per case; the slice helpers then compare only the first n readings, and ExpectClearedFrom checks
// the rest.
class ReadingsTest : public ProtocolsTest
{
protected:
    // Device 0 at address 4 with suspension kNumber on `channel` (from 1).
    int AddChannel(uint8_t model, int channel, int levels, int offset = 0, int16_t state = 0)
    {
        // Without these resets, a device or map record from the previous loop case would still be
        // present and leak into this case's checks.
        ctx.devices = DeviceTable{};
        ctx.map = ZukMapImage{};
        // Cleared so the request list and the message counts in the checks see only what this
        // case's read produced.
        line.written.clear();
        view.messages.clear();
        const int i = AddDevice(4, model);
        // Starting from 0 lets the failure test see that the read set the device state to -1.
        Device(i).state = 0;
        // The tests number channels from 1, so channel 2 lives at index 1.
        Device(i).channels[channel - 1].number = kNumber;
        Device(i).channels[channel - 1].state = state;
        ctx.levels.levelCount[kNumber] = levels;
        // Narrowed to uint8_t; the offsets these tests pass run from 0 to 2, so nothing is lost.
        ctx.levels.levelOffset[kNumber] = static_cast<uint8_t>(offset);
        // The checks expect every sensor the read does not reach to hold whole -128 and status 0
        // afterwards, so the readings must start from that cleared state.
        ctx.readings.clear();
        return i;
    }
    void SetMap(int channel, uint8_t type, uint8_t grad, double rc = 0.0)
    {
        // The map record for address 4 is the one that belongs to the device AddChannel places at
        // that address.
        ZukMapRecord& rec = *ctx.map.record(4);
        // Every other channel gets -1, so only the channel under test carries kNumber.
        rec.numbers.fill(-1);
        rec.numbers[channel - 1] = kNumber;
        rec.types[channel - 1] = type;
        rec.grads[channel - 1] = grad;
        // rc is stored only for channels up to kMapRcChannels; for a higher channel the rc
        // argument is ignored.
        if (channel <= kMapRcChannels)
            rec.rc[channel - 1] = rc;
        // Called after the fields are changed, with the same address the record was fetched by.
        rec.recount(4);
    }
    int16_t ChannelState(int i, int channel) { return Device(i).channels[channel - 1].state; }

    // n must not exceed the size of the readings arrays; the tests pass at most the number of
    // sensors the read returned.
    std::vector<int> Statuses(int n) const
    {
        return {ctx.readings.status.begin(), ctx.readings.status.begin() + n};
    }
    std::vector<int> Wholes(int n) const
    {
        return {ctx.readings.whole.begin(), ctx.readings.whole.begin() + n};
    }
    std::vector<int> Fractions(int n) const
    {
        return {ctx.readings.fraction.begin(), ctx.readings.fraction.begin() + n};
    }
    // Sensors from `from` on were not touched by the read.
    void ExpectClearedFrom(int from) const
    {
        // Runs up to kMaxSensors, so any sensor the read wrote beyond its returned count shows up
        // as a failure.
        for (int j = from; j < kMaxSensors; ++j) {
            EXPECT_EQ(ctx.readings.whole[j], -128) << "sensor " << j;
            EXPECT_EQ(ctx.readings.status[j], 0) << "sensor " << j;
        }
    }
};

// --- old frame (160) ----------------------------------------------------------------------

TEST_F(ReadingsTest, OldFrameChannelTakesWholeDegreesAndTheStatusRules)
{
    // data holds the raw bytes the fake controller answers, status is the channel's status byte, n
    // is the expected return of ReadSuspension, and state is the expected channel state bits.
    const struct
    {
        const char* name;
        std::vector<uint8_t> data;
        uint8_t status;
        int levels;
        int n;
        int state;
        std::vector<int> statuses;
    } cases[] = {
        {"good, one faulty sensor", {20, 21, 200}, 0x10, 3, 3, 0x0040, {0, 0, 64}},
        // The first faulty sensor turns the channel faulty; later ones fall under that rule.
        {"faulty ones around a good one", {196, 10, 186}, 0x10, 3, 3, 0x0040, {64, 0, 64}},
        {"suspension lost", {20, 21, 22}, 0x00, 3, 3, 0x0200, {8, 8, 8}},
        {"suspension short", {20, 21, 22}, 0x40, 3, 3, 0x0100, {4, 4, 4}},
        {"controller reports a faulty sensor", {20, 190, 22}, 0xC0, 3, 3, 0x0040, {0, 64, 0}},
        {"ROM fault stays", {20, 190, 22}, 0xE0, 3, 3, 0x0001, {0, 0, 0}},
        {"16 sensors at the most",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         0x10,
         20,
         16,
         0,
         std::vector<int>(16, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = AddChannel(160, 2, c.levels);
        FakeController& fc = bus.add(4);
        // Makes the fake controller answer in the old frame, one byte per sensor.
        fc.oldFrame = true;
        fc.oldChannels[2] = c.data;
        fc.oldChannelStatus[2] = c.status;

        // With 20 levels configured, the last case still returns 16, so the old-frame read caps
        // the count at 16.
        ASSERT_EQ(p.ReadSuspension(i, 2), c.n);
        // Exactly one request per read, whatever the number of levels.
        EXPECT_EQ(Requests(), QStringList{"old:55/2"});
        EXPECT_EQ(ChannelState(i, 2), c.state);
        EXPECT_EQ(Statuses(c.n), c.statuses);
        std::vector<int> wholes;
        for (int j = 0; j < c.n; ++j)
            wholes.push_back(int8_t(c.data[j]));
        EXPECT_EQ(Wholes(c.n), wholes);
        EXPECT_EQ(Fractions(c.n), std::vector<int>(c.n, 0));
        ExpectClearedFrom(c.n);
    }
}

// --- the ЗУК-А families (161, 163, 165, 177) ----------------------------------------------

TEST_F(ReadingsTest, A1FamilyReadsLevelsFromTheChannelsRegisterPage)
{
    // tableStatus becomes the channel state before the read, offset is the first register within
    // the channel's page, and registers are the words the fake controller holds there.
    const struct
    {
        uint8_t model;
        uint8_t tableStatus; // the channel's status byte from the table read
        int offset;
        std::vector<uint16_t> registers;
        int state;
        std::vector<int> statuses;
        std::vector<int> wholes;
        std::vector<int> fractions;
    } cases[] = {
        {161,
         0x10,
         2,
         {Reading(20, 128), Reading(-6, 192), Reading(-56)},
         0x0040,
         {0, 0, 64},
         {20, -6, -56},
         {128, 192, 0}},
        {161, 0xE0, 0, {Reading(20), Reading(21)}, 0x0001, {0, 0}, {20, 21}, {0, 0}},
        {163, 0xE0, 0, {Reading(20), Reading(21)}, 0, {0, 0}, {20, 21}, {0, 0}},
        {177, 0xE0, 0, {Reading(20), Reading(21)}, 0, {0, 0}, {20, 21}, {0, 0}},
        // Readings of their own: a frame that repeats another request's answer at once is
        // taken for a copy of it.
        {165, 0x40, 1, {Reading(22), Reading(23)}, 0x0100, {4, 4}, {22, 23}, {0, 0}},
        {161, 0xA0, 0, {Reading(24), Reading(25)}, 0x0200, {8, 8}, {24, 25}, {0, 0}},
        {177, 0xC0, 0, {Reading(-60), Reading(21)}, 0x0040, {64, 0}, {-60, 21}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.model) << " status 0x" << std::hex << int(c.tableStatus));
        // The levels equal the number of registers, so the read asks for exactly that many.
        const int n = int(c.registers.size());
        const int i = AddChannel(c.model, 3, n, c.offset, c.tableStatus);
        // The channel number selects the register page and the offset selects the start: channel 3
        // with offset 2 gives 0x0302.
        const int first = (3 << 8) + c.offset;
        bus.add(4).set(first, c.registers);

        ASSERT_EQ(p.ReadSuspension(i, 3), n);
        // The expected request is the hex start, padded to four digits and upper-cased, then the
        // count; for the first case that is "3:0302/3".
        EXPECT_EQ(
            Requests(),
            QStringList{
                QStringLiteral("3:%1/%2").arg(first, 4, 16, QLatin1Char('0')).toUpper().arg(n)});
        // With table status 0xE0, model 161 ends with state 0x0001 while 163 and 177 end with 0,
        // so the model decides how that status byte is taken.
        EXPECT_EQ(ChannelState(i, 3), c.state);
        EXPECT_EQ(Statuses(n), c.statuses);
        EXPECT_EQ(Wholes(n), c.wholes);
        EXPECT_EQ(Fractions(n), c.fractions);
        ExpectClearedFrom(n);
        // After the read, the exchange's answer timeout is expected to be the configured wait
        // timeout plus 250.
        EXPECT_EQ(ex.AnswerTimeout(), ctx.settings.waitTimeout + 250);
    }
}

// --- ЗУК-Н1 (225, 226) --------------------------------------------------------------------

TEST_F(ReadingsTest, N1MarksColdAndHotSensorsAndTheWholeSuspension)
{
    // wholes are written as six registers from 12; levels limits how many sensors are returned and
    // judged, and n is the expected count.
    const struct
    {
        const char* name;
        uint8_t model;
        int levels;
        std::vector<int> wholes; // 6 registers
        int16_t stateBefore;
        int n;
        int state;
        std::vector<int> statuses;
    } cases[] = {
        {"all at 90: all open", 225, 6, {90, 90, 90, 90, 90, 90}, 0, 6, 0x0200, {8, 8, 8, 8, 8, 8}},
        {"one at -30: one short",
         225,
         6,
         {20, 20, -30, 20, 20, 20},
         0,
         6,
         0x0004,
         {0, 0, 4, 0, 0, 0}},
        {"all at -30: suspension short",
         226,
         6,
         {-30, -30, -30, -30, -30, -30},
         0,
         6,
         0x0100,
         {4, 4, 4, 4, 4, 4}},
        {"two open of six", 225, 6, {90, 20, 20, 20, 20, 90}, 0, 6, 0x0008, {8, 0, 0, 0, 0, 8}},
        {"one short, one open",
         225,
         6,
         {-21, 20, 81, 20, 20, 20},
         0,
         6,
         0x000C,
         {4, 0, 8, 0, 0, 0}},
        {"limits themselves are good", 225, 6, {-20, 80, 0, 0, 0, 0}, 0, 6, 0, {0, 0, 0, 0, 0, 0}},
        {"three levels, all open", 225, 3, {90, 90, 90, 20, 20, 20}, 0, 3, 0x0200, {8, 8, 8}},
        {"six sensors at the most", 226, 10, {1, 2, 3, 4, 5, 6}, 0, 6, 0, {0, 0, 0, 0, 0, 0}},
        {"earlier bits stay",
         225,
         6,
         {20, 20, 20, 20, 20, 20},
         0x0010,
         6,
         0x0010,
         {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // stateBefore lets the "earlier bits stay" case check that the read adds bits to the
        // channel state instead of replacing it: 0x0010 stays 0x0010.
        const int i = AddChannel(c.model, 3, c.levels, 0, c.stateBefore);
        std::vector<uint16_t> regs;
        // Every register carries fraction 16, which is why every sensor's fraction is expected to
        // be 16.
        for (int w : c.wholes)
            regs.push_back(Reading(w, 16));
        bus.add(4).set(12, regs);

        // With 10 levels configured, the 226 case still returns 6, the number of registers read.
        ASSERT_EQ(p.ReadSuspension(i, 3), c.n);
        // The request is always six registers from 12, even when only three levels are configured.
        EXPECT_EQ(Requests(), QStringList{"3:000C/6"});
        // The cases put the bounds at -20 and 80: -21 gives status 4 and bit 0x0004, and 81 gives
        // status 8 and bit 0x0008; when every sensor is short or every one is open, the channel
        // gets 0x0100 or 0x0200 instead.
        EXPECT_EQ(ChannelState(i, 3), c.state);
        EXPECT_EQ(Statuses(c.n), c.statuses);
        EXPECT_EQ(Wholes(c.n), std::vector<int>(c.wholes.begin(), c.wholes.begin() + c.n));
        EXPECT_EQ(Fractions(c.n), std::vector<int>(c.n, 16));
        ExpectClearedFrom(c.n);
    }
}

// --- resistive chains (228, 229) ----------------------------------------------------------

TEST_F(ReadingsTest, ResistiveChainsAreConvertedAndMarked)
{
    // R1..R11 for a type 1 chain at 0 degrees; with level offset 1, the second value yields -56
    // and status 4.
    const std::vector<double> zeroDegreesType1{110, 5, 50, 0, 0, 0, 0, 0, 0, 0, 0};
    // Every resistance is out of reach, so every sensor comes out at 126 with status 8.
    const std::vector<double> allOpen{200, 0, 200, 0, 200, 0, 200, 0, 200, 0, 200};
    const struct
    {
        const char* name;
        uint8_t model;
        uint8_t type;
        uint8_t grad;
        double rc;
        int levels;
        int offset;
        std::vector<double> ohms; // R1..R11
        int n;
        int state;
        std::vector<int> wholes;
        std::vector<int> statuses;
    } cases[] = {
        {"type 1 at 0 degrees", 228, 1, 2, 0, 1, 0, zeroDegreesType1, 1, 0, {0}, {0}},
        {"second sensor short", 228, 1, 2, 0, 2, 0, zeroDegreesType1, 2, 0x0004, {0, -56}, {0, 4}},
        {"level offset picks the second value",
         228,
         1,
         2,
         0,
         1,
         1,
         zeroDegreesType1,
         1,
         0x0100,
         {-56},
         {4}},
        {"single sensor", 228, 3, 2, 0, 5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 120}, 1, 0, {0}, {0}},
        {"all open", 228, 1, 2, 0, 8, 0, allOpen, 6, 0x0200, std::vector<int>(6, 126),
         std::vector<int>(6, 8)},
        {"229 below type 3 as 228", 229, 1, 2, 0, 1, 0, zeroDegreesType1, 1, 0, {0}, {0}},
        // No suspension rule for a chain that cannot be solved: only its own bit.
        {"229 copper chain unsolvable",
         229,
         4,
         1,
         1000,
         3,
         0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 100},
         3,
         0x0400,
         {126, 126, 126},
         {8, 8, 8}},
        {"229 copper chain broken",
         229,
         4,
         1,
         1000,
         3,
         0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 600},
         3,
         0x0200,
         {126, 126, 126},
         {8, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Channel 2, so the resistances read for it land in resistances[1].
        const int i = AddChannel(c.model, 2, c.levels, c.offset);
        SetMap(2, c.type, c.grad, c.rc);
        // Eleven resistances are held from 0x8416, and the read asks for 22 registers, two per
        // resistance.
        bus.add(4).setOhms(0x8400 + 22, c.ohms);

        // The "all open" case has 8 levels but returns 6, and the single-sensor case has 5 levels
        // but returns 1, so the count depends on the chain type as well as the levels.
        ASSERT_EQ(p.ReadSuspension(i, 2), c.n);
        EXPECT_EQ(Requests(), QStringList{"3:8416/22"});
        EXPECT_EQ(ChannelState(i, 2), c.state);
        EXPECT_EQ(Wholes(c.n), c.wholes);
        EXPECT_EQ(Statuses(c.n), c.statuses);
        ExpectClearedFrom(c.n);
        // Resistances are indexed from 1, so R1 is r[1]; all eleven must be stored as read,
        // whatever the conversion gave.
        const Resistances& r = ctx.measurements[i].resistances[1];
        for (int k = 0; k < 11; ++k)
            EXPECT_DOUBLE_EQ(r[k + 1], c.ohms[k]) << "R" << k + 1;
    }
}

// --- ЗУК-Н3-00 (241) ----------------------------------------------------------------------

TEST_F(ReadingsTest, N3ReadsOneSensorFromTwoResistances)
{
    // a and b are the two resistances the fake controller holds, grad selects the conversion, and
    // addedBits are the channel bits the read must add to the 0x0010 already set.
    const struct
    {
        const char* name;
        uint8_t grad;
        double a;
        double b;
        int whole;
        int fraction;
        int status;
        int addedBits;
    } cases[] = {
        {"50M at 50 ohm", 1, 100, 75, 0, 0, 0, 0},
        {"the difference counts by its size", 1, 60, 5, 0, 0, 0, 0},
        {"100M at 110 ohm", 2, 110, 0, 23, 93, 0, 0},
        {"гр. 23 at 53 ohm", 0, 53, 0, 0, 0, 0, 0},
        {"below the range: short", 1, 0, 0, -56, 0, 4, 0x0100},
        {"above the range: open", 1, 0, 50, 126, 0, 8, 0x0200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The channel starts with 0x0010, so the state check ORs the expected bits on top of it.
        const int i = AddChannel(241, 2, 7, 0, 0x0010);
        SetMap(2, 0, c.grad);
        // Two resistances from 0x8404, read as four registers.
        bus.add(4).setOhms(0x8404, {c.a, c.b});

        ASSERT_EQ(p.ReadSuspension(i, 2), 1);
        EXPECT_EQ(Requests(), QStringList{"3:8404/4"});
        EXPECT_EQ(ctx.readings.whole[0], c.whole);
        // The fraction is in 256ths: the 100M case at 110 ohm expects whole 23 and fraction 93,
        // about 23.36 degrees.
        EXPECT_EQ(ctx.readings.fraction[0], c.fraction);
        EXPECT_EQ(ctx.readings.status[0], c.status);
        EXPECT_EQ(ChannelState(i, 2), 0x0010 | c.addedBits);
        ExpectClearedFrom(1);
    }
}

// --- ЗУК-Е5-1 (209) -----------------------------------------------------------------------

TEST_F(ReadingsTest, ThermocoupleInputsFollowTheAlignmentAndTheColdJunction)
{
    // Type T: 10, 20, 30, 40 and 50 degrees.
    const std::vector<double> good{0.391, 0.790, 1.196, 1.612, 2.036};
    // Builds the 18 inputs with the five type T values starting at index firstGood; inputs(13)
    // fills indexes 13 to 17, which are inputs 14 to 18.
    const auto inputs = [&](int firstGood) {
        std::vector<double> mv(18, 25.0); // beyond the type T range: open
        for (size_t k = 0; k < good.size(); ++k)
            mv[firstGood + k] = good[k];
        return mv;
    };
    // type is the map type, align is the sensorAlign setting, and coldJunctionMv is put in the
    // device's coldJunctionMv[0]; temperatures are compared to within 0.1 degree.
    const struct
    {
        const char* name;
        uint8_t type;
        int align;
        int levels;
        std::vector<double> millivolts;
        double coldJunctionMv;
        int state;
        std::vector<double> temperatures;
        std::vector<int> statuses;
    } cases[] = {
        {"map type not 5 reads 400",
         0,
         0,
         4,
         std::vector<double>(18, 0.5),
         0,
         0x0200,
         {126, 126, 126, 126},
         {8, 8, 8, 8}},
        {"aligned to the last input: 14..18",
         5,
         1,
         5,
         inputs(13),
         0,
         0,
         {10, 20, 30, 40, 50},
         {0, 0, 0, 0, 0}},
        {"aligned to the first input: 1..5",
         5,
         0,
         5,
         inputs(0),
         0,
         0,
         {10, 20, 30, 40, 50},
         {0, 0, 0, 0, 0}},
        {"aligned to the first, values at the end",
         5,
         0,
         5,
         inputs(13),
         0,
         0x0200,
         {126, 126, 126, 126, 126},
         {8, 8, 8, 8, 8}},
        {"cold junction is added",
         5,
         0,
         2,
         std::vector<double>(18, 0.0),
         0.790,
         0,
         {20, 20},
         {0, 0}},
        // Below the range is whole 200 (-56), a short; one open sensor of three.
        {"below and above the range",
         5,
         0,
         3,
         {-6.0, 0.790, 25.0},
         0,
         0x0008,
         {-56, 20, 126},
         {4, 0, 8}},
        // Only the open part of the suspension rule applies to a thermocouple channel.
        {"every input below the range", 5, 0, 2, {-6.0, -6.0}, 0, 0, {-56, -56}, {4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = AddChannel(209, 2, c.levels);
        // Alignment 1 takes the sensors from the last inputs and 0 from the first: with 5 levels
        // and inputs(13), alignment 0 reads the five open inputs, and the channel gets 0x0200.
        ctx.settings.sensorAlign = c.align;
        SetMap(2, c.type, 0);
        // In the cold junction case every input is 0 mV and 0.790 mV is added, so both sensors
        // read 20 degrees.
        ctx.measurements[i].coldJunctionMv[0] = c.coldJunctionMv;
        std::vector<double> mv = c.millivolts;
        // Pads shorter lists to 18 inputs with 0 mV.
        mv.resize(18, 0.0);
        // 18 inputs from 0x8424, requested as 36 registers, two per input.
        bus.add(4).setMillivolts(0x8400 + 36, mv);

        ASSERT_EQ(p.ReadSuspension(i, 2), c.levels);
        EXPECT_EQ(Requests(), QStringList{"3:8424/36"});
        EXPECT_EQ(ChannelState(i, 2), c.state);
        EXPECT_EQ(Statuses(c.levels), c.statuses);
        for (int j = 0; j < c.levels; ++j) {
            // The whole degrees plus the fraction in 256ths make the temperature that is compared.
            const double t = ctx.readings.whole[j] + ctx.readings.fraction[j] / 256.0;
            EXPECT_NEAR(t, c.temperatures[j], 0.1) << "sensor " << j;
        }
        ExpectClearedFrom(c.levels);
        // millivolts[1] belongs to channel 2; every one of the 18 inputs must be stored as read.
        for (int k = 0; k < 18; ++k)
            EXPECT_NEAR(ctx.measurements[i].millivolts[1][k], mv[k], 1e-9) << "input " << k + 1;
    }
}

// --- failures -----------------------------------------------------------------------------

struct FailureCase
{
    // model selects which read ReadSuspension performs for the device.
    uint8_t model;
    int n; // returned with 8 levels configured
};

// Lets googletest print a parameter by its model number in failure messages.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << "model " << int(c.model);
}

// Parameterised over FailureCase, reusing the channel helpers of ReadingsTest.
class ReadingsFailure : public ReadingsTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ReadingsFailure, ASilentControllerLeavesTheReadingsClearedAndIsReported)
{
    const FailureCase c = GetParam();
    // Channel 1 with 8 levels starts at state 0x0010, so the check can show that the failed read
    // leaves the channel bits alone.
    const int i = AddChannel(c.model, 1, 8, 0, 0x0010);
    SetMap(1, 0, 1);
    bus.add(4); // answers nothing it is asked for these reads
    // The line gives no answer to any written frame.
    line.setResponder([](const QByteArray&) { return std::nullopt; });

    // The count returned still follows the model: 0 for the old frame, 8 for 161 and 209, 6 for
    // 225, 228 and 229, and 1 for 241.
    EXPECT_EQ(p.ReadSuspension(i, 1), c.n);
    // Only one frame is written, so the read does not repeat its request after the missing answer.
    EXPECT_EQ(line.written.size(), 1);
    // From sensor 0 on, every sensor holds whole -128 and status 0.
    ExpectClearedFrom(0);
    EXPECT_EQ(ChannelState(i, 1), 0x0010);
    // The missing answer marks the device with state -1.
    EXPECT_EQ(Device(i).state, -1);
    // Once by the exchange, once more by the suspension read.
    EXPECT_EQ(view.messages.count(QStringLiteral("Не получен ответ от устройства #4")), 2);
    EXPECT_EQ(view.messages.last(), QStringLiteral("Не получен ответ от устройства #4"));
}

// One instance per model, each with the count its read must return when nothing answers.
INSTANTIATE_TEST_SUITE_P(Models, ReadingsFailure,
                         ::testing::Values(FailureCase{160, 0}, FailureCase{161, 8},
                                           FailureCase{225, 6}, FailureCase{228, 6},
                                           FailureCase{229, 6}, FailureCase{241, 1},
                                           FailureCase{209, 8}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // The test name suffix is the model number, so a failing instance
                             // names its model.
                             return std::to_string(info.param.model);
                         });

} // namespace
