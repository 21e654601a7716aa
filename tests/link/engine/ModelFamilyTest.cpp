// Model codes grouped into families, and what each family's table holds.
#include "link/engine/ModelFamily.h"
#include "link/engine/Frames.h"
#include "link/support/ModelTableCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Every code identification can learn: 0 (not yet identified), the first and last
// data-collection code and every model; the codes between them that no controller reports
// come from the model table itself (CodesOfNoModel).
constexpr FamilyCase kFamilies[] = {
    {0, ModelFamily::Unknown, 0, false, false, false},
    {utils::kModelE1, ModelFamily::DataCollection, 0, false, false, false},
    {kLastDataCollectionModel, ModelFamily::DataCollection, 0, false, false, false},
    {160, ModelFamily::OldFrame, 12, false, false, false},
    {161, ModelFamily::DigitalA14, 14, false, false, true},
    {163, ModelFamily::DigitalA14, 14, false, false, true},
    {165, ModelFamily::DigitalA14, 14, false, false, true},
    {177, ModelFamily::DigitalA24, 24, false, false, true},
    {209, ModelFamily::Thermocouple, 5, true, false, true},
    {225, ModelFamily::DigitalN1, 12, true, false, true},
    {226, ModelFamily::DigitalN1, 12, true, false, true},
    {228, ModelFamily::Resistive, 12, true, true, true},
    {229, ModelFamily::Resistive, 12, true, true, true},
    {241, ModelFamily::SingleResistance, 36, true, true, true},
};

// The ЗУК-А families: digital sensors read by register, with a table of their own.
constexpr ModelFamily kZukAFamilies[] = {ModelFamily::DigitalA14, ModelFamily::DigitalA24};

bool IsZukAFamily(ModelFamily family)
{
    return std::ranges::count(kZukAFamilies, family) > 0;
}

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

TEST(ModelFamilyTest, EveryCodeWithoutARowIsUnknown)
{
    const std::vector<int> codes = zuktest::CodesOfNoModel();
    ASSERT_FALSE(codes.empty());
    for (int model : codes) {
        SCOPED_TRACE(model);
        EXPECT_EQ(FamilyOf(model), ModelFamily::Unknown);
        EXPECT_EQ(ChannelCountOf(model), 0);
        EXPECT_FALSE(IsModbusModel(uint8_t(model)));
    }
}

// The row of kFamilies for a code, or what a code between two listed ones answers: the
// data-collection devices fill the codes from E1's up to the last of them, every other
// code no controller reports is unknown.
FamilyCase ExpectedFor(int model)
{
    for (const FamilyCase& c : kFamilies)
        if (c.model == model)
            return c;
    const bool dataCollection = model >= utils::kModelE1 && model <= kLastDataCollectionModel;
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
    const std::vector<int> zukA = zuktest::CodesOfFamilies(kZukAFamilies);
    ASSERT_FALSE(zukA.empty());
    for (int model = 0; model <= 255; ++model) {
        if (ChannelCountOf(model) == 0)
            continue;
        EXPECT_EQ(IgnoresRestartReading(model), std::ranges::count(zukA, model) > 0) << model;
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
        EXPECT_EQ(IsDigitalA(c.family), IsZukAFamily(c.family)) << c.model;
    for (const utils::ControllerModel& m : utils::ControllerModels())
        EXPECT_EQ(IsDigitalA(m.family), IsZukAFamily(m.family)) << int(m.code);
}

} // namespace
