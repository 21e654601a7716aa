// The table of controller models holds together: one row a code, in code order, and no
// slave ID byte, state hint or box tag naming two models; what sets a model apart from its
// family is its row's.

#include "utils/ControllerModels.h"

#include <gtest/gtest.h>
#include <set>

using namespace utils;

namespace {

TEST(ControllerModels, EachCodeSlaveIdHintAndTagNamesOneModel)
{
    std::set<int> slaveIds, hints;
    std::set<QString> tags;
    int previous = 0;
    for (const ControllerModel& m : ControllerModels()) {
        // As a number: a uint8_t is printed as a character.
        const int code = m.code;
        SCOPED_TRACE(code);
        EXPECT_GT(code, previous) << "the rows are in code order";
        previous = code;
        EXPECT_EQ(FindControllerModel(m.code), &m);
        EXPECT_NE(m.family, ModelFamily::Unknown);
        EXPECT_TRUE(tags.insert(ModelTag(code)).second);
        if (m.slaveId >= 0) {
            EXPECT_TRUE(slaveIds.insert(m.slaveId).second);
            EXPECT_EQ(ModelOfSlaveId(m.slaveId, 0), code);
        }
        if (m.stateHint >= 0) {
            EXPECT_TRUE(hints.insert(m.stateHint).second);
            EXPECT_EQ(ModelOfStateHint(m.stateHint, 0), code);
        }
    }
}

// A model has a constant only where code or a test wants it by name; each one names a row
// of its family.
TEST(ControllerModels, TheNamedCodesAreRowsOfTheirFamily)
{
    const std::pair<uint8_t, ModelFamily> named[] = {
        {kModelE1, ModelFamily::DataCollection},
        {kModelOldFrame, ModelFamily::OldFrame},
        {kModelA1, ModelFamily::DigitalA14},
        {kModelA1_30, ModelFamily::DigitalA14},
        {kModelA1_50, ModelFamily::DigitalA14},
        {kModelA2, ModelFamily::DigitalA24},
        {kModelThermocouple, ModelFamily::Thermocouple},
        {kModelN1, ModelFamily::DigitalN1},
        {kModelN1_20, ModelFamily::DigitalN1},
        {kModelN1_40, ModelFamily::Resistive},
        {kModelN1_50, ModelFamily::Resistive},
        {kModelN3, ModelFamily::SingleResistance},
    };
    for (const auto& [code, family] : named) {
        ASSERT_NE(FindControllerModel(code), nullptr) << int(code);
        EXPECT_EQ(FamilyOf(code), family) << int(code);
    }
}

TEST(ControllerModels, AModelsOwnTraitsAreItsRowsAndACodeWithoutARowHasNone)
{
    struct Traits
    {
        int code;
        uint8_t identifiedStateMask;
        bool channelRomFault;
        ResistiveExtra resistiveExtra;
    };
    // The codes whose traits differ from a code without a row; every other code has none.
    const Traits listed[] = {
        {160, 0xFF, true, ResistiveExtra::ChainsOnly},
        {161, 0xDF, true, ResistiveExtra::ChainsOnly},
        {163, 0xDE, false, ResistiveExtra::ChainsOnly},
        {165, 0xDE, false, ResistiveExtra::ChainsOnly},
        {177, 0xDE, false, ResistiveExtra::ChainsOnly},
        {228, 0xFF, false, ResistiveExtra::SingleSensor},
        {229, 0xFF, false, ResistiveExtra::CopperChain},
    };
    for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        Traits expected{code, 0xFF, false, ResistiveExtra::ChainsOnly};
        for (const Traits& t : listed)
            if (t.code == code)
                expected = t;
        EXPECT_EQ(IdentifiedStateMaskOf(code), expected.identifiedStateMask);
        EXPECT_EQ(ChannelRomFaultOf(code), expected.channelRomFault);
        EXPECT_EQ(ResistiveExtraOf(code), expected.resistiveExtra);
    }
}

} // namespace
