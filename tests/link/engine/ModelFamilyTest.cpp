// Model codes grouped into families, and what each family's table holds.
#include "link/engine/ModelFamily.h"
#include "link/engine/Frames.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

struct FamilyCase
{
    int model;
    ModelFamily family;
    int channels;
    bool fromMap;
    bool mapTypes;
    bool modbus;
};

// Every code identification can learn, with neighbours that no controller reports.
constexpr FamilyCase kFamilies[] = {
    {0, ModelFamily::Unknown, 0, false, false, false},
    {1, ModelFamily::DataCollection, 0, false, false, false},
    {16, ModelFamily::DataCollection, 0, false, false, false},
    {17, ModelFamily::Unknown, 0, false, false, false},
    {159, ModelFamily::Unknown, 0, false, false, false},
    {160, ModelFamily::OldFrame, 12, false, false, false},
    {161, ModelFamily::DigitalA14, 14, false, false, true},
    {162, ModelFamily::Unknown, 0, false, false, false},
    {163, ModelFamily::DigitalA14, 14, false, false, true},
    {165, ModelFamily::DigitalA14, 14, false, false, true},
    {177, ModelFamily::DigitalA24, 24, false, false, true},
    {209, ModelFamily::Thermocouple, 5, true, false, true},
    {225, ModelFamily::DigitalN1, 12, true, false, true},
    {226, ModelFamily::DigitalN1, 12, true, false, true},
    {227, ModelFamily::Unknown, 0, false, false, false},
    {228, ModelFamily::Resistive, 12, true, true, true},
    {229, ModelFamily::Resistive, 12, true, true, true},
    {241, ModelFamily::SingleResistance, 36, true, true, true},
    {255, ModelFamily::Unknown, 0, false, false, false},
};

TEST(ModelFamilyTest, EveryCodeFallsIntoItsFamily)
{
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(FamilyOf(c.model), c.family);
        EXPECT_EQ(ChannelCountOf(c.model), c.channels);
        EXPECT_EQ(TakesChannelsFromMap(c.family), c.fromMap);
        EXPECT_EQ(HasMapTypes(c.family), c.mapTypes);
        EXPECT_EQ(SpeaksModbus(c.family), c.modbus);
    }
}

// The row of kFamilies for a code, or what a code between two listed ones answers: the
// data-collection devices fill 1..16, every other code no controller reports is unknown.
FamilyCase ExpectedFor(int model)
{
    for (const FamilyCase& c : kFamilies)
        if (c.model == model)
            return c;
    const bool dataCollection = model >= 1 && model <= 16;
    return {model, dataCollection ? ModelFamily::DataCollection : ModelFamily::Unknown,
            0,     false,
            false, false};
}

TEST(ModelFamilyTest, EveryByteAnswersAsTheListedCodesSay)
{
    for (int model = 0; model <= 255; ++model) {
        SCOPED_TRACE(model);
        const FamilyCase c = ExpectedFor(model);
        EXPECT_EQ(FamilyOf(model), c.family);
        EXPECT_EQ(ChannelCountOf(model), c.channels);
        EXPECT_EQ(TakesChannelsFromMap(FamilyOf(model)), c.fromMap);
        EXPECT_EQ(HasMapTypes(FamilyOf(model)), c.mapTypes);
        EXPECT_EQ(SpeaksModbus(FamilyOf(model)), c.modbus);
    }
}

TEST(ModelFamilyTest, TheZukAModelsIgnoreTheRestartReadingOnEveryChannelTheyRead)
{
    // Only a code with channels reaches a channel's readings.
    for (int model = 0; model <= 255; ++model) {
        if (ChannelCountOf(model) == 0)
            continue;
        EXPECT_EQ(IgnoresRestartReading(model), model >= 161 && model <= 177) << model;
    }
}

TEST(ModelFamilyTest, ModbusFramesAreChosenForTheModbusFamiliesAndTheUnknownModel)
{
    // An unidentified device (0) is asked in Modbus; the old frame and "E1" choose their own.
    for (const FamilyCase& c : kFamilies)
        EXPECT_EQ(IsModbusModel(uint8_t(c.model)), c.model == 0 || c.modbus) << c.model;
}

TEST(ModelFamilyTest, OnlyTheZukAModelsAreDigitalA)
{
    for (const FamilyCase& c : kFamilies)
        EXPECT_EQ(IsDigitalA(c.family), c.model >= 161 && c.model <= 177 && c.model != 162)
            << c.model;
}

} // namespace
