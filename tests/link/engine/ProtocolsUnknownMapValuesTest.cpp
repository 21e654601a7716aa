// A device map may name a type or gradation the conversions do not know (a damaged or
// foreign ZUK-Map.dat): such a channel is still read but gives no values, only the
// "no data" status, for every model that converts by the map. So does a type the model
// has no conversion for (copper chains and thermocouples on a ЗУК-Н1-40, single sensors
// and thermocouples on a ЗУК-Н1-50).

#include "link/engine/Conversions.h"
#include "link/engine/ZukState.h"
#include "link/support/FakeControllers.h"

using namespace zuk;
using namespace zuktest;

namespace {

constexpr int kNumber = 5;

class UnknownMapValuesTest : public ProtocolsTest
{
protected:
    int AddChannel(uint8_t model, int levels, uint8_t type, uint8_t grad)
    {
        ctx.devices = DeviceTable{};
        ctx.map = ZukMapImage{};
        line.written.clear();
        const int i = AddDevice(4, model);
        Device(i).state = 0;
        Device(i).channels[1].number = kNumber;
        Device(i).channels[1].state = 0;
        ctx.levels.levelCount[kNumber] = levels;
        ctx.levels.levelOffset[kNumber] = 0;
        ctx.readings.clear();
        ZukMapRecord& rec = *ctx.map.record(4);
        rec.numbers.fill(-1);
        rec.numbers[1] = kNumber;
        rec.types[1] = type;
        rec.grads[1] = grad;
        rec.rc[1] = 1000;
        rec.recount(4);
        return i;
    }
};

} // namespace

TEST_F(UnknownMapValuesTest, ChannelIsReadButGivesNoData)
{
    const std::vector<double> zeroDegreesType1{110, 5, 50, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct
    {
        const char* name;
        uint8_t model;
        uint8_t type;
        uint8_t grad;
        int levels;
        int n;
        QString request;
    } cases[] = {
        {"228, type 9", 228, 9, 2, 1, 1, "3:8416/22"},
        {"228, type 6 (digital) on a resistive device", 228, 6, 2, 1, 1, "3:8416/22"},
        {"228, gradation 3", 228, 1, 3, 2, 2, "3:8416/22"},
        {"229, copper chain of gradation 200", 229, 4, 200, 3, 3, "3:8416/22"},
        {"228, copper chain", 228, 4, 2, 3, 3, "3:8416/22"},
        {"228, thermocouples", 228, 5, 2, 3, 3, "3:8416/22"},
        {"229, single sensor", 229, 3, 2, 3, 1, "3:8416/22"},
        {"229, thermocouples", 229, 5, 2, 3, 3, "3:8416/22"},
        {"241, gradation 7", 241, 0, 7, 7, 1, "3:8404/4"},
        {"209, type 255", 209, 255, 0, 4, 4, "3:8424/36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = AddChannel(c.model, c.levels, c.type, c.grad);
        FakeController& fc = bus.add(4);
        fc.setOhms(0x8400 + 22, zeroDegreesType1);
        fc.setOhms(0x8404, {100, 75});
        fc.setMillivolts(0x8424, std::vector<double>(18, 0.391));

        ASSERT_EQ(p.ReadSuspension(i, 2), c.n);
        EXPECT_EQ(Requests(), QStringList{c.request});
        EXPECT_EQ(Device(i).channels[1].state, 0);
        for (int j = 0; j < c.n; ++j) {
            EXPECT_EQ(ctx.readings.whole[j], -128) << "sensor " << j;
            EXPECT_EQ(ctx.readings.status[j], SensorNoData) << "sensor " << j;
        }
    }
}

TEST(UnknownGradationConversionTest, ChainsComputeNothing)
{
    const Resistances r{0, 110, 5, 50, 0, 0, 0, 0, 0, 0, 200, 100};
    WholeFraction out[3] = {{7, 7}, {7, 7}, {7, 7}};
    CalcResistiveChain(Type05K, 3, r, 0, 3, out);
    for (const WholeFraction& wf : out)
        EXPECT_EQ(wf.whole, 7);
    EXPECT_TRUE(CalcCopperChain(TypeCopper, 3, r, 3, 1.0, out));
    for (const WholeFraction& wf : out)
        EXPECT_EQ(wf.whole, 126); // every sensor open, none solved
    EXPECT_TRUE(IsKnownMapType(TypeThermocouple));
    EXPECT_FALSE(IsKnownMapType(TypeDigital));
    EXPECT_FALSE(IsKnownGradation(3));
}
